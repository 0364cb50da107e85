#pragma once

#include <memory>
#include <optional>
#include <string>

#include "foundation/ui/QKNavigationControllerHelper.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIViewController.h"
#include "server/api/QKUserContextClient.h"
#include "ui/screens/QKBaseTableViewCell.h"
#include "ui/screens/QKKeyboardHandler.h"
#include "ui/screens/QKTableView.h"

// The base of the login flow's screens: a white screen under a white
// navigation bar tinted in the login text colour, the back arrow from the
// second screen of a stack on, portrait only. Each appearance styles the
// bar and each disappearance gives it back its defaults. A screen of the
// flow reads the user's context it is handed by the screen that opens it.
// Main thread only.
class QKLoginBaseViewController : public platform::UIViewController,
                                  public QKPopHelerProtocol,
                                  public virtual QKUserContextClient {
  QK_OBJECT(QKLoginBaseViewController)

 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  const std::shared_ptr<platform::UIBarButtonItem>& backButton();
  // Ends editing; dismisses the screen when it is alone on its stack,
  // otherwise pops it.
  void naviPopBack();

  bool shouldAutorotate() const override { return true; }
  platform::UIInterfaceOrientationMask supportedInterfaceOrientations() const override {
    return platform::UIInterfaceOrientationMaskPortrait;
  }
  bool shouldAutorotateToInterfaceOrientation(platform::UIInterfaceOrientation orientation) const {
    return orientation == platform::UIInterfaceOrientation::Portrait;
  }
  std::optional<bool> canSlideToPop() override { return true; }

 protected:
  static void endEditingInKeyWindow();

 private:
  void _initializeCustomUI();
  void _recoverToOriginUI();

  std::shared_ptr<platform::UIBarButtonItem> backButton_;

 public:
  using QKUserContextClient::QKUserContextClient;
};

// A login screen with a keyboard-aware table of input rows between a header
// and a footer view; subclasses answer the rows through the hooks and show
// failures with showError. Main thread only.
class QKLoginBaseTableViewController : public QKLoginBaseViewController,
                                       public platform::UITableViewDataSource,
                                       public platform::UITableViewDelegate {
  QK_OBJECT(QKLoginBaseTableViewController)

 public:
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

  const std::shared_ptr<QKTableView>& tableView();
  // Asked once, when the table is made.
  virtual std::shared_ptr<platform::UIView> headerView() { return nullptr; }
  virtual std::shared_ptr<platform::UIView> footerView() { return nullptr; }
  bool hasError() const { return hasError_; }
  const std::shared_ptr<QKKeyboardHandler>& keyboardHandler();

  // A non-empty message sets hasError and is shown as a toast; an empty one
  // ("(null)" included) clears it. Either way errorStateChanged follows.
  void showError(const std::optional<std::string>& message);

  // The table's questions go to the hooks; one section.
  long tableViewNumberOfRowsInSection(platform::UITableView&, long section) override {
    return numberOfRowsInSection(section);
  }
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(
      platform::UITableView&, const platform::NSIndexPath& path) override {
    return cellForRowAtIndexPath(path);
  }
  platform::CGFloat tableViewHeightForRowAtIndexPath(platform::UITableView&,
                                                     const platform::NSIndexPath& path) override {
    return heightForRowAtIndexPath(path);
  }
  void scrollViewWillBeginDragging(platform::UIScrollView&) override;

 protected:
  virtual long numberOfRowsInSection(long) { return 0; }
  virtual std::shared_ptr<platform::UITableViewCell> cellForRowAtIndexPath(
      const platform::NSIndexPath&) {
    return nullptr;
  }
  virtual platform::CGFloat heightForRowAtIndexPath(const platform::NSIndexPath&) { return 0; }
  virtual void errorStateChanged(bool) {}
  virtual void prepare();
  // Runs at load and on every constraint update: sets every frame again.
  virtual void placeSubViews();

 private:
  std::shared_ptr<QKTableView> tableView_;
  std::shared_ptr<QKKeyboardHandler> keyboardHandler_;
  bool hasError_ = false;

 public:
  explicit QKLoginBaseTableViewController(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKLoginBaseViewController(context) {}
};

// The one-line error row of the table-based login screens.
class QKLoginErrorTableViewCell : public QKBaseTableViewCell {
  QK_OBJECT(QKLoginErrorTableViewCell)

 public:
  QKLoginErrorTableViewCell();
  static double defaultHeight() { return 15; }
  const std::optional<std::string>& errorInfo() const { return errorInfo_; }
  void setErrorInfo(std::optional<std::string> errorInfo);
  const std::shared_ptr<platform::UILabel>& errorLabel() const { return errorLabel_; }

 protected:
  void placeSubViews() override;

 private:
  std::optional<std::string> errorInfo_;
  std::shared_ptr<platform::UILabel> errorLabel_;
};
