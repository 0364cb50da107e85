#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/browse/records/QKSearchResult.h"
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

// A folder's statistics, each value as the reply's text: a number becomes
// its decimal text, a null or a missing key nothing.
class Folder_Info : public platform::Object {
  QK_OBJECT(Folder_Info)

 public:
  // None for anything but a dictionary.
  static std::shared_ptr<Folder_Info> initWithDataDic(const Json& dictionary);

  std::optional<std::string> dir_num;
  std::optional<std::string> file_num;
  std::optional<std::string> size;  // bytes
  std::optional<std::string> mtime;
  std::optional<std::string> owner;
};

class FolderInfoResponse : public HttpResponse {
  QK_OBJECT(FolderInfoResponse)

 public:
  static std::shared_ptr<FolderInfoResponse> responseWithHttpResponse(const HttpResponse& response);
  // A success whose body is a dictionary but not the server's error one.
  static std::shared_ptr<Folder_Info> _folderInfoWithDictionary(const Json& dictionary);
  std::shared_ptr<Folder_Info> folderInfo;
};

// One version of a file: its entry (read by the same edition's entry
// reading) and what the version lists add, as received. Built once per
// reply and not changed afterwards.
class Revision : public platform::Object {
  QK_OBJECT(Revision)

 public:
  // The running edition's reading; none for anything but a dictionary.
  static std::shared_ptr<Revision> initWithAttributes(const Json& attributes);
  static std::shared_ptr<Revision> initWithAttributesVersionPublic(const Json& attributes);
  static std::shared_ptr<Revision> initWithAttributesVersionPrivate(const Json& attributes);

  // A number is true when not zero; a text when, after leading white
  // space, a sign and zeros, it starts with Y, y, T, t or 1 to 9; a
  // boolean is itself; nothing, null and anything else are false.
  static bool truthValue(const std::optional<Json>& value);
  // The leading decimal integer (after white space and a sign) of the text
  // between the first lower-case "v" and the next one or the end; 0 without
  // a "v" or digits there: "v12" 12, " v-3" -3, "x" 0.
  static int64_t versionNumber(const std::optional<std::string>& version);

  std::shared_ptr<Entry> entry;
  std::optional<std::string> version;
  std::optional<std::string> user;
  std::optional<std::string> op;
  // Whether the version carries a tag, read through truthValue where used.
  std::optional<Json> milestone;
  // The tag text: the private deployment's field, and the public cloud's.
  std::optional<std::string> milestoneDesc;
  std::optional<std::string> milestone_desc;
  // The public cloud's only.
  std::optional<std::string> comment;
  bool isVirus = false;
  bool isMilestone() const { return truthValue(milestone); }
};

// A file's versions in reply order: the private deployment sends one page
// of them under "content" with "total_size", the public cloud all of them
// as the reply's list.
class RevisionResponse : public HttpResponse {
  QK_OBJECT(RevisionResponse)

 public:
  static std::shared_ptr<RevisionResponse> responseWithHttpResponse(const HttpResponse& response);
  static std::shared_ptr<RevisionResponse> responseWithHttpResponseVersionPublic(
      const HttpResponse& response);
  static std::shared_ptr<RevisionResponse> responseWithHttpResponseVersionPrivate(
      const HttpResponse& response);
  // None for an error reply and, in the private deployment, for a page
  // that lists no version; the public cloud's is a list (maybe empty)
  // for every reply without an error.
  std::optional<std::vector<std::shared_ptr<Revision>>> revisions;
  // The private deployment's "total_size"; 0 when never set.
  int64_t totalSize = 0;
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
