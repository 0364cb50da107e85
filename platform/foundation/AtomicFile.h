#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace platform {

// Writes a new owner-only (0600) file beside the old one, syncs it, renames it
// over the old one and syncs the folder: a reader, or the next start after a
// crash, sees the old file or the new, never part of one. Answers false, with
// the old file untouched and no temporary file left, when any step fails.
bool writeFileAtomically(const std::filesystem::path& path, const uint8_t* data, size_t size);

// Moves a file that does not read out of the way, to "<path><mark><n>" under
// the first n from 1 that no earlier one took, so that what it held can still
// be looked at. The new name, or nothing when it could not be moved.
std::optional<std::filesystem::path> setFileAside(const std::filesystem::path& path,
                                                  std::string_view mark);

}  // namespace platform
