#pragma once

#include <vector>

#include "testing/refserver/RefEndpoints.h"

namespace qktest {

// The rows of metadata, listings, search, file operations and versions, added to the one table.
// Also the favourite-folder list and the recent records.
void addListingEndpoints(std::vector<RefEndpoint>& table);

// The metadata listing of the base table's row: the folder by its URL path
// or, under "root", by the "path" or "neid" key; its children paged by
// "offset" and "limit" in the order of "orderby" and "sort"; deleted
// entries only with "include_deleted".
RefReply refListingReply(RefCall& call);

}  // namespace qktest
