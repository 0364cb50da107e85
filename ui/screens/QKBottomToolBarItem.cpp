/*
 * Fills bottom bar items from a fixed table of common types. A type number picks a row, whose
 * image names, title key and sheet image names the constructor turns into images, localized text
 * and optional names; colours and flags are the same for every type. The resulting fields are
 * plain starting values that a screen can change before the bar draws the item.
 */
#include "ui/screens/QKBottomToolBarItem.h"

#include "foundation/ui/QKColorHelper.h"
#include "foundation/values/QKLocalizedString.h"

namespace {

using CommonType = QKBottomToolBarItem::CommonType;

// Indexed by type - 1. A normal image doubles as the highlighted one and,
// unless given, the selected one.
constexpr CommonType kToolBarCommonTypes[] = {
    {"qk_bottom_bar_download_normal", nullptr, "qk_bottom_bar_download_disable", nullptr,
     "download", "qk_actionsheet_download", "qk_actionsheet_download_selected"},
    {"offline_cancel_normal", "offline_cancel_click", "offline_cancel_disable",
     "offline_cancel_click", "Cancel offline", "qk_actionsheet_delete",
     "qk_actionsheet_delete_selected"},
    {"qk_bottom_bar_collect_normal", nullptr, "qk_bottom_bar_collect_disable",
     "qk_bottom_bar_uncollect_normal", "Add To Favorite", "qk_actionsheet_collect",
     "qk_actionsheet_collect_seleted"},
    {"qk_bottom_bar_delete_normal", nullptr, "qk_bottom_bar_delete_disable", nullptr, "delete",
     "qk_actionsheet_delete", "qk_actionsheet_delete_selected"},
    {"qk_bottom_bar_move_normal", nullptr, "qk_bottom_bar_move_disabled", nullptr, "share it",
     "qk_actionsheet_share", "qk_actionsheet_share_selected"},
    {"qk_bottom_bar_copy_normal", nullptr, "qk_bottom_bar_copy_disable", nullptr, "copy",
     "qk_actionsheet_copy", "qk_actionsheet_copy_selected"},
    {"qk_bottom_bar_move_normal", nullptr, "qk_bottom_bar_move_disable", nullptr, "mobile",
     "qk_actionsheet_move", "qk_actionsheet_move_selected"},
    {"qk_bottom_bar_update_normal", nullptr, "qk_bottom_bar_update_disable", nullptr, "update",
     "qk_actionsheet_update", "qk_actionsheet_update_selected"},
    {"qk_bottom_bar_comment_normal", nullptr, "qk_bottom_bar_comment_disabled", nullptr, "Comments",
     "qk_actionsheet_comment", "qk_actionsheet_comment_selected"},
    {"qk_bottom_bar_open_normal", nullptr, "qk_bottom_bar_open_normal", nullptr,
     "Third-party application opens", "qk_actionsheet_openother",
     "qk_actionsheet_openother_selected"},
    {"currentversion_normal", nullptr, "currentversion_normal", nullptr, "To the current",
     "qk_actionsheet_setVersion", "qk_actionsheet_setVersion"},
    {"qk_bottom_bar_more_normal", nullptr, "qk_bottom_bar_more_disabled", nullptr, "More", nullptr,
     nullptr},
    {"qk_bottom_bar_uncollect_normal", nullptr, "qk_bottom_bar_uncollect_normal", nullptr,
     "Unsubscribe", "qk_actionsheet_uncollect", "qk_actionsheet_uncollect_selected"},
    {"qk_bottom_bar_copy_normal", nullptr, "qk_bottom_bar_copy_disable", nullptr, "Create Copy",
     "qk_actionsheet_create_copy", "qk_actionsheet_create_copy_selected"},
    {nullptr, nullptr, nullptr, nullptr, "Docs edit", "qk_actionsheet_coedit",
     "qk_actionsheet_coedit_selected"},
    {nullptr, nullptr, nullptr, nullptr, "Online_editing", "qk_actionsheet_coedit",
     "qk_actionsheet_coedit_selected"},
    {nullptr, nullptr, nullptr, nullptr, "Exchange", "qk_actionsheet_exchange",
     "qk_actionsheet_exchange_selected"},
    {"qk_bottom_bar_exchange_retry_normal", nullptr, "qk_bottom_bar_exchange_retry_disable",
     nullptr, "exchangeRetry", "qk_actionsheet_update", "qk_actionsheet_update_selected"},
    {"qk_bottom_bar_exchange_save_normal", nullptr, "qk_bottom_bar_exchange_save_disable", nullptr,
     "exchangeSave", "qk_actionsheet_update", "qk_actionsheet_update_selected"},
};

// Table rows use null for an image they lack, and such a state simply gets no image.
std::shared_ptr<platform::UIImage> toolBarImage(const char* name) {
  return name ? platform::UIImage::imageNamed(name) : nullptr;
}

// The null check is required, since building a std::string from a null pointer is undefined.
std::optional<std::string> toolBarText(const char* value) {
  return value ? std::optional<std::string>(value) : std::nullopt;
}

}  // namespace

// Types run from 1 to 19, one for each row, so type 12 reads row 11, the "More" entry. A new row
// needs the upper bound raised with it. The pointer refers to static data, so it stays valid and
// is not to be freed.
const QKBottomToolBarItem::CommonType* QKBottomToolBarItem::commonType(long type) {
  if (type < 1 || type > 19) return nullptr;
  return &kToolBarCommonTypes[type - 1];
}

// A type outside the table still gives a usable item: white backgrounds, the standard title
// colours, enabled and not selected, but without images or titles, for the caller to fill in.
QKBottomToolBarItem::QKBottomToolBarItem(long commonTypeValue) {
  auto white = platform::UIColor::whiteColor();
  normolBackgroundColor = highlightBackgroundColor = disableBackgroundColor =
      selectedBackgroundColor = white;
  if (const auto* common = commonType(commonTypeValue)) {
    normolImage = toolBarImage(common->normal);
    // Type 2 brings its own highlighted image, while type 1 has none and shows its normal one.
    highlightImage = toolBarImage(common->highlight ? common->highlight : common->normal);
    // There is no fallback here: a row without a disabled image leaves this state empty. Types 15
    // to 17 name no bar images at all and get by with their title and sheet images.
    disableImage = toolBarImage(common->disable);
    selectedImage = toolBarImage(common->selected ? common->selected : common->normal);
    // The key is used without a null check, unlike the image names, so each row must have one.
    std::string title = QKUnity::getLocalizedString(std::string(common->titleKey));
    normalTitle = highlightTitle = selectedTitle = disableTitle = title;
    // Empty for the "More" row, which names no sheet images.
    bigImageName = toolBarText(common->bigImage);
    selectedBigImageName = toolBarText(common->selectedBigImage);
  }
  // The table has no column for a disabled sheet image, so a screen that wants one sets it on the
  // item itself.
  disableBigImageName.reset();
  normalTitleColor = highlightTitleColor = selectedTitleColor = qk_colorWithHexString("#586777");
  disableTitleColor = qk_colorWithHexString("#B9C0C6");
  // Keeps the number as given, even when it matched no row, so a screen can still tell its own
  // items apart by type.
  type = commonTypeValue;
  selected = false;
  enable = true;
}

// Makes a new item at each call, so disabling or selecting one does not affect another of the same
// type. The bar calls this for its More slot whenever it fills that cell.
std::shared_ptr<QKBottomToolBarItem> QKBottomToolBarItem::itemWithCommonType(long type) {
  return std::make_shared<QKBottomToolBarItem>(type);
}
