#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"

namespace platform {

// The device's store of secrets: generic-password items, each a secret of
// bytes found by its service and account.
//
// Where the desktop has a secret store (the Secret Service on the session
// bus) the items live there, one secret-store item each
// (KeychainSecretService.h), and nothing of them is kept in the keychain's
// folder. Elsewhere (a headless machine, CI without a session bus) they live
// in a sealed file in that folder. The choice is made once per process, at
// the first chosenStore(), and said on stderr; VANTORHALVEX_KEYCHAIN
// ("sealed-file" or "secret-service") makes it instead.
//
// On the secret store, a folder that still holds a sealed file from before
// has its items moved across on first use: each item leaves the file only
// once the store holds it, and the file and its key are removed when no item
// is left. A store that is locked or refuses an item fails that call with
// kSecretStoreError; the secret is never written anywhere else instead.
//
// The sealed file: a keychain is one folder (mode 0700) holding
//   items.sealed  every item (service, account and secret alike) encrypted and
//                 authenticated with AES-256-GCM, a fresh nonce per write;
//   items.key     the random 256-bit key of this installation (mode 0600);
//   items.lock    an empty file that serialises processes.
// Nothing of an item is ever written in the clear, and nothing of it is
// logged.
//
// Every operation reads the sealed file afresh and every change replaces it
// atomically (temporary file, fsync, rename), under a lock that serialises
// the threads of this process and other processes: any number of Keychain
// objects of one folder always agree, and a failed write leaves the previous
// file as it was.
//
// A sealed file that does not open (damaged, tampered with, or sealed under
// another key) is never destroyed: it is renamed aside
// ("items.sealed.damaged-<n>") and the store starts empty. A read that finds
// it fails with kDamagedStoreError; a write carries on with the empty store.
//
// Thread-safe.
class Keychain : public Object {
  QK_OBJECT(Keychain)

  struct Passkey {};

 public:
  static constexpr const char* kErrorDomain = "KeychainErrorDomain";
  enum ErrorCode : long {
    kItemNotFoundError = 1,
    kDuplicateItemError = 2,
    kDamagedStoreError = 3,
    kIOError = 4,
    kSecretStoreError = 5,  // the secret store is locked, refused or cannot be reached
  };

  enum class Store { kSealedFile, kSecretService };
  static constexpr const char* kStoreEnvironmentVariable = "VANTORHALVEX_KEYCHAIN";

  static constexpr const char* kSealedFileName = "items.sealed";
  static constexpr const char* kKeyFileName = "items.key";
  static constexpr const char* kLockFileName = "items.lock";

  Keychain(Passkey, std::filesystem::path folder, Store store);

  // Where this process keeps its items: chosen on the first call, once.
  static Store chosenStore();

  // The app's keychain: AppDirectories::library() / "Keychain". Holds nothing
  // but its folder, so every call may make a new object.
  static std::shared_ptr<Keychain> defaultKeychain();
  // The keychain of that folder (made with the first item), in the chosen
  // store or in the one given.
  static std::shared_ptr<Keychain> keychainWithFolder(std::filesystem::path folder);
  static std::shared_ptr<Keychain> keychainWithFolder(std::filesystem::path folder, Store store);

  const std::filesystem::path& folder() const { return folder_; }
  Store store() const { return store_; }

  // Adds an item; kDuplicateItemError when the service already has the
  // account. (On the secret store the check and the write are two calls: of
  // two processes adding one item at the same moment, the later one wins.)
  bool addItem(std::string_view service,
               std::string_view account,
               const std::vector<uint8_t>& secret,
               Error* error = nullptr);
  // Replaces the secret of an item; kItemNotFoundError when there is none.
  bool updateItem(std::string_view service,
                  std::string_view account,
                  const std::vector<uint8_t>& secret,
                  Error* error = nullptr);
  // Adds the item or replaces its secret.
  bool setItem(std::string_view service,
               std::string_view account,
               const std::vector<uint8_t>& secret,
               Error* error = nullptr);
  // The secret; nothing with kItemNotFoundError when there is no such item,
  // or with another error when the store cannot be read.
  std::optional<std::vector<uint8_t>> itemData(std::string_view service,
                                               std::string_view account,
                                               Error* error = nullptr) const;
  // kItemNotFoundError when there is no such item.
  bool deleteItem(std::string_view service, std::string_view account, Error* error = nullptr);

 private:
  // On the secret store: moves what a sealed file of the folder still holds.
  [[nodiscard]] bool moveSealedItems(Error* error) const;

  const std::filesystem::path folder_;
  const Store store_;
  // The folder as the secret store's items name it.
  const std::string storeName_;
};

}  // namespace platform
