/*
 * Names the icon of a file, folder or feed entry, builds its thumbnail address and puts either
 * into an image view. A name is a prefix plus a word from the main bundle's icon resource, which
 * is cached and reloaded when the bundle changes. The edition decides the folder kinds, the server
 * and the query. A thumbnail is looked for in memory, then on disk, then downloaded, and a shared
 * map of each view's last request lets late disk answers be dropped. That map has no lock, so the
 * methods that fill views belong on the main thread.
 */
#include "files/model/QKFileIconHelper.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "app/framework/QKMEdition.h"
#include "files/model/QKFileListModel.h"
#include "foundation/util/QKUnity.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKStringHelper.h"
#include "foundation/values/QKStringValidators.h"
#include "foundation/values/QKURLHelper.h"
#include "messages/model/QKDongTaiModel.h"
#include "platform/foundation/InstalledInstance.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSURL.h"
#include "platform/graphics/UIImage.h"
#include "platform/net/ImageCache.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIImageView.h"
#include "transport/QKServerAddressSetting.h"
#include "transport/QKSession.h"
#include "ui/screens/QKImageViewHelper.h"

namespace {

constexpr const char* kLocalFileIconNameSelector = "localFileIconNameWithFileModel:";
constexpr const char* kIconResource = "FileIconResource";
constexpr const char* kFilePrefix = "qk_file_";
constexpr const char* kFolderPrefix = "qk_folder_";
// A word, not a key: it is appended as it stands, without a lookup in the resource.
constexpr const char* kUnknownFileWord = "other";

using FileModelPtr = std::shared_ptr<const QKFileListModel>;

// The key of a file's name: "3d" for a numbered part of a 3D model, else the
// extension in lower case.
std::string fileKey(std::string_view name) {
  // "gear.prt.3" has the extension "3", so the digits alone cannot tell a model part from
  // "photo.2021"; the second test looks at the whole name. When it says no, the digits stay the
  // key, here "2021".
  std::string_view extension = qk_platformPathExtension(name);
  if (qk_isPureInt(extension) && QKUnity::isSecondPath3DFile(name)) return "3d";
  return qk_lowercaseString(extension);
}

// Numbers without a case of their own, such as 5, end as the normal folder, and so does an absent
// type, which is read as 0.
std::string_view folderKind(const std::optional<int64_t>& dirType) {
  switch (dirType.value_or(0)) {
    case 1:
      return "folder_team";
    case 2:
      return "folder_cloud_share";
    case 3:
      return "folder_group";
    case 4:
      return "folder_cloud";
    case 6:
      return "folder_share";
    default:
      return "folder_normal";
  }
}

// A missing or unreadable resource becomes an empty object, so lookups simply miss and callers
// need no null check.
Json loadIcons(const platform::NSBundle& bundle) {
  auto path = bundle.pathForResource(kIconResource, "plist");
  if (!path) return Json::object();
  return qk_dictionaryWithPlistFile(*path).value_or(Json::object());
}

}  // namespace

QK_CLASS(QKFileIconHelper, platform::Object, QKMediatorRedirectMethodEnable)
    .classMethod(kLocalFileIconNameSelector, &QKFileIconHelper::localFileIconNameWithFileModel)
    .classMethod("localFileIconNameWithFileModelVersionPrivate:",
                 &QKFileIconHelper::localFileIconNameWithFileModelVersionPrivate)
    .classMethod("localFileIconNameWithFileModelVersionPublic:",
                 &QKFileIconHelper::localFileIconNameWithFileModelVersionPublic);

std::string QKFileIconHelper::localFileIconNameWithFileModel(const FileModelPtr& model) {
  // Without an edition there is no name rather than a message nobody
  // answers.
  return qkm_callEdition(&localFileIconNameWithFileModelVersionPrivate,
                         &localFileIconNameWithFileModelVersionPublic, model)
      .value_or("");
}

std::string QKFileIconHelper::localFileIconNameWithFileModelVersionPrivate(
    const FileModelPtr& model) {
  if (!model) return "";
  // Holding the pointer keeps this dictionary alive while it is read, even if another thread
  // replaces the cached one meanwhile.
  const std::shared_ptr<const Json> icons = fileIconDictionary();
  if (model->isDir) {
    return kFolderPrefix + qk_stringValueForKey(*icons, folderKind(model->dir_type));
  }
  // The nullopt fallback makes a miss visible, so that it can become "other". With a resource that
  // maps "pdf" to "acrobat", "Report.PDF" gives the key "pdf" and the name "qk_file_acrobat".
  std::optional<std::string> word =
      qk_stringValueForKey(*icons, fileKey(model->fileName.value_or("")), std::nullopt);
  return kFilePrefix + word.value_or(kUnknownFileWord);
}

std::shared_ptr<const Json> QKFileIconHelper::fileIconDictionary() {
  // Kept with the bundle it came from: pointing the main bundle elsewhere
  // (a test's fixture) reads that bundle's resource instead.
  static std::mutex mutex;
  // Weak, so the cache does not keep a replaced bundle alive. Once that bundle is gone the pointer
  // locks to null, which differs from any live bundle, even one allocated at the same address.
  static std::weak_ptr<platform::NSBundle> loadedFrom;
  static std::shared_ptr<const Json> icons;
  std::shared_ptr<platform::NSBundle> bundle = platform::NSBundle::mainBundle();
  std::lock_guard lock(mutex);
  // The lock is held through the load as well, so threads that arrive together on first use read
  // the resource once.
  if (!icons || loadedFrom.lock() != bundle) {
    // A new object takes the old one's place instead of being changed in it: callers that still
    // hold the earlier dictionary go on reading it undisturbed.
    icons = std::make_shared<const Json>(bundle ? loadIcons(*bundle) : Json::object());
    loadedFrom = bundle;
  }
  return icons;
}

namespace {

constexpr const char* kThumbnailPlaceholder = "qk_file_image_placeholder";

// The icon resource's kinds of the public cloud's folders.
constexpr QKFileIconHelper::PublicFolderTable kPublicFolderKinds = {{
    {"folder_teamnormal", "folder_share", "folder_normal"},
    {"folder_local_team", "folder_local_share", "folder_local"},
    {"folder_overseas_team", "folder_expedite_share", "folder_expedite"},
    {"folder_fusion_team", "folder_fusion_share", "folder_fusion_person"},
    {"folder_expedite", "folder_expedite", "folder_expedite"},
}};

// Expects the key already in lower case, as fileKey gives it. The dictionary's temporary pointer
// lasts until the lookup has made its own string.
std::string fileIconName(const std::string& key) {
  std::optional<std::string> word =
      qk_stringValueForKey(*QKFileIconHelper::fileIconDictionary(), key, std::nullopt);
  return kFilePrefix + word.value_or(kUnknownFileWord);
}

// The address of the thumbnail: the record's identifiers, and what the
// edition adds. Values that are absent are left out.
std::shared_ptr<platform::NSURL> thumbnailAddress(const QKFileListModel& model,
                                                  const std::string& base,
                                                  const Json& extra) {
  // Without a server there is no address at all, which loadThumbnail answers with the placeholder.
  if (base.empty()) return nullptr;
  Json params = {{"type", "pic"}, {"root", "datahalvex"}};
  auto put = [&params](const char* key, const std::optional<std::string>& value) {
    if (value) params[key] = *value;
  };
  put("path", model.filePath);
  put("rev", model.fileVersion);
  put("prefix_neid", model.prefix_neid);
  put("path_type", model.pathType);
  put("from", model.from);
  put("neid", model.neid);
  // Written last, an extra value would replace one of the same name above. The names passed by the
  // two editions (size, agent, hash and "S") collide with none of them.
  for (const auto& [key, value] : extra.items()) params[key] = value;
  return qk_URLWithBaseServer(base, "/v2/preview_router", params);
}

// The public cloud's stored server address; the private deployment's
// session host and its CSRF text ("S").
QKFileIconHelper::ThumbnailServer thumbnailServer(const QKSession& session) {
  // The edition is asked here and not by the callers, so calling one edition's address method
  // directly still uses the server of the configured edition.
  if (qkm_edition() == QKMEdition::VersionPublic) {
    return {.baseAddress = QKServerAddressSetting::settingServerAddress(), .csrf = std::nullopt};
  }
  return {.baseAddress = session.serverHost().value_or(""), .csrf = session.csrfString()};
}

// What each view was last asked to show, so that a late answer of the disk
// cache never replaces a newer picture (list cells are reused). Main queue.
std::map<const platform::UIImageView*, std::string>& lastAsked() {
  static std::map<const platform::UIImageView*, std::string> asked;
  return asked;
}

// Loads the address into the view; the image cache keeps it under the
// address without the session's "S".
void loadThumbnail(const std::shared_ptr<platform::UIImageView>& imageView,
                   const std::shared_ptr<platform::NSURL>& url) {
  auto placeholder = platform::UIImage::imageNamed(kThumbnailPlaceholder);
  if (!url) {
    // Forgetting the view's request makes a disk answer still on its way find no entry and leave
    // the placeholder alone.
    lastAsked().erase(imageView.get());
    imageView->setImage(placeholder);
    return;
  }
  const std::string key = QKFileIconHelper::thumbnailCacheKey(*url);
  // Recorded before any lookup, so that a memory hit also outdates an older disk query for the
  // same view.
  lastAsked()[imageView.get()] = key;
  auto shared = platform::ImageCache::sharedImageCache();
  if (auto image = shared->imageFromMemoryCacheForKey(key)) {
    // A download begun for the view's previous content could otherwise finish later and cover this
    // image.
    qk_cancelCurrentImageLoad(imageView);
    imageView->setImage(image);
    return;
  }
  // Without an "S" the address is its own cache key, so the ordinary loader may store the image
  // under it and the detour below is not needed.
  if (key == url->absoluteString()) {
    qk_setImageWithURL(imageView, url, placeholder);
    return;
  }
  // Shown at once, because a reused view may still hold another entry's picture while the disk is
  // searched.
  imageView->setImage(placeholder);
  std::weak_ptr<platform::UIImageView> weakView = imageView;
  shared->queryDiskCacheForKey(
      key, true,
      [weakView, url, key, shared, placeholder](std::shared_ptr<platform::UIImage> image, auto) {
        auto view = weakView.lock();
        if (!view) return;
        auto asked = lastAsked().find(view.get());
        // Suppose a view asks for A and is reused for B before the disk answers. The answer for A
        // then finds B's key here and stops, without drawing or starting a download.
        if (asked == lastAsked().end() || asked->second != key) return;
        if (image) {
          // With the image back in memory, the next request for this key is answered above without
          // waiting for the disk.
          shared->storeImageInMemory(image, key);
          qk_cancelCurrentImageLoad(view);
          view->setImage(image);
          return;
        }
        // A download through a cache of its own, emptied as soon as the image
        // is kept under its key, so that no stored entry is named by a session.
        auto transient = platform::ImageCache::cacheWithNamespace("thumbnail-downloads");
        // The loader is pointed at the transient cache for this one request; left to the shared
        // cache, it would store the image under the full address, session text included.
        platform::ImageContext context{{platform::kImageContextImageCache, transient}};
        qk_setImageWithURL(view, {.url = url,
                                  .placeholder = placeholder,
                                  .options = qk_completionImageOptions(),
                                  .context = context,
                                  .completed = [key, shared, transient](const platform::ImageLoadResult& result) {
                                    // The callback owns the transient cache, which therefore lives
                                    // until the download has ended. The result carries the image
                                    // and its bytes, so both can still be stored after the
                                    // emptying.
                                    transient->clearMemory();
                                    transient->clearDiskOnCompletion(nullptr);
                                    // A failed download stores nothing, so a later request for the
                                    // same thumbnail tries the server again.
                                    if (result.image) shared->storeImage(result.image, result.data, key);
                                  }});
      });
}

}  // namespace

// Folders differ from the private edition in their kinds, files in the extra "delivery" key.
std::string QKFileIconHelper::localFileIconNameWithFileModelVersionPublic(
    const FileModelPtr& model) {
  if (!model) return "";
  if (model->isDir) {
    return kFolderPrefix + qk_stringValueForKey(*fileIconDictionary(),
                                                publicFolderWord(*model, kPublicFolderKinds));
  }
  const std::string name = model->fileName.value_or("");
  std::string key = fileKey(name);
  if (key != "3d") {
    key = qk_isWebURL(model->filePath.value_or(""))
              ? "delivery"
              : qk_lowercaseString(qk_platformPathExtension(name));
  }
  return fileIconName(key);
}

std::string QKFileIconHelper::publicFolderWord(const QKFileListModel& model,
                                               const PublicFolderTable& table) {
  // Stays 4 for an unknown type. The last row of the folder table holds one word three times, so
  // team and sharing make no difference there.
  size_t row = 4;
  // Type numbers and rows part ways after 2, because types 2 and 3 share a row. Type 4 is
  // therefore row 3: with team_id 1 it reads table[3][0], "folder_fusion_team".
  switch (qk_integerValue(model.folder_dc_type.value_or(""))) {
    case 0:
      row = 0;
      break;
    case 1:
      row = 1;
      break;
    case 2:
    case 3:
      row = 2;
      break;
    case 4:
      row = 3;
      break;
    default:
      break;
  }
  // The id is a JSON value that may come as a number or a text, so it is made a text first and
  // then read as a number. A team folder that is also shared takes the team column.
  const bool team = qk_integerValue(qk_safeStringWithAnyValue(model.team_id)) == 1;
  return table[row][team ? 0 : model.is_Shared ? 1 : 2];
}

// No path is at hand, so a delivered link cannot be recognised and gets the icon of its extension
// in either edition.
std::string QKFileIconHelper::localFileIconNameWithFileName(const std::string& fileName) {
  return fileIconName(fileKey(fileName));
}

std::string QKFileIconHelper::localFileIconNameWithFolderType(uint64_t folderType) {
  // Numbers above 8 are treated as no type before the conversion to a signed value, so a huge one
  // cannot wrap round. 9 gives the normal folder, and so do 5, 7 and 8, which folderKind has no
  // case for.
  const std::optional<int64_t> dirType =
      folderType > 8 ? std::optional<int64_t>() : std::optional<int64_t>(folderType);
  return kFolderPrefix + qk_stringValueForKey(*fileIconDictionary(), folderKind(dirType));
}

std::shared_ptr<platform::NSURL> QKFileIconHelper::thumbIconURLWithFileModel(
    const QKSession& session,
    const FileModelPtr& model,
    double width,
    double height) {
  // Any edition but the public one takes the private route, so this choice has no empty outcome
  // like that of the icon name.
  if (qkm_edition() == QKMEdition::VersionPublic) {
    return thumbIconURLWithFileModelVersionPublic(session, model, width, height);
  }
  return thumbIconURLWithFileModelVersionPrivate(session, model, width, height);
}

// The size is ignored, so one address and one cached image serve every size asked for.
std::shared_ptr<platform::NSURL> QKFileIconHelper::thumbIconURLWithFileModelVersionPublic(
    const QKSession& session,
    const FileModelPtr& model,
    double /*width*/,
    double /*height*/) {
  if (!model) return nullptr;
  Json extra = Json::object();
  // The test is for presence alone: an empty hash is still sent here, while the private edition
  // drops it.
  if (model->filehash) extra["hash"] = *model->filehash;
  return thumbnailAddress(*model, thumbnailServer(session).baseAddress, extra);
}

std::shared_ptr<platform::NSURL> QKFileIconHelper::thumbIconURLWithFileModelVersionPrivate(
    const QKSession& session,
    const FileModelPtr& model,
    double width,
    double height) {
  if (!model) return nullptr;
  const ThumbnailServer server = thumbnailServer(session);
  // Rounded to whole points, halves away from zero: 79.6 and 80.4 both become "80" and share one
  // cache entry.
  Json extra = {{"width", std::to_string(std::llround(width))},
                {"height", std::to_string(std::llround(height))},
                {"preview_agent", "thumb"}};
  if (!qk_isEmptyWithString(model->filehash)) extra["hash"] = *model->filehash;
  // Left out when the session has no such text; the address then equals its cache key and loads
  // the ordinary way.
  if (server.csrf) extra["S"] = *server.csrf;
  return thumbnailAddress(*model, server.baseAddress, extra);
}

std::string QKFileIconHelper::thumbnailCacheKey(const platform::NSURL& url) {
  const std::string& text = url.absoluteString();
  const size_t question = text.find('?');
  if (question == std::string::npos) return text;
  std::string kept;
  // The views point into the address text, so that text must stay in place until the loop is done.
  std::string_view query = std::string_view(text).substr(question + 1);
  while (!query.empty()) {
    const size_t amp = query.find('&');
    std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    // Matches the whole name in its exact case: "?SS=1&S=2&s=3" keeps "SS=1&s=3". A bare "S"
    // without a value goes too.
    if (pair == "S" || pair.substr(0, 2) == "S=") continue;
    kept += (kept.empty() ? "" : "&") + std::string(pair);
  }
  return text.substr(0, question) + (kept.empty() ? "" : "?" + kept);
}

void QKFileIconHelper::setFileIconForImageView(
    const QKSession& session,
    const std::shared_ptr<platform::UIImageView>& imageView,
    const std::shared_ptr<QKFileListModel>& model,
    double width,
    double height) {
  if (!imageView) return;
  // The copy keeps these answers alive through the call and the callback below, even if others are
  // installed meanwhile.
  const std::shared_ptr<ImageAnswers> answers = sharedHelper().imageAnswers();
  const bool isImage = model && (answers ? answers->isImage(model)
                                         : QKUnity::isImageType(model->fileName.value_or("")));
  if (!isImage) {
    // Both steps are needed: erasing the entry turns away a pending disk answer, and cancelling
    // stops a download already running. Either could replace the icon set below.
    lastAsked().erase(imageView.get());
    qk_cancelCurrentImageLoad(imageView);
    imageView->setImage(platform::UIImage::imageNamed(localFileIconNameWithFileModel(model)));
    return;
  }
  const bool isPublic = qkm_edition() == QKMEdition::VersionPublic;
  // A local copy is looked for in the public edition alone, and only with answers installed;
  // otherwise the server's thumbnail is loaded directly.
  if (!isPublic || !answers) {
    return loadThumbnail(imageView, thumbIconURLWithFileModel(session, model, width, height));
  }
  std::weak_ptr<platform::UIImageView> weakView = imageView;
  // The answer may come after this method has returned, so the callback owns the session and the
  // record, while the view is held weakly and may go away.
  answers->localImagePath(model, [weakView, model, width, height, answers,
                                  kept = session.sharedAs<QKSession>()](
                                     bool found, const std::optional<std::string>& path) {
    auto view = weakView.lock();
    if (!view) return;
    // A copy that exists but is of a kind the viewer does not show offline falls through to the
    // server's thumbnail.
    if (found && path && answers->isImageSupportOffline(model)) {
      qk_setImageWithURL(view, platform::NSURL::fileURLWithPath(*path),
                         platform::UIImage::imageNamed(kThumbnailPlaceholder));
      return;
    }
    loadThumbnail(view, thumbIconURLWithFileModel(*kept, model, width, height));
  });
}

namespace {

// The feed's entries whose icon does not depend on a file.
const std::set<std::string, std::less<>>& administrationActions() {
  static const std::set<std::string, std::less<>> actions = {
      "update_user_name",    "update_user_space",       "update_user_mail",
      "update_user_phone",   "update_user_datacenter",  "create_approve",
      "update_approve",      "delivery_alread_invalid", "auto_delivery_delete",
      "admin_delete",        "download_number_exhaust", "hit_tag_policy_upload",
      "remote_login_remind",
  };
  return actions;
}
const std::set<std::string, std::less<>>& exchangeActions() {
  static const std::set<std::string, std::less<>> actions = {
      "exchange_receive_success",
      "exchange_send_success",
      "exchange_send_fail",
      "exchange_receive_fail",
      "exchange_auth_enterprise_space",
      "exchange_auth_personal_space",
      "exchange_delete_auth_enterprise_space",
      "exchange_delete_auth_personal_space",
  };
  return actions;
}

std::shared_ptr<QKFileListModel> fileModelOfDongTai(
    const std::shared_ptr<const QKDongTaiModel>& dongTai) {
  return QKFileListModel::convertFileListModelByEntry(dongTai ? dongTai->entry : nullptr);
}

}  // namespace

std::string QKFileIconHelper::localFileIconNameWithDongTai(
    const std::shared_ptr<const QKDongTaiModel>& dongTai) {
  // A null entry has an empty action, which matches no notice, and so goes on to the file's icon.
  const std::string action = dongTai ? dongTai->action : std::string();
  if (administrationActions().contains(action)) return "operand_manager";
  if (exchangeActions().contains(action)) return "exchange_manager";
  // A complete image name that skips the resource, so this icon does not depend on the bundle's
  // words.
  if (action == "group_delete") return "qk_folder_group";
  return localFileIconNameWithFileModel(fileModelOfDongTai(dongTai));
}

// The action plays no part: a notice that names a file gets that file's address, although its icon
// is the notice's.
std::shared_ptr<platform::NSURL> QKFileIconHelper::thumbIconURLWithDongTai(
    const QKSession& session,
    const std::shared_ptr<const QKDongTaiModel>& dongTai,
    double width,
    double height) {
  return thumbIconURLWithFileModel(session, fileModelOfDongTai(dongTai), width, height);
}

void QKFileIconHelper::setFileIconForImageView(
    const std::shared_ptr<platform::UIImageView>& imageView,
    const std::shared_ptr<const QKDongTaiModel>& dongTai,
    double width,
    double height) {
  (void)width;
  (void)height;
  if (!imageView) return;
  // The view may have shown a thumbnail through the other overload, so its pending disk answer and
  // its download are both shut out before the icon goes in.
  lastAsked().erase(imageView.get());
  qk_cancelCurrentImageLoad(imageView);
  imageView->setImage(platform::UIImage::imageNamed(localFileIconNameWithDongTai(dongTai)));
}

QKFileIconHelper& QKFileIconHelper::sharedHelper() { return platform::installedInstanceOf<QKFileIconHelper>().get(); }

std::shared_ptr<QKFileIconHelper> QKFileIconHelper::installShared(std::shared_ptr<QKFileIconHelper> made) {
  return platform::installedInstanceOf<QKFileIconHelper>().install(std::move(made));
}

std::shared_ptr<QKFileIconHelper::ImageAnswers> QKFileIconHelper::setImageAnswers(
    std::shared_ptr<ImageAnswers> answers) {
  // The replaced answers leave as the return value, so if this was their last owner they are
  // destroyed at the caller, after the lock is released.
  std::lock_guard lock(imageAnswersMutex_);
  return std::exchange(imageAnswers_, std::move(answers));
}

std::shared_ptr<QKFileIconHelper::ImageAnswers> QKFileIconHelper::imageAnswers() {
  // The lock covers just the copying of the pointer. Callers use the answers without it, so an
  // answer may itself install others without a deadlock.
  std::lock_guard lock(imageAnswersMutex_);
  return imageAnswers_;
}
