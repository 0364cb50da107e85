#pragma once

#include <vector>

#include "testing/refserver/RefEndpoints.h"

namespace qktest {

// The rows of metadata, listings, search, file operations and versions, added to the one table.
void addListingEndpoints(std::vector<RefEndpoint>& table);

}  // namespace qktest
