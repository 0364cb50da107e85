/*
 * Runs the screen around a previewed file: a content area, a bottom tool bar, and the navigation
 * and status bars that a tap hides or brings back. The function bits and file model in
 * previewRequest_ decide in displayItems what the bar offers; reloadBottomBar stores that list in
 * bottomBarItems_, from which the bar reads through its data source. An item carries its function
 * bit as tag, so a tap reaches bottomToolBarTapItem, which switches on the bit and hands the file
 * to a service found through QKMediator. Callbacks hold the screen weakly, so a pending answer
 * does not keep it alive. A change in the bar's visibility must be followed by layoutContent, or
 * the content keeps its former height.
 */
#include "preview/QKBasePreviewViewController.h"

#include <utility>

#include "app/framework/QKMEdition.h"
#include "app/framework/QKMNavigator.h"
#include "app/framework/QKMediator.h"
#include "comments/model/QKCommentProtocols.h"
#include "commonuse/model/QKCollectServiceProtocol.h"
#include "commonuse/model/QKRecentServiceProtocol.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKFileServiceProtocol.h"
#include "files/model/QKPriviligeHelper.h"
#include "files/model/QKSecurityLevelInspector.h"
#include "foundation/ui/QKAlertHelper.h"
#include "links/model/QKDeliveryServiceProtocol.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/NSURL.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIWindow.h"
#include "preview/QKPreviewHelper.h"
#include "preview/QKPreviewOnlineViewControllerProtocol.h"
#include "preview/QKPreviewRequest.h"
#include "preview/QKPreviewServiceProtocol.h"
#include "server/api/QKNetWork.h"
#include "transfer/engine/QKTransmissionServiceProtocol.h"
#include "ui/screens/QKHUDHelper.h"

using platform::ObjectPtr;
using platform::Runtime;
using platform::UIColor;
using platform::Value;

// The selector is plain text, apart from the C++ name: renaming the method does not rename it, and
// a lookup at run time depends on the exact string, colon included.
QK_CLASS(QKBasePreviewViewController, QKBaseLoadingViewController, QKPreviewScreenProtocol)
    .method("initWithParams:", &QKBasePreviewViewController::initWithParams);

namespace {

std::string previewText(const char* key) {
  return QKUnity::getLocalizedString(key);
}

}  // namespace

// Parameters that carry no request leave previewRequest_ as it was. The page can therefore be
// without a request, which is why the methods below test previewRequest_ before they use it.
void QKBasePreviewViewController::initWithParams(const platform::Dictionary& params) {
  if (auto request = previewRequestInParams(params)) previewRequest_ = request;
}

// Reads contentView_ itself, not contentView(), which would build a new view for a page that never
// made one. The view is shared and may outlive this object, so the recognizers whose delegate is
// this page are taken off it here.
QKBasePreviewViewController::~QKBasePreviewViewController() {
  if (contentView_) {
    if (tapGesture_) contentView_->removeGestureRecognizer(tapGesture_.get());
    if (doubleTapGesture_) contentView_->removeGestureRecognizer(doubleTapGesture_.get());
  }
}

// Upside-down portrait is the one orientation left out, so the page turns to either side but not
// on its head.
platform::UIInterfaceOrientationMask QKBasePreviewViewController::supportedInterfaceOrientations() const {
  return platform::UIInterfaceOrientationMaskPortrait | platform::UIInterfaceOrientationMaskLandscapeLeft |
         platform::UIInterfaceOrientationMaskLandscapeRight;
}

const std::shared_ptr<platform::UIView>& QKBasePreviewViewController::contentView() {
  if (!contentView_) {
    contentView_ = std::make_shared<platform::UIView>();
    contentView_->setBackgroundColor(UIColor::whiteColor());
  }
  return contentView_;
}

// Built on first call and kept. The call reaches view() and sharedAs, so it needs a live,
// shared-owned controller and is of no use from a constructor or destructor. Code that only wants
// to know about the bar, such as layoutContent, tests bottomBar_ instead, so that asking does not
// create it.
const std::shared_ptr<QKBottomToolBar>& QKBasePreviewViewController::bottomBar() {
  if (!bottomBar_) {
    auto parent = view();
    bottomBar_ = QKBottomToolBar::bottomToolBarWithConfigUseBlock([&](QKBottomToolBarConfig& c) {
      c.setTopBorderColor()(UIColor::colorWithRed(198 / 255.0, 205 / 255.0, 215 / 255.0, 0.4));
      c.setTopBorderWidth()(0);
      // The bar gets its parent weakly: the page owns the bar, and a strong pointer back to the
      // page's view would let the two outlive the page.
      c.setParentView()(std::weak_ptr<platform::UIView>(parent));
      c.setAlwaysDisplay()(true);
      c.setMaxDisplayItemCount()(4);
      c.setDisplayTitle()(true);
      c.setShowShadow()(true);
      c.setShowAnimationDuration()(0.2);
      c.setDismissAnimationDuration()(0.2);
    });
    auto self = sharedAs<QKBasePreviewViewController>();
    bottomBar_->setDataSource(self);
    bottomBar_->setDelegate(self);
  }
  return bottomBar_;
}

// Fills the slot once and afterwards returns the same object, ignoring type and bit. Since the
// object is reused, enable and selected keep their last values until displayItems sets them again.
// The bit becomes the tag that bottomToolBarTapItem switches on, so an item with a new bit needs a
// case there too.
std::shared_ptr<QKBottomToolBarItem>& QKBasePreviewViewController::item(std::shared_ptr<QKBottomToolBarItem>& slot,
                                                                        long type, long bit) {
  if (!slot) {
    slot = QKBottomToolBarItem::itemWithCommonType(type);
    slot->tag = bit;
  }
  return slot;
}

const std::shared_ptr<QKBottomToolBarItem>& QKBasePreviewViewController::downloadItem() {
  return item(downloadItem_, QKBottomToolBarItemTypeDownload, QKPreviewRequest::kDownloadFunction);
}
const std::shared_ptr<QKBottomToolBarItem>& QKBasePreviewViewController::redownloadItem() {
  return item(redownloadItem_, QKBottomToolBarItemTypeUpdate, QKPreviewRequest::kRedownloadFunction);
}
const std::shared_ptr<QKBottomToolBarItem>& QKBasePreviewViewController::collectItem() {
  return item(collectItem_, QKBottomToolBarItemTypeCollect, QKPreviewRequest::kCollectFunction);
}
const std::shared_ptr<QKBottomToolBarItem>& QKBasePreviewViewController::commentItem() {
  return item(commentItem_, QKBottomToolBarItemTypeComment, QKPreviewRequest::kCommentFunction);
}
const std::shared_ptr<QKBottomToolBarItem>& QKBasePreviewViewController::shareItem() {
  return item(shareItem_, QKBottomToolBarItemTypeShare, QKPreviewRequest::kShareFunction);
}
const std::shared_ptr<QKBottomToolBarItem>& QKBasePreviewViewController::openItem() {
  return item(openItem_, QKBottomToolBarItemTypeOpenIn, QKPreviewRequest::kOpenInFunction);
}
// Carries the same bit as wpsOnlineEditingToolBarItem. The tag alone cannot tell the two apart, so
// the tap handler looks at the file's wpsOnlineEditingEnable again to choose the editor;
// displayItems puts at most one of them in the bar.
const std::shared_ptr<QKBottomToolBarItem>& QKBasePreviewViewController::vDocsItem() {
  return item(vDocsItem_, QKBottomToolBarItemTypeDocsEdit, QKPreviewRequest::kOnlineEditingFunction);
}
const std::shared_ptr<QKBottomToolBarItem>& QKBasePreviewViewController::wpsOnlineEditingToolBarItem() {
  return item(wpsOnlineEditingToolBarItem_, QKBottomToolBarItemTypeOnlineEditing,
              QKPreviewRequest::kOnlineEditingFunction);
}
const std::shared_ptr<QKBottomToolBarItem>& QKBasePreviewViewController::setCurrentVersionItem() {
  return item(setCurrentVersionItem_, QKBottomToolBarItemTypeSetCurrentVersion,
              QKPreviewRequest::kSetCurrentVersionFunction);
}

// Life cycle ------------------------------------------------------------------------

void QKBasePreviewViewController::viewDidLoad() {
  // The base class goes first, then prepare, which puts the content view into the page and fills
  // the bar, and placeSubViews last, so that it finds both in place.
  QKBaseLoadingViewController::viewDidLoad();
  prepare();
  placeSubViews();
}

void QKBasePreviewViewController::viewWillAppear(bool animated) {
  QKBaseLoadingViewController::viewWillAppear(animated);
  bottomBar()->prepareToShow();
  layoutContent();
  // Each appearance starts with the menu showing, whatever menuBarHidden_ was when the page was
  // left. This call lays the content out once more, since showing the bar changes the room above
  // it.
  setMenuBarHidden(false, false);
  // Back from the text editor: the file may have been saved there, and what
  // this page shows is the version it was opened with.
  if (std::exchange(reloadWhenShownAgain_, false)) didPreviewReload();
}

void QKBasePreviewViewController::viewDidDisappear(bool animated) {
  QKBaseLoadingViewController::viewDidDisappear(animated);
  bottomBar()->prepareToDispose();
}

void QKBasePreviewViewController::viewDidLayoutSubviews() {
  QKBaseLoadingViewController::viewDidLayoutSubviews();
  layoutContent();
}

// The content fills the screen above the tool bar (the whole screen while
// the tool bar is away).
void QKBasePreviewViewController::layoutContent() {
  // With a view 800 high and the bar's top at 751, the content is 751 high; with the bar hidden,
  // dismissed or not yet made, it is 800. The lower limit of zero matters when the bar's top lies
  // above the view: a top of -10 gives height 0, not a negative one.
  auto area = view()->bounds();
  double bottom = area.height();
  if (bottomBar_ && bottomBar_->superview() && !bottomBar_->isHidden() && bottomBar_->isShown())
    bottom = std::min(bottom, bottomBar_->frame().minY());
  contentView()->setFrame({0, 0, area.width(), std::max(0.0, bottom)});
}

void QKBasePreviewViewController::prepare() {
  const File file = previewRequest_ ? previewRequest_->fileModel : nullptr;
  if (shouldSendPreviewLog()) {
    if (auto recents = QKMediator::sharedInstance().service<QKRecentServiceProtocol>())
      recents->recordWithFileModel(file);
  }
  setTitle(QKPreviewHelper::previewFileNameWithPreviewRequest(previewRequest_).value_or(""));
  view()->addSubview(contentView());
  // The content view owns the recognizers and the page owns the content view, so a strong capture
  // in the tap handler would form a cycle and the page would never be destroyed.
  std::weak_ptr<QKBasePreviewViewController> weak = sharedAs<QKBasePreviewViewController>();
  auto onTap = [weak](platform::UIGestureRecognizer& recognizer) {
    if (auto self = weak.lock()) self->handleTapGesture(recognizer);
  };
  if (shouldTapToggleMenu()) {
    tapGesture_ = std::make_shared<platform::UITapGestureRecognizer>(onTap);
    // Touches still reach the content after a tap is recognized, so a tap that toggles the menu
    // can also follow a link or press a control beneath it.
    tapGesture_->setCancelsTouchesInView(false);
    // Taps wait for a web page's own touch handling to fail.
    tapGesture_->setDelegate(sharedAs<QKBasePreviewViewController>());
    contentView()->addGestureRecognizer(tapGesture_);
  }
  if (shouldDoubleTapToggleMenu()) {
    doubleTapGesture_ = std::make_shared<platform::UITapGestureRecognizer>(onTap);
    doubleTapGesture_->setNumberOfTouchesRequired(2);
    doubleTapGesture_->setDelegate(sharedAs<QKBasePreviewViewController>());
    contentView()->addGestureRecognizer(doubleTapGesture_);
  }
  // Both steps read previewRequest_, and the second builds the bar if it is not there yet. The
  // edit button is appended to the navigation item, so this belongs in the one-time setup: a
  // second run would add a second button.
  _setTextEditNavigationItem();
  reloadBottomBar();
}

// Items -------------------------------------------------------------------------------

std::vector<std::shared_ptr<QKBottomToolBarItem>> QKBasePreviewViewController::displayItems() {
  std::vector<std::shared_ptr<QKBottomToolBarItem>> items;
  if (!previewRequest_) return items;
  const long mask = previewRequest_->previewFunctions();
  const File file = previewRequest_->fileModel;
  auto has = [mask](long bit) { return (mask & bit) != 0; };
  if (has(QKPreviewRequest::kCollectFunction)) {
    collectItem()->selected = file && qk_boolValue(file->is_bookmark.value_or(""));
    items.push_back(collectItem());
  }
  if (has(QKPreviewRequest::kShareFunction)) {
    shareItem()->enable = QKPriviligeHelper::canCreateLinkWithModel(file);
    items.push_back(shareItem());
  }
  if (has(QKPreviewRequest::kDownloadFunction)) {
    downloadItem()->enable = QKPriviligeHelper::canDownloadWithModel(file);
    items.push_back(downloadItem());
  }
  if (has(QKPreviewRequest::kRedownloadFunction)) {
    // In kLocalFileMode the item is enabled without asking for the download privilege; in other
    // modes the privilege decides.
    redownloadItem()->enable = previewRequest_->previewMode == QKPreviewRequest::kLocalFileMode ||
                               QKPriviligeHelper::canDownloadWithModel(file);
    items.push_back(redownloadItem());
  }
  if (has(QKPreviewRequest::kSetCurrentVersionFunction)) {
    // Only a revision index above zero can be made current: with rev_index 0, or with no file, the
    // item is listed but disabled.
    setCurrentVersionItem()->enable = file && file->rev_index > 0;
    items.push_back(setCurrentVersionItem());
  }
  if (has(QKPreviewRequest::kCommentFunction)) {
    commentItem()->enable = QKPriviligeHelper::canCommentWithModel(file);
    items.push_back(commentItem());
  }
  // The two editors exclude each other. When wpsOnlineEditingEnable is set but canWpsOnlineEditing
  // refuses the file, no editing item appears at all: the other editor is not tried as a fallback.
  if (has(QKPreviewRequest::kOnlineEditingFunction) && file) {
    if (file->wpsOnlineEditingEnable.get()) {
      if (QKPriviligeHelper::canWpsOnlineEditing(file)) {
        wpsOnlineEditingToolBarItem()->enable = QKPriviligeHelper::canCommentWithModel(file);
        items.push_back(wpsOnlineEditingToolBarItem());
      }
    } else if (QKPriviligeHelper::canOpenvDocsEditWith(file)) {
      vDocsItem()->enable = QKPriviligeHelper::canCommentWithModel(file);
      items.push_back(vDocsItem());
    }
  }
  if (has(QKPreviewRequest::kOpenInFunction)) {
    openItem()->enable = true;
    items.push_back(openItem());
  }
  return items;
}

void QKBasePreviewViewController::reloadBottomBar() {
  // The list is replaced before the bar is told to reload, because the bar's questions about count
  // and items are answered from bottomBarItems_. Keeping that snapshot, rather than calling
  // displayItems for each question, makes the count and the items agree.
  bottomBarItems_ = displayItems();
  bottomBar()->reloadData();
}

// Fetches the file's facts anew and rebuilds the bar from them. A given done is called with the
// new file only on success, and with null when there is no file to ask about, the request fails,
// the page has gone or it has moved on to another request meanwhile.
void QKBasePreviewViewController::refreshFileModel(std::function<void(const File&)> done) {
  const auto request = previewRequest_;
  if (!request || !request->fileModel) {
    if (done) done(nullptr);
    return;
  }
  std::weak_ptr<QKBasePreviewViewController> weak = sharedAs<QKBasePreviewViewController>();
  userFacade()->requestMetaDataOfFileModel(
      request->fileModel, [weak, request, done](bool success, const File& file, const std::shared_ptr<ErrorInfo>&) {
        auto self = weak.lock();
        // Compares the request object itself, not its contents: an answer for a request the page
        // no longer shows must not change the bar of the present one.
        const bool shown = self && success && file && self->previewRequest_ == request;
        if (shown) {
          request->fileModel = file;
          // Rebuilding the bar may create it, which reaches view(). With the view not loaded this
          // is skipped; prepare will read the new file model when it runs.
          if (self->isViewLoaded()) self->reloadBottomBar();
        }
        if (done) done(shown ? file : nullptr);
      });
}

void QKBasePreviewViewController::setBottomBarDisable(bool disable) {
  // The flag outlasts this call: while it is set, setMenuBarHidden toggles the navigation and
  // status bars but leaves the tool bar away.
  bottomBarDisable_ = disable;
  if (disable)
    bottomBar()->dismissAnimated(false);
  else
    bottomBar()->showAnimated(false);
  layoutContent();
}

// Moves the navigation bar, status bar and tool bar together and records the state that the next
// tap inverts. The content is laid out last, after the bar has been told to show or leave, since
// layoutContent asks the bar whether it is shown.
void QKBasePreviewViewController::setMenuBarHidden(bool hidden, bool animated) {
  menuBarHidden_ = hidden;
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(hidden, animated);
  setStatusBarHidden(hidden, animated ? 1 : 0);
  if (!bottomBarDisable_) {
    if (hidden)
      bottomBar()->dismissAnimated(animated);
    else
      bottomBar()->showAnimated(animated);
  }
  layoutContent();
}

void QKBasePreviewViewController::handleTapGesture(platform::UIGestureRecognizer& recognizer) {
  if (recognizer.state() == platform::UIGestureRecognizerState::Recognized)
    setMenuBarHidden(!menuBarHidden_, true);
}

bool QKBasePreviewViewController::gestureRecognizerShouldRequireFailureOfGestureRecognizer(
    platform::UIGestureRecognizer&, platform::UIGestureRecognizer& other) {
  // The match is on the exact class name; for other recognizers the answer is false and a tap does
  // not wait for them.
  return std::string(other.className()) == "UIWebTouchEventsGestureRecognizer";
}

long QKBasePreviewViewController::numberOfItemsAtBottomToolBar(QKBottomToolBar&) {
  return static_cast<long>(bottomBarItems_.size());
}

std::shared_ptr<QKBottomToolBarItem> QKBasePreviewViewController::bottomToolBarItemAtIndex(QKBottomToolBar&,
                                                                                          long index) {
  // With three items, indexes 0 to 2 are answered, while 3 and -1 give null. The test for
  // negatives must precede the cast, which would turn -1 into a huge unsigned index.
  if (index < 0 || index >= static_cast<long>(bottomBarItems_.size())) return nullptr;
  return bottomBarItems_[static_cast<size_t>(index)];
}

// Taps ----------------------------------------------------------------------------------

void QKBasePreviewViewController::showToast(const std::optional<std::string>& message) {
  QKHUDHelper::showToastWithMessage(message, view());
}

// Finds a service by protocol name and, when a selector is given, also demands that it responds to
// it; a null selector skips that test. Both failures return null, with a toast only if the caller
// wants one. Callers still cast the result, and a service of another type ends there without a
// toast.
ObjectPtr QKBasePreviewViewController::serviceAnswering(const char* protocol, const char* selector, bool toast) {
  auto service = QKMediator::sharedInstance().serviceWithProtocolString(protocol);
  if (!service || (selector && !Runtime::respondsTo(service, selector))) {
    if (toast) showToast(previewText(kUnavailableKey));
    return nullptr;
  }
  return service;
}

void QKBasePreviewViewController::bottomToolBarTapItem(QKBottomToolBar& bar,
                                                       const std::shared_ptr<QKBottomToolBarItem>& tapped,
                                                       long index) {
  if (!tapped || !previewRequest_) return;
  // The file is read from the request at the time of the tap, so a model replaced by
  // refreshFileModel is the one acted on, even for items built earlier.
  const File file = previewRequest_->fileModel;
  auto transmission = [this]() {
    auto service = QKMediator::sharedInstance().service<QKTransmissionServiceProtocol>();
    if (!service) showToast(previewText(kUnavailableKey));
    return service;
  };
  switch (tapped->tag) {
    case QKPreviewRequest::kDownloadFunction:
      if (auto service = transmission()) service->addDownloadTransmissionWithFileModel(file);
      return;
    case QKPreviewRequest::kRedownloadFunction:
      if (auto service = transmission()) service->addUpdateDownloadTransmissionWithFileModel(file);
      return;
    case QKPreviewRequest::kCollectFunction:
      if (qkm_edition() == QKMEdition::VersionPublic)
        bottomToolBarVersionPublic(bar, tapped, index);
      else
        bottomToolBarVersionPrivate(bar, tapped, index);
      return;
    case QKPreviewRequest::kCommentFunction: {
      auto screen = serviceAnswering(kCommentListProtocol, nullptr, true);
      auto comments = std::dynamic_pointer_cast<QKCommentListViewControllerProtocol>(screen);
      if (!comments) return;
      comments->setFileModel(file);
      QKMediator::sharedInstance().navigator().presentServiceWithAnimated(screen, true);
      return;
    }
    case QKPreviewRequest::kShareFunction:
      if (auto links = std::dynamic_pointer_cast<QKDeliveryServiceProtocol>(
              serviceAnswering(kDeliveryServiceProtocol, nullptr, true)))
        links->shareDelivery(nullptr, file);
      return;
    case QKPreviewRequest::kOpenInFunction:
      openByOtherAppWithFileModel(file);
      return;
    case QKPreviewRequest::kSetCurrentVersionFunction: {
      auto files = std::dynamic_pointer_cast<QKFileServiceProtocol>(
          serviceAnswering(kFileServiceProtocol, nullptr, true));
      if (!files) return;
      QKHUDHelper::showHUDLoadingInView(view());
      // The answer may arrive after the page has closed, so the callback locks the weak pointer
      // before it touches the view to take the loading sign down.
      std::weak_ptr<QKBasePreviewViewController> weak = sharedAs<QKBasePreviewViewController>();
      files->setToCurrentLatestVersionWithFileModel(
          file, [weak](bool success, const std::shared_ptr<ErrorInfo>& error) {
            auto self = weak.lock();
            if (!self) return;
            QKHUDHelper::hideHUDLoadingInView(self->view());
            self->showToast(success ? std::optional<std::string>(previewText("It has been set to the current version"))
                                    : (error ? error->message : std::nullopt));
          });
      return;
    }
    case QKPreviewRequest::kOnlineEditingFunction:
      if (!file) return;
      if (!file->wpsOnlineEditingEnable.get()) return _openTovDocsEditWith(file);
      if (file->wpsCanOnlineEditing.get()) onlineEditingWithWps(file);
      return;
    default:
      return;
  }
}

void QKBasePreviewViewController::bottomToolBarVersionPrivate(QKBottomToolBar&,
                                                              const std::shared_ptr<QKBottomToolBarItem>& tapped,
                                                              long) {
  // The item's selected state is the bookmark as last read by displayItems, so the tap asks for
  // its opposite: a selected item gives collect false, an unselected or missing one gives true.
  collectFileModel(!(tapped && tapped->selected));
}

void QKBasePreviewViewController::bottomToolBarVersionPublic(QKBottomToolBar&,
                                                             const std::shared_ptr<QKBottomToolBarItem>&, long) {
  collectFileModel(true);
}

void QKBasePreviewViewController::collectFileModel(bool collect) {
  auto service = QKMediator::sharedInstance().service<QKCollectServiceProtocol>();
  if (!service) showToast(previewText(kUnavailableKey));
  if (!service || !previewRequest_) return;
  std::weak_ptr<QKBasePreviewViewController> weak = sharedAs<QKBasePreviewViewController>();
  // The outcome is not looked at: the bar is rebuilt either way, and the item shows what
  // is_bookmark in the file model says by then.
  service->collectFileModel(previewRequest_->fileModel, collect, [weak](bool) {
    if (auto self = weak.lock()) self->reloadBottomBar();
  });
}

void QKBasePreviewViewController::_openTovDocsEditWith(const File& file) {
  auto preview = QKMediator::sharedInstance().service<QKPreviewServiceProtocol>();
  if (!preview) return showToast(previewText(kUnavailableKey));
  // A fresh request is made for the editor, so setting the mode and editable here leaves this
  // page's own previewRequest_ unchanged. Success needs no word from this page; only a failed
  // response brings a toast.
  auto request = QKPreviewRequest::previewRequestWithPreviewFileModel(file);
  request->previewMode = QKPreviewRequest::kDocsEditingMode;
  request->editable = true;
  std::weak_ptr<QKBasePreviewViewController> weak = sharedAs<QKBasePreviewViewController>();
  preview->previewFileWithRequest(request, [weak](const std::shared_ptr<QKPreviewResponse>& response) {
    auto self = weak.lock();
    if (self && response && !response->isSucceed) self->showToast(response->error ? response->error->message : std::nullopt);
  });
}

void QKBasePreviewViewController::onlineEditingWithWps(const File& file) {
  std::weak_ptr<QKBasePreviewViewController> weak = sharedAs<QKBasePreviewViewController>();
  // The editor is opened from inside the inspection's callback, so a file that does not pass gets
  // the inspector's message and no editor. The file is captured by value because the callback may
  // run after this method has returned.
  QKSecurityLevelInspector::inspectFiles({file}, userSession(), [weak, file](bool pass, const std::optional<std::string>& message) {
    auto self = weak.lock();
    if (!self) return;
    if (!pass) return self->showToast(message);
    auto online = QKMediator::sharedInstance().service<QKPreviewOnlineViewControllerProtocol>();
    if (!online) return self->showToast(previewText(kUnavailableKey));
    auto request = QKPreviewRequest::previewRequestWithPreviewFileModel(file);
    request->previewMode = QKPreviewRequest::kWpsEditingMode;
    request->editable = true;
    online->setPreviewRequest(request);
    online->setEditingMode(1);
    QKMediator::sharedInstance().navigator().pushServiceWithAnimated(std::dynamic_pointer_cast<platform::Object>(online),
                                                                     true, true);
  });
}

void QKBasePreviewViewController::_setTextEditNavigationItem() {
  // The edit button needs a text file, a known parent folder and the right to upload into that
  // folder. The right is asked of the parent, not of the file itself.
  if (!previewRequest_ || QKPreviewHelper::previewFileTypeWithPreviewRequest(previewRequest_) != QKPreviewFileTypeTxt)
    return;
  if (!previewRequest_->parentFileModel || !QKPriviligeHelper::canUploadWithModel(previewRequest_->parentFileModel))
    return;
  std::weak_ptr<QKBasePreviewViewController> weak = sharedAs<QKBasePreviewViewController>();
  auto edit = barButtonWithImageNamed("", previewText("edit"), 2, sharedAs<platform::Object>(), [weak] {
    if (auto self = weak.lock()) self->handleButtonTaped();
  });
  if (!edit) return;
  // Existing buttons are read back and kept; setting a list with only the edit button would remove
  // them.
  auto items = navigationItem()->rightBarButtonItems();
  items.push_back(edit);
  navigationItem()->setRightBarButtonItems(items);
}

void QKBasePreviewViewController::handleButtonTaped() {
  if (!previewRequest_) return;
  auto preview = QKMediator::sharedInstance().service<QKPreviewServiceProtocol>();
  if (!preview) return showToast(previewText(kUnavailableKey));
  previewRequest_->previewMode = QKPreviewRequest::kTextEditingMode;
  previewRequest_->editable = true;
  // Set before the editor is asked for, so it is in place whenever this page next appears.
  // viewWillAppear clears it as it reads it, so one visit to the editor causes one reload.
  reloadWhenShownAgain_ = true;
  std::weak_ptr<QKBasePreviewViewController> weak = sharedAs<QKBasePreviewViewController>();
  preview->previewFileWithRequest(previewRequest_, [weak](const std::shared_ptr<QKPreviewResponse>& response) {
    auto self = weak.lock();
    if (self && response && !response->isSucceed) self->showToast(response->error ? response->error->message : std::nullopt);
  });
}

// Open in another application ------------------------------------------------------------

void QKBasePreviewViewController::openByOtherAppWithFileModel(const File& file) {
  if (!file) return;
  // A missing file service is passed over without a toast, because opening the file does not
  // depend on the monitor.
  if (auto files = std::dynamic_pointer_cast<QKFileServiceProtocol>(
          serviceAnswering(kFileServiceProtocol, nullptr, false)))
    files->addLocalEditMonitorWithFileModel(file);
  std::weak_ptr<QKBasePreviewViewController> weak = sharedAs<QKBasePreviewViewController>();
  // The copy's whole-file hash is read off the main queue.
  QKPreviewHelper::previewFileLocalPathWithPreviewFileModel(file, [weak, file](const std::optional<std::string>& path) {
    auto self = weak.lock();
    if (!self) return;
    // No path leads to the offer to download. An empty path counts as a path and goes the first
    // way, where it ends in the "local file not found" toast.
    if (path)
      self->openByOtherAppWithLocalFilePath(path);
    else
      self->openByOtherAppWhenLocalFileNotExistedWithFileModel(file);
  });
}

void QKBasePreviewViewController::openByOtherAppWithLocalFilePath(const std::optional<std::string>& path) {
  if (!path || path->empty()) return showToast(previewText("local file not found"));
  // A file the desktop would run is never handed over.
  if (platform::UIDocumentInteractionController::isRunnableFile(*path))
    return showToast(previewText("This file cannot be opened with other applications"));
  auto url = platform::NSURL::fileURLWithPath(*path);
  if (!documentInteractionController_) {
    documentInteractionController_ = platform::UIDocumentInteractionController::interactionControllerWithURL(url);
    documentInteractionController_->setDelegate(sharedAs<QKBasePreviewViewController>());
  }
  // The controller is made once and kept as a member, so it outlives this call while its menu is
  // up. On a second opening it still holds the former file's URL, which is why the URL is set each
  // time.
  documentInteractionController_->setURL(url);
  const bool pad = platform::UIDevice::currentDevice().userInterfaceIdiom() == platform::UIUserInterfaceIdiom::Pad;
  auto navigation = navigationController();
  // On a Pad the menu is anchored to the navigation bar; a Pad page without a navigation
  // controller falls back to the page's view, as on other devices.
  if (pad && navigation)
    (void)documentInteractionController_->presentOpenInMenuFromRect(navigation->navigationBar()->bounds(),
                                                                   navigation->navigationBar(), true);
  else
    (void)documentInteractionController_->presentOpenInMenuFromRect({}, view(), true);
}

// Leads from a question to an opened file in steps: the alert, the check whether the download is
// allowed, the progress sheet, and then openByOtherAppWithLocalFilePath. Each step starts in the
// callback of the one before and looks again whether the page still exists.
void QKBasePreviewViewController::openByOtherAppWhenLocalFileNotExistedWithFileModel(const File& file) {
  auto alert = qk_alertControllerWithTitle("", previewText("Download to open with other APP"), previewText("cancel"),
                                           std::nullopt, {previewText("download")});
  std::weak_ptr<QKBasePreviewViewController> weak = sharedAs<QKBasePreviewViewController>();
  qk_showInViewController(
      alert, sharedAs<platform::UIViewController>(),
      [weak, file](const std::shared_ptr<platform::UIAlertController>& controller,
                   const std::shared_ptr<platform::UIAlertAction>&, long index) {
        auto self = weak.lock();
        if (!self || index != qk_firstOtherButtonIndex(controller)) return;
        auto transmission = QKMediator::sharedInstance().service<QKTransmissionServiceProtocol>();
        if (!transmission) return self->showToast(previewText(kUnavailableKey));
        QKHUDHelper::showHUDLoading();
        transmission->checkCanDownloadForPreviewWithFileModel(
            file, [weak, file](bool, const std::shared_ptr<ErrorInfo>& error, bool mayDownload) {
              // Hidden before the page is looked up: this loading sign is not tied to the page's
              // view, so returning first would leave it up after the page has closed.
              QKHUDHelper::hideHUDLoading();
              auto self = weak.lock();
              if (!self) return;
              // Only the last argument decides. A refusal without an error ends quietly, as there
              // is no message to show.
              if (!mayDownload) {
                if (error) self->showToast(error->message);
                return;
              }
              auto sheet = QKMediator::sharedInstance().service<QKPreviewDownloadProgressViewControllerProtocol>();
              if (!sheet) return self->showToast(previewText(kUnavailableKey));
              sheet->setFileModel(file);
              sheet->setShouldRotate(true);
              // A finished download joins the same path as a file already present, so the tests
              // for an empty path and for a runnable file apply to it too.
              sheet->setDidFinishedBlock([weak](const std::optional<std::string>& path) {
                if (auto self = weak.lock()) self->openByOtherAppWithLocalFilePath(path);
              });
              sheet->setDidFailedBlock([weak](const std::shared_ptr<ErrorInfo>& error) {
                if (auto self = weak.lock()) self->showToast(error ? error->message : std::nullopt);
              });
              sheet->showFromViewController(self);
            });
      });
}

std::shared_ptr<platform::UIViewController>
QKBasePreviewViewController::documentInteractionControllerViewControllerForPreview(
    platform::UIDocumentInteractionController&) {
  return sharedAs<platform::UIViewController>();
}

std::shared_ptr<platform::UIView> QKBasePreviewViewController::documentInteractionControllerViewForPreview(
    platform::UIDocumentInteractionController&) {
  if (platform::UIDevice::currentDevice().userInterfaceIdiom() == platform::UIUserInterfaceIdiom::Pad)
    return bottomBar();
  return view();
}
