#pragma once

#include <functional>
#include <memory>

#include "platform/ui/UIPickerView.h"
#include "platform/ui/UIToolbar.h"
#include "platform/ui/UIView.h"

// A picker wheel with a confirm bar that slides up from the bottom of the
// key window over a dimmed backdrop. Confirm hides the sheet and, once it
// has left the window, hands the picker to the block; a tap on the backdrop
// only hides. Main thread only.
class QKComPickerSheet : public platform::UIView {
  QK_OBJECT(QKComPickerSheet)

 public:
  using ConfirmBlock = std::function<void(platform::UIPickerView& picker)>;

  // Builds itself; make() finishes the wiring.
  QKComPickerSheet();
  static std::shared_ptr<QKComPickerSheet> make();

  void setPickerDelegate(const std::shared_ptr<platform::UIPickerViewDelegate>& delegate,
                         const std::shared_ptr<platform::UIPickerViewDataSource>& dataSource);
  const ConfirmBlock& confrimBlock() const { return confrimBlock_; }
  void setConfrimBlock(ConfirmBlock block) { confrimBlock_ = std::move(block); }

  void show();
  void confirm();
  void cancel();
  // Escape is a tap beside the picker: it cancels.
  bool accessibilityPerformEscape() override;
  // From show until the hide starts.
  bool isShown() const { return shown_; }

  const std::shared_ptr<platform::UIView>& contentView() const { return contentView_; }
  const std::shared_ptr<platform::UIPickerView>& picker() const { return picker_; }
  const std::shared_ptr<platform::UIView>& dismissBackgroundView() const {
    return dismissBackgroundView_;
  }
  const std::shared_ptr<platform::UIToolbar>& toolBar() const { return toolBar_; }

 private:
  void prepare();
  void hide(std::function<void(QKComPickerSheet&)> then);

  ConfirmBlock confrimBlock_;
  std::shared_ptr<platform::UIView> contentView_;
  std::shared_ptr<platform::UIPickerView> picker_;
  std::shared_ptr<platform::UIView> dismissBackgroundView_;
  std::shared_ptr<platform::UIToolbar> toolBar_;
  bool shown_ = false;
};
