#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/HTTPHeaderFields.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/Object.h"

namespace platform {

// The status line and header fields of an HTTP reply, and the URL it came
// from (the last one when redirects were followed). Immutable; any thread.
class NSHTTPURLResponse : public Object {
  QK_OBJECT(NSHTTPURLResponse)

 public:
  // `fieldLines` as received, in order, repeated names included.
  NSHTTPURLResponse(std::shared_ptr<NSURL> url,
                    long statusCode,
                    std::vector<HTTPHeaderFields::Field> fieldLines);

  const std::shared_ptr<NSURL>& URL() const { return url_; }
  long statusCode() const { return statusCode_; }

  // One field per name; the values of a repeated name joined by ", ", as the
  // platform hands them out (Set-Cookie lines included).
  const HTTPHeaderFields& allHeaderFields() const { return fields_; }
  // Names compare without regard to case.
  std::optional<std::string> valueForHTTPHeaderField(std::string_view field) const {
    return fields_.value(field);
  }
  // Every field line as received: what cookie parsing reads.
  const std::vector<HTTPHeaderFields::Field>& headerFieldLines() const { return lines_; }

  // "Content-Length", or -1 when the reply gives none.
  int64_t expectedContentLength() const;
  // The media type of "Content-Type" in lower case ("application/json").
  std::optional<std::string> MIMEType() const;
  // The "charset" parameter of "Content-Type" as written ("utf-8").
  std::optional<std::string> textEncodingName() const;
  // A body of this reply as UTF-8 text, converted from the charset the reply
  // declares (ICU's converters: "GBK", "Shift_JIS", "ISO-8859-1"...); the
  // bytes as they are for UTF-8, no charset or one ICU does not know.
  // Sequences the charset cannot decode become U+FFFD.
  std::string textWithData(std::span<const uint8_t> data) const;

  // The standard reason phrase in lower case ("not found"), "" for an
  // unknown code.
  static std::string localizedStringForStatusCode(long statusCode);

  std::string description() const override;

 private:
  std::shared_ptr<NSURL> url_;
  long statusCode_;
  std::vector<HTTPHeaderFields::Field> lines_;
  HTTPHeaderFields fields_;
};

}  // namespace platform
