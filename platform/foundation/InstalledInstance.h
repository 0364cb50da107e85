#pragma once

#include <memory>
#include <mutex>
#include <utility>

namespace platform {

// The process's one T behind a door (sharedHelper(), sharedInstance()...):
// the one the app's root made, its hooks set, and installed; else one made
// on first use with no hooks (a test, a tool). Held in a static that is never
// destroyed, since requests still ending at exit read it. Any thread.
//
// A door answers T& for the process's life, so an object replaced here is
// handed back to the installer, who keeps it while anything may still hold
// it (the root installs before anything reads the door; a test restores the
// one it found, see testing/ScopedOverride.h).
template <class T>
class InstalledInstance {
 public:
  // The one installed, made now if none is (make() answers a
  // std::shared_ptr<T>).
  template <class Make>
  std::shared_ptr<T> get(Make make) {
    std::lock_guard lock(mutex_);
    if (!instance_) instance_ = make();
    return instance_;
  }
  T& get() {
    return *get([] { return std::make_shared<T>(); });
  }
  // Answers the one it replaced (nullptr: none was made yet).
  std::shared_ptr<T> install(std::shared_ptr<T> instance) {
    std::lock_guard lock(mutex_);
    return std::exchange(instance_, std::move(instance));
  }
  // The one installed, or nullptr; nothing is made.
  std::shared_ptr<T> current() {
    std::lock_guard lock(mutex_);
    return instance_;
  }
  // Installs what change(the one installed, or nullptr) answers, in one
  // step with the reading.
  template <class Change>
  void replace(Change change) {
    std::lock_guard lock(mutex_);
    instance_ = change(std::move(instance_));
  }

 private:
  std::mutex mutex_;
  std::shared_ptr<T> instance_;
};

// The slot of a door: a function-local static, never destroyed.
template <class T>
InstalledInstance<T>& installedInstanceOf() {
  static auto* slot = new InstalledInstance<T>;
  return *slot;
}

}  // namespace platform
