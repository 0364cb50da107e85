#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/browse/records/QKSearchResultItem.h"
#include "files/model/QKFileListModel.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Object.h"
#include "transport/Entry.h"
#include "transport/HttpResponse.h"

// The replies the facade hands out for folder statistics, versions, search
// hits and templates. The request layer makes them through the makers the
// facade installs (installListingReplyMakers()). Each reads its own fields
// once, at the boundary, and only from a reply without an error; a reply of
// another shape leaves them empty. Plain values of their owner: no locking.

// A folder's statistics.
class Folder_Info : public platform::Object {
  QK_OBJECT(Folder_Info)

 public:
  // None for anything but a dictionary.
  static std::shared_ptr<Folder_Info> initWithDataDic(const Json& dictionary);

  int64_t folderNum = 0;
  int64_t fileNum = 0;
  int64_t size = 0;
  std::optional<std::string> modified;
  std::optional<std::string> owner;
};

class FolderInfoResponse : public HttpResponse {
  QK_OBJECT(FolderInfoResponse)

 public:
  static std::shared_ptr<FolderInfoResponse> responseWithHttpResponse(const HttpResponse& response);
  std::shared_ptr<Folder_Info> folderInfo;
};

// One version of a file: its entry and what the version lists add.
class Revision : public platform::Object {
  QK_OBJECT(Revision)

 public:
  static std::shared_ptr<Revision> initWithAttributes(const Json& attributes);

  std::shared_ptr<Entry> entry;
  std::optional<std::string> version;
  std::optional<std::string> user;
  std::optional<std::string> op;
  bool milestone = false;
  std::optional<std::string> milestoneDesc;
};

// A file's versions, newest first: the private deployment sends them under
// "content" with "total_size", the public cloud as the reply's list.
class RevisionResponse : public HttpResponse {
  QK_OBJECT(RevisionResponse)

 public:
  static std::shared_ptr<RevisionResponse> responseWithHttpResponse(const HttpResponse& response);
  std::vector<std::shared_ptr<Revision>> revisions;
  int64_t totalSize = 0;
};

// One page of search hits.
class QKSearchResult : public platform::Object {
  QK_OBJECT(QKSearchResult)

 public:
  std::vector<std::shared_ptr<QKSearchResultItem>> content;
  int64_t total = 0;
  bool hasMore = false;
  int64_t nextIndex = 0;
};

class QKSearchResultResponse : public HttpResponse {
  QK_OBJECT(QKSearchResultResponse)

 public:
  static std::shared_ptr<QKSearchResultResponse> responseWithHttpResponse(
      const HttpResponse& response);
  // None for an error reply or one that is not a page.
  std::shared_ptr<QKSearchResult> searchResult;
};

// A template a new file can be made from, and the categories listing them.
class QKFileTemplete : public platform::Object {
  QK_OBJECT(QKFileTemplete)

 public:
  std::optional<std::string> accountId;     // "accountId"
  std::optional<std::string> templeteHash;  // "hash"
  std::optional<std::string> templeteId;    // "id"
  bool enableForAllTeamUser = false;        // "isall"
  bool published = false;                   // "ispublish"
  // The template's file name with its extension.
  std::optional<std::string> name;  // "name"
  uint64_t size = 0;                // "bytes"
  std::optional<std::string> userId;
  bool isEnableForAllTeamUser() const { return enableForAllTeamUser; }
  bool isPublished() const { return published; }
};

class QKFileTempleteCategory : public platform::Object {
  QK_OBJECT(QKFileTempleteCategory)

 public:
  std::optional<std::string> catagoryId;    // "catagoryId"
  std::optional<std::string> catagoryName;  // "catagoryName"
  std::vector<std::shared_ptr<QKFileTemplete>> fileTempletes;  // "templateList"
};

class QKFileTempleteInfosResponse : public HttpResponse {
  QK_OBJECT(QKFileTempleteInfosResponse)

 public:
  static std::shared_ptr<QKFileTempleteInfosResponse> responseWithHttpResponse(
      const HttpResponse& response);
  // None for an error reply or one without a category list.
  std::optional<std::vector<std::shared_ptr<QKFileTempleteCategory>>> fileTempleteCatagoryList;
};

class QKFileTempleteCreateResponse : public HttpResponse {
  QK_OBJECT(QKFileTempleteCreateResponse)

 public:
  static std::shared_ptr<QKFileTempleteCreateResponse> responseWithHttpResponse(
      const HttpResponse& response);
  // None for an error reply or one that is not an entry.
  std::shared_ptr<QKFileListModel> createdFileModel;
};
