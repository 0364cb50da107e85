#include "testing/refserver/RefEndpointsApprovals.h"

namespace qktest {

void addApprovalsEndpoints(std::vector<RefEndpoint>& table) { (void)table; }

}  // namespace qktest
