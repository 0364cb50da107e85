#pragma once

#include <memory>
#include <string>

#include "platform/ui/UILabel.h"
#include "platform/ui/UITableViewHeaderFooterView.h"

// The section header of the create-item forms: a title on a light grey
// band, 16 points in from either side. Tables register it under
// reuseIdentifier(). Main thread only.
class QKCreateItemSectionHeaderView : public platform::UITableViewHeaderFooterView {
  QK_OBJECT(QKCreateItemSectionHeaderView)

 public:
  explicit QKCreateItemSectionHeaderView(std::string reuseIdentifier = {});
  explicit QKCreateItemSectionHeaderView(const platform::CGRect& frame);

  // "QKCreateItemSectionHeaderViewReuseIdentifier".
  static std::string reuseIdentifier();

  // Made on first use.
  const std::shared_ptr<platform::UILabel>& titleLabel();

  void layoutSubviews() override;

 private:
  void prepare();
  void placeSubViews();

  std::shared_ptr<platform::UILabel> titleLabel_;
};
