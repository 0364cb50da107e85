/*
 * Tests the header check, the password rules and the identifiers on files written to the test
 * folder. Tables pair each input with its expected answer, and the limits are approached from both
 * sides: 1,024 bytes for the header and 125 for a password. Null URLs and files that are no PDF
 * follow the tables.
 */
#include "preview/QKPDFHelper.h"

#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "testing/Files.h"
#include "testing/PDFFixtures.h"

namespace {

std::shared_ptr<platform::NSURL> urlOf(const std::string& path) {
  return platform::NSURL::fileURLWithPath(path);
}

std::string placedFile(const std::string& name, const std::string& bytes) {
  const std::string path = ::testing::TempDir() + "/" + name;
  qktest::writeFile(path, bytes);
  return path;
}

// "%PDF" takes four bytes. Starting at 1020 it ends with byte 1023, the last one read; starting at
// 1022 only "%P" is read, so the check fails.
TEST(QKPDFHelperTest, APdfIsKnownByItsHeaderNearTheStart) {
  struct Case {
    const char* name;
    std::string bytes;
    bool valid;
  };
  const std::string pdf = qktest::makePdfFixture({});
  const std::vector<Case> cases = {
      {"a whole file", pdf, true},
      {"the header after other bytes", "junk\n" + pdf, true},
      {"the header at byte 1020", std::string(1020, 'x') + "%PDF-1.4", true},
      {"the header cut by byte 1024", std::string(1022, 'x') + "%PDF-1.4", false},
      {"the header after byte 1024", std::string(1100, 'x') + pdf, false},
      {"the header after a zero byte", std::string("ab\0", 3) + pdf, false},
      {"an empty file", "", false},
      {"text", "just words", false},
  };
  for (const auto& c : cases) {
    // Each case overwrites the same file, so the check must read it afresh each time.
    EXPECT_EQ(QKPDFHelper::isValidPDFWithURL(urlOf(placedFile("case.pdf", c.bytes))), c.valid)
        << c.name;
  }
  EXPECT_FALSE(QKPDFHelper::isValidPDFWithURL(nullptr));
  EXPECT_FALSE(QKPDFHelper::isValidPDFWithURL(urlOf(::testing::TempDir() + "/missing.pdf")));
  const std::string folder = ::testing::TempDir() + "/folder.pdf";
  // The folder bears a .pdf name to show that the ending plays no part in the answer.
  std::filesystem::create_directories(folder);
  EXPECT_FALSE(QKPDFHelper::fileExistWithURL(urlOf(folder)));
  EXPECT_FALSE(QKPDFHelper::isValidPDFWithURL(urlOf(folder)));
  EXPECT_FALSE(QKPDFHelper::fileExistWithURL(nullptr));
}

// Each case lists the passwords to try and whether each one opens the file. nullopt stands for no
// password given and must act like the empty text. An unencrypted file opens with "x" too, because
// no password is looked at.
TEST(QKPDFHelperTest, PasswordsOpenWhatTheyShouldAndNoMore) {
  // The two differ only in length. The file with the 126-byte password refuses that very text for
  // its length, yet opens with the 125-byte one, whose first 32 bytes are the same.
  const std::string longest(125, 'k');
  const std::string tooLong(126, 'k');
  struct Case {
    const char* name;
    std::optional<std::string> user, owner;
    bool encrypted;
    std::vector<std::pair<std::optional<std::string>, bool>> opens;
  };
  const std::vector<Case> cases = {
      {"none", std::nullopt, std::nullopt, false, {{std::nullopt, true}, {"x", true}}},
      {"an empty user password", "", "boss", false, {{std::nullopt, true}}},
      {"an owner password only", std::nullopt, "boss", false, {{std::nullopt, true}}},
      {"a user password",
       "s3cret",
       "boss",
       true,
       {{std::nullopt, false}, {"", false}, {"wrong", false}, {"s3cret", true}}},
      // The file keeps only the first 32 bytes of a password, so a longer
      // text opens it exactly when it fits the buffer.
      {"125 bytes", longest, std::nullopt, true, {{longest, true}}},
      {"126 bytes", tooLong, std::nullopt, true, {{tooLong, false}, {longest, true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    qktest::PdfFixture fixture;
    fixture.userPassword = c.user;
    fixture.ownerPassword = c.owner;
    auto url = urlOf(qktest::writePdfFixture("locked.pdf", fixture));
    // The flag follows the empty password, so the two cases with "boss" as the only real password
    // expect false although their files are encrypted.
    EXPECT_EQ(QKPDFHelper::isEncryptedWithURL(url), c.encrypted);
    for (const auto& [password, opens] : c.opens) {
      auto document = QKPDFHelper::documentRefWithURL(url, password);
      EXPECT_EQ(document != nullptr, opens) << password.value_or("(nil)");
      if (document) {
        EXPECT_EQ(document->numberOfPages(), 1u);
      }
    }
  }
  // Without a URL the answer is true, but for a file that is no PDF it is false, so false alone
  // does not promise a document that opens.
  EXPECT_TRUE(QKPDFHelper::isEncryptedWithURL(nullptr));
  EXPECT_FALSE(QKPDFHelper::isEncryptedWithURL(urlOf(placedFile("text.pdf", "no pdf"))));
  EXPECT_FALSE(QKPDFHelper::documentRefWithURL(nullptr, std::nullopt));
  EXPECT_FALSE(
      QKPDFHelper::documentRefWithURL(urlOf(placedFile("text.pdf", "no pdf")), std::nullopt));
}

TEST(QKPDFHelperTest, EveryIdentifierIsNew) {
  std::set<std::string> seen;
  for (int i = 0; i < 20; ++i) {
    const std::string guid = QKPDFHelper::GUID();
    EXPECT_EQ(guid.size(), 36u);
    // insert reports false for a value already in the set, so a repeat among the 20 fails here.
    EXPECT_TRUE(seen.insert(guid).second);
  }
}

}  // namespace
