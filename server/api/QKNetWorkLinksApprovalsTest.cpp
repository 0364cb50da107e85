/*
 * Drives the facade's approval and exchange calls against a test server, once for each edition,
 * and checks both what the completion was told and what was sent. A case gives a title, an action
 * that writes its outcome as text into FacadeCalls, the text expected and the request expected.
 * Cases of one table run in order on the same server state, so later ones rely on tasks that
 * earlier ones created. The tests of failing replies instead prepare a ReplyVariant for one path
 * before the call. Helpers at the top build the models and turn completions into comparable text.
 */
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "approvals/model/QKApproval.h"
#include "approvals/model/QKFileExchange.h"
#include "files/model/QKFilePathText.h"
#include "files/model/QKFileListModel.h"
#include "server/api/QKNetWork.h"
#include "testing/facade/FacadeWireTest.h"

namespace facadeapprovalstest {
namespace {

using nlohmann::json;
using qktest::FacadeCalls;
using qktest::facadeErrorText;
using qktest::facadeFlagText;
using qktest::ReplyVariant;
using ErrorRef = QKNetWork::ErrorRef;
using FileModels = QKNetWork::FileModels;
using Response = std::shared_ptr<HttpResponse>;

// neid, path and version are present even when they are empty, while the space id can be truly
// absent. Cases use both: file("", "5") has an empty neid, and std::nullopt leaves the space out.
std::shared_ptr<QKFileListModel> file(const char* neid,
                                      std::optional<std::string> nsid,
                                      const char* path = "/ent/a",
                                      const char* version = "") {
  auto model = std::make_shared<QKFileListModel>();
  model->neid = neid;
  model->nsid = std::move(nsid);
  model->filePath = path;
  model->fileVersion = version;
  return model;
}

// Sets the id alone, so the snapshot folder and description are absent unless a case fills them
// in.
std::shared_ptr<QKApproval> approval(std::optional<std::string> taskId) {
  auto task = std::make_shared<QKApproval>();
  task->taskId = std::move(taskId);
  return task;
}

// Builds one stored task in the server's own key names. Content, path, channel and file ids are
// the same for each task, so cases tell tasks apart by serial number, people and status.
json exchangeTask(const std::string& serial,
                  const std::string& id,
                  const std::string& sender,
                  const std::string& receiver,
                  const std::string& status) {
  // "timed" follows from the status: it is true for "2" and false for the "3" and "4" used below.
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
          {"timed", status == "2"}};
}

// Policies, approvers, an upload's snapshot folder with two files, and
// exchange tasks the demo user ("Demo") sent and received.
class QKNetWorkLinksApprovalsTest : public qktest::FacadeWireTest {
 protected:
  // Runs before each test, so no test sees the tasks of another and task ids start at 1 again. The
  // expected texts below are derived from these values; changing one here means changing the cases
  // that read it.
  void SetUp() override {
    FacadeWireTest::SetUp();
    server().addAccount({"bob", "bob-password", "20002", "1", "Bob"});
    // The key holds the path with a plain space, although the case expects "%20" in the request.
    // "/ent/none" is known to the server but has an empty list, which is the answer "no policy"
    // and not an error.
    server().setState("approval_policies",
                      {{"/ent/a b", json::array({{{"id", "p1"}}})}, {"/ent/none", json::array()}});
    // n1 and n2 share a policy and n3 has another, so n1 with n2 reads as one approval and n1 with
    // n3 as different ones.
    server().setState("neid_policies", {{"n1", "p1"}, {"n2", "p1"}, {"n3", "p2"}});
    // Makes the server refuse a check over files of several policies; that refusal is what the
    // facade reports as different approvals.
    server().setState("approval_refuses_mixed", true);
    server().setState("approvers", {{"p1", json::array({{{"id", "u2"}, {"name", "Approver"}}})}});
    // Accounts for the kind 2 expected in the last approval case.
    server().setState("third_approve", true);
    // The folder's neid is "snap-" and the neid of the upload's target f1. The two times are set
    // apart on purpose for the order: sorted by mtime descending, new.txt (2) comes before old.txt
    // (1).
    server().setState("files", {{"/snap", {{"is_dir", true}, {"neid", "snap-f1"}}},
                                {"/snap/old.txt", {{"neid", "o1"}, {"mtime", 1}}},
                                {"/snap/new.txt", {{"neid", "w1"}, {"mtime", 2}}}});
    // S01 and S04 are sent by the demo user, S02 is received by that user, and S03 runs between
    // two others, so it stands for a task the user may not read. S04 has the id "12", which the
    // retry case passes on.
    server().setState("exchange_tasks",
                      json::array({exchangeTask("S01", "01", "Demo", "Bob", "2"),
                                   exchangeTask("S02", "02", "Bob", "Demo", "3"),
                                   exchangeTask("S03", "03", "Bob", "Carol", "2"),
                                   exchangeTask("S04", "12", "Demo", "Bob", "4")}));
    // Three files, so that a second page of two holds just one.
    server().setState("exchange_folders",
                      {{"f1", json::array({{{"path", "/a"}}, {{"path", "/b"}}, {{"path", "/c"}}})}});
    server().setState("exchange_receivers", json::array({{{"name", "Bob"}}, {{"name", "Carol"}}}));
    // The path contains a space and "&", which would split a query if it were not encoded. It has
    // a timed channel and no other kind, hence one of three menu flags is set.
    server().setState("exchange_menus",
                      {{"/ent/a b&c", {{"exchangeTimer", json::array({{{"senderId", "ch1"}}})}}}});
  }
};

// The second half of the text comes from the flag alone, so a check that got no answer also ends
// in "one approval". The recorder refers to calls, which has to outlive the request.
std::function<void(bool, const ErrorRef&, bool)> different(FacadeCalls& calls) {
  return [&calls](bool answered, const ErrorRef& error, bool differs) {
    calls.add(facadeFlagText(answered, error) + (differs ? " different" : " one approval"));
  };
}
// Puts a space before each name, so the result can be appended directly to the flag text; an empty
// list adds nothing. A record without a name shows as "?".
std::string namesOf(const FileModels& files) {
  std::string names;
  // The display name: the last component of the record's name.
  for (const auto& model : files) {
    names += " " + (model->fileName ? QKFilePathText::lastComponent(*model->fileName) : "?");
  }
  return names;
}
// Writes flag, task and file names in one line, such as "YES task 4 new.txt old.txt". Missing
// parts leave no trace, so a failure reads as "NO" and its error text.
std::function<void(bool, const ErrorRef&, QKNetWork::ApprovalRef, FileModels)> detail(
    FacadeCalls& calls) {
  return [&calls](bool ok, const ErrorRef& error, const QKNetWork::ApprovalRef& task,
                  const FileModels& files) {
    calls.add(facadeFlagText(ok, error) + (task ? " task " + task->taskId.value_or("?") : "") +
              namesOf(files));
  };
}
// With a key, the value found in the reply is added as JSON text: a string keeps its quotes and a
// number has none, which is why one case expects "S1" in quotes and another a plain 2. A key that
// is absent from the reply shows as null.
std::function<void(const Response&)> reply(FacadeCalls& calls, const char* key = nullptr) {
  return [&calls, key](const Response& r) {
    std::string what =
        r && !r->errorInfo ? "reply" : "error " + facadeErrorText(r ? r->errorInfo : nullptr);
    // The body is looked at even if the reply carries an error. value() needs a JSON object, so a
    // key should be given just for calls whose reply is one.
    if (key && r && r->responseObject) what += " " + r->responseObject->value(key, json()).dump();
    calls.add(what);
  };
}

// The order of the cases is part of the test. Creating cases number the tasks 1 to 4, and the
// detail and commit cases then ask for task 4, so a creating case inserted before them shifts
// those ids.
TEST_P(QKNetWorkLinksApprovalsTest, EveryApprovalOperationAgainstTheServer) {
  const std::vector<qktest::FacadeCase> cases = {
      {"the policy of a path, its path encoded inside the query",
       [](QKNetWork& f, FacadeCalls& c) {
         f.approvalExistForFileModel(
             file("n1", "5", "/ent/a b"),
             [&c](bool ok, bool has, const auto& policy, const ErrorRef& e) {
               // Records the flag and the policy separately, so a reply that says there is a
               // policy but yields no model would show as "policy -".
               c.add(facadeFlagText(ok, e) + (has ? " policy " : " none ") +
                     (policy ? policy->policyId.value_or("?") : "-"));
             });
       },
       "YES policy p1",
       qktest::FacadeSent{"approve.is_exist_policy", {{"nsid", "5"}, {"path", "/ent/a%20b"}}, {}}},
      {"a path without a policy",
       [](QKNetWork& f, FacadeCalls& c) {
         f.approvalExistForFileModel(
             file("n1", "5", "/ent/none"),
             [&c](bool ok, bool has, const auto& policy, const ErrorRef& e) {
               // Either sign of a policy, the flag or the model, would spoil the expected "none".
               // The call still succeeds: having no policy is an answer.
               c.add(facadeFlagText(ok, e) + (has || policy ? " policy" : " none"));
             });
       },
       "YES none", qktest::FacadeSent{"approve.is_exist_policy", {}, {}}},
      {"downloads under one policy; the space of the last file that has one",
       [](QKNetWork& f, FacadeCalls& c) {
         // n2 has no space id, so the one of n1 is kept and "5" is sent. This is the rule of
         // qk_idsOfFileModels: an absent id does not clear an earlier one.
         f.hasDifferentDownloadApprovalsWithFileModels({file("n1", "5"), file("n2", std::nullopt)},
                                                       different(c));
       },
       "YES one approval",
       qktest::FacadeSent{
           "approve.is_approval", {{"neids", "n1,n2"}, {"action_type", "4"}, {"nsid", "5"}}, {}}},
      {"deletions under two policies: the server's refusal",
       [](QKNetWork& f, FacadeCalls& c) {
         // Both files have a space and the later one wins, hence "6". The text starts with YES
         // though an error comes along, because the refusal is the answer to the question asked.
         f.hasDifferentDeleteApprovalsWithFileModels({file("n1", "5"), file("n3", "6")},
                                                     different(c));
       },
       "YES with different approvals different",
       qktest::FacadeSent{
           "approve.is_approval", {{"neids", "n1,n3"}, {"action_type", "64"}, {"nsid", "6"}}, {}}},
      {"the approvers of a policy",
       [](QKNetWork& f, FacadeCalls& c) {
         auto policy = std::make_shared<QKApprovalPolicy>();
         policy->policyId = "p1";
         // The 1 passed before the completion is what goes out as task_type.
         f.approversOfApprovalPolicy(policy, 1, [&c](bool ok, const ErrorRef& e, const auto& list) {
           std::string names;
           for (const auto& approver : list) names += " " + approver->name.value_or("?");
           c.add(facadeFlagText(ok, e) + names);
         });
       },
       "YES Approver",
       qktest::FacadeSent{
           "approve.get_policy_approver", {{"policy_id", "p1"}, {"task_type", "1"}}, {}}},
      {"a download approval of one file names its version",
       [](QKNetWork& f, FacadeCalls& c) {
         // Creates task 1. With a single file its version "7" can be named, and it goes out as the
         // revision.
         f.createAnDownloadApprovalForFileModels({file("n1", "5", "/ent/a", "7")}, "need it",
                                                 qktest::facadeFlagRecorder(c));
       },
       "YES",
       qktest::FacadeSent{
           "approve.create_download_task",
           {{"neids", "n1"}, {"revision", "7"}, {"apply_desc", "need it"}, {"nsid", "5"}},
           {}}},
      {"a download approval of two files names none",
       [](QKNetWork& f, FacadeCalls& c) {
         // Creates task 2. Both files have versions, 7 and 8, yet the revision is sent empty,
         // since one value cannot stand for two files. The absent description is sent as an empty
         // text too.
         f.createAnDownloadApprovalForFileModels(
             {file("n1", "5", "/ent/a", "7"), file("n2", "5", "/ent/b", "8")}, std::nullopt,
             qktest::facadeFlagRecorder(c));
       },
       "YES",
       qktest::FacadeSent{"approve.create_download_task",
                          {{"neids", "n1,n2"}, {"revision", ""}, {"apply_desc", ""}},
                          {}}},
      {"a deletion approval",
       [](QKNetWork& f, FacadeCalls& c) {
         // Creates task 3, the one in the way between the downloads and the upload when ids are
         // counted.
         f.createAnDeleteApprovalForFileModels({file("n3", "6")}, "old",
                                               qktest::facadeFlagRecorder(c));
       },
       "YES",
       qktest::FacadeSent{"approve.create_deletion_task",
                          {{"neids", "n3"}, {"apply_desc", "old"}, {"nsid", "6"}},
                          {}}},
      {"an upload approval: the task, then its detail and the files under it, newest first",
       [](QKNetWork& f, FacadeCalls& c) {
         // Creates task 4 in one call that makes several requests. The expectation picks the
         // listing of the snapshot folder, which shows that the folder came from the new task: f1
         // was passed in and "snap-f1" is listed.
         f.createAnUploadApprovalFroFileModel(
             file("f1", "5"), [&c](bool ok, const ErrorRef& e, const QKNetWork::ApprovalRef& task) {
               c.add(facadeFlagText(ok, e) +
                     (task ? " task from " + task->from.value_or("none") : ""));
             });
       },
       "YES task from approval",
       qktest::FacadeSent{"metadata",
                          {{"path_type", "share_in"},
                           {"neid", "snap-f1"},
                           {"from", "approval"},
                           {"include_deleted", "false"},
                           {"list", "true"},
                           {"limit", "1000"},
                           {"sort", "desc"},
                           {"orderby", "mtime"}},
                          {"prefix_neid", "content_type"}}},
      // The tasks so far: 1 and 2 the downloads, 3 the deletion, 4 the upload.
      {"the detail of that task with its files",
       [](QKNetWork& f, FacadeCalls& c) {
         // The files are listed as well, as the names in the text show, though the expected
         // request is the one for the task. The names also prove the order by time.
         f.uploadApprovalDetailInfoWithApproval(approval("4"), detail(c));
       },
       "YES task 4 new.txt old.txt",
       qktest::FacadeSent{"approve.get_task_info", {{"task_id", "4"}}, {}}},
      {"the files of a task whose snapshot folder is gone: the listing's failure",
       [](QKNetWork& f, FacadeCalls& c) {
         // The id is a real one; only the local model points to a folder the server does not have.
         // No folder and no names may follow the error, so the text ends with it.
         auto task = approval("4");
         task->snapshotFileNeid = "snap-gone";
         f.uploadedFileModelsOfApproval(
             task, [&c](bool ok, const ErrorRef& e, const auto& folder, const FileModels& files) {
               c.add(facadeFlagText(ok, e) + (folder ? " folder" : "") + namesOf(files));
             });
       },
       "NO file not found", qktest::FacadeSent{"metadata", {{"neid", "snap-gone"}}, {}}},
      {"committing the task",
       [](QKNetWork& f, FacadeCalls& c) {
         // Changes the task on the server for good, which the next case depends on.
         auto task = approval("4");
         task->approvalDescription = "files are up";
         f.commitTheApproval(task, qktest::facadeFlagRecorder(c));
       },
       "YES",
       qktest::FacadeSent{
           "approve.update_task_commit", {{"task_id", "4"}, {"apply_desc", "files are up"}}, {}}},
      {"committing it again: the server's refusal",
       [](QKNetWork& f, FacadeCalls& c) {
         // Uses a fresh model with the same id, so the refusal comes from the server's record of
         // the first commit and not from anything kept in the model.
         f.commitTheApproval(approval("4"), qktest::facadeFlagRecorder(c));
       },
       "NO task committed",
       qktest::FacadeSent{"approve.update_task_commit", {{"task_id", "4"}}, {}}},
      {"the approval kind of the signed-in user: a third party's",
       [](QKNetWork& f, FacadeCalls& c) {
         // This completion has no flag, just a kind and an error, so a failure would show as "
         // error" behind the number.
         f.getApprovalKind([&c](long kind, const ErrorRef& e) {
           c.add(std::to_string(kind) + (e ? " error" : ""));
         });
       },
       "2", qktest::FacadeSent{"approve.get_third_approve_enable", {{"account_id", "1"}}, {}}},
  };
  runCases(cases);
}

// A listing that fails leaves the upload detail without its files: the task
// was read, so the detail and a task just created still succeed.
TEST_P(QKNetWorkLinksApprovalsTest, AnUploadDetailWhoseListingFailsKeepsTheTaskWithoutFiles) {
  // Creates the task that the loop reads later. It is the first one of this test, hence the id "1"
  // below.
  FacadeCalls created = run([&](FacadeCalls& c) {
    facade_->createAnUploadApprovalFroFileModel(
        file("f1", "5"),
        [&c](bool ok, const ErrorRef& e, const auto&) { c.add(facadeFlagText(ok, e)); });
  });
  // An assertion that stops the test: without the task the calls in the loop would fail for
  // another reason than the one tested.
  ASSERT_EQ(created.first(), "YES");
  for (ReplyVariant variant : {ReplyVariant::errorReply, ReplyVariant::notJSON}) {
    SCOPED_TRACE(qktest::replyVariantName(variant));
    // Spoils the listing alone. The request for the task goes to another path and is answered as
    // usual.
    prepare(variant, "/v2/metadata/datahalvex/root");
    FacadeCalls calls = run([&](FacadeCalls& c) {
      facade_->uploadApprovalDetailInfoWithApproval(approval("1"), detail(c));
    });
    // Neither file names nor an error text follow the task, so the failure of the listing is not
    // reported to the caller.
    EXPECT_EQ(calls.first(), "YES task 1");
    // Prepared once more so that the listing of the second call fails as well.
    prepare(variant, "/v2/metadata/datahalvex/root");
    FacadeCalls createdAgain = run([&](FacadeCalls& c) {
      facade_->createAnUploadApprovalFroFileModel(
          file("f1", "5"),
          [&c](bool ok, const ErrorRef& e, const auto& task) {
            c.add(facadeFlagText(ok, e) + (task ? " task" : ""));
          });
    });
    // The task exists on the server by then; a failure reported here would invite the caller to
    // create it a second time.
    EXPECT_EQ(createdAgain.first(), "YES task");
  }
}

// Only the server's own refusal reads as different approvals: a check that
// got no answer is no answer.
TEST_P(QKNetWorkLinksApprovalsTest, OnlyTheServersRefusalMeansDifferentApprovals) {
  // Three of the four variants bring no usable answer and give NO with "one approval", each with
  // its own error. An error that the server itself sent is the exception and reads as different,
  // even though its text is a general one.
  const std::map<ReplyVariant, std::string> expected = {
      {ReplyVariant::offline, "NO 1006 one approval"},
      {ReplyVariant::errorReply, "YES with server error different"},
      {ReplyVariant::notJSON, "NO 1001 one approval"},
      {ReplyVariant::dropped, "NO network one approval"}};
  for (const auto& [variant, said] : expected) {
    SCOPED_TRACE(qktest::replyVariantName(variant));
    // Set anew for each variant, before the call it is meant for.
    prepare(variant, "/v2/approve/is_approval");
    FacadeCalls calls = run([&](FacadeCalls& c) {
      facade_->hasDifferentDownloadApprovalsWithFileModels({file("n1", "5")}, different(c));
    });
    EXPECT_EQ(calls.first(), said);
  }
}

// std::nullopt as the expected request means that nothing may be sent. The completion must still
// run, with a plain "NO": an error text behind it would fail the case.
TEST_P(QKNetWorkLinksApprovalsTest, MissingArgumentsSendNothing) {
  const std::vector<qktest::FacadeCase> cases = {
      {"policy of no file",
       [](QKNetWork& f, FacadeCalls& c) {
         f.approvalExistForFileModel(nullptr,
                                     [&c](bool ok, bool has, const auto&, const ErrorRef& e) {
                                       c.add(facadeFlagText(ok, e) + (has ? " policy" : ""));
                                     });
       },
       "NO", std::nullopt},
      {"policy of a file with neither space nor path",
       [](QKNetWork& f, FacadeCalls& c) {
         // The neid is present, which shows that it does not make up for a missing space and path.
         f.approvalExistForFileModel(file("n1", std::nullopt, ""),
                                     [&c](bool ok, bool has, const auto&, const ErrorRef& e) {
                                       c.add(facadeFlagText(ok, e) + (has ? " policy" : ""));
                                     });
       },
       "NO", std::nullopt},
      {"different approvals of none",
       [](QKNetWork& f, FacadeCalls& c) {
         // No files means no answer, not an answer of "one approval": the flag is what tells the
         // two apart.
         f.hasDifferentDeleteApprovalsWithFileModels({}, different(c));
       },
       "NO one approval", std::nullopt},
      {"approvers of no policy",
       [](QKNetWork& f, FacadeCalls& c) {
         f.approversOfApprovalPolicy(nullptr, 1, [&c](bool ok, const ErrorRef& e, const auto&) {
           c.add(facadeFlagText(ok, e));
         });
       },
       "NO", std::nullopt},
      {"download approval of none",
       [](QKNetWork& f, FacadeCalls& c) {
         f.createAnDownloadApprovalForFileModels({}, "x", qktest::facadeFlagRecorder(c));
       },
       "NO", std::nullopt},
      {"deletion approval of none",
       [](QKNetWork& f, FacadeCalls& c) {
         f.createAnDeleteApprovalForFileModels({}, "x", qktest::facadeFlagRecorder(c));
       },
       "NO", std::nullopt},
      {"upload approval into a folder without neid",
       [](QKNetWork& f, FacadeCalls& c) {
         // The neid is present but empty and has to count as missing, just like the empty task id
         // in the next case.
         f.createAnUploadApprovalFroFileModel(
             file("", "5"),
             [&c](bool ok, const ErrorRef& e, const auto&) { c.add(facadeFlagText(ok, e)); });
       },
       "NO", std::nullopt},
      {"detail of a task without id",
       [](QKNetWork& f, FacadeCalls& c) {
         f.approvalDetailInfoWithApproval(
             approval(""),
             [&c](bool ok, const ErrorRef& e, const auto&) { c.add(facadeFlagText(ok, e)); });
       },
       "NO", std::nullopt},
      {"files of a task without snapshot folder",
       [](QKNetWork& f, FacadeCalls& c) {
         // The task has an id, so it is the absent snapshot folder alone that stops the call.
         f.uploadedFileModelsOfApproval(approval("3"),
                                        [&c](bool ok, const ErrorRef& e, const auto&, const auto&) {
                                          c.add(facadeFlagText(ok, e));
                                        });
       },
       "NO", std::nullopt},
      {"upload detail of no task",
       [](QKNetWork& f, FacadeCalls& c) {
         f.uploadApprovalDetailInfoWithApproval(nullptr, detail(c));
       },
       "NO", std::nullopt},
      {"commit of a task without id",
       [](QKNetWork& f, FacadeCalls& c) {
         // Here the id is absent, where the detail case above uses an empty one; between them both
         // forms of a missing id are covered.
         f.commitTheApproval(approval(std::nullopt), qktest::facadeFlagRecorder(c));
       },
       "NO", std::nullopt},
  };
  runCases(cases);
}

TEST_P(QKNetWorkLinksApprovalsTest, EveryExchangeOperationAgainstTheServer) {
  // Takes the recorder and returns the completion, so cases can share it. The serial numbers are
  // written in the order of the list, which makes the order part of the check, and an empty list
  // leaves just "reply" or "error".
  auto tasks = [](FacadeCalls& c) {
    return [&c](const Response& r, const QKNetWork::ExchangeTasks& list) {
      std::string serials;
      for (const auto& task : list) serials += " " + task->serialNumber.value_or("?");
      c.add((r && !r->errorInfo ? "reply" : "error") + serials);
    };
  };
  // The three flags keep fixed places, timer, cancel and manual, with "-" for one that is off, so
  // "timer - - channels" says that just the first is on and that a channel object came along.
  auto menus = [](FacadeCalls& c) {
    return [&c](bool timer, bool cancel, bool manual, const auto& exchange, const ErrorRef& e) {
      c.add(std::string(timer ? "timer" : "-") + (cancel ? " cancel" : " -") +
            (manual ? " manual" : " -") + (exchange ? " channels" : "") +
            (e ? " " + facadeErrorText(e) : ""));
    };
  };
  // nullptr leaves the serial number absent rather than empty, for the deletion case that has to
  // skip such a task.
  auto task = [](const char* serial) {
    auto model = std::make_shared<QKFileExchangeTask>();
    if (serial) model->serialNumber = serial;
    return model;
  };
  const std::vector<qktest::FacadeCase> cases = {
      {"the tasks sent, every key",
       [tasks](QKNetWork& f, FacadeCalls& c) {
         // Type 0 asks for tasks sent. The receiver is not set in the query and still goes out, as
         // an empty value, and the numbers travel as text.
         f.exchangeTasksList({.type = 0, .sender = "Demo", .page = 1, .pageSize = 20}, tasks(c));
       },
       "reply S01 S04",
       qktest::FacadeSent{"exchange.tasks.list",
                          {{"type", "0"},
                           {"sender", "Demo"},
                           {"receiver", ""},
                           {"page", "1"},
                           {"page_size", "20"}},
                          {}}},
      {"a list the server refuses: the reply and no tasks",
       [tasks](QKNetWork& f, FacadeCalls& c) {
         // The server accepts no type 5. The completion gets the refusing reply itself with an
         // empty list, so no serial number follows "error".
         f.exchangeTasksList({.type = 5, .page = 1, .pageSize = 20}, tasks(c));
       },
       "error", qktest::FacadeSent{"exchange.tasks.list", {{"type", "5"}}, {}}},
      {"one task received",
       [](QKNetWork& f, FacadeCalls& c) {
         // Type 1 asks for a received task, and S02 is the one whose receiver is the demo user.
         f.exchangeTask(1, "S02", [&c](const Response& r, const auto& found) {
           c.add((r && !r->errorInfo ? "reply " : "error ") +
                 (found ? found->serialNumber.value_or("?") : std::string("none")));
         });
       },
       "reply S02", qktest::FacadeSent{"exchange.task", {}, {}}},
      {"someone else's task: the error and no task",
       [](QKNetWork& f, FacadeCalls& c) {
         // S03 exists on the server but belongs to two other people, so this tests the refusal and
         // not an unknown number. The task has to be null beside the error.
         f.exchangeTask(0, "S03", [&c](const Response& r, const auto& found) {
           c.add((r && !r->errorInfo ? "reply " : "error ") +
                 (found ? found->serialNumber.value_or("?") : std::string("none")));
         });
       },
       "error none", qktest::FacadeSent{"exchange.task", {}, {}}},
      {"the files of a task, a page of them",
       [](QKNetWork& f, FacadeCalls& c) {
         // Folder f1 holds three files. With two to a page, the first page takes /a and /b and the
         // second has /c left, hence "1 in f1".
         f.metadataPage("f1", "5", "2", "2", [&c](const Response& r, const auto& files) {
           c.add((r && !r->errorInfo ? "reply " : "error ") +
                 (files && files->exchangeFiles ? std::to_string(files->exchangeFiles->size()) +
                                                      " in " + files->neid.value_or("?")
                                                : std::string("none")));
         });
       },
       "reply 1 in f1",
       qktest::FacadeSent{"metadata_page.datahalvex",
                          {{"neid", "f1"}, {"nsid", "5"}, {"page", "2"}, {"page_size", "2"}},
                          {}}},
      {"the channels of a path: a timed one",
       [menus](QKNetWork& f, FacadeCalls& c) {
         // That the timer is found shows that the path arrived whole, "&" included; a path cut off
         // there would match no menu. The absent type goes out as an empty value.
         f.expandedMenusWithPath("/ent/a b&c", "n1", "5", std::nullopt, menus(c));
       },
       "timer - - channels",
       qktest::FacadeSent{
           "fileops.expanded_menus", {{"neid", "n1"}, {"nsid", "5"}, {"type", ""}}, {}}},
      {"a path without channels",
       [menus](QKNetWork& f, FacadeCalls& c) {
         // Nothing is stored for this path. The channel object is still there, with no flag on, so
         // a caller has to go by the flags and not by the pointer.
         f.expandedMenusWithPath("/ent/z", "n9", "5", "1", menus(c));
       },
       "- - - channels", qktest::FacadeSent{"fileops.expanded_menus", {{"type", "1"}}, {}}},
      {"launching one file",
       [](QKNetWork& f, FacadeCalls& c) {
         // The neid comes before the space id in this call. The absent description is sent as an
         // empty text.
         f.exchangeLaunchWithSendId("ch1", "n6", "5", "Bob", std::nullopt,
                                    reply(c, "serial_number"));
       },
       "reply \"S1\"",
       qktest::FacadeSent{
           "exchange.launch",
           {{"send_id", "ch1"}, {"neid", "n6"}, {"receiver", "Bob"}, {"approve_desc", ""}},
           {}}},
      {"launching two files: one list of both, in order",
       [](QKNetWork& f, FacadeCalls& c) {
         // The list is compared as text, so the order of the files, the order of the keys and the
         // lack of spaces all matter.
         f.exchangeLaunchBatch("ch1", {file("n6", "5"), file("n7", "5")}, "Bob", "ok", reply(c));
       },
       "reply",
       qktest::FacadeSent{"exchange.launch.batch",
                          {{"content", R"([{"neid":"n6","nsid":"5"},{"neid":"n7","nsid":"5"}])"},
                           {"approve_desc", "ok"}},
                          {}}},
      {"cancelling a timed send",
       [](QKNetWork& f, FacadeCalls& c) {
         // The space id comes before the neid here, the other way round than in the launch call.
         // The expected request shows which is which: "5" is the space and "n1" the file.
         f.exchangeTimerCancel("ch1", "5", "n1", reply(c, "status"));
       },
       "reply \"cancelled\"",
       qktest::FacadeSent{
           "exchange.timer.cancel", {{"send_id", "ch1"}, {"neid", "n1"}, {"nsid", "5"}}, {}}},
      {"retrying a failed send: the task id ends the path",
       [](QKNetWork& f, FacadeCalls& c) { f.exchangeTaskSendRetry("12", "1", reply(c, "status")); },
       "reply \"0\"", qktest::FacadeSent{"exchange.task.send_retry", {{"account_id", "1"}}, {}}},
      {"deleting three tasks, one without serial number: the two, in order",
       [task](QKNetWork& f, FacadeCalls& c) {
         // The task without a serial number leaves no gap in the joined text, such as "S04,,S01".
         // The order is that of the list passed in, not a sorted one, and the server's count of 2
         // confirms both deletions.
         f.exchangeTasksBatchDelete("0", {task("S04"), task(nullptr), task("S01")},
                                    reply(c, "deleted"));
       },
       "reply 2",
       qktest::FacadeSent{
           "exchange.tasks.batch_delete", {{"type", "0"}, {"serial_number", "S04,S01"}}, {}}},
      {"whom a member may send to",
       [](QKNetWork& f, FacadeCalls& c) { f.exchangeRuleReceivesList("Bo", reply(c)); }, "reply",
       qktest::FacadeSent{"exchange.rule.receives.list", {{"member", "Bo"}}, {}}},
  };
  runCases(cases);
}

// The task list of a reply without "data" or "list" is empty, never absent;
// so is the list of any failing reply, which still comes with it.
TEST_P(QKNetWorkLinksApprovalsTest, TaskListsOfEveryFailingReply) {
  // Goes through all the variants with the same expectation, so a variant added to the test
  // support is covered here without a new case.
  for (ReplyVariant variant : qktest::allReplyVariants()) {
    SCOPED_TRACE(qktest::replyVariantName(variant));
    prepare(variant, "/v2/exchange/tasks/list");
    FacadeCalls calls = run([&](FacadeCalls& c) {
      facade_->exchangeTasksList(
          {.type = 0, .page = 1, .pageSize = 20},
          [&c](const Response& r, const QKNetWork::ExchangeTasks& list) {
            // "nil" would show a completion called without a response. It must not appear, even
            // for variants in which no reply came from the server.
            c.add(std::string(r ? "reply" : "nil") + " " + std::to_string(list.size()));
          });
    });
    EXPECT_EQ(calls.first(), "reply 0");
  }
}

// Each test above runs once per edition, so the six tests make twelve runs, and an expected text
// has to hold for both editions.
INSTANTIATE_TEST_SUITE_P(Editions,
                         QKNetWorkLinksApprovalsTest,
                         testing::Values(qktest::RefEdition::Private, qktest::RefEdition::Public),
                         qktest::editionTestName);

}  // namespace
}  // namespace facadeapprovalstest
