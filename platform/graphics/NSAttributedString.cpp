/*
 * Keeps a UTF-8 text beside a sorted list of attribute runs whose ranges count UTF-16 units, and
 * converts between the two counts by walking the bytes. Everything that counts units goes through
 * utf8SequenceLength, so the length, the run ranges and the byte offsets agree even on malformed
 * bytes. Attribute edits go through applyToRange, which splits runs at the edges of a range, and
 * text edits go through splice, which rebuilds text_, runs_ and length16_ together. Both cut the
 * range with clamp first and leave equal neighbouring runs joined, a form that
 * isEqualToAttributedString relies on.
 */
#include "platform/graphics/NSAttributedString.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "platform/foundation/PercentEncoding.h"

namespace platform {

namespace {

// Handed to replaceCharacters for deletions: a non-null pointer skips the lookup of neighbouring
// attributes, which an empty insertion has no use for.
const NSAttributes kNoAttributes;

// Takes the runs by value because it rewrites their locations; the inserted text keeps its own
// runs counted from 0.
std::vector<NSAttributedString::Run> shifted(std::vector<NSAttributedString::Run> runs, size_t by) {
  for (auto& run : runs) run.range.location += by;
  return runs;
}

}  // namespace

// Looks at the lead byte's top bits and at the continuation bytes, not at the value encoded. An
// overlong form or an encoded surrogate such as ED A0 80 therefore still counts as one sequence of
// 3 bytes; replacingMalformedUTF8 is where those are caught.
size_t utf8SequenceLength(const std::string& text, size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  size_t length = lead < 0x80         ? 1
                  : lead >> 5 == 0x6  ? 2
                  : lead >> 4 == 0xE  ? 3
                  : lead >> 3 == 0x1E ? 4
                                      : 1;
  // A sequence cut off by the end of the text counts byte by byte: a final E4 B8 gives two
  // characters of length 1, so callers never step past the end.
  if (at + length > text.size()) return 1;
  for (size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 1;
  }
  return length;
}


// A 4-byte sequence encodes a character beyond the basic plane, which UTF-16 writes as a surrogate
// pair, hence 2 units; shorter ones and stray bytes count 1.
size_t utf16Length(const std::string& text) {
  size_t units = 0;
  for (size_t at = 0; at < text.size();) {
    const size_t length = utf8SequenceLength(text, at);
    units += length == 4 ? 2 : 1;
    at += length;
  }
  return units;
}

// Walks by the same step as utf16Length, so the result has the same unit count as the input. The
// byte count may grow, since one stray byte becomes the three bytes of U+FFFD; the reserve is a
// starting size, not a bound.
std::string replacingMalformedUTF8(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const size_t length = utf8SequenceLength(text, at);
    const std::string_view character(text.data() + at, length);
    if (character[0] != '\0' && isValidUTF8(character)) {
      out += character;
    } else {
      // F5 80 80 80 has the shape of a 4-byte sequence but lies past U+10FFFF; it counted 2 units,
      // so two U+FFFD replace it and later indices stay put.
      for (size_t units = length == 4 ? 2 : 1; units > 0; --units) out += "\xEF\xBF\xBD";
    }
    at += length;
  }
  return out;
}

std::string NSRange::description() const {
  // Appended piece by piece, as NSIndexPath's (a GCC 12 -Wrestrict false
  // positive on "{" + a temporary text).
  std::string text = "{";
  text += std::to_string(location);
  text += ", ";
  text += std::to_string(length);
  text += '}';
  return text;
}

NSAttributes NSAttributes::text(std::shared_ptr<UIFont> font,
                                std::optional<UIColor> color,
                                std::optional<NSParagraphStyle> style) {
  NSAttributes attributes;
  attributes.font = std::move(font);
  attributes.foregroundColor = color;
  attributes.paragraphStyle = style;
  return attributes;
}

bool NSAttributes::empty() const {
  return !font && !foregroundColor && !backgroundColor && !paragraphStyle && !link &&
         !underlineStyle && !attachment && named.empty();
}

// A member that other leaves unset keeps its value here, so merging can add or overwrite but not
// clear; clearing is removeAttribute's part. Named entries are overwritten name by name, and names
// that other lacks stay.
void NSAttributes::merge(const NSAttributes& other) {
  if (other.font) font = other.font;
  if (other.foregroundColor) foregroundColor = other.foregroundColor;
  if (other.backgroundColor) backgroundColor = other.backgroundColor;
  if (other.paragraphStyle) paragraphStyle = other.paragraphStyle;
  if (other.link) link = other.link;
  if (other.underlineStyle) underlineStyle = other.underlineStyle;
  if (other.attachment) attachment = other.attachment;
  for (const auto& [name, value] : other.named) named[name] = value;
}

// Decides which neighbouring runs become one. The attachment and the named values are shared
// pointers and compare by identity, so two separate attachment objects stay in separate runs even
// if their contents match.
bool NSAttributes::operator==(const NSAttributes& other) const {
  return fontsEqual(font, other.font) && foregroundColor == other.foregroundColor &&
         backgroundColor == other.backgroundColor && paragraphStyle == other.paragraphStyle &&
         link == other.link && underlineStyle == other.underlineStyle &&
         attachment == other.attachment && named == other.named;
}

std::string NSAttributes::description() const {
  std::string out;
  auto add = [&](const std::string& fact) {
    if (!out.empty()) out += ' ';
    out += fact;
  };
  if (font) {
    add("font=\"" + font->familyName() + "\" " + describeCGFloat(font->pointSize()) +
        (font->isBold() ? " bold" : "") + (font->isItalic() ? " italic" : ""));
  }
  if (foregroundColor) add("fg=" + foregroundColor->description());
  if (backgroundColor) add("bg=" + backgroundColor->description());
  if (paragraphStyle) add("para=(" + paragraphStyle->description() + ")");
  if (link) add("link=" + *link);
  if (underlineStyle) add("underline=" + std::to_string(*underlineStyle));
  if (attachment) add("attachment=" + attachment->description());
  // The map is ordered by name, so the same attributes print in the same order whatever order they
  // were set in.
  for (const auto& [name, value] : named) add(name + "=" + (value ? value->description() : "nil"));
  return out;
}

// The length is computed from text_, not from the moved-from parameter, which works because text_
// is declared before length16_ and so initialised first. An empty text gets no run, and its
// attributes are dropped.
NSAttributedString::NSAttributedString(std::string text, NSAttributes attributes)
    : text_(std::move(text)), length16_(utf16Length(text_)) {
  if (length16_ > 0) runs_.push_back({{0, length16_}, std::move(attributes)});
}

std::shared_ptr<NSAttributedString> NSAttributedString::make(std::string text,
                                                             NSAttributes attributes) {
  return std::make_shared<NSAttributedString>(std::move(text), std::move(attributes));
}

std::shared_ptr<NSAttributedString> NSAttributedString::attributedStringWithAttachment(
    std::shared_ptr<NSTextAttachment> attachment) {
  NSAttributes attributes;
  attributes.attachment = std::move(attachment);
  // U+FFFC takes three bytes but one UTF-16 unit, so the attachment's run is {0, 1}.
  return make("\xEF\xBF\xBC", std::move(attributes));
}

// Compares the length with what is left after location instead of adding the two, so a huge length
// cannot overflow. With 6 units, {5, 10} becomes {5, 1} and {9, 2} becomes {6, 0}. Callers clamp
// before using range.end(), which does add.
NSRange NSAttributedString::clamp(NSRange range) const {
  const size_t location = std::min(range.location, length16_);
  return {location, std::min(range.length, length16_ - location)};
}

size_t NSAttributedString::byteOffsetOfIndex(size_t index) const {
  size_t units = 0;
  size_t at = 0;
  return byteOffsetOfIndex(index, units, at);
}

size_t NSAttributedString::byteOffsetOfIndex(size_t index,
                                             size_t& fromIndex,
                                             size_t& fromByte) const {
  // The walk can't step backwards, because a byte offset alone doesn't tell how many units precede
  // it, so an earlier index starts over from 0.
  if (index < fromIndex) fromIndex = fromByte = 0;
  while (fromByte < text_.size()) {
    const size_t length = utf8SequenceLength(text_, fromByte);
    const size_t width = length == 4 ? 2 : 1;
    // Stops before a character that would pass the index. In a text of two 3-byte characters and
    // an emoji, index 3 falls inside the pair: 2 + 2 > 3, so the result is byte 6, where the emoji
    // starts.
    if (fromIndex + width > index) break;
    fromIndex += width;
    fromByte += length;
  }
  return fromByte;
}

NSAttributes NSAttributedString::attributesAtIndex(size_t index, NSRange* effectiveRange) const {
  // Binary search for the first run that ends after the index. As the runs are sorted and leave no
  // gaps, that run holds the index; an index equal to a run's end belongs to the next run.
  auto run = std::upper_bound(runs_.begin(), runs_.end(), index,
                              [](size_t i, const Run& r) { return i < r.range.end(); });
  if (run == runs_.end()) {
    if (effectiveRange) *effectiveRange = {index, 0};
    return {};
  }
  if (effectiveRange) *effectiveRange = run->range;
  return run->attributes;
}

void NSAttributedString::enumerateAttributes(
    NSRange range,
    const std::function<void(const NSAttributes&, NSRange, bool& stop)>& block) const {
  range = clamp(range);
  bool stop = false;
  // Walks runs_ in place, so the block must not edit this text: an edit replaces the vector under
  // the loop. setTextAlignment copies the runs for that reason.
  for (const auto& run : runs_) {
    const size_t start = std::max(run.range.location, range.location);
    const size_t end = std::min(run.range.end(), range.end());
    // Skips runs outside the range, and with an empty range every run, so the block is never
    // called with a zero length.
    if (start >= end) continue;
    block(run.attributes, {start, end - start}, stop);
    if (stop) return;
  }
}

std::string NSAttributedString::substring(NSRange range) const {
  range = clamp(range);
  size_t units = 0;
  size_t at = 0;
  // Leaves units and at on the start of the range, so the second call scans on from there instead
  // of from the beginning of the text.
  const size_t from = byteOffsetOfIndex(range.location, units, at);
  return text_.substr(from, byteOffsetOfIndex(range.end(), units, at) - from);
}

std::shared_ptr<NSAttributedString> NSAttributedString::attributedSubstringFromRange(
    NSRange range) const {
  range = clamp(range);
  // Built without attributes to get the text and its length; the single run this creates is then
  // replaced by the cut ones.
  auto part = std::make_shared<NSAttributedString>(substring(range));
  // The cut may move an end out of a surrogate pair, so lengths come from the text.
  part->runs_.clear();
  enumerateAttributes(range, [&](const NSAttributes& attributes, NSRange r, bool&) {
    part->runs_.push_back({{r.location - range.location, r.length}, attributes});
  });
  if (!part->runs_.empty()) {
    // Stretches or shrinks the last run to the part's real length. Taking {2, 1} where an emoji
    // fills {2, 2} gives an empty text, so the run's length becomes 0 and normalize drops it.
    part->runs_.back().range.length =
        part->length16_ - std::min(part->length16_, part->runs_.back().range.location);
  }
  part->normalize();
  return part;
}

// Fills a new plain object field by field, so a mutable text yields an immutable one. The text and
// runs are duplicated, while fonts, attachments and named objects stay shared through their
// pointers.
std::shared_ptr<NSAttributedString> NSAttributedString::copy() const {
  auto copy = std::make_shared<NSAttributedString>();
  copy->text_ = text_;
  copy->length16_ = length16_;
  copy->runs_ = runs_;
  return copy;
}

std::shared_ptr<NSMutableAttributedString> NSAttributedString::mutableCopy() const {
  auto copy = std::make_shared<NSMutableAttributedString>();
  copy->text_ = text_;
  copy->length16_ = length16_;
  copy->runs_ = runs_;
  return copy;
}

bool NSAttributedString::isEqualToAttributedString(const NSAttributedString& other) const {
  if (text_ != other.text_ || runs_.size() != other.runs_.size()) return false;
  for (size_t i = 0; i < runs_.size(); ++i) {
    // Run by run comparison is enough because equal neighbours are always joined: the same
    // attributes over the same text can't be split in two different ways.
    if (runs_[i].range != other.runs_[i].range ||
        !(runs_[i].attributes == other.runs_[i].attributes)) {
      return false;
    }
  }
  return true;
}

std::string NSAttributedString::description() const {
  std::string out = text_;
  for (const auto& run : runs_) {
    out += run.range.description();
    const std::string facts = run.attributes.description();
    if (!facts.empty()) out += "(" + facts + ")";
  }
  return out;
}

// Drops empty runs and joins equal neighbours. Joining adds lengths without looking at locations,
// so the runs must already be in order and without gaps.
void NSAttributedString::normalize() {
  std::vector<Run> merged;
  for (auto& run : runs_) {
    if (run.range.length == 0) continue;
    if (!merged.empty() && merged.back().attributes == run.attributes) {
      merged.back().range.length += run.range.length;
    } else {
      merged.push_back(std::move(run));
    }
  }
  runs_ = std::move(merged);
}

// Splits each overlapping run into up to three pieces and changes the middle one. Colouring {2, 2}
// in a single run {0, 6} gives {0, 2}, {2, 2} and {4, 2}. The change is called once for each
// overlapping run, so it must not use up what it captures.
void NSAttributedString::applyToRange(NSRange range,
                                      const std::function<void(NSAttributes&)>& change) {
  range = clamp(range);
  if (range.length == 0) return;
  std::vector<Run> result;
  for (const auto& run : runs_) {
    const size_t start = run.range.location;
    const size_t end = run.range.end();
    const size_t inStart = std::max(start, range.location);
    const size_t inEnd = std::min(end, range.end());
    if (inStart >= inEnd) {
      result.push_back(run);
      continue;
    }
    if (start < inStart) result.push_back({{start, inStart - start}, run.attributes});
    Run inside{{inStart, inEnd - inStart}, run.attributes};
    change(inside.attributes);
    result.push_back(std::move(inside));
    if (inEnd < end) result.push_back({{inEnd, end - inEnd}, run.attributes});
  }
  runs_ = std::move(result);
  // The change may have made a piece equal to its neighbour, or to the piece it was split from.
  normalize();
}

void NSAttributedString::replaceCharacters(NSRange range,
                                           const std::string& text,
                                           const NSAttributes* attributes) {
  NSAttributedString inserted(text, attributes ? *attributes : NSAttributes{});
  // Without given attributes the new text inherits them from this text; when this text has no runs
  // there is nothing to inherit, and it stays plain.
  if (!attributes && !runs_.empty()) {
    range = clamp(range);
    // An insertion at 3 looks at unit 2, the character before it; at 0 there is none before, so it
    // takes the first character's attributes.
    const size_t from =
        range.length > 0 || range.location == 0 ? range.location : range.location - 1;
    inserted.runs_.clear();
    if (inserted.length16_ > 0)
      inserted.runs_.push_back({{0, inserted.length16_}, attributesAtIndex(from)});
  }
  splice(range, inserted);
}

// The inserted text must not be this object, since its runs and length are read while this one's
// change; replaceCharactersInRange passes a copy in that case.
void NSAttributedString::splice(NSRange range, const NSAttributedString& inserted) {
  range = clamp(range);
  if (range.location == length16_ && range.length == 0) {
    // Appending touches only the last run, so building a text run by run
    // stays linear.
    text_ += inserted.text_;
    for (const Run& run : inserted.runs_) {
      if (run.range.length == 0) continue;
      if (!runs_.empty() && runs_.back().attributes == run.attributes) {
        runs_.back().range.length += run.range.length;
      } else {
        runs_.push_back({{length16_ + run.range.location, run.range.length}, run.attributes});
      }
    }
    // Updated after the loop, because each appended run's location is offset by the old length.
    length16_ += inserted.length16_;
    return;
  }
  size_t units = 0;
  size_t at = 0;
  // Both byte offsets are found before text_ changes, in order, so that the second continues from
  // the first.
  const size_t from = byteOffsetOfIndex(range.location, units, at);
  const size_t to = byteOffsetOfIndex(range.end(), units, at);
  text_.replace(from, to - from, inserted.text_);
  std::vector<Run> result;
  // Keeps what lies before the range, cutting a run that reaches into it. A run that spans the
  // whole range leaves a piece here and another in the loop for the tail.
  for (const auto& run : runs_) {
    if (run.range.location < range.location) {
      result.push_back(
          {{run.range.location, std::min(run.range.end(), range.location) - run.range.location},
           run.attributes});
    }
  }
  auto moved = shifted(inserted.runs_, range.location);
  std::move(moved.begin(), moved.end(), std::back_inserter(result));
  for (const auto& run : runs_) {
    if (run.range.end() > range.end()) {
      // The tail moves by the difference in length. Replacing {2, 1} by three units turns a tail
      // that started at 3 into one at 3 - 1 + 3 = 5. start is at least range.end(), so the
      // subtraction can't go below zero.
      const size_t start = std::max(run.range.location, range.end());
      result.push_back(
          {{start - range.length + inserted.length16_, run.range.end() - start}, run.attributes});
    }
  }
  runs_ = std::move(result);
  length16_ = length16_ - range.length + inserted.length16_;
  normalize();
}

std::shared_ptr<NSMutableAttributedString> NSMutableAttributedString::make(
    std::string text,
    NSAttributes attributes) {
  return std::make_shared<NSMutableAttributedString>(std::move(text), std::move(attributes));
}

void NSMutableAttributedString::addAttributes(const NSAttributes& attributes, NSRange range) {
  applyToRange(range, [&](NSAttributes& current) { current.merge(attributes); });
}

void NSMutableAttributedString::setAttributes(const NSAttributes& attributes, NSRange range) {
  applyToRange(range, [&](NSAttributes& current) { current = attributes; });
}

// Runs that differed in this attribute alone become equal and are joined when applyToRange
// normalizes.
void NSMutableAttributedString::removeAttribute(NSAttributeKey key, NSRange range) {
  applyToRange(range, [&](NSAttributes& current) {
    switch (key) {
      case NSAttributeKey::kFont:
        current.font = nullptr;
        break;
      case NSAttributeKey::kForegroundColor:
        current.foregroundColor.reset();
        break;
      case NSAttributeKey::kBackgroundColor:
        current.backgroundColor.reset();
        break;
      case NSAttributeKey::kParagraphStyle:
        current.paragraphStyle.reset();
        break;
      case NSAttributeKey::kLink:
        current.link.reset();
        break;
      case NSAttributeKey::kUnderlineStyle:
        current.underlineStyle.reset();
        break;
      case NSAttributeKey::kAttachment:
        current.attachment.reset();
        break;
    }
  });
}

void NSMutableAttributedString::addAttribute(const std::string& name,
                                             std::shared_ptr<Object> value,
                                             NSRange range) {
  // A null is never stored here: an entry holding null would still make empty() false and keep the
  // run apart from runs without that name.
  if (!value) {
    removeAttribute(name, range);
    return;
  }
  // The value is copied rather than moved, because several runs may each need it.
  applyToRange(range, [&](NSAttributes& current) { current.named[name] = value; });
}

void NSMutableAttributedString::removeAttribute(const std::string& name, NSRange range) {
  applyToRange(range, [&](NSAttributes& current) { current.named.erase(name); });
}

void NSMutableAttributedString::appendAttributedString(const NSAttributedString& other) {
  insertAttributedString(other, length16_);
}

void NSMutableAttributedString::insertAttributedString(const NSAttributedString& other,
                                                       size_t index) {
  replaceCharactersInRange({index, 0}, other);
}

void NSMutableAttributedString::replaceCharactersInRange(NSRange range, const std::string& text) {
  replaceCharacters(range, text, nullptr);
}

void NSMutableAttributedString::replaceCharactersInRange(NSRange range,
                                                         const NSAttributedString& text) {
  if (&text == this) {
    // The copy keeps the source unchanged while splice rewrites this text; it also covers append,
    // insert and setAttributedString, which come through here.
    splice(range, *text.copy());
    return;
  }
  splice(range, text);
}

void NSMutableAttributedString::deleteCharactersInRange(NSRange range) {
  replaceCharacters(range, "", &kNoAttributes);
}

void NSMutableAttributedString::setAttributedString(const NSAttributedString& other) {
  replaceCharactersInRange({0, length16_}, other);
}

// Starts with the defaults over the whole text, then merges each run's own attributes on top, so
// what the text sets wins. The ranges carry over because both hold the same string.
std::shared_ptr<NSAttributedString> attributedStringWithDefaults(const NSAttributedString& text,
                                                                 const NSAttributes& defaults) {
  auto shown = NSMutableAttributedString::make(text.string(), defaults);
  for (const auto& run : text.runs()) shown->addAttributes(run.attributes, run.range);
  return shown;
}

void setTextAlignment(NSMutableAttributedString& text, NSTextAlignment alignment) {
  // A copy, not a reference: addAttributes replaces the text's run vector on every pass. The
  // ranges stay right because the characters don't change.
  const auto runs = text.runs();
  for (const auto& run : runs) {
    // A run without a paragraph style gets a default one, so the alignment reaches it too.
    NSParagraphStyle style = run.attributes.paragraphStyle.value_or(NSParagraphStyle{});
    style.alignment = alignment;
    text.addAttributes(NSAttributes::text(nullptr, std::nullopt, style), run.range);
  }
}

}  // namespace platform
