// The folder walk of QKTransferTask: a folder download becomes one file
// transfer per file in the direction-3 manager.

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>

#include "app/framework/QKMEdition.h"
#include "foundation/util/QKUtil.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringDigest.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/PercentEncoding.h"
#include "platform/runtime/AssociatedObjects.h"
#include "foundation/values/QKStringHelper.h"
#include "server/api/QKListingReplies.h"
#include "server/api/QKNetWork.h"
#include "server/requests/QKNewSeverApi.h"
#include "transfer/engine/QKTaskHelper.h"
#include "transfer/engine/QKTaskOperation.h"
#include "transfer/engine/QKTransferFacade.h"
#include "transfer/engine/QKTransferInfo.h"
#include "transfer/engine/QKTransferManager.h"
#include "transfer/engine/QKTransferOperation.h"
#include "transfer/engine/QKTransferTask.h"
#include "transfer/engine/QKTransmissionError.h"
#include "transport/Entry.h"
#include "transport/HttpResponse.h"

// Named: the sources of this folder may be compiled together.
namespace folderwalk {

// Entries with this path type or the delivery one are fetched by an address of their own instead
// of by path. The listings below stamp it on archive entries, and lostItsAddress tests for it.
constexpr const char* kArchivePathType = "extract";
constexpr const char* kDeliveryPathType = "delivery";
// This text and the next are keys for getLocalizedString, so rewording one here also changes what
// is looked up.
constexpr const char* kListingFailedKey = "The folder could not be listed";
constexpr const char* kAddressLostKey = "The address of this download is no longer known, add it again";

// A text of a reply value: texts as they are, numbers in decimal, flags as
// "1" or "0"; "" for anything else.
std::string textOf(const std::optional<Json>& value) {
  // An absent value gives "", so callers can test for emptiness instead of for presence. A float
  // loses its fraction on the way: 12.9 becomes "12".
  if (!value) return {};
  if (value->is_string()) return value->get<std::string>();
  if (value->is_number_integer()) return std::to_string(value->get<int64_t>());
  if (value->is_number_unsigned()) return std::to_string(value->get<uint64_t>());
  if (value->is_number_float()) return std::to_string(static_cast<int64_t>(value->get<double>()));
  if (value->is_boolean()) return value->get<bool>() ? "1" : "0";
  return {};
}

bool flagOf(const std::optional<Json>& value) {
  return qk_boolWithAnyValue(value);
}

// The byte count of an entry: its "bytes" when the reply had them, else its
// size text.
int64_t sizeOf(const Entry& entry) {
  // The exact count wins because the size text has to be parsed. An entry with neither counts as 0
  // bytes.
  if (entry.bytes) return *entry.bytes;
  return entry.size ? QKUtil::getSizeByString(*entry.size) : 0;
}

std::string joined(const std::string& parent, const std::string& name) {
  // Adds a slash only where one is needed: "/a" and "b" give "/a/b", "/a/" and "b" give "/a/b",
  // and an empty parent gives just "b".
  if (parent.empty() || parent.back() == '/') return parent + name;
  return parent + "/" + name;
}

// The node id a folder tags an entry with: its neid, or its archive id.
std::string nodeIdOf(const Entry& entry) {
  const std::string neid = textOf(entry.neid);
  return neid.empty() ? entry.extractId.value_or("") : neid;
}

// An archive listing's CRC-32 of an entry rides on the entry itself, as the
// listing is read: the server's metadata record has no place for it.
const char kListedCrcKey = 0;

void keepListedCrc(const Entry& entry, const Json& item) {
  // An entry whose item has no usable "crc32" stays without the association, so listedCrcOf later
  // answers none instead of a checksum of zero.
  const auto found = item.find("crc32");
  const auto crc = found != item.end() ? QKTaskHelper::listedCrc32(*found) : std::nullopt;
  if (!crc) return;
  // Eight hex digits and the terminating zero fill the nine bytes exactly. The zero padding keeps
  // the width fixed: 0x1a2b is stored as "00001a2b".
  char text[9];
  std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(*crc));
  // The key is the address of kListedCrcKey, not its value, so reader and writer must both use
  // that one constant.
  platform::setAssociatedObject(entry, &kListedCrcKey, platform::Value(std::string(text)));
}

std::optional<uint32_t> listedCrcOf(const Entry& entry) {
  const platform::Value value = platform::getAssociatedObject(entry, &kListedCrcKey);
  // Reads the text back through the same parser that keepListedCrc used on the listing, so both
  // ends agree on the format.
  return value.string() ? QKTaskHelper::listedCrc32(Json(*value.string())) : std::nullopt;
}

// Fills the fields both editions' converters share.
template <class Target>
void fillShared(Target& target, const Entry& entry) {
  // Set on folders as well as files. A folder's converted record is only used to walk it and check
  // its place, and is not handed to a manager by the walk.
  target.direction = kQKTransferDirectionFolderFile;
  target.path = textOf(entry.path);
  // The place inside the download mirrors the server path, which is what keepsInside and the
  // duplicate lookup in addFolderFile work from.
  target.downloadPath = target.path;
  target.path_type = textOf(entry.path_type);
  target.prefix_neid = textOf(entry.prefix_neid);
  target.neid = textOf(entry.neid);
  target.from = textOf(entry.from);
  target.rev = textOf(entry.rev);
  target.fileHash = textOf(entry.fileHash);
  target.isDir = flagOf(entry.isDir);
  target.fileSize = sizeOf(entry);
  // Stays none unless the entry came from an archive listing that carried a checksum, as only
  // those parsers call keepListedCrc.
  target.entryCrc32 = listedCrcOf(entry);
}

}  // namespace folderwalk

using folderwalk::fillShared;
using folderwalk::flagOf;
using folderwalk::joined;
using folderwalk::kAddressLostKey;
using folderwalk::kArchivePathType;
using folderwalk::kDeliveryPathType;
using folderwalk::kListingFailedKey;
using folderwalk::nodeIdOf;
using folderwalk::textOf;

std::string QKTransferTask::archiveEntryTag(const std::string& address) {
  // The first 16 hex digits of the digest are 64 bits, which just fit stoull, and the tag is that
  // number in decimal. A digest starting "00000000000000ff" gives "255". Without a digest the tag
  // is empty.
  const auto digest = qk_toMD5(address);
  if (!digest) return {};
  return std::to_string(std::stoull(digest->substr(0, 16), nullptr, 16));
}

bool QKTransferTask::lostItsAddress(const QKTaskInfoFields& fields) {
  // An upload has a local source, so a missing download address means nothing for it.
  if (fields.isUpload()) return false;
  // Both conditions are needed: a record of another path type can still be fetched by path, and an
  // "extract" or "delivery" record is usable while at least one of the three addresses is present.
  const bool byAddress = fields.path_type == kArchivePathType || fields.path_type == kDeliveryPathType;
  return byAddress && fields.extractDownloadUrlString.empty() && fields.pkgExtractUrl.empty() &&
         fields.deliveryDownloadUrl.empty();
}

// Conversions ---------------------------------------------------------------------

std::shared_ptr<QKTaskInfo> QKTransferTask::_convertEntryToTaskVersionPrivate(const std::shared_ptr<Entry>& entry) {
  if (!entry) return nullptr;
  QKTaskInfoFields f;
  fillShared(f, *entry);
  // The archive address and password must travel with the record: for a subfolder,
  // doAddSubFileVersionPrivate sees the address and lists it through fetchSubfiles with this
  // password.
  f.extractDownloadUrlString = entry->extractDownloadUrlString.value_or("");
  f.extractDownloadPassword = entry->extractPassword.value_or("");
  return QKTaskInfo::withFields(std::move(f));
}

std::shared_ptr<QKTransferInfo> QKTransferTask::_convertEntryToTransferInfoVersionPrivate(
    const std::shared_ptr<Entry>& entry) {
  if (!entry) return nullptr;
  auto request = std::make_shared<QKTransferInfo>();
  fillShared(*request, *entry);
  request->extractDownloadUrlString = entry->extractDownloadUrlString.value_or("");
  request->extractDownloadPassword = entry->extractPassword.value_or("");
  // Apart from this id the request carries the same fields as the private task record above. A new
  // address field belongs in both converters, since one feeds the subfolder walk and the other the
  // file transfers.
  request->extractId = entry->extractId.value_or("");
  return request;
}

std::shared_ptr<QKTaskInfo> QKTransferTask::_convertEntryToTaskVersionPublic(const std::shared_ptr<Entry>& entry) {
  if (!entry) return nullptr;
  QKTaskInfoFields f;
  fillShared(f, *entry);
  // For a subfolder these addresses decide how _getEntries lists it: the package address first,
  // then the delivery one. Left empty, it would be listed by path.
  f.deliveryDownloadUrl = entry->deliverDownloadURL.value_or("");
  f.deliveryMetaURL = entry->deliveryMetaURL.value_or("");
  f.pkgExtractUrl = entry->pkgExtractUrl.value_or("");
  f.pkgExtractPassword = entry->pkgExtractPassword.value_or("");
  return QKTaskInfo::withFields(std::move(f));
}

std::shared_ptr<QKTransferInfo> QKTransferTask::_convertEntryToTransferInfoVersionPublic(
    const std::shared_ptr<Entry>& entry) {
  if (!entry) return nullptr;
  auto request = std::make_shared<QKTransferInfo>();
  fillShared(*request, *entry);
  // Mirrors the public task converter field by field, so a file gets the same addresses a
  // subfolder would.
  request->deliveryDownloadUrl = entry->deliverDownloadURL.value_or("");
  request->deliveryMetaURL = entry->deliveryMetaURL.value_or("");
  request->pkgExtractUrl = entry->pkgExtractUrl.value_or("");
  request->pkgExtractPassword = entry->pkgExtractPassword.value_or("");
  return request;
}

// Listings ------------------------------------------------------------------------

QKTransferTask::Entries QKTransferTask::_getEntries(const std::shared_ptr<QKTaskInfo>& folder) {
  // Working from a snapshot keeps the fields consistent with each other even if the record is
  // updated during the request, which blocks this thread.
  const QKTaskInfoFields f = folder->snapshot();
  return qk_transferFacade(facade())->syncRequestAllSubEntriesWithFilePathType(
      {.path = f.path, .pathType = f.path_type, .from = f.from, .prefixNeid = f.prefix_neid, .neid = f.neid});
}

QKTransferTask::Entries QKTransferTask::_getEntries(const std::shared_ptr<QKTaskInfo>& folder,
                                                    const std::string& password) {
  const QKTaskInfoFields f = folder->snapshot();
  auto network = qk_transferFacade(facade());
  // The order of sources matters: a package address comes first, then a share link, and the plain
  // listing by path is the fallback. The first branch turns an asynchronous request into a
  // blocking call.
  if (f.isDir && !f.pkgExtractUrl.empty()) {
    std::mutex lock;
    std::condition_variable changed;
    bool done = false;
    Entries entries;
    network->requestWithUrlString(
        f.pkgExtractUrl, "GET", [&](const std::shared_ptr<HttpResponse>& response) {
          // Stays none on an error or a reply that is not an object, which the walk treats as a
          // failure. A good reply whose "dlInfo" is missing or not an array gives an empty list
          // instead.
          Entries listed;
          if (response && !response->errorInfo && response->responseObject &&
              response->responseObject->is_object()) {
            const Json items = response->responseObject->value("dlInfo", Json::array());
            listed.emplace();
            for (const auto& item : items.is_array() ? items : Json::array()) {
              if (!item.is_object()) continue;
              auto entry = std::make_shared<Entry>();
              // The pair is joined with "&", so it relies on the listed address already having a
              // query string.
              std::string address = item.value("dlUrl", "") + "&with_child=false";
              // The password travels inside the address: encoded, so that it
              // cannot end the address or add a pair of its own.
              if (!password.empty()) {
                static const auto unreserved = platform::URLCharacterSet::withCharacters(
                    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~");
                // A password "a&b=c" goes out as "a%26b%3Dc". Later levels request this address as
                // it stands, so a subfolder needs no password added to its own request.
                address += "&password=" +
                           platform::stringByAddingPercentEncodingWithAllowedCharacters(password, unreserved);
              }
              entry->pkgExtractUrl = address;
              entry->isDir = !flagOf(item.value("type", Json()));
              entry->size = textOf(item.value("bytes", Json()));
              entry->path = textOf(item.value("path", Json("")));
              entry->path_type = kArchivePathType;
              // Computed after the password is appended, so the tag changes with the password as
              // well as with the address.
              entry->fileHash = archiveEntryTag(address);
              folderwalk::keepListedCrc(*entry, item);
              listed->push_back(entry);
            }
          }
          // The lock is held across the notify because the mutex, the condition and the results
          // live on the waiting thread's stack. The waiter cannot return and destroy them until
          // this block lets go.
          std::lock_guard hold(lock);
          entries = std::move(listed);
          done = true;
          changed.notify_all();
        });
    // Taken only after the request has been issued, so a reply delivered during the call itself
    // can still lock the mutex. The flag then lets the wait pass at once if the reply came first.
    std::unique_lock hold(lock);
    changed.wait(hold, [&] { return done; });
    return entries;
  }
  // The download address only marks the folder as a share-link one; the listing itself is read
  // from the meta address.
  if (f.isDir && !f.deliveryDownloadUrl.empty()) return network->deliveryEntriesWithMetaURL(f.deliveryMetaURL);
  return _getEntries(folder);
}

QKTransferTask::Entries QKTransferTask::fetchSubfiles(const std::shared_ptr<QKTaskInfo>& folder,
                                                      const std::string& password) {
  const QKTaskInfoFields f = folder->snapshot();
  // Only folders can be listed. The none answered here, or when no request can be built from the
  // address, makes the walk fail instead of looking like an empty folder.
  if (!f.isDir) return std::nullopt;
  auto network = qk_transferFacade(facade());
  auto request = QKTaskOperation::archiveRequest(*network, f.extractDownloadUrlString, password);
  if (!request) return std::nullopt;
  request->params["limit"] = "1000";
  auto response = network->syncRequestSubfilesInPackageWithUrlString(request->base, request->params);
  return parseSubfilesFromResponse(response, f.path, password);
}

QKTransferTask::Entries QKTransferTask::parseSubfilesFromResponse(const std::shared_ptr<HttpResponse>& response,
                                                                  const std::string& parentPath,
                                                                  const std::string& password) {
  if (!response || response->errorInfo || !response->responseObject || !response->responseObject->is_object()) {
    return std::nullopt;
  }
  const Json* list = nullptr;
  const Json& object = *response->responseObject;
  if (auto info = object.find("info"); info != object.end() && info->is_object()) {
    if (auto found = info->find("file_list"); found != info->end() && found->is_array()) list = &*found;
  }
  // A well-formed reply without a file list yields an empty list, not none. walkEntries then
  // decides by the folder's size whether empty is believable.
  Entries entries{std::vector<std::shared_ptr<Entry>>{}};
  if (!list) return entries;
  for (const auto& item : *list) {
    if (!item.is_object()) continue;
    const std::string path = textOf(item.value("path", Json()));
    // The listing may contain the folder itself. Keeping it would make the walk descend into the
    // same folder again.
    if (path == parentPath) continue;
    // A missing type or a number 0 means a folder; other values mean a file. This choice also
    // selects which address is read below.
    const bool file = item.value("type", Json(0)) != Json(0);
    const std::string bytes = textOf(item.value("bytes", Json(0)));
    // Files without bytes are left out, but folders are kept whatever their size, since their
    // contents are only known once they are listed.
    if (file && (bytes.empty() || bytes == "0")) continue;
    // Only the last component of the listed path is used, placed under the parent: "docs/a.txt"
    // listed for "/pkg" becomes "/pkg/a.txt". A path ending in a slash has an empty last component
    // and is dropped.
    const std::string name = std::filesystem::path(path).filename().string();
    // A hostile name must not climb out of the folder.
    if (name.empty() || name == "." || name == "..") continue;
    auto entry = std::make_shared<Entry>();
    // A file gets the address of its content, a folder the address of its own listing, which the
    // next fetchSubfiles requests.
    entry->extractDownloadUrlString = textOf(item.value(file ? "dl_url" : "meta_url", Json()));
    entry->extractPassword = password;
    entry->isDir = !file;
    entry->size = bytes;
    entry->path = joined(parentPath, name);
    entry->path_type = kArchivePathType;
    // Takes the place of a content hash, so that getTaskByHash can find the same entry again on a
    // later walk while its address is unchanged.
    entry->fileHash = archiveEntryTag(*entry->extractDownloadUrlString);
    entry->extractId = textOf(item.value("entry_id", Json()));
    folderwalk::keepListedCrc(*entry, item);
    entries->push_back(entry);
  }
  return entries;
}

void QKTransferTask::resetFolderSize(const std::shared_ptr<QKTaskInfo>& folder) {
  const QKTaskInfoFields f = folder->snapshot();
  // A size already known is left alone, so the server is asked only while the record still says 0.
  if (!f.isDir || f.fileSize != 0) return;
  auto info = qk_transferFacade(facade())->getFolder(
      {.path = f.path, .pathType = f.path_type, .from = f.from, .prefixNeid = f.prefix_neid, .neid = f.neid});
  if (!info) return;
  const int64_t size = qk_longLongValue(info->size.value_or(""));
  folder->update([size](QKTaskInfoFields& own) { own.fileSize = size; });
  // The manager's record is updated too, so that what is shown agrees with the task's own record.
  if (auto listed = QKTransferManager::getTaskInfo(f.taskId)) {
    listed->update([size](QKTaskInfoFields& shown) { shown.fileSize = size; });
  }
}

// The walk ------------------------------------------------------------------------

void QKTransferTask::startFolder() {
  const std::string id = taskInfo_->taskId();
  running_ = true;
  // A new pass number makes a walk left over from an earlier start fail its isCurrent checks, so
  // it can neither fail nor complete this one.
  ++pass_;
  // Each start walks again and counts afresh.
  auto reset = [](QKTaskInfoFields& f) {
    f.total_transferred_bytes = 0;
    f.inComplete = false;
    f.transmissionError = nullptr;
    // Must be false before the walk begins; otherwise a file that ends early could end the folder
    // while others are still to be added.
    f.subTaskAllCompleted = false;
    f.task_state = kQKTaskStateRunning;
  };
  taskInfo_->update(reset);
  if (auto listed = QKTransferManager::getTaskInfo(id)) listed->update(reset);
  addSubFile();
}

void QKTransferTask::addSubFile() {
  auto self = sharedAs<QKTransferTask>();
  // Read before the work is queued. If the task is paused or started again meanwhile, the queued
  // block finds itself out of date and returns. Holding self keeps the task alive until the walk
  // is over.
  const uint64_t pass = pass_.load();
  platform::DispatchQueue::global().async([self, pass] {
    if (!self->isCurrent(pass)) return;
    const std::string id = self->taskInfo_->taskId();
    if (auto listed = QKTransferManager::getTaskInfo(id)) {
      listed->update([](QKTaskInfoFields& f) { f.subTaskAllCompleted = false; });
    }
    const QKTaskInfoFields own = self->taskInfo_->snapshot();
    // Checked before listing, because an archive or share-link folder without its address would
    // otherwise be listed by path.
    if (lostItsAddress(own)) {
      self->failPass(QKTransmissionError::kTransmissionFailed, QKUnity::getLocalizedString(kAddressLostKey));
      return;
    }
    const WalkResult result = self->doAddSubFile(self->taskInfo_);
    if (result == WalkResult::kFailed) {
      // A listing can fail after the task was paused or restarted. Reporting it then would put an
      // error on a state that no longer belongs to this walk.
      if (self->isCurrent(pass)) {
        self->failPass(QKTransmissionError::kTransmissionFailed, QKUnity::getLocalizedString(kListingFailedKey));
      }
      return;
    }
    // A stopped walk leaves subTaskAllCompleted false, so the files added so far cannot complete
    // the folder before a later walk has gone through it.
    if (result == WalkResult::kStopped || !self->isCurrent(pass)) return;
    auto listed = QKTransferManager::getTaskInfo(id);
    if (!listed) return;
    listed->update([](QKTaskInfoFields& f) { f.subTaskAllCompleted = true; });
    // Files that ended during the walk found it unfinished: the check runs
    // here once more.
    QKTransferOperation::endFolderIfAllEnded(listed);
  });
}

QKTransferTask::WalkResult QKTransferTask::doAddSubFile(const std::shared_ptr<QKTaskInfo>& folder) {
  // walkEntries comes back here for each subfolder, so the walk is depth first on one thread, each
  // level waiting for its listing.
  return qkm_edition() == QKMEdition::VersionPublic ? doAddSubFileVersionPublic(folder)
                                                    : doAddSubFileVersionPrivate(folder);
}

QKTransferTask::WalkResult QKTransferTask::doAddSubFileVersionPrivate(const std::shared_ptr<QKTaskInfo>& folder) {
  if (!isRunning()) return WalkResult::kStopped;
  // Compares pointers: subfolders are walked through freshly converted records, so only the task's
  // own record is the top folder.
  const bool top = folder == taskInfo_;
  const QKTaskInfoFields own = taskInfo_->snapshot();
  if (top && own.isDir && own.fileSize == 0 && own.extractDownloadUrlString.empty() &&
      own.deliveryDownloadUrl.empty()) {
    resetFolderSize(taskInfo_);
  }
  const QKTaskInfoFields f = folder->snapshot();
  Entries entries;
  if (!f.extractDownloadUrlString.empty()) {
    entries = fetchSubfiles(folder, f.extractDownloadPassword);
    // An archive folder's size is the sum of its files, counted below.
    if (top) taskInfo_->update([](QKTaskInfoFields& t) { t.fileSize = 0; });
  } else {
    entries = _getEntries(folder);
  }
  return walkEntries(folder, entries);
}

QKTransferTask::WalkResult QKTransferTask::doAddSubFileVersionPublic(const std::shared_ptr<QKTaskInfo>& folder) {
  if (!isRunning()) return WalkResult::kStopped;
  const QKTaskInfoFields own = taskInfo_->snapshot();
  // Tests the task's own record at every level, not the subfolder's. Once a size has been filled
  // in, the request is not repeated.
  if (own.isDir && own.fileSize == 0 && own.deliveryDownloadUrl.empty() && own.pkgExtractUrl.empty()) {
    resetFolderSize(taskInfo_);
  }
  // A share-link or archive folder's size is the sum of its files, counted
  // below.
  if (folder == taskInfo_ && own.isDir && (!own.deliveryDownloadUrl.empty() || !own.pkgExtractUrl.empty())) {
    // Starts the sum afresh for the top folder only; doing it for subfolders too would throw away
    // what their siblings had already added.
    taskInfo_->update([](QKTaskInfoFields& t) { t.fileSize = 0; });
  }
  // The top folder's password serves every level, as package entries carry theirs only inside the
  // address and not in a field of their own.
  return walkEntries(folder, _getEntries(folder, own.pkgExtractPassword));
}

QKTransferTask::WalkResult QKTransferTask::walkEntries(const std::shared_ptr<QKTaskInfo>& folder,
                                                       const Entries& entries) {
  const QKTaskInfoFields f = folder->snapshot();
  // A folder that cannot be listed, or lists nothing though it holds
  // bytes, would otherwise stay running for ever.
  if (!entries) return WalkResult::kFailed;
  if (entries->empty()) {
    // With a size of 0 an empty listing is accepted and the folder is made locally, since no file
    // transfer would do it. With, say, 500 bytes recorded, the same listing is a failure.
    if (f.fileSize != 0) return WalkResult::kFailed;
    if (const auto local = f.realDonwloadPath()) {
      std::string path = *local;
      if (path.empty() || path.back() != '/') path += "/";
      // An empty folder that cannot be made is not downloaded.
      if (!QKTaskHelper::createDownloadFolder(path)) return WalkResult::kFailed;
    }
    // Not the end of the transfer even for the top folder: that is decided
    // at the end of the walk, with every file counted.
    return WalkResult::kWalked;
  }
  const bool publicEdition = qkm_edition() == QKMEdition::VersionPublic;
  for (const auto& entry : *entries) {
    if (!entry) continue;
    if (flagOf(entry->isDir)) {
      if (!isRunning()) return WalkResult::kStopped;
      auto sub = publicEdition ? _convertEntryToTaskVersionPublic(entry) : _convertEntryToTaskVersionPrivate(entry);
      // A folder a hostile listing names elsewhere is not walked (nor made);
      // its files would be refused one by one.
      if (!sub || !keepsInside(taskInfo_->snapshot(), sub->snapshot())) continue;
      const WalkResult result = doAddSubFile(sub);
      // One failed or stopped subfolder ends the whole walk. Files already handed to the manager
      // are not withdrawn here.
      if (result != WalkResult::kWalked) return result;
      continue;
    }
    auto request = publicEdition ? _convertEntryToTransferInfoVersionPublic(entry)
                                 : _convertEntryToTransferInfoVersionPrivate(entry);
    const WalkResult result = addFolderFile(entry, std::move(request));
    if (result != WalkResult::kWalked) return result;
  }
  return WalkResult::kWalked;
}

QKTransferTask::WalkResult QKTransferTask::addFolderFile(const std::shared_ptr<Entry>& entry,
                                                         std::shared_ptr<QKTransferInfo> request) {
  if (!request) return WalkResult::kWalked;
  const QKTaskInfoFields own = taskInfo_->snapshot();
  request->direction = kQKTransferDirectionFolderFile;
  // The parent id ties the file to this folder: pausing, deleting and looking up the folder's
  // files all go by it.
  request->parentTransferId = own.taskId;
  auto listed = QKTransferManager::getTaskInfo(own.taskId);
  // Only folders reached by an address are summed here; the others take their size from
  // resetFolderSize, and adding the files would count them twice.
  const bool summed = own.isDir && (!own.extractDownloadUrlString.empty() || !own.pkgExtractUrl.empty() ||
                                    !own.deliveryDownloadUrl.empty());
  if (summed) {
    int64_t total = 0;
    // The new total is assigned to the listed record, not added again, so it is right even if both
    // names refer to one object. At 100 bytes, a 50-byte file makes both read 150.
    taskInfo_->update([&](QKTaskInfoFields& t) { total = t.fileSize += request->fileSize; });
    if (listed) listed->update([total](QKTaskInfoFields& shown) { shown.fileSize = total; });
  }
  if (listed) listed->addSubFileHash(request->fileHash, nodeIdOf(*entry));
  // Hash, parent and path are looked up together, so equal content at two places in the folder
  // remains two transfers.
  auto existing = getTaskByHash(request->fileHash, own.taskId, request->path);
  // Checked again just before anything is started, so a pause that arrives while the entry is
  // being prepared does not set another file going.
  if (!isRunning()) return WalkResult::kStopped;
  // An unfinished transfer from an earlier walk is resumed under its own id, which keeps its
  // record instead of adding a second one for the same file.
  if (existing && existing->task_state() != kQKTaskStateFinished) {
    QKTransferManager::resumeTransfer(existing->taskId());
    return WalkResult::kWalked;
  }
  if (existing) {
    // The finished transfer of an earlier walk gives way to the new one,
    // which ends at once when the local copy still matches.
    if (auto files = QKTransferManager::manager(kQKTransferDirectionFolderFile)) {
      files->deleteTransferInManager(existing->taskId(), false, true, false);
    }
  }
  QKTransferManager::addFile(*request);
  return WalkResult::kWalked;
}

void QKTransferTask::pauseSubTask() {
  const QKTaskInfoFields f = taskInfo_->snapshot();
  // A single file has no transfers below it. For a folder, files are found by parent id, including
  // those of nested folders, as all of them have the top folder as parent.
  if (!f.isDir) return;
  if (auto files = QKTransferManager::manager(kQKTransferDirectionFolderFile)) {
    files->pauseOperationsByParentTaskId(f.taskId, false);
  }
}

void QKTransferTask::deleteSubTaskFileDeleted(bool /*fileDeleted*/) {
  const QKTaskInfoFields f = taskInfo_->snapshot();
  if (!f.isDir) return;
  // Without a direction-3 manager there is nothing to drop, and the call does nothing.
  if (auto files = QKTransferManager::manager(kQKTransferDirectionFolderFile)) {
    files->deleteSubFileOperationArrayByParentId(f.taskId, false, false);
  }
}
