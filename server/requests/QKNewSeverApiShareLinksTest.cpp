/*
 * Drives the share-link, mail and file-reference requests against a test server and compares what
 * arrived there, and what came back, with expected values. The first test is a table whose rows
 * run in order on one server state, so a link made by one row is listed, changed or deleted by
 * later ones. The other fixture tests cover refused input, encoding, the device locale and server
 * errors, and all of them run once for each edition. The plain tests at the end need no server:
 * they hand made-up replies straight to the parsers and reply classes.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include "foundation/values/QKDateHelper.h"
#include "platform/foundation/NSLocale.h"
#include "server/requests/QKNewSeverApi.h"
#include "testing/requests/RequestWireTest.h"

namespace sharelinktest {
namespace {

using qktest::RefEdition;
using Params = qktest::SessionParams;
using nlohmann::json;
using Text = std::optional<std::string>;

// The base class supplies the server, the recorded timeouts and the helpers that wait for a reply.
// The test parameter is the edition, so a test body must hold for both or ask isPrivate().
class ShareLinkWireTest : public qktest::RequestWireTest {
 protected:
  // The base set-up comes first, and signedIn() then provides the client that the tests use
  // through api_.
  void SetUp() override {
    RequestWireTest::SetUp();
    api_ = signedIn();
  }

  // A local day at noon, so that no time zone moves it to another day.
  static platform::NSDate day(const char* text) {
    // The parsed date is dereferenced without a check, so the text must be a plain day:
    // "2025-03-03" is read as "2025-03-03 12:00".
    return *qk_dateWithString(std::string(text) + " 12:00", "yyyy-MM-dd HH:mm");
  }
};

using Call = std::function<std::shared_ptr<HttpResponse>(QKNewSeverApi&)>;

// An asynchronous request whose typed reply the row checks.
template <class T>
Call typed(std::function<void(QKNewSeverApi&, std::function<void(const std::shared_ptr<T>&)>)> send,
           std::function<void(const T&)> check) {
  // Both functions are captured by copy because the returned Call is kept in the case table and
  // runs long after typed() has returned.
  return [send, check](QKNewSeverApi& api) -> std::shared_ptr<HttpResponse> {
    std::shared_ptr<T> result;
    send(api, [&](const std::shared_ptr<T>& r) { result = r; });
    EXPECT_TRUE(qktest::pumpUntil([&] { return result != nullptr; }));
    // The expectation above records a failure but does not stop the function, so this return keeps
    // a timed-out row from dereferencing a null reply below.
    if (!result) return nullptr;
    EXPECT_FALSE(result->errorInfo) << result->response.value_or("");
    // Runs only once a reply has arrived. An ASSERT inside the check ends the check alone, and the
    // reply is still returned to the loop for the comparison of the request.
    check(*result);
    return result;
  };
}

// A record without a code gives an empty text, so a comparison with "L2" fails as an ordinary
// mismatch instead of throwing.
json code(const json& link) { return link.value("code", ""); }

// Each row builds on the server state the rows before it left: the links
// are numbered L1, L2, ... as they are made.
// Base64 of the text sealed under the PEM public key with PKCS#1 v1.5, as
// the client seals passwords.
std::string sealedForServer(const std::string& pem, const std::string& text) {
  // The memory BIO reads from pem directly and does not copy it, so pem must outlive it, which it
  // does as a parameter. The smart pointers free the OpenSSL objects on each of the early returns
  // below.
  std::unique_ptr<BIO, decltype(&BIO_free)> in(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), &BIO_free);
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(PEM_read_bio_PUBKEY(in.get(), nullptr, nullptr, nullptr),
                                                          &EVP_PKEY_free);
  // Failure is reported as an empty text, here and in the steps below. The calling test asserts
  // that the result is not empty before it uses it.
  if (!key) return {};
  std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(EVP_PKEY_CTX_new(key.get(), nullptr),
                                                                      &EVP_PKEY_CTX_free);
  size_t length = 0;
  // The padding has to be set after the init call and before encrypting. The encrypt call with a
  // null output encrypts nothing; it only reports in length how much room the cipher text needs.
  if (!context || EVP_PKEY_encrypt_init(context.get()) != 1 ||
      EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) != 1 ||
      EVP_PKEY_encrypt(context.get(), nullptr, &length, reinterpret_cast<const unsigned char*>(text.data()),
                       text.size()) != 1)
    return {};
  // Sized from the length just asked for. The second call writes the cipher text and sets length
  // to the bytes really written, which is the count that the encoding below uses.
  std::vector<unsigned char> cipher(length);
  if (EVP_PKEY_encrypt(context.get(), cipher.data(), &length, reinterpret_cast<const unsigned char*>(text.data()),
                       text.size()) != 1)
    return {};
  // Base64 turns each started group of three bytes into four characters, and EVP_EncodeBlock adds
  // a closing zero byte, hence the extra one. For 256 bytes that is 4 * 86 + 1 = 345.
  std::string base64(4 * ((length + 2) / 3) + 1, '\0');
  const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(base64.data()), cipher.data(), static_cast<int>(length));
  // The returned count leaves out the closing zero, so this cuts it off: 345 characters become
  // 344.
  base64.resize(static_cast<size_t>(written));
  return base64;
}

// A row's call is made, then the request that reached the server is compared with the row. The
// rows cannot be reordered or run alone: L1 to L4 and F1 are numbered by creation, and later rows
// name them.
TEST_P(ShareLinkWireTest, EveryShareLinkRequestAndItsReply) {
  // A row is the call with its reply check, followed by what the server must have seen: endpoint,
  // method, path and pairs. The params are the complete set, so a pair sent in excess fails the
  // row as well as a missing one.
  struct Case {
    const char* name;
    Call call;
    const char* endpoint;
    const char* method;
    std::string path;
    Params params;
  };
  // One text serves as both input and expectation. The lambda below captures it by copy.
  const std::string iso = "2099-03-01T10:00:00+0800";
  // A link's code goes sealed under the server's key, as the settings screen seals it.
  const std::string sealed = sealedForServer(server().publicKeyPem(), "pw3");
  // The sealed text is made once and shared by the call and its expected pairs. The padding is
  // random, so sealing "pw3" a second time would give another text and the comparison would fail.
  ASSERT_FALSE(sealed.empty());
  const std::vector<Case> cases = {
      // First generation, by path.
      {"by path: create",
       typed<DeliveryResponse>(
           [](auto& api, auto done) {
             // No description is given, yet the expected pairs hold an empty one: this form sends
             // absent texts empty. The expired field arrives under the key "expiration".
             api.createDeliveryPathType({.file = {.path = "/docs/a.txt", .pathType = "ent"},
                                         .expired = "2099-01-01",
                                         .mode = "rp",
                                         .password = "pw1"},
                                        done);
           },
           [](const DeliveryResponse& r) {
             ASSERT_TRUE(r.deliveries);
             ASSERT_EQ(r.deliveries->size(), 1u);
             EXPECT_EQ(r.deliveries->front()->code, "L1");
             EXPECT_EQ(r.deliveries->front()->mode, "rp");
           }),
       "delivery.create", "POST", "/v2/delivery/create/datahalvex/docs/a.txt",
       {{"mode", "rp"}, {"password", "pw1"}, {"description", ""}, {"path_type", "ent"},
        {"from", ""}, {"prefix_neid", ""}, {"expiration", "2099-01-01"}}},
      {"by path: the file's links",
       typed<DeliveryResponse>(
           [](auto& api, auto done) {
             // The three absent values show the defaults: the path type becomes "self" and the
             // other two become empty. The link found is L1, made by the row before.
             api.getDeliveryInfo("/docs/a.txt", std::nullopt, std::nullopt, std::nullopt, done);
           },
           [](const DeliveryResponse& r) {
             ASSERT_TRUE(r.deliveries);
             ASSERT_EQ(r.deliveries->size(), 1u);
             EXPECT_EQ(r.deliveries->front()->code, "L1");
           }),
       "delivery.get", "GET", "/v2/delivery/get/datahalvex/docs/a.txt",
       {{"path_type", "self"}, {"from", ""}, {"prefix_neid", ""}}},
      {"by path: delete",
       typed<DeliveryResponse>(
           [](auto& api, auto done) {
             // Removes L1 again, so the later rows on neid 42 start without it. The from and
             // prefix values prove that both reach the form when given.
             api.deleteDeliveryPathType(std::nullopt, "/docs/a.txt", "f", "7", done);
           },
           [](const DeliveryResponse& r) {
             ASSERT_TRUE(r.deliveries);
             ASSERT_EQ(r.deliveries->size(), 1u);
             EXPECT_EQ(r.deliveries->front()->code, "L1");
           }),
       "delivery.delete", "POST", "/v2/delivery/delete/datahalvex/docs/a.txt",
       {{"path_type", "self"}, {"from", "f"}, {"prefix_neid", "7"}}},

      // Second generation, by neid and code.
      {"by neid: create with nothing optional",
       typed<QKDeliveryResponse>(
           [](auto& api, auto done) {
             // Two kinds of empty text are tried, "(null)" as description and "" as name, and
             // neither key may appear in the expected pairs. Flags that are off and the limit of 0
             // are still sent.
             api.createAnDeliveryWithFileNeid({.neid = "42",
                                               .settings = {.mode = "r",
                                                            .description = "(null)",
                                                            .name = "",
                                                            .downloadLimit = 0,
                                                            .mirrorVersion = false,
                                                            .staffOnly = false,
                                                            .security = false,
                                                            .requestApproval = false,
                                                            .isRedazevude = false}},
                                              done);
           },
           [](const QKDeliveryResponse& r) {
             ASSERT_TRUE(r.delivery);
             EXPECT_EQ(code(*r.delivery), "L2");
             EXPECT_EQ((*r.delivery)["has_password"], false);
           }),
       "delivery.create_ex", "POST", "/v2/delivery/create_ex",
       {{"neid", "42"}, {"mode", "r"}, {"dl_limit", "0"}, {"mirror_ver", "0"},
        {"staff_only", "0"}, {"security", "0"}, {"request_approval", "false"},
        {"is_redazevude", "0"}, {"receiver_setting", ""}}},
      {"by neid: create with everything",
       typed<QKDeliveryResponse>(
           [iso](auto& api, auto done) {
             // The counterpart of the row before: with each setting filled, each optional key
             // appears. True is "1" for four of the flags but "true" for request_approval.
             api.createAnDeliveryWithFileNeid(
                 {.neid = "42",
                  .settings = {.mode = "rwp",
                               .password = "pw2",
                               .expiration = iso,
                               .description = "desc",
                               .name = "nm",
                               .startTime = "2099-02-01T10:00:00+0800",
                               .downloadLimit = 5,
                               .mirrorVersion = true,
                               .staffOnly = true,
                               .security = true,
                               .securitySetting = R"({"read_times":3})",
                               .applicantReason = "reason",
                               .requestApproval = true,
                               .isRedazevude = true,
                               .receiverSetting = "2"}},
                 done);
           },
           [](const QKDeliveryResponse& r) {
             ASSERT_TRUE(r.delivery);
             EXPECT_EQ(code(*r.delivery), "L3");
             EXPECT_EQ((*r.delivery)["has_password"], true);
           }),
       "delivery.create_ex", "POST", "/v2/delivery/create_ex",
       {{"neid", "42"}, {"mode", "rwp"}, {"password", "pw2"}, {"expiration", iso},
        {"description", "desc"}, {"name", "nm"}, {"start_time", "2099-02-01T10:00:00+0800"},
        {"security_setting", R"({"read_times":3})"}, {"applicant_reas", "reason"},
        {"dl_limit", "5"}, {"mirror_ver", "1"}, {"staff_only", "1"}, {"security", "1"},
        {"request_approval", "true"}, {"is_redazevude", "1"}, {"receiver_setting", "2"}}},
      {"by code: update, never expiring, without password",
       typed<QKDeliveryResponse>(
           [](auto& api, auto done) {
             // L3 was made with the password "pw2" and a start time; neither is given here, so
             // neither key is sent. The reply then shows has_password as false: on this server an
             // update without a password removes the old one.
             api.updateTheDeliveryWithCode({.code = "L3",
                                            .settings = {.mode = "r",
                                                         .expiration = "-1",
                                                         .downloadLimit = 2,
                                                         .mirrorVersion = false,
                                                         .staffOnly = true,
                                                         .security = true,
                                                         .securitySetting = R"({"read_times":4})",
                                                         .requestApproval = false,
                                                         .isRedazevude = false,
                                                         .receiverSetting = "0"}},
                                           done);
           },
           [](const QKDeliveryResponse& r) {
             ASSERT_TRUE(r.delivery);
             EXPECT_EQ(code(*r.delivery), "L3");
             EXPECT_EQ((*r.delivery)["expiration"], "-1");
             EXPECT_EQ((*r.delivery)["expired"], false);
             EXPECT_EQ((*r.delivery)["has_password"], false);
           }),
       "delivery.update", "POST", "/v2/delivery/update",
       {{"delivery_code", "L3"}, {"mode", "r"}, {"expiration", "-1"},
        {"security_setting", R"({"read_times":4})"}, {"dl_limit", "2"}, {"mirror_ver", "0"},
        {"staff_only", "1"}, {"security", "1"}, {"request_approval", "false"},
        {"is_redazevude", "0"}, {"receiver_setting", "0"}}},
      {"by code: security",
       typed<QKDeliverySecurityInfoResponse>(
           [](auto& api, auto done) { api.securityInfoOfDeliveryWithCode("L3", done); },
           [](const QKDeliverySecurityInfoResponse& r) {
             ASSERT_TRUE(r.security);
             // L3 was created with read_times 3 and updated to 4, so the 4 shows that the update
             // was stored and not just answered.
             EXPECT_EQ((*r.security)["read_times"], 4);
           }),
       "delivery.security_info", "GET", "/v2/delivery/security_info", {{"delivery_code", "L3"}}},
      {"by neid: status",
       typed<QKDeliveryStatusResponse>(
           [](auto& api, auto done) { api.statusOfDeliveryForFileModelWithNeid("42", done); },
           [](const QKDeliveryStatusResponse& r) {
             ASSERT_TRUE(r.deliveryStatus);
             EXPECT_EQ((*r.deliveryStatus)["has_delivery"], true);
           }),
       "delivery.status", "GET", "/v2/delivery/status", {{"neid", "42"}}},
      {"by neid: history, second page of one",
       typed<QKDeliveryHistoryListResponse>(
           [](auto& api, auto done) {
             // Neid 42 has two links by now, L2 and L3. Offset 1 skips L2 and limit 1 leaves L3
             // alone. The neid is passed as a JSON integer, which takes the dump branch and
             // arrives as "42".
             api.deliveryHistoryListOfFileModelWithNeid(json(42), 1, 1, done);
           },
           [](const QKDeliveryHistoryListResponse& r) {
             ASSERT_TRUE(r.deliveryList);
             ASSERT_EQ(r.deliveryList->size(), 1u);
             EXPECT_EQ(code((*r.deliveryList)[0]), "L3");
           }),
       "delivery.history", "GET", "/v2/delivery/history",
       {{"neid", "42"}, {"offset", "1"}, {"limit", "1"}}},
      {"by neid: history without a neid asks for 0",
       typed<QKDeliveryHistoryListResponse>(
           [](auto& api, auto done) {
             // Without a neid the request still goes out, with "0". The reply's list must be
             // present but empty, which is different from a list that is missing.
             api.deliveryHistoryListOfFileModelWithNeid(std::nullopt, 0, 20, done);
           },
           [](const QKDeliveryHistoryListResponse& r) {
             ASSERT_TRUE(r.deliveryList);
             EXPECT_TRUE(r.deliveryList->empty());
           }),
       "delivery.history", "GET", "/v2/delivery/history",
       {{"neid", "0"}, {"offset", "0"}, {"limit", "20"}}},
      {"safe-link rule",
       typed<QKDeliveryRuleDetailResponse>(
           [](auto& api, auto done) { api.deliveryRuleDetailWithNeid("42", true, done); },
           [](const QKDeliveryRuleDetailResponse& r) {
             ASSERT_TRUE(r.deliveryRule);
             EXPECT_EQ((*r.deliveryRule)["maxValid"], 7);
           }),
       "deliverymanagementsetting.rule.detail", "GET", "/v2/deliverymanagementsetting/rule/detail",
       {{"security", "1"}, {"neid", "42"}}},
      {"smart-list total",
       typed<HttpResponse>([](auto& api, auto done) { api.deliverySmartListTotal("L3", done); },
                           [](const HttpResponse& r) { EXPECT_EQ((*r.responseObject)["downloadNum"], 0); }),
       "smart.list.total", "POST", "/v2/smart/list/total", {{"bindId", "L3"}}},
      {"batch delete of a list",
       typed<HttpResponse>(
           [](auto& api, auto done) {
             // The two codes arrive as the single value "L2,L3", and the server's answer names
             // both separately, so it split them as intended. This also clears neid 42 of its
             // links.
             api.batchDeleteDelivery(std::vector<std::string>{"L2", "L3"}, done);
           },
           [](const HttpResponse& r) {
             EXPECT_EQ((*r.responseObject)["success"], json::array({"L2", "L3"}));
           }),
       "delivery.batch_delete", "POST", "/v2/delivery/batch_delete", {{"codes[]", "L2,L3"}}},

      // Private edition.
      {"private: precondition of a new link",
       typed<QKDeliveryPreconditionResponse>(
           [](auto& api, auto done) {
             api.preconditionOfDeliveryForFileModelWithNeid("43", true, done);
           },
           [](const QKDeliveryPreconditionResponse& r) {
             ASSERT_TRUE(r.deliveryPrecondition);
             EXPECT_EQ((*r.deliveryPrecondition)["is_create"], true);
           }),
       "delivery.get_create_precondition", "POST", "/v2/delivery/get_create_precondition",
       {{"neid", "43"}, {"is_create", "true"}}},
      {"private: precondition of an edit",
       typed<QKDeliveryPreconditionResponse>(
           [](auto& api, auto done) {
             api.preconditionOfDeliveryForFileModelWithNeid("43", false, done);
           },
           [](const QKDeliveryPreconditionResponse& r) { ASSERT_TRUE(r.deliveryPrecondition); }),
       "delivery.get_create_precondition", "POST", "/v2/delivery/get_create_precondition",
       {{"neid", "43"}, {"is_create", "false"}}},
      {"private: create, no EOD, no approval text",
       typed<QKCreateDeliveryResponse>(
           [](auto& api, auto done) {
             // The private form sends nearly all its keys even when empty, such as password,
             // delivery_id and id. Missing from the expected pairs are eod and approve_desc, which
             // are left out when absent. The noon date arrives as the day "2025-03-03".
             api.createAnDeliveryWithFilePath(
                 {.file = {.path = "/docs/b.txt", .pathType = "ent", .neid = "43", .nsid = "1"},
                  .mode = "rp",
                  .waterMarkEnable = true,
                  .expiration = day("2025-03-03"),
                  .needLoginVerify = false,
                  .snapshotEnable = true,
                  .downloadTimesLimit = 3,
                  .name = "nm",
                  .needApproval = false},
                 done);
           },
           [](const QKCreateDeliveryResponse& r) {
             ASSERT_TRUE(r.delivery);
             EXPECT_EQ(code(*r.delivery), "L4");
             // Its day has passed.
             EXPECT_EQ((*r.delivery)["expired"], true);
           }),
       "delivery.create", "POST", "/v2/delivery/create/datahalvex/docs/b.txt",
       {{"mode", "rp"}, {"is_checked_watermark", "true"}, {"password", ""},
        {"expiration", "2025-03-03"}, {"description", ""}, {"path_type", "ent"},
        {"prefix_neid", ""}, {"from", ""}, {"neid", "43"}, {"nsid", "1"},
        {"is_login_verify", "false"}, {"is_snapshot", "true"}, {"limited_download", "3"},
        {"is_approval", "false"}, {"creator_remark", "nm"}, {"delivery_id", ""}, {"id", ""}}},
      {"private: save the existing link",
       typed<QKCreateDeliveryResponse>(
           [sealed](auto& api, auto done) {
             // Goes to the same endpoint as the creation, but code "L4" and id "4" name the
             // existing link, so the reply keeps L4 and no L5 appears. With no date the expiration
             // key is missing, and the link that had expired in the row before is valid again.
             api.createAnDeliveryWithFilePath(
                 {.file = {.path = "/docs/b.txt", .pathType = "ent", .neid = "43", .nsid = "1"},
                  .mode = "r",
                  .waterMarkEnable = false,
                  .password = sealed,
                  .description = "d",
                  .needLoginVerify = true,
                  .snapshotEnable = false,
                  .downloadTimesLimit = -1,
                  .eodJson = R"({"eod":1})",
                  .name = "nm",
                  .deliveryCode = "L4",
                  .deliveryId = "4",
                  .approveDescription = "why",
                  .needApproval = true},
                 done);
           },
           [](const QKCreateDeliveryResponse& r) {
             ASSERT_TRUE(r.delivery);
             EXPECT_EQ(code(*r.delivery), "L4");
             EXPECT_EQ((*r.delivery)["has_password"], true);
             EXPECT_EQ((*r.delivery)["expired"], false);
           }),
       "delivery.create", "POST", "/v2/delivery/create/datahalvex/docs/b.txt",
       {{"mode", "r"}, {"is_checked_watermark", "false"}, {"password", sealed},
        {"description", "d"}, {"path_type", "ent"}, {"prefix_neid", ""}, {"from", ""},
        {"neid", "43"}, {"nsid", "1"}, {"is_login_verify", "true"}, {"is_snapshot", "false"},
        {"limited_download", "-1"}, {"is_approval", "true"}, {"eod", R"({"eod":1})"},
        {"creator_remark", "nm"}, {"delivery_id", "L4"}, {"id", "4"}, {"approve_desc", "why"}}},
      {"private: list in a shared-in space",
       typed<QKDeliveryListResponse>(
           [](auto& api, auto done) {
             // A neid is given, so path_type is not sent although the file has one; it only
             // decides that the prefix "9" may travel.
             api.deliveryListOfFileModelWithNeid({.path = "/docs/b.txt",
                                                  .pathType = "share_in",
                                                  .prefixNeid = "9",
                                                  .neid = "43",
                                                  .nsid = "1"},
                                                 done);
           },
           [](const QKDeliveryListResponse& r) {
             ASSERT_TRUE(r.deliveries);
             ASSERT_EQ(r.deliveries->size(), 1u);
             EXPECT_EQ(code((*r.deliveries)[0]), "L4");
           }),
       "delivery.get", "GET", "/v2/delivery/get/datahalvex/docs/b.txt",
       {{"root", "datahalvex"}, {"neid", "43"}, {"nsid", "1"}, {"prefix_neid", "9"}}},
      {"private: list in an enterprise space sends no prefix",
       typed<QKDeliveryListResponse>(
           [](auto& api, auto done) {
             // The same file as in the row before apart from its path type. With "ent" the prefix
             // "9" must vanish from the pairs.
             api.deliveryListOfFileModelWithNeid(
                 {.path = "/docs/b.txt",
                  .pathType = "ent",
                  .prefixNeid = "9",
                  .neid = "43",
                  .nsid = "1"},
                 done);
           },
           [](const QKDeliveryListResponse& r) { ASSERT_EQ(r.deliveries->size(), 1u); }),
       "delivery.get", "GET", "/v2/delivery/get/datahalvex/docs/b.txt",
       {{"root", "datahalvex"}, {"neid", "43"}, {"nsid", "1"}}},
      {"private: list without a neid",
       typed<QKDeliveryListResponse>(
           [](auto& api, auto done) {
             // With no neid the request falls back on path_type and from, the latter sent empty.
             // The path in the URL is enough for the server to find the same single link.
             api.deliveryListOfFileModelWithNeid({.path = "/docs/b.txt", .pathType = "ent"}, done);
           },
           [](const QKDeliveryListResponse& r) { ASSERT_EQ(r.deliveries->size(), 1u); }),
       "delivery.get", "GET", "/v2/delivery/get/datahalvex/docs/b.txt",
       {{"root", "datahalvex"}, {"path_type", "ent"}, {"from", ""}}},
      {"private: info",
       typed<QKDeliveryInfoResponse>(
           [](auto& api, auto done) { api.deliveryInfoWithDeliveryId("4", "1", "10001", done); },
           [](const QKDeliveryInfoResponse& r) {
             // The id "4" is expected twice, once as the last part of the path and once among the
             // pairs.
             ASSERT_TRUE(r.delivery);
             EXPECT_EQ(code(*r.delivery), "L4");
           }),
       "delivery.info", "GET", "/v2/delivery/info/4",
       {{"id", "4"}, {"account_id", "1"}, {"uid", "10001"}}},
      {"private: existence",
       typed<HttpResponse>(
           [](auto& api, auto done) { api.deliveryExistWithFilePath("/docs/b.txt", "43", "1", done); },
           [](const HttpResponse& r) { EXPECT_EQ(r.responseObject->size(), 1u); }),
       "delivery.get", "GET", "/v2/delivery/get/datahalvex/docs/b.txt",
       {{"neid", "43"}, {"nsid", "1"}}},
      {"by code: delete the joined codes",
       typed<HttpResponse>([](auto& api, auto done) { api.deleteDeliveriesWithCodes("L4", done); },
                           [](const HttpResponse& r) {
                             // Deletes L4 through the method that takes ready-joined text. It has
                             // to stay after the private rows, which still need the link.
                             EXPECT_EQ((*r.responseObject)["success"], json::array({"L4"}));
                           }),
       "delivery.batch_delete", "POST", "/v2/delivery/batch_delete", {{"codes[]", "L4"}}},

      // Mail and file references.
      {"mail",
       typed<HttpResponse>(
           [](auto& api, auto done) {
             // The link text here is only data for the mail; the server is not asked whether L4
             // still exists, and it was deleted by the row before.
             api.sendMailWithPathName("b.txt", false, "http://l/L4", "a@b.c", "hi", done);
           },
           [](const HttpResponse&) {}),
       "mail.sendlink", "POST", "/v2/mail/sendlink",
       {{"link", "http://l/L4"}, {"email", "a@b.c"}, {"message", "hi"}, {"name", "b.txt"},
        {"isfolder", "false"}}},
      {"mail, blocking and unversioned",
       [](QKNewSeverApi& api) {
         // This overload hands back its reply as a return value, so the row bypasses typed() and
         // waits through backgroundResult. Its expected path starts with // and has no /v2.
         return qktest::backgroundResult<HttpResponse>([&] {
           return api.sendMailWithPathName("docs", true, "http://l/L5", "a@b.c", "hi");
         });
       },
       "mail.sendlink.unversioned", "POST", "//mail/sendlink",
       {{"link", "http://l/L5"}, {"email", "a@b.c"}, {"message", "hi"}, {"name", "docs"},
        {"isfolder", "true"}}},
      {"file reference: create",
       typed<HttpResponse>([](auto& api, auto done) { api.fileRefCreate("43", "1", done); },
                           [](const HttpResponse& r) {
                             // The first reference made on this server is F1. The last row
                             // resolves that code and expects to get neid "43" back.
                             EXPECT_EQ((*r.responseObject)["code"], "F1");
                             EXPECT_TRUE((*r.responseObject)["url"].is_string());
                           }),
       "file_ref.create.short_url", "POST", "/v2/file_ref/create/short_url",
       {{"neid", "43"}, {"nsid", "1"}}},
      {"file reference: resolve",
       typed<HttpResponse>([](auto& api, auto done) { api.fileRefCode("F1", done); },
                           [](const HttpResponse& r) { EXPECT_EQ((*r.responseObject)["neid"], "43"); }),
       "file.reference", "GET", "/v2/file/reference/F1", {}},
  };
  // Works through the table in order. The private edition adds one pair of its own to each
  // request, which is why the count of parameters is one higher there than in the row.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied before each call, so that the check at the end of the loop sees this row's timeout
    // alone.
    timeouts_.clear();
    auto last = expectAnswered(c.call(*api_), c.endpoint, c.params);
    // Ends the whole test and not just the row, because the lines below dereference last and later
    // rows depend on what this one should have left on the server.
    ASSERT_TRUE(last);
    EXPECT_EQ(last->method, c.method);
    EXPECT_EQ(last->path, c.path);
    // One pair a key: a list of codes goes joined, not repeated.
    EXPECT_EQ(last->parameters().size(), c.params.size() + (isPrivate() ? 1 : 0));
    // Exactly one entry is expected, so this checks the timeout of 30 and also that the call made
    // a single request.
    EXPECT_EQ(timeouts_, std::vector<double>{30});
  }
  // Passwords and the CSRF text travel in bodies: no POST has a query.
  for (const auto& request : server().requests()) {
    if (request.method == "POST") {
      EXPECT_EQ(request.rawQuery, "") << request.path;
    }
  }
  // One mail from the asynchronous row and one from the blocking row: both were stored, not merely
  // answered.
  EXPECT_EQ(server().state("mails").size(), 2u);
}

// Covers the methods that refuse to send when their key is missing, and then the opposite case,
// where a missing completion must not stop a request.
TEST_P(ShareLinkWireTest, WithoutItsKeyNothingIsSent) {
  struct Case {
    const char* name;
    std::function<void(QKNewSeverApi&, std::function<void()>)> call;
  };
  // Builds a completion that takes any reply type, since the methods below have different ones,
  // expects the reply to be null and then reports that it ran.
  auto nothing = [](std::function<void()> done) {
    return [done](const auto& reply) {
      EXPECT_FALSE(reply);
      done();
    };
  };
  const std::vector<Case> cases = {
      {"batch delete of no codes",
       [&](auto& api, auto done) { api.batchDeleteDelivery(std::vector<std::string>{}, nothing(done)); }},
      {"batch delete of no list",
       [&](auto& api, auto done) { api.batchDeleteDelivery(std::nullopt, nothing(done)); }},
      {"info without an id",
       [&](auto& api, auto done) { api.deliveryInfoWithDeliveryId("(null)", "1", "2", nothing(done)); }},
      {"existence without a path",
       [&](auto& api, auto done) { api.deliveryExistWithFilePath("", "43", "1", nothing(done)); }},
      {"existence without a neid",
       [&](auto& api, auto done) { api.deliveryExistWithFilePath("/b", std::nullopt, "1", nothing(done)); }},
      {"no code", [&](auto& api, auto done) { api.fileRefCode(std::nullopt, nothing(done)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The flag is read right after the call, with no waiting in between. A completion that came
    // later would fail the row, so the refusal has to call back before the method returns.
    bool called = false;
    c.call(*api_, [&] { called = true; });
    EXPECT_TRUE(called);
  }
  // Counted after all the rows, so a single request sent by any of them is noticed.
  EXPECT_EQ(server().requestCount(), 0u);

  // A first-generation link without rights is refused here, not sent
  // without its other pairs.
  std::shared_ptr<DeliveryResponse> refused;
  // The mode is the one thing missing; path, date, description and password are all filled in. The
  // reply is captured by reference and checked directly below, so here too the completion must run
  // at once.
  api_->createDeliveryPathType({.file = {.path = "/a", .pathType = "ent"},
                                .expired = "2099-01-01",
                                .description = "d",
                                .password = "pw"},
                               [&](const auto& r) { refused = r; });
  // In contrast to the rows above the reply is not null but carries an error, and its list of
  // links stays unset.
  ASSERT_TRUE(refused);
  ASSERT_TRUE(refused->errorInfo);
  EXPECT_FALSE(refused->deliveries);
  EXPECT_EQ(server().requestCount(), 0u);

  // The three that must have a block are sent without one all the same.
  api_->createDeliveryPathType({.file = {.path = "/a", .pathType = "ent"}, .mode = "r"}, nullptr);
  api_->getDeliveryInfo("/a", std::nullopt, std::nullopt, std::nullopt, nullptr);
  api_->deleteDeliveryPathType(std::nullopt, "/a", std::nullopt, std::nullopt, nullptr);
  // Nothing calls back here, so the arrival of the requests is the only sign to wait for. The
  // count stood at 0 before, so 3 means one from each of the three calls.
  ASSERT_TRUE(qktest::pumpUntil([&] { return server().requestCount() == 3; }));
}

TEST_P(ShareLinkWireTest, ValuesAndPathsAreEncoded) {
  // A name with the URL's own characters stays one path, and a password
  // with them stays one value.
  const std::string path = "/a?b#c&d e%.txt";
  // Each character here would change the meaning of a form if sent raw: "&" would start a new
  // pair, "=" would split a key from its value, and "%" would begin an escape.
  const std::string password = "p&w=1?x#y%";
  auto created = qktest::awaitedResult<DeliveryResponse>([&](auto done) {
    api_->createDeliveryPathType({.file = {.path = path, .pathType = "ent"},
                                  .description = "x&mode=w",
                                  .mode = "r",
                                  .password = password},
                                 done);
  });
  ASSERT_TRUE(created);
  ASSERT_FALSE(created->errorInfo) << created->response.value_or("");
  auto last = server().lastRequest();
  // The server's path is compared in decoded form. Had "?" or "#" gone out raw, the path would
  // have ended at "/a".
  EXPECT_EQ(last->path, "/v2/delivery/create/datahalvex" + path);
  EXPECT_EQ(last->parameter("password"), password);
  EXPECT_EQ(last->parameter("description"), "x&mode=w");
  // The description "x&mode=w" holds something that looks like a second mode. Exactly one value,
  // "r", shows that it did not break out of its own pair.
  EXPECT_EQ(last->parameterValues("mode"), std::vector<std::string>{"r"});

  auto listed = qktest::awaitedResult<DeliveryResponse>([&](auto done) {
    api_->getDeliveryInfo(path, "ent", "x&y", std::nullopt, done);
  });
  ASSERT_TRUE(listed->deliveries);
  ASSERT_EQ(listed->deliveries->size(), 1u);
  // Taken again because the listing was a new request; the earlier value of last describes the
  // creation.
  last = server().lastRequest();
  EXPECT_EQ(last->path, "/v2/delivery/get/datahalvex" + path);
  EXPECT_EQ(last->parameter("from"), "x&y");
  // The reply's own record keeps the password; the request's URL does not.
  for (const auto& request : server().requests()) {
    // "p%26w" is how the start of the password, "p&w", looks once encoded. It must not occur in
    // the query of any request so far, the GET included.
    EXPECT_EQ(request.rawQuery.find("p%26w"), std::string::npos);
  }

  // A pasted code with a query of its own reaches the server as one code.
  auto resolved = qktest::awaitedResult<HttpResponse>(
      [&](auto done) { api_->fileRefCode("F9?x=1#y", done); });
  // No such reference was made, so an error is the expected answer. What matters is the path
  // below, which shows that the whole text arrived as one code.
  ASSERT_TRUE(resolved->errorInfo);
  EXPECT_EQ(server().lastRequest()->path, "/v2/file/reference/F9?x=1#y");
  EXPECT_EQ(server().lastRequest()->endpoint, "file.reference");
}

// The expiry day is the day in Western digits whatever the device's locale.
TEST_P(ShareLinkWireTest, APrivateExpiryIsItsDayInAnyLocale) {
  // The current locale is shared by the whole process, so it is remembered here and put back
  // below. Under ar_EG a formatter that followed the device would write the date in Arabic-Indic
  // digits.
  const std::string saved = platform::NSLocale::currentLocale()->localeIdentifier();
  platform::NSLocale::setCurrentLocaleIdentifier("ar_EG");
  auto created = qktest::awaitedResult<QKCreateDeliveryResponse>([&](auto done) {
    api_->createAnDeliveryWithFilePath(
        {.file = {.path = "/b", .pathType = "ent", .neid = "43", .nsid = "1"},
         .mode = "r",
         .expiration = day("2099-03-03"),
         .downloadTimesLimit = 0},
        done);
  });
  // Put back before the first assertion, because a failed ASSERT leaves the function and later
  // tests would then run under ar_EG.
  platform::NSLocale::setCurrentLocaleIdentifier(saved);
  ASSERT_TRUE(created);
  EXPECT_FALSE(created->errorInfo) << created->response.value_or("");
  // The reply alone would not show which digits were sent, so the pair is compared as it arrived.
  EXPECT_EQ(server().lastRequest()->parameter("expiration"), "2099-03-03");
}

TEST_P(ShareLinkWireTest, MailSendsEveryPairEvenWithoutAMessage) {
  // The message is absent rather than empty, the case in which mailForm must still send the pair.
  auto sent = qktest::awaitedResult<HttpResponse>([&](auto done) {
    api_->sendMailWithPathName("b.txt", false, "http://l/L1", "a@b.c", std::nullopt, done);
  });
  ASSERT_TRUE(sent);
  EXPECT_FALSE(sent->errorInfo) << sent->response.value_or("");
  // The whole set is compared, so the test fails if the missing message takes away another pair,
  // such as the name, as well as if its own pair is gone.
  EXPECT_EQ(received(), (Params{{"link", "http://l/L1"}, {"email", "a@b.c"}, {"message", ""},
                                {"name", "b.txt"}, {"isfolder", "false"}}));
}

TEST_P(ShareLinkWireTest, AServerErrorLeavesTheTypedFieldsEmpty) {
  auto updated = qktest::awaitedResult<QKDeliveryResponse>([&](auto done) {
    // No link L404 exists, so the server itself answers with an error. The request is otherwise
    // well formed.
    api_->updateTheDeliveryWithCode({.code = "L404", .settings = {.mode = "r", .downloadLimit = 0}},
                                    done);
  });
  ASSERT_TRUE(updated->errorInfo);
  EXPECT_FALSE(updated->delivery);

  // A second kind of failure: status 500 with a body that is not JSON. The reply class must give
  // an error and no list, without failing on the unreadable text.
  server().injectFault("/v2/delivery/history",
                       qktest::RefFault::withStatus(500, qktest::RefFault::Body::NotJSON));
  auto history = qktest::awaitedResult<QKDeliveryHistoryListResponse>([&](auto done) {
    // The neid is passed as JSON text here, while the table uses the integer 42, so both kinds of
    // input are exercised.
    api_->deliveryHistoryListOfFileModelWithNeid(json("42"), 0, 10, done);
  });
  ASSERT_TRUE(history->errorInfo);
  EXPECT_FALSE(history->deliveryList);
}

// Each fixture test runs twice, once per edition. The codes start at L1 in both runs, so the tests
// rely on fresh server state for each.
INSTANTIATE_TEST_SUITE_P(Editions, ShareLinkWireTest,
                         ::testing::Values(RefEdition::Private, RefEdition::Public),
                         qktest::editionTestName);

// The reply classes and parsers on replies of every shape.
std::shared_ptr<HttpResponse> replyOf(const json& object) {
  // A reply with nothing but its JSON set, as the reply classes read it. No request or server is
  // involved.
  auto reply = std::make_shared<HttpResponse>();
  reply->responseObject = object;
  return reply;
}

TEST(ShareLinkReplies, FirstGenerationParsers) {
  // An object of type "error" also has a code, like a link, yet must not be taken for one. Without
  // the type, as in the next line, the same shape is a list of one.
  EXPECT_FALSE(QKNewSeverApi::getDelivery(json{{"type", "error"}, {"code", "x"}}));
  EXPECT_EQ(QKNewSeverApi::getDelivery(json{{"code", "A"}})->size(), 1u);
  auto two = QKNewSeverApi::getDelivery(json::array({{{"code", "A"}}, {{"code", "B"}}}));
  ASSERT_EQ(two->size(), 2u);
  EXPECT_EQ((*two)[1]["code"], "B");
  // Plain text and an absent reply are no links either: both give no list at all, not an empty
  // one.
  EXPECT_FALSE(QKNewSeverApi::getDelivery(json("text")));
  EXPECT_FALSE(QKNewSeverApi::getDelivery(std::nullopt));

  // The address parser never reports absence. An object without "result" and a reply that is
  // itself a list both give an empty vector.
  EXPECT_TRUE(QKNewSeverApi::getEmailArray(json{{"other", 1}}).empty());
  EXPECT_TRUE(QKNewSeverApi::getEmailArray(json::array({"a"})).empty());
  // The braces make an object whose "result" is a list of two texts. The addresses keep their
  // order.
  EXPECT_EQ(QKNewSeverApi::getEmailArray(json{{"result", {"a@b", "c@d"}}}),
            (std::vector<json>{"a@b", "c@d"}));

  EXPECT_EQ(DeliveryResponse::responseWithHttpResponse(*replyOf(json::array({json::object()})))
                ->deliveries->size(),
            1u);
  // An error object gives no list; an empty list an empty one.
  EXPECT_FALSE(DeliveryResponse::responseWithHttpResponse(
                   *replyOf(json{{"type", "error"}, {"code", "x"}}))
                   ->deliveries);
  // The list must be set and empty here, while the error object above leaves it unset. Callers can
  // thus tell "no links" from "no answer".
  auto none = DeliveryResponse::responseWithHttpResponse(*replyOf(json::array()));
  ASSERT_TRUE(none->deliveries);
  EXPECT_TRUE(none->deliveries->empty());
}

// The detail is text that holds JSON, so it is parsed a second time: the text {"a":1} has to come
// out as an object whose a is 1.
TEST(ShareLinkReplies, TheRuleIsTheJsonTextUnderContentDetail) {
  struct Case {
    const char* name;
    json reply;
    // Unset where no rule can be read: the detail sits outside content, its text is not valid
    // JSON, or content is not an object.
    std::optional<json> rule;
  } cases[] = {
      {"no content", json{{"detail", R"({"a":1})"}}, std::nullopt},
      {"detail text", json{{"content", {{"detail", R"({"a":1})"}}}}, json{{"a", 1}}},
      {"detail not JSON", json{{"content", {{"detail", "{a"}}}}, std::nullopt},
      {"content not a dictionary", json{{"content", "x"}}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Compares two optional values, so a row without a rule passes only if the field is unset. An
    // empty object in its place would fail.
    EXPECT_EQ(QKDeliveryRuleDetailResponse::responseWithHttpResponse(*replyOf(c.reply))->deliveryRule,
              c.rule);
  }
  // Lists keep their dictionaries, single records need one.
  auto list = QKDeliveryListResponse::responseWithHttpResponse(
      *replyOf(json::array({{{"code", "A"}}, 3})));
  // The reply holds one object and the number 3. The list is kept and only the number is dropped,
  // which leaves one link.
  ASSERT_TRUE(list->deliveries);
  EXPECT_EQ(list->deliveries->size(), 1u);
  // A single record must come from an object. An empty list gives no delivery, where the list
  // class above would accept a list.
  EXPECT_FALSE(QKDeliveryResponse::responseWithHttpResponse(*replyOf(json::array()))->delivery);
}

}  // namespace
}  // namespace sharelinktest
