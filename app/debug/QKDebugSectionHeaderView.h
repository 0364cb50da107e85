#pragma once

#include <memory>
#include <string>

#include "platform/ui/UILabel.h"
#include "platform/ui/UITableViewHeaderFooterView.h"

// A section header of the debug screen: one label filling the content view.
class QKDebugSectionHeaderView : public platform::UITableViewHeaderFooterView {
  QK_OBJECT(QKDebugSectionHeaderView)

 public:
  explicit QKDebugSectionHeaderView(std::string reuseIdentifier = {});

  const std::shared_ptr<platform::UILabel>& titleLabel() const { return titleLabel_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::UILabel> titleLabel_ = std::make_shared<platform::UILabel>();
};
