#include "ui/widgets/QKOptionsController.h"

#include "foundation/ui/QKTableViewHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "foundation/values/QKStringValidators.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UINavigationItem.h"
#include "ui/screens/QKHUDHelper.h"
#include "ui/widgets/QKOptionsTableViewCell.h"

QK_CLASS(QKOptionsController, QKBaseBackViewController);

namespace {

constexpr const char* kPleaseReEnter = "Please re-enter";

void showMessageOr(const std::optional<std::string>& message, const char* fallbackKey) {
  QKHUDHelper::showToastWithMessage(qk_isEmptyWithString(message)
                                        ? QKUnity::getLocalizedString(fallbackKey)
                                        : *message);
}

bool numberInBounds(const QKOptionsItem& item, int64_t minimum, int64_t maximum) {
  int64_t number = qk_integerValue(item.value().value_or(""));
  if (number >= minimum && number <= maximum) return true;
  showMessageOr(item.promptMessage(), kPleaseReEnter);
  return false;
}

bool textPasses(const QKTextOptionsItem& item) {
  std::string text = item.value().value_or("");
  long length = static_cast<long>(platform::utf16Length(text));
  // A broken length limit refuses even without its own message.
  std::optional<std::string> pending;
  if (item.minimumTextLength() >= 1 && length < item.minimumTextLength())
    pending = qk_isEmptyWithString(item.minBeyondPromptPMessage())
                  ? QKUnity::getLocalizedString(kPleaseReEnter)
                  : *item.minBeyondPromptPMessage();
  if (item.maximumTextLength() >= 1 && length > item.maximumTextLength())
    pending = qk_isEmptyWithString(item.maxBeyondPromptPMessage())
                  ? QKUnity::getLocalizedString(kPleaseReEnter)
                  : *item.maxBeyondPromptPMessage();
  if (pending) {
    QKHUDHelper::showToastWithMessage(pending);
    return false;
  }
  if (!qk_isEmptyWithString(item.allowedRegex()) &&
      !qk_matchWithRegular(text, std::string_view(*item.allowedRegex()))) {
    showMessageOr(item.promptMessage(), kPleaseReEnter);
    return false;
  }
  if (qk_isIncludeSpecialCharacters(text, item.illegalSpecialCharacters())) {
    QKHUDHelper::showToastWithMessage(QKUnity::getLocalizedString("Invalid data"));
    return false;
  }
  return true;
}

}  // namespace

std::shared_ptr<QKOptionsController> QKOptionsController::optionsControllerWithTitle(
    std::optional<std::string> title) {
  return std::make_shared<QKOptionsController>(std::move(title));
}

const std::shared_ptr<platform::UITableView>& QKOptionsController::tableView() {
  if (tableView_) return tableView_;
  tableView_ = std::make_shared<platform::UITableView>(platform::CGRect{},
                                                       platform::UITableViewStyle::Plain);
  auto self = sharedAs<QKOptionsController>();
  tableView_->setDataSource(self);
  tableView_->setDelegate(self);
  tableView_->setRowHeight(50);
  tableView_->setEstimatedRowHeight(0);
  tableView_->setSeparatorStyle(platform::UITableViewCellSeparatorStyle::None);
  tableView_->registerClassForCellReuseIdentifier<QKOptionsTableViewCell>(
      QKCellConventions::reuseIdentifierFor<QKOptionsTableViewCell>());
  tableView_->registerClassForCellReuseIdentifier<QKOptionsNumberTableViewCell>(
      QKCellConventions::reuseIdentifierFor<QKOptionsNumberTableViewCell>());
  tableView_->registerClassForCellReuseIdentifier<QKOptionsTextTableViewCell>(
      QKCellConventions::reuseIdentifierFor<QKOptionsTextTableViewCell>());
  tableView_->registerClassForCellReuseIdentifier<QKOptionsTimeTableViewCell>(
      QKCellConventions::reuseIdentifierFor<QKOptionsTimeTableViewCell>());
  return tableView_;
}

void QKOptionsController::reloadData() {
  tableView()->reloadData();
}

void QKOptionsController::viewDidLoad() {
  QKBaseBackViewController::viewDidLoad();
  setTitle(displayTitle_.value_or(""));
  view()->addSubview(tableView());
  std::weak_ptr<QKOptionsController> weak = sharedAs<QKOptionsController>();
  navigationItem()->setRightBarButtonItem(std::make_shared<platform::UIBarButtonItem>(
      QKUnity::getLocalizedString("determine"), platform::UIBarButtonItemStyle::Plain,
      [weak](const std::shared_ptr<platform::UIBarButtonItem>&) {
        if (auto self = weak.lock()) self->confirmButtonTaped();
      }));
  viewWillLayoutSubviews();
  reloadData();
}

void QKOptionsController::viewWillLayoutSubviews() {
  QKBaseBackViewController::viewWillLayoutSubviews();
  if (tableView_) tableView_->setFrame(view()->bounds());
}

long QKOptionsController::tableViewNumberOfRowsInSection(platform::UITableView&, long) {
  return itemGroup_ ? static_cast<long>(itemGroup_->itemsCount()) : 0;
}

std::shared_ptr<platform::UITableViewCell> QKOptionsController::tableViewCellForRowAtIndexPath(
    platform::UITableView& table,
    const platform::NSIndexPath& path) {
  auto item = itemGroup_ ? itemGroup_->itemAtIndex(path.row) : nullptr;
  auto identifier = QKOptionsTableViewCell::reuseIdentifierWithItem(item);
  // An item of an unknown kind shows as a plain row rather than none.
  auto cell = std::dynamic_pointer_cast<QKOptionsTableViewCell>(table.dequeueReusableCellWithIdentifier(
      identifier.value_or(QKCellConventions::reuseIdentifierFor<QKOptionsTableViewCell>()), path));
  cell->setItem(item);
  if (auto* text = dynamic_cast<QKTextOptionsItem*>(item.get())) {
    auto* textCell = dynamic_cast<QKOptionsTextTableViewCell*>(cell.get());
    if (textCell)
      textCell->setMaxLength(
          static_cast<unsigned long>(std::max<long>(0, text->maximumTextLength())));
  }
  std::weak_ptr<QKOptionsController> weak = sharedAs<QKOptionsController>();
  cell->setCheckBoxButtonTapedBlock([weak, path] {
    if (auto self = weak.lock()) self->selectItemAtIndexPath(path);
  });
  qk_addLinesForCell(
      table, *cell, path,
      QKCellLines{.lineColor = platform::UIColor::colorWithRed(198 / 255.0, 205 / 255.0,
                                                               215 / 255.0, 0.4),
                  .needHeaderLine = true,
                  .needFooterLine = true});
  return cell;
}

void QKOptionsController::scrollViewDidScroll(platform::UIScrollView&) {
  endEditingOnKeyWindow();
}

void QKOptionsController::selectItemAtIndexPath(const platform::NSIndexPath& path) {
  endEditingOnKeyWindow();
  if (!itemGroup_) return;
  itemGroup_->setIndexOfSelectedItem(static_cast<unsigned long>(path.row));
  if (selectItemBlock_) {
    auto block = selectItemBlock_;
    block(itemGroup_);
  }
  reloadData();
}

void QKOptionsController::confirmButtonTaped() {
  endEditingOnKeyWindow();
  if (!shouldConfirm()) return;
  auto keep = sharedAs<QKOptionsController>();  // going back may drop the last owner
  naviPopBack();
  if (confirmBlock_) {
    auto block = confirmBlock_;
    block(itemGroup_);
  }
}

bool QKOptionsController::shouldConfirm() const {
  if (!itemGroup_ || !itemGroup_->selectedItem()) return false;
  const auto& item = *itemGroup_->selectedItem();
  if (auto* number = dynamic_cast<const QKNumberOptionsItem*>(&item))
    return numberInBounds(item, number->minimumNumber(), number->maximumNumber());
  if (auto* text = dynamic_cast<const QKTextOptionsItem*>(&item)) return textPasses(*text);
  if (auto* time = dynamic_cast<const QKTimeOptionsItem*>(&item))
    return numberInBounds(item, time->minimumNumber(), time->maximumNumber());
  return true;
}
