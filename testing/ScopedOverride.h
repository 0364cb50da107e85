#pragma once

// The one way a test changes process state (an object behind a door, a
// process-wide setting, a hook on an object it did not make): puts its value
// in as it is made and the one it found back as it goes, as Chromium's
// AutoReset does for a variable. As a fixture's member it covers the whole
// test, SetUp and TearDown included; members restore in the reverse order of
// their declaration.
//
//   qktest::ScopedOverride<std::shared_ptr<QKFileIconHelper>> icons{
//       &QKFileIconHelper::installShared, std::make_shared<QKFileIconHelper>()};
//   qktest::ScopedOverride<bool> flag{&gSomeFlag, true};
//   qktest::ScopedOverride<std::string> version{
//       [] { return platform::UIDevice::currentDevice().systemVersion(); },
//       [](std::string v) { platform::UIDevice::currentDevice().setSystemVersion(std::move(v)); }};

#include <functional>
#include <type_traits>
#include <utility>

namespace qktest {

template <class T>
class ScopedOverride {
 public:
  // exchange(value) puts value in and answers what was there: a door's
  // installShared, a hook's setter.
  template <class Exchange,
            class = std::enable_if_t<std::is_invocable_r_v<T, Exchange, T>>>
  ScopedOverride(Exchange exchange, T value)
      : saved_(std::invoke(exchange, std::move(value))),
        restore_([exchange](T saved) { (void)std::invoke(exchange, std::move(saved)); }) {}
  // read() answers what is there, write(value) puts value in.
  template <class Read, class Write,
            class = std::enable_if_t<std::is_invocable_r_v<T, Read> && std::is_invocable_v<Write, T>>>
  ScopedOverride(Read read, Write write, T value)
      : saved_(std::invoke(read)), restore_([write](T saved) { std::invoke(write, std::move(saved)); }) {
    std::invoke(write, std::move(value));
  }
  // As above, keeping what is there now: the test changes it as it goes.
  template <class Read, class Write,
            class = std::enable_if_t<std::is_invocable_r_v<T, Read> && std::is_invocable_v<Write, T>>>
  ScopedOverride(Read read, Write write)
      : saved_(std::invoke(read)), restore_([write](T saved) { std::invoke(write, std::move(saved)); }) {}
  // A variable.
  ScopedOverride(T* variable, T value)
      : saved_(std::exchange(*variable, std::move(value))),
        restore_([variable](T saved) { *variable = std::move(saved); }) {}

  ~ScopedOverride() { restore_(std::move(saved_)); }
  ScopedOverride(const ScopedOverride&) = delete;
  ScopedOverride& operator=(const ScopedOverride&) = delete;

  // What was there before, put back at the end.
  const T& saved() const { return saved_; }

 private:
  T saved_;
  std::function<void(T)> restore_;
};

}  // namespace qktest
