#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "links/settings/QKDeliveryTextEditTableViewCell.h"
#include "ui/screens/QKBaseTableViewController.h"

// The screen on which the user types a link's watermark text. The caller
// sets the limits and the forbidden characters; confirming checks the text
// as typed (lengths in UTF-16 units, no trimming), leaves and hands it on.
// It stores nothing. Main thread only.
class QKDeliveryWaterMarkSettingViewController : public QKBaseTableViewController {
  QK_OBJECT(QKDeliveryWaterMarkSettingViewController)

 public:
  const std::shared_ptr<QKDeliveryTextEditTableViewCell>& inputCell();
  long minimumTextLength() const { return minimumTextLength_; }
  void setMinimumTextLength(long length) { minimumTextLength_ = length; }
  long maximumTextLength() const { return maximumTextLength_; }
  void setMaximumTextLength(long length) { maximumTextLength_ = length; }
  const std::optional<std::string>& illegalSpecialCharacters() const { return illegal_; }
  void setIllegalSpecialCharacters(std::optional<std::string> characters) {
    illegal_ = std::move(characters);
  }
  void setConfirmBlock(std::function<void(const std::string&)> block) {
    confirmBlock_ = std::move(block);
  }

  void prepare() override;
  void confirmButtonTaped();

  long tableViewNumberOfRowsInSection(platform::UITableView&, long) override { return 1; }
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(
      platform::UITableView& table, const platform::NSIndexPath& path) override;
  platform::CGFloat tableViewHeightForRowAtIndexPath(platform::UITableView&,
                                                     const platform::NSIndexPath&) override {
    return 50;
  }

 private:
  // The first rule the text breaks shows its toast.
  bool _shouldConfirm() const;

  std::shared_ptr<QKDeliveryTextEditTableViewCell> inputCell_;
  long minimumTextLength_ = 0;
  long maximumTextLength_ = 0;
  std::optional<std::string> illegal_;
  std::function<void(const std::string&)> confirmBlock_;
};
