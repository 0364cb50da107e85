#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/graphics/NSAttributedString.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "server/api/QKUserContextClient.h"
#include "ui/screens/QKTapRangeLabel.h"
#include "ui/widgets/QKSelectableTableViewCell.h"

class QKFileListModel;

// The row of a finished upload: icon, name and "upload to:" with the
// receiving folder as a tap range. Main thread only.
class QKTransmissionUploadedTableViewCell : public QKSelectableTableViewCell,
                                            public virtual QKUserContextClient {
  QK_OBJECT(QKTransmissionUploadedTableViewCell)

 public:
  explicit QKTransmissionUploadedTableViewCell(
      std::shared_ptr<const QKUserContext> context,
      platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
      std::string identifier = reuseIdentifier());
  static std::string reuseIdentifier() { return std::string(kClassName) + "ReuseIdentifier"; }
  static double heightForCellWithObj(const platform::ObjectPtr&) { return 67; }
  double leadingOfCheckButton() const override { return 13; }

  // Only a file record is shown; anything else is ignored.
  void updateCellWithObj(const platform::ObjectPtr& object) override;
  // "upload to:" and the place (the space's name, then the folder path).
  static std::shared_ptr<platform::NSAttributedString> targetDirAttributedStringWithFileModel(
      const QKFileListModel& model);

  using TargetDirPathTapedBlock = std::function<void(const std::shared_ptr<QKFileListModel>&)>;
  void setTargetDirPathTapedBlock(TargetDirPathTapedBlock block) { targetDirPathTapedBlock_ = std::move(block); }

  const std::shared_ptr<platform::UIImageView>& iconImageView() const { return iconImageView_; }
  const std::shared_ptr<platform::UILabel>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<QKTapRangeLabel>& targetLabel() const { return targetLabel_; }

 protected:
  void placeSubViews() override;

 private:
  std::shared_ptr<QKFileListModel> fileModel_;
  std::shared_ptr<platform::UIImageView> iconImageView_;
  std::shared_ptr<platform::UILabel> nameLabel_;
  std::shared_ptr<QKTapRangeLabel> targetLabel_;
  TargetDirPathTapedBlock targetDirPathTapedBlock_;
};

// The row of a finished download: icon, name, creation time, size and the
// more button. Main thread only.
class QKTransmissionDownloadedTableViewCell : public QKSelectableTableViewCell,
                                              public virtual QKUserContextClient {
  QK_OBJECT(QKTransmissionDownloadedTableViewCell)

 public:
  explicit QKTransmissionDownloadedTableViewCell(
      std::shared_ptr<const QKUserContext> context,
      platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
      std::string identifier = reuseIdentifier());
  static std::string reuseIdentifier() { return std::string(kClassName) + "ReuseIdentifier"; }
  static double heightForCellWithObj(const platform::ObjectPtr&) { return 67; }
  double leadingOfCheckButton() const override { return 13; }

  void updateCellWithObj(const platform::ObjectPtr& object) override;
  void setMoreButtonHidden(bool hidden) { moreButton_->setHidden(hidden); }

  using MoreButtonTapedBlock = std::function<void(platform::UIButton&)>;
  void setMoreButtonTapedBlock(MoreButtonTapedBlock block) { moreButtonTapedBlock_ = std::move(block); }
  void moreButtonTaped(platform::UIButton& button);

  const std::shared_ptr<platform::UIImageView>& iconImageView() const { return iconImageView_; }
  const std::shared_ptr<platform::UILabel>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<platform::UILabel>& createDateLabel() const { return createDateLabel_; }
  const std::shared_ptr<platform::UILabel>& sizeLabel() const { return sizeLabel_; }
  const std::shared_ptr<platform::UIButton>& moreButton() const { return moreButton_; }

 protected:
  void placeSubViews() override;

 private:
  std::shared_ptr<platform::UIImageView> iconImageView_;
  std::shared_ptr<platform::UILabel> nameLabel_;
  std::shared_ptr<platform::UILabel> createDateLabel_;
  std::shared_ptr<platform::UILabel> sizeLabel_;
  std::shared_ptr<platform::UIButton> moreButton_;
  MoreButtonTapedBlock moreButtonTapedBlock_;
};
