#include "testing/refserver/RefZipReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/refserver/RefDemoTree.h"

namespace ref_zip_reader_test {

// The zip with the size its headers give for every entry set to `bytes`.
std::string zipClaimingSize(std::string zip, uint32_t bytes) {
  const struct {
    const char* signature;
    size_t sizeAt;
  } headers[] = {{"PK\x03\x04", 22}, {"PK\x01\x02", 24}};
  for (const auto& header : headers) {
    for (size_t at = zip.find(header.signature); at != std::string::npos; at = zip.find(header.signature, at + 4)) {
      for (size_t i = 0; i < 4; ++i) zip[at + header.sizeAt + i] = static_cast<char>((bytes >> (8 * i)) & 0xFF);
    }
  }
  return zip;
}

// An upload's entry that claims more than the largest one read is refused
// unread, plain or encrypted; as it was written, it opens.
TEST(RefZipReaderTest, AnEntryClaimingMoreThanTheLargestIsNotRead) {
  const std::string content(5000, 'b');
  const struct {
    const char* name;
    const char* password;
  } cases[] = {{"plain", nullptr}, {"encrypted", "demo"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string zip = qktest::refZipBytes({{"b.txt", content}}, c.password);
    const std::string password = c.password ? c.password : "";
    EXPECT_EQ(qktest::refZipEntryContent(zip, "b.txt", password), content);
    const std::string claiming = zipClaimingSize(zip, static_cast<uint32_t>(qktest::kRefZipLargestEntry + 1));
    auto entries = qktest::refZipEntries(claiming);
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 1u);
    EXPECT_EQ(entries->front().bytes, qktest::kRefZipLargestEntry + 1) << "the directory is listed as it is";
    EXPECT_FALSE(qktest::refZipEntryContent(claiming, "b.txt", password));
  }
}


// The zip with every name marked as UTF-8 (bit 11 of the general purpose
// flag, in the local and the central headers).
std::string markedUTF8(std::string zip) {
  const struct {
    const char* signature;
    size_t flagAt;
  } headers[] = {{"PK\x03\x04", 7}, {"PK\x01\x02", 9}};
  for (const auto& header : headers) {
    for (size_t at = zip.find(header.signature); at != std::string::npos; at = zip.find(header.signature, at + 4)) {
      zip[at + header.flagAt] = static_cast<char>(zip[at + header.flagAt] | 0x08);
    }
  }
  return zip;
}

// Names written without the UTF-8 mark in the legacy code page of the
// machine that made the archive, as Windows writes them, read as that page
// says; an entry is found by the name listed.
TEST(RefZipReaderTest, NamesWithoutTheUTF8MarkReadInTheirWritersCodePage) {
  const struct {
    const char* name;
    std::vector<std::string> stored;
    std::vector<std::string> listed;
    bool marked = false;
  } cases[] = {
      {"GBK", {"\xB1\xA8\xB8\xE6/", "\xB1\xA8\xB8\xE6/\xCE\xC4\xB5\xB5.txt", "plain.txt"},
       {"报告/", "报告/文档.txt", "plain.txt"}},
      {"Shift-JIS, kana and kanji",
       {"\x83" "e\x83X\x83g.txt", "\x83" "f\x81[\x83^/", "\x83" "f\x81[\x83^/\x8E\x91\x97\xBF.txt"},
       {"テスト.txt", "データ/", "データ/資料.txt"}},
      {"CP437 that GBK and Shift-JIS also read, a letter at a time",
       {"M\x81ller/", "M\x81ller/\x8Erger.txt", "Ch\x83teau.txt"},
       {"Müller/", "Müller/Ärger.txt", "Château.txt"}},
      {"CP437 that no double-byte page reads", {"Caf\x82.txt"}, {"Café.txt"}},
      {"UTF-8 without the mark beside a legacy name", {"中文.txt", "\xCE\xC4\xB5\xB5.txt"}, {"中文.txt", "文档.txt"}},
      {"marked UTF-8 but not: not guessed, each bad byte U+FFFD", {"\xB1\xA8.txt"}, {"\uFFFD\uFFFD.txt"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& name : c.stored) files.emplace_back(name, name.back() == '/' ? "" : "bytes of " + name);
    std::string zip = qktest::refZipBytes(files, nullptr);
    if (c.marked) zip = markedUTF8(zip);
    auto entries = qktest::refZipEntries(zip);
    ASSERT_TRUE(entries);
    std::vector<std::string> listed;
    for (const auto& entry : *entries) listed.push_back(entry.name);
    EXPECT_EQ(listed, c.listed);
    const std::string& last = c.stored.back();
    EXPECT_EQ(qktest::refZipEntryContent(zip, c.listed.back(), ""), "bytes of " + last);
  }
}

}  // namespace ref_zip_reader_test
