#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/CheckToggle.h"
#include "platform/ui/UISwipeGestureRecognizer.h"
#include "ui/screens/QKBaseSwipTableViewCell.h"

// The base of the rows of a selectable table: a 38-point check-box column
// that slides in from the left in selection mode and pushes the content
// aside, an animated check mark, and the grey selected look on checked
// rows. Subclasses put their views into customContentView, never into the
// content view. Finished swipes to the left or right go to swipeBlock with
// their direction (the table turns them into selection mode). Main thread
// only.
class QKSelectableTableViewCell : public QKBaseSwipTableViewCell,
                                  public platform::CheckToggleDelegate {
  QK_OBJECT(QKSelectableTableViewCell)

 public:
  static constexpr double kCheckBoxColumnWidth = 38;
  static constexpr double kCheckBoxSide = 22;

  explicit QKSelectableTableViewCell(
      platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
      std::string reuseIdentifier = {});

  // A plain flag for subclasses; nothing here reads it.
  bool isSelectable() const { return selectable_; }
  void setSelectable(bool selectable) { selectable_ = selectable; }

  bool isSelecting() const { return selecting_; }
  void setSelecting(bool selecting) { setSelecting(selecting, false); }
  void setSelecting(bool selecting, bool animated);
  bool isChecked() const { return checked_; }
  void setChecked(bool checked) { setChecked(checked, false); }
  void setChecked(bool checked, bool animated);

  // Takes the swipe direction (1 right, 2 left).
  using SwipeBlock = std::function<void(unsigned long direction)>;
  const SwipeBlock& swipeBlock() const { return swipeBlock_; }
  void setSwipeBlock(SwipeBlock block) { swipeBlock_ = std::move(block); }

  const std::shared_ptr<platform::CheckToggle>& checkBoxButton();
  const std::shared_ptr<platform::UIView>& checkBoxContainer();
  const std::shared_ptr<platform::UIView>& customContentView();

  // The check mark's distance from the column's left edge; below 0 centres it.
  virtual double leadingOfCheckButton() const { return -1; }

  // Only a finished swipe reaches swipeBlock.
  void handleSwipeGesture(platform::UIGestureRecognizer& recognizer);

  void layoutSubviews() override;

 protected:
  void prepare();
  void placeSubViews() override;

 private:
  bool selectable_ = false;
  bool selecting_ = false;
  bool checked_ = false;
  SwipeBlock swipeBlock_;
  std::shared_ptr<platform::CheckToggle> checkBoxButton_;
  std::shared_ptr<platform::UIView> checkBoxContainer_;
  std::shared_ptr<platform::UIView> customContentView_;
};
