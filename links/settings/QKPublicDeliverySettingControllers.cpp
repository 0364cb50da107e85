#include "links/settings/QKPublicDeliverySettingControllers.h"

#include "account/manager/QKLoginUserManager.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "links/model/QKDelivery.h"
#include "links/model/QKDeliverySecurity.h"
#include "platform/graphics/UIFont.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISwitch.h"
#include "platform/ui/UITextField.h"

QK_CLASS(QKNormalDeliverySettingController, QKBaseDeliverySettingController,
         QKNormalDeliverySettingControllerProtocol);
QK_CLASS(QKSafetyDeliverySettingController, QKBaseDeliverySettingController,
         QKSafetyDeliverySettingControllerProtocol);
QK_CLASS(QKRedazEvudeDeliverySettingController, QKBaseDeliverySettingController,
         QKRedazEvudeDeliverySettingControllerProtocol);

namespace {

std::string kindSettingText(const char* key) { return QKUnity::getLocalizedString(std::string(key)); }

}  // namespace

// Safe links -------------------------------------------------------------------------

bool QKSafetyDeliverySettingController::isAllowedWatermark(const std::string& text) {
  const std::u16string forbidden = qk_utf8ToUTF16(kWatermarkForbiddenCharacters);
  for (char16_t unit : qk_utf8ToUTF16(text)) {
    if (forbidden.find(unit) != std::u16string::npos) return false;
  }
  return true;
}

std::string QKSafetyDeliverySettingController::kindName() const { return kindSettingText("New safe link"); }

void QKSafetyDeliverySettingController::makeKindRows() {
  auto security = delivery()->securitySetting;
  if (!security) {
    security = std::make_shared<QKDeliverySecurity>();
    delivery()->securitySetting = security;
  }
  auto header = std::make_shared<platform::UILabel>();
  header->setText(kindSettingText("Set local safty control"));
  header->setFont(platform::UIFont::systemFontOfSize(13));
  header->setTextColor(platform::UIColor::colorWithRed(146 / 255.0, 156 / 255.0, 169 / 255.0));
  view()->addSubview(header);
  kindRows_.emplace_back(header, std::make_shared<platform::UIView>());
  readOnlySwitch_ = std::make_shared<platform::UISwitch>();
  readOnlySwitch_->setOn(security->readOnly);
  printSwitch_ = std::make_shared<platform::UISwitch>();
  printSwitch_->setOn(security->printable);
  watermarkField_ = std::make_shared<platform::UITextField>();
  watermarkField_->setText(security->hasWaterMaek ? security->waterMarkContent.value_or("") : "");
  const auto add = [this](const char* title, const std::shared_ptr<platform::UIView>& control) {
    addRow(kindSettingText(title), control, true);
  };
  add("Read only", readOnlySwitch_);
  add("Allow printing", printSwitch_);
  add("Watermark", watermarkField_);
}

void QKSafetyDeliverySettingController::applyKindRows() {
  auto security = delivery()->securitySetting;
  if (!security) return;
  security->readOnly = readOnlySwitch_->isOn();
  security->printable = printSwitch_->isOn();
  const std::string mark = watermarkField_->text();
  if (mark.empty() || mark == "(null)" || !isAllowedWatermark(mark) ||
      qk_utf16Length(mark) > kWatermarkMaxLength) {
    // A refused text keeps what the link had.
    if (mark.empty() || mark == "(null)") {
      security->hasWaterMaek = false;
      security->waterMarkContent = std::string();
    }
    return;
  }
  security->hasWaterMaek = true;
  security->waterMarkContent = mark;
}

// RedazEvude links ---------------------------------------------------------------------

std::string QKRedazEvudeDeliverySettingController::kindName() const {
  return kindSettingText("New Smart Share");
}

void QKRedazEvudeDeliverySettingController::makeKindRows() {
  const auto add = [this](const char* title, const std::shared_ptr<platform::UISwitch>& control) {
    return addRow(kindSettingText(title), control, true);
  };
  const bool authenticated = QKLoginUserManager::manager().isAccountAuthStatus();
  numberSwitch_ = std::make_shared<platform::UISwitch>();
  verifySwitch_ = std::make_shared<platform::UISwitch>();
  allowDownloadSwitch_ = std::make_shared<platform::UISwitch>();
  if (authenticated) {
    add("Recipients need to fill in the mailbox or mobile phone number", numberSwitch_);
    verifyLabel_ = add("Request email/sms verification code", verifySwitch_);
    numberSwitch_->setOn(delivery()->receiverSetting >= 1);
    verifySwitch_->setOn(delivery()->receiverSetting == 2);
  }
  add("Allow downloading", allowDownloadSwitch_);
  allowDownloadSwitch_->setOn(delivery()->mode && delivery()->mode->find('r') != std::string::npos);
  std::weak_ptr<QKRedazEvudeDeliverySettingController> weak = sharedAs<QKRedazEvudeDeliverySettingController>();
  numberSwitch_->addAction(
      [weak](platform::UIControl&, const platform::UIEvent*) {
        auto self = weak.lock();
        if (!self) return;
        self->delivery()->receiverSetting = self->numberSwitch_->isOn() ? 1 : 0;
        if (!self->numberSwitch_->isOn()) self->verifySwitch_->setOn(false);
        self->syncRecipientRows();
      },
      platform::UIControlEventValueChanged);
  verifySwitch_->addAction(
      [weak](platform::UIControl&, const platform::UIEvent*) {
        auto self = weak.lock();
        if (self) self->delivery()->receiverSetting = self->verifySwitch_->isOn() ? 2 : 1;
      },
      platform::UIControlEventValueChanged);
  syncRecipientRows();
}

void QKRedazEvudeDeliverySettingController::syncRecipientRows() {
  if (!verifyLabel_) return;
  const bool shown = numberSwitch_->isOn();
  verifyLabel_->setHidden(!shown);
  verifySwitch_->setHidden(!shown);
}

void QKRedazEvudeDeliverySettingController::applyKindRows() {
  delivery()->mode = allowDownloadSwitch_->isOn() ? "rp" : "p";
}
