#include "testing/refserver/RefZipReader.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace ref_zip_reader_test
