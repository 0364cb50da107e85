#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/ui/UIBarButtonItem.h"

namespace platform {

// Whether a bar that prefers large titles shows this item's title large:
// automatic follows the item below it (the bar's wish at the root).
enum class UINavigationItemLargeTitleDisplayMode : long { Automatic = 0, Always = 1, Never = 2 };

// What a view controller shows in the navigation bar while it is on top:
// its title and the bar-button items at either side. The first right item
// is the rightmost one.
class UINavigationItem : public Object {
  QK_OBJECT(UINavigationItem)

 public:
  const std::string& title() const { return title_; }
  void setTitle(std::string title) {
    title_ = std::move(title);
    changed();
  }

  std::shared_ptr<UIBarButtonItem> leftBarButtonItem() const {
    return leftItems_.empty() ? nullptr : leftItems_.front();
  }
  void setLeftBarButtonItem(std::shared_ptr<UIBarButtonItem> item) {
    leftItems_.clear();
    if (item) leftItems_.push_back(std::move(item));
    changed();
  }
  const std::vector<std::shared_ptr<UIBarButtonItem>>& leftBarButtonItems() const {
    return leftItems_;
  }
  void setLeftBarButtonItems(std::vector<std::shared_ptr<UIBarButtonItem>> items) {
    leftItems_ = std::move(items);
    changed();
  }

  std::shared_ptr<UIBarButtonItem> rightBarButtonItem() const {
    return rightItems_.empty() ? nullptr : rightItems_.front();
  }
  void setRightBarButtonItem(std::shared_ptr<UIBarButtonItem> item) {
    rightItems_.clear();
    if (item) rightItems_.push_back(std::move(item));
    changed();
  }
  const std::vector<std::shared_ptr<UIBarButtonItem>>& rightBarButtonItems() const {
    return rightItems_;
  }
  void setRightBarButtonItems(std::vector<std::shared_ptr<UIBarButtonItem>> items) {
    rightItems_ = std::move(items);
    changed();
  }

  UINavigationItemLargeTitleDisplayMode largeTitleDisplayMode() const {
    return largeTitleDisplayMode_;
  }
  void setLargeTitleDisplayMode(UINavigationItemLargeTitleDisplayMode mode) {
    largeTitleDisplayMode_ = mode;
  }

  // Told after the title or the bar-button items change: the bar showing
  // the item lays its buttons out again. One at a time; empty: none.
  void setChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

 private:
  void changed() {
    if (changed_) changed_();
  }

  std::function<void()> changed_;
  std::string title_;
  std::vector<std::shared_ptr<UIBarButtonItem>> leftItems_;
  std::vector<std::shared_ptr<UIBarButtonItem>> rightItems_;
  UINavigationItemLargeTitleDisplayMode largeTitleDisplayMode_ =
      UINavigationItemLargeTitleDisplayMode::Automatic;
};

}  // namespace platform
