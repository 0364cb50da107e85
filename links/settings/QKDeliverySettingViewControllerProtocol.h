#pragma once

#include <functional>
#include <memory>

#include "app/framework/QKMServiceProtocol.h"
#include "platform/foundation/Object.h"

class QKDelivery;
class QKFileListModel;

// The private edition's link settings screen, by the name
// "QKDeliverySettingViewControllerProtocol". The opener sets the file, for
// an edit the link, and the block that hears the saved link once the
// screen has closed.
class QKDeliverySettingViewControllerProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKDeliverySettingViewControllerProtocol)

 public:
  // The screen and the saved link.
  using CreatedBlock = std::function<void(platform::ObjectPtr screen, platform::ObjectPtr delivery)>;

  virtual std::shared_ptr<QKFileListModel> fileModel() const = 0;
  virtual void setFileModel(const std::shared_ptr<QKFileListModel>& file) = 0;
  virtual std::shared_ptr<QKDelivery> delivery() const = 0;
  virtual void setDelivery(const std::shared_ptr<QKDelivery>& delivery) = 0;
  virtual void setDidDeliveryCreatedBlock(CreatedBlock block) = 0;
  // 0: three sections; 1: a fourth for local security.
  virtual long settingStyle() const = 0;
  // 0 create, 1 edit.
  virtual long settingType() const = 0;
};
