#pragma once

#include <memory>

#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIView.h"
#include "ui/screens/QKBaseSwipTableViewCell.h"

class QKDelivery;

// One row of a file's link list: stamp, name, kind icon, state and, per
// edition, scope, rights, version note and comment (public) or scope,
// expiry, download count and settings (private). Its height is measured
// once per link and kept on the link. Main thread only.
class QKDeliveryListTableViewCell : public QKBaseSwipTableViewCell {
  QK_OBJECT(QKDeliveryListTableViewCell)

 public:
  QKDeliveryListTableViewCell();
  static std::string reuseIdentifier() { return std::string(kClassName) + "ReuseIdentifier"; }

  // Anything but a link changes nothing.
  void updateCellWithObj(const platform::ObjectPtr& object) override;
  // 0 for anything but a link.
  static double heightForCellWithObj(const platform::ObjectPtr& object);
  // The heights live on the links, which every reload replaces.
  static void resetCache() {}

  const std::shared_ptr<QKDelivery>& deliveryHistory() const { return delivery_; }

  const std::shared_ptr<platform::UIImageView>& stampImageView() const { return stamp_; }
  const std::shared_ptr<platform::UIImageView>& safeImageView() const { return safe_; }
  const std::shared_ptr<platform::UILabel>& nameLabel() const { return name_; }
  const std::shared_ptr<platform::UILabel>& stateLabel() const { return state_; }
  const std::shared_ptr<platform::UIView>& lineView() const { return line_; }
  const std::shared_ptr<platform::UILabel>& scopeLabel() const { return scope_; }
  // Public edition.
  const std::shared_ptr<platform::UILabel>& expiredLabel() const { return expired_; }
  const std::shared_ptr<platform::UILabel>& privilegeLabel() const { return privilege_; }
  const std::shared_ptr<platform::UILabel>& contentVersionLabel() const { return versionCaption_; }
  const std::shared_ptr<platform::UILabel>& mileStoneDescLabel() const { return milestone_; }
  const std::shared_ptr<platform::UIImageView>& mileStoneBackgroudImageView() const {
    return milestoneTag_;
  }
  const std::shared_ptr<platform::UILabel>& commentLabel() const { return comment_; }
  // Private edition.
  const std::shared_ptr<platform::UIView>& contentContariner() const { return card_; }
  const std::shared_ptr<platform::UILabel>& expiryDateLabel() const { return expiry_; }
  const std::shared_ptr<platform::UILabel>& downloadTimesLabel() const { return downloads_; }
  const std::shared_ptr<platform::UILabel>& settingsLabel() const { return settings_; }

 protected:
  void placeSubViews() override;
  // Lays the row out anew: the views are placed by hand, so every pass
  // rebuilds the frames.
  void updateConstraints();

 private:
  void prepareVersionPublic();
  void prepareVersionPrivate();
  void updateCellWithObjVersionPublic(const std::shared_ptr<QKDelivery>& delivery);
  void updateCellWithObjVersionPrivate(const std::shared_ptr<QKDelivery>& delivery);
  static double heightForCellWithObjVersionPublic(const std::shared_ptr<QKDelivery>& delivery);
  static double heightForCellWithObjVersionPrivate(const std::shared_ptr<QKDelivery>& delivery);

  std::shared_ptr<QKDelivery> delivery_;
  std::shared_ptr<platform::UIImageView> stamp_;
  std::shared_ptr<platform::UIImageView> safe_;
  std::shared_ptr<platform::UILabel> name_;
  std::shared_ptr<platform::UILabel> state_;
  std::shared_ptr<platform::UIView> line_;
  std::shared_ptr<platform::UILabel> scope_;
  std::shared_ptr<platform::UILabel> expired_;
  std::shared_ptr<platform::UILabel> privilege_;
  std::shared_ptr<platform::UILabel> versionCaption_;
  std::shared_ptr<platform::UILabel> milestone_;
  std::shared_ptr<platform::UIImageView> milestoneTag_;
  std::shared_ptr<platform::UILabel> comment_;
  std::shared_ptr<platform::UIView> card_;
  std::shared_ptr<platform::UILabel> expiry_;
  std::shared_ptr<platform::UILabel> downloads_;
  std::shared_ptr<platform::UILabel> settings_;
};
