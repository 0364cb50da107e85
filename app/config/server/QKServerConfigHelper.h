#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/model/QKSpaceNode.h"

class QKReplyMakers;

// The top-level spaces the Files tab shows as its tabs, the personal-space
// switch that shapes them, and the approval switch. Class operations over
// process-wide state, which lives on the main queue.
//
// The loads ask the server with the facade's blocking requests. Called from
// any thread, they never hold the main queue: the request runs off it, and the
// state is written on it in the order the load's steps give, after which
// `done` is called there (when given).
class QKServerConfigHelper {
 public:
  QKServerConfigHelper() = delete;

  static void setSelfSpaceEnable(bool selfSpaceEnable);
  static bool selfSpaceEnable();

  // Loads the space nodes of the configured edition; without an edition
  // nothing is loaded, and `done` is still called.
  static void loadNodesSortConfig(std::function<void()> done = nullptr);
  // The server's order, restricted to the spaces the personal-space switch
  // allows, in their allowed order; the default nodes when the server sends
  // none.
  static void loadNodesSortConfigVersionPrivate(std::function<void()> done = nullptr);
  // The company node, then (unless the login is an administrator's with the
  // personal space shown) the personal, my shares and shares received nodes.
  // Asks nothing.
  static void loadNodesSortConfigVersionPublic(std::function<void()> done = nullptr);

  // The loaded nodes; none before a load or after a clear.
  static std::optional<std::vector<std::shared_ptr<QKSpaceNode>>> spaceNodes();
  // The loaded company and personal nodes, in the loaded order.
  static std::vector<std::shared_ptr<QKSpaceNode>> normalSpaceNodes();
  // The loaded "my shares" and "shares received" nodes, in the loaded order.
  static std::vector<std::shared_ptr<QKSpaceNode>> sharedSpaceNodes();
  // The space ids the last private-edition load allowed.
  static std::vector<std::string> allowedSpaceIds();
  static void clearSpaceNode();

  // Takes the server's approval switch (NO when it does not answer).
  static void loadApproveConfig(std::function<void()> done = nullptr);
  static bool isApproveEnable();

  // What the request layer leaves to the configuration: how a configuration
  // reply becomes a configuration, and where the naming style goes, into
  // the registry given. Called once, by the app's wiring at launch, with
  // the facade's.
  static void installSources(QKReplyMakers& makers);
};
