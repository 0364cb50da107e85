/*
 * Declares a page that shows one gesture pad and turns the pad's callbacks into passed, failed or
 * cancelled reports. The base class holds the views, their layout and the current pattern; its two
 * subclasses decide what a match and a mismatch mean. A flow obtains a page from the factory, sets
 * the delegate and, for checking, the pattern, and then waits for reports. Views are built on
 * first request, so the page must already be owned by a shared_ptr when its view loads.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "account/gesture/PasswordGestureView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIViewController.h"

class QKGesturePasswordPageViewController;

// What a page reports to its flow; every report optional.
class QKGesturePasswordPageViewDelegate {
 public:
  virtual ~QKGesturePasswordPageViewDelegate() = default;
  // Carries the pattern that was matched: the known one on a validate page, the newly confirmed
  // one on a set-up page.
  virtual void gesturePasswordPageDidPassed(QKGesturePasswordPageViewController& /*page*/,
                                            int64_t /*type*/,
                                            const std::string& /*gesturePassword*/) {}
  // Sent by the validate page when no attempts are left. The text is the last drawing, which can
  // even be the right pattern if the stored count was already 0.
  virtual void gesturePasswordPageDidFailed(QKGesturePasswordPageViewController& /*page*/,
                                            int64_t /*type*/,
                                            const std::string& /*gesturePassword*/) {}
  // Sent when the skip link is tapped; no pattern comes with it.
  virtual void gesturePasswordPageDidCanceld(QKGesturePasswordPageViewController& /*page*/,
                                             int64_t /*type*/) {}
};

// One gesture pad under an icon and a title: type 0 checks drawings against
// a known pattern with five attempts; types 1 and 2 record a new pattern
// drawn twice (type 1 with a skip link). Main thread.
class QKGesturePasswordPageViewController : public platform::UIViewController,
                                            public PasswordGestureViewDelegate {
  QK_OBJECT(QKGesturePasswordPageViewController)

 public:
  // The values are plain int64_t numbers because the type travels as such through the factory and
  // every report.
  enum PageType : int64_t { kValidate = 0, kSetupSkippable = 1, kSetup = 2 };
  static constexpr uint64_t kAttempts = 5;
  static constexpr const char* kEmptyPatternImage = "80x80";
  // Also the lookup key in the string table; the placeholder in the found text is replaced by the
  // number left.
  static constexpr const char* kAttemptsLeftKey = "Pattern not match,%d times left";

  // A validate page for type 0, a set-up page for any other.
  static std::shared_ptr<QKGesturePasswordPageViewController> gesturePasswordPageWithType(
      int64_t type, int64_t pageIndex);

  // Creates no views: the pad needs shared_from_this(), which does not work until construction is
  // over.
  QKGesturePasswordPageViewController(int64_t type, int64_t pageIndex)
      : type_(type), pageIndex_(pageIndex) {}

  // Counts downwards: it holds the attempts left, not the errors made, so two wrong drawings after
  // a fresh start give 3.
  uint64_t inputErrorTimes() const { return inputErrorTimes_; }
  // On a set-up page this is none until the first drawing, then holds that drawing, and is none
  // again after a mismatch.
  const std::optional<std::string>& gesturePassword() const { return gesturePassword_; }
  // Gives the pad a new expected pattern; none puts it in record mode.
  void setGesturePassword(const std::optional<std::string>& password);
  const std::optional<std::string>& displayTitle() const { return displayTitle_; }
  void setDisplayTitle(std::optional<std::string> title) { displayTitle_ = std::move(title); }
  int64_t type() const { return type_; }
  // Kept for the caller; the page's own logic does not use it.
  int64_t pageIndex() const { return pageIndex_; }
  // Null when none was set or the delegate is gone. The pointer does not keep the delegate alive,
  // so fetch it for each call and do not store it.
  QKGesturePasswordPageViewDelegate* delegate() const { return delegate_.lock().get(); }
  void setDelegate(const std::shared_ptr<QKGesturePasswordPageViewDelegate>& delegate) {
    delegate_ = delegate;
  }

  // Each of these getters builds its view on the first call and returns the same one afterwards.
  const std::shared_ptr<PasswordGestureView>& gestureView();
  const std::shared_ptr<platform::UIButton>& skipButton();
  const std::shared_ptr<platform::UIImageView>& iconImageView();
  const std::shared_ptr<platform::UILabel>& titleLabel();
  const std::shared_ptr<platform::UIView>& topContainerView();
  const std::shared_ptr<platform::UIView>& topCenterView();
  const std::shared_ptr<platform::UIView>& bottomContainerView();

  void showTip(const std::string& tip);
  void showError(const std::string& error);
  void showGesturePassImageWithPassword(const std::optional<std::string>& password);
  // Does nothing here; the set-up page overrides it to report the cancel.
  virtual void skipButtonTaped() {}

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  void gestureViewUnlockSuccess(PasswordGestureView&) override {}

 protected:
  // Called once from viewDidLoad(). An override calls the base version first, because that builds
  // the view tree and sets the starting count.
  virtual void prepare();
  void placeSubViews();
  void setInputErrorTimes(uint64_t times) { inputErrorTimes_ = times; }

 private:
  uint64_t inputErrorTimes_ = 0;
  std::optional<std::string> gesturePassword_;
  std::optional<std::string> displayTitle_;
  int64_t type_;
  int64_t pageIndex_;
  // Weak, so a flow can own its page and be its delegate without the two keeping each other alive.
  std::weak_ptr<QKGesturePasswordPageViewDelegate> delegate_;
  std::shared_ptr<PasswordGestureView> gestureView_;
  // Stays null on pages without the skip link as long as nobody calls skipButton(); the layout
  // code relies on that.
  std::shared_ptr<platform::UIButton> skipButton_;
  std::shared_ptr<platform::UIImageView> iconImageView_;
  std::shared_ptr<platform::UILabel> titleLabel_;
  std::shared_ptr<platform::UIView> topContainerView_;
  std::shared_ptr<platform::UIView> topCenterView_;
  std::shared_ptr<platform::UIView> bottomContainerView_;
};

// Checks drawings against gesturePassword(): five wrong ones end the check.
class QKGesturePasswordValidatePageViewController : public QKGesturePasswordPageViewController {
  QK_OBJECT(QKGesturePasswordValidatePageViewController)

 public:
  using QKGesturePasswordPageViewController::QKGesturePasswordPageViewController;

  void gestureViewUnlockSuccess(PasswordGestureView& view) override;
  // Each call with isSuccess false costs an attempt. Without an expected pattern the pad reports
  // every drawing this way, so the pattern must be set before the user draws.
  void gestureViewUnlock(PasswordGestureView& view, const std::string& pattern,
                         bool isSuccess) override;

 protected:
  void prepare() override;
};

// Records a new pattern: the first drawing, then the same again.
class QKGesturePasswordSetupPageViewController : public QKGesturePasswordPageViewController {
  QK_OBJECT(QKGesturePasswordSetupPageViewController)

 public:
  using QKGesturePasswordPageViewController::QKGesturePasswordPageViewController;

  void gestureViewUnlockSuccess(PasswordGestureView& view) override;
  // Receives the first drawing as well as a second one that differs; whether a pattern is already
  // held tells the two apart.
  void gestureViewUnlock(PasswordGestureView& view, const std::string& pattern,
                         bool isSuccess) override;
  void skipButtonTaped() override;

 protected:
  void prepare() override;
};
