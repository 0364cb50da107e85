#pragma once

#include <memory>
#include <string>

#include "app/framework/QKMediatorObject.h"
#include "links/model/QKDeliveryServiceProtocol.h"
#include "server/api/QKUserContextClient.h"

class QKDeliveryRule;
class QKShareMenu;

// The link service of no edition: it lists a file's links (presented) and
// does nothing else. A lookup makes the configured edition's subclass. Keeps
// nothing between calls; main queue only.
class QKDeliveryService : public QKMediatorObject,
                          public virtual QKDeliveryServiceProtocol,
                          public virtual QKUserContextClient {
  QK_OBJECT(QKDeliveryService)

 public:
  static constexpr const char* kSettingScreenProtocol = "QKDeliverySettingViewControllerProtocol";
  static constexpr const char* kListScreenProtocol = "QKDeliveryListViewControllerProtocol";
  // Shown while a screen the service opens is not built yet.
  static constexpr const char* kUnavailableKey = "This feature is not available yet";

  std::string currentVersion() const override { return "Default"; }
  void createDeliveryWithFileModel(const FileModel&) override {}
  void shareDelivery(const Delivery&, const FileModel&) override {}
  void editDelivery(const Delivery&, const FileModel&) override {}
  void listDeliveryWithFileModel(const FileModel& file) override;

 protected:
  // The list screen with its file; none (and a toast) when none is bound.
  platform::ObjectPtr listScreenFor(const FileModel& file);
  // Presents the settings screen bound to the protocol with the file, the
  // link (none for a new one) and the rule (when given); a saved link
  // comes back to shareDelivery with the same file.
  void presentSettingScreen(const char* protocol, const FileModel& file, const Delivery& delivery,
                            const std::shared_ptr<QKDeliveryRule>& rule);

 public:
  using QKUserContextClient::QKUserContextClient;
};

// The private deployment's service: shares through the file's links or a
// new one, and shows the share panel of a link.
class QKDeliveryServiceVersionPrivate : public QKDeliveryService {
  QK_OBJECT(QKDeliveryServiceVersionPrivate)

 public:
  // The panel's channels: item types and the platform numbers they send.
  static constexpr long kChannelItemTypes[] = {1, 0, 5, 4};
  static constexpr long kChannelPlatforms[] = {22, 24, 18, 21};

  std::string currentVersion() const override { return "VersionPrivate"; }
  void createDeliveryWithFileModel(const FileModel& file) override;
  void shareDelivery(const Delivery& delivery, const FileModel& file) override;
  void editDelivery(const Delivery& delivery, const FileModel& file) override;
  void listDeliveryWithFileModel(const FileModel& file) override;

  // The share panel of the link, shown at once.
  std::shared_ptr<QKShareMenu> showSharePanel(const Delivery& delivery, const FileModel& file);

 private:
  void openSettingScreen(const Delivery& delivery, const FileModel& file);

 public:
  explicit QKDeliveryServiceVersionPrivate(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKDeliveryService(context) {}
};

// The public cloud's service: a new link starts with the kind chooser and
// is created on the server only when a channel is tapped (or saved on its
// settings screen); its list is the base's.
class QKDeliveryServiceVersionPublic : public QKDeliveryService {
  QK_OBJECT(QKDeliveryServiceVersionPublic)

 public:
  static constexpr const char* kNormalScreenProtocol = "QKNormalDeliverySettingControllerProtocol";
  static constexpr const char* kSafetyScreenProtocol = "QKSafetyDeliverySettingControllerProtocol";
  static constexpr const char* kRedazEvudeScreenProtocol = "QKRedazEvudeDeliverySettingControllerProtocol";
  static constexpr unsigned long kHistoryLimit = 200;
  static constexpr const char* kHistoryLimitKey =
      "The\u00A0number\u00A0of\u00A0links\u00A0you\u00A0have\u00A0created\u00A0for\u00A0this\u00A0file/"
      "folder\u00A0has\u00A0reached\u00A0200\u00A0upper\u00A0limit";
  static constexpr const char* kRedazEvudeForbiddenKey =
      "Unable\u00A0to\u00A0create\u00A0Smart\u00A0Share\u00A0due\u00A0to\u00A0the\u00A0restriction\u00A0of\u00A0"
      "company's\u00A0higher\u00A0security\u00A0level\u00A0link\u00A0security\u00A0control\u00A0rules";
  static constexpr const char* kAuthTipKey =
      "Links only available for company members before real-name authentication";
  // The panel's channels: item types and the platform numbers they send.
  static constexpr long kChannelItemTypes[] = {1, 0, 3, 4, 5};
  static constexpr long kChannelPlatforms[] = {22, 24, 52, 21, 18};

  std::string currentVersion() const override { return "VersionPublic"; }
  void createDeliveryWithFileModel(const FileModel& file) override;
  void shareDelivery(const Delivery& delivery, const FileModel& file) override;
  void editDelivery(const Delivery& delivery, const FileModel& file) override;

  // The panel of a link that exists only in the client: a channel creates
  // it first.
  std::shared_ptr<QKShareMenu> showOneTapPanel(const Delivery& delivery, const FileModel& file, long kind);
  // The share panel of a link on the server.
  std::shared_ptr<QKShareMenu> showSharePanel(const Delivery& delivery, const FileModel& file);

 private:
  void afterChoosing(const FileModel& file, unsigned long kind, bool mustApproval);
  void openKindScreen(long kind, const FileModel& file, const Delivery& delivery,
                      const std::shared_ptr<class QKDeliveryRule>& rule);

 public:
  explicit QKDeliveryServiceVersionPublic(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKDeliveryService(context) {}
};
