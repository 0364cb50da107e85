/*
 * Turns a finished HTTP reply into the typed result of one kind of call. Each factory puts the
 * generic reply into a new typed object and fills the typed fields only if there is no error and
 * the body has the expected shape. The object is returned either way, so a caller never gets null
 * and tells failure by the error info or by fields left unset. Most bodies come from the parsed
 * responseObject, while the domain results parse the reply's text and the version and file results
 * use its raw bytes. NetworkParam, at the end, bundles the inputs of a request instead.
 */
#include "transport/QKTypedResponses.h"

#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/NSPropertyListSerialization.h"

namespace {

// Keeps an absent key apart from an explicit null: {} gives nullopt, while {"cursor": null} gives
// an optional that holds a JSON null.
std::optional<Json> replyValue(const Json& d, const char* key) {
  auto it = d.find(key);
  if (it == d.end()) return std::nullopt;
  return *it;
}

// Copies the whole reply first, so that the error info travels with the typed object even when the
// factory fills in nothing more.
template <class Response>
std::shared_ptr<Response> copied(const HttpResponse& response) {
  auto typed = std::make_shared<Response>();
  typed->setHttpResponse(response);
  return typed;
}

// Accepts a null pointer, and converts nothing: a number gives nullopt, not its digits.
std::optional<std::string> textOf(const Json* value) {
  if (value && value->is_string()) return value->get<std::string>();
  return std::nullopt;
}

}  // namespace

std::shared_ptr<EntryResponse> EntryResponse::responseWithHttpResponse(
    const HttpResponse& response) {
  auto typed = copied<EntryResponse>(response);
  if (!response.errorInfo && ErrorInfo::isNonErrorDictionary(response.responseObject)) {
    typed->entry = Entry::initWithAttributes(*response.responseObject);
  }
  return typed;
}

// Spares the copy of the reply for a caller that is done with it.
std::shared_ptr<EntryResponse> EntryResponse::responseWithHttpResponse(HttpResponse&& response) {
  auto typed = std::make_shared<EntryResponse>();
  if (!response.errorInfo && ErrorInfo::isNonErrorDictionary(response.responseObject)) {
    typed->entry = Entry::initWithAttributes(*response.responseObject);
  }
  // Must come after the entry is built, because the move takes the body out of response.
  typed->setHttpResponse(std::move(response));
  return typed;
}

// errorInfos has three readings: unset when the call itself failed, empty when no element failed,
// and otherwise one ErrorInfo per element of "failed", in the reply's order.
std::shared_ptr<BatchResponse> BatchResponse::responseWithHttpResponse(
    const HttpResponse& response) {
  auto typed = copied<BatchResponse>(response);
  if (response.errorInfo) return typed;
  // Set before the body is checked, so a reply without a usable dictionary gives an empty list and
  // not an unset one.
  typed->errorInfos.emplace();
  if (!ErrorInfo::isNonErrorDictionary(response.responseObject)) return typed;
  if (const Json* failed = qk_arrayValueForKey(*response.responseObject, "failed")) {
    for (const Json& element : *failed) {
      typed->errorInfos->push_back(qk_initWithDataDic<ErrorInfo>(element));
    }
  }
  return typed;
}

std::shared_ptr<DeltaResponse> DeltaResponse::responseWithHttpResponse(
    const HttpResponse& response) {
  auto typed = copied<DeltaResponse>(response);
  if (!response.errorInfo && response.responseObject) {
    typed->updateWithDictionary(*response.responseObject);
  }
  return typed;
}

// Replaces all the fields together: a later {"has_more": false} also clears the cursor held
// before. An error dictionary changes nothing.
void DeltaResponse::updateWithDictionary(const Json& dictionary) {
  if (!ErrorInfo::isNonErrorDictionary(dictionary)) return;
  cursor = replyValue(dictionary, "cursor");
  hasMore = replyValue(dictionary, "has_more");
  isReset = replyValue(dictionary, "reset");
  count = replyValue(dictionary, "count");
  // A missing "entries" is passed on as a JSON null, so entrys is replaced in that case too.
  entrys = Entries::initWithAttributes(dictionary.value("entries", Json()));
}

std::shared_ptr<CommitResponse> CommitResponse::responseWithHttpResponse(
    const HttpResponse& response) {
  auto typed = copied<CommitResponse>(response);
  // The test here is for a plain object, not isNonErrorDictionary() as in the entry, batch and
  // delta results.
  if (response.errorInfo || !response.responseObject || !response.responseObject->is_object()) {
    return typed;
  }
  const Json& d = *response.responseObject;
  // From here on an empty list means that the reply asked for no block; unset means that there was
  // no reply to read.
  typed->neededBlock.emplace();
  typed->uploadId = replyValue(d, "upload_id");
  if (const Json* blocks = qk_arrayValueForKey(d, "needed_block")) {
    for (const Json& block : *blocks) typed->neededBlock->push_back(block);
  }
  // Independent of the block list: a reply may name blocks and carry no metadata, and then entry
  // is left as constructed.
  if (const Json* metadata = qk_dictionaryValueForKey(d, "metadata")) {
    typed->entry = Entry::initWithAttributes(*metadata);
  }
  return typed;
}

std::shared_ptr<RegionResponse> RegionResponse::responseWithHttpResponse(
    const HttpResponse& response) {
  auto typed = copied<RegionResponse>(response);
  if (!response.errorInfo && response.responseObject && response.responseObject->is_object()) {
    typed->setRegion(*response.responseObject);
  }
  return typed;
}

void RegionResponse::setRegion(const Json& d) {
  if (!d.is_object()) return;
  domain = replyValue(d, "domain");
  regionId = replyValue(d, "id");
  name = replyValue(d, "name");
  protocol = replyValue(d, "protocol");
  weight = replyValue(d, "weight");
  const auto protocolText = textOf(protocol ? &*protocol : nullptr);
  // Without a text protocol serverPath keeps its earlier value, although the fields above have
  // already been replaced.
  if (!protocolText) return;
  serverPath = *protocolText + textOf(domain ? &*domain : nullptr).value_or("");
}

std::shared_ptr<GetFileResponse> GetFileResponse::responseWithHttpResponse(
    const HttpResponse& response) {
  auto typed = copied<GetFileResponse>(response);
  // On an error data is not set, so the body of an error reply is not taken for the file's
  // content.
  if (!response.errorInfo) typed->data = response.responseData;
  return typed;
}

// Never returns null; anything but a dictionary gives a Version with no field set. Values keep
// their JSON type, so forceUpdate is not turned into a bool here.
std::shared_ptr<Version> Version::initWithAttributes(const Json& d) {
  auto version = std::make_shared<Version>();
  if (!d.is_object()) return version;
  version->url = replyValue(d, "url");
  version->bundleIdentifier = replyValue(d, "bundleIdentifier");
  version->bundleVersion = replyValue(d, "bundleVersion");
  version->forceUpdate = replyValue(d, "forceUpdate");
  version->lastForceUpdateVersion = replyValue(d, "lastForceUpdateVersion");
  version->title = replyValue(d, "title");
  version->message = replyValue(d, "message");
  return version;
}

std::shared_ptr<VersionResponse> VersionResponse::responseWithHttpResponse(
    const HttpResponse& response) {
  auto typed = copied<VersionResponse>(response);
  if (response.errorInfo || !response.responseData) return typed;
  std::optional<Json> plist =
      platform::NSPropertyListSerialization::propertyListWithData(*response.responseData);
  // A body that does not parse becomes a JSON null and so an empty Version. An unset version
  // therefore means an error or no body.
  typed->version = Version::initWithAttributes(plist.value_or(Json()));
  return typed;
}

std::shared_ptr<QKDomainNode> QKDomainNode::withDictionary(const Json& d) {
  auto node = std::make_shared<QKDomainNode>();
  if (!d.is_object()) return node;
  // contains() comes first because at() throws for a missing key. Values that are not texts are
  // dropped, unlike in Version.
  auto read = [&d](const char* key) { return textOf(d.contains(key) ? &d.at(key) : nullptr); };
  node->name = read("dnName");
  node->domain = read("domain");
  node->host = read("host");
  node->timeSid = read("timesid");
  node->type = read("type");
  return node;
}

std::shared_ptr<QKDomainConfigResponse> QKDomainConfigResponse::responseWithHttpResponse(
    const HttpResponse& response) {
  auto typed = copied<QKDomainConfigResponse>(response);
  if (response.errorInfo || !response.response) return typed;
  std::optional<Json> object = qk_jsonObject(*response.response);
  if (object && object->is_array()) {
    // Of an array only the first element counts, and an empty one ends as no object. The element
    // is copied into a temporary before object, which owns it, is overwritten.
    object = object->empty() ? std::nullopt : std::optional<Json>((*object)[0]);
  }
  if (!object || !object->is_object()) return typed;
  auto name = object->find("name");
  // Any other name leaves domainLoginEnabled as constructed, whatever its value.
  if (name == object->end() || *name != "domain_login_enable") return typed;
  // A number counts by its digits; anything else but a text is false.
  const Json value = object->value("value", Json());
  if (value.is_string()) {
    typed->domainLoginEnabled = qk_boolValue(value.get<std::string>());
  } else if (value.is_number()) {
    // dump() turns the number 1 into "1", so it is judged by the same rule as the text "1". A JSON
    // true is neither text nor number and is not taken.
    typed->domainLoginEnabled = qk_boolValue(value.dump());
  }
  return typed;
}

std::shared_ptr<QKDomainListResponse> QKDomainListResponse::responseWithHttpResponse(
    const HttpResponse& response) {
  auto typed = copied<QKDomainListResponse>(response);
  if (response.errorInfo || !response.response) return typed;
  std::optional<Json> list = qk_jsonObject(*response.response);
  if (!list || !list->is_array()) return typed;
  // An array makes the list exist even when it is empty; any other body leaves it unset.
  typed->domainList.emplace();
  for (const Json& element : *list) {
    // Elements that are not objects are skipped, so [{...}, 5] gives one node.
    if (element.is_object()) typed->domainList->push_back(QKDomainNode::withDictionary(element));
  }
  return typed;
}

std::shared_ptr<QKUserODCManageResponse> QKUserODCManageResponse::responseWithHttpResponse(
    const HttpResponse& response) {
  auto typed = copied<QKUserODCManageResponse>(response);
  if (!response.errorInfo && response.responseObject && response.responseObject->is_object()) {
    typed->managed = qk_boolValueForKey(*response.responseObject, "isManaged");
  }
  return typed;
}

// Takes its arguments by value and moves them in, so the param shares ownership of the session and
// environment. Nothing is checked: missing texts and null pointers are kept as given.
std::shared_ptr<NetworkParam> NetworkParam::initWithServer(
    std::optional<std::string> server,
    std::optional<std::string> fileServer,
    std::optional<std::string> sessionId,
    std::shared_ptr<QKSession> signedIn,
    std::shared_ptr<QKHttpClient::Environment> environment) {
  auto param = std::make_shared<NetworkParam>();
  param->signedIn = std::move(signedIn);
  param->environment = std::move(environment);
  param->server = std::move(server);
  param->fileServer = std::move(fileServer);
  param->sessionId = std::move(sessionId);
  return param;
}
