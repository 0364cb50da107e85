/*
 * Runs the real save, answer and remove cycle against the default keychain for two users. It
 * checks that a response depends on both the challenge and the user's current secret, that
 * incomplete input is refused, and that a stored secret can't be read in the keychain's folder.
 */
#include "platform/sdk/UnionKeySDK.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/foundation/Keychain.h"

namespace platform {
namespace {

// Reads each regular file whole, as raw bytes, so text inside a binary file is found too. A
// missing folder holds nothing.
bool folderHolds(const std::filesystem::path& folder, const std::string& text) {
  if (!std::filesystem::exists(folder)) return false;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.find(text) != std::string::npos) return true;
  }
  return false;
}

TEST(UnionKeySDKTest, AnswersChallengesWithEachUsersOwnSecret) {
  auto& sdk = UnionKeySDK::instance();
  EXPECT_EQ(&sdk, &UnionKeySDK::instance());
  ASSERT_TRUE(sdk.saveUnionUser("10001", "secret-of-alice-0123456789"));
  ASSERT_TRUE(sdk.saveUnionUser("10002", "secret-of-bob-9876543210"));

  auto alice = sdk.responseForChallenge("challenge-1", "10001");
  ASSERT_TRUE(alice);
  // The 32 bytes of the digest, two hex digits each.
  EXPECT_EQ(alice->size(), 64u);
  EXPECT_EQ(sdk.responseForChallenge("challenge-1", "10001"), alice);
  EXPECT_NE(sdk.responseForChallenge("challenge-2", "10001"), alice);
  // Same challenge, other user: only the secret differs.
  EXPECT_NE(sdk.responseForChallenge("challenge-1", "10002"), alice);

  // A new secret replaces the old one.
  ASSERT_TRUE(sdk.saveUnionUser("10001", "another-secret"));
  EXPECT_NE(sdk.responseForChallenge("challenge-1", "10001"), alice);

  // An empty challenge, an empty user, and a user for whom no secret was saved.
  struct Refused {
    const char* challenge;
    const char* user;
  } refused[] = {{"", "10001"}, {"challenge-1", ""}, {"challenge-1", "unknown"}};
  for (const auto& r : refused) {
    EXPECT_FALSE(sdk.responseForChallenge(r.challenge, r.user)) << r.challenge << "/" << r.user;
  }
  EXPECT_FALSE(sdk.saveUnionUser("", "k"));
  EXPECT_FALSE(sdk.saveUnionUser("u", ""));

  // Kept sealed in the keychain, never in the clear.
  EXPECT_FALSE(folderHolds(Keychain::defaultKeychain()->folder(), "secret-of-bob"));
  sdk.removeUnionUser("10001");
  sdk.removeUnionUser("10002");
  // With the secret removed, the user is answered like an unknown one.
  EXPECT_FALSE(sdk.responseForChallenge("challenge-1", "10002"));
}

}  // namespace
}  // namespace platform
