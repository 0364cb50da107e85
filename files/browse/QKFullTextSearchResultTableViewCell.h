#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "server/api/QKUserContextClient.h"
#include "ui/screens/QKBaseTableViewCell.h"
#include "ui/widgets/QKTagsView.h"

class QKSearchResultItem;

// One search hit: the marked title, its tags, the marked passage, time and
// size, icon or thumbnail and a more button. Its height is measured once and
// kept on the hit. Main thread.
class QKFullTextSearchResultTableViewCell : public QKBaseTableViewCell, public virtual QKUserContextClient {
  QK_OBJECT(QKFullTextSearchResultTableViewCell)

 public:
  using Hit = std::shared_ptr<QKSearchResultItem>;
  using Tags = std::vector<std::shared_ptr<QKTagItem>>;

  explicit QKFullTextSearchResultTableViewCell(
      std::shared_ptr<const QKUserContext> context,
      platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
      std::string reuseIdentifier = reuseIdentifierFor<QKFullTextSearchResultTableViewCell>());

  // Anything but a hit leaves the row as it is.
  void updateCellWithObj(const platform::ObjectPtr& object) override;
  void updateCellWithObjVersionPrivate(const Hit& hit);
  void updateCellWithObjVersionPublic(const Hit& hit);

  // 0 for anything but a hit; else the height kept on the hit, or measured
  // (at least 62) and kept there.
  static double heightForCellWithObj(const platform::ObjectPtr& object);
  static double heightForTitleWithSearchResultItem(const Hit& hit, platform::CGSize size);
  static double heightForTitleWithSearchResultItemVersionPublic(const Hit& hit,
                                                                platform::CGSize size);
  static double heightForTitleWithSearchResultItemVersionPrivate(const Hit& hit,
                                                                 platform::CGSize size);
  static double heightForContentWithSearchResultItem(const Hit& hit, platform::CGSize size);
  static double heightForContentWithSearchResultItemVersionPublic(const Hit& hit,
                                                                  platform::CGSize size);
  static double heightForContentWithSearchResultItemVersionPrivate(const Hit& hit,
                                                                   platform::CGSize size);
  static double heightForTagsWithResult(const Hit& hit);
  // The heights live on the hits; new hits carry none.
  static void resetCache() {}
  // The tag items the row shows for the hit.
  static Tags tagsOfSearchResult(const Hit& hit);

  void moreButtonTaped(const std::shared_ptr<platform::UIButton>& button);
  void setMoreButtonTapedBlock(std::function<void(const std::shared_ptr<platform::UIButton>&)> block) {
    moreButtonTapedBlock_ = std::move(block);
  }

  const Hit& resultItem() const { return resultItem_; }
  const std::shared_ptr<platform::UIImageView>& iconImageView() const { return iconImageView_; }
  const std::shared_ptr<platform::UILabel>& fileNameLabel() const { return fileNameLabel_; }
  const std::shared_ptr<QKTagsView>& tagsView() const { return tagsView_; }
  const std::shared_ptr<platform::UILabel>& contentLabel() const { return contentLabel_; }
  const std::shared_ptr<platform::UILabel>& modifyDateLabel() const { return modifyDateLabel_; }
  const std::shared_ptr<platform::UILabel>& fileSizeLabel() const { return fileSizeLabel_; }
  const std::shared_ptr<platform::UIButton>& moreButton() const { return moreButton_; }

 protected:
  void placeSubViews() override;

 private:
  void update(const Hit& hit, bool isPrivate);

  Hit resultItem_;
  std::function<void(const std::shared_ptr<platform::UIButton>&)> moreButtonTapedBlock_;
  std::shared_ptr<platform::UIImageView> iconImageView_ = std::make_shared<platform::UIImageView>();
  std::shared_ptr<platform::UILabel> fileNameLabel_ = std::make_shared<platform::UILabel>();
  std::shared_ptr<QKTagsView> tagsView_;
  std::shared_ptr<platform::UILabel> contentLabel_ = std::make_shared<platform::UILabel>();
  std::shared_ptr<platform::UILabel> modifyDateLabel_ = std::make_shared<platform::UILabel>();
  std::shared_ptr<platform::UILabel> fileSizeLabel_ = std::make_shared<platform::UILabel>();
  std::shared_ptr<platform::UIButton> moreButton_;
};
