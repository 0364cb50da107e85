#pragma once

#include <functional>
#include <memory>

#include "approvals/model/QKFileExchange.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "ui/widgets/QKSelectableTableViewCell.h"

// One exchange task in the space's lists and the search: state icon, content
// name, the other party, then either the update time or a status line, and
// the item count from two items on. Every fill sets every label's visibility,
// so a reused row keeps nothing of the previous task. Main thread only.
class QKExchangeTaskListTableViewCell : public QKSelectableTableViewCell {
  QK_OBJECT(QKExchangeTaskListTableViewCell)

 public:
  using MoreBlock = std::function<void(platform::UIButton&)>;

  explicit QKExchangeTaskListTableViewCell(
      platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
      std::string reuseIdentifier = {});

  static std::string reuseIdentifier();
  // 73.5 for a task, 0 for anything else.
  static double heightForCellWithObj(const platform::ObjectPtr& object);
  // The separators' left inset: margin, icon and gap.
  static double marginLeftOfLine() { return 65; }
  double leadingOfCheckButton() const override { return 15; }

  const std::shared_ptr<QKFileExchangeTask>& fileExchangeTask() const { return fileExchangeTask_; }
  MoreBlock moreButtonTapedBlock;

  const std::shared_ptr<platform::UIImageView>& iconImageView() const { return iconImageView_; }
  const std::shared_ptr<platform::UIImageView>& timingImageView() const { return timingImageView_; }
  const std::shared_ptr<platform::UILabel>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<platform::UILabel>& sendLabel() const { return sendLabel_; }
  const std::shared_ptr<platform::UILabel>& modifytimeLabel() const { return modifytimeLabel_; }
  const std::shared_ptr<platform::UILabel>& elseStatusLabel() const { return elseStatusLabel_; }
  const std::shared_ptr<platform::UILabel>& fileNumLabel() const { return fileNumLabel_; }
  const std::shared_ptr<platform::UIButton>& moreButton() const { return moreButton_; }

  // Anything but a task leaves the row as it is.
  void updateCellWithObj(const platform::ObjectPtr& object) override;
  void moreButtonTaped(platform::UIButton& button);
  void prepareForReuse() override;
  // Lays the name and the item count out again, so that a new name length
  // moves the count along.
  void updateSubview();

 protected:
  void placeSubViews() override;

 private:
  std::shared_ptr<QKFileExchangeTask> fileExchangeTask_;
  std::shared_ptr<platform::UIImageView> iconImageView_;
  std::shared_ptr<platform::UIImageView> timingImageView_;
  std::shared_ptr<platform::UILabel> nameLabel_;
  std::shared_ptr<platform::UILabel> sendLabel_;
  std::shared_ptr<platform::UILabel> modifytimeLabel_;
  std::shared_ptr<platform::UILabel> elseStatusLabel_;
  std::shared_ptr<platform::UILabel> fileNumLabel_;
  std::shared_ptr<platform::UIButton> moreButton_;
};
