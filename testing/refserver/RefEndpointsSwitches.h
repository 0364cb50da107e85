#pragma once

#include <vector>

#include "testing/refserver/RefEndpoints.h"

namespace qktest {

// The rows of the server's switches and the user's capabilities, added to
// the one table. Their state:
// - "configs": the console's configuration items, objects with "name" and
//   "value" (configuration type 0): the watermark entries, "custom_nodes_sort"
//   (a list of space nodes), "is_open_approve" and the rest. A "name"
//   parameter picks the items of that name, which come as a list.
// - "user_configs": the user's configuration (type 1): the settings, objects
//   with "config_type", "config_id", "name" and "values", answered under
//   "content".
// - "abilities": the reply of the role privileges ("userPrivileges").
// - "security_switches": the tenant's switches ("security_classification_switch").
// - "operate_denied": neids (texts) the user may not act on; the permission
//   check answers "success" NO when it names one of them.
// - "data_centers": the account's data centres (a list of "id" and "alias").
// - "dcz_switch": the data-centre-zone switch; a text is sent as it stands.
void addSwitchesEndpoints(std::vector<RefEndpoint>& table);

}  // namespace qktest
