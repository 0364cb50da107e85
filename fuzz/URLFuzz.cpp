// URLs from replies, links and other apps, and the routes they are matched
// against.
#include "app/framework/QKMRoute.h"
#include "foundation/values/QKURLHelper.h"
#include "fuzz/FuzzTarget.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/NSURLComponents.h"
#include "platform/foundation/URLParts.h"

namespace qk_fuzz::url {

using platform::NSURL;
using platform::NSURLComponents;

// The routes the app registers have this shape.
const char* const kPatterns[] = {
    "app://file/:id", "app://share/*", "app://a/:x/b/:y", "app://", "app://a/b", "app://:x",
};

// Puts one text through the plain parser first and then, if it makes an NSURL, through the
// helpers, the components and the route matching. Results cast to void are dropped, so those calls
// check only that the code runs to its end.
void readURL(const std::string& text) {
  if (auto parts = platform::parseURL(text)) {
    // A valid composition parses back into the same parts.
    if (auto composed = platform::composeValidURL(*parts)) {
      // Both sides are optionals, so a composition that does not parse at all counts as different
      // too.
      if (platform::parseURL(*composed) != parts) fail("a valid composition parses differently");
    }
  }
  auto url = NSURL::URLWithString(text);
  if (!url) return;
  (void)url->user();
  (void)url->password();
  (void)url->host();
  (void)url->path();
  (void)qk_querryDictionary(url);
  (void)url->URLByAppendingPathComponent("a b/?#");
  (void)qk_URLByRemovingQuery(url);
  (void)qk_URLByAppendingQueryDictionary(url, Json{{"k", "v&w=x"}, {"n", 1}}, true);
  auto components = NSURLComponents::componentsWithURL(url);
  if (!components) fail("a URL without components");
  (void)components->queryItems();
  (void)components->percentEncodedQueryItems();
  (void)components->path();
  (void)components->fragment();
  // Writing the items back unchanged takes the setter and the rebuilding of the URL through
  // whatever items the input produced.
  if (auto items = components->queryItems()) {
    components->setQueryItems(items);
    (void)components->URL();
  }
  // The values 0 to 3 cover the four combinations of the two lowest option bits.
  for (int64_t options = 0; options < 4; ++options) {
    auto request = QKMRouteRequest::requestWithURL(url, options, std::nullopt);
    if (!request) continue;
    (void)request->description();
    for (const char* pattern : kPatterns) {
      QKMRouteDefinition definition(pattern, "QKFuzzProtocol");
      (void)definition.routeResponseForRequest(*request);
    }
  }
}

// A pattern and a URL, as a route and what is routed to it.
void routePattern(std::string_view input) {
  auto [pattern, text] = splitOnce(input, '\n');
  auto url = NSURL::URLWithString(text);
  if (!url) return;
  QKMRouteDefinition definition{std::string(pattern), "QKFuzzProtocol"};
  // The copy is made once, before any matching, and has to agree with its source for each request
  // below. Only isMatched is compared, not the rest of the response.
  auto copy = definition.copy();
  for (int64_t options = 0; options < 4; ++options) {
    auto request = QKMRouteRequest::requestWithURL(url, options, std::nullopt);
    if (!request) continue;
    auto response = definition.routeResponseForRequest(*request);
    if (copy->routeResponseForRequest(*request).isMatched() != response.isMatched()) {
      fail("a copied route matches differently");
    }
  }
}

void fuzzOne(const uint8_t* data, size_t size) {
  auto [selector, rest] = select(data, size);
  // The lowest bit of the selector picks the path: 3 goes to routePattern, 2 to readURL.
  if (selector & 1) {
    routePattern(rest);
  } else {
    readURL(std::string(rest));
  }
}

}  // namespace qk_fuzz::url

QK_FUZZ_TARGET(url, qk_fuzz::url::fuzzOne)
