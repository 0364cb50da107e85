#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"
#include "platform/foundation/Object.h"

// The exchange-space records the server hands out. Plain values of their
// owner: no locking. Each modelWithDictionary answers none for anything but
// a dictionary.

// One approver of an exchange channel.
class QKFileExchangeTaskApproveUid : public platform::Object {
  QK_OBJECT(QKFileExchangeTaskApproveUid)

 public:
  static std::shared_ptr<QKFileExchangeTaskApproveUid> modelWithDictionary(const Json& dictionary);

  std::optional<std::string> email;
  std::optional<std::string> pId;  // "p_id"
  std::optional<std::string> uid;  // "id": the approver's user id
  std::optional<std::string> name;
  std::optional<std::string> color;  // hex text of the profile colour
};

// One exchange task.
class QKFileExchangeTask : public platform::Object {
  QK_OBJECT(QKFileExchangeTask)

 public:
  static std::shared_ptr<QKFileExchangeTask> modelWithDictionary(const Json& dictionary);

  std::optional<std::string> taskId;
  // Names the task to the single-task request, the batch delete and the
  // send retry.
  std::optional<std::string> serialNumber;
  // 0 sent, 1 received.
  std::optional<std::string> type;
  std::optional<std::string> status;
  // The name of the exchanged file or folder, and where the receiver gets it
  // ("/" is the space's root).
  std::optional<std::string> exchangeContent;
  std::optional<std::string> receivePath;
  // "sendNamespace": 0 the enterprise space, any other the personal one.
  uint64_t senderNamespace = 0;
  // The server-side folder that holds the exchanged content.
  std::optional<std::string> snapshotNeid;
  std::optional<std::string> snapshotNsid;
  Json attributes = Json::object();
};

// The exchange channels a path offers, by kind; each rule as the server
// sent it (with its "senderId"). An empty list: that kind is not offered.
class QKFileExchange : public platform::Object {
  QK_OBJECT(QKFileExchange)

 public:
  // From the reply's "flittingContent", or the dictionary itself without one.
  static std::shared_ptr<QKFileExchange> modelWithDictionary(const Json& dictionary);

  std::vector<Json> exchangeTimer;
  std::vector<Json> exchangeTimerCancel;
  std::vector<Json> exchangeManual;
};

// One entry of the listing of an exchange task's content.
class QKExchangeFile : public platform::Object {
  QK_OBJECT(QKExchangeFile)

 public:
  static std::shared_ptr<QKExchangeFile> modelWithDictionary(const Json& dictionary);

  std::optional<std::string> neid;
  std::optional<std::string> nsid;
  // The full path; its last component is the name.
  std::optional<std::string> path;
  std::optional<std::string> pathType;
  std::optional<std::string> from;
  std::optional<std::string> prefixNeid;
  // "is_dir" and "dir_type" as texts ("1", "true"; a number).
  std::optional<std::string> isDir;
  std::optional<std::string> dirType;
  std::optional<std::string> localModifyTime;
  // The privilege mask.
  std::optional<std::string> accessMode;
  std::optional<std::string> fileHash;
  std::optional<std::string> rev;
  bool wpsOnlineEditingEnable = false;
  bool wpsCanOnlineEditing = false;
  bool previewEnable = false;
};

// The files an exchange task carries.
class QKExchangeFileList : public platform::Object {
  QK_OBJECT(QKExchangeFileList)

 public:
  static std::shared_ptr<QKExchangeFileList> modelWithDictionary(const Json& dictionary);

  std::optional<std::string> neid;
  std::optional<std::string> nsid;
  // "content"; none when the reply has no list there. Elements that are
  // not dictionaries are left out.
  std::optional<std::vector<std::shared_ptr<QKExchangeFile>>> exchangeFiles;
};
