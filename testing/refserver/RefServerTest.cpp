/*
 * Drives the reference server from outside, over HTTP on the loopback address, and compares its
 * replies with what it recorded and with the state it keeps. The usual path is that logIn opens a
 * session for the demo account, the session's cookie and CSRF text go into the next request, and
 * send() hands back status, headers and parsed JSON. The edition tests walk the endpoint table
 * itself, so a new row is tested without a new case here. In the private edition "S" normally has
 * to be the last pair, so helpers and tests append it after the others. Tests of stalled or broken
 * connections use raw sockets, and the last group runs the server program as a separate process.
 */
#include "testing/refserver/RefServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <thread>

#include <curl/curl.h>
#include <httplib.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include "testing/RefServerFixture.h"
#include "testing/refserver/RefCrypto.h"
#include "testing/refserver/RefDemoTree.h"
#include "testing/refserver/RefEndpointsFiles.h"
#include "testing/refserver/RefEndpointsMedia.h"
#include "testing/refserver/RefZipReader.h"
#include "testing/Threads.h"

namespace refserver_test {

using nlohmann::json;
using qktest::RefEdition;
using qktest::RefEndpoint;
using qktest::RefFault;
using qktest::RefPresence;
using qktest::RefServer;

// Percent-encodes byte by byte, so a UTF-8 letter becomes several escapes and a space becomes
// "%20", not "+". For example "a&b" gives "a%26b". The brackets stay as they are besides the usual
// unreserved characters. The loop variable is unsigned: a byte above 127 would otherwise be
// negative, which std::isalnum does not accept and which would index `hex` out of its bounds.
std::string encodeComponent(const std::string& text) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || c == '[' || c == ']') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Keeps the order of the pairs and repeats a key as often as it is given, which the CSRF rule and
// lists such as "hashes[]" depend on. Values are encoded but keys are not, so a key has to be
// written in its wire form already. No pairs give an empty text, which send() uses to leave out
// the "?".
std::string formOf(const Pairs& pairs) {
  std::string out;
  for (const auto& [key, value] : pairs) {
    if (!out.empty()) out += "&";
    out += key + "=" + encodeComponent(value);
  }
  return out;
}

// The outcome of send(). When `failed` is set the other members keep their defaults, so the status
// is 0. A body that is no JSON is held as a discarded value, for which is_object() is false;
// reading it with json::value would throw, while field() answers "".
struct Reply {
  int status = 0;
  json body;
  httplib::Headers headers;
  bool failed = false;  // no reply at all

  // A text field of an object reply, "" for anything else.
  std::string field(const char* key) const {
    // The order of the checks matters: contains() has to come before operator[], which on a const
    // object requires the key to exist, and the type check before get, which throws for a value
    // that is no text.
    if (!body.is_object() || !body.contains(key) || !body[key].is_string()) return "";
    return body[key].get<std::string>();
  }
};

// Sends a request the way the client does: the pairs in the query of a GET,
// else as a form body; the cookies in one "Cookie" field.
Reply send(RefServer& server,
           const std::string& method,
           const std::string& path,
           const Pairs& pairs,
           const std::string& cookie = {},
           bool pairsInQuery = false) {
  // A new client for each call means a new connection for each call. Tests that need several
  // requests on one connection therefore use a client of their own. The read time-out turns a
  // reply that never comes into a failed Reply instead of a hanging test.
  httplib::Client client("127.0.0.1", server.port());
  client.set_read_timeout(std::chrono::seconds(10));
  httplib::Headers headers;
  if (!cookie.empty()) headers.emplace("Cookie", cookie);
  const std::string form = formOf(pairs);
  // The path may carry a query of its own, but then `pairs` must be empty, since a second "?"
  // would be added here otherwise. This text is built for every request and left unused by a POST
  // that sends its pairs as a form.
  const std::string query = path + (form.empty() ? "" : "?" + form);
  // A row whose body is raw content takes its pairs in the query.
  httplib::Result result =
      method == "GET" ? client.Get(query.c_str(), headers)
      : pairsInQuery  ? client.Post(query.c_str(), headers, "", "application/octet-stream")
                      : client.Post(path.c_str(), headers, form, "application/x-www-form-urlencoded");
  Reply reply;
  // An unset result means that no complete reply was read, for instance because the connection was
  // closed or the time-out ran out. An HTTP error status is not such a case: it is a normal reply
  // with its status and body.
  if (!result) {
    reply.failed = true;
    return reply;
  }
  reply.status = result->status;
  reply.headers = result->headers;
  // The last argument turns exceptions off, so an HTML page, an empty body or a cut JSON text
  // gives a discarded value and the test can report the status it came with.
  reply.body = json::parse(result->body, nullptr, false);
  return reply;
}

// A reply may set several cookies, each in a "Set-Cookie" field of its own, so the whole range is
// searched and the first match wins. The "=" is part of the comparison, so that asking for "S"
// does not match a longer name starting with it. "S=abc; Path=/" gives "abc"; without a ";" the
// find answers npos and the rest of the text is taken.
std::string cookieValue(const httplib::Headers& headers, const std::string& name) {
  auto range = headers.equal_range("Set-Cookie");
  for (auto it = range.first; it != range.second; ++it) {
    if (it->second.starts_with(name + "=")) {
      auto value = it->second.substr(name.size() + 1);
      return value.substr(0, value.find(';'));
    }
  }
  return "";
}

// What later requests need from a login: `session` goes into the cookie, `csrf` into the "S" pair.
// A server of the public edition sets no "S" cookie, so `csrf` is empty there.
struct Login {
  std::string session;
  std::string csrf;
};

// A folder listing's keys as the Files tab sends them, each of `changed`
// with its value there instead.
Pairs listingPairs(const Pairs& changed = {}) {
  // These keys with these values are a complete listing request. A changed key keeps its place in
  // the order and a key not yet present is appended, so no key appears twice unless the caller
  // adds it. "S" is not among them and has to be appended by the caller.
  Pairs pairs = {{"include_deleted", "false"}, {"list", "true"}, {"with_seed", "false"},
                 {"limit", "50"},             {"content_type", ""}, {"offset", "0"}};
  for (const auto& change : changed) {
    auto found = std::find_if(pairs.begin(), pairs.end(), [&](const auto& pair) { return pair.first == change.first; });
    if (found != pairs.end()) {
      found->second = change.second;
    } else {
      pairs.push_back(change);
    }
  }
  return pairs;
}

// Checks with EXPECT rather than ASSERT because it returns a value. After a failed login the
// caller goes on with empty texts, and its later failures follow from the first one. "S" is sent
// empty in the private edition, since no session exists yet that could have given a CSRF text.
Login logIn(RefServer& server) {
  Pairs pairs = {{"user_slug", "demo"}, {"password", "demo-password"}};
  if (server.edition() == RefEdition::Private) pairs.emplace_back("S", "");
  Reply reply = send(server, "POST", "/v2/user/login", pairs);
  EXPECT_EQ(reply.status, 200) << reply.body.dump();
  return {cookieValue(reply.headers, "X-VANTOR-SESS-ID"), cookieValue(reply.headers, "S")};
}

// A value each parameter of the table takes: one of its kind, the demo
// account for a login's user.
std::string sampleValue(const qktest::RefParameter& parameter) {
  // A login has to name an existing account, and an example of the parameter's kind alone need not
  // be one. "demo" is the user that the server's default options let log in.
  if (parameter.name == "user_slug" || parameter.name == "loginkey") return "demo";
  return parameter.kind().example();
}

// Compares what identifies an endpoint and leaves the parameters out. Two rows that agree here and
// differ in their parameters are thus two forms of one endpoint. Two rows without an edition
// compare as equal too.
bool sameEndpoint(const RefEndpoint& a, const RefEndpoint& b) {
  return a.name == b.name && a.method == b.method && a.path == b.path && a.edition == b.edition;
}

// Whether another row is a form of the endpoint: its refusals then name
// the parameter of whichever form the request came closest to.
bool hasOtherForms(const RefEndpoint& endpoint) {
  // The endpoint's own row is counted as well, so one match means a single form and two or more
  // mean that others exist.
  int forms = 0;
  for (const auto& row : qktest::refEndpoints()) forms += sameEndpoint(row, endpoint);
  return forms > 1;
}

// Whether another form of the endpoint takes the parameters, a last CSRF
// pair aside.
bool anotherFormKeeps(const RefEndpoint& endpoint, Pairs pairs) {
  // `pairs` is taken by value so that the CSRF pair can be dropped here without changing the
  // caller's list, which is sent afterwards.
  if (!pairs.empty() && pairs.back().first == "S") pairs.pop_back();
  for (const auto& row : qktest::refEndpoints()) {
    // A row is told from its other forms by its address. The endpoint passed in must therefore be
    // a reference to an element of the table; a copy of it would be found as "another" form and
    // match itself.
    if (&row != &endpoint && sameEndpoint(row, endpoint) && qktest::refKeepsForm(row, pairs))
      return true;
  }
  return false;
}

// Runs each of its tests once against a private and once against a public server. The edition
// comes in through the options, so it is settled before the server starts, and helpers that depend
// on it ask GetParam().
class EditionTest : public qktest::RefServerTest, public testing::WithParamInterface<RefEdition> {
 protected:
  RefServer::Options serverOptions() const override {
    RefServer::Options options;
    options.edition = GetParam();
    return options;
  }

  // The parameters of a request that keeps every rule of the row, the CSRF
  // pair last in the private edition; without `left`, or with its value
  // replaced by `value`.
  Pairs validPairs(const RefEndpoint& endpoint,
                   const Login& login,
                   const std::string& left = {},
                   const std::optional<std::string>& value = std::nullopt) {
    // `left` is looked at before the presence rule. With a `value` the named parameter is
    // therefore sent even if the row makes it optional, which lets a test give a wrong value to
    // any parameter it finds. Without a `value` it is left out. Other parameters are sent if they
    // are Required or Present and skipped otherwise.
    Pairs pairs;
    for (const auto& parameter : endpoint.parameters) {
      if (parameter.name == left) {
        if (value) pairs.emplace_back(parameter.name, *value);
        continue;
      }
      if (parameter.presence == RefPresence::Required ||
          parameter.presence == RefPresence::Present) {
        pairs.emplace_back(parameter.name, sampleValue(parameter));
      }
    }
    // Added after the loop so that it is the last pair. An endpoint that needs no session is sent
    // an empty text, as there is no session whose CSRF text it could be compared with.
    if (GetParam() == RefEdition::Private && endpoint.csrf)
      pairs.emplace_back("S", endpoint.needsSession ? login.csrf : "");
    return pairs;
  }
  // Rows that take a file path get the folder "/Documents" appended to their fixed part, and the
  // "/" at the end where the row asks for one.
  static std::string path(const RefEndpoint& endpoint) {
    return endpoint.fullPath() + (endpoint.takesFilePath ? "/Documents" : "") +
           (endpoint.filePathEndsInSlash ? "/" : "");
  }
  // A row without an edition belongs to both.
  static bool served(const RefEndpoint& endpoint) {
    return !endpoint.edition || *endpoint.edition == GetParam();
  }
};

// Starts from a request that keeps the rules of its row and breaks one rule at a time, so that
// each refusal has a single cause. The expectations come from the row: whether it needs a session,
// which parameters it requires, whether it checks the CSRF pair. Whatever a handler keeps from an
// earlier row is still there for the next, since one server and one login serve the whole walk.
TEST_P(EditionTest, EveryEndpointChecksSessionCSRFAndParametersByItsRow) {
  const Login login = logIn(server());
  const std::string cookie = "X-VANTOR-SESS-ID=" + login.session + ";language=en";
  for (const auto& endpoint : qktest::refEndpoints()) {
    // Logging out would close the session that the rows after it use, so that endpoint is left out
    // of the walk. Rows of the other edition are left out as well.
    if (!served(endpoint) || endpoint.name == "user.logout") continue;
    SCOPED_TRACE(endpoint.name);
    const std::string target = path(endpoint);
    auto sendByRow = [&](RefServer& server, const std::string& method, const std::string& to,
                         const Pairs& pairs, const std::string& cookies = {}) {
      return send(server, method, to, pairs, cookies, endpoint.parametersInQuery);
    };

    // Within the rules: the handler answers.
    Reply good = sendByRow(server(), endpoint.method, target, validPairs(endpoint, login), cookie);
    // No status is demanded of a valid request. The sample values need not name anything the
    // server holds, so the handler may answer with an error of its own; what counts is that none
    // of the three checks before it refused the request.
    ASSERT_FALSE(good.failed);
    EXPECT_NE(good.field("code"), "invalid parameter") << good.body.dump();
    EXPECT_NE(good.field("code"), "csrf") << good.body.dump();
    EXPECT_NE(good.field("code"), "Invalid session") << good.body.dump();
    // The record names the row the request was matched to. This catches a path that is answered
    // properly but by another row.
    EXPECT_EQ(server().lastRequest()->endpoint, endpoint.name);

    if (endpoint.needsSession) {
      // The same pairs without the cookie, so the missing session is the one thing wrong.
      Reply anonymous = sendByRow(server(), endpoint.method, target, validPairs(endpoint, login));
      EXPECT_EQ(anonymous.status, 401);
      EXPECT_EQ(anonymous.field("type"), "error");
      EXPECT_EQ(anonymous.field("code"), "Invalid session");
    }
    // With a single form the refusal must name exactly the parameter at fault. With several forms
    // the server may measure the request against another one, so the name is not checked.
    const bool oneForm = !hasOtherForms(endpoint);
    for (const auto& parameter : endpoint.parameters) {
      if (parameter.presence != RefPresence::Required && parameter.presence != RefPresence::Present)
        continue;
      // The key is left out altogether, not sent empty. Present parameters are treated like
      // Required ones here: both have to be in the request.
      const Pairs without = validPairs(endpoint, login, parameter.name);
      Reply missing = sendByRow(server(), endpoint.method, target, without, cookie);
      // Without it, the request may be one of another form: that form's.
      if (anotherFormKeeps(endpoint, without)) {
        EXPECT_NE(missing.field("code"), "invalid parameter") << parameter.name;
        continue;
      }
      EXPECT_EQ(missing.status, 400) << parameter.name;
      EXPECT_EQ(missing.field("code"), "invalid parameter") << parameter.name;
      if (oneForm) {
        EXPECT_EQ(missing.field("message"), parameter.name);
      }
    }
    Pairs unknown = validPairs(endpoint, login);
    // The unknown key goes to the front. At the end it would displace "S" as the last pair, and in
    // the private edition the request could be refused for its CSRF pair instead.
    unknown.insert(unknown.begin(), {"no_such_key", "1"});
    Reply refused = sendByRow(server(), endpoint.method, target, unknown, cookie);
    EXPECT_EQ(refused.field("code"), "invalid parameter");
    if (oneForm) {
      EXPECT_EQ(refused.field("message"), "no_such_key");
    }

    Pairs withoutCSRF = validPairs(endpoint, login);
    if (GetParam() == RefEdition::Private && endpoint.csrf) {
      // validPairs put "S" last under the same condition as this branch, so pop_back removes
      // exactly that pair.
      withoutCSRF.pop_back();
      Reply refused = sendByRow(server(), endpoint.method, target, withoutCSRF, cookie);
      EXPECT_EQ(refused.status, 403);
      EXPECT_EQ(refused.field("code"), "csrf");
      if (endpoint.needsSession) {
        // A text that belongs to no session is refused like a missing one. Rows without a session
        // are not tried, because there is nothing their "S" would have to equal.
        Pairs stale = validPairs(endpoint, login);
        stale.back().second = "stale";
        EXPECT_EQ(sendByRow(server(), endpoint.method, target, stale, cookie).field("code"), "csrf");
      }
      // "S" must come last, but where an address a view loads holds it.
      if (!withoutCSRF.empty() && !endpoint.csrfAnywhere) {
        // Rotating the reversed range by one moves the last pair to the front: a, b, S becomes S,
        // a, b. With "S" as the sole pair the rotation would change nothing, which is why the
        // condition above asks for others.
        Pairs early = validPairs(endpoint, login);
        std::rotate(early.rbegin(), early.rbegin() + 1, early.rend());
        EXPECT_EQ(sendByRow(server(), endpoint.method, target, early, cookie).field("code"), "csrf");
      }
    } else {
      // In the public edition, and on a row that has no CSRF check, "S" is a key like any other
      // that the row does not know, and the refusal names it.
      withoutCSRF.emplace_back("S", "x");
      EXPECT_EQ(sendByRow(server(), endpoint.method, target, withoutCSRF, cookie).field("message"), "S");
    }
  }
}

// A value of the wrong type, out of range or outside its choices is refused
// as a missing one is, on every row; RefValueTest covers each kind's forms.
TEST_P(EditionTest, EveryEndpointRefusesAValueNotOfItsParametersKind) {
  // One login serves all rows, which works because each request sent here is refused and logout is
  // skipped.
  const Login login = logIn(server());
  const std::string cookie = "X-VANTOR-SESS-ID=" + login.session;
  size_t checked = 0;
  for (const auto& endpoint : qktest::refEndpoints()) {
    if (!served(endpoint) || endpoint.name == "user.logout") continue;
    SCOPED_TRACE(endpoint.name);
    for (const auto& parameter : endpoint.parameters) {
      // Parameters the row marks Absent, and kinds that offer no counterexample, are passed over.
      // For the others the first counterexample is sent, in the place the row gives the parameter,
      // while the rest of the request stays valid.
      const auto refusedValues = parameter.kind().counterexamples();
      if (parameter.presence == RefPresence::Absent || refusedValues.empty()) continue;
      SCOPED_TRACE(parameter.name + "=" + refusedValues.front());
      Reply refused = send(server(), endpoint.method, path(endpoint),
                           validPairs(endpoint, login, parameter.name, refusedValues.front()),
                           cookie, endpoint.parametersInQuery);
      EXPECT_EQ(refused.status, 400);
      EXPECT_EQ(refused.field("type"), "error");
      EXPECT_EQ(refused.field("code"), "invalid parameter");
      if (!hasOtherForms(endpoint)) {
        EXPECT_EQ(refused.field("message"), parameter.name);
      }
      ++checked;
    }
  }
  // The loop skips a good deal, so this makes sure that it did not skip everything and pass
  // without sending a request.
  EXPECT_GT(checked, 0u);
}

// Follows one session through its life: login, use, logout, refusal. The calls build on each
// other, so the steps cannot be reordered. The session id has to arrive twice, as a cookie and as
// a field of the body, with the same text.
TEST_P(EditionTest, ALoginOpensASessionThatLaterRequestsUseAndLogoutCloses) {
  Pairs pairs = {{"user_slug", "demo"}, {"password", "demo-password"}};
  if (GetParam() == RefEdition::Private) pairs.emplace_back("S", "");
  Reply login = send(server(), "POST", "/v2/user/login", pairs);
  ASSERT_EQ(login.status, 200);
  const std::string session = cookieValue(login.headers, "X-VANTOR-SESS-ID");
  const std::string csrf = cookieValue(login.headers, "S");
  EXPECT_FALSE(session.empty());
  EXPECT_EQ(login.body.value("X-VANTOR-SESS-ID", ""), session);
  EXPECT_EQ(login.body.value("user_slug", ""), "demo");
  EXPECT_EQ(login.body.value("user_id", ""), "10001");
  // Holds in both directions: the private edition must set the "S" cookie and the public one must
  // not.
  EXPECT_EQ(csrf.empty(), GetParam() == RefEdition::Public);

  const std::string cookie = "X-VANTOR-SESS-ID=" + session;
  // Adds the pair in the edition that asks for it and returns the pairs unchanged otherwise. It
  // takes a copy, so the lists passed in can be used again.
  auto csrfPair = [&](Pairs p) {
    if (GetParam() == RefEdition::Private) p.emplace_back("S", csrf);
    return p;
  };
  Reply listing =
      send(server(), "GET", "/v2/metadata/datahalvex", csrfPair(listingPairs()), cookie);
  ASSERT_EQ(listing.status, 200) << listing.body.dump();
  EXPECT_EQ(listing.body.value("path", ""), "/");
  ASSERT_TRUE(listing.body["content"].is_array());
  EXPECT_EQ(listing.body["content"].size(), 2u);
  // With "list" set to "false" the reply describes the entry itself instead of the contents of a
  // folder.
  const Pairs entryOnly = listingPairs({{"list", "false"}});
  Reply file = send(server(), "GET", "/v2/metadata/datahalvex/readme.txt", csrfPair(entryOnly), cookie);
  // The fallback is the opposite of the expected value, so a reply without the field fails too. In
  // the same way the fallback 0 below differs from the file's 11 bytes, the length of "hello
  // world".
  EXPECT_EQ(file.body.value("is_dir", true), false);
  EXPECT_EQ(file.body.value("bytes", 0), 11);
  Reply missing = send(server(), "GET", "/v2/metadata/datahalvex/none", csrfPair(entryOnly), cookie);
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(missing.body.value("type", ""), "error");

  // The cookie is sent again unchanged after this call. Its refusal shows that the server forgot
  // the session, rather than merely telling the client to drop the cookie.
  Reply logout = send(server(), "POST", "/v2/user/logout", csrfPair({}), cookie);
  EXPECT_EQ(logout.status, 200);
  EXPECT_EQ(send(server(), "GET", "/v2/region/get", csrfPair({}), cookie).body.value("code", ""),
            "Invalid session");
}

TEST_P(EditionTest, AWrongPasswordIsAServiceError) {
  // This login has its own key for the user and a longer list of keys than the plain one. They are
  // all given, so that the wrong password is the one reason left for a refusal. The status is 401
  // as for a missing session, so the code is what tells the two apart.
  Pairs pairs = {{"loginkey", "demo"}, {"password", "nope"}, {"loginType", "0"},
                 {"captcha", ""},      {"uuid", "u"},        {"device_name", ""}};
  if (GetParam() == RefEdition::Private) pairs.emplace_back("S", "");
  Reply reply = send(server(), "POST", "/v2/user/login_new", pairs);
  EXPECT_EQ(reply.status, 401);
  EXPECT_EQ(reply.body.value("type", ""), "error");
  EXPECT_EQ(reply.body.value("code", ""), "login failed");
  EXPECT_TRUE(reply.body.contains("request_id"));
}

INSTANTIATE_TEST_SUITE_P(Editions,
                         EditionTest,
                         testing::Values(RefEdition::Private, RefEdition::Public),
                         [](const auto& info) {
                           // The text becomes the last part of the test's name, where GoogleTest
                           // accepts letters, digits and underscores.
                           return info.param == RefEdition::Private ? "Private" : "Public";
                         });

// Encrypts as a login client does: RSA with PKCS#1 v1.5 padding, then Base64. The text is
// encrypted in one piece, so it must fit a single RSA block less the padding. The padding is
// random, so the same password gives another text each time and results cannot be compared with a
// fixed value.
std::string encryptUnder(const std::string& publicPem, const std::string& plain) {
  BIO* bio = BIO_new_mem_buf(publicPem.data(), static_cast<int>(publicPem.size()));
  EVP_PKEY* key = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
  BIO_free(bio);
  EVP_PKEY_CTX* context = EVP_PKEY_CTX_new(key, nullptr);
  EVP_PKEY_encrypt_init(context);
  EVP_PKEY_CTX_set_rsa_padding(context, RSA_PKCS1_PADDING);
  // OpenSSL is asked twice. The first call, without an output buffer, reports the largest size the
  // result can have; the second writes the result and sets `length` to the bytes really used,
  // which the Base64 step then takes.
  size_t length = 0;
  EVP_PKEY_encrypt(context, nullptr, &length, reinterpret_cast<const unsigned char*>(plain.data()),
                   plain.size());
  std::vector<unsigned char> cipher(length);
  EVP_PKEY_encrypt(context, cipher.data(), &length,
                   reinterpret_cast<const unsigned char*>(plain.data()), plain.size());
  EVP_PKEY_CTX_free(context);
  EVP_PKEY_free(key);
  // Base64 turns each started group of 3 bytes into 4 characters, and EVP_EncodeBlock adds a
  // closing zero byte. For 256 bytes that is 4 * 86 + 1 = 345. The zero byte is needed below,
  // where the buffer is read as a C string.
  std::vector<unsigned char> text(4 * ((length + 2) / 3) + 1);
  EVP_EncodeBlock(text.data(), cipher.data(), static_cast<int>(length));
  return reinterpret_cast<char*>(text.data());
}

// Gives the tests below a suite of their own on the fixture's unchanged options. They count on a
// private-edition server: "S" pairs and the public key endpoint run through them.
class PrivateServerTest : public qktest::RefServerTest {};

TEST_F(PrivateServerTest, TheDomainLoginTakesThePasswordEncryptedUnderThePublicKey) {
  Reply key = send(server(), "GET", "/v2/system/get_publickey", {{"S", ""}});
  ASSERT_EQ(key.status, 200);
  const std::string pem = key.body.value("public_key", "");
  ASSERT_NE(pem.find("BEGIN PUBLIC KEY"), std::string::npos);

  // Compared with logIn this adds "bind_type" and "timesid", and with these keys the password has
  // to come encrypted. The three results below keep the causes apart: the right password, a wrong
  // one that decrypts, and a text that does not decrypt at all, which has a code of its own.
  auto login = [&](const std::string& password) {
    return send(server(), "POST", "/v2/user/login",
                {{"user_slug", "demo"},
                 {"password", password},
                 {"bind_type", "false"},
                 {"timesid", ""},
                 {"S", ""}});
  };
  EXPECT_EQ(login(encryptUnder(pem, "demo-password")).status, 200);
  EXPECT_EQ(login(encryptUnder(pem, "other")).body.value("code", ""), "login failed");
  EXPECT_EQ(login("demo-password").body.value("code", ""), "password decrypt failed");
}

// Each form rewrites a JSON reply as a real server may write it, and keeps
// a file's bytes as they are.
TEST(RefReplyFormTest, EachFormRewritesJSONRepliesOnly) {
  using qktest::RefReplyForm;
  // Each value is there for some form to change or to leave alone. "1007" may become a number, but
  // "007" may not, because a number would lose its zeros. The empty list, the empty object and the
  // empty object inside "rows" keep the forms apart that treat empty values differently.
  const json body = {{"flag", true},     {"off", false},   {"n", 12},  {"x", 1.5},
                     {"id", "1007"},     {"zip", "007"},   {"name", "a"},
                     {"rows", json::array({json::object(), json{{"k", "1"}}})},
                     {"none", json::array()}, {"nested", json::object()}};
  // One form with what it must make of `body`. The cookie attributes have a default because a
  // single form changes them.
  struct Case {
    RefReplyForm form;
    std::string contentType;
    // The reply read back; for KeysReordered, its text's first key too.
    json expected;
    std::string cookieAttributes = "; Path=/";
  };
  // The expected replies are copies of `body` with just the affected values set. Anything a form
  // changes beyond that makes the comparison below fail.
  json booleansAsNumbers = body;
  booleansAsNumbers["flag"] = 1;
  booleansAsNumbers["off"] = 0;
  json booleansAsTexts = body;
  booleansAsTexts["flag"] = "true";
  booleansAsTexts["off"] = "false";
  json booleansAsWords = body;
  booleansAsWords["flag"] = "YES";
  booleansAsWords["off"] = "NO";
  json numbersAsTexts = body;
  numbersAsTexts["n"] = "12";
  numbersAsTexts["x"] = "1.5";
  json digitsAsNumbers = body;
  // Digit texts are converted at any depth, so the "1" inside the second row changes along with
  // "id", while "zip" stays a text.
  digitsAsNumbers["id"] = 1007;
  digitsAsNumbers["rows"][1]["k"] = 1;
  json nulls = body;
  // This form covers empty objects as well as empty lists, also inside a list: the first row
  // becomes null. The next two forms touch the empty list alone and leave "nested" and the empty
  // row as they are.
  nulls["rows"][0] = nullptr;
  nulls["none"] = nullptr;
  nulls["nested"] = nullptr;
  json emptyObjects = body;
  emptyObjects["none"] = json::object();
  json emptiesLeftOut = body;
  emptiesLeftOut.erase("none");
  json reordered = body;
  // The extra field is expected in the top object and in both objects of the list. "nested" gets
  // none, so an object held directly as a value stays as it was.
  reordered["x_unknown_field"] = {{"note", json::array({1, "a", true})}};
  reordered["rows"][0]["x_unknown_field"] = reordered["x_unknown_field"];
  reordered["rows"][1]["x_unknown_field"] = reordered["x_unknown_field"];
  const std::string json_ = "application/json; charset=utf-8";
  const Case cases[] = {
      {RefReplyForm::Plain, json_, body},
      {RefReplyForm::OctetStream, "application/octet-stream", body},
      {RefReplyForm::NoContentType, "", body},
      {RefReplyForm::HTMLContentType, "text/html; charset=utf-8", body},
      {RefReplyForm::BooleansAsNumbers, json_, booleansAsNumbers},
      {RefReplyForm::BooleansAsTexts, json_, booleansAsTexts},
      {RefReplyForm::BooleansAsWords, json_, booleansAsWords},
      {RefReplyForm::NumbersAsTexts, json_, numbersAsTexts},
      {RefReplyForm::DigitTextsAsNumbers, json_, digitsAsNumbers},
      {RefReplyForm::NullForEmpty, json_, nulls},
      {RefReplyForm::EmptyListsAsObjects, json_, emptyObjects},
      {RefReplyForm::EmptyListsLeftOut, json_, emptiesLeftOut},
      {RefReplyForm::KeysReordered, json_, reordered},
      {RefReplyForm::RicherCookies, json_, body,
       "; Path=/; Max-Age=86400; Expires=Thu, 31 Dec 2037 23:55:55 GMT; HttpOnly; SameSite=Lax"},
      {RefReplyForm::ShortPages, json_, body},
  };
  // A form added to the enumeration without a case here fails at once, instead of going untested.
  ASSERT_EQ(std::size(cases), qktest::allRefReplyForms().size());
  for (const Case& c : cases) {
    SCOPED_TRACE(qktest::refReplyFormName(c.form));
    // The name of a form must lead back to the same form, so that a name given as text picks the
    // form it stands for.
    EXPECT_EQ(qktest::refReplyFormNamed(qktest::refReplyFormName(c.form)), c.form);
    qktest::RefReply reply;
    reply.body = body;
    qktest::applyRefReplyForm(c.form, reply);
    EXPECT_EQ(reply.contentType, c.contentType);
    EXPECT_EQ(reply.cookieAttributes, c.cookieAttributes);
    // A form may write the reply's text itself, as one that changes the order of keys must. The
    // text is then what is sent and what has to be compared; otherwise the JSON value still
    // stands.
    const json read = reply.rawBody ? json::parse(*reply.rawBody) : reply.body;
    // Comparing JSON values ignores the order of keys, as objects are kept sorted by key. A
    // changed order therefore does not show here, and the check on the raw text below is needed.
    EXPECT_EQ(read, c.expected);
    if (c.form == RefReplyForm::KeysReordered) {
      ASSERT_TRUE(reply.rawBody);
      EXPECT_TRUE(reply.rawBody->starts_with("{\"x_unknown_field\":{\"note\":[1,\"a\",true]},\"zip\":\"007\",\"x\":1.5,"))
          << *reply.rawBody;
    }
    // A file's bytes, and a reply that is no JSON, stay as they are.
    qktest::RefReply file;
    file.rawBody = "\x01\x02";
    file.contentType = "application/octet-stream";
    qktest::applyRefReplyForm(c.form, file);
    EXPECT_EQ(file.rawBody, "\x01\x02");
    EXPECT_EQ(file.contentType, "application/octet-stream");
  }
  EXPECT_FALSE(qktest::refReplyFormNamed("no-such-form"));
}

// On the wire: the form chosen reaches every JSON reply.
TEST_F(PrivateServerTest, TheChosenReplyFormReachesTheWire) {
  // The form is changed on the running server and holds for the replies after it, so no restart is
  // needed between the steps.
  const Login login = logIn(server());
  const std::string cookie = "X-VANTOR-SESS-ID=" + login.session;
  auto raw = [&](const std::string& target) {
    httplib::Client client("127.0.0.1", server().port());
    httplib::Headers headers{{"Cookie", cookie}};
    return client.Get(target.c_str(), headers);
  };
  server().setReplyForm(qktest::RefReplyForm::NoContentType);
  auto key = raw("/v2/system/get_publickey?S=" + login.csrf);
  ASSERT_TRUE(key);
  EXPECT_EQ(key->get_header_value("Content-Type"), "");
  // A client that goes by the content type alone would not take this reply for JSON, yet the body
  // still reads as such.
  EXPECT_NE(json::parse(key->body, nullptr, false).value("public_key", ""), "");

  server().setReplyForm(qktest::RefReplyForm::RicherCookies);
  Reply again = send(server(), "POST", "/v2/user/login",
                     {{"user_slug", "demo"}, {"password", "demo-password"}, {"S", ""}});
  bool richer = false;
  // Walks over each "Set-Cookie" field, as the login sets more than one cookie. One with the
  // longer attributes is enough.
  for (auto [it, end] = again.headers.equal_range("Set-Cookie"); it != end; ++it) {
    richer = richer || it->second.find("; HttpOnly; SameSite=Lax") != std::string::npos;
  }
  EXPECT_TRUE(richer);

  server().setReplyForm(qktest::RefReplyForm::Plain);
}

// What a real server refuses, it refuses naming why: a path percent-encoded
// in Latin-1, not UTF-8; a form under another content type.
TEST_F(PrivateServerTest, ARequestItCannotReadIsRefusedNamingWhy) {
  // The cookie is valid throughout, so a refusal cannot come from the session.
  const Login login = logIn(server());
  const httplib::Headers cookie{{"Cookie", "X-VANTOR-SESS-ID=" + login.session}};
  httplib::Client client("127.0.0.1", server().port());
  // The byte E9 opens a three-byte sequence in UTF-8, and no fitting bytes follow it in either
  // path. The second path matches no endpoint and is still refused as unreadable rather than as
  // not found, so the encoding is checked before the routing.
  for (const char* target : {"/v2/metadata/datahalvex/caf%E9.txt?S=", "/v2/nowhere/%E9t%E9"}) {
    SCOPED_TRACE(target);
    auto latin = client.Get(target, cookie);
    ASSERT_TRUE(latin);
    EXPECT_EQ(latin->status, 400);
    const json body = json::parse(latin->body, nullptr, false);
    EXPECT_EQ(body.value("code", ""), "invalid path");
    // The message has to show the path as it was sent, escapes included and without the query,
    // because the decoded bytes could not be written into a JSON text.
    const std::string path = std::string(target).substr(0, std::string(target).find('?'));
    EXPECT_NE(body.value("message", "").find(path), std::string::npos) << latin->body;
  }
  // The same path in UTF-8 is read (and found wanting its pairs).
  auto utf8 = client.Get("/v2/metadata/datahalvex/caf%C3%A9.txt?S=" + login.csrf, cookie);
  ASSERT_TRUE(utf8);
  EXPECT_EQ(json::parse(utf8->body, nullptr, false).value("code", ""), "invalid parameter") << utf8->body;

  struct Sent {
    const char* type;
    int status;
    const char* named;  // in the message; "" for a form read
  };
  // The order matters. The last request is taken and logs the session out, while the two before it
  // are refused and leave it open. A charset after the form type does no harm, but a refused type
  // is named with its parameters.
  const Sent sents[] = {
      {"text/plain", 415, "text/plain"},
      {"application/json; charset=utf-8", 415, "application/json; charset=utf-8"},
      {"application/x-www-form-urlencoded; charset=UTF-8", 200, ""},
  };
  for (const Sent& sent : sents) {
    SCOPED_TRACE(sent.type);
    auto reply = client.Post("/v2/user/logout", cookie, "S=" + login.csrf, sent.type);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, sent.status) << reply->body;
    const json body = json::parse(reply->body, nullptr, false);
    if (*sent.named) {
      EXPECT_EQ(body.value("code", ""), "unsupported content type");
      EXPECT_NE(body.value("message", "").find(sent.named), std::string::npos) << reply->body;
    }
  }
}

// Each refusal is the service's error reply naming why, whole: never an
// empty body, never cut to a range the request asked of a file's bytes.
TEST_F(PrivateServerTest, EachRefusalNamesWhyInAWholeErrorReply) {
  // Each case is refused, so none of the logouts among them takes effect and one session lasts for
  // the whole table. A case sent with valid pairs would end that.
  const Login login = logIn(server());
  // Puts a folder into the file tree that the demo content does not have, with a neid of its own.
  // The saves below are then refused for their parameters and not for a missing folder. The null
  // value returned is simply the answer of updateState.
  server().updateState("files", [](json& files) {
    files["/Shared"] = {{"neid", "70"}, {"is_dir", true}, {"bytes", 0}};
    return json();
  });
  server().setState(qktest::kRefGrantsKey, {{"next_id", 1}});
  const std::string form = "application/x-www-form-urlencoded";
  // Encoded because it goes into a form body as a value: quotes, colons and commas become escapes,
  // while the brackets are left as they are.
  const std::string grant = encodeComponent(
      R"([{"agent_id":"10003","agent_type":"user","privilege_id":"3003","grant_type":"0"}])");
  // `method` to `headers` are what goes over the wire, `status`, `code` and `named` what has to
  // come back. An empty `contentType` means that the field is not sent.
  struct Refusal {
    const char* name;
    std::string method, target, body, contentType;
    httplib::Headers headers;
    int status;
    const char* code;
    const char* named;  // in the message
  };
  const Refusal refusals[] = {
      {"a form value percent-encoded in Latin-1", "POST", "/v2/user/logout", "words=caf%E9&S=" + login.csrf,
       form, {}, 400, "invalid parameter", "\"words\""},
      {"a grants save naming no file", "POST", "/v2/auth/batch_create/datahalvex/Shared",
       "path_type=ent&entry_infos=" + grant + "&S=" + login.csrf, form, {}, 400, "invalid parameter", "neid"},
      {"a grants save whose neid names nothing", "POST", "/v2/auth/batch_create/datahalvex/Shared",
       "path_type=ent&neid=99999&entry_infos=" + grant + "&S=" + login.csrf, form, {}, 404, "file not found",
       "99999"},
      {"a refusal asked for a range", "GET", "/v2/metadata/datahalvex/caf%E9.txt?S=" + login.csrf, "", "",
       {{"Range", "bytes=0-9"}}, 400, "invalid path", "caf%E9"},
      {"an unknown endpoint asked for a range", "GET", "/v2/nowhere", "", "", {{"Range", "bytes=0-9"}}, 404,
       "not found", "/v2/nowhere"},
      {"a multipart form", "POST", "/v2/user/logout",
       "--b\r\nContent-Disposition: form-data; name=\"S\"\r\n\r\n" + login.csrf + "\r\n--b--\r\n",
       "multipart/form-data; boundary=b", {}, 415, "unsupported content type", "multipart/form-data"},
      {"a multipart form that does not read", "POST", "/v2/user/logout", "garbage",
       "multipart/form-data; boundary=b", {}, 415, "unsupported content type", "multipart/form-data"},
      {"a PUT of the listing", "PUT", "/v2/metadata/datahalvex/Shared?S=" + login.csrf, "", "", {}, 405,
       "method not allowed", "GET"},
  };
  httplib::Client client("127.0.0.1", server().port());
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.name);
    httplib::Headers headers = refusal.headers;
    headers.emplace("Cookie", "X-VANTOR-SESS-ID=" + login.session);
    // The request is put together by hand because the client's own calls for a method would add
    // fields of their own, and some of these cases depend on a field being absent.
    httplib::Request request;
    request.method = refusal.method;
    request.path = refusal.target;
    request.headers = headers;
    request.body = refusal.body;
    if (!refusal.contentType.empty()) request.set_header("Content-Type", refusal.contentType);
    // A PUT of nothing carries neither a length nor a chunked body.
    if (!refusal.body.empty()) request.set_header("Content-Length", std::to_string(refusal.body.size()));
    auto reply = client.send(request);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, refusal.status) << reply->body;
    const json body = json::parse(reply->body, nullptr, false);
    // A body cut to the ten bytes asked for would not parse, so this shows that it came whole. It
    // also has to come before the value() calls below, which throw for anything but an object.
    ASSERT_TRUE(body.is_object()) << "not whole: " << reply->body;
    EXPECT_EQ(body.value("type", ""), "error");
    EXPECT_EQ(body.value("code", ""), refusal.code);
    EXPECT_NE(body.value("message", "").find(refusal.named), std::string::npos) << reply->body;
    // A reply that was treated as part of a file would carry this field.
    EXPECT_FALSE(reply->has_header("Content-Range"));
  }
  // The refused saves changed nothing.
  EXPECT_FALSE(server().state(qktest::kRefGrantsKey).contains("/Shared"));
}

TEST_F(PrivateServerTest, RecordsWhatEachRequestCarried) {
  // What counts is the record and not the reply, which is not looked at. The request is recorded
  // with its query, its body as sent and the decoded pairs side by side.
  httplib::Client client("127.0.0.1", server().port());
  client.Post("/v2/user/login?x=1",
              {{"Cookie", "language=en; X-VANTOR-TFA-ID=t1"}, {"User-Agent", "UA"}},
              "user_slug=demo&password=a%26b%3Dc%20d%25&hashes[]=1&hashes[]=2&S=",
              "application/x-www-form-urlencoded");
  auto seen = server().lastRequest();
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->method, "POST");
  EXPECT_EQ(seen->path, "/v2/user/login");
  EXPECT_EQ(seen->rawQuery, "x=1");
  EXPECT_EQ(seen->body, "user_slug=demo&password=a%26b%3Dc%20d%25&hashes[]=1&hashes[]=2&S=");
  // The escapes of "a%26b%3Dc%20d%25" are decoded after the body was split into pairs. In the
  // other order the "&" and "=" inside the password would be taken for separators.
  EXPECT_EQ(seen->parameter("password"), "a&b=c d%");
  EXPECT_EQ(seen->parameterValues("hashes[]"), (std::vector<std::string>{"1", "2"}));
  // The order of the form is kept and an empty value is still a pair; the CSRF rule needs both.
  // The header below is found although it is asked for in other letter case than it was sent.
  EXPECT_EQ(seen->form.back(), (std::pair<std::string, std::string>{"S", ""}));
  EXPECT_EQ(seen->cookie("language"), "en");
  EXPECT_EQ(seen->cookie("X-VANTOR-TFA-ID"), "t1");
  EXPECT_EQ(seen->header("user-agent"), "UA");
  EXPECT_EQ(seen->endpoint, "user.login");
  EXPECT_EQ(server().requestsTo("/v2/user/login").size(), 1u);
}

TEST_F(PrivateServerTest, FaultsHitTheNamedRequestsOnly) {
  // The fault is used up by matching requests. The first two get it, and the third shows that the
  // endpoint answers normally again without clearFaults.
  server().injectFault("/v2/system/get_publickey",
                       RefFault::withStatus(500, RefFault::Body::NotJSON), 2);
  httplib::Client client("127.0.0.1", server().port());
  for (int i = 0; i < 2; ++i) {
    auto failed = client.Get("/v2/system/get_publickey?S=");
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->status, 500);
    EXPECT_EQ(failed->get_header_value("Content-Type"), "text/html");
  }
  auto healed = client.Get("/v2/system/get_publickey?S=");
  ASSERT_TRUE(healed);
  EXPECT_EQ(healed->status, 200);

  // From here each fault is for one request, the default, so the next request has to use it up
  // before another is injected. An empty path matches whatever comes next.
  server().injectFault("/v2/system/get_publickey", RefFault::withBody(RefFault::Body::Empty));
  EXPECT_EQ(client.Get("/v2/system/get_publickey?S=")->body, "");
  server().injectFault("", RefFault::withBody(RefFault::Body::Truncated));
  // The reply promises more bytes than it sends, so the client reports no result at all, as it
  // does for the dropped connection below. The last request shows that neither has harmed the
  // server.
  EXPECT_FALSE(client.Get("/v2/system/get_publickey?S="));
  server().injectFault("", RefFault::dropped());
  EXPECT_FALSE(client.Get("/v2/system/get_publickey?S="));
  EXPECT_TRUE(client.Get("/v2/system/get_publickey?S="));
}

TEST_F(PrivateServerTest, StoppingCutsADelayedReplyShort) {
  // The delay is far longer than the ten seconds allowed below, so the test can pass only if
  // stop() wakes the waiting handler.
  server().injectFault("", RefFault::delayedBy(std::chrono::minutes(5)));
  const int port = server().port();
  // The request blocks until the server lets go of it and so needs a thread of its own. Its result
  // does not matter. Waiting for the count makes sure that the request is recorded, before its
  // delay is over, when stop() is called; otherwise stop() might find nothing to cut short.
  std::thread client(
      [port] { httplib::Client("127.0.0.1", port).Get("/v2/system/get_publickey?S="); });
  while (server().requestCount() == 0) std::this_thread::yield();
  EXPECT_TRUE(qktest::finishWithin(std::chrono::seconds(10), {[this] { server().stop(); }}));
  // Comes after stop(): until the delay is cut short, the client's call would not return.
  client.join();
}

TEST_F(PrivateServerTest, AKeptConnectionCarriesManyRequestsAndStoppingEndsIt) {
  httplib::Client client("127.0.0.1", server().port());
  client.set_keep_alive(true);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(client.Get("/v2/system/get_publickey?S="));
  auto seen = server().requests();
  ASSERT_EQ(seen.size(), 3u);
  // The client's port stays the same as long as the connection does. Equal ports on all three
  // requests therefore show that one connection carried them.
  ASSERT_TRUE(seen[0].header("remote_port"));
  for (const auto& request : seen) {
    EXPECT_EQ(request.header("remote_port"), seen[0].header("remote_port"));
  }
  // The connection is idle and kept by the client.
  EXPECT_TRUE(qktest::finishWithin(std::chrono::seconds(10), {[this] { server().stop(); }}));
}

TEST_F(PrivateServerTest, ACommitOfThousandsOfBlockHashesIsRead) {
  const Login login = logIn(server());
  // A commit's keys come first, the hashes follow in block order and "S" closes the list. With 74
  // bytes for a hash and its key, the form has about 370 kB, which is still below the default
  // limit for recorded bodies.
  Pairs pairs = {{"overwrite", "false"}, {"parent_rev", ""}, {"is_file_commit", "true"},
                 {"path_type", "ent"},   {"from", ""},       {"prefix_neid", ""},
                 {"bytes", "5000"}};
  json hashes = json::array();
  for (int i = 0; i < 5000; ++i) {
    // 64 hexadecimal digits and the closing zero byte. The number is padded with zeros on the
    // left, so each hash has the length of a SHA-256 and no two are alike.
    char hash[65];
    std::snprintf(hash, sizeof hash, "%064x", i);
    hashes.push_back(hash);
    pairs.emplace_back("hashes[]", hash);
  }
  pairs.emplace_back("S", login.csrf);
  Reply reply = send(server(), "POST",
                     "/v2/commit_chunked_upload/commit/datahalvex/Documents/a.bin", pairs,
                     "X-VANTOR-SESS-ID=" + login.session);
  ASSERT_EQ(reply.status, 200) << reply.body.dump();
  // None of the blocks is held: every one is asked for, in block order.
  EXPECT_EQ(reply.body["needed_block"], hashes);
  auto commit = server().lastRequest();
  ASSERT_TRUE(commit);
  EXPECT_EQ(commit->parameterValues("hashes[]").size(), 5000u);
}

// Gives the digest as hexadecimal text. The test of the content hash uses it to build an expected
// value without the function it is testing.
std::string md5Hex(const std::string& text) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned length = 0;
  EVP_Digest(text.data(), text.size(), out, &length, EVP_md5(), nullptr);
  return qktest::refcrypto::hexOf(out, length);
}

// A stored zip is read once for all its pages, however many entries it
// holds, and again once its bytes change: a folder of thousands of entries
// is paged through request after request.
TEST_F(PrivateServerTest, TheListingPagesOfAStoredZipReadTheArchiveOnce) {
  // Bytes of this run's own: the archives read stay known to the process.
  static int run = 0;
  // The counter sets repeated runs within one process apart, the process id sets processes apart.
  // An archive with known bytes would not be opened again and the counts below would come out too
  // low.
  const std::string mark = std::to_string(++run) + "-" + std::to_string(::getpid());
  // 121 entries, enough for three pages of 50. The numbers start at 1000 so that they all have
  // four digits and sort by name as they do by number. `last` changes the content of one entry,
  // and with it the bytes of the archive, without changing any name.
  auto archive = [&](const std::string& last) {
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 0; i < 120; ++i) files.emplace_back("f" + std::to_string(1000 + i) + ".txt", "row " + std::to_string(i));
    files.emplace_back("mark.txt", mark + last);
    return qktest::refZipBytes(files, nullptr);
  };
  ASSERT_TRUE(qktest::refStoreFile(server(), "/Big.zip", archive("")));
  const std::string neid = server().state("files")["/Big.zip"].value("neid", "");
  // Makes the package known under a fixed id for this file's neid before any page is asked for.
  server().setState(qktest::kRefPackagesKey, {{"pkbig", {{"neid", neid}}}});
  const Login login = logIn(server());
  auto pageAt = [&](int offset) {
    return send(server(), "POST", "/v2/pkg/task/create/meta",
                {{"neid", neid}, {"nsid", "1"}, {"path_type", "ent"}, {"sort", "asc"}, {"order_by", "path"},
                 {"offset", std::to_string(offset)}, {"limit", "50"}, {"S", login.csrf}},
                "X-VANTOR-SESS-ID=" + login.session);
  };
  // The count belongs to the process and not to this server, so just the difference from here on
  // says anything.
  const uint64_t before = qktest::refZipOpenCount();
  Reply page = pageAt(50);
  ASSERT_EQ(page.status, 200) << page.body.dump();
  EXPECT_EQ(qktest::refZipOpenCount() - before, 1u);
  const auto entries = page.body["info"]["entries"];
  ASSERT_EQ(entries.size(), 50u) << page.body.dump();
  // Offset 50 in a list that starts with f1000. The total counts "mark.txt" too: 120 + 1.
  EXPECT_EQ(entries.front().value("path", ""), "/f1050.txt");
  EXPECT_EQ(page.body["info"].value("total", 0), 121);
  // The first and the last page come after the middle one, and neither may open the archive again.
  for (int offset : {0, 100}) EXPECT_EQ(pageAt(offset).status, 200);
  EXPECT_EQ(qktest::refZipOpenCount() - before, 1u);
  // The same name with other bytes is another archive.
  ASSERT_TRUE(qktest::refStoreFile(server(), "/Big.zip", archive(" changed")));
  // The neid still names the file after its content was replaced, so the unchanged request has to
  // lead to the new bytes and to one more opening.
  EXPECT_EQ(pageAt(0).status, 200);
  EXPECT_EQ(qktest::refZipOpenCount() - before, 2u);
}

// Every zip the tree holds opens as an archive, an upload's as much as the
// demo's own: listed with its names as their writer meant them (GBK here,
// as Windows writes them), its entries previewed, and unzipped byte for
// byte; an entry's bytes that are no text still give a JSON reply.
TEST_F(PrivateServerTest, AnUploadedZipIsListedPreviewedAndUnzipped) {
  const Login login = logIn(server());
  // The length is given because the bytes include a zero, at which a C string would end. The bytes
  // are no valid UTF-8 either, so they could not be put into a JSON text as they are.
  const std::string picture("\x89PNG\r\n\x1A\n\xFF\xFE\x00\xC3", 12);
  const std::string zip = qktest::refZipBytes({{"\xB1\xA8\xB8\xE6/", ""},
                                               {"\xB1\xA8\xB8\xE6/\xCE\xC4\xB5\xB5.txt", "alpha"},
                                               {"picture.png", picture}},
                                              nullptr);
  httplib::Client client("127.0.0.1", server().port());
  const httplib::Headers cookie = {{"Cookie", "X-VANTOR-SESS-ID=" + login.session}};
  // The body is the file itself, so the pairs go into the query, with "S" last there too.
  auto put = client.Post(("/v2/files/datahalvex/Documents/Upload.zip?path_type=ent&from=&S=" + login.csrf).c_str(),
                         cookie, zip, "application/octet-stream");
  ASSERT_TRUE(put);
  ASSERT_EQ(put->status, 200) << put->body;
  const json files = server().state("files");
  const std::string neid = files["/Documents/Upload.zip"].value("neid", "");
  const std::string folder = files["/Documents"].value("neid", "");
  // Appends the CSRF pair to its own copy of the pairs, so calls can list just what belongs to
  // their endpoint.
  auto call = [&](const char* method, const char* path, Pairs pairs) {
    pairs.emplace_back("S", login.csrf);
    return send(server(), method, path, pairs, "X-VANTOR-SESS-ID=" + login.session);
  };

  Reply router = call("GET", "/v2/pkg/router", {{"neid", neid}, {"path_type", "ent"}});
  ASSERT_EQ(router.status, 200) << router.body.dump();
  const std::string id = router.field("pkg_id");
  std::map<std::string, std::string> entryIds;
  // Lists one folder of the archive and, as a side effect, notes the id of each entry by its path.
  // The previews below look these ids up, so both folders have to be listed before them.
  auto listed = [&](const std::string& inside) {
    Reply page = call("POST", "/v2/pkg/task/create/meta",
                      {{"neid", neid}, {"nsid", "1"}, {"path_type", "ent"}, {"sort", "asc"}, {"order_by", "path"},
                       {"offset", "0"}, {"limit", "50"}, {"dir_path", inside}});
    EXPECT_EQ(page.status, 200) << page.body.dump();
    EXPECT_EQ(page.body["info"].value("pkg_id", ""), id);
    std::vector<std::string> paths;
    // A reply without the list gives an empty one here, which then fails the comparison of paths
    // instead of throwing.
    for (const auto& item : page.body["info"].value("file_list", json::array())) {
      paths.push_back(item.value("path", ""));
      entryIds[item.value("path", "")] = item.value("entry_id", "");
    }
    return paths;
  };
  EXPECT_EQ(listed("/"), (std::vector<std::string>{"/picture.png", "/报告"}));
  EXPECT_EQ(listed("/报告"), (std::vector<std::string>{"/报告/文档.txt"}));

  // The second path is the picture. Its preview must answer with readable JSON as well, although
  // its bytes are no text.
  for (const char* path : {"/报告/文档.txt", "/picture.png"}) {
    SCOPED_TRACE(path);
    Reply preview = call("POST", "/v2/pkg/task/create/preview",
                         {{"pkg_id", id}, {"entry_id", entryIds[path]}, {"neid", neid}, {"nsid", "1"}, {"path_type", "ent"}});
    EXPECT_EQ(preview.status, 200) << preview.body.dump();
    EXPECT_NE(preview.field("stat_url"), "");
  }

  Reply extract = call("POST", "/v2/pkg/task/create/extract", {{"pkg_id", id}, {"neid", folder}, {"nsid", "1"}});
  ASSERT_EQ(extract.status, 200) << extract.body.dump();
  // The archive has three entries, but the folder is not counted: two files. The contents are
  // compared afterwards, the picture's with its zero byte.
  EXPECT_EQ(extract.body.value("success_size", 0), 2);
  EXPECT_EQ(qktest::refFileContent(server(), "/Documents/报告/文档.txt"), "alpha");
  EXPECT_EQ(qktest::refFileContent(server(), "/Documents/picture.png"), picture);
}

TEST_F(PrivateServerTest, FilesKeepTheContentHashTheClientComputes) {
  // One byte more than a slice of 4 MiB, the smallest content that needs a second slice.
  const std::string large = std::string(4 * 1024 * 1024, 'x') + "y";
  struct Case {
    const char* name;
    std::string content;
    std::string hash;
  };
  // The hash of the last case is put together from its parts: the SHA-256 of each slice as text,
  // joined by a comma, and the MD5 of that. A file without bytes has no hash, and an empty text
  // stands for it.
  const std::vector<Case> cases = {
      {"one block", "abc", "6ea923f0bba18e2a736ecae8cb61ff78"},
      {"no bytes, no hash", "", ""},
      {"4 MiB and one byte: two slices joined by a comma", large,
       md5Hex(qktest::refSHA256(large.substr(0, 4 * 1024 * 1024)) + "," + qktest::refSHA256("y"))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(qktest::refContentHash(c.content), c.hash);
  }
  EXPECT_EQ(server().state("files")["/readme.txt"]["hash"], qktest::refContentHash("hello world"));

  // A put and a commit store it too, whatever the size of the blocks sent.
  const Login login = logIn(server());
  httplib::Client client("127.0.0.1", server().port());
  const httplib::Headers cookie = {{"Cookie", "X-VANTOR-SESS-ID=" + login.session}};
  auto put = client.Post(("/v2/files/datahalvex/Documents/put.txt?path_type=ent&from=&S=" + login.csrf).c_str(),
                         cookie, "abc", "application/octet-stream");
  ASSERT_TRUE(put);
  ASSERT_EQ(put->status, 200) << put->body;
  EXPECT_EQ(server().state("files")["/Documents/put.txt"]["hash"], "6ea923f0bba18e2a736ecae8cb61ff78");

  // The content "abc" once more, now as two blocks "ab" and "c". The file must get the same hash
  // as the put above, so the hash depends on the content cut at 4 MiB and not on the blocks a
  // client chose.
  std::vector<std::string> hashes;
  for (const char* block : {"ab", "c"}) {
    const std::string hash = qktest::refSHA256(block);
    hashes.push_back(hash);
    // A commit without a file path announces the block and gives the upload id under which its
    // bytes are sent next. The commit that names the path comes when both blocks are there, with
    // their hashes in the order of the content.
    Reply query = send(server(), "POST", "/v2/commit_chunked_upload/commit/datahalvex",
                       {{"hashes[]", hash}, {"S", login.csrf}},
                       "X-VANTOR-SESS-ID=" + login.session);
    ASSERT_EQ(query.status, 200) << query.body.dump();
    auto sent = client.Post(("/v2/chunked_upload?upload_id=" + query.field("upload_id") +
                             "&hash=" + hash + "&offset=0&S=" + login.csrf)
                                .c_str(),
                            cookie, block, "application/octet-stream");
    ASSERT_TRUE(sent);
    ASSERT_EQ(sent->status, 200) << sent->body;
  }
  Reply commit = send(server(), "POST", "/v2/commit_chunked_upload/commit/datahalvex/Documents/c.txt",
                      {{"overwrite", "false"}, {"parent_rev", ""}, {"is_file_commit", "true"},
                       {"path_type", "ent"}, {"from", ""}, {"prefix_neid", ""}, {"bytes", "3"},
                       {"hashes[]", hashes[0]}, {"hashes[]", hashes[1]}, {"S", login.csrf}},
                      "X-VANTOR-SESS-ID=" + login.session);
  ASSERT_EQ(commit.status, 200) << commit.body.dump();
  EXPECT_EQ(server().state("files")["/Documents/c.txt"]["hash"], "6ea923f0bba18e2a736ecae8cb61ff78");
}

TEST_F(PrivateServerTest, LargeBlocksOnAKeptConnectionAreCheckedAndStored) {
  const Login login = logIn(server());
  httplib::Client client("127.0.0.1", server().port());
  client.set_keep_alive(true);
  const httplib::Headers cookie = {{"Cookie", "X-VANTOR-SESS-ID=" + login.session}};
  // One full slice and a shorter block of uneven length. The single different byte inside keeps
  // the large block from being the same everywhere.
  std::string whole(4 * 1024 * 1024, 'w');
  whole[12345] = 'z';
  const std::string tail(100 * 1024 + 7, 't');
  // Takes the hash apart from the bytes so that a test can send bytes under a wrong name. The
  // announcing request goes over its own connection, the block itself over the kept one. It
  // answers -1 if no reply came.
  auto upload = [&](const std::string& hash, const std::string& bytes) {
    Reply query = send(server(), "POST", "/v2/commit_chunked_upload/commit/datahalvex",
                       {{"hashes[]", hash}, {"S", login.csrf}}, "X-VANTOR-SESS-ID=" + login.session);
    EXPECT_EQ(query.status, 200) << query.body.dump();
    auto sent = client.Post(("/v2/chunked_upload?upload_id=" + query.field("upload_id") +
                             "&hash=" + hash + "&offset=0&S=" + login.csrf)
                                .c_str(),
                            cookie, bytes, "application/octet-stream");
    return sent ? sent->status : -1;
  };
  // A large body whose bytes do not match its name is refused, and the kept
  // connection goes on with the request after it.
  EXPECT_EQ(upload(qktest::refSHA256(whole), tail), 400);
  // The same name is accepted now with the right bytes, so the refused attempt left nothing behind
  // that would stand in its way.
  EXPECT_EQ(upload(qktest::refSHA256(whole), whole), 200);
  EXPECT_EQ(upload(qktest::refSHA256(tail), tail), 200);

  // The same two blocks in both orders. With the 4 MiB block first, the blocks are the slices of
  // the content hash. With the short one first, the slices run across the border between the
  // blocks and have to be hashed from the bytes.
  struct Case {
    const char* path;
    std::vector<std::string> blocks;
  } cases[] = {
      {"/Documents/sliced.bin", {whole, tail}},  // the hash comes from the names
      {"/Documents/unsliced.bin", {tail, whole}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string content;
    Pairs form = {{"overwrite", "false"}, {"parent_rev", ""}, {"is_file_commit", "true"},
                  {"path_type", "ent"},   {"from", ""},       {"prefix_neid", ""}};
    for (const auto& block : c.blocks) {
      content += block;
      form.emplace_back("hashes[]", qktest::refSHA256(block));
    }
    // The size is known after the loop, and "S" has to follow it as the last pair.
    form.emplace_back("bytes", std::to_string(content.size()));
    form.emplace_back("S", login.csrf);
    Reply commit = send(server(), "POST", std::string("/v2/commit_chunked_upload/commit/datahalvex") + c.path,
                        form, "X-VANTOR-SESS-ID=" + login.session);
    ASSERT_EQ(commit.status, 200) << commit.body.dump();
    EXPECT_EQ(server().state("files")[c.path]["hash"], qktest::refContentHash(content));
    EXPECT_EQ(qktest::refFileContent(server(), c.path), content);

    // A range across the two blocks is read back from both.
    const size_t first = c.blocks[0].size() - 3;
    // Both ends of a range count, so this asks for ten bytes: the last three of the first block
    // and the first seven of the second. For the 4 MiB block that is bytes=4194301-4194310.
    const std::string range = "bytes=" + std::to_string(first) + "-" + std::to_string(first + 9);
    httplib::Headers headers = {{"Cookie", "X-VANTOR-SESS-ID=" + login.session},
                                {"Range", range},
                                {"x-vantorws-range", range}};
    auto part = client.Get(
        (std::string("/v2/dl_router/datahalvex") + c.path + "?rev=&S=" + login.csrf).c_str(), headers);
    ASSERT_TRUE(part);
    EXPECT_EQ(part->status, 206);
    EXPECT_EQ(part->body, content.substr(first, 10));
  }

  // A forgotten block gives its memory back. The file also holds pages made
  // ready for the next block, so it is read once it no longer grows.
  auto filePages = [] {
    // Finds the blobs' file among the process's open descriptors, which works because the server
    // runs inside the test process. st_blocks counts what is really allocated, in units of 512
    // bytes, so pages given back show even though the file's length may stay. A descriptor that
    // goes away meanwhile is skipped by the error checks.
    long long bytes = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
      std::error_code error;
      const auto target = std::filesystem::read_symlink(entry.path(), error).string();
      struct stat about {};
      if (target.find("memfd:refserver-blobs") == std::string::npos ||
          ::stat(entry.path().c_str(), &about) != 0) {
        continue;
      }
      bytes += static_cast<long long>(about.st_blocks) * 512;
    }
    return bytes;
  };
  auto keptBytes = [&] {
    // Reads until two values 20 ms apart agree, as the file may still be growing when the first is
    // taken.
    long long bytes = filePages();
    for (;;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      const long long again = filePages();
      if (again == bytes) return bytes;
      bytes = again;
    }
  };
  const long long before = keptBytes();
  // Setting none forgets the block. The file must then shrink by at least its 4 MiB, and the other
  // block must keep its bytes.
  server().setBlob("block:" + qktest::refSHA256(whole), nullptr);
  EXPECT_FALSE(server().blob("block:" + qktest::refSHA256(whole)));
  EXPECT_LE(keptBytes(), before - static_cast<long long>(whole.size()));
  EXPECT_EQ(*server().blob("block:" + qktest::refSHA256(tail)), tail);
}

// Each connection's block lands in its own blob, whether the connections
// come one after another (a closed one's socket number is taken again) or
// at once.
TEST_F(PrivateServerTest, LargeBlocksOfManyConnectionsEachKeepTheirOwnBytes) {
  const Login login = logIn(server());
  const httplib::Headers cookie = {{"Cookie", "X-VANTOR-SESS-ID=" + login.session}};
  // The bytes repeat a run of 23 values from a starting character of the block's own. Bytes that
  // land in another block or at a wrong place therefore almost surely show in the comparison.
  auto blockOf = [](char first, size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(first + i % 23);
    return bytes;
  };
  // Opens its own connection each time and uses no EXPECT, so it can run on several threads at
  // once. It answers the status of the step that failed, or -1 if no reply came.
  auto upload = [&](const std::string& bytes) {
    const std::string hash = qktest::refSHA256(bytes);
    Reply query =
        send(server(), "POST", "/v2/commit_chunked_upload/commit/datahalvex",
             {{"hashes[]", hash}, {"S", login.csrf}}, "X-VANTOR-SESS-ID=" + login.session);
    if (query.status != 200) return query.status;
    httplib::Client client("127.0.0.1", server().port());
    auto sent = client.Post(("/v2/chunked_upload?upload_id=" + query.field("upload_id") +
                             "&hash=" + hash + "&offset=0&S=" + login.csrf)
                                .c_str(),
                            cookie, bytes, "application/octet-stream");
    return sent ? sent->status : -1;
  };
  std::vector<std::string> blocks;
  // The character is added to the size as a number, so no two blocks are equally long: for 'a' it
  // is 2097152 + 97 = 2097249 bytes.
  for (char first : {'a', 'b', 'c'}) blocks.push_back(blockOf(first, (2 << 20) + first));
  for (const auto& block : blocks) EXPECT_EQ(upload(block), 200);

  std::vector<std::string> together;
  for (char first : {'k', 'l', 'm', 'n'}) together.push_back(blockOf(first, (3 << 20) - first));
  // Sized before the threads start, so each writes to an element of its own and the vector never
  // moves. They need no lock, and the values are read after all have been joined.
  std::vector<int> statuses(together.size());
  std::vector<std::thread> uploads;
  for (size_t i = 0; i < together.size(); ++i) {
    uploads.emplace_back([&, i] { statuses[i] = upload(together[i]); });
  }
  for (auto& thread : uploads) thread.join();
  for (int status : statuses) EXPECT_EQ(status, 200);

  blocks.insert(blocks.end(), together.begin(), together.end());
  for (const auto& block : blocks) {
    // Looks at the blocks after all uploads are through, the early ones included, so a later
    // upload that wrote over them would be noticed. Comparing inside EXPECT_TRUE keeps a failure
    // from printing megabytes.
    const auto kept = server().blob("block:" + qktest::refSHA256(block));
    ASSERT_TRUE(kept);
    EXPECT_TRUE(*kept == block);
  }
}

// Only the table's own paths reach its rows: a version or a path that only
// starts like one is no endpoint.
TEST_F(PrivateServerTest, PathsThatOnlyLookLikeAnEndpointsAreNone) {
  // Session and CSRF text are valid, so the path is the one thing that can be refused.
  const Login login = logIn(server());
  const std::string cookie = "X-VANTOR-SESS-ID=" + login.session;
  // Near misses of "/v2/region/get": other spellings of the version, a missing slash or prefix,
  // letters added to the last part and a further part after it.
  const char* const paths[] = {"/v02/region/get",  "/v20/region/get",     "/v/region/get",
                               "/v2region/get",    "/v2/region/getx",     "/region/get",
                               "/v3/region/get",   "/v2/region/get/more"};
  for (const char* path : paths) {
    SCOPED_TRACE(path);
    Reply reply = send(server(), "GET", path, {{"S", login.csrf}}, cookie);
    EXPECT_EQ(reply.status, 404);
    EXPECT_EQ(reply.field("code"), "not found");
  }
  // The counter-check: the same pairs and cookie on the exact path are answered.
  EXPECT_EQ(send(server(), "GET", "/v2/region/get", {{"S", login.csrf}}, cookie).status, 200);
}

TEST_F(PrivateServerTest, ADownloadOfAnotherRevisionOrOfAnEmptyFileIsRefused) {
  // Storing the same path twice makes two revisions, "r1" with "one" and "r2" with "two". The
  // second is the current one.
  ASSERT_TRUE(qktest::refStoreFile(server(), "/Documents/a.txt", "one"));
  ASSERT_TRUE(qktest::refStoreFile(server(), "/Documents/a.txt", "two"));
  ASSERT_TRUE(qktest::refStoreFile(server(), "/Documents/empty.txt", ""));
  const Login login = logIn(server());
  httplib::Client client("127.0.0.1", server().port());
  struct Case {
    const char* name;
    std::string path;
    std::string rev;
    std::string range;
    int status;
    std::string body = "";  // checked when given
  };
  // The revision decides which content is sent, and an unknown one is 404 rather than the current
  // content. An empty file has no byte a range could begin at, so the range is refused with 416.
  const std::vector<Case> cases = {
      {"the current revision", "/Documents/a.txt", "r2", "", 200, "two"},
      {"no revision asks for the current one", "/Documents/a.txt", "", "", 200, "two"},
      // The upload over the file kept the older one as a version.
      {"an earlier revision sends its own content", "/Documents/a.txt", "r1", "", 200, "one"},
      {"one it never had", "/Documents/a.txt", "r9", "", 404},
      {"a range of an empty file", "/Documents/empty.txt", "", "bytes=0-1023", 416},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    httplib::Headers headers = {{"Cookie", "X-VANTOR-SESS-ID=" + login.session}};
    if (!c.range.empty()) {
      headers.emplace("Range", c.range);
      headers.emplace("x-vantorws-range", c.range);
    }
    auto reply = client.Get(("/v2/dl_router/datahalvex" + c.path + "?rev=" + c.rev + "&S=" + login.csrf).c_str(),
                            headers);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, c.status) << reply->body;
    if (!c.body.empty()) EXPECT_EQ(reply->body, c.body);
  }
}

TEST_F(PrivateServerTest, ALargeBodyReachesItsHandlerWholeAndIsRecordedByItsLength) {
  // A raw route, so the handler sees the request as it arrives. It answers with length and digest,
  // which lets the test check the whole body without sending it back.
  server().route("POST", "/size", [](const httplib::Request& request, httplib::Response& response) {
    response.set_content(
        std::to_string(request.body.size()) + " " + qktest::refSHA256(request.body), "text/plain");
  });
  httplib::Client client("127.0.0.1", server().port());
  // One byte over the limit is the smallest body whose bytes are left out of the record; the other
  // size shows the usual case.
  const size_t large = server().options().recordedBodyLimit + 1;
  for (size_t size : {size_t{10}, large}) {
    SCOPED_TRACE(size);
    std::string body(size, 'b');
    // Sets a changing letter every 4093 bytes, so that a lost or swapped piece of the body alters
    // the digest.
    for (size_t i = 0; i < size; i += 4093) body[i] = static_cast<char>('c' + i % 7);
    auto reply = client.Post("/size", body, "application/octet-stream");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->body, std::to_string(size) + " " + qktest::refSHA256(body));
    auto seen = server().lastRequest();
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->header("content-length"), std::to_string(size));
    // The handler had the large body whole, as its answer showed, while the record keeps just the
    // length in the header field.
    EXPECT_EQ(seen->body, size == large ? "" : body);
  }
}

// What a real server says of values it cannot take, in the words of its
// other errors.
TEST_F(PrivateServerTest, AListingRefusesValuesOfTheWrongTypeRangeOrChoice) {
  const Login login = logIn(server());
  const std::string cookie = "X-VANTOR-SESS-ID=" + login.session;
  // One value of the wrong type, one out of range and two that are no choice. "path_type" is not
  // among the usual listing keys and is appended; the other three replace a valid value.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"limit", "abc"}, {"offset", "-5"}, {"include_deleted", "banana"}, {"path_type", "mine"}};
  for (const auto& [key, value] : cases) {
    SCOPED_TRACE(key + "=" + value);
    Pairs pairs = listingPairs({{key, value}});
    pairs.emplace_back("S", login.csrf);
    Reply refused = send(server(), "GET", "/v2/metadata/datahalvex", pairs, cookie);
    EXPECT_EQ(refused.status, 400);
    EXPECT_EQ(refused.field("type"), "error");
    EXPECT_EQ(refused.field("code"), "invalid parameter");
    EXPECT_EQ(refused.field("message"), key);
    // The error also carries an id of the request, 16 characters long.
    EXPECT_EQ(refused.field("request_id").size(), 16u);
  }
  // The same request with a value that fits. The limit has to take effect too: one entry, although
  // the root folder holds two.
  Reply listed =
      send(server(), "GET", "/v2/metadata/datahalvex", [&] {
        Pairs pairs = listingPairs({{"limit", "1"}});
        pairs.emplace_back("S", login.csrf);
        return pairs;
      }(), cookie);
  EXPECT_EQ(listed.status, 200) << listed.body.dump();
  EXPECT_EQ(listed.body["content"].size(), 1u);
}

// A key a client always sends is one a real server may rely on: each
// request as the client writes it is taken, and the same without one such
// key is refused naming it.
TEST_F(PrivateServerTest, ARequestWithoutAKeyTheClientAlwaysSendsIsRefusedNamingIt) {
  const Login login = logIn(server());
  const std::string cookie = "X-VANTOR-SESS-ID=" + login.session;
  // Five requests that are complete in themselves. The first three go to the listing endpoint with
  // different sets of keys, so which key is missed depends on the set it was left out of.
  const Pairs filesTab = {{"include_deleted", "false"}, {"list", "true"}, {"with_seed", "false"},
                          {"limit", "50"},  {"content_type", ""},  {"offset", "0"},
                          {"sort", "asc"},  {"orderby", "name"},  {"path_type", "ent"}};
  const Pairs fileService = {{"neid", "2"},   {"nsid", "1"},           {"path_type", "ent"},
                             {"from", ""},    {"prefix_neid", ""},     {"include_deleted", "false"},
                             {"list", "true"}, {"offset", "0"},        {"limit", "50"},
                             {"sort", ""},    {"orderby", ""},         {"content_type", ""}};
  const Pairs underRoot = {{"include_deleted", "false"}, {"list", "false"}, {"with_seed", "false"},
                           {"limit", "1"}, {"neid", "2"}};
  const Pairs fullText = {{"query", "readme"},       {"limit", "20"},          {"with_desc", "false"},
                          {"path_type", "ent"},      {"prefix_neid", ""},      {"prefix_nsid", ""},
                          {"with_label", "false"},   {"next_index", "0"},      {"is_exact", "false"},
                          {"is_exact_path", "true"}, {"with_content", "false"}, {"is_participles", "true"},
                          {"is_full_halvex", "false"}};
  const Pairs preCheck = {{"bytes", "10"}, {"path_type", "ent"}, {"from", ""}, {"prefix_neid", ""},
                          {"file_type", "txt"}, {"nsid", "1"}};
  // `pairs` points to one of the lists above, which must outlive the table. `keys` names the ones
  // whose absence is tried; it need not name all keys of the request.
  const struct Case {
    const char* method;
    std::string path;
    const Pairs* pairs;
    std::vector<std::string> keys;  // each left out in turn
  } cases[] = {
      {"GET", "/v2/metadata/datahalvex/Documents", &filesTab,
       {"include_deleted", "list", "with_seed", "limit", "content_type"}},
      {"GET", "/v2/metadata/datahalvex/Documents", &fileService, {"nsid", "neid", "sort", "orderby", "offset"}},
      {"GET", "/v2/metadata/datahalvex/root", &underRoot, {"include_deleted", "list", "with_seed", "limit"}},
      {"GET", "/v2/search_fulltext/datahalvex/Documents/", &fullText,
       {"next_index", "with_content", "is_exact_path"}},
      {"GET", "/v2/fileops/auth_upload/datahalvex/Documents", &preCheck, {"file_type", "nsid", "from"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Pairs whole = *c.pairs;
    whole.emplace_back("S", login.csrf);
    // The complete request has to be taken first. Without that, the refusals below could have
    // another cause than the missing key.
    Reply taken = send(server(), c.method, c.path, whole, cookie);
    EXPECT_EQ(taken.status, 200) << taken.body.dump();
    for (const auto& key : c.keys) {
      SCOPED_TRACE(key);
      // Builds the list anew without the one key, so the order stays and "S" is still last.
      Pairs without;
      for (const auto& pair : whole) {
        if (pair.first != key) without.push_back(pair);
      }
      Reply refused = send(server(), c.method, c.path, without, cookie);
      EXPECT_EQ(refused.status, 400) << refused.body.dump();
      EXPECT_EQ(refused.field("code"), "invalid parameter");
      EXPECT_EQ(refused.field("message"), key);
    }
  }
  // The full-text search names its folder with a final "/".
  Pairs whole = fullText;
  // The fault lies in the path here, so the refusal names "path" although no such pair is sent.
  // The root folder follows the same rule: with the final "/" it is searched, without it the
  // request is refused.
  whole.emplace_back("S", login.csrf);
  Reply noSlash = send(server(), "GET", "/v2/search_fulltext/datahalvex/Documents", whole, cookie);
  EXPECT_EQ(noSlash.status, 400);
  EXPECT_EQ(noSlash.field("message"), "path");
  EXPECT_EQ(send(server(), "GET", "/v2/search_fulltext/datahalvex/", whole, cookie).status, 200);
  EXPECT_EQ(send(server(), "GET", "/v2/search_fulltext/datahalvex", whole, cookie).status, 400);
}

// The extra-metadata list as the clients write it: items {'neid':n}, or
// bare neids; a JSON object item or a quoted neid is no such list.
TEST_F(PrivateServerTest, TheExtraMetadataListTakesTheItemsTheClientsWrite) {
  const Login login = logIn(server());
  const std::string cookie = "X-VANTOR-SESS-ID=" + login.session;
  // The text is no JSON, as the quotes are single ones, and it is read strictly. A space after the
  // colon, a comma at the end or a single item without the list is refused as well.
  const struct Case {
    std::string list;
    int status;
  } cases[] = {
      {"[{'neid':3},{'neid':2}]", 200}, {"[3,2]", 200},           {"[]", 200},
      {"[{\"neid\":3}]", 400},         {"[{'neid':'3'}]", 400},  {"[{'neid': 3}]", 400},
      {"[{'neid':3},]", 400},           {"{'neid':3}", 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    Reply reply = send(server(), "POST", "/v2/extra_metadata", {{"json", c.list}, {"S", login.csrf}}, cookie);
    EXPECT_EQ(reply.status, c.status) << reply.body.dump();
    if (c.status == 400) EXPECT_EQ(reply.field("message"), "json");
  }
  Reply items = send(server(), "POST", "/v2/extra_metadata", {{"json", "[{'neid':3}]"}, {"S", login.csrf}}, cookie);
  ASSERT_TRUE(items.body.is_object()) << items.body.dump();
  ASSERT_EQ(items.body["comments"].size(), 1u);
  // The neid is sent as a number and comes back as a text.
  EXPECT_EQ(items.body["comments"][0]["neid"], "3");
  EXPECT_EQ(items.body["content"][0]["neid"], "3");
}

// Requests in the form their endpoints are sent in, and near misses: the
// rows hold what each request sends, not what a client happens to.
TEST_F(PrivateServerTest, RowsHoldTheWireFormOfTheirRequests) {
  const Login login = logIn(server());
  const std::string cookie = "X-VANTOR-SESS-ID=" + login.session;
  // Has the form of a SHA-256 in hexadecimal, which is what the parameter's kind asks for; no
  // block with this name needs to exist.
  const std::string hash(64, 'a');
  struct Case {
    const char* name;
    const char* method;
    std::string path;
    Pairs pairs;
    // An empty `refused` means that the request has to be taken. Otherwise it is the parameter the
    // message names, and `code` is preset to the usual refusal, so the two cases with another code
    // give their own.
    std::string refused;                     // the parameter named, "" when it is taken
    std::string code = "invalid parameter";  // of the refusal
  };
  // Works on a copy and appends, so a key already in the list appears twice afterwards. The case
  // with two offsets relies on that.
  auto plus = [](Pairs pairs, const char* key, const char* value) {
    pairs.emplace_back(key, value);
    return pairs;
  };
  // The archive listing as the request layer writes it, and the archive
  // manager's generic creation.
  const Pairs listing = {{"neid", "3"},    {"nsid", "1"},        {"path_type", "ent"},
                         {"sort", "asc"},  {"order_by", "path"}, {"offset", "0"},
                         {"limit", "1000"}};
  const Pairs generic = {
      {"neid", "3"}, {"path_type", "ent"}, {"prefix_neid", ""}, {"pkg_t", "zip"}};
  // The archive cases turn on where a password may appear. A GET would show it in the address, so
  // the listing refuses the key, and the generic creation accepts it when empty and has a code of
  // its own for one with a value. By POST both take it.
  const std::vector<Case> cases = {
      {"replies are asked for from the first page",
       "GET",
       "/v2/comment/getReply",
       {{"neid", "3"}, {"commentId", "c1"}, {"limit", "20"}},
       ""},
      {"replies page by offset",
       "GET",
       "/v2/comment/getReply",
       {{"neid", "3"}, {"commentId", "c1"}, {"limit", "20"}, {"offset", "20"}},
       ""},
      {"a replies' offset is a count",
       "GET",
       "/v2/comment/getReply",
       {{"neid", "3"}, {"commentId", "c1"}, {"limit", "20"}, {"offset", "-20"}},
       "offset"},
      {"mentionable users of the shared form come a page of the caller's size",
       "GET",
       "/v2/comment/get_auth_list",
       {{"neid", "3"}, {"limit", "20"}, {"offset", "20"}, {"query", ""}},
       ""},
      {"the shared form's page size is a count",
       "GET",
       "/v2/comment/get_auth_list",
       {{"neid", "3"}, {"limit", "five"}, {"offset", "0"}, {"query", ""}},
       "limit"},
      {"the private edition's own form names the space and its page size",
       "GET",
       "/v2/comment/get_auth_list",
       {{"neid", "3"}, {"nsid", "1"}, {"query", ""}, {"offset", "0"}, {"limit", "20"}},
       ""},
      {"the archive listing address never carries the password", "GET", "/v2/pkg/task/create/meta",
       plus(listing, "password", "p"), "password"},
      {"the archive listing address carries one offset", "GET", "/v2/pkg/task/create/meta",
       plus(listing, "offset", "3"), "offset", "duplicate parameter"},
      {"the posted listing carries the password", "POST", "/v2/pkg/task/create/meta",
       plus(listing, "password", "p"), ""},
      {"the generic creation by GET sends the password's key empty", "GET",
       "/v2/pkg/task/create/extract", plus(generic, "password", ""), ""},
      {"the generic creation by GET never carries a password", "GET", "/v2/pkg/task/create/dl",
       plus(generic, "password", "p"), "password", "password in url"},
      {"the generic creation by POST carries it", "POST", "/v2/pkg/task/create/dl",
       plus(generic, "password", "p"), ""},
      {"a task poll names the task alone",
       "POST",
       "/v2/pkg/task/create/meta",
       {{"task_id", "t1"}, {"neid", "3"}},
       "neid"},
      {"a creation of the archive family keeps its own keys",
       "POST",
       "/v2/pkg/task/create/dl",
       {{"pkg_id", "p1"}, {"neid", "3"}, {"nsid", "1"}, {"path_type", "ent"}},
       "entry_id"},
      {"the private link list names its root",
       "GET",
       "/v2/delivery/get/datahalvex/Documents",
       {{"root", "other"}, {"neid", "2"}},
       "root"},
      {"a share link is recorded by its address, not by neids",
       "POST",
       "/v2/recent/create",
       {{"account_id", "1"},
        {"uid", "10001"},
        {"nsid", "1"},
        {"fileType", "7"},
        {"deliveryUrl", "u"},
        {"deliverydescription", "d"},
        {"neids[]", "3"}},
       "neids[]"},
      {"a file is recorded by its neids, not by an address",
       "POST",
       "/v2/recent/create",
       {{"account_id", "1"},
        {"uid", "10001"},
        {"nsid", "1"},
        {"fileType", "1"},
        {"deliveryUrl", "u"}},
       "deliveryUrl"},
      {"a block is named by its SHA-256",
       "POST",
       "/v2/commit_chunked_upload/commit/datahalvex",
       {{"hashes[]", hash}, {"hashes[]", "b"}},
       "hashes[]"},
      {"each block is its own upload, from offset 0",
       "POST",
       "/v2/chunked_upload?upload_id=u1&hash=" + hash + "&offset=5&S=" + login.csrf,
       {},
       "offset"},
      {"a second-generation link never expires as \"-1\"",
       "POST",
       "/v2/delivery/create_ex",
       {{"neid", "3"},
        {"mode", "r"},
        {"expiration", "never"},
        {"dl_limit", "0"},
        {"mirror_ver", "0"},
        {"staff_only", "0"},
        {"security", "0"},
        {"request_approval", "false"},
        {"is_redazevude", "0"},
        {"receiver_setting", ""}},
       "expiration"},
      {"a version's milestone is a digit",
       "POST",
       "/v2/revisions/update",
       {{"rev", "r1"},
        {"neid", "3"},
        {"op", "op_milestone"},
        {"milestone", "true"},
        {"milestone_desc", ""}},
       "milestone"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Pairs pairs = c.pairs;
    // A path with a "?" brings its whole query along, "S" included, as the chunk upload does whose
    // body is the block. It is sent without further pairs and with an empty body.
    const bool inQuery = c.path.find('?') != std::string::npos;
    if (!inQuery) pairs.emplace_back("S", login.csrf);
    Reply reply = inQuery ? send(server(), c.method, c.path, {}, cookie, true)
                          : send(server(), c.method, c.path, pairs, cookie);
    if (c.refused.empty()) {
      // Taken means not refused by the row. The ids in these requests need not exist, so the
      // handler may still answer with another error status.
      EXPECT_NE(reply.status, 400) << reply.body.dump();
    } else {
      EXPECT_EQ(reply.status, 400) << reply.body.dump();
      EXPECT_EQ(reply.field("code"), c.code);
      EXPECT_EQ(reply.field("message"), c.refused);
    }
  }
}

// The bytes of a download through a client of its own, as the transfer
// engine gets them: the body is as long as its "Content-Length" and holds
// the asked range of the file.
TEST_F(PrivateServerTest, ARangedDownloadSendsTheBytesItsHeadersClaim) {
  const Login login = logIn(server());
  struct Case {
    std::optional<std::string> range;
    long status;
    std::string body;
    std::string contentRange;
  };
  // "hello world" has 11 bytes, numbered 0 to 10. A range that goes beyond the end is cut: 4-99
  // becomes 4-10 with the 7 bytes "o world", and the reply names the range it really sends.
  // Without a range the status is 200 and the field is not checked.
  const std::vector<Case> cases = {
      {"bytes=0-10", 206, "hello world", "bytes 0-10/11"},
      {"bytes=6-10", 206, "world", "bytes 6-10/11"},
      {"bytes=4-99", 206, "o world", "bytes 4-10/11"},
      {std::nullopt, 200, "hello world", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.range.value_or("whole"));
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    ASSERT_TRUE(curl);
    const std::string url = server().url("/v2/dl_router/datahalvex/readme.txt?S=" + login.csrf);
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_COOKIE, ("X-VANTOR-SESS-ID=" + login.session).c_str());
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS, 10000L);
    curl_slist* headers = nullptr;
    if (c.range) {
      // The range goes out under both names, as in the other download tests.
      headers = curl_slist_append(headers, ("Range: " + *c.range).c_str());
      headers = curl_slist_append(headers, ("x-vantorws-range: " + *c.range).c_str());
    }
    curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers);
    std::string body;
    std::string head;
    // The "+" turns the lambda into a plain function pointer. curl_easy_setopt takes its value as
    // a variable argument and would otherwise be handed the closure object. libcurl takes any
    // other return value than the number of bytes given as an error and ends the transfer.
    auto append = +[](char* data, size_t size, size_t count, void* out) {
      static_cast<std::string*>(out)->append(data, size * count);
      return size * count;
    };
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, append);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl.get(), CURLOPT_HEADERFUNCTION, append);
    curl_easy_setopt(curl.get(), CURLOPT_HEADERDATA, &head);
    const CURLcode result = curl_easy_perform(curl.get());
    // libcurl does not copy this list, so it has to live until the transfer is over. It is freed
    // before the ASSERT, which may leave the function. Texts such as the cookie are copied when
    // they are set, so a temporary will do for them.
    curl_slist_free_all(headers);
    ASSERT_EQ(result, CURLE_OK) << curl_easy_strerror(result);
    long status = 0;
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
    // Stays -1 if the reply states no length, which then differs from the size of the body and
    // fails.
    curl_off_t length = -1;
    curl_easy_getinfo(curl.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(length, static_cast<curl_off_t>(body.size())) << head;
    EXPECT_EQ(body, c.body);
    if (!c.contentRange.empty()) {
      EXPECT_NE(head.find("Content-Range: " + c.contentRange + "\r\n"), std::string::npos) << head;
    }
  }
}

TEST_F(PrivateServerTest, ABlockWhoseLengthIsAbsurdSpoilsNoOtherBlock) {
  const Login login = logIn(server());
  // The block is announced properly first, so that both connections below write under a valid
  // upload id and the same name.
  const std::string block(4 * 1024 * 1024, 'k');
  const std::string hash = qktest::refSHA256(block);
  Reply query = send(server(), "POST", "/v2/commit_chunked_upload/commit/datahalvex",
                     {{"hashes[]", hash}, {"S", login.csrf}}, "X-VANTOR-SESS-ID=" + login.session);
  ASSERT_EQ(query.status, 200) << query.body.dump();
  const std::string target = "/v2/chunked_upload?upload_id=" + query.field("upload_id") +
                             "&hash=" + hash + "&offset=0&S=" + login.csrf;

  // A body that claims nearly every byte there is, sent in part, then more
  // of it after a sound block of the same name was kept.
  const int hostile = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(server().port()));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(connect(hostile, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // Sends in as many pieces as it takes and gives up quietly on an error, since the server may
  // have closed this connection by then. MSG_NOSIGNAL makes that an error code; the signal for a
  // broken pipe would end the test process.
  auto sendAll = [&](const std::string& bytes) {
    for (size_t at = 0; at < bytes.size();) {
      const ssize_t sent = ::send(hostile, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
      if (sent <= 0) return;
      at += static_cast<size_t>(sent);
    }
  };
  // Written by hand because an HTTP client would state the true length. The number is 2^64 - 4096:
  // it fits an unsigned 64-bit value, but adding 4096 or more to it wraps round to a small one.
  // 300 kB of the body follow at once, so the server has started on it.
  sendAll("POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nCookie: X-VANTOR-SESS-ID=" +
          login.session + "\r\nContent-Length: 18446744073709547520\r\n\r\n" +
          std::string(300 * 1024, 'h'));

  httplib::Client client("127.0.0.1", server().port());
  auto sent = client.Post(target.c_str(), {{"Cookie", "X-VANTOR-SESS-ID=" + login.session}}, block,
                          "application/octet-stream");
  ASSERT_TRUE(sent);
  ASSERT_EQ(sent->status, 200) << sent->body;
  // The order is the point of the test: the sound block is already stored under this name when the
  // first connection sends more, and not one of those bytes may reach it.
  sendAll(std::string(1024 * 1024, 'h'));
  close(hostile);
  ASSERT_TRUE(server().blob("block:" + hash));
  EXPECT_TRUE(*server().blob("block:" + hash) == block);
}

// Connections that hold the server's workers without a request: open and
// silent, or stalled in the middle of their head.
class HeldConnections {
 public:
  // Sends `head` on each connection, or nothing if it is empty, and then leaves it open. A
  // constructor cannot use ASSERT, which returns a value from the function, so failures are added
  // and the loop goes on. The descriptor is kept in any case so that positions match the order of
  // opening.
  HeldConnections(int port, int count, const std::string& head) {
    for (int i = 0; i < count; ++i) {
      const int fd = socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_port = htons(static_cast<uint16_t>(port));
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
          (!head.empty() && ::send(fd, head.data(), head.size(), MSG_NOSIGNAL) < 0)) {
        ADD_FAILURE() << "connection " << i;
      }
      fds_.push_back(fd);
    }
  }
  ~HeldConnections() { closeAll(); }
  // Forgets the descriptors after closing them. The destructor calls it again, and a number closed
  // twice might by then belong to another file of the process.
  void closeAll() {
    for (int fd : fds_) close(fd);
    fds_.clear();
  }
  HeldConnections(const HeldConnections&) = delete;
  HeldConnections& operator=(const HeldConnections&) = delete;

  // The first line of what the server sent on connection `index` within the
  // time; empty for nothing.
  std::string firstReplyLine(size_t index, std::chrono::milliseconds timeout) const {
    // The end is fixed once and the time left is worked out anew before each wait, so a reply that
    // trickles in cannot stretch the limit.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string reply;
    while (reply.find("\r\n") == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      pollfd watched{fds_[index], POLLIN, 0};
      if (left.count() <= 0 || poll(&watched, 1, static_cast<int>(left.count())) <= 0) break;
      char bytes[512];
      const ssize_t got = recv(fds_[index], bytes, sizeof bytes, MSG_DONTWAIT);
      if (got <= 0) break;
      reply.append(bytes, static_cast<size_t>(got));
    }
    // Without a line end the find answers npos and what has come so far is returned, be it part of
    // a line or nothing.
    return reply.substr(0, reply.find("\r\n"));
  }

  // Whether the server has closed every one of them within the time.
  bool allClosedWithin(std::chrono::milliseconds timeout) const {
    // One deadline for all connections together, not one for each.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (int fd : fds_) {
      for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd watched{fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&watched, 1, static_cast<int>(left.count())) <= 0) {
          return false;
        }
        char bytes[512];
        // Zero means that the server closed the connection, a negative value that it was reset;
        // both count as closed. Bytes that arrive before that, such as an error reply, are read
        // and dropped so that the end can be seen.
        if (recv(fd, bytes, sizeof bytes, MSG_DONTWAIT) <= 0) break;  // else a reply: read on
      }
    }
    return true;
  }

 private:
  std::vector<int> fds_;
};

// How long a request takes to be answered, or nothing if it is not within
// `most`.
std::optional<std::chrono::milliseconds> answerTime(int port, std::chrono::milliseconds most) {
  // `most` limits connecting and reading separately. Any other status than 200 counts as no
  // answer, so a quick refusal is not taken for a good time.
  httplib::Client client("127.0.0.1", port);
  client.set_connection_timeout(most);
  client.set_read_timeout(most);
  const auto asked = std::chrono::steady_clock::now();
  auto answered = client.Get("/v2/system/get_publickey?S=");
  if (!answered || answered->status != 200) return std::nullopt;
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               asked);
}

// Has to stay above the number of the server's workers. With fewer connections some workers would
// be free, and the two tests using it would pass without a time-out ever being needed.
constexpr int kMoreConnectionsThanWorkers = 40;

// More idle connections than the server has workers: a request still gets
// its answer soon, once the idle ones have timed out.
TEST_F(PrivateServerTest, IdleConnectionsTimeOutAndLeaveRoomForRequests) {
  HeldConnections idle(server().port(), kMoreConnectionsThanWorkers, "");
  const auto most = std::chrono::milliseconds(3000);
  const auto answered = answerTime(server().port(), most);
  ASSERT_TRUE(answered) << "no answer within " << most.count() << " ms";
  // The connections are given the idle time and a second more, counted from the answer. They are
  // all expected to go, including those that had to wait for a worker first.
  EXPECT_TRUE(idle.allClosedWithin(server().options().idleTimeout + std::chrono::seconds(1)));
}

// Changes the read time-out in the fixture's own options and keeps the rest. A quarter of a second
// is enough to see the time-out work and keeps the waits short.
class ShortReadTimeOutTest : public qktest::RefServerTest {
  RefServer::Options serverOptions() const override {
    RefServer::Options options = qktest::RefServerTest::serverOptions();
    options.readTimeout = std::chrono::milliseconds(250);
    return options;
  }
};

// More connections stalled in their heads than the server has workers: the
// read time-out answers them (400), the idle one then closes them, and a
// request gets its answer.
TEST_F(ShortReadTimeOutTest, SlowHeadsTimeOutAndLeaveRoomForRequests) {
  // The empty line that ends a head is missing, so the server goes on waiting for more header
  // fields.
  HeldConnections slow(server().port(), kMoreConnectionsThanWorkers,
                       "GET /v2/region/get HTTP/1.1\r\nHost: 127.0.0.1\r\n");
  const auto most = std::chrono::milliseconds(3000);
  const auto answered = answerTime(server().port(), most);
  ASSERT_TRUE(answered) << "no answer within " << most.count() << " ms";
  const auto& options = server().options();
  // A worker is held for the read time-out and then for the idle one. With a second to spare and
  // the default idle time that makes 250 + 1000 + 1000 = 2250 ms, which is tighter than the limit
  // of the request itself.
  EXPECT_LT(*answered, options.readTimeout + options.idleTimeout + std::chrono::seconds(1));
}

// A large body that stops coming or is cut off half way is refused once the
// read time-out runs out; no block is kept, and the server answers the next
// request.
TEST_F(ShortReadTimeOutTest, ALargeBodyThatStallsOrIsCutOffIsRefusedAndKeptNowhere) {
  const std::string hash(64, 'a');
  struct Case {
    const char* name;
    std::string target;  // a block is read into the blob file, another body into memory
    bool cutOff;         // else it stalls
  } cases[] = {
      {"a stalled block", "/v2/chunked_upload?upload_id=u&hash=" + hash + "&offset=0&S=", false},
      {"a cut-off block", "/v2/chunked_upload?upload_id=u&hash=" + hash + "&offset=0&S=", true},
      {"another stalled body", "/elsewhere", false},
      {"another cut-off body", "/elsewhere", true},
  };
  // The head promises 4 MiB and 1 MiB follows, so the server is left in the middle of the body in
  // each case.
  const size_t length = 4 << 20;
  const std::string sent(1 << 20, 's');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeldConnections held(server().port(), 1,
                         "POST " + c.target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " +
                             std::to_string(length) + "\r\n\r\n" + sent);
    if (c.cutOff) {
      // After closing there is no connection left to read a reply from. What can still be checked
      // is that no block was kept and that the server answers, which both kinds of case share
      // below.
      held.closeAll();
    } else {
      EXPECT_EQ(held.firstReplyLine(0, server().options().readTimeout + std::chrono::seconds(2)),
                "HTTP/1.1 400 Bad Request");
    }
    EXPECT_EQ(qktest::refBlockCount(server()), 0u);
    EXPECT_TRUE(answerTime(server().port(), std::chrono::milliseconds(3000)));
  }
}

// The program: started as a process, logged in to over HTTP, stopped by a
// signal.
TEST(RefServerProgramTest, AnswersTheDemoLoginAndStopsCleanlyOnASignal) {
  // The program is looked for beside the running test, so the test does not depend on the working
  // directory.
  const auto program = std::filesystem::read_symlink("/proc/self/exe").parent_path() /
                       "testing/refserver/vantorhalvex-refserver";
  ASSERT_TRUE(std::filesystem::exists(program)) << program;
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    // The child puts the pipe in place of its standard output and becomes the program. If that
    // fails it leaves with _exit, so that it does not run the exit handlers of the test process it
    // was copied from.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      execl(program.c_str(), program.c_str(), "--port", "0", "--edition", "public", "--user",
            "alice", "--password", "secret", static_cast<char*>(nullptr));
      _exit(127);
    }
    // The test must not keep the writing end, or reading would never see the end of the output
    // once the program is gone.
    close(out[1]);
    FILE* lines = fdopen(out[0], "r");
    char line[256] = {};
    // Waits for the program's first line, which serves two ends: the server is listening by then,
    // and the line names the port the system picked for "0".
    ASSERT_TRUE(std::fgets(line, sizeof line, lines));
    int port = 0;
    ASSERT_EQ(std::sscanf(line, "listening on http://127.0.0.1:%d", &port), 1) << line;

    httplib::Client client("127.0.0.1", port);
    // The public edition needs no "S" pair. The wrong password goes first, so the program is seen
    // to check it and not to let anyone in.
    auto refused = client.Post("/v2/user/login", "user_slug=alice&password=wrong",
                               "application/x-www-form-urlencoded");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 401);
    auto login = client.Post("/v2/user/login", "user_slug=alice&password=secret",
                             "application/x-www-form-urlencoded");
    ASSERT_TRUE(login);
    EXPECT_EQ(login->status, 200);
    EXPECT_FALSE(cookieValue(login->headers, "X-VANTOR-SESS-ID").empty());

    kill(child, signal);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The program has to end by itself with status 0. If the signal had ended it, WIFEXITED would
    // be false.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::fclose(lines);
  }
}

// Started by a process that is then killed, the program stops as well, so a
// demo server never outlives the script that started it.
TEST(RefServerProgramTest, WithItsParentNamedItEndsWhenTheParentIsKilled) {
  const auto program = std::filesystem::read_symlink("/proc/self/exe").parent_path() /
                       "testing/refserver/vantorhalvex-refserver";
  ASSERT_TRUE(std::filesystem::exists(program)) << program;
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  pid_t parent = fork();
  ASSERT_GE(parent, 0);
  if (parent == 0) {
    // Taken before the second fork, because in the new process getpid() would give that process's
    // own number.
    const std::string self = std::to_string(getpid());
    if (fork() == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      execl(program.c_str(), program.c_str(), "--port", "0", "--parent", self.c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[0]);
    close(out[1]);
    for (;;) pause();
  }
  close(out[1]);
  FILE* lines = fdopen(out[0], "r");
  char line[256] = {};
  ASSERT_TRUE(std::fgets(line, sizeof line, lines));
  int port = 0;
  ASSERT_EQ(std::sscanf(line, "listening on http://127.0.0.1:%d", &port), 1) << line;
  // Both opening lines are read through `lines`. The rest is read from the descriptor directly,
  // which does not see what the stream has buffered, so these lines have to be taken first.
  ASSERT_TRUE(std::fgets(line, sizeof line, lines));
  EXPECT_TRUE(std::string(line).starts_with("account demo, password ")) << line;

  kill(parent, SIGKILL);
  ASSERT_EQ(waitpid(parent, nullptr, 0), parent);
  // The program prints its last line and closes its end of the pipe.
  pollfd ended = {out[0], POLLIN, 0};
  std::string rest;
  for (;;) {
    // Each wait lasts ten seconds at most. The end of the output makes poll return as well, and
    // read then answers 0.
    ASSERT_EQ(poll(&ended, 1, 10000), 1) << "still running after its parent ended";
    char buffer[256];
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    rest.append(buffer, static_cast<size_t>(n));
  }
  EXPECT_NE(rest.find("stopped"), std::string::npos) << rest;
  std::fclose(lines);
}

// A parent named wrongly (or already gone) is refused at once rather than
// leaving a server nobody stops.
TEST(RefServerProgramTest, ANamedParentThatIsNotItsParentIsRefused) {
  const auto program = std::filesystem::read_symlink("/proc/self/exe").parent_path() /
                       "testing/refserver/vantorhalvex-refserver";
  // Two exit statuses: 2 for a value that is not accepted as a parent at all, 1 for a proper
  // process number that is not the one that started the program.
  const struct {
    std::string parent;
    int status;
  } cases[] = {
      {"1", 2},
      {"x", 2},
      {"-5", 2},
      // This process's own parent: not the server's.
      {std::to_string(getppid()), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.parent);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The output of the refused program is thrown away, as the exit status says all that is
      // checked.
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
      execl(program.c_str(), program.c_str(), "--port", "0", "--parent", c.parent.c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.status);
  }
}

}  // namespace refserver_test
