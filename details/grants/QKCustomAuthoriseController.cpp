#include "details/grants/QKCustomAuthoriseController.h"

#include "details/grants/QKAuthoriseStyle.h"
#include "foundation/ui/QKTableViewHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"

QK_CLASS(QKCustomAuthoriseTableViewCell, QKBaseTableViewCell);
QK_CLASS(QKCustomAuthoriseTableViewCellVersionPublic, QKCustomAuthoriseTableViewCell);
QK_CLASS(QKCustomAuthoriseTableViewCellVersionPrivate, QKCustomAuthoriseTableViewCell);
QK_CLASS(QKCustomAuthoriseExpandableTableViewCell, QKExpandableTableViewCell);
QK_CLASS(QKCustomAuthoriseOptionTableViewCell, QKBaseTableViewCell);
QK_CLASS(QKCustomAuthoriseCell, platform::UITableViewCell);
QK_CLASS(QKCustomAuthoriseController, QKBaseBackViewController, QKCustomAuthoriseControllerProtocol)
    .method("initWithParams:", &QKCustomAuthoriseController::initWithParams);
QK_CLASS(QKCustomAuthoriseControllerVersionPublic, QKCustomAuthoriseController)
    .method("initWithParams:", &QKCustomAuthoriseControllerVersionPublic::initWithParams);
QK_CLASS(QKCustomAuthoriseControllerVersionPrivate, QKCustomAuthoriseController)
    .method("initWithParams:", &QKCustomAuthoriseControllerVersionPrivate::initWithParams);

using platform::NSIndexPath;
using platform::UIColor;
using platform::UIFont;
using Package = QKAuthorisePrivilegeOptionPackage::Package;

namespace custom_authorise {
namespace {

std::shared_ptr<platform::UIView> greyBackground() {
  auto view = std::make_shared<platform::UIView>();
  view->setBackgroundColor(rgb(248, 248, 248));
  return view;
}

void styleName(platform::UILabel& label) {
  label.setFont(UIFont::systemFontOfSize(17));
  label.setTextColor(UIColor::blackColor());
  label.setTextAlignment(platform::NSTextAlignment::kLeft);
}

double middleY(double containerHeight, double height) {
  return std::max(0.0, (containerHeight - height) / 2);
}

}  // namespace
}  // namespace custom_authorise

using namespace custom_authorise;
using namespace authorise_style;

// Rows ---------------------------------------------------------------------------------

QKCustomAuthoriseTableViewCell::QKCustomAuthoriseTableViewCell(std::string reuseIdentifier)
    : QKBaseTableViewCell(platform::UITableViewCellStyle::Default, std::move(reuseIdentifier)) {
  setSelectionStyle(platform::UITableViewCellSelectionStyle::None);
  styleName(*nameLabel_);
  contentView()->addSubview(nameLabel_);
}

void QKCustomAuthoriseTableViewCell::placeSubViews() {
  const auto bounds = contentView()->bounds();
  nameLabel_->setFrame({15, 0, std::max(0.0, bounds.size.width / 2 - 15), bounds.size.height});
}

QKCustomAuthoriseTableViewCellVersionPublic::QKCustomAuthoriseTableViewCellVersionPublic(
    platform::UITableViewCellStyle,
    std::string reuseIdentifier)
    : QKCustomAuthoriseTableViewCell(std::move(reuseIdentifier)) {}

void QKCustomAuthoriseTableViewCellVersionPublic::updateCellWithObj(
    const platform::ObjectPtr& object) {
  auto package = std::dynamic_pointer_cast<QKAuthorisePrivilegeOptionPackage>(object);
  if (!package) return;
  nameLabel_->setText(package->localizedOptionName());
  setAccessoryType(package->status == QKAuthorisePrivilegeOptionPackage::kAllowed
                       ? platform::UITableViewCellAccessoryType::Checkmark
                       : platform::UITableViewCellAccessoryType::None);
}

void QKCustomAuthoriseTableViewCellVersionPublic::placeSubViews() {
  const auto bounds = contentView()->bounds();
  nameLabel_->setFrame({15, 0, std::max(0.0, bounds.size.width - 30), bounds.size.height});
}

QKCustomAuthoriseTableViewCellVersionPrivate::QKCustomAuthoriseTableViewCellVersionPrivate(
    std::string reuseIdentifier)
    : QKCustomAuthoriseTableViewCell(std::move(reuseIdentifier)) {
  contentView()->addSubview(segmentedControl());
}

const std::shared_ptr<platform::UISegmentedControl>&
QKCustomAuthoriseTableViewCellVersionPrivate::segmentedControl() {
  if (!segmentedControl_) {
    segmentedControl_ = std::make_shared<platform::UISegmentedControl>();
    long index = 0;
    for (const char* key : {"No", "Refuse", "allow"}) {
      segmentedControl_->insertSegmentWithTitle(grantText(key), index, false);
      segmentedControl_->setWidth(50, index++);
    }
    segmentedControl_->setTintColor(rgb(44, 125, 241));
    segmentedControl_->setBackgroundColor(rgb(44, 125, 241, 0.1));
    // The control is the row's own and goes with it.
    segmentedControl_->addAction(
        [this](platform::UIControl&, const platform::UIEvent*) {
          segmentedControlSelectedItemChanged();
        },
        platform::UIControlEventValueChanged);
  }
  return segmentedControl_;
}

void QKCustomAuthoriseTableViewCellVersionPrivate::updateCellWithObj(
    const platform::ObjectPtr& object) {
  auto package = std::dynamic_pointer_cast<QKAuthorisePrivilegeOptionPackage>(object);
  if (!package) return;
  nameLabel_->setText(package->localizedOptionName());
  const long index = package->status >= 0 && package->status <= 2 ? package->status : 0;
  if (segmentedControl()->selectedSegmentIndex() != index) {
    segmentedControl()->setSelectedSegmentIndex(index);
  }
}

void QKCustomAuthoriseTableViewCellVersionPrivate::segmentedControlSelectedItemChanged() {
  if (didStatusChangedBlock_) didStatusChangedBlock_(segmentedControl()->selectedSegmentIndex());
}

void QKCustomAuthoriseTableViewCellVersionPrivate::placeSubViews() {
  QKCustomAuthoriseTableViewCell::placeSubViews();
  const auto bounds = contentView()->bounds();
  const auto size = segmentedControl()->sizeThatFits(bounds.size);
  segmentedControl()->setFrame({bounds.size.width - 15 - size.width,
                                middleY(bounds.size.height, size.height), size.width,
                                size.height});
  segmentedControl()->layer().setCornerRadius(size.height / 2);
}

QKCustomAuthoriseExpandableTableViewCell::QKCustomAuthoriseExpandableTableViewCell()
    : QKExpandableTableViewCell(platform::UITableViewCellStyle::Default,
                                QKBaseTableViewCell::reuseIdentifierFor<QKCustomAuthoriseExpandableTableViewCell>()) {
  setSelectedBackgroundView(greyBackground());
  checkBoxWrapperView_ = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
  checkBoxButton_ = std::make_shared<platform::CheckToggle>(platform::CGRect{0, 0, 22, 22});
  checkBoxButton_->setUserInteractionEnabled(false);
  checkBoxButton_->setOnFillColor(rgb(44, 125, 241));
  checkBoxButton_->setOnTintColor(rgb(44, 125, 241));
  checkBoxButton_->setOnCheckColor(UIColor::whiteColor());
  checkBoxButton_->setTintColor(lineColor());
  checkBoxButton_->setLineWidth(1);
  checkBoxButton_->setAnimationDuration(0.3);
  checkBoxWrapperView_->addSubview(checkBoxButton_);
  // The tap area is the row's own and goes with it.
  checkBoxWrapperView_->addAction(
      [this](platform::UIControl&, const platform::UIEvent*) { checkBoxWrapperViewTaped(); },
      platform::UIControlEventTouchUpInside);
  styleName(*nameLabel_);
  contentLabel_->setFont(UIFont::systemFontOfSize(17));
  contentLabel_->setTextColor(rgb(146, 156, 169));
  contentLabel_->setTextAlignment(platform::NSTextAlignment::kRight);
  customContentView()->addSubview(checkBoxWrapperView_);
  customContentView()->addSubview(nameLabel_);
  customContentView()->addSubview(contentLabel_);
}

void QKCustomAuthoriseExpandableTableViewCell::updateViewWithPrivilegeOptionPackage(
    const Package& package) {
  if (!package) return;
  nameLabel_->setText(package->localizedOptionName());
  switch (package->status) {
    case QKAuthorisePrivilegeOptionPackage::kDenied:
      contentLabel_->setText(grantText("Refuse"));
      checkBoxButton_->setOn(true, true);
      break;
    case QKAuthorisePrivilegeOptionPackage::kAllowed:
      contentLabel_->setText(grantText("allow"));
      checkBoxButton_->setOn(true, true);
      break;
    default:
      contentLabel_->setText(std::string());
      checkBoxButton_->setOn(false, true);
  }
}

void QKCustomAuthoriseExpandableTableViewCell::checkBoxWrapperViewTaped() {
  if (didCheckBoxTapdBlock_) didCheckBoxTapdBlock_();
}

void QKCustomAuthoriseExpandableTableViewCell::layoutSubviews() {
  QKExpandableTableViewCell::layoutSubviews();
  const auto bounds = customContentView()->bounds();
  const double height = bounds.size.height;
  checkBoxWrapperView_->setFrame({0, 0, 60, height});
  checkBoxButton_->setFrame({19, middleY(height, 22), 22, 22});
  const double contentLeft = std::max(60.0, bounds.size.width - 10 - 80);
  contentLabel_->setFrame({contentLeft, 0, 80, height});
  nameLabel_->setFrame({60, 0, std::max(0.0, contentLeft - 60), height});
}

QKCustomAuthoriseOptionTableViewCell::QKCustomAuthoriseOptionTableViewCell()
    : QKBaseTableViewCell(platform::UITableViewCellStyle::Default,
                          reuseIdentifierFor<QKCustomAuthoriseOptionTableViewCell>()) {
  setSelectedBackgroundView(greyBackground());
  styleName(*nameLabel_);
  contentView()->addSubview(nameLabel_);
}

void QKCustomAuthoriseOptionTableViewCell::updateViewWithPrivilegeOptionPackage(
    const Package& package,
    long type) {
  if (!package) return;
  const bool allowRow = type == 0;
  nameLabel_->setText(grantText(allowRow ? "allow" : "Refuse"));
  const int64_t matching =
      allowRow ? QKAuthorisePrivilegeOptionPackage::kAllowed : QKAuthorisePrivilegeOptionPackage::kDenied;
  setAccessoryType(package->status == matching ? platform::UITableViewCellAccessoryType::Checkmark
                                               : platform::UITableViewCellAccessoryType::None);
}

void QKCustomAuthoriseOptionTableViewCell::placeSubViews() {
  const auto bounds = contentView()->bounds();
  nameLabel_->setFrame({60, 0, std::max(0.0, bounds.size.width - 60), bounds.size.height});
}

QKCustomAuthoriseCell::QKCustomAuthoriseCell()
    : platform::UITableViewCell(platform::UITableViewCellStyle::Default,
                                QKBaseTableViewCell::reuseIdentifierFor<QKCustomAuthoriseCell>()) {
  setSelectionStyle(platform::UITableViewCellSelectionStyle::None);
  contentView()->addSubview(image_);
  contentView()->addSubview(label_);
}

void QKCustomAuthoriseCell::layoutSubviews() {
  platform::UITableViewCell::layoutSubviews();
  image_->setImage(platform::UIImage::imageNamed(isSelect ? "Authorise_Select" : "Authorise_Normal"));
  const auto bounds = contentView()->bounds();
  image_->setFrame({15, middleY(bounds.size.height, 20), 20, 20});
  label_->setFrame({45, 0, std::max(0.0, bounds.size.width - 60), bounds.size.height});
}

// The editor -----------------------------------------------------------------------------

void QKCustomAuthoriseController::initWithParams(const platform::Dictionary& params) {
  auto integer = [&](const char* key, int64_t& into) {
    auto found = params.find(key);
    if (found == params.end()) return;
    if (auto number = found->second.get<int64_t>()) into = *number;
  };
  integer("allowMask", allowMask_);
  integer("deniedMask", deniedMask_);
}

QKAuthorisePrivilegeOptionPackage::Package QKCustomAuthoriseController::optionAt(long row) const {
  if (row < 0 || row >= static_cast<long>(options_.size())) return nullptr;
  return options_[static_cast<size_t>(row)];
}

void QKCustomAuthoriseController::viewDidLoad() {
  QKBaseBackViewController::viewDidLoad();
  _prepare();
  _placeSubViews();
  _prepareData();
}

void QKCustomAuthoriseController::_prepare() {
  registerRows();
  setTitle(grantText("auto_define"));
  std::weak_ptr<QKCustomAuthoriseController> weak = sharedAs<QKCustomAuthoriseController>();
  navigationItem()->setRightBarButtonItem(barButtonWithImageNamed(
      "", grantText("determine"), 2, shared_from_this(), [weak] {
        if (auto self = weak.lock()) self->determineButtonTaped();
      }));
  auto table = tableView();
  table->setBackgroundColor(rgb(248, 248, 248));
  table->setSeparatorStyle(platform::UITableViewCellSeparatorStyle::None);
  view()->addSubview(table);
}

void QKCustomAuthoriseController::_placeSubViews() {
  tableView()->setFrame(view()->bounds());
}

void QKCustomAuthoriseController::_prepareData() {
  options_ = needSetDefaultValue_
                 ? QKAuthorisePrivilegeOptionPackage::authorisePrivilegeOptionPackagesForFileModelIsDir(
                       targetFileModelIsDir_, allowMask_, deniedMask_)
                 : QKAuthorisePrivilegeOptionPackage::authorisePrivilegeOptionPackagesForFileModelIsDir(
                       targetFileModelIsDir_, 0, 0);
  tableView()->reloadData();
}

void QKCustomAuthoriseController::applyStatus(long row, int64_t status, int64_t takenAway) {
  auto option = optionAt(row);
  if (!option) return;
  option->status = status;
  if (status == QKAuthorisePrivilegeOptionPackage::kAllowed) {
    setStatusOf(option->dependedPrivilegeOptionPackages, QKAuthorisePrivilegeOptionPackage::kAllowed);
  } else if (status == takenAway) {
    setStatusOf(option->effectedPrivilegeOptionPackages, takenAway);
  }
  tableView()->reloadData();
}

void QKCustomAuthoriseController::setStatusOf(
    const QKAuthorisePrivilegeOptionPackage::WeakPackages& packages,
    int64_t status) {
  for (const auto& weak : packages) {
    if (auto package = weak.lock()) package->status = status;
  }
}

void QKCustomAuthoriseController::determineButtonTaped() {
  int64_t allowed = 0;
  int64_t denied = 0;
  std::vector<std::string> names;
  for (const auto& option : options_) {
    if (option->status == QKAuthorisePrivilegeOptionPackage::kAllowed) {
      allowed |= QKAuthoriseOption::kList | option->privilegeOption;
      names.push_back(option->localizedOptionName());
    } else if (option->status == QKAuthorisePrivilegeOptionPackage::kDenied) {
      denied |= option->privilegeOption;
    }
  }
  auto readable = QKAuthorisePrivilegeHelper::authorisePrivilegeReadableNameWithOptionNames(names, 3);
  if (!names.empty() && didCustomPrivilegeSelectedBlock_) {
    didCustomPrivilegeSelectedBlock_(qk_safeStringWithAnyValue(readable),
                                     qk_safeStringWithAnyValue(allowed),
                                     qk_safeStringWithAnyValue(denied));
  }
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// The public cloud: allowed or unset, a check mark per row -------------------------------------

const std::shared_ptr<platform::UITableView>& QKCustomAuthoriseControllerVersionPublic::tableView() {
  if (!table_) {
    table_ = std::make_shared<platform::UITableView>(platform::CGRect{},
                                                     platform::UITableViewStyle::Plain);
    table_->setDataSource(sharedAs<QKCustomAuthoriseControllerVersionPublic>());
    table_->setDelegate(sharedAs<QKCustomAuthoriseControllerVersionPublic>());
    table_->setEstimatedRowHeight(0);
  }
  return table_;
}

void QKCustomAuthoriseControllerVersionPublic::registerRows() {
  tableView()->registerClassForCellReuseIdentifier<QKCustomAuthoriseTableViewCellVersionPublic>(
      QKCustomAuthoriseTableViewCellVersionPublic::reuseIdentifier());
}

long QKCustomAuthoriseControllerVersionPublic::tableViewNumberOfRowsInSection(platform::UITableView&,
                                                                             long) {
  return static_cast<long>(options_.size());
}

std::shared_ptr<platform::UITableViewCell>
QKCustomAuthoriseControllerVersionPublic::tableViewCellForRowAtIndexPath(platform::UITableView& table,
                                                                        const NSIndexPath& path) {
  auto cell = table.dequeueReusableCellWithIdentifier(
      QKCustomAuthoriseTableViewCellVersionPublic::reuseIdentifier(), path);
  if (auto row = std::dynamic_pointer_cast<QKCustomAuthoriseTableViewCellVersionPublic>(cell)) {
    row->updateCellWithObj(optionAt(path.row));
  }
  qk_addLinesForCell(table, *cell, path,
                     QKCellLines{.leftMargin = 0,
                                 .lineColor = lineColor(),
                                 .needHeaderLine = true,
                                 .needFooterLine = true});
  return cell;
}

void QKCustomAuthoriseControllerVersionPublic::tableViewDidSelectRowAtIndexPath(
    platform::UITableView& table,
    const NSIndexPath& path) {
  table.deselectRowAtIndexPath(path, true);
  auto option = optionAt(path.row);
  if (!option) return;
  _handleCellStatusChangedAtIndexPath(path, option->status == QKAuthorisePrivilegeOptionPackage::kUnset
                                                ? QKAuthorisePrivilegeOptionPackage::kAllowed
                                                : QKAuthorisePrivilegeOptionPackage::kUnset);
}

void QKCustomAuthoriseControllerVersionPublic::_handleCellStatusChangedAtIndexPath(
    const NSIndexPath& path,
    int64_t selectedStatus) {
  // Taking an option away clears those that follow it.
  applyStatus(path.row, selectedStatus, QKAuthorisePrivilegeOptionPackage::kUnset);
}

// The private deployment: rows that open on "allow" and "Refuse" ------------------------------

const std::shared_ptr<QKExpandableTableView>&
QKCustomAuthoriseControllerVersionPrivate::expandableTableView() {
  if (!table_) {
    table_ = std::make_shared<QKExpandableTableView>();
    table_->setQk_dataSource(sharedAs<QKCustomAuthoriseControllerVersionPrivate>());
    table_->setQk_delegate(sharedAs<QKCustomAuthoriseControllerVersionPrivate>());
    table_->setAutoRemoveSelection(true);
  }
  return table_;
}

const std::shared_ptr<platform::UITableView>& QKCustomAuthoriseControllerVersionPrivate::tableView() {
  if (!plainTable_) plainTable_ = expandableTableView();
  return plainTable_;
}

long QKCustomAuthoriseControllerVersionPrivate::expandableTableViewNumberOfRowsInSection(
    QKExpandableTableView&,
    long) {
  return static_cast<long>(options_.size());
}

std::shared_ptr<platform::UITableViewCell>
QKCustomAuthoriseControllerVersionPrivate::expandableTableViewCellForRowAtIndexPath(
    QKExpandableTableView& table,
    const NSIndexPath& path) {
  auto cell = std::dynamic_pointer_cast<QKCustomAuthoriseExpandableTableViewCell>(
      table.dequeueReusableCellWithIdentifier(
          QKBaseTableViewCell::reuseIdentifierFor<QKCustomAuthoriseExpandableTableViewCell>()));
  if (!cell) cell = std::make_shared<QKCustomAuthoriseExpandableTableViewCell>();
  cell->updateViewWithPrivilegeOptionPackage(optionAt(path.row));
  std::weak_ptr<QKCustomAuthoriseControllerVersionPrivate> weak =
      sharedAs<QKCustomAuthoriseControllerVersionPrivate>();
  const long row = path.row;
  cell->setDidCheckBoxTapdBlock([weak, row] {
    auto self = weak.lock();
    if (!self) return;
    auto option = self->optionAt(row);
    if (!option) return;
    // The toggle clears a set option, or allows an unset one.
    self->_handleCellStatusChangedAtIndexPath(
        NSIndexPath::indexPathForRow(row, 0),
        option->status != QKAuthorisePrivilegeOptionPackage::kUnset
            ? QKAuthorisePrivilegeOptionPackage::kUnset
            : QKAuthorisePrivilegeOptionPackage::kAllowed);
  });
  return cell;
}

std::optional<std::vector<std::shared_ptr<platform::UITableViewCell>>>
QKCustomAuthoriseControllerVersionPrivate::expandableTableViewExpandedCellsForRowAtIndexPath(
    QKExpandableTableView&,
    const NSIndexPath& path) {
  auto option = optionAt(path.row);
  if (!option) return std::nullopt;
  std::vector<std::shared_ptr<platform::UITableViewCell>> cells;
  for (long type : {0L, 1L}) {
    auto cell = std::make_shared<QKCustomAuthoriseOptionTableViewCell>();
    cell->updateViewWithPrivilegeOptionPackage(option, type);
    // The option's row, to find it again when the sub-row is tapped.
    cell->setTag(path.row);
    cells.push_back(cell);
  }
  return cells;
}

std::optional<std::vector<double>>
QKCustomAuthoriseControllerVersionPrivate::expandableTableViewHeightsForExpandedRowAtIndexPath(
    QKExpandableTableView&,
    const NSIndexPath& path) {
  if (!optionAt(path.row)) return std::nullopt;
  return std::vector<double>{QKCustomAuthoriseOptionTableViewCell::kDefaultHeightOfCell,
                             QKCustomAuthoriseOptionTableViewCell::kDefaultHeightOfCell};
}

void QKCustomAuthoriseControllerVersionPrivate::
    expandableTableViewDidSelectExpandedRowAtIndexPathWithExpandedCell(
        QKExpandableTableView& table,
        const std::optional<NSIndexPath>&,
        platform::UITableViewCell& cell,
        long index) {
  const long row = cell.tag();
  table.collapseAll(true);
  _handleCellStatusChangedAtIndexPath(NSIndexPath::indexPathForRow(row, 0),
                                      index == 0 ? QKAuthorisePrivilegeOptionPackage::kAllowed
                                                 : QKAuthorisePrivilegeOptionPackage::kDenied);
}

void QKCustomAuthoriseControllerVersionPrivate::_handleCellStatusChangedAtIndexPath(
    const NSIndexPath& path,
    int64_t selectedStatus) {
  // Denying an option denies those that follow it.
  applyStatus(path.row, selectedStatus, QKAuthorisePrivilegeOptionPackage::kDenied);
}
