/*
 * Answers the endpoints for configuration, abilities, security switches, file permissions, data
 * centres and the zone switch from state held by the server. addSwitchesEndpoints pushes one row
 * per endpoint: a stateRow names the state key it serves, while a sessionRow carries a handler
 * that builds the reply from the call. The handlers change no state; where a key is unset they
 * fall back to an empty list or object, so a server with nothing configured still replies.
 */
#include "testing/refserver/RefEndpointsSwitches.h"

#include <algorithm>
#include <sstream>
#include <string>

#include "testing/refserver/RefEndpointRows.h"
#include "testing/refserver/RefServer.h"

namespace qktest {

namespace {

using P = RefPresence;
using V = RefValue;
using nlohmann::json;

using refrows::ok;
using refrows::param;
using refrows::sessionRow;
using refrows::stateOr;
using refrows::stateRow;

// Any "config_type" other than "1", including a missing one, is answered from "configs". Without a
// "name" the whole list goes out, while a name that matches nothing is a 404 and not an empty
// list.
RefReply configuration(RefCall& call) {
  if (param(call, "config_type") == "1") {
    return ok({{"content", stateOr(call, "user_configs", json::array())}});
  }
  const json items = stateOr(call, "configs", json::array());
  const auto name = call.request.parameter("name");
  if (!name) return ok(items);
  json named = json::array();
  for (const auto& item : items) {
    if (item.is_object() && item.value("name", "") == *name) named.push_back(item);
  }
  if (named.empty()) return RefReply::error(404, "config not found", *name);
  return ok(named);
}

// "success" is NO when one of the neids is denied.
RefReply operatePermission(RefCall& call) {
  // The comparison is between JSON texts, so a number 7 in the state does not match the neid "7".
  // With ["7"] denied, "5,7" stays allowed after 5 and turns false at 7; a later neid cannot turn
  // it back. An empty "neids" runs no round and is allowed.
  const json denied = stateOr(call, "operate_denied", json::array());
  std::stringstream neids(param(call, "neids"));
  bool allowed = true;
  for (std::string neid; std::getline(neids, neid, ',');) {
    allowed = allowed && std::find(denied.begin(), denied.end(), json(neid)) == denied.end();
  }
  return ok({{"success", allowed}, {"neids", param(call, "neids")}, {"nsid", param(call, "nsid")}});
}

// A text goes into rawBody unquoted, so a test can send a body that is not JSON. Other values are
// sent as JSON, with an unset state becoming {}.
RefReply dczSwitch(RefCall& call) {
  const json state = call.server.state("dcz_switch");
  RefReply reply;
  if (state.is_string()) {
    reply.rawBody = state.get<std::string>();
  } else {
    reply.body = state.is_null() ? json::object() : state;
  }
  return reply;
}

}  // namespace

void addSwitchesEndpoints(std::vector<RefEndpoint>& table) {
  table.push_back(sessionRow("config.get", "GET", "/config/get", false,
                             {{"config_type", P::Optional, V::count()},
                              {"config_id", P::Optional},
                              {"name", P::Optional},
                              {"extra", P::Optional}},
                             configuration));
  RefEndpoint ability =
      stateRow("user.get.ability", "GET", "/user/get/ability", true, {}, "abilities");
  // The flag has to be set before the row is moved into the table.
  ability.takesFilePath = true;
  table.push_back(std::move(ability));
  table.push_back(stateRow("security.switch.get", "GET", "/security/switch/get", true,
                           {{"account_id", P::Required}, {"uid", P::Required}},
                           "security_switches"));
  table.push_back(sessionRow("security.file.is_enable_operate", "POST",
                             "/security/file/is_enable_operate", true,
                             {{"account_id", P::Required},
                              {"uid", P::Required},
                              {"neids", P::Required, V::joined(V::text())},
                              {"nsid", P::Optional}},
                             operatePermission));
  table.push_back(sessionRow("dc.getDcList", "GET", "/dc/clouddc/getDcList", true,
                             {{"accountId", P::Present}, {"uid", P::Present}}, [](RefCall& call) {
                               return ok(stateOr(call, "data_centers", json::array()));
                             }));
  table.push_back(sessionRow("functionSet.dczSwitch", "GET", "/functionSet/dczSwitch", true,
                             {{"accountId", P::Present}}, dczSwitch));
}

}  // namespace qktest
