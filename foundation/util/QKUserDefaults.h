#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/JsonFwd.h"

// The one door to the app's preferences: typed readers, readers with a
// default, writers that save at once, and removal, on the standard store or
// on the store of a named suite (no suite name: the standard store).
//
// The readers convert as the platform store does: integer, bool and float
// take numbers and numeric texts and give 0 (NO) otherwise; string takes a
// text or a number's text; data, array and dictionary answer only their own
// kind. A reader with a default stores the default on the first read of an
// absent key; later reads answer what is stored, whatever default they pass.
// A stored value of another kind is left as it is and read through the
// conversion. Floats are kept in single precision.
//
// The writers answer whether the value is stored and on disk; a value the
// store cannot hold (a JSON null, a real that is not finite) changes nothing.
// Writing no value removes the key. An invalid suite name reads as empty and
// takes no writes.
//
// Thread-safe through the platform store; no lock of its own.
class QKUserDefaults {
 public:
  using SuiteName = std::optional<std::string>;
  using Data = std::vector<uint8_t>;

  QKUserDefaults() = delete;

  // Any property-list value.
  static std::optional<Json> qk_objectForKey(const std::string& key);
  static std::optional<Json> qk_objectForKey(const std::string& key,
                                             const std::optional<Json>& defaultValue);
  static bool qk_setObject(const std::optional<Json>& value, const std::string& key);
  static std::optional<Json> qk_objectForKeyWithSuiteName(const std::string& key,
                                                          const SuiteName& suiteName);
  static std::optional<Json> qk_objectForKey(const std::string& key,
                                             const std::optional<Json>& defaultValue,
                                             const SuiteName& suiteName);
  static bool qk_setObject(const std::optional<Json>& value,
                           const std::string& key,
                           const SuiteName& suiteName);

  static int64_t qk_integerForKey(const std::string& key);
  static int64_t qk_integerForKey(const std::string& key, int64_t defaultValue);
  static bool qk_setInteger(int64_t value, const std::string& key);
  static int64_t qk_integerForKeyWithSuiteName(const std::string& key, const SuiteName& suiteName);
  static int64_t qk_integerForKey(const std::string& key,
                                  int64_t defaultValue,
                                  const SuiteName& suiteName);
  static bool qk_setInteger(int64_t value, const std::string& key, const SuiteName& suiteName);

  static bool qk_boolForKey(const std::string& key);
  static bool qk_boolForKey(const std::string& key, bool defaultValue);
  // A suite name here would be taken as a default of YES.
  static bool qk_boolForKey(const std::string& key, const char* suiteName) = delete;
  static bool qk_setBool(bool value, const std::string& key);
  static bool qk_boolForKeyWithSuiteName(const std::string& key, const SuiteName& suiteName);
  static bool qk_boolForKey(const std::string& key, bool defaultValue, const SuiteName& suiteName);
  static bool qk_setBool(bool value, const std::string& key, const SuiteName& suiteName);

  // Taken and answered as doubles, stored as 32-bit floats.
  static double qk_floatForKey(const std::string& key);
  static double qk_floatForKey(const std::string& key, double defaultValue);
  static bool qk_setFloat(double value, const std::string& key);
  static double qk_floatForKeyWithSuiteName(const std::string& key, const SuiteName& suiteName);
  static double qk_floatForKey(const std::string& key,
                               double defaultValue,
                               const SuiteName& suiteName);
  static bool qk_setFloat(double value, const std::string& key, const SuiteName& suiteName);

  static std::optional<std::string> qk_stringForKey(const std::string& key);
  static std::optional<std::string> qk_stringForKey(const std::string& key,
                                                    const std::optional<std::string>& defaultValue);
  static bool qk_setString(const std::optional<std::string>& value, const std::string& key);
  static std::optional<std::string> qk_stringForKeyWithSuiteName(const std::string& key,
                                                                 const SuiteName& suiteName);
  static std::optional<std::string> qk_stringForKey(const std::string& key,
                                                    const std::optional<std::string>& defaultValue,
                                                    const SuiteName& suiteName);
  static bool qk_setString(const std::optional<std::string>& value,
                           const std::string& key,
                           const SuiteName& suiteName);

  static std::optional<Data> qk_dataForKey(const std::string& key);
  static std::optional<Data> qk_dataForKey(const std::string& key,
                                           const std::optional<Data>& defaultValue);
  static bool qk_setData(const std::optional<Data>& value, const std::string& key);
  static std::optional<Data> qk_dataForKeyWithSuiteName(const std::string& key,
                                                        const SuiteName& suiteName);
  static std::optional<Data> qk_dataForKey(const std::string& key,
                                           const std::optional<Data>& defaultValue,
                                           const SuiteName& suiteName);
  static bool qk_setData(const std::optional<Data>& value,
                         const std::string& key,
                         const SuiteName& suiteName);

  // A JSON array.
  static std::optional<Json> qk_arrayForKey(const std::string& key);
  static std::optional<Json> qk_arrayForKey(const std::string& key,
                                            const std::optional<Json>& defaultValue);
  static bool qk_setArray(const std::optional<Json>& value, const std::string& key);
  static std::optional<Json> qk_arrayForKeyWithSuiteName(const std::string& key,
                                                         const SuiteName& suiteName);
  static std::optional<Json> qk_arrayForKey(const std::string& key,
                                            const std::optional<Json>& defaultValue,
                                            const SuiteName& suiteName);
  static bool qk_setArray(const std::optional<Json>& value,
                          const std::string& key,
                          const SuiteName& suiteName);

  // A JSON object.
  static std::optional<Json> qk_dictionaryForKey(const std::string& key);
  static std::optional<Json> qk_dictionaryForKey(const std::string& key,
                                                 const std::optional<Json>& defaultValue);
  static bool qk_setDictionary(const std::optional<Json>& value, const std::string& key);
  static std::optional<Json> qk_dictionaryForKeyWithSuiteName(const std::string& key,
                                                              const SuiteName& suiteName);
  static std::optional<Json> qk_dictionaryForKey(const std::string& key,
                                                 const std::optional<Json>& defaultValue,
                                                 const SuiteName& suiteName);
  static bool qk_setDictionary(const std::optional<Json>& value,
                               const std::string& key,
                               const SuiteName& suiteName);

  static bool qk_removeObjectForKey(const std::string& key);
  static bool qk_removeObjectForKey(const std::string& key, const SuiteName& suiteName);
};
