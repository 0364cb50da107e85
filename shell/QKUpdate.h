#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/JsonFwd.h"
#include "platform/foundation/Object.h"

class QKNetWork;
namespace platform {
class NSURL;
}

// Looks once per launch for a newer build published for the tenant on the
// update host and offers it in an alert. The update host and the path parts
// come from the app's resources ("QKUpdateConfig.plist") and then from the
// server's upgrade configuration. The prompt hands the installation link to
// the system and ends the app; nothing is downloaded or run here. Main
// thread, apart from reading the description.
class QKUpdate : public platform::Object {
  QK_OBJECT(QKUpdate)

 public:
  static constexpr const char* kConfigResource = "QKUpdateConfig";
  static constexpr const char* kInstallLinkPrefix =
      "itms-services://?action=download-manifest&url=";

  static QKUpdate& sharedInstance();
  // The values of the app's resources; a missing one stays none.
  static std::shared_ptr<QKUpdate> initWithCustom();

  // Scheme and host of the update host (https only), no trailing slash.
  const std::optional<std::string>& host() const { return host_; }
  void setHost(std::optional<std::string> host) { host_ = std::move(host); }
  const std::optional<std::string>& versionGroup() const { return versionGroup_; }
  void setVersionGroup(std::optional<std::string> group) { versionGroup_ = std::move(group); }
  const std::optional<std::string>& tenantAlias() const { return tenantAlias_; }
  void setTenantAlias(std::optional<std::string> alias) { tenantAlias_ = std::move(alias); }
  const std::optional<std::string>& versionInfoName() const { return versionInfoName_; }
  void setVersionInfoName(std::optional<std::string> name) { versionInfoName_ = std::move(name); }

  // The whole check, asking the upgrade configuration of the given facade;
  // returns at once.
  void checkNewVersion(QKNetWork& facade);
  // Loads the description the properties name.
  void requestLatestVersionInfo();
  // Prompts when the description is this app's and its build is later.
  void handleVersionInfo(const Json& info);
  // The alert, 2 seconds later; a forced update has no "cancel".
  void showNewVersionAvailable(const std::string& version, bool forceUpdate);
  // Hands the installation link over and ends the app; nothing when the
  // system cannot open it.
  void executeVersionUpdate();
  // The window folds away, then the block runs.
  void _exitApplicationWithCompletion(std::function<void()> completion);

  // The description's address, or none when the host is not https or a
  // part would leave its place ("/", "..", ".", empty).
  std::shared_ptr<platform::NSURL> versionInfoURL() const;
  // The manifest's address under the same rules.
  std::shared_ptr<platform::NSURL> manifestURL() const;
  // Whether `published` is a later build than `current`: numeric, part by
  // part, ("1.10" after "1.9", "10" after "9"); a missing part counts 0
  // and a part that is no number orders by its text.
  static bool isNewerVersion(const std::string& published, const std::string& current);

 private:
  std::optional<std::string> host_;
  std::optional<std::string> versionGroup_;
  std::optional<std::string> tenantAlias_;
  std::optional<std::string> versionInfoName_;
};
