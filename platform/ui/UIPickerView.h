#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/UIView.h"

namespace platform {

class UIPickerView;

class UIPickerViewDataSource {
 public:
  virtual ~UIPickerViewDataSource() = default;
  virtual long numberOfComponentsInPickerView(UIPickerView&) = 0;
  virtual long pickerViewNumberOfRowsInComponent(UIPickerView&, long component) = 0;
};

// Every member is optional.
class UIPickerViewDelegate {
 public:
  virtual ~UIPickerViewDelegate() = default;
  virtual std::optional<std::string> pickerViewTitleForRow(UIPickerView&, long /*row*/,
                                                           long /*component*/) {
    return std::nullopt;
  }
  virtual void pickerViewDidSelectRow(UIPickerView&, long /*row*/, long /*component*/) {}
};

// A wheel of rows per component that the data source counts and the
// delegate titles. Headless: selectRow() sets the wheel, and
// userSelectRow() is the user's turn of it, which tells the delegate. Data
// source and delegate are not owned. Main thread only.
class UIPickerView : public UIView {
  QK_OBJECT(UIPickerView)

 public:
  UIPickerView() = default;

  void setDataSource(const std::shared_ptr<UIPickerViewDataSource>& source) {
    dataSource_ = source;
  }
  void setDelegate(const std::shared_ptr<UIPickerViewDelegate>& delegate) {
    delegate_ = delegate;
  }
  long numberOfRowsInComponent(long component);
  std::optional<std::string> titleForRow(long row, long component);
  long selectedRowInComponent(long component) const;
  void selectRow(long row, long component);
  void userSelectRow(long row, long component);

 private:
  std::weak_ptr<UIPickerViewDataSource> dataSource_;
  std::weak_ptr<UIPickerViewDelegate> delegate_;
  long selectedRow_ = 0;
};

}  // namespace platform
