#pragma once

#include <atomic>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <system_error>
#include <utility>

#include <unistd.h>

#include "platform/foundation/NSBundle.h"
#include "testing/Files.h"

namespace qktest {

// A bundle folder of a test's own holding only the files the test wrote, so
// that what it checks does not hang on the app's resources. While it lives it
// is the main bundle (unless made apart, for tests that open bundles by path);
// afterwards the main bundle is the default again and the folder is gone.
class FixtureBundle {
 public:
  enum class Role { kMainBundle, kApart };

  // Each file as its path relative to the folder and its content:
  // `FixtureBundle bundle{{"en.lproj/Localizable.strings", "..."}};`.
  explicit FixtureBundle(std::initializer_list<std::pair<std::string, std::string>> files = {},
                         Role role = Role::kMainBundle)
      : role_(role) {
    static std::atomic<int> next{0};
    path_ = std::filesystem::temp_directory_path() /
            ("qktest-bundle-" + std::to_string(::getpid()) + "-" + std::to_string(next++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    for (const auto& [relative, content] : files) write(relative, content);
    if (role_ == Role::kMainBundle) platform::NSBundle::setMainBundlePath(path_.string());
  }
  ~FixtureBundle() {
    if (role_ == Role::kMainBundle) platform::NSBundle::setMainBundlePath("");
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  FixtureBundle(const FixtureBundle&) = delete;
  FixtureBundle& operator=(const FixtureBundle&) = delete;

  void write(const std::string& relative, const std::string& content) const {
    writeFile(path_ / relative, content);
  }
  void makeFolder(const std::string& relative) const {
    std::filesystem::create_directories(path_ / relative);
  }

  std::string path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
  Role role_;
};

}  // namespace qktest
