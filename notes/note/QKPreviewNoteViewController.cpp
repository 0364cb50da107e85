/*
 * Shows a stored note in the editor page and lets the user change and save it when the note is
 * editable. _prepareData looks for a local copy and otherwise starts a download; both ways end in
 * _showFileWithLocalPath, which loads the page. Once that is loaded, _noteFileLoaded settles
 * editing, records the text that leaving compares with, and starts loading the pictures. saveNote
 * writes the document locally and then uploads it. Answers from the page and the transfers arrive
 * later, so their callbacks hold the screen weakly and do nothing once it is gone.
 */
#include "notes/note/QKPreviewNoteViewController.h"

#include "app/framework/QKMediator.h"
#include "files/model/QKFileListModel.h"
#include "foundation/util/QKFileHelper.h"
#include "foundation/util/QKUnity.h"
#include "platform/foundation/NSURL.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIKeyboard.h"
#include "preview/QKPreviewHelper.h"
#include "preview/QKPreviewRequest.h"
#include "server/api/QKRecordLogHelper.h"
#include "transfer/engine/QKTransmissionServiceProtocol.h"

QK_CLASS(QKPreviewNoteViewController, QKPreviewOfflineViewController, QKPreviewNoteViewControllerProtocol)
    .method("initWithParams:", &QKPreviewNoteViewController::initWithParams);
QK_CLASS(QKPreviewNoteViewControllerVersionPublic, QKPreviewNoteViewController);
QK_CLASS(QKPreviewNoteViewControllerVersionPrivate, QKPreviewNoteViewController);

void QKPreviewNoteViewController::initWithParams(const platform::Dictionary& params) {
  QKPreviewOfflineViewController::initWithParams(params);
  auto& center = platform::NSNotificationCenter::defaultCenter();
  // The observers capture a bare pointer to the screen and are registered under it, so the
  // destructor must remove them; a later keyboard notification would otherwise reach a destroyed
  // object.
  center.addObserver(this, platform::UIKeyboardWillShowNotification,
                     [this](const platform::NSNotification& note) { keyboardWillShow(note); });
  center.addObserver(this, platform::UIKeyboardWillHideNotification,
                     [this](const platform::NSNotification& note) { keyboardWillHide(note); });
}

QKPreviewNoteViewController::~QKPreviewNoteViewController() {
  platform::NSNotificationCenter::defaultCenter().removeObserver(this);
}

void QKPreviewNoteViewController::viewDidLoad() {
  QKPreviewOfflineViewController::viewDidLoad();
  _prepareData();
}

void QKPreviewNoteViewController::prepare() {
  QKPreviewOfflineViewController::prepare();
  navigationItem()->setRightBarButtonItem(saveButton());
  navigationItem()->setTitle(_fileNameWithoutPathExtension());
  // The page goes in before the bar, which has to lie above it.
  contentView()->addSubview(webView());
  buildNoteMenu(contentView(), false);
}

// Computes no frames itself; viewDidLayoutSubviews sets those of the page and the bar.
void QKPreviewNoteViewController::placeSubViews() { contentView()->setNeedsLayout(); }

// The page ends where the keyboard begins, and the bar sits on the page's lower edge. In a view
// 800 high with a keyboard of 300, the keyboard's top is at 500; for a content view that starts at
// 64 and is 736 high this becomes 436, so the page is 436 high.
void QKPreviewNoteViewController::viewDidLayoutSubviews() {
  QKPreviewOfflineViewController::viewDidLayoutSubviews();
  const auto bounds = contentView()->bounds();
  // The keyboard's top, in the content view.
  platform::CGFloat bottom = bounds.size.height;
  if (keyboardHeight_ > 0) {
    const auto viewBottom = view()->bounds().size.height - keyboardHeight_;
    // The keyboard's height is measured from the bottom of the whole view, hence the conversion.
    // The minimum keeps the page's full height when the keyboard begins below the content view.
    bottom = std::min(bottom, contentView()->convertPointFromView({0, viewBottom}, view().get()).y);
  }
  // A keyboard that covers the whole content view would give a negative height, so it stops at
  // zero.
  const platform::CGRect page{{0, 0}, {bounds.size.width, std::max<platform::CGFloat>(0, bottom)}};
  webView()->setFrame(page);
  layoutNoteMenu(bounds, page, false);
}

// Without a request or file the name is empty; a file without a path is treated as having an empty
// one.
std::string QKPreviewNoteViewController::_fileNameWithoutPathExtension() const {
  auto request = previewRequest();
  if (!request || !request->fileModel) return "";
  return QKNoteDocument::bareNoteName(request->fileModel->filePath.value_or(""));
}

QKNoteEditorHost::File QKPreviewNoteViewController::noteParentFileModel() const {
  auto request = previewRequest();
  return request ? request->parentFileModel : nullptr;
}

// Both models are needed: the folder gives the path type and the note its own path. Without either
// there is no place to write, and saving stops before the upload.
std::optional<std::string> QKPreviewNoteViewController::noteSavePath() const {
  auto request = previewRequest();
  if (!request || !request->fileModel || !request->parentFileModel) return std::nullopt;
  return QKNoteDocument::localFilePath(request->parentFileModel->pathType, request->fileModel->filePath);
}

// The request must allow editing and the note must not be locked. An absent lock, a JSON null and
// an empty string count as unlocked; a non-empty string or a value of another type, even the
// number 0, counts as locked.
bool QKPreviewNoteViewController::isNoteEditable() const {
  auto request = previewRequest();
  if (!request || !request->fileModel || !request->isEditable()) return false;
  auto lock = request->fileModel->lockUid();
  if (!lock) return true;
  if (lock->is_string()) return lock->get<std::string>().empty();
  return lock->is_null();
}

void QKPreviewNoteViewController::_prepareData() {
  showPreviewLoadingView();
  auto request = previewRequest();
  auto file = request ? request->fileModel : nullptr;
  std::weak_ptr<QKPreviewNoteViewController> weak = sharedAs<QKPreviewNoteViewController>();
  QKPreviewHelper::previewFileLocalPathWithPreviewFileModel(file, [weak, file](const std::optional<std::string>& path) {
    auto self = weak.lock();
    if (!self) return;
    // A path alone is not enough, as the file may no longer be on disk; the note is then
    // downloaded and comes back through didFileDownloadedWithLocalFilePath.
    if (path && QKUnity::fileExist(*path)) return self->_showFileWithLocalPath(path);
    self->downloadFileModel(file);
  });
}

void QKPreviewNoteViewController::didFileDownloadedWithLocalFilePath(const std::optional<std::string>& path) {
  _showFileWithLocalPath(path);
}

void QKPreviewNoteViewController::_showFileWithLocalPath(const std::optional<std::string>& path) {
  hideEmptyView();
  // An absent or empty path, a vanished file and a failed read all give no text, and so lead to
  // the failure view below.
  auto text = path && !path->empty() && QKUnity::fileExist(*path) ? QKFileHelper::readFileAsStringAtPath(*path)
                                                                  : std::nullopt;
  auto page = text ? QKNoteDocument::pageWithNote(*text) : std::nullopt;
  if (!page) return showPreviewFailedView();
  // The note's body arrives as data inside our own page, never as the page.
  loadedOnce_ = false;
  // Relative names in the page resolve against this base address. The flag is cleared before the
  // load so that _noteFileLoaded does its work for this page as well.
  webView()->loadHTMLString(*page, platform::NSURL::URLWithString(QKNoteDocument::kPageBaseURL));
}

// Runs its body once per load, however often it is called; a second run would replace the saved
// text with whatever the page held by then.
void QKPreviewNoteViewController::_noteFileLoaded() {
  if (loadedOnce_) return;
  loadedOnce_ = true;
  if (!isNoteEditable()) {
    // A note that may not be edited is closed in three places: the page's writing area, the
    // formatting bar and the save button.
    webView()->evaluateJavaScript(QKNoteDocument::kDisableEditableScript);
    _setNoteMenuEnable(false);
    navigationItem()->setRightBarButtonItem(nullptr);
  } else {
    startWriting();
  }
  // What leaving compares with: the page as loaded.
  std::weak_ptr<QKPreviewNoteViewController> weak = sharedAs<QKPreviewNoteViewController>();
  // This request goes out before the pictures are touched, because _loadImagesFromNote replaces
  // their sources. setSavedDocument also clears the mark for unsaved changes.
  webView()->evaluateJavaScript(QKNoteDocument::kInnerHTMLScript, [weak](const std::string& html) {
    if (auto self = weak.lock()) self->setSavedDocument(html);
  });
  _loadImagesFromNote();
}

// Reads the page's image counter and then its list of pictures. The second script is sent from the
// first one's callback, so `done` finds both the index and the map filled in; it is not called if
// the screen goes away in between.
void QKPreviewNoteViewController::_generateImagesDicFromHtml(std::function<void()> done) {
  std::weak_ptr<QKPreviewNoteViewController> weak = sharedAs<QKPreviewNoteViewController>();
  webView()->evaluateJavaScript(QKNoteDocument::kNextImageSuffixScript, [weak, done](const std::string& counter) {
    auto self = weak.lock();
    if (!self) return;
    // Ids handed out for new pictures go on from the note's own counter.
    self->setInsertingImageIndex(QKNoteDocument::leadingInteger(counter));
    self->webView()->evaluateJavaScript(QKNoteDocument::kImageMetasScript, [weak, done](const std::string& list) {
      auto again = weak.lock();
      if (!again) return;
      again->imagesFromHtmlDictionary() = QKNoteDocument::imagesFromList(list);
      if (done) done();
    });
  });
}

void QKPreviewNoteViewController::_loadImagesFromNote() {
  std::weak_ptr<QKPreviewNoteViewController> weak = sharedAs<QKPreviewNoteViewController>();
  _generateImagesDicFromHtml([weak] {
    auto self = weak.lock();
    if (!self) return;
    // The loop walks a copy, because a download may put the server's record into the live map
    // while the loop is still running.
    const auto images = self->imagesFromHtmlDictionary();
    for (const auto& [id, record] : images) {
      // The placeholder is set before the download starts, so a picture whose look-up is refused
      // still shows something.
      self->_updateReImageWithImageId(id, QKNoteDocument::kLoadingImageName, "");
      self->_downloadImageWithFileModel(record);
    }
  });
}

void QKPreviewNoteViewController::keyboardWillShow(const platform::NSNotification& notification) {
  const auto [height, duration] = keyboardHeightAndDuration(notification);
  // The layout is forced inside the block so that the new frames move along with the keyboard;
  // left for the next layout pass, they would jump. The height is captured by an initializer since
  // a structured binding cannot be captured directly before C++20.
  platform::UIView::animateWithDuration(duration, [this, height = height] {
    keyboardHeight_ = height;
    view()->setNeedsLayout();
    view()->layoutIfNeeded();
  });
}

void QKPreviewNoteViewController::keyboardWillHide(const platform::NSNotification& notification) {
  const auto duration = keyboardHeightAndDuration(notification).second;
  platform::UIView::animateWithDuration(duration, [this] {
    // Zero stands for no keyboard, and viewDidLayoutSubviews then gives the page the full height
    // again.
    keyboardHeight_ = 0;
    view()->setNeedsLayout();
    view()->layoutIfNeeded();
  });
}

void QKPreviewNoteViewController::naviPopBack() {
  // While the note is still downloading there is nothing to save, so the user leaves without being
  // asked.
  if (isDownloading()) return QKPreviewOfflineViewController::naviPopBack();
  std::weak_ptr<QKPreviewNoteViewController> weak = sharedAs<QKPreviewNoteViewController>();
  confirmLeavingNote(
      [weak] {
        // The qualified call goes straight to the base class; a plain naviPopBack() would enter
        // this method again and repeat the question.
        if (auto self = weak.lock()) self->QKPreviewOfflineViewController::naviPopBack();
      },
      [weak] {
        if (auto self = weak.lock()) self->saveButtonTaped();
      });
}

void QKPreviewNoteViewController::saveNote(bool privateEdition) {
  std::weak_ptr<QKPreviewNoteViewController> weak = sharedAs<QKPreviewNoteViewController>();
  writeNoteDocument([weak, privateEdition](const std::optional<std::string>& path, const std::string& html) {
    auto self = weak.lock();
    // No path means the local file was not written, which writeNoteDocument has already reported
    // to the user.
    if (!self || !path) return;
    auto transfers = QKMediator::sharedInstance().service<QKTransmissionServiceProtocol>();
    auto request = self->previewRequest();
    // Without the transfer service or the request nothing can be uploaded, so the save ends as
    // failed with no error details.
    if (!transfers || !request) return self->noteSaveFailed(nullptr);
    auto note = request->fileModel;
    // The edit replaces the note in either edition; only the private one
    // tells the server's audit about it.
    transfers->addUploadFileWithPath(
        *path, request->parentFileModel, "edit_upload",
        [weak, privateEdition, html, note](bool succeeded, bool finished, const auto&, bool,
                                           const std::optional<std::string>&, const std::shared_ptr<ErrorInfo>& error,
                                           const std::shared_ptr<QKFileListModel>&) {
          auto screen = weak.lock();
          if (!screen) return;
          // Failure is checked first, so it is reported whether or not the transfer counts as
          // finished.
          if (!succeeded) return screen->noteSaveFailed(error);
          // Success without completion is only a step on the way; the audit record and the end of
          // the save wait for the finished call.
          if (!finished) return;
          if (privateEdition) QKRecordLogHelper::recordLogWithType(15, note);
          // The text passed on is the one written for this upload, not what the page holds now,
          // since the user may have typed on in the meantime.
          screen->noteSaved(html);
        });
  });
}
