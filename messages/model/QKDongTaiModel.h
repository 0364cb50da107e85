#pragma once

#include <memory>
#include <string>

#include "platform/foundation/JsonFwd.h"
#include "platform/foundation/Object.h"

class Entry;

// One entry of the activity feed: who did what to which file or folder. A
// plain value of its owner: no locking.
class QKDongTaiModel : public platform::Object {
  QK_OBJECT(QKDongTaiModel)

 public:
  // From one dictionary of the server's list. Texts read as received, a
  // number as its decimal text, none or null as "". The file concerned is
  // the entry made of "meta_data"; none without one. Anything but a
  // dictionary gives a record with every text "".
  static std::shared_ptr<QKDongTaiModel> convertDongTaiByDic(const Json& dictionary);

  std::string dongTaiId;
  std::string userId;
  std::string userName;
  // The kind of activity ("upload_file", "admin_delete", ...).
  std::string action;
  // Milliseconds since 1970, as the server sent them.
  std::string createTime;
  // The sentence the server wrote for the entry.
  std::string content;
  std::shared_ptr<Entry> entry;
};
