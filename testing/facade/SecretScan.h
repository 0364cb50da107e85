#pragma once

// Where a secret lies on disk in a form that reads back: the files under
// the app's home holding it clear, in Base64, in hexadecimal (either case)
// or as UTF-16.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/values/QKStringDigest.h"
#include "platform/foundation/AppDirectories.h"

namespace qktest {

inline std::vector<std::string> readableForms(const std::string& secret) {
  std::string hex;
  for (unsigned char byte : secret) {
    static const char digits[] = "0123456789abcdef";
    hex += digits[byte >> 4];
    hex += digits[byte & 15];
  }
  std::string upper = hex;
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  std::string utf16;
  for (char ch : secret) {
    utf16 += ch;
    utf16 += '\0';
  }
  return {secret, qk_base64EncodedString(secret), hex, upper, utf16};
}

// "<file> holds <what>" for every find; empty when none.
inline std::vector<std::string> filesHoldingSecrets(const std::vector<std::string>& secrets) {
  std::vector<std::string> finds;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(platform::AppDirectories::home())) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const std::string& secret : secrets) {
      if (secret.empty()) continue;
      for (const std::string& form : readableForms(secret)) {
        if (content.find(form) != std::string::npos) {
          finds.push_back(entry.path().string() + " holds a form of " + secret);
        }
      }
    }
  }
  return finds;
}

}  // namespace qktest
