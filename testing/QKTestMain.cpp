#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "platform/foundation/AppDirectories.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Tests keep their keychain items in the sealed file, never in the
  // desktop's secret store of the person running them; the secret-store
  // runs ask for it (platform/foundation/with-secret-store).
  setenv("VANTORHALVEX_KEYCHAIN", "sealed-file", /*overwrite=*/0);
  // Each test process keeps the app's folders in a fresh place of its own.
  auto home = std::filesystem::temp_directory_path() /
              ("vantorhalvex-test-" + std::to_string(::getpid()));
  std::filesystem::remove_all(home);
  platform::AppDirectories::setHome(home);
  int result = RUN_ALL_TESTS();
  std::filesystem::remove_all(home);
  return result;
}
