#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/JsonFwd.h"
#include "platform/foundation/Object.h"

// One label the private deployment attaches to a search hit; the rows show
// its name as a tag.
class QKSearchResultLabel : public platform::Object {
  QK_OBJECT(QKSearchResultLabel)

 public:
  std::optional<std::string> labelID;    // "id"
  std::optional<std::string> createDate;  // "ctime", as sent; none without one
  std::optional<std::string> fileNeid;   // "neid"
  std::optional<std::string> name;       // "name"
  int64_t agentId = 0;                   // "agent_id"
  int64_t type = 0;                      // "type"

  // None for anything but an object.
  static std::shared_ptr<QKSearchResultLabel> labelWithJSON(const Json& object);
};
