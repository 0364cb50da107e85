#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Json.h"

// Records of the older task engine (QKTask, QKTaskManager, QKTaskStore).
// They share nothing with the current engine's QKTaskInfo. Plain values:
// no locking; the task that owns one guards it.

// What to transfer and how; fixed when the task is made.
struct TaskParam {
  using AttributeMap = std::vector<std::pair<std::string, std::string>>;
  using Text = std::optional<std::string>;

  static constexpr int64_t kUploadBlockSize = 4194304;
  static constexpr int64_t kDownloadBlockSize = 131072;

  int32_t user_oper_type = 0;
  // 0 upload, 1 download.
  int32_t direction = 0;
  bool is_dir = false;
  Text sync_id;
  // A local path for an upload, a server path for a download.
  Text src_path;
  Text src_path_type;
  Text src_from;
  Text src_prefix_neid;
  // The server folder of an upload, the local path of a download.
  Text dst_path;
  Text dst_path_type;
  Text dst_from;
  Text dst_prefix_neid;
  Text rev;
  Text base_path;
  int64_t priority_level = 0;
  int32_t overwrite = 0;
  int32_t encryption = 0;
  // Only in rc4EncryptPassword's form; never written to a dictionary.
  Text password;
  int64_t max_thread_size = 0;
  int64_t block_size = 0;

  static TaskParam initWithUploadTaskParam(bool isDir, Text srcPath, Text dstPath);
  static TaskParam initWithDownloadTaskParam(bool isDir, Text srcPath, Text dstPath);

  // Anything but a dictionary gives a record with every field zero or
  // absent.
  static TaskParam initWithAttributes(const Json& attributes);
  Json objectToDictionary() const;
  static const AttributeMap& attributeMapDictionary();
  // Every field but sync_id, rev, base_path and password.
  TaskParam copy() const;
};

// Identity, progress, state and error of a task; updated while it runs.
struct TaskStats {
  using AttributeMap = std::vector<std::pair<std::string, std::string>>;
  using Text = std::optional<std::string>;

  Text task_id;
  Text parent_task_id;
  Text sync_id;
  // The file server block uploads are sent to.
  Text serverPath;
  int32_t direction = 0;
  bool is_dir = false;
  bool is_search_finished = false;
  Text src_path;
  Text src_path_type;
  Text src_from;
  Text src_prefix_neid;
  Text dst_path;
  Text dst_path_type;
  Text dst_from;
  Text dst_prefix_neid;
  Text rev;
  Text fileHash;
  // 0 waiting, 1 running, 3 paused, 4 failed, 5 done.
  int32_t task_state = 0;
  int64_t start_time_ms = 0;
  int64_t total_elapsed_ms = 0;
  int64_t total_delayed_ms = 0;
  int64_t files_complete = 0;
  int64_t files_failed = 0;
  int64_t precalc_total_bytes = 0;
  int64_t precalc_total_files = 0;
  int64_t total_lost_bytes = 0;
  int64_t total_transferred_bytes = 0;
  int64_t start_transferred_bytes = 0;
  // 1 paused on request, 3 stopped for removal.
  int32_t pause_reason = 0;
  uint64_t err_code = 0;
  Text server_status_code;
  Text server_error_code;
  Text message;
  int32_t userOperType = 0;

  static TaskStats initWithAttributes(const Json& attributes);
  Json objectToDictionary() const;
  static const AttributeMap& attributeMapDictionary();
  TaskStats copy() const { return *this; }
};

// One block entry: a block is finished when its value is true. The store
// reads entries back as the texts it wrote ("1", "0"), which answer the
// same value.
struct TaskFileBit {
  std::string text;
  TaskFileBit() : text("0") {}
  explicit TaskFileBit(bool done) : text(done ? "1" : "0") {}
  explicit TaskFileBit(std::string t) : text(std::move(t)) {}
  bool boolValue() const;
};

struct TaskInfo {
  TaskParam taskParam;
  TaskStats taskStat;
  // None until the file was split into blocks.
  std::optional<std::vector<TaskFileBit>> fileBits;

  TaskInfo copy() const { return {taskParam.copy(), taskStat.copy(), fileBits}; }
};

// Records the engine declares for sync and file sections; nothing makes
// them.
struct FileSectionInfo {
  int64_t size = 0;
  int64_t offset = 0;
  int64_t transferred = 0;
  static FileSectionInfo initWithAttributes(const Json& attributes);
};
struct SyncOption {
  int32_t sync_type = 0;
  std::optional<std::string> sync_time_weekday;
  std::optional<std::string> sync_time_hour;
  int32_t sync_file_type = 0;
  std::optional<std::string> sync_file_filter;
  int32_t sync_file_size = 0;
  int32_t sync_file_min_size = 0;
};
struct SyncInfo {
  std::optional<std::string> user_id, sync_id, display_name, local_path, remote_path,
      server_cursor, reserved;
  SyncOption option;
};
struct SyncTaskInfo {
  std::optional<std::string> source;
  int32_t type = 0;
  std::optional<std::string> path;
  int64_t size = 0;
  std::optional<std::string> detail;
  bool finished = false;
  std::optional<Json> param;
  bool error = false;
};

namespace TaskHelper {
// One open entry per block of a file: the whole blocks plus one for a
// remainder. A block size of 0 or less gives no entries.
std::vector<TaskFileBit> splitFileBits(int64_t fileSize, int64_t blockSize);
}  // namespace TaskHelper
