#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"
#include "platform/foundation/Object.h"

namespace platform {

class UIImage;

// The share aggregator's targets (its own numbers).
enum class SharePlatformType : long {
  Unknown = 0,
  Mail = 18,
  Copy = 21,
  WeChatSession = 22,
  WeChatTimeline = 23,
  QQFriend = 24,
  WeChatFav = 37,
  DingTalk = 52,
  WeCom = 63,
  QQ = 998,
  WeChat = 997,
};

enum class ShareResponseState { Begin, Success, Fail, Cancel };
enum class ShareContentType { Auto, Text, Image, WebPage, File, MiniProgram };
// The mini program build a card opens.
enum class WeChatMiniProgramType { Release = 0, Test = 1, Preview = 2 };
enum class ShareClientApp { WeChat, QQ, DingTalk };

// A message's parameters: texts and numbers under the aggregator's keys,
// images and data beside them.
struct ShareParameters {
  Json values = Json::object();
  std::map<std::string, std::shared_ptr<UIImage>> images;
  std::map<std::string, std::string> files;

  void setupMail(const std::string& text, const std::string& title, ShareContentType type);
  void setupCopy(const std::string& text, const std::string& url, ShareContentType type);
  void setupWeChat(const std::string& text, const std::string& title, const std::string& url,
                   std::shared_ptr<UIImage> thumbImage, ShareContentType type,
                   SharePlatformType subType);
  struct MiniProgramCard {
    std::string title;
    std::string description;
    std::string webpageUrl;
    std::string path;
    std::shared_ptr<UIImage> thumbImage;
    std::shared_ptr<UIImage> hdThumbImage;
    std::string userName;
    bool withShareTicket = false;
    WeChatMiniProgramType programType = WeChatMiniProgramType::Release;
    SharePlatformType subType = SharePlatformType::Unknown;
  };
  void setupWeChatMiniProgram(MiniProgramCard card);
  // A file message: the file's path as its source data.
  void setupWeChatFile(const std::string& text, const std::string& title, std::shared_ptr<UIImage> thumbImage,
                       std::shared_ptr<UIImage> image, const std::string& filePath, SharePlatformType subType);
  void setupQQ(const std::string& text, const std::string& title, const std::string& url,
               std::shared_ptr<UIImage> thumbImage, ShareContentType type, SharePlatformType subType);
  void setupDingTalk(const std::string& text, std::shared_ptr<UIImage> image, const std::string& title,
                     const std::string& url, ShareContentType type);
};

// What the registration callback hands out: one call per target, with the
// target's credentials.
class SharePlatformRegister {
 public:
  void setupWeChat(const std::string& appId, const std::string& appSecret, const std::string& universalLink);
  void setupQQ(const std::string& appId, const std::string& appKey);
  void setupDingTalk(const std::string& appId);
  void setupWeCom(const std::string& appKey, const std::string& corpId, const std::string& agentId,
                  const std::string& appSecret);

  // Target and credential names, in the order of the calls.
  struct Registration {
    SharePlatformType platform;
    std::map<std::string, std::string> credentials;
  };
  const std::vector<Registration>& registrations() const { return registrations_; }

 private:
  std::vector<Registration> registrations_;
};

// A stand-in for the share aggregator: no chat app exists on the desktop.
// It records the consent report, the registrations and every share, and
// answers each share on the main queue, begin and then the outcome:
// copying puts the text (or the URL) on the pasteboard; mail has no
// composer here and fails; a chat target answers what a test set (success
// by default). Which apps are installed is a device fact: none unless a
// test says so. Main thread only.
class ShareAggregatorSDK : public Object {
  QK_OBJECT(ShareAggregatorSDK)

 public:
  using StateHandler = std::function<void(ShareResponseState state)>;

  static ShareAggregatorSDK& instance();

  // The user's answer to the privacy terms; `result` hears, on the main
  // queue, whether the report went through.
  void uploadPrivacyPermissionStatus(bool agreed, std::function<void(bool succeeded)> result);
  std::optional<bool> reportedPrivacyPermission() const { return privacy_; }

  void registPlatforms(const std::function<void(SharePlatformRegister& platformsRegister)>& setup);
  const std::vector<SharePlatformRegister::Registration>& registrations() const { return registrations_; }

  bool isClientInstalled(ShareClientApp app) const;
  void setClientInstalledForTesting(ShareClientApp app, bool installed);

  void share(SharePlatformType platform, const ShareParameters& parameters, StateHandler onStateChanged);
  struct Shared {
    SharePlatformType platform;
    ShareParameters parameters;
  };
  const std::vector<Shared>& shared() const { return shared_; }
  // What a chat target answers after begin.
  void setAnswerForTesting(SharePlatformType platform, ShareResponseState state);

  // Nothing reported, registered, installed or shared.
  void resetForTesting();

 private:
  std::optional<bool> privacy_;
  std::vector<SharePlatformRegister::Registration> registrations_;
  std::map<ShareClientApp, bool> installed_;
  std::map<SharePlatformType, ShareResponseState> answers_;
  std::vector<Shared> shared_;
};

}  // namespace platform
