/*
 * Shows three pages under one title strip and keeps their unread badges and the delete button in
 * step with the page on screen. Views and pages are built by their getters on first use and then
 * kept, so calling a getter can create the object. Counts arrive by notification or by the
 * red-point request; both end in applyUnreadCounts, which stores them in the pages, where
 * badgeValueForTitleIndex reads them back. Page changes reported by the page controller set the
 * current page, and that page decides whether the delete button is shown and enabled.
 */
#include "messages/QKUserMessagesViewController.h"

#include <algorithm>

#include "foundation/ui/QKColorHelper.h"
#include "foundation/util/QKUtil.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "messages/QKAnnouncementsViewController.h"
#include "messages/QKDynamicsViewController.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIScreen.h"
#include "server/api/QKNetWork.h"
#include "transport/HttpResponse.h"

QK_CLASS(QKUserMessagesViewController, QKBaseBackViewController, QKUserMessagesViewControllerProtocol)
    .method("initWithParams:", &QKUserMessagesViewController::initWithParams);
QK_PROTOCOL(QKUserMessagesViewControllerProtocol, QKMServiceProtocol);

namespace user_messages_screen {
namespace {

std::string screenText(const char* key) { return QKUnity::getLocalizedString(std::string(key)); }

// Negative values are raised to 0, so -2 gives 0 while 7 stays 7.
int64_t countOf(const Json& counts, const char* key) {
  return std::max<int64_t>(0, qk_integerValueForKey(counts, key));
}

}  // namespace
}  // namespace user_messages_screen

using user_messages_screen::screenText;

QKUserMessagesViewController::QKUserMessagesViewController(
    std::shared_ptr<const QKUserContext> context)
    : QKUserContextClient(std::move(context)) {
  // The callback captures a plain this, so it is valid only because the destructor removes the
  // observer. It can run before the view is loaded.
  platform::NSNotificationCenter::defaultCenter().addObserver(
      this, kMessageNewsInfoNotice, [this](const platform::NSNotification& note) {
        // An empty notice leaves the counts as they are; passed on, it would set all three to 0.
        if (note.userInfo.empty()) return;
        Json counts = Json::object();
        // Only values held as a long or as text are copied. A value of another type is dropped,
        // and its count then becomes 0 like that of a missing key.
        for (const auto& [key, value] : note.userInfo) {
          if (auto number = value.get<long>()) counts[key] = *number;
          else if (auto text = value.get<std::string>()) counts[key] = *text;
        }
        applyUnreadCounts(counts);
      });
}

QKUserMessagesViewController::~QKUserMessagesViewController() {
  // Must happen before the members go away, since the observer callback uses this object without
  // owning it.
  platform::NSNotificationCenter::defaultCenter().removeObserver(this);
  // The fields are tested directly here and below, because the getters would build missing objects
  // in the middle of destruction.
  if (pageView_) {
    pageView_->dispose();
    pageView_->setDataSource(nullptr);
    pageView_->setDelegate(nullptr);
  }
  if (segmentView_) segmentView_->removeFromSuperview();
  if (contentView_) contentView_->removeFromSuperview();
}

const std::shared_ptr<QKScrollPageController>& QKUserMessagesViewController::pageView() {
  // Built on first use and not in the constructor, because it needs shared pointers to this
  // object, which exist only once a shared_ptr owns it.
  if (!pageView_) {
    auto style = std::make_shared<QKScrollPageStyle>();
    style->IOSSegment = false;
    style->segmentViewBackgroundColor = platform::UIColor::whiteColor();
    style->showSegmentViewSeparatorLine = true;
    style->normalTitleColor = qk_colorWithRGB(0x282E3D);
    style->selectedTitleColor = qk_colorWithRGB(0x2C7DF1);
    style->showLine = true;
    style->scrollTitle = false;
    style->scrollLineColor = qk_colorWithRGB(0x2C7DF1);
    style->scrollLineHeight = 2.0;
    style->titleFont = platform::UIFont::systemFontOfSize(16);
    style->gradualChangeTitleColor = true;
    style->segmentViewSeparatorLineColor = qk_colorWithRGB(0xC6CDD7, 0.4);
    auto self = sharedAs<QKUserMessagesViewController>();
    pageView_ = QKScrollPageController::scrollPageControllerWithStyle(style, self, self);
  }
  return pageView_;
}

const std::shared_ptr<QKScrollPageSegmentView>& QKUserMessagesViewController::segmentView() {
  if (!segmentView_)
    segmentView_ = pageView()->segmentViewWithFrame({0, 0, platform::UIScreen::mainScreen().bounds().width(), 44});
  return segmentView_;
}

const std::shared_ptr<QKScrollPageContentView>& QKUserMessagesViewController::contentView() {
  if (!contentView_) {
    const auto screen = platform::UIScreen::mainScreen().bounds();
    // A starting size only: a screen 812 high gives 704, and placeSubViews replaces it with one
    // taken from the real view bounds. The lower limit of 0 prevents a negative height.
    contentView_ = pageView()->contentViewWithFrame(
        {0, 0, screen.width(), std::max<platform::CGFloat>(0, screen.height() - 20 - 44 - 44)});
  }
  return contentView_;
}

const std::shared_ptr<platform::UIBarButtonItem>& QKUserMessagesViewController::deleteButton() {
  if (!deleteButton_) {
    // This object owns the button and the button keeps the handler, so a strong pointer here would
    // form a cycle and neither would be freed.
    std::weak_ptr<QKUserMessagesViewController> weak = sharedAs<QKUserMessagesViewController>();
    deleteButton_ = std::make_shared<platform::UIBarButtonItem>(
        screenText("Empty"), platform::UIBarButtonItemStyle::Plain,
        [weak](const std::shared_ptr<platform::UIBarButtonItem>&) {
          if (auto self = weak.lock()) self->deletaButtonTaped();
        });
  }
  return deleteButton_;
}

const std::shared_ptr<QKDynamicsViewController>& QKUserMessagesViewController::dynamicsViewController() {
  if (!dynamicsViewController_) {
    dynamicsViewController_ = std::make_shared<QKDynamicsViewController>(userContext());
    // The delegate is set once, when the page is created, so that its reloads and unread changes
    // reach the two did...AtSubViewController methods. The other two pages are wired the same way.
    dynamicsViewController_->setDelegate(sharedAs<QKUserMessagesViewController>());
  }
  return dynamicsViewController_;
}

const std::shared_ptr<QKMyCommentsViewController>& QKUserMessagesViewController::myCommentsViewController() {
  if (!myCommentsViewController_) {
    myCommentsViewController_ = std::make_shared<QKMyCommentsViewController>(userContext());
    myCommentsViewController_->setDelegate(sharedAs<QKUserMessagesViewController>());
  }
  return myCommentsViewController_;
}

const std::shared_ptr<QKAnnouncementsViewController>& QKUserMessagesViewController::annoucementsViewController() {
  if (!annoucementsViewController_) {
    annoucementsViewController_ = std::make_shared<QKAnnouncementsViewController>(userContext());
    annoucementsViewController_->setDelegate(sharedAs<QKUserMessagesViewController>());
  }
  return annoucementsViewController_;
}

void QKUserMessagesViewController::viewDidLoad() {
  QKBaseBackViewController::viewDidLoad();
  setTitle(screenText("Message"));
  // The getters create the page controller through pageView(), so both views exist and have their
  // frames before the reload below picks page 0.
  view()->addSubview(segmentView());
  view()->addSubview(contentView());
  placeSubViews();
  pageView()->reloadDataWithDefaultIndex(0);
  pageView()->setContentViewCanScroll(true);
  requestUnreadCounts();
}

void QKUserMessagesViewController::viewDidLayoutSubviews() {
  QKBaseBackViewController::viewDidLayoutSubviews();
  placeSubViews();
}

void QKUserMessagesViewController::placeSubViews() {
  const auto bounds = view()->bounds();
  segmentView()->setFrame({0, 0, bounds.width(), 44});
  // The content takes what the 44-point title strip leaves: bounds 700 high give a content height
  // of 656, and bounds lower than 44 give 0.
  contentView()->setFrame({0, 44, bounds.width(), std::max<platform::CGFloat>(0, bounds.height() - 44)});
}

std::optional<std::vector<QKScrollPageChild>> QKUserMessagesViewController::childViewControllersOfContentView() {
  // The order fixes the index of each page. The titles, the badges, pageAt and the count of 3 in
  // the header must follow it, so a new page means changing all of them.
  return std::vector<QKScrollPageChild>{dynamicsViewController(), myCommentsViewController(),
                                        annoucementsViewController()};
}

std::optional<std::vector<std::string>> QKUserMessagesViewController::titlesOfSegmentView() {
  return std::vector<std::string>{screenText("Dynamic"), screenText("@Comments"), screenText("Notice")};
}

platform::Value QKUserMessagesViewController::badgeValueForTitleIndex(unsigned long index) {
  switch (index) {
    // The counts live in the pages, not here, so a badge shows whatever applyUnreadCounts last
    // stored unless the page has changed it since.
    case 0: return platform::Value(static_cast<long>(dynamicsViewController()->unreadCount()));
    case 1: return platform::Value(static_cast<long>(myCommentsViewController()->unreadCount()));
    case 2: return platform::Value(static_cast<long>(annoucementsViewController()->unreadCount()));
    default: return platform::Value(0L);
  }
}

std::shared_ptr<platform::UIViewController> QKUserMessagesViewController::pageAt(unsigned long index) {
  switch (index) {
    case 0: return dynamicsViewController();
    case 1: return myCommentsViewController();
    case 2: return annoucementsViewController();
    // An index outside 0 to 2 gives null, which setCurrentDisplaySubViewController accepts: it
    // then has no current page and hides the delete button.
    default: return nullptr;
  }
}

void QKUserMessagesViewController::scrollPageControllerChildViewControllerWillAppearForIndex(
    QKScrollPageController*, platform::Object&, unsigned long index) {
  setCurrentDisplaySubViewController(pageAt(index));
}

void QKUserMessagesViewController::scrollPageControllerChildViewControllerDidAppearForIndex(
    QKScrollPageController*, platform::Object&, unsigned long index) {
  // Set again although the will-appear call did so, so that the page that really ended up on
  // screen is the current one. Counts are requested only here, once the change is complete.
  setCurrentDisplaySubViewController(pageAt(index));
  requestUnreadCounts();
}

long QKUserMessagesViewController::countOfMessagesOf(const platform::UIViewController* page) {
  if (!page) return 0;
  // Pages are told apart by address, and each is asked through its own type, because the base
  // controller pointer does not offer countOfMessages.
  if (page == dynamicsViewController().get()) return dynamicsViewController()->countOfMessages();
  if (page == myCommentsViewController().get()) return myCommentsViewController()->countOfMessages();
  if (page == annoucementsViewController().get()) return annoucementsViewController()->countOfMessages();
  return 0;
}

void QKUserMessagesViewController::setCurrentDisplaySubViewController(
    const std::shared_ptr<platform::UIViewController>& page) {
  // Stored before setDeleteEnable runs, because that method counts the messages of the current
  // page; in the other order the button would reflect the previous page.
  currentDisplaySubViewController_ = page;
  // The announcements page and a null page cannot be emptied, so they get no button.
  const bool deletablePage =
      page && (page == dynamicsViewController() || page == myCommentsViewController());
  setDeleteEnable(deletablePage);
}

void QKUserMessagesViewController::setDeleteEnable(bool enable) {
  deleteEnable_ = enable;
  if (!enable) {
    navigationItem()->setRightBarButtonItem(nullptr);
    return;
  }
  navigationItem()->setRightBarButtonItem(deleteButton());
  // Shown and enabled are separate states: a feed with 0 messages shows a disabled button, one
  // with 5 an enabled one.
  deleteButton()->setEnabled(countOfMessagesOf(currentDisplaySubViewController_.get()) > 0);
}

void QKUserMessagesViewController::deletaButtonTaped() {
  // Acts on the page current at the moment of the tap. With the announcements or no page current,
  // neither branch matches and nothing happens.
  if (currentDisplaySubViewController_ == dynamicsViewController())
    dynamicsViewController()->deleteAllDynamics();
  else if (currentDisplaySubViewController_ == myCommentsViewController())
    myCommentsViewController()->deleteAllComments();
}

void QKUserMessagesViewController::didMessagesReloadedAtSubViewController(platform::UIViewController& page) {
  // A reload of a page that is not current must not touch the button, which speaks for the visible
  // page only. The button is worked out anew when that other page becomes current.
  if (!deleteEnable_ || currentDisplaySubViewController_.get() != &page) return;
  deleteButton()->setEnabled(countOfMessagesOf(&page) > 0);
}

void QKUserMessagesViewController::didUnReadMessageUpdatedAtSubViewController(platform::UIViewController&) {
  requestUnreadCounts();
}

void QKUserMessagesViewController::requestUnreadCounts() {
  // The reply may come after the screen is gone; the weak pointer lets it be dropped without
  // keeping the screen alive.
  std::weak_ptr<QKUserMessagesViewController> weak = sharedAs<QKUserMessagesViewController>();
  userFacade()->pingLunGetRedPoint(
      [weak](const std::shared_ptr<HttpResponse>& response) {
        auto self = weak.lock();
        // A missing reply or one with an error keeps the old counts, as does the empty failure
        // callback below.
        if (!self || !response || response->errorInfo) return;
        auto parsed = QKUtil::stringToDictionary(response->response);
        // A reply that does not read sets every count to 0.
        self->applyUnreadCounts(parsed && parsed->is_object() ? *parsed : Json::object());
      },
      [](const std::shared_ptr<ErrorInfo>&) {});
}

void QKUserMessagesViewController::applyUnreadCounts(const Json& counts) {
  using user_messages_screen::countOf;
  // Each call replaces all three counts. Given only "comment_retval" with 3, the pages get 0, 3
  // and 0. The getters create pages not built yet, so counts that arrive early are not lost.
  dynamicsViewController()->setUnreadCount(countOf(counts, "message_retval"));
  myCommentsViewController()->setUnreadCount(countOf(counts, "comment_retval"));
  annoucementsViewController()->setUnreadCount(countOf(counts, "notice_retval"));
  // Comes after the counts are stored, since the badges are read from the pages. The field is used
  // instead of the getter so that an early notification does not build the title strip.
  if (segmentView_) segmentView_->reloadBadge();
}
