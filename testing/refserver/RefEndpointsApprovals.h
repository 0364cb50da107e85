#pragma once

#include <vector>

#include "testing/refserver/RefEndpoints.h"

namespace qktest {

// The rows of messages, announcements, approvals and exchange, added to the one table.
void addApprovalsEndpoints(std::vector<RefEndpoint>& table);

}  // namespace qktest
