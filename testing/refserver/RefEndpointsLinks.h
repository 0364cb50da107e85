#pragma once

#include <vector>

#include "testing/refserver/RefEndpoints.h"

namespace qktest {

// The rows of share links, added to the one table.
void addLinksEndpoints(std::vector<RefEndpoint>& table);

}  // namespace qktest
