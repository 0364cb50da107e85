#pragma once

#include <memory>
#include <string>

#include "app/framework/QKMediatorObject.h"
#include "links/QKDeliveryServiceProtocol.h"

class QKShareMenu;

// The link service of no edition: it lists a file's links (presented) and
// does nothing else. A lookup makes the configured edition's subclass. Keeps
// nothing between calls; main queue only.
class QKDeliveryService : public QKMediatorObject, public virtual QKDeliveryServiceProtocol {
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
};

// The public cloud's service: its create, share and edit come later; its
// list is the base's.
class QKDeliveryServiceVersionPublic : public QKDeliveryService {
  QK_OBJECT(QKDeliveryServiceVersionPublic)

 public:
  std::string currentVersion() const override { return "VersionPublic"; }
};
