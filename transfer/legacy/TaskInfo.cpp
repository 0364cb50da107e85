#include "transfer/legacy/TaskInfo.h"

#include <cstdlib>

#include "foundation/values/QKDictionaryHelper.h"

namespace {

using Text = std::optional<std::string>;

Text text(const Json& d, const char* key) {
  return qk_stringValueForKey(d, key, std::nullopt);
}

void putText(Json& d, const char* key, const Text& value) {
  if (value) d[key] = *value;
}

// The whole unsigned range: the general readers stop at the signed one.
uint64_t unsignedValue(const Json& d, const char* key) {
  auto it = d.find(key);
  if (it != d.end() && it->is_string()) {
    const std::string& t = it->get_ref<const std::string&>();
    if (!t.empty() && t[0] >= '0' && t[0] <= '9') return std::strtoull(t.c_str(), nullptr, 10);
  }
  if (it != d.end() && it->is_number_unsigned()) return it->get<uint64_t>();
  return qk_unsignedIntegerValueForKey(d, key);
}

// The source and destination places both records carry, under the same keys.
template <class Record>
void readPlaces(Record& r, const Json& d) {
  r.src_path = text(d, "src_path");
  r.src_path_type = text(d, "src_path_type");
  r.src_from = text(d, "src_from");
  r.src_prefix_neid = text(d, "src_prefix_neid");
  r.dst_path = text(d, "dst_path");
  r.dst_path_type = text(d, "dst_path_type");
  r.dst_from = text(d, "dst_from");
  r.dst_prefix_neid = text(d, "dst_prefix_neid");
}

template <class Record>
void putPlaces(Json& d, const Record& r) {
  putText(d, "src_path", r.src_path);
  putText(d, "src_path_type", r.src_path_type);
  putText(d, "src_from", r.src_from);
  putText(d, "src_prefix_neid", r.src_prefix_neid);
  putText(d, "dst_path", r.dst_path);
  putText(d, "dst_path_type", r.dst_path_type);
  putText(d, "dst_from", r.dst_from);
  putText(d, "dst_prefix_neid", r.dst_prefix_neid);
}

}  // namespace

TaskParam TaskParam::initWithUploadTaskParam(bool isDir, Text srcPath, Text dstPath) {
  TaskParam p;
  p.direction = 0;
  p.is_dir = isDir;
  p.src_path = std::move(srcPath);
  p.dst_path = std::move(dstPath);
  p.block_size = kUploadBlockSize;
  p.overwrite = 1;
  p.priority_level = 100;
  p.max_thread_size = 5;
  return p;
}

TaskParam TaskParam::initWithDownloadTaskParam(bool isDir, Text srcPath, Text dstPath) {
  TaskParam p = initWithUploadTaskParam(isDir, std::move(srcPath), std::move(dstPath));
  p.direction = 1;
  p.block_size = kDownloadBlockSize;
  return p;
}

TaskParam TaskParam::initWithAttributes(const Json& d) {
  TaskParam p;
  if (!d.is_object()) return p;
  p.is_dir = qk_boolValueForKey(d, "is_dir");
  p.direction = qk_intValueForKey(d, "direction");
  p.user_oper_type = qk_intValueForKey(d, "user_oper_type");
  p.overwrite = qk_intValueForKey(d, "overwrite");
  p.encryption = qk_intValueForKey(d, "encryption");
  p.priority_level = qk_intValueForKey(d, "priority_level");
  p.max_thread_size = qk_longlongValueForKey(d, "max_thread_size");
  p.block_size = qk_longlongValueForKey(d, "block_size");
  p.sync_id = text(d, "sync_id");
  readPlaces(p, d);
  p.base_path = text(d, "base_path");
  p.password = text(d, "password");
  return p;
}

Json TaskParam::objectToDictionary() const {
  Json d = Json::object();
  putPlaces(d, *this);
  putText(d, "sync_id", sync_id);
  d["direction"] = std::to_string(direction);
  d["overwrite"] = std::to_string(overwrite);
  d["is_dir"] = is_dir ? "1" : "0";
  d["encryption"] = std::to_string(encryption);
  d["user_oper_type"] = std::to_string(user_oper_type);
  d["block_size"] = std::to_string(block_size);
  d["max_thread_size"] = std::to_string(max_thread_size);
  return d;
}

const TaskParam::AttributeMap& TaskParam::attributeMapDictionary() {
  static const AttributeMap map = [] {
    AttributeMap m;
    for (const char* name : {"direction", "src_path", "dst_path", "sync_id", "overwrite", "is_dir",
                             "encryption", "block_size", "max_thread_size", "user_oper_type"}) {
      m.emplace_back(name, name);
    }
    return m;
  }();
  return map;
}

TaskParam TaskParam::copy() const {
  TaskParam c = *this;
  c.sync_id.reset();
  c.rev.reset();
  c.base_path.reset();
  c.password.reset();
  return c;
}

TaskStats TaskStats::initWithAttributes(const Json& d) {
  TaskStats s;
  if (!d.is_object()) return s;
  s.task_id = text(d, "task_id");
  s.parent_task_id = text(d, "parent_task_id");
  s.sync_id = text(d, "sync_id");
  readPlaces(s, d);
  s.rev = text(d, "rev");
  s.serverPath = text(d, "serverPath");
  s.server_status_code = text(d, "server_status_code");
  s.server_error_code = text(d, "server_error_code");
  s.message = text(d, "message");
  s.fileHash = text(d, "hash");
  s.direction = qk_intValueForKey(d, "direction");
  s.task_state = qk_intValueForKey(d, "task_state");
  s.pause_reason = qk_intValueForKey(d, "pause_reason");
  s.is_dir = qk_boolValueForKey(d, "is_dir");
  s.is_search_finished = qk_boolValueForKey(d, "is_search_finished");
  s.start_time_ms = qk_longlongValueForKey(d, "start_time_ms");
  s.total_elapsed_ms = qk_longlongValueForKey(d, "total_elapsed_ms");
  s.total_delayed_ms = qk_longlongValueForKey(d, "total_delayed_ms");
  s.files_complete = qk_longlongValueForKey(d, "files_complete");
  s.files_failed = qk_longlongValueForKey(d, "files_failed");
  s.precalc_total_bytes = qk_longlongValueForKey(d, "precalc_total_bytes");
  s.precalc_total_files = qk_longlongValueForKey(d, "precalc_total_files");
  s.total_lost_bytes = qk_longlongValueForKey(d, "total_lost_bytes");
  s.total_transferred_bytes = qk_longlongValueForKey(d, "total_transferred_bytes");
  s.err_code = unsignedValue(d, "err_code");
  return s;
}

Json TaskStats::objectToDictionary() const {
  Json d = Json::object();
  putText(d, "task_id", task_id);
  putText(d, "parent_task_id", parent_task_id);
  putText(d, "sync_id", sync_id);
  putPlaces(d, *this);
  putText(d, "rev", rev);
  putText(d, "serverPath", serverPath);
  putText(d, "server_status_code", server_status_code);
  putText(d, "server_error_code", server_error_code);
  putText(d, "message", message);
  putText(d, "hash", fileHash);
  d["direction"] = direction;
  d["userOperType"] = userOperType;
  d["is_dir"] = is_dir;
  d["is_search_finished"] = is_search_finished;
  d["task_state"] = std::to_string(task_state);
  d["pause_reason"] = std::to_string(pause_reason);
  d["start_time_ms"] = std::to_string(start_time_ms);
  d["total_elapsed_ms"] = std::to_string(total_elapsed_ms);
  d["total_delayed_ms"] = std::to_string(total_delayed_ms);
  d["files_complete"] = std::to_string(files_complete);
  d["files_failed"] = std::to_string(files_failed);
  d["precalc_total_bytes"] = std::to_string(precalc_total_bytes);
  d["precalc_total_files"] = std::to_string(precalc_total_files);
  d["total_lost_bytes"] = std::to_string(total_lost_bytes);
  d["total_transferred_bytes"] = std::to_string(total_transferred_bytes);
  d["start_transferred_bytes"] = std::to_string(start_transferred_bytes);
  d["err_code"] = std::to_string(err_code);
  return d;
}

const TaskStats::AttributeMap& TaskStats::attributeMapDictionary() {
  static const AttributeMap map = [] {
    AttributeMap m;
    for (const char* name :
         {"task_id", "parent_task_id", "sync_id", "direction", "is_dir", "is_search_finished",
          "src_path", "src_path_type", "src_from", "src_prefix_neid", "dst_path", "dst_path_type",
          "dst_from", "dst_prefix_neid", "rev", "fileHash", "task_state", "start_time_ms",
          "total_elapsed_ms", "total_delayed_ms", "files_complete", "files_failed",
          "precalc_total_bytes", "precalc_total_files", "total_lost_bytes",
          "total_transferred_bytes", "pause_reason", "err_code", "server_status_code",
          "server_error_code", "message"}) {
      m.emplace_back(name, std::string(name) == "fileHash" ? "hash" : name);
    }
    return m;
  }();
  return map;
}

bool TaskFileBit::boolValue() const {
  // As the platform reads a text's truth: "1", "true", "yes" and digits
  // other than zero.
  if (text.empty()) return false;
  char c = text[0];
  if (c == 'Y' || c == 'y' || c == 'T' || c == 't') return true;
  return c >= '1' && c <= '9';
}

FileSectionInfo FileSectionInfo::initWithAttributes(const Json& d) {
  FileSectionInfo f;
  if (!d.is_object()) return f;
  f.size = qk_longlongValueForKey(d, "size");
  f.offset = qk_longlongValueForKey(d, "offset");
  f.transferred = qk_longlongValueForKey(d, "transferred");
  return f;
}

std::vector<TaskFileBit> TaskHelper::splitFileBits(int64_t fileSize, int64_t blockSize) {
  if (blockSize <= 0 || fileSize <= 0) return {};
  int64_t count = fileSize / blockSize + (fileSize % blockSize ? 1 : 0);
  return std::vector<TaskFileBit>(static_cast<size_t>(count), TaskFileBit(false));
}
