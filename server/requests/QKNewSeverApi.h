#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Object.h"
#include "transport/Entry.h"
#include "transport/ErrorInfo.h"
#include "transport/HttpResponse.h"
#include "transport/QKHttpClient.h"
#include "transport/QKTypedResponses.h"

// The request class of the service's REST API: made per call from the
// server's base address, the file host's and the session id; each endpoint
// method builds its text parameters and path, makes one QKHttpClient and
// sends it. This is the frame the endpoint methods share: the fields, the
// path and parameter rules, the generic requests to a full address, the
// path descriptors of batch operations, the reply parsers and the two error
// builders. Used for one call on one thread; holds no lock.
class QKNewSeverApi : public platform::Object {
  QK_OBJECT(QKNewSeverApi)

 public:
  // The root segment of every file path on the server.
  static constexpr const char* kRootSegment = "datahalvex";
  static constexpr int32_t kAPIVersion = 2;

  QKNewSeverApi() = default;
  static std::shared_ptr<QKNewSeverApi> initWithServer(std::optional<std::string> host,
                                                       std::optional<std::string> fileHost,
                                                       std::optional<std::string> session);
  static std::shared_ptr<QKNewSeverApi> initWithServer(std::optional<std::string> host,
                                                       std::optional<std::string> fileHost);

  const std::optional<std::string>& host() const { return host_; }
  void setHost(std::optional<std::string> host) { host_ = std::move(host); }
  const std::optional<std::string>& fileHost() const { return fileHost_; }
  void setFileHost(std::optional<std::string> fileHost) { fileHost_ = std::move(fileHost); }
  const std::optional<std::string>& sessionid() const { return sessionid_; }
  void setSessionid(std::optional<std::string> sessionid) { sessionid_ = std::move(sessionid); }

  // The fixed path with the file path appended as a path component: one
  // "/" between them, repeated "/" collapsed, no trailing "/"; the root "/"
  // or an empty file path leaves the fixed path as it is.
  static std::string pathByAppendingFilePath(std::string_view fixed, std::string_view filePath);
  // A client of this object's host and session for an endpoint.
  std::shared_ptr<QKHttpClient> clientWithPath(const std::string& path,
                                               const std::string& method,
                                               const std::optional<Json>& params,
                                               int32_t version = kAPIVersion) const;
  // The same on the file host.
  std::shared_ptr<QKHttpClient> fileClientWithPath(const std::string& path,
                                                   const std::string& method,
                                                   const std::optional<Json>& params,
                                                   int32_t version = kAPIVersion) const;
  // The repeated-pairs form of a list: one one-pair dictionary per item
  // under the key (which ends in "[]"), in list order.
  static Json repeatedPairs(const std::string& key, const std::vector<std::string>& items);
  // The one-pair form: the items joined by ",".
  static std::string joinedValue(const std::vector<std::string>& items);

  // Requests to a full address that the server handed out: used as it
  // stands, version 0, no path; they carry the session only to a session
  // origin.
  void requestWithUrlString(const std::string& url,
                            const std::string& method,
                            QKHttpClient::Completion completion) const;
  void normalRequestWithUrlString(const std::string& url,
                                  const std::string& method,
                                  QKHttpClient::Completion completion) const;
  void GET(const std::string& url, const std::optional<Json>& params,
           QKHttpClient::Completion completion) const;
  void POST(const std::string& url, const std::optional<Json>& params,
            QKHttpClient::Completion completion) const;
  // Blocks a background calling thread until the reply is there.
  std::shared_ptr<HttpResponse> syncPOST(const std::string& url,
                                         const std::optional<Json>& params) const;

  // One descriptor per path: "path", "path_type" ("self" without a list),
  // "from", "prefix_neid", "neid" ("" without a list), "root" and, with a
  // list of revisions, "rev". A list shorter than the paths reads "" (and
  // "self") past its end.
  static Json dictofWithPathType(const std::optional<std::vector<std::string>>& pathTypes,
                                 const std::vector<std::string>& paths,
                                 const std::optional<std::vector<std::string>>& froms,
                                 const std::optional<std::vector<std::string>>& prefixNeids,
                                 const std::optional<std::vector<std::string>>& neids,
                                 const std::optional<std::vector<std::string>>& revs);

  // Reply parsers; nothing for an argument of another kind.
  static std::shared_ptr<Entry> getEntry(const std::optional<Json>& reply);
  static std::shared_ptr<Entry> getEntryFromSearchResult(const std::optional<Json>& reply);
  static std::shared_ptr<DeltaResponse> getDeltaResponse(const std::optional<Json>& reply);
  static std::shared_ptr<ErrorInfo> getErrorInfo(const std::optional<Json>& reply);
  static std::vector<std::shared_ptr<ErrorInfo>> getErrorInfoArr(const std::optional<Json>& reply);
  static std::shared_ptr<VersionResponse> getVersionResponse(const HttpResponse& response);

  // Type "QKNewSeverApi", code "-10001", "Invalid response format".
  static std::shared_ptr<ErrorInfo> invalidResponseFormatError();
  // The server's error when the error's user information is one, else a
  // "networkeError" with the error's code and description.
  static std::shared_ptr<ErrorInfo> getErrorHttpResponse(const platform::Error& error,
                                                         const std::optional<Json>& userInfo);

 private:
  std::optional<std::string> host_;
  std::optional<std::string> fileHost_;
  std::optional<std::string> sessionid_;
};
