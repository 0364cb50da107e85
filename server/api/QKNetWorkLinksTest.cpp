/*
 * Runs the facade's link operations against a reference server: creating, updating, listing,
 * checking and deleting links, and reading the entries behind one. Small builders make the file
 * and link models, and recorders turn the differently ordered completions into one short text such
 * as "YES L1". The large table checks for each row both that text and the request sent, and its
 * rows share the server's links, so their order is part of the test. Further tests cover missing
 * arguments, failing replies, the private deletion with its two blocks, an absent rule and the
 * blocking metadata read. Everything runs once per edition.
 */
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/model/QKFileListModel.h"
#include "foundation/values/QKDateHelper.h"
#include "links/model/QKDelivery.h"
#include "links/model/QKDeliverySettings.h"
#include "server/api/QKNetWork.h"
#include "testing/Threads.h"
#include "testing/facade/FacadeWireTest.h"
#include "transport/Entry.h"
#include "transport/QKShareCookie.h"

namespace facadelinkstest {
namespace {

using nlohmann::json;
using qktest::FacadeCalls;
using qktest::facadeErrorText;
using qktest::facadeFlagText;
using qktest::ReplyVariant;
using Deliveries = QKNetWork::Deliveries;
using ErrorRef = QKNetWork::ErrorRef;

// Adds nothing to the base; a type of its own gives these tests their own suite name and their own
// instantiation at the end.
class QKNetWorkLinksTest : public qktest::FacadeWireTest {};

// A file model with just the fields the link operations look at. Tests pass "" for the path or the
// neid when they want it missing, so the field is then set but empty, not unset.
std::shared_ptr<QKFileListModel> fileModel(const char* path,
                                           const char* neid,
                                           const char* pathType = "ent") {
  auto file = std::make_shared<QKFileListModel>();
  file->filePath = path;
  file->pathType = pathType;
  file->neid = neid;
  file->nsid = "1";
  return file;
}

// A link with the neid "42" and a mode but no code. Operations on an existing link need a code, so
// rows that update or delete set it themselves.
std::shared_ptr<QKDelivery> link(const char* mode) {
  auto delivery = std::make_shared<QKDelivery>();
  delivery->neid = "42";
  delivery->mode = mode;
  return delivery;
}

// Gives " L1" for a link with a code, " ?" for one without, and nothing for no link. The leading
// space lets the result follow a flag directly.
std::string codeOf(const std::shared_ptr<QKDelivery>& delivery) {
  return delivery ? " " + delivery->code.value_or("?") : "";
}
// Joins the codes in the order received, as in " L1 L2", so a comparison checks the order as well.
// An empty list leaves the bare flag.
std::string codesOf(const Deliveries& deliveries) {
  std::string codes;
  for (const auto& delivery : deliveries) codes += codeOf(delivery);
  return codes;
}

// Recorders of the completion shapes, each saying "<flag>[ <what came>]".
std::function<void(bool, QKNetWork::DeliveryRef, const ErrorRef&)> linkFirst(FacadeCalls& calls) {
  // Holds the recorder by reference, so the recorder must outlive the operation it is handed to.
  return [&calls](bool success, const QKNetWork::DeliveryRef& delivery, const ErrorRef& error) {
    calls.add(facadeFlagText(success, error) + codeOf(delivery));
  };
}
// The same text as linkFirst for completions that take the error before the link. The facade uses
// both orders, and each row picks the recorder that fits its operation.
std::function<void(bool, const ErrorRef&, QKNetWork::DeliveryRef)> errorFirst(FacadeCalls& calls) {
  return [&calls](bool success, const ErrorRef& error, const QKNetWork::DeliveryRef& delivery) {
    calls.add(facadeFlagText(success, error) + codeOf(delivery));
  };
}
// For completions that bring a list. An empty list and a failure without an error text differ only
// in the flag, "YES" against "NO".
std::function<void(bool, Deliveries, const ErrorRef&)> list(FacadeCalls& calls) {
  return [&calls](bool success, const Deliveries& deliveries, const ErrorRef& error) {
    calls.add(facadeFlagText(success, error) + codesOf(deliveries));
  };
}

// Each row builds on the links the rows before it made: L1, L2, ...
TEST_P(QKNetWorkLinksTest, EveryLinkOperationAgainstTheServer) {
  const platform::NSDate expiry = *qk_dateWithISOFormatString("2099-03-01T10:00:00+0800");
  // In the device's zone.
  const std::string iso = qk_stringWithISOFormat(expiry);
  // Builds a fresh link at each call, with every optional field set, to contrast with the bare
  // link of the first row. The date is captured by value, so the builder does not depend on this
  // scope.
  auto everything = [expiry] {
    auto delivery = link("rwp");
    delivery->password = "pw";
    // The flag and the date work together. Without the flag the public form sends "-1"; with the
    // flag but no date it sends no expiry at all, as the third row shows.
    delivery->hasExpiration = true;
    delivery->expiration = expiry;
    delivery->startTime = expiry;
    delivery->descriptionString = "d";
    delivery->name = "n";
    // Becomes dl_limit "5"; the first row, which leaves it alone, sends "-1" there.
    delivery->downloadTimesRemaining = 5;
    delivery->mirrorVersion = true;
    delivery->staffOnly = true;
    delivery->secure = true;
    delivery->securitySetting = std::make_shared<QKDeliverySecurity>();
    // Comes back later: the row on the security of a safe link asks for L2, made from this record,
    // and expects "reads 3".
    delivery->securitySetting->readTimes = 3;
    delivery->reasonOfApplication = "why";
    delivery->approved = true;
    delivery->receiverSetting = 2;
    return delivery;
  };
  // Each row has a name, the operation, the text its completion must give, and the request it must
  // send: endpoint, parameters with their values, and parameters that must be missing. A new row
  // that creates or deletes links shifts the codes and lists of the rows after it.
  const std::vector<qktest::FacadeCase> cases = {
      {"public create, nothing optional: never expires, the flags always",
       [](QKNetWork& f, FacadeCalls& c) { f.createAnDelivery(link("r"), linkFirst(c)); },
       "YES L1",
       qktest::FacadeSent{"delivery.create_ex",
            {{"neid", "42"}, {"mode", "r"}, {"expiration", "-1"}, {"dl_limit", "-1"},
             {"mirror_ver", "0"}, {"staff_only", "0"}, {"security", "0"},
             {"request_approval", "false"}, {"is_redazevude", "0"}, {"receiver_setting", "0"}},
            {"password", "description", "name", "start_time", "security_setting",
             "applicant_reas", "delivery_code"}}},
      {"public create with everything",
       [everything](QKNetWork& f, FacadeCalls& c) { f.createAnDelivery(everything(), linkFirst(c)); },
       "YES L2",
       qktest::FacadeSent{"delivery.create_ex",
            {{"password", "pw"}, {"expiration", iso}, {"start_time", iso}, {"description", "d"},
             {"name", "n"}, {"applicant_reas", "why"}, {"dl_limit", "5"}, {"mirror_ver", "1"},
             {"staff_only", "1"}, {"security", "1"}, {"request_approval", "true"},
             {"receiver_setting", "2"}},
            {}}},
      {"a link that expires without a date sends no expiry; kind 2 is RedazEvude",
       [](QKNetWork& f, FacadeCalls& c) {
         auto delivery = link("r");
         // Set without a date, which is the point of the row: "expiration" must then be missing,
         // neither empty nor "-1".
         delivery->hasExpiration = true;
         // Creation is marked through the kind here, while the update in the next row uses the
         // redazEvude flag. Both reach the server as is_redazevude "1".
         delivery->deliverySelectType = QKDelivery::kRedazEvudeKind;
         f.createAnDelivery(delivery, linkFirst(c));
       },
       "YES L3", qktest::FacadeSent{"delivery.create_ex", {{"is_redazevude", "1"}}, {"expiration"}}},
      {"public update by code, no neid",
       [](QKNetWork& f, FacadeCalls& c) {
         auto delivery = link("rp");
         // The link made by the first row. The model also holds the neid "42", but an update names
         // the link by its code alone and must leave the neid out.
         delivery->code = "L1";
         delivery->redazEvude = true;
         f.updateTheDelivery(delivery, linkFirst(c));
       },
       "YES L1",
       qktest::FacadeSent{"delivery.update", {{"delivery_code", "L1"}, {"mode", "rp"}, {"is_redazevude", "1"}},
            {"neid"}}},
      {"public update of an unknown code: the server's error",
       [](QKNetWork& f, FacadeCalls& c) {
         auto delivery = link("r");
         // No row makes a link with this code, so the server refuses it and its message comes
         // through with the "NO".
         delivery->code = "L99";
         f.updateTheDelivery(delivery, linkFirst(c));
       },
       "NO delivery not found", qktest::FacadeSent{"delivery.update", {{"delivery_code", "L99"}}, {}}},
      {"the security of a safe link",
       [](QKNetWork& f, FacadeCalls& c) {
         auto delivery = link("r");
         // L2 is the link created with everything, the one that carries a security setting.
         delivery->code = "L2";
         f.securityInfoOfDelivery(
             delivery, [&c](bool ok, const std::shared_ptr<QKDeliverySecurity>& s, const ErrorRef& e) {
               c.add(facadeFlagText(ok, e) + (s ? " reads " + std::to_string(s->readTimes) : ""));
             });
       },
       "YES reads 3", qktest::FacadeSent{"delivery.security_info", {{"delivery_code", "L2"}}, {}}},
      {"the company's rule for a safe link",
       [](QKNetWork& f, FacadeCalls& c) {
         // The true asks for the rule of a safe link and is sent as security "1".
         f.deliveryRuleWithFileModel(
             fileModel("/docs/a.txt", "42"), true,
             [&c](bool ok, const ErrorRef& e, const std::shared_ptr<QKDeliveryRule>& rule) {
               // Says "no rule" outright, so that a success without a rule cannot pass for one
               // with a rule.
               c.add(facadeFlagText(ok, e) + (rule ? " rule" : " no rule"));
             });
       },
       "YES rule", qktest::FacadeSent{"deliverymanagementsetting.rule.detail", {{"security", "1"}, {"neid", "42"}}, {}}},
      {"the link status of a file",
       [](QKNetWork& f, FacadeCalls& c) {
         f.statusOfDeliveryForFileModel(
             fileModel("/docs/a.txt", "42"),
             [&c](bool ok, const std::shared_ptr<QKDeliveryStatus>& s, const ErrorRef& e) {
               // The pointer is tested before its flag, so a reply without a status records only
               // the flag and the error.
               c.add(facadeFlagText(ok, e) +
                     (s && s->hasDelivery ? " has links" : ""));
             });
       },
       "YES has links", qktest::FacadeSent{"delivery.status", {{"neid", "42"}}, {}}},
      {"history, second page of one: the offset counts links",
       [](QKNetWork& f, FacadeCalls& c) {
         // The file has L1, L2 and L3 at this point. Skipping one and taking one leaves L2.
         f.deliveryHistoryListOfFileModel(fileModel("/docs/a.txt", "42"), 1, 1, list(c));
       },
       "YES L2", qktest::FacadeSent{"delivery.history", {{"neid", "42"}, {"offset", "1"}, {"limit", "1"}}, {}}},
      {"history without a limit asks for 20",
       [](QKNetWork& f, FacadeCalls& c) {
         // The overload without a limit. It expects all three links, so the rows that delete have
         // to stay below it.
         f.deliveryHistoryListOfFileModel(fileModel("/docs/a.txt", "42"), 0, list(c));
       },
       "YES L1 L2 L3", qktest::FacadeSent{"delivery.history", {{"offset", "0"}, {"limit", "20"}}, {}}},
      {"the latest link",
       [](QKNetWork& f, FacadeCalls& c) {
         // Asks the history for a single entry at offset 0 and hands that one on. It is L1 here
         // because this server lists the links in the order they were made.
         f.latestDeliveryHistoryForFileModel(fileModel("/docs/a.txt", "42"), linkFirst(c));
       },
       "YES L1", qktest::FacadeSent{"delivery.history", {{"offset", "0"}, {"limit", "1"}}, {}}},
      {"the latest link of a file without links: none, and success",
       [](QKNetWork& f, FacadeCalls& c) {
         // No row makes a link for the neid "77". The empty history is a success with no link,
         // hence a "YES" with nothing behind it.
         f.latestDeliveryHistoryForFileModel(fileModel("/docs/b.txt", "77"), linkFirst(c));
       },
       "YES", qktest::FacadeSent{"delivery.history", {{"neid", "77"}}, {}}},
      {"deleting two links, one without code: only the one with a code",
       [](QKNetWork& f, FacadeCalls& c) {
         auto first = link("r");
         first->code = "L3";
         // The second link has no code and is dropped from the request, while the first is still
         // deleted. When no link has a code, nothing is sent at all, as the test of missing
         // arguments shows.
         f.deleteDeliveries({first, link("r")}, qktest::facadeFlagRecorder(c));
       },
       "YES", qktest::FacadeSent{"delivery.batch_delete", {{"codes[]", "L3"}}, {}}},
      {"deleting one link",
       [](QKNetWork& f, FacadeCalls& c) {
         auto only = link("r");
         only->code = "L2";
         // Goes to the same batch endpoint with a single code. L2 and L3 are now gone, and L1 is
         // left.
         f.deleteOneDelevery(only, qktest::facadeFlagRecorder(c));
       },
       "YES", qktest::FacadeSent{"delivery.batch_delete", {{"codes[]", "L2"}}, {}}},
      // The private edition's forms.
      {"private save of a new link: empty id and code, the day of the expiry only",
       [expiry](QKNetWork& f, FacadeCalls& c) {
         // The answer will be L4 although L2 and L3 were deleted before: the server does not hand
         // a code out twice.
         auto delivery = link("rp");
         delivery->hasExpiration = true;
         delivery->expiration = expiry;
         delivery->EODSetting = std::make_shared<QKDeliveryEOD>();  // not secure: not sent
         delivery->needLoginVerify = true;
         delivery->downloadTimesLimit = 3;
         // The private form sends the name as creator_remark, not as "name" like the public one.
         delivery->name = "remark";
         // This overload takes the file as well, and the file decides the target: the neid sent is
         // its "43", not the "42" of the link.
         f.createAnDelivery(delivery, fileModel("/docs/b.txt", "43"), errorFirst(c));
       },
       "YES L4",
       qktest::FacadeSent{"delivery.create",
            {{"mode", "rp"}, {"is_checked_watermark", "false"}, {"password", ""},
             {"expiration", qk_stringWithFormat(expiry, "yyyy-MM-dd")}, {"description", ""},
             {"path_type", "ent"}, {"neid", "43"}, {"nsid", "1"}, {"is_login_verify", "true"},
             {"is_snapshot", "false"}, {"limited_download", "3"}, {"is_approval", "false"},
             {"creator_remark", "remark"}, {"delivery_id", ""}, {"id", ""}},
            {"eod", "approve_desc"}}},
      {"private save of that link again, secure with its EOD settings",
       [](QKNetWork& f, FacadeCalls& c) {
         // Without an expiry the private form leaves "expiration" out, where the public form sends
         // "-1".
         auto delivery = link("r");
         // The names cross over here: the link's code is sent as delivery_id, and its deliveryId,
         // below, as id. With both filled in the server saves L4 again instead of making a new
         // link; the row before sent both empty.
         delivery->code = "L4";
         delivery->deliveryId = "4";
         delivery->secure = true;
         delivery->EODSetting = std::make_shared<QKDeliveryEOD>();
         delivery->EODSetting->readTimes = 2;
         delivery->approvalDescription = "please";
         // Sent as is_approval "true", together with the description as approve_desc. The row
         // before asks for no approval, and its approve_desc must be missing.
         delivery->needApproval = true;
         f.createAnDelivery(delivery, fileModel("/docs/b.txt", "43"), errorFirst(c));
       },
       "YES L4",
       qktest::FacadeSent{"delivery.create",
            {{"delivery_id", "L4"}, {"id", "4"}, {"approve_desc", "please"}, {"is_approval", "true"}},
            {"expiration"}}},
      {"the private list of a file by its neid",
       [](QKNetWork& f, FacadeCalls& c) {
         // A neid is enough to find the file, so the request has the root and the neid but no
         // path_type.
         f.deliveryListOfFileModel(fileModel("/docs/b.txt", "43"), list(c));
       },
       "YES L4", qktest::FacadeSent{"delivery.get", {{"root", "datahalvex"}, {"neid", "43"}}, {"path_type"}}},
      {"the private list of a file without neid goes by its space, a share's prefix too",
       [](QKNetWork& f, FacadeCalls& c) {
         // The empty neid switches the lookup to path type, origin and prefix. The path is that of
         // the row before, so the same link L4 is found.
         auto file = fileModel("/docs/b.txt", "", "share_in");
         file->prefix_neid = "9";
         file->from = "f";
         f.deliveryListOfFileModel(file, list(c));
       },
       "YES L4", qktest::FacadeSent{"delivery.get", {{"path_type", "share_in"}, {"from", "f"}, {"prefix_neid", "9"}},
                   {"neid"}}},
      {"a file's links exist when the server answers without an error",
       [](QKNetWork& f, FacadeCalls& c) {
         // Uses the same endpoint as the list, but sends neid and nsid and no root.
         f.existDeliveryWithFileModel(fileModel("/docs/b.txt", "43"),
                                      [&c](bool ok, const ErrorRef& e, bool exists) {
                                        c.add(facadeFlagText(ok, e) + (exists ? " exists" : ""));
                                      });
       },
       "YES exists", qktest::FacadeSent{"delivery.get", {{"neid", "43"}, {"nsid", "1"}}, {"root"}}},
      {"the precondition of editing a link",
       [](QKNetWork& f, FacadeCalls& c) {
         // The false stands for an existing link and is sent as is_create "false".
         f.preconditionOfDeliveryForFileModel(
             fileModel("/docs/b.txt", "43"), false,
             [&c](bool ok, const std::shared_ptr<QKDeliveryPrecondition>& p, const ErrorRef& e) {
               c.add(facadeFlagText(ok, e) + (p ? " precondition" : ""));
             });
       },
       "YES precondition",
       qktest::FacadeSent{"delivery.get_create_precondition", {{"neid", "43"}, {"is_create", "false"}}, {}}},
      {"a link by its id, as the signed-in user",
       [](QKNetWork& f, FacadeCalls& c) { f.deliveryInfoWithDeliveryId("4", errorFirst(c)); },
       "YES L4", qktest::FacadeSent{"delivery.info", {{"id", "4"}, {"account_id", "1"}}, {}}},
      {"the older create, by path",
       [](QKNetWork& f, FacadeCalls& c) {
         // The older form reaches the same endpoint as the private save but sends fewer
         // parameters; is_checked_watermark, which the private save sends as "false", must be
         // missing.
         f.createDeliveryPathType({.path = "/docs/c.txt", .pathType = "ent"}, "2099-01-01", std::nullopt,
                                  "rp", "pw1",
                                  [&c](const std::shared_ptr<DeliveryResponse>& r) {
                                    // This completion brings one response object instead of a
                                    // flag. It counts as good only if it exists and has no error,
                                    // and a response without a list counts as 0 links.
                                    c.add(r && !r->errorInfo ? "response " +
                                                                   std::to_string(r->deliveries ? r->deliveries->size() : 0)
                                                             : "error");
                                  });
       },
       "response 1",
       qktest::FacadeSent{"delivery.create", {{"mode", "rp"}, {"password", "pw1"}, {"expiration", "2099-01-01"}},
            {"is_checked_watermark"}}},
      {"the older lookup, by path",
       [](QKNetWork& f, FacadeCalls& c) {
         // Finds the link the row above made for the same path, so the two belong together. No
         // path type is given, and the request then says "self".
         f.getDeliveryInfo("/docs/c.txt", std::nullopt, std::nullopt, std::nullopt,
                           [&c](const std::shared_ptr<DeliveryResponse>& r) {
                             c.add(r && !r->errorInfo
                                       ? "response " + std::to_string(r->deliveries ? r->deliveries->size() : 0)
                                       : "error");
                           });
       },
       "response 1", qktest::FacadeSent{"delivery.get", {{"path_type", "self"}}, {}}},
  };
  // There is no branch on the edition: the public and the private forms are both run against
  // either server.
  runCases(cases);
}

// A missing or empty argument completes at once with NO and nothing else,
// and sends nothing.
TEST_P(QKNetWorkLinksTest, MissingArgumentsSendNothing) {
  // Only a name and a call per row, since the outcome is the same for all of them: one plain "NO"
  // and no request.
  const std::vector<std::pair<const char*, std::function<void(QKNetWork&, FacadeCalls&)>>> cases = {
      {"public create",
       [](QKNetWork& f, FacadeCalls& c) { f.createAnDelivery(nullptr, linkFirst(c)); }},
      {"public update",
       [](QKNetWork& f, FacadeCalls& c) { f.updateTheDelivery(nullptr, linkFirst(c)); }},
      {"private save without file",
       [](QKNetWork& f, FacadeCalls& c) { f.createAnDelivery(link("r"), nullptr, errorFirst(c)); }},
      {"rule",
       [](QKNetWork& f, FacadeCalls& c) {
         // The rule itself is ignored, because flag and error already make up the whole text; any
         // error text would spoil the comparison with the bare "NO".
         f.deliveryRuleWithFileModel(nullptr, false, [&c](bool ok, const ErrorRef& e, const auto&) {
           c.add(facadeFlagText(ok, e));
         });
       }},
      {"security",
       [](QKNetWork& f, FacadeCalls& c) {
         f.securityInfoOfDelivery(nullptr, [&c](bool ok, const auto&, const ErrorRef& e) {
           c.add(facadeFlagText(ok, e));
         });
       }},
      {"precondition",
       [](QKNetWork& f, FacadeCalls& c) {
         f.preconditionOfDeliveryForFileModel(
             nullptr, true,
             [&c](bool ok, const auto&, const ErrorRef& e) { c.add(facadeFlagText(ok, e)); });
       }},
      {"private list",
       [](QKNetWork& f, FacadeCalls& c) { f.deliveryListOfFileModel(nullptr, list(c)); }},
      {"existence without a path",
       [](QKNetWork& f, FacadeCalls& c) {
         // The neid is present here and the path is present in the next row, so each of the two
         // must be enough to stop the call when it is missing.
         f.existDeliveryWithFileModel(fileModel("", "43"),
                                      [&c](bool ok, const ErrorRef& e, bool exists) {
                                        // Should the call claim existence in spite of its "NO",
                                        // the text becomes "NO exists" and the comparison fails.
                                        c.add(facadeFlagText(ok, e) + (exists ? " exists" : ""));
                                      });
       }},
      {"existence without a neid",
       [](QKNetWork& f, FacadeCalls& c) {
         f.existDeliveryWithFileModel(fileModel("/docs/b.txt", ""),
                                      [&c](bool ok, const ErrorRef& e, bool exists) {
                                        c.add(facadeFlagText(ok, e) + (exists ? " exists" : ""));
                                      });
       }},
      {"link by an empty id",
       [](QKNetWork& f, FacadeCalls& c) { f.deliveryInfoWithDeliveryId("", errorFirst(c)); }},
      {"status",
       [](QKNetWork& f, FacadeCalls& c) {
         f.statusOfDeliveryForFileModel(nullptr, [&c](bool ok, const auto&, const ErrorRef& e) {
           c.add(facadeFlagText(ok, e));
         });
       }},
      {"history",
       [](QKNetWork& f, FacadeCalls& c) { f.deliveryHistoryListOfFileModel(nullptr, 0, list(c)); }},
      {"latest",
       [](QKNetWork& f, FacadeCalls& c) {
         f.latestDeliveryHistoryForFileModel(nullptr, linkFirst(c));
       }},
      {"deletion of none",
       [](QKNetWork& f, FacadeCalls& c) { f.deleteDeliveries({}, qktest::facadeFlagRecorder(c)); }},
      {"deletion of nil",
       [](QKNetWork& f, FacadeCalls& c) {
         f.deleteOneDelevery(nullptr, qktest::facadeFlagRecorder(c));
       }},
      {"deletion of links without code",
       [](QKNetWork& f, FacadeCalls& c) {
         // The list is not empty, but it holds one link without a code and one null. Neither
         // yields a code to send, so it must end like an empty list.
         f.deleteDeliveries({link("r"), nullptr}, qktest::facadeFlagRecorder(c));
       }},
      {"private deletion of none",
       [](QKNetWork& f, FacadeCalls& c) {
         // This operation has two blocks without arguments in place of a flag, so they record
         // "YES" and "NO" themselves.
         f.batchDeleteDelivery(
             std::vector<std::string>{}, [&c] { c.add("YES"); }, [&c] { c.add("NO"); });
       }},
  };
  for (const auto& [name, start] : cases) {
    SCOPED_TRACE(name);
    // Comparing the count before and after shows that a row sent nothing without clearing the
    // server's record.
    const size_t before = server().requests().size();
    // At once: before the operation returns, on the main thread.
    FacadeCalls calls;
    // Started directly and not through run(), so that a completion arriving later would be
    // noticed: first() is read before anything else gets a turn.
    start(*facade_, calls);
    EXPECT_EQ(calls.first(), "NO");
    // Gives a second completion or a late request 20 milliseconds to show up before the two counts
    // are checked.
    qktest::pumpFor(std::chrono::milliseconds(20));
    EXPECT_EQ(calls.said.size(), 1u);
    EXPECT_EQ(server().requests().size(), before);
  }
}

// Every way a reply can go wrong ends in one NO with the reply's error:
// offline (no toast of the facade's), an error reply, no JSON, JSON of the
// wrong types, a dropped connection.
TEST_P(QKNetWorkLinksTest, EveryFailingReplyCompletesOnceWithItsError) {
  // An operation with the server path its failure is prepared for. The path has to be the one the
  // operation really requests, or the prepared reply would not reach it.
  struct Operation {
    const char* name;
    const char* path;
    std::function<void(QKNetWork&, FacadeCalls&)> start;
    // What differs from the common table below.
    std::map<ReplyVariant, std::string> otherwise{};
  };
  const std::vector<Operation> operations = {
      {"public create", "/v2/delivery/create_ex",
       [](QKNetWork& f, FacadeCalls& c) { f.createAnDelivery(link("r"), linkFirst(c)); }},
      {"private save", "/v2/delivery/create/datahalvex/docs/b.txt",
       [](QKNetWork& f, FacadeCalls& c) {
         // The private save carries the file's path in the address, which is why its path in this
         // row ends in /docs/b.txt.
         f.createAnDelivery(link("r"), fileModel("/docs/b.txt", "43"), errorFirst(c));
       }},
      {"history",
       "/v2/delivery/history",
       [](QKNetWork& f, FacadeCalls& c) {
         f.deliveryHistoryListOfFileModel(fileModel("/docs/a.txt", "42"), 0, list(c));
       },
       // A list of another kind is a text: no JSON the transport reads.
       {{ReplyVariant::wrongTypes, "NO 1001"}}},
      {"security",
       "/v2/delivery/security_info",
       [](QKNetWork& f, FacadeCalls& c) {
         auto delivery = link("r");
         // The code of the link made just before the loop below.
         delivery->code = "L1";
         f.securityInfoOfDelivery(delivery, [&c](bool ok, const auto& s, const ErrorRef& e) {
           c.add(facadeFlagText(ok, e) + (s ? " security" : ""));
         });
       },
       // A setting reads leniently: a value of another kind is no limit.
       {{ReplyVariant::wrongTypes, "YES security"}}},
  };
  // By variant; wrong JSON types do not read as a link list or record.
  const std::map<ReplyVariant, std::string> expected = {
      {ReplyVariant::offline, "NO 1006"},
      {ReplyVariant::errorReply, "NO server error"},
      {ReplyVariant::notJSON, "NO 1001"},
      {ReplyVariant::wrongTypes, "NO -10001"},
      {ReplyVariant::dropped, "NO network"}};
  // A link to read first.
  run([&](FacadeCalls& c) { facade_->createAnDelivery(link("r"), linkFirst(c)); });
  // Every operation meets every variant, and the trace names both, since a failing comparison
  // alone would not tell which pair it was.
  for (const Operation& operation : operations) {
    for (ReplyVariant variant : qktest::allReplyVariants()) {
      SCOPED_TRACE(std::string(operation.name) + ", " + qktest::replyVariantName(variant));
      prepare(variant, operation.path);
      // Cleared for each pair, because the last check wants to know whether this operation showed
      // a toast.
      QKHUDHelper::resetToastRecordForTesting();
      FacadeCalls calls = run([&](FacadeCalls& c) { operation.start(*facade_, c); });
      // An operation's own entry wins over the common table. For history with wrong types that is
      // "NO 1001" instead of "NO -10001". A variant found in neither makes at() throw, so a new
      // variant needs an entry in the common table.
      EXPECT_EQ(calls.first(), operation.otherwise.count(variant) ? operation.otherwise.at(variant)
                                                                  : expected.at(variant));
      // Holds for the offline variant too: these operations report the state only through the
      // error, whereas the private deletion below shows a toast.
      EXPECT_FALSE(QKHUDHelper::lastToastMessage());
    }
  }
}

// The private deletion: exactly one of its blocks; success only for status
// 200 without an error in the reply, and never offline.
TEST_P(QKNetWorkLinksTest, ThePrivateDeletionSucceedsOnlyOnACleanReply) {
  // Makes the link L1, the code all the deletions below name.
  run([&](FacadeCalls& c) { facade_->createAnDelivery(link("r"), linkFirst(c)); });
  const struct {
    const char* name;
    // Run after the old faults are cleared, to set up the reply of its row; the first row leaves
    // the server as it is.
    std::function<void()> prepare;
    std::string said;
  } cases[] = {
      {"deleted", [] {}, "YES"},
      {"status 200 carrying an error",
       [this] {
         // The status says success while the body carries an error, so a deletion that looked at
         // the status alone would wrongly record "YES".
         server().injectFault(
             "/v2/delivery/batch_delete",
             qktest::RefFault::withStatus(200, qktest::RefFault::Body::ServiceError));
       },
       "NO"},
      {"a failing status",
       [this] {
         // Here only the body is chosen and no status is given, unlike the 200 of the row above.
         server().injectFault("/v2/delivery/batch_delete",
                              qktest::RefFault::withBody(qktest::RefFault::Body::ServiceError));
       },
       "NO"},
      {"dropped",
       [this] { server().injectFault("/v2/delivery/batch_delete", qktest::RefFault::dropped()); },
       "NO"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fault left over from the row before would otherwise answer in place of this row's own.
    server().clearFaults();
    c.prepare();
    FacadeCalls calls = run([&](FacadeCalls& into) {
      // Both blocks write to one recorder, so whichever runs is seen in the same place.
      facade_->batchDeleteDelivery(
          std::vector<std::string>{"L1"}, [&into] { into.add("YES"); },
          [&into] { into.add("NO"); });
    });
    EXPECT_EQ(calls.first(), c.said);
  }
  // Offline: the gate's toast, the fail block, nothing sent.
  setOnline(false);
  // Taken after the rows above, whose requests must not count against the offline call.
  const size_t before = server().requests().size();
  FacadeCalls calls = run([&](FacadeCalls& into) {
    facade_->batchDeleteDelivery(
        std::vector<std::string>{"L1"}, [&into] { into.add("YES"); }, [&into] { into.add("NO"); });
  });
  EXPECT_EQ(calls.first(), "NO");
  EXPECT_TRUE(QKHUDHelper::lastToastMessage());
  EXPECT_EQ(server().requests().size(), before);
}

// A rule reply without "content": the company has no rule, and that is no
// failure.
TEST_P(QKNetWorkLinksTest, NoRuleIsNoFailure) {
  // Makes the server answer the rule request without "content".
  server().setState("delivery_rule_absent", true);
  FacadeCalls calls = run([&](FacadeCalls& c) {
    facade_->deliveryRuleWithFileModel(fileModel("/docs/a.txt", "42"), false,
                                       [&c](bool ok, const ErrorRef& e, const auto& rule) {
                                         // A rule would add " rule" and an error its text, so the
                                         // bare "YES" below confirms the success and the absence
                                         // of both.
                                         c.add(facadeFlagText(ok, e) + (rule ? " rule" : ""));
                                       });
  });
  EXPECT_EQ(calls.first(), "YES");
}

// The entries behind a link's metadata address: read off the main queue;
// on it nothing is asked, and every failure is none.
TEST_P(QKNetWorkLinksTest, TheEntriesBehindAMetadataAddress) {
  // A directory with two files, to be listed through its metadata address.
  server().setState("files", {{"/shared", {{"is_dir", true}, {"neid", "d1"}}},
                              {"/shared/a.txt", {{"neid", "a1"}}},
                              {"/shared/b.txt", {{"neid", "b1"}}}});
  // The address carries no session: the shared cookies do, to this host.
  QKShareCookie::addShareCookieWithValue(session_.id, QKShareCookie::kSessionIdKey);
  // The private server hands its addresses out with the session's "S".
  // As a server makes it: the keys of a listing, then its session's "S".
  const std::string csrf = "?include_deleted=false&list=true&with_seed=false&limit=1000&content_type=" +
                           (isPrivate() ? "&S=" + session_.csrf : std::string());
  // The query text starts with its own "?", so it is simply appended to the path.
  const std::string address = server().baseURL() + "/v2/metadata/datahalvex/shared" + csrf;
  EXPECT_FALSE(facade_->deliveryEntriesWithMetaURL(address));  // the main thread waits for none
  // Declared out here because the calls below run off the main thread and their results are read
  // after it has finished. All three start as nullopt.
  std::optional<std::vector<std::shared_ptr<Entry>>> entries;
  std::optional<std::vector<std::shared_ptr<Entry>>> missing;
  std::optional<std::vector<std::shared_ptr<Entry>>> empty;
  // The read blocks until the server has answered, so it needs a thread other than the main one.
  // The check is fatal: if the work is not done in 20 seconds, the results must not be read.
  ASSERT_TRUE(qktest::finishWithin(std::chrono::seconds(20), {[&] {
                                     entries = facade_->deliveryEntriesWithMetaURL(address);
                                     missing = facade_->deliveryEntriesWithMetaURL(
                                         server().baseURL() + "/v2/metadata/datahalvex/none" +
                                         csrf);
                                     empty = facade_->deliveryEntriesWithMetaURL("");
                                   }}));
  // Fatal, since the next line dereferences the list.
  ASSERT_TRUE(entries);
  // The two files only; the directory itself is not among the entries.
  EXPECT_EQ(entries->size(), 2u);
  // An unknown directory gives no list at all, which callers can tell from a directory that is
  // merely empty.
  EXPECT_FALSE(missing);
  EXPECT_FALSE(empty);
}

// Both editions run every test of the suite, and editionTestName puts the edition into the test's
// name, so a failure shows where it happened.
INSTANTIATE_TEST_SUITE_P(Editions,
                         QKNetWorkLinksTest,
                         testing::Values(qktest::RefEdition::Private, qktest::RefEdition::Public),
                         qktest::editionTestName);

}  // namespace
}  // namespace facadelinkstest
