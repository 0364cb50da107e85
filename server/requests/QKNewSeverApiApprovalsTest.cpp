/*
 * Drives the approval and exchange requests of QKNewSeverApi against a reference server and
 * compares both what went over the wire and what the caller got back. The helpers turn a typed or
 * plain reply into one small JSON value, so a row of a table can hold the call, the expected
 * method, path and parameters, and that value. SetUp seeds the server's state, runWireCases plays
 * a table through a request object, and later rows build on what earlier rows changed, so their
 * order matters. Ownership is tested with a second user, Bob, whose requests run over the same
 * client session object as demo's.
 */
#include <gtest/gtest.h>

#include "server/requests/QKApprovalResponses.h"
#include "server/requests/QKNewSeverApi.h"
#include "testing/requests/RequestWireTest.h"

namespace {

using nlohmann::json;
using qktest::wireField;
using qktest::wireKey;
using qktest::wirePlain;
using qktest::wirePluck;
using P = qktest::SessionParams;
using Response = std::shared_ptr<HttpResponse>;

// Policies, approvers, and exchange tasks that the demo user ("Demo") sent
// and received, beside one between two others.
class ApprovalsWireTest : public qktest::RequestWireTest {
 protected:
  // Runs before each test, so task ids and serial numbers start afresh: the first approval task
  // made in a test has id "1". The base SetUp must come first because server() and session() are
  // used straight after it.
  void SetUp() override {
    RequestWireTest::SetUp();
    server().addAccount({"bob", "bob-password", "20002", "1", "Bob"});
    // Signs in as demo. The login record below is what getApprovalKind later sends as uid 10001
    // and account_id 1; the expected parameters in the tests repeat those two values.
    api_ = signedIn();
    session().setLoginRecord(QKNewSeverApi::LoginRecord{"10001", "1"});
    server().setState(
        "approval_policies",
        {{"/ent/a", json::array({{{"policy_id", "p1"}, {"needDownloadApproval", true}}})},
         {"5", json::array()}});
    // Two files share p1 and the third has p2, so a check of n1, n2, n3 finds differing policies
    // and answers true, while n1, n2 alone answers false.
    server().setState("neid_policies", {{"n1", "p1"}, {"n2", "p1"}, {"n3", "p2"}});
    server().setState("approvers", {{"p1", json::array({{{"id", "u2"}, {"name", "Approver"}}})}});
    server().setState("task_approvers", json::array({"boss"}));
    server().setState("third_approve", true);
    // The four tasks cover the roles demo can have: sender of S01 and S04, receiver of S02, and
    // stranger to S03. S01 alone is timed, which makes it the one the cancel row acts on; S04 has
    // task id "12", the id the retry rows use.
    server().setState("exchange_tasks", json::array({task("S01", "01", "Demo", "Bob", "2", true),
                                                     task("S02", "02", "Bob", "Demo", "3"),
                                                     task("S03", "03", "Bob", "Carol", "2"),
                                                     task("S04", "12", "Demo", "Bob", "4")}));
    // The counter stands at 10, so the first exchange launched in a test is expected to get serial
    // S11.
    server().setState("exchange_next", 10);
    // Three entries with a page size of 2 leave a second page holding just "c", which the folder
    // row expects.
    server().setState("exchange_folders", {{"f1", json::array({"a", "b", "c"})}});
    server().setState("exchange_receivers", json::array({{{"name", "Bob"}}, {{"name", "Carol"}}}));
    server().setState("exchange_menus",
                      {{"/ent/a b&c", {{"exchangeTimer", json::array({{{"senderId", "ch1"}}})}}}});
  }

  // Builds one seeded exchange task. Channel, file and space are the same for all of them (ch1,
  // n1, 5), so a request naming those three values can tell tasks apart only by the remaining
  // fields, such as timed. The serial number and the task id are separate keys: single tasks are
  // fetched by serial, retries go by task id.
  static json task(const std::string& serial, const std::string& id, const std::string& sender,
                   const std::string& receiver, const std::string& status, bool timed = false) {
    return {{"serial_number", serial},
            {"task_id", id},
            {"sender", sender},
            {"receiver", receiver},
            {"status", status},
            {"exchange_content", "report"},
            {"exchange_path", "/a"},
            {"send_id", "ch1"},
            {"neid", "n1"},
            {"nsid", "5"},
            {"timed", timed}};
  }

  // A request object of another user of the same account.
  std::shared_ptr<QKNewSeverApi> signedInAsBob() {
    // Opens a second session on the server, but hands the new request object the shared client
    // session. Setting Bob's CSRF string there replaces demo's, so whoever uses api_ again
    // afterwards must put demo's string back first. The login record is left alone and still names
    // demo.
    auto bob = server().openSession("bob");
    session().setCsrfString(bob.csrf);
    return QKNewSeverApi::initWithServer(server().baseURL(), server().baseURL(), bob.id,
                                         testSession());
  }
};

// Wraps the policy query as a table row's call. The arguments are captured by value because the
// call runs later, when the table is played. The result is a pair: [true, "p1"] for a path with a
// policy, [false, null] for one without.
qktest::WireCall existCall(std::optional<std::string> nsid, std::optional<std::string> path) {
  return [nsid, path](QKNewSeverApi& api, qktest::WireDone done) {
    api.approvalExistForFileModelWithNsid(nsid, path, [done](const auto& reply) {
      // A null reply and a reply carrying an error both leave through wireTypedError, so the
      // fields below are read from a successful reply alone.
      if (!reply || reply->errorInfo) return done(qktest::wireTypedError(reply));
      done({reply->hasPolicy,
            reply->approvalPolicy ? (*reply->approvalPolicy)["policy_id"] : json()});
    });
  };
}

// Reports the flag together with the error code, null when there is no error. Keeping both lets a
// row prove that a failed query also yields false, as in [false, "1001"].
qktest::WireCall kindCall() {
  return [](QKNewSeverApi& api, qktest::WireDone done) {
    api.getApprovalKind([done](bool enabled, const std::shared_ptr<ErrorInfo>& error) {
      done({enabled, error ? json(error->code.value_or("")) : json()});
    });
  };
}

// The server answers tasks under "data": a list in "list", or one task.
qktest::WireCall serials(std::function<void(QKNewSeverApi&, QKHttpClient::Completion)> call) {
  // Reduces a task list to its serial numbers, in the order the server gave them. If "data" is not
  // an object it is returned as it came, so a mismatch shows up in the comparison instead of as an
  // exception. Replies spell the key serialNumber, whereas the seeded state uses serial_number.
  return wirePlain(std::move(call), [](const Response& r) {
    const json data = wireField(r, "data");
    return data.is_object() ? wirePluck(data.value("list", json()), "serialNumber") : data;
  });
}
// The single-task counterpart of serials. It looks for an error first, so a refused task compares
// equal to an expected object such as {"error": "permission denied"}.
json taskSerial(const Response& r) {
  if (const json error = qktest::wireError(r); !error.is_null()) return error;
  const json data = wireField(r, "data");
  return data.is_object() ? data.value("serialNumber", json()) : data;
}

// One table runs through the requests against a single server state. Ids tie the rows together:
// the download, deletion and upload approvals get task ids 1, 2 and 3 from one shared sequence,
// and the commit and detail rows then use 3. Inserting or moving a creating row shifts the ids
// expected further down.
TEST_P(ApprovalsWireTest, EveryApprovalAndExchangeRequest) {
  const std::vector<qktest::WireCase> cases = {
      {"policy of a path", existCall("5", "/ent/a"), "GET", "/v2/approve/is_exist_policy",
       P{{"nsid", "5"}, {"path", "/ent/a"}}, json{true, "p1"}},
      {"a space without a path: the path sent empty", existCall("5", std::nullopt), "GET",
       "/v2/approve/is_exist_policy", P{{"nsid", "5"}, {"path", ""}}, json{false, nullptr}},
      {"three downloads under two policies",
       wirePlain(
           [](auto& api, auto c) {
             api.hasDifferentApprovalWithFileModelIds({"n1", "n2", "n3"}, 4, "5", c);
           },
           wireKey("result")),
       "GET", "/v2/approve/is_approval",
       P{{"neids", "n1,n2,n3"}, {"action_type", "4"}, {"nsid", "5"}}, true},
      {"deletions under one policy",
       wirePlain(
           [](auto& api, auto c) {
             // A missing nsid is still sent, as an empty value, so the parameter set stays the
             // same as in the row above.
             api.hasDifferentApprovalWithFileModelIds({"n1", "n2"}, 64, std::nullopt, c);
           },
           wireKey("result")),
       "GET", "/v2/approve/is_approval", P{{"neids", "n1,n2"}, {"action_type", "64"}, {"nsid", ""}},
       false},
      {"approvers",
       [](QKNewSeverApi& api, qktest::WireDone done) {
         api.approversOfApprovalPolicyWithPolicyId("p1", 1, [done](const auto& reply) {
           if (!reply || reply->errorInfo) return done(qktest::wireTypedError(reply));
           done(wirePluck(json(reply->approvers), "name"));
         });
       },
       "GET", "/v2/approve/get_policy_approver", P{{"policy_id", "p1"}, {"task_type", "1"}},
       json{"Approver"}},
      {"download approval",
       wirePlain(
           [](auto& api, auto c) {
             api.createDownloadApprovalWithNeids({"n1", "n2"}, "3", "need it", "5", c);
           },
           [](const Response& r) {
             return json{wireField(r, "task_id"), wireField(r, "applicant")};
           }),
       "POST", "/v2/approve/create_download_task",
       P{{"neids", "n1,n2"}, {"revision", "3"}, {"apply_desc", "need it"}, {"nsid", "5"}},
       json{"1", "demo"}},
      {"deletion approval, the description sent empty",
       wirePlain([](auto& api,
                    auto c) { api.createDeleteApprovalWithNeids({"n3"}, std::nullopt, "5", c); },
                 wireKey("task_id")),
       "POST", "/v2/approve/create_deletion_task",
       P{{"neids", "n3"}, {"apply_desc", ""}, {"nsid", "5"}}, "2"},
      {"upload approval without a description: only neid and nsid",
       [](QKNewSeverApi& api, qktest::WireDone done) {
         // An empty description is dropped from this request, while the deletion request above
         // sends apply_desc empty. The expected parameters therefore hold neid and nsid alone, and
         // the new task starts with status 0.
         api.createUploadApprovalWithNeid("n4", "", "5", [done](const auto& reply) {
           if (!reply || reply->errorInfo) return done(qktest::wireTypedError(reply));
           done({*reply->approvalTaskId, *reply->snapshotNeid, *reply->from,
                 reply->approval ? (*reply->approval)["status"] : json()});
         });
       },
       "POST", "/v2/approve/create_upload_task", P{{"neid", "n4"}, {"nsid", "5"}},
       json{"3", "snap-n4", "approval", 0}},
      {"commit the upload approval",
       wirePlain(
           [](auto& api, auto c) { api.commitUploadApprovalWithTaskId("3", "files are up", c); },
           wireKey("status")),
       "POST", "/v2/approve/update_task_commit",
       P{{"task_id", "3"}, {"apply_desc", "files are up"}}, 1},
      {"a second commit is refused",
       wirePlain(
           [](auto& api, auto c) { api.commitUploadApprovalWithTaskId("3", std::nullopt, c); },
           wireKey("status")),
       "POST",
       "/v2/approve/update_task_commit",
       P{{"task_id", "3"}, {"apply_desc", ""}},
       {{"error", "task committed"}}},
      {"details",
       [](QKNewSeverApi& api, qktest::WireDone done) {
         // Runs after the refused second commit, which carried an empty description. Reading
         // "files are up" here shows that the refusal left the description of the first commit in
         // place.
         api.approvalDetailInfoWithTaskId("3", [done](const auto& reply) {
           if (!reply || reply->errorInfo) return done(qktest::wireTypedError(reply));
           done({(*reply->approval)["kind"], (*reply->approval)["apply_desc"]});
         });
       },
       "GET", "/v2/approve/get_task_info", P{{"task_id", "3"}}, json{"upload", "files are up"}},
      {"approval kind of the signed-in user", kindCall(), "GET",
       "/v2/approve/get_third_approve_enable", P{{"uid", "10001"}, {"account_id", "1"}},
       json{true, nullptr}},

      {"sent tasks: every key, the filters empty", serials([](auto& api, auto c) {
         // Fields not set in the filter still go out as empty values. Demo sent S01 and S04, so
         // those two come back; S02 and S03 have Bob as sender.
         api.exchangeTasksList({.type = 0, .sender = "Demo", .page = 1, .pageSize = 20}, c);
       }),
       "GET", "/v2/exchange/tasks/list",
       P{{"type", "0"},
         {"sender", "Demo"},
         {"receiver", ""},
         {"status", ""},
         {"exchange_content", ""},
         {"exchange_path", ""},
         {"exchange_serial_number", ""},
         {"exchange_sender", ""},
         {"page", "1"},
         {"page_size", "20"}},
       json{"S01", "S04"}},
      {"received tasks of a state", serials([](auto& api, auto c) {
         // Receiver Demo and status 3 both match S02 only: S03 goes to Carol and the others go to
         // Bob. The content filter "rep" is a part of the seeded "report", so it has to match
         // without being the whole text.
         api.exchangeTasksList({.type = 1,
                                .sender = "",
                                .receiver = "Demo",
                                .status = "3",
                                .exchangeContent = "rep",
                                .exchangePath = "/a",
                                .exchangeSerialNumber = "",
                                .exchangeSender = "",
                                .page = 1,
                                .pageSize = 20},
                               c);
       }),
       "GET", "/v2/exchange/tasks/list",
       P{{"type", "1"},
         {"sender", ""},
         {"receiver", "Demo"},
         {"status", "3"},
         {"exchange_content", "rep"},
         {"exchange_path", "/a"},
         {"exchange_serial_number", ""},
         {"exchange_sender", ""},
         {"page", "1"},
         {"page_size", "20"}},
       json{"S02"}},
      {"launch one file",
       wirePlain([](auto& api,
                    auto c) { api.exchangeLaunchWithSendId("ch1", "n5", "5", "Bob", "please", c); },
                 wireKey("serial_number")),
       "POST", "/v2/exchange/launch",
       P{{"send_id", "ch1"},
         {"neid", "n5"},
         {"nsid", "5"},
         {"receiver", "Bob"},
         {"approve_desc", "please"}},
       "S11"},
      {"launch a batch",
       wirePlain(
           [](auto& api, auto c) {
             // The batch content is JSON text the caller has already built, and the row expects it
             // to arrive unchanged as one form value. The missing description is sent empty.
             api.exchangeLaunchBatch("ch1",
                                     R"([{"nsid":"5","neid":"n6"},{"nsid":"5","neid":"n7"}])",
                                     "Bob", std::nullopt, c);
           },
           [](const Response& r) { return wirePluck(wireField(r, "files"), "neid"); }),
       "POST", "/v2/exchange/launch/batch",
       P{{"send_id", "ch1"},
         {"content", R"([{"nsid":"5","neid":"n6"},{"nsid":"5","neid":"n7"}])"},
         {"receiver", "Bob"},
         {"approve_desc", ""}},
       json{"n6", "n7"}},
      {"cancel a timed exchange",
       wirePlain([](auto& api, auto c) { api.exchangeTimerCancel("ch1", "5", "n1", c); },
                 wireKey("status")),
       "POST", "/v2/exchange/timer/cancel", P{{"send_id", "ch1"}, {"neid", "n1"}, {"nsid", "5"}},
       "cancelled"},
      {"one received task, both values in the path",
       wirePlain([](auto& api, auto c) { api.exchangeTask(1, "S02", c); }, taskSerial), "GET",
       "/v2/exchange/task/1/S02", P{}, "S02"},
      {"a task between others",
       wirePlain([](auto& api, auto c) { api.exchangeTask(0, "S03", c); }, taskSerial),
       "GET",
       "/v2/exchange/task/0/S03",
       P{},
       {{"error", "permission denied"}}},
      {"an exchanged folder, second page",
       wirePlain([](auto& api, auto c) { api.metadataPage("f1", "5", "2", "2", c); },
                 wireKey("content")),
       "POST", "/v2/metadata_page/datahalvex",
       P{{"neid", "f1"}, {"nsid", "5"}, {"page", "2"}, {"page_size", "2"}}, json{"c"}},
      {"delete one's own sent tasks",
       wirePlain(
           [](auto& api, auto c) {
             // Depends on the two launches above, which used up serials S11 and S12. The list
             // travels as one comma-joined value, and the reply counts 2 deleted tasks.
             api.exchangeTasksBatchDelete("0", {"S11", "S12"}, c);
           },
           wireKey("deleted")),
       "POST", "/v2/exchange/tasks/batch_delete", P{{"type", "0"}, {"serial_number", "S11,S12"}},
       2},
      {"a batch with someone else's task deletes nothing",
       wirePlain(
           [](auto& api, auto c) {
             // S01 belongs to demo but S03 runs between Bob and Carol. The whole batch must be
             // refused, and the next row fetches S01 to prove that the permitted half was not
             // deleted before the refusal.
             api.exchangeTasksBatchDelete("0", {"S01", "S03"}, c);
           },
           wireKey("deleted")),
       "POST",
       "/v2/exchange/tasks/batch_delete",
       P{{"type", "0"}, {"serial_number", "S01,S03"}},
       {{"error", "permission denied"}}},
      {"the first of them is still there",
       wirePlain([](auto& api, auto c) { api.exchangeTask(0, "S01", c); }, taskSerial), "GET",
       "/v2/exchange/task/0/S01", P{}, "S01"},
      {"retry a failed send",
       wirePlain([](auto& api, auto c) { api.exchangeTaskSendRetry("12", "1", c); },
                 wireKey("status")),
       "POST", "/v2/exchange/task/send_retry/12", P{{"account_id", "1"}}, "0"},
      {"retry without a task id",
       wirePlain([](auto& api, auto c) { api.exchangeTaskSendRetry(std::nullopt, "1", c); },
                 wireKey("status")),
       "POST",
       "/v2/exchange/task/send_retry/",
       P{{"account_id", "1"}},
       {{"error", "not found"}}},
      {"receivers the rules allow",
       wirePlain([](auto& api, auto c) { api.exchangeRuleReceivesList("Car", c); },
                 [](const Response& r) {
                   // The matching receivers sit in a list inside "data". "Car" matches Carol and
                   // not Bob, and anything but an object is passed through for the comparison.
                   const json data = wireField(r, "data");
                   return data.is_object() ? wirePluck(data.value("list", json()), "name") : data;
                 }),
       "GET", "/v2/exchange/rule/receives/list", P{{"member", "Car"}}, json{"Carol"}},
      {"menus of a path: encoded once more inside the form",
       wirePlain(
           [](auto& api, auto c) { api.expandedMenusWithPath("/ent/a b&c", "n1", "5", "1", c); },
           [](const Response& r) {
             // The path is percent-encoded before it becomes a form value, so after the form is
             // decoded the server still sees %2F, %20 and %26 for the slash, space and ampersand.
             // The reply carries the plain path again, which shows the second decoding took place.
             return json{wireField(r, "path"),
                         wirePluck(wireField(r, "flittingContent")["exchangeTimer"], "senderId")};
           }),
       "POST", "/v2/fileops/expanded_menus",
       P{{"path", "%2Fent%2Fa%20b%26c"}, {"neid", "n1"}, {"nsid", "5"}, {"type", "1"}},
       json{"/ent/a b&c", {"ch1"}}},
  };
  runWireCases(*api_, cases);
}

// An empty method and path in a row mean that no request may reach the server. The callback must
// still run, since the rows wait for a result: "nothing" stands for a reply without content, and
// the serial number row gets an error instead.
TEST_P(ApprovalsWireTest, MissingKeyInputSendsNothing) {
  auto nothing = [](const auto& reply) { return qktest::wireTypedError(reply); };
  auto plain = [&](std::function<void(QKNewSeverApi&, QKHttpClient::Completion)> call) {
    return wirePlain(std::move(call), nothing);
  };
  const std::vector<qktest::WireCase> cases = {
      {"policy without space and path", existCall(std::nullopt, ""), "", "", {}, "nothing"},
      {"differing approvals of no files",
       plain([](auto& api, auto c) { api.hasDifferentApprovalWithFileModelIds({}, 4, "5", c); }),
       "",
       "",
       {},
       "nothing"},
      {"download approval of no files",
       plain([](auto& api, auto c) { api.createDownloadApprovalWithNeids({}, "1", "d", "5", c); }),
       "",
       "",
       {},
       "nothing"},
      {"deletion approval of no files",
       plain([](auto& api, auto c) { api.createDeleteApprovalWithNeids({}, "d", "5", c); }),
       "",
       "",
       {},
       "nothing"},
      {"upload approval without a neid",
       [](QKNewSeverApi& api, qktest::WireDone done) {
         // The literal text "(null)" counts as a missing neid here, just as an absent value would,
         // although it is not an empty string.
         api.createUploadApprovalWithNeid("(null)", "d", "5",
                                          [done](const auto& r) { done(qktest::wireTypedError(r)); });
       },
       "",
       "",
       {},
       "nothing"},
      {"commit without a task id",
       plain([](auto& api, auto c) { api.commitUploadApprovalWithTaskId("", "d", c); }),
       "",
       "",
       {},
       "nothing"},
      {"details without a task id",
       [](QKNewSeverApi& api, qktest::WireDone done) {
         // Covers the absent optional; the commit row above covers the empty string. Both are
         // treated as no task id.
         api.approvalDetailInfoWithTaskId(std::nullopt,
                                          [done](const auto& r) { done(qktest::wireTypedError(r)); });
       },
       "",
       "",
       {},
       "nothing"},
      {"a serial number leaving its segment",
       wirePlain([](auto& api, auto c) { api.exchangeTask(1, "../../user/info", c); },
                 wireKey(nullptr)),
       "",
       "",
       {},
       {{"error", "invalid parameter"}}},
      // Encoded, a query in an id stays part of it.
      {"a task id with a query",
       wirePlain([](auto& api, auto c) { api.exchangeTaskSendRetry("12?x", "1", c); },
                 wireKey(nullptr)),
       "POST",
       "/v2/exchange/task/send_retry/12?x",
       {{"account_id", "1"}},
       {{"error", "not found"}}},
  };
  runWireCases(*api_, cases);
}

// The server, not the client, decides who may act on a task: the client
// sends the signed-in user's own ids and takes the server's answer.
TEST_P(ApprovalsWireTest, OnlyTheTasksOwnUsersActOnIt) {
  auto demoTask = std::make_shared<std::string>();
  const std::vector<qktest::WireCase> demo = {
      {"demo drafts an upload approval",
       [](QKNewSeverApi& api, qktest::WireDone done) {
         // A non-empty description does go out as apply_desc, in contrast to the empty one in the
         // large table. This is the first task of the test, hence id "1" in the rows that follow.
         api.createUploadApprovalWithNeid("n4", "mine", "5", [done](const auto& reply) {
           done(reply && reply->approvalTaskId ? json(*reply->approvalTaskId) : qktest::wireTypedError(reply));
         });
       },
       "POST", "/v2/approve/create_upload_task",
       P{{"neid", "n4"}, {"nsid", "5"}, {"apply_desc", "mine"}}, "1"}};
  runWireCases(*api_, demo);

  auto bob = signedInAsBob();
  const json denied = {{"error", "permission denied"}};
  // Bob is the receiver of both S01 and S04, yet cancelling the timer and retrying the send are
  // refused to him: those actions belong to the sender. The approval kind row still sends uid
  // 10001, since the login record names demo, and the server refuses it because the session is
  // Bob's.
  const std::vector<qktest::WireCase> cases = {
      {"commit demo's task",
       wirePlain([](auto& api, auto c) { api.commitUploadApprovalWithTaskId("1", "", c); },
                 wireKey("status")),
       "POST", "/v2/approve/update_task_commit", P{{"task_id", "1"}, {"apply_desc", ""}}, denied},
      {"read demo's task",
       [](QKNewSeverApi& api, qktest::WireDone done) {
         api.approvalDetailInfoWithTaskId("1",
                                          [done](const auto& reply) { done(qktest::wireTypedError(reply)); });
       },
       "GET", "/v2/approve/get_task_info", P{{"task_id", "1"}}, denied},
      {"cancel demo's timed exchange",
       wirePlain([](auto& api, auto c) { api.exchangeTimerCancel("ch1", "5", "n1", c); },
                 wireKey("status")),
       "POST", "/v2/exchange/timer/cancel", P{{"send_id", "ch1"}, {"neid", "n1"}, {"nsid", "5"}},
       denied},
      {"retry demo's send",
       wirePlain([](auto& api, auto c) { api.exchangeTaskSendRetry("12", "1", c); },
                 wireKey("status")),
       "POST", "/v2/exchange/task/send_retry/12", P{{"account_id", "1"}}, denied},
      {"ask the approval kind under demo's ids", kindCall(), "GET",
       "/v2/approve/get_third_approve_enable", P{{"uid", "10001"}, {"account_id", "1"}},
       json{false, "permission denied"}},
  };
  runWireCases(*bob, cases);

  // Demo's task is still a draft demo may commit.
  session().setCsrfString(session_.csrf);
  // Status 1 shows that Bob's refused commit changed nothing; had it gone through, this one would
  // be answered with "task committed".
  const std::vector<qktest::WireCase> commit = {
      {"demo commits",
       wirePlain([](auto& api, auto c) { api.commitUploadApprovalWithTaskId("1", "", c); },
                 wireKey("status")),
       "POST", "/v2/approve/update_task_commit", P{{"task_id", "1"}, {"apply_desc", ""}},
       1}};
  runWireCases(*api_, commit);
}

TEST_P(ApprovalsWireTest, ApprovalKindWithoutAUserOrWithAServerError) {
  // The server answers status 500 with a body that is not JSON, so no error text can be taken from
  // it. The caller must still get false and an error with a code.
  server().injectFault("/v2/approve/get_third_approve_enable",
                       qktest::RefFault::withStatus(500, qktest::RefFault::Body::NotJSON));
  std::vector<qktest::WireCase> cases = {{"an unreadable reply: false and the error", kindCall(), "GET",
                                          "/v2/approve/get_third_approve_enable",
                                          P{{"uid", "10001"}, {"account_id", "1"}},
                                          json{false, "1001"}}};
  runWireCases(*api_, cases);

  // An empty user id is enough to stop the request, even with the account id still set. The error
  // code then comes from the client itself, as nothing was sent.
  session().setLoginRecord(QKNewSeverApi::LoginRecord{"", "1"});
  cases = {{"no signed-in user: nothing sent",
            kindCall(),
            "",
            "",
            {},
            json{false, QKNewSeverApi::kNoSignedInUserCode}}};
  runWireCases(*api_, cases);
}

// Runs the tests above once for the Private and once for the Public edition, so an expectation in
// a table has to hold for both.
INSTANTIATE_TEST_SUITE_P(Editions, ApprovalsWireTest,
                         ::testing::Values(qktest::RefEdition::Private, qktest::RefEdition::Public),
                         qktest::editionTestName);

}  // namespace
