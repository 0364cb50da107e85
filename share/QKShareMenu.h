#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/UIColor.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIView.h"

namespace platform {
class NSAttributedString;
}  // namespace platform

// One row of the share panel. A tap on an enabled row closes the panel
// first, then runs the row's block. Main thread only.
class QKShareMenuAction : public platform::Object {
  QK_OBJECT(QKShareMenuAction)

 public:
  bool enable = true;
  std::function<void()> didTapedBlock;
  long tag = 0;
  virtual bool canTapToDismissMenu() const { return enable; }
};

// The heading.
class QKShareMenuTitleAction : public QKShareMenuAction {
  QK_OBJECT(QKShareMenuTitleAction)

 public:
  std::optional<std::string> title;
  std::optional<platform::UIColor> titleColor;
  std::optional<std::string> subtitle;
  std::optional<platform::UIColor> subtitleColor;
  bool canTapToDismissMenu() const override { return false; }
};

// A title over a styled text; takes taps only when enabled.
class QKShareMenuDescriptionAction : public QKShareMenuAction {
  QK_OBJECT(QKShareMenuDescriptionAction)

 public:
  std::optional<std::string> title;
  std::shared_ptr<platform::NSAttributedString> subAttributedTitle;
};

// A channel of the grid: its type names its title and icons.
class QKShareMenuActionSubItem : public platform::Object {
  QK_OBJECT(QKShareMenuActionSubItem)

 public:
  // 0 "QQ", 1 "Wechat", 2 "WWork", 3 "DingTalk", 4 "Copy link", 5 "Email".
  static std::shared_ptr<QKShareMenuActionSubItem> defaultSubItemWithType(long type, bool enable);
  long type = 0;
  bool enable = true;
  std::string title;
  std::string imageName;
  std::string disabledImageName;
};

// The grid of channels; alignment 3 lays them out in lines of
// itemMaxCountPerLine items, itemLineHeight high.
class QKShareMenuSubItemsAction : public QKShareMenuAction {
  QK_OBJECT(QKShareMenuSubItemsAction)

 public:
  std::vector<std::shared_ptr<QKShareMenuActionSubItem>> subItems;
  long subItemsAlignment = 0;
  long itemMaxCountPerLine = 4;
  double itemLineHeight = 100;
  // After the panel has closed: the item and its position.
  std::function<void(const std::shared_ptr<QKShareMenuActionSubItem>&, long)> didTapedSubItemBlock;
  bool canTapToDismissMenu() const override { return false; }
};

// The closing row.
class QKShareMenuCancelAction : public QKShareMenuAction {
  QK_OBJECT(QKShareMenuCancelAction)

 public:
  std::optional<std::string> title;
};

// The share panel: rows from top to bottom over a dimmed window.
class QKShareMenu : public platform::UIView {
  QK_OBJECT(QKShareMenu)

 public:
  struct Config {
    platform::UIColor backgroundColor = platform::UIColor::whiteColor();
  };
  static std::shared_ptr<QKShareMenu> shareMenuWithConfigUseBlock(
      const std::function<void(Config&)>& block);

  void addAction(const std::shared_ptr<QKShareMenuAction>& action);
  const std::vector<std::shared_ptr<QKShareMenuAction>>& actions() const { return actions_; }
  // Adds the panel to the key window.
  void show();
  void dismiss();
  // The panel shown now, if any: for the screens that look for it.
  static std::shared_ptr<QKShareMenu> shownMenu();

  // The controls made for the rows, in row order (a grid row gives one per
  // item): what a person taps.
  const std::vector<std::shared_ptr<platform::UIButton>>& rowButtons() const { return buttons_; }

  void layoutSubviews() override;

 private:
  void build();
  void tapped(const std::shared_ptr<QKShareMenuAction>& action);

  Config config_;
  std::vector<std::shared_ptr<QKShareMenuAction>> actions_;
  std::shared_ptr<platform::UIView> sheet_;
  std::vector<std::shared_ptr<platform::UIButton>> buttons_;
  enum class RowKind { title, grid, description, button };
  struct Placed {
    std::shared_ptr<platform::UIView> view;
    double height;
    RowKind kind;
  };
  std::vector<Placed> rows_;
  std::vector<std::shared_ptr<platform::UILabel>> descriptionLabels_;
};
