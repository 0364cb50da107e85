#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/JsonFwd.h"
#include "platform/foundation/Object.h"

namespace platform {

// The app's preferences: a store of property-list values by key, kept in a
// binary property list under Library/Preferences, named after the suite or,
// for the standard store, after the main bundle's identifier.
//
// Every object of one file shares that file's values, so two objects of the
// same suite never undo each other's changes. A change is written to disk at
// once (through a temporary file renamed over the old one); a write that
// fails keeps the change in memory, and synchronize() tries again. The file is
// read when the first object of it is made: a file that does not read as a
// dictionary is renamed aside ("<name>.plist.corrupt-<n>") and the store
// starts empty.
//
// The registration domain (registerDefaults) is one for the process, is
// consulted after the stored values and is never written to disk.
//
// Thread-safe.
class NSUserDefaults : public Object {
  QK_OBJECT(NSUserDefaults)

 public:
  class Store;
  struct Passkey {};

  NSUserDefaults(Passkey, std::shared_ptr<Store> store);
  ~NSUserDefaults() override;

  static std::shared_ptr<NSUserDefaults> standardUserDefaults();
  // Forgets the standard object; the next standardUserDefaults() reads its
  // file again (how a test sees what a restarted process would).
  static void resetStandardUserDefaults();
  // The store of a suite; no name gives the app's own store. Nothing for a
  // name that is not a plain file name (empty, ".", "..", with '/' or NUL).
  static std::shared_ptr<NSUserDefaults> initWithSuiteName(
      const std::optional<std::string>& suiteName);

  // The stored value, else the registered one.
  std::optional<Json> objectForKey(const std::string& key) const;

  // Every stored value, and the registered ones whose key holds none.
  Json dictionaryRepresentation() const;

  // Typed readers. Texts and data and collections answer only their own kind,
  // except that a number reads as its text. Numbers read from numbers,
  // booleans (1 or 0) and numeric texts, else 0. A boolean is a boolean, a
  // non-zero number, or a text "YES"/"true" (any case) or of a non-zero
  // integer; else NO.
  std::optional<std::string> stringForKey(const std::string& key) const;
  std::optional<Json> arrayForKey(const std::string& key) const;
  std::optional<Json> dictionaryForKey(const std::string& key) const;
  std::optional<std::vector<uint8_t>> dataForKey(const std::string& key) const;
  int64_t integerForKey(const std::string& key) const;
  float floatForKey(const std::string& key) const;
  double doubleForKey(const std::string& key) const;
  bool boolForKey(const std::string& key) const;

  // Stores the value (no value removes the key). Answers false, changing
  // nothing, when the value has no property-list form (null, a real that is
  // not finite, an integer above the signed 64-bit range, a text that is not
  // UTF-8 or holds NUL): such a value would make the whole file unwritable.
  bool setObject(const std::optional<Json>& value, const std::string& key);
  bool setInteger(int64_t value, const std::string& key);
  bool setFloat(float value, const std::string& key);
  bool setDouble(double value, const std::string& key);
  bool setBool(bool value, const std::string& key);
  void removeObjectForKey(const std::string& key);

  // Writes what an earlier write could not; answers whether the file now
  // holds every change.
  bool synchronize();

  // Adds the keys of a dictionary to the registration domain.
  void registerDefaults(const Json& registrationDictionary);

 private:
  std::shared_ptr<Store> store_;
};

}  // namespace platform
