#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/sdk/ShareAggregatorSDK.h"
#include "server/api/QKUserContextClient.h"

class QKDelivery;
class QKFileListModel;
namespace platform {
class UIImage;
}  // namespace platform

// Sends a share link to an outside channel through the share aggregator
// and tells the user how it went. Both editions use it. The credentials
// given to the aggregator are the build configuration's (Info values).
// The mini-program switches are read from the preferences of the context
// the launch screen hands it. Main thread only.
class QKShareHelper : public platform::Object, public virtual QKUserContextClient {
  QK_OBJECT(QKShareHelper)

 public:
  using PlatformType = platform::SharePlatformType;
  using StateHandler = platform::ShareAggregatorSDK::StateHandler;

  static QKShareHelper& helper();

  // The targets recorded for registration: WeChat, QQ, DingTalk.
  const std::vector<PlatformType>& platforems() const { return platforems_; }
  // Run as the program loads the class: hears the launch's end, which
  // records the targets.
  static void load();
  static void didReceivedUIApplicationDidFinishLaunchingNotification();
  static void forgetPlatformsForTesting() { helper().platforems_.clear(); }
  // Records the targets again and registers each with its credentials.
  static void registSharePlatforms();
  static bool isAppInstalledForPlatformType(PlatformType platform);

  // Sends the link and shows the outcome as a toast; a mail that cannot be
  // sent opens the desktop's mail program with a "mailto:" address.
  void shareDelivery(const std::shared_ptr<QKDelivery>& delivery,
                     const std::shared_ptr<QKFileListModel>& fileModel,
                     PlatformType platform);
  // Builds and hands on the message; the handler hears the states. A link
  // without an address sends nothing and fails at once.
  void shareDelivery(const std::shared_ptr<QKDelivery>& delivery,
                     const std::shared_ptr<QKFileListModel>& fileModel,
                     PlatformType platform,
                     StateHandler onStateChanged);

  // "<password>: <code>\n<text>" when the link has a non-empty password.
  static std::string addPassword(const std::shared_ptr<QKDelivery>& delivery, const std::string& text);
  static std::string getShareTitle(const std::shared_ptr<QKFileListModel>& fileModel);
  static std::string getShareDescription(const std::shared_ptr<QKFileListModel>& fileModel);
  static std::shared_ptr<platform::UIImage> getShareThumbImage(const std::shared_ptr<QKFileListModel>& fileModel);
  // The mini program's path, its code and password percent-encoded as
  // query values.
  static std::string miniProgramPath(const std::shared_ptr<QKDelivery>& delivery);

  // A file to WeChat, without feedback.
  void shareLogFileWithPath(const std::string& path);

  // WeChat's request and response callbacks: nothing to do.
  void onReq();
  void onResp();

 private:
  static void registForPlatformType(PlatformType platform, platform::SharePlatformRegister& platformsRegister);
  void feedback(const std::shared_ptr<QKDelivery>& delivery, PlatformType platform,
                platform::ShareResponseState state);

  std::vector<PlatformType> platforems_;

 public:
  using QKUserContextClient::QKUserContextClient;
};
