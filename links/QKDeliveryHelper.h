#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/NSDate.h"
#include "platform/graphics/UIColor.h"

class QKDelivery;
class QKDeliveryEOD;
class QKDeliveryPrecondition;
class QKDeliveryRule;
class ErrorInfo;
class QKFileListModel;
class QKSettingsStore;
namespace platform {
class NSAttributedString;
}  // namespace platform

// The rules and texts of share links that the list rows and the settings
// screens share (class operations only). Main thread only where a toast is
// shown.
class QKDeliveryHelper {
 public:
  QKDeliveryHelper() = delete;

  // Validation errors of a link password.
  static constexpr long kPasswordCharactersError = 88006;
  static constexpr long kPasswordLengthError = 88007;
  static constexpr const char* kValidationErrorDomain = "QKDeliveryValidationErrorDomain";

  // Letters and digits only, at most `maxPasswordLength` characters; on
  // false the error (when asked for) and, with the flag, the toast.
  static bool validateDeliveryPassword(const std::string& password,
                                       size_t maxPasswordLength,
                                       bool showDefaultToast,
                                       platform::Error* error = nullptr);

  using FileModel = std::shared_ptr<QKFileListModel>;
  using Precondition = std::shared_ptr<QKDeliveryPrecondition>;

  // The private edition's new link of a kind (0 normal, 1 safe) for the
  // file under the server's precondition (none reads as all zero and false).
  static std::shared_ptr<QKDelivery> defaultDeliveryWithFileModel(const FileModel& file,
                                                                  long deliveryType,
                                                                  const Precondition& precondition);
  // The letters r, p, w (w for folders only) that the user's rights, the
  // link (when given) and the precondition all allow; "" without a file.
  static std::string deliveryModeWithDelivery(const std::shared_ptr<QKDelivery>& delivery,
                                              const FileModel& file,
                                              const Precondition& precondition);
  // The local-security settings a new link starts with; none without a
  // precondition.
  static std::shared_ptr<QKDeliveryEOD> _defaultEODSettingWithPrecondition(
      const Precondition& precondition,
      const std::shared_ptr<QKDelivery>& delivery,
      platform::NSDate now);
  static bool _defaultWaterEnableWithDelivery(const std::shared_ptr<QKDelivery>& delivery,
                                              const FileModel& file,
                                              const Precondition& precondition);

  // The public edition's new link of a kind (0 normal, 1 safe, 2
  // RedazEvude) for the file under the company's rule (none forbids
  // nothing). It exists only in the client.
  using Rule = std::shared_ptr<QKDeliveryRule>;
  static std::shared_ptr<QKDelivery> defaultDeliveryWithFileModel(const FileModel& file,
                                                                  long deliveryType,
                                                                  const Rule& rule);
  // The letters r, p, w (w for folders and not for safe links) that the
  // user's rights, the link (when given) and the rule all allow.
  static std::string deliveryModeWithDelivery(const std::shared_ptr<QKDelivery>& delivery,
                                              long deliveryType,
                                              const FileModel& file,
                                              const Rule& rule);
  // Fills the link's remaining days, hours and minutes from now (tests
  // pass the moment) until `otherDate`, in the device calendar.
  static void _intervalDisplayDelivery(const std::shared_ptr<QKDelivery>& delivery,
                                       platform::NSDate otherDate,
                                       std::optional<platform::NSDate> now = std::nullopt);
  // The file's remembered link password of the signed-in user; none when
  // nothing (or an empty text) is remembered.
  static std::optional<std::string> _passwordFromDataBase(QKSettingsStore& settings,
                                                          const FileModel& file);
  // Remembers the password and validity picked for the file; failures are
  // not reported.
  static void savePasswordAndValidDate(QKSettingsStore& settings,
                                       const FileModel& file,
                                       const std::optional<std::string>& password,
                                       const std::optional<std::string>& validDate);
  // Refreshes the file's metadata, then creates the link on the server:
  // success, the created link, the refreshed file (else the given one) and
  // the creation's error.
  using CreateCompletion = std::function<void(bool,
                                              std::shared_ptr<QKDelivery>,
                                              FileModel,
                                              std::shared_ptr<ErrorInfo>)>;
  static void createNewDelivery(const FileModel& file,
                                const std::shared_ptr<QKDelivery>& delivery,
                                CreateCompletion completion);

  // Texts of the private edition's rows; none for no link. The prefix goes
  // directly before the link's own text.
  using Prefix = std::optional<std::string>;
  static std::optional<std::string> statusDescriptionOfDelivery(
      const std::shared_ptr<QKDelivery>& delivery, const Prefix& prefix);
  // The link's status colour; grey (146, 156, 169) for no link.
  static std::optional<platform::UIColor> statusDescriptionColorOfDelivery(
      const std::shared_ptr<QKDelivery>& delivery);
  static std::shared_ptr<platform::NSAttributedString> settingsDescriptionOfDelivery(
      const std::shared_ptr<QKDelivery>& delivery, const Prefix& prefix);
  static std::optional<std::string> useScopeForDelivery(const std::shared_ptr<QKDelivery>& delivery,
                                                        const Prefix& prefix);
  static std::optional<std::string> downloadTimesDescriptionOfDelivery(
      const std::shared_ptr<QKDelivery>& delivery, const Prefix& prefix);
  static std::optional<std::string> expirationDescriptionOfDelivery(
      const std::shared_ptr<QKDelivery>& delivery, const Prefix& prefix);
  // The EOD watermark text when the settings are in force and the link
  // carries a watermark, else "No".
  static std::optional<std::string> waterMarkDescriptionOfDelivery(
      const std::shared_ptr<QKDelivery>& delivery);

  // Texts of the public edition.
  static std::string approvalDescriptionOfDelivery(const std::shared_ptr<QKDelivery>& delivery,
                                                   const Prefix& prefix);
  static std::optional<platform::UIColor> approvalDescriptionColorOfDelivery(
      const std::shared_ptr<QKDelivery>& delivery);
};
