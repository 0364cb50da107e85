#include "server/api/QKNetWorkCompletion.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/framework/QKMEdition.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/SCNetworkReachability.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"
#include "server/api/QKBlockingCall.h"
#include "server/api/QKNetWork.h"
#include "server/requests/QKNewSeverApi.h"
#include "testing/RunLoop.h"
#include "testing/Threads.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/wiring/AppSources.h"
#include "ui/screens/QKHUDHelper.h"
#include "foundation/values/QKLocalizedString.h"

namespace {

using qktest::RefFault;
using qktest::RefServer;
using Body = RefFault::Body;

// What a block was told, in a few words: "YES", "NO 1006", "response
// server error", "failure network" ("network" for any transport failure,
// "" for no error).
std::string errorText(const std::shared_ptr<ErrorInfo>& error) {
  if (!error) return "";
  if (error->type == ErrorInfo::kNetworkErrorType) return "network";
  return error->code.value_or("?");
}
std::string flagText(bool success, const std::shared_ptr<ErrorInfo>& error) {
  return success ? (error ? "YES with error" : "YES") : "NO " + errorText(error);
}

using Calls = qktest::BlockCalls;
using Variant = qktest::ReplyVariant;
using qktest::variantName;

// The facade of the app against a reference server of either edition, with
// an open session; the session fields are put back afterwards.
class QKNetWorkCompletionTest : public qktest::FacadeWireTest {};

// One facade operation in each completion form, with what each reply
// variant must give its block.
struct Operation {
  const char* name;
  const char* path;  // as the server sees it, for the faults
  std::function<void(QKNetWork& facade, const std::string& base, Calls& calls)> start;
  // By Variant: offline, success, error reply, not JSON, wrong types, dropped.
  std::vector<std::string> expected;
};

std::vector<Operation> operations() {
  using Response = std::shared_ptr<HttpResponse>;
  auto record = [](Calls& calls, const char* form) {
    return [&calls, form](const Response& response) {
      calls.add(std::string(form) + " " + (response ? errorText(response->errorInfo) : "nil"));
    };
  };
  return {
      {"requestWithUrlString",
       "/v2/region/get",
       [record](QKNetWork& facade, const std::string& base, Calls& calls) {
         facade.requestWithUrlString(base + "/v2/region/get", "GET", record(calls, "response"));
       },
       {"response 1006", "response ", "response server error", "response 1001", "response ",
        "response network"}},
      {"GET",
       "/v2/bookmark/list",
       [record](QKNetWork& facade, const std::string& base, Calls& calls) {
         facade.GET(base + "/v2/bookmark/list", Json{{"limit", "10"}, {"offset", "0"}},
                    record(calls, "response"));
       },
       {"response 1006", "response ", "response server error", "response 1001", "response ",
        "response network"}},
      {"POST",
       "/v2/recent/delete",
       [record](QKNetWork& facade, const std::string& base, Calls& calls) {
         facade.POST(base + "/v2/recent/delete", Json{{"account_id", "1"}, {"uid", "10001"}},
                     record(calls, "response"));
       },
       {"response 1006", "response ", "response server error", "response 1001", "response ",
        "response network"}},
      {"normalRequestWithUrlString",
       "/v2/region/get",
       [record](QKNetWork& facade, const std::string& base, Calls& calls) {
         // A router's address carries the private deployment's CSRF pair
         // itself: this form adds nothing.
         const std::string csrf = qkm_edition() == QKMEdition::VersionPrivate
                                      ? "?S=" + facade.csrfString().value_or("")
                                      : "";
         facade.normalRequestWithUrlString(base + "/v2/region/get" + csrf, "GET",
                                           record(calls, "response"));
       },
       {"response 1006", "response ", "response server error", "response 1001", "response ",
        "response network"}},
      // A flag completion whose result is the region's server path: a
      // region without one does not read.
      {"flag",
       "/v2/region/get",
       [](QKNetWork& facade, const std::string&, Calls& calls) {
         std::function<void(bool, const std::shared_ptr<ErrorInfo>&, const std::string&)> done =
             [&calls](bool success, const std::shared_ptr<ErrorInfo>& error,
                      const std::string& path) {
               calls.add(flagText(success, error) + (path.empty() ? "" : " path"));
             };
         facade.getNewSeverApi()->regionGet(QKNetWorkCompletion::flag<RegionResponse>(
             facade.session(), done, [](const RegionResponse& r) { return r.serverPath; }));
       },
       {"NO 1006", "YES path", "NO server error", "NO 1001", "NO -10001", "NO network"}},
      // The pair form: a reply that came whole is a result (whatever it
      // says), a failing status or the transport's failure a failure. The
      // request layer sends it without a look at the network.
      {"pair",
       "/v2/bookmark/list",
       [](QKNetWork& facade, const std::string&, Calls& calls) {
         auto [result, failure] = QKNetWorkCompletion::pair(
             facade.session(),
             [&calls](const Response& response) {
               calls.add("result " + errorText(response ? response->errorInfo : nullptr));
             },
             [&calls](const std::shared_ptr<ErrorInfo>& error) {
               calls.add("failure " + errorText(error));
             });
         facade.getNewSeverApi()->bookmarkListPageIndex(1, 10, result, failure);
       },
       {"failure network", "result ", "failure server error", "failure 1001", "result ",
        "failure network"}},
      {"login",
       "/v2/account/getsess",
       [](QKNetWork& facade, const std::string&, Calls& calls) {
         facade.getNewSeverApi()->getUserSessionInfoResult(QKNetWorkCompletion::login(
             facade.session(),
             [&calls](bool success, const std::shared_ptr<SessionResponse>& response) {
               calls.add(flagText(success, response ? response->errorInfo : nullptr));
             }));
       },
       {"NO 1006", "YES", "NO server error", "NO 1001", "YES", "NO network"}},
      // An older operation: the gate first, offline its toast and nil.
      {"gated response",
       "/v2/account/getsess",
       [](QKNetWork& facade, const std::string&, Calls& calls) {
         std::function<void(const std::shared_ptr<SessionResponse>&)> done =
             [&calls](const std::shared_ptr<SessionResponse>& response) {
               calls.add(response ? "response " + errorText(response->errorInfo) : "nil");
             };
         if (!facade.passesGate(done, nullptr)) return;
         facade.getNewSeverApi()->getUserSessionInfoResult(
             QKNetWorkCompletion::response(facade.session(), done));
       },
       {"nil", "response ", "response server error", "response 1001", "response ",
        "response network"}},
  };
}

// Every operation, every reply variant, called from the main thread and
// from another: its block runs exactly once, on the main thread, and hears
// what the variant makes of it.
TEST_P(QKNetWorkCompletionTest, EveryOperationCompletesOnceOnTheMainQueue) {
  const std::string base = server().baseURL();
  struct Case {
    std::string name;
    std::shared_ptr<Calls> calls;
    std::string expected;
  };
  std::vector<Case> cases;
  for (const Operation& operation : operations()) {
    for (Variant variant : {Variant::offline, Variant::success, Variant::errorReply,
                            Variant::notJSON, Variant::wrongTypes, Variant::dropped}) {
      for (bool fromMain : {true, false}) {
        Case c{std::string(operation.name) + ", " + variantName(variant) +
                   (fromMain ? ", main thread" : ", other thread"),
               std::make_shared<Calls>(), operation.expected[static_cast<size_t>(variant)]};
        SCOPED_TRACE(c.name);
        prepare(variant, operation.path);
        QKHUDHelper::resetToastRecordForTesting();
        const size_t sent = server().requestCount();
        if (fromMain) {
          operation.start(*facade_, base, *c.calls);
        } else {
          auto facade = facade_;
          auto calls = c.calls;
          auto start = operation.start;
          ASSERT_TRUE(qktest::finishWithin(std::chrono::seconds(10), {[facade, base, calls, start] {
                                             start(*facade, base, *calls);
                                           }}));
        }
        ASSERT_TRUE(qktest::pumpUntil([&] { return !c.calls->said.empty(); }));
        EXPECT_EQ(c.calls->said.front(), c.expected);
        // Only the gate shows a toast of the facade's.
        const bool gated = std::string(operation.name) == "gated response";
        EXPECT_EQ(QKHUDHelper::lastToastMessage().has_value(),
                  gated && variant == Variant::offline);
        // Offline nothing reaches the server.
        if (variant == Variant::offline) {
          EXPECT_EQ(server().requestCount(), sent);
        }
        cases.push_back(std::move(c));
      }
    }
  }
  // Time for any second call to come.
  qktest::pumpFor(std::chrono::milliseconds(200));
  for (const Case& c : cases) {
    EXPECT_EQ(c.calls->said.size(), 1u) << c.name;
    EXPECT_EQ(c.calls->onMain, std::vector<bool>{true}) << c.name;
  }
}

// The offline gate shows its toast and completes before it returns on the
// main thread; a nil block is never called and the request still goes.
TEST_P(QKNetWorkCompletionTest, TheGateAndNilBlocks) {
  setOnline(false);
  EXPECT_FALSE(facade_->isConnectionAvailable());
  EXPECT_EQ(QKHUDHelper::lastToastMessage(),
            QKUnity::getLocalizedString(std::string(
                "The current network environment is not available, check the network connection!")));
  int calls = 0;
  std::function<void(const std::shared_ptr<HttpResponse>&)> done =
      [&](const std::shared_ptr<HttpResponse>& response) {
        ++calls;
        EXPECT_FALSE(response);
      };
  EXPECT_FALSE(facade_->passesGate(done, nullptr));
  EXPECT_EQ(calls, 1) << "answered before the operation returns";

  setOnline(true);
  QKHUDHelper::resetToastRecordForTesting();
  EXPECT_TRUE(facade_->isConnectionAvailable());
  EXPECT_FALSE(QKHUDHelper::lastToastMessage());

  const size_t before = server().requestsTo("/v2/region/get").size();
  facade_->requestWithUrlString(server().url("/v2/region/get"), "GET", nullptr);
  ASSERT_TRUE(qktest::pumpUntil(
      [&] { return server().requestsTo("/v2/region/get").size() == before + 1; }));
}

// The generic requests send every value as a text: the form writers take
// texts only and would leave the others out.
TEST_P(QKNetWorkCompletionTest, TheGenericRequestsSendEveryValueAsText) {
  for (const char* method : {"GET", "POST"}) {
    server().route(method, "/task/echo", [](const httplib::Request&, httplib::Response& response) {
      response.set_content("{}", "application/json");
    });
  }
  const Json params = {{"count", 2},   {"ratio", 1.5},  {"none", nullptr},
                       {"flag", true}, {"name", "a b"}, {"meta", {{"k", 1}}}};
  for (const char* method : {"GET", "POST"}) {
    SCOPED_TRACE(method);
    bool done = false;
    QKHttpClient::Completion completion = [&](const std::shared_ptr<HttpResponse>& response) {
      done = true;
      EXPECT_TRUE(response && !response->errorInfo);
    };
    if (std::string(method) == "GET") {
      facade_->GET(server().url("/task/echo"), params, completion);
    } else {
      facade_->POST(server().url("/task/echo"), params, completion);
    }
    ASSERT_TRUE(qktest::pumpUntil([&] { return done; }));
    auto request = server().lastRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, method);
    for (const auto& [key, value] :
         std::vector<std::pair<std::string, std::string>>{{"count", "2"},
                                                          {"ratio", "1.5"},
                                                          {"none", ""},
                                                          {"flag", "1"},
                                                          {"name", "a b"},
                                                          {"meta", "{\"k\":1}"}}) {
      EXPECT_EQ(request->parameter(key), value) << key;
    }
  }
}

// Each form's pieces by themselves: once only, whichever way they are
// called; a missing argument answers at once.
TEST_P(QKNetWorkCompletionTest, ThePiecesCallTheirBlockOnce) {
  int calls = 0;
  std::function<void(bool, const std::shared_ptr<ErrorInfo>&)> done =
      [&](bool, const std::shared_ptr<ErrorInfo>&) { ++calls; };
  const QKSession& session = facade_->session();
  auto handler = QKNetWorkCompletion::flag<HttpResponse>(session, done);
  handler(nullptr);
  handler(std::make_shared<HttpResponse>());
  EXPECT_EQ(calls, 1);

  auto [result, failure] = QKNetWorkCompletion::pair(
      session, [&](const std::shared_ptr<HttpResponse>&) { ++calls; },
      [&](const std::shared_ptr<ErrorInfo>&) { ++calls; });
  failure(nullptr);
  result(nullptr);
  EXPECT_EQ(calls, 2) << "only the first of the pair";

  std::vector<std::string> said;
  QKNetWorkCompletion::LoginEntryCompletion entry =
      [&](bool success, const std::optional<std::string>& key,
          const std::optional<std::string>& password, long type,
          const std::shared_ptr<SessionResponse>&) {
        said.push_back(std::string(success ? "YES " : "NO ") + key.value_or("") + " " +
                       password.value_or("") + " " + std::to_string(type));
      };
  auto login = QKNetWorkCompletion::loginEntry(session, entry, "demo", "pw", 0);
  login(SessionResponse::responseWithError(ErrorInfo::errorInfoWithType("error", "x", "")));
  login(std::make_shared<SessionResponse>());
  EXPECT_EQ(said, std::vector<std::string>{"NO demo pw 0"});

  // The result first: a reply that reads gives it, one that does not is a
  // failure, never a success without result.
  std::function<void(bool, const std::string&, const std::shared_ptr<ErrorInfo>&)> named =
      [&](bool success, const std::string& name, const std::shared_ptr<ErrorInfo>& error) {
        said.push_back(flagText(success, error) + "/" + name);
      };
  auto readName = [](const HttpResponse& r) -> std::optional<std::string> {
    if (!r.responseObject || !r.responseObject->is_object()) return std::nullopt;
    auto name = r.responseObject->find("name");
    if (name == r.responseObject->end() || !name->is_string()) return std::nullopt;
    return name->get<std::string>();
  };
  for (const Json& body : {Json{{"name", "a"}}, Json{{"name", 7}}}) {
    auto reply = std::make_shared<HttpResponse>();
    reply->responseObject = body;
    QKNetWorkCompletion::flagResultFirst<HttpResponse>(session, named, readName)(reply);
  }
  EXPECT_EQ(said[1], "YES/a");
  EXPECT_EQ(said[2], "NO -10001/");

  // A missing argument: NO at once, nothing sent.
  const size_t sent = server().requestCount();
  std::function<void(bool, const std::shared_ptr<ErrorInfo>&, const std::string&)> refused =
      [&](bool success, const std::shared_ptr<ErrorInfo>& error, const std::string& model) {
        said.push_back(flagText(success, error) + model);
      };
  QKNetWorkCompletion::now(session, refused, false, nullptr, std::string());
  EXPECT_EQ(said.back(), "NO ");
  EXPECT_EQ(server().requestCount(), sent);

  // Nil blocks are never called, whatever form wraps them.
  QKNetWorkCompletion::flag<HttpResponse>(
      session, std::function<void(bool, const std::shared_ptr<ErrorInfo>&)>())(nullptr);
  auto nilPair = QKNetWorkCompletion::pair(session, nullptr, nullptr);
  nilPair.result(nullptr);
  nilPair.failure(nullptr);
  QKNetWorkCompletion::login(session, nullptr)(nullptr);
}

// A blocking request never holds the main queue: called on the main thread
// its work runs elsewhere and the result comes back on the main queue; from
// another thread it blocks only that thread. Its work may itself wait for a
// reply that the request layer delivers on the main queue.
TEST_P(QKNetWorkCompletionTest, BlockingCallsNeverHoldTheMainQueue) {
  auto facade = facade_;
  // Waits for the asynchronous form's reply, which comes on the main queue.
  auto waitForRegion = [facade]() -> std::shared_ptr<RegionResponse> {
    auto reply = std::make_shared<std::shared_ptr<RegionResponse>>();
    auto arrived = std::make_shared<platform::Semaphore>(0);
    facade->getNewSeverApi()->regionGet([reply, arrived](const std::shared_ptr<RegionResponse>& r) {
      *reply = r;
      arrived->signal();
    });
    if (!arrived->wait(std::chrono::seconds(10))) return nullptr;
    return *reply;
  };
  // The request layer's own blocking form.
  auto syncConfigure = [facade]() {
    return facade->getNewSeverApi()->syncRequestPersonalConfigure();
  };

  // From the main thread: publish returns at once, the result follows.
  std::vector<std::string> order;
  bool gotRegion = false;
  std::shared_ptr<HttpResponse> configure;
  QKBlockingCall::publish<std::shared_ptr<RegionResponse>>(
      waitForRegion, [&](std::shared_ptr<RegionResponse> region) {
        EXPECT_TRUE(platform::isMainThread());
        gotRegion = region && !region->errorInfo;
        order.push_back("region");
      });
  QKBlockingCall::publish<std::shared_ptr<HttpResponse>>(
      syncConfigure, [&](std::shared_ptr<HttpResponse> response) {
        EXPECT_TRUE(platform::isMainThread());
        configure = std::move(response);
        order.push_back("configure");
      });
  order.push_back("returned");
  ASSERT_TRUE(qktest::pumpUntil([&] { return order.size() == 3; }));
  EXPECT_EQ(order.front(), "returned");
  EXPECT_TRUE(gotRegion);
  ASSERT_TRUE(configure);
  EXPECT_FALSE(configure->errorInfo) << errorText(configure->errorInfo);

  // The blocking form on the main thread sends nothing and does not wait.
  const size_t sent = server().requestCount();
  EXPECT_FALSE(QKBlockingCall::wait<std::shared_ptr<RegionResponse>>(waitForRegion));
  EXPECT_EQ(server().requestCount(), sent);

  // From another thread it blocks that thread while the main queue runs,
  // then publishes on the main queue after its work.
  auto results = std::make_shared<std::vector<bool>>();
  auto published = std::make_shared<std::atomic<bool>>(false);
  std::thread caller([=] {
    results->push_back(
        static_cast<bool>(QKBlockingCall::wait<std::shared_ptr<RegionResponse>>(waitForRegion)));
    results->push_back(
        static_cast<bool>(QKBlockingCall::wait<std::shared_ptr<HttpResponse>>(syncConfigure)));
    QKBlockingCall::publish<bool>(
        [] { return true; }, [published](bool) { published->store(platform::isMainThread()); });
  });
  ASSERT_TRUE(qktest::pumpUntil([&] { return published->load(); }));
  caller.join();
  EXPECT_EQ(*results, (std::vector<bool>{true, true}));
}

INSTANTIATE_TEST_SUITE_P(Editions,
                         QKNetWorkCompletionTest,
                         ::testing::Values(qktest::RefEdition::Private, qktest::RefEdition::Public),
                         qktest::editionTestName);

// A block belongs to the session it was wrapped for, not to the process's:
// the end of another session (another facade's user) leaves its answer
// standing, its own session's end or its going drops it.
TEST(QKNetWorkCompletionSessionTest, ABlockBelongsToTheSessionItWasWrappedFor) {
  auto own = std::make_shared<QKSession>();
  auto other = std::make_shared<QKSession>();
  std::vector<std::string> said;
  auto recorder = [&](const char* name) {
    return std::function<void(int)>([&said, name](int) { said.push_back(name); });
  };

  auto survives = QKNetWorkCompletion::once(*own, recorder("survives"));
  auto dropped = QKNetWorkCompletion::once(*own, recorder("dropped"));
  other->end();
  survives(1);
  qktest::pumpUntilIdle();
  own->end();
  dropped(1);
  auto afterEnd = QKNetWorkCompletion::once(*own, recorder("after the end"));
  afterEnd(1);
  qktest::pumpUntilIdle();

  auto orphan = QKNetWorkCompletion::once(*other, recorder("orphan"));
  other.reset();
  orphan(1);
  qktest::pumpUntilIdle();
  EXPECT_EQ(said, (std::vector<std::string>{"survives", "after the end"}));
}

}  // namespace
