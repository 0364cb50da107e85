#pragma once

namespace platform {

// The build's version: CMake's project version, written into a source of the
// build folder when the build is configured. The app's Info values take it
// as its version and build.
extern const char* const kBuildVersion;

}  // namespace platform
