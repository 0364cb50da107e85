#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/JsonFwd.h"
#include "platform/foundation/Object.h"
#include "transport/Entry.h"
#include "transport/ErrorInfo.h"
#include "transport/HttpResponse.h"
#include "transport/QKHttpClient.h"
#include "transport/QKSession.h"

// Replies read further than their JSON. Each responseWithHttpResponse()
// copies the base fields and reads its own only when the reply carries no
// error; an error reply, or one of an unexpected shape, leaves them at
// their initial values. Plain values of their owner: no locking.

class EntryResponse : public HttpResponse {
  QK_OBJECT(EntryResponse)

 public:
  static std::shared_ptr<EntryResponse> responseWithHttpResponse(const HttpResponse& response);
  // The same from a reply its caller no longer needs (a listing's is big):
  // its fields are moved, not copied.
  static std::shared_ptr<EntryResponse> responseWithHttpResponse(HttpResponse&& response);
  // Never null: an empty entry until a reply fills it.
  std::shared_ptr<Entry> entry = std::make_shared<Entry>();
};

class BatchResponse : public HttpResponse {
  QK_OBJECT(BatchResponse)

 public:
  static std::shared_ptr<BatchResponse> responseWithHttpResponse(const HttpResponse& response);
  // One error per element of "failed"; none for an error reply.
  std::optional<std::vector<std::shared_ptr<ErrorInfo>>> errorInfos;
};

class DeltaResponse : public HttpResponse {
  QK_OBJECT(DeltaResponse)

 public:
  static std::shared_ptr<DeltaResponse> responseWithHttpResponse(const HttpResponse& response);
  // Reads a non-error dictionary of a delta reply; anything else changes
  // nothing.
  void updateWithDictionary(const Json& dictionary);

  std::shared_ptr<Entries> entrys;
  std::optional<Json> count;
  std::optional<Json> cursor;
  std::optional<Json> hasMore;
  std::optional<Json> isReset;
};

class CommitResponse : public HttpResponse {
  QK_OBJECT(CommitResponse)

 public:
  static std::shared_ptr<CommitResponse> responseWithHttpResponse(const HttpResponse& response);

  std::optional<std::vector<Json>> neededBlock;
  std::optional<Json> uploadId;
  std::shared_ptr<Entry> entry;
};

class RegionResponse : public HttpResponse {
  QK_OBJECT(RegionResponse)

 public:
  static std::shared_ptr<RegionResponse> responseWithHttpResponse(const HttpResponse& response);
  // "domain", "id", "name", "protocol", "weight", then serverPath: the
  // texts of protocol and domain joined (none without a text protocol; a
  // domain that is not a text counts as "").
  void setRegion(const Json& dictionary);

  std::optional<std::string> serverPath;
  std::optional<Json> domain;
  std::optional<Json> regionId;
  std::optional<Json> name;
  std::optional<Json> protocol;
  std::optional<Json> weight;
};

class GetFileResponse : public HttpResponse {
  QK_OBJECT(GetFileResponse)

 public:
  static std::shared_ptr<GetFileResponse> responseWithHttpResponse(const HttpResponse& response);
  std::optional<std::vector<uint8_t>> data;
};

// The app-version record of the version reply.
class Version : public platform::Object {
  QK_OBJECT(Version)

 public:
  // Each field from the key of its name, as sent; anything but a dictionary
  // gives every field empty.
  static std::shared_ptr<Version> initWithAttributes(const Json& attributes);

  std::optional<Json> url;
  std::optional<Json> bundleIdentifier;
  std::optional<Json> bundleVersion;
  std::optional<Json> forceUpdate;
  std::optional<Json> lastForceUpdateVersion;
  std::optional<Json> title;
  std::optional<Json> message;
};

class VersionResponse : public HttpResponse {
  QK_OBJECT(VersionResponse)

 public:
  // The reply's bytes are read as a property list in memory; a shared
  // temporary file would let another process swap what is read.
  static std::shared_ptr<VersionResponse> responseWithHttpResponse(const HttpResponse& response);
  std::shared_ptr<Version> version;
};

// One directory domain of a domain-list reply.
class QKDomainNode : public platform::Object {
  QK_OBJECT(QKDomainNode)

 public:
  // From "dnName", "domain", "host", "timesid" and "type" (texts only).
  static std::shared_ptr<QKDomainNode> withDictionary(const Json& dictionary);

  std::optional<std::string> name;
  std::optional<std::string> domain;
  std::optional<std::string> host;
  std::optional<std::string> timeSid;
  std::optional<std::string> type;
};

class QKDomainConfigResponse : public HttpResponse {
  QK_OBJECT(QKDomainConfigResponse)

 public:
  static std::shared_ptr<QKDomainConfigResponse> responseWithHttpResponse(
      const HttpResponse& response);
  bool isDomainLoginEnabled() const { return domainLoginEnabled; }
  bool domainLoginEnabled = false;
};

class QKDomainListResponse : public HttpResponse {
  QK_OBJECT(QKDomainListResponse)

 public:
  static std::shared_ptr<QKDomainListResponse> responseWithHttpResponse(
      const HttpResponse& response);
  std::optional<std::vector<std::shared_ptr<QKDomainNode>>> domainList;
};

class QKUserODCManageResponse : public HttpResponse {
  QK_OBJECT(QKUserODCManageResponse)

 public:
  static std::shared_ptr<QKUserODCManageResponse> responseWithHttpResponse(
      const HttpResponse& response);
  bool isManaged() const { return managed; }
  bool managed = false;
};

// The hosts and session of a login, handed to the transfer engine; its
// requests are sent in the session signedIn, reading the environment.
class NetworkParam : public platform::Object {
  QK_OBJECT(NetworkParam)

 public:
  static std::shared_ptr<NetworkParam> initWithServer(
      std::optional<std::string> server,
      std::optional<std::string> fileServer,
      std::optional<std::string> sessionId,
      std::shared_ptr<QKSession> signedIn = nullptr,
      std::shared_ptr<QKHttpClient::Environment> environment = nullptr);
  std::optional<std::string> server;
  std::optional<std::string> fileServer;
  std::optional<std::string> sessionId;
  std::shared_ptr<QKSession> signedIn;
  std::shared_ptr<QKHttpClient::Environment> environment;
};
