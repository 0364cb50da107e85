#include "testing/refserver/RefEndpointsCollect.h"

#include <string>

#include "testing/refserver/RefEndpointRows.h"

namespace qktest {

using nlohmann::json;

namespace {

std::vector<std::string> splitFields(const std::string& line, char separator) {
  std::vector<std::string> fields;
  size_t start = 0;
  while (true) {
    const size_t at = line.find(separator, start);
    fields.push_back(line.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return fields;
}

RefEndpoint collectRow(std::string name, std::string path, RefReplyHandler reply) {
  RefEndpoint endpoint = refrows::sessionRow(std::move(name), "POST", std::move(path), false, {}, std::move(reply), 0);
  endpoint.parametersInQuery = true;
  endpoint.csrf = false;
  return endpoint;
}

}  // namespace

std::optional<json> refParseCollectRecord(const std::string& line) {
  // 14 header fields, 10 event fields, 10 pair fields, 5 more, 5 empty and
  // the extra pairs: 44 pieces between the separators.
  const auto fields = splitFields(line, '\x01');
  if (fields.size() != 44 || fields[0] != "KLog") return std::nullopt;
  json record;
  static const char* header[] = {"prefix",     "sdkVersion", "deviceIdType", "deviceId", "applicationToken",
                                 "versionName", "versionCode", "channel",     "osVersion", "language",
                                 "country",     "deviceModel", "manufacture", "resolution"};
  for (size_t i = 0; i < 14; ++i) record["header"][header[i]] = fields[i];
  static const char* event[] = {"randomValue", "iC",       "timesTampEvent", "networkStatus", "userID",
                                "userIDClass", "category", "action",         "label",         "value"};
  for (size_t i = 0; i < 10; ++i) record[event[i]] = fields[14 + i];
  record["pairs"] = json::array();
  for (size_t i = 0; i < 5; ++i) record["pairs"].push_back({fields[24 + 2 * i], fields[25 + 2 * i]});
  static const char* tail[] = {"sessionId", "visits", "timestampFirst", "timestampPre", "timestampCur"};
  for (size_t i = 0; i < 5; ++i) record[tail[i]] = fields[34 + i];
  for (size_t i = 39; i < 43; ++i) {
    if (!fields[i].empty()) return std::nullopt;
  }
  record["extra"] = json::array();
  if (!fields[43].empty()) {
    for (const auto& pair : splitFields(fields[43], ',')) {
      const size_t at = pair.find('\x03');
      if (at == std::string::npos) return std::nullopt;
      record["extra"].push_back({pair.substr(0, at), pair.substr(at + 1)});
    }
  }
  return record;
}

void addCollectEndpoints(std::vector<RefEndpoint>& table) {
  table.push_back(collectRow("collect.config", "/tavrin/server/config2", [](RefCall& call) {
    const json answer = refrows::stateOr(call, "collect_config", json::array());
    RefReply reply;
    // The service writes its separators as the raw control character.
    std::string text = answer.dump();
    for (size_t at = text.find("\\u0001"); at != std::string::npos; at = text.find("\\u0001", at)) {
      text.replace(at, 6, "\x01");
    }
    reply.rawBody = text;
    reply.contentType = "text/plain; charset=utf-8";
    return reply;
  }));
  table.push_back(collectRow("collect.report", "/tavrin/server/report2", [](RefCall& call) {
    const std::string& body = call.request.body;
    auto refuse = [&](const std::string& code, const std::string& message) {
      call.server.updateState("collect_refused", [](json& count) -> json {
        count = count.is_number_integer() ? count.get<long>() + 1 : 1;
        return nullptr;
      });
      return RefReply::error(400, code, message);
    };
    json events = json::array();
    size_t start = 0;
    while (start < body.size()) {
      const size_t end = body.find('\n', start);
      if (end == std::string::npos) return refuse("torn record", "a record without its line feed");
      auto record = refParseCollectRecord(body.substr(start, end - start));
      if (!record) return refuse("bad record", body.substr(start, end - start));
      events.push_back(std::move(*record));
      start = end + 1;
    }
    call.server.updateState("collect_events", [&](json& kept) -> json {
      if (!kept.is_array()) kept = json::array();
      for (auto& event : events) kept.push_back(event);
      return nullptr;
    });
    RefReply reply;
    reply.rawBody = "ok";
    reply.contentType = "text/plain; charset=utf-8";
    return reply;
  }));
}

}  // namespace qktest
