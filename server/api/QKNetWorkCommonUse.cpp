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
#include "server/api/QKNetWorkSupport.h"

using namespace qk_facade;

namespace {

void postFavouriteChange(const std::shared_ptr<QKFileListModel>& model) {
  platform::NSNotificationCenter::defaultCenter().postNotificationName(
      QKNetWork::kCollectionOfFileChangeNotification, model);
}

void markFavourite(QKFileListModel& model, const std::string& bookmarkId, const std::string& flag) {
  model.bookmarkId = bookmarkId;
  model.is_bookmark = flag;
}

void clearFavourite(QKFileListModel& model) {
  model.is_bookmark = "0";
  model.bookmarkId = "";
}

// Whether the reply's list under the key reads: a dictionary whose key is
// absent (an empty list) or holds a list.
bool listReads(const HttpResponse& response, const char* key) {
  const std::optional<Json>& object = response.responseObject;
  if (!object || !object->is_object()) return false;
  return !object->contains(key) || (*object)[key].is_array();
}

template <class List>
List orEmptyList(const std::optional<List>& list) {
  return list.value_or(List());
}

// The reply's parsed object, else its text parsed.
std::optional<Json> replyBody(const HttpResponse& response) {
  if (response.responseObject) return response.responseObject;
  return QKUtil::stringToDictionary(response.response);
}

}  // namespace

// Favourites ------------------------------------------------------------------------

void QKNetWork::collectFileModel(const platform::ObjectPtr& model, FileCompletion completion) {
  auto file = std::dynamic_pointer_cast<QKFileListModel>(model);
  if (!file) return call(completion, false, File(), Error());
  auto copy = std::make_shared<QKFileListModel>();
  copy->setValueWithAnotherFileModel(*file);
  getNewSeverApi()->bookmarkCreate(
      textOf(copy->neid),
      [copy, completion](const std::shared_ptr<HttpResponse>& response) {
        if (response && response->errorInfo) {
          return call(completion, false, File(), response->errorInfo);
        }
        const std::optional<Json> body = response ? replyBody(*response) : std::nullopt;
        if (!body || !body->is_object() ||
            qk_stringValueForKey(*body, "neid") != textOf(copy->neid).value_or("")) {
          return call(completion, false, File(), Error());
        }
        const std::string id = qk_stringValueForKey(*body, "id");
        markFavourite(*copy, id, id);
        call(completion, true, copy, Error());
        postFavouriteChange(copy);
      },
      [completion](const Error& error) { call(completion, false, File(), error); });
}

void QKNetWork::collectFileModels(const Files& models, FlagCompletion completion) {
  if (models.empty()) return call(completion, false, Error());
  const std::string userId = QKLoginModel::shardStance().userId.value_or("");
  Json entries = Json::array();
  for (const auto& model : models) {
    if (!model) continue;
    entries.push_back({{"uid", userId},
                       {"type", 1},
                       {"neid", model->neid.value_or("")},
                       {"nsid", model->nsid.value_or("")},
                       {"title", model->filePath.value_or("")},
                       {"desc", ""},
                       {"snapshot", model->snapShot.value_or("")}});
  }
  getNewSeverApi()->createBookMarksWithJsonString(
      entries.dump(), [models, completion](const std::shared_ptr<HttpResponse>& response) {
        if (!response || response->errorInfo) {
          return call(completion, false, response ? response->errorInfo : Error());
        }
        const std::optional<Json> body = replyBody(*response);
        if (!body || !body->is_array()) {
          return call(completion, false, QKNetWorkCompletion::unreadableReplyError());
        }
        for (const Json& element : *body) {
          if (!element.is_object()) continue;
          const std::string neid = qk_stringValueForKey(element, "neid");
          for (const auto& model : models) {
            if (model && model->neid == neid) {
              markFavourite(*model, qk_stringValueForKey(element, "id"), "1");
            }
          }
        }
        call(completion, true, Error());
      });
}

void QKNetWork::cancelCollectFileModel(const platform::ObjectPtr& model,
                                       FileCompletion completion) {
  auto file = std::dynamic_pointer_cast<QKFileListModel>(model);
  if (!file) return call(completion, false, File(), Error());
  cancelCollectFileModels({file},
                          [file, completion](bool success, const File&, const Error& error) {
                            if (!success) return call(completion, false, File(), error);
                            call(completion, true, file, Error());
                            postFavouriteChange(file);
                          });
}

void QKNetWork::cancelCollectFileModels(const Files& models, FileCompletion completion) {
  // Only the private deployment has the user-bookmark interface.
  using Twin = void (*)(QKNetWork&, const Files&, FileCompletion);
  const Twin versionPrivate = [](QKNetWork& facade, const Files& m, FileCompletion c) {
    facade.cancelCollectFileModelsVersionPrivate(m, std::move(c));
  };
  if (!qkm_callEdition(versionPrivate, qkm_noTwin, *this, models, completion)) {
    call(completion, false, File(), Error());
  }
}

void QKNetWork::cancelCollectFileModelsVersionPrivate(const Files& models,
                                                      FileCompletion completion) {
  if (models.empty()) return call(completion, false, File(), Error());
  std::vector<std::string> ids;
  for (const auto& model : models) {
    if (model && !isEmptyText(model->neid) && !isEmptyText(model->bookmarkId)) {
      ids.push_back(*model->bookmarkId);
    }
  }
  // The server splits the joined ids at ",": an id holding one would
  // remove other favourites.
  if (!joinable(ids)) return call(completion, false, File(), invalidParameter("id"));
  getNewSeverApi()->deleteBookMarkWithBookMarkIds(
      ids, [models, completion](const std::shared_ptr<HttpResponse>& response) {
        if (!response || response->errorInfo) {
          return call(completion, false, File(), response ? response->errorInfo : Error());
        }
        for (const auto& model : models) {
          if (model) clearFavourite(*model);
        }
        call(completion, true, File(), Error());
      });
}

void QKNetWork::deleteBookmarksWithFileModels(const Files& models, ContentCompletion completion) {
  std::vector<std::string> ids;
  for (const auto& model : models) {
    if (model && !isEmptyText(model->bookmarkId)) ids.push_back(*model->bookmarkId);
  }
  getNewSeverApi()->bookmarkDelete(
      ids,
      [completion](const std::shared_ptr<HttpResponse>& response) {
        if (!response || response->errorInfo) {
          return call(completion, false, response ? response->errorInfo : Error(), std::nullopt);
        }
        if (!listReads(*response, "content")) {
          return call(completion, false, QKNetWorkCompletion::unreadableReplyError(), std::nullopt);
        }
        const Json& body = *response->responseObject;
        call(completion, true, Error(),
             std::optional<Json>(body.contains("content") ? body["content"] : Json::array()));
      },
      [completion](const Error& error) { call(completion, false, error, std::nullopt); });
}

void QKNetWork::deleteFavoriteFromAllFoldersWithFileModel(const File& model,
                                                          FlagCompletion completion) {
  if (!model) return call(completion, false, Error());
  getNewSeverApi()->deleteFavoriteFromAllFoldersWithFileModelNeid(model->neid,
                                                                  flagReply(completion));
}

void QKNetWork::collectFileModel(
    const File& model,
    const Folder& toFavoriteFolder,
    std::function<void(bool, const Error&, const std::optional<std::string>&)> completion) {
  if (!model || !toFavoriteFolder) return call(completion, false, Error(), std::nullopt);
  getNewSeverApi()->createBookmarkWithFavoriteId(
      toFavoriteFolder->favoriteId, model->neid, false, std::nullopt,
      [completion](const std::shared_ptr<HttpResponse>& response) {
        if (!response || response->errorInfo) {
          return call(completion, false, response ? response->errorInfo : Error(), std::nullopt);
        }
        const std::optional<Json> body = replyBody(*response);
        std::optional<std::string> id;
        if (body && body->is_object() && qk_containsObjectForKey(*body, "id")) {
          id = qk_stringValueForKey(*body, "id");
        }
        call(completion, true, Error(), id);
      });
}

void QKNetWork::getBookMarkListPageIndex(
    int64_t pageIndex,
    int64_t pageNumber,
    std::function<void(bool, const Error&, const std::shared_ptr<HttpResponse>&)> completion) {
  getNewSeverApi()->listBookMarkWithBookMarkType(
      1, pageIndex, pageNumber, std::string("ctime"), std::string("desc"),
      [completion](const std::shared_ptr<HttpResponse>& response) {
        const bool success = response && !response->errorInfo;
        call(completion, success, success ? Error() : (response ? response->errorInfo : Error()),
             response);
      });
}

void QKNetWork::listBookmarksWithFavoritFolder(const Folder& folder,
                                               int64_t pageIndex,
                                               int64_t limit,
                                               PageCompletion completion) {
  if (!folder) return call(completion, false, Error(), false, std::nullopt);
  getNewSeverApi()->listBookmarkWithFavoriteId(
      folder->favoriteId, pageOffset(pageIndex, limit), limit,
      [completion](const std::shared_ptr<HttpResponse>& response) {
        auto page = qk_replyAs<QKBookmarkListResponse>(response);
        if (!page || page->errorInfo) {
          return call(completion, false, page ? page->errorInfo : Error(), false, std::nullopt);
        }
        if (!listReads(*page, "content")) {
          return call(completion, false, QKNetWorkCompletion::unreadableReplyError(), false,
                      std::nullopt);
        }
        call(completion, true, Error(), page->hasMoreData,
             std::optional<Files>(orEmptyList(page->fileModels)));
      });
}

void QKNetWork::listFavoriteFoldersWitCompletion(
    std::function<void(bool, const Error&, const std::optional<std::vector<Folder>>&)> completion) {
  getNewSeverApi()->listFavoriteFoldersWithCompletion(
      [completion](const std::shared_ptr<HttpResponse>& response) {
        auto list = qk_replyAs<QKFavoriteFolerListResponse>(response);
        if (!list || list->errorInfo) {
          return call(completion, false, list ? list->errorInfo : Error(), std::nullopt);
        }
        if (!listReads(*list, "result")) {
          return call(completion, false, QKNetWorkCompletion::unreadableReplyError(), std::nullopt);
        }
        call(completion, true, Error(),
             std::optional<std::vector<Folder>>(orEmptyList(list->favoriteFolders)));
      });
}

void QKNetWork::createFavoriteFolderWithName(const std::optional<std::string>& name,
                                             FlagCompletion completion) {
  getNewSeverApi()->createFavoriteFolderWithName(name.value_or(""), flagReply(completion));
}

void QKNetWork::updateFavoriteFolder(const Folder& folder,
                                     const std::optional<std::string>& withName,
                                     FlagCompletion completion) {
  if (!folder) return call(completion, false, Error());
  getNewSeverApi()->updateFavoriteFolderWithFavoriteId(
      folder->favoriteId.value_or(""), withName.value_or(""), flagReply(completion));
}

void QKNetWork::deleteFavoriteFolder(const Folder& folder, FlagCompletion completion) {
  if (!folder) return call(completion, false, Error());
  getNewSeverApi()->deleteFavoriteFolderWithFavoriteId(folder->favoriteId.value_or(""),
                                                       flagReply(completion));
}

// Recent records ----------------------------------------------------------------------

namespace {

struct Owner {
  std::string accountId;
  std::string userId;
};

Owner currentOwner() {
  const QKLoginModel& login = QKLoginModel::shardStance();
  return {login.accountId.value_or(""), login.userId.value_or("")};
}

}  // namespace

void QKNetWork::listRecentInfosWithCompletion(
    std::function<void(bool, const Error&, const std::optional<RecentInfos>&)> completion) {
  const Owner owner = currentOwner();
  getNewSeverApi()->listRecentInfoWithAccountAId(
      owner.accountId, owner.userId, [completion](const std::shared_ptr<HttpResponse>& response) {
        auto list = qk_replyAs<QKRecentInfoListResponse>(response);
        if (!list || list->errorInfo) {
          return call(completion, false, list ? list->errorInfo : Error(), std::nullopt);
        }
        if (!listReads(*list, "content")) {
          return call(completion, false, QKNetWorkCompletion::unreadableReplyError(), std::nullopt);
        }
        call(completion, true, Error(), std::optional<RecentInfos>(orEmptyList(list->recentInfos)));
      });
}

void QKNetWork::extraMetaDataRecentInfoArray(const RecentInfos& infos,
                                             std::function<void(const RecentInfos&)> result) {
  std::vector<std::string> items;
  for (const auto& info : infos) {
    if (info && info->fileModel && !isEmptyText(info->fileModel->neid)) {
      // A JSON object, so that no neid can break the list it goes in.
      items.push_back(Json{{"neid", *info->fileModel->neid}}.dump());
    }
  }
  if (items.empty()) return call(result, infos);
  auto unchanged = [infos, result](const auto&) { call(result, infos); };
  getNewSeverApi()->extraMetaDataNeidArray(
      items,
      [infos, result](const std::shared_ptr<HttpResponse>& response) {
        if (!response || response->errorInfo) return call(result, infos);
        std::optional<Json> body = response->responseObject;
        if (!body) body = QKUtil::stringToDictionary(response->response);
        Json content = Json::array();
        if (body && body->is_object()) {
          if (const Json* listed = qk_arrayValueForKey(*body, "content");
              listed && listed->is_array()) {
            content = *listed;
          }
        } else if (body && body->is_array()) {
          content = *body;
        }
        auto queue = platform::DispatchQueue::serial("com.vantorhalvex.facade.recent-favourites");
        queue->async([queue, infos, result, content = std::move(content)]() mutable {
          for (const auto& info : infos) {
            if (!info || !info->fileModel || isEmptyText(info->fileModel->neid)) continue;
            for (const Json& entry : content) {
              if (!entry.is_object() ||
                  qk_stringValueForKey(entry, "neid") != *info->fileModel->neid) {
                continue;
              }
              const std::string id = qk_stringValueForKey(entry, "bookmark_id");
              markFavourite(*info->fileModel, id, id);
              break;
            }
          }
          // The queue is let go on the main thread, never by its own task.
          platform::DispatchQueue::main().async(
              [queue = std::move(queue), infos = RecentInfos(infos), result]() mutable {
                call(result, infos);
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
  if (!info) return call(completion, false, Error(), false, std::nullopt);
  const Owner owner = currentOwner();
  getNewSeverApi()->listPictureFileModelsWithRecentInfoId(
      info->recentId, owner.accountId, owner.userId, pageOffset(pageIndex, limit), limit,
      [completion](const std::shared_ptr<HttpResponse>& response) {
        auto page = qk_replyAs<QKRecentPictureListResponse>(response);
        if (!page || page->errorInfo) {
          return call(completion, false, page ? page->errorInfo : Error(), false, std::nullopt);
        }
        if (!listReads(*page, "content")) {
          return call(completion, false, QKNetWorkCompletion::unreadableReplyError(), false,
                      std::nullopt);
        }
        call(completion, true, Error(), page->hasMoreData,
             std::optional<Files>(orEmptyList(page->fileModels)));
      });
}

void QKNetWork::deleteRecentInfo(const RecentInfo& info, ContentCompletion withCompletion) {
  if (!info) return call(withCompletion, false, Error(), std::nullopt);
  deleteRecentInfos({info}, std::move(withCompletion));
}

void QKNetWork::deleteRecentInfos(const RecentInfos& infos, ContentCompletion withCompletion) {
  std::vector<std::string> ids;
  for (const auto& info : infos) {
    if (info && !isEmptyText(info->recentId)) ids.push_back(*info->recentId);
  }
  if (!joinable(ids)) return call(withCompletion, false, invalidParameter("ids[]"), std::nullopt);
  const Owner owner = currentOwner();
  getNewSeverApi()->deleteRecentInfosWithAccountAId(
      owner.accountId, owner.userId, ids,
      [withCompletion](const std::shared_ptr<HttpResponse>& response) {
        auto deleted = qk_replyAs<QKRecentInfoDeleteResponse>(response);
        if (!deleted || deleted->errorInfo) {
          return call(withCompletion, false, deleted ? deleted->errorInfo : Error(), std::nullopt);
        }
        if (!listReads(*deleted, "content")) {
          return call(withCompletion, false, QKNetWorkCompletion::unreadableReplyError(),
                      std::nullopt);
        }
        call(withCompletion, true, Error(),
             std::optional<Json>(deleted->contents.value_or(Json::array())));
      });
}

void QKNetWork::createRecentInfoWithParams(
    const std::shared_ptr<QKCommonUseCreateRecentInfoParams>& params,
    FlagCompletion completion) {
  if (!params) return call(completion, false, Error());
  const Owner owner = currentOwner();
  QKNewSeverApi::RecentInfoCreation creation{
      .accountId = owner.accountId,
      .userId = owner.userId,
      .neids = params->arrayOfNeids().value_or(std::vector<std::string>()),
      .nsid = params->nsid().value_or(""),
      .recentInfoType = params->type,
  };
  if (!joinable(creation.neids)) return call(completion, false, invalidParameter("neids[]"));
  getNewSeverApi()->createRecentInfoWithAccountAId(creation, flagReply(completion));
}
