/*
 * Reads and writes typed preferences by passing each call down to one of two helpers, which open
 * the store, run a small lambda on it and let it go. The short overloads only fill in the standard
 * store and forward to the suite overloads. Readers with a default are built from three of those
 * calls: a presence check through the object reader, a write of the default if nothing is there,
 * and then the plain typed reader. String, data, array and dictionary writers all end in the
 * object writer, so the rules for absent values hold for them in one place.
 */
#include "foundation/util/QKUserDefaults.h"

#include <memory>

#include "platform/foundation/Json.h"
#include "platform/foundation/NSUserDefaults.h"

using platform::NSUserDefaults;

namespace {

using SuiteName = QKUserDefaults::SuiteName;

// A suite's store is opened for each call and let go after it.
std::shared_ptr<NSUserDefaults> storeOf(const SuiteName& suiteName) {
  // Only a missing name means the standard store; a name that is present goes to the suite even if
  // its text is empty. The result can be null, so read() and write() test it before use.
  return suiteName ? NSUserDefaults::initWithSuiteName(*suiteName)
                   : NSUserDefaults::standardUserDefaults();
}

// Stores the value with the store's setter, then saves the store at once.
template <class Set>
bool write(const SuiteName& suiteName, Set setter) {
  // The shared pointer keeps the store alive until the setter and the save are both done.
  auto store = storeOf(suiteName);
  if (!store) return false;
  bool stored = setter(*store);
  // The save comes first in the condition so that it runs even when the setter answered false.
  // Swapping the operands would skip it in that case. True needs both to succeed.
  return store->synchronize() && stored;
}

// T stands first because callers name it, while Read is deduced from the lambda. If the store does
// not open, the answer is T(): 0, false or an empty optional, the same as for an absent key.
template <class T, class Read>
T read(const SuiteName& suiteName, Read reader) {
  auto store = storeOf(suiteName);
  return store ? reader(*store) : T();
}

// The first read of an absent key stores the default; every read answers
// what is stored.
template <class T, class Read, class Write>
T readWithDefault(const std::string& key,
                  const T& defaultValue,
                  const SuiteName& suiteName,
                  Read reader,
                  Write writer) {
  // Presence is tested with the object reader, not the typed one, because a typed 0 or false
  // cannot be told from an absent key. A stored false therefore wins over a default of true. A key
  // holding another kind also counts as present: with a stored text "abc" and an integer default
  // of 7, nothing is written and the answer is 0.
  if (!QKUserDefaults::qk_objectForKeyWithSuiteName(key, suiteName)) {
    // The writer's result is not used, since the read below shows what was really stored.
    writer(defaultValue, key, suiteName);
  }
  // Answers from the store and not from defaultValue, so the first call gives the same value as
  // later ones, including any rounding. For a suite that does not open, a default of 7 thus gives
  // 0.
  return reader(key, suiteName);
}

// Keeps no value apart from an empty one: nullopt stays nullopt and removes the key when written,
// while a vector of zero bytes becomes a binary value with no content.
std::optional<Json> dataValue(const std::optional<QKUserDefaults::Data>& value) {
  if (!value) return std::nullopt;
  return Json::binary(*value);
}

}  // namespace

// --- object ---

std::optional<Json> QKUserDefaults::qk_objectForKey(const std::string& key) {
  // Uses the reader with the longer name because a second argument to qk_objectForKey would be
  // taken as the default, not as the suite.
  return qk_objectForKeyWithSuiteName(key, std::nullopt);
}

std::optional<Json> QKUserDefaults::qk_objectForKey(const std::string& key,
                                                    const std::optional<Json>& defaultValue) {
  return qk_objectForKey(key, defaultValue, std::nullopt);
}

bool QKUserDefaults::qk_setObject(const std::optional<Json>& value, const std::string& key) {
  return qk_setObject(value, key, std::nullopt);
}

// Also the presence check for the default readers of every type, so a change in what it answers
// for an absent key changes when their defaults get stored.
std::optional<Json> QKUserDefaults::qk_objectForKeyWithSuiteName(const std::string& key,
                                                                 const SuiteName& suiteName) {
  return read<std::optional<Json>>(suiteName,
                                   [&](NSUserDefaults& store) { return store.objectForKey(key); });
}

std::optional<Json> QKUserDefaults::qk_objectForKey(const std::string& key,
                                                    const std::optional<Json>& defaultValue,
                                                    const SuiteName& suiteName) {
  // The reader is passed by its name, which works because that name has a single overload. The
  // setter has two, so the template could not deduce its type, and a lambda picks the one with a
  // suite. An overload added to a WithSuiteName reader would break these calls. The same pattern
  // serves the other types below.
  return readWithDefault(
      key, defaultValue, suiteName, qk_objectForKeyWithSuiteName,
      [](const auto& v, const auto& k, const auto& s) { qk_setObject(v, k, s); });
}

bool QKUserDefaults::qk_setObject(const std::optional<Json>& value,
                                  const std::string& key,
                                  const SuiteName& suiteName) {
  // An empty optional goes down to the store as it is and removes the key there. The string, data,
  // array and dictionary writers rely on this.
  return write(suiteName, [&](NSUserDefaults& store) { return store.setObject(value, key); });
}

// --- integer ---

int64_t QKUserDefaults::qk_integerForKey(const std::string& key) {
  return qk_integerForKeyWithSuiteName(key, std::nullopt);
}

int64_t QKUserDefaults::qk_integerForKey(const std::string& key, int64_t defaultValue) {
  // The third argument selects the suite overload; without it this method would call itself.
  return qk_integerForKey(key, defaultValue, std::nullopt);
}

bool QKUserDefaults::qk_setInteger(int64_t value, const std::string& key) {
  return qk_setInteger(value, key, std::nullopt);
}

int64_t QKUserDefaults::qk_integerForKeyWithSuiteName(const std::string& key,
                                                      const SuiteName& suiteName) {
  // An answer of 0 can mean a stored 0, an absent key, a value that is no number or a suite that
  // does not open. Callers that must tell them apart need the object reader.
  return read<int64_t>(suiteName, [&](NSUserDefaults& store) { return store.integerForKey(key); });
}

int64_t QKUserDefaults::qk_integerForKey(const std::string& key,
                                         int64_t defaultValue,
                                         const SuiteName& suiteName) {
  // T is deduced as int64_t from the default, so default, stored value and answer have one type.
  return readWithDefault(key, defaultValue, suiteName, qk_integerForKeyWithSuiteName,
                         [](auto v, const auto& k, const auto& s) { qk_setInteger(v, k, s); });
}

bool QKUserDefaults::qk_setInteger(int64_t value,
                                   const std::string& key,
                                   const SuiteName& suiteName) {
  return write(suiteName, [&](NSUserDefaults& store) { return store.setInteger(value, key); });
}

// --- bool ---

bool QKUserDefaults::qk_boolForKey(const std::string& key) {
  return qk_boolForKeyWithSuiteName(key, std::nullopt);
}

bool QKUserDefaults::qk_boolForKey(const std::string& key, bool defaultValue) {
  return qk_boolForKey(key, defaultValue, std::nullopt);
}

bool QKUserDefaults::qk_setBool(bool value, const std::string& key) {
  return qk_setBool(value, key, std::nullopt);
}

bool QKUserDefaults::qk_boolForKeyWithSuiteName(const std::string& key,
                                                const SuiteName& suiteName) {
  // False stands for a stored NO as well as for an absent key.
  return read<bool>(suiteName, [&](NSUserDefaults& store) { return store.boolForKey(key); });
}

bool QKUserDefaults::qk_boolForKey(const std::string& key,
                                   bool defaultValue,
                                   const SuiteName& suiteName) {
  // A default of true is written to the store on the first read. Changing the default in a later
  // call has no effect on a store that already holds the key.
  return readWithDefault(key, defaultValue, suiteName, qk_boolForKeyWithSuiteName,
                         [](auto v, const auto& k, const auto& s) { qk_setBool(v, k, s); });
}

bool QKUserDefaults::qk_setBool(bool value, const std::string& key, const SuiteName& suiteName) {
  return write(suiteName, [&](NSUserDefaults& store) { return store.setBool(value, key); });
}

// --- float ---

double QKUserDefaults::qk_floatForKey(const std::string& key) {
  return qk_floatForKeyWithSuiteName(key, std::nullopt);
}

double QKUserDefaults::qk_floatForKey(const std::string& key, double defaultValue) {
  return qk_floatForKey(key, defaultValue, std::nullopt);
}

bool QKUserDefaults::qk_setFloat(double value, const std::string& key) {
  return qk_setFloat(value, key, std::nullopt);
}

double QKUserDefaults::qk_floatForKeyWithSuiteName(const std::string& key,
                                                   const SuiteName& suiteName) {
  return read<double>(suiteName, [&](NSUserDefaults& store) {
    // Widening to double is exact but does not bring back digits lost on writing: 0.1 written as a
    // float reads as about 0.100000001490116, so compare with a tolerance or as floats.
    return static_cast<double>(store.floatForKey(key));
  });
}

double QKUserDefaults::qk_floatForKey(const std::string& key,
                                      double defaultValue,
                                      const SuiteName& suiteName) {
  // The default passes through the float writer too, so even the first read may differ slightly
  // from the default given.
  return readWithDefault(key, defaultValue, suiteName, qk_floatForKeyWithSuiteName,
                         [](auto v, const auto& k, const auto& s) { qk_setFloat(v, k, s); });
}

bool QKUserDefaults::qk_setFloat(double value, const std::string& key, const SuiteName& suiteName) {
  return write(suiteName, [&](NSUserDefaults& store) {
    // Narrowing happens before the store sees the value. A float holds whole numbers exactly only
    // up to 16777216, so 16777217 is stored as 16777216; larger exact counts belong in the integer
    // methods.
    return store.setFloat(static_cast<float>(value), key);
  });
}

// --- string ---

std::optional<std::string> QKUserDefaults::qk_stringForKey(const std::string& key) {
  return qk_stringForKeyWithSuiteName(key, std::nullopt);
}

std::optional<std::string> QKUserDefaults::qk_stringForKey(
    const std::string& key,
    const std::optional<std::string>& defaultValue) {
  return qk_stringForKey(key, defaultValue, std::nullopt);
}

bool QKUserDefaults::qk_setString(const std::optional<std::string>& value, const std::string& key) {
  return qk_setString(value, key, std::nullopt);
}

std::optional<std::string> QKUserDefaults::qk_stringForKeyWithSuiteName(
    const std::string& key,
    const SuiteName& suiteName) {
  return read<std::optional<std::string>>(
      suiteName, [&](NSUserDefaults& store) { return store.stringForKey(key); });
}

std::optional<std::string> QKUserDefaults::qk_stringForKey(
    const std::string& key,
    const std::optional<std::string>& defaultValue,
    const SuiteName& suiteName) {
  // A key that holds an array counts as present, so the default is not stored and the string
  // reader answers nothing.
  return readWithDefault(
      key, defaultValue, suiteName, qk_stringForKeyWithSuiteName,
      [](const auto& v, const auto& k, const auto& s) { qk_setString(v, k, s); });
}

bool QKUserDefaults::qk_setString(const std::optional<std::string>& value,
                                  const std::string& key,
                                  const SuiteName& suiteName) {
  // An empty text is a value and is stored; only nullopt removes the key. The optional type is
  // spelled out so that both branches of the conditional have a common type.
  return qk_setObject(value ? std::optional<Json>(*value) : std::nullopt, key, suiteName);
}

// --- data ---

std::optional<QKUserDefaults::Data> QKUserDefaults::qk_dataForKey(const std::string& key) {
  return qk_dataForKeyWithSuiteName(key, std::nullopt);
}

std::optional<QKUserDefaults::Data> QKUserDefaults::qk_dataForKey(
    const std::string& key,
    const std::optional<Data>& defaultValue) {
  return qk_dataForKey(key, defaultValue, std::nullopt);
}

bool QKUserDefaults::qk_setData(const std::optional<Data>& value, const std::string& key) {
  return qk_setData(value, key, std::nullopt);
}

std::optional<QKUserDefaults::Data> QKUserDefaults::qk_dataForKeyWithSuiteName(
    const std::string& key,
    const SuiteName& suiteName) {
  // Answers bytes only for a value stored as data; a text under the same key gives nullopt.
  return read<std::optional<Data>>(suiteName,
                                   [&](NSUserDefaults& store) { return store.dataForKey(key); });
}

std::optional<QKUserDefaults::Data> QKUserDefaults::qk_dataForKey(
    const std::string& key,
    const std::optional<Data>& defaultValue,
    const SuiteName& suiteName) {
  return readWithDefault(key, defaultValue, suiteName, qk_dataForKeyWithSuiteName,
                         [](const auto& v, const auto& k, const auto& s) { qk_setData(v, k, s); });
}

bool QKUserDefaults::qk_setData(const std::optional<Data>& value,
                                const std::string& key,
                                const SuiteName& suiteName) {
  // The wrapping as binary must stay in step with the data reader, which answers no other kind.
  return qk_setObject(dataValue(value), key, suiteName);
}

// --- array ---

std::optional<Json> QKUserDefaults::qk_arrayForKey(const std::string& key) {
  return qk_arrayForKeyWithSuiteName(key, std::nullopt);
}

std::optional<Json> QKUserDefaults::qk_arrayForKey(const std::string& key,
                                                   const std::optional<Json>& defaultValue) {
  return qk_arrayForKey(key, defaultValue, std::nullopt);
}

bool QKUserDefaults::qk_setArray(const std::optional<Json>& value, const std::string& key) {
  return qk_setArray(value, key, std::nullopt);
}

std::optional<Json> QKUserDefaults::qk_arrayForKeyWithSuiteName(const std::string& key,
                                                                const SuiteName& suiteName) {
  return read<std::optional<Json>>(suiteName,
                                   [&](NSUserDefaults& store) { return store.arrayForKey(key); });
}

std::optional<Json> QKUserDefaults::qk_arrayForKey(const std::string& key,
                                                   const std::optional<Json>& defaultValue,
                                                   const SuiteName& suiteName) {
  // With a default of nullopt the write is a removal of a key that is absent anyway, and the
  // answer is nullopt.
  return readWithDefault(key, defaultValue, suiteName, qk_arrayForKeyWithSuiteName,
                         [](const auto& v, const auto& k, const auto& s) { qk_setArray(v, k, s); });
}

bool QKUserDefaults::qk_setArray(const std::optional<Json>& value,
                                 const std::string& key,
                                 const SuiteName& suiteName) {
  // The kind is not looked at here but on reading: a JSON object passed in is stored, and the
  // array reader then answers nothing for it while the object reader still gives it back.
  return qk_setObject(value, key, suiteName);
}

// --- dictionary ---

std::optional<Json> QKUserDefaults::qk_dictionaryForKey(const std::string& key) {
  return qk_dictionaryForKeyWithSuiteName(key, std::nullopt);
}

std::optional<Json> QKUserDefaults::qk_dictionaryForKey(const std::string& key,
                                                        const std::optional<Json>& defaultValue) {
  return qk_dictionaryForKey(key, defaultValue, std::nullopt);
}

bool QKUserDefaults::qk_setDictionary(const std::optional<Json>& value, const std::string& key) {
  return qk_setDictionary(value, key, std::nullopt);
}

std::optional<Json> QKUserDefaults::qk_dictionaryForKeyWithSuiteName(const std::string& key,
                                                                     const SuiteName& suiteName) {
  // A stored value that is not a JSON object reads as nullopt, just like an absent key.
  return read<std::optional<Json>>(
      suiteName, [&](NSUserDefaults& store) { return store.dictionaryForKey(key); });
}

std::optional<Json> QKUserDefaults::qk_dictionaryForKey(const std::string& key,
                                                        const std::optional<Json>& defaultValue,
                                                        const SuiteName& suiteName) {
  return readWithDefault(
      key, defaultValue, suiteName, qk_dictionaryForKeyWithSuiteName,
      [](const auto& v, const auto& k, const auto& s) { qk_setDictionary(v, k, s); });
}

bool QKUserDefaults::qk_setDictionary(const std::optional<Json>& value,
                                      const std::string& key,
                                      const SuiteName& suiteName) {
  // Replaces the whole value under the key; entries of an earlier dictionary are not merged in.
  return qk_setObject(value, key, suiteName);
}

// --- removal ---

bool QKUserDefaults::qk_removeObjectForKey(const std::string& key) {
  return qk_removeObjectForKey(key, std::nullopt);
}

bool QKUserDefaults::qk_removeObjectForKey(const std::string& key, const SuiteName& suiteName) {
  // Goes through write() so that a removal is saved at once, like a new value.
  return write(suiteName, [&](NSUserDefaults& store) {
    store.removeObjectForKey(key);
    // Removing has no outcome of its own to report, so the result depends only on the store
    // opening and the save. An absent key is therefore no failure.
    return true;
  });
}
