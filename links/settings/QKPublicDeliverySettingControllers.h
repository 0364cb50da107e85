#pragma once

#include <memory>
#include <string>

#include "links/settings/QKBaseDeliverySettingController.h"

// A normal link: the shared rows only.
class QKNormalDeliverySettingController : public QKBaseDeliverySettingController,
                                          public virtual QKNormalDeliverySettingControllerProtocol {
  QK_OBJECT(QKNormalDeliverySettingController)

 public:
  long deliveryKind() const override { return 0; }
};

// A safe link: its local safety rows (read-only, printing, the watermark).
class QKSafetyDeliverySettingController : public QKBaseDeliverySettingController,
                                          public virtual QKSafetyDeliverySettingControllerProtocol {
  QK_OBJECT(QKSafetyDeliverySettingController)

 public:
  // Refused in a watermark text (compared as code points).
  static constexpr const char* kWatermarkForbiddenCharacters =
      "~￥#&*<>《》()[]{}【】^@/￡¤￥|§¨「」『』￠￢￣~@#￥&*（）——+|《》$_€ ";
  static constexpr size_t kWatermarkMaxLength = 16;
  // Whether the text holds none of the forbidden characters.
  static bool isAllowedWatermark(const std::string& text);

  long deliveryKind() const override { return 1; }
  std::string kindName() const override;
  const std::shared_ptr<platform::UISwitch>& readOnlySwitch() const { return readOnlySwitch_; }
  const std::shared_ptr<platform::UISwitch>& printSwitch() const { return printSwitch_; }
  const std::shared_ptr<platform::UITextField>& watermarkField() const { return watermarkField_; }

 protected:
  void makeKindRows() override;
  void applyKindRows() override;

 private:
  std::shared_ptr<platform::UISwitch> readOnlySwitch_;
  std::shared_ptr<platform::UISwitch> printSwitch_;
  std::shared_ptr<platform::UITextField> watermarkField_;
};

// A RedazEvude link: what its recipients must give (receiverSetting 0, 1
// or 2) and whether they may download.
class QKRedazEvudeDeliverySettingController : public QKBaseDeliverySettingController,
                                              public virtual QKRedazEvudeDeliverySettingControllerProtocol {
  QK_OBJECT(QKRedazEvudeDeliverySettingController)

 public:
  long deliveryKind() const override { return 2; }
  std::string kindName() const override;
  const std::shared_ptr<platform::UISwitch>& numberSwitch() const { return numberSwitch_; }
  const std::shared_ptr<platform::UISwitch>& verifySwitch() const { return verifySwitch_; }
  const std::shared_ptr<platform::UISwitch>& allowDownloadSwitch() const { return allowDownloadSwitch_; }

 protected:
  bool showsRightRows() const override { return false; }
  void makeKindRows() override;
  void applyKindRows() override;

 private:
  void syncRecipientRows();
  std::shared_ptr<platform::UISwitch> numberSwitch_;
  std::shared_ptr<platform::UISwitch> verifySwitch_;
  std::shared_ptr<platform::UISwitch> allowDownloadSwitch_;
  std::shared_ptr<platform::UILabel> verifyLabel_;
};
