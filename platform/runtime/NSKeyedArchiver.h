#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Value.h"

namespace platform {

class NSCoder;

// An object that can be kept in a keyed archive. Its class must be
// registered by name (QK_CLASS) with a plain initialiser: reading an archive
// makes the object that way, then hands it the coder.
class NSCoding {
 public:
  virtual ~NSCoding() = default;
  virtual void encodeWithCoder(NSCoder& coder) const = 0;
  // False refuses the archive.
  virtual bool initWithCoder(NSCoder& coder) = 0;
};

// The keyed values of one object while it is archived or read back. An
// archiver only takes values; an unarchiver only gives them (a missing key or
// one of another kind gives nil, false or 0).
class NSCoder {
 public:
  virtual ~NSCoder() = default;

  // Nil, numbers, texts, data (std::vector<uint8_t>), arrays (Array),
  // dictionaries with text keys (Dictionary) and NSCoding objects.
  virtual void encodeObject(const Value& /*object*/, const std::string& /*key*/) {}
  virtual void encodeBool(bool /*value*/, const std::string& /*key*/) {}
  virtual void encodeInt64(int64_t /*value*/, const std::string& /*key*/) {}
  virtual void encodeDouble(double /*value*/, const std::string& /*key*/) {}

  virtual bool containsValueForKey(const std::string& /*key*/) const { return false; }
  virtual Value decodeObjectForKey(const std::string& /*key*/) { return Value(); }
  virtual bool decodeBoolForKey(const std::string& /*key*/) { return false; }
  virtual int64_t decodeInt64ForKey(const std::string& /*key*/) { return 0; }
  virtual double decodeDoubleForKey(const std::string& /*key*/) { return 0; }
};

// Writes an object graph as a keyed archive: a binary property list whose
// "$objects" hold the values ("$null" first, each object once however often
// it is referred to) and refer to each other by UID, with "$top" {"root":
// UID} and each object's "$class". Any thread.
class NSKeyedArchiver : public NSCoder {
 public:
  static constexpr const char* kErrorDomain = "NSCocoaErrorDomain";
  static constexpr long kWriteInvalidError = 4866;
  static constexpr long kReadCorruptError = 4864;

  // Nothing (and *error) when some value has no archived form or the graph
  // holds a cycle.
  static std::optional<std::vector<uint8_t>> archivedDataWithRootObject(const Value& root,
                                                                        Error* error = nullptr);

  // Whether the value is something archivedDataWithRootObject takes at its
  // top: an NSCoding object.
  static bool supportsKeyedArchiving(const Value& value);

  void encodeObject(const Value& object, const std::string& key) override;
  void encodeBool(bool value, const std::string& key) override;
  void encodeInt64(int64_t value, const std::string& key) override;
  void encodeDouble(double value, const std::string& key) override;

 private:
  NSKeyedArchiver() = default;
  Json reference(const Value& value);
  void fail(const std::string& message);

  Json classReference(const std::vector<std::string>& chain);

  Json objects_ = Json::array();
  std::map<const void*, uint64_t> written_;
  std::vector<const void*> open_;
  std::map<std::string, uint64_t> classes_;
  // The object whose fields are being encoded, by index: objects_ grows.
  std::optional<size_t> current_;
  size_t depth_ = 0;
  std::optional<Error> error_;
};

// Reads what NSKeyedArchiver writes. Nothing in the data is trusted: a
// damaged or hostile archive (a UID out of range, a cycle, a class that is
// unknown or not NSCoding, nesting past kMaxDepth, more than kMaxValues
// values once shared parts are counted each time) gives nil and an error.
// An archive of nil gives nil and no error. Any thread.
class NSKeyedUnarchiver : public NSCoder {
 public:
  static constexpr size_t kMaxDepth = 256;
  static constexpr size_t kMaxValues = 200'000;

  static Value unarchiveObjectWithData(const std::vector<uint8_t>& data, Error* error = nullptr);

  bool containsValueForKey(const std::string& key) const override;
  Value decodeObjectForKey(const std::string& key) override;
  bool decodeBoolForKey(const std::string& key) override;
  int64_t decodeInt64ForKey(const std::string& key) override;
  double decodeDoubleForKey(const std::string& key) override;

 private:
  explicit NSKeyedUnarchiver(const Json& objects) : objects_(objects) {}
  struct Made {
    Value value;
    size_t cost = 1;
  };
  std::optional<Made> valueAt(const Json& reference);
  std::optional<Made> make(uint64_t index);
  const Json* field(const std::string& key) const;
  void fail(const std::string& message);

  const Json& objects_;
  std::map<uint64_t, Made> made_;
  std::vector<uint64_t> open_;
  const Json* fields_ = nullptr;
  size_t produced_ = 0;
  std::optional<Error> error_;
};

}  // namespace platform
