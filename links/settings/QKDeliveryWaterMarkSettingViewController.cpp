/*
 * Runs a one-row table and checks its text when the bar button is tapped. The button leads to
 * confirmButtonTaped, which asks _shouldConfirm and, if nothing is wrong, pops the screen and
 * passes the text to the caller's block. The text lives only in the input row, which the table and
 * the check share. The limits must be set before confirming, as a maximum left at 0 refuses all
 * but empty text.
 */
#include "links/settings/QKDeliveryWaterMarkSettingViewController.h"

#include "foundation/ui/QKTableViewHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "foundation/values/QKStringValidators.h"
#include "links/settings/QKDeliverySettingColors.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UINavigationItem.h"
#include "ui/screens/QKHUDHelper.h"

QK_CLASS(QKDeliveryWaterMarkSettingViewController, QKBaseTableViewController);

namespace {

std::string waterMarkScreenText(const char* key) {
  return QKUnity::getLocalizedString(std::string(key));
}

}  // namespace

// Built on first use and then kept, so the table gets the same row at each reload and typed text
// survives.
const std::shared_ptr<QKDeliveryTextEditTableViewCell>&
QKDeliveryWaterMarkSettingViewController::inputCell() {
  if (!inputCell_) {
    inputCell_ = std::make_shared<QKDeliveryTextEditTableViewCell>();
    inputCell_->setPlaceHolder(waterMarkScreenText("Please input watermark content"));
  }
  return inputCell_;
}

void QKDeliveryWaterMarkSettingViewController::prepare() {
  QKBaseTableViewController::prepare();
  setTitle(waterMarkScreenText("Add offline watermark"));
  tableView()->setSeparatorStyle(platform::UITableViewCellSeparatorStyle::None);
  auto insets = tableView()->contentInset();
  insets.top = 22;
  tableView()->setContentInset(insets);
  // The button's handler holds the screen weakly; a strong pointer would make screen, navigation
  // item, button and handler keep each other alive.
  std::weak_ptr<QKDeliveryWaterMarkSettingViewController> weak =
      sharedAs<QKDeliveryWaterMarkSettingViewController>();
  navigationItem()->setRightBarButtonItem(std::make_shared<platform::UIBarButtonItem>(
      waterMarkScreenText("determine"), platform::UIBarButtonItemStyle::Plain,
      [weak](const std::shared_ptr<platform::UIBarButtonItem>&) {
        if (auto screen = weak.lock()) screen->confirmButtonTaped();
      }));
}

std::shared_ptr<platform::UITableViewCell>
QKDeliveryWaterMarkSettingViewController::tableViewCellForRowAtIndexPath(
    platform::UITableView& table, const platform::NSIndexPath& path) {
  qk_addLinesForCell(table, *inputCell(), path,
                     QKCellLines{.leftMargin = 0,
                                 .lineColor = qk_deliverySettingRGB(198, 205, 215, 0.4),
                                 .needHeaderLine = true,
                                 .needFooterLine = true});
  return inputCell();
}

bool QKDeliveryWaterMarkSettingViewController::_shouldConfirm() const {
  // The conditional yields a temporary string, which the reference keeps alive to the end of the
  // method.
  const std::string& text = inputCell_ ? inputCell_->text() : std::string();
  const long length = static_cast<long>(qk_utf16Length(text));
  if (length > maximumTextLength_) {
    QKHUDHelper::showToastWithMessage(QKUnity::stringWithObjectFormat(
        waterMarkScreenText("Can only enter up to %@ characters"), std::to_string(maximumTextLength_)));
    return false;
  }
  if (length < minimumTextLength_) {
    QKHUDHelper::showToastWithMessage(waterMarkScreenText("Please enter the content"));
    return false;
  }
  // Without a list of characters this rule is skipped.
  if (illegal_ && qk_isIncludeSpecialCharacters(text, *illegal_)) {
    QKHUDHelper::showToastWithMessage(waterMarkScreenText("English symbols are not supported"));
    return false;
  }
  return true;
}

// Makes the row first, since the text is read from it below even if the table never asked for it.
void QKDeliveryWaterMarkSettingViewController::confirmButtonTaped() {
  (void)inputCell();
  if (!_shouldConfirm()) return;
  // Text and block are copied before the pop, so handing on needs nothing from a screen that is
  // already gone.
  const std::string text = inputCell_->text();
  auto block = confirmBlock_;
  naviPopBack();
  // Called after the pop, so whatever the block shows starts from the screen below.
  if (block) block(text);
}
