/*
 * Stateless text and file helpers that share nothing between calls, so none has to run before
 * another. The text functions build their result in a new string, reading the input byte by byte.
 * Bad input does not throw: malformed escapes are copied through, unparsable JSON gives nullopt,
 * and file errors count as zero bytes.
 */
#include "analytics/sdk/VantorAnalyticsUtil.h"

#include <filesystem>
#include <system_error>


namespace {

void appendUTF8(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string VantorAnalyticsUtil::replaceUnicode(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // The bound guarantees four digits after the "u"; a shorter tail is copied as plain text.
    if (text[i] == '\\' && i + 5 < text.size() && (text[i + 1] == 'u' || text[i + 1] == 'U')) {
      uint32_t code = 0;
      bool hex = true;
      for (size_t k = 2; k < 6; ++k) {
        const int v = hexValue(text[i + k]);
        if (v < 0) hex = false;
        code = code * 16 + static_cast<uint32_t>(v < 0 ? 0 : v);
      }
      if (hex) {
        appendUTF8(out, code);
        i += 5;
        continue;
      }
    }
    if (text.compare(i, 4, "\\r\\n") == 0) {
      out += '\n';
      i += 3;
      continue;
    }
    out += text[i];
  }
  return out;
}

std::string VantorAnalyticsUtil::encodeString(const std::string& text) {
  static const std::string unreserved =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  // Unsigned, so that bytes from 0x80 up shift to an index of 0 to 15: 0xE9 becomes "%E9".
  for (const unsigned char c : text) {
    if (unreserved.find(static_cast<char>(c)) != std::string::npos) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += digits[c >> 4];
      out += digits[c & 0xF];
    }
  }
  return out;
}

std::optional<Json> VantorAnalyticsUtil::obtainExactJSONWithString(const std::string& text) {
  std::string wrapped = "{\"data\":" + text + "}";
  std::string replaced;
  for (const char c : wrapped) {
    // JSON forbids raw control characters inside strings, so one left in place would fail the
    // whole parse.
    if (c == '\x01') {
      replaced += "@@@";
    } else {
      replaced += c;
    }
  }
  Json parsed = Json::parse(replaced, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object() || !parsed.contains("data")) return std::nullopt;
  return parsed["data"];
}

int64_t VantorAnalyticsUtil::fileSizeAtPath(const std::string& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  // On failure file_size returns the largest unsigned value, which must not reach the sum in
  // folderSizeAtPath.
  return error ? 0 : static_cast<int64_t>(size);
}

float VantorAnalyticsUtil::folderSizeAtPath(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return 0;
  int64_t total = 0;
  // The error_code overloads keep the walk from throwing; if a step fails, the loop ends and the
  // total so far is returned.
  for (auto it = std::filesystem::recursive_directory_iterator(path, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (it->is_regular_file(error)) total += fileSizeAtPath(it->path().string());
  }
  return static_cast<float>(static_cast<double>(total) / 1048576.0);
}
