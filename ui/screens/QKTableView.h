#pragma once

#include "platform/ui/UITableView.h"

// A table that can close the keyboard when a touch begins on it. Main
// thread only.
class QKTableView : public platform::UITableView {
  QK_OBJECT(QKTableView)

 public:
  using UITableView::UITableView;

  bool canTouchToCloseKeyboard() const { return canTouchToCloseKeyboard_; }
  void setCanTouchToCloseKeyboard(bool can) { canTouchToCloseKeyboard_ = can; }

  // Ends editing in the key window when allowed; the touch goes on as ever.
  void touchesBegan(const platform::UIEvent* event) override;

 private:
  bool canTouchToCloseKeyboard_ = false;
};
