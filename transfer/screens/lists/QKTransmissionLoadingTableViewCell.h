#pragma once

#include <memory>
#include <string>

#include "platform/graphics/UIColor.h"
#include "platform/ui/StripedProgressBar.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "server/api/QKUserContextClient.h"
#include "ui/widgets/QKSelectableTableViewCell.h"

class QKFileListModel;

// The row of one item still in transfer, download or upload alike: icon and
// name, the state's icon and text, the transferred and total size, the
// speed, and a fill behind the whole row. It only reads the model. Main
// thread only.
class QKTransmissionLoadingTableViewCell : public QKSelectableTableViewCell,
                                           public virtual QKUserContextClient {
  QK_OBJECT(QKTransmissionLoadingTableViewCell)

 public:
  explicit QKTransmissionLoadingTableViewCell(
      std::shared_ptr<const QKUserContext> context,
      platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
      std::string identifier = reuseIdentifier());
  static std::string reuseIdentifier() { return std::string(kClassName) + "ReuseIdentifier"; }
  static double heightForCellWithObj(const platform::ObjectPtr&) { return 67; }
  double leadingOfCheckButton() const override { return 13; }

  // Only a file record is shown, without animation; anything else is ignored.
  void updateCellWithObj(const platform::ObjectPtr& object) override;
  // Animated, the fill only moves forward with animation.
  void updateCellWithFileModel(const std::shared_ptr<QKFileListModel>& model, bool animated);

  // The fill's share: 0 while transferring and 1 when completed where the
  // sizes give no ratio, else finished / total, within 0...1.
  static double progressOfFileModel(const QKFileListModel& model);

  const std::shared_ptr<platform::StripedProgressBar>& progressView() const { return progressView_; }
  const std::shared_ptr<platform::UIImageView>& iconImageView() const { return iconImageView_; }
  const std::shared_ptr<platform::UILabel>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<platform::UIImageView>& transmissionStatusImageView() const {
    return transmissionStatusImageView_;
  }
  const std::shared_ptr<platform::UILabel>& transmissionStatusLabel() const {
    return transmissionStatusLabel_;
  }
  const std::shared_ptr<platform::UILabel>& sizeLabel() const { return sizeLabel_; }
  const std::shared_ptr<platform::UILabel>& speedLabel() const { return speedLabel_; }
  // The state icon's name as last set.
  const std::string& transmissionStatusImageName() const { return statusImageName_; }
  // Whether the last change of the fill was animated.
  bool lastProgressAnimated() const { return lastProgressAnimated_; }

 protected:
  void placeSubViews() override;

 private:
  void refreshTransmissionStateWithFileModel(const QKFileListModel& model);

  std::shared_ptr<platform::StripedProgressBar> progressView_;
  std::shared_ptr<platform::UIImageView> iconImageView_;
  std::shared_ptr<platform::UILabel> nameLabel_;
  std::shared_ptr<platform::UIImageView> transmissionStatusImageView_;
  std::shared_ptr<platform::UILabel> transmissionStatusLabel_;
  std::shared_ptr<platform::UILabel> sizeLabel_;
  std::shared_ptr<platform::UILabel> speedLabel_;
  std::string statusImageName_;
  bool lastProgressAnimated_ = false;
};
