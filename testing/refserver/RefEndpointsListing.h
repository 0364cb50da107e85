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

// Adds a recent record ({"fileType", "nsid", and "neids" or the share
// link's fields}) with a new "id" and the time now, on top of the list; an
// older record of the same kind and files leaves it. Answers the record.
nlohmann::json refAddRecentRecord(RefServer& server, nlohmann::json record);

}  // namespace qktest
