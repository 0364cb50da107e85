/*
 * Turns the server's JSON replies for folder statistics, file versions and templates into typed
 * objects. Each responseWithHttpResponse() that builds a reply starts from a copy of the HTTP
 * response and then fills its own fields if the body has the expected shape, so an error still
 * reaches the caller inside a typed object. Version replies are first sent to the reader of the
 * running edition, because the two editions differ in body shape and in field names. The helpers
 * in listing_replies hold the shared checks on errors, missing keys and nulls.
 */
#include "server/api/QKListingReplies.h"

#include <algorithm>
#include <cctype>
#include <climits>

#include "app/framework/QKMEdition.h"

#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKStringHelper.h"
#include "transport/ErrorInfo.h"

// Named, not anonymous: the sources of this folder are compiled together.
namespace listing_replies {

// Gives each reader its starting object with the error and body already carried over. It does not
// return null, so callers have to look at the typed fields to learn whether the body was
// understood.
template <class Typed>
std::shared_ptr<Typed> copied(const HttpResponse& response) {
  auto typed = std::make_shared<Typed>();
  typed->setHttpResponse(response);
  return typed;
}

// The reply's body when it is one to read further: no error, and not the
// server's error dictionary.
const Json* readableBody(const HttpResponse& response) {
  // The error dictionary is tested separately below because it can arrive as an ordinary body with
  // errorInfo unset.
  if (response.errorInfo || !response.responseObject) return nullptr;
  const Json& body = *response.responseObject;
  if (body.is_object() && ErrorInfo::isErrorReply(body)) return nullptr;
  // Points into the response's own body, so it may be used only while that response is alive.
  return &body;
}

// A missing key and a null look the same to the caller: both give nullopt.
std::optional<std::string> textAt(const Json& dictionary, const char* key) {
  auto found = dictionary.find(key);
  if (found == dictionary.end() || found->is_null()) return std::nullopt;
  return qk_safeStringWithAnyValue(*found);
}

// The first of the keys the dictionary has as a number.
int64_t countAt(const Json& dictionary, std::initializer_list<const char*> keys) {
  // The order of the keys is their priority. A key holding null, a boolean or a list is passed
  // over for the next one, and the count is 0 when none is left.
  for (const char* key : keys) {
    auto found = dictionary.find(key);
    if (found != dictionary.end() && (found->is_number() || found->is_string())) {
      return qk_integerValueForKey(dictionary, key);
    }
  }
  return 0;
}


}  // namespace listing_replies

using namespace listing_replies;

std::shared_ptr<Folder_Info> Folder_Info::initWithDataDic(const Json& dictionary) {
  if (!dictionary.is_object()) return nullptr;
  auto info = std::make_shared<Folder_Info>();
  info->dir_num = textAt(dictionary, "dir_num");
  info->file_num = textAt(dictionary, "file_num");
  info->size = textAt(dictionary, "size");
  info->mtime = textAt(dictionary, "mtime");
  info->owner = textAt(dictionary, "owner");
  return info;
}

std::shared_ptr<Folder_Info> FolderInfoResponse::_folderInfoWithDictionary(const Json& dictionary) {
  if (!dictionary.is_object()) return nullptr;
  auto type = dictionary.find("type");
  // Only the exact text "error" turns the dictionary away; one without a "type", or with another
  // value there, is read as statistics.
  if (type != dictionary.end() && type->is_string() && *type == "error") return nullptr;
  return Folder_Info::initWithDataDic(dictionary);
}

std::shared_ptr<FolderInfoResponse> FolderInfoResponse::responseWithHttpResponse(
    const HttpResponse& response) {
  // On an error or a body that is not read, folderInfo stays null while the copied response still
  // tells why.
  auto typed = copied<FolderInfoResponse>(response);
  if (!response.errorInfo && response.responseObject)
    typed->folderInfo = _folderInfoWithDictionary(*response.responseObject);
  return typed;
}

bool Revision::truthValue(const std::optional<Json>& value) {
  if (!value) return false;
  if (value->is_boolean()) return value->get<bool>();
  // Compared as a double so that a fraction is not cut to zero first: 0.5 is true.
  if (value->is_number()) return value->get<double>() != 0;
  if (value->is_string()) return qk_platformBoolValue(value->get_ref<const std::string&>());
  return false;
}

// Finds the part after the first "v", then reads it by hand up to the first character that is no
// digit, so "v3.5" gives 3 and trailing text does no harm.
int64_t Revision::versionNumber(const std::optional<std::string>& version) {
  if (!version) return 0;
  const size_t v = version->find('v');
  if (v == std::string::npos) return 0;
  const size_t next = version->find('v', v + 1);
  std::string_view part(*version);
  // For "v12v3", v is 0 and next is 3, so the part is 3 - 0 - 1 = 2 characters long: "12". Without
  // a second "v" it runs to the end.
  part = part.substr(v + 1, next == std::string::npos ? std::string::npos : next - v - 1);
  size_t at = 0;
  while (at < part.size() && std::isspace(static_cast<unsigned char>(part[at]))) ++at;
  bool negative = false;
  // Steps over one sign at most. In "v--3" the second minus is no digit, so the loop below does
  // not run and the result is 0.
  if (at < part.size() && (part[at] == '+' || part[at] == '-')) negative = part[at++] == '-';
  int64_t number = 0;
  for (; at < part.size() && part[at] >= '0' && part[at] <= '9'; ++at) {
    // Saturates rather than overflowing on a hostile text.
    if (number > (INT64_MAX - 9) / 10) return negative ? INT64_MIN : INT64_MAX;
    // The check above keeps this in range: the largest number let through is 922337203685477579,
    // and ten times that plus 9 is still below INT64_MAX.
    number = number * 10 + (part[at] - '0');
  }
  return negative ? -number : number;
}

namespace listing_replies {

// The fields both editions read, after the same edition's entry.
std::shared_ptr<Revision> revisionWith(const Json& attributes, std::shared_ptr<Entry> entry) {
  // A null entry means the edition's entry reader turned the item down, and then there is no
  // revision either, so a revision made here has an entry.
  if (!attributes.is_object() || !entry) return nullptr;
  auto revision = std::make_shared<Revision>();
  revision->entry = std::move(entry);
  revision->version = textAt(attributes, "version");
  revision->user = textAt(attributes, "user");
  revision->op = textAt(attributes, "op");
  // Kept as raw JSON because truthValue() accepts a boolean, a number or a text; a null is dropped
  // and so counts as no tag.
  if (auto found = attributes.find("milestone"); found != attributes.end() && !found->is_null())
    revision->milestone = *found;
  return revision;
}

}  // namespace listing_replies

std::shared_ptr<Revision> Revision::initWithAttributes(const Json& attributes) {
  auto revision = qkm_callEdition(&Revision::initWithAttributesVersionPrivate,
                                  &Revision::initWithAttributesVersionPublic, attributes);
  // The private reading stands in when the edition call gives no result.
  return revision ? *revision : initWithAttributesVersionPrivate(attributes);
}

std::shared_ptr<Revision> Revision::initWithAttributesVersionPrivate(const Json& attributes) {
  auto revision = revisionWith(attributes, Entry::initWithAttributesVersionPrivate(attributes));
  // The public reader puts the same key into milestone_desc instead, so code showing the tag text
  // must read the member that belongs to its edition.
  if (revision) revision->milestoneDesc = textAt(attributes, "milestone_desc");
  return revision;
}

std::shared_ptr<Revision> Revision::initWithAttributesVersionPublic(const Json& attributes) {
  auto revision = revisionWith(attributes, Entry::initWithAttributesVersionPublic(attributes));
  if (!revision) return nullptr;
  revision->milestone_desc = textAt(attributes, "milestone_desc");
  revision->comment = textAt(attributes, "comment");
  auto virus = attributes.find("isvirus");
  // A missing key is ruled out before the iterator is read; a null value then comes out false
  // through truthValue().
  revision->isVirus = virus != attributes.end() && truthValue(*virus);
  return revision;
}

std::shared_ptr<RevisionResponse> RevisionResponse::responseWithHttpResponse(
    const HttpResponse& response) {
  auto typed = qkm_callEdition(&RevisionResponse::responseWithHttpResponseVersionPrivate,
                               &RevisionResponse::responseWithHttpResponseVersionPublic, response);
  return typed ? *typed : responseWithHttpResponseVersionPrivate(response);
}

std::shared_ptr<RevisionResponse> RevisionResponse::responseWithHttpResponseVersionPrivate(
    const HttpResponse& response) {
  auto typed = copied<RevisionResponse>(response);
  const Json* body = readableBody(response);
  if (!body || !body->is_object()) return typed;
  // Read before the list is looked at, so a page that lists no versions still reports its total.
  typed->totalSize = countAt(*body, {"total_size"});
  const Json* list = qk_arrayValueForKey(*body, "content");
  if (!list || list->empty()) return typed;
  std::vector<std::shared_ptr<Revision>> revisions;
  for (const Json& item : *list) {
    // Items that do not read as a revision are left out, so the list can be shorter than
    // "content".
    if (auto revision = Revision::initWithAttributesVersionPrivate(item)) revisions.push_back(revision);
  }
  // If every item was left out, revisions stays nullopt, the same as for an empty page.
  if (!revisions.empty()) typed->revisions = std::move(revisions);
  return typed;
}

std::shared_ptr<RevisionResponse> RevisionResponse::responseWithHttpResponseVersionPublic(
    const HttpResponse& response) {
  auto typed = copied<RevisionResponse>(response);
  if (response.errorInfo) return typed;
  // Set before the body is checked, so without errorInfo even an error dictionary or a body of
  // another shape gives an empty list, not nullopt. Moving it below the check would change that.
  typed->revisions.emplace();
  const Json* body = readableBody(response);
  if (!body || !body->is_array()) return typed;
  for (const Json& item : *body) {
    if (auto revision = Revision::initWithAttributesVersionPublic(item))
      typed->revisions->push_back(revision);
  }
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
  // Set only once the body is known to be a list, which keeps "no categories" (empty) apart from
  // "not readable" (nullopt).
  typed->fileTempleteCatagoryList.emplace();
  for (const Json& item : *list) {
    if (!item.is_object()) continue;
    auto category = std::make_shared<QKFileTempleteCategory>();
    category->catagoryId = textAt(item, "catagoryId");
    category->catagoryName = textAt(item, "catagoryName");
    // A category without a "templateList" is still added below, with no templates in it.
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
        // A negative size is raised to 0 before the cast; otherwise -1 would wrap to
        // 18446744073709551615.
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
  // createdFileModel can stay null although errorInfo is unset, for example when the body is a
  // list, so callers must test it as well.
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
