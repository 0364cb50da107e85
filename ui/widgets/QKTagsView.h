#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/NSAttributedString.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIView.h"

// One tag of a file. Its name may carry the server's search highlights as
// "mark" tags, which colour the spans they enclose; any other markup is shown
// as the text it is.
class QKTagItem : public platform::Object {
  QK_OBJECT(QKTagItem)

 public:
  static std::shared_ptr<QKTagItem> tagItemWithTag(std::optional<std::string> tag);
  // Split at every U+2005; empty pieces become items too. None for an empty text.
  static std::optional<std::vector<std::shared_ptr<QKTagItem>>> tagItemsWithTagString(
      const std::optional<std::string>& tags);
  static std::optional<std::vector<std::shared_ptr<QKTagItem>>> tagItemsWithTags(
      const std::optional<std::vector<std::string>>& tags);

  std::optional<std::string> tagName;

  // The display text measured without limits; (0, 0) for an empty name.
  platform::CGSize tagSize() const;
  // tagSize plus 15 by 10.
  platform::CGSize displaySize() const;
  // None for an empty name.
  std::shared_ptr<platform::NSAttributedString> displayTag() const;
};

// The chip of the one-row form.
class QKTagCollectionViewCell : public platform::UICollectionViewCell {
  QK_OBJECT(QKTagCollectionViewCell)

 public:
  explicit QKTagCollectionViewCell(const platform::CGRect& frame = {});
  static double widthWithTagItem(const QKTagItem& item);
  void updateCellWithTagItem(std::shared_ptr<QKTagItem> item);
  const std::shared_ptr<QKTagItem>& tagItem() const { return tagItem_; }
  const std::shared_ptr<platform::UILabel>& tagLabel() const { return tagLabel_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<QKTagItem> tagItem_;
  std::shared_ptr<platform::UILabel> tagLabel_;
};

// A file's tags as grey rounded chips: style 0 one scrolling row, any other
// style wrapped over as many lines as they need. Main thread only.
class QKTagsView : public platform::UIView,
                   public platform::UICollectionViewDataSource,
                   public platform::UICollectionViewDelegate {
  QK_OBJECT(QKTagsView)

 public:
  static constexpr const char* kCellIdentifier = "kQKTagCollectionViewCellIdentify";
  using Tags = std::vector<std::shared_ptr<QKTagItem>>;

  QKTagsView(const platform::CGRect& frame, long style);

  void reloadWithTags(const std::optional<Tags>& tags);
  // The rectangle the wrapped form needs at the width; zero for no tags.
  static platform::CGRect boundingRectWithTags(const std::optional<Tags>& tags, double maxWidth);

  long style() const { return style_; }
  const Tags& tags() const { return tags_; }
  const std::vector<std::shared_ptr<platform::UILabel>>& tagLabels() const { return tagLabels_; }
  const std::shared_ptr<platform::UICollectionView>& collectionView();

  // Passed on only when it differs from the frame the view has: an equal
  // frame is neither announced nor laid out.
  void setFrame(const platform::CGRect& frame) override;
  void layoutSubviews() override;

  long collectionViewNumberOfItemsInSection(platform::UICollectionView&, long) override;
  std::shared_ptr<platform::UICollectionViewCell> collectionViewCellForItemAtIndexPath(
      platform::UICollectionView&,
      const platform::NSIndexPath&) override;
  std::optional<platform::CGSize> collectionViewLayoutSizeForItemAtIndexPath(
      platform::UICollectionView&,
      const platform::NSIndexPath&) override;

 private:
  long style_;
  Tags tags_;
  std::vector<std::shared_ptr<platform::UILabel>> tagLabels_;
  std::shared_ptr<platform::UICollectionView> collectionView_;
};
