#pragma once

#include <memory>
#include <string>

#include "app/framework/QKMServiceProtocol.h"

class QKFileListModel;

// The Files tab screen, by the name "QKFilesViewControllerProtocol": the
// spaces at the tab's root and one folder per pushed screen. Every lookup
// makes a new screen of the configured edition. Openers set the style and
// the folder before showing it. Main thread only.
class QKFilesViewControllerProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKFilesViewControllerProtocol)

 public:
  using FileRecord = std::shared_ptr<QKFileListModel>;

  // Selects (and reloads) the space of that id on a root screen; nothing
  // for "" or on a pushed screen.
  virtual void setRootPathType(const std::string& pathType) = 0;
  virtual bool isRootStyle() const = 0;
  virtual void setRootStyle(bool rootStyle) = 0;
  virtual const FileRecord& currentFileModel() const = 0;
  virtual void setCurrentFileModel(FileRecord folder) = 0;
  virtual const FileRecord& parentFileModel() const = 0;
  virtual void setParentFileModel(FileRecord folder) = 0;
  virtual bool needRefresh() const = 0;
  virtual void setNeedRefresh(bool needRefresh) = 0;
};
