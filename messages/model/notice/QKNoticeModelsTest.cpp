#include "messages/model/notice/QKNoticeModels.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "files/model/QKEntry.h"
#include "platform/foundation/Json.h"

namespace notice_models_test {

TEST(QKNoticeModelsTest, ReadsItsFiveKeysOnly) {
  auto notice = QKNoticeModels::noticeModelWithDict(Json::parse(
      R"({"category": "notice", "content": "c", "operator_name": "admin", "url": "/notice/get/3",
          "title": "not read", "body": "not read"})"));
  EXPECT_EQ(notice->category, "notice");
  EXPECT_EQ(notice->content, "c");
  EXPECT_EQ(notice->operator_name, "admin");
  EXPECT_EQ(notice->url, "/notice/get/3");
  EXPECT_EQ(notice->title, "");
  EXPECT_EQ(notice->body, "");
}

// The entry of a notice's file address: only a text that holds a JSON
// object gives one; the ids come as texts, "(null)" where missing.
TEST(QKNoticeModelsTest, AFileAddressReplyBecomesAnEntryOnlyWhenItIsATextHoldingAnObject) {
  struct Case {
    const char* what;
    Json value;
    const char* entry;  // path|path_type|neid|prefix_neid|from|isFolder, or none
  };
  const Case cases[] = {
      {"a folder", Json(R"({"path":"/Docs/sub","path_type":"ent","neid":503,"isFolder":"1"})"),
       "/Docs/sub|ent|503|(null)|(null)|1"},
      {"a file with every key",
       Json(R"({"path":"/a.txt","path_type":"self","neid":"9","prefix_neid":"","from":"2","isFolder":false})"),
       "/a.txt|self|9||2|0"},
      {"an empty object", Json("{}"), "?|?|(null)|(null)|(null)|(null)"},
      {"a path that is no text", Json(R"({"path":7})"), "?|?|(null)|(null)|(null)|(null)"},
      {"a page, not JSON", Json("<html>not a notice</html>"), nullptr},
      {"an object cut short", Json(R"({"path":"/a)"), nullptr},
      {"an array", Json(R"([{"path":"/a"}])"), nullptr},
      {"an empty text", Json(""), nullptr},
      {"the object itself, not a text", Json{{"path", "/a"}}, nullptr},
      {"a number", Json(5), nullptr},
      {"null", Json(), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto entry = QKNoticeModels::respondeToFileListModel(c.value);
    if (!c.entry) {
      EXPECT_FALSE(entry);
      continue;
    }
    ASSERT_TRUE(entry);
    auto text = [](const std::optional<std::string>& v) { return v.value_or("?"); };
    EXPECT_EQ(text(entry->path) + "|" + text(entry->path_type) + "|" + text(entry->neid) + "|" +
                  text(entry->prefix_neid) + "|" + text(entry->from) + "|" + text(entry->isFolder),
              c.entry);
  }
}

}  // namespace notice_models_test
