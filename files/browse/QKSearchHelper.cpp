/*
 * Turns a search hit into what a result row shows: a name whose matched words are coloured, and
 * the name of an icon. Titles go through markedName, which has the tags parsed and then adds
 * middle truncation. The type and folder words have one variant per edition, and the functions
 * without a version suffix choose between them through qkm_callEdition. The icon name is built on
 * these words, so changing a word can also change which image is looked up.
 */
#include "files/browse/QKSearchHelper.h"

#include "app/framework/QKMEdition.h"
#include "files/browse/records/QKSearchResultItem.h"
#include "files/model/QKUnityFileIcons.h"
#include "files/model/QKUtilDisplayTexts.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/ui/QKStringDrawingHelper.h"
#include "foundation/util/QKUnity.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/NSParagraphStyle.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"

using platform::UIColor;

namespace search_helper {

constexpr int64_t kCloudsDirType = 2;
constexpr int64_t kCloudDirType = 4;

// Marked in the tag and colour, then cut in the middle when too long.
std::shared_ptr<platform::NSMutableAttributedString> markedName(
    const std::string& text,
    const std::string& tag,
    const UIColor& color,
    const std::shared_ptr<platform::UIFont>& font) {
  auto name = qk_toMarkAttributeStringWithPlaceHolder(text, tag, color, std::nullopt, font,
                                                      platform::NSTextAlignment::kNatural)
                  ->mutableCopy();
  platform::NSParagraphStyle paragraph = platform::NSParagraphStyle::defaultParagraphStyle();
  paragraph.alignment = platform::NSTextAlignment::kNatural;
  paragraph.lineBreakMode = platform::NSLineBreakMode::kByTruncatingMiddle;
  platform::NSAttributes truncating;
  truncating.paragraphStyle = paragraph;
  // The length is taken from the marked result, where the tags are gone: "a <em>b</em>" has 12
  // characters going in and 3 here.
  name->addAttributes(truncating, {0, name->length()});
  return name;
}

// The private edition's type word of a folder.
std::string folderWord(const QKSearchResultItem& hit) {
  // The first match wins. A shared team folder with fileDirType 2 is "clouds"; isTeam counts only
  // when neither directory type matches, and isShared only after that.
  if (hit.fileDirType == kCloudsDirType) return "clouds";
  if (hit.fileDirType == kCloudDirType) return "cloud";
  if (hit.isTeam) return "team";
  return hit.isShared ? "share" : "file";
}

std::string extensionOr(const std::string& path, const char* fallback) {
  // Letter case is kept, so "plan.DOCX" gives "DOCX", while "README" gives the fallback.
  std::string extension(qk_platformPathExtension(path));
  return extension.empty() ? fallback : extension;
}

}  // namespace search_helper

using namespace search_helper;

std::string QKSearchHelper::markTag() {
  return qkm_edition() == QKMEdition::VersionPublic ? "mark" : "em";
}

// The two title overloads below carry their tags and colours as literals, so a change here or in
// markTag reaches markedText but not them.
platform::UIColor QKSearchHelper::markColor() {
  return qkm_edition() == QKMEdition::VersionPublic ? qk_colorWithRGB(0x2C7DF1) : qk_colorWithRGB(0x257AF5);
}

QKSearchHelper::Text QKSearchHelper::markedText(const std::string& text,
                                                const std::shared_ptr<platform::UIFont>& font) {
  return qk_toMarkAttributeStringWithPlaceHolder(text, markTag(), markColor(), std::nullopt, font,
                                                 platform::NSTextAlignment::kNatural);
}

QKSearchHelper::Text QKSearchHelper::formatedFileAttributedStringWithSearchResult(
    const HitPtr& hit,
    const std::shared_ptr<platform::UIFont>& font) {
  if (!hit || !hit->resultTitle) return nullptr;
  return markedName(*hit->resultTitle, "em", qk_colorWithRGB(0x257AF5), font)->copy();
}

QKSearchHelper::Text QKSearchHelper::formatedFileAttributedStringWithSearchResult(
    const HitPtr& hit,
    const std::shared_ptr<platform::UIFont>& font,
    platform::CGSize virusButtonSize) {
  if (!hit || !hit->fileName) return nullptr;
  auto name = markedName(*hit->fileName, "mark", qk_colorWithRGB(0x2C7DF1), font);
  // Without a virus the badge size goes unused and the plain marked name is returned.
  if (!hit->isVirus) return name->copy();
  return fileAttributedNameByAddingVirusButtonWithFileName(*name, font, virusButtonSize);
}

QKSearchHelper::Text QKSearchHelper::fileAttributedNameByAddingVirusButtonWithFileName(
    platform::NSMutableAttributedString& fileName,
    const std::shared_ptr<platform::UIFont>& nameFont,
    platform::CGSize buttonSize) {
  auto badged = QKUtil::fileAttributedNameByAddingVirusButtonWithFileName(fileName, nameFont,
                                                                          buttonSize);
  // Writes the badged text back, so the caller's fileName and the returned text have the same
  // content afterwards.
  fileName.setAttributedString(*badged);
  return badged;
}

std::optional<std::string> QKSearchHelper::fileIconImageNameWithSearchResultItem(
    const HitPtr& hit) {
  if (!hit) return std::nullopt;
  // Tested before isDir, so a folder at "/pics.png" also gets "default" and its folder word is
  // never asked for.
  if (hit->filePath && QKUnity::isImageType(*hit->filePath)) return std::string("default");
  // Folder words are used as they are, without the "_80" that file icons get.
  if (hit->isDir) return dirTypeWithSearchResultItem(hit);
  std::optional<std::string> base =
      QKUnity::getImageUrl(fileTypeWithSearchResultItem(hit).value_or(""));
  // base is dereferenced only when it holds text: "word" becomes "word_80", and a type with no
  // icon falls back to "other_80".
  return qk_isEmptyWithString(base) ? std::string("other_80") : *base + "_80";
}

std::shared_ptr<platform::UIImage> QKSearchHelper::fileIconImageWithSearchResultItem(
    const HitPtr& hit) {
  auto name = fileIconImageNameWithSearchResultItem(hit);
  // Only a missing name gives null here. An empty one, as for a public folder of unknown kind, is
  // still passed to imageNamed.
  return name ? platform::UIImage::imageNamed(*name) : nullptr;
}

std::optional<std::string> QKSearchHelper::fileTypeWithSearchResultItem(const HitPtr& hit) {
  // The private variant comes first and the public one second; both have the same signature, so
  // swapping them would still compile. The result is an optional around the variant's own
  // optional, and value_or flattens the two.
  return qkm_callEdition(&fileTypeWithSearchResultItemVersionPrivate,
                         &fileTypeWithSearchResultItemVersionPublic, hit)
      .value_or(std::nullopt);
}

std::optional<std::string> QKSearchHelper::fileTypeWithSearchResultItemVersionPublic(
    const HitPtr& hit) {
  // No hit is nullopt here but an empty string in the private variant, and callers can tell the
  // two apart.
  if (!hit) return std::nullopt;
  if (hit->isDir) return std::string(hit->isShared ? "share" : "file");
  if (!hit->filePath) return std::string();
  return extensionOr(*hit->filePath, "other");
}

std::optional<std::string> QKSearchHelper::fileTypeWithSearchResultItemVersionPrivate(
    const HitPtr& hit) {
  if (!hit) return std::string();
  if (hit->isDir) return folderWord(*hit);
  if (!hit->filePath) return std::string();
  return extensionOr(*hit->filePath, "other");
}

std::optional<std::string> QKSearchHelper::dirTypeWithSearchResultItem(const HitPtr& hit) {
  return qkm_callEdition(&dirTypeWithSearchResultItemVersionPrivate,
                         &dirTypeWithSearchResultItemVersionPublic, hit)
      .value_or(std::nullopt);
}

std::optional<std::string> QKSearchHelper::dirTypeWithSearchResultItemVersionPublic(
    const HitPtr& hit) {
  if (!hit) return std::string();
  const bool shared = hit->isShared;
  // Kinds 2 and 3 share their words. A kind outside 0 to 4 gives an empty string, shared or not.
  switch (hit->folderDcType) {
    case 0:
      return std::string(shared ? "folder_share" : "folder_normal");
    case 1:
      return std::string(shared ? "folder_localshare" : "folder_local");
    case 2:
    case 3:
      return std::string(shared ? "folder_expediteshare" : "folder_expedite");
    case 4:
      return std::string(shared ? "folder_fusion_share" : "folder_fusion_person");
    default:
      return std::string();
  }
}

std::optional<std::string> QKSearchHelper::dirTypeWithSearchResultItemVersionPrivate(
    const HitPtr& hit) {
  if (!hit) return std::string();
  // The same word that the private file type gives for a folder, so both queries agree in that
  // edition.
  return folderWord(*hit);
}
