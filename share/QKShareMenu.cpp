/*
 * Builds a bottom sheet from a list of actions and reports taps back to the blocks that the
 * actions carry. The caller makes a menu, adds its actions and then calls show, which builds the
 * views once from that list, puts the menu in the key window and lays it out. The views and the
 * layout meet in rows_: build records each row's view, height and kind, and layoutSubviews places
 * the subviews by kind, relying on the order in which build added them. A tap dismisses the menu
 * before the action's block runs.
 */
#include "share/QKShareMenu.h"

#include <algorithm>
#include <cmath>

#include "foundation/values/QKLocalizedString.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"

using platform::CGRect;
using platform::UIButton;
using platform::UIColor;
using platform::UILabel;
using platform::UIView;

namespace share_menu {
namespace {

constexpr double kTitleHeight = 64;
constexpr double kDescriptionHeight = 64;
constexpr double kCancelHeight = 52;
constexpr double kSideMargin = 16;

// Channels are given as 0 to 255 and divided by 255.0, so the division is not an integer one: 40
// becomes about 0.157, not 0.
UIColor rgb(int red, int green, int blue, double alpha = 1) {
  return UIColor::colorWithRed(red / 255.0, green / 255.0, blue / 255.0, alpha);
}

std::string localized(const std::optional<std::string>& key) {
  return QKUnity::getLocalizedString(key);
}

std::shared_ptr<UILabel> label(const std::string& text, double size, UIColor color) {
  auto label = std::make_shared<UILabel>();
  label->setText(text);
  label->setFont(platform::UIFont::systemFontOfSize(size));
  label->setTextColor(color);
  label->setTextAlignment(platform::NSTextAlignment::kCenter);
  return label;
}

// Holds the menu on show weakly, so this record never keeps a menu alive; once the menu is
// destroyed, lock gives null.
std::weak_ptr<QKShareMenu>& shown() {
  static std::weak_ptr<QKShareMenu> menu;
  return menu;
}

struct ItemLook {
  const char* title;
  const char* image;
};

// Titles here are localization keys, translated only when build makes the labels. A type outside 0
// to 5 gets empty strings.
ItemLook lookOf(long type) {
  switch (type) {
    case 0:
      return {"QQ", "qk_share_qq"};
    case 1:
      return {"Wechat", "qk_share_wechat"};
    case 2:
      return {"WWork", "qk_share_wwork"};
    case 3:
      return {"DingTalk", "qk_share_dingtalk"};
    case 4:
      return {"Copy link", "qk_share_copy_link"};
    case 5:
      return {"Email", "qk_share_email"};
    default:
      return {"", ""};
  }
}

}  // namespace
}  // namespace share_menu

using namespace share_menu;

// Type 4, for example, gives the title "Copy link" and the icons "qk_share_copy_link" and
// "qk_share_copy_link_disabled"; build picks one of the two icons by the enable flag.
std::shared_ptr<QKShareMenuActionSubItem> QKShareMenuActionSubItem::defaultSubItemWithType(
    long type, bool enable) {
  auto item = std::make_shared<QKShareMenuActionSubItem>();
  const ItemLook look = lookOf(type);
  item->type = type;
  item->enable = enable;
  item->title = look.title;
  item->imageName = look.image;
  item->disabledImageName = std::string(look.image) + "_disabled";
  return item;
}

// The block edits the menu's own config in place, before anything is built; an empty block leaves
// the defaults.
std::shared_ptr<QKShareMenu> QKShareMenu::shareMenuWithConfigUseBlock(
    const std::function<void(Config&)>& block) {
  auto menu = std::make_shared<QKShareMenu>();
  if (block) block(menu->config_);
  return menu;
}

std::shared_ptr<QKShareMenu> QKShareMenu::shownMenu() {
  return shown().lock();
}

void QKShareMenu::addAction(const std::shared_ptr<QKShareMenuAction>& action) {
  if (action) actions_.push_back(action);
}

// Without a key window nothing happens, and a menu already on show stays. Otherwise the earlier
// menu is dismissed first, so one menu at a time is recorded as shown.
void QKShareMenu::show() {
  auto window = platform::UIApplication::sharedApplication().keyWindow();
  if (!window) return;
  if (auto previous = shownMenu()) previous->dismiss();
  build();
  setFrame(window->bounds());
  window->addSubview(sharedAs<QKShareMenu>());
  shown() = sharedAs<QKShareMenu>();
  // Forces the layout now, so the rows have their frames when show returns.
  setNeedsLayout();
  layoutIfNeeded();
}

// Clears the record only if it names this menu, so a late dismiss of an older menu does not hide
// the one shown after it.
void QKShareMenu::dismiss() {
  if (shownMenu().get() == this) shown().reset();
  removeFromSuperview();
}

void QKShareMenu::tapped(const std::shared_ptr<QKShareMenuAction>& action) {
  if (!action->canTapToDismissMenu()) return;
  // Removal from the window can drop the last other reference to the menu. Holding it here keeps
  // the buttons alive, and with them the closure that owns the action, until the block has run.
  auto keep = sharedAs<QKShareMenu>();
  dismiss();
  if (action->didTapedBlock) action->didTapedBlock();
}

// Starts from empty row lists and reads actions_ once, so an action added after show has no row
// until the menu is shown again.
void QKShareMenu::build() {
  for (const auto& row : rows_) row.view->removeFromSuperview();
  rows_.clear();
  buttons_.clear();
  descriptionLabels_.clear();
  setBackgroundColor(rgb(0, 0, 0, 0.4));
  sheet_ = std::make_shared<UIView>();
  sheet_->setBackgroundColor(config_.backgroundColor);
  addSubview(sheet_);
  // The menu owns the buttons and the buttons own their closures; a strong pointer in a closure
  // would close that circle and the menu would never be freed.
  std::weak_ptr<QKShareMenu> weak = sharedAs<QKShareMenu>();
  for (const auto& action : actions_) {
    if (auto title = std::dynamic_pointer_cast<QKShareMenuTitleAction>(action)) {
      auto row = std::make_shared<UIView>();
      auto heading = label(localized(title->title), 17, title->titleColor.value_or(rgb(40, 46, 61)));
      heading->setTag(1);
      auto subtitle = label(localized(title->subtitle), 13,
                            title->subtitleColor.value_or(rgb(146, 156, 169)));
      subtitle->setTag(2);
      row->addSubview(heading);
      row->addSubview(subtitle);
      rows_.push_back({row, kTitleHeight, RowKind::title});
    } else if (auto grid = std::dynamic_pointer_cast<QKShareMenuSubItemsAction>(action)) {
      auto row = std::make_shared<UIView>();
      // At least one item a line, which keeps the division below from dividing by zero. The line
      // count rounds up: with 4 a line, 5 items give (5 + 3) / 4 = 2 lines and 8 items give 11 / 4
      // = 2.
      const long perLine = std::max(1L, grid->itemMaxCountPerLine);
      const long lines = (static_cast<long>(grid->subItems.size()) + perLine - 1) / perLine;
      for (size_t index = 0; index < grid->subItems.size(); ++index) {
        const auto item = grid->subItems[index];
        auto button = UIButton::buttonWithType(platform::UIButtonType::Custom);
        // The icon, with the channel's name under it.
        auto name = label(localized(item->title), 13,
                          item->enable ? rgb(40, 46, 61) : rgb(146, 156, 169));
        button->setImage(platform::UIImage::imageNamed(item->enable ? item->imageName
                                                                   : item->disabledImageName),
                         platform::UIControlStateNormal);
        button->setEnabled(item->enable);
        button->setTag(static_cast<long>(index));
        button->addAction(
            [weak, grid, item, index](platform::UIControl&, const platform::UIEvent*) {
              auto menu = weak.lock();
              // The flag is read again at the tap, because the item is shared with the caller and
              // may have been disabled since the button was made.
              if (!menu || !item->enable) return;
              menu->dismiss();
              if (grid->didTapedSubItemBlock) grid->didTapedSubItemBlock(item, static_cast<long>(index));
            },
            platform::UIControlEventTouchUpInside);
        row->addSubview(button);
        row->addSubview(name);
        buttons_.push_back(button);
      }
      // An empty grid counts zero lines but still takes the height of one. Five items at 4 a line
      // and 100 high give 200.
      rows_.push_back({row, std::max(1L, lines) * grid->itemLineHeight, RowKind::grid});
    } else {
      auto button = UIButton::buttonWithType(platform::UIButtonType::Custom);
      double height = kCancelHeight;
      RowKind kind = RowKind::button;
      if (auto description = std::dynamic_pointer_cast<QKShareMenuDescriptionAction>(action)) {
        height = kDescriptionHeight;
        kind = RowKind::description;
        // Two lines within the margins: the summary is longer than a row.
        auto text = label(localized(description->title), 14, rgb(146, 156, 169));
        text->setNumberOfLines(2);
        text->setTextAlignment(platform::NSTextAlignment::kLeft);
        // Set after the plain text, so a styled text takes the label over when there is one.
        if (description->subAttributedTitle) text->setAttributedText(description->subAttributedTitle);
        button->addSubview(text);
        descriptionLabels_.push_back(text);
      } else if (auto cancel = std::dynamic_pointer_cast<QKShareMenuCancelAction>(action)) {
        button->setTitle(localized(cancel->title), platform::UIControlStateNormal);
        button->setTitleColor(rgb(40, 46, 61), platform::UIControlStateNormal);
      }
      button->setEnabled(action->enable);
      button->addAction(
          [weak, action](platform::UIControl&, const platform::UIEvent*) {
            if (auto menu = weak.lock()) menu->tapped(action);
          },
          platform::UIControlEventTouchUpInside);
      rows_.push_back({button, height, kind});
      buttons_.push_back(button);
    }
    // Each branch above pushes exactly one row, so back() is the row of this action.
    sheet_->addSubview(rows_.back().view);
  }
}

void QKShareMenu::layoutSubviews() {
  UIView::layoutSubviews();
  // A layout pass can come before build has made the sheet; there is nothing to place then.
  if (!sheet_) return;
  const CGRect frame = bounds();
  double total = 0;
  for (const auto& row : rows_) total += row.height;
  // The sheet sits on the bottom edge. Rows of 64, 200 and 52 make 316, so in a height of 667 the
  // sheet starts at 351.
  sheet_->setFrame({0, frame.size.height - total, frame.size.width, total});
  double y = 0;
  const double width = frame.size.width;
  for (const auto& row : rows_) {
    row.view->setFrame({0, y, width, row.height});
    y += row.height;
    const auto& subviews = row.view->subviews();
    switch (row.kind) {
      case RowKind::title:
        // The heading is first and the subtitle second, in the order build added them.
        subviews[0]->setFrame({kSideMargin, 12, width - 2 * kSideMargin, 22});
        subviews[1]->setFrame({kSideMargin, 36, width - 2 * kSideMargin, 18});
        break;
      case RowKind::grid: {
        // Four items a line, each a cell of the width.
        const double cell = (width - 2 * kSideMargin) / 4;
        // Subviews come in pairs, a button and then its name, so item 3 is at 6 and 7. The index +
        // 1 bound keeps a pair from being read past the end.
        for (size_t index = 0; index + 1 < subviews.size(); index += 2) {
          const size_t item = index / 2;
          const double x = kSideMargin + static_cast<double>(item % 4) * cell;
          const double y = std::floor(static_cast<double>(item) / 4) * 100;
          subviews[index]->setFrame({x, y + 12, cell, 52});
          subviews[index + 1]->setFrame({x, y + 68, cell, 20});
        }
        break;
      }
      case RowKind::description:
        for (const auto& text : descriptionLabels_) {
          // All description labels share one list, so the label of this row is found by its
          // superview and not by its position.
          if (text->superview() == row.view) {
            text->setFrame({kSideMargin, 8, width - 2 * kSideMargin, row.height - 16});
          }
        }
        break;
      case RowKind::button:
        break;
    }
  }
}
