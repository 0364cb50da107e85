#pragma once

#include <memory>
#include <string>

#include "app/framework/QKMServiceProtocol.h"

class QKFileListModel;

// The older folder-content list, by the name
// "QKFileListViewControllerProtocol". Every lookup makes a new screen of the
// configured edition; a caller sets these (or passes them as creation
// parameters) before pushing it. Main thread only.
class QKFileListViewControllerProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKFileListViewControllerProtocol)

 public:
  using FileRecord = std::shared_ptr<QKFileListModel>;

  // The first page again, under the loading indicator.
  virtual void refreshFileListData() = 0;
  // Chooses the space of that path type at a root.
  virtual void setRootPathType(const std::string& pathType) = 0;
  virtual const FileRecord& currentFileModel() const = 0;
  virtual void setCurrentFileModel(FileRecord folder) = 0;
  virtual bool spaceSwitchDisable() const = 0;
  virtual void setSpaceSwitchDisable(bool disable) = 0;
  virtual long type() const = 0;
  virtual void setType(long type) = 0;
};
