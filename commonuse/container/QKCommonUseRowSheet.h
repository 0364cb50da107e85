#pragma once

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
