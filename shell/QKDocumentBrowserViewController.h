#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSURL.h"
#include "ui/screens/QKBaseBackViewController.h"

class QKFileListModel;

// Where the documents the user picked for an upload are copied, and what
// was copied.
struct QKPickedDocuments {
  std::vector<std::string> filePathArr;
  uint64_t fileSizes = 0;
};

// The screen through which documents are picked for an upload. Each pick
// is copied into a folder of its own under "Documents/uploadTemp", so that
// two documents of the same name never share a path; the same document
// picked twice is copied once. Main thread.
class QKDocumentBrowserViewController : public QKBaseBackViewController {
  QK_OBJECT(QKDocumentBrowserViewController)

 public:
  const std::shared_ptr<QKFileListModel>& fileModel() const { return fileModel_; }
  void setFileModel(std::shared_ptr<QKFileListModel> folder) { fileModel_ = std::move(folder); }
  const std::vector<std::string>& filePathArr() const { return picked_.filePathArr; }
  uint64_t fileSizes() const { return picked_.fileSizes; }

  // Copies the local files among the URLs (others, and unreadable ones, are
  // passed over), then closes; the upload screen follows when one was
  // copied, else the toast "Do not support this kind of file".
  void documentBrowserDidPickDocumentURLs(const std::vector<std::shared_ptr<platform::NSURL>>& urls);

  // The copying alone, into a new folder below `uploadTemp`.
  static QKPickedDocuments copyPickedDocuments(const std::vector<std::shared_ptr<platform::NSURL>>& urls,
                                               const std::string& uploadTemp);

 private:
  std::shared_ptr<QKFileListModel> fileModel_;
  QKPickedDocuments picked_;
};
