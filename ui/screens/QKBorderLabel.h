#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIView.h"

// One label inside a coloured, rounded border with padding; without a size
// of its own it is the text's size plus the insets. Main thread only.
class QKBorderLabel : public platform::UIView {
  QK_OBJECT(QKBorderLabel)

 public:
  QKBorderLabel();

  const std::shared_ptr<platform::UILabel>& innerLabel();

  std::string text();
  void setText(std::string text);
  // The border's colour and the text's.
  const std::optional<platform::UIColor>& tintColor() const { return tintColor_; }
  void setTintColor(std::optional<platform::UIColor> color);
  std::shared_ptr<platform::UIFont> font();
  void setFont(std::shared_ptr<platform::UIFont> font);
  double borderCornerRadius() const { return layer().cornerRadius(); }
  void setBorderCornerRadius(double radius) { layer().setCornerRadius(radius); }
  double borderWidth() const { return layer().borderWidth(); }
  void setBorderWidth(double width) { layer().setBorderWidth(width); }
  const platform::UIEdgeInsets& contentInsets() const { return contentInsets_; }
  void setContentInsets(const platform::UIEdgeInsets& insets);

  platform::CGSize sizeThatFits(const platform::CGSize& size) const override;
  bool hasIntrinsicContentSize() const override { return true; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::UILabel> innerLabel_;
  std::optional<platform::UIColor> tintColor_;
  platform::UIEdgeInsets contentInsets_;
};
