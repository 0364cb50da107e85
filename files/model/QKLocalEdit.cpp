/*
 * Keeps a short persistent list of files handed to other apps and matches a returning path against
 * it. The static calls work on one shared instance, whose constructor reads the stored list;
 * adding, removing, finding and synchronizing do nothing until setUpWithConfig has run. A change
 * edits the list in memory and then rewrites the whole stored list, one archive per record.
 * Records are matched in two ways: field by field when adding or removing, and by name and version
 * in the path when a file comes back.
 */
#include "files/model/QKLocalEdit.h"

#include <algorithm>
#include <functional>
#include <mutex>

#include "app/config/settings/QKSettingsStore.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/Json.h"
#include "platform/runtime/ClassBuilder.h"

QK_CLASS(QKLocalEditConfig, platform::Object);
QK_CLASS(QKLocalEditFile, platform::Object);
QK_CLASS(QKLocalEdit, platform::Object);

namespace {

using Text = std::optional<std::string>;

Text textOf(const platform::Value& value) { return value.get<std::string>(); }

// The extension of a file name: after its last ".", none without one.
std::string extensionOf(const std::string& name) {
  size_t dot = name.rfind('.');
  // "a.tar.gz" gives "gz"; ".profile" gives "" because a dot at index 0 starts a hidden name, and
  // "a." gives "" too. Case is kept.
  return dot == std::string::npos || dot == 0 ? "" : name.substr(dot + 1);
}

// Empty parts are left out, so "/a//b/" gives "a" and "b". The loop ends because the last pass
// sets slash to the path's size and start one past it.
std::vector<std::string> componentsOf(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    if (slash > start) parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  return parts;
}

// The returned file is the record's: the same name, or the local name of
// that version ("<version>.<ext>", "<version>_<name>"), and the version a
// whole part of the path (a folder or the name's own version).
bool isReturnedCopy(const QKLocalEditFile& record, const std::string& path) {
  // Without both a version and a name there is nothing to tell one edit from another, so such a
  // record never matches.
  if (qk_isEmptyWithString(record.fileVersion) || qk_isEmptyWithString(record.fileName)) return false;
  const std::string& version = *record.fileVersion;
  const std::string& name = *record.fileName;
  std::vector<std::string> parts = componentsOf(path);
  if (parts.empty()) return false;
  const std::string last = parts.back();
  // The file name is taken off so that the search below sees folders only; otherwise a file whose
  // name equals its version would match in any folder.
  parts.pop_back();
  const std::string ext = extensionOf(name);
  const std::string versionName = ext.empty() ? version : version + "." + ext;
  const bool versionNamed = last == versionName || last == version + "_" + name;
  // With version "7" and name "a.docx", "7.docx" and "7_a.docx" match in any folder, because the
  // name itself carries the version.
  if (versionNamed) return true;
  if (last != name) return false;
  // Whole parts are compared, not substrings: for version "7", "/7/a.docx" matches and
  // "/17/a.docx" does not.
  return std::find(parts.begin(), parts.end(), version) != parts.end();
}

double secondsSince1970(const QKLocalEditFile::Date& date) {
  return std::chrono::duration<double>(date.time_since_epoch()).count();
}

}  // namespace

bool QKLocalEditFile::isEqualToEditFile(const std::shared_ptr<QKLocalEditFile>& other) const {
  if (!other) return false;
  if (other.get() == this) return true;
  const std::pair<const Text*, const Text*> fields[] = {
      {&fileName, &other->fileName},     {&fileVersion, &other->fileVersion},
      {&absoluteFilePath, &other->absoluteFilePath}, {&pathType, &other->pathType},
      {&prefixNeid, &other->prefixNeid}, {&neid, &other->neid},
      {&from, &other->from}};
  for (const auto& [mine, theirs] : fields) {
    // A field missing on one side cannot make the records differ: name "a" with version "3" equals
    // name "a" alone, but not name "a" with version "4". Equality is therefore not transitive, and
    // two records with no field in common count as equal.
    if (!*mine || !*theirs) continue;
    if (**mine != **theirs) return false;
  }
  return true;
}

std::shared_ptr<QKLocalEditFile> QKLocalEditFile::copy() const {
  auto copy = std::make_shared<QKLocalEditFile>();
  copy->fileName = fileName;
  copy->fileVersion = fileVersion;
  copy->absoluteFilePath = absoluteFilePath;
  copy->pathType = pathType;
  copy->prefixNeid = prefixNeid;
  copy->neid = neid;
  copy->from = from;
  copy->recordDate = recordDate;
  return copy;
}

size_t QKLocalEditFile::hash() const {
  size_t h = 0;
  for (const Text* field : {&fileName, &fileVersion, &absoluteFilePath, &pathType, &prefixNeid,
                            &neid, &from}) {
    // Multiplying by 31 makes the order of fields count, so the same text in another field changes
    // the result. An absent field hashes like an empty one.
    h = h * 31 + std::hash<std::string>()(field->value_or(""));
  }
  if (recordDate) h = h * 31 + std::hash<double>()(secondsSince1970(*recordDate));
  return h;
}

std::string QKLocalEditFile::description() const {
  std::string text = "<QKLocalEditFile";
  const std::pair<const char*, const Text*> fields[] = {
      {"fileName", &fileName},   {"fileVersion", &fileVersion},
      {"absoluteFilePath", &absoluteFilePath}, {"pathType", &pathType},
      {"prefixNeid", &prefixNeid}, {"neid", &neid}, {"from", &from}};
  for (const auto& [key, value] : fields) text += std::string(" ") + key + "=" + value->value_or("(null)");
  text += " recordDate=" + (recordDate ? std::to_string(secondsSince1970(*recordDate)) : "(null)");
  return text + ">";
}

void QKLocalEditFile::encodeWithCoder(platform::NSCoder& coder) const {
  const std::pair<const char*, const Text*> fields[] = {
      {"fileName", &fileName},   {"fileVersion", &fileVersion},
      {"absoluteFilePath", &absoluteFilePath}, {"pathType", &pathType},
      {"prefixNeid", &prefixNeid}, {"neid", &neid}, {"from", &from}};
  for (const auto& [key, value] : fields) {
    // Absent fields are left out of the archive, which keeps them distinct from empty strings. The
    // keys must stay the same as in initWithCoder, or records already stored lose those fields.
    if (*value) coder.encodeObject(platform::Value(**value), key);
  }
  if (recordDate) coder.encodeDouble(secondsSince1970(*recordDate), "recordDate");
}

bool QKLocalEditFile::initWithCoder(platform::NSCoder& coder) {
  const std::pair<const char*, Text*> fields[] = {
      {"fileName", &fileName},   {"fileVersion", &fileVersion},
      {"absoluteFilePath", &absoluteFilePath}, {"pathType", &pathType},
      {"prefixNeid", &prefixNeid}, {"neid", &neid}, {"from", &from}};
  for (const auto& [key, value] : fields) *value = textOf(coder.decodeObjectForKey(key));
  // A plain double cannot express "no date", so the key is tested first and recordDate stays
  // absent without it.
  if (coder.containsValueForKey("recordDate")) {
    recordDate = Date(std::chrono::duration_cast<Date::duration>(
        std::chrono::duration<double>(coder.decodeDoubleForKey("recordDate"))));
  }
  return true;
}

QKLocalEdit::QKLocalEdit() { load(); }

std::shared_ptr<QKLocalEdit> QKLocalEdit::sharedInstance() {
  static std::shared_ptr<QKLocalEdit> instance = std::make_shared<QKLocalEdit>();
  return instance;
}

void QKLocalEdit::resetForTesting() {
  // The same instance is reset in place, so pointers already handed out stay valid. The stored
  // list itself is not cleared.
  auto edit = sharedInstance();
  edit->setUp_ = false;
  edit->config_ = std::make_shared<QKLocalEditConfig>();
  edit->load();
}

std::shared_ptr<QKLocalEdit> QKLocalEdit::setUpWithConfig(
    const std::shared_ptr<QKLocalEditConfig>& config) {
  auto edit = sharedInstance();
  // The list is not trimmed here: a smaller maxMonitorCount takes effect at the next synchronize
  // or newly added record.
  if (config) edit->config_ = config;
  edit->setUp_ = true;
  return edit;
}

// Runs inside the constructor, so it must work on its own members; calling sharedInstance() here
// would re-enter the static's initialization.
void QKLocalEdit::load() {
  files_.clear();
  std::optional<Json> stored = QKSettingsStore::shared().localEditMonitorFiles();
  if (!stored) {
    // Nothing stored yet: an empty list is written, even before set-up.
    store();
    return;
  }
  for (const Json& entry : *stored) {
    if (!entry.is_binary()) continue;
    const std::vector<uint8_t> data(entry.get_binary().begin(), entry.get_binary().end());
    auto file = platform::NSKeyedUnarchiver::unarchiveObjectWithData(data)
                    .as<std::shared_ptr<QKLocalEditFile>>();
    if (file) files_.push_back(file);  // an unreadable record is dropped
  }
}

// One keyed archive per record, oldest first.
void QKLocalEdit::store() const {
  Json list = Json::array();
  for (const auto& file : files_) {
    auto data = platform::NSKeyedArchiver::archivedDataWithRootObject(platform::Value(file));
    // A record that cannot be archived is left out of the stored list but stays in memory.
    if (data) list.push_back(Json::binary(*data));
  }
  QKSettingsStore::shared().setLocalEditMonitorFiles(list);
}

void QKLocalEdit::trim() {
  while (files_.size() > config_->maxMonitorCount) files_.erase(files_.begin());
}

void QKLocalEdit::synchronize() {
  auto edit = sharedInstance();
  if (!edit->setUp_) return;
  edit->trim();
  edit->store();
}

void QKLocalEdit::addMonitorWithEditFile(const std::shared_ptr<QKLocalEditFile>& file) {
  auto edit = sharedInstance();
  if (!edit->setUp_ || !file) return;
  for (const auto& kept : edit->files_) {
    if (kept->isEqualToEditFile(file)) {
      // A known file only gets a new date, which restarts its maxMonitorTime. It keeps its fields
      // and its place in the list, and this happens before the ignored extensions are looked at.
      kept->recordDate = std::chrono::system_clock::now();
      edit->store();
      return;
    }
  }
  if (file->fileName) {
    const std::string ext = extensionOf(*file->fileName);
    const auto& ignored = edit->config_->ignoreFileExtensions;
    // The comparison is exact, so ignoring "pdf" does not ignore "PDF". A file without a name
    // skips this test.
    if (std::find(ignored.begin(), ignored.end(), ext) != ignored.end()) return;
  }
  // A copy is kept so that later changes to the caller's object do not reach the list.
  auto kept = file->copy();
  kept->recordDate = std::chrono::system_clock::now();
  edit->files_.push_back(kept);
  // Trimming follows the append, so the new record counts: with a limit of 2, adding c to a, b
  // leaves b, c. A limit of 0 removes the new record as well.
  edit->trim();
  edit->store();
}

void QKLocalEdit::removeMonitorWithEditFile(const std::shared_ptr<QKLocalEditFile>& file) {
  auto edit = sharedInstance();
  if (!edit->setUp_ || !file) return;
  auto& files = edit->files_;
  auto found = std::find_if(files.begin(), files.end(),
                            [&](const auto& kept) { return kept->isEqualToEditFile(file); });
  // Only the first equal record is removed; when there is none, nothing is written.
  if (found == files.end()) return;
  files.erase(found);
  edit->store();
}

void QKLocalEdit::removeAllMonitoerEditFiles() {
  auto edit = sharedInstance();
  if (!edit->setUp_) return;
  edit->files_.clear();
  edit->store();
}

std::shared_ptr<QKLocalEditFile> QKLocalEdit::monitorEditFileWithFilePathCopyFromOtherApp(
    const std::string& path) {
  auto edit = sharedInstance();
  if (!edit->setUp_ || path.empty()) return nullptr;
  const auto now = std::chrono::system_clock::now();
  for (const auto& record : edit->files_) {
    if (!record->recordDate || !isReturnedCopy(*record, path)) continue;
    const double limit = edit->config_->maxMonitorTime;
    // With a limit of 60, a record 60 seconds old still matches and one 61 seconds old is passed
    // over, while later records are still tried. An expired record stays in the list.
    if (limit >= 0 &&
        std::chrono::duration<double>(now - *record->recordDate).count() > limit) {
      continue;
    }
    // The first match in list order wins, and the caller gets a copy it can change without
    // touching the list.
    return record->copy();
  }
  return nullptr;
}
