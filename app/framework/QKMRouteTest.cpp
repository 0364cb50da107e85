#include "app/framework/QKMRoute.h"

#include <gtest/gtest.h>

#include "app/framework/QKMServiceProtocol.h"
#include "app/framework/QKMediator.h"
#include "testing/QKMLogRecorder.h"

namespace {

using platform::Dictionary;
using platform::NSURL;

class TRFileViewerProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(TRFileViewerProtocol)
};
QK_PROTOCOL(TRFileViewerProtocol, QKMServiceProtocol);

class TRShareProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(TRShareProtocol)
};
QK_PROTOCOL(TRShareProtocol, QKMServiceProtocol);

class TRFileViewer : public QKMediatorObject, public virtual TRFileViewerProtocol {
  QK_OBJECT(TRFileViewer)
 public:
  std::string currentVersion() const override { return "Default"; }
  void initWithParams(const Dictionary& params) override { received = params; }
  Dictionary received;
};
QK_CLASS(TRFileViewer, QKMediatorObject, TRFileViewerProtocol);

platform::Protocol protocol(const char* name) {
  return platform::Runtime::protocolNamed(name);
}

std::shared_ptr<NSURL> url(const char* text) {
  auto made = NSURL::URLWithString(text);
  EXPECT_NE(made, nullptr) << text;
  return made;
}

std::vector<std::string> texts(const platform::Value& value) {
  std::vector<std::string> out;
  for (const auto& v : value.as<platform::Array>()) out.push_back(v.as<std::string>());
  return out;
}

class QKMRouteTest : public testing::Test {
 protected:
  // The match's parameters, or none when nothing matched.
  std::optional<Dictionary> route(const char* text, std::optional<Dictionary> params = {}) {
    std::optional<Dictionary> matched;
    bool answer = routes_.routeWithURL(url(text), params, [&](auto p, const Dictionary& d) {
      EXPECT_NE(p, nullptr);
      matched = d;
    });
    EXPECT_EQ(answer, matched.has_value()) << text;
    return matched;
  }

  QKMRouteManager routes_;
  qktest::QKMLogRecorder log_;
};

TEST_F(QKMRouteTest, VariablesSchemesAndComponentCounts) {
  routes_.registerRouteWithURLPattern("app://file/:id", protocol("TRFileViewerProtocol"));
  auto match = route("app://file/42");
  ASSERT_TRUE(match);
  EXPECT_EQ(match->at("id").as<std::string>(), "42");
  EXPECT_EQ(match->at(QKMRouteConstant::kRouteScheme).as<std::string>(), "app");
  EXPECT_EQ(match->at(QKMRouteConstant::kRoutePattern).as<std::string>(), "file/:id");
  EXPECT_EQ(match->at(QKMRouteConstant::kRouteURL).as<std::shared_ptr<NSURL>>()->absoluteString(),
            "app://file/42");

  EXPECT_FALSE(route("app://file/42/x"));  // component counts differ
  EXPECT_FALSE(route("other://file/42"));  // scheme
  EXPECT_FALSE(route("app://files/42"));   // literal component
  EXPECT_EQ(route("app://file/a%20b")->at("id").as<std::string>(), "a b");
}

TEST_F(QKMRouteTest, VariableNamesAndValuesLoseOneTrailingHash) {
  EXPECT_EQ(QKMRouteDefinition::routeVariableNameForValue(":id#"), "id");
  EXPECT_EQ(QKMRouteDefinition::routeVariableNameForValue(":id"), "id");
  routes_.registerRouteWithURLPattern("app://file/:id#", protocol("TRFileViewerProtocol"));
  EXPECT_EQ(route("app://file/7")->at("id").as<std::string>(), "7");
}

TEST_F(QKMRouteTest, WildcardsTakeTheRestOfThePath) {
  routes_.registerRouteWithURLPattern("app://share/*", protocol("TRShareProtocol"));
  struct Case {
    const char* url;
    std::vector<std::string> rest;
  };
  for (const Case& c : {Case{"app://share/a/b", {"a", "b"}}, Case{"app://share", {}},
                        Case{"app://share/a", {"a"}}}) {
    auto match = route(c.url);
    ASSERT_TRUE(match) << c.url;
    EXPECT_EQ(texts(match->at(QKMRouteConstant::kRouteWildcardComponents)), c.rest) << c.url;
  }
}

TEST_F(QKMRouteTest, QueriesFragmentsAndRepeatedNames) {
  routes_.registerRouteWithURLPattern("app://file/open", protocol("TRFileViewerProtocol"));
  auto repeated = route("app://file/open?x=1&x=2&y");
  ASSERT_TRUE(repeated);
  EXPECT_EQ(texts(repeated->at("x")), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(repeated->count("y"), 0u);

  auto fragmentQuery = route("app://file/open#a=1");
  ASSERT_TRUE(fragmentQuery);
  EXPECT_EQ(fragmentQuery->at("a").as<std::string>(), "1");

  auto request = QKMRouteRequest::requestWithURL(url("app://file/open#/tab"), 2, std::nullopt);
  EXPECT_EQ(request->pathComponents(), (std::vector<std::string>{"file", "open#", "tab"}));
  EXPECT_EQ(QKMRouteRequest::requestWithURL(url("app://file/open#a=1"), 2, std::nullopt)
                ->pathComponents(),
            (std::vector<std::string>{"file", "open"}));

  // One name given very often keeps every value in order; copying the array
  // for each value made this take minutes.
  std::string many = "app://file/open?";
  for (int i = 0; i < 20000; ++i) many += "x=" + std::to_string(i) + "&";
  many += "#x=last";
  auto manyValues = QKMRouteRequest::requestWithURL(url(many.c_str()), 0, std::nullopt);
  std::vector<std::string> values = texts(manyValues->queryParams().at("x"));
  ASSERT_EQ(values.size(), 20001u);
  EXPECT_EQ(values[12345], "12345");
  EXPECT_EQ(values.back(), "last");
}

TEST_F(QKMRouteTest, PlusSignsBecomeSpacesOnlyWithTheOption) {
  routes_.registerRouteWithURLPattern("app://file/:name", protocol("TRFileViewerProtocol"));
  EXPECT_EQ(route("app://file/a+b?q=c+d")->at("q").as<std::string>(), "c+d");
  routes_.setOptions(QKMRouteOptionDecodePlusSymbols | QKMRouteOptionTreatHostAsPathComponent);
  auto match = route("app://file/a+b?q=c+d&q=e+f");
  EXPECT_EQ(match->at("name").as<std::string>(), "a b");
  EXPECT_EQ(texts(match->at("q")), (std::vector<std::string>{"c d", "e f"}));
}

TEST_F(QKMRouteTest, LaterSourcesReplaceEarlierOnes) {
  routes_.registerRouteWithURLPattern("app://file/:id", protocol("TRFileViewerProtocol"));
  auto match =
      route("app://file/1?x=query&id=query&QKMRouteURL=query", Dictionary{{"x", "caller"}});
  ASSERT_TRUE(match);
  EXPECT_EQ(match->at("x").as<std::string>(), "caller");
  EXPECT_EQ(match->at("id").as<std::string>(), "1");
  EXPECT_TRUE(match->at(QKMRouteConstant::kRouteURL).object());
}

TEST_F(QKMRouteTest, HostsWithADotStayHosts) {
  // The pattern keeps "a.b" as its host; requests put every host in the path.
  auto definition =
      QKMRouteDefinition::definitionWithRoutePattern("app://a.b/c", "TRShareProtocol");
  EXPECT_EQ(definition->routePattern(), "/c");
  EXPECT_EQ(definition->patternPathComponents(), std::vector<std::string>{"c"});
  routes_.registerRouteWithURLPattern("app://a.b/c", protocol("TRShareProtocol"));
  EXPECT_FALSE(route("app://a.b/c"));
  routes_.setOptions(0);
  EXPECT_TRUE(route("app://a.b/c"));
}

TEST_F(QKMRouteTest, RegistrationAndRemoval) {
  routes_.registerRouteWithURLPattern("app://file/:id", protocol("TRFileViewerProtocol"));
  routes_.registerRouteWithURLPattern("app://file/:id", protocol("TRShareProtocol"));
  routes_.registerRouteWithURLPattern("", protocol("TRShareProtocol"));
  routes_.registerRouteWithURLPattern("app://x", nullptr);
  EXPECT_TRUE(log_.contains(QKMLogTypeWarning, "重复注册路由 = TRShareProtocol,app://file/:id"));
  EXPECT_TRUE(log_.contains(QKMLogTypeWarning, "注册路由失败 = TRShareProtocol,"));
  EXPECT_TRUE(log_.contains(QKMLogTypeWarning, "注册路由失败 = (null),app://x"));

  platform::Protocol matched = nullptr;
  routes_.routeWithURL(url("app://file/1"), [&](auto p, const Dictionary&) { matched = p; });
  EXPECT_EQ(matched, protocol("TRFileViewerProtocol"));  // the first stays

  routes_.removeRouteWithURLPattern("app://unknown");
  EXPECT_EQ(routes_.routePatterns().size(), 1u);
  routes_.removeRouteWithURLPattern("app://file/:id");
  EXPECT_FALSE(route("app://file/1"));
}

TEST_F(QKMRouteTest, EmptyTablesAndMissingURLs) {
  int calls = 0;
  EXPECT_FALSE(
      routes_.routeWithURL(url("app://file/1"), [&](auto, const Dictionary&) { ++calls; }));
  EXPECT_EQ(calls, 0);
  platform::Protocol given = protocol("TRShareProtocol");
  EXPECT_FALSE(routes_.routeWithURL(nullptr, [&](auto p, const Dictionary& d) {
    ++calls;
    given = p;
    EXPECT_TRUE(d.empty());
  }));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(given, nullptr);
  EXPECT_TRUE(log_.contains(QKMLogTypeWarning, "路由地址为空"));
}

TEST_F(QKMRouteTest, ARouteToAProtocolThatDoesNotExistDoesNotMatch) {
  routes_.registerRouteWithURLPattern("app://file/:id", protocol("TRFileViewerProtocol"));
  auto definition =
      QKMRouteDefinition::definitionWithRoutePattern("app://gone/:id", "TRGoneProtocol");
  EXPECT_TRUE(definition
                  ->routeResponseForRequest(
                      *QKMRouteRequest::requestWithURL(url("app://gone/1"), 2, std::nullopt))
                  .isMatched());
  EXPECT_FALSE(route("app://gone/1"));
}

TEST_F(QKMRouteTest, ACopyMatchesLikeTheOriginal) {
  auto original =
      QKMRouteDefinition::definitionWithRoutePattern("app://file/:id", "TRShareProtocol");
  auto copy = original->copy();
  auto request = QKMRouteRequest::requestWithURL(url("app://file/9"), 2, std::nullopt);
  EXPECT_TRUE(copy->routeResponseForRequest(*request).isMatched());
  EXPECT_EQ(copy->scheme(), "app");
}

TEST(QKMRouteUtilsTest, PlusDecoding) {
  EXPECT_EQ(QKMRouteUtils::variableValueFrom("a+b", false), "a+b");
  EXPECT_EQ(QKMRouteUtils::variableValueFrom("a+b+", true), "a b ");
  Dictionary params{{"t", "a+b"}, {"list", platform::Array{"c+d", 3}}, {"n", 5}};
  EXPECT_EQ(QKMRouteUtils::queryParams(params, false).size(), 3u);
  auto decoded = QKMRouteUtils::queryParams(params, true);
  EXPECT_EQ(decoded.at("t").as<std::string>(), "a b");
  EXPECT_EQ(texts(decoded.at("list")), std::vector<std::string>{"c d"});
  EXPECT_EQ(decoded.count("n"), 0u);
}

TEST(QKMRouteRequestTest, Description) {
  auto request = QKMRouteRequest::requestWithURL(url("app://file/1"), 2, std::nullopt);
  EXPECT_TRUE(request->description().starts_with("<QKMRouteRequest 0x"));
  EXPECT_TRUE(request->description().ends_with("> - URL: app://file/1"));
}

TEST(QKMediatorRouteTest, RoutedURLsLeadToServices) {
  auto& mediator = QKMediator::sharedInstance();
  mediator.registerServiceWithProtocol(protocol("TRFileViewerProtocol"),
                                       platform::Runtime::classNamed("TRFileViewer"));
  mediator.registerRouteWithPattern("trtest://file/:id", protocol("TRFileViewerProtocol"));

  auto result = mediator.routeWithURL(url("trtest://file/5"));
  EXPECT_TRUE(result.isSucced());
  auto viewer = std::dynamic_pointer_cast<TRFileViewer>(result.serviceInstance);
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->received.at("id").as<std::string>(), "5");

  platform::ObjectPtr given;
  EXPECT_TRUE(mediator.routeWithURL(
      url("trtest://file/6"), [&](const platform::ObjectPtr& s, const Dictionary&) { given = s; }));
  EXPECT_NE(given, nullptr);

  // Nothing matches: not succeeded, no completion.
  EXPECT_FALSE(mediator.routeWithURL(url("trtest://nothing/6")).isSucced());
  bool called = false;
  EXPECT_FALSE(
      mediator.routeWithURL(url("trtest://nothing/6"),
                            [&](const platform::ObjectPtr&, const Dictionary&) { called = true; }));
  EXPECT_FALSE(called);
  QKMRouteManager::sharedManager().removeRouteWithURLPattern("trtest://file/:id");
}

}  // namespace
