#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Json.h"
#include "server/requests/QKFileRef.h"

namespace qk_queries {
using Text = std::optional<std::string>;
}  // namespace qk_queries

// Requests of many parts that the facade passes on as they are, named here
// so that its header needs no more of the request layer than these.

// An exchange task list query. `type` 0 for the tasks sent, 1 for those
// received; every key is sent.
struct QKExchangeTaskQuery {
  unsigned long type = 0;
  qk_queries::Text sender{};
  qk_queries::Text receiver{};
  qk_queries::Text status{};
  qk_queries::Text exchangeContent{};
  qk_queries::Text exchangePath{};
  qk_queries::Text exchangeSerialNumber{};
  qk_queries::Text exchangeSender{};
  long page = 0;
  long pageSize = 0;
};

// The generic archive task creation at a full URL; type, limit, offset,
// orderBy, sort and dirPath are not sent. A password turns a GET into a
// POST, so that it travels in the body and never in a URL. The file's
// "neid", "path_type" and "prefix_neid" go empty when absent.
struct QKPackageTask {
  std::string url{};
  qk_queries::Text type{};
  qk_queries::Text limit{};
  qk_queries::Text offset{};
  qk_queries::Text orderBy{};
  qk_queries::Text sort{};
  qk_queries::Text dirPath{};
  qk_queries::Text password{};
  std::optional<Json> paths{};
  QKFileRef file{};
  qk_queries::Text pkgT{};
  std::string method{};
};
