/*
 * Lists, extracts, downloads and previews the entries of an archive that stays on the server. Most
 * of this is asynchronous: a request starts a task, and the replies are polled until one has the
 * status OK, the rounds run out or the owner is gone. Listing an archive's root stores its host
 * and token, and later tasks pick their host from these, so a listing has to come first. Addresses
 * found in replies are fetched through getHandedOut, which refuses hosts other than the session's.
 * Downloads end in the shared transfer list.
 */
#include "media/legacy_archive/QKPkgManager.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "files/model/QKFileListModel.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKStringDigest.h"
#include "foundation/values/QKURLHelper.h"
#include "media/legacy_archive/QKPkgModel.h"
#include "media/model/QKPkgFileModel.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSURL.h"
#include "platform/runtime/ClassBuilder.h"
#include "server/api/QKNetWork.h"
#include "server/requests/QKNewSeverApiQueries.h"
#include "transfer/engine/QKTransmission.h"
#include "transfer/engine/QKTransmissionInterface.h"
#include "transport/QKServerAddressSetting.h"
#include "transport/QKShareCookie.h"

QK_CLASS(QKPkgManager, platform::Object);

namespace {

using ErrorRef = QKPkgManager::ErrorRef;

// An absent owner means that nobody limits the work, so it counts as alive. An owner that was
// given and has since gone makes the callers drop the work without calling the completion.
bool ownerAlive(const QKPkgManager::Owner& owner) {
  return !owner || owner->lock() != nullptr;
}

// A missing reply, a reply that is no object and a missing key all give "". Callers rely on this:
// an absent status is simply not "OK", and an absent address is caught by isEmptyAddress.
std::string textOf(const std::optional<Json>& reply, const char* key) {
  if (!reply || !reply->is_object()) return "";
  return qk_stringValueForKey(*reply, key, std::string()).value_or("");
}

// Wraps a local failure in the shape of a server reply, so that callers handle both in the same
// branch.
std::shared_ptr<HttpResponse> failedWith(const char* code, const char* message) {
  auto response = std::make_shared<HttpResponse>();
  response->errorInfo = ErrorInfo::errorInfoWithType(QKPkgManager::kErrorType, code, message);
  return response;
}

// Also catches the text forms that a null object takes when it is printed into a string.
bool isEmptyAddress(const std::optional<std::string>& text) {
  return !text || text->empty() || *text == "(null)" || *text == "<null>";
}

Json pathsOf(const QKPkgManager::Files& files) {
  Json paths = Json::array();
  // A null entry or one without a path gives "", so the array keeps the length and order of the
  // entries.
  for (const auto& file : files) paths.push_back(file && file->path ? *file->path : "");
  return paths;
}

bool isFileEntry(const QKPkgFileModel& file) {
  // Decided by the entry's type value: one that reads as true is a file, any other a folder.
  return qk_boolWithAnyValue(file.type);
}

// A task of a host that is not the session's is not created: the session
// would go with it.
bool refusedForeignTask(QKSession& session, const std::string& url,
                        const std::function<void(bool, const ErrorRef&)>& completion) {
  auto address = platform::NSURL::URLWithString(url);
  if (address &&
      QKShareCookie::isSessionOrigin(&session, address.get()))
    return false;
  auto refused = failedWith(QKPkgManager::kForeignAddressCode, QKPkgManager::kForeignAddressMessage)->errorInfo;
  // Deferred, so the caller's code after the request has run before its completion does.
  platform::DispatchQueue::main().async([completion, refused] { completion(false, refused); });
  return true;
}

void later(std::function<void()> task) {
  // The interval is in seconds; a fraction of a millisecond is cut off.
  platform::DispatchQueue::main().after(
      std::chrono::milliseconds(static_cast<long long>(QKPkgManager::kPollInterval * 1000)), std::move(task));
}

}  // namespace

QKPkgManager& QKPkgManager::shardstance() {
  // Lives as long as the process, which is what allows the callbacks below to capture this without
  // keeping the manager alive themselves.
  static const auto manager = makeForTheProcess<QKPkgManager>();
  return *manager;
}

std::optional<std::string> QKPkgManager::packageTokenOfExtractUrl(const std::optional<std::string>& extractUrl) {
  if (!extractUrl) return std::nullopt;
  const size_t start = extractUrl->find("pkg_t=");
  if (start == std::string::npos) return std::nullopt;
  // 6 is the length of "pkg_t=". The value runs to the next "&" or to the end and is returned as
  // it stands, without decoding: "?pkg_t=abc&entry=1" gives "abc".
  const size_t from = start + 6;
  const size_t end = extractUrl->find('&', from);
  return extractUrl->substr(from, end == std::string::npos ? std::string::npos : end - from);
}

std::optional<std::string> QKPkgManager::hostOfToken(const std::string& token) const {
  auto it = hostsByToken_.find(token);
  if (it == hostsByToken_.end()) return std::nullopt;
  return it->second;
}

// Finds host and token for a task from the first entry alone, so the entries of one call must come
// from the same archive. If archive A was listed and then B, pkgHost_ is B's, but an entry of A
// carries A's token and still finds A's host.
std::string QKPkgManager::hostFor(const Files& files, std::string* token) const {
  std::optional<std::string> own =
      files.empty() || !files.front() ? std::nullopt : packageTokenOfExtractUrl(files.front()->extract_url);
  // Set even when the host falls back below. An empty token in the address counts as the entry's
  // own and is not replaced by pkg_t_.
  if (token) *token = own.value_or(pkg_t_);
  if (own) {
    if (auto host = hostOfToken(*own)) return *host;
  }
  return pkgHost_;
}

void QKPkgManager::getHandedOut(const std::string& url, ResponseBlock completion) {
  auto address = platform::NSURL::URLWithString(url);
  // The session's cookie and pair go only to the session's own server.
  if (!address ||
      !QKShareCookie::isSessionOrigin(&userSession(), address.get())) {
    auto refused = failedWith(kForeignAddressCode, kForeignAddressMessage);
    // Queued and not called directly, so that a refusal, like a reply, reaches the caller after
    // this method has returned.
    platform::DispatchQueue::main().async([completion, refused] { completion(refused); });
    return;
  }
  userFacade()->requestWithUrlString(url, "GET", std::move(completion));
}

void QKPkgManager::metaData(const std::optional<std::string>& neid, const std::optional<std::string>& pathType,
                            uint64_t offset, const std::optional<std::string>& metaUrl,
                            std::function<void(std::optional<Files>, const ErrorRef&)> completion, Owner owner) {
  auto withOffset = [offset](std::string address) {
    // Joined with "&", so the address must already have a query. For offset 0 it stays untouched,
    // which makes the first page's address the one the server handed out.
    if (offset != 0) address += "&offset=" + std::to_string(offset);
    return address;
  };
  // A folder inside the archive: its address came with an earlier listing, so no router call is
  // needed, and the stored host and token stay as they are.
  if (metaUrl) {
    return getPkgTaskInfo(
        withOffset(*metaUrl),
        [completion](const Response& response) {
          if (!response || response->errorInfo)
            return completion(std::nullopt, response ? response->errorInfo : nullptr);
          auto model = QKPkgModel::modelWithDictionary(response->responseObject.value_or(Json()));
          // A reply that makes no model counts as an empty folder, not as a failure.
          completion(model ? model->fileList() : Files{}, nullptr);
        },
        owner);
  }
  // The archive's root: the router names the address of the listing, which is then polled like any
  // other task.
  userFacade()->pkgRouter(
      neid.value_or(""), pathType.value_or(""), [this, completion, withOffset, owner](const Response& router) {
        if (!ownerAlive(owner)) return;
        if (!router || router->errorInfo) return completion(std::nullopt, router ? router->errorInfo : nullptr);
        const std::string meta = textOf(router->responseObject, "meta_url");
        getPkgTaskInfo(
            withOffset(meta),
            [this, completion](const Response& response) {
              if (!response || response->errorInfo)
                return completion(std::nullopt, response ? response->errorInfo : nullptr);
              auto model = QKPkgModel::modelWithDictionary(response->responseObject.value_or(Json()));
              if (!model) return completion(Files{}, nullptr);
              // Stored before the completion runs, because the completion may start a task that
              // needs them.
              pkgHost_ = model->host.value_or("");
              pkg_t_ = model->pkg_t.value_or("");
              // Keeps the hosts of archives opened earlier. An empty token would identify none of
              // them and is left out.
              if (!pkg_t_.empty()) hostsByToken_[pkg_t_] = pkgHost_;
              completion(model->fileList(), nullptr);
            },
            owner);
      });
}

// Polls a task until it is OK and passes the last reply on. Each round asks the info_url of the
// reply before it, not the first address again. With three rounds left, three running replies are
// followed by the limit error.
void QKPkgManager::followTask(const std::string& url, int rounds, bool firstRound, ResponseBlock completion,
                              Owner owner) {
  if (!ownerAlive(owner)) return;
  if (rounds <= 0) return completion(failedWith(kPollLimitCode, kPollLimitMessage));
  auto round = [this, url, rounds, completion, owner] {
    // Checked again because the pause may have outlasted the owner.
    if (!ownerAlive(owner)) return;
    if (isEmptyAddress(url)) return completion(failedWith(kNoAddressCode, kNoAddressMessage));
    getHandedOut(url, [this, rounds, completion, owner](const Response& response) {
      if (!response || response->errorInfo) return completion(response);
      // Any other status, including none, is taken as still running; a task ends early just
      // through an error in the reply.
      if (textOf(response->responseObject, "status") == "OK") return completion(response);
      followTask(textOf(response->responseObject, "info_url"), rounds - 1, false, completion, owner);
    });
  };
  // The first request goes out at once, and the pause comes before the later ones.
  if (firstRound) return round();
  later(round);
}

void QKPkgManager::getPkgTaskInfo(const std::string& url, ResponseBlock completion, Owner owner) {
  followTask(url, kMaxPollRounds, true, std::move(completion), std::move(owner));
}

void QKPkgManager::extractPkgTaskInfo(const std::string& url, ResponseBlock completion, Owner owner) {
  followTask(url, kMaxPollRounds, true, std::move(completion), std::move(owner));
}

// Creates the task on the archive's host and then follows it. The completion reports true when the
// task itself is done, not when it has been accepted.
void QKPkgManager::extractPkgTask(const Files& files, const std::shared_ptr<QKFileListModel>& folder,
                                  const std::string& password, std::function<void(bool, const ErrorRef&)> completion,
                                  Owner owner) {
  std::string token;
  const std::string host = hostFor(files, &token);
  QKPackageTask task;
  task.url = host + "/v2/pkg/task/create/extract";
  task.method = "POST";
  task.password = password;
  task.pkgT = token;
  task.paths = pathsOf(files);
  // Without a folder the target fields keep their defaults.
  if (folder) {
    task.file.neid = folder->neid.value_or("");
    task.file.pathType = folder->pathType.value_or("");
    task.file.prefixNeid = folder->prefix_neid.value_or("");
  }
  // Comes before the request, since creating the task would already send the session along.
  if (refusedForeignTask(userSession(), task.url, completion)) return;
  userFacade()->pkgTaskCreate(task, [this, completion, owner](const Response& response) {
    if (!ownerAlive(owner)) return;
    if (!response || response->errorInfo) return completion(false, response ? response->errorInfo : nullptr);
    extractPkgTaskInfo(
        textOf(response->responseObject, "info_url"),
        [completion](const Response& done) {
          if (!done || done->errorInfo) return completion(false, done ? done->errorInfo : nullptr);
          completion(true, nullptr);
        },
        owner);
  });
}

// Starts a download in two stages. The first task covers all entries; once it is done,
// followDownload queues the folders and asks for a second task for the files.
void QKPkgManager::dlPkgTask(const Files& files, const std::string& password,
                             std::function<void(bool, const ErrorRef&)> completion, Owner owner) {
  // The entries are split now, while the caller's list is at hand, and both halves travel with the
  // callbacks.
  Files fileArr;
  Files dirArr;
  for (const auto& file : files) {
    if (!file) continue;
    (isFileEntry(*file) ? fileArr : dirArr).push_back(file);
  }
  std::string token;
  const std::string host = hostFor(files, &token);
  QKPackageTask task;
  task.url = host + "/v2/pkg/task/create/dl";
  task.method = "GET";
  task.password = password;
  task.pkgT = token;
  task.paths = pathsOf(files);
  task.file.neid = "";
  task.file.pathType = "";
  task.file.prefixNeid = "";
  if (refusedForeignTask(userSession(), task.url, completion)) return;
  userFacade()->pkgTaskCreate(
      task, [this, completion, owner, fileArr, dirArr, password](const Response& response) {
        if (!ownerAlive(owner)) return;
        if (!response || response->errorInfo) return completion(false, response ? response->errorInfo : nullptr);
        dlPkgTaskInfo(
            textOf(response->responseObject, "info_url"), fileArr, dirArr, password,
            [completion](const Response& done) {
              if (!done || done->errorInfo) return completion(false, done ? done->errorInfo : nullptr);
              completion(true, nullptr);
            },
            owner);
      });
}

void QKPkgManager::dlPkgTaskInfo(const std::string& url, const Files& pkgFileArr, const Files& pkgDirArr,
                                 const std::string& password, ResponseBlock completion, Owner owner) {
  followDownload({.url = url,
                  .rounds = kMaxPollRounds,
                  .firstRound = true,
                  .pkgFileArr = pkgFileArr,
                  .pkgDirArr = pkgDirArr,
                  .password = password,
                  .completion = std::move(completion),
                  .owner = std::move(owner)});
}

// Waits for the first task, then turns folders and files into download records. For one folder and
// one file this means a second create request, and both records join the list together when it
// succeeds.
void QKPkgManager::followDownload(DownloadFollow follow) {
  followTask(
      follow.url, follow.rounds, follow.firstRound,
      [this, pkgFileArr = std::move(follow.pkgFileArr), pkgDirArr = std::move(follow.pkgDirArr),
       password = std::move(follow.password), completion = std::move(follow.completion),
       owner = follow.owner](const Response& response) {
        if (!response || response->errorInfo) return completion(response);
        std::vector<std::shared_ptr<QKFileListModel>> records;
        for (const auto& dir : pkgDirArr) {
          // Written into the caller's own entry, because the record is built from that entry and
          // needs the password.
          dir->pkgExtractPassword = password;
          if (auto record = QKFileListModel::fileListModelWithPkgFileModel(dir)) records.push_back(record);
        }
        // Folders alone need no second task, as their records are complete.
        if (pkgFileArr.empty()) {
          if (!records.empty()) QKTransmission::sharedInstance().downloadTransmission()->addToTransmissionWithFileModels(records);
          return completion(response);
        }
        std::string token;
        QKPackageTask task;
        task.url = hostFor(pkgFileArr, &token) + "/v2/pkg/task/create/dl";
        task.method = "GET";
        task.password = password;
        task.pkgT = token;
        task.paths = pathsOf(pkgFileArr);
        task.file.neid = "";
        task.file.pathType = "";
        task.file.prefixNeid = "";
        // Nothing is queued before this reply, so when the second task fails the folders are not
        // downloaded either.
        userFacade()->pkgTaskCreate(task, [records, completion, owner](const Response& second) {
          if (!ownerAlive(owner)) return;
          if (!second || second->errorInfo) return completion(second);
          auto all = records;
          const auto& reply = second->responseObject;
          if (reply && reply->is_object()) {
            // Holds the files' records. If it is missing, the folders are still queued and the
            // call counts as a success.
            if (const Json* info = qk_arrayValueForKey(*reply, "dlInfo")) {
              for (const auto& item : *info) {
                if (auto record = QKFileListModel::fileListModelWithDlDic(item)) all.push_back(record);
              }
            }
          }
          if (!all.empty()) QKTransmission::sharedInstance().downloadTransmission()->addToTransmissionWithFileModels(all);
          completion(second);
        });
      },
      follow.owner);
}

// Asks the server to prepare an entry and answers with the address of the page that shows it. The
// third value of the completion says whether the entry can be previewed at all, which is separate
// from whether the request succeeded.
void QKPkgManager::packageFilePreviewWithPackageFile(const std::shared_ptr<QKPkgFileModel>& file,
                                                     const std::string& password,
                                                     std::function<void(double)> progress,
                                                     PreviewCompletion completion, Owner owner) {
  // For answers known before any request: queued, so they too arrive after this method has
  // returned.
  auto answer = [completion](bool ok, const ErrorRef& error, bool can, std::shared_ptr<platform::NSURL> url) {
    platform::DispatchQueue::main().async([=] { completion(ok, error, can, url); });
  };
  if (!file) return answer(false, nullptr, false, nullptr);
  // An entry without a preview address is no error: the call succeeds and reports that there is
  // nothing to show.
  if (isEmptyAddress(file->preview_url)) return answer(true, nullptr, false, nullptr);
  std::string start = *file->preview_url;
  if (!password.empty()) {
    // Percent-encoded: a password with "&" or "#" must not become a
    // parameter or a fragment of its own.
    auto appended = qk_URLByAppendingQueryDictionary(platform::NSURL::URLWithString(start), Json{{"password", password}});
    if (appended) start = appended->absoluteString();
  }
  getHandedOut(start, [this, file, progress, completion, owner](const Response& response) {
    if (!ownerAlive(owner)) return;
    if (!response || response->errorInfo) return completion(false, response ? response->errorInfo : nullptr, true, nullptr);
    // A preview that is ready at once skips the polling and reports no progress.
    if (textOf(response->responseObject, "status") == "OK")
      return completion(true, nullptr, true, _previewURLWithURL(textOf(response->responseObject, "preUrl"), *file));
    _requestPreviewInfoWithURLString(
        textOf(response->responseObject, "info_url"), 0,
        [progress](int64_t percent) {
          // Whole percent become a fraction: 1 is passed on as 0.01.
          if (progress) progress(static_cast<double>(percent) / 100.0);
        },
        [file, completion](bool ok, const ErrorRef& error, const std::optional<std::string>& preUrl) {
          if (!ok) return completion(false, error, true, nullptr);
          completion(true, nullptr, true, _previewURLWithURL(preUrl.value_or(""), *file));
        },
        owner);
  });
}

void QKPkgManager::_requestPreviewInfoWithURLString(
    const std::string& url, int64_t rate, std::function<void(int64_t)> progress,
    std::function<void(bool, const ErrorRef&, const std::optional<std::string>&)> completion, Owner owner) {
  previewRound(url, rate, kMaxPollRounds, std::move(progress), std::move(completion), std::move(owner));
}

// Asks the same address each round, unlike followTask. It ends with the prepared address, an
// error, the round limit, or silently when the owner is gone.
void QKPkgManager::previewRound(const std::string& url, int64_t rate, int rounds,
                                std::function<void(int64_t)> progress,
                                std::function<void(bool, const ErrorRef&, const std::optional<std::string>&)> completion,
                                Owner owner) {
  if (!ownerAlive(owner)) return;
  // This failure carries no error object, so callers have to look at the flag.
  if (isEmptyAddress(url)) return completion(false, nullptr, std::nullopt);
  if (rounds <= 0) return completion(false, failedWith(kPollLimitCode, kPollLimitMessage)->errorInfo, std::nullopt);
  getHandedOut(url, [this, url, rate, rounds, progress, completion, owner](const Response& response) {
    if (!ownerAlive(owner)) return;
    if (!response || response->errorInfo) return completion(false, response ? response->errorInfo : nullptr, std::nullopt);
    if (textOf(response->responseObject, "status") == "OK")
      return completion(true, nullptr, textOf(response->responseObject, "preUrl"));
    // Progress counts rounds and is not measured. It grows by one and stays at the top: with a top
    // of 99, 0 becomes 1, 98 becomes 99 and 99 stays 99.
    const int64_t next = std::min<int64_t>(rate, kPreviewTopPercent - 1) + 1;
    if (progress) progress(next);
    later([this, url, next, rounds, progress, completion, owner] {
      previewRound(url, next, rounds - 1, progress, completion, owner);
    });
  });
}

std::shared_ptr<platform::NSURL> QKPkgManager::_previewURLWithURL(const std::string& preUrl,
                                                                  const QKPkgFileModel& packageFile) {
  // The slashes at the end are stripped, so that the one added below is the only one between
  // server and page.
  std::string server = QKServerAddressSetting::settingServerAddress();
  while (!server.empty() && server.back() == '/') server.pop_back();
  // Every value percent-encoded, "/" and ":" too: the prepared address and
  // the media type come from the server and the archive's entry, and must
  // stay one value each.
  return platform::NSURL::URLWithString(server + "/" + kPreviewPagePath + "?preUrl=" + qk_stringByURLEncode(preUrl) +
                                        "&isPreviewUrl=true&mime_type=" +
                                        qk_stringByURLEncode(packageFile.mime_type.value_or("")));
}

void QKPkgManager::packageFilePreviewWithURLString(
    const std::string& url, std::function<void(bool, const ErrorRef&, const std::optional<Json>&)> completion) {
  // Answered without a request, and on a later turn of the main queue.
  if (url.empty()) {
    return platform::DispatchQueue::main().async([completion] { completion(false, nullptr, std::nullopt); });
  }
  // A single request without polling: the reply is passed on as it came, and a status of "still
  // running" is left for the caller to read.
  getHandedOut(url, [completion](const Response& response) {
    if (!response || response->errorInfo) return completion(false, response ? response->errorInfo : nullptr, std::nullopt);
    completion(true, nullptr, response->responseObject);
  });
}
