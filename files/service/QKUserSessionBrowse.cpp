/*
 * Walks folders over the request layer and remembers the successful listings, so that a caller can
 * step back, step forward or repeat the current one. A browse trims the history before it asks the
 * server and appends an entry only when a reply without an error arrives. The steps back and
 * forward move the index first and then repeat the stored entry through one shared helper. All of
 * these read the switches in browsePathParameter, while the plain listing, with or without
 * waiting, uses fixed switches and leaves the history alone. A logout clears the history, the
 * index and the switches together.
 */
#include "files/service/QKUserSessionBrowse.h"

#include "account/session/QKUserInfo.h"
#include "account/session/QKUserSession.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/runtime/ClassBuilder.h"
#include "server/api/QKNetWork.h"
#include "server/requests/QKNewSeverApi.h"
#include "transport/Entry.h"
#include "transport/QKTypedResponses.h"

QK_CLASS(BrowsePathParameter, platform::Object);
QK_CLASS(QKBrowseObject, platform::Object);
QK_CLASS(QKUserSessionBrowse, platform::Object);

namespace {

using Text = std::optional<std::string>;

// A reply's field as text: a text as it is, a number or flag written out.
Text textOf(const std::optional<Json>& value) {
  if (!value || value->is_null()) return std::nullopt;
  if (value->is_string()) return value->get<std::string>();
  // Strings are taken out above because dump() would keep their JSON quotes. A number 42 becomes
  // "42" and a flag becomes "true".
  return value->dump();
}

// The listing of the folder with the session's switches.
QKNewSeverApi::MetadataListing browseListing(const BrowsePathParameter& p, QKFileRef folder) {
  // The folder reference comes from the caller, so the same switches serve a new browse and a
  // stored history entry alike.
  return {.file = std::move(folder),
          .isIncludeDel = p.IsIncludeDel,
          .strType = p.contentType,
          .withSeed = p.with_seed,
          .list = p.list,
          .limit = p.limit,
          .offset = p.offset,
          .sortBy = p.sortBy,
          .orderBy = p.orderBy};
}

}  // namespace

// Fills in only the three given values. The caller sets path_type, from and prefix_neid
// afterwards, and requestAgain needs them to reach the same folder.
std::shared_ptr<QKBrowseObject> QKBrowseObject::initWithPath(const Text& path, int32_t browseType,
                                                             const Text& searchContent) {
  auto entry = std::make_shared<QKBrowseObject>();
  entry->path = path;
  entry->type = browseType;
  entry->searchContent = searchContent;
  return entry;
}

std::shared_ptr<QKUserSessionBrowse> QKUserSessionBrowse::shareUserSession() {
  static const std::shared_ptr<QKUserSessionBrowse> session = std::make_shared<QKUserSessionBrowse>();
  return session;
}

QKUserSessionBrowse::QKUserSessionBrowse() {
  // Posted by the logout itself, before it clears the session.
  platform::NSNotificationCenter::defaultCenter().addObserver(
      this, QKUserSession::kLogoutNotification, [this](const platform::NSNotification&) {
        browseHistory.clear();
        currentBrowseIndex = -1;
        initBrowePathParameter();
      });
}

QKUserSessionBrowse::~QKUserSessionBrowse() {
  platform::NSNotificationCenter::defaultCenter().removeObserver(this);
}

// Reads the hosts and the session id at every call, so a request made after a new login carries
// the new id.
std::shared_ptr<QKNewSeverApi> QKUserSessionBrowse::getQKNewServerApi() const {
  auto facade = QKNetWork::shardstance();
  auto api = QKNewSeverApi::initWithServer(facade->hostUrl(), facade->fileHostUrl(),
                                           QKUserSession::shareUserSession().sessionid(),
                                           facade->signedIn(), facade->transportEnvironment());
  api->setReplyMakers(facade->replyMakers());
  return api;
}

void QKUserSessionBrowse::initBrowePathParameter() {
  // Puts a new object in place instead of resetting fields, so a pointer kept to the former
  // switches no longer affects later requests.
  browsePathParameter = std::make_shared<BrowsePathParameter>();
}

// Lists with fixed switches: up to 1000 entries from offset "0", without deleted ones. Changes to
// browsePathParameter have no effect here.
void QKUserSessionBrowse::browsePath(const Text& path, const Text& pathType, const Text& from,
                               const Text& prefixNeid, const Text& contentType, Response result) {
  QKNewSeverApi::MetadataListing listing{
      .file = QKFileRef{.path = path,
                        .pathType = selectPathType(pathType),
                        .from = from.value_or(""),
                        .prefixNeid = prefixNeid,
                        .neid = ""},
      .isIncludeDel = false,
      .strType = contentType,
      .withSeed = false,
      .list = true,
      .limit = 1000,
      .offset = "0",
      .sortBy = "asc",
      .orderBy = "name"};
  getQKNewServerApi()->metaDatawithPathTypeWithPathWithNeid(
      listing, [result](const std::shared_ptr<EntryResponse>& reply) {
        if (result) result(reply);
      });
}

// Turns the callback overload into a waiting call by running the main queue until the reply is in
// or the limit has passed.
std::shared_ptr<EntryResponse> QKUserSessionBrowse::browsePath(const Text& path, const Text& pathType,
                                                         const Text& from, const Text& prefixNeid,
                                                         const Text& contentType) {
  if (!platform::isMainThread()) return nullptr;  // its reply could never come
  // The outer optional tells "no reply yet" from a reply that is itself null. It is shared with
  // the callback, so a reply that comes after the time limit still writes to live memory.
  auto answer = std::make_shared<std::optional<std::shared_ptr<EntryResponse>>>();
  browsePath(path, pathType, from, prefixNeid, contentType,
             [answer](const std::shared_ptr<EntryResponse>& reply) { *answer = reply; });
  platform::MainQueue::shared().runUntil([answer] { return answer->has_value(); }, kWaitLimit);
  return answer->value_or(nullptr);
}

void QKUserSessionBrowse::browsePathWithHistory(const Text& path, int32_t browseType,
                                          const Text& sarchContent, Response respose) {
  const auto& p = *browsePathParameter;
  // A missing current entry or a different path type starts a new history, so the entries kept
  // together belong to one path type. This also brings the index from -1 back to 0 after a logout.
  auto current = getCurrentBrowseObject();
  if (!current || current->path_type != p.path_type) {
    browseHistory.clear();
    currentBrowseIndex = 0;
  }
  // Drops what lies ahead of the current entry. With {"/docs", "/into"} and index 0, the entry at
  // 1 goes and "/docs" stays. This happens before the request, so it holds whatever the server
  // answers.
  if (currentBrowseIndex + 1 < static_cast<long>(browseHistory.size()) && browseHistory.size() > 1) {
    browseHistory.erase(browseHistory.begin() + currentBrowseIndex + 1, browseHistory.end());
  }
  // A search returns from here without adding an entry, though the trimming above has already
  // taken place.
  if (browseType != 0) {
    QKNewSeverApi::TitleSearch search{
        .file = QKFileRef{.path = path, .pathType = p.path_type, .from = p.from, .prefixNeid = p.prefix_neid},
        .orderBy = p.orderBy,
        .content = sarchContent};
    getQKNewServerApi()->searchWithPathType(search, [respose](const auto& reply) {
      if (respose) respose(reply);
    });
    return;
  }
  const auto listing = browseListing(
      p, QKFileRef{.path = path,
                   .pathType = p.path_type,
                   .from = p.from.value_or(""),
                   .prefixNeid = p.prefix_neid.value_or(""),
                   .neid = ""});
  // The reply may outlive this object. A weak pointer lets the callback still answer the caller
  // and merely skip the history.
  std::weak_ptr<QKUserSessionBrowse> weak = sharedAs<QKUserSessionBrowse>();
  // Copied now, because the switches may be changed or replaced before the reply comes, and the
  // entry must carry the type that was asked for.
  const Text pathType = p.path_type;
  getQKNewServerApi()->metaDatawithPathTypeWithPathWithNeid(
      listing, [weak, sarchContent, pathType, respose](const std::shared_ptr<EntryResponse>& reply) {
        auto self = weak.lock();
        if (self && reply && !reply->errorInfo) {
          // The entry takes its path from the reply, not from the request. Its type is 0 because
          // only listings get this far.
          auto entry = QKBrowseObject::initWithPath(textOf(reply->entry->path), 0, sarchContent);
          entry->path_type = pathType;
          entry->from = textOf(reply->entry->from);
          entry->prefix_neid = textOf(reply->entry->prefix_neid);
          self->browseHistory.push_back(entry);
          self->currentBrowseIndex = static_cast<long>(self->browseHistory.size()) - 1;
        }
        if (respose) respose(reply);
      });
}

// Repeats a stored entry with the entry's own location and the present switches. It changes
// neither the history nor the index.
void QKUserSessionBrowse::requestAgain(const std::shared_ptr<QKBrowseObject>& entry, Response respose) {
  const auto& p = *browsePathParameter;
  auto answer = [respose](const std::shared_ptr<EntryResponse>& reply) {
    if (respose) respose(reply);
  };
  if (entry->type == 0) {
    getQKNewServerApi()->metaDatawithPathTypeWithPathWithNeid(
        browseListing(p, QKFileRef{.path = entry->path,
                                   .pathType = entry->path_type,
                                   .from = entry->from,
                                   .prefixNeid = entry->prefix_neid,
                                   .neid = ""}),
        answer);
    return;
  }
  // A repeated search does not use the entry's from. In "share_out" it sends the uid of
  // loginUserinfo if there is one, and otherwise no value.
  Text from;
  if (entry->path_type == "share_out" && loginUserinfo) from = loginUserinfo->uid;
  QKNewSeverApi::TitleSearch search{
      .file = QKFileRef{.path = entry->path, .pathType = entry->path_type, .from = from,
                        .prefixNeid = entry->prefix_neid},
      .orderBy = p.orderBy,
      .content = entry->searchContent};
  getQKNewServerApi()->searchWithPathType(search, answer);
}

void QKUserSessionBrowse::goForword(Response respose) {
  // The size is cast to long so that the index, which can be -1, is compared as a signed number.
  // With two entries and index 1, 1 + 1 >= 2 ends the walk.
  if (browseHistory.empty() || currentBrowseIndex + 1 >= static_cast<long>(browseHistory.size())) {
    if (respose) respose(nullptr);
    return;
  }
  ++currentBrowseIndex;
  requestAgain(browseHistory[currentBrowseIndex], std::move(respose));
}

void QKUserSessionBrowse::goBack(Response respose) {
  if (browseHistory.empty() || currentBrowseIndex <= 0) {
    if (respose) respose(nullptr);
    return;
  }
  // The index moves before the request goes out, so getRemoteCurrentPath gives the earlier folder
  // at once.
  --currentBrowseIndex;
  requestAgain(browseHistory[currentBrowseIndex], std::move(respose));
}

void QKUserSessionBrowse::refresh(Response respose) {
  // With nothing browsed yet, a refresh becomes a first browse of the root and is recorded like
  // one.
  if (browseHistory.empty()) return browsePathWithHistory("/", 0, std::nullopt, std::move(respose));
  // Relies on the index being in range whenever the history has entries: an append sets it to the
  // last one, and the steps stop at both ends.
  requestAgain(browseHistory[currentBrowseIndex], std::move(respose));
}

std::string QKUserSessionBrowse::getRemoteCurrentPath() const {
  auto current = getCurrentBrowseObject();
  return current ? current->path.value_or("") : "";
}

std::shared_ptr<QKBrowseObject> QKUserSessionBrowse::getCurrentBrowseObject() const {
  // An empty history may go with index 0, as at the start, or with -1 after a logout, so both the
  // size and the index are checked.
  if (browseHistory.empty() || currentBrowseIndex < 0 ||
      currentBrowseIndex >= static_cast<long>(browseHistory.size())) {
    return nullptr;
  }
  return browseHistory[currentBrowseIndex];
}
