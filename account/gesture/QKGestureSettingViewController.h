/*
 * Drives the pattern screens: a shared base controller shows gesture pages in a collection view,
 * and four derived flows supply the pages and decide what a passed, failed or cancelled page leads
 * to. A page tells its flow through QKGesturePasswordPageViewDelegate, and the flow then steps on
 * or ends with a new pattern, a check result or a cancellation. The ending reaches the caller
 * through a weakly held delegate and through stored blocks. The origin pattern comes from the
 * lookup parameters or its setter, while delegate and blocks have to be set before the flow can
 * end, or the report finds nobody.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/gesture/QKGesturePasswordPageViewController.h"
#include "account/gesture/QKGestureSettingViewControllerProtocol.h"
#include "app/framework/QKMediatorObject.h"
#include "account/login/QKLoginBaseViewController.h"
#include "platform/foundation/Value.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UIViewController.h"

class QKGestureSettingViewController;

// What a flow reports to its delegate; every report optional.
class QKGestureSettingViewDelegate {
 public:
  // Virtual with empty bodies below, so a delegate overrides just the reports it cares about and
  // inherits silence for the others.
  virtual ~QKGestureSettingViewDelegate() = default;
  virtual void gestureSettingViewControllerDidSetNewPassword(QKGestureSettingViewController&,
                                                             const std::string&) {}
  // Carries both outcomes of a check: true for a matching pattern, false when the attempts run
  // out. A modify flow whose old pattern fails also ends here with false.
  virtual void gestureSettingViewControllerDidValigated(QKGestureSettingViewController&, bool) {}
  virtual void didCanceledAtGestureSettingViewControlle(QKGestureSettingViewController&) {}
};

// A full-screen flow holding one or two gesture pages side by side, stepping
// through them to set up, check or change the pattern. A new pattern is
// saved in the keychain stand-in before it is reported. Main thread.
class QKGestureSettingViewController : public QKLoginBaseViewController,
                                       public virtual QKGestureSettingViewControllerProtocol,
                                       public QKGesturePasswordPageViewDelegate,
                                       public platform::UICollectionViewDataSource,
                                       public platform::UICollectionViewDelegate {
  QK_OBJECT(QKGestureSettingViewController)

 public:
  // Numbers the flows, not the pages; pages have kinds of their own in
  // QKGesturePasswordPageViewController. The type_ field starts at 0, so a flow that has not
  // called setType reads as kInitialize.
  enum FlowType : uint64_t { kInitialize = 0, kSetup = 1, kValidate = 2, kModify = 3 };
  // Lookup parameters must use exactly this key. Without it a validate flow has no origin pattern,
  // and every drawing counts as wrong.
  static constexpr const char* kOriginPasswordKey = "originPassword";
  static constexpr const char* kCellIdentifier = "UICollectionViewCell";

  std::string currentVersion() const override { return "Default"; }
  // Takes "originPassword" from the lookup's parameters.
  virtual void initWithParams(const platform::Dictionary& params);

  bool isPresented() const { return presented_; }
  uint64_t type() const { return type_; }
  // Returns null once the delegate's owner has released it. The raw pointer holds no ownership, so
  // it must not be kept beyond the immediate call.
  QKGestureSettingViewDelegate* delegate() const { return delegate_.lock().get(); }
  // Stores a weak reference: the caller has to keep the delegate alive for as long as it wants
  // reports. A temporary shared_ptr passed here expires at the end of the caller's statement.
  void setDelegate(const std::shared_ptr<QKGestureSettingViewDelegate>& delegate) { delegate_ = delegate; }
  const std::vector<std::shared_ptr<QKGesturePasswordPageViewController>>& gesturePages() const {
    return gesturePages_;
  }
  const std::shared_ptr<platform::UICollectionView>& collectionView();
  const std::shared_ptr<platform::UIBarButtonItem>& dismissSelfButton();

  void presentFromViewController(const Presenter& from) override;
  // The bool here is canClose, not animated as in the two-argument push overload. With false the
  // navigation bar gets no left button; the overload without it shows dismissSelfButton().
  void presentFromViewController(const Presenter& from, bool canClose) override;
  // With a completion as third argument the bool means animated, so adding or dropping the
  // completion changes what the same false stands for.
  void presentFromViewController(const Presenter& from, bool animated, Completion completion) override;
  void presentFromViewController(const Presenter& from, bool animated, bool canClose,
                                 Completion completion) override;
  void pushFromViewController(const Presenter& from) override;
  void pushFromViewController(const Presenter& from, bool animated) override;
  void close() override;
  void closeWithAnimated(bool animated, Completion completion) override;
  // Missing text is not accepted as a pattern: a value such as "(null)" ends the flow as a failed
  // check, and no new pattern is reported.
  void closeWithNewPassword(const std::optional<std::string>& password) override;
  void validateWithSuccess(bool success) override;
  void cancel() override;
  // Moves the collection view sideways by whole pages. Index 1 puts the content offset at one view
  // width, so the second page fills the screen.
  void stepToPageAtIndex(long index);

  const std::optional<std::string>& originPassword() const override { return originPassword_; }
  // Passing nullopt clears the pattern, after which a validate page has nothing to match and a
  // drawing cannot pass.
  void setOriginPassword(std::optional<std::string> password) override {
    originPassword_ = std::move(password);
  }
  const NewPasswordBlock& didSetNewPasswordBlock() const override { return didSetNewPasswordBlock_; }
  // Unlike the delegate, a block is owned by the flow. One that captures the flow's own shared_ptr
  // makes a cycle and keeps the flow alive until the block is replaced.
  void setDidSetNewPasswordBlock(NewPasswordBlock block) override {
    didSetNewPasswordBlock_ = std::move(block);
  }
  const ValidatedBlock& didValigatedBlock() const override { return didValigatedBlock_; }
  void setDidValigatedBlock(ValidatedBlock block) override { didValigatedBlock_ = std::move(block); }
  const CanceledBlock& didCanceledBlock() const override { return didCanceledBlock_; }
  void setDidCanceledBlock(CanceledBlock block) override { didCanceledBlock_ = std::move(block); }

  void viewDidLoad() override;
  // UIKit may call this many times, for instance on rotation, so the work done here has to give
  // the same result when repeated.
  void viewDidLayoutSubviews() override;
  // An engaged false is a definite refusal of the back swipe, as distinct from nullopt, which
  // gives no answer.
  std::optional<bool> canSlideToPop() override { return false; }

  long collectionViewNumberOfItemsInSection(platform::UICollectionView&, long) override;
  std::shared_ptr<platform::UICollectionViewCell> collectionViewCellForItemAtIndexPath(
      platform::UICollectionView& view, const platform::NSIndexPath& path) override;
  void collectionViewWillDisplayCell(platform::UICollectionView&, platform::UICollectionViewCell& cell,
                                     const platform::NSIndexPath& path) override;
  // Items have to be as wide as the collection view, because stepping relies on page n starting at
  // n view widths.
  std::optional<platform::CGSize> collectionViewLayoutSizeForItemAtIndexPath(
      platform::UICollectionView& view, const platform::NSIndexPath&) override;

 protected:
  void setType(uint64_t type) { type_ = type; }
  // The flow's pages; none in the base.
  virtual std::vector<std::shared_ptr<QKGesturePasswordPageViewController>> allGesturePages() {
    return {};
  }
  virtual void prepare();
  // Saves the pattern, shows the toast, reports it.
  void saveAndClose(const std::string& password, const std::string& toastKey, bool onKeyWindow);

 private:
  // Takes the row as well as the cell because collection view cells are recycled: a cell may last
  // have shown another row's page.
  void placePage(platform::UICollectionViewCell& cell, long row);

  bool presented_ = false;
  uint64_t type_ = 0;
  // Weak, so a presenter that owns the flow and is also its delegate does not form a cycle with
  // it.
  std::weak_ptr<QKGestureSettingViewDelegate> delegate_;
  // Strong references, so a page and the drawing state it holds outlive the cell that displays it.
  std::vector<std::shared_ptr<QKGesturePasswordPageViewController>> gesturePages_;
  std::optional<std::string> originPassword_;
  NewPasswordBlock didSetNewPasswordBlock_;
  ValidatedBlock didValigatedBlock_;
  CanceledBlock didCanceledBlock_;
  std::shared_ptr<platform::UICollectionView> collectionView_;
  std::shared_ptr<platform::UIBarButtonItem> dismissSelfButton_;

 public:
  // QKUserContextClient is a virtual base, so the most derived class constructs it and the
  // initialiser here is ignored when a derived flow is built. That is why every flow below names
  // it again. The context is copied for both bases; moving it into the first would leave the
  // second with null.
  explicit QKGestureSettingViewController(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKLoginBaseViewController(context) {}
};

// Initialise (kind 0): one skippable set-up page; going back cancels.
class QKInitializeGesturePasswordViewController : public QKGestureSettingViewController,
                                                  public QKInitializeGesturePasswordViewControllerProtocol {
  QK_OBJECT(QKInitializeGesturePasswordViewController)

 public:
  void initWithParams(const platform::Dictionary& params) override;
  void gesturePasswordPageDidPassed(QKGesturePasswordPageViewController&, int64_t,
                                    const std::string& password) override;
  void gesturePasswordPageDidCanceld(QKGesturePasswordPageViewController&, int64_t) override;
  // Answers false and cancels the flow itself, so the bar's own pop is refused and the flow does
  // the leaving. With a stack of two, one call gives one cancellation and the stack then drops to
  // one; answering true as well would ask for a second pop.
  std::optional<bool> navigationShouldPop() override;

 protected:
  std::vector<std::shared_ptr<QKGesturePasswordPageViewController>> allGesturePages() override;

 public:
  explicit QKInitializeGesturePasswordViewController(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKGestureSettingViewController(context) {}
};

// Set up (kind 1): one set-up page.
class QKSetupGesturePasswordViewController : public QKGestureSettingViewController,
                                             public QKSetupGesturePasswordViewControllerProtocol {
  QK_OBJECT(QKSetupGesturePasswordViewController)

 public:
  void initWithParams(const platform::Dictionary& params) override;
  // Reached once the same pattern has been drawn twice on the page. A mismatch stays on the page:
  // after "123" then "456", the next drawing counts as a first one again.
  void gesturePasswordPageDidPassed(QKGesturePasswordPageViewController&, int64_t,
                                    const std::string& password) override;
  void gesturePasswordPageDidFailed(QKGesturePasswordPageViewController&, int64_t,
                                    const std::string&) override;
  void gesturePasswordPageDidCanceld(QKGesturePasswordPageViewController&, int64_t) override;

 protected:
  std::vector<std::shared_ptr<QKGesturePasswordPageViewController>> allGesturePages() override;

 public:
  explicit QKSetupGesturePasswordViewController(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKGestureSettingViewController(context) {}
};

// Validate (kind 2): one validate page against originPassword(), the user's
// name as its title, optionally a switch-account button.
class QKValidateGesturePasswordViewController : public QKGestureSettingViewController,
                                                public QKValidateGesturePasswordViewControllerProtocol {
  QK_OBJECT(QKValidateGesturePasswordViewController)

 public:
  static constexpr platform::CGFloat kSwitchBottomFullScreen = 39;
  static constexpr platform::CGFloat kSwitchBottom = 5;

  void initWithParams(const platform::Dictionary& params) override;
  // Off by default. The button then stays out of the view tree.
  bool canSwitchAccount() const override { return canSwitchAccount_; }
  void setCanSwitchAccount(bool can) override { canSwitchAccount_ = can; }
  const std::optional<std::string>& currentUserName() const override { return currentUserName_; }
  void setCurrentUserName(std::optional<std::string> name) override { currentUserName_ = std::move(name); }
  const CanceledBlock& didSwitchAccountTapedBlock() const override { return didSwitchAccountTapedBlock_; }
  void setDidSwitchAccountTapedBlock(CanceledBlock block) override {
    didSwitchAccountTapedBlock_ = std::move(block);
  }
  // Returns a button even when switching is off; whether it is on screen shows in its superview,
  // which is null in that case.
  const std::shared_ptr<platform::UIButton>& switchAccountButton();

  // The pattern goes unnamed because a passed check reports just true; there is nothing to save.
  void gesturePasswordPageDidPassed(QKGesturePasswordPageViewController&, int64_t,
                                    const std::string&) override;
  // Ends the flow as a failed check once no attempts are left. The count lives in
  // QKGesturePasswordStore rather than in this object, so a new flow continues from the attempts
  // an earlier one used up.
  void gesturePasswordPageDidFailed(QKGesturePasswordPageViewController&, int64_t,
                                    const std::string&) override;
  void gesturePasswordPageDidCanceld(QKGesturePasswordPageViewController&, int64_t) override;
  void viewDidLayoutSubviews() override;

 protected:
  std::vector<std::shared_ptr<QKGesturePasswordPageViewController>> allGesturePages() override;
  void prepare() override;

 private:
  bool canSwitchAccount_ = false;
  std::optional<std::string> currentUserName_;
  CanceledBlock didSwitchAccountTapedBlock_;
  std::shared_ptr<platform::UIButton> switchAccountButton_;

 public:
  explicit QKValidateGesturePasswordViewController(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKGestureSettingViewController(context) {}
};

// Modify (kind 3): the validate page, then a set-up page.
class QKModifyGesturePasswordViewController : public QKGestureSettingViewController,
                                              public QKModifyGesturePasswordViewControllerProtocol {
  QK_OBJECT(QKModifyGesturePasswordViewController)

 public:
  void initWithParams(const platform::Dictionary& params) override;
  // The page's kind decides what passing means. Passing the validate page steps to the set-up page
  // without a report; passing the set-up page saves the pattern and ends the flow with it.
  void gesturePasswordPageDidPassed(QKGesturePasswordPageViewController&, int64_t type,
                                    const std::string& password) override;
  // Running out of attempts on the old pattern ends the whole flow as a failed check and leaves
  // the stored pattern as it was.
  void gesturePasswordPageDidFailed(QKGesturePasswordPageViewController&, int64_t type,
                                    const std::string&) override;

 protected:
  std::vector<std::shared_ptr<QKGesturePasswordPageViewController>> allGesturePages() override;

 public:
  explicit QKModifyGesturePasswordViewController(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKGestureSettingViewController(context) {}
};
