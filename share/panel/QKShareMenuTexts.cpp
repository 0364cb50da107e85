/*
 * Puts together the localised lines that describe a link: its name, extraction code, time left and
 * permissions, and a duration in seconds as a clock text. Each function builds its text from the
 * link it is given and keeps no state. A null link is accepted throughout and yields the wording
 * for missing values.
 */
#include "share/panel/QKShareMenuTexts.h"

#include "foundation/util/QKUtil.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "links/model/QKDelivery.h"

namespace {

std::string shareText(const char* key) {
  return QKUnity::getLocalizedString(std::string(key));
}

std::string pairText(const std::string& key, const std::string& value) {
  return key + ": " + value;
}

bool modeHas(const QKDelivery* delivery, char letter) {
  // The tests run from left to right, so a null link or a missing mode ends in false before
  // anything is read through it.
  return delivery && delivery->mode && delivery->mode->find(letter) != std::string::npos;
}

// The format comes from the resources: only its "%lu"s are filled, in order.
std::string fillUnsigned(std::string format, const uint64_t (&numbers)[3]) {
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    // Near the end of the text compare() sees fewer than three characters and simply does not
    // match. Once three numbers are used up, a further "%lu" is copied as it stands.
    if (format.compare(i, 3, "%lu") == 0 && next < 3) {
      out += std::to_string(numbers[next++]);
      // With the loop's own step this passes all three characters. The numbers 1, 2, 3 turn
      // "%luD%luH%luM Due" into "1D2H3M Due".
      i += 2;
    } else {
      out += format[i];
    }
  }
  return out;
}

std::string twoCharacters(long value) {
  std::string text = std::to_string(value);
  return text.size() == 1 ? "0" + text : text;
}

}  // namespace

std::string QKShareMenuTexts::nameLine(const QKDelivery* delivery) {
  return pairText(shareText("Link name"), delivery ? delivery->name.value_or("") : "");
}

std::string QKShareMenuTexts::codeLine(const QKDelivery* delivery) {
  const std::optional<std::string> code = delivery ? delivery->password : std::nullopt;
  // Must come before *code below, which needs a value to be there.
  if (QKUtil::IsEmpty(code)) return shareText("Do not encrypt");
  return pairText(shareText("Extraction code"), *code);
}

std::string QKShareMenuTexts::timeLine(const QKDelivery* delivery) {
  const uint64_t numbers[3] = {delivery ? delivery->daysRemaining : 0,
                               delivery ? delivery->hoursRemaining : 0,
                               delivery ? delivery->minutesRemaining : 0};
  return fillUnsigned(shareText("%luD%luH%luM Due"), numbers);
}

std::string QKShareMenuTexts::permissionLine(const QKDelivery* delivery, const RightFormats& formats) {
  auto right = [](const char* format, const char* key) {
    return QKUnity::stringWithObjectFormat(format, shareText(key));
  };
  std::string line;
  if (delivery && delivery->isRedazEvude()) {
    switch (delivery->receiverSetting) {
      case 0:
        line = shareText("Do not require an email/phone number to be filled in /");
        break;
      case 1:
        line = shareText("Request to fill in the mailbox / mobile phone number /");
        break;
      case 2:
        line = shareText("Request verification email/phone number /");
        break;
      default:
        break;
    }
    return line + shareText(modeHas(delivery, 'r') ? "Allow downloading" : "Do not allow downloads");
  }
  const bool secure = delivery && delivery->isSecure();
  // The + binds tighter than the ?:, so a secure link gets "allow" alone and the whole sum belongs
  // to the other case.
  line = secure ? shareText("allow") : shareText("Everyone available") + " / " + shareText("allow");
  if (modeHas(delivery, 'p')) line += right(formats.previewOrUpload, "Preview");
  if (modeHas(delivery, 'w')) line += right(formats.previewOrUpload, "Upload");
  if (modeHas(delivery, 'r')) line += right(formats.last, secure ? "Unlimited downloads" : "download");
  if (secure) line += shareText("Local control");
  return line;
}

std::string QKShareMenuTexts::averageTimeText(const std::optional<std::string>& seconds) {
  const long total = seconds ? static_cast<long>(qk_integerValue(*seconds)) : 0;
  // 3725 seconds give 1 hour, 62 % 60 = 2 minutes and 3725 - 3720 = 5 seconds: "01:02:05". Hours
  // are not wrapped at 24.
  const long hours = total / 3600;
  const long minutes = (total / 60) % 60;
  const long rest = total - (total / 60) * 60;
  return twoCharacters(hours) + ":" + twoCharacters(minutes) + ":" + twoCharacters(rest);
}
