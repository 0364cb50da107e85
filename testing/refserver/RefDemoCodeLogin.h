#pragma once

#include <string>

namespace qktest {

class RefServer;

// The mobile number the demo account is bound to, for the code login.
inline constexpr const char* kRefDemoMobile = "13800138000";

// The demo's code login: the demo account answers to kRefDemoMobile under
// either area code a login screen starts with ("+86" sends the number
// alone, "+1" as "+1-" and the number), and every code the server sends is
// `code` (each good for one sign-in, as a code the server sent). A person
// reads the number and the code from the demo server's output.
void refSeedDemoCodeLogin(RefServer& server, const std::string& code);

}  // namespace qktest
