#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"
#include "platform/foundation/Object.h"

// The exchange-space records the server hands out. Plain values of their
// owner: no locking. Each modelWithDictionary answers none for anything but
// a dictionary.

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

// The files an exchange task carries.
class QKExchangeFileList : public platform::Object {
  QK_OBJECT(QKExchangeFileList)

 public:
  static std::shared_ptr<QKExchangeFileList> modelWithDictionary(const Json& dictionary);

  std::optional<std::string> neid;
  std::optional<std::string> nsid;
  // "content"; none when the reply has no list there.
  std::optional<std::vector<Json>> exchangeFiles;
};
