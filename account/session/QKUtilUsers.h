#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

// User lists of the sign-in screens (QKUtilUsers.cpp): pure functions of
// their arguments; any thread.

namespace QKUtil {

// The first user (QKUserInfo entries of the list; other entries are
// skipped) whose e-mail starts with the text, or who has no e-mail and
// whose mobile number starts with it: that e-mail or number. Nothing when
// none matches or the text is empty.
std::optional<std::string> predicteUserName(std::string_view text, const platform::Array& users);
// When the first entry is a QKUserInfo: the users by creation time, as
// getResultSting() texts, earlier first (equal times keep their order),
// then any other entries in their order. Otherwise the list as it is.
platform::Array sortArrayUsingComparatorArray(const platform::Array& list);

}  // namespace QKUtil
