#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "ui/screens/QKActionSheet.h"
#include "ui/screens/QKActionSheetItem.h"

// What a list with a row's more sheet shares: the entries of the sheet
// being shown, served to the sheet. The list makes the sheet and decides
// the entries.
class QKCommonUseRowSheet : public QKActionSheetDataSource, public QKActionSheetDelegate {
 public:
  const std::vector<std::shared_ptr<QKActionSheetItem>>& actionItems() const { return actionItems_; }

  long numberOfItemsAtActionSheet(QKActionSheet&) override { return static_cast<long>(actionItems_.size()); }
  std::shared_ptr<QKActionSheetItem> actionSheetItemAtIndex(QKActionSheet&, long index) override {
    if (index < 0 || index >= static_cast<long>(actionItems_.size())) return nullptr;
    return actionItems_[static_cast<size_t>(index)];
  }

 protected:
  std::shared_ptr<QKActionSheet> moreActionSheet_;
  std::vector<std::shared_ptr<QKActionSheetItem>> actionItems_;
};

// A row sheet for a list that is not the sheet's source itself: it serves
// the entries it is shown with and hands a tapped one to the list.
class QKCommonUseRowSheetRelay : public QKCommonUseRowSheet {
 public:
  using Item = std::shared_ptr<QKActionSheetItem>;
  using TapHandler = std::function<void(QKActionSheet&, const Item&, long)>;

  // The sheet in the common-use look, made with the relay as its source.
  static std::shared_ptr<QKCommonUseRowSheetRelay> relayWithTapHandler(TapHandler handler);

  const std::shared_ptr<QKActionSheet>& sheet() const { return moreActionSheet_; }
  // Shows the sheet for `object`, titled, with these entries.
  void showWithObject(platform::ObjectPtr object, const std::optional<std::string>& title, std::vector<Item> items);

  void actionSheetDidDismissedAfterTapItem(QKActionSheet& sheet, const Item& item, long index) override {
    if (handler_) handler_(sheet, item, index);
  }

 private:
  TapHandler handler_;
};
