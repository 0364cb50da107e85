#pragma once

// The engine's side of the transfer benchmarks: one upload or download
// through QKTransferManager against a server process, timed. Main thread.

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "bench/Comparison.h"
#include "bench/TransferAnchor.h"
#include "platform/foundation/AppDirectories.h"
#include "server/api/QKNetWork.h"
#include "testing/RunLoop.h"
#include "testing/facade/FacadeWireTest.h"
#include "transfer/engine/QKTransferManager.h"
#include "transport/QKHttpClient.h"

namespace qkbench {

class EngineRunFixture : public qktest::FacadeWireTest {
 protected:
  // The session the engine and the facade use is the one of this server.
  void useServer(const ServerProcess& server) {
    facade_->setHostUrl(server.base);
    facade_->setFileHostUrl(server.base);
    facade_->setSessionid(server.session);
    QKNetWork::shardstance()->session().setCsrfString(server.csrf);
    QKTransferManager::setNetworkParamForAll(NetworkParam::initWithServer(
        server.base, server.base, server.session, QKNetWork::shardstance()->signedIn()));
  }

  static int32_t waitForEnd(const std::string& taskId) {
    auto state = [&] {
      auto info = QKTransferManager::getTaskInfo(taskId);
      return info ? info->task_state() : -1;
    };
    qktest::pumpUntil(
        [&] { return state() == kQKTaskStateFinished || state() == kQKTaskStateFailed; },
        std::chrono::minutes(20));
    return state();
  }

  static double upload(const std::filesystem::path& source, const std::string& path) {
    QKTransferInfo request;
    request.direction = kQKTransferDirectionUpload;
    request.path = path;
    request.path_type = "ent";
    request.localPath = source.string();
    return timed([&] {
      if (waitForEnd(QKTransferManager::addFile(request)) != kQKTaskStateFinished) {
        fail("the engine's upload failed");
      }
    });
  }

  static double download(const std::string& path) {
    QKTransferInfo request;
    request.direction = kQKTransferDirectionDownload;
    request.path = path;
    request.downloadPath = path;
    request.path_type = "ent";
    return timed([&] {
      if (waitForEnd(QKTransferManager::addFile(request)) != kQKTaskStateFinished) {
        fail("the engine's download failed");
      }
    });
  }

  // What the side before wrote must not be written back while this one runs.
  static void settle() { ::sync(); }

  static std::filesystem::path landed(const std::string& path) {
    return platform::AppDirectories::home() / "Documents/File/ent" /
           std::filesystem::path(path).relative_path();
  }
};

}  // namespace qkbench
