#pragma once

#include <functional>
#include <memory>

#include "commonuse/model/QKCommonUseFavoriteFolder.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "ui/widgets/QKSelectableTableViewCell.h"

// One favourite folder: its coloured icon, name, number of files and a
// "more" button, which the default folder does not have. Main thread only.
class QKCommonUseFavoriteFolderTableViewCell : public QKSelectableTableViewCell {
  QK_OBJECT(QKCommonUseFavoriteFolderTableViewCell)

 public:
  static constexpr double kHeight = 62;
  using MoreBlock = std::function<void(platform::UIButton&)>;
  using IconBlock = std::function<std::shared_ptr<platform::UIImage>()>;

  explicit QKCommonUseFavoriteFolderTableViewCell(
      platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
      std::string reuseIdentifier = {});

  const std::shared_ptr<QKCommonUseFavoriteFolder>& favoriteFoler() const { return favoriteFoler_; }
  MoreBlock moreButtonTapedBlock;
  IconBlock iconImageBlock;

  const std::shared_ptr<platform::UIImageView>& iconImageView() const { return iconImageView_; }
  const std::shared_ptr<platform::UILabel>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<platform::UILabel>& countLabel() const { return countLabel_; }
  const std::shared_ptr<platform::UIButton>& moreButton() const { return moreButton_; }

  // The public lists' icons: five colours in turn.
  static std::shared_ptr<platform::UIImage> styleIconForRow(long row);

  // Anything but a folder leaves the row as it is.
  void updateCellWithObj(const platform::ObjectPtr& object) override;
  static platform::CGFloat heightForCellWithObj(const platform::ObjectPtr&) { return kHeight; }
  void moreButtonTaped(platform::UIButton& button);
  double leadingOfCheckButton() const override { return 13; }

 protected:
  void placeSubViews() override;

 private:
  std::shared_ptr<QKCommonUseFavoriteFolder> favoriteFoler_;
  std::shared_ptr<platform::UIImageView> iconImageView_;
  std::shared_ptr<platform::UILabel> nameLabel_;
  std::shared_ptr<platform::UILabel> countLabel_;
  std::shared_ptr<platform::UIButton> moreButton_;
};
