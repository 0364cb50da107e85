#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIView.h"

namespace platform {

// A section header or footer that a table keeps for reuse by identifier,
// as it does cells. App views put their views in the content view, which
// fills the bounds.
class UITableViewHeaderFooterView : public UIView {
  QK_OBJECT(UITableViewHeaderFooterView)

 public:
  explicit UITableViewHeaderFooterView(std::string reuseIdentifier = {});

  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  const std::shared_ptr<UIView>& contentView() const { return contentView_; }

  // Before the table hands the view out again; overrides call the base.
  virtual void prepareForReuse() {}

  void layoutSubviews() override;

 private:
  std::string reuseIdentifier_;
  std::shared_ptr<UIView> contentView_ = std::make_shared<UIView>();
};

}  // namespace platform
