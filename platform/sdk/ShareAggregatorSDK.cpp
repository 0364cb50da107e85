#include "platform/sdk/ShareAggregatorSDK.h"

#include "platform/foundation/Dispatch.h"
#include "platform/ui/UIPasteboard.h"

namespace platform {

namespace {

long shareNumber(ShareContentType type) {
  return static_cast<long>(type);
}

void putImage(ShareParameters& parameters, const char* key, std::shared_ptr<UIImage> image) {
  if (image) parameters.images[key] = std::move(image);
}

}  // namespace

void ShareParameters::setupMail(const std::string& text, const std::string& title, ShareContentType type) {
  values["text"] = text;
  values["title"] = title;
  values["type"] = shareNumber(type);
}

void ShareParameters::setupCopy(const std::string& text, const std::string& url, ShareContentType type) {
  values["text"] = text;
  values["url"] = url;
  values["type"] = shareNumber(type);
}

void ShareParameters::setupWeChat(const std::string& text, const std::string& title, const std::string& url,
                                  std::shared_ptr<UIImage> thumbImage, ShareContentType type,
                                  SharePlatformType subType) {
  values["text"] = text;
  values["title"] = title;
  values["url"] = url;
  values["type"] = shareNumber(type);
  values["subType"] = static_cast<long>(subType);
  putImage(*this, "thumbImage", std::move(thumbImage));
}

void ShareParameters::setupWeChatMiniProgram(MiniProgramCard card) {
  values["title"] = card.title;
  values["description"] = card.description;
  values["webpageUrl"] = card.webpageUrl;
  values["path"] = card.path;
  values["userName"] = card.userName;
  values["withShareTicket"] = card.withShareTicket;
  values["programType"] = static_cast<long>(card.programType);
  values["type"] = shareNumber(ShareContentType::MiniProgram);
  values["subType"] = static_cast<long>(card.subType);
  putImage(*this, "thumbImage", std::move(card.thumbImage));
  putImage(*this, "hdThumbImage", std::move(card.hdThumbImage));
}

void ShareParameters::setupWeChatFile(const std::string& text, const std::string& title,
                                      std::shared_ptr<UIImage> thumbImage, std::shared_ptr<UIImage> image,
                                      const std::string& filePath, SharePlatformType subType) {
  values["text"] = text;
  values["title"] = title;
  values["type"] = shareNumber(ShareContentType::File);
  values["subType"] = static_cast<long>(subType);
  putImage(*this, "thumbImage", std::move(thumbImage));
  putImage(*this, "image", std::move(image));
  files["sourceFileData"] = filePath;
}

void ShareParameters::setupQQ(const std::string& text, const std::string& title, const std::string& url,
                              std::shared_ptr<UIImage> thumbImage, ShareContentType type,
                              SharePlatformType subType) {
  values["text"] = text;
  values["title"] = title;
  values["url"] = url;
  values["type"] = shareNumber(type);
  values["subType"] = static_cast<long>(subType);
  putImage(*this, "thumbImage", std::move(thumbImage));
}

void ShareParameters::setupDingTalk(const std::string& text, std::shared_ptr<UIImage> image,
                                    const std::string& title, const std::string& url, ShareContentType type) {
  values["text"] = text;
  values["title"] = title;
  values["url"] = url;
  values["type"] = shareNumber(type);
  putImage(*this, "image", std::move(image));
}

void SharePlatformRegister::setupWeChat(const std::string& appId, const std::string& appSecret,
                                        const std::string& universalLink) {
  registrations_.push_back({SharePlatformType::WeChat,
                            {{"appId", appId}, {"appSecret", appSecret}, {"universalLink", universalLink}}});
}

void SharePlatformRegister::setupQQ(const std::string& appId, const std::string& appKey) {
  registrations_.push_back({SharePlatformType::QQ, {{"appId", appId}, {"appKey", appKey}}});
}

void SharePlatformRegister::setupDingTalk(const std::string& appId) {
  registrations_.push_back({SharePlatformType::DingTalk, {{"appId", appId}}});
}

void SharePlatformRegister::setupWeCom(const std::string& appKey, const std::string& corpId,
                                       const std::string& agentId, const std::string& appSecret) {
  registrations_.push_back({SharePlatformType::WeCom,
                            {{"appKey", appKey}, {"corpId", corpId}, {"agentId", agentId}, {"appSecret", appSecret}}});
}

ShareAggregatorSDK& ShareAggregatorSDK::instance() {
  static const std::shared_ptr<ShareAggregatorSDK> sdk = std::make_shared<ShareAggregatorSDK>();
  return *sdk;
}

void ShareAggregatorSDK::uploadPrivacyPermissionStatus(bool agreed, std::function<void(bool)> result) {
  privacy_ = agreed;
  if (result) DispatchQueue::main().async([result = std::move(result)] { result(true); });
}

void ShareAggregatorSDK::registPlatforms(const std::function<void(SharePlatformRegister&)>& setup) {
  SharePlatformRegister platformsRegister;
  if (setup) setup(platformsRegister);
  registrations_ = platformsRegister.registrations();
}

bool ShareAggregatorSDK::isClientInstalled(ShareClientApp app) const {
  auto found = installed_.find(app);
  return found != installed_.end() && found->second;
}

void ShareAggregatorSDK::setClientInstalledForTesting(ShareClientApp app, bool installed) {
  installed_[app] = installed;
}

void ShareAggregatorSDK::setAnswerForTesting(SharePlatformType platform, ShareResponseState state) {
  answers_[platform] = state;
}

void ShareAggregatorSDK::share(SharePlatformType platform, const ShareParameters& parameters,
                               StateHandler onStateChanged) {
  shared_.push_back({platform, parameters});
  ShareResponseState outcome = ShareResponseState::Success;
  if (platform == SharePlatformType::Copy) {
    const Json& text = parameters.values.value("text", Json());
    const Json& url = parameters.values.value("url", Json());
    if (text.is_string() && !text.get<std::string>().empty()) {
      UIPasteboard::generalPasteboard().setString(text.get<std::string>());
    } else if (url.is_string() && !url.get<std::string>().empty()) {
      UIPasteboard::generalPasteboard().setString(url.get<std::string>());
    } else {
      outcome = ShareResponseState::Fail;
    }
  } else if (platform == SharePlatformType::Mail) {
    // No mail composer on the desktop.
    outcome = ShareResponseState::Fail;
  } else if (auto answer = answers_.find(platform); answer != answers_.end()) {
    outcome = answer->second;
  }
  if (!onStateChanged) return;
  DispatchQueue::main().async([onStateChanged = std::move(onStateChanged), outcome] {
    onStateChanged(ShareResponseState::Begin);
    onStateChanged(outcome);
  });
}

void ShareAggregatorSDK::resetForTesting() {
  privacy_.reset();
  registrations_.clear();
  installed_.clear();
  answers_.clear();
  shared_.clear();
}

}  // namespace platform
