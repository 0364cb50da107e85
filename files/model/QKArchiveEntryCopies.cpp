/*
 * Keeps a map from the path of each landed archive-entry copy to the entry and user it belongs to,
 * mirrored in a JSON file. landed() records a copy, copyOf() answers only when path, entry, user
 * and the file on disk agree, and removeViewingCopies() deletes the viewing copies and forgets the
 * user. The map is read on first use, so these methods take the mutex and call load() before
 * touching it. A user must be set before a copy lands, or it is not remembered.
 */
#include "files/model/QKArchiveEntryCopies.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <system_error>

#include "files/model/QKFileListModel.h"
#include "files/model/QKUnityLocalFilePaths.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/Json.h"
#include "transport/QKSession.h"

namespace {

namespace fs = std::filesystem;

fs::path recordPath() {
  return platform::AppDirectories::home() / QKArchiveEntryCopies::kRecordFile;
}

// The copy's path below the home folder, the record's key: none for a
// record without a local path.
std::optional<std::string> keyOf(const QKFileListModel& entry, bool forViewing) {
  // A scratch record with just these fields, so the path depends on nothing else in the entry.
  auto model = std::make_shared<QKFileListModel>();
  model->pathType = entry.pathType;
  model->filePath = entry.filePath;
  model->version = entry.version;
  auto path = QKUnity::localCopyPathWithFileModel(model);
  if (path && forViewing) path = QKArchiveEntryCopies::viewingPathOf(*path);
  if (!path) return std::nullopt;
  // Kept relative so that the key still fits if the home folder lies elsewhere at the next launch;
  // users of the key put the current home in front.
  return fs::path(*path).lexically_relative(platform::AppDirectories::home()).string();
}

}  // namespace

QKArchiveEntryCopies& QKArchiveEntryCopies::sharedInstance() {
  // Never destroyed, so the clearer registered by endWithSession() cannot outlive it.
  static auto* copies = new QKArchiveEntryCopies();
  return *copies;
}

std::optional<std::string> QKArchiveEntryCopies::originOf(const QKFileListModel& entry) {
  if (entry.pathType.value_or("") != kArchiveEntryPathType || entry.isDir) return std::nullopt;
  const std::string tag = entry.filehash.value_or("");
  if (tag.empty()) return std::nullopt;
  // Sizes come as "12" from a listing and as a number from a transfer.
  const long long size = std::strtoll(entry.fileSize.value_or("0").c_str(), nullptr, 10);
  // Path "a/b.txt", size "012" and tag "t1" give the lines a/b.txt, 12 and t1. Passing through a
  // number makes differently written sizes equal; a missing size counts as 0.
  return entry.filePath.value_or("") + "\n" + std::to_string(size) + "\n" + tag;
}

std::optional<std::string> QKArchiveEntryCopies::viewingPathOf(const std::string& savedPath) {
  const fs::path documents = platform::AppDirectories::documents();
  const fs::path relative = fs::path(savedPath).lexically_normal().lexically_relative(documents);
  // Documents/File/extract/a.txt goes on to Documents/ArchiveEntryViewing/File/extract/a.txt,
  // while a path in Library becomes ../Library/... and is refused.
  if (relative.empty() || *relative.begin() == "..") return std::nullopt;
  return (documents / kViewingFolder / relative).string();
}

void QKArchiveEntryCopies::setSignedInUser(std::optional<std::string> userId) {
  std::lock_guard hold(mutex_);
  if (userId && userId->empty()) userId.reset();
  userId_ = std::move(userId);
}

void QKArchiveEntryCopies::landed(const QKFileListModel& entry, bool forViewing) {
  if (entry.pathType.value_or("") != kArchiveEntryPathType) return;
  const auto key = keyOf(entry, forViewing);
  if (!key) return;
  const auto origin = originOf(entry);
  std::lock_guard hold(mutex_);
  load();
  if (origin && userId_) {
    copies_[*key] = Copy{.origin = *origin, .userId = *userId_, .forViewing = forViewing};
  } else {
    // The file at this path has changed, so an old record left here would let copyOf() return it
    // for the earlier entry.
    copies_.erase(*key);
  }
  save();
}

std::optional<std::string> QKArchiveEntryCopies::copyOf(const QKFileListModel& entry) {
  const auto origin = originOf(entry);
  if (!origin) return std::nullopt;
  std::lock_guard hold(mutex_);
  load();
  if (!userId_) return std::nullopt;
  // The saved copy is tried first; a mismatch there moves on to the viewing copy instead of ending
  // the search.
  for (const bool forViewing : {false, true}) {
    const auto key = keyOf(entry, forViewing);
    if (!key) continue;
    const auto found = copies_.find(*key);
    if (found == copies_.end() || found->second.userId != *userId_ ||
        found->second.origin != *origin) {
      continue;
    }
    const fs::path path = platform::AppDirectories::home() / *key;
    std::error_code code;
    // A record can outlast its file, so the disk has the last word; a failing check counts as no
    // file.
    if (fs::is_regular_file(path, code)) return path.string();
  }
  return std::nullopt;
}

void QKArchiveEntryCopies::endWithSession(QKSession& session) {
  session.addClearer([this] { removeViewingCopies(); });
}

void QKArchiveEntryCopies::removeViewingCopies() {
  std::lock_guard hold(mutex_);
  load();
  for (auto it = copies_.begin(); it != copies_.end();) {
    if (!it->second.forViewing) {
      ++it;
      continue;
    }
    std::error_code code;
    fs::remove(platform::AppDirectories::home() / it->first, code);
    // erase() returns the next element, so the loop steps forward by itself only for copies it
    // keeps.
    it = copies_.erase(it);
  }
  userId_.reset();
  save();
}

void QKArchiveEntryCopies::load() {
  if (loaded_) return;
  // Set before reading: a missing or unreadable record is not tried again, and the map starts
  // empty.
  loaded_ = true;
  std::ifstream in(recordPath());
  if (!in) return;
  std::stringstream text;
  text << in.rdbuf();
  const Json record = Json::parse(text.str(), nullptr, false);
  if (!record.is_object()) return;
  for (const auto& [key, value] : record.items()) {
    if (!value.is_object()) continue;
    const Json origin = value.value("origin", Json());
    const Json user = value.value("user", Json());
    if (!origin.is_string() || !user.is_string()) continue;
    // A key that would leave the home folder is never one of ours.
    const fs::path relative = fs::path(key).lexically_normal();
    // "a/../../x" normalizes to "../x" and is dropped. This matters because removeViewingCopies()
    // deletes files by these keys.
    if (relative.is_absolute() || relative.empty() || *relative.begin() == "..") continue;
    copies_[key] = Copy{.origin = origin.get<std::string>(),
                        .userId = user.get<std::string>(),
                        .forViewing = value.value("viewing", Json(false)) == Json(true)};
  }
}

void QKArchiveEntryCopies::save() const {
  Json record = Json::object();
  for (const auto& [key, copy] : copies_) {
    record[key] = {{"origin", copy.origin}, {"user", copy.userId}, {"viewing", copy.forViewing}};
  }
  const fs::path path = recordPath();
  std::error_code code;
  fs::create_directories(path.parent_path(), code);
  // A whole record or the old one: written aside, then renamed over it.
  const fs::path aside = path.string() + ".new";
  {
    // The enclosing block closes the stream before the rename below.
    std::ofstream out(aside, std::ios::trunc);
    if (!out) return;
    out << record.dump();
    if (!out) return;
  }
  fs::rename(aside, path, code);
}
