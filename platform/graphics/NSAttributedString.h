#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/graphics/NSParagraphStyle.h"
#include "platform/graphics/NSTextAttachment.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"

namespace platform {

// The length in bytes of the UTF-8 sequence that starts at `at`; 1 for a
// byte that starts no well-formed one (it counts as one replacement
// character). The rule by which attributed strings count their units.
size_t utf8SequenceLength(const std::string& text, size_t at);

inline constexpr size_t NSNotFound = static_cast<size_t>(-1);

// A range of a text in UTF-16 code units, as the platform counts.
struct NSRange {
  size_t location = 0;
  size_t length = 0;

  size_t end() const { return location + length; }
  bool operator==(const NSRange&) const = default;
  std::string description() const;  // "{location, length}"
};

inline NSRange NSMakeRange(size_t location, size_t length) {
  return {location, length};
}

// The length of a UTF-8 text in UTF-16 units, as the platform's texts count
// it; a byte that starts no sequence counts as one replacement character.
size_t utf16Length(const std::string& text);

// The text as well-formed UTF-8 without NUL, counted as utf16Length counts
// it: each character that is not well-formed (a stray byte, an overlong form,
// a surrogate, a value past U+10FFFF) or is NUL becomes as many U+FFFD as it
// counts units, so every index of the text keeps its character.
std::string replacingMalformedUTF8(const std::string& text);

// The attributes of a run of text. A missing member is an attribute that is
// not set; set the members one by one, or use text() for the usual three.
struct NSAttributes {
  std::shared_ptr<UIFont> font = nullptr;
  std::optional<UIColor> foregroundColor = std::nullopt;
  std::optional<UIColor> backgroundColor = std::nullopt;
  std::optional<NSParagraphStyle> paragraphStyle = std::nullopt;
  // A URL text.
  std::optional<std::string> link = std::nullopt;
  // 1 for a single underline.
  std::optional<int> underlineStyle = std::nullopt;
  // An image in place of the run's character (see attributedStringWithAttachment).
  std::shared_ptr<NSTextAttachment> attachment = nullptr;
  // Attributes of the app's own, by name: each an object, compared by
  // identity (a mention's binding, say).
  std::map<std::string, std::shared_ptr<Object>> named = {};

  // The attributes of a plain text: font, colour and paragraph style.
  static NSAttributes text(std::shared_ptr<UIFont> font,
                           std::optional<UIColor> color,
                           std::optional<NSParagraphStyle> style = std::nullopt);

  bool empty() const;
  // Sets here every attribute `other` sets.
  void merge(const NSAttributes& other);
  // Fonts compare by value.
  bool operator==(const NSAttributes& other) const;
  std::string description() const;
};

// Which attribute removeAttribute() takes away.
enum class NSAttributeKey {
  kFont,
  kForegroundColor,
  kBackgroundColor,
  kParagraphStyle,
  kLink,
  kUnderlineStyle,
  kAttachment
};

// An immutable text with attributes over ranges. The text is UTF-8; every
// length, index and range counts UTF-16 code units (an emoji outside the basic
// plane counts 2). Adjacent runs with equal attributes are kept as one. Ranges
// beyond the end are cut to it.
class NSAttributedString : public Object {
  QK_OBJECT(NSAttributedString)

 public:
  struct Run {
    NSRange range;
    NSAttributes attributes;
  };

  NSAttributedString() = default;
  explicit NSAttributedString(std::string text, NSAttributes attributes = {});

  static std::shared_ptr<NSAttributedString> make(std::string text, NSAttributes attributes = {});
  // One object replacement character (U+FFFC) carrying the attachment.
  static std::shared_ptr<NSAttributedString> attributedStringWithAttachment(
      std::shared_ptr<NSTextAttachment> attachment);

  const std::string& string() const { return text_; }
  size_t length() const { return length16_; }

  // The attributes at a UTF-16 index, and the range of the run holding it
  // (when `effectiveRange` is given); empty attributes past the end.
  NSAttributes attributesAtIndex(size_t index, NSRange* effectiveRange = nullptr) const;
  // The runs overlapping the range in order, cut to it; `stop` ends early.
  void enumerateAttributes(
      NSRange range,
      const std::function<void(const NSAttributes&, NSRange, bool& stop)>& block) const;
  // Every run of the whole text.
  const std::vector<Run>& runs() const { return runs_; }

  // The part within the range (cut to the text), with its attributes.
  std::shared_ptr<NSAttributedString> attributedSubstringFromRange(NSRange range) const;
  // The UTF-8 text of a UTF-16 range (cut to the text).
  std::string substring(NSRange range) const;
  // An immutable copy (of a mutable text too) and a mutable one.
  std::shared_ptr<NSAttributedString> copy() const;
  std::shared_ptr<class NSMutableAttributedString> mutableCopy() const;

  bool isEqualToAttributedString(const NSAttributedString& other) const;
  // The text followed by each run: `text{range attrs}`.
  std::string description() const override;

  // The UTF-8 byte offset of a UTF-16 index (the text's end past it); an index
  // inside a surrogate pair gives the pair's start.
  size_t byteOffsetOfIndex(size_t index) const;
  // The same, scanning on from a character start at or before the index
  // (`fromIndex` units, `fromByte` bytes) and leaving there the start of the
  // character reached: walking a text's ranges in order stays linear. An index
  // before `fromIndex` scans from the start again.
  size_t byteOffsetOfIndex(size_t index, size_t& fromIndex, size_t& fromByte) const;

 protected:
  void replaceCharacters(NSRange range, const std::string& text, const NSAttributes* attributes);
  // Puts the other text, with its runs, in place of the range.
  void splice(NSRange range, const NSAttributedString& inserted);
  void applyToRange(NSRange range, const std::function<void(NSAttributes&)>& change);
  void normalize();
  NSRange clamp(NSRange range) const;

  std::string text_;
  size_t length16_ = 0;
  std::vector<Run> runs_;  // cover [0, length) without gaps when length > 0
};

class NSMutableAttributedString : public NSAttributedString {
  QK_OBJECT(NSMutableAttributedString)

 public:
  using NSAttributedString::NSAttributedString;

  static std::shared_ptr<NSMutableAttributedString> make(std::string text,
                                                         NSAttributes attributes = {});

  // Sets the given attributes over the range, keeping the others.
  void addAttributes(const NSAttributes& attributes, NSRange range);
  // Replaces all attributes over the range.
  void setAttributes(const NSAttributes& attributes, NSRange range);
  void removeAttribute(NSAttributeKey key, NSRange range);
  // The app's own attributes, by name; a null value removes it.
  void addAttribute(const std::string& name, std::shared_ptr<Object> value, NSRange range);
  void removeAttribute(const std::string& name, NSRange range);

  void appendAttributedString(const NSAttributedString& other);
  void insertAttributedString(const NSAttributedString& other, size_t index);
  // The new text takes the attributes of the first replaced character (or of
  // the character before an empty range).
  void replaceCharactersInRange(NSRange range, const std::string& text);
  void replaceCharactersInRange(NSRange range, const NSAttributedString& text);
  void deleteCharactersInRange(NSRange range);
  void setAttributedString(const NSAttributedString& other);
};

// The text with `defaults` under its own attributes: what a view that has
// a font and a colour of its own (a label, a text view) shows of it.
std::shared_ptr<NSAttributedString> attributedStringWithDefaults(const NSAttributedString& text,
                                                                 const NSAttributes& defaults);

// Gives every paragraph style of the text the alignment, keeping the rest of
// each style.
void setTextAlignment(NSMutableAttributedString& text, NSTextAlignment alignment);

}  // namespace platform
