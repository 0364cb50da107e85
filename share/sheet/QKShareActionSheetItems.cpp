/*
 * Builds the ready-made items of the older share sheet: the channels, copied from the panel's own
 * sub-items so that titles and icons agree, and the two link functions. Both lists go through one
 * helper that fills in the icon names.
 */
#include "share/sheet/QKShareActionSheetItems.h"

#include "foundation/values/QKLocalizedString.h"

namespace {

// The icon name is copied into the item, so the caller may pass a pointer into a temporary string.
std::shared_ptr<QKShareActionSheetItem> sheetItem(const std::string& title, const char* icon, bool enabled) {
  auto item = std::make_shared<QKShareActionSheetItem>();
  item->title = title;
  item->icon = icon;
  item->HighlightIcon = icon;
  // The disabled picture is found by name: an icon "x" needs an image "x_disable" beside it.
  item->disableIcon = std::string(icon) + "_disable";
  item->enabled = enabled;
  return item;
}

}  // namespace

std::vector<std::shared_ptr<QKShareActionSheetItem>> QKShareActionSheetItem::defaultShareItemsWithEnabled(
    bool enabled) {
  // The panel's channel types, in the sheet's order.
  std::vector<std::shared_ptr<QKShareActionSheetItem>> items;
  // The order here is the index that the sheet reports on a tap. Types 1 and 0 are swapped against
  // their numbers, so an index is not a type.
  for (int64_t type : {1, 0, 2, 3, 4, 5}) {
    auto channel = QKShareMenuActionSubItem::defaultSubItemWithType(type, enabled);
    items.push_back(sheetItem(channel->title.value_or(""), channel->icon.value_or("").c_str(), enabled));
  }
  return items;
}

std::vector<std::shared_ptr<QKShareActionSheetItem>> QKShareActionSheetItem::defaultFunctionItems() {
  return {sheetItem(QKUnity::getLocalizedString(std::string("Create link")),
                    "qk_share_action_sheet_create_delivery", true),
          sheetItem(QKUnity::getLocalizedString(std::string("Historic Links")),
                    "qk_share_action_sheet_history_delivery", true)};
}
