/*
 * Binds the demo mobile number to the demo account in the server's "mobiles" state, once bare and
 * once behind "+1-", and stores the given code as "next_code".
 */
#include "testing/refserver/RefDemoCodeLogin.h"

#include "testing/refserver/RefServer.h"

namespace qktest {

void refSeedDemoCodeLogin(RefServer& server, const std::string& code) {
  const std::string user = server.options().demo.user;
  server.updateState("mobiles", [&](nlohmann::json& mobiles) {
    if (!mobiles.is_object()) mobiles = nlohmann::json::object();
    for (const std::string area : {"", "+1-"}) mobiles[area + kRefDemoMobile] = user;
    return nlohmann::json();
  });
  server.setState("next_code", code);
}

}  // namespace qktest
