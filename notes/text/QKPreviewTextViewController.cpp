/*
 * Finds a local copy of the requested text file or downloads one, then decodes and shows it. Both
 * ways end in _showFileWithLocalPath, which sets readWhole_, the flag that decides whether the
 * text may be edited and saved. Until it is set, the text view stays read-only and a save is
 * refused. The lookup and upload callbacks hold the screen weakly, so an answer that comes after
 * it is gone does nothing.
 */
#include "notes/text/QKPreviewTextViewController.h"

#include "files/model/QKFileListModel.h"
#include "foundation/util/QKFileHelper.h"
#include "foundation/util/QKUnity.h"
#include "foundation/values/QKLocalizedString.h"
#include "notes/note/QKNoteDocument.h"
#include "notes/text/QKTextEncoding.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UINavigationItem.h"
#include "preview/QKPreviewHelper.h"
#include "preview/QKPreviewRequest.h"
#include "server/api/QKRecordLogHelper.h"

namespace {
// Said when the text shown does not stand for every byte of the file.
constexpr const char* kNotReadExactlyKey = "The text could not be read exactly";
}  // namespace

QK_CLASS(QKPreviewTextViewController, QKPreviewOfflineViewController, QKPreviewTextViewControllerProtocol)
    .method("initWithParams:", &QKPreviewTextViewController::initWithParams);

QKPreviewTextViewController::~QKPreviewTextViewController() {
  platform::NSNotificationCenter::defaultCenter().removeObserver(this);
}

void QKPreviewTextViewController::prepare() {
  observeTextKeyboard(this, [this] {
    view()->setNeedsLayout();
    // Runs the pending layout at once, so the text view gets its new height within the keyboard
    // callback.
    view()->layoutIfNeeded();
  });
  QKPreviewOfflineViewController::prepare();
  auto request = previewRequest();
  const bool editable = request && request->isEditable();
  // Put in place before the file is read; _showFileWithLocalPath takes it away again when the text
  // turns out not to be whole.
  if (editable) navigationItem()->setRightBarButtonItem(saveButton());
  // Editable once the file is shown whole.
  textView()->setEditable(false);
  navigationItem()->setTitle(QKPreviewHelper::previewFileNameWithPreviewRequest(request).value_or(""));
  contentView()->addSubview(textView());
}

void QKPreviewTextViewController::placeSubViews() { contentView()->setNeedsLayout(); }

void QKPreviewTextViewController::viewDidLoad() {
  QKPreviewOfflineViewController::viewDidLoad();
  _prepareData();
}

void QKPreviewTextViewController::viewDidLayoutSubviews() {
  QKPreviewOfflineViewController::viewDidLayoutSubviews();
  const auto bounds = contentView()->bounds();
  platform::CGFloat bottom = bounds.size.height;
  if (keyboardHeight_ > 0) {
    // The keyboard's top edge is found in view() coordinates, then converted to those of
    // contentView(). With a view 800 high, a keyboard of 300 and a content view 700 high that
    // starts at y 100, the edge is 500 in the view and 400 in the content view, so the text view
    // becomes 400 high.
    const auto viewBottom = view()->bounds().size.height - keyboardHeight_;
    bottom = std::min(bottom, contentView()->convertPointFromView({0, viewBottom}, view().get()).y);
  }
  // An edge above the content view converts to a negative y; the height then stops at zero.
  textView()->setFrame({{0, 0}, {bounds.size.width, std::max<platform::CGFloat>(0, bottom)}});
}

// Built from the request at each call and independent of localFilePath_, the copy that was read.
std::optional<std::string> QKPreviewTextViewController::savePath() const {
  auto request = previewRequest();
  if (!request || !request->fileModel || !request->parentFileModel) return std::nullopt;
  return QKNoteDocument::localFilePath(request->parentFileModel->pathType, request->fileModel->filePath);
}

void QKPreviewTextViewController::_prepareData() {
  showPreviewLoadingView();
  auto request = previewRequest();
  auto file = request ? request->fileModel : nullptr;
  // The file model is captured along with the weak pointer, so a download asks for the same file
  // as the lookup even if the request has changed since.
  std::weak_ptr<QKPreviewTextViewController> weak = sharedAs<QKPreviewTextViewController>();
  QKPreviewHelper::previewFileLocalPathWithPreviewFileModel(file, [weak, file](const std::optional<std::string>& path) {
    auto self = weak.lock();
    if (!self) return;
    if (path) return self->_showFileWithLocalPath(path);
    self->downloadFileModel(file);
  });
}

void QKPreviewTextViewController::didFileDownloadedWithLocalFilePath(const std::optional<std::string>& path) {
  _showFileWithLocalPath(path);
}

void QKPreviewTextViewController::didFileDownloadFailedWithError(const std::shared_ptr<ErrorInfo>&) {
  showPreviewFailedView();
}

void QKPreviewTextViewController::_showFileWithLocalPath(const std::optional<std::string>& path) {
  hideEmptyView();
  // Cleared before the checks, so that an early return cannot leave the flag of a file shown
  // earlier, which would let a save through.
  readWhole_ = false;
  textView()->setEditable(false);
  if (!path || path->empty() || !QKUnity::fileExist(*path)) return showPreviewFailedView();
  localFilePath_ = path;
  auto bytes = QKFileHelper::readFileAsDataAtPath(*path);
  if (!bytes) return showPreviewFailedView();
  auto decoded = qk_decodedText(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  readWhole_ = decoded.isWhole();
  textView()->setText(std::move(decoded.text));
  auto request = previewRequest();
  if (!request || !request->isEditable()) return;
  textView()->setEditable(readWhole_);
  // Null removes the button that prepare() put in; a later whole reading puts it back.
  navigationItem()->setRightBarButtonItem(readWhole_ ? saveButton() : nullptr);
  if (!readWhole_) toastInTextView(QKUnity::getLocalizedString(std::string(kNotReadExactlyKey)));
}

// Undoes the disabling done after a successful save, so the button works again from the next edit.
void QKPreviewTextViewController::textViewDidChange(platform::UITextView&) { saveButton()->setEnabled(true); }

// A refused save has two messages: with localFilePath_ set, a file was found but is not shown
// whole; without it, no file has been found yet.
void QKPreviewTextViewController::saveButtonTaped() {
  auto request = previewRequest();
  if (!request) return;
  // Only a text that stands for the whole file replaces it; nothing shown
  // yet is an empty text.
  if (!readWhole_)
    return toastInTextView(QKUnity::getLocalizedString(std::string(localFilePath_ ? kNotReadExactlyKey : kEmptyKey)));
  std::weak_ptr<QKPreviewTextViewController> weak = sharedAs<QKPreviewTextViewController>();
  auto file = request->fileModel;
  writeAndUploadText(savePath(), request->parentFileModel, "edit_upload",
                     [weak, file](bool succeeded, const std::shared_ptr<ErrorInfo>&,
                                  const std::shared_ptr<QKFileListModel>&) {
                       auto self = weak.lock();
                       // After a failure the button stays enabled, so the user can try again.
                       if (!self || !succeeded) return;
                       QKRecordLogHelper::recordLogWithType(15, file);
                       self->saveButton()->setEnabled(false);
                       self->toastInTextView(QKUnity::getLocalizedString(std::string(kSavedKey)));
                     });
}
