/*
 * Supplies the bar items, title texts and tool bar for a list's selection mode. Items and bar are
 * created on first request and then reused, so a state change retitles the same check-all item
 * that the navigation bar shows. A tap on an item runs the action given by the screen;
 * toggleAllCells then decides from the table's state which way to go. The screen passes later
 * state changes to handleSelectedStateChanged to keep the title right.
 */
#include "ui/widgets/QKSelectionModeControls.h"

#include "foundation/values/QKLocalizedString.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"
#include "ui/screens/QKBaseBackViewController.h"

using namespace platform;

namespace {

// The action is copied into the item's handler, so the item does not refer back to the controls
// object. An empty action makes the tap do nothing.
std::shared_ptr<UIBarButtonItem> textButton(const char* key, const QKSelectionModeControls::Action& action) {
  return QKBaseBackViewController::barButtonWithImageNamed("", QKUnity::getLocalizedString(key), 2, nullptr,
                                                           [action] {
                                                             if (action) action();
                                                           });
}

}  // namespace

const std::shared_ptr<UIBarButtonItem>& QKSelectionModeControls::cancelButtonItem() {
  if (!cancelButtonItem_) cancelButtonItem_ = textButton("cancel", cancelTaped_);
  return cancelButtonItem_;
}

const std::shared_ptr<UIBarButtonItem>& QKSelectionModeControls::checkAllButtonItem() {
  if (!checkAllButtonItem_) checkAllButtonItem_ = textButton("select all", checkAllTaped_);
  return checkAllButtonItem_;
}

const std::shared_ptr<QKBottomToolBar>& QKSelectionModeControls::bottomToolBar(
    const std::shared_ptr<QKBottomToolBarDataSource>& source,
    const std::shared_ptr<QKBottomToolBarDelegate>& delegate) {
  // Window, source and delegate are taken on the first call alone; later calls return the same bar
  // and ignore their arguments.
  if (!bottomToolBar_) {
    auto window = UIApplication::sharedApplication().keyWindow();
    bottomToolBar_ = QKBottomToolBar::bottomToolBarWithConfigUseBlock([&](QKBottomToolBarConfig& c) {
      c.setTopBorderColor()(UIColor::colorWithRed(198 / 255.0, 205 / 255.0, 215 / 255.0, 0.4));
      c.setParentView()(std::weak_ptr<UIView>(window));
      c.setDisplayTitle()(true);
      c.setShowAnimationDuration()(0.1);
    });
    bottomToolBar_->setDataSource(source);
    bottomToolBar_->setDelegate(delegate);
  }
  return bottomToolBar_;
}

void QKSelectionModeControls::showInNavigationItem(UINavigationItem& item, unsigned long selectedState) {
  // Done first so that the check-all item, made here if need be, has the right title before it is
  // shown.
  handleSelectedStateChanged(selectedState);
  item.setLeftBarButtonItems({checkAllButtonItem()});
  item.setRightBarButtonItems({cancelButtonItem()});
  item.setTitle(QKUnity::getLocalizedString("Select a document"));
}

void QKSelectionModeControls::handleSelectedStateChanged(unsigned long selectedState) {
  if (selectedState == QKSelectedStateSome || selectedState == QKSelectedStateNone)
    checkAllButtonItem()->setTitle(QKUnity::getLocalizedString("select all"));
  else if (selectedState == QKSelectedStateAll)
    checkAllButtonItem()->setTitle(QKUnity::getLocalizedString("unselect all"));
}

std::string QKSelectionModeControls::titleForCheckedCount(size_t count) {
  if (count == 0) return QKUnity::getLocalizedString("Select a document");
  // The count stands in the localised text's placeholder.
  std::string title = QKUnity::getLocalizedString("Select%@ items");
  // A count of 3 turns "Select%@ items" into "Select3 items"; a translation without the
  // placeholder is returned unchanged.
  if (auto at = title.find("%@"); at != std::string::npos) title.replace(at, 2, std::to_string(count));
  return title;
}

void QKSelectionModeControls::toggleAllCells(QKSelectableTableView& table) {
  // With some rows checked this selects the rest, so clearing a partial selection takes two calls.
  // An empty table stays at none and keeps taking the second branch.
  if (table.selectedState() == QKSelectedStateAll)
    table.deSelectAllCells();
  else
    table.selectAllCells();
}
