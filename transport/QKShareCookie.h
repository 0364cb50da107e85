#pragma once

#include <string>

#include "platform/foundation/Object.h"

// The cookies the session shares with requests made outside the HTTP
// client (image downloads, web pages), kept in the user defaults.
class QKShareCookie : public platform::Object {
  QK_OBJECT(QKShareCookie)

 public:
  // The user default: a dictionary from cookie name to value.
  static constexpr const char* kShareCookieKeyValuesKey = "QKShareCookieKeyValuesKey";

  // The stored cookies as one "Cookie" header value: "name=value" for each
  // entry in key order, joined by ";"; a value that is a number reads as its
  // text, any other non-text as "". No stored cookies give "". Any thread.
  static std::string shareCookieString();
};
