// The user's bookmarks and the favourite folders that group them.
#include <algorithm>

#include "foundation/values/QKDateHelper.h"
#include "server/requests/QKNewSeverApi.h"
#include "server/requests/QKNewSeverApiParams.h"
#include "server/requests/QKRequestSends.h"

using namespace qk_params;
using namespace qk_sends;

namespace {

// The owner and the current time, which keeps caches from answering.
Json recentParams(const std::optional<std::string>& accountId, const std::optional<std::string>& userId) {
  // Missing ids are sent as empty values instead of being left out. The two recent reads below
  // start from this set, and the picture list adds its own keys to it; the create and delete
  // requests are POSTs and build their parameters without the time.
  return {{"account_id", orEmpty(accountId)},
          {"uid", orEmpty(userId)},
          {"_", qk_timeIntervalStringSince1970()}};
}

}  // namespace

// Turns a page number counted from 1 into the offset sent to the server. Page 3 with 20 per page
// gives (3 - 1) * 20 = 40; page 0 or a negative page is raised to 1 and gives offset 0. Success
// and failure go to separate callbacks.
void QKNewSeverApi::bookmarkListPageIndex(int64_t pageIndex, int64_t pageSize,
                                          ResponseCompletion result,
                                          QKHttpClient::Failure failure) const {
  const int64_t offset = (std::max<int64_t>(pageIndex, 1) - 1) * pageSize;
  const Json params = {{"limit", std::to_string(pageSize)}, {"offset", std::to_string(offset)}};
  sendPair(clientWithPath("/bookmark/list", "GET", params), std::move(result), std::move(failure));
}

void QKNewSeverApi::bookmarkCreate(const Text& neid, ResponseCompletion result,
                                   QKHttpClient::Failure failure) const {
  sendPair(clientWithPath("/bookmark/create", "POST", Json{{"neid", orEmpty(neid)}}),
           std::move(result), std::move(failure));
}

// The ids go out as pairs repeated under "ids[]", unlike deleteBookMarkWithBookMarkIds and
// deleteRecentInfosWithAccountAId, which put the whole list into one joined value. The two forms
// are not interchangeable without a matching change on the server. An empty list is not stopped
// here.
void QKNewSeverApi::bookmarkDelete(const std::vector<std::string>& ids, ResponseCompletion result,
                                   QKHttpClient::Failure failure) const {
  sendPair(clientWithPath("/bookmark/delete", "POST", repeatedPairs("ids[]", ids)),
           std::move(result), std::move(failure));
}

void QKNewSeverApi::createFavoriteFolderWithName(const Text& name,
                                                 ResponseCompletion completion) const {
  sendPlain(clientWithPath("/favorite/create", "POST", Json{{"name", orEmpty(name)}}),
           std::move(completion));
}

void QKNewSeverApi::updateFavoriteFolderWithFavoriteId(const Text& favoriteId, const Text& name,
                                                       ResponseCompletion completion) const {
  sendPlain(clientWithPath("/favorite/update", "POST",
                          Json{{"id", orEmpty(favoriteId)}, {"name", orEmpty(name)}}),
           std::move(completion));
}

void QKNewSeverApi::deleteFavoriteFolderWithFavoriteId(const Text& favoriteId,
                                                       ResponseCompletion completion) const {
  sendPlain(clientWithPath("/favorite/delete", "POST", Json{{"id", orEmpty(favoriteId)}}),
           std::move(completion));
}

// Uses the same path as bookmarkCreate but also says which folder the bookmark goes into, and can
// ask for that folder to be created in the same request.
void QKNewSeverApi::createBookmarkWithFavoriteId(const Text& favoriteId, const Text& neid,
                                                 bool createFavoriteFolder,
                                                 const Text& favoriteFolderName,
                                                 ResponseCompletion completion) const {
  Json params = {{"favorite_id", orEmpty(favoriteId)},
                 {"neid", orEmpty(neid)},
                 {"need_create_favorite", boolText(createFavoriteFolder)}};
  // The name goes along only when a folder is to be created; otherwise favoriteFolderName is
  // ignored, even if the caller filled it.
  if (createFavoriteFolder) params["name"] = orEmpty(favoriteFolderName);
  sendPlain(clientWithPath("/bookmark/create", "POST", params), std::move(completion));
}

// Takes the file's neid, not a bookmark id, so the caller needs to know neither the bookmarks of
// the file nor the folders they are in.
void QKNewSeverApi::deleteFavoriteFromAllFoldersWithFileModelNeid(
    const Text& neid, ResponseCompletion completion) const {
  sendPlain(clientWithPath("/bookmark/delete_by_neid", "POST", Json{{"neid", orEmpty(neid)}}),
           std::move(completion));
}

// The caller supplies finished JSON text. It is sent as a single form value without being parsed
// or checked here, so malformed text is noticed by the server at the earliest.
void QKNewSeverApi::createBookMarksWithJsonString(const Text& json,
                                                  ResponseCompletion completion) const {
  sendPlain(clientWithPath("/user/bookmark/batch_create", "POST", Json{{"json", orEmpty(json)}}),
           std::move(completion));
}

// Sent as a GET with the joined ids under the singular key "id", whereas bookmarkDelete posts its
// ids to another path.
void QKNewSeverApi::deleteBookMarkWithBookMarkIds(const std::vector<std::string>& ids,
                                                  ResponseCompletion completion) const {
  sendPlain(clientWithPath("/user/bookmark/delete", "GET", Json{{"id", joinedValue(ids)}}),
           std::move(completion));
}

// The page index is passed on as given, with no lower bound and no conversion to an offset, so
// bookmarkListPageIndex's counting rule does not apply here.
void QKNewSeverApi::listBookMarkWithBookMarkType(int64_t type, int64_t pageIndex,
                                                 int64_t pageNumber, const Text& orderBy,
                                                 const Text& sort,
                                                 ResponseCompletion completion) const {
  Json params = {{"type", std::to_string(type)},
                 {"p", std::to_string(pageIndex)},
                 {"n", std::to_string(pageNumber)}};
  // An empty order or sort leaves its key out of the request altogether, unlike the ids elsewhere
  // in this file, which are sent empty.
  setWhenNotEmpty(params, "order", orderBy);
  setWhenNotEmpty(params, "sort", sort);
  sendPlain(clientWithPath("/user/bookmark/list", "GET", params), std::move(completion));
}

void QKNewSeverApi::listFavoriteFoldersWithCompletion(ResponseCompletion completion) const {
  // The constant picks which maker turns the response into a typed reply. It must fit the path
  // requested, because the completion receives whatever that maker builds; the other sendMade
  // calls follow the same pattern.
  sendMade(clientWithPath("/favorite/list", "GET", std::nullopt), replyMakers(),
           QKReplyMakers::kFavoriteFolerListResponse, std::move(completion));
}

// Asks the same path as bookmarkListPageIndex, narrowed to one folder. The offset counts entries,
// not pages: for the third page of 20 the caller passes 40 itself.
void QKNewSeverApi::listBookmarkWithFavoriteId(const Text& favoriteId, int64_t offset,
                                               int64_t limit, ResponseCompletion completion) const {
  const Json params = {{"favorite_id", orEmpty(favoriteId)},
                       {"offset", std::to_string(offset)},
                       {"limit", std::to_string(limit)}};
  sendMade(clientWithPath("/bookmark/list", "GET", params), replyMakers(),
           QKReplyMakers::kBookmarkListResponse, std::move(completion));
}

void QKNewSeverApi::listRecentInfoWithAccountAId(const Text& accountId, const Text& userId,
                                                 ResponseCompletion completion) const {
  sendMade(clientWithPath("/recent/list", "GET", recentParams(accountId, userId)), replyMakers(),
           QKReplyMakers::kRecentInfoListResponse, std::move(completion));
}

void QKNewSeverApi::listPictureFileModelsWithRecentInfoId(const Text& recentInfoId,
                                                          const Text& accountId,
                                                          const Text& userId, int64_t offset,
                                                          int64_t limit,
                                                          ResponseCompletion completion) const {
  // Not const, because the id and the range of the sub-list are added to the common parameters
  // before sending.
  Json params = recentParams(accountId, userId);
  params["id"] = orEmpty(recentInfoId);
  params["offset"] = std::to_string(offset);
  params["limit"] = std::to_string(limit);
  sendMade(clientWithPath("/recent/sub_list", "GET", params), replyMakers(),
           QKReplyMakers::kRecentPictureListResponse, std::move(completion));
}

void QKNewSeverApi::createRecentInfoWithAccountAId(const RecentInfoCreation& info,
                                                   ResponseCompletion completion) const {
  Json params = {{"account_id", orEmpty(info.accountId)},
                 {"uid", orEmpty(info.userId)},
                 {"nsid", orEmpty(info.nsid)},
                 {"fileType", std::to_string(info.recentInfoType)}};
  // The type decides which fields count. A share link sends its URL and description and ignores
  // any neids; other types send the neids and ignore the delivery fields.
  if (info.recentInfoType == kRecentShareLinkType) {
    params["deliveryUrl"] = orEmpty(info.deliveryURL);
    params["deliverydescription"] = orEmpty(info.deliveryDescription);
  } else if (!info.neids.empty()) {
    // Despite the brackets in the key, this is one joined value. With no neids the key is absent,
    // so the server can tell "no files given" from an empty value.
    params["neids[]"] = joinedValue(info.neids);
  }
  sendMade(clientWithPath("/recent/create", "POST", params), replyMakers(),
           QKReplyMakers::kRecentInfoCreateResponse, std::move(completion));
}

void QKNewSeverApi::deleteRecentInfosWithAccountAId(
    const Text& accountId, const Text& userId,
    const std::optional<std::vector<std::string>>& recentIds,
    ResponseCompletion completion) const {
  Json params = {{"account_id", orEmpty(accountId)}, {"uid", orEmpty(userId)}};
  // An absent list and an empty one differ: without a list the request names just the account and
  // user, while an empty list still sends "ids[]" with nothing joined in it. Callers must not swap
  // one for the other.
  if (recentIds) params["ids[]"] = joinedValue(*recentIds);
  sendMade(clientWithPath("/recent/delete", "POST", params), replyMakers(),
           QKReplyMakers::kRecentInfoDeleteResponse, std::move(completion));
}
