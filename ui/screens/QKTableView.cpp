/*
 * Closes the keyboard first, then hands the touch to the base table.
 */
#include "ui/screens/QKTableView.h"

#include "ui/screens/QKBaseBackViewController.h"

void QKTableView::touchesBegan(const platform::UIEvent* event) {
  if (canTouchToCloseKeyboard_) QKBaseBackViewController::endEditingOnKeyWindow();
  UITableView::touchesBegan(event);
}
