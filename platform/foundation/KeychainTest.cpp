/*
 * Checks the keychain through its public calls, on the store the process chose and on the sealed
 * file by itself. KeychainTest gives each test a folder of its own and builds the keychain through
 * a virtual method, which SealedKeychainTest overrides to fix the store. KeychainMoveTest adds a
 * second object on the sealed file of the same folder, to leave items there for the secret store
 * to take over. The last suite locks the desktop's store and leaves it locked, so it needs a
 * session to itself.
 */
#include "platform/foundation/Keychain.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include <libsecret/secret.h>

#include "platform/foundation/AppDirectories.h"
#include "testing/FileSizeLimit.h"
#include "testing/Files.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

Bytes bytes(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

// True when some file under folder holds text.
bool folderHolds(const fs::path& folder, const std::string& text) {
  std::error_code ignored;
  // A folder that was never made holds nothing, which is an answer and not an error.
  if (!fs::exists(folder, ignored)) return false;
  for (const auto& entry : fs::recursive_directory_iterator(folder, ignored)) {
    if (!entry.is_regular_file(ignored)) continue;
    // A file that cannot be read counts as empty. An empty text would be found in the first
    // readable file, so callers must not ask for one.
    if (qktest::readFile(entry.path()).value_or("").find(text) != std::string::npos) return true;
  }
  return false;
}

// The keychain of the store this process chose: the secret store when the
// tests run under a session bus with one (VANTORHALVEX_KEYCHAIN=secret-service),
// else the sealed file.
class KeychainTest : public testing::Test {
 protected:
  void SetUp() override {
    // One counter for this fixture and those derived from it, so no two tests of a run share a
    // folder: keychain-test-0, keychain-test-1 and so on.
    static std::atomic<int> next{0};
    // Must be set before makeKeychain, which reads it.
    folder_ = AppDirectories::home() / ("keychain-test-" + std::to_string(next++)) / "Keychain";
    keychain_ = makeKeychain();
  }
  // Called from SetUp rather than a constructor, so that the override of a derived fixture is the
  // one that runs.
  virtual std::shared_ptr<Keychain> makeKeychain() { return Keychain::keychainWithFolder(folder_); }
  // Asks the keychain itself and not the environment, so the tests follow the store really in use.
  bool onSecretStore() const { return keychain_->store() == Keychain::Store::kSecretService; }

  fs::path sealedPath() const { return folder_ / Keychain::kSealedFileName; }
  fs::path keyPath() const { return folder_ / Keychain::kKeyFileName; }

  // The code of the error a read gives, 0 for none.
  long readError(const Keychain& keychain, const std::string& account) const {
    Error error;
    auto data = keychain.itemData("svc", account, &error);
    if (data) return 0;
    EXPECT_EQ(error.domain, Keychain::kErrorDomain);
    return error.code;
  }

  fs::path folder_;
  std::shared_ptr<Keychain> keychain_;
};

TEST_F(KeychainTest, AddsReadsUpdatesAndDeletesItems) {
  Error error;
  EXPECT_FALSE(keychain_->itemData("svc", "acct", &error));
  EXPECT_EQ(error.code, Keychain::kItemNotFoundError);

  ASSERT_TRUE(keychain_->addItem("svc", "acct", bytes("one")));
  EXPECT_EQ(keychain_->itemData("svc", "acct"), bytes("one"));
  // Adding over an existing item must fail and leave the old secret, which the next read confirms
  // is still "one".
  EXPECT_FALSE(keychain_->addItem("svc", "acct", bytes("two"), &error));
  EXPECT_EQ(error.code, Keychain::kDuplicateItemError);
  EXPECT_EQ(keychain_->itemData("svc", "acct"), bytes("one"));

  ASSERT_TRUE(keychain_->updateItem("svc", "acct", bytes("two")));
  EXPECT_EQ(keychain_->itemData("svc", "acct"), bytes("two"));
  // An update must not create the item it did not find; the read after it makes sure.
  EXPECT_FALSE(keychain_->updateItem("svc", "other", bytes("x"), &error));
  EXPECT_EQ(error.code, Keychain::kItemNotFoundError);
  EXPECT_FALSE(keychain_->itemData("svc", "other"));

  // setItem covers both cases: "other" does not exist yet, while "acct" does.
  ASSERT_TRUE(keychain_->setItem("svc", "other", bytes("added")));
  ASSERT_TRUE(keychain_->setItem("svc", "acct", bytes("replaced")));
  EXPECT_EQ(keychain_->itemData("svc", "other"), bytes("added"));
  EXPECT_EQ(keychain_->itemData("svc", "acct"), bytes("replaced"));

  ASSERT_TRUE(keychain_->deleteItem("svc", "acct"));
  EXPECT_FALSE(keychain_->itemData("svc", "acct"));
  EXPECT_FALSE(keychain_->deleteItem("svc", "acct", &error));
  EXPECT_EQ(error.code, Keychain::kItemNotFoundError);
  // Deleting one account must leave its neighbour under the same service alone.
  EXPECT_EQ(keychain_->itemData("svc", "other"), bytes("added"));
}

TEST_F(KeychainTest, ItemsAreFoundByServiceAndAccountTogether) {
  ASSERT_TRUE(keychain_->addItem("a", "x", bytes("ax")));
  ASSERT_TRUE(keychain_->addItem("b", "x", bytes("bx")));
  ASSERT_TRUE(keychain_->addItem("a", "y", bytes("ay")));
  // Field boundaries hold: "ab"+"c" is not "a"+"bc".
  ASSERT_TRUE(keychain_->addItem("ab", "c", bytes("abc")));
  // Joined without a separator, both names would read "abc" and this lookup would wrongly find the
  // item just added.
  EXPECT_FALSE(keychain_->itemData("a", "bc"));
  EXPECT_EQ(keychain_->itemData("a", "x"), bytes("ax"));
  EXPECT_EQ(keychain_->itemData("b", "x"), bytes("bx"));
  EXPECT_EQ(keychain_->itemData("a", "y"), bytes("ay"));
  ASSERT_TRUE(keychain_->deleteItem("a", "x"));
  EXPECT_EQ(keychain_->itemData("b", "x"), bytes("bx"));
}

TEST_F(KeychainTest, SecretsAreKeptByteForByte) {
  // Zero bytes at the start and in the middle, bytes that are not valid UTF-8 and a final newline:
  // each would be lost or changed by code that treats a secret as text.
  const Bytes binary = {0, 1, 0xFF, 0, 0x80, '\n'};
  ASSERT_TRUE(keychain_->setItem("svc", "binary", binary));
  ASSERT_TRUE(keychain_->setItem("svc", "empty", {}));
  EXPECT_EQ(keychain_->itemData("svc", "binary"), binary);
  // An item with an empty secret exists, so the read must give an empty value and not nothing.
  EXPECT_EQ(keychain_->itemData("svc", "empty"), Bytes());
}

TEST_F(KeychainTest, AnotherObjectOfTheFolderSeesTheSameItems) {
  ASSERT_TRUE(keychain_->setItem("svc", "acct", bytes("shared")));
  // Given the first object's store explicitly, so both objects surely look at the same place.
  auto other = Keychain::keychainWithFolder(folder_, keychain_->store());
  EXPECT_EQ(other->itemData("svc", "acct"), bytes("shared"));
  ASSERT_TRUE(other->deleteItem("svc", "acct"));
  // Read through the first object after the second one deleted the item, so a copy remembered by
  // the first would show up here.
  EXPECT_EQ(readError(*keychain_, "acct"), Keychain::kItemNotFoundError);
}

// A secret written through the keychain is found in no file of the home: the
// app's, and on the secret store the user's too (the tests give it a
// private one, where the store keeps its own sealed files).
TEST_F(KeychainTest, NoFileOfTheHomeHoldsASecret) {
  // Each text is distinct, so a failure tells which of the three writes leaked. The second is
  // overwritten by the update, and must not be left behind either.
  const std::string secrets[] = {"first-secret-5f1c9a", "second-secret-0b7e24",
                                 "replaced-secret-93d5c1"};
  ASSERT_TRUE(keychain_->setItem("svc", "one", bytes(secrets[0])));
  ASSERT_TRUE(keychain_->addItem("svc", "two", bytes(secrets[1])));
  ASSERT_TRUE(keychain_->updateItem("svc", "two", bytes(secrets[2])));
  EXPECT_EQ(keychain_->itemData("svc", "two"), bytes(secrets[2]));

  std::vector<fs::path> homes = {AppDirectories::home()};
  // With the secret store the user's home is searched as well, and the keychain's own folder must
  // have gained neither a sealed file nor a key.
  if (onSecretStore()) {
    if (const char* user = std::getenv("HOME"); user && *user) homes.emplace_back(user);
    EXPECT_FALSE(fs::exists(sealedPath()));
    EXPECT_FALSE(fs::exists(keyPath()));
  }
  for (const fs::path& home : homes) {
    for (const std::string& secret : secrets) {
      EXPECT_FALSE(folderHolds(home, secret)) << secret << " in " << home;
    }
  }
}

// The sealed file itself, in whichever store the process chose.
class SealedKeychainTest : public KeychainTest {
 protected:
  std::shared_ptr<Keychain> makeKeychain() override {
    return Keychain::keychainWithFolder(folder_, Keychain::Store::kSealedFile);
  }
};

TEST_F(SealedKeychainTest, FilesAreOwnerOnlyAndNoScratchIsLeft) {
  // The first write creates the file and the next two replace it, so a scratch file left by either
  // way of writing would be there to see.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(keychain_->setItem("svc", "acct", bytes("v")));
  struct stat info {};
  ASSERT_EQ(::stat(folder_.c_str(), &info), 0);
  // The mask drops the file type bits, leaving the permissions: 0700 gives group and others
  // nothing.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  for (const fs::path& file : {keyPath(), sealedPath()}) {
    ASSERT_EQ(::stat(file.c_str(), &info), 0) << file;
    EXPECT_EQ(info.st_mode & 0777, 0600u) << file;
  }
  EXPECT_EQ(fs::file_size(keyPath()), 32u);
  // The full listing is compared, so any extra name fails the test. The lock file is expected to
  // stay after a write.
  EXPECT_EQ(qktest::namesIn(folder_),
            (std::vector<std::string>{"items.key", "items.lock", "items.sealed"}));
}

TEST_F(SealedKeychainTest, EveryWriteSealsWithAFreshNonce) {
  ASSERT_TRUE(keychain_->setItem("svc", "acct", bytes("same")));
  // The item and the secret are the same for both writes, so the two files can differ only by what
  // sealing adds. A file missing both times would compare equal and fail as well.
  auto first = qktest::readFile(sealedPath());
  ASSERT_TRUE(keychain_->setItem("svc", "acct", bytes("same")));
  EXPECT_NE(qktest::readFile(sealedPath()), first);
}

// Each case spoils the files as damage or tampering would.
struct Damage {
  const char* name;
  // Gets both paths, though each case below spoils just one of the two files.
  std::function<void(const fs::path& sealed, const fs::path& key)> apply;
  // Whether the key file is expected to be renamed along with the sealed one.
  bool keySetAside;
};

// Counts from the end, so 1 is the last byte of the file.
void flipByte(const fs::path& path, std::streamoff fromEnd) {
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  file.seekg(-fromEnd, std::ios::end);
  char c = 0;
  file.get(c);
  // Reading moved the position one byte on, so it is set back to overwrite the same byte; a file
  // stream also needs a seek between reading and writing.
  file.seekp(-fromEnd, std::ios::end);
  // Flipping the lowest bit always changes the byte, 0x41 to 0x40 for example, and keeps the
  // file's size.
  file.put(static_cast<char>(c ^ 0x01));
}

// The key is set aside just when it is itself unusable. Thirty-two 'k's have the right size, so
// that key stays and the sealed file fails to open; "short" has five bytes and is moved away; a
// missing key leaves nothing to move.
const Damage kDamages[] = {
    {"ciphertext byte", [](const fs::path& sealed, const fs::path&) { flipByte(sealed, 20); },
     false},
    {"tag byte", [](const fs::path& sealed, const fs::path&) { flipByte(sealed, 1); }, false},
    {"truncated", [](const fs::path& sealed, const fs::path&) { fs::resize_file(sealed, 10); },
     false},
    {"another install's key",
     [](const fs::path&, const fs::path& key) { qktest::writeFile(key, std::string(32, 'k')); },
     false},
    {"key missing", [](const fs::path&, const fs::path& key) { fs::remove(key); }, false},
    {"key of the wrong size",
     [](const fs::path&, const fs::path& key) { qktest::writeFile(key, "short"); }, true},
};

TEST_F(SealedKeychainTest, ADamagedFileIsSetAsideAndTheStoreStartsEmpty) {
  for (const Damage& damage : kDamages) {
    SCOPED_TRACE(damage.name);
    // Starts each case from an empty folder, so that the file set aside is number 1 every time.
    fs::remove_all(folder_);
    ASSERT_TRUE(keychain_->setItem("svc", "acct", bytes("before")));
    damage.apply(sealedPath(), keyPath());
    // Taken after the damage, since the file set aside must hold the spoiled bytes exactly as they
    // were found.
    const auto spoiled = qktest::readFile(sealedPath());

    // The first read reports the damage and moves the file away; the second read below then meets
    // an empty store and reports a plain missing item.
    EXPECT_EQ(readError(*keychain_, "acct"), Keychain::kDamagedStoreError);
    const fs::path aside = folder_ / "items.sealed.damaged-1";
    ASSERT_TRUE(fs::exists(aside));
    EXPECT_EQ(qktest::readFile(aside), spoiled);
    EXPECT_EQ(fs::exists(folder_ / "items.key.damaged-1"), damage.keySetAside);

    EXPECT_EQ(readError(*keychain_, "acct"), Keychain::kItemNotFoundError);
    ASSERT_TRUE(keychain_->setItem("svc", "acct", bytes("after")));
    EXPECT_EQ(keychain_->itemData("svc", "acct"), bytes("after"));
    // Checked again after a new write, which must not touch the file that was set aside.
    EXPECT_EQ(qktest::readFile(aside), spoiled);
  }
}

TEST_F(SealedKeychainTest, AWriteOverADamagedFileKeepsTheDamagedOne) {
  ASSERT_TRUE(keychain_->setItem("svc", "old", bytes("before")));
  flipByte(sealedPath(), 1);
  // Unlike a read, a write over a damaged file succeeds, yet it still has to set the old file
  // aside first.
  ASSERT_TRUE(keychain_->setItem("svc", "new", bytes("after")));
  EXPECT_TRUE(fs::exists(folder_ / "items.sealed.damaged-1"));
  EXPECT_EQ(keychain_->itemData("svc", "new"), bytes("after"));
  // Not found rather than damaged: the write has already dealt with the damage, and "old" went
  // away with the spoiled file.
  EXPECT_EQ(readError(*keychain_, "old"), Keychain::kItemNotFoundError);

  // A second damage takes the next name; the first stays.
  flipByte(sealedPath(), 1);
  EXPECT_EQ(readError(*keychain_, "new"), Keychain::kDamagedStoreError);
  EXPECT_TRUE(fs::exists(folder_ / "items.sealed.damaged-1"));
  EXPECT_TRUE(fs::exists(folder_ / "items.sealed.damaged-2"));
}

// The size limit is in force only inside the inner block, so the checks after it run without it.
TEST_F(SealedKeychainTest, AFailedWriteLeavesThePreviousItems) {
  ASSERT_TRUE(keychain_->setItem("svc", "acct", bytes("kept")));
  Error error;
  {
    // As on a full disk: the new file cannot be written whole.
    qktest::FileSizeLimit limit(fs::file_size(sealedPath()) + 64);
    // The limit allows 64 bytes more than the present file and the secret alone has 4096, so the
    // write can begin but cannot finish.
    EXPECT_FALSE(keychain_->setItem("svc", "big", Bytes(4096, 'x'), &error));
  }
  EXPECT_EQ(error.code, Keychain::kIOError);
  EXPECT_EQ(keychain_->itemData("svc", "acct"), bytes("kept"));
  EXPECT_FALSE(keychain_->itemData("svc", "big"));
  // The partly written file must be gone too, leaving the names that a successful write leaves.
  EXPECT_EQ(qktest::namesIn(folder_),
            (std::vector<std::string>{"items.key", "items.lock", "items.sealed"}));
}

// Eight threads add 20 items each, 160 accounts in all with no name used twice. If two writers
// started from the same state and each wrote back its own result, the items of one would be
// missing at the end.
TEST_F(KeychainTest, ConcurrentWritersOfOneFolderLoseNothing) {
  constexpr int kThreads = 8;
  constexpr int kItems = 20;
  // Holds every thread until all eight have built their keychain, so that the writes really
  // overlap. The threads use it by reference, and the joins below come before it goes out of
  // scope.
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The thread number is captured by value because the loop changes it while threads are
    // starting.
    threads.emplace_back([this, t, &start] {
      // Each thread with its own object, as separate callers would have.
      auto keychain = Keychain::keychainWithFolder(folder_, keychain_->store());
      start.arrive_and_wait();
      for (int i = 0; i < kItems; ++i) {
        std::string account = std::to_string(t) + "-" + std::to_string(i);
        EXPECT_TRUE(keychain->addItem("svc", account, bytes(account)));
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kItems; ++i) {
      std::string account = std::to_string(t) + "-" + std::to_string(i);
      EXPECT_EQ(keychain_->itemData("svc", account), bytes(account)) << account;
    }
  }
}

// The default keychain is asked for on every request: it is worked out
// without making folders, is the same object while the home stays, and
// follows a new home; the sealed file's folders are made by the first write
// (the secret store needs none).
TEST_F(KeychainTest, TheDefaultKeychainFollowsTheHomeAndMakesItsFolderOnFirstUse) {
  const fs::path home = AppDirectories::homeLocation();
  // Puts the home back even when an ASSERT leaves the test early; otherwise the tests after this
  // one would run in the moved home.
  struct HomeBack {
    fs::path home;
    ~HomeBack() { AppDirectories::setHome(home); }
  } back{home};

  auto first = Keychain::defaultKeychain();
  EXPECT_EQ(first->folder(), home / "Library" / "Keychain");
  // Compares the pointers, so this asks for the same object and not merely the same folder.
  EXPECT_EQ(Keychain::defaultKeychain(), first);

  // Lies inside this test's own directory and has not been created, which lets the checks below
  // see whether anything makes it.
  const fs::path moved = folder_.parent_path() / "moved-home";
  AppDirectories::setHome(moved);
  auto second = Keychain::defaultKeychain();
  EXPECT_EQ(second->folder(), moved / "Library" / "Keychain");
  EXPECT_FALSE(fs::exists(moved)) << "asking for the keychain touched the disk";
  Error error;
  EXPECT_FALSE(second->itemData("svc", "moved-home", &error));
  EXPECT_EQ(error.code, Keychain::kItemNotFoundError);
  ASSERT_TRUE(second->setItem("svc", "moved-home", bytes("moved"), &error)) << error.message;
  // Both sides must agree: the sealed file needs its folder by now, while the secret store must
  // not have made one.
  EXPECT_EQ(fs::is_directory(moved / "Library" / "Keychain"),
            Keychain::chosenStore() == Keychain::Store::kSealedFile);
  EXPECT_EQ(Keychain::defaultKeychain()->itemData("svc", "moved-home"), bytes("moved"));

  // Back home, the items of the home before are not seen.
  AppDirectories::setHome(home);
  // The folder is compared and not the object, as a keychain built anew for the old home would do
  // just as well.
  EXPECT_EQ(Keychain::defaultKeychain()->folder(), first->folder());
  EXPECT_FALSE(Keychain::defaultKeychain()->itemData("svc", "moved-home"));
}

// The items of a sealed file written before the secret store was there.
class KeychainMoveTest : public KeychainTest {
 protected:
  void SetUp() override {
    // Runs first because onSecretStore asks the keychain that the base SetUp makes.
    KeychainTest::SetUp();
    // A skip in SetUp keeps the test body from running, so no test sees the null sealed_.
    if (!onSecretStore()) GTEST_SKIP() << "the process keeps its items in the sealed file";
    sealed_ = Keychain::keychainWithFolder(folder_, Keychain::Store::kSealedFile);
  }
  // Writes to the sealed file in the same folder as keychain_, which uses the secret store.
  std::shared_ptr<Keychain> sealed_;
};

TEST_F(KeychainMoveTest, TheSealedItemsMoveAcrossOnceAndTheFileGoes) {
  // The empty secret is included because a move could easily mistake it for a missing one.
  const std::pair<const char*, const char*> items[] = {
      {"session", "moved-session-7c21"}, {"csrf", "moved-csrf-4e90"}, {"empty", ""}};
  for (const auto& [account, secret] : items) ASSERT_TRUE(sealed_->setItem("svc", account, bytes(secret)));
  ASSERT_TRUE(fs::exists(sealedPath()));

  // The first call of any kind moves them all.
  EXPECT_EQ(readError(*keychain_, "absent"), Keychain::kItemNotFoundError);
  EXPECT_FALSE(fs::exists(sealedPath()));
  EXPECT_FALSE(fs::exists(keyPath())) << "the sealed file's key stayed beside it";
  for (const auto& [account, secret] : items) {
    EXPECT_EQ(keychain_->itemData("svc", account), bytes(secret)) << account;
    // The empty secret is left out, since folderHolds would find an empty text in any readable
    // file.
    if (*secret) EXPECT_FALSE(folderHolds(folder_, secret));
  }
  // Moved once: a replaced item stays replaced, a removed one stays removed.
  ASSERT_TRUE(keychain_->setItem("svc", "session", bytes("after-move")));
  ASSERT_TRUE(keychain_->deleteItem("svc", "csrf"));
  // A new object over the same folder must not bring the moved items back in their old form.
  auto again = Keychain::keychainWithFolder(folder_);
  EXPECT_EQ(again->itemData("svc", "session"), bytes("after-move"));
  EXPECT_EQ(readError(*again, "csrf"), Keychain::kItemNotFoundError);
}

// The store's own copy was written after the file's was read (a move that
// stopped after storing, before the file was rewritten).
TEST_F(KeychainMoveTest, AnItemTheStoreHoldsKeepsTheStoresSecret) {
  ASSERT_TRUE(sealed_->setItem("svc", "both", bytes("file-copy")));
  ASSERT_TRUE(sealed_->setItem("svc", "file-only", bytes("file-only")));
  // Hides the sealed file and its key while the store gets its own "both"; otherwise that first
  // call would move the file's copy across. Putting them back gives two differing copies of one
  // item.
  const fs::path aside = folder_.parent_path() / "aside";
  fs::create_directories(aside);
  fs::rename(sealedPath(), aside / Keychain::kSealedFileName);
  fs::rename(keyPath(), aside / Keychain::kKeyFileName);
  ASSERT_TRUE(keychain_->setItem("svc", "both", bytes("store-copy")));
  fs::rename(aside / Keychain::kSealedFileName, sealedPath());
  fs::rename(aside / Keychain::kKeyFileName, keyPath());

  // This read starts the move: the store's copy of "both" wins, "file-only" is still carried over,
  // and the file goes once nothing in it is needed.
  EXPECT_EQ(keychain_->itemData("svc", "both"), bytes("store-copy"));
  EXPECT_EQ(keychain_->itemData("svc", "file-only"), bytes("file-only"));
  EXPECT_FALSE(fs::exists(sealedPath()));
}

// Locks the store's default collection, as the desktop does at a screen
// lock or a time-out. Run in a session of its own: nothing here can unlock
// the collection again without a person at the prompt.
bool lockTheSecretStore(std::string& why) {
  GError* error = nullptr;
  SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
  SecretCollection* collection =
      service ? secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT,
                                                 SECRET_COLLECTION_NONE, nullptr, &error)
              : nullptr;
  GList* locked = nullptr;
  if (collection) {
    // A one-node list on the stack that borrows the collection; the reference is dropped further
    // down, after the list has served.
    GList one{collection, nullptr, nullptr};
    secret_service_lock_sync(service, &one, nullptr, &locked, &error);
  }
  const bool done = locked != nullptr;
  if (error) why = error->message;
  g_clear_error(&error);
  // The list and its references are ours to free; a null list is accepted.
  g_list_free_full(locked, g_object_unref);
  if (collection) g_object_unref(collection);
  if (service) g_object_unref(service);
  return done;
}

// A suite name of its own lets a test filter run it in a separate session; the skip without a
// secret store comes from KeychainMoveTest.
class KeychainLockedSecretStoreTest : public KeychainMoveTest {};

// A locked store fails each call with its own error; nothing is written in
// the clear or to the sealed file instead, and a sealed file waiting to move
// keeps every item.
TEST_F(KeychainLockedSecretStoreTest, EveryCallFailsAndNoSecretFallsBackToAFile) {
  // Must come before the lock, so that read, update and delete have an existing item to fail on.
  ASSERT_TRUE(keychain_->setItem("svc", "stored", bytes("stored-before-lock")));
  const fs::path waiting = folder_.parent_path() / "waiting" / "Keychain";
  auto waitingSealed = Keychain::keychainWithFolder(waiting, Keychain::Store::kSealedFile);
  ASSERT_TRUE(waitingSealed->setItem("svc", "waiting", bytes("waiting-in-file")));
  // Taken before the lock, to show at the end that no failed call rewrote the waiting file.
  const auto sealedBefore = qktest::readFile(waiting / Keychain::kSealedFileName);

  std::string why;
  ASSERT_TRUE(lockTheSecretStore(why)) << why;

  struct Call {
    const char* name;
    // True when the call succeeded, so that each kind of call is judged in the same way.
    std::function<bool(Keychain&, Error*)> run;
  };
  const Call calls[] = {
      {"read", [](Keychain& k, Error* e) { return k.itemData("svc", "stored", e).has_value(); }},
      {"set", [](Keychain& k, Error* e) { return k.setItem("svc", "new", bytes("never-kept-1"), e); }},
      {"add", [](Keychain& k, Error* e) { return k.addItem("svc", "new", bytes("never-kept-2"), e); }},
      {"update",
       [](Keychain& k, Error* e) { return k.updateItem("svc", "stored", bytes("never-kept-3"), e); }},
      {"delete", [](Keychain& k, Error* e) { return k.deleteItem("svc", "stored", e); }},
  };
  // Uses the chosen store over the folder with the waiting file, so its calls meet the locked
  // store with a move still to be done.
  auto moving = Keychain::keychainWithFolder(waiting);
  for (const Call& call : calls) {
    // Five calls on two keychains: ten calls, and each has to fail with the store's error.
    for (Keychain* keychain : {keychain_.get(), moving.get()}) {
      SCOPED_TRACE(std::string(call.name) + " in " + keychain->folder().string());
      Error error;
      EXPECT_FALSE(call.run(*keychain, &error));
      EXPECT_EQ(error.domain, Keychain::kErrorDomain);
      EXPECT_EQ(error.code, Keychain::kSecretStoreError) << error.message;
      EXPECT_NE(error.message.find("secret store"), std::string::npos) << error.message;
    }
  }
  EXPECT_FALSE(fs::exists(sealedPath()));
  EXPECT_EQ(qktest::readFile(waiting / Keychain::kSealedFileName), sealedBefore);
  // The first three were refused and the fourth sits sealed in the waiting file, so none may
  // appear as readable text.
  for (const char* secret : {"never-kept-1", "never-kept-2", "never-kept-3", "waiting-in-file"}) {
    EXPECT_FALSE(folderHolds(AppDirectories::home(), secret)) << secret;
  }
}

}  // namespace
}  // namespace platform
