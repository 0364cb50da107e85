#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/util/QKUserDefaults.h"
#include "foundation/util/QKUtil.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSURLComponents.h"
#include "platform/foundation/NSURLRequest.h"
#include "testing/FixtureBundle.h"

namespace {

using platform::NSURLRequest;
using platform::Value;

std::string bodyOf(const NSURLRequest& request) {
  return std::string(request.HTTPBody().begin(), request.HTTPBody().end());
}

// The pairs a server reads out of a form body or query.
std::multimap<std::string, std::string> formPairs(const std::string& body) {
  auto components = platform::NSURLComponents::components();
  EXPECT_TRUE(components->setPercentEncodedQuery(body)) << body;
  std::multimap<std::string, std::string> pairs;
  for (const auto& item :
       components->queryItems().value_or(std::vector<platform::NSURLQueryItem>{})) {
    pairs.emplace(item.name, item.value.value_or("<none>"));
  }
  return pairs;
}

// Checks -----------------------------------------------------------------------

TEST(QKUtilRequestTextsTest, OnlyATextOfSubstanceIsNotEmpty) {
  EXPECT_TRUE(QKUtil::IsEmpty(Json("(null)")));
  EXPECT_TRUE(QKUtil::IsEmpty(Json("")));
  EXPECT_TRUE(QKUtil::IsEmpty(Json(nullptr)));
  EXPECT_TRUE(QKUtil::IsEmpty(Json(12)));
  EXPECT_TRUE(QKUtil::IsEmpty(Json::object({{"a", "b"}})));
  EXPECT_FALSE(QKUtil::IsEmpty(Json(" ")));
  EXPECT_TRUE(QKUtil::IsEmpty(Value()));
  EXPECT_TRUE(QKUtil::IsEmpty(Value(3)));
  EXPECT_FALSE(QKUtil::IsEmpty(Value("x")));
  EXPECT_TRUE(QKUtil::IsEmpty(std::optional<std::string>()));
  EXPECT_TRUE(QKUtil::IsEmpty("(null)"));
  EXPECT_TRUE(QKUtil::IsEmpty(static_cast<const char*>(nullptr)));
  EXPECT_TRUE(QKUtil::IsEmpty(0));
  EXPECT_FALSE(QKUtil::IsEmpty(std::string(" ")));
}

TEST(QKUtilRequestTextsTest, NullValuesBecomeTheEmptyText) {
  EXPECT_EQ(QKUtil::checkNullValueForString(Json(nullptr)), "");
  EXPECT_EQ(QKUtil::checkNullValueForString(Value()), "");
  EXPECT_EQ(QKUtil::checkNullValueForString(std::optional<std::string>()), "");
  EXPECT_EQ(QKUtil::checkNullValueForString(static_cast<const char*>(nullptr)), "");
  EXPECT_EQ(QKUtil::checkNullValueForString(Json("(null)")), "(null)");
  EXPECT_EQ(QKUtil::checkNullValueForString(Json(12)), "12");
  EXPECT_EQ(QKUtil::checkNullValueForString(Value(1.5)), "1.5");
  EXPECT_EQ(QKUtil::checkNullValueForString(7), "7");
  EXPECT_EQ(QKUtil::checkNullValueForString(Json::array({1, "a"})), "[1,\"a\"]");
}

TEST(QKUtilRequestTextsTest, FindsEveryForbiddenFileNameCharacter) {
  for (char c : std::string("\\/:*?\"<>|")) {
    EXPECT_TRUE(QKUtil::isIncludeSpecialCharact(std::string("name") + c + ".txt")) << c;
  }
  EXPECT_FALSE(QKUtil::isIncludeSpecialCharact("my-file.v2.txt"));
  EXPECT_FALSE(QKUtil::isIncludeSpecialCharact(""));
}

TEST(QKUtilRequestTextsTest, TellsEmailAddressesByTheirWholeText) {
  struct Case {
    const char* text;
    bool email;
  };
  const Case cases[] = {
      {"a.b+c@mail.example.cn", true}, {"user@host.info", true},
      {"user@host.museum", false},     {"user@host.c", false},
      {" user@host.com", false},       {"user@host.com x", false},
      {"userhost.com", false},         {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(QKUtil::predicteEmail(c.text), c.email) << c.text;
}

TEST(QKUtilRequestTextsTest, FindsChineseCharacters) {
  EXPECT_TRUE(QKUtil::predicteChinese("abc\xE4\xB8\x80"));    // U+4E00
  EXPECT_TRUE(QKUtil::predicteChinese("\xE9\xBE\xA5"));       // U+9FA5
  EXPECT_FALSE(QKUtil::predicteChinese("\xE9\xBE\xA6"));      // U+9FA6
  EXPECT_FALSE(QKUtil::predicteChinese("\xE3\x81\x82 abc"));  // hiragana
  EXPECT_FALSE(QKUtil::predicteChinese(""));
}

TEST(QKUtilRequestTextsTest, NamesTheLoginKindAndKeepsTheTextAsGiven) {
  EXPECT_EQ(QKUtil::loginUserName(" a@b.com"), "email: a@b.com");
  EXPECT_EQ(QKUtil::loginUserName("a@b.com\n\t"), "email:a@b.com\n\t");
  EXPECT_EQ(QKUtil::loginUserName("\xE3\x80\x80"
                                  "a@b.com"),
            "email:\xE3\x80\x80"
            "a@b.com");
  EXPECT_EQ(QKUtil::loginUserName("13800000000"), "phone:13800000000");
}

TEST(QKUtilRequestTextsTest, ComparesAndSearchesTexts) {
  EXPECT_TRUE(QKUtil::isEqualwithFirstString("a", "a"));
  EXPECT_FALSE(QKUtil::isEqualwithFirstString("a", "A"));
  EXPECT_FALSE(QKUtil::isEqualwithFirstString(std::nullopt, std::nullopt));
  EXPECT_TRUE(QKUtil::isContainsSting("lo w", "hello world"));
  EXPECT_FALSE(QKUtil::isContainsSting("", "hello"));
  EXPECT_FALSE(QKUtil::isContainsSting("x", std::nullopt));
  EXPECT_FALSE(QKUtil::isContainsSting(std::nullopt, "x"));
}

// Request texts -------------------------------------------------------------------

TEST(QKUtilRequestTextsTest, EncodesAParameterValue) {
  EXPECT_EQ(QKUtil::stringByURLEncodingStringParameter("a b+c/d"), "a%20b%2Bc/d");
  EXPECT_EQ(QKUtil::stringByURLEncodingStringParameter("\xE4\xB8\xAD"), "%E4%B8%AD");
  EXPECT_EQ(QKUtil::stringByURLEncodingStringParameter("&*;+$,?#[]%"),
            "%26%2A%3B%2B%24%2C%3F%23%5B%5D%25");
  EXPECT_EQ(QKUtil::stringByURLEncodingStringParameter("Az09-._~!'()/:=@"), "Az09-._~!'()/:=@");
  // Bytes that are not UTF-8 are escaped all the same: none can pass as "&".
  EXPECT_EQ(QKUtil::stringByURLEncodingStringParameter("\xFF&a=1"), "%FF%26a=1");
}

TEST(QKUtilRequestTextsTest, FormPairsTakeTextValuesOnly) {
  EXPECT_EQ(QKUtil::HTTPBodyWithParameters(Json{{"b", "2"}, {"a", "1"}, {"n", 3}, {"z", nullptr}}),
            "a=1&b=2");
  EXPECT_EQ(QKUtil::HTTPBodyWithParameters(
                Json::array({Json{{"a", "1"}}, "skipped", Json{{"b", "2"}, {"c", "3"}}})),
            "a=1&b=2&c=3");
  EXPECT_EQ(QKUtil::HTTPBodyWithParameters(Json("text")), "");
  EXPECT_EQ(QKUtil::HTTPBodyWithParameters(Json(nullptr)), "");
}

TEST(QKUtilRequestTextsTest, NoKeyOrValueCanAddOrOverrideAParameter) {
  const Json parameters = {
      {"path", "a&admin=1"}, {"role=admin&x", "y"}, {"frag", "v#more=1"},
      {"plus", "1+1 = 2"},   {"pct", "%26"},        {"\xE4\xB8\xAD", "\xE6\x96\x87"},
  };
  const auto pairs = formPairs(QKUtil::HTTPBodyWithParameters(parameters));
  std::multimap<std::string, std::string> expected;
  for (auto it = parameters.begin(); it != parameters.end(); ++it) {
    expected.emplace(it.key(), it.value().get<std::string>());
  }
  EXPECT_EQ(pairs, expected);

  // The same pairs make the query of a GET request, and nothing else does.
  auto request = QKUtil::HTTPGETRequestForURL("list", parameters, "https://files.example.com");
  ASSERT_TRUE(request);
  ASSERT_TRUE(request->URL()->query());
  EXPECT_EQ(formPairs(*request->URL()->query()), expected);
  EXPECT_FALSE(request->URL()->fragment());
}

TEST(QKUtilRequestTextsTest, MakesAGetRequest) {
  auto request = QKUtil::HTTPGETRequestForURL("files/a b#c?d", Json{{"q", "1"}},
                                              "https://files.example.com/v2");
  ASSERT_TRUE(request);
  EXPECT_EQ(request->URL()->absoluteString(),
            "https://files.example.com/v2/files/a%20b%23c%3Fd?q=1");
  EXPECT_EQ(request->URL()->path(), "/v2/files/a b#c?d");
  EXPECT_EQ(request->HTTPMethod(), "GET");
  EXPECT_EQ(request->timeoutInterval(), 60);
  EXPECT_EQ(request->cachePolicy(), NSURLRequest::kUseProtocolCachePolicy);
  EXPECT_TRUE(request->HTTPBody().empty());

  auto plain = QKUtil::HTTPGETRequestForURL("info", std::nullopt, "https://files.example.com");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->URL()->absoluteString(), "https://files.example.com/info");
  EXPECT_FALSE(QKUtil::HTTPGETRequestForURL("info", std::nullopt, ""));
}

TEST(QKUtilRequestTextsTest, MakesAFormEncodedPostRequest) {
  auto request = QKUtil::HTTPPOSTRequestForURL("user/login", Json{{"name", "a b&c=d"}},
                                               "https://files.example.com/v2/");
  ASSERT_TRUE(request);
  EXPECT_EQ(request->URL()->absoluteString(), "https://files.example.com/v2/user/login");
  EXPECT_EQ(request->HTTPMethod(), "POST");
  EXPECT_EQ(request->valueForHTTPHeaderField("Content-Type"), "application/x-www-form-urlencoded");
  // A "=" in a value stays: the key ends at the first one.
  EXPECT_EQ(bodyOf(*request), "name=a%20b%26c=d");
  EXPECT_EQ(request->timeoutInterval(), 60);
  EXPECT_EQ(request->cachePolicy(), NSURLRequest::kUseProtocolCachePolicy);
}

TEST(QKUtilRequestTextsTest, APostPathResolvesAgainstTheBaseButKeepsItsServer) {
  struct Case {
    const char* path;
    const char* base;
    const char* url;
  };
  const Case cases[] = {
      {"files/info", "https://h.example.com/v2/", "https://h.example.com/v2/files/info"},
      // Without a trailing "/" the base's last segment is replaced.
      {"files/info", "https://h.example.com/v2", "https://h.example.com/files/info"},
      {"/root", "https://h.example.com/v2/", "https://h.example.com/root"},
      {"../up", "https://h.example.com/v2/x/", "https://h.example.com/v2/up"},
      {"", "https://h.example.com/v2/?a=1", "https://h.example.com/v2/?a=1"},
      {"a?b=1#c", "https://h.example.com/", "https://h.example.com/a%3Fb=1%23c"},
      // Never another scheme or server.
      {"//evil.example.com/x", "https://h.example.com/v2/",
       "https://h.example.com//evil.example.com/x"},
      {"http://evil.example.com/x", "https://h.example.com/",
       "https://h.example.com/http://evil.example.com/x"},
  };
  for (const Case& c : cases) {
    auto request = QKUtil::HTTPPOSTRequestForURL(c.path, Json::object(), c.base);
    ASSERT_TRUE(request) << c.path;
    EXPECT_EQ(request->URL()->absoluteString(), c.url) << c.path;
    EXPECT_EQ(request->URL()->host(), "h.example.com") << c.path;
  }
  EXPECT_FALSE(QKUtil::HTTPPOSTRequestForURL("x", Json::object(), ""));
}

TEST(QKUtilRequestTextsTest, SignsTheSmsCodeRequestWithTheBundlesWord) {
  // MD5 of "13800138000" + "vantorsms" + "1718000000" + "00083100831".
  EXPECT_EQ(QKUtil::signStringOfSendMobileCodeWithMobileNumber("13800138000", "1718000000"),
            "ab950b75bae0848627a3a2b1d18af5b0");
  {
    qktest::FixtureBundle bundle({{"Info.plist",
                                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                   "<plist version=\"1.0\"><dict>"
                                   "<key>QKSMSSignWord</key><string>abcdefghi</string>"
                                   "</dict></plist>"}});
    EXPECT_EQ(QKUtil::signStringOfSendMobileCodeWithMobileNumber("13800138000", "1718000000"),
              "382fd34a00540859a9fc19f83c66d23f");
  }
  {
    qktest::FixtureBundle bundle;
    EXPECT_FALSE(QKUtil::signStringOfSendMobileCodeWithMobileNumber("13800138000", "1"));
  }
}

// JSON ------------------------------------------------------------------------------

TEST(QKUtilRequestTextsTest, ReadsJsonData) {
  const std::string object = "{\"a\":[1,2]}";
  EXPECT_EQ(QKUtil::getJsonData(std::vector<uint8_t>(object.begin(), object.end())),
            Json({{"a", {1, 2}}}));
  const std::string bad = "{\"a\":";
  EXPECT_FALSE(QKUtil::getJsonData(std::vector<uint8_t>(bad.begin(), bad.end())));
  EXPECT_FALSE(QKUtil::getJsonData({}));
}

TEST(QKUtilRequestTextsTest, WritesPrettyJsonText) {
  const Json dictionary = {{"a", {1, 2}}, {"b", "\xE4\xB8\xAD"}};
  auto text = QKUtil::dictionaryToString(dictionary);
  ASSERT_TRUE(text);
  EXPECT_NE(text->find('\n'), std::string::npos);
  EXPECT_EQ(Json::parse(*text), dictionary);
  EXPECT_FALSE(QKUtil::dictionaryToString(std::nullopt));
  EXPECT_FALSE(QKUtil::dictionaryToString(Json{{"nan", std::nan("")}}));
  EXPECT_FALSE(QKUtil::dictionaryToString(Json{{"bad", "\xFF"}}));
}

TEST(QKUtilRequestTextsTest, ReadsAJsonTextAsADictionary) {
  EXPECT_EQ(QKUtil::stringToDictionary("[1,2]"), Json({{"data", {1, 2}}}));
  EXPECT_EQ(QKUtil::stringToDictionary("{\"a\":\"b\"}"), Json({{"a", "b"}}));
  EXPECT_FALSE(QKUtil::stringToDictionary(""));
  EXPECT_FALSE(QKUtil::stringToDictionary("(null)"));
  EXPECT_FALSE(QKUtil::stringToDictionary(std::nullopt));
  EXPECT_FALSE(QKUtil::stringToDictionary("not json"));
  // Not JSON, though it would be once wrapped: no member may be slipped in.
  EXPECT_FALSE(QKUtil::stringToDictionary("[1],\"admin\":true"));
  EXPECT_FALSE(QKUtil::stringToDictionary("[1]}"));
}

// Small utilities --------------------------------------------------------------------

TEST(QKUtilRequestTextsTest, ReducesADateTimeToItsDigits) {
  EXPECT_EQ(QKUtil::getResultSting("2024-01-02 03:04:05"), "20240102030405");
  EXPECT_EQ(QKUtil::getResultSting("\t2024-01-02\n03:04\xE3\x80\x80"
                                   "05\r"),
            "20240102030405");
  EXPECT_EQ(QKUtil::getResultSting(""), "");
}

TEST(QKUtilRequestTextsTest, FileListSortFollowsTheUserDefaults) {
  struct Case {
    bool exist;
    bool sortTime;
    bool sortName;
    bool sortDesc;
    const char* order;
    const char* sort;
  };
  const Case cases[] = {
      {false, false, true, false, "mtime", "desc"},
      {true, false, true, false, "name", "asc"},
      {true, true, true, false, "mtime", "asc"},
      {true, false, false, true, "mtime", "desc"},
  };
  for (const Case& c : cases) {
    if (c.exist) {
      QKUserDefaults::qk_setBool(true, "exist");
    } else {
      QKUserDefaults::qk_removeObjectForKey("exist");
    }
    QKUserDefaults::qk_setBool(c.sortTime, "sort_time");
    QKUserDefaults::qk_setBool(c.sortName, "sort_name");
    QKUserDefaults::qk_setBool(c.sortDesc, "sort_desc");
    EXPECT_EQ(QKUtil::fileListRequestOrderName(), c.order);
    EXPECT_EQ(QKUtil::fileListRequestSortName(), c.sort);
  }
  for (const char* key : {"exist", "sort_time", "sort_name", "sort_desc"}) {
    QKUserDefaults::qk_removeObjectForKey(key);
  }
}

}  // namespace
