/*
 * Runs the screen on which a new note is written and uploaded. Initialising registers the keyboard
 * observers, loading installs the editor page and bar, and every layout pass sizes the page from
 * the stored keyboard height. Saving writes the document locally, hands the file to the
 * transmission service and finishes in that service's callback. The flag set by the first
 * completed upload turns later saves into edits. Callbacks of saving and leaving hold the screen
 * weakly, so they do nothing once it is gone.
 */
#include "notes/note/QKCreateNoteViewController.h"

#include "app/framework/QKMediator.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKFileServiceProtocol.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSURL.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIKeyboard.h"
#include "server/api/QKRecordLogHelper.h"
#include "transfer/engine/QKTransmissionServiceProtocol.h"

QK_CLASS(QKCreateNoteViewController, QKBaseBackViewController, QKCreateNoteViewControllerProtocol)
    .method("initWithParams:", &QKCreateNoteViewController::initWithParams);
QK_CLASS(QKCreateNoteViewControllerVersionPublic, QKCreateNoteViewController);
QK_CLASS(QKCreateNoteViewControllerVersionPrivate, QKCreateNoteViewController);

void QKCreateNoteViewController::initWithParams(const platform::Dictionary&) { _addNotifications(); }

QKCreateNoteViewController::~QKCreateNoteViewController() {
  platform::NSNotificationCenter::defaultCenter().removeObserver(this);
}

void QKCreateNoteViewController::_addNotifications() {
  auto& center = platform::NSNotificationCenter::defaultCenter();
  // Old registrations go first, so a repeated initialisation doesn't handle each keyboard
  // notification twice.
  center.removeObserver(this);
  // The screen is not shared yet here: `this` is taken weakly through the
  // observer's removal in the destructor.
  center.addObserver(this, platform::UIKeyboardWillShowNotification,
                     [this](const platform::NSNotification& note) { keyboardWillShow(note); });
  center.addObserver(this, platform::UIKeyboardWillHideNotification,
                     [this](const platform::NSNotification& note) { keyboardWillHide(note); });
}

void QKCreateNoteViewController::viewDidLoad() {
  QKBaseBackViewController::viewDidLoad();
  _prepare();
  _placeSubViews();
}

void QKCreateNoteViewController::_prepare() {
  navigationItem()->setRightBarButtonItem(saveButton());
  navigationItem()->setTitle(fileName_);
  saveButton()->setEnabled(false);
  view()->addSubview(webView());
  // When the page resource can't be read, the web view stays empty and the rest of the screen is
  // still built.
  if (auto page = QKNoteDocument::editorPage()) {
    webView()->loadHTMLString(*page, platform::NSURL::URLWithString(QKNoteDocument::kPageBaseURL));
  }
  setSavedDocument("");
  buildNoteMenu(view(), true);
}

void QKCreateNoteViewController::_placeSubViews() { view()->setNeedsLayout(); }

void QKCreateNoteViewController::viewDidLayoutSubviews() {
  QKBaseBackViewController::viewDidLayoutSubviews();
  const auto bounds = view()->bounds();
  // The page ends where the keyboard starts: 800 points less a 300-point keyboard leaves 500. The
  // max stops a keyboard taller than the view from giving a negative height.
  const platform::CGRect page{{0, 0}, {bounds.size.width, std::max<platform::CGFloat>(0, bounds.size.height - keyboardHeight_)}};
  webView()->setFrame(page);
  layoutNoteMenu(bounds, page, platform::UIDevice::currentDevice().userInterfaceIdiom() == platform::UIUserInterfaceIdiom::Pad);
}

void QKCreateNoteViewController::keyboardWillShow(const platform::NSNotification& notification) {
  // Nothing hides the bar again when the keyboard goes, so it stays from the first showing on.
  if (noteMenuContainer()->isHidden()) noteMenuContainer()->setHidden(false);
  const auto [height, duration] = keyboardHeightAndDuration(notification);
  platform::UIView::animateWithDuration(duration, [this, height = height] {
    keyboardHeight_ = height;
    view()->setNeedsLayout();
    // Layout is forced inside the block so that the frame changes it makes are animated along with
    // the keyboard.
    view()->layoutIfNeeded();
  });
}

void QKCreateNoteViewController::keyboardWillHide(const platform::NSNotification& notification) {
  const auto [height, duration] = keyboardHeightAndDuration(notification);
  (void)height;
  platform::UIView::animateWithDuration(duration, [this] {
    keyboardHeight_ = 0;
    view()->setNeedsLayout();
    view()->layoutIfNeeded();
  });
}

void QKCreateNoteViewController::naviPopBack() {
  std::weak_ptr<QKCreateNoteViewController> weak = sharedAs<QKCreateNoteViewController>();
  confirmLeavingNote(
      [weak] {
        // The qualified call goes straight to the base class; a plain one would enter this
        // override again and repeat the confirmation.
        if (auto self = weak.lock()) self->QKBaseBackViewController::naviPopBack();
      },
      [weak] {
        if (auto self = weak.lock()) self->saveButtonTaped();
      });
}

// Empty without a parent folder, and also when the folder or name holds a ".." component, which
// localFilePath refuses.
std::optional<std::string> QKCreateNoteViewController::noteSavePath() const {
  if (!parentFileModel_) return std::nullopt;
  return QKNoteDocument::localFilePath(
      parentFileModel_->pathType,
      QKNoteDocument::joinedServerPath(QKNoteDocument::parentPath(parentFileModel_), QKNoteDocument::noteFileName(fileName_)));
}

void QKCreateNoteViewController::saveNote(bool privateEdition) {
  std::weak_ptr<QKCreateNoteViewController> weak = sharedAs<QKCreateNoteViewController>();
  writeNoteDocument([weak, privateEdition](const std::optional<std::string>& path, const std::string& html) {
    auto self = weak.lock();
    if (!self || !path) return;
    auto transfers = QKMediator::sharedInstance().service<QKTransmissionServiceProtocol>();
    if (!transfers) return self->noteSaveFailed(nullptr);
    // Once the note exists every later save replaces it, in either edition.
    const bool editing = self->editState_;
    // The first private save sends "create_upload" and later saves in both editions send
    // "edit_upload". A first public save has no option and takes the shorter upload call below.
    const std::string option = privateEdition ? (editing ? "edit_upload" : "create_upload")
                                              : (editing ? "edit_upload" : "");
    auto parent = self->parentFileModel_;
    // The HTML is captured by value, so the text reported as saved is the one written for this
    // upload, not what was typed meanwhile.
    auto done = [weak, privateEdition, html](bool succeeded, bool finished, const auto&, bool,
                                             const std::optional<std::string>&, const std::shared_ptr<ErrorInfo>& error,
                                             const std::shared_ptr<QKFileListModel>& model) {
      auto screen = weak.lock();
      if (!screen) return;
      if (!succeeded) return screen->noteSaveFailed(error);
      // Success can be reported before the transfer is finished; only the finished report counts
      // as a save.
      if (!finished) return;
      screen->noteSaved(html);
      auto files = QKMediator::sharedInstance().service<QKFileServiceProtocol>();
      // This must read the flag before it is set below. Otherwise the first private save would be
      // logged as 15 instead of 31 and the parent folder's notification would be skipped.
      if (privateEdition && screen->editState_) return QKRecordLogHelper::recordLogWithType(15, model);
      if (files) files->postNotificationWhenCreatedFileModelToParentFileModel(screen->parentFileModel_);
      screen->editState_ = true;
      if (privateEdition) QKRecordLogHelper::recordLogWithType(31, model);
    };
    if (option.empty()) {
      transfers->addUploadFileWithPath(*path, parent, done);
    } else {
      transfers->addUploadFileWithPath(*path, parent, option, done);
    }
  });
}
