#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "server/api/QKUserContextClient.h"
#include "ui/widgets/QKSelectableTableViewCell.h"

class QKFileListModel;

// A row of the local-file list: icon, name (up to three lines, cut in the
// middle), modification time and size. Main thread only.
class QKLocalFileListTableViewCell : public QKSelectableTableViewCell,
                                     public virtual QKUserContextClient {
  QK_OBJECT(QKLocalFileListTableViewCell)

 public:
  explicit QKLocalFileListTableViewCell(
      std::shared_ptr<const QKUserContext> context,
      platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
      std::string reuseIdentifier = cellReuseIdentifier());
  static std::string cellReuseIdentifier() { return std::string(kClassName) + "ReuseIdentifier"; }
  static double marginLeftOfLine() { return 65; }
  double leadingOfCheckButton() const override { return 13; }
  // At least 64 points, from the name's height; kept with the record.
  static double heightForCellWithObj(const platform::ObjectPtr& object);

  // Only a file record is shown; anything else is ignored.
  void updateCellWithObj(const platform::ObjectPtr& object) override;
  const std::shared_ptr<QKFileListModel>& fileModel() const { return fileModel_; }
  const std::shared_ptr<platform::UIImageView>& iconImageView() const { return iconImageView_; }
  const std::shared_ptr<platform::UILabel>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<platform::UILabel>& createDateLabel() const { return createDateLabel_; }
  const std::shared_ptr<platform::UILabel>& sizeLabel() const { return sizeLabel_; }

  void prepareForReuse() override;
  void layoutSubviews() override;

 private:
  std::shared_ptr<QKFileListModel> fileModel_;
  std::shared_ptr<platform::UIImageView> iconImageView_;
  std::shared_ptr<platform::UILabel> nameLabel_;
  std::shared_ptr<platform::UILabel> createDateLabel_;
  std::shared_ptr<platform::UILabel> sizeLabel_;
};
