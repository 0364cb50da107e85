#include "testing/refserver/RefEndpointsMedia.h"

namespace qktest {

void addMediaEndpoints(std::vector<RefEndpoint>& table) { (void)table; }

}  // namespace qktest
