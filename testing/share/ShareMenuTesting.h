#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"
#include "share/panel/QKShareMenu.h"
#include "share/panel/QKShareMenuActionSubItemsCell.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"

namespace qktest {

// The share panel's rows and channels as a person meets them.

inline std::shared_ptr<QKShareMenuActionTableViewCell> shareMenuRow(QKShareMenu& menu, long row) {
  auto& table = *menu.contentView()->tableView();
  table.layoutIfNeeded();
  return std::dynamic_pointer_cast<QKShareMenuActionTableViewCell>(
      table.cellForRowAtIndexPath(platform::NSIndexPath{0, row}));
}

inline std::shared_ptr<QKShareMenuActionSubItemsCell> shareMenuChannelRow(QKShareMenu& menu) {
  for (long row = 0; row < static_cast<long>(menu.contentView()->actions().size()); ++row) {
    if (auto cell = std::dynamic_pointer_cast<QKShareMenuActionSubItemsCell>(shareMenuRow(menu, row)))
      return cell;
  }
  return nullptr;
}

// A tap on a row: the table's selection, when a finger reaches the row.
inline bool tapShareMenuRow(QKShareMenu& menu, long row) {
  auto cell = shareMenuRow(menu, row);
  if (!cell || !canTouch(*cell)) return false;
  return tapRow(*menu.contentView()->tableView(), platform::NSIndexPath{0, row}).has_value();
}

// A tap on the channel at the index; false when it takes no touches.
inline bool tapShareMenuChannel(QKShareMenu& menu, long index) {
  auto row = shareMenuChannelRow(menu);
  if (!row) return false;
  row->collectionView()->layoutIfNeeded();
  return row->collectionView()->selectItemByTouch(platform::NSIndexPath::indexPathForItem(index, 0));
}

// Until no panel stands in the key window (the slide-out has ended).
inline bool waitForShareMenuToLeave() {
  return pumpUntil([] { return QKShareMenu::shownMenu() == nullptr; });
}

}  // namespace qktest
