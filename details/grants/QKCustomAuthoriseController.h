#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "details/grants/QKAuthorisePrivilege.h"
#include "details/grants/QKAuthoriseProtocols.h"
#include "platform/foundation/Value.h"
#include "platform/ui/CheckToggle.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISegmentedControl.h"
#include "ui/screens/QKBaseBackViewController.h"
#include "ui/screens/QKBaseTableViewCell.h"
#include "ui/widgets/QKExpandableTableView.h"

// The base of the option rows: a name at the left and, in the segmented
// variant, the three statuses at the right.
class QKCustomAuthoriseTableViewCell : public QKBaseTableViewCell {
  QK_OBJECT(QKCustomAuthoriseTableViewCell)

 public:
  using StatusBlock = std::function<void(long index)>;
  explicit QKCustomAuthoriseTableViewCell(std::string reuseIdentifier = {});

  static platform::CGFloat heightForCellWithObj(const platform::ObjectPtr&) { return 64; }
  const std::shared_ptr<platform::UILabel>& nameLabel() const { return nameLabel_; }
  void setDidStatusChangedBlock(StatusBlock block) { didStatusChangedBlock_ = std::move(block); }

 protected:
  void placeSubViews() override;
  std::shared_ptr<platform::UILabel> nameLabel_ = std::make_shared<platform::UILabel>();
  StatusBlock didStatusChangedBlock_;
};

// The public cloud's option row: the name and a check mark when allowed.
class QKCustomAuthoriseTableViewCellVersionPublic : public QKCustomAuthoriseTableViewCell {
  QK_OBJECT(QKCustomAuthoriseTableViewCellVersionPublic)

 public:
  explicit QKCustomAuthoriseTableViewCellVersionPublic(
      platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
      std::string reuseIdentifier = {});
  static std::string reuseIdentifier() {
    return reuseIdentifierFor<QKCustomAuthoriseTableViewCellVersionPublic>();
  }
  void updateCellWithObj(const platform::ObjectPtr& object) override;

 protected:
  void placeSubViews() override;
};

// The option row with the segments "No", "Refuse" and "allow", whose index
// is the status.
class QKCustomAuthoriseTableViewCellVersionPrivate : public QKCustomAuthoriseTableViewCell {
  QK_OBJECT(QKCustomAuthoriseTableViewCellVersionPrivate)

 public:
  explicit QKCustomAuthoriseTableViewCellVersionPrivate(std::string reuseIdentifier = {});
  void updateCellWithObj(const platform::ObjectPtr& object) override;
  const std::shared_ptr<platform::UISegmentedControl>& segmentedControl();
  void segmentedControlSelectedItemChanged();

 protected:
  void placeSubViews() override;

 private:
  std::shared_ptr<platform::UISegmentedControl> segmentedControl_;
};

// The private deployment's option row: a tick toggle at the left (its tap
// area reports didCheckBoxTapdBlock), the name, and the status in words.
class QKCustomAuthoriseExpandableTableViewCell : public QKExpandableTableViewCell {
  QK_OBJECT(QKCustomAuthoriseExpandableTableViewCell)

 public:
  static constexpr double kDefaultHeightOfCell = 50;
  static double defaultHeightOfCell() { return kDefaultHeightOfCell; }
  QKCustomAuthoriseExpandableTableViewCell();

  void updateViewWithPrivilegeOptionPackage(
      const QKAuthorisePrivilegeOptionPackage::Package& package);
  void setDidCheckBoxTapdBlock(std::function<void()> block) {
    didCheckBoxTapdBlock_ = std::move(block);
  }
  void checkBoxWrapperViewTaped();
  const std::shared_ptr<platform::UIButton>& checkBoxWrapperView() const {
    return checkBoxWrapperView_;
  }
  const std::shared_ptr<platform::CheckToggle>& checkBoxButton() const { return checkBoxButton_; }
  const std::shared_ptr<platform::UILabel>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<platform::UILabel>& contentLabel() const { return contentLabel_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::UIButton> checkBoxWrapperView_;
  std::shared_ptr<platform::CheckToggle> checkBoxButton_;
  std::shared_ptr<platform::UILabel> nameLabel_ = std::make_shared<platform::UILabel>();
  std::shared_ptr<platform::UILabel> contentLabel_ = std::make_shared<platform::UILabel>();
  std::function<void()> didCheckBoxTapdBlock_;
};

// A sub-row of an open option: "allow" (type 0) or "Refuse" (type 1),
// checked when it is the option's status.
class QKCustomAuthoriseOptionTableViewCell : public QKBaseTableViewCell {
  QK_OBJECT(QKCustomAuthoriseOptionTableViewCell)

 public:
  static constexpr double kDefaultHeightOfCell = 50;
  static double defaultHeightOfCell() { return kDefaultHeightOfCell; }
  QKCustomAuthoriseOptionTableViewCell();
  void updateViewWithPrivilegeOptionPackage(
      const QKAuthorisePrivilegeOptionPackage::Package& package,
      long type);
  const std::shared_ptr<platform::UILabel>& nameLabel() const { return nameLabel_; }

 protected:
  void placeSubViews() override;

 private:
  std::shared_ptr<platform::UILabel> nameLabel_ = std::make_shared<platform::UILabel>();
};

// A selectable row drawn with the selected or normal image.
class QKCustomAuthoriseCell : public platform::UITableViewCell {
  QK_OBJECT(QKCustomAuthoriseCell)

 public:
  QKCustomAuthoriseCell();
  bool isSelect = false;
  const std::shared_ptr<platform::UILabel>& customAuthoriseLabel() const { return label_; }
  const std::shared_ptr<platform::UIImageView>& customAuthoriseImageView() const { return image_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::UILabel> label_ = std::make_shared<platform::UILabel>();
  std::shared_ptr<platform::UIImageView> image_ = std::make_shared<platform::UIImageView>();
};

// The editor of a custom privilege, option by option; the edition's
// subclass decides what an option can be (allowed or unset in the public
// cloud, also denied in the private deployment). Confirm folds the options
// into the two masks and hands them over when anything is allowed.
class QKCustomAuthoriseController : public QKBaseBackViewController,
                                    public virtual QKCustomAuthoriseControllerProtocol {
  QK_OBJECT(QKCustomAuthoriseController)

 public:
  using Packages = QKAuthorisePrivilegeOptionPackage::Packages;

  std::string currentVersion() const override { return "Default"; }
  void initWithParams(const platform::Dictionary& params);

  void setAllowMask(int64_t mask) override { allowMask_ = mask; }
  void setDeniedMask(int64_t mask) override { deniedMask_ = mask; }
  void setNeedSetDefaultValue(bool fromMasks) override { needSetDefaultValue_ = fromMasks; }
  void setTargetFileModelIsDir(bool isDir) override { targetFileModelIsDir_ = isDir; }
  void setDidCustomPrivilegeSelectedBlock(CustomBlock block) override {
    didCustomPrivilegeSelectedBlock_ = std::move(block);
  }
  int64_t allowMask() const { return allowMask_; }
  int64_t deniedMask() const { return deniedMask_; }

  const Packages& customAuthorisePrivilegeOptions() const { return options_; }
  // The option of a row; none beyond the list.
  QKAuthorisePrivilegeOptionPackage::Package optionAt(long row) const;
  virtual const std::shared_ptr<platform::UITableView>& tableView() = 0;

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override { _placeSubViews(); }
  void determineButtonTaped();
  // Sets one option's status and applies the rules of the edition.
  virtual void _handleCellStatusChangedAtIndexPath(const platform::NSIndexPath& path,
                                                   int64_t selectedStatus) = 0;

 protected:
  virtual void registerRows() {}
  void _prepare();
  void _placeSubViews();
  void _prepareData();
  // The option of the row takes the status: allowing it allows those it
  // depends on, taking it away (the edition's status for that) passes that
  // status to those that follow it; one level only. Then the table reloads.
  void applyStatus(long row, int64_t status, int64_t takenAway);
  // Every option the rule names takes the status.
  static void setStatusOf(const QKAuthorisePrivilegeOptionPackage::WeakPackages& packages,
                          int64_t status);

  int64_t allowMask_ = 0;
  int64_t deniedMask_ = 0;
  bool needSetDefaultValue_ = false;
  bool targetFileModelIsDir_ = false;
  CustomBlock didCustomPrivilegeSelectedBlock_;
  Packages options_;
};

class QKCustomAuthoriseControllerVersionPublic : public QKCustomAuthoriseController,
                                                 public platform::UITableViewDataSource,
                                                 public platform::UITableViewDelegate {
  QK_OBJECT(QKCustomAuthoriseControllerVersionPublic)

 public:
  std::string currentVersion() const override { return "VersionPublic"; }
  const std::shared_ptr<platform::UITableView>& tableView() override;
  void _handleCellStatusChangedAtIndexPath(const platform::NSIndexPath& path,
                                           int64_t selectedStatus) override;

  long tableViewNumberOfRowsInSection(platform::UITableView&, long) override;
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(
      platform::UITableView& table,
      const platform::NSIndexPath& path) override;
  platform::CGFloat tableViewHeightForRowAtIndexPath(platform::UITableView&,
                                                     const platform::NSIndexPath&) override {
    return 64;
  }
  void tableViewDidSelectRowAtIndexPath(platform::UITableView& table,
                                        const platform::NSIndexPath& path) override;

 protected:
  void registerRows() override;

 private:
  std::shared_ptr<platform::UITableView> table_;
};

class QKCustomAuthoriseControllerVersionPrivate : public QKCustomAuthoriseController,
                                                  public QKExpandableTableViewDataSource,
                                                  public QKExpandableTableViewDelegate {
  QK_OBJECT(QKCustomAuthoriseControllerVersionPrivate)

 public:
  std::string currentVersion() const override { return "VersionPrivate"; }
  const std::shared_ptr<platform::UITableView>& tableView() override;
  const std::shared_ptr<QKExpandableTableView>& expandableTableView();
  void _handleCellStatusChangedAtIndexPath(const platform::NSIndexPath& path,
                                           int64_t selectedStatus) override;

  long expandableTableViewNumberOfRowsInSection(QKExpandableTableView&, long) override;
  std::shared_ptr<platform::UITableViewCell> expandableTableViewCellForRowAtIndexPath(
      QKExpandableTableView& table,
      const platform::NSIndexPath& path) override;
  std::optional<std::vector<std::shared_ptr<platform::UITableViewCell>>>
  expandableTableViewExpandedCellsForRowAtIndexPath(QKExpandableTableView& table,
                                                    const platform::NSIndexPath& path) override;
  double expandableTableViewHeightForRowAtIndexPath(QKExpandableTableView&,
                                                    const platform::NSIndexPath&) override {
    return QKCustomAuthoriseExpandableTableViewCell::kDefaultHeightOfCell;
  }
  std::optional<std::vector<double>> expandableTableViewHeightsForExpandedRowAtIndexPath(
      QKExpandableTableView&,
      const platform::NSIndexPath& path) override;
  void expandableTableViewDidSelectExpandedRowAtIndexPathWithExpandedCell(
      QKExpandableTableView& table,
      const std::optional<platform::NSIndexPath>& parent,
      platform::UITableViewCell& cell,
      long index) override;

 private:
  std::shared_ptr<QKExpandableTableView> table_;
  std::shared_ptr<platform::UITableView> plainTable_;
};
