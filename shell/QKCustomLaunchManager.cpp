/*
 * Fetches launch pictures ahead of time and later finds the one to show, with the file name as the
 * link between the two. cacheLaunchImage() asks for the published list and stores usable entries
 * through _downloadImage(); requestCurrentLaunchImageWithCompletion() asks which name is due and
 * looks for it on disk. Both build the name from the current language and resolution, so a picture
 * cached under one language is not found under another. Names from the server or the settings pass
 * isBaseName() before they become part of a path.
 */
#include "shell/QKCustomLaunchManager.h"

#include <unistd.h>

#include <fstream>
#include <system_error>

#include "account/manager/QKLoginUserManager.h"
#include "app/config/QKUtilNetworkLanguage.h"
#include "app/config/settings/QKSettingsStore.h"
#include "foundation/ui/QKDeviceHelper.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSBundle.h"
#include "platform/graphics/UIImage.h"
#include "platform/net/NSHTTPURLResponse.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIDevice.h"
#include "server/api/QKNetWork.h"
#include "transport/HttpResponse.h"
#include "transport/QKHttpOperation.h"

QK_CLASS(QKCustomLaunchManager, platform::Object);

namespace {

namespace fs = std::filesystem;

// "code" read as text: a text as it is, a whole number in digits.
std::string codeText(const Json& reply) {
  // The text "99999" and the number 99999 both match kNoImageCode later on; 99999.0, a missing
  // code or a reply that is no object gives "" and does not.
  if (!reply.is_object()) return "";
  auto it = reply.find("code");
  if (it == reply.end()) return "";
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number_integer()) return std::to_string(it->get<int64_t>());
  return "";
}

std::optional<std::string> textOf(const Json& object, const char* key) {
  // The type is checked before get(), which throws on a mismatch. A name of 7 is thus treated like
  // a missing one.
  if (!object.is_object()) return std::nullopt;
  auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// A name that stays inside its folder.
bool isBaseName(const std::string& name) {
  if (name.empty() || name.front() == '.') return false;
  // The length 3 keeps the NUL in the set; without it the literal would end there and only the two
  // slashes would be searched for. A NUL matters because system file calls stop reading a path at
  // it.
  if (name.find_first_of(std::string("/\\\0", 3)) != std::string::npos) return false;
  // Refused anywhere in the name, so "a..b" fails while "a.b" passes.
  return name.find("..") == std::string::npos;
}

// A file that cannot be opened gives an empty vector, not an error.
std::vector<uint8_t> bytesOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes the bytes beside the destination and renames them into place;
// answers false, leaving nothing, when any of it fails.
bool writeWhole(const fs::path& destination, const std::vector<uint8_t>& bytes) {
  std::error_code error;
  fs::create_directories(destination.parent_path(), error);
  if (error) return false;
  // Lies in the destination's own folder, so the rename stays within one file system. The name
  // looks like ".qk_en_1242*2208_spring.png.4711.part", which the lookup, whose names start with
  // "qk_", does not ask for.
  const fs::path partial = destination.parent_path() /
                           ("." + destination.filename().string() + "." +
                            std::to_string(::getpid()) + ".part");
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so a full disk may show up only here; the stream is
    // therefore tested after it and not right after write().
    out.close();
    if (!out) {
      fs::remove(partial, error);
      return false;
    }
  }
  fs::rename(partial, destination, error);
  if (error) {
    fs::remove(partial, error);
    return false;
  }
  return true;
}

}  // namespace

QKCustomLaunchManager& QKCustomLaunchManager::shareInstance() {
  // Held by a shared_ptr because cacheLaunchImage() takes a shared pointer to the manager through
  // sharedAs().
  static const std::shared_ptr<QKCustomLaunchManager> manager =
      std::make_shared<QKCustomLaunchManager>();
  return *manager;
}

std::string QKCustomLaunchManager::languageCode() {
  const long language = QKUtil::currentSystemLanguage();
  return language == 0 || language == 2 ? "zh" : "en";
}

std::string QKCustomLaunchManager::resolution() {
  return isIphoneXSeries(platform::UIDevice::currentDevice()) ? "1242*2688" : "1242*2208";
}

std::string QKCustomLaunchManager::fileNamePrefix() {
  // The same two texts go into the server requests. Changing either one also leaves earlier
  // downloads under names that are no longer looked up.
  return "qk_" + languageCode() + "_" + resolution() + "_";
}

fs::path QKCustomLaunchManager::folder() {
  return platform::AppDirectories::documents() / kFolderName;
}

std::optional<std::string> QKCustomLaunchManager::safeFileName(const std::string& publishedName) {
  // Checked before the prefix goes on, since the prefix would hide a leading dot. "spring" becomes
  // "qk_en_1242*2208_spring.png".
  if (!isBaseName(publishedName)) return std::nullopt;
  return fileNamePrefix() + publishedName + ".png";
}

void QKCustomLaunchManager::requestCurrentLaunchImageWithCompletion(Completion completion) {
  auto done = [completion = std::move(completion)](bool success,
                                                   const std::shared_ptr<ErrorInfo>& error,
                                                   const std::shared_ptr<platform::UIImage>& image) {
    if (completion) completion(success, error, image);
  };
  QKNetWork::shardstance()->customLaunchShowSys(
      std::string("ios"), std::string("ad"), languageCode(), resolution(),
      [done](const std::shared_ptr<HttpResponse>& reply) {
        // An error is passed on only when the reply carries one; a null reply, the no-image code
        // and a refused name all end with success false and a null error.
        if (!reply || reply->errorInfo) {
          return done(false, reply ? reply->errorInfo : nullptr, nullptr);
        }
        const Json object = reply->responseObject.value_or(Json());
        if (codeText(object) == kNoImageCode) return done(false, nullptr, nullptr);
        // Without a usable name only the bare prefix is looked up, which
        // names no published image.
        std::string fileName = fileNamePrefix();
        if (object.is_object() && object.contains("data")) {
          if (auto name = textOf(object["data"], "name")) {
            auto safe = safeFileName(*name);
            // A refused name, an empty text included, ends the lookup here, while a missing or
            // non-text name goes on with the prefix alone.
            if (!safe) return done(false, nullptr, nullptr);
            fileName = *safe;
          }
        }
        // A published name already carries ".png" by now, hence the empty type. A bundled file
        // that does not decode is passed over and the folder gets its turn.
        if (auto path = platform::NSBundle::mainBundle()->pathForResource(fileName, "")) {
          if (auto image = platform::UIImage::imageWithContentsOfFile(*path)) {
            return done(true, nullptr, image);
          }
        }
        const fs::path local = folder() / fileName;
        std::error_code error;
        if (fs::is_regular_file(local, error)) {
          if (auto image = platform::UIImage::imageWithData(bytesOf(local))) {
            return done(true, nullptr, image);
          }
        }
        done(false, nullptr, nullptr);
      });
}

namespace {

// Lets the login user manager start the caching through its own interface; it holds no state and
// forwards to the shared manager.
class QKLaunchImageCacheOfLaunchManager : public QKLoginUserManager::LaunchImageCache {
 public:
  void cacheLaunchImage() override { QKCustomLaunchManager::shareInstance().cacheLaunchImage(); }
};

}  // namespace

void QKCustomLaunchManager::installSources(QKLoginUserManager& loginUserManager) {
  loginUserManager.setLaunchImageCache(std::make_shared<QKLaunchImageCacheOfLaunchManager>());
}

void QKCustomLaunchManager::cacheLaunchImage() {
  auto self = sharedAs<QKCustomLaunchManager>();
  QKNetWork::shardstance()->customLaunchCachesSys(
      std::string("ios"), std::string("ad"), languageCode(), resolution(),
      [self](const std::shared_ptr<HttpResponse>& reply) {
        if (!reply || reply->errorInfo || !reply->responseObject) return;
        const Json& object = *reply->responseObject;
        // Other codes are not judged: a reply without one is still used when its data is a list.
        if (!object.is_object() || codeText(object) == kNoImageCode) return;
        auto data = object.find("data");
        if (data == object.end() || !data->is_array()) return;
        for (const Json& entry : *data) {
          auto name = textOf(entry, "name");
          auto path = textOf(entry, "path");
          // An incomplete entry is skipped and the rest of the list still handled.
          if (!name || name->empty() || !path || path->empty()) continue;
          if (auto fileName = safeFileName(*name)) self->_downloadImage(*path, *fileName);
        }
      });
}

void QKCustomLaunchManager::_downloadImage(const std::string& url, const std::string& name) {
  // Checked again because the method is public and may be given a name that did not come through
  // safeFileName().
  if (!isBaseName(name)) return;
  const fs::path destination = folder() / name;
  std::error_code error;
  // Goes by name alone: a different picture published under a stored name is not fetched.
  if (fs::exists(destination, error)) return;
  QKNetWork::shardstance()->downloadImageWith(
      url, nullptr,
      [destination](const QKHttpOperation& operation, const std::optional<Json>&) {
        const long status = operation.response ? operation.response->statusCode() : 0;
        // Whatever is stored counts as present on the next run, so writing an error page or an
        // empty body would stop later attempts. A missing response gives status 0 and is refused
        // like a 404.
        if (status < 200 || status >= 300 || operation.responseData.empty()) return;
        (void)writeWhole(destination, operation.responseData);
      },
      nullptr);
}

// Takes the stored name as it stands, adding neither prefix nor extension. An unset name, a
// refused one and a file that is not there all give null.
std::shared_ptr<platform::UIImage> QKAuthorizeHelper::customLaunchImage(QKSettingsStore& settings) {
  const auto name = settings.customLaunchImageName();
  if (!name || name->empty()) return nullptr;
  if (!isBaseName(*name)) return nullptr;
  const fs::path file = platform::AppDirectories::documents() / "customImage" / *name;
  std::error_code error;
  if (!fs::is_regular_file(file, error)) return nullptr;
  return platform::UIImage::imageWithData(bytesOf(file));
}
