#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qktest {

struct RefReply;

// The forms a real server's replies take besides the reference server's
// own: each is a rewrite of every reply the server writes as JSON (errors
// included), so that a client that reads only one form fails a test where
// it would fail on such a server. Files and pages keep their bytes.
enum class RefReplyForm {
  Plain,                // as the endpoints write them
  OctetStream,          // "Content-Type: application/octet-stream"
  // No content type: the field empty, since the HTTP library writes
  // "text/plain" where a reply has none.
  NoContentType,
  HTMLContentType,      // "Content-Type: text/html"
  BooleansAsNumbers,    // true and false as 1 and 0
  BooleansAsTexts,      // true and false as "true" and "false"
  BooleansAsWords,      // true and false as "YES" and "NO"
  NumbersAsTexts,       // 12 as "12", 1.5 as "1.5"
  DigitTextsAsNumbers,  // "1007" as 1007 (no sign, no leading zero, 18 digits at most)
  NullForEmpty,         // an empty list or object inside the reply as null
  EmptyListsAsObjects,  // an empty list inside the reply as {}
  EmptyListsLeftOut,    // an object's key whose value is an empty list left out
  KeysReordered,        // every object's keys in reverse order, an unknown field added
  RicherCookies,        // Set-Cookie with Max-Age, Expires, HttpOnly, SameSite
  ShortPages,           // listings hand out at most kShortPage entries a page
};

inline constexpr long long kRefShortPage = 20;

// "plain", "octet-stream", ... as the tool's --reply-form takes them.
const char* refReplyFormName(RefReplyForm form);
std::optional<RefReplyForm> refReplyFormNamed(std::string_view name);
const std::vector<RefReplyForm>& allRefReplyForms();

// Rewrites the reply in the form; a reply of raw bytes keeps them.
void applyRefReplyForm(RefReplyForm form, RefReply& reply);

}  // namespace qktest
