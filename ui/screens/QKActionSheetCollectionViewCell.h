#pragma once

#include <memory>

#include "platform/ui/UICollectionView.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "ui/screens/QKActionSheetConfig.h"
#include "ui/screens/QKActionSheetItem.h"

// The cell of one grid entry: its icon above its title, centred. A disabled
// entry takes no touches; the owner sets the configuration before the item.
class QKActionSheetCollectionViewCell : public platform::UICollectionViewCell {
  QK_OBJECT(QKActionSheetCollectionViewCell)

 public:
  explicit QKActionSheetCollectionViewCell(const platform::CGRect& frame = {});

  const std::shared_ptr<QKActionSheetItem>& item() const { return item_; }
  void setItem(std::shared_ptr<QKActionSheetItem> item);
  const QKActionSheetConfig::Ptr& config() const { return config_; }
  void setConfig(QKActionSheetConfig::Ptr config);

  const std::shared_ptr<platform::UIView>& centerView();
  const std::shared_ptr<platform::UIImageView>& imageView();
  const std::shared_ptr<platform::UILabel>& titleLabel();

  void setHighlighted(bool highlighted) override;
  void prepareForReuse() override;
  void layoutSubviews() override;

 private:
  std::shared_ptr<QKActionSheetItem> item_;
  QKActionSheetConfig::Ptr config_;
  std::shared_ptr<platform::UIView> centerView_;
  std::shared_ptr<platform::UIImageView> imageView_;
  std::shared_ptr<platform::UILabel> titleLabel_;
};

// Fills the rest of the last page: shows nothing and takes no touches.
class QKActionSheetCollectionViewBlankCell : public platform::UICollectionViewCell {
  QK_OBJECT(QKActionSheetCollectionViewBlankCell)

 public:
  explicit QKActionSheetCollectionViewBlankCell(const platform::CGRect& frame = {});
};
