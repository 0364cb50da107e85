#include "server/api/QKListingReplies.h"

#include <algorithm>

#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKStringHelper.h"
#include "transport/ErrorInfo.h"

// Named, not anonymous: the sources of this folder are compiled together.
namespace listing_replies {

template <class Typed>
std::shared_ptr<Typed> copied(const HttpResponse& response) {
  auto typed = std::make_shared<Typed>();
  typed->setHttpResponse(response);
  return typed;
}

// The reply's body when it is one to read further: no error, and not the
// server's error dictionary.
const Json* readableBody(const HttpResponse& response) {
  if (response.errorInfo || !response.responseObject) return nullptr;
  const Json& body = *response.responseObject;
  if (body.is_object() && ErrorInfo::isErrorReply(body)) return nullptr;
  return &body;
}

std::optional<std::string> textAt(const Json& dictionary, const char* key) {
  auto found = dictionary.find(key);
  if (found == dictionary.end() || found->is_null()) return std::nullopt;
  return qk_safeStringWithAnyValue(*found);
}

// The first of the keys the dictionary has as a number.
int64_t countAt(const Json& dictionary, std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    auto found = dictionary.find(key);
    if (found != dictionary.end() && (found->is_number() || found->is_string())) {
      return qk_integerValueForKey(dictionary, key);
    }
  }
  return 0;
}

bool flagAt(const Json& dictionary, const char* key) {
  auto found = dictionary.find(key);
  if (found == dictionary.end()) return false;
  if (found->is_boolean()) return found->get<bool>();
  if (found->is_number()) return found->get<double>() != 0;
  if (found->is_string()) return *found == "true" || *found == "1";
  return false;
}

}  // namespace listing_replies

using namespace listing_replies;

std::shared_ptr<Folder_Info> Folder_Info::initWithDataDic(const Json& dictionary) {
  if (!dictionary.is_object()) return nullptr;
  auto info = std::make_shared<Folder_Info>();
  info->folderNum = countAt(dictionary, {"folderNum", "folder_num"});
  info->fileNum = countAt(dictionary, {"fileNum", "file_num"});
  info->size = countAt(dictionary, {"size"});
  info->modified = textAt(dictionary, "modified");
  info->owner = textAt(dictionary, "owner");
  return info;
}

std::shared_ptr<FolderInfoResponse> FolderInfoResponse::responseWithHttpResponse(
    const HttpResponse& response) {
  auto typed = copied<FolderInfoResponse>(response);
  if (const Json* body = readableBody(response))
    typed->folderInfo = Folder_Info::initWithDataDic(*body);
  return typed;
}

std::shared_ptr<Revision> Revision::initWithAttributes(const Json& attributes) {
  if (!attributes.is_object()) return nullptr;
  auto revision = std::make_shared<Revision>();
  revision->entry = Entry::initWithAttributes(attributes);
  revision->version = textAt(attributes, "version");
  revision->user = textAt(attributes, "user");
  revision->op = textAt(attributes, "op");
  revision->milestone = flagAt(attributes, "milestone");
  revision->milestoneDesc = textAt(attributes, "milestone_desc");
  return revision;
}

std::shared_ptr<RevisionResponse> RevisionResponse::responseWithHttpResponse(
    const HttpResponse& response) {
  auto typed = copied<RevisionResponse>(response);
  const Json* body = readableBody(response);
  if (!body) return typed;
  const Json* list = body->is_array() ? body : qk_arrayValueForKey(*body, "content");
  if (!list) return typed;
  for (const Json& item : *list) {
    if (auto revision = Revision::initWithAttributes(item)) typed->revisions.push_back(revision);
  }
  typed->totalSize = body->is_object() ? countAt(*body, {"total_size"})
                                       : static_cast<int64_t>(typed->revisions.size());
  return typed;
}

std::shared_ptr<QKFileTempleteInfosResponse> QKFileTempleteInfosResponse::responseWithHttpResponse(
    const HttpResponse& response) {
  auto typed = copied<QKFileTempleteInfosResponse>(response);
  const Json* body = readableBody(response);
  if (!body) return typed;
  // The reply is the list of categories itself.
  if (!body->is_array()) return typed;
  const Json* list = body;
  typed->fileTempleteCatagoryList.emplace();
  for (const Json& item : *list) {
    if (!item.is_object()) continue;
    auto category = std::make_shared<QKFileTempleteCategory>();
    category->catagoryId = textAt(item, "catagoryId");
    category->catagoryName = textAt(item, "catagoryName");
    if (const Json* templates = qk_arrayValueForKey(item, "templateList")) {
      for (const Json& each : *templates) {
        if (!each.is_object()) continue;
        auto templete = std::make_shared<QKFileTemplete>();
        templete->accountId = textAt(each, "accountId");
        templete->templeteHash = textAt(each, "hash");
        templete->templeteId = textAt(each, "id");
        templete->enableForAllTeamUser = qk_boolValueForKey(each, "isall");
        templete->published = qk_boolValueForKey(each, "ispublish");
        templete->name = textAt(each, "name");
        templete->size = static_cast<uint64_t>(std::max<int64_t>(0, qk_longlongValueForKey(each, "bytes")));
        templete->userId = textAt(each, "userId");
        category->fileTempletes.push_back(templete);
      }
    }
    typed->fileTempleteCatagoryList->push_back(category);
  }
  return typed;
}

std::shared_ptr<QKFileTempleteCreateResponse>
QKFileTempleteCreateResponse::responseWithHttpResponse(const HttpResponse& response) {
  auto typed = copied<QKFileTempleteCreateResponse>(response);
  const Json* body = readableBody(response);
  if (!body || !body->is_object()) return typed;
  // The new file's entry; one without a path does not read as one.
  auto path = body->find("path");
  if (path == body->end() || !path->is_string()) return typed;
  typed->createdFileModel =
      QKFileListModel::convertFileListModelByEntry(Entry::initWithAttributes(*body));
  return typed;
}
