#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/NSAttributedString.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIView.h"
#include "ui/guide/QKGuideTipViewConfig.h"

// One tip to show: what it says and what it points at. The bar item wins
// over the view when both are set.
class QKGuideItem : public platform::Object {
  QK_OBJECT(QKGuideItem)

 public:
  QKGuideItem() = default;
  explicit QKGuideItem(const std::function<void(QKGuideTipViewConfig&)>& configure) {
    if (configure) configure(*config_);
  }

  std::optional<std::string> content;
  std::shared_ptr<platform::NSAttributedString> attributedContent;
  long style = 0;  // 0 plain text, anything else the attributed text
  std::shared_ptr<platform::UIView> targetView;
  std::shared_ptr<platform::UIBarButtonItem> targetItem;

  const std::shared_ptr<QKGuideTipViewConfig>& config() const { return config_; }

 private:
  std::shared_ptr<QKGuideTipViewConfig> config_ = QKGuideTipViewConfig::defaultConfig();
};
