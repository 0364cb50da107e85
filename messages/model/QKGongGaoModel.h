#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/foundation/Json.h"
#include "platform/foundation/Object.h"

// One announcement of the enterprise's administrators. The texts are kept
// as the server sent them (a number stays a number), so that the time
// getters can tell a millisecond count from a text.
class QKGongGaoModel : public platform::Object {
  QK_OBJECT(QKGongGaoModel)

 public:
  static constexpr const char* kNotPinned = "-1";

  // Anything but a dictionary gives a record with every value empty.
  static std::shared_ptr<QKGongGaoModel> gongGaoConvertWithDic(const Json& dictionary);

  Json gongGaoId;
  Json accountId;
  Json title;
  Json body;
  Json ctimeValue;
  Json mtimeValue;
  bool isviewed = false;
  int64_t status = 0;
  Json top_index;

  // A number of milliseconds as its readable instant (whole seconds); a
  // text unchanged; anything else "".
  std::string ctime() const;
  std::string mtime() const;
  // The values as texts: a text unchanged, a number as its decimal text,
  // anything else "".
  std::string idText() const;
  std::string titleText() const;
  std::string bodyText() const;
  std::string topIndexText() const;
  // "-1", as a number or a text, is the only value that is not pinned.
  bool isPinned() const { return topIndexText() != kNotPinned; }
};
