#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "platform/foundation/AppDirectories.h"

namespace {

// A test's own background work (a queue still writing a file as the process
// ends) can add an entry while the folder is removed: that ends neither the
// run nor its result. Tried again; what is left stays in the temporary folder.
void removeFolder(const std::filesystem::path& folder) {
  std::error_code error;
  for (int attempt = 0; attempt < 3; ++attempt) {
    error.clear();
    std::filesystem::remove_all(folder, error);
    if (!error) return;
  }
  std::fprintf(stderr, "test main: %s left: %s\n", folder.c_str(), error.message().c_str());
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Tests keep their keychain items in the sealed file, never in the
  // desktop's secret store of the person running them; the secret-store
  // runs ask for it (platform/foundation/with-secret-store).
  setenv("VANTORHALVEX_KEYCHAIN", "sealed-file", /*overwrite=*/0);
  // Each test process keeps the app's folders in a fresh place of its own.
  auto home = std::filesystem::temp_directory_path() /
              ("vantorhalvex-test-" + std::to_string(::getpid()));
  removeFolder(home);
  platform::AppDirectories::setHome(home);
  // The shards of one test program run side by side: each gets a scratch
  // folder of its own, so that one shard's clean-up never removes the files
  // another shard is using under the same name.
  const char* given = std::getenv("TEST_TMPDIR");
  const std::filesystem::path base =
      given && *given ? std::filesystem::path(given) : std::filesystem::temp_directory_path();
  const auto scratch = base / ("vantorhalvex-scratch-" + std::to_string(::getpid()));
  removeFolder(scratch);
  std::filesystem::create_directories(scratch);
  setenv("TEST_TMPDIR", scratch.c_str(), /*overwrite=*/1);
  int result = RUN_ALL_TESTS();
  removeFolder(home);
  // VANTORHALVEX_KEEP_TEST_FILES keeps the scratch folder (the screens'
  // pictures among its files) for a person to look at.
  if (!std::getenv("VANTORHALVEX_KEEP_TEST_FILES")) removeFolder(scratch);
  return result;
}
