// Folder listings, item metadata, the metadata of many files at once, the
// extra metadata of a page, and the searches.

#include <chrono>
#include <memory>
#include <mutex>
#include <utility>

#include "app/framework/QKMEdition.h"

#include "account/session/QKLoginModel.h"
#include "app/config/QKUtilNetworkLanguage.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKStringHelper.h"
#include "messages/model/notice/QKNoticeModels.h"
#include "platform/foundation/Dispatch.h"
#include "server/api/QKAuthoriseModel.h"
#include "server/api/QKBlockingCall.h"
#include "server/api/QKListingReplies.h"
#include "server/api/QKNetWork.h"
#include "server/api/QKNetWorkCompletion.h"
#include "server/api/QKNetWorkListingSupport.h"
#include "server/requests/QKReplyMakers.h"

using namespace QKNetWorkListingSupport;

// Named, not anonymous: the sources of this folder are compiled together.
namespace network_listing {

using Listing = QKNetWork::FolderListing;

// The one-entry look-up of an item's own metadata.
Listing limitOne(QKFileRef file, bool list, bool includeDeleted = false) {
  // The direction goes in sortBy and the sorted field in orderBy, so keep the two values this way
  // round. The limit of 1 with an empty offset asks for the item itself, not a page of its
  // children. Deleted items are left out unless the caller passes includeDeleted, as
  // requestAndUpdateMetaDataOfFileModels does.
  return {.file = std::move(file),
          .isIncludeDel = includeDeleted,
          .strType = "",
          .withSeed = false,
          .list = list,
          .limit = 1,
          .offset = "",
          .sortBy = "asc",
          .orderBy = "mtime"};
}

// An absent value and a JSON null both come out as no text, so the caller chooses the default:
// takeSyncFields turns it into "" for from but keeps it absent for delivery_code.
std::optional<std::string> textOf(const std::optional<Json>& value) {
  if (!value || value->is_null()) return std::nullopt;
  return qk_safeStringWithAnyValue(*value);
}

bool isTrue(const std::optional<Json>& value) {
  return qk_boolWithAnyValue(value);
}

// What the server knows of an entry, copied into a record the client keeps:
// the local state of the record (its download, its transfer, its place in
// the app's tables) stays.
void takeServerFields(QKFileListModel& model, const QKFileListModel& fresh) {
  // The fields are assigned one by one because assigning the whole record would also replace its
  // local state. Each assignment is unconditional, so a field that is empty in the fresh record
  // empties the kept one too. A new server field has to be added here to reach records that are
  // already held. The fileState field is left out on purpose of this rule: a deletion is marked
  // separately by the caller.
  model.fileName = fresh.fileName;
  model.filePath = fresh.filePath;
  model.pathType = fresh.pathType;
  model.from = fresh.from;
  model.prefix_neid = fresh.prefix_neid;
  model.neid = fresh.neid;
  model.nsid = fresh.nsid;
  model.filehash = fresh.filehash;
  model.fileVersion = fresh.fileVersion;
  model.fileSize = fresh.fileSize;
  model.createTime = fresh.createTime;
  model.access_mode = fresh.access_mode;
  model.delivery_code = fresh.delivery_code;
  model.is_bookmark = fresh.is_bookmark;
  model.bookmarkId = fresh.bookmarkId;
  model.region_id = fresh.region_id;
  model.snapShot = fresh.snapShot;
  model.team_id = fresh.team_id;
  model.dir_type = fresh.dir_type;
  model.totalFile = fresh.totalFile;
  model.isDir = fresh.isDir;
  model.is_Shared = fresh.is_Shared;
  model.deleted = fresh.deleted;
  model.is_deleted = fresh.is_deleted;
  model.lock_uid = fresh.lock_uid;
  model.rev_index = fresh.rev_index;
  model.creatorId = fresh.creatorId;
  model.mimeType = fresh.mimeType;
  model.fileBytes = fresh.fileBytes;
  model.isGroupDir = fresh.isGroupDir;
  model.groupUserRole = fresh.groupUserRole;
  model.groupId = fresh.groupId;
  model.authable = fresh.authable;
  model.folder_dc_type = fresh.folder_dc_type;
  model.access_restriction = fresh.access_restriction;
}

// The entry's fields that the synchronisation by neid refreshes.
void takeSyncFields(QKFileListModel& copy, const Entry& entry) {
  // The deleted state is held twice, as the text "1" or "0" and as a bool, and both are set from
  // the same flag so that they cannot disagree. An entry without the flag is read through isTrue
  // like any other value.
  copy.is_deleted = isTrue(entry.isDeleted) ? "1" : "0";
  copy.deleted = isTrue(entry.isDeleted);
  copy.is_bookmark = entry.is_bookmark;
  // These plain text fields cannot hold "absent", so a missing value becomes an empty text and
  // replaces what the copy held before.
  copy.pathType = entry.path_type.value_or("");
  copy.access_mode = entry.accessMode;
  copy.filehash = entry.fileHash;
  copy.from = textOf(entry.from).value_or("");
  copy.prefix_neid = entry.prefix_neid.value_or("");
  copy.neid = entry.neid.value_or("");
  // Unlike from above, an absent or null code stays absent here instead of becoming an empty text.
  copy.delivery_code = textOf(entry.deliveryCode);
  copy.bookmarkId = entry.bookmarkId;
  copy.fileVersion = entry.rev;
  // Only a deletion touches the local file state. For an entry that is not deleted the state stays
  // as it was in the copy, so a download state survives the refresh.
  if (copy.deleted) copy.fileState = QKFileListModel::kFileStateDeleted;
}

// The extra-metadata items of the ids; an id that is no integer is left out.
template <class Items, class IdOf>
std::vector<std::string> extraMetaItems(const Items& items, IdOf idOf) {
  // The result can be shorter than the input, since null items and ids without a usable text are
  // skipped. Positions therefore do not match those of the records, and the reply has to be
  // matched by id, not by index.
  std::vector<std::string> texts;
  for (const auto& item : items) {
    if (!item) continue;
    if (auto text = extraMetaItem(idOf(*item))) texts.push_back(std::move(*text));
  }
  return texts;
}

// The reply's "comments" list; none when the reply is not a JSON object.
std::optional<Json> extraMetaElements(const std::shared_ptr<HttpResponse>& reply) {
  // There are three outcomes. A body that is no object, or a "comments" value that is no list,
  // gives nullopt, which the caller reports as a format error. A missing or null "comments" gives
  // an empty list, which is a valid answer with nothing to merge. For example {"comments": null}
  // gives [], while {"comments": "x"} gives nullopt.
  if (!reply || !reply->responseObject || !reply->responseObject->is_object()) return std::nullopt;
  auto found = reply->responseObject->find("comments");
  if (found == reply->responseObject->end() || found->is_null()) return Json::array();
  if (!found->is_array()) return std::nullopt;
  return *found;
}

// Asks the extra metadata of the items and hands the reply's elements to
// the merge, which answers the merged records once, on the main queue; no
// record shown on screen changes on another thread.
template <class Record, class IdOf, class MergeAll>
void requestExtraMeta(QKNetWork& facade,
                      std::vector<std::shared_ptr<Record>> records,
                      IdOf idOf,
                      MergeAll mergeAll,
                      std::function<void(const std::shared_ptr<ErrorInfo>&,
                                         const std::vector<std::shared_ptr<Record>>&)> result) {
  // Each path below ends in this one block, and each hands back records: merged ones on success,
  // the ones passed in on a failure. A caller can therefore go on showing its page even when the
  // extra metadata did not arrive.
  auto block = QKNetWorkCompletion::once(facade.session(), std::move(result));
  // This has to run before the records are moved into the shared list below; afterwards the vector
  // would no longer hold them.
  const std::vector<std::string> items = extraMetaItems(records, idOf);
  // When no record has a usable id there is nothing to ask, so the records go back unchanged and
  // without an error, and no request is made.
  if (items.empty()) return block(nullptr, records);
  // Both callbacks need the records after this function has returned, so they share one list
  // instead of each holding a copy.
  auto shared = std::make_shared<std::vector<std::shared_ptr<Record>>>(std::move(records));
  facade.extraMetaDataNeidArray(
      items,
      [block, shared, mergeAll](const std::shared_ptr<HttpResponse>& reply) {
        // A missing reply counts as "nothing to merge" and not as an error, unlike a reply that
        // carries errorInfo.
        if (!reply) return block(nullptr, *shared);
        if (reply->errorInfo) return block(reply->errorInfo, *shared);
        std::optional<Json> elements = extraMetaElements(reply);
        if (!elements) return block(QKNewSeverApi::invalidResponseFormatError(), *shared);
        mergeAll(*elements, *shared, [block](const std::vector<std::shared_ptr<Record>>& merged) {
          block(nullptr, merged);
        });
      },
      [block, shared](const std::shared_ptr<ErrorInfo>& error) { block(error, *shared); });
}

// Merges each element into the records of the same id, here on the main
// queue (where the replies come).
template <class Record, class IdOf, class Merge>
auto mergeEachOnMain(IdOf idOf, Merge merge) {
  return [idOf, merge](const Json& elements, const std::vector<std::shared_ptr<Record>>& records,
                       std::function<void(const std::vector<std::shared_ptr<Record>>&)> done) {
    for (const Json& element : elements) {
      if (!element.is_object() || !element.contains("neid")) continue;
      const std::string neid = qk_safeStringWithAnyValue(element["neid"]);
      for (const auto& record : records) {
        if (record && idOf(*record).value_or("") == neid) merge(*record, element);
      }
    }
    done(records);
  };
}

bool elementFlag(const Json& element, const char* key) {
  auto found = element.find(key);
  return found != element.end() && isTrue(*found);
}

// The record of a look-up's entry; none when the reply's entry does not
// read as one (no path, or an empty one).
std::shared_ptr<QKFileListModel> modelOf(const std::shared_ptr<EntryResponse>& reply) {
  // The tests run from the outside in, as each pointer is only read once the one before it is
  // known to be set. Callers rely on this: a non-null result also proves that reply->entry is set
  // and that the reply has no error.
  if (!reply || reply->errorInfo || !reply->entry || !reply->entry->path ||
      reply->entry->path->empty()) {
    return nullptr;
  }
  return QKFileListModel::convertFileListModelByEntry(reply->entry);
}

// Counts down the look-ups of one call; the last one ends it. Main queue.
struct Countdown {
  // Set this to the full number of look-ups before the first one starts. If it were raised as they
  // start, an answer that comes at once could bring it to zero and end the call early. With three
  // files, one of them null, it starts at 3, the null one ticks it to 2 and the two answers bring
  // it to 0.
  size_t remaining = 0;
  std::function<void()> done;
  void tick() {
    // The test for zero comes before the decrement because size_t is unsigned: a further tick at 0
    // would otherwise wrap to a huge number. It also means that done runs once at most. There is
    // no lock, so ticks must stay on one thread.
    if (remaining > 0 && --remaining == 0 && done) done();
  }
};

}  // namespace network_listing

using namespace network_listing;

// Listings -----------------------------------------------------------------

void QKNetWork::metaDatawithPathTypeWithPath(const FolderListing& listing, EntryCompletion result) {
  // The completion is wrapped before the gate is asked, because the gate is given the wrapped one.
  // When the gate does not let the call pass, the server API is not reached.
  auto done = QKNetWorkCompletion::response<EntryResponse>(session(), std::move(result));
  if (!passesGate(done, nullptr)) return;
  getNewSeverApi()->metaDatawithPathTypeWithPathWithNeid(listing, done);
}

// The same steps as metaDatawithPathTypeWithPath, but for items named by neid rather than by path.
// The neid look-ups below come through here, and their errors are judged with isNodeGone instead
// of isPathGone.
void QKNetWork::metaDatawithPathTypeNeid(const FolderListing& listing, EntryCompletion result) {
  auto done = QKNetWorkCompletion::response<EntryResponse>(session(), std::move(result));
  if (!passesGate(done, nullptr)) return;
  getNewSeverApi()->metaDatawithPathType(listing, done);
}

void QKNetWork::deltaWithCursor(const OptionalText& cursor,
                                const OptionalText& pathType,
                                const OptionalText& path,
                                const OptionalText& from,
                                std::function<void(const std::shared_ptr<DeltaResponse>&)> result) {
  auto done = QKNetWorkCompletion::response<DeltaResponse>(session(), std::move(result));
  if (!passesGate(done, nullptr)) return;
  // The path alone is passed on as an optional, so the server API can tell an absent path from an
  // empty one. For the cursor, the path type and the from value, absent and empty become the same.
  getNewSeverApi()->deltaWithCursor(cursor.value_or(""), pathType.value_or(""), path,
                                    from.value_or(""), done);
}

void QKNetWork::requestMetadataWithFileModel(
    const MetadataRequest& request,
    std::function<void(bool, const std::shared_ptr<EntryResponse>&)> completion) {
  // The flag is true only for a reply without errorInfo. The reply itself is handed over in both
  // cases, so that a caller can read the error from it; it is null when there is no record or no
  // reply.
  auto block = QKNetWorkCompletion::once(session(), std::move(completion));
  if (!request.fileModel) return block(false, nullptr);
  getNewSeverApi()->fileMetadataWithPath({.file = refOf(*request.fileModel),
                                          .contentType = std::nullopt,
                                          .includeDeletedFiles = request.includeDeletedFiles,
                                          .listSubFiles = request.listSubFiles,
                                          .offset = request.offset,
                                          .limit = request.limit,
                                          .sortName = request.sortName,
                                          .orderByName = request.orderByName},
                                         [block](const std::shared_ptr<EntryResponse>& reply) {
                                           block(reply && !reply->errorInfo, reply);
                                         });
}

// Limit-1 look-ups ---------------------------------------------------------

void QKNetWork::requestMetaDataForFileModel(const FileRecord& fileModel,
                                            ModelCompletion completion) {
  // The look-up goes by path, and the path sent is the record's fileName, not its filePath; the
  // neid is left empty. The completion gets null for a null record, a missing reply, an error and
  // an unreadable entry alike. Use requestMetaDataOfFileModel where the cause matters.
  auto block = QKNetWorkCompletion::once(session(), std::move(completion));
  if (!fileModel) return block(nullptr);
  metaDatawithPathTypeWithPath(
      limitOne({.path = fileModel->fileName,
                .pathType = fileModel->pathType,
                .from = fileModel->from,
                .prefixNeid = fileModel->prefix_neid,
                .neid = ""},
               /*list=*/true),
      [block](const std::shared_ptr<EntryResponse>& reply) { block(modelOf(reply)); });
}

void QKNetWork::requestParentMetadataWithFileModel(const FileRecord& fileModel,
                                                   FlagModelCompletion completion) {
  auto block = QKNetWorkCompletion::once(session(), std::move(completion));
  if (!fileModel) return block(false, nullptr, nullptr);
  // The change of paths is made on a copy, so the caller's record keeps pointing at the item and
  // not at its folder.
  FileRecord parent = fileModel->qk_copy();
  parent->filePath = parentPath(fileModel->filePath.value_or("/"));
  // This is the field that decides which folder is asked for, because requestMetaDataForFileModel
  // sends fileName as the path. Setting only filePath would look up the item itself again.
  parent->fileName = parentPath(fileModel->fileName.value_or("/"));
  parent->isDir = true;
  requestMetaDataForFileModel(parent, [block](const FileRecord& model) {
    // The look-up used here passes on no error, so the error argument is null in both outcomes and
    // only the flag and the model tell them apart.
    if (!model) return block(false, nullptr, nullptr);
    block(true, nullptr, model);
  });
}

void QKNetWork::requestMetaDataOfFileModel(const FileRecord& fileModel,
                                           FlagModelErrorCompletion completion) {
  auto block = QKNetWorkCompletion::once(session(), std::move(completion));
  if (!fileModel) return block(false, nullptr, nullptr);
  // No path is given, so the item is found by its neid alone, together with its path type, from
  // and prefix neid. An item that was moved or renamed can then still be asked for with an old
  // record.
  metaDatawithPathTypeNeid(limitOne({.pathType = fileModel->pathType,
                                     .from = fileModel->from,
                                     .prefixNeid = fileModel->prefix_neid,
                                     .neid = fileModel->neid},
                                    /*list=*/false),
                           [block](const std::shared_ptr<EntryResponse>& reply) {
                             if (!reply) return block(false, nullptr, nullptr);
                             if (reply->errorInfo) return block(false, nullptr, reply->errorInfo);
                             FileRecord model = modelOf(reply);
                             // The server reported no error, yet its entry has no usable path. An
                             // error is made here so that the caller can tell this from a missing
                             // reply, which comes with no error at all.
                             if (!model)
                               return block(false, nullptr,
                                            QKNetWorkCompletion::unreadableReplyError());
                             block(true, model, nullptr);
                           });
}

void QKNetWork::requestMetadataWithLocalFileModel(const FileRecord& fileModel,
                                                  FlagModelCompletion completion) {
  auto block = QKNetWorkCompletion::once(session(), std::move(completion));
  // This only changes the order of the arguments, from success, model, error to success, error,
  // model. A null record needs no test here, since requestMetaDataOfFileModel answers it with
  // false.
  requestMetaDataOfFileModel(fileModel, [block](bool success, const FileRecord& model,
                                                const std::shared_ptr<ErrorInfo>& error) {
    block(success, error, model);
  });
}

void QKNetWork::requestMetadataWithNeid(const OptionalText& neid, ModelCompletion completion) {
  auto block = QKNetWorkCompletion::once(session(), std::move(completion));
  // Nothing but the neid is known, so the other parts of the reference are sent as empty texts. A
  // null model covers a missing reply, an error and an unreadable entry.
  metaDatawithPathTypeNeid(
      limitOne({.pathType = "", .from = "", .prefixNeid = "", .neid = neid},
               /*list=*/false),
      [block](const std::shared_ptr<EntryResponse>& reply) { block(modelOf(reply)); });
}

// Blocking look-ups --------------------------------------------------------

std::shared_ptr<EntryResponse> QKNetWork::metaDataWithPathSync(const OptionalText& pathType,
                                                               const OptionalText& path,
                                                               const OptionalText& from,
                                                               const OptionalText& prefixNeid) {
  // The state shared between the waiting caller and the reply. It is held by shared_ptr in both
  // places, so it lives as long as either of them still uses it. The mutex guards finished and
  // response.
  struct Wait {
    std::mutex mutex;
    bool finished = false;
    std::shared_ptr<EntryResponse> response;
    platform::Semaphore signal{0};
  };
  auto wait = std::make_shared<Wait>();
  const Listing listing = limitOne(
      {.path = path, .pathType = pathType, .from = from, .prefixNeid = prefixNeid, .neid = ""},
      /*list=*/true);
  // The closure holds the facade by a shared pointer and the listing by value, because off the
  // main thread it runs later, from the main queue.
  auto start = [listing, wait, facade = sharedAs<QKNetWork>()] {
    facade->metaDatawithPathTypeWithPath(
        listing, [wait](const std::shared_ptr<EntryResponse>& reply) {
          {
            // The response is stored before the signal is given, and the lock ends with the inner
            // block. A thread woken by the signal can then take the mutex at once and finds the
            // response in place.
            std::lock_guard lock(wait->mutex);
            wait->response = reply;
            wait->finished = true;
          }
          wait->signal.signal();
        });
  };
  // Used only on the main thread, where the semaphore must not be waited on: the reply comes on
  // the main queue, and blocking that queue would keep the reply from ever running.
  auto finished = [wait] {
    std::lock_guard lock(wait->mutex);
    return wait->finished;
  };
  // The length of one waiting step, not a limit on the whole call. Both loops start another step
  // until the look-up has answered, so 350 milliseconds of waiting take up to four steps.
  constexpr auto kStep = std::chrono::milliseconds(100);
  if (platform::isMainThread()) {
    // The main queue keeps turning, so its other work and the reply go on.
    start();
    while (!platform::MainQueue::shared().runUntil(finished, kStep)) {
    }
  } else {
    // Requests are made on the main queue, where their replies come.
    platform::DispatchQueue::main().async(start);
    // The wait ends only through the signal. Off the main thread the request itself has been
    // queued above, so the main queue has to be free to run it; a caller must not hold up the main
    // queue while it waits here.
    while (!wait->signal.wait(kStep)) {
    }
  }
  // The lock is taken again for the read, since the reply may have been written by another thread.
  // The result is null when the look-up ended without a reply.
  std::lock_guard lock(wait->mutex);
  return wait->response;
}

bool QKNetWork::isFileDeleted(const OptionalText& path,
                              const OptionalText& pathType,
                              const OptionalText& from,
                              const OptionalText& prefixNeid) {
  // The two functions take path and path type in opposite order. Both are OptionalText, so the
  // compiler does not notice when they are swapped.
  std::shared_ptr<EntryResponse> reply = metaDataWithPathSync(pathType, path, from, prefixNeid);
  // No reply or another error says nothing of the file.
  if (!reply) return false;
  // A path that is gone counts as deleted, whereas for example an error of the connection gives
  // false. False therefore means "not known to be deleted", and does not prove that the file
  // exists.
  if (reply->errorInfo) return isPathGone(reply->errorInfo);
  return reply->entry && isTrue(reply->entry->isDeleted);
}

std::optional<std::vector<std::shared_ptr<Entry>>>
QKNetWork::syncRequestAllSubEntriesWithFilePathType(const QKFileRef& folder) {
  using Result = std::optional<std::vector<std::shared_ptr<Entry>>>;
  // Blocks the caller until the result is there. The folder is captured by value, so the work does
  // not depend on the caller's reference.
  return QKBlockingCall::wait<Result>([this, folder]() -> Result {
    std::shared_ptr<EntryResponse> reply =
        getNewSeverApi()->syncRequestSubEntriesWithFilePathType({.file = folder,
                                                                 .includeDeletedFile = false,
                                                                 .contentType = "",
                                                                 .seed = false,
                                                                 .list = true,
                                                                 .sortBy = std::nullopt,
                                                                 .orderBy = std::nullopt});
    // Nullopt stands for a failed request, and a folder without entries is answered with whatever
    // list the entry holds. Callers should test the optional before they take an empty result for
    // an empty folder.
    if (!reply || reply->errorInfo || !reply->entry) return std::nullopt;
    return reply->entry->entryArray;
  });
}

std::shared_ptr<Folder_Info> QKNetWork::getFolder(const QKFileRef& folder) {
  return QKBlockingCall::wait<std::shared_ptr<Folder_Info>>(
      [this, folder]() -> std::shared_ptr<Folder_Info> {
        // The folder is named by its path; the last argument, an empty text, is sent in place of
        // an id. An error, a reply of another type and a reply without folder information all give
        // null.
        auto reply = typedReply<FolderInfoResponse>(getNewSeverApi()->getFolder(
            folder.path, folder.pathType, folder.from, folder.prefixNeid, ""));
        if (!reply || reply->errorInfo) return nullptr;
        return reply->folderInfo;
      });
}

// File information, existence, addresses -----------------------------------

void QKNetWork::requestFileInfo(const FileRecord& fileModel,
                                std::function<void(const std::shared_ptr<ErrorInfo>&)> completion) {
  auto block = QKNetWorkCompletion::once(session(), std::move(completion));
  if (!fileModel) return block(nullptr);
  const QKLoginModel& login = loginRecord();
  getNewSeverApi()->requestFileInfoWithNeid(
      {.file = refOf(*fileModel), .currentUserId = login.userId, .tenantId = login.accountId},
      [block, fileModel](const std::shared_ptr<HttpResponse>& reply) {
        // The completion gets a null error here and also for a null record, so a null error alone
        // does not prove that the security level was refreshed.
        if (!reply) return block(nullptr);
        if (!reply->errorInfo) {
          // A body that is missing or no object is read as an empty object, so that the look-ups
          // below need no case of their own and give their fallbacks.
          const Json body = reply->responseObject && reply->responseObject->is_object()
                                ? *reply->responseObject
                                : Json::object();
          auto textAt = [&](const char* key, const char* fallback) {
            auto found = body.find(key);
            if (found == body.end() || found->is_null()) return std::string(fallback);
            return qk_safeStringWithAnyValue(*found);
          };
          // The result is written into the caller's own record, which the closure keeps alive
          // until the reply comes. A body without the two keys gives the level "0" with the name
          // "-"; a reply with an error leaves the old level in place.
          fileModel->securityLevel = QKSecurityLevel::generateInstanceWithLevel(
              textAt("security_file_id", "0"), textAt("security_file_name", "-"));
        }
        block(reply->errorInfo);
      });
}

void QKNetWork::requestFolderInfoWithFileModel(
    const FileRecord& fileModel,
    std::function<void(bool,
                       const std::shared_ptr<FolderInfoResponse>&,
                       const std::shared_ptr<Folder_Info>&)> completion) {
  auto block = QKNetWorkCompletion::once(session(), std::move(completion));
  if (!fileModel) return block(false, nullptr, nullptr);
  getNewSeverApi()->requestFolderInfoWithFilePath(
      fileModel->filePath, fileModel->pathType, fileModel->from, fileModel->prefix_neid,
      fileModel->neid, [block](const std::shared_ptr<HttpResponse>& reply) {
        // The typed reply is passed on even when the call fails, so that its error can be read.
        // With a true flag the folder information is never null, because a reply without it is
        // answered with false.
        auto typed = typedReply<FolderInfoResponse>(reply);
        if (!typed || typed->errorInfo) return block(false, typed, nullptr);
        if (!typed->folderInfo) return block(false, typed, nullptr);
        block(true, typed, typed->folderInfo);
      });
}

void QKNetWork::requestFileIsExistedWithFileModel(const FileRecord& fileModel,
                                                  ExistenceCompletion completion) {
  auto block = QKNetWorkCompletion::once(session(), std::move(completion));
  // The first flag says whether the question was answered, the last one whether the item exists.
  // They must be read together: false, null, false means "unknown", not "absent".
  if (!fileModel) return block(false, nullptr, false);
  getNewSeverApi()->checkFileExistedWithFilePath(
      fileModel->filePath, fileModel->prefix_neid, fileModel->nsid, fileModel->from, std::nullopt,
      [block](const std::shared_ptr<HttpResponse>& reply) {
        if (!reply) return block(false, nullptr, false);
        if (reply->errorInfo) {
          // Only a not-found answer says the name is free.
          const bool absent = isPathGone(reply->errorInfo) ||
                              hasCode(reply->errorInfo, {"nameentry_not_exist", "file not found"});
          // With a not-found error the caller gets true, the error, false: answered, and the item
          // does not exist. With any other error it gets false, the error, false. So a non-null
          // error does not by itself mean that the check failed.
          return block(absent, reply->errorInfo, false);
        }
        // A reply without an error means that the item exists, unless the body says otherwise. A
        // body {"exist": false} gives true, null, false; a body without "exist", or one that is no
        // object, gives true, null, true.
        const bool deniedByReply = reply->responseObject && reply->responseObject->is_object() &&
                                   reply->responseObject->contains("exist") &&
                                   !isTrue((*reply->responseObject)["exist"]);
        block(true, nullptr, !deniedByReply);
      });
}

void QKNetWork::requestFileIsExistedWithFileName(const OptionalText& name,
                                                 const FileRecord& parentFileModel,
                                                 ExistenceCompletion completion) {
  auto block = QKNetWorkCompletion::once(session(), std::move(completion));
  // The name is dereferenced below, so this test has to come first. A name that is not plain is
  // refused before it can change the folder that the path leads to.
  if (!parentFileModel || !isPlainName(name)) return block(false, nullptr, false);
  // The copy of the parent supplies the prefix neid, the nsid and the from value for the check,
  // and only the path is changed to that of the child. The parent record itself stays as it is.
  FileRecord target = parentFileModel->qk_copy();
  target->filePath = appendingComponent(parentFileModel->filePath.value_or("/"), *name);
  target->fileName = target->filePath;
  requestFileIsExistedWithFileModel(target, block);
}

void QKNetWork::pathInfo(const std::string& url, ResponseCompletion result) {
  getNewSeverApi()->pathInfo(url, QKNetWorkCompletion::once(session(), std::move(result)));
}

void QKNetWork::fileModelWithURL(
    const std::string& url,
    std::function<void(const FileRecord&, const std::shared_ptr<ErrorInfo>&)> completion) {
  auto block = QKNetWorkCompletion::once(session(), std::move(completion));
  getNewSeverApi()->fileModelWithURL(url, [block](const std::shared_ptr<HttpResponse>& reply) {
    if (!reply) return block(nullptr, nullptr);
    if (reply->errorInfo) return block(nullptr, reply->errorInfo);
    // The raw text of the reply is wrapped as one JSON string value and not parsed here; the
    // reading is left to QKNoticeModels. A missing text becomes an empty string, and a text that
    // gives no entry is reported as a format error.
    auto entry = QKNoticeModels::respondeToFileListModel(Json(reply->response.value_or("")));
    if (!entry) return block(nullptr, QKNewSeverApi::invalidResponseFormatError());
    auto model = QKFileListModel::convertToFileModelFromQKEntry(entry);
    block(model, nullptr);
  });
}

// Many files at once ---------------------------------------------------------

void QKNetWork::requestAndUpdateMetaDataOfFileModels(const FileRecords& fileModels,
                                                     SuccessCompletion completion) {
  auto block = QKNetWorkCompletion::once(session(), std::move(completion));
  // An empty list has to be answered here: with nothing to count down, no tick would come and the
  // completion would never run.
  if (fileModels.empty()) return block(false, nullptr);
  auto countdown = std::make_shared<Countdown>();
  countdown->remaining = fileModels.size();
  // True means that each look-up has ended, not that each one succeeded. The results are in the
  // caller's own records, which are changed in place.
  countdown->done = [block] { block(true, nullptr); };
  for (const FileRecord& model : fileModels) {
    if (!model) {
      // A null record was counted in the total, so it has to tick as well, or the countdown would
      // never reach zero.
      countdown->tick();
      continue;
    }
    // Deleted items are asked for too, so that a deletion can arrive as a normal entry with its
    // flag set and not only as an error.
    metaDatawithPathTypeWithPath(limitOne(refOf(*model), /*list=*/true, /*includeDeleted=*/true),
                                 [model, countdown](const std::shared_ptr<EntryResponse>& reply) {
                                   if (reply && reply->errorInfo) {
                                     // Only an error that says the path is gone marks the record
                                     // as deleted. Any other error, a missing reply and an
                                     // unreadable entry leave the record unchanged.
                                     if (isPathGone(reply->errorInfo)) markDeleted(*model);
                                   } else if (FileRecord fresh = modelOf(reply)) {
                                     takeServerFields(*model, *fresh);
                                     // The marking comes after the copy, because the copy
                                     // overwrites the record's deleted fields. The entry can be
                                     // read here since modelOf gave a record.
                                     if (isTrue(reply->entry->isDeleted)) markDeleted(*model);
                                   }
                                   countdown->tick();
                                 });
  }
}

void QKNetWork::requestSyncFileModels(const FileRecords& fileModels, ModelsCompletion completion) {
  auto block = QKNetWorkCompletion::once(session(), std::move(completion));
  // Nullopt is given for an empty input only. An input of nothing but null records gives an empty
  // list instead.
  if (fileModels.empty()) return block(std::nullopt);
  auto results = std::make_shared<FileRecords>();
  auto countdown = std::make_shared<Countdown>();
  countdown->remaining = fileModels.size();
  // Each answer adds its record as it ends, so the list follows the order of the answers and not
  // that of the input, and null inputs leave no gap. Match the results to the input by id, not by
  // index.
  countdown->done = [block, results] { block(*results); };
  for (const FileRecord& model : fileModels) {
    if (!model) {
      countdown->tick();
      continue;
    }
    // The refresh works on a copy, so the caller's record does not change and the caller decides
    // what to do with the result.
    FileRecord copy = model->qk_copy();
    metaDatawithPathTypeNeid(
        limitOne({.pathType = copy->pathType,
                  .from = copy->from,
                  .prefixNeid = copy->prefix_neid,
                  .neid = copy->neid},
                 /*list=*/true),
        [copy, results, countdown, facade = sharedAs<QKNetWork>()](const std::shared_ptr<EntryResponse>& reply) {
          // Each branch below has to end in exactly one call of add. A branch without it would
          // keep the whole list from being answered; a second call would count for another file
          // and could end the list too soon.
          auto add = [results, countdown](const FileRecord& made) {
            if (made) results->push_back(made);
            countdown->tick();
          };
          if (!reply) return add(copy);
          if (reply->errorInfo) {
            // The look-up went by neid, so the error is tested with isNodeGone. With any other
            // error the copy goes into the results as it was.
            if (isNodeGone(reply->errorInfo)) markDeleted(*copy);
            return add(copy);
          }
          // This test also protects the next line, which dereferences the entry without a check of
          // its own.
          if (!modelOf(reply)) return add(copy);  // an entry that does not read changes nothing
          takeSyncFields(*copy, *reply->entry);
          // The file is counted only after this second step, so the list is not answered while
          // extra metadata is still on its way. In an edition without the merge the copy comes
          // straight back.
          facade->reqExtraMetaWithDataArray(
              {copy},
              [copy, add](const std::shared_ptr<ErrorInfo>& error, const FileRecords& merged) {
                // A failure of the extra metadata does not undo the refresh: the copy already
                // holds the synchronised fields and is added without the extras.
                if (error) return add(copy);
                add(merged.empty() ? nullptr : merged.front());
              });
        });
  }
}

void QKNetWork::requestSyncFileModel(const FileRecord& fileModel, ModelCompletion completion) {
  auto block = QKNetWorkCompletion::once(session(), std::move(completion));
  if (!fileModel) return block(nullptr);
  // The list can be empty as well as absent, so both are tested before front() is called.
  requestSyncFileModels({fileModel}, [block](const std::optional<FileRecords>& models) {
    block(models && !models->empty() ? models->front() : nullptr);
  });
}

void QKNetWork::requestSyncDeleteStateWithFileModels(const FileRecords& fileModels,
                                                     ModelsCompletion completion) {
  auto block = QKNetWorkCompletion::once(session(), std::move(completion));
  if (fileModels.empty()) return block(std::nullopt);
  auto results = std::make_shared<FileRecords>();
  auto countdown = std::make_shared<Countdown>();
  countdown->remaining = fileModels.size();
  countdown->done = [block, results] { block(*results); };
  for (const FileRecord& model : fileModels) {
    if (!model) {
      countdown->tick();
      continue;
    }
    FileRecord copy = model->qk_copy();
    // The copy is added before its look-up starts, so here the results keep the order of the
    // input, without its null records. The handlers change the same copies later, and the list is
    // handed out only after the last tick.
    results->push_back(copy);
    metaDatawithPathTypeNeid(limitOne({.pathType = copy->pathType,
                                       .from = copy->from,
                                       .prefixNeid = copy->prefix_neid,
                                       .neid = copy->neid},
                                      /*list=*/true),
                             [copy, countdown](const std::shared_ptr<EntryResponse>& reply) {
                               if (reply && reply->errorInfo) {
                                 // Only an error that says the node is gone counts as a deletion.
                                 // With other errors, or without a reply, the copy keeps its old
                                 // state and is still part of the results.
                                 if (isNodeGone(reply->errorInfo)) markDeleted(*copy);
                               } else if (reply) {
                                 const bool deleted = isTrue(reply->entry->isDeleted);
                                 // Only the deletion fields are taken, unlike
                                 // requestSyncFileModels, which refreshes more of the record. The
                                 // text and the bool are set from one value, and the file state
                                 // changes only on a deletion.
                                 copy->is_deleted = deleted ? "1" : "0";
                                 copy->deleted = deleted;
                                 if (deleted) copy->fileState = QKFileListModel::kFileStateDeleted;
                               }
                               countdown->tick();
                             });
  }
}

// Extra metadata -------------------------------------------------------------

void QKNetWork::reqExtraMetaWithDataArray(const FileRecords& dataArray,
                                          ExtraMetaCompletion result) {
  // The edition is tested on each call, so callers can use this function in either edition and are
  // answered in the same way.
  if (qkm_edition() == QKMEdition::VersionPrivate) {
    return reqExtraMetaWithDataArrayVersionPrivate(dataArray, std::move(result));
  }
  // The public cloud has no merge: the page goes on as it is.
  QKNetWorkCompletion::now(session(), result, nullptr, dataArray);
}

void QKNetWork::reqExtraMetaWithDataArrayVersionPrivate(const FileRecords& dataArray,
                                                        ExtraMetaCompletion result) {
  // The record's own merge: read off the main queue, applied on it.
  requestExtraMeta<QKFileListModel>(
      *this, dataArray, [](const QKFileListModel& model) { return model.neid; },
      [](const Json& elements, const FileRecords& records,
         std::function<void(const FileRecords&)> done) {
        // The merge's own flag is not passed on; the records it hands back are the result. Through
        // requestExtraMeta they are then reported without an error.
        QKFileListModel::combineSourceArrayVersionPrivate(
            elements, records, [done](bool, const FileRecords& merged) { done(merged); });
      },
      std::move(result));
}

void QKNetWork::reqExtraMetaWithResultArray(const SearchHits& resultArray,
                                            ExtraSearchMetaCompletion result) {
  // Search hits take their virus flags in both editions.
  reqExtraMetaWithResultArrayVersionPrivate(resultArray, std::move(result));
}

void QKNetWork::reqExtraMetaWithResultArrayVersionPrivate(const SearchHits& resultArray,
                                                          ExtraSearchMetaCompletion result) {
  // A search hit carries its id in fileNeid, while a file record uses neid. This is the only
  // difference in how the two kinds of record choose the ids to ask for.
  auto idOf = [](const QKSearchResultItem& hit) { return hit.fileNeid; };
  requestExtraMeta<QKSearchResultItem>(
      *this, resultArray, idOf,
      [](const Json& elements, const SearchHits& hits, std::function<void(const SearchHits&)> done) {
        QKSearchResultItem::combineSourceArray(
            elements, hits, [done](bool, const SearchHits& merged) { done(merged); });
      },
      std::move(result));
}

void QKNetWork::extraMetaDataNeidArray(
    const std::vector<std::string>& items,
    ResponseCompletion result,
    std::function<void(const std::shared_ptr<ErrorInfo>&)> failure) {
  // The two callbacks are wrapped together as one pair, so both of that pair have to be passed on.
  // An error can reach the caller either through the failure callback or as errorInfo inside the
  // result, and requestExtraMeta handles both.
  QKNetWorkCompletion::Pair pair =
      QKNetWorkCompletion::pair(session(), std::move(result), std::move(failure));
  getNewSeverApi()->extraMetaDataNeidArray(items, pair.result, pair.failure);
}

// Search ---------------------------------------------------------------------

namespace network_listing {

// Makes the completion that both full-text searches share. It turns the plain reply into the typed
// one and works out the flag, so that both searches report success by the same rule.
QKHttpClient::Completion searchReply(const QKSession& session,
                                     QKNetWork::SearchCompletion completion) {
  auto block = QKNetWorkCompletion::once(session, std::move(completion));
  return [block](const std::shared_ptr<HttpResponse>& reply) {
    auto typed = typedReply<QKSearchResultResponse>(reply);
    // A reply without error must hold a page of hits.
    if (typed && !typed->errorInfo && !typed->searchResult) {
      // The error is written into the reply before the flag is worked out below, so flag and reply
      // agree: a true flag means that searchResult is set. Without a typed reply the caller gets
      // false and null.
      typed->errorInfo = QKNewSeverApi::invalidResponseFormatError();
    }
    block(typed && !typed->errorInfo, typed);
  };
}

}  // namespace network_listing

using namespace network_listing;

void QKNetWork::requestFTSSearchWithKeyword(const OptionalText& keyword,
                                            const FileRecord& fileModel,
                                            int64_t offset,
                                            int64_t limit,
                                            bool needFTS,
                                            SearchCompletion completion) {
  // Without a folder record there is no place to search in, so the call is answered with false and
  // no request is sent.
  if (!fileModel) return QKNetWorkCompletion::now(session(), completion, false, nullptr);
  // The search runs below the given folder, so the folder's own neid and nsid are passed as the
  // prefix, not the record's prefix_neid. The caller's offset goes into nextIndex, and needFTS
  // decides whether file contents are searched as well.
  getNewSeverApi()->ftsSearchWithQuerry({.query = keyword,
                                         .file = {.path = fileModel->filePath,
                                                  .pathType = fileModel->pathType,
                                                  .prefixNeid = fileModel->neid},
                                         .prefixNsid = fileModel->nsid,
                                         .limit = limit,
                                         .minSize = -1,
                                         .maxSize = -1,
                                         .includeDesc = false,
                                         .includeLabel = false,
                                         .nextIndex = offset,
                                         .exactableSeach = false,
                                         .exactSeachPath = true,
                                         .includeContent = needFTS,
                                         .fuzzySearch = true,
                                         .fullHalvexSearch = false},
                                        searchReply(session(), std::move(completion)));
}

void QKNetWork::requestFTSSearchWithKeyword(const PublicSearch& search,
                                            SearchCompletion completion) {
  // Keyword, path and path type are all required, and one empty text is enough to answer false
  // without a request. The neid may be absent and is then sent as an empty text.
  if (isEmptyText(search.keyword) || isEmptyText(search.path) || isEmptyText(search.pathType)) {
    return QKNetWorkCompletion::now(session(), completion, false, nullptr);
  }
  getNewSeverApi()->ftsSearchWithKeyword(
      {.keyword = search.keyword,
       .file = {.path = search.path, .pathType = search.pathType, .neid = search.neid.value_or("")},
       .offset = search.offset,
       .withFTS = search.needFTS,
       .language = QKUtil::currentLanguageShortening()},
      searchReply(session(), std::move(completion)));
}

void QKNetWork::searchWithPathType(const TitleSearch& search, EntryCompletion result) {
  // Answers with an entry like the metadata look-ups, not with a page of hits, so it goes through
  // the gate and the entry completion instead of searchReply.
  auto done = QKNetWorkCompletion::response<EntryResponse>(session(), std::move(result));
  if (!passesGate(done, nullptr)) return;
  getNewSeverApi()->searchWithPathType(search, done);
}

// Reply makers ---------------------------------------------------------------

void QKNetWork::installListingSources(QKReplyMakers& makers) {
  // Each maker builds its own reply type and returns it as a pointer to the common base, which
  // gives all of them one signature. FolderInfoResponse and QKSearchResultResponse are the types
  // that getFolder, requestFolderInfoWithFileModel and searchReply ask for through typedReply, so
  // key and type have to stay matched.
  makers.install(QKReplyMakers::kFolderInfoResponse, [](const HttpResponse& response) {
    return std::shared_ptr<HttpResponse>(FolderInfoResponse::responseWithHttpResponse(response));
  });
  makers.install(QKReplyMakers::kRevisionResponse, [](const HttpResponse& response) {
    return std::shared_ptr<HttpResponse>(RevisionResponse::responseWithHttpResponse(response));
  });
  makers.install(QKReplyMakers::kSearchResultResponse, [](const HttpResponse& response) {
    return std::shared_ptr<HttpResponse>(
        QKSearchResultResponse::responseWithHttpResponse(response));
  });
  // This key comes from QKNewSeverApi, while the other keys here belong to QKReplyMakers.
  makers.install(QKNewSeverApi::kShareEntryRecord, [](const HttpResponse& response) {
    return std::shared_ptr<HttpResponse>(ShareResponse::responseWithHttpResponse(response));
  });
  makers.install(QKReplyMakers::kFileTempleteInfosResponse, [](const HttpResponse& response) {
    return std::shared_ptr<HttpResponse>(
        QKFileTempleteInfosResponse::responseWithHttpResponse(response));
  });
  makers.install(QKReplyMakers::kFileTempleteCreateResponse, [](const HttpResponse& response) {
    return std::shared_ptr<HttpResponse>(
        QKFileTempleteCreateResponse::responseWithHttpResponse(response));
  });
}
