#pragma once

#include <string>
#include <vector>

#include "testing/refserver/RefEndpoints.h"

namespace qktest {

// The session side of the API: logins, lookups before a login, second
// factor, account, configuration, links, comments, approvals. Adds its rows
// to the one table.
void addSessionEndpoints(std::vector<RefEndpoint>& table);

// A successful login of the user: a new session, its cookie and, in the
// private edition, the CSRF cookie "S".
RefReply refLoginReply(RefCall& call, const std::string& user);

class RefServer;

// The user's space as the account records carry it, in bytes as decimal
// texts: {"used", "quota"}. "user_quota" of the state sets either; "used"
// it leaves out is what the files of the personal space hold.
nlohmann::json refUserSpace(const RefServer& server);

}  // namespace qktest
