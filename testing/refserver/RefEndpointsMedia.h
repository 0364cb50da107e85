#pragma once

#include <vector>

#include "testing/refserver/RefEndpoints.h"

namespace qktest {

// The rows of previews, media, packages, authorisation and teams, added to the one table.
void addMediaEndpoints(std::vector<RefEndpoint>& table);

}  // namespace qktest
