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

// A party of an exchange task (sender or receiver); only the slug is shown.
class QKFileExchangeTaskSender : public platform::Object {
  QK_OBJECT(QKFileExchangeTaskSender)

 public:
  static std::shared_ptr<QKFileExchangeTaskSender> modelWithDictionary(const Json& dictionary);

  std::optional<std::string> username;
  // The account name compared with the current user's.
  std::optional<std::string> slug;
  std::optional<std::string> use_threshold;
  std::optional<std::string> email;
  std::optional<std::string> cloud_quota;
};

// The approval policy of a task, also an exchange channel's approvers.
class QKFileExchangeTaskApproveInfo : public platform::Object {
  QK_OBJECT(QKFileExchangeTaskApproveInfo)

 public:
  static std::shared_ptr<QKFileExchangeTaskApproveInfo> modelWithDictionary(
      const Json& dictionary);

  std::optional<std::string> createName;  // "create_name"
  std::optional<std::string> path;
  // "approve_uids"; elements that are not dictionaries are left out.
  std::vector<std::shared_ptr<QKFileExchangeTaskApproveUid>> approveUids;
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
  // Numbered per direction: sent 0 to 6, received 0 to 4.
  std::optional<std::string> status;
  // Index into the direction's reason list.
  std::optional<std::string> elseStatus;
  // The name of the exchanged file or folder, and where the receiver gets it
  // ("/" is the space's root).
  std::optional<std::string> exchangeContent;
  std::optional<std::string> receivePath;
  std::optional<std::string> sendPath;
  // "sendNamespace": 0 the enterprise space, any other the personal one.
  uint64_t senderNamespace = 0;
  // The server-side folder that holds the exchanged content.
  std::optional<std::string> snapshotNeid;
  std::optional<std::string> snapshotNsid;
  // Items in the content.
  std::optional<std::string> filenum;
  // Milliseconds since 1970.
  std::optional<std::string> mtime;
  std::optional<std::string> ctime;
  std::optional<std::string> channelName;
  // 1 sent by hand, 0 a timed exchange.
  uint64_t mode = 0;
  // The scans' states as the server reports them; no screen reads them.
  uint64_t antivirusStatus = 0;
  uint64_t dlpStatus = 0;
  std::shared_ptr<QKFileExchangeTaskSender> taskSender;    // "sender"
  std::shared_ptr<QKFileExchangeTaskSender> taskReceiver;  // "receiver"
  std::shared_ptr<QKFileExchangeTaskApproveInfo> taskApproveInfo;  // "approvePolicy"
  Json attributes = Json::object();
};

// One exchange channel and its rules, as display texts.
class QKFileExchangeDetail : public platform::Object {
  QK_OBJECT(QKFileExchangeDetail)

 public:
  // The name under "exchangeChannel" wins over the top-level one.
  static std::shared_ptr<QKFileExchangeDetail> modelWithDictionary(const Json& dictionary);

  // "id" (older replies: "senderId"); sent as "send_id".
  std::optional<std::string> senderId;
  std::optional<std::string> name;
  std::optional<std::string> receiver;
  std::optional<std::string> fileSizeLimit;
  std::optional<std::string> fileSizeLimitLong;
  std::optional<std::string> fileTypeLimit;
  std::optional<std::string> fileTypeLimitType;
  std::optional<std::string> cycle;
  // Boolean texts: hours (true) or a clock hour; whether a launch needs approval.
  std::optional<std::string> cycleType;
  std::optional<std::string> approve;
  std::optional<std::string> renameValid;
  // "approvers".
  std::shared_ptr<QKFileExchangeTaskApproveInfo> taskApproveInfo;
};

// The exchange channels a path offers, by kind; each rule as the server
// sent it (with its "senderId"). An empty list: that kind is not offered.
class QKFileExchange : public platform::Object {
  QK_OBJECT(QKFileExchange)

 public:
  // From the reply's "flittingContent", or the dictionary itself without one.
  static std::shared_ptr<QKFileExchange> modelWithDictionary(const Json& dictionary);

  // The path's flags as the server sent them ("is_in_whiteList",
  // "isPathValid", "isAdmin"); kept, read by no screen.
  std::optional<std::string> isInWhiteList;
  std::optional<std::string> isPathValid;
  std::optional<std::string> isAdmin;
  std::vector<Json> exchangeTimer;
  std::vector<Json> exchangeTimerCancel;
  std::vector<Json> exchangeManual;

  // The rules of one kind as channel records; elements that are not
  // dictionaries are left out.
  static std::vector<std::shared_ptr<QKFileExchangeDetail>> detailsOf(const std::vector<Json>& rules);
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
