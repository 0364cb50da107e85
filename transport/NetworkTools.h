#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/JsonFwd.h"
#include "platform/foundation/Object.h"
#include "platform/net/NSURLSession.h"

class QKSession;

// The older, smaller request helper: a few REST endpoints and the
// statistics beacon, sent straight on a URL session bound to one server
// address. It adds neither the request layer's user agent nor its cookie
// header, and its replies stay decoded JSON, not HttpResponse. Callbacks run
// on the main queue. Main thread.
class NetworkTools : public platform::Object {
  QK_OBJECT(NetworkTools)

 public:
  // Build settings.
  static constexpr const char* kDefaultBaseURL = "https://pan.vantorhalvex.example";
  static constexpr const char* kDefaultStatisticsURL = "https://stat.vantorhalvex.example/st.gif";
  static constexpr const char* kServerURLKey = "SEVERURL";
  static constexpr double kTimeout = 100;

  explicit NetworkTools(std::string baseURL);

  // Made once, with the address of getBaseUrl() at that moment.
  static NetworkTools& shareNetworkTools();
  // "SEVERURL" when it holds a non-empty text, else the built-in default.
  static std::string getBaseUrl();
  const std::string& baseURL() const { return baseURL_; }

  // The beacon's address; a build setting tests may point elsewhere.
  static std::string statisticsURL();
  static void setStatisticsURL(std::optional<std::string> url);

  using Task = std::shared_ptr<platform::NSURLSessionDataTask>;
  // The decoded reply (null for an empty body), whatever the status: an
  // error the server writes as JSON is still a reply.
  using Success = std::function<void(const Task&, const Json&)>;
  // Transport errors as they are; a body that is no JSON, or of a type
  // other than JSON or plain text, as NSURLErrorCannotDecodeContentData.
  using Failure = std::function<void(const Task&, const platform::Error&)>;

  // What a metadata request asks for; every field has an initializer, so
  // designated initializers name only the fields they use.
  struct MetadataQuery {
    std::optional<std::string> path{};
    std::optional<std::string> pathType{};
    std::optional<std::string> from{};
    std::optional<std::string> neid{};
    bool includeDeleted = false;
    std::optional<std::string> limit{};
    std::optional<std::string> offset{};
    bool withSeed = false;
    bool list = false;
    std::optional<std::string> contentType{};
    std::optional<std::string> orderby{};
    std::optional<std::string> sort{};
    std::optional<std::string> prefixNeid{};
  };
  // The "/v2/metadata/datahalvex" request for the path (the prefix alone
  // for none); the text fields are sent only when not empty.
  void getMetadataPath(const MetadataQuery& query, Success success, Failure failure);
  void getNoticeList(Success success, Failure failure);
  void noticeView(const std::string& noticeId, Success success, Failure failure);
  void getAccountFunsSuccess(Success success, Failure failure);
  // Whether the account's personal space is switched off: only the text
  // "true" under "disable_personal_space" says so.
  void personalSpace(std::function<void(bool)> completion);
  // A GET of the beacon on a URL session of its own, naming the signed-in
  // user of the session given ("uid", "aid"); the reply is ignored.
  void recordTransfer(const QKSession& session, const Json& parameters);

  // The metadata path as sent: UTF-8, every byte escaped but letters,
  // digits and !$&'()*+,-./:;=@_~[] (a "%", "?" or "#" of a file name is
  // escaped too, so the server reads the name back as it is).
  static std::string metadataPath(const std::optional<std::string>& path);
  // The address of a path: one without a leading "/" after the base
  // address, one with it in place of the base address's path.
  std::string URLForPath(const std::string& path) const;

 private:
  Task send(const std::string& method,
            const std::string& url,
            const Json& parameters,
            const std::shared_ptr<platform::NSURLSession>& session,
            Success success,
            Failure failure);

  std::string baseURL_;
  std::shared_ptr<platform::NSURLSession> session_;
};
