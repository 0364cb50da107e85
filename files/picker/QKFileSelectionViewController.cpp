/*
 * Lets the user browse to a folder, or to a picture, and hands that record to a delegate. Browsing
 * comes from the base class; the code here supplies the titles, the kind of listing, the
 * permission rule and the answer. setSelectionType must run before prepare, since the type decides
 * which title prepare shows. The confirm button and a tapped picture row both end in answer, which
 * tells the delegate, closes the screen and tells the delegate again.
 */
#include "files/picker/QKFileSelectionViewController.h"

#include "app/framework/QKMediator.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKPriviligeHelper.h"
#include "files/picker/QKNewFolderViewController.h"
#include "foundation/util/QKUnity.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/ui/UINavigationItem.h"
#include "ui/screens/QKHUDHelper.h"

// Registered, so that the lookup by name finds the chooser.
QK_PROTOCOL(QKFileSelectionViewControllerProtocol, QKMServiceProtocol);
QK_CLASS(QKFileSelectionViewController, QKFileMoveViewController, QKFileSelectionViewControllerProtocol)
    .method("initWithParams:", &QKFileSelectionViewController::initWithParams);
QK_CLASS(QKFileSelectionViewControllerVersionPrivate, QKFileSelectionViewController);
QK_CLASS(QKFileSelectionViewControllerVersionPublic, QKFileSelectionViewController);

namespace {

std::string chooserText(const char* key) {
  return QKUnity::getLocalizedString(std::string(key));
}

}  // namespace

// A missing key, or a value that cannot be read as a long, leaves the type and the titles as they
// were.
void QKFileSelectionViewController::initWithParams(const platform::Dictionary& params) {
  if (auto it = params.find("selectionType"); it != params.end()) {
    if (auto type = it->second.get<long>()) setSelectionType(*type);
  }
}

// Overwrites all three titles, so a caller that wants its own wording must use the title setters
// after this call, not before.
void QKFileSelectionViewController::setSelectionType(long type) {
  selectionType_ = type;
  switch (type) {
    case kChoosePicture:
      navigationTitle_ = chooserText("Choose Insert Picture");
      conformTitle_ = chooserText("Choose Insert Picture");
      breadCrumbTitle_ = chooserText("Please select a saved location");
      break;
    case kChooseUnzipFolder:
      navigationTitle_ = chooserText("Please select the decompression location");
      conformTitle_ = chooserText("determine");
      breadCrumbTitle_ = chooserText("Please select the decompression location");
      break;
    // Takes kChooseFolder, kChooseUploadFolder and unknown numbers alike: types 0, 2 and 9 get the
    // same three texts.
    default:
      navigationTitle_ = chooserText("Select the upload location");
      conformTitle_ = chooserText("determine");
      breadCrumbTitle_ = chooserText("Please select a saved location");
      break;
  }
}

std::optional<std::pair<std::string, std::string>> QKFileSelectionViewController::titleAndActionKeys() const {
  // A picture is answered by its row: no bottom bar.
  if (selectionType_ == kChoosePicture) return std::nullopt;
  return std::make_pair(navigationTitle_, conformTitle_);
}

std::string QKFileSelectionViewController::listingContentType() const {
  return selectionType_ == kChoosePicture ? "pic" : "dir";
}

// Type 0 accepts a folder the user may not write to; types 2 and 3 ask for the upload right first.
// On a read-only folder confirm therefore works for 0 and is disabled for 2 and 3.
bool QKFileSelectionViewController::actionAllowedOn(const FileRecord& folder) const {
  if (selectionType_ == kChooseUploadFolder || selectionType_ == kChooseUnzipFolder) {
    return QKPriviligeHelper::canUploadWithModel(folder);
  }
  return true;  // the opener decides what to do with the folder
}

void QKFileSelectionViewController::prepare() {
  QKFileMoveViewController::prepare();
  setTitle(navigationTitle_);
  std::weak_ptr<QKFileSelectionViewController> weak = sharedAs<QKFileSelectionViewController>();
  cancelButton_ = std::make_shared<platform::UIBarButtonItem>(
      chooserText("cancel"), platform::UIBarButtonItemStyle::Plain, [weak](const auto&) {
        if (auto self = weak.lock()) self->naviPopBack();  // no message to the delegate
      });
  navigationItem()->setLeftBarButtonItem(cancelButton_);
  // The root entry exists only once the trail has been filled, hence the check before front(),
  // which must not be called on an empty container.
  if (auto& root = breadCrumbView()->items(); !root.empty()) root.front()->widthNoLimit = true;
}

void QKFileSelectionViewController::folderRowTapped(const FileRecord& record) {
  // Folders and null records fall through to the base class, so the user can go down into
  // subfolders to find a picture.
  if (selectionType_ == kChoosePicture && record && !record->isDir) {
    if (!QKUnity::isImageType(record->fileName.value_or(""))) {
      QKHUDHelper::showToastWithMessage(chooserText("The file can not be inserted"));
      return;
    }
    answer(record);
    return;
  }
  QKFileMoveViewController::folderRowTapped(record);
}

void QKFileSelectionViewController::moveOrCopyButtonTaped() {
  answer(fileModel());
}

// The delegate is locked anew for each message, so one that goes away during the closing simply
// misses the second.
void QKFileSelectionViewController::answer(const FileRecord& record) {
  if (auto delegate = delegate_.lock()) delegate->fileSelectionViewControllerDidSelectedFileModel(*this, record);
  // Held until the closing has run: once dismissed, nothing else keeps the
  // chooser, and its delegate must still hear the folder.
  auto self = sharedAs<QKFileSelectionViewController>();
  naviPopBackWithCompletion([self, record] {
    if (auto delegate = self->delegate_.lock())
      delegate->fileSelectionViewControllerDidDismissedWithSelectedFileModel(*self, record);
  });
}

void QKFileSelectionViewController::createDirButtonTaped() {
  const auto& folder = fileModel();
  auto dialog = std::dynamic_pointer_cast<QKNewFolderViewController>(
      QKMediator::sharedInstance().serviceWithProtocolString(
          QKNewFolderViewController::kServiceProtocol));
  if (!dialog || !folder) return;
  dialog->setCurrentFilePathType(folder->pathType.value_or(""));
  dialog->setFilePath("/" + folder->filePath.value_or(""));
  dialog->setFrom(std::string(folder->from));
  dialog->setNeid(folder->neid.value_or(""));
  dialog->setPrefix_neid(folder->prefix_neid.value_or(""));
  dialog->setFolder_dc_type(folder->folder_dc_type.value_or(""));
  std::weak_ptr<QKFileSelectionViewController> weak = sharedAs<QKFileSelectionViewController>();
  // The flag is ignored: the list is fetched again however the dialog was closed. The weak capture
  // lets the chooser go while the dialog is still up.
  dialog->setDidDismissBlock([weak](bool) {
    if (auto self = weak.lock()) self->requestLatestFileList();
  });
  QKMediator::sharedInstance().navigator().presentServiceWithAnimated(dialog, true);
}
