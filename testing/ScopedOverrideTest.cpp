#include "testing/ScopedOverride.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace {

// A slot behind a door, as the process's objects are.
std::shared_ptr<std::string>& slot() {
  static auto* held = new std::shared_ptr<std::string>();
  return *held;
}
std::shared_ptr<std::string> install(std::shared_ptr<std::string> made) {
  return std::exchange(slot(), std::move(made));
}

// Each form puts its value in for the scope and what it found back after,
// nested scopes too, in the reverse order they were made.
TEST(ScopedOverrideTest, EachFormPutsBackWhatItFound) {
  install(std::make_shared<std::string>("process"));
  {
    qktest::ScopedOverride<std::shared_ptr<std::string>> outer{&install, std::make_shared<std::string>("a")};
    EXPECT_EQ(*slot(), "a");
    EXPECT_EQ(*outer.saved(), "process");
    {
      qktest::ScopedOverride<std::shared_ptr<std::string>> inner{&install, nullptr};
      EXPECT_FALSE(slot());
    }
    EXPECT_EQ(*slot(), "a");
  }
  EXPECT_EQ(*slot(), "process");

  std::string setting = "found";
  auto read = [&] { return setting; };
  auto write = [&](std::string value) { setting = std::move(value); };
  {
    qktest::ScopedOverride<std::string> put{read, write, "put"};
    EXPECT_EQ(setting, "put");
  }
  EXPECT_EQ(setting, "found");
  {
    qktest::ScopedOverride<std::string> kept{read, write};
    EXPECT_EQ(setting, "found");
    setting = "changed by the test";
  }
  EXPECT_EQ(setting, "found");

  int variable = 1;
  {
    qktest::ScopedOverride<int> put{&variable, 2};
    EXPECT_EQ(variable, 2);
    variable = 3;
  }
  EXPECT_EQ(variable, 1);
  install(nullptr);
}

}  // namespace
