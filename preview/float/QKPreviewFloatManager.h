#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/config/settings/QKSettingsStore.h"
#include "platform/audio/AudioServices.h"
#include "platform/foundation/Value.h"
#include "platform/ui/CADisplayLink.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UINavigationController.h"
#include "preview/float/QKFloatAreaView.h"
#include "preview/float/QKFloatBall.h"
#include "transport/QKSession.h"

// The floating window: up to five online previews put aside (parked) with
// the park button of their screen or by a back swipe released on the drop
// area, shown as a ball at the screen's edge and reopened from its list.
// Each user's parked list is kept in the user defaults under their id and
// comes back after a restart. The manager is the delegate of the current
// navigation controller and of its back swipe: it adds the park button,
// follows the swipe, brings a kept screen back and chooses the ball's
// transitions. One per process; main thread only.
class QKPreviewFloatManager : public platform::Object,
                              public platform::UINavigationControllerDelegate,
                              public platform::UIGestureRecognizerDelegate,
                              public QKFloatBallDelegate {
  QK_OBJECT(QKPreviewFloatManager)

 public:
  using Entries = QKFloatBall::Entries;

  static constexpr size_t kMaxFloatCount = 5;
  static constexpr const char* kStoreKey = QKSettingsStore::kPreviewFloatInfoKey;
  static constexpr const char* kControllerKey = "controller";
  // The parked screen's file, kept in memory beside its entry, never stored.
  static constexpr const char* kFileKey = "file";
  // The folder it was opened from (its upload right gives a text file its
  // Edit button), kept the same way.
  static constexpr const char* kFolderKey = "folder";
  static constexpr const char* kParkImageName = "float_up";
  static constexpr const char* kFullMessageKey =
      "The floating window is full, you can continue to add after management";
  static constexpr const char* kDetermineKey = "determine";
  static constexpr platform::SystemSoundID kDropSoundID = 1519;
  // The park record's keys: all that is ever stored.
  static const std::vector<std::string>& parkRecordKeys();

  // The app's one; other instances serve tests only.
  static const std::shared_ptr<QKPreviewFloatManager>& shareInstance();
  QKPreviewFloatManager() = default;

  bool isHaveFloatBall() const { return isHaveFloatBall_; }
  // NO is the logout: the parked items in memory go and the ball with them;
  // the store keeps them for the user's next sign-in.
  void setIsHaveFloatBall(bool have);
  // The parked items and the stored lists end with the session, however it
  // ends (a logout, a forced end); a restart ends none, so the signed-in
  // user's list comes back after one.
  void endWithSession(QKSession& session);
  // The preferences' store the parked lists are kept in: the root's, handed
  // as it makes the user's context; the process's until then.
  void setSettings(QKSettingsStore& settings) { settings_ = &settings; }
  bool cacheViewController() const { return cacheViewController_; }
  void setCacheViewController(bool cache) { cacheViewController_ = cache; }
  bool showFloatBall() const { return showFloatBall_; }
  // Also lights the drop area.
  void setShowFloatBall(bool show);
  // Made on first use; shown only while items are parked.
  const std::shared_ptr<QKFloatBall>& floatBall();
  bool hasFloatBall() const { return floatBall_ != nullptr; }
  const std::shared_ptr<platform::UIViewController>& floatViewController() const { return floatViewController_; }
  // The drop area of the running swipe; none between swipes.
  const std::shared_ptr<QKFloatAreaView>& floatArea() const { return floatArea_; }
  const std::shared_ptr<platform::CADisplayLink>& link() const { return link_; }
  // The pop gesture being tracked and the screen it may park, for the swipe.
  std::shared_ptr<platform::UIGestureRecognizer> edgePan() const { return edgePan_.lock(); }
  const std::shared_ptr<platform::UIViewController>& tempFloatViewController() const { return tempFloatViewController_; }
  const Entries& floatControllerCache() const { return floatControllerCache_; }
  const std::vector<platform::Dictionary>& floatInfos() const { return floatInfos_; }
  const std::vector<std::string>& floatControllerCacheKey() const { return floatControllerCacheKey_; }

  // At each screen's load: delegate of the current navigation controller
  // and its back swipe, and the park button on a parkable top screen.
  void setFloatDelegete();
  void handleFloatAction();
  // Parks the screen (the top-most one when none).
  void addToFloatBallWithViewController(std::shared_ptr<platform::UIViewController> screen);
  // The Common tab is about to show: the parked list, read once per sign-in.
  void beginFloatBall();
  void handleFloatBallGesture();
  void clearFloatBall() override;
  void viewWillTransitionToSize(const platform::CGSize& size,
                                const platform::UIViewControllerTransitionCoordinator& coordinator);
  // The search screen has appeared: the ball stays above it.
  void bringFloatBallToFront();
  platform::Dictionary _getCurrentPreviewFloatConfig(const std::shared_ptr<platform::UIViewController>& screen) const;

  // The ball.
  void floatBallCellDidClick(const platform::Dictionary& entry) override;
  void updateCache(const std::string& neid) override;

  // The navigation controller.
  void navigationControllerWillShowViewController(platform::UINavigationController& navigation,
                                                  platform::UIViewController& screen, bool animated) override;
  // Keeps the screen kit's rule: the back swipe is on while the shown
  // screen allows it.
  void navigationControllerDidShowViewController(platform::UINavigationController& navigation,
                                                 platform::UIViewController& screen, bool animated) override;
  std::shared_ptr<platform::UIViewControllerAnimatedTransitioning> navigationControllerAnimationControllerForOperation(
      platform::UINavigationController& navigation, platform::UINavigationControllerOperation operation,
      platform::UIViewController& from, platform::UIViewController& to) override;

  // The back swipe.
  bool gestureRecognizerShouldBegin(platform::UIGestureRecognizer& gesture) override;
  void beginScreenEdgePanBack(platform::UIGestureRecognizer& gesture);
  void panBack();

  // Forgets everything, as a fresh process would know it.
  void resetForTesting();

 private:
  std::string parkedId(const std::shared_ptr<platform::UIViewController>& screen) const;
  bool isParked(const std::string& neid) const;
  // Puts the record in the lists (with the screen when screens are kept),
  // shows the ball and stores the list.
  void park(const platform::Dictionary& record, const std::shared_ptr<platform::UIViewController>& screen);
  void showBallInWindow();
  void showFullAlert();
  // Writes the current user's list, leaving every other user's as it is;
  // nothing without a user.
  void persist() const;
  QKSettingsStore& settings() const;
  std::optional<std::string> floatUserId() const;

  QKSettingsStore* settings_ = nullptr;
  bool isHaveFloatBall_ = false;
  bool cacheViewController_ = true;
  bool showFloatBall_ = false;
  std::shared_ptr<QKFloatBall> floatBall_;
  std::shared_ptr<platform::UIViewController> floatViewController_;
  std::shared_ptr<QKFloatAreaView> floatArea_;
  std::weak_ptr<platform::UIGestureRecognizer> edgePan_;
  std::shared_ptr<platform::UIViewController> tempFloatViewController_;
  std::shared_ptr<platform::CADisplayLink> link_;
  Entries floatControllerCache_;
  std::vector<platform::Dictionary> floatInfos_;
  std::vector<std::string> floatControllerCacheKey_;
  // Each back swipe's delegate before this one: it still has its say.
  std::map<const platform::UIGestureRecognizer*, std::weak_ptr<platform::UIGestureRecognizerDelegate>> formerPopDelegates_;
};
