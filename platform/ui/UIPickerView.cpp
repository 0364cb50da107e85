/*
 * Answers row counts and titles by asking the data source and delegate each time, and keeps the
 * selected row itself. Both selecting methods check the row against the current count and ignore
 * one out of range.
 */
#include "platform/ui/UIPickerView.h"

#include "platform/runtime/ClassBuilder.h"

namespace platform {

QK_CLASS(UIPickerView, UIView);

long UIPickerView::numberOfRowsInComponent(long component) {
  auto source = dataSource_.lock();
  // The component is checked first, so the source isn't asked about one it doesn't have.
  if (!source || component < 0 || component >= source->numberOfComponentsInPickerView(*this)) {
    return 0;
  }
  return source->pickerViewNumberOfRowsInComponent(*this, component);
}

std::optional<std::string> UIPickerView::titleForRow(long row, long component) {
  auto delegate = delegate_.lock();
  return delegate ? delegate->pickerViewTitleForRow(*this, row, component) : std::nullopt;
}

long UIPickerView::selectedRowInComponent(long component) const {
  return component == 0 ? selectedRow_ : 0;
}

void UIPickerView::selectRow(long row, long component) {
  if (component == 0 && row >= 0 && row < numberOfRowsInComponent(0)) selectedRow_ = row;
}

void UIPickerView::userSelectRow(long row, long component) {
  if (row < 0 || row >= numberOfRowsInComponent(component)) return;
  // Stored before the delegate is told, so a delegate that reads the selection back sees the new
  // row. Choosing the same row again still tells it.
  if (component == 0) selectedRow_ = row;
  if (auto delegate = delegate_.lock()) delegate->pickerViewDidSelectRow(*this, row, component);
}

}  // namespace platform
