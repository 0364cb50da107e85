#pragma once

#include <vector>

#include "testing/refserver/RefEndpoints.h"

namespace qktest {

// The analytics collection service, beside the API (no version segment, no
// session): "/tavrin/server/config2" answers the text of the state
// "collect_config" (a list of objects with "SDKEnable" and "EventNotSend";
// the U+0001 inside its texts as they are), "/tavrin/server/report2" takes
// "KLog" records, one per line, and keeps each event under "collect_events"
// (objects of the event line's fields, "pairs" a list of [key, value] and
// "extra" the pairs after the fifth). A body with a record of the wrong
// shape is refused whole with status 400 and counted under "collect_refused".
void addCollectEndpoints(std::vector<RefEndpoint>& table);

// The fields of one "KLog" record, or none when it is not one.
std::optional<nlohmann::json> refParseCollectRecord(const std::string& line);

}  // namespace qktest
