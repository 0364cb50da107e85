#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "testing/refserver/RefValue.h"

namespace qktest {

class RefServer;
struct RefSession;

// The two editions of the service: the private deployment wants the CSRF
// pair "S" last in every form and GET query; the public cloud sends none.
enum class RefEdition { Private, Public };

class RefBlob;

// One request as the reference server received it.
struct RefRequest {
  using Pairs = std::vector<std::pair<std::string, std::string>>;

  std::string method;
  std::string path;      // decoded, without the query
  std::string rawQuery;  // as sent, without "?"
  Pairs query;           // decoded, in order, repeated keys kept
  std::string body;      // as sent
  // The body's lower-case hex SHA-256 when it was hashed as it was read;
  // "" else.
  std::string bodySha256;
  // A large body kept as it came in the server's blob file rather than in
  // `body` (which is then empty), for endpoints that take it so.
  std::shared_ptr<const RefBlob> storedBody;
  Pairs form;  // the body decoded when it is a form, in order
  // Field names in lower case, sorted by name, repeated names kept.
  Pairs headers;
  // From the "Cookie" fields, in order.
  Pairs cookies;
  // The endpoint of the table it matched, "" for none.
  std::string endpoint;

  std::optional<std::string> header(std::string_view name) const;
  std::optional<std::string> cookie(std::string_view name) const;
  // The parameters of the request: the query of a GET, else the form.
  const Pairs& parameters() const { return method == "GET" ? query : form; }
  std::optional<std::string> parameter(std::string_view name) const;
  std::vector<std::string> parameterValues(std::string_view name) const;
};

// How a parameter must come.
enum class RefPresence {
  Required,  // present and not empty
  Present,   // present, perhaps empty
  Optional,  // may be left out
  Absent,    // must not be sent
};

struct RefParameter {
  std::string name;
  RefPresence presence;
  // None: the vocabulary's kind of the key (RefValue::ofVocabulary).
  std::optional<RefValue> value = std::nullopt;

  const RefValue& kind() const { return value ? *value : RefValue::ofVocabulary(name); }
};

// What an endpoint answers.
struct RefReply {
  int status = 200;
  nlohmann::json body;                 // written as JSON unless rawBody is set
  std::optional<std::string> rawBody;  // sent as it stands
  std::string contentType = "application/json; charset=utf-8";
  std::vector<std::pair<std::string, std::string>> headers;
  // "name", "value": sent as "Set-Cookie: name=value" + cookieAttributes.
  std::vector<std::pair<std::string, std::string>> cookies;
  std::string cookieAttributes = "; Path=/";

  // {"type": "error", "code": code, "message": message, "request_id": ...}.
  static RefReply error(int status, const std::string& code, const std::string& message);
};

// What a reply handler gets: the server (its state), the request, and the
// session the request's cookie names (none for an endpoint without one).
struct RefCall {
  RefServer& server;
  // Not const: a handler may take a large body rather than copy it.
  RefRequest& request;
  const RefSession* session;
  // The file path after the endpoint's path, for endpoints that take one.
  std::string filePath;
};

using RefReplyHandler = std::function<RefReply(RefCall& call)>;

// One endpoint of the REST API. The server routes by these rows and checks
// each request against them; the wire tests walk the same table.
//
// Where one path takes requests of several forms (a task's creation and its
// poll, two generations of one request), each form is a row of its own with
// the same name, method and path, one after the other: a request is
// answered by the first form whose rules it keeps, and one that keeps none
// is refused by the form it breaks the fewest rules of.
struct RefEndpoint {
  std::string name;  // "user.login"
  std::string method;
  int version = 2;   // "/v2"; 0 for none
  std::string path;  // after the version segment, "/user/login"
  // The path is followed by a file path ("/metadata/datahalvex" + "/a/b").
  bool takesFilePath = false;
  // Needs the cookie "X-VANTOR-SESS-ID" of an open session.
  bool needsSession = true;
  // Only this edition serves it; none: both.
  std::optional<RefEdition> edition;
  std::vector<RefParameter> parameters;
  RefReplyHandler reply;
  // The parameters come in the query whatever the method: requests whose
  // body is raw content (a block, a whole file).
  bool parametersInQuery = false;
  // The handler takes a large body as `storedBody` (a block it keeps);
  // others get it in `body`.
  bool takesStoredBody = false;
  // The private edition's CSRF pair comes last; services outside the API
  // must never get it.
  bool csrf = true;
  // An address a view loads as it was built (a thumbnail) carries the pair
  // among its others, not last.
  bool csrfAnywhere = false;
  // The file path ends in "/" ("/search_fulltext/datahalvex/a/"); one
  // without it is refused naming "path".
  bool filePathEndsInSlash = false;

  // "/v2" + path.
  std::string fullPath() const;
};

// Every endpoint the server knows, in one table.
const std::vector<RefEndpoint>& refEndpoints();
const RefEndpoint* findRefEndpoint(std::string_view name);

// Whether the parameters, without the private edition's CSRF pair, keep
// every rule of the form: no key it does not name, each of its keys as its
// presence says, every value of its kind.
bool refKeepsForm(const RefEndpoint& form, const RefRequest::Pairs& parameters);

}  // namespace qktest
