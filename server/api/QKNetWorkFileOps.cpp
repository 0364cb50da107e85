// Folder grants, audit records, folder creation, copy, move and delete, the
// upload checks, versions, templates and file references.

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <utility>

#include "account/session/QKLoginModel.h"
#include "app/framework/QKMEdition.h"
#include "foundation/util/QKUnity.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/Dispatch.h"
#include "platform/graphics/ALAsset.h"
#include "platform/graphics/UIImage.h"
#include "server/api/QKAuthoriseModel.h"
#include "server/api/QKListingReplies.h"
#include "server/api/QKNetWork.h"
#include "server/api/QKNetWorkCompletion.h"
#include "server/api/QKNetWorkListingSupport.h"

using namespace QKNetWorkListingSupport;

// Named, not anonymous: the sources of this folder are compiled together.
namespace network_file_ops {

std::string textOr(const std::optional<std::string>& text) {
  return text.value_or("");
}

// The id of a grant field: empty, or an integer (the server's ids are).
bool isIdText(const std::optional<std::string>& id) {
  return !id || id->empty() || isIntegerText(*id);
}

// A role id: empty, or an integer; -1 is a custom privilege made here.
bool isRoleText(const std::optional<std::string>& id) {
  if (!id || id->empty()) return true;
  const std::string_view digits = (*id)[0] == '-' ? std::string_view(*id).substr(1) : *id;
  return isIntegerText(digits);
}

// The grants to add or change, each as the server reads it, written by the
// JSON writer; none when an id is no integer.
std::optional<std::string> grantEntries(const QKNetWork::GrantList& grants,
                                        const std::string& grantType) {
  Json entries = Json::array();
  for (const auto& grant : grants) {
    if (!grant) continue;
    if (!isIdText(grant->agent_id) || !isRoleText(grant->privilege_id)) return std::nullopt;
    entries.push_back({{"agent_id", textOr(grant->agent_id)},
                       {"agent_type", textOr(grant->agent_type)},
                       {"privilege_id", textOr(grant->privilege_id)},
                       {"allowed_mask", textOr(grant->allowed_mask)},
                       {"denied_mask", textOr(grant->denied_mask)},
                       {"grant_type", grantType},
                       {"is_subteam_inheritable", textOr(grant->is_subteam_inheritable)}});
  }
  return entries.dump();
}

std::optional<std::string> deletionEntries(const QKNetWork::GrantList& grants,
                                           const std::optional<std::string>& folderNeid,
                                           const std::string& grantType) {
  Json entries = Json::array();
  for (const auto& grant : grants) {
    if (!grant) continue;
    if (!isIdText(grant->authId) || !isIdText(grant->agent_id) || !isIdText(folderNeid)) {
      return std::nullopt;
    }
    entries.push_back({{"auth_id", textOr(grant->authId)},
                       {"agent_id", textOr(grant->agent_id)},
                       {"agent_type", textOr(grant->agent_type)},
                       {"neid", textOr(folderNeid)},
                       {"grant_type", grantType}});
  }
  return entries.dump();
}

// One entry of a batch document: where it is, and for a copy its revision.
Json batchItem(const QKFileListModel& model, bool withRev) {
  Json item = {{"root", QKNewSeverApi::kRootSegment},
               {"path", textOr(model.fileName)},
               {"path_type", textOr(model.pathType)},
               {"from", textOr(model.from)},
               {"neid", textOr(model.neid)},
               {"nsid", textOr(model.nsid)},
               {"prefix_neid", textOr(model.prefix_neid)}};
  if (withRev) item["rev"] = textOr(model.fileVersion);
  return item;
}

// A batch reply: success only when a JSON object came without an error and
// lists no failed item; the first failed item's error otherwise.
QKHttpClient::Completion batchReply(const QKSession& session,
                                    QKNetWork::SuccessCompletion completion) {
  auto block = QKNetWorkCompletion::once(session, std::move(completion));
  return [block](const std::shared_ptr<HttpResponse>& reply) {
    if (!reply) return block(false, nullptr);
    if (reply->errorInfo) return block(false, reply->errorInfo);
    if (!reply->responseObject || !reply->responseObject->is_object()) {
      return block(false, QKNewSeverApi::invalidResponseFormatError());
    }
    auto failed = reply->responseObject->find("failed");
    auto succeeded = reply->responseObject->find("success");
    const bool listsRead = (failed == reply->responseObject->end() || failed->is_array()) &&
                           (succeeded == reply->responseObject->end() || succeeded->is_array());
    if (!listsRead) return block(false, QKNewSeverApi::invalidResponseFormatError());
    if (failed != reply->responseObject->end() && !failed->empty()) {
      const Json& first = failed->front();
      auto textAt = [&](const char* key) -> std::optional<std::string> {
        if (!first.is_object() || !first.contains(key) || first[key].is_null()) return std::nullopt;
        return qk_safeStringWithAnyValue(first[key]);
      };
      auto error = ErrorInfo::errorInfoWithType(
          textAt("type").value_or("error"),
          textAt("code").value_or(textAt("status").value_or("batch item failed")),
          textAt("message").value_or(textAt("path").value_or("")));
      return block(false, error);
    }
    block(true, nullptr);
  };
}

}  // namespace network_file_ops

using namespace network_file_ops;

// Folder grants ----------------------------------------------------------------

void QKNetWork::listAuthWithFileModel(const FileRecord& fileModel,
                                      const OptionalText& teamId,
                                      const OptionalText& agentType,
                                      bool includeParent,
                                      bool includeProfile,
                                      GrantsCompletion completion) {
  if (qkm_edition() == QKMEdition::VersionPrivate) {
    return listAuthWithFileModelVersionPrivate(fileModel, teamId, agentType, includeParent,
                                               includeProfile, std::move(completion));
  }
  // The public cloud lists grants through listByResource.
  QKNetWorkCompletion::now(session(), completion, false, nullptr, std::nullopt);
}

void QKNetWork::listAuthWithFileModelVersionPrivate(const FileRecord& fileModel,
                                                    const OptionalText& teamId,
                                                    const OptionalText& agentType,
                                                    bool includeParent,
                                                    bool /*includeProfile*/,
                                                    GrantsCompletion completion) {
  auto block = QKNetWorkCompletion::once(session(), std::move(completion));
  if (!fileModel) return block(false, nullptr, std::nullopt);
  getNewSeverApi()->listAuthWithFilPath(
      {.file = refOf(*fileModel),
       .teamId = teamId,
       .agentType = agentType,
       .includeParent = includeParent},
      [block](const std::shared_ptr<HttpResponse>& reply) {
        if (!reply) return block(false, nullptr, std::nullopt);
        if (reply->errorInfo) return block(false, reply->errorInfo, std::nullopt);
        auto grants = QKAuthoriseModel::responseToArray(reply->response);
        if (!grants) return block(false, QKNewSeverApi::invalidResponseFormatError(), std::nullopt);
        block(true, nullptr, grants);
      });
}

void QKNetWork::batchCreateAuthWithFileModel(const FileRecord& fileModel,
                                             const GrantList& authModels,
                                             const GrantList& deleteAuthModels,
                                             SuccessCompletion completion) {
  if (qkm_edition() == QKMEdition::VersionPrivate) {
    return batchCreateAuthWithFileModelVersionPrivate(fileModel, authModels, deleteAuthModels,
                                                      std::move(completion));
  }
  QKNetWorkCompletion::now(session(), completion, false, nullptr);
}

void QKNetWork::batchCreateAuthWithFileModelVersionPrivate(const FileRecord& fileModel,
                                                           const GrantList& authModels,
                                                           const GrantList& deleteAuthModels,
                                                           SuccessCompletion completion) {
  auto block = QKNetWorkCompletion::once(session(), std::move(completion));
  if (!fileModel) return block(false, nullptr);
  const std::string grantType = fileModel->pathType == "ent" ? "0" : "1";
  const std::optional<std::string> entries = grantEntries(authModels, grantType);
  if (!entries) return block(false, QKNewSeverApi::invalidParameterError("entry_infos"));
  std::optional<std::string> deletions;
  if (!deleteAuthModels.empty()) {
    deletions = deletionEntries(deleteAuthModels, fileModel->neid, grantType);
    if (!deletions) return block(false, QKNewSeverApi::invalidParameterError("delete_json"));
  }
  getNewSeverApi()->batchCreateAuthWithFilPath(
      {.file = refOf(*fileModel), .entryInfoJson = entries, .deleteInfoJson = deletions},
      QKNetWorkCompletion::flag<HttpResponse>(session(), block));
}

void QKNetWork::batchCreateAuthWithFileModel(const FileRecord& fileModel,
                                             const GrantList& authModels,
                                             SuccessCompletion completion) {
  batchCreateAuthWithFileModel(fileModel, authModels, {}, std::move(completion));
}

void QKNetWork::batchCreateAuthWithFileModelVersionPrivate(const FileRecord& fileModel,
                                                           const GrantList& authModels,
                                                           SuccessCompletion completion) {
  batchCreateAuthWithFileModelVersionPrivate(fileModel, authModels, {}, std::move(completion));
}

void QKNetWork::listPrivilegeOffset(const OptionalText& offset,
                                    const OptionalText& limit,
                                    ResponseCompletion result) {
  getNewSeverApi()->listPrivilegeOffset(offset, limit,
                                        QKNetWorkCompletion::once(session(), std::move(result)));
}

void QKNetWork::userTeamSearch(const OptionalText& keyword,
                               const OptionalText& numEachPage,
                               const OptionalText& pageNum,
                               const OptionalText& type,
                               ResponseCompletion result) {
  getNewSeverApi()->userTeamSearch(keyword, numEachPage, pageNum, type,
                                   QKNetWorkCompletion::once(session(), std::move(result)));
}

// Audit records ----------------------------------------------------------------

void QKNetWork::recordLoggingWithFileModel(const FileRecord& fileModel,
                                           unsigned action,
                                           SuccessCompletion completion) {
  auto block = QKNetWorkCompletion::once(session(), std::move(completion));
  if (!fileModel) return block(false, nullptr);
  const std::string path = fileModel->filePath.value_or("");
  getNewSeverApi()->recordLoggingWithCategory(
      {.category = 0,
       .actionCode = action,
       .pathTypeCode = QKNewSeverApi::pathTypeCode(fileModel->pathType.value_or("")),
       .entityParam1 = lastComponent(path),
       .entityParam2 = parentPath(path),
       .entityParam3 = "",
       .file = {.neid = fileModel->neid, .nsid = fileModel->nsid}},
      QKNetWorkCompletion::flag<HttpResponse>(session(), block));
}

void QKNetWork::recordBatchLoggingWithCategory(unsigned category,
                                               unsigned action,
                                               unsigned pathTypeCode,
                                               const std::vector<std::string>& entryStrings,
                                               SuccessCompletion completion) {
  getNewSeverApi()->recordBatchLoggingWithCategory(
      {.category = category,
       .actionCode = action,
       .pathTypeCode = pathTypeCode,
       .entityStrings = entryStrings,
       .file = {.neid = "", .nsid = ""}},
      QKNetWorkCompletion::flag<HttpResponse>(session(), std::move(completion)));
}

// Folders, copies, moves, deletion ---------------------------------------------

void QKNetWork::newFolderWithPathType(const FolderUnderParent& folder, EntryCompletion result) {
  getNewSeverApi()->newFolderWithPathTypePidNsid(
      folder,
      QKNetWorkCompletion::response<EntryResponse>(session(), std::move(result)));
}

void QKNetWork::newFolderWithPathTypeNeidDcId(const FolderInDataCenter& folder, EntryCompletion result) {
  getNewSeverApi()->newFolderWithPathTypeNeidDcId(
      folder,
      QKNetWorkCompletion::response<EntryResponse>(session(), std::move(result)));
}

void QKNetWork::copyFileModels(const FileRecords& fileModels,
                               const FileRecord& dirFileModel,
                               SuccessCompletion completion) {
  if (fileModels.empty() || !dirFileModel)
    return QKNetWorkCompletion::now(session(), completion, false, nullptr);
  Json from = Json::array();
  for (const auto& model : fileModels) {
    if (model) from.push_back(batchItem(*model, /*withRev=*/true));
  }
  if (from.empty()) return QKNetWorkCompletion::now(session(), completion, false, nullptr);
  const Json document = {{"from", from}, {"to", batchItem(*dirFileModel, false)}};
  getNewSeverApi()->batchCopyWithJson(document.dump(),
                                      batchReply(session(), std::move(completion)));
}

void QKNetWork::moveFileModels(const FileRecords& fileModels,
                               const FileRecord& dirFileModel,
                               bool ignoreShare,
                               SuccessCompletion completion) {
  if (fileModels.empty() || !dirFileModel)
    return QKNetWorkCompletion::now(session(), completion, false, nullptr);
  Json from = Json::array();
  for (const auto& model : fileModels) {
    if (model) from.push_back(batchItem(*model, /*withRev=*/false));
  }
  if (from.empty()) return QKNetWorkCompletion::now(session(), completion, false, nullptr);
  const Json document = {{"from", from},
                         {"to", batchItem(*dirFileModel, false)},
                         {"ignore_share", ignoreShare ? "true" : "false"}};
  getNewSeverApi()->batchMoveWithJson(document.dump(),
                                      batchReply(session(), std::move(completion)));
}

void QKNetWork::moveWithSrcPathType(const EntryMove& move, EntryCompletion result) {
  auto done = QKNetWorkCompletion::response<EntryResponse>(session(), std::move(result));
  if (!passesGate(done, nullptr)) return;
  getNewSeverApi()->moveWithSrcPathType(move, done);
}

void QKNetWork::deleteFilePathType(const OptionalText& pathType,
                                   const OptionalText& path,
                                   const OptionalText& from,
                                   const OptionalText& prefixNeid,
                                   bool ignoreShare,
                                   EntryCompletion result) {
  auto done = QKNetWorkCompletion::response<EntryResponse>(session(), std::move(result));
  if (!passesGate(done, nullptr)) return;
  getNewSeverApi()->deleteFilePathType(pathType, path, from, prefixNeid, ignoreShare, done);
}

// Transfers --------------------------------------------------------------------

namespace network_file_ops {

std::optional<std::string> queued(const std::shared_ptr<QKNetWork::TransferQueue>& queue,
                                  const QKNetWork::TransferRequest& request) {
  return queue ? queue->queueTransfer(request) : std::nullopt;
}

}  // namespace network_file_ops

std::shared_ptr<QKNetWork::TransferQueue> QKNetWork::setTransferQueue(
    std::shared_ptr<TransferQueue> queue) {
  return transferQueue_.exchange(std::move(queue));
}

std::string QKNetWork::downloadOriginalImage(const FileModel& file) {
  if (!file) return std::string();
  auto queue = transferQueue_.load();
  return queue ? queue->queueOriginalImage(*file) : std::string();
}

QKNetWork::OptionalText QKNetWork::downloadFile(const DownloadRequest& request) {
  return network_file_ops::queued(transferQueue_.load(), {.direction = 1,
                                                          .path = request.remote.path,
                                                          .path_type = request.remote.pathType,
                                                          .from = request.remote.from,
                                                          .prefix_neid = request.remote.prefixNeid,
                                                          .neid = request.remote.neid,
                                                          .downloadPath = request.localPath,
                                                          .rev = request.revision,
                                                          .isDir = request.isDir});
}

QKNetWork::OptionalText QKNetWork::uploadFile(const OptionalText& localPath,
                                              const OptionalText& remotePath,
                                              const OptionalText& remotePathType,
                                              const OptionalText& remoteFrom,
                                              const OptionalText& prefixNeid,
                                              const OptionalText& revision) {
  TransferRequest request{.direction = 0,
                          .path = remotePath,
                          .path_type = remotePathType,
                          .from = remoteFrom,
                          .prefix_neid = prefixNeid,
                          .localPath = localPath,
                          .rev = revision};
  if (localPath && localPath->starts_with(kPhotoLibraryPathPrefix))
    request.localIdentifier = localPath;
  return network_file_ops::queued(transferQueue_.load(), request);
}

// Upload checks -----------------------------------------------------------------

void QKNetWork::checkCloudSpaceWithFileSize(const CloudSpaceCheck& check,
                                            SuccessCompletion completion) {
  // An approval destination lets the upload go on: its approval follows.
  static constexpr const char* kApprovalDestinationCode = "approve destination no permitted";
  struct Shared {
    bool permitted = true;
    std::shared_ptr<ErrorInfo> error;
    size_t remaining = 0;
  };
  auto block = QKNetWorkCompletion::once(session(), std::move(completion));
  std::vector<std::string> types = check.fileTypes;
  if (types.empty()) types.push_back("");
  auto shared = std::make_shared<Shared>();
  shared->remaining = types.size();
  for (const std::string& type : types) {
    getNewSeverApi()->authUpload(
        {.file = check.target, .size = check.fileSize, .fileType = type},
        [shared, block](const std::shared_ptr<EntryResponse>& reply) {
          if (!reply) {
            shared->permitted = false;
          } else if (reply->errorInfo && !hasCode(reply->errorInfo, {kApprovalDestinationCode})) {
            shared->permitted = false;
            shared->error = reply->errorInfo;
          }
          if (--shared->remaining == 0) {
            block(shared->permitted, shared->permitted ? nullptr : shared->error);
          }
        });
  }
}

void QKNetWork::checkCloudSpaceWithFileSize(int64_t fileSize,
                                            const OptionalText& path,
                                            const OptionalText& pathType,
                                            const OptionalText& from,
                                            const OptionalText& prefixNeid,
                                            UploadCheckCompletion completion) {
  auto block = QKNetWorkCompletion::once(session(), std::move(completion));
  getNewSeverApi()->authUpload(textOr(path), textOr(pathType), textOr(from), textOr(prefixNeid),
                               fileSize, [block](const std::shared_ptr<EntryResponse>& reply) {
                                 block(reply, reply && !reply->errorInfo);
                               });
}

void QKNetWork::authUpload(const OptionalText& path,
                           const OptionalText& pathType,
                           const OptionalText& from,
                           const OptionalText& prefixNeid,
                           int64_t size,
                           EntryCompletion result) {
  getNewSeverApi()->authUpload(
      textOr(path), pathType, from, prefixNeid, size,
      QKNetWorkCompletion::response<EntryResponse>(session(), std::move(result)));
}

void QKNetWork::checkUploadAssets(const std::vector<std::shared_ptr<platform::ALAsset>>& assets,
                                  const OptionalText& path,
                                  const OptionalText& pathType,
                                  UploadCheckCompletion completion) {
  auto block = QKNetWorkCompletion::once(session(), std::move(completion));
  if (assets.empty()) return block(nullptr, false);
  int64_t total = 0;
  for (const auto& asset : assets) {
    if (asset && asset->defaultRepresentation()) total += asset->defaultRepresentation()->size();
  }
  getNewSeverApi()->authUpload(textOr(path), textOr(pathType), "", "", total,
                               [block](const std::shared_ptr<EntryResponse>& reply) {
                                 block(reply, reply && !reply->errorInfo);
                               });
}

void QKNetWork::checkUploadWithPhotoImage(const std::shared_ptr<platform::UIImage>& image,
                                          const OptionalText& photoName,
                                          const OptionalText& path,
                                          const OptionalText& pathType,
                                          PhotoUploadCheckCompletion completion) {
  auto block = QKNetWorkCompletion::once(session(), std::move(completion));
  // Only the name's last part: a caller's name never leaves the folder.
  const OptionalText name = photoName ? OptionalText(lastComponent(*photoName)) : std::nullopt;
  if (!image || !isPlainName(name)) return block(nullptr, false, std::nullopt);
  const std::string target = textOr(path);
  const std::string type = textOr(pathType);
  platform::DispatchQueue::global().async([image, name, target, type, block, facade = sharedAs<QKNetWork>()] {
    const std::filesystem::path folder = platform::AppDirectories::documents() / "image";
    const std::filesystem::path file = folder / *name;
    std::optional<int64_t> written;
    auto scaled = QKUnity::scaleToSize(image, platform::CGSize{1224, 1632});
    const std::vector<uint8_t> png =
        scaled ? platform::UIImagePNGRepresentation(*scaled) : std::vector<uint8_t>{};
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!png.empty() && !error) {
      // The older file (or whatever stands there, a link too) goes; the new
      // one is made afresh, never through something that appeared meanwhile.
      std::filesystem::remove(file, error);
      if (std::FILE* out = std::fopen(file.c_str(), "wbx")) {
        const bool complete = std::fwrite(png.data(), 1, png.size(), out) == png.size();
        if (std::fclose(out) == 0 && complete) written = static_cast<int64_t>(png.size());
      }
    }
    platform::DispatchQueue::main().async([written, file, target, type, block, facade] {
      if (!written) return block(nullptr, false, std::nullopt);
      facade->getNewSeverApi()->authUpload(
          target, type, "", "", *written,
          [block, file](const std::shared_ptr<EntryResponse>& reply) {
            block(reply, reply && !reply->errorInfo, file.string());
          });
    });
  });
}

// Versions, templates, references -----------------------------------------------

namespace network_file_ops {

QKHttpClient::Completion revisionReply(const QKSession& session,
                                       QKNetWork::RevisionCompletion completion) {
  auto block = QKNetWorkCompletion::once(session, std::move(completion));
  return [block](const std::shared_ptr<HttpResponse>& reply) {
    block(typedReply<RevisionResponse>(reply));
  };
}

}  // namespace network_file_ops

using namespace network_file_ops;

void QKNetWork::listRevisionsWithFileModel(const FileRecord& fileModel,
                                           int64_t pageIndex,
                                           int64_t pageSize,
                                           RevisionCompletion completion) {
  const QKLoginModel& login = loginRecord();
  QKFileRef file;
  if (fileModel)
    file = {.path = fileModel->filePath, .neid = fileModel->neid, .nsid = fileModel->nsid};
  getNewSeverApi()->listFileRevisionsWithPath({.file = file,
                                               .userId = login.userId,
                                               .accountId = login.accountId,
                                               .pageIndex = pageIndex,
                                               .pageSize = pageSize},
                                              revisionReply(session(), std::move(completion)));
}

void QKNetWork::revisionList(const RevisionListing& listing, RevisionCompletion result) {
  auto block = QKNetWorkCompletion::once(session(), std::move(result));
  if (!passesGate(block, nullptr)) return;
  getNewSeverApi()->revisionList(listing,
                                 revisionReply(session(), block));
}

void QKNetWork::restore(const FileRevision& revision, EntryCompletion result) {
  auto done = QKNetWorkCompletion::response<EntryResponse>(session(), std::move(result));
  if (!passesGate(done, nullptr)) return;
  getNewSeverApi()->restore(revision, done);
}

void QKNetWork::updateVersion(const VersionUpdate& update, ResponseCompletion completion) {
  getNewSeverApi()->updateVersion(update, QKNetWorkCompletion::once(session(), std::move(completion)));
}

void QKNetWork::listFileTempleteInfosWithRegionId(
    const OptionalText& regionId,
    std::function<void(bool,
                       const std::shared_ptr<ErrorInfo>&,
                       const std::optional<TempleteCategories>&)> completion) {
  auto block = QKNetWorkCompletion::once(session(), std::move(completion));
  getNewSeverApi()->fileTempleteInfosWitlRegionId(
      regionId, [block](const std::shared_ptr<HttpResponse>& reply) {
        auto typed = typedReply<QKFileTempleteInfosResponse>(reply);
        if (!typed) return block(false, nullptr, std::nullopt);
        if (typed->errorInfo) return block(false, typed->errorInfo, std::nullopt);
        if (!typed->fileTempleteCatagoryList) {
          return block(false, QKNewSeverApi::invalidResponseFormatError(), std::nullopt);
        }
        block(true, nullptr, typed->fileTempleteCatagoryList);
      });
}

void QKNetWork::createFileWithName(const OptionalText& name,
                                   const std::shared_ptr<QKFileTemplete>& templete,
                                   const FileRecord& targetFileModel,
                                   FlagModelCompletion completion) {
  auto block = QKNetWorkCompletion::once(session(), std::move(completion));
  if (!isPlainName(name) || !templete || !targetFileModel) return block(false, nullptr, nullptr);
  getNewSeverApi()->createFileFromTempleteWithTempleteId(
      templete->templeteId, targetFileModel->neid,
      appendingComponent(targetFileModel->filePath.value_or("/"), *name),
      targetFileModel->region_id, [block](const std::shared_ptr<HttpResponse>& reply) {
        auto typed = typedReply<QKFileTempleteCreateResponse>(reply);
        if (!typed) return block(false, nullptr, nullptr);
        if (typed->errorInfo) return block(false, typed->errorInfo, nullptr);
        if (!typed->createdFileModel) {
          return block(false, QKNewSeverApi::invalidResponseFormatError(), nullptr);
        }
        block(true, nullptr, typed->createdFileModel);
      });
}

void QKNetWork::fileRefCreate(
    const OptionalText& neid,
    const OptionalText& nsid,
    std::function<void(bool, const OptionalText&, const std::shared_ptr<ErrorInfo>&)> completion) {
  auto block = QKNetWorkCompletion::once(session(), std::move(completion));
  getNewSeverApi()->fileRefCreate(neid, nsid, [block](const std::shared_ptr<HttpResponse>& reply) {
    if (!reply) return block(false, std::nullopt, nullptr);
    if (reply->errorInfo) return block(false, std::nullopt, reply->errorInfo);
    const Json* body = reply->responseObject && reply->responseObject->is_object()
                           ? &*reply->responseObject
                           : nullptr;
    if (!body || !body->contains("url") || !(*body)["url"].is_string()) {
      return block(false, std::nullopt, QKNewSeverApi::invalidResponseFormatError());
    }
    block(true, (*body)["url"].get<std::string>(), nullptr);
  });
}

void QKNetWork::fileRefCode(const OptionalText& code, FlagModelErrorCompletion completion) {
  auto block = QKNetWorkCompletion::once(session(), std::move(completion));
  getNewSeverApi()->fileRefCode(code, [block](const std::shared_ptr<HttpResponse>& reply) {
    if (!reply) return block(false, nullptr, nullptr);
    if (reply->errorInfo) return block(false, nullptr, reply->errorInfo);
    const std::optional<Json>& body = reply->responseObject;
    const bool reads = body && body->is_object() && body->contains("neid") &&
                       ((*body)["neid"].is_string() || (*body)["neid"].is_number_integer()) &&
                       (!body->contains("path") || (*body)["path"].is_string());
    if (!reads) return block(false, nullptr, QKNewSeverApi::invalidResponseFormatError());
    block(true, QKFileListModel::fileListModelWithDictionary(*body), nullptr);
  });
}
