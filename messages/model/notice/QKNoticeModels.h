#pragma once

#include <memory>
#include <string>

#include "platform/foundation/JsonFwd.h"
#include "platform/foundation/Object.h"

class QKEntry;

// The notice that the announcement pop-up shows. The five keys come from
// the server's notice; the title and the body are set by whoever fetched
// the notice's detail.
class QKNoticeModels : public platform::Object {
  QK_OBJECT(QKNoticeModels)

 public:
  static std::shared_ptr<QKNoticeModels> noticeModelWithDict(const Json& dictionary);
  // The entry a notice's file address answers: the JSON object the text
  // holds. None for anything but a text, and for a text that holds no
  // object.
  static std::shared_ptr<QKEntry> respondeToFileListModel(const Json& value);

  // "notice" or "change".
  std::string category;
  std::string content;
  // The date text of the server's time; "" when it has none.
  std::string ctime;
  std::string operator_name;
  // The server path of the notice's detail.
  std::string url;
  std::string title;
  // HTML.
  std::string body;
  std::string notice_id;
  std::string mtime;
  bool isviewed = false;
};
