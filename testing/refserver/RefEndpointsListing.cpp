#include "testing/refserver/RefEndpointsListing.h"

namespace qktest {

void addListingEndpoints(std::vector<RefEndpoint>& table) { (void)table; }

}  // namespace qktest
