/*
 * Declares a screen that is at once the data source and delegate of its page controller and the
 * delegate of its three pages. The page controller asks it for children, titles and badges and
 * tells it which page appears; the pages tell it when their messages or unread state change. The
 * state it keeps itself is small: the current page and whether that page can be emptied, while the
 * unread counts stay in the pages.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/framework/QKMServiceProtocol.h"
#include "comments/QKMyCommentsViewController.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/ui/UIBarButtonItem.h"
#include "server/api/QKUserContextClient.h"
#include "ui/screens/QKBaseBackViewController.h"
#include "ui/widgets/QKScrollPageController.h"

// Forward declarations suffice here because the header only holds shared pointers to these types;
// code that calls their methods needs the full headers.
class QKDynamicsViewController;
class QKAnnouncementsViewController;

// The messages screen, reached through the mediator by this name.
class QKUserMessagesViewControllerProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKUserMessagesViewControllerProtocol)
};

// The messages screen: the activity feed, the user's comment notices and
// the announcements under a title bar whose titles carry the unread
// counts of "/comment/get_redpoint". The right bar button empties the feed
// or the comments. Main thread only.
class QKUserMessagesViewController : public QKBaseBackViewController,
                                     public QKScrollPageControllerDataSource,
                                     public QKScrollPageControllerDelegate,
                                     public QKUserMessagesSubViewControllerDelegate,
                                     public QKUserMessagesViewControllerProtocol,
                                     public virtual QKUserContextClient {
  QK_OBJECT(QKUserMessagesViewController)

 public:
  // Name of the notification the constructor subscribes to; its userInfo uses the same count keys
  // as the server reply.
  static constexpr const char* kMessageNewsInfoNotice = "kMessageNewsInfoNotice";

  explicit QKUserMessagesViewController(std::shared_ptr<const QKUserContext> context);
  ~QKUserMessagesViewController() override;
  std::string currentVersion() const override { return "Default"; }
  // The parameters are ignored, so passing any has no effect on the screen.
  void initWithParams(const platform::Dictionary&) {}

  // The getters from here to annoucementsViewController create their object on first call and
  // return a reference to the field, so they never give null but may have side effects.
  const std::shared_ptr<QKScrollPageController>& pageView();
  const std::shared_ptr<QKScrollPageSegmentView>& segmentView();
  const std::shared_ptr<QKScrollPageContentView>& contentView();
  const std::shared_ptr<platform::UIBarButtonItem>& deleteButton();
  const std::shared_ptr<QKDynamicsViewController>& dynamicsViewController();
  const std::shared_ptr<QKMyCommentsViewController>& myCommentsViewController();
  const std::shared_ptr<QKAnnouncementsViewController>& annoucementsViewController();
  // Unlike the getters above, this one builds nothing and is null until a page has been set.
  const std::shared_ptr<platform::UIViewController>& currentDisplaySubViewController() const {
    return currentDisplaySubViewController_;
  }
  // Also updates the delete button, so the current page must be changed through this method and
  // not by writing the field.
  void setCurrentDisplaySubViewController(const std::shared_ptr<platform::UIViewController>& page);
  bool deleteEnable() const { return deleteEnable_; }
  // Shows or removes the button. Whether a shown button can be pressed depends on the message
  // count of the current page.
  void setDeleteEnable(bool enable);

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

  // The unread counts: the red-point request, then the badges.
  void requestUnreadCounts();
  // The three counts from a reply or a notification (each missing or
  // unreadable one is 0, never below 0), then the badges.
  void applyUnreadCounts(const Json& counts);
  void deletaButtonTaped();

  // Must equal the number of pages and titles returned by the two methods below.
  unsigned long numberOfChildViewControllers() override { return 3; }
  std::optional<std::vector<QKScrollPageChild>> childViewControllersOfContentView() override;
  std::optional<std::vector<std::string>> titlesOfSegmentView() override;
  platform::Value badgeValueForTitleIndex(unsigned long index) override;
  void scrollPageControllerChildViewControllerWillAppearForIndex(QKScrollPageController*, platform::Object& child,
                                                                 unsigned long index) override;
  void scrollPageControllerChildViewControllerDidAppearForIndex(QKScrollPageController*, platform::Object& child,
                                                                unsigned long index) override;

  void didMessagesReloadedAtSubViewController(platform::UIViewController& page) override;
  void didUnReadMessageUpdatedAtSubViewController(platform::UIViewController& page) override;

 private:
  std::shared_ptr<platform::UIViewController> pageAt(unsigned long index);
  long countOfMessagesOf(const platform::UIViewController* page);
  void placeSubViews();

  // These stay null until their getter is called. Code that must not create them, such as the
  // destructor, reads the fields.
  std::shared_ptr<QKScrollPageController> pageView_;
  std::shared_ptr<QKScrollPageSegmentView> segmentView_;
  std::shared_ptr<QKScrollPageContentView> contentView_;
  std::shared_ptr<platform::UIBarButtonItem> deleteButton_;
  std::shared_ptr<QKDynamicsViewController> dynamicsViewController_;
  std::shared_ptr<QKMyCommentsViewController> myCommentsViewController_;
  std::shared_ptr<QKAnnouncementsViewController> annoucementsViewController_;
  // Shares ownership of one of the three pages above, or is null when no page is current.
  std::shared_ptr<platform::UIViewController> currentDisplaySubViewController_;
  // True while the current page is of a kind that can be emptied, even if it has no messages and
  // the button is disabled.
  bool deleteEnable_ = false;
};
