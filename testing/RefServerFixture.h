#pragma once

#include <gtest/gtest.h>

#include "testing/refserver/RefServer.h"

namespace qktest {

// A test with a reference server of its own, started before each test on
// 127.0.0.1 and a free port. Override serverOptions() for the edition, TLS
// and the demo account.
class RefServerTest : public ::testing::Test {
 protected:
  virtual RefServer::Options serverOptions() const { return {}; }

  void SetUp() override {
    server_ = std::make_unique<RefServer>(serverOptions());
    ASSERT_TRUE(server_->start());
  }
  void TearDown() override {
    if (server_) server_->stop();
  }

  RefServer& server() { return *server_; }

 private:
  std::unique_ptr<RefServer> server_;
};

}  // namespace qktest
