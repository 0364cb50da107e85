#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/UIColor.h"

class QKSearchResultItem;
namespace platform {
class NSAttributedString;
class NSMutableAttributedString;
class UIFont;
class UIImage;
}  // namespace platform

// How search hits are shown: the server's marks turned into coloured words,
// the virus badge of the public cloud, and the icon name of a hit. Main
// thread (the badge is one shared button).
class QKSearchHelper {
 public:
  using HitPtr = std::shared_ptr<const QKSearchResultItem>;
  using Text = std::shared_ptr<platform::NSAttributedString>;

  // The edition's tag around matched words ("em", "mark") and the colour of
  // the matched words.
  static std::string markTag();
  static platform::UIColor markColor();
  // Marked text in the edition's tag and colour, natural alignment, no
  // background: the content passage of the rows.
  static Text markedText(const std::string& text, const std::shared_ptr<platform::UIFont>& font);

  // Private edition: the hit's resultTitle marked with "em" in #257AF5,
  // truncated in the middle; none without a title.
  static Text formatedFileAttributedStringWithSearchResult(
      const HitPtr& hit,
      const std::shared_ptr<platform::UIFont>& font);
  // Public edition: the hit's fileName marked with "mark" in (44, 125, 241),
  // truncated in the middle, with the virus badge behind it when isVirus is
  // set; none without a name.
  static Text formatedFileAttributedStringWithSearchResult(
      const HitPtr& hit,
      const std::shared_ptr<platform::UIFont>& font,
      platform::CGSize virusButtonSize);
  // Appends a blank and the badge to the name in place; answers a copy.
  static Text fileAttributedNameByAddingVirusButtonWithFileName(
      platform::NSMutableAttributedString& fileName,
      const std::shared_ptr<platform::UIFont>& nameFont,
      platform::CGSize buttonSize);

  // "default" for an image path, a folder's directory type word, else the
  // type's icon followed by "_80" or "other_80"; none for no hit.
  static std::optional<std::string> fileIconImageNameWithSearchResultItem(const HitPtr& hit);
  static std::shared_ptr<platform::UIImage> fileIconImageWithSearchResultItem(const HitPtr& hit);

  // The type word of a hit: a file's extension ("other" when it has none),
  // a folder's kind; "" for a file without a path.
  static std::optional<std::string> fileTypeWithSearchResultItem(const HitPtr& hit);
  static std::optional<std::string> fileTypeWithSearchResultItemVersionPublic(const HitPtr& hit);
  static std::optional<std::string> fileTypeWithSearchResultItemVersionPrivate(const HitPtr& hit);
  static std::optional<std::string> dirTypeWithSearchResultItem(const HitPtr& hit);
  static std::optional<std::string> dirTypeWithSearchResultItemVersionPublic(const HitPtr& hit);
  static std::optional<std::string> dirTypeWithSearchResultItemVersionPrivate(const HitPtr& hit);
};
