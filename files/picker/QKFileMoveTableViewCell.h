#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "server/api/QKUserContextClient.h"
#include "ui/screens/QKBaseTableViewCell.h"

// The row of one space in the pickers: its icon and name.
class QKFileMoveMenuTableViewCell : public QKBaseTableViewCell, public virtual QKUserContextClient {
  QK_OBJECT(QKFileMoveMenuTableViewCell)

 public:
  explicit QKFileMoveMenuTableViewCell(
      std::shared_ptr<const QKUserContext> context,
      platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
      std::string reuseIdentifier = reuseIdentifierFor<QKFileMoveMenuTableViewCell>());
  static platform::CGFloat heightForCellWithObj(const platform::ObjectPtr&) { return 60; }
  static platform::CGFloat marginLeftOfLine() { return 65; }
  // Anything but a QKSpaceNode leaves the row as it is.
  void updateCellWithObj(const platform::ObjectPtr& object) override;
  const std::shared_ptr<platform::UILabel>& titleLabel() const { return titleLabel_; }

 protected:
  void placeSubViews() override;

 private:
  std::shared_ptr<platform::UIImageView> iconImageView_ = std::make_shared<platform::UIImageView>();
  std::shared_ptr<platform::UILabel> titleLabel_ = std::make_shared<platform::UILabel>();
};

// The row of one folder (or file) in the pickers: icon, name on up to three
// lines and the creation time.
class QKFileMoveTableViewCell : public QKBaseTableViewCell, public virtual QKUserContextClient {
  QK_OBJECT(QKFileMoveTableViewCell)

 public:
  explicit QKFileMoveTableViewCell(
      std::shared_ptr<const QKUserContext> context,
      platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
      std::string reuseIdentifier = reuseIdentifierFor<QKFileMoveTableViewCell>());
  // Measured once per record and kept on it.
  static platform::CGFloat heightForCellWithObj(const platform::ObjectPtr& object);
  static platform::CGFloat marginLeftOfLine() { return 65; }
  // Anything but a QKFileListModel leaves the row as it is.
  void updateCellWithObj(const platform::ObjectPtr& object) override;
  void prepareForReuse() override;
  const std::shared_ptr<platform::UILabel>& nameLabel() const { return nameLabel_; }

 protected:
  void placeSubViews() override;

 private:
  std::shared_ptr<platform::UIImageView> iconImageView_ = std::make_shared<platform::UIImageView>();
  std::shared_ptr<platform::UILabel> nameLabel_ = std::make_shared<platform::UILabel>();
  std::shared_ptr<platform::UILabel> createDateLabel_ = std::make_shared<platform::UILabel>();
};
