/*
 * Turns times, sizes and names of file records into the texts that lists and detail screens show.
 * Server times either pass through unchanged or are parsed and written again with one of the
 * patterns below, while millisecond texts go through millisecondsText() and the clamping date
 * conversion. File names are shortened first, then given font and paragraph attributes, and
 * finally handed to withVirusMark(), which appends the badge only for infected files. The badge is
 * the one piece of state kept between calls.
 */
#include "files/model/QKUtilDisplayTexts.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/config/QKAppStyle.h"
#include "files/browse/records/QKSearchResultItem.h"
#include "files/model/QKFileIconHelper.h"
#include "files/model/QKFileListModel.h"
#include "foundation/ui/QKImageHelper.h"
#include "foundation/ui/QKStringDrawingHelper.h"
#include "foundation/ui/QKViewHelper.h"
#include "foundation/util/QKUnity.h"
#include "foundation/values/QKDateHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKNumberHelper.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/NSDate.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/NSParagraphStyle.h"
#include "platform/graphics/NSTextAttachment.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"

using platform::NSAttributedString;
using platform::NSDate;
using platform::UIColor;

namespace {

// HH is the 24-hour clock and MM the month; mm would be minutes.
constexpr const char* kListTimeFormat = "yyyy-MM-dd HH:mm:ss";
constexpr const char* kCreateTimeFormat = "yyyy-MM-dd HH:mm";
// Used for reading, not for display: the quotes make T a literal character, and ZZZ reads an
// offset such as +0800.
constexpr const char* kServerCreateTimeFormat = "yyyy-MM-dd'T'HH:mm:ssZZZ";
constexpr const char* kExchangeTimeFormat = "yyyy/MM/dd HH:mm";
constexpr const char* kNowFormat = "yyyyMMddHHmmss";

// Takes channels from 0 to 255. The divisor is a floating-point number because 40 / 255 in
// integers would be 0, while 40 / 255.0 is about 0.157.
UIColor rgb(int red, int green, int blue) {
  return UIColor::colorWithRed(red / 255.0, green / 255.0, blue / 255.0);
}

// Seconds since 1970 as a date, stopping at the ends of the date range.
NSDate dateWithTimeIntervalSince1970(double seconds) {
  using Ticks = NSDate::duration;
  // Scales by the tick length of the date type: with ticks of a microsecond, 2 seconds become 2 *
  // 1000000 / 1 = 2000000.
  const double ticks = seconds * Ticks::period::den / Ticks::period::num;
  // NaN compares false with both limits below and would reach the integer cast, which is undefined
  // for it, so it becomes 1970 here.
  if (std::isnan(ticks)) return NSDate();
  // The limit is compared with >= because the largest 64-bit count rounds up to 2^63 as a double,
  // and casting that value back would overflow.
  if (ticks >= static_cast<double>(Ticks::max().count())) return NSDate::max();
  if (ticks <= static_cast<double>(Ticks::min().count())) return NSDate::min();
  return NSDate(Ticks(static_cast<Ticks::rep>(ticks)));
}

std::optional<std::string> millisecondsText(const std::optional<std::string>& time,
                                            const char* pattern) {
  if (qk_isEmptyWithString(time)) return std::nullopt;
  // Double precision keeps every millisecond of today's 13-digit stamps.
  std::optional<platform::Number> milliseconds = qk_numberWithAnyValue(time);
  // A text that is no number counts as 0 and shows the start of 1970 instead of giving nothing.
  const double value = milliseconds ? milliseconds->to<double>() : 0;
  // "1709281800500" becomes 1709281800.5 seconds, which is 2024-03-01 08:30:00 UTC; the patterns
  // have no field for the half second.
  return qk_stringWithFormat(dateWithTimeIntervalSince1970(value / 1000), pattern);
}

// The name's paragraph in lists: one line, cut in the middle so that both
// the start of the name and its extension stay in view.
platform::NSParagraphStyle middleTruncating(platform::NSParagraphStyle style = {}) {
  // The style comes in by value, so a caller's other settings, such as its alignment, are kept and
  // its own object stays unchanged.
  style.lineBreakMode = platform::NSLineBreakMode::kByTruncatingMiddle;
  return style;
}

std::shared_ptr<NSAttributedString> withVirusMark(const NSAttributedString& name,
                                                  bool isVirus,
                                                  const std::shared_ptr<platform::UIFont>& font,
                                                  platform::CGSize buttonSize) {
  // An unmarked name returns here, so the shared badge is neither made nor drawn for it.
  if (!isVirus) return name.copy();
  return QKUtil::fileAttributedNameByAddingVirusButtonWithFileName(name, font, buttonSize);
}

}  // namespace

// Times ---------------------------------------------------------------------------

std::optional<std::string> QKUtil::dateFromServerDate(const std::string& serverDate) {
  // "+" is taken as the sign of a text that needs converting; "2024-03-01 16:30:00" has none and
  // is returned as it stands.
  if (serverDate.find('+') == std::string::npos) return serverDate;
  std::optional<NSDate> date = qk_dateWithISOFormatString(serverDate);
  if (!date) return std::nullopt;
  return qk_stringWithFormat(*date, kListTimeFormat);
}

std::string QKUtil::stringWithDateSince1970NSNumber(int64_t milliseconds) {
  // Integer division drops the milliseconds before the date is made: 1999 gives 1 second and -1500
  // gives -1.
  return qk_stringWithFormat(platform::dateByAddingSeconds(NSDate(), milliseconds / 1000),
                             kListTimeFormat);
}

std::string QKUtil::now() {
  return qk_stringWithFormat(std::chrono::system_clock::now(), kNowFormat);
}

std::optional<std::string> QKUtil::formatedCreateTimeOfFileModel(
    const std::shared_ptr<QKFileListModel>& model) {
  if (!model) return std::nullopt;
  return formatedCreateTimeOfTimeString(model->createTime);
}

std::optional<std::string> QKUtil::formatedCreateTimeOfTimeString(
    const std::optional<std::string>& time) {
  if (qk_isEmptyWithString(time)) return std::nullopt;
  // "2024-03-01 16:30" holds no "T" and is returned unchanged; only the server's form is parsed
  // below.
  if (time->find('T') == std::string::npos) return time;
  std::optional<NSDate> date = qk_dateWithString(*time, kServerCreateTimeFormat);
  if (!date) return std::nullopt;
  return qk_stringWithFormat(*date, kCreateTimeFormat);
}

std::optional<std::string> QKUtil::formatedTimeOfTimeString(
    const std::optional<std::string>& time) {
  return millisecondsText(time, kListTimeFormat);
}

std::optional<std::string> QKUtil::formatedExchangeTimeOfTimeString(
    const std::optional<std::string>& time) {
  return millisecondsText(time, kExchangeTimeFormat);
}

// Sizes and names -------------------------------------------------------------------

std::optional<std::string> QKUtil::formatedSizeOfFileModel(
    const std::shared_ptr<QKFileListModel>& model) {
  // The null check has to stand first, since the folder flag is read from the record.
  if (!model || model->isDir) return std::nullopt;
  return QKUnity::fileSizeFormat(model->fileSize);
}

std::string QKUtil::formatedfileNameOfFileModel(const std::shared_ptr<QKFileListModel>& model) {
  if (!model || !model->fileName) return "";
  return QKUnity::fileNameFormat(*model->fileName);
}

std::shared_ptr<NSAttributedString> QKUtil::formatedFileAttributedStringWithFileModel(
    const std::shared_ptr<QKFileListModel>& model,
    const std::shared_ptr<platform::UIFont>& font) {
  auto name = qk_toAttributeString(formatedfileNameOfFileModel(model))->mutableCopy();
  // The range covers the whole name, also when it is empty and the length is 0.
  name->addAttributes(platform::NSAttributes::text(font, rgb(40, 46, 61)), {0, name->length()});
  return name->copy();
}

std::shared_ptr<NSAttributedString> QKUtil::formatedFileAttributedStringWithFileModel(
    const std::shared_ptr<QKFileListModel>& model,
    const std::shared_ptr<platform::UIFont>& font,
    platform::CGSize virusButtonSize) {
  // Unlike the overload without a button size, this one sets no colour, but adds the paragraph
  // style that cuts the name in the middle.
  platform::NSAttributes attributes;
  attributes.font = font;
  attributes.paragraphStyle = middleTruncating();
  NSAttributedString name(formatedfileNameOfFileModel(model), attributes);
  // Without a record the name is "" and the flag must not be read, hence the check before isVirus.
  return withVirusMark(name, model && model->isVirus, font, virusButtonSize);
}

std::shared_ptr<NSAttributedString> QKUtil::formatedFileAttributedStringWithSearchResult(
    const std::shared_ptr<QKSearchResultItem>& item,
    const std::shared_ptr<platform::UIFont>& font,
    platform::CGSize virusButtonSize) {
  if (!item) return NSAttributedString::make("");
  auto name =
      qk_toMarkAttributeStringWithColor(item->fileName.value_or(""), rgb(44, 125, 241),
                                        std::nullopt, font, platform::NSTextAlignment::kLeft)
          ->mutableCopy();
  // The alignment is set again because a paragraph style is a single attribute: the one added
  // below takes the place of an earlier one as a whole.
  platform::NSParagraphStyle left;
  left.alignment = platform::NSTextAlignment::kLeft;
  platform::NSAttributes paragraph;
  paragraph.paragraphStyle = middleTruncating(left);
  // Added after the marking, over the full length, so that highlighted and plain stretches of the
  // name share one truncation.
  name->addAttributes(paragraph, {0, name->length()});
  return withVirusMark(*name, item->isVirus, font, virusButtonSize);
}

std::shared_ptr<NSAttributedString> QKUtil::fileAttributedNameByAddingVirusButtonWithFileName(
    const NSAttributedString& fileName,
    const std::shared_ptr<platform::UIFont>& nameFont,
    platform::CGSize buttonSize) {
  // One badge for the process; it is resized and drawn for each name.
  static const std::shared_ptr<platform::UIButton> badge = [] {
    auto button = QKAppStyle::getVirusButton();
    button->sizeToFit();
    return button;
  }();
  auto marked = fileName.mutableCopy();
  marked->appendAttributedString(NSAttributedString(" "));
  // The size must be set before the snapshot below. All calls share this badge, so resizing and
  // drawing have to run without another call in between, which is why the function belongs on the
  // main thread.
  qk_setWidth(*badge, buttonSize.width);
  qk_setHeight(*badge, buttonSize.height);
  auto attachment = std::make_shared<platform::NSTextAttachment>();
  // The attachment keeps a picture, not the button, so a later call with another size does not
  // alter names already made.
  attachment->image = qk_snapshotImage(*badge);
  // A missing font counts as line height 0, so the name can still be marked without one.
  const platform::CGFloat lineHeight = nameFont ? nameFont->lineHeight() : 0;
  attachment->bounds = {0, (buttonSize.height - lineHeight) / 2, buttonSize.width,
                        buttonSize.height};
  marked->appendAttributedString(
      *NSAttributedString::attributedStringWithAttachment(std::move(attachment)));
  return marked->copy();
}
