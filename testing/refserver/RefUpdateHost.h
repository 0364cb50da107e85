#pragma once

#include <string>

namespace qktest {

class RefServer;

// The update host of the app's builds, outside the REST API: a version
// description (an XML property list) under
// "/client/<group>/<tenant>/<file>" and the server's upgrade configuration
// that names those three parts ("ios_upgrade_config"). The same server can
// play both when a test runs it with TLS.
struct RefPublishedVersion {
  std::string group = "stable";
  std::string tenant = "acme";
  std::string file = "version.plist";
  std::string bundleIdentifier;
  std::string bundleVersion;
  bool forceUpdate = false;
};

// Publishes the description at its path and names its parts in the
// upgrade configuration.
void publishVersion(RefServer& server, const RefPublishedVersion& version);
// The description's XML property list.
std::string versionDescription(const RefPublishedVersion& version);

}  // namespace qktest
