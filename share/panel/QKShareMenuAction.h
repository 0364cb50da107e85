#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"

class QKDelivery;
class QKShareMenuActionTableViewCell;
namespace platform {
class NSAttributedString;
}  // namespace platform

// The row class an action is shown with: the identifier the table registers
// and dequeues it under, and how to make one. A bare action has neither.
struct QKShareMenuCellClass {
  std::string reuseIdentifier;
  std::function<std::shared_ptr<QKShareMenuActionTableViewCell>(const std::string& identifier)>
      make;
};

// The data of one row of the share panel: its row class, height, place
// among the rows and what a tap does. Plain values made for one panel;
// main thread only.
class QKShareMenuAction : public platform::Object {
  QK_OBJECT(QKShareMenuAction)

 public:
  bool enable = true;
  bool isEnable() const { return enable; }
  int64_t tag = 0;
  // Greater first; equal priorities keep the order of adding.
  int64_t positionPriority = 0;
  // Runs once a tap on the row has closed the panel.
  std::function<void()> didTapedBlock;

  virtual bool canTapToDismissMenu() const { return false; }
  // Kept for the callers that set it: each kind of action answers
  // canTapToDismissMenu() itself.
  void setCanTapToDismissMenu(bool can) { storedCanTapToDismissMenu_ = can; }
  virtual double actionMenuHeight() const { return 44; }
  virtual QKShareMenuCellClass menuCellClass() const { return {}; }

 private:
  bool storedCanTapToDismissMenu_ = false;
};

class QKShareMenuTitleAction : public QKShareMenuAction {
  QK_OBJECT(QKShareMenuTitleAction)

 public:
  std::optional<std::string> title;
  platform::UIColor titleColor = platform::UIColor::blackColor();
  // Shown as a framed badge right of the title.
  std::optional<std::string> subtitle;
  platform::UIColor subtitleColor = platform::UIColor::blackColor();
  std::shared_ptr<platform::UIFont> font = platform::UIFont::systemFontOfSize(12);

  QKShareMenuCellClass menuCellClass() const override;
};

// A notice strip: kinds 0 to 3 (success, warning, failure, done).
class QKShareMenuTipsAction : public QKShareMenuAction {
  QK_OBJECT(QKShareMenuTipsAction)

 public:
  int64_t messageType = 0;
  std::optional<std::string> message;

  QKShareMenuCellClass menuCellClass() const override;
};

// One channel of the channel row. It does not know its channel: the tap
// block gets its index.
class QKShareMenuActionSubItem : public platform::Object {
  QK_OBJECT(QKShareMenuActionSubItem)

 public:
  // 0 QQ, 1 WeChat, 2 WeCom, 3 DingTalk, 4 copy link, 5 e-mail; any other
  // type gives a bare item, enabled whatever `enable` says.
  static std::shared_ptr<QKShareMenuActionSubItem> defaultSubItemWithType(int64_t type, bool enable);

  bool enabled = true;
  bool isEnabled() const { return enabled; }
  std::optional<std::string> icon;
  std::optional<std::string> HighlightIcon;
  std::optional<std::string> disableIcon;
  std::optional<std::string> title;
  platform::UIColor titleColor = platform::UIColor::colorWithRed(40 / 255.0, 46 / 255.0, 61 / 255.0, 1);
};

// The row of outside channels, as a grid.
class QKShareMenuSubItemsAction : public QKShareMenuAction {
  QK_OBJECT(QKShareMenuSubItemsAction)

 public:
  // 0 (and any other) square items on one sideways line; 1 the width split
  // by the items; 2 by itemMaxCountPerLine; 3 as 2, wrapped into lines.
  int64_t subItemsAlignment = 0;
  int64_t itemMaxCountPerLine = 4;
  double itemLineHeight = 100;
  std::vector<std::shared_ptr<QKShareMenuActionSubItem>> subItems;
  // Runs once a tap on an item has closed the panel: the item (none for an
  // index without one) and its index.
  std::function<void(const std::shared_ptr<QKShareMenuActionSubItem>&, long index)>
      didTapedSubItemBlock;

  // 1, but for layout 3 the items over itemMaxCountPerLine, rounded up.
  int64_t itemLines() const;
  // Kept for the callers that set it: itemLines() is always computed.
  void setItemLines(int64_t lines) { storedItemLines_ = lines; }
  double actionMenuHeight() const override { return itemLineHeight * static_cast<double>(itemLines()); }
  QKShareMenuCellClass menuCellClass() const override;

 private:
  int64_t storedItemLines_ = 0;
};

// A title with a one-line summary; taps close the panel while enabled.
class QKShareMenuDescriptionAction : public QKShareMenuAction {
  QK_OBJECT(QKShareMenuDescriptionAction)

 public:
  std::optional<std::string> title;
  platform::UIColor titleColor = platform::UIColor::colorWithRed(40 / 255.0, 46 / 255.0, 61 / 255.0, 1);
  platform::UIColor titleDisableColor =
      platform::UIColor::colorWithRed(146 / 255.0, 156 / 255.0, 169 / 255.0, 1);
  std::optional<std::string> subTitle;
  // Shown in place of subTitle when present.
  std::shared_ptr<platform::NSAttributedString> subAttributedTitle;
  platform::UIColor subTitleColor = platform::UIColor::colorWithRed(146 / 255.0, 156 / 255.0, 169 / 255.0, 1);
  platform::UIColor subTitleDisableColor =
      platform::UIColor::colorWithRed(146 / 255.0, 156 / 255.0, 169 / 255.0, 1);

  bool canTapToDismissMenu() const override { return enable; }
  double actionMenuHeight() const override { return 60; }
  QKShareMenuCellClass menuCellClass() const override;
};

class QKShareMenuCancelAction : public QKShareMenuAction {
  QK_OBJECT(QKShareMenuCancelAction)

 public:
  std::optional<std::string> title;
  platform::UIColor titleColor = platform::UIColor::blackColor();
  platform::UIColor titleHighlightColor = platform::UIColor::colorWithWhite(0.5);
  std::shared_ptr<platform::UIFont> titleFont = platform::UIFont::systemFontOfSize(16);

  bool canTapToDismissMenu() const override { return true; }
  double actionMenuHeight() const override { return 50; }
  QKShareMenuCellClass menuCellClass() const override;
};

// The link's name, code, time left and who may use it for what.
class QKShareMenuDeliveryAction : public QKShareMenuAction {
  QK_OBJECT(QKShareMenuDeliveryAction)

 public:
  std::shared_ptr<QKDelivery> delivery;

  bool canTapToDismissMenu() const override { return true; }
  double actionMenuHeight() const override { return 82; }
  QKShareMenuCellClass menuCellClass() const override;
};

// Visitors, views, downloads and the average viewing time (whole seconds)
// of a RedazEvude link, shown as they are.
class QKShareMenuRedazEvudeAction : public QKShareMenuAction {
  QK_OBJECT(QKShareMenuRedazEvudeAction)

 public:
  std::optional<std::string> downloadNum;
  std::optional<std::string> visitNum;
  std::optional<std::string> visitPeopleNum;
  std::optional<std::string> visitTime;

  double actionMenuHeight() const override { return 215; }
  QKShareMenuCellClass menuCellClass() const override;
};
