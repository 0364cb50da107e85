#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "transport/HttpResponse.h"

// The reply classes of the layers above the request layer (folder
// statistics, search hits, versions, templates, the common-use lists) are
// made from a request's response by the maker their owner installs, under
// the class's name, into the registry of the facade, which hands it to
// every request object it makes. Without a maker the response goes on as
// it is. Installing and making may happen on any thread.
class QKReplyMakers {
 public:
  using Maker = std::function<std::shared_ptr<HttpResponse>(const HttpResponse&)>;

  static constexpr const char* kFolderInfoResponse = "FolderInfoResponse";
  static constexpr const char* kSearchResultResponse = "QKSearchResultResponse";
  static constexpr const char* kRevisionResponse = "RevisionResponse";
  static constexpr const char* kFileTempleteInfosResponse = "QKFileTempleteInfosResponse";
  static constexpr const char* kFileTempleteCreateResponse = "QKFileTempleteCreateResponse";
  static constexpr const char* kFavoriteFolerListResponse = "QKFavoriteFolerListResponse";
  static constexpr const char* kBookmarkListResponse = "QKBookmarkListResponse";
  static constexpr const char* kRecentInfoListResponse = "QKRecentInfoListResponse";
  static constexpr const char* kRecentPictureListResponse = "QKRecentPictureListResponse";
  static constexpr const char* kRecentInfoCreateResponse = "QKRecentInfoCreateResponse";
  static constexpr const char* kRecentInfoDeleteResponse = "QKRecentInfoDeleteResponse";
  // Its maker answers a QKConfigResponse carrying the configuration.
  static constexpr const char* kConfigResponse = "QKConfigResponse";

  QKReplyMakers() = default;
  QKReplyMakers(const QKReplyMakers&) = delete;
  QKReplyMakers& operator=(const QKReplyMakers&) = delete;

  // Answers the maker installed before (none for the first).
  Maker install(const std::string& replyClass, Maker maker);
  // The installed maker's reply; the response itself without a maker or
  // when the maker makes nothing. Nothing for nothing.
  std::shared_ptr<HttpResponse> make(const std::string& replyClass,
                                     const std::shared_ptr<HttpResponse>& response) const;
  // A record of the layers above made from one value of a reply: the maker
  // gets a response carrying the value as its reply object.
  std::shared_ptr<HttpResponse> makeRecord(const std::string& recordClass, const Json& value) const;

 private:
  mutable std::mutex lock_;
  std::map<std::string, Maker> makers_;
};
