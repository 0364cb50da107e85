#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The one-time-password package's own text conversions. Pure; any thread.

// The bytes read as UTF-8: "" for none, nothing when they are not UTF-8.
std::optional<std::string> qkt_toUTF8String(const std::vector<uint8_t>& data);
// Standard base64 (RFC 4648, "=" padded, no line breaks) of the UTF-8 text.
std::string qkt_base64EncodedString(const std::string& text);
// A lenient base64 reader: characters outside the alphabet are skipped, the
// first "=" ends the text (two or three pending values still give their
// bytes), an unfinished group at the end without padding gives nothing.
std::vector<uint8_t> qkt_dataWithBase64EncodedString(const std::optional<std::string>& text);
