#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UINavigationItem.h"
#include "ui/screens/QKBottomToolBar.h"
#include "ui/widgets/QKSelectableTableView.h"

// What a list screen shows in selection mode, alike on every such screen:
// "select all" / "unselect all" as the only left item, "cancel" as the only
// right one, a title counting the checked rows, and a bottom tool bar in the
// key window. The items and the bar are made on first use and kept; the
// screen owns this object, so its actions should see the screen weakly.
// Main thread only.
class QKSelectionModeControls {
 public:
  using Action = std::function<void()>;

  QKSelectionModeControls(Action cancelTaped, Action checkAllTaped)
      : cancelTaped_(std::move(cancelTaped)), checkAllTaped_(std::move(checkAllTaped)) {}

  // Controls whose items call the screen's cancelButtonTaped and
  // checkAllButtonTaped while it lives.
  template <class Screen>
  static std::unique_ptr<QKSelectionModeControls> forScreen(const std::shared_ptr<Screen>& screen) {
    std::weak_ptr<Screen> weak = screen;
    return std::make_unique<QKSelectionModeControls>(
        [weak] {
          if (auto self = weak.lock()) self->cancelButtonTaped();
        },
        [weak] {
          if (auto self = weak.lock()) self->checkAllButtonTaped();
        });
  }

  const std::shared_ptr<platform::UIBarButtonItem>& cancelButtonItem();
  const std::shared_ptr<platform::UIBarButtonItem>& checkAllButtonItem();
  // Both held weakly by the bar.
  const std::shared_ptr<QKBottomToolBar>& bottomToolBar(const std::shared_ptr<QKBottomToolBarDataSource>& source,
                                                        const std::shared_ptr<QKBottomToolBarDelegate>& delegate);

  // Entering selection mode: the check-all title from the table's state,
  // the two items and "Select a document". The tool bar is the screen's.
  void showInNavigationItem(platform::UINavigationItem& item, unsigned long selectedState);
  // "select all" with none or some checked, "unselect all" with all; any
  // other value leaves the title.
  void handleSelectedStateChanged(unsigned long selectedState);
  // "Select%@ items" with the count, or "Select a document" for none.
  static std::string titleForCheckedCount(size_t count);
  // Unchecks every row when all are checked, else checks every row.
  static void toggleAllCells(QKSelectableTableView& table);

 private:
  Action cancelTaped_;
  Action checkAllTaped_;
  std::shared_ptr<platform::UIBarButtonItem> cancelButtonItem_;
  std::shared_ptr<platform::UIBarButtonItem> checkAllButtonItem_;
  std::shared_ptr<QKBottomToolBar> bottomToolBar_;
};
