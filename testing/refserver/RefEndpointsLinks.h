#pragma once

#include <vector>

#include "testing/refserver/RefEndpoints.h"

namespace qktest {

// The rows of share links, added to the one table.
void addLinksEndpoints(std::vector<RefEndpoint>& table);

class RefServer;
// The demo file with links: "/Projects/Roadmap.pdf" with two of them, one
// for a week and one that never expires.
inline constexpr const char* kRefDemoLinkedFile = "/Projects/Roadmap.pdf";
void refSeedDemoLinks(RefServer& server);

}  // namespace qktest
