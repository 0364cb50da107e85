#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/JsonFwd.h"
#include "platform/foundation/NSURL.h"

// Building and taking apart URLs: server addresses with parameters, queries
// read into and written from dictionaries, the system apps' URLs, and the
// conversions between texts and URLs. A URL receiver may be absent (a null
// pointer), which gives no object, as messaging nothing does. Everything is
// pure and callable from any thread except qk_canOpen and qk_open (main
// thread) and the agreement addresses (which read the session's host).
//
// Whatever comes in as a parameter name or value is percent-encoded before
// it goes into a query, so that "&", "=", "#" or "+" in it cannot add,
// override or cut off parameters; readers decode it back.

// Server URLs ---------------------------------------------------------------------

// The server text without one trailing "/", then "/" when addURLSeparator
// (the default), then the path without one leading "/" (when there is one),
// then the parameters: "?" before the first pair, "&" before the others,
// each key and value (a text, or a number as decimal text; anything else is
// "") percent-encoded with qk_formEncodedKey and qk_formEncodedValue. None when the result is not a valid
// URL. 'https://h/' with '/a/b' and {x: 1} gives 'https://h/a/b?x=1'.
std::shared_ptr<platform::NSURL> qk_URLWithBaseServer(std::string_view server,
                                                      std::string_view methodPath,
                                                      const Json& params,
                                                      bool addURLSeparator = true);

// Queries -------------------------------------------------------------------------

// The URL's query as a dictionary: pieces split at "&", each at "="; a name
// alone maps to null, "name=value" to the decoded value (null when it is
// empty or does not decode), the name ending at the first "="; a name that
// does not decode is skipped; a later name replaces an earlier one; "+" stays.
// None when there is no entry (no query).
std::optional<Json> qk_querryDictionary(const std::shared_ptr<platform::NSURL>& url);

// The URL with the dictionary's pairs added to its query (its keys sorted by
// UTF-16 code units when asked, else in the dictionary's order), before the
// fragment. Keys and values are percent-encoded; a null or empty value writes
// the key alone. The URL itself when nothing is to be added; none when the
// result is not a valid URL.
std::shared_ptr<platform::NSURL> qk_URLByAppendingQueryDictionary(
    const std::shared_ptr<platform::NSURL>& url,
    const Json& dictionary,
    bool sortKeys = false);
// The URL without its query and what follows it (the fragment goes with
// it); the URL's own text when it has no query.
std::shared_ptr<platform::NSURL> qk_URLByRemovingQuery(const std::shared_ptr<platform::NSURL>& url);
// qk_URLByRemovingQuery, then qk_URLByAppendingQueryDictionary.
std::shared_ptr<platform::NSURL> qk_URLByReplacingQueryWithDictionary(
    const std::shared_ptr<platform::NSURL>& url,
    const Json& dictionary,
    bool sortKeys = false);

// Opening by the system (main thread) --------------------------------------------------

// Whether the device has an app that opens the URL.
// Whether the address is one of https (the scheme in any case).
bool qk_isHttpsAddress(const std::optional<std::string>& address);

bool qk_canOpen(const std::shared_ptr<platform::NSURL>& url);
// Hands the URL to the system when some app opens it; answers whether it did.
bool qk_open(const std::shared_ptr<platform::NSURL>& url);

// The system apps' URLs ----------------------------------------------------------------

std::shared_ptr<platform::NSURL> qk_schemeForSafari();       // "http://"
std::shared_ptr<platform::NSURL> qk_schemeForPhone();        // "tel://"
std::shared_ptr<platform::NSURL> qk_schemeForIMessage();     // "sms://"
std::shared_ptr<platform::NSURL> qk_schemeForCalendar();     // "calshow://"
std::shared_ptr<platform::NSURL> qk_schemeForMaps();         // "Maps://"
std::shared_ptr<platform::NSURL> qk_schemeForITunesStore();  // "itms://"
std::shared_ptr<platform::NSURL> qk_schemeForAppStore();     // "itms-apps://"
std::shared_ptr<platform::NSURL> qk_schemeForIBooks();       // "ibooks://"
std::shared_ptr<platform::NSURL> qk_schemeForFacetime();     // "facetime://"
std::shared_ptr<platform::NSURL> qk_schemeForMail();         // "mailto:"

// "mailto:", the to-addresses joined by ",", then the parameters cc and bcc
// (the addresses joined by ",") when there are some and subject and body when
// not empty (qk_isEmptyWithString), as values of qk_URLWithBaseServer. Each
// to-address is percent-encoded but for the characters of an address, so
// that "?", "&", "#", "," or "%" in one cannot start parameters of its own.
// None when the result is not a valid URL.
std::shared_ptr<platform::NSURL> qk_schemeForMailWithToAddresses(
    const std::vector<std::string>& toAddresses,
    const std::vector<std::string>& ccAddresses,
    const std::vector<std::string>& bccAddresses,
    std::optional<std::string_view> subject,
    std::optional<std::string_view> body);

// Texts and URLs ----------------------------------------------------------------------

// The URL of the text; none when it is not a valid URL.
std::shared_ptr<platform::NSURL> qk_toURL(std::string_view text);
// The file URL of the text as a local path; none for an empty text.
std::shared_ptr<platform::NSURL> qk_toFileURL(std::string_view text);
// The text with every byte outside the platform's query set percent-encoded
// (letters, digits and - . _ ~ ! $ & ' ( ) * + , ; = : @ / ? stay; "%", "#",
// spaces and non-ASCII do not): 'https://h/a b?x=%' gives
// 'https://h/a%20b?x=%25'.
std::string qk_encodedURLWithURLString(std::string_view text);

// The text read as URL components (none, and no for qk_containsScheme, when
// it does not parse).
bool qk_containsScheme(std::string_view text);
std::optional<std::string> qk_scheme(std::string_view text);
// The decoded host; none when there is none or it is empty.
std::optional<std::string> qk_host(std::string_view text);

// The text taken as a bare host (a domain or an IP address; percent-encoded
// for a host) written as a URL with the scheme and no path: "https://" and
// the host, or "//" and the host without a scheme. None for an empty text,
// an invalid scheme, or a text that makes no valid URL.
std::optional<std::string> qk_domainWithScheme(std::string_view text,
                                               std::optional<std::string_view> scheme);
std::optional<std::string> qk_domainWithHttpScheme(std::string_view text);
std::optional<std::string> qk_domainWithHttpsScheme(std::string_view text);
std::optional<std::string> qk_domainWithoutScheme(std::string_view text);
