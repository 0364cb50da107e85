#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIView.h"

// One title of a tab strip: a centred label whose text is measured with the
// current font, and a uniform scale of the whole view. Main thread only.
class QKSegmentedTitleView : public platform::UIView {
  QK_OBJECT(QKSegmentedTitleView)

 public:
  explicit QKSegmentedTitleView(const platform::CGRect& frame = {});

  const std::string& text() const { return text_; }
  // Measures the text with the label's font into titleSize.
  void setText(std::string text);
  const std::optional<platform::UIColor>& textColor() const { return textColor_; }
  void setTextColor(std::optional<platform::UIColor> color);
  const std::shared_ptr<platform::UIFont>& font() const { return font_; }
  void setFont(std::shared_ptr<platform::UIFont> font);
  const std::shared_ptr<platform::UILabel>& label() const { return label_; }
  const platform::CGSize& titleSize() const { return titleSize_; }
  double titleViewWidth() const { return titleSize_.width; }
  double currentTransformSx() const { return currentTransformSx_; }
  // Scales the whole view by the factor about its centre.
  void setCurrentTransformSx(double scale);
  bool isSelected() const { return selected_; }
  void setSelected(bool selected) { selected_ = selected; }
  // The colour and the flag, and the scale when given.
  void applyLook(const platform::UIColor& color, bool selected, std::optional<double> scale);

  void layoutSubviews() override;

 private:
  std::string text_;
  std::optional<platform::UIColor> textColor_;
  std::shared_ptr<platform::UIFont> font_;
  std::shared_ptr<platform::UILabel> label_;
  platform::CGSize titleSize_;
  double currentTransformSx_ = 1;
  bool selected_ = false;
};
