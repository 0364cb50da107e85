/*
 * Turns a share link and its file into a message for one channel, hands it to the share aggregator
 * and turns the answer into a toast. The short shareDelivery wraps the long one with a handler
 * that ends in feedback; the long one checks the link and the client app, builds the parameters
 * for the channel and sends them. Registration is a separate path: the launch notification only
 * records the targets, and registSharePlatforms records them again and passes on their
 * credentials. Both paths share the single helper and its platforems_ list.
 */
#include "share/channels/QKShareHelper.h"

#include <iostream>

#include "app/config/settings/QKSettingsStore.h"
#include "files/model/QKFileListModel.h"
#include "foundation/util/QKUtil.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringDigest.h"
#include "foundation/values/QKStringHelper.h"
#include "foundation/values/QKURLHelper.h"
#include "links/model/QKDelivery.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIApplication.h"
#include "share/channels/QKUtilShareCard.h"
#include "ui/screens/QKHUDHelper.h"

using platform::ShareResponseState;
using PlatformType = platform::SharePlatformType;

namespace {

// Counted in UTF-16 code units and applied to the QQ title only.
constexpr size_t kShareTitleUnits = 100;
// The build configuration's entry of the share credentials.
constexpr const char* kShareCredentialsKey = "QKShareCredentials";

std::string shareLocalized(const char* key) {
  return QKUnity::getLocalizedString(std::string(key));
}

// A missing table, an entry that is not an object and a value that is not a string all give an
// empty string, so registration still goes ahead with a blank credential.
std::string shareCredential(const char* name) {
  auto credentials = platform::NSBundle::mainBundle()->objectForInfoDictionaryKey(kShareCredentialsKey);
  if (!credentials || !credentials->is_object()) return {};
  auto found = credentials->find(name);
  return found != credentials->end() && found->is_string() ? found->get<std::string>() : std::string();
}

// The order matters to readers of the list: targets are recorded and registered in this order.
const std::vector<PlatformType>& supportPlatforms() {
  static const std::vector<PlatformType> platforms = {PlatformType::WeChat, PlatformType::QQ,
                                                      PlatformType::DingTalk};
  return platforms;
}

bool isWeChatTarget(PlatformType platform) {
  return platform == PlatformType::WeChatSession || platform == PlatformType::WeChatTimeline ||
         platform == PlatformType::WeChatFav || platform == PlatformType::WeChat;
}

bool isQQTarget(PlatformType platform) {
  return platform == PlatformType::QQFriend || platform == PlatformType::QQ;
}

// The first units of the text, never half a surrogate pair.
std::string firstUTF16Units(const std::string& text, size_t units) {
  // Text that fits is returned as it came. Otherwise the cut is made in UTF-16 and converted back
  // to UTF-8.
  std::u16string wide = qk_utf8ToUTF16(text);
  if (wide.size() <= units) return text;
  size_t end = units;
  // If the last unit kept is a high surrogate, its partner lies beyond the cut, so it goes too.
  // With 99 letters, a two-unit emoji and a limit of 100, wide[99] is the high half and 99 units
  // remain.
  if (end > 0 && wide[end - 1] >= 0xD800 && wide[end - 1] <= 0xDBFF) --end;
  return qk_utf16ToUTF8(std::u16string_view(wide).substr(0, end));
}

std::string linkAddress(const std::shared_ptr<QKDelivery>& delivery) {
  return delivery && delivery->url ? *delivery->url : std::string();
}

}  // namespace

// Made on first use, so load can reach it while the program's static objects are still being set
// up, whatever their order.
QKShareHelper& QKShareHelper::helper() {
  static const std::shared_ptr<QKShareHelper> instance = makeForTheProcess<QKShareHelper>();
  return *instance;
}

void QKShareHelper::load() {
  // The initializer of a static local runs once, so calling load again adds no second observer.
  static const bool observing = [] {
    platform::NSNotificationCenter::defaultCenter().addObserver(
        &helper(), platform::UIApplicationDidFinishLaunchingNotification,
        [](const platform::NSNotification&) { didReceivedUIApplicationDidFinishLaunchingNotification(); });
    return true;
  }();
  (void)observing;
}

namespace {
// The class's load: before the application starts, as the program loads.
[[maybe_unused]] const bool kShareHelperLoaded = (QKShareHelper::load(), true);
}  // namespace

void QKShareHelper::didReceivedUIApplicationDidFinishLaunchingNotification() {
  helper().platforems_ = supportPlatforms();
}

// The list is filled before the registration block reads it, so this works even if the launch
// notification has not been heard.
void QKShareHelper::registSharePlatforms() {
  helper().platforems_ = supportPlatforms();
  platform::ShareAggregatorSDK::instance().registPlatforms([](platform::SharePlatformRegister& platformsRegister) {
    for (PlatformType platform : helper().platforems_) registForPlatformType(platform, platformsRegister);
  });
}

// Each target takes its own set of credentials. A target without a case here registers nothing.
void QKShareHelper::registForPlatformType(PlatformType platform,
                                          platform::SharePlatformRegister& platformsRegister) {
  switch (platform) {
    case PlatformType::WeChat:
      platformsRegister.setupWeChat(shareCredential("WeChatAppId"), shareCredential("WeChatAppSecret"),
                                    shareCredential("WeChatUniversalLink"));
      break;
    case PlatformType::QQ:
      platformsRegister.setupQQ(shareCredential("QQAppId"), shareCredential("QQAppKey"));
      break;
    case PlatformType::DingTalk:
      platformsRegister.setupDingTalk(shareCredential("DingTalkAppId"));
      break;
    case PlatformType::WeCom:
      platformsRegister.setupWeCom(shareCredential("WeComAppKey"), shareCredential("WeComCorpId"),
                                   shareCredential("WeComAgentId"), shareCredential("WeComAppSecret"));
      break;
    default:
      break;
  }
}

// Mail and copying need no client app and always pass. The WeChat and QQ variants are each
// answered by one client; any target not named here, such as WeCom, counts as not installed.
bool QKShareHelper::isAppInstalledForPlatformType(PlatformType platform) {
  auto& sdk = platform::ShareAggregatorSDK::instance();
  if (platform == PlatformType::Mail || platform == PlatformType::Copy) return true;
  if (isWeChatTarget(platform)) return sdk.isClientInstalled(platform::ShareClientApp::WeChat);
  if (isQQTarget(platform)) return sdk.isClientInstalled(platform::ShareClientApp::QQ);
  if (platform == PlatformType::DingTalk) return sdk.isClientInstalled(platform::ShareClientApp::DingTalk);
  return false;
}

std::string QKShareHelper::addPassword(const std::shared_ptr<QKDelivery>& delivery, const std::string& text) {
  // Both the flag and a non-empty password are needed. The next statement dereferences the
  // password, so it relies on the empty check to catch a missing one.
  if (!delivery || !delivery->hasPassword || qk_isEmptyWithString(delivery->password)) return text;
  return shareLocalized("password") + ": " + *delivery->password + "\n" + text;
}

// Keeps the last path component: "/docs/a.docx" gives "a.docx", "/docs/plans/" gives "plans", and
// "/" gives an empty title. A name without a slash is used whole.
std::string QKShareHelper::getShareTitle(const std::shared_ptr<QKFileListModel>& fileModel) {
  if (!fileModel || !fileModel->fileName) return {};
  std::string name = *fileModel->fileName;
  while (!name.empty() && name.back() == '/') name.pop_back();
  const size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// A missing model gets a general sentence, a folder its file count and a file its size. The count
// chooses between the singular and plural key, so "1" takes "Totally %@ file" and "12" the other.
std::string QKShareHelper::getShareDescription(const std::shared_ptr<QKFileListModel>& fileModel) {
  if (!fileModel) return shareLocalized("A large number of documents, heart Preview");
  if (fileModel->isDir) {
    const std::string count = fileModel->totalFile.value_or("");
    return QKUnity::stringWithObjectFormat(
        shareLocalized(qk_longLongValue(count) == 1 ? "Totally %@ file" : "Totally %@ files"), count);
  }
  return shareLocalized("Size") + ": " +
         QKUtil::resultSizeForBytes(qk_longLongValue(fileModel->fileSize.value_or("")));
}

std::shared_ptr<platform::UIImage> QKShareHelper::getShareThumbImage(
    const std::shared_ptr<QKFileListModel>& fileModel) {
  auto image = platform::UIImage::imageNamed(QKUtil::shareIconNameForFileModel(fileModel));
  // A type icon that cannot be loaded is replaced by the general one.
  return image ? image : platform::UIImage::imageNamed("other_80");
}

std::string QKShareHelper::miniProgramPath(const std::shared_ptr<QKDelivery>& delivery) {
  // As query values: an "&" or "#" in a code or password must not start
  // parameters of its own.
  const std::string code = delivery ? qk_safeStringWithAnyValue(delivery->code) : std::string();
  // A missing code or password leaves its parameter in the path with an empty value.
  const std::string password = delivery ? qk_safeStringWithAnyValue(delivery->password) : std::string();
  return "pages/link/linkPreview?delivery_code=" + qk_stringByURLEncode(code) +
         "&link_password=" + qk_stringByURLEncode(password);
}

void QKShareHelper::shareDelivery(const std::shared_ptr<QKDelivery>& delivery,
                                  const std::shared_ptr<QKFileListModel>& fileModel,
                                  PlatformType platform) {
  // The answer may come after this call has returned. The helper is held weakly, while the
  // delivery is held strongly because feedback may need its address and password.
  std::weak_ptr<QKShareHelper> weak = sharedAs<QKShareHelper>();
  shareDelivery(delivery, fileModel, platform, [weak, delivery, platform](ShareResponseState state) {
    if (auto self = weak.lock()) self->feedback(delivery, platform, state);
  });
}

void QKShareHelper::shareDelivery(const std::shared_ptr<QKDelivery>& delivery,
                                  const std::shared_ptr<QKFileListModel>& fileModel,
                                  PlatformType platform,
                                  StateHandler onStateChanged) {
  // This check comes first because the address is dereferenced below. The handler may be null here
  // and in the final call.
  if (!delivery || qk_isEmptyWithString(delivery->url)) {
    if (onStateChanged) onStateChanged(ShareResponseState::Fail);
    return;
  }
  // The user is told by a toast and the handler is not called, so a caller must not wait for a
  // state on this path.
  if (!isAppInstalledForPlatformType(platform)) {
    QKHUDHelper::showToastWithMessage(shareLocalized("Application not installed"));
    return;
  }
  const std::string title = getShareTitle(fileModel);
  const std::string description = getShareDescription(fileModel);
  auto thumb = getShareThumbImage(fileModel);
  const std::string url = *delivery->url;
  platform::ShareParameters parameters;
  // The target can differ from the platform asked for: WeChat becomes WeChatSession and QQ becomes
  // QQFriend. The handler made by the short overload still carries the platform asked for.
  PlatformType target = platform;
  if (platform == PlatformType::Mail) {
    // The body is the link itself, with the password line above it when there is one; the file's
    // title and description are not used.
    parameters.setupMail(addPassword(delivery, url), shareLocalized("Vantor Halvex"), platform::ShareContentType::Text);
  } else if (isWeChatTarget(platform) && platform != PlatformType::WeChatTimeline &&
             platform != PlatformType::WeChatFav) {
    target = PlatformType::WeChatSession;
    const std::string text = addPassword(delivery, description);
    // Type 4 folders are sent as a web page even when the mini program is switched on.
    const bool folderOfHybridCloud = fileModel && qk_integerValue(fileModel->folder_dc_type.get().value_or("")) == 4;
    if (userSettings().isWechatMiniProgramShareEnable() && !folderOfHybridCloud) {
      // One picture serves as both the normal and the high-definition thumbnail.
      auto card = QKUtil::shareImageForMiniProgramWithDelivery(delivery, fileModel);
      parameters.setupWeChatMiniProgram(
          {.title = title,
           .description = text,
           .webpageUrl = url,
           .path = miniProgramPath(delivery),
           .thumbImage = card,
           .hdThumbImage = card,
           .userName = shareCredential("MiniProgramUserName"),
           .withShareTicket = false,
           .programType = userSettings().issetWechatMiniProgramShareMethodProduction()
                              ? platform::WeChatMiniProgramType::Release
                              : platform::WeChatMiniProgramType::Preview,
           .subType = PlatformType::WeChatSession});
    } else {
      parameters.setupWeChat(text, title, url, thumb, platform::ShareContentType::WebPage,
                             PlatformType::WeChatSession);
    }
  } else if (isQQTarget(platform)) {
    target = PlatformType::QQFriend;
    // The message text is not cut; only the title is held to the limit.
    parameters.setupQQ(addPassword(delivery, description), firstUTF16Units(title, kShareTitleUnits), url, thumb,
                       platform::ShareContentType::WebPage, PlatformType::QQFriend);
  } else if (platform == PlatformType::DingTalk) {
    parameters.setupDingTalk(addPassword(delivery, description), thumb, title, url,
                             platform::ShareContentType::WebPage);
  } else if (platform == PlatformType::Copy) {
    // The text to copy may carry the password line, while the second argument is the bare address.
    parameters.setupCopy(addPassword(delivery, url), url, platform::ShareContentType::Text);
  }
  // Timeline and favourites match no branch above, so they arrive here with empty parameters and
  // their own target. The handler is moved because this is its last use.
  platform::ShareAggregatorSDK::instance().share(target, parameters, std::move(onStateChanged));
}

void QKShareHelper::feedback(const std::shared_ptr<QKDelivery>& delivery, PlatformType platform,
                             ShareResponseState state) {
  // Mail is settled first and returns, so the rules below cover the other channels. A cancelled
  // mail shows nothing.
  if (platform == PlatformType::Mail) {
    if (state == ShareResponseState::Success) {
      QKHUDHelper::showToastWithMessage(shareLocalized("Send Mail Success"));
    } else if (state == ShareResponseState::Fail) {
      // No composer (or no address): the desktop's mail program.
      const std::string body = addPassword(delivery, linkAddress(delivery));
      // No recipients are given; the user fills them in. The password line goes into the body as
      // in the message that failed.
      auto mail = qk_schemeForMailWithToAddresses({}, {}, {}, shareLocalized("Vantor Halvex"), body);
      // The toast appears only when no program takes the address.
      if (!qk_open(mail)) QKHUDHelper::showToastWithMessage(shareLocalized("Failure sending mail"));
    }
    return;
  }
  // Failures and cancellations stay silent here, and a successful WeChat share shows no toast
  // either.
  if (state != ShareResponseState::Success) return;
  if (platform == PlatformType::Copy) {
    QKHUDHelper::showToastWithMessage(shareLocalized("Copy Link Success"));
  } else if (isQQTarget(platform) || platform == PlatformType::DingTalk) {
    QKHUDHelper::showToastWithMessage(shareLocalized("Send Success"));
  }
}

void QKShareHelper::shareLogFileWithPath(const std::string& path) {
  platform::ShareParameters parameters;
  auto image = platform::UIImage::imageNamed("other_80");
  parameters.setupWeChatFile("日志文件", "Log", image, image, path, PlatformType::WeChatSession);
  // The null handler means the answer is dropped, and the installed check of shareDelivery is not
  // part of this path.
  platform::ShareAggregatorSDK::instance().share(PlatformType::WeChat, parameters, nullptr);
}

// Writes an empty line and flushes the output; onResp does the same.
void QKShareHelper::onReq() {
  std::cout << std::endl;
}

void QKShareHelper::onResp() {
  std::cout << std::endl;
}
