#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIPopoverPresentationController.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UIViewController.h"
#include "ui/screens/QKPopoverMenuControllerConfig.h"

// One entry of the popover menu.
class QKPopoverMenuItem : public platform::Object {
  QK_OBJECT(QKPopoverMenuItem)

 public:
  // The standard entries of the upload and create menus, 0 to 7, tagged
  // with their type; any other type gives an empty entry tagged 0.
  static std::shared_ptr<QKPopoverMenuItem> defaultItemWithType(long type);

  std::optional<std::string> title;
  std::shared_ptr<platform::UIImage> icon;
  long tag = 0;
};

class QKPopoverMenuController;

class QKPopoverMenuControllerDataSource {
 public:
  virtual ~QKPopoverMenuControllerDataSource() = default;
  virtual std::vector<std::shared_ptr<QKPopoverMenuItem>> menuItemsForPopoverMenuController(
      QKPopoverMenuController& menu) = 0;
};

// Every message is optional; none for a size leaves the configuration's.
class QKPopoverMenuControllerDelegate {
 public:
  virtual ~QKPopoverMenuControllerDelegate() = default;
  // At the tap, before the menu closes.
  virtual void popoverMenuControllerDidSelectMenuItem(QKPopoverMenuController&,
                                                      const std::shared_ptr<QKPopoverMenuItem>&,
                                                      long /*index*/) {}
  // Once the menu has closed after a tap on a row.
  virtual void popoverMenuControllerDidDismissedWithSelectMenuItem(
      QKPopoverMenuController&,
      const std::shared_ptr<QKPopoverMenuItem>&,
      long /*index*/) {}
  virtual std::optional<double> preferredContentWidthForPopoverMenuController(
      QKPopoverMenuController&) {
    return std::nullopt;
  }
  virtual std::optional<double> popoverMenuControllerHeightForItemAtIndex(QKPopoverMenuController&,
                                                                          long /*index*/) {
    return std::nullopt;
  }
};

// A small list menu shown as a popover with an arrow, also on phones. It
// loads its entries afresh at every showing and is exactly as tall as its
// rows. A tap on a row closes it and then tells the delegate; a tap outside
// closes it (when the configuration lets it) and tells nothing. Main
// thread only.
class QKPopoverMenuController : public platform::UIViewController,
                                public platform::UITableViewDataSource,
                                public platform::UITableViewDelegate,
                                public platform::UIPopoverPresentationControllerDelegate {
  QK_OBJECT(QKPopoverMenuController)

 public:
  explicit QKPopoverMenuController(std::shared_ptr<QKPopoverMenuControllerConfig> config);
  static std::shared_ptr<QKPopoverMenuController> popoverMenuControllerWithConfig(
      std::shared_ptr<QKPopoverMenuControllerConfig> config);
  static std::shared_ptr<QKPopoverMenuController> popoverMenuControllerUsingConfigBlock(
      const std::function<void(QKPopoverMenuControllerConfig&)>& block);

  const std::shared_ptr<QKPopoverMenuControllerConfig>& config() const { return config_; }
  void setDataSource(const std::shared_ptr<QKPopoverMenuControllerDataSource>& source) {
    dataSource_ = source;
  }
  void setDelegate(const std::shared_ptr<QKPopoverMenuControllerDelegate>& delegate) {
    delegate_ = delegate;
  }
  // Where the owner anchors the popover and sets its arrows.
  const std::shared_ptr<platform::UIPopoverPresentationController>& popoverController() const {
    return popoverController_;
  }
  const std::vector<std::shared_ptr<QKPopoverMenuItem>>& items() const { return items_; }
  const std::shared_ptr<platform::UITableView>& tableView();
  long tag = 0;

  // Nothing without a view controller.
  void showMenuFromViewController(const std::shared_ptr<platform::UIViewController>& controller,
                                  bool animated = true,
                                  std::function<void()> completion = nullptr);
  void dismiss() { dismissMenuControllerAnimated(true); }
  void dismissMenuControllerAnimated(bool animated, std::function<void()> completion = nullptr);

  void viewDidLoad() override;
  void viewWillLayoutSubviews() override;

  // Table data source and delegate.
  long tableViewNumberOfRowsInSection(platform::UITableView&, long) override;
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(
      platform::UITableView& table,
      const platform::NSIndexPath& path) override;
  platform::CGFloat tableViewHeightForRowAtIndexPath(platform::UITableView&,
                                                     const platform::NSIndexPath& path) override;
  void tableViewDidSelectRowAtIndexPath(platform::UITableView& table,
                                        const platform::NSIndexPath& path) override;

  // Popover delegate: a popover on every screen; a tap outside closes it
  // only when the configuration lets it.
  std::optional<platform::UIModalPresentationStyle>
  adaptivePresentationStyleForPresentationController(
      platform::UIPopoverPresentationController&) override;
  bool popoverPresentationControllerShouldDismissPopover(
      platform::UIPopoverPresentationController&) override;

 private:
  void prepare();
  void _reloadData();
  double rowHeight(long index);
  std::shared_ptr<QKPopoverMenuItem> itemAt(long index) const;

  std::shared_ptr<QKPopoverMenuControllerConfig> config_;
  std::weak_ptr<QKPopoverMenuControllerDataSource> dataSource_;
  std::weak_ptr<QKPopoverMenuControllerDelegate> delegate_;
  std::shared_ptr<platform::UIPopoverPresentationController> popoverController_;
  std::vector<std::shared_ptr<QKPopoverMenuItem>> items_;
  std::shared_ptr<platform::UITableView> tableView_;
  // The menu's panel under its anchor; the rest of the view dims what lies
  // below and closes the menu when tapped.
  std::shared_ptr<platform::UIView> panel_;
  void placePanel();
  bool closing_ = false;
};
