/*
 * Edits plain text and saves it by writing a local file and then uploading that file.
 * QKTextEditing builds its views on first use around the controller that textController() returns,
 * and writeAndUploadText runs the save and reports the end through a callback.
 * QKCreateTextViewController supplies the path, switches the save button and moves from creating
 * to editing after its first successful upload. Keyboard notifications change keyboardHeight_,
 * which the next layout subtracts from the text view's height. The file name must be set before
 * the view loads, because the title is taken then.
 */
#include "notes/text/QKCreateTextViewController.h"

#include "app/framework/QKMediator.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKFileServiceProtocol.h"
#include "foundation/util/QKFileHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "notes/note/QKNoteDocument.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIKeyboard.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "server/api/QKRecordLogHelper.h"
#include "transfer/engine/QKTransmissionServiceProtocol.h"
#include "transport/ErrorInfo.h"
#include "ui/screens/QKHUDHelper.h"

QK_CLASS(QKCreateTextViewController, QKBaseBackViewController, QKCreateTextViewControllerProtocol)
    .method("initWithParams:", &QKCreateTextViewController::initWithParams);

namespace {
std::string textEditorText(const char* key) { return QKUnity::getLocalizedString(std::string(key)); }
}  // namespace

// Shared ---------------------------------------------------------------------------

const std::shared_ptr<platform::UITextView>& QKTextEditing::textView() {
  if (!textView_) {
    textView_ = std::make_shared<platform::UITextView>();
    textView_->setFont(platform::UIFont::systemFontOfSize(15));
    textView_->setBackgroundColor(platform::UIColor::whiteColor());
    textView_->setInputAccessoryView(toolBarView());
    if (auto controller = textController()) {
      // The controller and the delegate interface are separate bases of one object, so a dynamic
      // cast is needed to cross between them. It is through this delegate that textViewDidChange
      // is reached.
      textView_->setDelegate(std::dynamic_pointer_cast<platform::UITextViewDelegate>(controller));
    }
  }
  return textView_;
}

const std::shared_ptr<platform::UIBarButtonItem>& QKTextEditing::saveButton() {
  if (!saveButton_) {
    // The controller owns the button and the button owns its block, so a strong reference here
    // would form a cycle and the controller would never be destroyed.
    std::weak_ptr<platform::UIViewController> weak = textController();
    saveButton_ = std::make_shared<platform::UIBarButtonItem>(
        textEditorText(kSaveKey), platform::UIBarButtonItemStyle::Plain,
        [weak](const std::shared_ptr<platform::UIBarButtonItem>&) {
          // A controller that has gone gives null through both the lock and the cast, and the tap
          // does nothing.
          if (auto* editor = dynamic_cast<QKTextEditing*>(weak.lock().get())) editor->saveButtonTaped();
        });
  }
  return saveButton_;
}

const std::shared_ptr<platform::UIToolbar>& QKTextEditing::toolBarView() {
  if (!toolBarView_) {
    const auto width = platform::UIScreen::mainScreen().bounds().size.width;
    toolBarView_ = std::make_shared<platform::UIToolbar>(platform::CGRect{{0, 0}, {width, 44}});
    std::weak_ptr<platform::UIViewController> weak = textController();
    auto done = std::make_shared<platform::UIBarButtonItem>(
        platform::UIBarButtonSystemItem::Done, [weak](const std::shared_ptr<platform::UIBarButtonItem>&) {
          if (auto* editor = dynamic_cast<QKTextEditing*>(weak.lock().get())) editor->doneButtonTaped();
        });
    // The flexible space takes up the spare width and pushes Done to the far edge.
    toolBarView_->setItems(
        {std::make_shared<platform::UIBarButtonItem>(platform::UIBarButtonSystemItem::FlexibleSpace), done});
  }
  return toolBarView_;
}

// Done puts the keyboard away without saving; the hide notification then brings keyboardHeight_
// back to 0.
void QKTextEditing::doneButtonTaped() { textView()->resignFirstResponder(); }

void QKTextEditing::toastInTextView(const std::optional<std::string>& message) {
  // A failure that carries no message therefore shows no toast.
  if (!message || message->empty()) return;
  auto controller = textController();
  QKHUDHelper::showToastWithMessage(message, controller ? controller->view() : nullptr);
}

// Both observers are stored under the owner and hold a bare pointer to this object, so the owner
// must remove them before the object dies.
void QKTextEditing::observeTextKeyboard(const void* owner, std::function<void()> relayout) {
  auto& center = platform::NSNotificationCenter::defaultCenter();
  auto change = [this, relayout](const platform::NSNotification& note, bool showing) {
    const auto& info = note.userInfo;
    // A missing frame or duration stays 0, which means no keyboard height or a change without
    // animation.
    platform::CGFloat height = 0;
    double duration = 0;
    if (auto end = info.find(platform::UIKeyboardFrameEndUserInfoKey); end != info.end()) {
      if (auto frame = end->second.get<platform::CGRect>()) height = frame->size.height;
    }
    if (auto d = info.find(platform::UIKeyboardAnimationDurationUserInfoKey); d != info.end()) {
      duration = d->second.as<double>();
    }
    platform::UIView::animateWithDuration(duration, [this, relayout, height, showing] {
      // The end frame has a height on hiding too, so the flag decides, not the frame. Relayout
      // runs inside the animation block so that the text view moves along with the keyboard.
      keyboardHeight_ = showing ? height : 0;
      relayout();
    });
  };
  center.addObserver(owner, platform::UIKeyboardWillShowNotification,
                     [change](const platform::NSNotification& note) { change(note, true); });
  center.addObserver(owner, platform::UIKeyboardWillHideNotification,
                     [change](const platform::NSNotification& note) { change(note, false); });
}

// When the answer is false, `finished` is never called, so callers must not rely on it for
// clean-up. True means the upload was handed over, not that it has ended.
bool QKTextEditing::writeAndUploadText(const std::optional<std::string>& localPath,
                                       const std::shared_ptr<QKFileListModel>& target, const std::string& option,
                                       Finished finished) {
  auto controller = textController();
  auto view = controller ? controller->view() : nullptr;
  // Editing ends before the text is read, so the string taken is the one the user finished with.
  if (auto window = platform::UIApplication::sharedApplication().keyWindow()) (void)window->endEditing(true);
  const std::string text = textView()->text();
  // Only a text of zero length is refused here; a single space passes.
  if (text.empty()) {
    toastInTextView(textEditorText(kEmptyKey));
    return false;
  }
  // From here on, every early return has to hide the loading view again.
  QKHUDHelper::showHUDLoadingInView(view);
  platform::Error error;
  // The path is tested first, so an absent one is never dereferenced. In that case the error was
  // not filled in, which is why the toast below picks its text by the path.
  if (!localPath || !QKFileHelper::writeFileAtPath(*localPath, platform::Value(text), &error)) {
    // Nothing goes up that was not written whole.
    QKHUDHelper::hideHUDLoadingInView(view);
    toastInTextView(localPath ? error.message : textEditorText("Invalid path"));
    return false;
  }
  auto transfers = QKMediator::sharedInstance().service<QKTransmissionServiceProtocol>();
  if (!transfers) {
    QKHUDHelper::hideHUDLoadingInView(view);
    return false;
  }
  // The upload may outlast the screen. With a weak reference it does not keep the screen alive,
  // and a late report is dropped without calling `finished`.
  std::weak_ptr<platform::UIViewController> weak = controller;
  transfers->addUploadFileWithPath(
      *localPath, target, option,
      [weak, finished](bool succeeded, bool done, const auto&, bool, const std::optional<std::string>&,
                       const std::shared_ptr<ErrorInfo>& failure, const std::shared_ptr<QKFileListModel>& model) {
        auto screen = weak.lock();
        auto* editor = dynamic_cast<QKTextEditing*>(screen.get());
        if (!editor) return;
        // Success without done is an interim report and leaves the loading view up. So (true,
        // false) is skipped, (true, true) ends as a success, and succeeded false ends as a failure
        // whatever done says.
        if (succeeded && !done) return;
        QKHUDHelper::hideHUDLoadingInView(screen->view());
        if (!succeeded) editor->toastInTextView(failure ? failure->message : std::nullopt);
        finished(succeeded, failure, model);
      });
  return true;
}

// The new-text editor -----------------------------------------------------------------

void QKCreateTextViewController::initWithParams(const platform::Dictionary& params) {
  // Both entries are optional; an absent one leaves the member as it was, and the setters can
  // still fill it in later.
  if (auto found = params.find("fileName"); found != params.end()) {
    if (auto name = found->second.get<std::string>()) fileName_ = *name;
  }
  if (auto found = params.find("parentFileModel"); found != params.end()) {
    parentFileModel_ = found->second.as<std::shared_ptr<QKFileListModel>>();
  }
  observeTextKeyboard(this, [this] {
    // Marking alone would put the layout off to a later pass, outside the keyboard's animation
    // block. Forcing it now makes the frame change animate.
    view()->setNeedsLayout();
    view()->layoutIfNeeded();
  });
}

QKCreateTextViewController::~QKCreateTextViewController() {
  // Drops both keyboard observers, whose blocks hold bare pointers to this object; a later
  // keyboard notification would otherwise call into freed memory.
  platform::NSNotificationCenter::defaultCenter().removeObserver(this);
}

// The flag and the button change together here, so canSave() matches what the user sees.
void QKCreateTextViewController::setCanSave(bool canSave) {
  canSave_ = canSave;
  saveButton()->setEnabled(canSave);
}

std::optional<std::string> QKCreateTextViewController::localFilePath() const {
  // Without a folder there is no path, and writeAndUploadText turns that into the "Invalid path"
  // toast.
  if (!parentFileModel_) return std::nullopt;
  // Worked out on each call, so a changed name or folder takes effect at the next save. The name
  // "list" becomes "list.txt" joined to the folder's server path, which is then mapped to a local
  // file by path type.
  return QKNoteDocument::localFilePath(
      parentFileModel_->pathType,
      QKNoteDocument::joinedServerPath(QKNoteDocument::parentPath(parentFileModel_), fileName_ + ".txt"));
}

void QKCreateTextViewController::viewDidLoad() {
  QKBaseBackViewController::viewDidLoad();
  navigationItem()->setTitle(fileName_);
  navigationItem()->setRightBarButtonItem(saveButton());
  view()->addSubview(textView());
  // A new document starts empty, so saving is off until the first change.
  setCanSave(false);
}

void QKCreateTextViewController::viewDidLayoutSubviews() {
  QKBaseBackViewController::viewDidLayoutSubviews();
  const auto bounds = view()->bounds();
  // The height is kept from going negative: a view 300 high with a keyboard of 320 gives 0, not
  // -20. With 800 and 300 the text view gets 500.
  textView()->setFrame(
      {{0, 0}, {bounds.size.width, std::max<platform::CGFloat>(0, bounds.size.height - keyboardHeight_)}});
}

void QKCreateTextViewController::textViewDidChange(platform::UITextView& view) {
  // This turns saving back on after a successful save has turned it off, and off again when the
  // text is cleared.
  setCanSave(!qk_isEmptyWithString(view.text()));
}

void QKCreateTextViewController::saveButtonTaped() {
  std::weak_ptr<QKCreateTextViewController> weak = sharedAs<QKCreateTextViewController>();
  // The option follows earlier successes, not taps: a failed first save leaves editState_ false,
  // so the retry is still "create_upload".
  const std::string option = editState_ ? "edit_upload" : "create_upload";
  writeAndUploadText(localFilePath(), parentFileModel_, option,
                     [weak](bool succeeded, const std::shared_ptr<ErrorInfo>&,
                            const std::shared_ptr<QKFileListModel>& uploaded) {
                       auto self = weak.lock();
                       if (!self) return;
                       // The text is not on the server yet, so the button stays usable for another
                       // try.
                       if (!succeeded) return self->setCanSave(true);
                       self->setCanSave(false);
                       self->toastInTextView(textEditorText(kSavedKey));
                       // A later save replaces a file the folder already has, so it is only
                       // logged; the folder notification below belongs to the first save.
                       if (self->editState_) return QKRecordLogHelper::recordLogWithType(15, uploaded);
                       // Set only after a successful upload, so that the next save goes up as
                       // "edit_upload".
                       self->editState_ = true;
                       if (auto files = QKMediator::sharedInstance().service<QKFileServiceProtocol>()) {
                         files->postNotificationWhenCreatedFileModelToParentFileModel(self->parentFileModel_, true);
                       }
                       QKRecordLogHelper::recordLogWithType(31, uploaded);
                     });
}
