/*
 * Gives the transfer lists one shared set of colours, packed as 0xRRGGBB numbers, with inline
 * helpers that look up a display string and read an error's message.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "foundation/values/QKLocalizedString.h"
#include "transport/ErrorInfo.h"

// The palette and small helpers the transfer lists' views and data sources
// share.
namespace QKTransmissionListLook {

inline constexpr uint32_t kNameColour = 0x282E3D;
inline constexpr uint32_t kGreyText = 0x929CA9;
inline constexpr uint32_t kBlueText = 0x0A64FA;
inline constexpr uint32_t kRedText = 0xFF3D3C;
inline constexpr uint32_t kBlueFill = 0xD9E7FF;
inline constexpr uint32_t kGreyFill = 0xE8EBEF;
inline constexpr uint32_t kSeparator = 0xC6CDD7;

inline std::string localized(const char* key) { return QKUnity::getLocalizedString(std::string(key)); }

// A null error yields nullopt, so a caller can pass on whatever error it holds without testing it
// first.
inline std::optional<std::string> messageOf(const std::shared_ptr<ErrorInfo>& error) {
  return error ? error->message : std::nullopt;
}

}  // namespace QKTransmissionListLook
