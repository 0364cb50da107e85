#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QKFileListModel;

// The upload screen of local copies, which its openers make by its class
// name ("QKUploadFileViewController") and fill before its view loads: the
// folder the user may change, the copies' paths and their total size.
class QKUploadFileViewControllerProtocol {
 public:
  virtual ~QKUploadFileViewControllerProtocol() = default;

  virtual void setFileModel(std::shared_ptr<QKFileListModel> folder) = 0;
  virtual void setFilePathArr(std::vector<std::string> paths) = 0;
  virtual void setFileSizes(uint64_t bytes) = 0;
};
