#pragma once

#include <memory>
#include <string>

#include "platform/ui/UILabel.h"
#include "platform/ui/UITableViewHeaderFooterView.h"

// The section header of the link settings tables: a grey title with an
// optional bold subtitle under it. Main thread only.
class QKDeliverySettingGroupSectionView : public platform::UITableViewHeaderFooterView {
  QK_OBJECT(QKDeliverySettingGroupSectionView)

 public:
  // The class name and "_reuseIdentifier".
  static std::string reuseIdentifier();

  explicit QKDeliverySettingGroupSectionView(std::string reuseIdentifier = {});

  const std::string& title() const { return title_; }
  void setTitle(std::string title);
  const std::string& subTitle() const { return subTitle_; }
  void setSubTitle(std::string subTitle);
  void prepareForReuse() override;

  const std::shared_ptr<platform::UIView>& centerView() const { return centerView_; }
  const std::shared_ptr<platform::UILabel>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<platform::UILabel>& subtitleLabel() const { return subtitleLabel_; }

  void layoutSubviews() override;

 private:
  std::string title_;
  std::string subTitle_;
  std::shared_ptr<platform::UIView> centerView_ = std::make_shared<platform::UIView>();
  std::shared_ptr<platform::UILabel> titleLabel_ = std::make_shared<platform::UILabel>();
  std::shared_ptr<platform::UILabel> subtitleLabel_ = std::make_shared<platform::UILabel>();
};
