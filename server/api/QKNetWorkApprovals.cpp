/*
 * Sends approval and file-exchange requests through the object from getNewSeverApi() and turns the
 * replies into the flags, errors and models that the callers' callbacks take. The approval methods
 * turn away input that names nothing before any request, using completion::now; the exchange
 * methods send what they are given, with many absent strings replaced by empty ones. Callbacks are
 * bound to the session through completion::once or an adapter such as completion::flag, then run
 * from the reply handler. An upload approval takes a chain of requests: create it, read its
 * detail, list its uploaded files. That chain holds the object weakly and passes the approval
 * model along, filling in its fields between the steps.
 */
#include <utility>

#include "approvals/model/QKApproval.h"
#include "approvals/model/QKFileExchange.h"
#include "files/model/QKFileListModel.h"
#include "foundation/util/QKUtil.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "server/api/QKNetWork.h"
#include "server/api/QKNetWorkFileRefs.h"
#include "server/requests/QKApprovalResponses.h"
#include "server/requests/QKNewSeverApi.h"
#include "server/requests/QKNewSeverApiParams.h"
#include "transport/Entry.h"
#include "transport/QKTypedResponses.h"

namespace {

using Text = std::optional<std::string>;
namespace completion = QKNetWorkCompletion;

// The file record of a listed entry; none for an entry without a path (and,
// in the public cloud, for a restricted one).
std::shared_ptr<QKFileListModel> fileModelOfEntry(const Entry& entry) {
  if (!entry.path) return nullptr;
  // The aliasing constructor with an empty owner gives a shared_ptr that points at entry but owns
  // nothing, so dropping it deletes nothing. It is valid only while the caller's entry lives, so
  // it must not be stored beyond this call.
  return QKFileListModel::convertFileListModelByEntry(
      std::shared_ptr<const Entry>(std::shared_ptr<const Entry>(), &entry));
}

// The server's own refusal: a reply that came and says it is an error.
bool isServerRefusal(const std::shared_ptr<HttpResponse>& response) {
  // An error with no HTTP response or no body counts as a failed connection and gives false. The
  // body is tested before it is dereferenced in the last term.
  return response && response->errorInfo && response->httpURLResponse && response->responseObject &&
         ErrorInfo::isErrorReply(*response->responseObject);
}

// Shared by the download and delete checks, which differ in actionType. The callback gets (true,
// null, false) when the reply has no error, (true, error, true) when the server itself refused,
// and (false, error, false) for other errors. An empty selection or a null reply gives (false,
// null, false), so a failure can come without an error.
void differentApprovals(const QKSession& session,
                        QKNewSeverApi& api,
                        const QKNetWork::FileModels& files,
                        long actionType,
                        std::function<void(bool, const QKNetWork::ErrorRef&, bool)> done) {
  if (files.empty()) return completion::now(session, done, false, nullptr, false);
  auto block = completion::once(session, std::move(done));
  // The request carries a single nsid for the whole selection, next to the neids.
  QKFileModelIds ids = qk_idsOfFileModels(files);
  api.hasDifferentApprovalWithFileModelIds(ids.neids, actionType, ids.nsid,
                                           [block](const std::shared_ptr<HttpResponse>& response) {
                                             if (!response) return block(false, nullptr, false);
                                             if (!response->errorInfo)
                                               return block(true, nullptr, false);
                                             // Offline or a dropped connection says nothing about
                                             // the approvals.
                                             const bool refused = isServerRefusal(response);
                                             // A refusal is an answer to the question, so it sets
                                             // the first flag too; the last flag tells it from a
                                             // plain reply without error.
                                             block(refused, response->errorInfo, refused);
                                           });
}

// Reads an approval out of an optional reply field. An absent field and an unreadable one both
// give nullopt, so an engaged result never holds a null pointer.
std::optional<QKNetWork::ApprovalRef> approvalOf(const std::optional<Json>& dictionary) {
  if (!dictionary) return std::nullopt;
  auto approval = QKApproval::modelWithDictionary(*dictionary);
  // Without this test a null pointer would be wrapped in an engaged optional, pass the callers'
  // check for a missing approval and be dereferenced.
  if (!approval) return std::nullopt;
  return approval;
}

}  // namespace

void QKNetWork::approvalExistForFileModel(
    const FileModel& file,
    std::function<void(bool, bool, std::shared_ptr<QKApprovalPolicy>, const ErrorRef&)> done) {
  // The file needs a neid and at least one of nsid and path. The neid is a precondition here; the
  // request itself is built from nsid and path. Input that fails the test is answered with success
  // false and a null error.
  if (!file || qk_params::isEmpty(file->neid) ||
      (qk_params::isEmpty(file->nsid) && qk_params::isEmpty(file->filePath))) {
    return completion::now(session(), done, false, false, nullptr, nullptr);
  }
  auto block = completion::once(session(), std::move(done));
  // The path travels encoded as a query value inside the query.
  const Text path =
      file->filePath ? Text(QKUtil::stringByURLEncodingStringParameter(*file->filePath)) : Text();
  getNewSeverApi()->approvalExistForFileModelWithNsid(
      file->nsid, path, [block](const std::shared_ptr<QKApprovalExistResponse>& response) {
        // The code below dereferences response with no null test of its own, so this early return
        // has to stay ahead of it.
        completion::Flag flag = completion::flagOf(response);
        if (!flag.success) return block(false, false, nullptr, flag.error);
        std::shared_ptr<QKApprovalPolicy> policy;
        // A reply without a policy is a valid answer, while a policy that is there but cannot be
        // read fails the whole call instead of passing for "no policy".
        if (response->approvalPolicy) {
          policy = QKApprovalPolicy::modelWithDictionary(*response->approvalPolicy);
          if (!policy) return block(false, false, nullptr, completion::unreadableReplyError());
        }
        // The second flag needs both the server's hasPolicy and a policy model, so a caller that
        // sees it true can use the policy. With hasPolicy set but no policy sent, the callback
        // gets (true, false, null, null). With hasPolicy unset and a policy sent, the flag is
        // false but the policy is still handed over.
        block(true, response->hasPolicy && policy, policy, nullptr);
      });
}

void QKNetWork::hasDifferentDownloadApprovalsWithFileModels(
    const FileModels& files,
    std::function<void(bool, const ErrorRef&, bool)> done) {
  differentApprovals(session(), *getNewSeverApi(), files, kDownloadActionType, std::move(done));
}

void QKNetWork::hasDifferentDeleteApprovalsWithFileModels(
    const FileModels& files,
    std::function<void(bool, const ErrorRef&, bool)> done) {
  differentApprovals(session(), *getNewSeverApi(), files, kDeleteActionType, std::move(done));
}

// A null policy is answered at once with an empty list and no error. Otherwise the reply is
// decoded by the lambda, which gives either the complete list or nothing.
void QKNetWork::approversOfApprovalPolicy(
    const std::shared_ptr<QKApprovalPolicy>& policy,
    long taskType,
    std::function<void(bool, const ErrorRef&, std::vector<std::shared_ptr<QKApprover>>)> done) {
  using Approvers = std::vector<std::shared_ptr<QKApprover>>;
  if (!policy) return completion::now(session(), done, false, nullptr, Approvers{});
  getNewSeverApi()->approversOfApprovalPolicyWithPolicyId(
      policy->policyId, taskType,
      completion::flag<QKApproversResponse>(
          session(), std::move(done),
          [](const QKApproversResponse& response) -> std::optional<Approvers> {
            Approvers approvers;
            for (const Json& item : response.approvers) {
              auto approver = QKApprover::modelWithDictionary(item);
              // One unreadable approver rejects the whole list: with three items and the second
              // unreadable, the result is nullopt, not a list of two. A caller is thus never shown
              // a shortened list as if it were complete. A reply with no approvers still gives an
              // engaged, empty list.
              if (!approver) return std::nullopt;
              approvers.push_back(std::move(approver));
            }
            return approvers;
          }));
}

void QKNetWork::createAnDownloadApprovalForFileModels(
    const FileModels& files,
    const std::optional<std::string>& applyDescription,
    std::function<void(bool, const ErrorRef&)> done) {
  if (files.empty()) return completion::now(session(), done, false, nullptr);
  QKFileModelIds ids = qk_idsOfFileModels(files);
  // Only a single file names its version.
  const Text revision =
      files.size() == 1 && files.front() ? files.front()->fileVersion.value_or("") : "";
  // The revision is always sent as a string: a single file with version "7" sends "7", while two
  // files, or one file without a version, send "".
  getNewSeverApi()->createDownloadApprovalWithNeids(
      ids.neids, revision, applyDescription.value_or(""), ids.nsid,
      completion::flag<HttpResponse>(session(), std::move(done)));
}

// Works like the download request but sends no file version, even for a single file. A missing
// description goes out as an empty string.
void QKNetWork::createAnDeleteApprovalForFileModels(
    const FileModels& files,
    const std::optional<std::string>& applyDescription,
    std::function<void(bool, const ErrorRef&)> done) {
  if (files.empty()) return completion::now(session(), done, false, nullptr);
  QKFileModelIds ids = qk_idsOfFileModels(files);
  getNewSeverApi()->createDeleteApprovalWithNeids(
      ids.neids, applyDescription.value_or(""), ids.nsid,
      completion::flag<HttpResponse>(session(), std::move(done)));
}

// Creates the approval, then reads it back through uploadApprovalDetailInfoWithApproval, and
// reports success only when both steps worked. The server may already have accepted the creation
// when the second step fails, so a false result does not prove that nothing was created.
void QKNetWork::createAnUploadApprovalFroFileModel(
    const FileModel& folder,
    std::function<void(bool, const ErrorRef&, ApprovalRef)> done) {
  if (!folder || qk_params::isEmpty(folder->neid)) {
    return completion::now(session(), done, false, nullptr, nullptr);
  }
  auto block = completion::once(session(), std::move(done));
  // A weak pointer keeps a pending request from prolonging this object's life. The object is
  // needed again in the reply handler to send the follow-up request.
  std::weak_ptr<QKNetWork> weakSelf = sharedAs<QKNetWork>();
  getNewSeverApi()->createUploadApprovalWithNeid(
      folder->neid, std::nullopt, folder->nsid,
      [block, weakSelf](const std::shared_ptr<QKUploadApprovalCreateResponse>& response) {
        completion::Flag flag = completion::flagOf(response);
        if (!flag.success) return block(false, flag.error, nullptr);
        std::optional<ApprovalRef> approval = approvalOf(response->approval);
        auto self = weakSelf.lock();
        // An unreadable approval and an object that has gone away meanwhile end with the same
        // error.
        if (!approval || !self) return block(false, completion::unreadableReplyError(), nullptr);
        // The reply can carry these values beside the approval, and the ones present replace the
        // model's own. This must come before the detail call: that call fails without a taskId,
        // and it uses from as a fallback origin.
        if (response->approvalTaskId) (*approval)->taskId = response->approvalTaskId;
        if (response->snapshotNeid) (*approval)->snapshotFileNeid = response->snapshotNeid;
        if (response->from) (*approval)->from = response->from;
        // The callback here takes no file list, so the listed files are dropped and only the task
        // is passed on.
        self->uploadApprovalDetailInfoWithApproval(
            *approval,
            [block](bool success, const ErrorRef& error, const ApprovalRef& task,
                    const FileModels&) { block(success, error, success ? task : nullptr); });
      });
}

// Only the taskId of the given approval is used. The result is a model built from the reply, and
// the one passed in is left unchanged, so values the caller had set on it do not carry over.
void QKNetWork::approvalDetailInfoWithApproval(
    const ApprovalRef& approval,
    std::function<void(bool, const ErrorRef&, ApprovalRef)> done) {
  if (!approval || qk_params::isEmpty(approval->taskId)) {
    return completion::now(session(), done, false, nullptr, nullptr);
  }
  getNewSeverApi()->approvalDetailInfoWithTaskId(
      approval->taskId,
      completion::flag<QKApprovalDetailInfoResponse>(
          session(), std::move(done), [](const QKApprovalDetailInfoResponse& response) {
            return approvalOf(response.approval);
          }));
}

// Lists the folder named by snapshotFileNeid and returns it with its children. Without that id the
// call fails at once with a null error.
void QKNetWork::uploadedFileModelsOfApproval(
    const ApprovalRef& approval,
    std::function<void(bool, const ErrorRef&, FileModel, FileModels)> done) {
  if (!approval || qk_params::isEmpty(approval->snapshotFileNeid)) {
    return completion::now(session(), done, false, nullptr, nullptr, FileModels{});
  }
  auto block = completion::once(session(), std::move(done));
  // A single request asks for up to 1000 entries from offset 0, and no further page is fetched.
  // Here sortBy holds the direction and orderBy the field, so the newest entries come first.
  // Designated initializers must follow the order in which the fields are declared.
  getNewSeverApi()->metaDatawithPathType(
      {.file = {.pathType = "share_in",
                .from = approval->from.value_or(""),
                .prefixNeid = "",
                .neid = approval->snapshotFileNeid},
       .isIncludeDel = false,
       .strType = "",
       .withSeed = false,
       .list = true,
       .limit = 1000,
       .offset = "0",
       .sortBy = "desc",
       .orderBy = "mtime"},
      [block](const std::shared_ptr<EntryResponse>& response) {
        completion::Flag flag = completion::flagOf(response);
        if (!flag.success) return block(false, flag.error, nullptr, FileModels{});
        FileModel folder = fileModelOfEntry(*response->entry);
        // The folder is required, so failing to convert it fails the call, even if children were
        // listed.
        if (!folder) return block(false, completion::unreadableReplyError(), nullptr, FileModels{});
        FileModels children;
        for (const auto& child :
             response->entry->entryArray.value_or(std::vector<std::shared_ptr<Entry>>{})) {
          if (!child) continue;
          // A child that cannot be converted is left out instead: three entries, one of them
          // without a path, give two files and still success. An absent entryArray gives an empty
          // list.
          if (FileModel file = fileModelOfEntry(*child)) children.push_back(std::move(file));
        }
        block(true, nullptr, folder, std::move(children));
      });
}

// Reads the task first and its files second, because the listing needs the snapshotFileNeid and
// from of the task just read. Success depends on the first step alone.
void QKNetWork::uploadApprovalDetailInfoWithApproval(
    const ApprovalRef& approval,
    std::function<void(bool, const ErrorRef&, ApprovalRef, FileModels)> done) {
  if (!approval) return completion::now(session(), done, false, nullptr, nullptr, FileModels{});
  auto block = completion::once(session(), std::move(done));
  std::weak_ptr<QKNetWork> weakSelf = sharedAs<QKNetWork>();
  // Copied now because the detail step returns a different model, which may lack the origin the
  // caller knew.
  const Text givenFrom = approval->from;
  approvalDetailInfoWithApproval(
      approval,
      [block, weakSelf, givenFrom](bool success, const ErrorRef& error, const ApprovalRef& task) {
        if (!success || !task) return block(false, error, nullptr, FileModels{});
        // This has to happen before the listing, which sends from in its request. The final origin
        // is the folder's if it names one, else the detail's, else the given one: given "a", with
        // none in the detail and "b" on the folder, the listing is sent with "a" and the task ends
        // with "b".
        if (qk_params::isEmpty(task->from)) task->from = givenFrom;
        auto self = weakSelf.lock();
        // The object is gone, so the files cannot be requested. This failure has a null error, so
        // callers must go by the flag and not by the error.
        if (!self) return block(false, nullptr, nullptr, FileModels{});
        self->uploadedFileModelsOfApproval(
            task, [block, task](bool listed, const ErrorRef&, const FileModel& folder,
                                const FileModels& files) {
              // The detail stands without its files when they cannot be
              // listed: the task itself was read.
              if (!listed) return block(true, nullptr, task, FileModels{});
              // The folder's own origin, when the listing names one.
              if (!qk_params::isEmpty(folder->from)) task->from = folder->from;
              block(true, nullptr, task, files);
            });
      });
}

void QKNetWork::commitTheApproval(const ApprovalRef& approval,
                                  std::function<void(bool, const ErrorRef&)> done) {
  // Without a taskId there is nothing to commit, and the call ends with false and a null error. A
  // missing description does not stop it; an empty one is sent.
  if (!approval || qk_params::isEmpty(approval->taskId)) {
    return completion::now(session(), done, false, nullptr);
  }
  getNewSeverApi()->commitUploadApprovalWithTaskId(
      approval->taskId, approval->approvalDescription.value_or(""),
      completion::flag<HttpResponse>(session(), std::move(done)));
}

void QKNetWork::getApprovalKind(std::function<void(long, const ErrorRef&)> done) {
  auto block = completion::once(session(), std::move(done));
  // The kind is 2 for a third party and 1 otherwise. It is passed on even when there is an error,
  // so it means something only after the error has been checked.
  getNewSeverApi()->getApprovalKind(
      [block](bool thirdParty, const ErrorRef& error) { block(thirdParty ? 2 : 1, error); });
}

// Exchange space ------------------------------------------------------------

void QKNetWork::exchangeTasksList(
    const QKNewSeverApi::ExchangeTaskQuery& query,
    std::function<void(const std::shared_ptr<HttpResponse>&, ExchangeTasks)> done) {
  // The callback gets the reply itself, even a failed or null one, together with the tasks. An
  // empty list alone does not tell a failure from having no tasks; the reply does.
  auto block = completion::once(session(), std::move(done));
  getNewSeverApi()->exchangeTasksList(
      query, [block](const std::shared_ptr<HttpResponse>& response) {
        ExchangeTasks tasks;
        if (response && !response->errorInfo && response->responseObject) {
          // The tasks sit under "data", then "list". If either is missing the loop runs over an
          // empty array.
          const Json* data = qk_dictionaryValueForKey(*response->responseObject, "data");
          const Json* list = data ? qk_arrayValueForKey(*data, "list") : nullptr;
          // The conditional yields a Json value of its own, which the range-for keeps alive until
          // the loop ends.
          for (const Json& item : list ? *list : Json::array()) {
            // An unreadable task is skipped and the rest are kept, unlike the approvers above,
            // where one bad item rejects the list.
            if (auto task = QKFileExchangeTask::modelWithDictionary(item)) {
              tasks.push_back(std::move(task));
            }
          }
        }
        block(response, std::move(tasks));
      });
}

void QKNetWork::exchangeTask(unsigned long type,
                             const std::optional<std::string>& serialNumber,
                             std::function<void(const std::shared_ptr<HttpResponse>&,
                                                std::shared_ptr<QKFileExchangeTask>)> done) {
  // The task stays null for a failed reply and also for a good one without readable "data", so the
  // callback has to look at the reply to tell them apart.
  auto block = completion::once(session(), std::move(done));
  getNewSeverApi()->exchangeTask(
      static_cast<long>(type), serialNumber,
      [block](const std::shared_ptr<HttpResponse>& response) {
        std::shared_ptr<QKFileExchangeTask> task;
        if (response && !response->errorInfo && response->responseObject) {
          if (const Json* data = qk_dictionaryValueForKey(*response->responseObject, "data")) {
            task = QKFileExchangeTask::modelWithDictionary(*data);
          }
        }
        block(response, task);
      });
}

void QKNetWork::metadataPage(const std::optional<std::string>& neid,
                             const std::optional<std::string>& nsid,
                             const std::optional<std::string>& page,
                             const std::optional<std::string>& pageSize,
                             std::function<void(const std::shared_ptr<HttpResponse>&,
                                                std::shared_ptr<QKExchangeFileList>)> done) {
  auto block = completion::once(session(), std::move(done));
  getNewSeverApi()->metadataPage(
      neid.value_or(""), nsid.value_or(""), page.value_or(""), pageSize.value_or(""),
      [block](const std::shared_ptr<HttpResponse>& response) {
        std::shared_ptr<QKExchangeFileList> files;
        if (response && !response->errorInfo && response->responseObject) {
          // The whole body is given to the model here, not its "data" member as in exchangeTask.
          files = QKExchangeFileList::modelWithDictionary(*response->responseObject);
        }
        block(response, files);
      });
}

// The three flags tell whether exchangeTimer, exchangeTimerCancel and exchangeManual are
// non-empty, in that order; none of them means success. All three can be false in a good reply, so
// a caller detects failure by the null exchange model or the error.
void QKNetWork::expandedMenusWithPath(
    const std::optional<std::string>& path,
    const std::optional<std::string>& neid,
    const std::optional<std::string>& nsid,
    const std::optional<std::string>& type,
    std::function<void(bool, bool, bool, std::shared_ptr<QKFileExchange>, const ErrorRef&)> done) {
  auto block = completion::once(session(), std::move(done));
  getNewSeverApi()->expandedMenusWithPath(
      path.value_or(""), neid.value_or(""), nsid.value_or(""), type.value_or(""),
      [block](const std::shared_ptr<HttpResponse>& response) {
        completion::Flag flag = completion::flagOf(response);
        if (!flag.success) return block(false, false, false, nullptr, flag.error);
        auto exchange = response->responseObject
                            ? QKFileExchange::modelWithDictionary(*response->responseObject)
                            : nullptr;
        // A reply with no body and one whose body cannot be read both end here.
        if (!exchange) {
          return block(false, false, false, nullptr, completion::unreadableReplyError());
        }
        // With only exchangeTimer filled, the callback gets (true, false, false, exchange, null).
        block(!exchange->exchangeTimer.empty(), !exchange->exchangeTimerCancel.empty(),
              !exchange->exchangeManual.empty(), exchange, nullptr);
      });
}

// The ids and the receiver are passed on as they are, absent ones included; only a missing
// approveDesc becomes an empty string.
void QKNetWork::exchangeLaunchWithSendId(const std::optional<std::string>& sendId,
                                         const std::optional<std::string>& neid,
                                         const std::optional<std::string>& nsid,
                                         const std::optional<std::string>& receiver,
                                         const std::optional<std::string>& approveDesc,
                                         ResponseBlock done) {
  getNewSeverApi()->exchangeLaunchWithSendId(
      sendId, neid, nsid, receiver, approveDesc.value_or(""),
      completion::response<HttpResponse>(session(), std::move(done)));
}

void QKNetWork::exchangeLaunchBatch(const std::optional<std::string>& sendId,
                                    const FileModels& fileModels,
                                    const std::optional<std::string>& receiver,
                                    const std::optional<std::string>& approveDesc,
                                    ResponseBlock done) {
  // Starting from an explicit array matters: with no files, a default Json would be written as
  // null instead of an empty list.
  Json content = Json::array();
  for (const auto& file : fileModels) {
    if (!file) continue;
    // The nested braces build one object per file, such as {"nsid": "n1", "neid": "a"}. Null files
    // are skipped, while a file lacking an id is kept with an empty string in its place.
    content.push_back({{"nsid", file->nsid.value_or("")}, {"neid", file->neid.value_or("")}});
  }
  // The list travels as JSON text in one parameter. The request is sent even when no file was left
  // to put in it.
  getNewSeverApi()->exchangeLaunchBatch(
      sendId, qk_jsonString(content), receiver, approveDesc.value_or(""),
      completion::response<HttpResponse>(session(), std::move(done)));
}

// Here nsid comes before neid, the reverse of exchangeLaunchWithSendId. Both have the same type,
// so swapped arguments would compile unnoticed.
void QKNetWork::exchangeTimerCancel(const std::optional<std::string>& sendId,
                                    const std::optional<std::string>& nsid,
                                    const std::optional<std::string>& neid,
                                    ResponseBlock done) {
  getNewSeverApi()->exchangeTimerCancel(
      sendId.value_or(""), nsid.value_or(""), neid.value_or(""),
      completion::response<HttpResponse>(session(), std::move(done)));
}

void QKNetWork::exchangeTasksBatchDelete(const std::optional<std::string>& type,
                                         const ExchangeTasks& exchangeTasks,
                                         ResponseBlock done) {
  // A task without serial number names nothing, and an empty one would make
  // the server refuse the others with it.
  std::vector<std::string> serialNumbers;
  for (const auto& task : exchangeTasks) {
    if (task && !qk_params::isEmpty(task->serialNumber))
      serialNumbers.push_back(*task->serialNumber);
  }
  // The request still goes out when no serial number was left, then with an empty list.
  getNewSeverApi()->exchangeTasksBatchDelete(
      type.value_or(""), serialNumbers,
      completion::response<HttpResponse>(session(), std::move(done)));
}

// An absent taskId is sent as an empty string, while an absent accountId is passed on as absent.
void QKNetWork::exchangeTaskSendRetry(const std::optional<std::string>& taskId,
                                      const std::optional<std::string>& accountId,
                                      ResponseBlock done) {
  getNewSeverApi()->exchangeTaskSendRetry(
      taskId.value_or(""), accountId,
      completion::response<HttpResponse>(session(), std::move(done)));
}

// An absent member becomes an empty string, and the reply is handed over without being decoded
// into a model here.
void QKNetWork::exchangeRuleReceivesList(const std::optional<std::string>& member,
                                         ResponseBlock done) {
  getNewSeverApi()->exchangeRuleReceivesList(
      member.value_or(""), completion::response<HttpResponse>(session(), std::move(done)));
}
