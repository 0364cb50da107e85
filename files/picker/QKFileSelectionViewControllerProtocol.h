#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/framework/QKMServiceProtocol.h"

class QKFileListModel;
class QKFileSelectionViewControllerProtocol;

// The answer of the location chooser; every message is optional.
class QKFileSelectionViewControllerDelegate {
 public:
  virtual ~QKFileSelectionViewControllerDelegate() = default;
  // Before the chooser closes.
  virtual void fileSelectionViewControllerDidSelectedFileModel(
      QKFileSelectionViewControllerProtocol&, const std::shared_ptr<QKFileListModel>&) {}
  // Once it has closed.
  virtual void fileSelectionViewControllerDidDismissedWithSelectedFileModel(
      QKFileSelectionViewControllerProtocol&, const std::shared_ptr<QKFileListModel>&) {}
  // Never sent: a cancel closes without a message.
  virtual void didCancelAtFileSelectionViewController(QKFileSelectionViewControllerProtocol&) {}
};

// The location chooser, by the name "QKFileSelectionViewControllerProtocol":
// a folder for an upload or a new item (0), a picture for a note (1), a
// folder for files from other apps (2) or for unzipping (3). The openers
// set the type and the delegate before presenting it.
class QKFileSelectionViewControllerProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKFileSelectionViewControllerProtocol)

 public:
  static constexpr long kChooseFolder = 0;
  static constexpr long kChoosePicture = 1;
  static constexpr long kChooseUploadFolder = 2;
  static constexpr long kChooseUnzipFolder = 3;

  virtual void setNavigationTitle(std::string title) = 0;
  virtual void setBreadcrumbRootTitle(std::string title) = 0;
  virtual void setConformButtonTitle(std::string title) = 0;
  virtual long selectionType() const = 0;
  virtual void setSelectionType(long type) = 0;
  virtual void setDelegate(std::weak_ptr<QKFileSelectionViewControllerDelegate> delegate) = 0;
};
