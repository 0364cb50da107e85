/*
 * Pairs each kind of action with the cell class that draws it, and works out the grid's line count
 * and the stock channel items. The table can register and make a row from the returned pair alone,
 * without knowing the concrete cell type. The title, tips, description and cancel cells cast the
 * action back to its kind when filled, so a pairing here and that cast must change together.
 */
#include "share/panel/QKShareMenuAction.h"

#include <cmath>

#include "foundation/values/QKLocalizedString.h"
#include "share/panel/QKShareMenuActionCells.h"
#include "share/panel/QKShareMenuActionDeliveryCell.h"
#include "share/panel/QKShareMenuActionSubItemsCell.h"

namespace {

template <class Cell>
QKShareMenuCellClass shareMenuCellClassOf() {
  // Both halves come from the same Cell, so an identifier can't be registered with another class's
  // factory.
  return {QKShareMenuActionTableViewCell::reuseIdentifierOf<Cell>(),
          &QKShareMenuActionTableViewCell::makeCell<Cell>};
}

}  // namespace

QKShareMenuCellClass QKShareMenuTitleAction::menuCellClass() const {
  return shareMenuCellClassOf<QKShareMenuActionTitleCell>();
}
QKShareMenuCellClass QKShareMenuTipsAction::menuCellClass() const {
  return shareMenuCellClassOf<QKShareMenuActionTipsCell>();
}
QKShareMenuCellClass QKShareMenuSubItemsAction::menuCellClass() const {
  return shareMenuCellClassOf<QKShareMenuActionSubItemsCell>();
}
QKShareMenuCellClass QKShareMenuDescriptionAction::menuCellClass() const {
  return shareMenuCellClassOf<QKShareMenuActionDescriptionCell>();
}
QKShareMenuCellClass QKShareMenuCancelAction::menuCellClass() const {
  return shareMenuCellClassOf<QKShareMenuActionCancelCell>();
}
QKShareMenuCellClass QKShareMenuDeliveryAction::menuCellClass() const {
  return shareMenuCellClassOf<QKShareMenuActionDeliveryCell>();
}
QKShareMenuCellClass QKShareMenuRedazEvudeAction::menuCellClass() const {
  return shareMenuCellClassOf<QKShareMenuActionRedazEvudeCell>();
}

int64_t QKShareMenuSubItemsAction::itemLines() const {
  if (subItemsAlignment != 3) return 1;
  // Single precision, rounded up, as the grid counts its lines.
  const float lines = static_cast<float>(subItems.size()) / static_cast<float>(itemMaxCountPerLine);
  // 5 items at 4 per line give 1.25, so 2 lines and, at the default itemLineHeight, a row 200
  // high. No items give 0 lines and no height. itemMaxCountPerLine must be above 0.
  return static_cast<int64_t>(std::ceil(lines));
}

std::shared_ptr<QKShareMenuActionSubItem> QKShareMenuActionSubItem::defaultSubItemWithType(
    int64_t type, bool enable) {
  struct Look {
    const char* title;
    bool localized;
    const char* image;
  };
  // The position in the table is the type number, so new entries belong at the end.
  static const Look kLooks[] = {
      {"QQ", false, "qk_share_action_sheet_qq"},
      {"Wechat", true, "qk_share_action_sheet_wechat"},
      {"WWork", true, "qk_share_action_sheet_wework"},
      {"DingTalk", true, "qk_share_action_sheet_dingtalk"},
      {"Copy link", true, "qk_share_action_sheet_copy"},
      {"Email", true, "qk_share_action_sheet_email"},
  };
  auto item = std::make_shared<QKShareMenuActionSubItem>();
  if (type < 0 || type >= static_cast<int64_t>(std::size(kLooks))) return item;
  const Look& look = kLooks[type];
  item->enabled = enable;
  item->title = look.localized ? QKUnity::getLocalizedString(std::string(look.title)) : look.title;
  item->icon = look.image;
  // Normal and pressed share one image; the disabled name is derived from it, as in
  // "qk_share_action_sheet_qq_disable".
  item->HighlightIcon = look.image;
  item->disableIcon = std::string(look.image) + "_disable";
  return item;
}
