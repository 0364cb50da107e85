/*
 * Declares the row cell and the panel controller through which a user picks a kind of link. The
 * controller acts as data source, delegate and gesture delegate for its own table, and hands the
 * result to one stored block. The choice of rows lies in the static rowKindsFor, which works from
 * a configuration, a file and a status passed in, so it can be run without building a screen. Both
 * classes hold their views and models through shared pointers.
 */
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UITableView.h"
#include "server/api/QKUserContextClient.h"
#include "ui/screens/QKBaseLoadingViewController.h"
#include "ui/screens/QKBaseTableViewCell.h"

// Forward declarations are enough here, because the header names these types only inside
// shared_ptr. A source that reads their fields has to include their own headers.
class QKDeliveryStatus;
class QKFileListModel;
class QKServerConfig;
namespace platform {
class UIButton;
class UILabel;
class UITapGestureRecognizer;
}  // namespace platform

// One kind of the chooser: its tag is the kind it stands for.
class QKDeliverySelectTableViewCell : public QKBaseTableViewCell {
  QK_OBJECT(QKDeliverySelectTableViewCell)

 public:
  QKDeliverySelectTableViewCell();
  const std::shared_ptr<platform::UILabel>& nameLabel();
  const std::shared_ptr<platform::UILabel>& detailLabel();
  // The row's data arrives as the base Object type, so an implementation has to cast it down
  // before it can read a concrete model.
  void updateCellWithObj(const std::shared_ptr<platform::Object>& obj) override;
  // A plain field: setting it runs no code and redraws nothing by itself, so it has to be set
  // before whatever reads it runs.
  bool hasSeparatorLine = false;
  // The same 64 as kRowHeight in the controller, whose height answer does not go through this
  // method. Change the two together.
  static platform::CGFloat heightForCellWithObj(const std::shared_ptr<platform::Object>&) { return 64; }

 protected:
  void placeSubViews() override;

 private:
  std::shared_ptr<platform::UILabel> nameLabel_;
  std::shared_ptr<platform::UILabel> detailLabel_;
};

// The panel from the bottom that offers the kinds of link a file may get
// and its link history. Reports the chosen kind with the file's
// must-approve flag once it has closed; a cancel reports nothing. Main
// queue only.
class QKDeliverySelectViewController : public QKBaseLoadingViewController,
                                       public platform::UITableViewDataSource,
                                       public platform::UITableViewDelegate,
                                       public platform::UIGestureRecognizerDelegate,
                                       public virtual QKUserContextClient {
  QK_OBJECT(QKDeliverySelectViewController)

 public:
  static constexpr double kRowHeight = 64;
  static constexpr double kCancelHeight = 47;
  using SelectBlock = std::function<void(unsigned long kind, bool mustApproval)>;

  static std::shared_ptr<QKDeliverySelectViewController> selectDeliveryViewControllerWithFileModel(
      std::shared_ptr<const QKUserContext> context,
      const std::shared_ptr<QKFileListModel>& file);
  // QKUserContextClient is a virtual base, so the most derived class constructs it: a subclass has
  // to pass the context to that base itself, and what this constructor passes is then ignored. The
  // file may be left out, which makes it null.
  explicit QKDeliverySelectViewController(std::shared_ptr<const QKUserContext> context,
                                          std::shared_ptr<QKFileListModel> file = nullptr);
  ~QKDeliverySelectViewController() override;

  // The kinds offered, in order: 0 always, 1 safe, 2 RedazEvude, 3 history.
  static std::vector<long> rowKindsFor(const std::shared_ptr<QKServerConfig>& config,
                                       const std::shared_ptr<QKFileListModel>& file,
                                       const std::shared_ptr<QKDeliveryStatus>& status);

  const std::shared_ptr<QKFileListModel>& fileModel() const { return fileModel_; }
  // Replaces the block set before, so there is one listener at a time. The controller keeps the
  // block, so a block that holds the controller strongly would keep it alive for good; capture it
  // weakly.
  void setDismissedWithSelectTypeTapedBlock(SelectBlock block) { selectBlock_ = std::move(block); }
  const std::shared_ptr<platform::UITableView>& tableView() const { return tableView_; }
  const std::shared_ptr<platform::UIButton>& cancelButton() const { return cancelButton_; }
  // A reference to the live vector, not a copy: it shows later changes, must not outlive the
  // controller, and iterators into it may break when the rows change.
  const std::vector<std::shared_ptr<QKDeliverySelectTableViewCell>>& dataMuArr() const { return rows_; }
  const std::shared_ptr<QKDeliveryStatus>& deliveryStatus() const { return deliveryStatus_; }

  void show();
  void showFromViewController(const std::shared_ptr<platform::UIViewController>& presenter);
  void dismiss();

  void viewDidLoad() override;
  platform::UIColor backgroundColorForEmptySet() override;

  long tableViewNumberOfRowsInSection(platform::UITableView&, long) override;
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(
      platform::UITableView&, const platform::NSIndexPath& path) override;
  platform::CGFloat tableViewHeightForRowAtIndexPath(platform::UITableView&,
                                                     const platform::NSIndexPath&) override {
    return kRowHeight;
  }
  void tableViewDidSelectRowAtIndexPath(platform::UITableView&, const platform::NSIndexPath& path) override;
  bool gestureRecognizerShouldReceiveTouch(platform::UIGestureRecognizer&, const platform::UITouch& touch) override;

 private:
  void runShowSequence();
  void buildRows();
  void showRows();
  void dismissWithCompletion(std::function<void(bool)> completion);
  std::shared_ptr<QKDeliverySelectTableViewCell> cellForKind(long kind);

  std::shared_ptr<QKFileListModel> fileModel_;
  SelectBlock selectBlock_;
  std::shared_ptr<platform::UITableView> tableView_;
  std::shared_ptr<QKDeliverySelectTableViewCell> normalCell_, secureCell_, redazEvudeCell_, revisionsCell_;
  std::vector<std::shared_ptr<QKDeliverySelectTableViewCell>> rows_;
  std::shared_ptr<platform::UITapGestureRecognizer> tapGesture_;
  std::shared_ptr<platform::UIButton> cancelButton_;
  std::shared_ptr<QKDeliveryStatus> deliveryStatus_;
  bool reported_ = false;
};
