#include <cctype>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "app/framework/QKMEdition.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKUtilDisplayTexts.h"
#include "files/model/QKUtilPreviewAddress.h"
#include "foundation/util/QKUnity.h"
#include "foundation/values/QKStringHelper.h"
#include "foundation/values/QKURLHelper.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSURL.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIScreen.h"
#include "transport/Entry.h"
#include "transport/QKSession.h"
#include "ui/screens/QKImageViewHelper.h"

namespace {

constexpr const char* kPlaceholderIcon = "pic_80";
constexpr const char* kOtherGroup = "other";

// A flag of the server's record, whatever it came as; none and the null
// object read as no.
bool readsAsYes(const std::optional<Json>& flag) {
  if (!flag) return false;
  if (flag->is_boolean()) return flag->get<bool>();
  if (flag->is_number_integer()) return flag->get<int64_t>() != 0;
  if (flag->is_number()) return flag->get<double>() != 0;
  if (flag->is_string()) return qk_platformBoolValue(flag->get_ref<const std::string&>());
  return false;
}

// Icon groups by extension, in the order the groups are listed. "psd" and
// "dat" are listed twice; the first listing counts ("pic" and "video").
const std::unordered_map<std::string_view, std::string_view>& iconGroups() {
  static const auto groups = [] {
    struct Group {
      std::string_view name;
      std::initializer_list<std::string_view> extensions;
    };
    const Group table[] = {
        {"word", {"doc", "docx", "rtf"}},
        {"text", {"txt"}},
        {"pic", {"jpg", "jpeg", "png", "bmp", "gif", "tiff", "tif", "pcx", "psd", "thm", "yuv"}},
        {"ppt", {"ppt", "pptx", "pps", "ppsx"}},
        {"excel", {"xls", "xlsx", "csv"}},
        {"pdf", {"pdf", "pct", "pmd"}},
        {"music",
         {"mp3", "wma", "ra", "wav", "mid", "vqf", "aif", "aiff", "au", "dsp", "cmf", "cda", "mod",
          "iff", "m3u", "m4a", "mpa"}},
        {"video",
         {"avi", "mov", "mpg", "mp4", "3gp", "3g2", "divx", "dat", "rm", "rmvb", "asf", "asx",
          "wmv", "vob", "mkv", "flv"}},
        {"zip",
         {"rar", "zip", "zipx", "7z", "cab", "arj", "jar", "lzh", "bin", "deb", "gz", "rpm", "sit",
          "sitx", "tar"}},
        {"cad", {"cad", "dxf"}},
        {"svg", {"svg", "eps", "cdr", "cdr"}},
        {"setting",
         {"cpl", "cur", "dll", "dmp", "drv", "lnk", "sys", "cfg", "ini", "keychain", "prf"}},
        {"cpp", {"c", "class", "cpp", "cs", "dtd", "fla", "java", "m", "pl", "py"}},
        {"html", {"html", "htm", "xhtml", "php", "css", "js", "xml", "asp", "cer", "rss"}},
        {"font", {"ttf", "fnt", "otf", "fon"}},
        {"iso", {"iso", "dmg", "toast", "vcd"}},
        {"other",
         {"pages",  "log", "msg",     "wps",   "xps", "chm", "pdg", "key", "dat", "efx", "sdf",
          "vcf",    "wks", "munbers", "3dm",   "max", "com", "bat", "scr", "lib", "app", "cgi",
          "gadget", "vb",  "wsf",     "accdb", "db",  "dbf", "mdb", "pdb", "sql"}},
        {"ps", {"psd"}},
        {"fl", {"fil"}},
        {"lock", {"lock"}},
        {"exe", {"exe"}},
        {"ai", {"ai"}},
        {"dw", {"dw"}},
        {"id", {"id"}},
        {"ae", {"ae"}},
        {"3d", {"3d"}},
    };
    std::unordered_map<std::string_view, std::string_view> made;
    // emplace keeps the first listing of an extension.
    for (const Group& group : table) {
      for (std::string_view extension : group.extensions) made.emplace(extension, group.name);
    }
    return made;
  }();
  return groups;
}

// A size text "{width, height}"; none when it is not one.
std::optional<platform::CGSize> sizeFromString(const std::string& text) {
  const char* at = text.c_str();
  while (std::isspace(static_cast<unsigned char>(*at))) ++at;
  if (*at++ != '{') return std::nullopt;
  char* end = nullptr;
  const double width = std::strtod(at, &end);
  if (end == at) return std::nullopt;
  at = end;
  while (std::isspace(static_cast<unsigned char>(*at))) ++at;
  if (*at++ != ',') return std::nullopt;
  const double height = std::strtod(at, &end);
  if (end == at) return std::nullopt;
  at = end;
  while (std::isspace(static_cast<unsigned char>(*at))) ++at;
  if (*at != '}') return std::nullopt;
  return platform::CGSize{width, height};
}

}  // namespace

std::string QKUtil::getImageName(const std::shared_ptr<Entry>& entry) {
  if (entry && entry->isDir) {
    std::string name = "文件夹";
    if (!readsAsYes(entry->isDeleted)) {
      if (readsAsYes(entry->teamId)) {
        name += "team";
      } else if (entry->isShared) {
        name += "share";
      }
    }
    return name + ".png";
  }
  std::string path = entry ? qk_safeStringWithAnyValue(entry->path) : std::string();
  return getFileImageForExtension(qk_platformPathExtension(path)) + "_50.png";
}

std::string QKUtil::getFileImageForExtension(std::string_view extension) {
  const auto& groups = iconGroups();
  auto found = groups.find(extension);
  return std::string(found == groups.end() ? kOtherGroup : found->second);
}

std::optional<std::string> QKUtil::launchImageName() {
  std::optional<Json> images =
      platform::NSBundle::mainBundle()->objectForInfoDictionaryKey("UILaunchImages");
  if (!images || !images->is_array()) return std::nullopt;
  const platform::CGSize screen = platform::UIScreen::mainScreen().bounds().size;
  std::optional<std::string> name;
  for (const Json& image : *images) {
    if (!image.is_object()) continue;
    auto size = image.find("UILaunchImageSize");
    auto orientation = image.find("UILaunchImageOrientation");
    auto imageName = image.find("UILaunchImageName");
    if (size == image.end() || !size->is_string()) continue;
    if (orientation == image.end() || *orientation != "Portrait") continue;
    if (sizeFromString(size->get<std::string>()) != screen) continue;
    // The last match counts, even when it names no image.
    name = imageName != image.end() && imageName->is_string()
               ? std::optional<std::string>(imageName->get<std::string>())
               : std::nullopt;
  }
  return name;
}

std::shared_ptr<platform::UIImage> QKUtil::launchImage() {
  std::optional<std::string> name = launchImageName();
  if (qk_isEmptyWithString(name)) return nullptr;
  return platform::UIImage::imageNamed(*name);
}

std::optional<std::string> QKUtil::previewImageURLWithFileModel(
    const QKSession& session,
    const std::shared_ptr<QKFileListModel>& model,
    platform::CGSize displaySize) {
  if (!model) return std::nullopt;
  // The public cloud's router serves a file's pictures as the private
  // deployment's does; without an edition there is no address.
  if (qkm_edition() == QKMEdition::None) return std::string();
  return previewRouterAddress(session, {
      .path = qk_safeStringWithAnyValue(model->filePath),
      .pathType = qk_safeStringWithAnyValue(model->pathType),
      .from = qk_safeStringWithAnyValue(model->from),
      .prefixNeid = qk_safeStringWithAnyValue(model->prefix_neid),
      .neid = qk_safeStringWithAnyValue(model->neid),
      .hash = qk_safeStringWithAnyValue(model->filehash),
      .rev = qk_safeStringWithAnyValue(model->fileVersion),
      .width = qk_stringWithFloat(static_cast<float>(displaySize.width)),
      .height = qk_stringWithFloat(static_cast<float>(displaySize.height)),
  }, "", /*isThumbImage=*/false, /*uploadRev=*/true);
}

std::string QKUtil::previewImageAddress(const QKSession& session,
                                        const QKPreviewImageParts& parts) {
  // Only the private deployment has one so far; elsewhere there is no
  // address rather than a message nobody answers.
  if (qkm_edition() != QKMEdition::VersionPrivate) return std::string();
  return previewRouterAddress(session, parts, "", /*isThumbImage=*/false, /*uploadRev=*/true);
}

std::string QKUtil::previewRouterAddress(const QKSession& session,
                                         const QKPreviewImageParts& parts,
                                         const std::string& nsid,
                                         bool isThumbImage,
                                         bool uploadRev) {
  Json params = {
      {"root", "datahalvex"},
      {"path", parts.path},
      {"prefix_neid", parts.prefixNeid},
      {"path_type", parts.pathType},
      {"from", parts.from},
      {"neid", parts.neid},
      {"nsid", nsid},
      {"hash", parts.hash},
  };
  if (uploadRev) params["rev"] = parts.rev;
  // The CSRF pair is the private deployment's; the public cloud refuses a
  // pair it does not know.
  if (std::optional<std::string> csrf = session.csrfString();
      csrf && qkm_edition() != QKMEdition::VersionPublic)
    params["S"] = *csrf;
  if (QKUnity::isImageType(parts.path)) {
    params["type"] = "pic";
    params["width"] = parts.width;
    params["height"] = parts.height;
  } else {
    params["type"] = "doc";
    params["user_type"] = "mobile";
    params["mobile_ios"] = "mobile_ios";
    params["device_type"] = "mobile";
  }
  if (isThumbImage) params["preview_agent"] = "thumb";
  const std::string host = session.serverHost().value_or("");
  if (host.empty()) return std::string();
  std::shared_ptr<platform::NSURL> url = qk_URLWithBaseServer(host, "/v2/preview_router", params);
  return url ? url->absoluteString() : std::string();
}

void QKUtil::loadFileIconOfFileModel(const QKSession& session,
                                     const std::shared_ptr<QKFileListModel>& model,
                                     const std::shared_ptr<platform::UIImageView>& imageView,
                                     platform::CGFloat width,
                                     platform::CGFloat height,
                                     const std::shared_ptr<platform::UIImage>& placeholder) {
  std::optional<std::string> address =
      previewImageURLWithFileModel(session, model, {width, height});
  std::shared_ptr<platform::NSURL> url =
      address ? platform::NSURL::URLWithString(*address) : nullptr;
  qk_setImageWithURL(imageView, url,
                     placeholder ? placeholder : platform::UIImage::imageNamed(kPlaceholderIcon));
}
