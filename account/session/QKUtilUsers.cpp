#include "account/session/QKUtilUsers.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "account/session/QKUserInfo.h"
#include "foundation/util/QKUtil.h"

namespace {

std::shared_ptr<QKUserInfo> userOf(const platform::Value& value) {
  auto user = value.get<std::shared_ptr<QKUserInfo>>();
  return user ? *user : nullptr;
}

bool startsWithText(const std::string& text, std::string_view prefix) {
  return !prefix.empty() && std::string_view(text).starts_with(prefix);
}

}  // namespace

std::optional<std::string> QKUtil::predicteUserName(std::string_view text,
                                                    const platform::Array& users) {
  for (const platform::Value& entry : users) {
    std::shared_ptr<QKUserInfo> user = userOf(entry);
    if (!user) continue;
    if (user->email) {
      if (startsWithText(*user->email, text)) return user->email;
    } else if (user->mobile && startsWithText(*user->mobile, text)) {
      return user->mobile;
    }
  }
  return std::nullopt;
}

platform::Array QKUtil::sortArrayUsingComparatorArray(const platform::Array& list) {
  if (list.empty() || !userOf(list.front())) return list;
  std::vector<std::pair<std::string, platform::Value>> users;
  platform::Array others;
  for (const platform::Value& entry : list) {
    if (std::shared_ptr<QKUserInfo> user = userOf(entry)) {
      users.emplace_back(QKUtil::getResultSting(user->ctime.value_or("")), entry);
    } else {
      others.push_back(entry);
    }
  }
  std::stable_sort(users.begin(), users.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  platform::Array sorted;
  sorted.reserve(list.size());
  for (auto& [time, entry] : users) sorted.push_back(std::move(entry));
  sorted.insert(sorted.end(), others.begin(), others.end());
  return sorted;
}
