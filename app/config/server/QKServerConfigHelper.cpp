/*
 * Keeps the main queue's record of which top-level spaces to show and whether approval is on. The
 * private and approval loads send a blocking request through QKBlockingCall::publish and write the
 * answer into the one State object, which the getters copy out; the public load builds its nodes
 * from the login record instead. The personal-space switch has to be set before a private load,
 * which reads it once at its start. installSources ties this to the request layer, whose sink sets
 * the switch and starts a fresh load.
 */
#include "app/config/server/QKServerConfigHelper.h"

#include <utility>

#include "account/session/QKLoginModel.h"
#include "app/config/server/QKServerConfig.h"
#include "app/config/server/QKStyleModel.h"
#include "app/framework/QKMEdition.h"
#include "platform/foundation/Check.h"
#include "platform/foundation/Dispatch.h"
#include "server/api/QKBlockingCall.h"
#include "server/api/QKNetWork.h"
#include "server/requests/QKNewSeverApi.h"
#include "server/requests/QKReplyMakers.h"

namespace {

using Nodes = std::vector<std::shared_ptr<QKSpaceNode>>;

// Main-queue state.
struct State {
  bool selfSpaceEnable = false;
  std::optional<Nodes> spaceNodes;
  std::vector<std::string> allowedSpaceIds;
  bool approveEnable = false;
};

// Every access to the state passes through here, so the plain getters and setters may be called on
// the main thread only. The loads may start elsewhere because they touch the state only once they
// are there.
State& state() {
  platform::checkMainThread("QKServerConfigHelper");
  static State* shared = new State;  // read at exit
  return *shared;
}

// The outer loop runs over the nodes, so the result keeps their loaded order whatever the order of
// ids. Before a load the result is empty.
Nodes loadedWhere(std::initializer_list<const char*> ids) {
  Nodes found;
  if (!state().spaceNodes) return found;
  for (const auto& node : *state().spaceNodes) {
    for (const char* id : ids) {
      if (node && node->spaceId == id) {
        found.push_back(node);
        break;
      }
    }
  }
  return found;
}

// The server's nodes in the allowed order; the defaults without any.
Nodes orderedNodes(const std::optional<Nodes>& server,
                   const std::vector<std::string>& allowed,
                   bool selfSpaceEnable) {
  Nodes nodes;
  // Only a missing or empty list brings the defaults. When the server sends nodes but none of them
  // is allowed, such as self and share_out with the switch off, the result is empty.
  if (server && !server->empty()) {
    // Walking the allowed ids outside and the nodes inside gives the allowed order and, through
    // the break, one node per id: share_in, ent, self with the switch on becomes ent, self,
    // share_in.
    for (const std::string& id : allowed) {
      for (const auto& node : *server) {
        if (node && node->spaceId == id) {
          nodes.push_back(node);
          break;
        }
      }
    }
    return nodes;
  }
  nodes.push_back(QKSpaceNode::defaultSpaceNodeWithType(0));
  if (selfSpaceEnable) {
    nodes.push_back(QKSpaceNode::defaultSpaceNodeWithType(1));
    nodes.push_back(QKSpaceNode::defaultSpaceNodeWithType(3));
  }
  nodes.push_back(QKSpaceNode::defaultSpaceNodeWithType(2));
  return nodes;
}

void finish(const std::function<void()>& done) {
  if (done) done();
}

}  // namespace

void QKServerConfigHelper::setSelfSpaceEnable(bool selfSpaceEnable) {
  state().selfSpaceEnable = selfSpaceEnable;
}

bool QKServerConfigHelper::selfSpaceEnable() {
  return state().selfSpaceEnable;
}

void QKServerConfigHelper::loadNodesSortConfig(std::function<void()> done) {
  if (!qkm_callEdition(&loadNodesSortConfigVersionPrivate, &loadNodesSortConfigVersionPublic,
                       done)) {
    // Without an edition neither load ran, so done has to be called from here.
    platform::runOnMain([done] { finish(done); });
  }
}

void QKServerConfigHelper::loadNodesSortConfigVersionPrivate(std::function<void()> done) {
  platform::runOnMain([done = std::move(done)]() mutable {
    // The switch is read once and the copies travel with the request, so changing it while the
    // server is asked does not alter this load. The ids are stored before the request, so
    // allowedSpaceIds() is already new while spaceNodes() still holds the earlier nodes.
    const bool selfSpace = state().selfSpaceEnable;
    state().allowedSpaceIds =
        selfSpace
            ? std::vector<std::string>{QKSpaceNode::kEntSpaceId, QKSpaceNode::kSelfSpaceId,
                                       QKSpaceNode::kShareOutSpaceId, QKSpaceNode::kShareInSpaceId}
            : std::vector<std::string>{QKSpaceNode::kEntSpaceId, QKSpaceNode::kShareInSpaceId};
    std::vector<std::string> allowed = state().allowedSpaceIds;
    QKBlockingCall::publish<std::optional<Nodes>>(
        [] { return QKNetWork::shardstance()->syncCustomNodeSortInfo(); },
        [allowed = std::move(allowed), selfSpace,
         done = std::move(done)](std::optional<Nodes> server) {
          state().spaceNodes = orderedNodes(server, allowed, selfSpace);
          finish(done);
        });
  });
}

void QKServerConfigHelper::loadNodesSortConfigVersionPublic(std::function<void()> done) {
  platform::runOnMain([done = std::move(done)] {
    const QKLoginModel& login = QKLoginModel::shardStance();
    Nodes nodes{QKSpaceNode::defaultSpaceNodeWithType(0)};
    if (!(login.role == "admin" && !login.disable_personal_space)) {
      nodes.push_back(QKSpaceNode::defaultSpaceNodeWithType(1));
      nodes.push_back(QKSpaceNode::defaultSpaceNodeWithType(3));
      nodes.push_back(QKSpaceNode::defaultSpaceNodeWithType(2));
    }
    state().spaceNodes = std::move(nodes);
    finish(done);
  });
}

std::optional<std::vector<std::shared_ptr<QKSpaceNode>>> QKServerConfigHelper::spaceNodes() {
  return state().spaceNodes;
}

std::vector<std::shared_ptr<QKSpaceNode>> QKServerConfigHelper::normalSpaceNodes() {
  return loadedWhere({QKSpaceNode::kEntSpaceId, QKSpaceNode::kSelfSpaceId});
}

std::vector<std::shared_ptr<QKSpaceNode>> QKServerConfigHelper::sharedSpaceNodes() {
  return loadedWhere({QKSpaceNode::kShareOutSpaceId, QKSpaceNode::kShareInSpaceId});
}

std::vector<std::string> QKServerConfigHelper::allowedSpaceIds() {
  return state().allowedSpaceIds;
}

void QKServerConfigHelper::clearSpaceNode() {
  // The switch and the allowed ids stay. A load still under way stores its nodes again when it
  // ends.
  state().spaceNodes.reset();
}

void QKServerConfigHelper::loadApproveConfig(std::function<void()> done) {
  // The first function must not touch state(), since it runs off the main queue; it only returns
  // the answer. Until the second one stores it, isApproveEnable() gives the earlier value.
  QKBlockingCall::publish<bool>([] { return QKNetWork::shardstance()->syncRequestApproveEnable(); },
                                [done = std::move(done)](bool enabled) {
                                  state().approveEnable = enabled;
                                  finish(done);
                                });
}

bool QKServerConfigHelper::isApproveEnable() {
  return state().approveEnable;
}

namespace {

// A private session's personal-space switch: kept, and the space nodes
// loaded again.
class QKServerConfigSelfSpaceSink final : public QKNetWork::SelfSpaceSink {
 public:
  void tellSelfSpace(bool selfSpaceEnable) override {
    // Set first, since the private load reads the switch when it starts. The setter goes straight
    // to the state, so this sink must be told on the main thread.
    QKServerConfigHelper::setSelfSpaceEnable(selfSpaceEnable);
    QKServerConfigHelper::loadNodesSortConfig();
  }
};

class QKServerConfigDomainReader final : public QKNetWork::ConfigDomainReader {
 public:
  std::optional<std::string> configDomain(const QKServerConfig& config) override {
    return config.currentDomain;
  }
};

}  // namespace

void QKServerConfigHelper::installSources(QKReplyMakers& makers) {
  makers.install(QKReplyMakers::kConfigResponse, &QKServerConfig::configResponseWithHttpResponse);
  makers.install(QKNewSeverApi::kStyleModelRecord, &QKStyleModel::styleRecordWithResponse);
  const auto facade = QKNetWork::shardstance();
  facade->setSelfSpaceSink(std::make_shared<QKServerConfigSelfSpaceSink>());
  facade->setConfigDomainReader(std::make_shared<QKServerConfigDomainReader>());
}
