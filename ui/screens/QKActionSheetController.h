#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/UIImage.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIViewControllerTransitioning.h"
#include "ui/screens/QKActionSheetCancelToolbar.h"
#include "ui/screens/QKActionSheetControllerAction.h"
#include "ui/screens/QKActionSheetControllerAnimator.h"
#include "ui/screens/QKActionSheetTableViewCell.h"

// The list-style action sheet: one row per action above a cancel bar,
// sliding up over a dimmed backdrop. A row dismisses the sheet, then runs
// its handler; the cancel bar and the backdrop only dismiss. Add the
// actions before presenting: the table's height is taken when the view
// loads. Main thread only.
class QKActionSheetController : public platform::UIViewController,
                                public platform::UIViewControllerTransitioningDelegate,
                                public platform::UITableViewDataSource,
                                public platform::UITableViewDelegate {
  QK_OBJECT(QKActionSheetController)

 public:
  // The title and image are taken and not shown: the sheet has no header.
  QKActionSheetController(std::optional<std::string> title = std::nullopt,
                          std::shared_ptr<platform::UIImage> image = nullptr);
  static std::shared_ptr<QKActionSheetController> actionSheetControllerWithTitle(
      std::optional<std::string> title,
      std::shared_ptr<platform::UIImage> image);

  void addAction(const std::shared_ptr<QKActionSheetControllerAction>& action);
  void addActionGroup(const std::shared_ptr<QKActionSheetControllerActionGroup>& group);
  void removeAllActions();

  const std::vector<std::shared_ptr<QKActionSheetControllerAction>>& actions() const {
    return actions_;
  }
  long actionsCount() const { return actionsCount_; }
  double contentHeight() const { return contentHeight_; }
  const std::shared_ptr<QKActionSheetControllerAnimator>& animator();
  const std::shared_ptr<platform::UIView>& backgroundView();
  const std::shared_ptr<platform::UITableView>& tableView();
  const std::shared_ptr<QKActionSheetCancelToolbar>& cancelToolbar();

  void viewDidLoad() override;
  void viewWillLayoutSubviews() override;

  // Transitioning delegate.
  std::shared_ptr<platform::UIViewControllerAnimatedTransitioning>
  animationControllerForPresentedController(platform::UIViewController& presented,
                                            platform::UIViewController& presenting,
                                            platform::UIViewController& source) override;
  std::shared_ptr<platform::UIViewControllerAnimatedTransitioning>
  animationControllerForDismissedController(platform::UIViewController& dismissed) override;

  // Table data source and delegate.
  long tableViewNumberOfRowsInSection(platform::UITableView&, long) override;
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(
      platform::UITableView& table,
      const platform::NSIndexPath& path) override;
  platform::CGFloat tableViewHeightForRowAtIndexPath(platform::UITableView&,
                                                     const platform::NSIndexPath&) override;
  void tableViewDidSelectRowAtIndexPath(platform::UITableView& table,
                                        const platform::NSIndexPath& path) override;

 private:
  void _prepare();
  void _placeSubViews();
  void recount();
  std::shared_ptr<QKActionSheetControllerAction> actionAt(long index) const;
  void dismissSheet();

  std::vector<std::shared_ptr<QKActionSheetControllerAction>> actions_;
  long actionsCount_ = 0;
  double contentHeight_ = 0;
  std::shared_ptr<QKActionSheetControllerAnimator> animator_;
  std::shared_ptr<platform::UIView> backgroundView_;
  std::shared_ptr<platform::UITableView> tableView_;
  std::shared_ptr<QKActionSheetCancelToolbar> cancelToolbar_;
  bool dismissing_ = false;
};
