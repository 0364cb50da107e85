#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/UIView.h"

namespace platform {

class UIImageView;
class UILabel;

enum class UITableViewCellStyle { Default = 0, Value1 = 1, Value2 = 2, Subtitle = 3 };
enum class UITableViewCellAccessoryType {
  None = 0,
  DisclosureIndicator = 1,
  DetailDisclosureButton = 2,
  Checkmark = 3,
  DetailButton = 4,
};
enum class UITableViewCellSelectionStyle { None = 0, Blue = 1, Gray = 2, Default = 3 };

// One row of a table. App cells put their views in the content view; the
// style's labels and image view are made on first use and laid out by
// layoutSubviews: the image at the left, the text beside it, the detail on
// the right (value 1) or under the text (subtitle).
class UITableViewCell : public UIView {
  QK_OBJECT(UITableViewCell)

 public:
  explicit UITableViewCell(UITableViewCellStyle style = UITableViewCellStyle::Default,
                           std::string reuseIdentifier = {});

  UITableViewCellStyle style() const { return style_; }
  const std::string& reuseIdentifier() const { return reuseIdentifier_; }

  const std::shared_ptr<UIView>& contentView() const { return contentView_; }
  const std::shared_ptr<UILabel>& textLabel();
  // nullptr for the default style, which has no detail.
  const std::shared_ptr<UILabel>& detailTextLabel();
  const std::shared_ptr<UIImageView>& imageView();

  UITableViewCellAccessoryType accessoryType() const { return accessoryType_; }
  void setAccessoryType(UITableViewCellAccessoryType type) { accessoryType_ = type; }
  // Shown at the right in place of the accessory type's.
  const std::shared_ptr<UIView>& accessoryView() const { return accessoryView_; }
  void setAccessoryView(std::shared_ptr<UIView> view);
  UITableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
  void setSelectionStyle(UITableViewCellSelectionStyle style) { selectionStyle_ = style; }
  const UIEdgeInsets& separatorInset() const { return separatorInset_; }
  void setSeparatorInset(const UIEdgeInsets& insets) { separatorInset_ = insets; }

  // Behind the content; the selected one while selected or highlighted.
  const std::shared_ptr<UIView>& backgroundView() const { return backgroundView_; }
  void setBackgroundView(std::shared_ptr<UIView> view);
  const std::shared_ptr<UIView>& selectedBackgroundView() const { return selectedBackgroundView_; }
  void setSelectedBackgroundView(std::shared_ptr<UIView> view);

  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected, bool animated);
  void setSelected(bool selected) { setSelected(selected, false); }
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool highlighted, bool animated);
  void setHighlighted(bool highlighted) { setHighlighted(highlighted, false); }

  // Before the table hands the cell out again; overrides call the base.
  virtual void prepareForReuse();

  void layoutSubviews() override;
  // The platform's look behind the content: white unless a background
  // colour is set, grey while selected or highlighted (unless the selection
  // style is none or a selected background view shows), and the
  // disclosure chevron. The screens draw their own separators.
  void drawRect(const CGRect& rect) const override;
  // The disclosure chevron, over the backgrounds and the content.
  void drawOverSubviews(const CGRect& rect) const override;

 protected:
  // ` reuse="id"`, ` accessory=N`, ` selected`.
  std::string describeSelf() const override;

 private:
  void updateBackgrounds();

  UITableViewCellStyle style_;
  std::string reuseIdentifier_;
  std::shared_ptr<UIView> contentView_;
  std::shared_ptr<UILabel> textLabel_;
  std::shared_ptr<UILabel> detailTextLabel_;
  std::shared_ptr<UIImageView> imageView_;
  UITableViewCellAccessoryType accessoryType_ = UITableViewCellAccessoryType::None;
  std::shared_ptr<UIView> accessoryView_;
  UITableViewCellSelectionStyle selectionStyle_ = UITableViewCellSelectionStyle::Default;
  UIEdgeInsets separatorInset_{0, 15, 0, 0};
  std::shared_ptr<UIView> backgroundView_;
  std::shared_ptr<UIView> selectedBackgroundView_;
  bool selected_ = false;
  bool highlighted_ = false;
};

}  // namespace platform
