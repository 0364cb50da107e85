#pragma once

#include <memory>

#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/RichTextLabel.h"
#include "share/panel/QKShareMenuActionTableViewCell.h"

class QKShareMenuCancelAction;

// A centred title with the link's state as a framed badge right of it.
class QKShareMenuActionTitleCell : public QKShareMenuActionTableViewCell {
  QK_OBJECT(QKShareMenuActionTitleCell)

 public:
  using QKShareMenuActionTableViewCell::QKShareMenuActionTableViewCell;

  const std::shared_ptr<platform::UILabel>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<platform::RichTextLabel>& subtitleLabel() const { return subtitleLabel_; }
  // The badge's frame: 2 points outside the subtitle's glyphs; hidden
  // without a subtitle.
  const std::shared_ptr<platform::UIView>& badgeFrameView() const { return badgeFrameView_; }

  void prepare() override;
  void updateCellWithAction(const std::shared_ptr<QKShareMenuAction>& action) override;
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::UILabel> titleLabel_;
  std::shared_ptr<platform::RichTextLabel> subtitleLabel_;
  std::shared_ptr<platform::UIView> badgeFrameView_;
};

// A coloured notice strip: an icon and up to three lines.
class QKShareMenuActionTipsCell : public QKShareMenuActionTableViewCell {
  QK_OBJECT(QKShareMenuActionTipsCell)

 public:
  using QKShareMenuActionTableViewCell::QKShareMenuActionTableViewCell;

  int64_t messageType() const { return messageType_; }
  // Kinds 0 to 3 set icon and colours; another kind is only stored.
  void setMessageType(int64_t type);
  const std::shared_ptr<platform::UIView>& centerView() const { return centerView_; }
  const std::shared_ptr<platform::UIImageView>& tipImageView() const { return tipImageView_; }
  const std::shared_ptr<platform::UILabel>& messageLabel() const { return messageLabel_; }

  void prepare() override;
  void updateCellWithAction(const std::shared_ptr<QKShareMenuAction>& action) override;
  void layoutSubviews() override;

 private:
  int64_t messageType_ = 0;
  std::shared_ptr<platform::UIView> centerView_;
  std::shared_ptr<platform::UIImageView> tipImageView_;
  std::shared_ptr<platform::UILabel> messageLabel_;
};

// A title with a one-line summary and, while enabled, a disclosure arrow.
class QKShareMenuActionDescriptionCell : public QKShareMenuActionTableViewCell {
  QK_OBJECT(QKShareMenuActionDescriptionCell)

 public:
  using QKShareMenuActionTableViewCell::QKShareMenuActionTableViewCell;

  const std::shared_ptr<platform::UILabel>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<platform::UILabel>& subTitleLabel() const { return subTitleLabel_; }

  void prepare() override;
  void updateCellWithAction(const std::shared_ptr<QKShareMenuAction>& action) override;
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::UILabel> titleLabel_;
  std::shared_ptr<platform::UILabel> subTitleLabel_;
};

// A white strip with a centred title that takes the highlight colour while
// pressed.
class QKShareMenuActionCancelCell : public QKShareMenuActionTableViewCell {
  QK_OBJECT(QKShareMenuActionCancelCell)

 public:
  using QKShareMenuActionTableViewCell::QKShareMenuActionTableViewCell;

  const std::shared_ptr<platform::UILabel>& nameLabel() const { return nameLabel_; }

  void prepare() override;
  void updateCellWithAction(const std::shared_ptr<QKShareMenuAction>& action) override;
  void setHighlighted(bool highlighted, bool animated) override;
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::UILabel> nameLabel_;
  std::shared_ptr<QKShareMenuCancelAction> cancelAction_;
};
