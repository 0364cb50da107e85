/*
 * Builds the part of the test server's endpoint table that covers sign-in, verification, account,
 * logging and comment calls. Each row couples a method, a path and its expected parameters with a
 * handler, and the handlers keep no data of their own: they read and write named JSON values in
 * the server's state, which is how one call affects the next. A send call, for instance, stores a
 * code under a key, and a later check or verify call looks it up under the same key. Successful
 * logins end in refLoginReply. Comment calls share two state objects, "comments" by neid and
 * "replies" by comment id, and the listing functions turn the kept records into one of two reply
 * shapes.
 */
#include "testing/refserver/RefEndpointsSession.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <algorithm>
#include <chrono>
#include <functional>

#include "testing/refserver/RefEndpointRows.h"
#include "testing/refserver/RefEndpointsListing.h"
#include "testing/refserver/RefServer.h"

namespace qktest {

namespace {

using P = RefPresence;
using V = RefValue;
using nlohmann::json;

using refrows::ok;
using refrows::param;
using refrows::sessionAccount;
using refrows::sessionRow;
using refrows::stateOr;
using refrows::stateRow;

// Shared by the password and enterprise logins for an unknown user, a wrong password, a wrong
// enterprise code and a wrong or used token, so the client gets the same 401 whichever of them
// failed.
RefReply refused() {
  return RefReply::error(401, "login failed", "The user name or the password is wrong.");
}

// Writes two lower-case digits per byte, high half first: 0x3f gives 3 from the shift and 15 from
// the mask, so "3f". Signatures and challenge answers are compared as text, so a client must send
// lower case too.
std::string hex(const unsigned char* bytes, size_t size) {
  static const char* kHex = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < size; ++i) {
    out += kHex[bytes[i] >> 4];
    out += kHex[bytes[i] & 0xf];
  }
  return out;
}

// The result is the digest as 32 hex digits. The buffer has the size of the largest digest OpenSSL
// makes, and EVP_Digest reports in "size" how much of it MD5 filled, so only those bytes are
// turned into text.
std::string md5(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(text.data(), text.size(), digest, &size, EVP_md5(), nullptr);
  return hex(digest, size);
}

// A login by user and password parameters.
RefReply passwordLogin(RefCall& call, const char* userKey) {
  // The caller names the parameter that holds the user. A parameter left out is treated as empty
  // text, so the lookup and the comparison below always have a string to work on.
  const std::string user = call.request.parameter(userKey).value_or("");
  auto account = call.server.account(user);
  // The account test must come first: the password is read through the pointer only when the user
  // was found.
  if (!account || account->password != call.request.parameter("password").value_or("")) {
    return refused();
  }
  return refLoginReply(call, user);
}

// These rows are called before a session exists, hence the false after the path. The login
// handlers check their own proof (password, token or code) and leave the making of the session
// reply to refLoginReply; the last two rows only tell the client which ways to sign in an
// enterprise has.
void addLoginEndpoints(std::vector<RefEndpoint>& table) {
  // The enterprise's own login server; "source=ios" comes in the query.
  table.push_back(sessionRow("oauth.callback", "POST", "/oauth/callback", false,
                      {{"username", P::Present},
                       {"password", P::Present},
                       {"uuid", P::Present},
                       {"device_name", P::Present}},
                      [](RefCall& call) {
                        // The raw query is compared as a whole, so a second query parameter, or
                        // the source sent in the body instead, is answered with 400 before the
                        // password is looked at.
                        if (call.request.rawQuery != "source=ios") {
                          return RefReply::error(400, "invalid source", "\"source=ios\" must be the query.");
                        }
                        return passwordLogin(call, "username");
                      },
                      0));
  table.push_back(sessionRow("sso.authorize", "POST", "/sso/authorize", false,
                      {{"username", P::Present}, {"password", P::Present}, {"end_code", P::Present}},
                      [](RefCall& call) {
                        // The text is compared with a JSON value, and a string never equals null.
                        // While the test has set no "enterprise_code", each login here is
                        // therefore refused, whatever code it carries.
                        if (param(call, "end_code") != call.server.state("enterprise_code")) {
                          return refused();
                        }
                        return passwordLogin(call, "username");
                      }));
  // A signed token of the enterprise: the token the server was given.
  table.push_back(sessionRow("sso.authorize.token", "GET", "/sso/authorize", false,
                      {{"token", P::Present},
                       {"corpid", P::Present},
                       {"username", P::Present},
                       {"timestamp", P::Present},
                       {"sign", P::Present}},
                      [](RefCall& call) {
                        const json token = call.server.state("sso_token");
                        // A state value that is not a string means that no token was handed out or
                        // that it was used up already; the type test makes both end in the same
                        // refusal as a wrong token.
                        if (!token.is_string() || param(call, "token") != token) return refused();
                        // With the enterprise's secret the server checks the signature.
                        const json secret = call.server.state("sso_corp_secret");
                        if (secret.is_string()) {
                          // The signed text lists its fields in alphabetical order, with the
                          // secret among them. For corpid "c1", secret "k", timestamp "5", token
                          // "t" and user "u1" it is
                          // "corpid=c1&corpsecrt=k&timestamp=5&token=t&username=u1". The client
                          // must build the same bytes, the spelling "corpsecrt" included, or the
                          // digests differ.
                          const std::string expected =
                              md5("corpid=" + param(call, "corpid") + "&corpsecrt=" +
                                  secret.get<std::string>() + "&timestamp=" +
                                  param(call, "timestamp") + "&token=" + param(call, "token") +
                                  "&username=" + param(call, "username"));
                          // A refusal here leaves the token in the state, because it is cleared
                          // only further down. A client may try again with a corrected signature.
                          if (param(call, "sign") != expected) {
                            return RefReply::error(403, "sign error", "The signature is wrong.");
                          }
                        }
                        // A token signs in once.
                        call.server.setState("sso_token", nullptr);
                        const std::string user = param(call, "username");
                        // The token is gone by now, so a call with a good token but an unknown
                        // user still uses it up, and the test must set a new one before the next
                        // try.
                        if (!call.server.account(user)) return refused();
                        return refLoginReply(call, user);
                      }));
  // The second factor: the code the server sent to the demo account.
  table.push_back(sessionRow("tfa.sms", "POST", "/tfa/sms", false, {{"verify_code", P::Required}},
                      [](RefCall& call) {
                        const json code = call.server.state("sms_code");
                        // With no code in the state nothing matches. The code is not cleared after
                        // a match, so it goes on working until the test replaces it.
                        if (!code.is_string() || param(call, "verify_code") != code) {
                          return RefReply::error(400, "invalid verify code", "The code is wrong.");
                        }
                        // The request names no user, so the login is always that of the demo
                        // account from the server's options.
                        return refLoginReply(call, call.server.options().demo.user);
                      }));
  table.push_back(sessionRow("sso.get_ent_login_addr", "GET", "/sso/get_ent_login_addr", false,
                             {{"ent_code", P::Present}}, [](RefCall& call) {
                               const json enterprises = call.server.state("enterprises");
                               const std::string code = param(call, "ent_code");
                               // The type test guards the lookup: "enterprises" may be unset, and
                               // then any code gets the 404 with the code itself as the message.
                               if (!enterprises.is_object() || !enterprises.contains(code)) {
                                 return RefReply::error(404, "enterprise not found", code);
                               }
                               return ok(enterprises[code]);
                             }));
  table.push_back(
      sessionRow("authlogin.get", "GET", "/authlogin/get", false,
                 {{"ent_code", P::Present}, {"terminal", P::Required, V::oneOf({"iphone"})}},
                 [](RefCall& call) {
                   // The enterprise's further ways in: every enterprise's
                   // list, else the list of its code. A code set to null
                   // gets a reply without the list, as older servers send.
                   json configs = call.server.state("more_login_configs");
                   const std::string code = param(call, "ent_code");
                   // Common to the replies below. The code and terminal are echoed, and
                   // "morvel_sso_configs" is added later, unless the code is set to null.
                   json reply = {{"ent_code", code},
                                 {"terminal", param(call, "terminal")},
                                 {"methods", json::array({"qrcode"})}};
                   // An object holds lists by enterprise code, while an array is handed to any
                   // code as it is. With {"a": [x], "b": null}, code "a" gets [x], "b" gets a
                   // reply without the key, and "c" gets an empty list.
                   if (configs.is_object()) {
                     // The contains test tells a code set to null from one not set at all. Without
                     // it, the non-const index would insert a null for the missing code, and the
                     // two cases would look alike.
                     if (configs.contains(code) && configs[code].is_null()) return ok(reply);
                     configs = configs.value(code, json());
                   }
                   // Anything that is not an array by now, such as the null of an unknown code,
                   // becomes an empty array, so the client finds a list whenever the key is there.
                   reply["morvel_sso_configs"] = configs.is_array() ? configs : json::array();
                   return ok(reply);
                 }));
}

// What the union-key framework of the user answers to the challenge.
std::string unionKeyResponse(const std::string& secret, const std::string& challenge) {
  // HMAC-SHA256 with the secret's characters as the key, written as 64 hex digits. The secret is
  // not decoded from hex first: the 32 characters tfa.register hands out are the key as they
  // stand. A device that decoded them to 16 bytes would get another answer.
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
       reinterpret_cast<const unsigned char*>(challenge.data()), challenge.size(), digest, &size);
  return hex(digest, size);
}


// The code the server "sent" to a mobile number, address or user. A key
// that holds a code while "send_repeat" is set is refused with
// "send_repeat" (the code stays valid); more sends of a key than
// "code_send_limit" are refused with the send limit's code.
RefReply sendCode(RefCall& call, const std::string& key) {
  // Codes and send counts live in two state objects under the same key, which may be a mobile
  // number, an email address or a user. The refusals come before any change, so a refused send
  // neither counts nor replaces the code.
  json codes = call.server.state("codes");
  if (!codes.is_object()) codes = json::object();
  json sends = stateOr(call, "code_sends", json::object());
  const int sent = sends.value(key, 0);
  const json limit = call.server.state("code_send_limit");
  // The count is of sends that went through. With a limit of 2, the first call sees 0, the second
  // 1, and the third sees 2 and is refused. Without a whole number in the state there is no limit.
  if (limit.is_number_integer() && sent >= limit.get<int>()) {
    return RefReply::error(403, "verifycode:send times to line", "Too many codes today; try again tomorrow.");
  }
  // Checking a code does not remove it, so while "send_repeat" is set a key with a code keeps
  // getting this refusal until the test clears "codes". The limit is tested first, so a key over
  // its limit hears of that instead.
  if (call.server.state("send_repeat") == json(true) && codes.contains(key)) {
    return RefReply::error(400, "send_repeat", "The code was sent already; it is still valid.");
  }
  sends[key] = sent + 1;
  call.server.setState("code_sends", sends);
  const json next = call.server.state("next_code");
  // A test picks the code by setting "next_code" to a text. The value is not cleared, so following
  // sends use it too; otherwise the fixed one is given, which a test can rely on.
  codes[key] = next.is_string() ? next.get<std::string>() : "135790";
  call.server.setState("codes", codes);
  return ok();
}

// The contains test must come before the index, since a const lookup of a missing key is not
// allowed. An empty code never matches, even if an empty one was stored. A match leaves the code
// in place, so captcha.check can be followed by a call that checks the same code again.
bool codeMatches(RefCall& call, const std::string& key, const std::string& code) {
  const json codes = call.server.state("codes");
  return codes.is_object() && codes.contains(key) && codes[key] == code && !code.empty();
}

// Also the answer when the second verification fails on its token or its account, so the reply
// does not say which part was wrong.
RefReply wrongCode() { return RefReply::error(400, "invalid verify code", "The code is wrong."); }

// The second verification's code goes out over the channel the server
// names ("captcha_app_name"). A user the channel cannot reach
// ("captcha_unreachable_users") is answered 404; a wrong token, or more
// sends of one user than "captcha_send_limit" (5 unless set), 403 with the
// channel's name. With "captcha_rotate_token" set, each send issues the
// token the next call must carry; otherwise the token stays.
RefReply sendSecondVerificationCode(RefCall& call) {
  // The checks run in a fixed order: token, then whether the user can be reached, then the number
  // of sends. A wrong token is therefore reported even for a user who cannot be reached, and none
  // of the refusals counts as a send.
  const std::string user = param(call, "user_slug");
  const json named = call.server.state("captcha_app_name");
  const std::string channel = named.is_string() ? named.get<std::string>() : "SMS";
  // Adds the channel to the body of an ordinary 403, so that a client can name the app in its
  // message. The 404 for a user out of reach does not go through here and names the channel only
  // in its text.
  auto refusal = [&](const std::string& code, const std::string& message) {
    RefReply reply = RefReply::error(403, code, message);
    reply.body["app_name"] = channel;
    return reply;
  };
  // There is one current token for the server, not one per user. The verify row compares with the
  // same state value.
  if (param(call, "vantor_token") != call.server.state("vantor_token")) {
    return refusal("invalid token", "The token is wrong.");
  }
  const json unreachable = call.server.state("captcha_unreachable_users");
  if (unreachable.is_array() &&
      std::find(unreachable.begin(), unreachable.end(), user) != unreachable.end()) {
    return RefReply::error(404, "user not found", "The user has no account on " + channel + ".");
  }
  json sends = call.server.state("captcha_sends");
  if (!sends.is_object()) sends = json::object();
  const int sent = sends.value(user, 0);
  const json limit = call.server.state("captcha_send_limit");
  // "sent" counts earlier sends, so with the default of 5 the calls that see 0 to 4 go out and the
  // sixth is refused. This counter is separate from the "code_sends" that sendCode keeps.
  if (sent >= (limit.is_number_integer() ? limit.get<int>() : 5)) {
    return refusal("send limit", "Too many codes were sent; try again later.");
  }
  sends[user] = sent + 1;
  call.server.setState("captcha_sends", sends);
  // Stores the code under the user's name, which is the key the verify row hands to codeMatches.
  sendCode(call, user);
  std::string token = param(call, "vantor_token");
  if (call.server.state("captcha_rotate_token") == json(true)) {
    // The number is that of this send, which makes each token of a user differ from the one
    // before: the first send for "u1" gives "vt-1-u1", the next "vt-2-u1". Once it is stored, the
    // token this call came with is refused, so the client has to take the new one from the reply.
    token = "vt-" + std::to_string(sent + 1) + "-" + user;
    call.server.setState("vantor_token", token);
  }
  return ok({{"message", "The code was sent."}, {"app_name", channel}, {"vantor_token", token}});
}

// The challenge the server showed for the QR code "sid", answered by the
// signed-in user's framework.
std::optional<RefReply> checkChallenge(RefCall& call, bool raw) {
  // Returns nothing when the challenge is met and the refusal to send otherwise. With "raw" the
  // caller must repeat the challenge as shown; without it, the caller must send the HMAC made with
  // the user's union key. The second form reads call.session, so it may be used only from rows
  // that need a session.
  const json challenges = call.server.state("qrcode_challenges");
  const std::string sid = param(call, "sid");
  if (!challenges.is_object() || !challenges.contains(sid)) {
    return RefReply::error(404, "qrcode not found", "The QR code is unknown.");
  }
  // A challenge the test has let run out.
  const json expired = call.server.state("qrcode_expired");
  // Reached only for a sid with a challenge. The test must therefore leave the challenge in place
  // and add the sid to "qrcode_expired" to get 410; a sid without a challenge is 404 even when
  // listed here.
  if (expired.is_array() && std::find(expired.begin(), expired.end(), sid) != expired.end()) {
    return RefReply::error(410, "qrcode expired", "The QR code has expired.");
  }
  // The conversion to a string throws when the stored challenge is of another type, so tests must
  // seed challenges as texts.
  const std::string challenge = challenges[sid];
  std::string expected = challenge;
  if (!raw) {
    auto account = call.server.account(call.session->user);
    const json keys = call.server.state("union_keys");
    // Union keys are kept by userId, while the session holds the user name, hence the way through
    // the account. The key appears when the user calls tfa.register, so a user who has not
    // registered a device gets this 403.
    if (!account || !keys.is_object() || !keys.contains(account->userId)) {
      return RefReply::error(403, "not registered", "The user has no union key.");
    }
    expected = unionKeyResponse(keys[account->userId], challenge);
  }
  if (param(call, "challenge") != expected) {
    return RefReply::error(403, "challenge failed", "The challenge response is wrong.");
  }
  return std::nullopt;
}

// Covers device registration, the QR login, the sending and checking of codes, and password
// changes. Rows with true after the path need a session; the code rows and the password change by
// token work without one. The QR rows depend on tfa.register having run, since it makes the key
// checkChallenge uses.
void addVerificationEndpoints(std::vector<RefEndpoint>& table) {
  const std::vector<RefParameter> device = {{"device_id", P::Required}, {"device_sys", P::Present}};
  table.push_back(sessionRow("tfa.register", "POST", "/tfa/register", true,
                      {{"device_id", P::Present}, {"token", P::Present}, {"device_sys", P::Present}},
                      [](RefCall& call) {
                        json devices = call.server.state("tfa_devices");
                        if (!devices.is_object()) devices = json::object();
                        // Devices are kept by device id alone. Registering the same id again
                        // replaces its token and does not add a second entry.
                        devices[param(call, "device_id")] = param(call, "token");
                        call.server.setState("tfa_devices", devices);
                        // The user's union key, made at the first registration: the
                        // device answers challenges with it.
                        json keys = stateOr(call, "union_keys", json::object());
                        const std::string user = sessionAccount(call).userId;
                        // The key belongs to the user, not the device, and one that exists is
                        // handed out again unchanged. Making a new one at each registration would
                        // turn the answers of the user's earlier devices wrong.
                        if (!keys.contains(user) || !keys[user].is_string()) {
                          unsigned char bytes[16];
                          RAND_bytes(bytes, sizeof bytes);
                          // Sixteen random bytes become a text of 32 digits, and that text is what
                          // the reply carries and what the challenge answer is made with.
                          keys[user] = hex(bytes, sizeof bytes);
                          call.server.setState("union_keys", keys);
                        }
                        return ok({{"secret", keys[user]}});
                      }));
  table.push_back(sessionRow("tfa.registered", "GET", "/tfa/registered", true,
                      {{"device_id", P::Present}, {"device_sys", P::Present}}, [](RefCall& call) {
                        // A server that does not say leaves the key out.
                        if (call.server.state("registered_unsaid") == true) return ok();
                        const json devices = call.server.state("tfa_devices");
                        // Asks only whether the device id is known, not who registered it. When
                        // nothing has been registered the state is no object, and the first test
                        // makes the answer false without a lookup.
                        return ok({{"registered", devices.is_object() &&
                                                      devices.contains(param(call, "device_id"))}});
                      }));
  table.push_back(sessionRow("tfa.unregister", "GET", "/tfa/unregister", true, device, [](RefCall& call) {
    json devices = call.server.state("tfa_devices");
    // The guard is needed because erase by key throws on a value that is not an object. Erasing an
    // unknown id does nothing, so the call succeeds for a device that was never registered.
    if (devices.is_object()) devices.erase(param(call, "device_id"));
    call.server.setState("tfa_devices", devices);
    return ok();
  }));
  table.push_back(sessionRow("tfa.qrcode.login", "POST", "/tfa/qrcode/login", true,
                             {{"challenge", P::Required},
                              {"sid", P::Required},
                              {"option", P::Optional, V::oneOf({"confirm", "cancel"})}},
                             [](RefCall& call) {
                               // A failed challenge returns before the sid is marked, so the user
                               // can answer the same QR code again.
                               if (auto refused = checkChallenge(call, false)) return *refused;
                               // A QR code answers one login: a second answer is refused.
                               json used = stateOr(call, "qrcode_used", json::object());
                               const std::string sid = param(call, "sid");
                               if (used.contains(sid)) {
                                 return RefReply::error(409, "qrcode used",
                                                        "The QR code was answered already.");
                               }
                               // The answer is kept for the test to read. A cancel uses the QR
                               // code up just as a confirm does, and a call without an option
                               // counts as a confirm.
                               used[sid] = param(call, "option").empty() ? "confirm"
                                                                         : param(call, "option");
                               call.server.setState("qrcode_used", used);
                               return ok({{"sid", sid}});
                             }));
  table.push_back(sessionRow("tfa.login.confirm", "POST", "/tfa/login/confirm", true,
                             {{"challenge", P::Required},
                              {"sid", P::Required},
                              {"option", P::Required, V::oneOf({"confirm", "cancel"})}},
                             [](RefCall& call) {
                               // The same proof as for the QR login, but no sid is marked here, so
                               // this call can be repeated for one challenge.
                               if (auto refused = checkChallenge(call, false)) return *refused;
                               return ok({{"option", param(call, "option")}});
                             }));
  table.push_back(sessionRow("tfa.qrcode.scan_notify", "POST", "/tfa/qrcode/scan_notify", true,
                      {{"challenge", P::Required}, {"sid", P::Required}}, [](RefCall& call) {
                        // At the scan the client only repeats the challenge it read, so this works
                        // for a user who has no union key yet.
                        if (auto refused = checkChallenge(call, true)) return *refused;
                        return ok();
                      }));
  // Signed: the MD5 of the number, the signing word, the time stamp and the
  // number reversed, when the server is given the word.
  table.push_back(sessionRow(
      "captcha.sendsms", "POST", "/captcha/sendsms", false,
      {{"mobile", P::Present},
       {"type", P::Required},
       {"op_type", P::Required, V::count()},
       {"timestamp", P::Required, V::count()},
       {"sig", P::Present}},
      [](RefCall& call) {
        const std::string mobile = param(call, "mobile");
        const json word = call.server.state("sms_sign_word");
        // Without a signing word the signature is not looked at, so tests that are not about
        // signing can send any value.
        if (word.is_string()) {
          std::string reversed(mobile.rbegin(), mobile.rend());
          // For mobile "123", word "w" and timestamp "5" the signed text is "123w5321". The
          // timestamp is used exactly as sent; its age is not checked.
          const std::string sig =
              md5(mobile + word.get<std::string>() + param(call, "timestamp") + reversed);
          if (param(call, "sig") != sig) {
            return RefReply::error(403, "sign error", "The signature is wrong.");
          }
        }
        // The number becomes the key of the code, so captcha.check must be called with the same
        // spelling of it as "check_key".
        return sendCode(call, mobile);
      }));
  table.push_back(sessionRow("captcha.sendemail", "POST", "/captcha/sendemail", false,
                             {{"email", P::Present}, {"op_type", P::Required, V::count()}},
                             [](RefCall& call) { return sendCode(call, param(call, "email")); }));
  table.push_back(
      sessionRow("captcha.check", "POST", "/captcha/check", false,
                 {{"check_key", P::Present},
                  {"verify_code", P::Present},
                  {"op_type", P::Required, V::count()}},
                 [](RefCall& call) {
                   // The key may be a number, an email address or a user name, since sendCode
                   // keeps them side by side in one object. A good code stays valid after this
                   // call.
                   if (!codeMatches(call, param(call, "check_key"), param(call, "verify_code"))) {
                     return wrongCode();
                   }
                   return ok();
                 }));
  table.push_back(
      sessionRow("user.captche_send", "POST", "/user/captche_send", false,
                 {{"user_slug", P::Present}, {"vantor_token", P::Present}},
                 [](RefCall& call) { return sendSecondVerificationCode(call); }));
  // The second verification completes the login.
  table.push_back(sessionRow("user.captche_verify", "POST", "/user/captche_verify", false,
                      {{"user_slug", P::Present}, {"vantor_token", P::Present}, {"captcha", P::Present}},
                      [](RefCall& call) {
                        const std::string user = param(call, "user_slug");
                        // The token must be the current one. With rotation on, that is the one
                        // from the last send's reply, not the one the send was called with. The
                        // account is tested too, because a code can be stored for a name that has
                        // no account.
                        if (param(call, "vantor_token") != call.server.state("vantor_token") ||
                            !codeMatches(call, user, param(call, "captcha")) ||
                            !call.server.account(user)) {
                          return wrongCode();
                        }
                        return refLoginReply(call, user);
                      }));
  table.push_back(sessionRow("user.password.set", "POST", "/user/password/set", true,
                      {{"old_password", P::Required}, {"password", P::Required}},
                      [](RefCall& call) {
                        auto account = call.server.account(call.session->user);
                        // The new password is not compared with the old, so setting the same one
                        // again succeeds.
                        if (!account || account->password != param(call, "old_password")) {
                          return RefReply::error(400, "password error", "The old password is wrong.");
                        }
                        account->password = param(call, "password");
                        // Hands the changed record back to the server under the same user. The
                        // session of this call is left alone, so the client stays signed in.
                        call.server.addAccount(*account);
                        return ok({{"user_slug", account->user}});
                      }));
  table.push_back(sessionRow("user.password.modify", "POST", "/user/password/modify", false,
                      {{"token", P::Present}, {"old_password", P::Present}, {"password", P::Present}},
                      [](RefCall& call) {
                        const json token = call.server.state("password_token");
                        // "password_token" is an object with the "token" to expect and the "user"
                        // it is for. The request itself names no user, so the state decides whose
                        // password changes. The token is not cleared afterwards.
                        if (!token.is_object() || token.value("token", "") != param(call, "token")) {
                          return RefReply::error(403, "invalid token", "The token is wrong.");
                        }
                        auto account = call.server.account(token.value("user", ""));
                        // The token alone is not enough: the old password must match as well, and
                        // an account that does not exist gets the same answer as a wrong one.
                        if (!account || account->password != param(call, "old_password")) {
                          return RefReply::error(400, "password error", "The old password is wrong.");
                        }
                        account->password = param(call, "password");
                        call.server.addAccount(*account);
                        return ok();
                      }));
}

// The record of one user, shared by the session call and the user info call. The id under
// "X-VANTOR-SESS-ID" is that of the calling session, even when the record describes another user.
RefReply userReply(RefCall& call, const std::string& user) {
  auto account = call.server.account(user);
  if (!account) return RefReply::error(404, "user not found", user);
  json record = {{"X-VANTOR-SESS-ID", call.session ? call.session->id : ""},
                 {"user_id", account->userId},
                 {"account_id", account->accountId},
                 {"user_name", account->userName},
                 {"user_slug", account->user},
                 {"role", "user"}};
  // Adds "used" and "quota". They come from the state of the whole server, so they are the same
  // for whichever user is asked about.
  record.update(refUserSpace(call.server));
  // What the console grants the users ("local_edit_switch" and the like).
  const json switches = stateOr(call, "user_switches", json::object());
  // Runs last, so a switch with the name of a field set above replaces it. A test can use this to
  // change "role", for example.
  for (const auto& [key, value] : switches.items()) {
    record[key] = value;
  }
  return ok(record);
}


// Whether a section of the outside-app configurations has the id of the
// path ("/<id>").
bool namesMorvelConfig(const json& configs, const std::string& filePath) {
  // Turns away an empty path and a lone "/", neither of which carries an id.
  if (filePath.size() < 2) return false;
  const std::string id = filePath.substr(1);
  // Walking an object visits its values, so the names of the sections play no part; only their
  // "id" counts. Sections that are no objects or have no id are passed over.
  for (const json& section : configs) {
    if (!section.is_object() || !section.contains("id")) continue;
    const json& value = section.at("id");
    // An id may be seeded as a text or a number: 12 is dumped as "12" and so matches the path
    // "/12".
    const std::string text = value.is_string() ? value.get<std::string>() : value.dump();
    // The null test is needed because null is dumped as "null", which would otherwise match the
    // path "/null".
    if (!value.is_null() && text == id) return true;
  }
  return false;
}

// Most of these rows hand out a state value for the test to shape. The two that take a trailing id
// are built as separate variables, because the flag for it has to be set on the row before it
// moves into the table.
void addAccountEndpoints(std::vector<RefEndpoint>& table) {
  const std::vector<RefParameter> launch = {{"sys", P::Present},
                                            {"feature", P::Present},
                                            {"language", P::Present},
                                            {"resolution", P::Present}};
  table.push_back(sessionRow("account.getsess", "GET", "/account/getsess", true, {},
                      [](RefCall& call) { return userReply(call, call.session->user); }));
  // "/user/info/get" is the signed-in user; a trailing id names another.
  RefEndpoint info = sessionRow("user.info.get", "GET", "/user/info/get", true, {}, [](RefCall& call) {
    // The path comes with its slash: "/user/info/get/42" leaves "/42" here, and the id is "42".
    // "users_by_id" then maps the id to a user name, which userReply looks up among the accounts,
    // so a 404 can come from either step.
    if (call.filePath.empty()) return userReply(call, call.session->user);
    const std::string id = call.filePath.substr(1);
    const json users = stateOr(call, "users_by_id", json::object());
    if (!users.contains(id)) return RefReply::error(404, "user not found", id);
    return userReply(call, users[id]);
  });
  info.takesFilePath = true;
  table.push_back(std::move(info));
  table.push_back(stateRow("account.funs.get", "GET", "/account/funs/get", true, {}, "funs"));
  table.push_back(stateRow("account.info.get", "GET", "/account/info/get", true, {}, "account_info"));
  table.push_back(sessionRow(
      "ad.get_domains", "GET", "/ad/get_domains", false, {{"isPhoneLogin", P::Required, V::flag()}},
      [](RefCall& call) { return ok(stateOr(call, "domains", json::array())); }));
  table.push_back(stateRow("gl.std.countdown", "GET", "/gl/std/countdown", false, {}, "countdown"));
  table.push_back(stateRow("gl.loginframe.show", "GET", "/gl/brandctrl/loginframe/show", false,
                           launch, "launch_images"));
  table.push_back(stateRow("gl.loginframe.caches", "GET", "/gl/brandctrl/loginframe/caches", false,
                           launch, "launch_images"));
  table.push_back(sessionRow("user.offline_check", "POST", "/user/offline_check", false,
                      {{"uid", P::Present}, {"device_id", P::Present}, {"sessionId", P::Present}},
                      [](RefCall& call) {
                        // A device is online as long as the server knows the session id it sends.
                        // The uid and the device id are asked for but do not affect the answer.
                        json reply = {{"online", call.server.session(param(call, "sessionId")).has_value()}};
                        // The notice of a device taken offline ("offline_notice").
                        const json notice = call.server.state("offline_notice");
                        // The key is left out unless the test set a text. It does not depend on
                        // "online", so a notice can come with either value.
                        if (notice.is_string()) reply["msg"] = notice;
                        return ok(reply);
                      }));
  table.push_back(stateRow("morvel.qrcodeconfigs", "GET", "/morvel/qrcodeconfigs", false,
                           {{"mapView", P::Required, V::boolean()}}, "morvel_configs"));
  // The outside app's sign-in code completes a login.
  RefEndpoint callback =
      sessionRow("morvel.qrcodecallback", "POST", "/morvel/qrcodecallback", false,
                 {{"code", P::Present},
                  {"client", P::Required, V::oneOf({"true"})},
                  {"client_type", P::Required, V::oneOf({"ios"})}},
                 [](RefCall& call) {
                   // With configurations set, the id must be one of theirs.
                   const json configs = stateOr(call, "morvel_configs", json());
                   // Tested before the code, so a wrong id does not use the code up. When the
                   // configurations are not set, or are not an object, any id is let through.
                   if (configs.is_object() && !namesMorvelConfig(configs, call.filePath)) {
                     return RefReply::error(404, "config not found",
                                            "No sign-in configuration has this id.");
                   }
                   // While the state holds no code, nothing the client sends can match. This is
                   // also what makes a second call with a used code fail.
                   if (param(call, "code") != call.server.state("morvel_code")) {
                     return RefReply::error(403, "invalid code", "The code is wrong.");
                   }
                   // Clears the code before the reply, so that one code gives one login.
                   call.server.setState("morvel_code", nullptr);
                   return refLoginReply(call, call.server.options().demo.user);
                 });
  callback.takesFilePath = true;
  table.push_back(std::move(callback));
}

// Takes the calls by which a client reports about itself. The push and collection rows only check
// the parameters and drop the data; the two log rows leave traces in the state.
void addReportEndpoints(std::vector<RefEndpoint>& table) {
  const std::vector<RefParameter> push = {
      {"uid", P::Optional}, {"imei", P::Optional}, {"clientType", P::Optional}};
  table.push_back(sessionRow("mobile.add", "POST", "/mobile/add", true, push, [](RefCall&) { return ok(); }));
  table.push_back(sessionRow("mobile.delete", "POST", "/mobile/delete", true, push,
                      [](RefCall&) { return ok(); }));
  // The collection services, outside the API: no version, no session, no
  // CSRF pair (an "S" is refused as an unknown parameter).
  table.push_back(sessionRow("stat.beacon", "GET", "/stat/st.gif/", false,
                      {{"ac", P::Required},
                       {"ca", P::Required},
                       {"co", P::Required},
                       {"uid", P::Required},
                       {"aid", P::Required}},
                      [](RefCall&) { return ok(); }, 0));
  // back() is the row pushed just before, so this line has to stay directly behind its push_back.
  // A row added in between would lose its CSRF check instead.
  table.back().csrf = false;
  table.push_back(sessionRow("collector.action", "POST", "/action", false,
                      {{"user_info", P::Present}, {"feature_info", P::Present}, {"device_info", P::Present}},
                      [](RefCall&) { return ok(); }, 0));
  table.back().csrf = false;
  // The codes: the kind of record, what was done, the space (0 for none
  // of the four).
  const std::vector<RefParameter> codes = {{"category", P::Required, V::count()},
                                           {"action", P::Required, V::count()},
                                           {"pathType", P::Required, V::integer(0, 4)}};
  auto audit = codes;
  for (const char* key : {"entityStr1", "entityStr2", "entityStr3", "neid", "nsid"}) {
    audit.push_back({key, P::Present});
  }
  table.push_back(sessionRow("log.logging", "POST", "/log/logging", true, audit, [](RefCall& call) {
    // A file viewed (category 0, action 7) is the user's recent file: the
    // private client sends no recent record for it.
    const std::string neid = param(call, "neid");
    // All three conditions matter: other categories and actions are only acknowledged, and a view
    // without a neid names no file that could become recent.
    if (param(call, "category") == "0" && param(call, "action") == "7" && !neid.empty()) {
      refAddRecentRecord(call.server, {{"fileType", 1}, {"nsid", param(call, "nsid")}, {"neids", {neid}}});
    }
    return ok();
  }));
  table.push_back(sessionRow(
      "log.batch_logging", "POST", "/log/batch_logging", true,
      [&] {
        // The function is called on the spot to make the parameter list. It copies the shared
        // codes first, so adding to the copy leaves the other row's list as it was.
        auto batch = codes;
        batch.insert(batch.end(),
                     {{"entityStr1[]", P::Optional}, {"neid", P::Present}, {"nsid", P::Present}});
        return batch;
      }(),
      [](RefCall& call) {
        // Kept, so that a test can read what the client recorded.
        json record = json::object();
        for (const auto& [key, value] : call.request.parameters()) {
          // "S" belongs to the CSRF check and not to what was recorded. A name sent several times,
          // as "entityStr1[]" may be, keeps only its last value, since each one overwrites the
          // key.
          if (key != "S") record[key] = value;
        }
        // Records are added at the end, so a test reads them in the order they came. The function
        // must return a JSON value, and nothing uses it here.
        call.server.updateState("audit", [&](json& audit) {
          if (!audit.is_array()) audit = json::array();
          audit.push_back(record);
          return json();
        });
        return ok();
      }));
}

// "limit" items of the list from "offset" on.
json page(RefCall& call, const json& list) {
  // The leading zero lets an empty parameter parse as 0 where stoul would throw, and changes no
  // number: "20" becomes "020", still 20. A number too large for the type still throws.
  const size_t offset = std::stoul("0" + param(call, "offset"));
  const size_t limit = std::stoul("0" + param(call, "limit"));
  json out = json::array();
  // With offset 2 and limit 2, a list of five gives the items at 2 and 3. An offset past the end,
  // a limit of 0 or a value that is no array gives an empty page and no error.
  for (size_t i = offset; list.is_array() && i < list.size() && out.size() < limit; ++i) {
    out.push_back(list[i]);
  }
  return out;
}

// The comments kept per neid, newest first; the tests seed plain texts,
// which only the listings hand out. A public reply is kept under "replies",
// by the id of the comment it answers.
bool isComment(const json& item) {
  // Tells records from the plain texts that tests seed into the same lists. Code that reads an id,
  // an author or the read mark asks this first, since indexing a text by key throws. The id has to
  // be a string, which is how addComment stores it.
  return item.is_object() && item.contains("id") && item["id"].is_string();
}

// Public clients send "reply_id" with new comments too. An empty one, "0" or a text without a
// leading number therefore means that nothing is being answered.
bool isReplyId(const std::string& id) { return !id.empty() && std::atol(id.c_str()) != 0; }

// Adds the user's comment (or public reply) on the file and answers it as kept.
json addComment(RefCall& call, const std::string& neid, json comment) {
  // The caller passes the fields of its own form, and this adds those that both forms share: id,
  // file, author, read mark and time. Author and name come from the session, never from the
  // request.
  const RefAccount me = sessionAccount(call);
  const json next = call.server.updateState("comment_next", [](json& value) {
    // Comments and replies draw from one counter that starts at 1, so an id is not given to both.
    // Ids grow with time, which the sorting and the "latestId" call rely on.
    value = value.is_number() ? value.get<int>() + 1 : 1;
    return value;
  });
  // Kept as text, because isComment accepts only string ids.
  comment["id"] = std::to_string(next.get<int>());
  comment["neid"] = neid;
  comment["uid"] = me.userId;
  comment["user_name"] = me.userName;
  comment["read"] = false;
  // Milliseconds since the epoch.
  comment["ctime"] = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
  // Only the public form has a "reply_id". A private answer keeps the id of its comment as
  // "replyCommentId" and is therefore stored in the file's own list like a new comment.
  const std::string replyTo = comment.value("reply_id", "");
  const bool reply = isReplyId(replyTo);
  call.server.updateState(reply ? "replies" : "comments", [&](json& lists) {
    if (!lists.is_object()) lists = json::object();
    // A reply to comment 7 goes under "7" in "replies"; a new comment goes under its neid in
    // "comments". A missing list is made on first use.
    json& list = lists[reply ? replyTo : neid];
    if (!list.is_array()) list = json::array();
    // Inserting at the front is what keeps the lists newest first, and the paged listings take
    // them in that order.
    list.insert(list.begin(), comment);
    return json();
  });
  return comment;
}

// The words as kept: a mention's separator comes as "[nbsp]" and is kept
// as U+2005 again.
std::string unescapedWords(std::string words) {
  // Six characters are replaced by the three bytes of one UTF-8 character, and the search goes on
  // behind them. In "@u1[nbsp]hi" the mark is found at 3, and the next search starts at 6.
  static const std::string escaped = "[nbsp]";
  for (size_t at = words.find(escaped); at != std::string::npos; at = words.find(escaped, at)) {
    words.replace(at, escaped.size(), "\xE2\x80\x85");
    at += 3;
  }
  return words;
}

// A colour of its own for every user id.
std::string userColor(const std::string& uid) {
  // The hash picks one of five, so an id keeps its colour throughout a run, while two ids may
  // share one. Tests should not expect a particular colour.
  static const char* const colors[] = {"#2C7DF1", "#E5533D", "#3DAA64", "#A05CE0", "#E59A1B"};
  return colors[std::hash<std::string>()(uid) % 5];
}

// Made from the name alone, so it also works for seeded users who have no account.
std::string userEmail(const std::string& name) { return name + "@example.com"; }

// A kept comment as the private deployment lists it.
json privateComment(RefCall& call, const json& kept) {
  // Seeded texts pass through unchanged, so one list may mix texts and records.
  if (!isComment(kept)) return kept;
  // Comments made through the public form hold a text here, not an object. The tests below then
  // give them empty words and icon and the type 2, that of a new comment.
  const json content = kept.value("content", json::object());
  const std::string uid = kept.value("uid", "");
  const std::string neid = kept.value("neid", "");
  const std::string name = kept.value("user_name", "");
  json reply = {{"id", kept["id"]},
                {"neid", neid},
                {"type", "file"},
                {"docsId", ""},
                {"createId", uid},
                {"ctime", kept.value("ctime", json(0))},
                {"content",
                 {{"uid", uid},
                  {"words", content.is_object() ? content.value("words", "") : ""},
                  {"neid", neid},
                  {"type", "file"},
                  {"commType", content.is_object() ? content.value("commentType", 2) : 2},
                  {"commIcon", content.is_object() ? content.value("icon", "") : ""}}},
                {"currentUser",
                 {{"currentUid", uid},
                  {"user_name", name},
                  {"email", userEmail(name)},
                  {"color", userColor(uid)},
                  {"user_slug", name}}}};
  // The comment does not hold its file's path. The test sets it by neid in "comment_paths", and
  // without it the path is empty.
  const json paths = stateOr(call, "comment_paths", json::object());
  reply["meta_data"] = {{"neid", neid},
                        {"nsid", kept.value("nsid", "")},
                        {"path", paths.value(neid, "")},
                        {"path_type", kept.value("path_type", "ent")},
                        {"is_dir", false}};
  return reply;
}

json privateComments(RefCall& call, const json& list) {
  json out = json::array();
  for (const auto& item : list) out.push_back(privateComment(call, item));
  return out;
}

// A kept comment as the public cloud lists it, with the count of its replies.
json publicComment(RefCall& call, const json& kept) {
  // The public counterpart of privateComment, made from the same kept records but with other field
  // names and the content as a plain text.
  if (!isComment(kept)) return kept;
  const std::string uid = kept.value("uid", "");
  const std::string name = kept.value("user_name", "");
  const json replies = stateOr(call, "replies", json::object());
  // Replies are found by the comment's id. The count is taken at each listing and not stored, so
  // it follows additions and deletions on its own.
  const json thread = replies.value(kept["id"].get<std::string>(), json::array());
  // A comment of the private form has an object as its content and is listed here with an empty
  // text. The key itself must exist, as it does in what both create calls store.
  const std::string words =
      kept["content"].is_string() ? kept["content"].get<std::string>() : std::string();
  // Kept as text but listed as a number: "12" becomes 12, and anything isReplyId turns down
  // becomes 0.
  const std::string replyTo = kept.value("reply_id", "");
  return {{"id", kept["id"]},
          {"neid", kept.value("neid", "")},
          {"ctime", kept.value("ctime", json(0))},
          {"content", words},
          {"replyNum", thread.size()},
          {"reply_id", isReplyId(replyTo) ? json(std::atol(replyTo.c_str())) : json(0)},
          {"reply_name", kept.value("reply_name", "")},
          {"a_list", kept.value("a_list", "")},
          {"creatorInfo",
           {{"uid", uid},
            {"user_name", name},
            {"email", userEmail(name)},
            {"profile_color", userColor(uid)}}}};
}

json publicComments(RefCall& call, const json& list) {
  json out = json::array();
  for (const auto& item : list) out.push_back(publicComment(call, item));
  return out;
}

// Deletes one comment or public reply: only its author may.
RefReply deleteComment(RefCall& call, const char* idKey) {
  // The two delete calls differ only in the parameter that carries the id, hence "idKey". The
  // search has three outcomes, "missing", "foreign" and "deleted", which are turned into 404, 403
  // and success at the end.
  const std::string me = sessionAccount(call).userId;
  const std::string neid = param(call, "neid");
  const std::string id = param(call, idKey);
  json outcome = "missing";
  // Replies are searched only when the id is not among the comments. A comment of someone else
  // ends the search as well, so the 403 is not overwritten by a "missing" from the second list.
  for (const char* key : {"comments", "replies"}) {
    outcome = call.server.updateState(key, [&](json& lists) -> json {
      if (!lists.is_object()) return "missing";
      for (auto& [owner, list] : lists.items()) {
        // Comments are kept by file, so the neid must fit as well as the id. Replies are kept by
        // the comment they answer, and there the key cannot be compared with a neid.
        if (std::string(key) == "comments" && owner != neid) continue;
        for (auto it = list.begin(); it != list.end(); ++it) {
          if (!isComment(*it) || (*it)["id"] != id) continue;
          if ((*it)["uid"] != me) return "foreign";
          // Erasing makes the iterator invalid, so the function returns at once and does not go on
          // with the loop.
          list.erase(it);
          return "deleted";
        }
      }
      return "missing";
    });
    if (outcome != "missing") break;
  }
  if (outcome == "missing") return RefReply::error(404, "comment not found", id);
  if (outcome == "foreign") {
    return RefReply::error(403, "permission denied", "Only its author deletes a comment.");
  }
  return ok({{"id", id}});
}

// Changes every comment of the state; answers how many it changed.
size_t changeComments(RefCall& call, const std::function<bool(json& comment)>& change) {
  // The callback gets records only, never seeded texts, and returns true for those to be counted.
  // Just "comments" is walked, so public replies keep their read mark. With no comments in the
  // state the answer is 0.
  return call.server
      .updateState("comments",
                   [&](json& comments) -> json {
                     size_t changed = 0;
                     if (!comments.is_object()) return changed;
                     for (auto& [neid, list] : comments.items()) {
                       for (auto& comment : list) {
                         if (isComment(comment) && change(comment)) ++changed;
                       }
                     }
                     return changed;
                   })
      .get<size_t>();
}

// The comments the user wrote, newest first.
json myComments(RefCall& call) {
  // Collects over all files from "comments"; public replies are not included.
  const std::string me = sessionAccount(call).userId;
  json mine = json::array();
  const json comments = stateOr(call, "comments", json::object());
  for (const auto& [neid, list] : comments.items()) {
    for (const auto& comment : list) {
      if (isComment(comment) && comment["uid"] == me) mine.push_back(comment);
    }
  }
  // Each file's list is newest first, but joined together they are ordered by neid, so they have
  // to be sorted again. Ids are compared as numbers, since as texts "9" would come before "10" in
  // a descending order.
  std::sort(mine.begin(), mine.end(), [](const json& a, const json& b) {
    return std::atol(a["id"].get<std::string>().c_str()) > std::atol(b["id"].get<std::string>().c_str());
  });
  return mine;
}

// Page `page_num` (from 1) of `num_each_page` items.
json numberedPage(const json& list, const std::string& pageNumber, const std::string& pageSize) {
  // An empty, zero or negative page number counts as page 1, which keeps the start from going
  // below zero.
  const long number = std::max(1L, std::atol(pageNumber.c_str()));
  const size_t size = std::strtoul(pageSize.c_str(), nullptr, 10);
  json out = json::array();
  // Page 2 of size 10 starts at index 10 and ends at 19 or with the list. A size of 0 gives an
  // empty page.
  for (size_t i = (number - 1) * size; i < list.size() && out.size() < size; ++i) {
    out.push_back(list[i]);
  }
  return out;
}

// The rows that count, create, delete and mark comments, and the private listings. They change the
// lists through addComment, deleteComment and changeComments, except for the clearing, which
// filters the lists itself.
void addCommentStateEndpoints(std::vector<RefEndpoint>& table) {
  table.push_back(sessionRow(
      "comment.get_totalnum", "GET", "/comment/get_totalnum", true, {{"neid", P::Present}},
      [](RefCall& call) {
        const json comments = stateOr(call, "comments", json::object());
        // Counts what is in the file's list, seeded texts included, but no public replies.
        return ok({{"total", comments.value(param(call, "neid"), json::array()).size()}});
      }));
  // Both editions' own comments; the private edition asks for the total.
  table.push_back(sessionRow(
      "comment.list_comment", "GET", "/comment/list_comment", true,
      {{"page_num", P::Required, V::count()},
       {"num_each_page", P::Required, V::count()},
       {"is_need_total", P::Optional, V::boolean()}},
      [](RefCall& call) {
        const json mine = myComments(call);
        json reply = {{"commlist", privateComments(call, numberedPage(mine, param(call, "page_num"),
                                                                      param(call, "num_each_page")))}};
        // The total is of all the user's comments and not of the page. Only an explicit "false"
        // drops it; a client that leaves the parameter out gets it.
        if (param(call, "is_need_total") != "false") reply["totalNum"] = mine.size();
        return ok(reply);
      }));
  table.push_back(sessionRow("comment.create", "POST", "/comment/create", true,
                             {{"neid", P::Required},
                              {"content", P::Present},
                              {"a_list", P::Present},
                              {"reply_id", P::Present},
                              {"reply_name", P::Present}},
                             [](RefCall& call) {
                               // The reply id decides whether this becomes a comment or a public
                               // reply. The answer is the record as kept, not the listing form
                               // that create_comment returns.
                               return ok(addComment(call, param(call, "neid"),
                                                    {{"content", param(call, "content")},
                                                     {"a_list", param(call, "a_list")},
                                                     {"reply_id", param(call, "reply_id")},
                                                     {"reply_name", param(call, "reply_name")}}));
                             }));
  table.push_back(sessionRow("comment.delete", "POST", "/comment/delete", true,
                             {{"neid", P::Present}, {"comment_id", P::Present}},
                             [](RefCall& call) { return deleteComment(call, "comment_id"); }));
  table.push_back(sessionRow("comment.delete_comment", "POST", "/comment/delete_comment", true,
                             {{"id", P::Present}, {"neid", P::Present}},
                             [](RefCall& call) { return deleteComment(call, "id"); }));
  // Clears the user's own comments, nobody else's.
  table.push_back(sessionRow(
      "comment.clear_comment", "POST", "/comment/clear_comment", true, {}, [](RefCall& call) {
        const std::string me = sessionAccount(call).userId;
        const json cleared = call.server.updateState("comments", [&](json& comments) -> json {
          size_t count = 0;
          if (!comments.is_object()) return count;
          for (auto& [neid, list] : comments.items()) {
            // What stays is gathered in a new list and put in place after the loop, so nothing is
            // removed from the list being walked. Seeded texts have no author and stay too.
            json kept = json::array();
            for (auto& c : list) {
              if (isComment(c) && c["uid"] == me)
                ++count;
              else
                kept.push_back(c);
            }
            list = kept;
          }
          return count;
        });
        return ok({{"cleared", cleared}});
      }));
  table.push_back(sessionRow("comment.set_comment", "POST", "/comment/set_comment", true,
                             {{"id", P::Present}}, [](RefCall& call) {
                               const std::string id = param(call, "id");
                               const size_t read = changeComments(call, [&](json& comment) {
                                 // True is returned for a comment that is read already, so marking
                                 // it twice succeeds. The 404 below means that no comment has the
                                 // id.
                                 if (comment["id"] != id) return false;
                                 comment["read"] = true;
                                 return true;
                               });
                               if (read == 0) return RefReply::error(404, "comment not found", id);
                               return ok({{"id", id}});
                             }));
  // Unread comments of others.
  table.push_back(sessionRow("comment.get_redpoint", "GET", "/comment/get_redpoint", true, {},
                             [](RefCall& call) {
                               const std::string me = sessionAccount(call).userId;
                               size_t unread = 0;
                               const json comments = stateOr(call, "comments", json::object());
                               for (const auto& [neid, list] : comments.items()) {
                                 for (const auto& c : list) {
                                   // A comment without a read mark counts as unread. Seeded texts
                                   // are not counted, as they have no author.
                                   if (isComment(c) && c["uid"] != me && !c.value("read", false))
                                     ++unread;
                                 }
                               }
                               // The three counts the app's red spot reads: the user's unread
                               // dynamics, comments and notices; the state's counters, when set,
                               // stand for the dynamics and the notices.
                               const json counts = stateOr(call, "redpoint_counts", json::object());
                               size_t dynamics = 0;
                               for (const auto& item : stateOr(call, "dynamics", json::array())) {
                                 // Here it is the user's own entries that count, the other way
                                 // round from the comments above.
                                 if (item.value("uid", "") == me && !item.value("read", false)) ++dynamics;
                               }
                               size_t notices = 0;
                               const std::string user = call.session->user;
                               for (const auto& notice : stateOr(call, "notices", json::array())) {
                                 const json viewed = notice.value("viewed_by", json::array());
                                 // "viewed_by" holds user names as the session has them, not user
                                 // ids. A notice without that list is unread for everyone.
                                 if (std::find(viewed.begin(), viewed.end(), user) == viewed.end()) ++notices;
                               }
                               // The comment count appears twice, and "redpoint" follows from it
                               // alone: unread notices or dynamics do not set it. "message" and
                               // "notice" of the state's counters each replace one count, and a
                               // counter left out leaves the computed one.
                               return ok({{"unread", unread},
                                          {"redpoint", unread > 0},
                                          {"message_retval", counts.value("message", dynamics)},
                                          {"comment_retval", unread},
                                          {"notice_retval", counts.value("notice", notices)}});
                             }));
  table.push_back(
      sessionRow("comment.get_recoverycomment", "GET", "/comment/get_recoverycomment", true,
                 {{"neid", P::Required}}, [](RefCall& call) {
                   const json recovered = stateOr(call, "recovery_comments", json::object());
                   return ok({{"comments", recovered.value(param(call, "neid"), json::array())}});
                 }));
  // Everything up to the latest id shown is read.
  table.push_back(sessionRow("comment.batch_update", "POST", "/comment/batch_update", true,
                             {{"latestId", P::Present}}, [](RefCall& call) {
                               const long latest = std::atol(param(call, "latestId").c_str());
                               const size_t updated = changeComments(call, [&](json& comment) {
                                 // With a latest id of 5, comments 1 to 5 are marked and 6 stays
                                 // unread, on all files and whoever wrote them. Those read before
                                 // return false, so the answer counts only real changes.
                                 if (std::atol(comment["id"].get<std::string>().c_str()) > latest ||
                                     comment.value("read", false)) {
                                   return false;
                                 }
                                 comment["read"] = true;
                                 return true;
                               });
                               return ok({{"updated", updated}});
                             }));
  table.push_back(sessionRow(
      "comment.create_comment", "POST", "/comment/create_comment", true,
      {{"path_type", P::Present},
       {"neid", P::Required},
       {"nsid", P::Present},
       // 1 answers another comment, 2 is a new one.
       {"comm_type", P::Required, V::oneOf({"1", "2"})},
       {"comm_icon", P::Present},
       {"commTos", P::Present},
       {"words", P::Present},
       {"id", P::Present}},
      [](RefCall& call) {
        // The fields come in the order the server reads them.
        const std::vector<std::string> order = {
            "path_type", "neid", "nsid", "comm_type", "comm_icon", "commTos", "words", "id", "S"};
        // The pairs are compared as they arrived, place by place.
        const auto& pairs = call.request.parameters();
        for (size_t i = 0; i < pairs.size(); ++i) {
          // The length is tested first, so an extra parameter is refused and never read past the
          // end of the list. If "nsid" comes before "neid", the second place fails and "nsid" is
          // the message. A parameter missing in the middle shifts the later ones and fails as
          // well, while one missing at the end does not show here.
          if (i >= order.size() || pairs[i].first != order[i]) {
            return RefReply::error(400, "invalid parameter order", pairs[i].first);
          }
        }
        // Stores first and then converts the stored record, so the client gets the new comment in
        // the form a listing would give it.
        return ok(privateComment(call, addComment(call, param(call, "neid"),
                             {{"nsid", param(call, "nsid")},
                              {"path_type", param(call, "path_type")},
                              {"content",
                               {{"commentType", std::atoi(param(call, "comm_type").c_str())},
                                {"icon", param(call, "comm_icon")},
                                {"words", unescapedWords(param(call, "words"))}}},
                              {"atUserIdString", param(call, "commTos")},
                              {"replyCommentId", param(call, "id")}})));
      }));
  table.push_back(sessionRow(
      "comment.get_comment", "GET", "/comment/get_comment", true,
      {{"neid", P::Required},
       {"page_num", P::Required, V::count()},
       {"num_each_page", P::Required, V::count()}},
      [](RefCall& call) {
        const json comments = stateOr(call, "comments", json::object());
        const json list = comments.value(param(call, "neid"), json::array());
        // The total is that of the whole list, so a client can work out how many pages there are;
        // the comments are those of the asked page only.
        return ok({{"page_num", std::atol(param(call, "page_num").c_str())},
                   {"isAuth", true},
                   {"comments_total", list.size()},
                   {"comments",
                    privateComments(call, numberedPage(list, param(call, "page_num"),
                                                       param(call, "num_each_page")))}});
      }));
}

// The public listings and the users who can be mentioned, followed by the rows both editions use
// to create and change comments.
void addCommentEndpoints(std::vector<RefEndpoint>& table) {
  table.push_back(sessionRow(
      "comment.get", "GET", "/comment/get", true,
      {{"neid", P::Present}, {"limit", P::Required}, {"offset", P::Required}}, [](RefCall& call) {
        const json comments = stateOr(call, "comments", json::object());
        const json list = comments.value(param(call, "neid"), json::array());
        // The total is taken before paging, which tells the client when to stop asking.
        return ok({{"comments", publicComments(call, page(call, list))}, {"total", list.size()}});
      }));
  // Replies page by offset like the comments: without it only the first
  // page could ever be read.
  table.push_back(sessionRow("comment.getReply", "GET", "/comment/getReply", true,
                             {{"neid", P::Present},
                              {"commentId", P::Present},
                              {"limit", P::Required},
                              {"offset", P::Optional}},
                             [](RefCall& call) {
                               const json replies = stateOr(call, "replies", json::object());
                               // The comment's id alone finds the replies. The neid has to be sent
                               // but is not compared, and a comment without replies gives an empty
                               // list.
                               const json list =
                                   replies.value(param(call, "commentId"), json::array());
                               return ok({{"comments", publicComments(call, page(call, list))},
                                          {"total", list.size()}});
                             }));
  // Who may be mentioned, in pages of the caller's size: the form both
  // editions use, then the private edition's own.
  const RefReplyHandler mentionable = [](RefCall& call) {
    // Seeded as names (id and name alike) or as records.
    const json users = stateOr(call, "auth_users", json::array());
    // The filter is a plain search within the name, with upper and lower case told apart. An empty
    // query is found in any name and so lists everybody.
    const std::string query = param(call, "query");
    json matching = json::array();
    for (const auto& user : users) {
      const std::string name = user.is_string() ? user.get<std::string>()
                                                : user.value("user_name", std::string());
      if (name.find(query) != std::string::npos) matching.push_back(user);
    }
    // The private edition reads the users as records.
    json contents = json::array();
    // Works on the same page as "users" below, so the two lists match item for item. Records go
    // through as they are, and only seeded names are built up into records.
    for (const auto& user : page(call, matching)) {
      if (!user.is_string()) {
        contents.push_back(user);
        continue;
      }
      const std::string name = user.get<std::string>();
      contents.push_back({{"uid", name},
                          {"name", name},
                          {"user_name", name},
                          {"email", userEmail(name)},
                          {"color", userColor(name)}});
    }
    // Filtering comes before paging, so the offset counts within the matches, and "total_size" is
    // the number of matches and not of users.
    return ok(
        {{"users", page(call, matching)}, {"contents", contents}, {"total_size", matching.size()}});
  };
  table.push_back(sessionRow("comment.get_auth_list", "GET", "/comment/get_auth_list", true,
                             {{"neid", P::Present},
                              {"limit", P::Required},
                              {"offset", P::Required},
                              {"query", P::Present}},
                             mentionable));
  table.push_back(sessionRow("comment.get_auth_list", "GET", "/comment/get_auth_list", true,
                             {{"neid", P::Required},
                              {"nsid", P::Required},
                              {"query", P::Present},
                              {"offset", P::Required},
                              {"limit", P::Required}},
                             mentionable));
  // Adds to the same table, behind the rows above.
  addCommentStateEndpoints(table);
}

}  // namespace

// The one entry point of this group. It appends to the caller's table and leaves the rows already
// there as they are; each helper adds its own group.
void addSessionEndpoints(std::vector<RefEndpoint>& table) {
  addCommentEndpoints(table);
  addReportEndpoints(table);
  addLoginEndpoints(table);
  addVerificationEndpoints(table);
  addAccountEndpoints(table);
}

// Both values are texts, and the default quota is 10 GiB. A test may set "used" and "quota" in
// "user_quota" separately; any other key there is ignored.
nlohmann::json refUserSpace(const RefServer& server) {
  nlohmann::json space = {{"quota", "10737418240"}};
  const nlohmann::json set = server.state("user_quota");
  if (set.is_object()) {
    for (const char* key : {"used", "quota"}) {
      if (set.contains(key)) space[key] = set[key];
    }
  }
  // Only when the test gave no "used" is it worked out from the file tree, so setting just a quota
  // still gives a real usage.
  if (!space.contains("used")) {
    long long used = 0;
    const nlohmann::json files = server.state("files");
    for (const auto& file : files) {
      // Only files of the personal space count, without folders and deleted entries. Two such
      // files of 300 and 200 bytes beside a deleted one of 50 give "500". If the state has no
      // files, the loop does not run and the result is "0".
      if (file.is_object() && file.value("path_type", "") == "self" && !file.value("is_dir", false) &&
          !file.value("is_deleted", false)) {
        used += file.value("bytes", 0LL);
      }
    }
    space["used"] = std::to_string(used);
  }
  return space;
}

}  // namespace qktest
