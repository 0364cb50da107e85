#include "links/settings/QKBaseDeliverySettingController.h"

#include <algorithm>

#include "account/manager/QKLoginUserManager.h"
#include "app/config/server/QKServerConfig.h"
#include "app/config/settings/QKSettingsStore.h"
#include "files/model/QKFileListModel.h"
#include "foundation/values/QKDateHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "links/QKDeliveryHelper.h"
#include "links/model/QKDelivery.h"
#include "links/model/QKDeliverySettings.h"
#include "platform/graphics/UIFont.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UISwitch.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/UIApplication.h"
#include "server/api/QKNetWork.h"
#include "transport/ErrorInfo.h"
#include "ui/screens/QKHUDHelper.h"

using platform::Arguments;
using platform::ObjectPtr;
using platform::Runtime;
using platform::UIColor;
using platform::Value;

QK_PROTOCOL(QKBaseDeliverySettingControllerProtocol, QKMServiceProtocol);
QK_PROTOCOL(QKNormalDeliverySettingControllerProtocol, QKBaseDeliverySettingControllerProtocol);
QK_PROTOCOL(QKSafetyDeliverySettingControllerProtocol, QKBaseDeliverySettingControllerProtocol);
QK_PROTOCOL(QKRedazEvudeDeliverySettingControllerProtocol, QKBaseDeliverySettingControllerProtocol);
QK_CLASS(QKBaseDeliverySettingController, QKBaseLoadingViewController, QKBaseDeliverySettingControllerProtocol)
    .method("setFileModel:", &QKBaseDeliverySettingController::setFileModel)
    .method("setDelivery:", &QKBaseDeliverySettingController::setDelivery)
    .method("setDeliveryRule:", &QKBaseDeliverySettingController::setDeliveryRule)
    .method("setDidDeliveryCreatedBlock:", &QKBaseDeliverySettingController::setDidDeliveryCreatedBlock);

namespace {

std::string baseSettingText(const char* key) { return QKUnity::getLocalizedString(std::string(key)); }

UIColor baseSettingColor(int red, int green, int blue) {
  return UIColor::colorWithRed(red / 255.0, green / 255.0, blue / 255.0);
}

bool blankText(const std::optional<std::string>& text) {
  return !text || text->empty() || *text == "(null)";
}

// The code row takes letters and digits only, as it is typed or pasted.
std::string codeCharactersOnly(const std::string& text) {
  std::string kept;
  for (char c : text) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) kept += c;
  }
  return kept;
}

}  // namespace

std::optional<std::string> QKBaseDeliverySettingController::saveCheckMessage(const SaveInput& in) {
  if (blankText(in.name)) return baseSettingText("Please input title");
  if (qk_utf16Length(*in.name) > kNameMaxLength) {
    return QKUnity::stringWithObjectFormat(baseSettingText("Length of title can not be longer than %@"),
                                           std::to_string(kNameMaxLength));
  }
  if (blankText(in.mode)) return baseSettingText("Please select at least one permission.");
  if (!in.hasExpiration || !in.expiration) return baseSettingText("You have not set expiring date");
  if (in.maxValidDays != INT64_MAX) {
    const platform::NSDate limit = qk_lastSecendDateOfDay(qk_dateByAddingDays(in.today, in.maxValidDays));
    // Without a configured text the save stops all the same, silently.
    if (*in.expiration > limit) return in.maxValidText.value_or("");
  }
  if (in.codeSwitchOn) {
    // A paste can pass the row's filter: the code is checked whole here.
    if (qk_utf16Length(in.codeText) < kCodeMinLength) {
      return baseSettingText("Passwords can only contain letters or numbers");
    }
    platform::Error error;
    if (!QKDeliveryHelper::validateDeliveryPassword(in.codeText, kCodeMaxLength, false, &error)) {
      if (error.code == QKDeliveryHelper::kPasswordLengthError) {
        return QKUnity::stringWithObjectFormat(
            baseSettingText("Can only input up to %@ characters, limited to letters, numbers, symbols"),
            std::to_string(kCodeMaxLength));
      }
      return baseSettingText("Passwords can only contain letters or numbers");
    }
    return std::nullopt;
  }
  const bool required = in.editing ? (in.needPassword || in.ruleNeedsPassword) : in.needPassword;
  if (!required) return std::nullopt;
  if (!in.editing && in.linkHasPassword && !blankText(in.linkPassword)) return std::nullopt;
  return baseSettingText("password cannot be empty");
}

std::string& QKBaseDeliverySettingController::approvalPanelClassName() {
  static std::string name = kApprovalPanelClass;
  return name;
}

std::string QKBaseDeliverySettingController::kindName() const { return baseSettingText("New link"); }

std::shared_ptr<platform::UILabel> QKBaseDeliverySettingController::addRow(
    const std::string& title, const std::shared_ptr<platform::UIView>& control, bool kindRow) {
  auto label = std::make_shared<platform::UILabel>();
  label->setText(title);
  label->setFont(platform::UIFont::systemFontOfSize(15));
  label->setTextColor(baseSettingColor(40, 46, 61));
  view()->addSubview(label);
  view()->addSubview(control);
  (kindRow ? kindRows_ : rows_).emplace_back(label, control);
  return label;
}

void QKBaseDeliverySettingController::viewDidLoad() {
  QKBaseLoadingViewController::viewDidLoad();
  today_ = std::chrono::system_clock::now();
  view()->setBackgroundColor(UIColor::whiteColor());
  if (!delivery_) {
    delivery_ = QKDeliveryHelper::defaultDeliveryWithFileModel(fileModel_, deliveryKind(), deliveryRule_);
    settingType_ = 0;
  }
  setTitle(baseSettingText(settingType_ == 0 ? "create" : "Set up") + " " + kindName());

  statusLabel_ = std::make_shared<platform::UILabel>();
  statusLabel_->setFont(platform::UIFont::systemFontOfSize(12));
  statusLabel_->setTextColor(QKDeliveryHelper::approvalDescriptionColorOfDelivery(delivery_).value_or(
      baseSettingColor(146, 156, 169)));
  if (settingType_ == 1) statusLabel_->setText(QKDeliveryHelper::approvalDescriptionOfDelivery(delivery_, std::nullopt));
  view()->addSubview(statusLabel_);

  nameField_ = std::make_shared<platform::UITextField>();
  nameField_->setText(delivery_->name.value_or(""));
  addRow(baseSettingText("Link name"), nameField_);

  validityLabel_ = std::make_shared<platform::UILabel>();
  validityLabel_->setTextColor(baseSettingColor(146, 156, 169));
  validityLabel_->setText(delivery_->expiration ? qk_stringWithFormat(*delivery_->expiration, "yyyy-MM-dd")
                                                : baseSettingText("Permanent"));
  addRow(baseSettingText("Validity"), validityLabel_);

  codeSwitch_ = std::make_shared<platform::UISwitch>();
  codeSwitch_->setOn(delivery_->hasPassword);
  addRow(baseSettingText("Extraction code"), codeSwitch_);
  codeField_ = std::make_shared<platform::UITextField>();
  codeField_->setText(delivery_->password.value_or(""));
  codeField_->setPlaceholder(baseSettingText("4-20 letters or digits"));
  addRow("", codeField_);

  downloadSwitch_ = std::make_shared<platform::UISwitch>();
  downloadSwitch_->setOn(delivery_->containsMode(QKDelivery::kDownloadMode));
  previewSwitch_ = std::make_shared<platform::UISwitch>();
  previewSwitch_->setOn(delivery_->containsMode(QKDelivery::kPreviewMode));
  if (showsRightRows()) {
    addRow(baseSettingText("Download"), downloadSwitch_);
    addRow(baseSettingText("Preview"), previewSwitch_);
  }

  staffOnlySwitch_ = std::make_shared<platform::UISwitch>();
  // Forced on before real-name authentication, and then the link says so too.
  const bool forced = !QKLoginUserManager::manager().isAccountAuthStatus();
  if (forced) delivery_->staffOnly = true;
  staffOnlySwitch_->setOn(delivery_->staffOnly);
  staffOnlySwitch_->setEnabled(!forced);
  addRow(baseSettingText("Company members only"), staffOnlySwitch_);
  makeKindRows();

  std::weak_ptr<QKBaseDeliverySettingController> weak = sharedAs<QKBaseDeliverySettingController>();
  auto changed = [weak](platform::UIControl&, const platform::UIEvent*) {
    if (auto self = weak.lock()) self->refreshCreateButton();
  };
  codeField_->addAction(changed, platform::UIControlEventEditingChanged);
  codeSwitch_->addAction(changed, platform::UIControlEventValueChanged);

  createButton_ = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
  createButton_->setTitle(baseSettingText(settingType_ == 0 ? "create" : "Save"), platform::UIControlStateNormal);
  createButton_->setTitleColor(UIColor::whiteColor(), platform::UIControlStateNormal);
  createButton_->setBackgroundColor(baseSettingColor(44, 125, 241));
  createButton_->addAction(
      [weak](platform::UIControl&, const platform::UIEvent*) {
        if (auto self = weak.lock()) self->bottomButtonTaped();
      },
      platform::UIControlEventTouchUpInside);
  view()->addSubview(createButton_);
  cancelButton_ = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
  cancelButton_->setTitle(baseSettingText("Cancel"), platform::UIControlStateNormal);
  cancelButton_->setTitleColor(baseSettingColor(40, 46, 61), platform::UIControlStateNormal);
  cancelButton_->addAction(
      [weak](platform::UIControl&, const platform::UIEvent*) {
        if (auto self = weak.lock()) self->naviPopBack();
      },
      platform::UIControlEventTouchUpInside);
  view()->addSubview(cancelButton_);
  refreshCreateButton();
}

double QKBaseDeliverySettingController::layoutRows(
    const std::vector<std::pair<std::shared_ptr<platform::UILabel>, std::shared_ptr<platform::UIView>>>& rows,
    double top, double width) {
  for (const auto& [label, control] : rows) {
    const bool toggle = std::dynamic_pointer_cast<platform::UISwitch>(control) != nullptr;
    // A switch row's title may take the width up to the switch.
    label->setFrame({{16, top}, {toggle ? width - 16 - 51 - 24 : width * 0.45, 48}});
    label->setNumberOfLines(2);
    if (toggle) {
      control->setFrame({{width - 16 - 51, top + 8.5}, {51, 31}});
    } else {
      control->setFrame({{width * 0.45 + 16, top}, {width * 0.55 - 32, 48}});
    }
    top += 48;
  }
  return top;
}

void QKBaseDeliverySettingController::viewDidLayoutSubviews() {
  QKBaseLoadingViewController::viewDidLayoutSubviews();
  const auto bounds = view()->bounds();
  const double width = bounds.size.width;
  const double top0 = view()->safeAreaInsets().top;
  statusLabel_->setFrame({{16, top0 + 8}, {width - 32, 20}});
  double top = layoutRows(rows_, top0 + 32, width);
  top = layoutRows(kindRows_, top, width);
  top = layoutKindRows(top, width);
  const double bottom = bounds.size.height - view()->safeAreaInsets().bottom;
  createButton_->setFrame({{16, bottom - 56}, {width / 2 - 24, 44}});
  cancelButton_->setFrame({{width / 2 + 8, bottom - 56}, {width / 2 - 24, 44}});
}

void QKBaseDeliverySettingController::refreshCreateButton() {
  if (!createButton_) return;
  // The code row's hint: a code shorter than four keeps the button off.
  codeField_->setText(codeCharactersOnly(codeField_->text()));
  const bool enabled = !codeSwitch_->isOn() || qk_utf16Length(codeField_->text()) >= kCodeMinLength;
  createButton_->setEnabled(enabled);
  createButton_->setAlpha(enabled ? 1 : 0.5);
}

void QKBaseDeliverySettingController::applySwitchesToLink() {
  if (!showsRightRows()) {
    delivery_->staffOnly = staffOnlySwitch_->isOn();
    applyKindRows();
    return;
  }
  if (downloadSwitch_->isOn()) {
    delivery_->addOneMode(QKDelivery::kDownloadMode);
  } else {
    delivery_->removeOneMode(QKDelivery::kDownloadMode);
  }
  if (previewSwitch_->isOn()) {
    delivery_->addOneMode(QKDelivery::kPreviewMode);
  } else {
    delivery_->removeOneMode(QKDelivery::kPreviewMode);
  }
  delivery_->staffOnly = staffOnlySwitch_->isOn();
  applyKindRows();
}

void QKBaseDeliverySettingController::bottomButtonTaped() { _handleBottomBarConfirmed(); }

void QKBaseDeliverySettingController::_handleBottomBarConfirmed() {
  if (saving_) return;
  auto self = sharedAs<QKBaseDeliverySettingController>();
  const auto decide = [self](const std::shared_ptr<QKDeliveryStatus>& status) {
    if (status && status->mustApproval) {
      self->_showApprovalMenuWithApprovers(status->approvers);
    } else {
      self->_saveDelivery();
    }
  };
  if (deliveryStatus_) {
    decide(deliveryStatus_);
    return;
  }
  QKHUDHelper::showHUDLoadingInView(view());
  QKNetWork::shardstance()->statusOfDeliveryForFileModel(
      fileModel_, [self, decide](bool success, std::shared_ptr<QKDeliveryStatus> status,
                                 const QKNetWork::ErrorRef& error) {
        QKHUDHelper::hideHUDLoadingInView(self->view());
        if (!success || !status) {
          if (error && error->message && !error->message->empty()) {
            QKHUDHelper::showToastWithMessage(*error->message);
          }
          return;
        }
        self->deliveryStatus_ = status;
        decide(status);
      });
}

void QKBaseDeliverySettingController::_showApprovalMenuWithApprovers(
    const std::optional<std::vector<std::shared_ptr<QKDeliveryApprover>>>& approvers) {
  if (!approvers || approvers->empty()) {
    // Otherwise the button would do nothing at all.
    QKHUDHelper::showToastWithMessage(baseSettingText(kNoApproverKey));
    return;
  }
  if (auto window = platform::UIApplication::sharedApplication().keyWindow()) window->endEditing(true);
  platform::Class panelClass = Runtime::classNamed(approvalPanelClassName());
  std::optional<Value> made;
  if (panelClass) {
    made = Runtime::send(panelClass, "approalViewWithApprovers:", Arguments({Value(*approvers)}));
  }
  ObjectPtr panel = made ? made->as<ObjectPtr>() : nullptr;
  if (!panel) {
    QKHUDHelper::showToastWithMessage(baseSettingText("This feature is not available yet"));
    return;
  }
  std::weak_ptr<QKBaseDeliverySettingController> weak = sharedAs<QKBaseDeliverySettingController>();
  std::function<void(std::string)> confirmed = [weak](std::string reason) {
    auto self = weak.lock();
    if (!self) return;
    self->delivery_->reasonOfApplication = reason;
    self->delivery_->approved = true;
    self->_saveDelivery();
  };
  (void)Runtime::send(panel, "setConfirmBlock:", Arguments({Value(confirmed)}));
  (void)Runtime::send(panel, "show");
}

bool QKBaseDeliverySettingController::_shouldSaveDelivery() {
  delivery_->name = nameField_->text();
  applySwitchesToLink();
  const auto& config = QKLoginUserManager::manager().userConfig();
  SaveInput input;
  input.name = delivery_->name;
  input.mode = delivery_->mode;
  input.hasExpiration = delivery_->hasExpiration;
  input.expiration = delivery_->expiration;
  input.today = today_;
  if (config) {
    input.maxValidDays = config->deliveryMaxValid;
    input.maxValidText = config->deliveryMasValidReadableString;
    input.needPassword = config->deliveryNeedPassword;
  }
  input.codeSwitchOn = codeSwitch_->isOn();
  input.codeText = codeField_->text();
  input.editing = settingType_ == 1;
  input.ruleNeedsPassword = deliveryRule_ && deliveryRule_->isNeedPassword();
  input.linkHasPassword = delivery_->hasPassword;
  input.linkPassword = delivery_->password;
  if (auto message = saveCheckMessage(input)) {
    if (!message->empty()) QKHUDHelper::showToastWithMessage(*message);
    return false;
  }
  if (input.codeSwitchOn) {
    delivery_->password = input.codeText;
    delivery_->hasPassword = true;
  } else if (input.editing || !input.needPassword) {
    delivery_->password = std::string();
    delivery_->hasPassword = false;
  }
  return true;
}

void QKBaseDeliverySettingController::_saveDelivery() {
  if (saving_ || !_shouldSaveDelivery()) return;
  saving_ = true;
  const int64_t days = qk_numberOfDaysFromDate(today_, *delivery_->expiration);
  auto self = sharedAs<QKBaseDeliverySettingController>();
  auto net = QKNetWork::shardstance();
  QKHUDHelper::showHUDLoadingInView(view());
  net->requestMetaDataForFileModel(fileModel_, [self, net, days](const std::shared_ptr<QKFileListModel>&) {
    auto done = [self, days](bool success, std::shared_ptr<QKDelivery> saved, const QKNetWork::ErrorRef& error) {
      QKHUDHelper::hideHUDLoadingInView(self->view());
      self->saving_ = false;
      if (!success || !saved) {
        if (error && error->message && !error->message->empty()) {
          QKHUDHelper::showToastWithMessage(*error->message);
        }
        return;
      }
      QKSettingsStore::setDeliveryValidDays(static_cast<long>(days));
      QKDeliveryHelper::savePasswordAndValidDate(self->fileModel_, self->delivery_->password,
                                                 qk_stringWithFormat(*self->delivery_->expiration,
                                                                     "yyyy-MM-dd'T'HH:mm:ssZ"));
      if (!saved->deliverySelectType) saved->deliverySelectType = self->deliveryKind();
      self->_didCreateAnDelivery(saved);
    };
    if (self->settingType_ == 0) {
      net->createAnDelivery(self->delivery_, done);
    } else {
      net->updateTheDelivery(self->delivery_, done);
    }
  });
}

void QKBaseDeliverySettingController::closeTelling(const Delivery& delivery, bool tell) {
  auto self = sharedAs<QKBaseDeliverySettingController>();
  auto block = tell ? createdBlock_ : CreatedBlock();
  auto navigation = navigationController();
  const bool alone = !navigation || navigation->viewControllers().empty() ||
                     navigation->viewControllers().front().get() == this;
  if (alone) {
    dismissViewControllerAnimated(true, [self, block, delivery] {
      if (block) block(self, delivery);
    });
    return;
  }
  navigation->popViewControllerAnimated(true);
  if (block) block(self, delivery);
}

void QKBaseDeliverySettingController::_didCreateAnDelivery(const Delivery& saved) {
  if (!saved) return;
  if (fileModel_) fileModel_->delivery_code = saved->code;
  closeTelling(saved, true);
}

void QKBaseDeliverySettingController::naviPopBack() {
  if (deliveryStatus_ && deliveryStatus_->mustApproval) {
    closeTelling(nullptr, false);
    return;
  }
  // Only a link that exists on the server goes back to the opener; a
  // draft would be shared without ever having been created.
  const bool exists = delivery_ && delivery_->code && !delivery_->code->empty();
  if (exists && fileModel_) fileModel_->delivery_code = delivery_->code;
  closeTelling(delivery_, exists);
}
