#pragma once

#include <functional>
#include <memory>

#include "app/framework/QKMServiceProtocol.h"
#include "platform/foundation/Object.h"

class QKDelivery;
class QKDeliveryRule;
class QKDeliveryStatus;
class QKFileListModel;

// The link screens, below the service that opens them: the list of a
// file's links and the settings screens of each edition.

// The list screen of a file's links, by the name
// "QKDeliveryListViewControllerProtocol".
class QKDeliveryListViewControllerProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKDeliveryListViewControllerProtocol)

 public:
  virtual std::shared_ptr<QKFileListModel> fileModel() const = 0;
  virtual void setFileModel(const std::shared_ptr<QKFileListModel>& file) = 0;
};

// What every link settings screen takes from its opener: the file, for
// an edit the link, and the block that hears the created or saved link
// once the screen has closed.
class QKDeliverySettingScreenProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKDeliverySettingScreenProtocol)

 public:
  // The screen and the saved link.
  using CreatedBlock = std::function<void(platform::ObjectPtr screen, platform::ObjectPtr delivery)>;

  virtual std::shared_ptr<QKFileListModel> fileModel() const = 0;
  virtual void setFileModel(const std::shared_ptr<QKFileListModel>& file) = 0;
  virtual std::shared_ptr<QKDelivery> delivery() const = 0;
  virtual void setDelivery(const std::shared_ptr<QKDelivery>& delivery) = 0;
  virtual void setDidDeliveryCreatedBlock(CreatedBlock block) = 0;
  // 0 create, 1 edit.
  virtual long settingType() const = 0;
};

// The private edition's link settings screen, by the name
// "QKDeliverySettingViewControllerProtocol".
class QKDeliverySettingViewControllerProtocol : public virtual QKDeliverySettingScreenProtocol {
  QK_PROTOCOL_NAME(QKDeliverySettingViewControllerProtocol)

 public:
  // 0: three sections; 1: a fourth for local security.
  virtual long settingStyle() const = 0;
};

// The public edition's screens, one per kind of link, which also take the
// company's rule.
class QKBaseDeliverySettingControllerProtocol : public virtual QKDeliverySettingScreenProtocol {
  QK_PROTOCOL_NAME(QKBaseDeliverySettingControllerProtocol)

 public:
  virtual std::shared_ptr<QKDeliveryRule> deliveryRule() const = 0;
  virtual void setDeliveryRule(const std::shared_ptr<QKDeliveryRule>& rule) = 0;
  virtual std::shared_ptr<QKDeliveryStatus> deliveryStatus() const = 0;
};

class QKNormalDeliverySettingControllerProtocol : public virtual QKBaseDeliverySettingControllerProtocol {
  QK_PROTOCOL_NAME(QKNormalDeliverySettingControllerProtocol)
};
class QKSafetyDeliverySettingControllerProtocol : public virtual QKBaseDeliverySettingControllerProtocol {
  QK_PROTOCOL_NAME(QKSafetyDeliverySettingControllerProtocol)
};
class QKRedazEvudeDeliverySettingControllerProtocol : public virtual QKBaseDeliverySettingControllerProtocol {
  QK_PROTOCOL_NAME(QKRedazEvudeDeliverySettingControllerProtocol)
};
