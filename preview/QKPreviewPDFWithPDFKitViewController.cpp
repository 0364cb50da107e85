/*
 * Shows a PDF in a PDFView and keeps counter, strip and grid on the same page as it. Loading runs
 * from prepare through _prepareData to a local copy or a download; both lead to
 * _showFileWithLocalPath, and the opened document ends up in _showOpenedDocument, which shows it,
 * fails, or asks for a password. Page changes meet in _selectPDFPageAtIndex, whether they come
 * from strip, grid or the PDFView's notification. Slow work is done off the main queue, and its
 * callbacks hold the screen weakly, since it may be closed before they answer.
 */
#include "preview/QKPreviewPDFWithPDFKitViewController.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "foundation/util/QKFileHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringValidators.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UITextField.h"
#include "preview/QKPDFPage.h"
#include "preview/QKPDFViewerChrome.h"
#include "preview/QKPreviewHelper.h"
#include "preview/QKPreviewRequest.h"
#include "ui/screens/QKHUDHelper.h"

QK_CLASS(QKPreviewPDFWithPDFKitViewController,
         QKPreviewOfflineViewController,
         QKPreviewPDFWithPDFKitViewControllerProtocol)
    .method("initWithParams:", &QKPreviewPDFWithPDFKitViewController::initWithParams);

namespace {

constexpr double kZoomDuration = 0.2;
// A multiple of the fit, not a zoom of its own: with a fit of 0.5 a double tap goes to 2.
constexpr double kZoomIn = 4;

std::string text(const char* key) {
  return QKUnity::getLocalizedString(std::string(key));
}

}  // namespace

void QKPreviewPDFWithPDFKitViewController::initWithParams(const platform::Dictionary& params) {
  QKPreviewOfflineViewController::initWithParams(params);
  // The notification centre keeps the block. With a strong reference in it the screen would never
  // be destroyed, and the destructor that removes the observer would never run.
  std::weak_ptr<QKPreviewPDFWithPDFKitViewController> weak =
      sharedAs<QKPreviewPDFWithPDFKitViewController>();
  platform::NSNotificationCenter::defaultCenter().addObserver(
      this, platform::PDFViewPageChangedNotification,
      [weak](const platform::NSNotification& notification) {
        if (auto self = weak.lock())
          self->handlePDFViewPageChangedNotificationRecieved(notification);
      });
}

// Works on the members and not on the accessors: pdfView() would build a view that was never
// needed, and would call sharedAs on an object that no longer has an owner.
QKPreviewPDFWithPDFKitViewController::~QKPreviewPDFWithPDFKitViewController() {
  platform::NSNotificationCenter::defaultCenter().removeObserver(this);
  if (pdfView_) {
    pdfView_->setDelegate(nullptr);
    if (singleTapedGesture_) pdfView_->removeGestureRecognizer(singleTapedGesture_.get());
    if (doubleTapedGesture_) pdfView_->removeGestureRecognizer(doubleTapedGesture_.get());
    pdfView_->removeFromSuperview();
  }
}

// Built on first use together with its two tap recognisers, so these exist whenever pdfView_ does.
// It needs the screen to be owned by a shared_ptr already, because of sharedAs.
const std::shared_ptr<platform::PDFView>& QKPreviewPDFWithPDFKitViewController::pdfView() {
  if (!pdfView_) {
    pdfView_ = std::make_shared<platform::PDFView>(platform::CGRect{});
    pdfView_->usePageViewController(true,
                                    {{platform::UIPageViewControllerOptionSpineLocationKey, 0L}});
    // The view still has an empty frame and no document here, so this is a starting value.
    // _reloadPDFDocumentData sets the fit again once there are pages.
    pdfView_->setScaleFactor(pdfView_->scaleFactorForSizeToFit());
    pdfView_->setDisplaysAsBook(false);
    pdfView_->setPageShadowsEnabled(false);
    pdfView_->setAutoScales(true);
    pdfView_->setUserInteractionEnabled(true);
    pdfView_->setBackgroundColor(platform::UIColor::whiteColor());
    pdfView_->setDisplayMode(platform::PDFDisplayMode::SinglePageContinuous);
    pdfView_->setEnableDataDetectors(false);
    pdfView_->setInterpolationQuality(platform::PDFInterpolationQuality::Low);
    pdfView_->setDisplayDirection(platform::PDFDisplayDirection::Horizontal);
    auto self = sharedAs<QKPreviewPDFWithPDFKitViewController>();
    pdfView_->setDelegate(self);
    // The screen holds the recognisers and they hold these blocks, so a strong reference would
    // close a circle and neither would be freed.
    std::weak_ptr<QKPreviewPDFWithPDFKitViewController> weak = self;
    singleTapedGesture_ = std::make_shared<platform::UITapGestureRecognizer>();
    singleTapedGesture_->addTarget(self, [weak](platform::UIGestureRecognizer& r) {
      if (auto me = weak.lock()) me->handleSingleTapGesture(r);
    });
    // As the recogniser's delegate the screen is asked whether one tap has to wait for two.
    singleTapedGesture_->setDelegate(self);
    doubleTapedGesture_ = std::make_shared<platform::UITapGestureRecognizer>();
    doubleTapedGesture_->setNumberOfTapsRequired(2);
    doubleTapedGesture_->addTarget(self, [weak](platform::UIGestureRecognizer& r) {
      if (auto me = weak.lock()) me->handleDoubleTapGesture(r);
    });
    pdfView_->addGestureRecognizer(singleTapedGesture_);
    pdfView_->addGestureRecognizer(doubleTapedGesture_);
  }
  return pdfView_;
}

bool QKPreviewPDFWithPDFKitViewController::gestureRecognizerShouldRequireFailureOfGestureRecognizer(
    platform::UIGestureRecognizer& recognizer,
    platform::UIGestureRecognizer& other) {
  // One tap waits until it is clear that no second tap follows.
  if (&recognizer == singleTapedGesture_.get() && &other == doubleTapedGesture_.get()) return true;
  return QKPreviewOfflineViewController::gestureRecognizerShouldRequireFailureOfGestureRecognizer(
      recognizer, other);
}

const std::shared_ptr<platform::UILabel>& QKPreviewPDFWithPDFKitViewController::titleLabel() {
  if (!titleLabel_) titleLabel_ = QKPDFViewerChrome::makeCounter();
  return titleLabel_;
}

const std::shared_ptr<QKThumbImageBar>& QKPreviewPDFWithPDFKitViewController::bottomThumbBar() {
  if (!bottomThumbBar_)
    bottomThumbBar_ =
        QKPDFViewerChrome::makeStrip(sharedAs<QKPreviewPDFWithPDFKitViewController>());
  return bottomThumbBar_;
}

const std::shared_ptr<QKPDFThumbListView>& QKPreviewPDFWithPDFKitViewController::thumbListView() {
  if (!thumbListView_) {
    thumbListView_ = std::make_shared<QKPDFThumbListView>(platform::CGRect{});
    thumbListView_->setDelegate(sharedAs<QKPreviewPDFWithPDFKitViewController>());
  }
  return thumbListView_;
}

// 0 shows the pages; any other value lays the grid over them. The pages stay in place underneath,
// so going back needs no reload.
void QKPreviewPDFWithPDFKitViewController::setMode(int64_t mode) {
  mode_ = mode;
  thumbListView()->setHidden(mode == 0);
}

// The views are added and the mode is set before loading begins, so that loading finds them all in
// place.
void QKPreviewPDFWithPDFKitViewController::prepare() {
  QKPreviewOfflineViewController::prepare();
  std::weak_ptr<QKPreviewPDFWithPDFKitViewController> weak =
      sharedAs<QKPreviewPDFWithPDFKitViewController>();
  navigationItem()->setRightBarButtonItem(std::make_shared<platform::UIBarButtonItem>(
      platform::UIImage::imageNamed("collection_default"), platform::UIBarButtonItemStyle::Plain,
      [weak](const std::shared_ptr<platform::UIBarButtonItem>&) {
        if (auto self = weak.lock()) self->hanldeSwithModeButtonTaped();
      }));
  setTitle(QKPreviewHelper::previewFileNameWithPreviewRequest(previewRequest()).value_or(""));
  // Later subviews lie on top. The grid goes in last because it has the same frame as the page
  // view and must cover it.
  contentView()->addSubview(pdfView());
  contentView()->addSubview(titleLabel());
  contentView()->addSubview(bottomThumbBar());
  contentView()->addSubview(thumbListView());
  setMode(0);
  _prepareData();
}

void QKPreviewPDFWithPDFKitViewController::placeSubViews() {
  QKPreviewOfflineViewController::placeSubViews();
  // Worked out after the base has placed its own views, and shared by page view and grid, so
  // switching between them moves nothing.
  const platform::CGRect area = QKPDFViewerChrome::pageArea(*this);
  pdfView()->setFrame(area);
  thumbListView()->setFrame(area);
  QKPDFViewerChrome::place(*titleLabel(), *bottomThumbBar(), area);
}

void QKPreviewPDFWithPDFKitViewController::viewDidLayoutSubviews() {
  QKPreviewOfflineViewController::viewDidLayoutSubviews();
  placeSubViews();
}

void QKPreviewPDFWithPDFKitViewController::hanldeSwithModeButtonTaped() {
  setMode(mode_ == 0 ? 1 : 0);
}

// The first load and the way to a file. The loading state goes up at once, and the search for the
// file starts half a second later.
void QKPreviewPDFWithPDFKitViewController::_prepareData() {
  showPreviewLoadingView();
  std::weak_ptr<QKPreviewPDFWithPDFKitViewController> weak =
      sharedAs<QKPreviewPDFWithPDFKitViewController>();
  platform::DispatchQueue::main().after(std::chrono::milliseconds(500), [weak] {
    // The screen may have been closed during the delay; there is nothing to do then.
    auto self = weak.lock();
    if (!self) return;
    // Read after the delay, so a request set in the meantime is the one that is used.
    auto request = self->previewRequest();
    const auto file = request ? request->fileModel : nullptr;
    // The copy's hash is read off the main queue; the loading state shows meanwhile.
    QKPreviewHelper::previewFileLocalPathWithPreviewFileModel(file, [weak, file](const std::optional<std::string>& path) {
      auto again = weak.lock();
      if (!again) return;
      // No path, or an empty one, means that there is no local copy to use. The file is downloaded
      // instead and comes back through didFileDownloadedWithLocalFilePath.
      if (path && !path->empty()) return again->_showFileWithLocalPath(path);
      again->downloadFileModel(file);
    });
  });
}

void QKPreviewPDFWithPDFKitViewController::didFileDownloadedWithLocalFilePath(
    const std::optional<std::string>& path) {
  _showFileWithLocalPath(path);
}

void QKPreviewPDFWithPDFKitViewController::_showFileWithLocalPath(
    const std::optional<std::string>& path) {
  // The file can have gone since its path was found, so it is looked for once more before the
  // opening is started.
  if (!path || path->empty() || !QKFileHelper::existsItemAtPath(*path))
    return showPreviewFailedView();
  // The file opens off the main queue; the loading state shows meanwhile.
  showPreviewLoadingView();
  std::weak_ptr<QKPreviewPDFWithPDFKitViewController> weak =
      sharedAs<QKPreviewPDFWithPDFKitViewController>();
  opening_.openDocumentAtPath(*path, [weak](std::shared_ptr<QKPDFDocument> document) {
    if (auto self = weak.lock()) self->_showOpenedDocument(std::move(document));
  });
}

void QKPreviewPDFWithPDFKitViewController::_showOpenedDocument(
    std::shared_ptr<QKPDFDocument> document) {
  // Kept even when it turns out locked, since _unlockPDFDocument works on this same document.
  pdfDocument_ = std::move(document);
  // Asked first, because a document with a known reason would otherwise end in the plain failed
  // view below and the reason would be lost. A null document has no reason and falls through to
  // the next line.
  if (const auto why = pdfDocument_ ? pdfDocument_->whyNotOpened() : std::nullopt) return showPreviewFailedView(*why);
  if (!pdfDocument_ || !pdfDocument_->isValid()) return showPreviewFailedView();
  // Encrypted but open with the empty password: nothing to ask.
  if (!pdfDocument_->isLocked) return _reloadPDFDocumentData();
  // The failed view goes up before the question, so a user who cancels is left with it and the
  // cancel action needs no handler.
  showPreviewFailedView();
  _handleLockedPDF();
}

// Needs a document that is set and unlocked. Both callers see to that: one has checked isLocked,
// the other has just unlocked it.
void QKPreviewPDFWithPDFKitViewController::_reloadPDFDocumentData() {
  hideEmptyView();
  pdfView()->setDocument(pdfDocument_->internalPDFDocument);
  // The fit depends on the pages, so it can be worked out only after the document has been set.
  pdfView()->setScaleFactor(pdfView()->scaleFactorForSizeToFit());
  bottomThumbBar()->setDocument(pdfDocument_);
  bottomThumbBar()->reloadData();
  thumbListView()->setPDFDocument(pdfDocument_);
  thumbListView()->reloadData();
}

// Only asks whether to try. The password has its own alert, which can then come back after a wrong
// one without this question.
void QKPreviewPDFWithPDFKitViewController::_handleLockedPDF() {
  auto alert = platform::UIAlertController::alertControllerWithTitle(
      text("prompt"), text("PDF unlock tip"), platform::UIAlertControllerStyle::Alert);
  std::weak_ptr<QKPreviewPDFWithPDFKitViewController> weak =
      sharedAs<QKPreviewPDFWithPDFKitViewController>();
  alert->addAction(platform::UIAlertAction::actionWithTitle(
      text("cancel"), platform::UIAlertActionStyle::Cancel, nullptr));
  alert->addAction(platform::UIAlertAction::actionWithTitle(
      text("Try unlock"), platform::UIAlertActionStyle::Destructive,
      [weak](const std::shared_ptr<platform::UIAlertAction>&) {
        if (auto self = weak.lock()) self->_unlockPDFDocument();
      }));
  presentViewController(alert, true);
}

void QKPreviewPDFWithPDFKitViewController::_unlockPDFDocument() {
  auto alert = platform::UIAlertController::alertControllerWithTitle(
      "", text("Input Password"), platform::UIAlertControllerStyle::Alert);
  alert->addTextFieldWithConfigurationHandler(
      [](const std::shared_ptr<platform::UITextField>& field) {
        field->setPlaceholder(text("Input Password"));
        field->setSecureTextEntry(true);
      });
  std::weak_ptr<QKPreviewPDFWithPDFKitViewController> weak =
      sharedAs<QKPreviewPDFWithPDFKitViewController>();
  // The alert owns its actions and the action owns this block, so a strong reference to the alert
  // would keep it alive for good.
  std::weak_ptr<platform::UIAlertController> weakAlert = alert;
  alert->addAction(platform::UIAlertAction::actionWithTitle(
      text("cancel"), platform::UIAlertActionStyle::Cancel, nullptr));
  alert->addAction(platform::UIAlertAction::actionWithTitle(
      text("determine"), platform::UIAlertActionStyle::Destructive,
      [weak, weakAlert](const std::shared_ptr<platform::UIAlertAction>&) {
        auto self = weak.lock();
        auto shown = weakAlert.lock();
        if (!self || !self->pdfDocument_) return;
        // The typed text goes to the document and nowhere else.
        const std::string typed =
            shown && !shown->textFields().empty() ? shown->textFields().front()->text() : "";
        // Unlocking reads the document's pages: off the main queue, as opening.
        self->showPreviewLoadingView();
        // Held by the task as well, so the document outlives the work even if the screen is closed
        // or opens another file meanwhile.
        auto document = self->pdfDocument_;
        self->opening_.open([document, typed] { return document->unlockWithPassword(typed); },
                            [weak, document](bool unlocked) {
                              auto again = weak.lock();
                              // The answer counts only for the document still on this screen.
                              // After a reload another one may have taken its place, and it must
                              // not be shown as unlocked.
                              if (!again || again->pdfDocument_ != document) return;
                              if (unlocked) return again->_reloadPDFDocumentData();
                              // A wrong password replaces the loading state with the failed view,
                              // says so, and asks again with a new, empty alert. This goes on
                              // until the document opens or the user cancels.
                              again->showPreviewFailedView();
                              QKHUDHelper::showToastWithMessage(text(kUnlockFailedKey),
                                                                again->view());
                              again->_unlockPDFDocument();
                            });
      }));
  presentViewController(alert, true);
}

// Brings counter, page view, strip and grid to one page. The index counts from 0, and the flags
// leave out the view that the change came from.
void QKPreviewPDFWithPDFKitViewController::_selectPDFPageAtIndex(uint64_t index,
                                                                 bool updatePageController,
                                                                 bool updateBottomThumbBar) {
  // Without a document the count is 0 and no page is looked up, so the call is still allowed.
  const uint64_t count = pdfDocument_ ? pdfDocument_->pageCount : 0;
  titleLabel()->setText(QKPDFViewerChrome::counterText(index, count));
  if (updatePageController && pdfDocument_) {
    if (auto page = pdfDocument_->pageAtIndex(index)) pdfView()->goToPage(page->internalPDFPage());
  }
  if (updateBottomThumbBar) bottomThumbBar()->selectImageAtIndex(index);
  thumbListView()->showSelection();
}

void QKPreviewPDFWithPDFKitViewController::thumbImageBarDidSelectedImageAtIndex(QKThumbImageBar&,
                                                                                uint64_t index) {
  // The strip already stands on the picture that was touched, so it is not moved again.
  _selectPDFPageAtIndex(index, true, false);
}

void QKPreviewPDFWithPDFKitViewController::thumbListViewDidSelectItemAtIndex(QKPDFThumbListView&,
                                                                             uint64_t index) {
  // The grid closes first, so the jump is seen on the pages. Page view and strip both have to
  // follow, as neither knows of the tap.
  setMode(0);
  _selectPDFPageAtIndex(index, true, true);
}

void QKPreviewPDFWithPDFKitViewController::handlePDFViewPageChangedNotificationRecieved(
    const platform::NSNotification& notification) {
  // The observer is registered for the notification's name alone, so page changes of other PDF
  // views arrive here too and are turned away.
  if (!pdfView_ || notification.object.get() != pdfView_.get()) return;
  _followCurrentPageLabel();
}

void QKPreviewPDFWithPDFKitViewController::_followCurrentPageLabel() {
  auto page = pdfView_ ? pdfView_->currentPage() : nullptr;
  if (!page) return;
  // When the watch takes the page on, nothing is read now and counter and strip stay as they are.
  if (labelWatch_.watch(pdfDocument_ ? pdfDocument_->pageAtIndex(page->index()) : nullptr)) return;
  const std::string label = page->label();
  // Labels need not be numbers: a preface page labelled "iv" leaves counter and strip alone.
  if (!qk_isPureInt(label)) return;
  // The label is the file's own text: a number too large for any page
  // changes nothing.
  errno = 0;
  const long long number = std::strtoll(label.c_str(), nullptr, 10);
  // A label of "0" would become -1, and that a huge index once unsigned, so numbers below 1 are
  // dropped. On overflow strtoll returns its largest value and reports it through errno alone.
  if (errno == ERANGE || number < 1) return;
  // A label of "3" selects index 2. The page view is left out because it reported the change;
  // sending it to a page again could set off another notification.
  _selectPDFPageAtIndex(static_cast<uint64_t>(number - 1), false, true);
}

std::shared_ptr<platform::UIViewController>
QKPreviewPDFWithPDFKitViewController::PDFViewParentViewController() {
  return sharedAs<QKPreviewPDFWithPDFKitViewController>();
}

void QKPreviewPDFWithPDFKitViewController::setMenuBarHidden(bool hidden, bool animated) {
  QKPreviewOfflineViewController::setMenuBarHidden(hidden, animated);
  // The base has given the content the room of the bars.
  placeSubViews();
  QKPDFViewerChrome::fade(titleLabel(), bottomThumbBar(), hidden, animated);
}

void QKPreviewPDFWithPDFKitViewController::handleSingleTapGesture(
    platform::UIGestureRecognizer& recognizer) {
  // The action also runs for other states of the gesture, and toggling on each of them would undo
  // the change.
  if (recognizer.state() != platform::UIGestureRecognizerState::Recognized) return;
  setMenuBarHidden(!isMenuBarHidden(), true);
}

void QKPreviewPDFWithPDFKitViewController::handleDoubleTapGesture(
    platform::UIGestureRecognizer& recognizer) {
  if (recognizer.state() != platform::UIGestureRecognizerState::Recognized) return;
  auto view = pdfView();
  const double fit = view->scaleFactorForSizeToFit();
  // At the fit the page grows to four times it; at any other zoom it goes back. With a fit of 0.5,
  // a zoom of 0.5 goes to 2, while 1.3 or 2 goes to 0.5.
  const double target = view->scaleFactor() == fit ? fit * kZoomIn : fit;
  // Auto-scaling would fit again at the next layout.
  view->setAutoScales(false);
  // About the point tapped: that part of the page is what grows.
  const platform::CGPoint about = recognizer.locationInView(view.get());
  // The block holds the view itself and not the screen, so the animation can finish even if the
  // screen is closed during it.
  platform::UIView::animateWithDuration(kZoomDuration,
                                        [view, target, about] { view->setScaleFactor(target, about); });
}

// The pages are laid out again for the new size, and the strip with them, since its pictures are
// placed by its width.
void QKPreviewPDFWithPDFKitViewController::viewWillTransitionToSize(
    const platform::CGSize& size,
    const platform::UIViewControllerTransitionCoordinator& coordinator) {
  QKPreviewOfflineViewController::viewWillTransitionToSize(size, coordinator);
  pdfView()->layoutDocumentView();
  bottomThumbBar()->relayout();
}

// Does the same work for the older rotation callback, so the result does not depend on which of
// the two is called. Doing it twice leads to the same layout.
void QKPreviewPDFWithPDFKitViewController::willRotateToInterfaceOrientation(
    platform::UIInterfaceOrientation orientation, double duration) {
  QKPreviewOfflineViewController::willRotateToInterfaceOrientation(orientation, duration);
  pdfView()->layoutDocumentView();
  bottomThumbBar()->relayout();
}
