// Favourites, favourite folders and recent records.
#include <algorithm>
#include <utility>

#include "account/session/QKLoginModel.h"
#include "app/framework/QKMEdition.h"
#include "commonuse/model/QKCommonUseCreateRecentInfoParams.h"
#include "commonuse/model/QKCommonUseFavoriteFolder.h"
#include "commonuse/model/QKCommonUseRecentInfo.h"
#include "commonuse/model/QKCommonUseResponses.h"
#include "files/model/QKFileListModel.h"
#include "foundation/util/QKUtil.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "server/api/QKNetWork.h"
#include "server/api/QKNetWorkListingSupport.h"
#include "server/api/QKNetWorkSupport.h"

using namespace qk_common_use_ops;

namespace {

// The model itself travels as the notification's object. Only the single-file paths,
// collectFileModel(model, completion) and cancelCollectFileModel, post it, in each case after
// calling the completion; the calls that take a list of models change records without posting.
void postFavouriteChangeOf(const std::shared_ptr<QKFileListModel>& model) {
  platform::NSNotificationCenter::defaultCenter().postNotificationName(
      QKNetWork::kCollectionOfFileChangeNotification, model);
}

// The flag is text, not a boolean, and is written exactly as given: the bulk collect passes "1",
// while the single collect and the recent-record lookup pass the bookmark id itself. Code that
// reads is_bookmark must therefore not compare it with "1" alone.
void markFavourite(QKFileListModel& model, const std::string& bookmarkId, const std::string& flag) {
  model.bookmarkId = bookmarkId;
  model.is_bookmark = flag;
}

// The flag becomes the text "0" rather than an empty text, while the id becomes empty. Later
// cancel calls drop a record with a blank bookmarkId when they gather ids, so a cleared record is
// not sent again.
void clearFavourite(QKFileListModel& model) {
  model.is_bookmark = "0";
  model.bookmarkId = "";
}

// Whether the reply's list under the key reads: a dictionary whose key is
// absent (an empty list) or holds a list.
bool commonListReads(const HttpResponse& response, const char* key) {
  // A missing object, or a body that is not a dictionary, does not read. For the key "content", {}
  // passes, {"content": []} passes, and {"content": null} or {"content": "x"} fails, because a
  // null that is present is not an array.
  const std::optional<Json>& object = response.responseObject;
  if (!object || !object->is_object()) return false;
  // The contains test has to come first: the subscript on a const Json object requires the key to
  // exist.
  return !object->contains(key) || (*object)[key].is_array();
}

// Turns an unset list into an empty one, so callers that report success hand over a list and never
// an unset value. Run commonListReads first, or a malformed list could pass for an empty one.
template <class List>
List commonListOrEmpty(const std::optional<List>& list) {
  return list.value_or(List());
}

// The reader of a page of file records: the reply's error, an unreadable
// list, or the page with whether more follow.
template <class Page>
std::function<void(const std::shared_ptr<HttpResponse>&)> filePageReader(
    std::shared_ptr<const QKSession> session,
    QKNetWork::PageCompletion completion) {
  // The session is held by shared pointer, so it is still there when the reply arrives, even if
  // the caller has let go of its own. The checks run in order: no typed reply gives a blank error,
  // a reply with an error gives that error, and an unreadable "content" gives the unreadable-reply
  // error. On each failure the page is unset and the more-follows flag is false.
  return [session, completion](const std::shared_ptr<HttpResponse>& response) {
    auto page = qk_replyAs<Page>(response);
    if (!page || page->errorInfo) {
      return completeOnce(*session, completion, false, page ? page->errorInfo : QKNetWork::Error(),
                          false, std::nullopt);
    }
    if (!commonListReads(*page, "content")) {
      return completeOnce(*session, completion, false, QKNetWorkCompletion::unreadableReplyError(),
                          false, std::nullopt);
    }
    // An absent "content" reaches this point as success with zero files, and hasMoreData is passed
    // on as the reply gave it.
    completeOnce(*session, completion, true, QKNetWork::Error(), page->hasMoreData,
                 std::optional<QKNetWork::Files>(commonListOrEmpty(page->fileModels)));
  };
}

// The reply's parsed object, else its text parsed.
std::optional<Json> favouriteReplyBody(const HttpResponse& response) {
  // The object may be of any JSON kind, so each caller tests for the dictionary or array it
  // expects before reading. The result is empty if neither source gives JSON.
  if (response.responseObject) return response.responseObject;
  return QKUtil::stringToDictionary(response.response);
}

}  // namespace

// Favourites ------------------------------------------------------------------------

void QKNetWork::collectFileModel(const platform::ObjectPtr& model, FileCompletion completion) {
  // The cast yields null both for a null model and for an object of another class; either way the
  // caller gets a failure with a blank error and no request is sent.
  auto file = std::dynamic_pointer_cast<QKFileListModel>(model);
  if (!file) return completeOnce(session(), completion, false, File(), Error());
  // Work goes on with a copy, so the caller's record is never changed here. The copy carries the
  // new bookmark id, and it is what both the completion and the notification deliver.
  auto copy = std::make_shared<QKFileListModel>();
  copy->setValueWithAnotherFileModel(*file);
  getNewSeverApi()->bookmarkCreate(
      sentText(copy->neid),
      [copy, completion, session = signedIn()](const std::shared_ptr<HttpResponse>& response) {
        if (response && response->errorInfo) {
          return completeOnce(*session, completion, false, File(), response->errorInfo);
        }
        const std::optional<Json> body = response ? favouriteReplyBody(*response) : std::nullopt;
        // The reply must name the same neid that was sent, or it counts as a failure: with "42"
        // sent, a reply for "43" leaves the copy unmarked. The dictionary test runs before the key
        // is read, since the body may be absent or an array.
        if (!body || !body->is_object() ||
            qk_stringValueForKey(*body, "neid") != sentText(copy->neid).value_or("")) {
          return completeOnce(*session, completion, false, File(), Error());
        }
        const std::string id = qk_stringValueForKey(*body, "id");
        // The copy is marked before the completion and the notification, so both receive it
        // already updated. The id fills both fields here, so is_bookmark holds the id rather than
        // "1".
        markFavourite(*copy, id, id);
        completeOnce(*session, completion, true, copy, Error());
        postFavouriteChangeOf(copy);
      },
      [completion, session = signedIn()](const Error& error) {
        completeOnce(*session, completion, false, File(), error);
      });
}

void QKNetWork::collectFileModels(const Files& models, FlagCompletion completion) {
  if (models.empty()) return completeOnce(session(), completion, false, Error());
  // The user id is read once, before the loop, so all entries of one request carry the same owner,
  // or an empty text when the login has none.
  const std::string userId = loginRecord().userId.value_or("");
  Json entries = Json::array();
  for (const auto& model : models) {
    if (!model) continue;
    // Each inner pair starts with a text, so the braces build a JSON object, not a nested array.
    // Missing optional fields are sent as empty texts, which keeps the same seven keys in each
    // entry. The file's path serves as the title.
    entries.push_back({{"uid", userId},
                       {"type", 1},
                       {"neid", model->neid.value_or("")},
                       {"nsid", model->nsid.value_or("")},
                       {"title", model->filePath.value_or("")},
                       {"desc", ""},
                       {"snapshot", model->snapShot.value_or("")}});
  }
  getNewSeverApi()->createBookMarksWithJsonString(
      entries.dump(),
      [models, completion, session = signedIn()](const std::shared_ptr<HttpResponse>& response) {
        if (!response || response->errorInfo) {
          return completeOnce(*session, completion, false,
                              response ? response->errorInfo : Error());
        }
        const std::optional<Json> body = favouriteReplyBody(*response);
        // Unlike the single collect, this reply has to be an array with one object per favourite;
        // a dictionary is reported as unreadable.
        if (!body || !body->is_array()) {
          return completeOnce(*session, completion, false,
                              QKNetWorkCompletion::unreadableReplyError());
        }
        for (const Json& element : *body) {
          if (!element.is_object()) continue;
          const std::string neid = qk_stringValueForKey(element, "neid");
          // Matching goes by neid, not by position, so the reply may come in another order or
          // leave files out. There is no break: if two records share a neid, both get the id. A
          // record the reply does not name keeps its old fields, and the call still succeeds.
          for (const auto& model : models) {
            if (model && model->neid == neid) {
              markFavourite(*model, qk_stringValueForKey(element, "id"), "1");
            }
          }
        }
        completeOnce(*session, completion, true, Error());
      });
}

void QKNetWork::cancelCollectFileModel(const platform::ObjectPtr& model,
                                       FileCompletion completion) {
  auto file = std::dynamic_pointer_cast<QKFileListModel>(model);
  if (!file) return completeOnce(session(), completion, false, File(), Error());
  // The list version clears the record before it reports success, so the file is already unmarked
  // when it reaches the completion and the observers. That version reports an empty File, which is
  // why the file is captured and supplied here. Unlike collectFileModel, this changes the caller's
  // own record.
  cancelCollectFileModels({file}, [file, completion, session = signedIn()](
                                      bool success, const File&, const Error& error) {
    if (!success) return completeOnce(*session, completion, false, File(), error);
    completeOnce(*session, completion, true, file, Error());
    postFavouriteChangeOf(file);
  });
}

void QKNetWork::cancelCollectFileModels(const Files& models, FileCompletion completion) {
  // Only the private deployment has the user-bookmark interface.
  using Twin = void (*)(QKNetWork&, const Files&, FileCompletion);
  const Twin versionPrivate = [](QKNetWork& facade, const Files& m, FileCompletion c) {
    facade.cancelCollectFileModelsVersionPrivate(m, std::move(c));
  };
  // A false result means no edition function ran, so the completion has not been used and must be
  // called here with a failure. The completion is passed as a copy for that reason; moving it
  // would leave nothing to call.
  if (!qkm_callEdition(versionPrivate, qkm_noTwin, *this, models, completion)) {
    completeOnce(session(), completion, false, File(), Error());
  }
}

void QKNetWork::cancelCollectFileModelsVersionPrivate(const Files& models,
                                                      FileCompletion completion) {
  if (models.empty()) return completeOnce(session(), completion, false, File(), Error());
  std::vector<std::string> ids;
  for (const auto& model : models) {
    // Both a neid and a bookmarkId are needed for an id to be sent. The blank test also guards the
    // dereference on the next line.
    if (model && !isBlankText(model->neid) && !isBlankText(model->bookmarkId)) {
      ids.push_back(*model->bookmarkId);
    }
  }
  // The server splits the joined ids at ",": an id holding one would
  // remove other favourites.
  if (!splitSafe(ids))
    return completeOnce(session(), completion, false, File(), refusedParameter("id"));
  getNewSeverApi()->deleteBookMarkWithBookMarkIds(
      ids,
      [models, completion, session = signedIn()](const std::shared_ptr<HttpResponse>& response) {
        if (!response || response->errorInfo) {
          return completeOnce(*session, completion, false, File(),
                              response ? response->errorInfo : Error());
        }
        // Records are cleared only after a reply without an error. On failure they keep their
        // bookmark ids, so the same call can be repeated with them.
        for (const auto& model : models) {
          if (model) clearFavourite(*model);
        }
        completeOnce(*session, completion, true, File(), Error());
      });
}

void QKNetWork::deleteBookmarksWithFileModels(const Files& models, ContentCompletion completion) {
  std::vector<std::string> ids;
  for (const auto& model : models) {
    // Here a bookmarkId is enough and the neid is not looked at, unlike the private-edition
    // cancel. The records are only read: their favourite fields stay as they are, and the caller
    // gets the reply's list to act on.
    if (model && !isBlankText(model->bookmarkId)) ids.push_back(*model->bookmarkId);
  }
  getNewSeverApi()->bookmarkDelete(
      ids,
      [completion, session = signedIn()](const std::shared_ptr<HttpResponse>& response) {
        if (!response || response->errorInfo) {
          return completeOnce(*session, completion, false, response ? response->errorInfo : Error(),
                              std::nullopt);
        }
        if (!commonListReads(*response, "content")) {
          return completeOnce(*session, completion, false,
                              QKNetWorkCompletion::unreadableReplyError(), std::nullopt);
        }
        // The dereference relies on the commonListReads check above, which has established that
        // the object is present and is a dictionary.
        const Json& body = *response->responseObject;
        // A dictionary without "content" gives an empty array, so success always comes with a
        // list.
        completeOnce(
            *session, completion, true, Error(),
            std::optional<Json>(body.contains("content") ? body["content"] : Json::array()));
      },
      [completion, session = signedIn()](const Error& error) {
        completeOnce(*session, completion, false, error, std::nullopt);
      });
}

void QKNetWork::deleteFavoriteFromAllFoldersWithFileModel(const File& model,
                                                          FlagCompletion completion) {
  if (!model) return completeOnce(session(), completion, false, Error());
  // The neid is enough, because the removal covers all folders and no folder or bookmark id is
  // passed. The record itself is not changed.
  getNewSeverApi()->deleteFavoriteFromAllFoldersWithFileModelNeid(
      model->neid, flagOfReply(signedIn(), completion));
}

// Adds the file to one folder. Neither the record nor the folder is changed and no notification is
// posted; the caller gets the new bookmark's id and must store it if it is needed for a later
// removal.
void QKNetWork::collectFileModel(
    const File& model,
    const Folder& toFavoriteFolder,
    std::function<void(bool, const Error&, const std::optional<std::string>&)> completion) {
  if (!model || !toFavoriteFolder)
    return completeOnce(session(), completion, false, Error(), std::nullopt);
  getNewSeverApi()->createBookmarkWithFavoriteId(
      toFavoriteFolder->favoriteId, model->neid, false, std::nullopt,
      [completion, session = signedIn()](const std::shared_ptr<HttpResponse>& response) {
        if (!response || response->errorInfo) {
          return completeOnce(*session, completion, false, response ? response->errorInfo : Error(),
                              std::nullopt);
        }
        const std::optional<Json> body = favouriteReplyBody(*response);
        // The id is optional even on success: a reply without an error counts as success although
        // its body cannot be parsed or has no "id". Callers must test the id separately from the
        // success flag.
        std::optional<std::string> id;
        if (body && body->is_object() && qk_containsObjectForKey(*body, "id")) {
          id = qk_stringValueForKey(*body, "id");
        }
        completeOnce(*session, completion, true, Error(), id);
      });
}

// Passes the raw reply on instead of a parsed page, also on failure, so the response may be null
// and must be tested when success is false. The page index goes out unchanged, while the folder
// listing first converts its index to an offset.
void QKNetWork::getBookMarkListPageIndex(
    int64_t pageIndex,
    int64_t pageNumber,
    std::function<void(bool, const Error&, const std::shared_ptr<HttpResponse>&)> completion) {
  getNewSeverApi()->listBookMarkWithBookMarkType(
      1, pageIndex, pageNumber, std::string("ctime"), std::string("desc"),
      [completion, session = signedIn()](const std::shared_ptr<HttpResponse>& response) {
        const bool success = response && !response->errorInfo;
        completeOnce(*session, completion, success,
                     success ? Error() : (response ? response->errorInfo : Error()), response);
      });
}

void QKNetWork::listBookmarksWithFavoritFolder(const Folder& folder,
                                               int64_t pageIndex,
                                               int64_t limit,
                                               PageCompletion completion) {
  if (!folder) return completeOnce(session(), completion, false, Error(), false, std::nullopt);
  // The two listings count differently: this interface takes an offset, so the page index goes
  // through zeroBasedOffset together with the limit. The reply is read by filePageReader, which
  // also settles errors and empty pages.
  getNewSeverApi()->listBookmarkWithFavoriteId(
      folder->favoriteId, zeroBasedOffset(pageIndex, limit), limit,
      filePageReader<QKBookmarkListResponse>(signedIn(), std::move(completion)));
}

void QKNetWork::listFavoriteFoldersWitCompletion(
    std::function<void(bool, const Error&, const std::optional<std::vector<Folder>>&)> completion) {
  getNewSeverApi()->listFavoriteFoldersWithCompletion(
      [completion, session = signedIn()](const std::shared_ptr<HttpResponse>& response) {
        auto list = qk_replyAs<QKFavoriteFolerListResponse>(response);
        if (!list || list->errorInfo) {
          return completeOnce(*session, completion, false, list ? list->errorInfo : Error(),
                              std::nullopt);
        }
        // Folders come under "result", not under "content" as in the other lists; checking the
        // wrong key would let a malformed reply pass as an empty list.
        if (!commonListReads(*list, "result")) {
          return completeOnce(*session, completion, false,
                              QKNetWorkCompletion::unreadableReplyError(), std::nullopt);
        }
        completeOnce(*session, completion, true, Error(),
                     std::optional<std::vector<Folder>>(commonListOrEmpty(list->favoriteFolders)));
      });
}

void QKNetWork::createFavoriteFolderWithName(const std::optional<std::string>& name,
                                             FlagCompletion completion) {
  // A missing name is sent as an empty text and is not refused here, so the outcome rests on the
  // server's reply.
  getNewSeverApi()->createFavoriteFolderWithName(name.value_or(""),
                                                 flagOfReply(signedIn(), completion));
}

void QKNetWork::updateFavoriteFolder(const Folder& folder,
                                     const std::optional<std::string>& withName,
                                     FlagCompletion completion) {
  if (!folder) return completeOnce(session(), completion, false, Error());
  // Only the favoriteId is taken from the folder; the new name comes from the separate argument.
  // The folder object keeps its old name after success, so the caller has to update it or list the
  // folders again.
  getNewSeverApi()->updateFavoriteFolderWithFavoriteId(
      folder->favoriteId.value_or(""), withName.value_or(""), flagOfReply(signedIn(), completion));
}

void QKNetWork::deleteFavoriteFolder(const Folder& folder, FlagCompletion completion) {
  if (!folder) return completeOnce(session(), completion, false, Error());
  getNewSeverApi()->deleteFavoriteFolderWithFavoriteId(folder->favoriteId.value_or(""),
                                                       flagOfReply(signedIn(), completion));
}

// Recent records ----------------------------------------------------------------------

namespace {

// The pair of ids that the recent-record requests pass to say whose records are meant.
struct RecentOwner {
  std::string accountId;
  std::string userId;
};

// Copies the ids out of the login record, so a request keeps the owner it started with. An id
// missing from the login becomes an empty text and does not stop the request.
RecentOwner recentOwner(const QKNetWork& facade) {
  const QKLoginModel& login = facade.loginRecord();
  return {login.accountId.value_or(""), login.userId.value_or("")};
}

}  // namespace

void QKNetWork::listRecentInfosWithCompletion(
    std::function<void(bool, const Error&, const std::optional<RecentInfos>&)> completion) {
  const RecentOwner owner = recentOwner(*this);
  getNewSeverApi()->listRecentInfoWithAccountAId(
      owner.accountId, owner.userId,
      [completion, session = signedIn()](const std::shared_ptr<HttpResponse>& response) {
        auto list = qk_replyAs<QKRecentInfoListResponse>(response);
        if (!list || list->errorInfo) {
          return completeOnce(*session, completion, false, list ? list->errorInfo : Error(),
                              std::nullopt);
        }
        if (!commonListReads(*list, "content")) {
          return completeOnce(*session, completion, false,
                              QKNetWorkCompletion::unreadableReplyError(), std::nullopt);
        }
        completeOnce(*session, completion, true, Error(),
                     std::optional<RecentInfos>(commonListOrEmpty(list->recentInfos)));
      });
}

// Fills in the favourite state of recent records. It has no error result: each failure path hands
// back the same list with its records unmarked, so callers can show the list whatever happens.
void QKNetWork::extraMetaDataRecentInfoArray(const RecentInfos& infos,
                                             std::function<void(const RecentInfos&)> result) {
  std::vector<std::string> items;
  for (const auto& info : infos) {
    if (!info || !info->fileModel) continue;
    // A record without a file, or one for which no item can be built, is left out of the request.
    // The items can thus be fewer than the infos, and the reply has to be matched by neid, not by
    // position.
    if (auto item = QKNetWorkListingSupport::extraMetaItem(info->fileModel->neid)) items.push_back(std::move(*item));
  }
  // With nothing to ask about, the list goes straight back and no request is made.
  if (items.empty()) return completeOnce(session(), result, infos);
  // Takes its argument as const auto& and ignores it, so it can serve as the failure handler
  // whatever that handler is passed.
  auto unchanged = [infos, result, session = signedIn()](const auto&) {
    completeOnce(*session, result, infos);
  };
  getNewSeverApi()->extraMetaDataNeidArray(
      items,
      [infos, result, session = signedIn()](const std::shared_ptr<HttpResponse>& response) {
        if (!response || response->errorInfo) return completeOnce(*session, result, infos);
        std::optional<Json> body = response->responseObject;
        if (!body) body = QKUtil::stringToDictionary(response->response);
        Json content = Json::array();
        // Two shapes are accepted: a dictionary with the list under "content", or a bare array.
        // With any other shape the content stays an empty array, so no marks arise and the list
        // returns as it came.
        if (body && body->is_object()) {
          if (const Json* listed = qk_arrayValueForKey(*body, "content");
              listed && listed->is_array()) {
            content = *listed;
          }
        } else if (body && body->is_array()) {
          content = *body;
        }
        auto queue = platform::DispatchQueue::serial("com.vantorhalvex.facade.recent-favourites");
        // The neids are read here, on the main thread: the queue matches
        // texts only, and the caller's file models are written back on the
        // main thread, where the lists read them.
        std::vector<std::string> neids;
        neids.reserve(infos.size());
        for (const auto& info : infos) {
          // Each info gets a slot, an empty text if it has no file or neid, so that position i
          // here is still position i in infos. Skipping such records would shift the later marks
          // onto the wrong files.
          neids.push_back(info && info->fileModel ? info->fileModel->neid.value_or("") : "");
        }
        queue->async([queue, infos, result, neids = std::move(neids), content = std::move(content),
                      session]() mutable {
          // Pairs of a position in infos and a bookmark id. With neids "a", "", "b" and one entry
          // of neid "b" and bookmark_id "7", the only mark is (2, "7"), and infos[2] then gets "7"
          // in both fields.
          std::vector<std::pair<size_t, std::string>> marks;
          for (size_t index = 0; index < neids.size(); ++index) {
            if (isBlankText(neids[index])) continue;
            for (const Json& entry : content) {
              if (!entry.is_object() || qk_stringValueForKey(entry, "neid") != neids[index]) {
                continue;
              }
              marks.emplace_back(index, qk_stringValueForKey(entry, "bookmark_id"));
              // The first entry with the neid wins, so a file gets at most one mark even if the
              // reply repeats it. Two infos with the same neid each find that entry for
              // themselves.
              break;
            }
          }
          // The queue is let go on the main thread, never by its own task.
          platform::DispatchQueue::main().async([queue = std::move(queue),
                                                 infos = RecentInfos(infos), result,
                                                 marks = std::move(marks), session]() mutable {
            for (const auto& [index, id] : marks) {
              // The file model is tested again because this runs in a later task: the records are
              // shared with the caller, who may have replaced or dropped the model since the neids
              // were read.
              if (infos[index] && infos[index]->fileModel) {
                markFavourite(*infos[index]->fileModel, id, id);
              }
            }
            // Called after all marks are written, so the caller sees the finished list. The list
            // is a copy, but its records are the caller's own.
            completeOnce(*session, result, infos);
            queue.reset();
          });
        });
      },
      unchanged);
}

void QKNetWork::listPictureFileModelsWithRencentInfo(const RecentInfo& info,
                                                     int64_t pageIndex,
                                                     int64_t limit,
                                                     PageCompletion completion) {
  if (!info) return completeOnce(session(), completion, false, Error(), false, std::nullopt);
  const RecentOwner owner = recentOwner(*this);
  // The recent record is named by its recentId together with the owner's two ids, and the index is
  // sent as an offset, as in the folder listing.
  getNewSeverApi()->listPictureFileModelsWithRecentInfoId(
      info->recentId, owner.accountId, owner.userId, zeroBasedOffset(pageIndex, limit), limit,
      filePageReader<QKRecentPictureListResponse>(signedIn(), std::move(completion)));
}

void QKNetWork::deleteRecentInfo(const RecentInfo& info, ContentCompletion withCompletion) {
  if (!info) return completeOnce(session(), withCompletion, false, Error(), std::nullopt);
  // Wraps the record in a list of one, so blank ids, refused ids and the reply are handled in a
  // single place. The null test above is what turns a missing record into a failure, since the
  // list version just skips nulls.
  deleteRecentInfos({info}, std::move(withCompletion));
}

void QKNetWork::deleteRecentInfos(const RecentInfos& infos, ContentCompletion withCompletion) {
  std::vector<std::string> ids;
  for (const auto& info : infos) {
    if (info && !isBlankText(info->recentId)) ids.push_back(*info->recentId);
  }
  // The ids are checked before anything is sent, so one refused id stops the whole deletion and no
  // part of the list is removed.
  if (!splitSafe(ids))
    return completeOnce(session(), withCompletion, false, refusedParameter("ids[]"), std::nullopt);
  const RecentOwner owner = recentOwner(*this);
  getNewSeverApi()->deleteRecentInfosWithAccountAId(
      owner.accountId, owner.userId, ids,
      [withCompletion, session = signedIn()](const std::shared_ptr<HttpResponse>& response) {
        auto deleted = qk_replyAs<QKRecentInfoDeleteResponse>(response);
        if (!deleted || deleted->errorInfo) {
          return completeOnce(*session, withCompletion, false,
                              deleted ? deleted->errorInfo : Error(), std::nullopt);
        }
        if (!commonListReads(*deleted, "content")) {
          return completeOnce(*session, withCompletion, false,
                              QKNetWorkCompletion::unreadableReplyError(), std::nullopt);
        }
        // Success hands over the reply's list as raw JSON, or an empty array if it has none. The
        // infos passed in are not changed.
        completeOnce(*session, withCompletion, true, Error(),
                     std::optional<Json>(deleted->contents.value_or(Json::array())));
      });
}

void QKNetWork::createRecentInfoWithParams(
    const std::shared_ptr<QKCommonUseCreateRecentInfoParams>& params,
    FlagCompletion completion) {
  if (!params) return completeOnce(session(), completion, false, Error());
  const RecentOwner owner = recentOwner(*this);
  // The fields are named in the initialiser, so the three text ids cannot be swapped unnoticed.
  // Missing neids become an empty list and a missing nsid an empty text.
  QKNewSeverApi::RecentInfoCreation creation{
      .accountId = owner.accountId,
      .userId = owner.userId,
      .neids = params->arrayOfNeids().value_or(std::vector<std::string>()),
      .nsid = params->nsid().value_or(""),
      .recentInfoType = params->type,
  };
  // The neids travel as a list, so they get the same check as the ids in deleteRecentInfos, and
  // one unsuitable neid refuses the whole record before any request.
  if (!splitSafe(creation.neids))
    return completeOnce(session(), completion, false, refusedParameter("neids[]"));
  getNewSeverApi()->createRecentInfoWithAccountAId(creation, flagOfReply(signedIn(), completion));
}
