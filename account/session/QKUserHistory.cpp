#include "account/session/QKUserHistory.h"

#include "foundation/util/QKUserDefaults.h"

namespace {

// The stored names, every value "" whatever was stored.
Json storedNames() {
  Json names = Json::object();
  std::optional<Json> stored = QKUserDefaults::qk_objectForKey(QKUserHistory::kUserNameListDefaultsKey);
  if (!stored || !stored->is_object()) return names;
  for (const auto& [name, value] : stored->items()) {
    if (!name.empty()) names[name] = "";
  }
  return names;
}

void store(const Json& names) {
  (void)QKUserDefaults::qk_setObject(names, QKUserHistory::kUserNameListDefaultsKey);
}

}  // namespace

Json QKUserHistory::allUserHistoryDic() { return storedNames(); }

std::vector<std::string> QKUserHistory::allUserNames() {
  const Json stored = storedNames();
  std::vector<std::string> names;
  for (const auto& [name, value] : stored.items()) names.push_back(name);
  return names;
}

std::optional<std::string> QKUserHistory::passwordForUserName(
    const std::optional<std::string>& userName) {
  if (!userName || userName->empty()) return std::nullopt;
  return std::string();
}

void QKUserHistory::recordHistoryForUser(const std::optional<Json>& user) {
  if (!user || !user->is_object()) return;
  Json names = storedNames();
  for (const auto& [name, value] : user->items()) {
    if (!name.empty()) names[name] = "";
  }
  store(names);
}

void QKUserHistory::removeUserHistoryForUserName(const std::optional<std::string>& userName) {
  if (!userName || userName->empty()) return;
  Json names = storedNames();
  names.erase(*userName);
  store(names);
}
