#include "testing/refserver/RefEndpointsLinks.h"

namespace qktest {

void addLinksEndpoints(std::vector<RefEndpoint>& table) { (void)table; }

}  // namespace qktest
