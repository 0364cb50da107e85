#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace platform {

// Writes a new owner-only (0600) file beside the old one, syncs it, renames it
// over the old one and syncs the folder: a reader, or the next start after a
// crash, sees the old file or the new, never part of one. Answers false, with
// the old file untouched and no temporary file left, when any step fails.
bool writeFileAtomically(const std::filesystem::path& path, const uint8_t* data, size_t size);

}  // namespace platform
