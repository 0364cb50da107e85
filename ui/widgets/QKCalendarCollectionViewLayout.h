#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/UICollectionView.h"
#include "ui/widgets/QKCalendarConfig.h"

class QKCalendar;

// A self-contained grid for the month list: seven columns of half-point
// widths, the calculator's rows per month under a header, and a separator
// under every row but a month's last. All geometry is computed into plain
// tables at preparation, again only when the view's size or section count
// changed; the attributes handed out are cached. Only vertical layout is
// computed. Main thread only.
class QKCalendarCollectionViewLayout : public platform::UICollectionViewFlowLayout {
  QK_OBJECT(QKCalendarCollectionViewLayout)

 public:
  using Attributes = platform::UICollectionViewLayoutAttributes;

  // The configuration is not kept alive by the layout.
  explicit QKCalendarCollectionViewLayout(const QKCalendarConfig::Ptr& config);
  static std::shared_ptr<QKCalendarCollectionViewLayout> layoutWithConfig(
      const QKCalendarConfig::Ptr& config);

  // The kind of the row separators.
  static std::string separatorKind();

  QKCalendar* calendar() const { return calendar_.lock().get(); }
  void setCalendar(const std::shared_ptr<QKCalendar>& calendar) { calendar_ = calendar; }
  platform::CGFloat interitemSpacing = 0;  // kept, not used
  long layoutScrollDirection() const { return direction_; }
  // A change makes the next preparation compute anew.
  void setLayoutScrollDirection(long direction);
  platform::UIEdgeInsets sectionInsets{5, 0, 5, 0};

  const std::vector<double>& widths() const { return widths_; }
  const std::vector<double>& lefts() const { return lefts_; }
  const std::vector<double>& heights() const { return heights_; }
  const std::vector<double>& tops() const { return tops_; }
  const std::vector<double>& sectionHeights() const { return sectionHeights_; }
  const std::vector<double>& sectionTops() const { return sectionTops_; }
  const std::vector<double>& sectionBottoms() const { return sectionBottoms_; }
  const std::vector<double>& sectionRowCounts() const { return sectionRowCounts_; }
  long numberOfSections() const { return numberOfSections_; }
  const platform::CGSize& collectionViewSize() const { return collectionViewSize_; }
  platform::CGSize estimatedItemSize;

  void prepareLayout() override;
  platform::CGSize collectionViewContentSize() const override { return contentSize_; }
  std::vector<Attributes> layoutAttributesForElementsInRect(
      const platform::CGRect& rect) const override;
  std::optional<Attributes> layoutAttributesForItemAtIndexPath(
      const platform::NSIndexPath& path) const override;
  std::optional<Attributes> layoutAttributesForSupplementaryViewOfKind(
      const std::string& kind,
      const platform::NSIndexPath& path) const;
  std::optional<Attributes> layoutAttributesForDecorationViewOfKind(
      const std::string& kind,
      const platform::NSIndexPath& path) const;
  // Empties the attribute caches, as when memory runs low.
  void clearCaches();

 private:
  bool inTables(const platform::NSIndexPath& path) const;

  std::weak_ptr<QKCalendar> calendar_;
  std::weak_ptr<QKCalendarConfig> config_;
  long direction_ = 0;
  std::vector<double> widths_, lefts_, heights_, tops_;
  long numberOfSections_ = 0;
  std::vector<double> sectionHeights_, sectionTops_, sectionBottoms_, sectionRowCounts_;
  platform::CGSize contentSize_;
  platform::CGSize collectionViewSize_{-1, -1};
  platform::CGFloat headerHeight_ = 0;
  mutable std::map<platform::NSIndexPath, Attributes> itemAttributes_, headerAttributes_,
      rowSeparatorAttributes_;
};
