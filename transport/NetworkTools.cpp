/*
 * Builds REST addresses and parameters, sends them on a URL session and hands back decoded JSON.
 * The endpoint methods turn their arguments into a path and a Json object and pass both to send(),
 * which encodes the parameters, starts the task and later calls success or failure. Endpoint
 * requests share session_, whereas the statistics beacon gets a session of its own. The beacon's
 * address is process-wide state behind a mutex; the base address is fixed when the object is
 * constructed.
 */
#include "transport/NetworkTools.h"

#include <cstdio>
#include <mutex>

#include "foundation/util/QKUserDefaults.h"
#include "foundation/values/QKFormEncoding.h"
#include "foundation/values/QKStringHelper.h"
#include "foundation/values/QKURLHelper.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/NSURLComponents.h"
#include "platform/foundation/NSURLRequest.h"
#include "platform/foundation/PercentEncoding.h"
#include "transport/QKSession.h"

namespace {

constexpr const char* kMetadataPrefix = "/v2/metadata/datahalvex";

// Guards statisticsOverride, which is static and so shared by all instances.
std::mutex settingsMutex;
std::optional<std::string> statisticsOverride;

bool isEmptyText(const std::optional<std::string>& text) {
  return qk_isEmptyWithString(text);
}

// Leaves the key out altogether for a missing or empty text. The text "(null)" counts as empty
// too, so a neid of "(null)" is not sent.
void putText(Json& parameters, const char* key, const std::optional<std::string>& value) {
  if (!isEmptyText(value)) parameters[key] = *value;
}

std::shared_ptr<platform::NSURLSession> makeSession() {
  auto configuration = platform::NSURLSessionConfiguration::defaultSessionConfiguration();
  configuration->timeoutIntervalForRequest = NetworkTools::kTimeout;
  // The main queue given here is what makes the callbacks of send() run on the main thread.
  return platform::NSURLSession::sessionWithConfiguration(configuration, nullptr,
                                                          platform::NSURLSession::mainQueue());
}

bool acceptedType(const std::shared_ptr<platform::NSHTTPURLResponse>& response) {
  // A missing response or type becomes "", which matches none of the accepted types and is
  // therefore refused.
  std::string type = response ? response->MIMEType().value_or("") : "";
  // The cast to unsigned char is needed: std::tolower is undefined for the negative values a plain
  // char can hold.
  for (auto& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return type == "application/json" || type == "text/json" || type == "text/javascript" ||
         type == "text/plain";
}

}  // namespace

NetworkTools::NetworkTools(std::string baseURL)
    : baseURL_(std::move(baseURL)), session_(makeSession()) {}

NetworkTools& NetworkTools::shareNetworkTools() {
  static NetworkTools* shared = new NetworkTools(getBaseUrl());  // lives to the end
  return *shared;
}

std::string NetworkTools::getBaseUrl() {
  auto stored = QKUserDefaults::qk_stringForKey(kServerURLKey);
  // Both a missing value and an empty one fall back, so clearing the setting to "" restores the
  // default.
  if (!stored || stored->empty()) return kDefaultBaseURL;
  return *stored;
}

std::string NetworkTools::statisticsURL() {
  std::lock_guard lock(settingsMutex);
  // Returns a copy made under the lock, so a later setStatisticsURL cannot change the text the
  // caller holds. Setting nullopt brings the default back; an empty text counts as an override.
  return statisticsOverride.value_or(kDefaultStatisticsURL);
}

void NetworkTools::setStatisticsURL(std::optional<std::string> url) {
  std::lock_guard lock(settingsMutex);
  statisticsOverride = std::move(url);
}

std::string NetworkTools::metadataPath(const std::optional<std::string>& path) {
  // "%" is not in the set, so the path must come in unescaped and be passed through once: "/a b"
  // becomes "/a%20b", and a second pass would make it "/a%2520b".
  static const auto allowed = platform::URLCharacterSet::withCharacters(
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!$&'()*+,-./:;=@_~[]");
  return platform::stringByAddingPercentEncodingWithAllowedCharacters(
      std::string(kMetadataPrefix) + path.value_or(""), allowed);
}

std::string NetworkTools::URLForPath(const std::string& path) const {
  if (path.starts_with("/")) {
    auto components = platform::NSURLComponents::componentsWithString(baseURL_);
    if (!components) return path;
    components->setPercentEncodedPath(path);
    components->setPercentEncodedQuery(std::nullopt);
    components->setPercentEncodedFragment(std::nullopt);
    return components->string().value_or(path);
  }
  std::string base = baseURL_;
  if (!base.ends_with("/")) base += "/";
  return base + path;
}

NetworkTools::Task NetworkTools::send(const std::string& method,
                                      const std::string& url,
                                      const Json& parameters,
                                      const std::shared_ptr<platform::NSURLSession>& session,
                                      Success success,
                                      Failure failure) {
  std::string address = url;
  const std::string pairs = qk_formPairs(parameters);
  if (method == "GET" && !pairs.empty()) {
    // An address that already has a query is extended: "/x?a=1" with b=2 becomes "/x?a=1&b=2".
    address += (address.find('?') == std::string::npos ? "?" : "&") + pairs;
  }
  auto request = platform::NSURLRequest::requestWithURL(
      platform::NSURL::URLWithString(address), platform::NSURLRequest::kUseProtocolCachePolicy,
      kTimeout);
  if (request) {
    request->setHTTPMethod(method);
    // Other methods carry the pairs as a form body. Without parameters neither the body nor the
    // Content-Type is set, as in noticeView().
    if (method != "GET" && !pairs.empty()) {
      request->setValue("application/x-www-form-urlencoded", "Content-Type");
      request->setHTTPBody(std::vector<uint8_t>(pairs.begin(), pairs.end()));
    }
  }
  // The callback has to pass on its own task, which does not exist until dataTaskWithRequest
  // returns. The holder is filled after that and before resume(). It is weak because a strong
  // pointer inside the task's own callback would make the two keep each other alive.
  auto holder = std::make_shared<std::weak_ptr<platform::NSURLSessionDataTask>>();
  auto task = session->dataTaskWithRequest(
      request, [holder, success = std::move(success), failure = std::move(failure)](
                   const std::vector<uint8_t>& data,
                   const std::shared_ptr<platform::NSHTTPURLResponse>& response,
                   const std::optional<platform::Error>& error) {
        Task task = holder->lock();
        // A transport error ends the matter first; one of the two callbacks runs at most, and an
        // empty one is skipped.
        if (error) {
          if (failure) failure(task, *error);
          return;
        }
        Json decoded;
        // An empty body skips both the parsing and the type check, so it succeeds with a null Json
        // even when the type is, say, image/gif.
        if (!data.empty()) {
          // The last argument turns exceptions off: malformed text gives a discarded value, tested
          // on the next line, instead of a throw inside the callback.
          decoded = Json::parse(data.begin(), data.end(), nullptr, false);
          if (decoded.is_discarded() || !acceptedType(response)) {
            if (failure) {
              failure(task, platform::NSURLError(platform::NSURLErrorCannotDecodeContentData,
                                                 "the reply is no JSON"));
            }
            return;
          }
        }
        if (success) success(task, decoded);
      });
  *holder = task;
  task->resume();
  return task;
}

void NetworkTools::getMetadataPath(const MetadataQuery& query, Success success, Failure failure) {
  Json parameters = Json::object();
  // The three flags are sent even when false, as the texts "true" and "false", unlike the optional
  // fields below.
  parameters["include_deleted"] = query.includeDeleted ? "true" : "false";
  parameters["with_seed"] = query.withSeed ? "true" : "false";
  parameters["list"] = query.list ? "true" : "false";
  putText(parameters, "path_type", query.pathType);
  putText(parameters, "from", query.from);
  putText(parameters, "neid", query.neid);
  putText(parameters, "limit", query.limit);
  putText(parameters, "offset", query.offset);
  putText(parameters, "content_type", query.contentType);
  putText(parameters, "orderby", query.orderby);
  putText(parameters, "sort", query.sort);
  putText(parameters, "prefix_neid", query.prefixNeid);
  send("GET", URLForPath(metadataPath(query.path)), parameters, session_, std::move(success),
       std::move(failure));
}

void NetworkTools::getNoticeList(Success success, Failure failure) {
  send("GET", URLForPath("v2/notice/pull"), {{"limit", "500"}, {"offset", "0"}, {"sort", "desc"}},
       session_, std::move(success), std::move(failure));
}

void NetworkTools::noticeView(const std::string& noticeId, Success success, Failure failure) {
  // The id is one path segment: nothing in it may reach another path.
  const std::string segment = platform::stringByAddingPercentEncodingWithAllowedCharacters(
      noticeId, platform::URLCharacterSet::URLPathAllowed().removing("/?#%;"));
  // The escaped segment keeps its place in the path: an id of "7/x" is sent as "7%2Fx".
  send("POST", URLForPath("v2/notice/viewed/" + segment), Json::object(), session_,
       std::move(success), std::move(failure));
}

void NetworkTools::getAccountFunsSuccess(Success success, Failure failure) {
  send("GET", URLForPath("v2/account/funs/get"), Json::object(), session_, std::move(success),
       std::move(failure));
}

void NetworkTools::personalSpace(std::function<void(bool)> completion) {
  // The completion is captured by copy in both callbacks, since either one may be the one to run.
  getAccountFunsSuccess(
      [completion](const Task&, const Json& reply) {
        // The order of the tests matters: operator[] on a const Json needs an object that holds
        // the key. A JSON boolean true does not equal the text "true" and gives false.
        const bool off = reply.is_object() && reply.contains("disable_personal_space") &&
                         reply["disable_personal_space"] == "true";
        if (completion) completion(off);
      },
      [completion](const Task&, const platform::Error&) {
        std::fprintf(stderr, "\n");
        // A failed request reports false, the same answer as a reply that does not switch the
        // space off.
        if (completion) completion(false);
      });
}

void NetworkTools::recordTransfer(const QKSession& signedIn, const Json& parameters) {
  // It names the user: over https only.
  if (!qk_isHttpsAddress(statisticsURL())) return;
  // Works on a copy, and anything but an object is replaced by an empty one so that the ids can be
  // added. A "uid" or "aid" from the caller is overwritten when somebody is signed in.
  Json sent = parameters.is_object() ? parameters : Json::object();
  // The signed-in user's ids; none when nobody is.
  if (auto login = signedIn.loginRecord()) {
    sent["uid"] = login->userId;
    sent["aid"] = login->accountId;
  }
  auto session = makeSession();
  // Both callbacks are empty, which send() allows for. The task has been resumed by the time it
  // returns, so the session can be told to finish right after.
  send("GET", statisticsURL(), sent, session, {}, {});
  // The session goes once the beacon has ended.
  session->finishTasksAndInvalidate();
}
