#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/config/QKCustomConfig.h"
#include "platform/foundation/Object.h"

// The owner of the process's customisation: loads it at launch, keeps it,
// replaces it (keeping the archive of the replacement in the user defaults)
// and announces a replacement with kCustomTypeChangingNotification, on which
// bound objects update themselves (QKCustom.h). Made once, thread-safely;
// used on the main thread.
class QKCustomManager : public platform::Object {
  QK_OBJECT(QKCustomManager)

  struct Passkey {};

 public:
  static constexpr const char* kCustomTypeChangingNotification = "QKCustomTypeChangingNotification";
  // The user default holding the archive of the last replacement.
  static constexpr const char* kCustomConfigDefaultsKey = "kQKCustomConfigKey";
  // The bundle's property list that setup() reads.
  static constexpr const char* kCustomConfigPlistName = "QKCustomConfig";

  explicit QKCustomManager(Passkey) {}

  static QKCustomManager& manager();

  // setupWithConfigPlistFileName(kCustomConfigPlistName).
  void setup();
  // The saved replacement unless forceUpdate() or there is none (or it does
  // not decode); otherwise the edition's reading of the bundle's
  // "<name>.plist". Neither saves nor notifies.
  void setupWithConfigPlistFileName(const std::optional<std::string>& name);

  // None until set-up.
  const std::shared_ptr<QKCustomConfig>& customConfig() const { return customConfig_; }
  // Keeps the customisation, saves its archive (clearing the saved one when
  // it has none) and posts the notification; none does nothing.
  void setCustomConfig(std::shared_ptr<QKCustomConfig> config);

  // Posts kCustomTypeChangingNotification with no sender and no user info,
  // on the calling thread.
  void reloadData();

  // When set, set-up ignores the saved replacement. Off at first.
  bool forceUpdate() const { return forceUpdate_; }
  void setForceUpdate(bool forceUpdate) { forceUpdate_ = forceUpdate; }

 private:
  static std::shared_ptr<QKCustomConfig> savedCustomConfig();
  static void saveCustomConfig(const QKCustomConfig& config);

  std::shared_ptr<QKCustomConfig> customConfig_;
  bool forceUpdate_ = false;
};
