/*
 * Tells whether the process was started for a monkey run by looking for one exact argument, after
 * printing the whole argument list to stderr.
 */
#include "app/debug/QKMonkeyHelper.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/foundation/NSProcessInfo.h"

namespace {

// A list as the platform prints one: "(\n    a,\n    \"--b\"\n)", texts
// other than plain words quoted.
std::string listDescription(const std::vector<std::string>& items) {
  std::string out = "(";
  for (size_t i = 0; i < items.size(); ++i) {
    const std::string& item = items[i];
    // An empty text is quoted, as is "--home" because of its dashes. The unsigned char keeps
    // isalnum() defined for bytes from 0x80 up, which count as plain.
    bool plain = !item.empty() && std::all_of(item.begin(), item.end(), [](unsigned char c) {
      return std::isalnum(c) || c == '_' || c == '.' || c == '/' || c >= 0x80;
    });
    out += i == 0 ? "\n    " : ",\n    ";
    out += plain ? item : "\"" + item + "\"";
  }
  out += items.empty() ? ")" : "\n)";
  return out;
}

}  // namespace

bool QKMonkeyHelper::isLaunchedByMonkey() {
  std::vector<std::string> arguments = platform::NSProcessInfo::processInfo()->arguments();
  std::fprintf(stderr, "MonkeyPaws: -----> %s\n", listDescription(arguments).c_str());
  return std::find(arguments.begin(), arguments.end(), kMonkeyArgument) != arguments.end();
}
