#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/framework/QKMServiceProtocol.h"
#include "platform/foundation/NSDate.h"
#include "ui/screens/QKBaseLoadingViewController.h"

class QKDelivery;
class QKDeliveryRule;
class QKDeliveryStatus;
class QKDeliveryApprover;
class QKFileListModel;
namespace platform {
class UIButton;
class UILabel;
class UISwitch;
class UITextField;
}  // namespace platform

// What every public link settings screen takes from its opener: the file,
// for an edit the link, the company's rule and the block that hears the
// created or saved link once the screen has closed.
class QKBaseDeliverySettingControllerProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKBaseDeliverySettingControllerProtocol)

 public:
  using CreatedBlock = std::function<void(platform::ObjectPtr screen, platform::ObjectPtr delivery)>;

  virtual std::shared_ptr<QKFileListModel> fileModel() const = 0;
  virtual void setFileModel(const std::shared_ptr<QKFileListModel>& file) = 0;
  virtual std::shared_ptr<QKDelivery> delivery() const = 0;
  virtual void setDelivery(const std::shared_ptr<QKDelivery>& delivery) = 0;
  virtual std::shared_ptr<QKDeliveryRule> deliveryRule() const = 0;
  virtual void setDeliveryRule(const std::shared_ptr<QKDeliveryRule>& rule) = 0;
  virtual void setDidDeliveryCreatedBlock(CreatedBlock block) = 0;
  // 0 create, 1 edit.
  virtual long settingType() const = 0;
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

// The public edition's link settings screen: the link's name, extraction
// code, rights and who may open it, and the create (or save) button with
// its checks. Main queue only.
class QKBaseDeliverySettingController : public QKBaseLoadingViewController,
                                        public virtual QKBaseDeliverySettingControllerProtocol {
  QK_OBJECT(QKBaseDeliverySettingController)

 public:
  using Delivery = std::shared_ptr<QKDelivery>;
  static constexpr size_t kNameMaxLength = 32;
  static constexpr size_t kCodeMinLength = 4;
  static constexpr size_t kCodeMaxLength = 20;
  static constexpr const char* kApprovalPanelClass = "QKDeliveryCommitApprovalViewVersionPublic";
  static constexpr const char* kNoApproverKey =
      "The approval rule has no approvers, please contact the administrator";

  // The class looked up for the approval panel; tests name a double.
  static std::string& approvalPanelClassName();

  // What the checks before a save read.
  struct SaveInput {
    std::optional<std::string> name;
    std::optional<std::string> mode;
    bool hasExpiration = false;
    std::optional<platform::NSDate> expiration;
    platform::NSDate today;
    int64_t maxValidDays = INT64_MAX;
    std::optional<std::string> maxValidText;
    bool codeSwitchOn = false;
    std::string codeText;
    bool editing = false;
    bool needPassword = false;       // the company's configuration
    bool ruleNeedsPassword = false;  // the screen's rule
    bool linkHasPassword = false;
    std::optional<std::string> linkPassword;
  };
  // The toast that stops the save; none when it may go on. `showToast`
  // false is for callers that only ask.
  static std::optional<std::string> saveCheckMessage(const SaveInput& input);

  std::string currentVersion() const override { return "Default"; }
  std::shared_ptr<QKFileListModel> fileModel() const override { return fileModel_; }
  void setFileModel(const std::shared_ptr<QKFileListModel>& file) override { fileModel_ = file; }
  Delivery delivery() const override { return delivery_; }
  void setDelivery(const Delivery& delivery) override {
    delivery_ = delivery;
    settingType_ = delivery ? 1 : 0;
  }
  std::shared_ptr<QKDeliveryRule> deliveryRule() const override { return deliveryRule_; }
  void setDeliveryRule(const std::shared_ptr<QKDeliveryRule>& rule) override { deliveryRule_ = rule; }
  void setDidDeliveryCreatedBlock(CreatedBlock block) override { createdBlock_ = std::move(block); }
  long settingType() const override { return settingType_; }
  std::shared_ptr<QKDeliveryStatus> deliveryStatus() const override { return deliveryStatus_; }

  // The link kind the screen makes (0 normal, 1 safe, 2 RedazEvude).
  virtual long deliveryKind() const { return 0; }
  // The kind's name in the title.
  virtual std::string kindName() const;

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

  // The rows a person uses.
  const std::shared_ptr<platform::UITextField>& nameField() const { return nameField_; }
  const std::shared_ptr<platform::UISwitch>& codeSwitch() const { return codeSwitch_; }
  const std::shared_ptr<platform::UITextField>& codeField() const { return codeField_; }
  const std::shared_ptr<platform::UISwitch>& downloadSwitch() const { return downloadSwitch_; }
  const std::shared_ptr<platform::UISwitch>& previewSwitch() const { return previewSwitch_; }
  const std::shared_ptr<platform::UISwitch>& staffOnlySwitch() const { return staffOnlySwitch_; }
  const std::shared_ptr<platform::UIButton>& createButton() const { return createButton_; }
  const std::shared_ptr<platform::UIButton>& cancelButton() const { return cancelButton_; }
  // The day the screen counts the validity from.
  platform::NSDate today() const { return today_; }

  void bottomButtonTaped();
  void _handleBottomBarConfirmed();
  void _showApprovalMenuWithApprovers(const std::optional<std::vector<std::shared_ptr<QKDeliveryApprover>>>& approvers);
  bool _shouldSaveDelivery();
  void _saveDelivery();
  void _didCreateAnDelivery(const Delivery& delivery);
  void naviPopBack() override;

 protected:
  // Whether the shared download and preview rows are shown.
  virtual bool showsRightRows() const { return true; }
  // Extra rows of a kind, under the shared ones; answers the next free top.
  virtual double layoutKindRows(double top, double width) { (void)width; return top; }
  virtual void makeKindRows() {}
  // Writes the kind's rows into the link before the checks.
  virtual void applyKindRows() {}
  // A titled row: shared, or the kind's own (laid out under the shared ones).
  std::shared_ptr<platform::UILabel> addRow(const std::string& title,
                                            const std::shared_ptr<platform::UIView>& control,
                                            bool kindRow = false);
  double layoutRows(const std::vector<std::pair<std::shared_ptr<platform::UILabel>, std::shared_ptr<platform::UIView>>>& rows,
                    double top, double width);
  std::vector<std::pair<std::shared_ptr<platform::UILabel>, std::shared_ptr<platform::UIView>>> kindRows_;

 private:
  void closeTelling(const Delivery& delivery, bool tell);
  void refreshCreateButton();
  void applySwitchesToLink();

  std::shared_ptr<QKFileListModel> fileModel_;
  Delivery delivery_;
  std::shared_ptr<QKDeliveryRule> deliveryRule_;
  std::shared_ptr<QKDeliveryStatus> deliveryStatus_;
  CreatedBlock createdBlock_;
  long settingType_ = 0;
  platform::NSDate today_{};
  bool saving_ = false;
  std::vector<std::pair<std::shared_ptr<platform::UILabel>, std::shared_ptr<platform::UIView>>> rows_;
  std::shared_ptr<platform::UILabel> statusLabel_;
  std::shared_ptr<platform::UITextField> nameField_;
  std::shared_ptr<platform::UILabel> validityLabel_;
  std::shared_ptr<platform::UISwitch> codeSwitch_;
  std::shared_ptr<platform::UITextField> codeField_;
  std::shared_ptr<platform::UISwitch> downloadSwitch_;
  std::shared_ptr<platform::UISwitch> previewSwitch_;
  std::shared_ptr<platform::UISwitch> staffOnlySwitch_;
  std::shared_ptr<platform::UIButton> createButton_;
  std::shared_ptr<platform::UIButton> cancelButton_;
};
