/*
 * Turns property-list data into Json and back, with libplist doing the parsing and the
 * serializing. Reading examines the raw bytes first, with BinaryCheck or checkXMLDepth, and only
 * then lets libplist build a tree that toJson converts; the order matters because those checks
 * cover input on which libplist would not simply return an error. Writing builds the tree with
 * toPlist, which refuses a value without a property-list form before anything is serialized. Both
 * directions share one depth limit and report through `fail`.
 */
#include "platform/foundation/NSPropertyListSerialization.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <plist/plist.h>
#include <unicode/utf8.h>

#include "platform/foundation/Json.h"

namespace platform {

namespace {

// Deep enough for any real property list, shallow enough for the stack.
constexpr int kMaxDepth = 512;
// Property-list dates count seconds from 2001-01-01 00:00:00 UTC.
constexpr int64_t kSecondsFrom1970To2001 = 978307200;
// Marks the one-entry object that stands for a UID in Json: toJson writes it and isUID recognizes
// it.
constexpr const char* kUIDKey = "CF$UID";

// plist_free releases a node with all its children, so a PlistPtr may hold only a node that no
// parent owns.
struct PlistFree {
  void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

// Returns false in every case, so that callers can report and leave in one statement. With a null
// `error` the message is dropped and the result stays the same.
bool fail(Error* error, long code, std::string message) {
  if (error) *error = {NSPropertyListSerialization::kErrorDomain, code, std::move(message)};
  return false;
}

// U8_NEXT moves `i` past one sequence and gives a negative `c` for an ill-formed one. In C3 28 the
// lead byte C3 needs a continuation byte, which 28 is not, so the text is refused.
bool isValidPlistUTF8(std::string_view text) {
  int32_t i = 0;
  int32_t length = static_cast<int32_t>(text.size());
  while (i < length) {
    UChar32 c;
    U8_NEXT(text.data(), i, length, c);
    if (c < 0) return false;
  }
  return true;
}

// Moves the date to the Unix epoch and drops the microseconds: 730972800 + 978307200 = 1709280000,
// which prints as 2024-03-01T08:00:00Z. The constant is 64 bits wide, so the sum cannot overflow
// the 32-bit seconds. gmtime_r fills a local, which keeps concurrent calls apart.
std::string dateText(plist_t node) {
  int32_t seconds = 0;
  int32_t micros = 0;
  plist_get_date_val(node, &seconds, &micros);
  std::time_t time = static_cast<std::time_t>(seconds + kSecondsFrom1970To2001);
  std::tm parts{};
  gmtime_r(&time, &parts);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return buffer;
}

// Recurses with `depth` 0 at the root, so a value inside 512 containers still passes and one
// inside 513 does not. After a false result `out` may hold part of the value; the callers drop it.
bool toJson(plist_t node, int depth, Json& out, Error* error) {
  if (depth > kMaxDepth)
    return fail(error, NSPropertyListSerialization::kReadCorruptError,
                "the property list is nested too deeply");
  switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
      uint8_t value = 0;
      plist_get_bool_val(node, &value);
      out = value != 0;
      return true;
    }
    case PLIST_UINT: {
      // libplist keeps every integer in 64 bits; negative ones are stored in
      // two's complement.
      uint64_t value = 0;
      plist_get_uint_val(node, &value);
      // The cast brings the sign back: 0xFFFFFFFFFFFFFFFD becomes -3.
      out = static_cast<int64_t>(value);
      return true;
    }
    case PLIST_REAL: {
      double value = 0;
      plist_get_real_val(node, &value);
      out = value;
      return true;
    }
    case PLIST_STRING: {
      uint64_t length = 0;
      const char* text = plist_get_string_ptr(node, &length);
      // A null pointer reads as the empty text; a view must not be given a length without
      // characters behind it.
      std::string_view view(text ? text : "", text ? length : 0);
      if (!isValidPlistUTF8(view)) {
        return fail(error, NSPropertyListSerialization::kReadCorruptError,
                    "a string of the property list is not valid UTF-8");
      }
      out = std::string(view);
      return true;
    }
    case PLIST_DATE:
      out = dateText(node);
      return true;
    case PLIST_DATA: {
      uint64_t length = 0;
      const char* bytes = plist_get_data_ptr(node, &length);
      auto* begin = reinterpret_cast<const uint8_t*>(bytes);
      // With a null pointer the range is empty, and the result is a binary value of no bytes
      // rather than a failure.
      out = Json::binary(std::vector<uint8_t>(begin, begin + (bytes ? length : 0)));
      return true;
    }
    case PLIST_UID: {
      uint64_t value = 0;
      plist_get_uid_val(node, &value);
      out = Json::object({{kUIDKey, value}});
      return true;
    }
    case PLIST_ARRAY: {
      // Set before the loop, so that an array without items becomes [] and not the null of a fresh
      // Json.
      out = Json::array();
      uint32_t count = plist_array_get_size(node);
      for (uint32_t i = 0; i < count; ++i) {
        Json item;
        if (!toJson(plist_array_get_item(node, i), depth + 1, item, error)) return false;
        out.push_back(std::move(item));
      }
      return true;
    }
    case PLIST_DICT: {
      out = Json::object();
      plist_dict_iter iter = nullptr;
      plist_dict_new_iter(node, &iter);
      bool ok = true;
      while (ok) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(node, iter, &key, &value);
        // A null value marks the end of the dictionary. The key is an allocated copy that belongs
        // to this loop, so it is freed here too and, below, as soon as it is copied.
        if (!value) {
          std::free(key);
          break;
        }
        std::string name(key ? key : "");
        std::free(key);
        if (!isValidPlistUTF8(name)) {
          ok = fail(error, NSPropertyListSerialization::kReadCorruptError,
                    "a key of the property list is not valid UTF-8");
          break;
        }
        Json item;
        ok = toJson(value, depth + 1, item, error);
        // Assignment through the key means that a later value replaces an earlier one should a key
        // come twice.
        if (ok) out[name] = std::move(item);
      }
      // Failures above break out of the loop instead of returning, so that the iterator is freed
      // on every path.
      std::free(iter);
      return ok;
    }
    default:
      return fail(error, NSPropertyListSerialization::kReadCorruptError,
                  "the property list holds a value of unknown type");
  }
}

// libplist asserts on a dictionary key that holds NUL, and its readers
// recurse by depth, so what it would trip over is looked for first. Shapes
// that are merely malformed are left for libplist to refuse.
class BinaryCheck {
 public:
  explicit BinaryCheck(std::string_view data) : data_(data) {}

  // True means no objection, not that the data is valid. The last 32 bytes are the trailer: at
  // byte 6 the width of an offset, at 7 that of a reference, then three 8-byte numbers for the
  // object count, the root's index and the position of the offset table. `end_`, where the trailer
  // starts, bounds all later reads.
  bool check(Error* error) {
    constexpr size_t kTrailer = 32;
    if (data_.size() < 8 + kTrailer) return true;
    end_ = data_.size() - kTrailer;
    offsetSize_ = static_cast<uint8_t>(data_[end_ + 6]);
    refSize_ = static_cast<uint8_t>(data_[end_ + 7]);
    if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8) return true;
    count_ = number(end_ + 8, 8);
    uint64_t root = number(end_ + 16, 8);
    table_ = number(end_ + 24, 8);
    // The first test keeps the subtraction from wrapping, and the division avoids a product that
    // could overflow: with 10 bytes between table and trailer and 2-byte offsets, at most 5
    // objects fit. This also bounds `count_` by the data size before walk allocates arrays of that
    // length. `root >= count_` covers a count of zero.
    if (table_ > end_ || count_ > (end_ - table_) / offsetSize_ || root >= count_) return true;
    return walk(root, error);
  }

 private:
  struct Object {
    uint8_t type = 0;
    uint64_t count = 0;
    size_t body = 0;  // where the contents start
  };

  // Copies of shared objects past the objects themselves: a few per byte of
  // the data (a writer shares values, and each reference costs a byte or
  // more), so that a few hundred bytes cannot expand into a million objects.
  static constexpr uint64_t kMinCopies = uint64_t{1} << 12;
  static constexpr uint64_t kCopiesPerByte = 16;
  static constexpr uint64_t kMaxCopies = uint64_t{1} << 20;
  static constexpr uint8_t kASCII = 0x5, kUTF16 = 0x6, kArray = 0xA, kSet = 0xC, kDict = 0xD;

  // Big-endian: the bytes 01 02 give 258. It does not check bounds, so callers establish the range
  // first.
  uint64_t number(size_t at, size_t size) const {
    uint64_t value = 0;
    for (size_t i = 0; i < size; ++i) value = (value << 8) | static_cast<uint8_t>(data_[at + i]);
    return value;
  }

  // Finds an object through the offset table and decodes its marker. An index, offset or count
  // that leads outside the data gives nothing, and walk then passes over the object and leaves the
  // verdict to libplist.
  std::optional<Object> object(uint64_t index) const {
    if (index >= count_) return std::nullopt;
    uint64_t at = number(table_ + index * offsetSize_, offsetSize_);
    if (at >= end_) return std::nullopt;
    auto marker = static_cast<uint8_t>(data_[at]);
    // The high four bits are the type and the low four the count: D1 is a dictionary of one pair.
    // A low half of F means that the count follows as an integer, whose marker 1n announces 2^n
    // bytes; in AF 13 the array's count takes the next 8.
    Object out{static_cast<uint8_t>(marker >> 4), marker & 0x0Fu, at + 1};
    if (out.count == 0x0F) {
      if (out.body >= end_) return std::nullopt;
      auto sizeMarker = static_cast<uint8_t>(data_[out.body]);
      size_t size = size_t{1} << (sizeMarker & 0x0F);
      if ((sizeMarker >> 4) != 0x1 || size > 8 || size > end_ - out.body - 1) return std::nullopt;
      out.count = number(out.body + 1, size);
      out.body += 1 + size;
    }
    return out;
  }

  // The references a container holds, when they all lie inside the data.
  uint64_t references(const Object& container) const {
    if (container.type != kArray && container.type != kSet && container.type != kDict) return 0;
    uint64_t fit = (end_ - container.body) / refSize_;
    // Compared before doubling, so that `2 * count` cannot wrap. A dictionary needs two references
    // a pair: where 5 fit, 2 pairs use 4 and pass, while 3 pairs need 6 and give 0, which makes
    // walk treat it as a leaf.
    if (container.count > fit) return 0;
    uint64_t refs = container.type == kDict ? 2 * container.count : container.count;
    return refs > fit ? 0 : refs;
  }

  uint64_t reference(const Object& container, uint64_t i) const {
    return number(container.body + i * refSize_, refSize_);
  }

  // Looks at string keys whose text lies inside the data; other keys count as free of NUL here and
  // are left to libplist.
  bool keyHoldsNUL(uint64_t index) const {
    auto key = object(index);
    if (!key) return false;
    size_t available = end_ - key->body;
    if (key->type == kASCII && key->count <= available) {
      return std::memchr(data_.data() + key->body, 0, key->count) != nullptr;
    }
    if (key->type == kUTF16 && key->count <= available / 2) {
      // Whole units are compared, as single zero bytes are normal in UTF-16: "a" is 00 61.
      for (uint64_t i = 0; i < key->count; ++i) {
        if (number(key->body + 2 * i, 2) == 0) return true;
      }
    }
    return false;
  }

  // Depth first without recursion; each object is entered once, so a cycle
  // is seen as one. libplist copies an object for each reference to it, so
  // the copies are counted too.
  bool walk(uint64_t root, Error* error) {
    // An object each, plus the allowance for copies, so data without sharing passes at any size.
    // 100 bytes would earn 1600 copies and get the minimum of 4096; 10000 bytes earn 160000; from
    // 65536 bytes on the maximum of 2^20 holds.
    const uint64_t maxNodes =
        count_ + std::clamp(kCopiesPerByte * data_.size(), kMinCopies, kMaxCopies);
    // kOpen objects are on the stack, that is, on the path from the root to the current one. For
    // kDone objects `height` and `nodes` are final and can be reused without another walk.
    enum : uint8_t { kNew, kOpen, kDone };
    std::vector<uint8_t> state(count_, kNew);
    // The longest chain of references below an object, 0 for a leaf.
    std::vector<int> height(count_, 0);
    // The size of an object once expanded, itself included: a string is 1, an array naming it
    // twice 3, an array naming that array twice 7.
    std::vector<uint64_t> nodes(count_, 1);
    auto add = [&](uint64_t parent, uint64_t child) {
      // Capping at one above the limit keeps the sums small and still shows that the limit was
      // passed.
      nodes[parent] = std::min(nodes[parent] + nodes[child], maxNodes + 1);
      if (nodes[parent] <= maxNodes) return true;
      return fail(error, NSPropertyListSerialization::kReadCorruptError,
                  "the property list repeats its objects too often");
    };
    struct Frame {
      uint64_t index;
      Object object;
      uint64_t refs;
      uint64_t next;
    };
    std::vector<Frame> stack;
    auto enter = [&](uint64_t index) -> bool {
      auto found = object(index);
      if (!found) return true;
      // The stack size before the push is the depth of the new object, so depths 0 to 512 pass,
      // the same as in toJson.
      if (stack.size() >= static_cast<size_t>(kMaxDepth) + 1) {
        return fail(error, NSPropertyListSerialization::kReadCorruptError,
                    "the property list is nested too deeply");
      }
      uint64_t refs = references(*found);
      if (found->type == kDict) {
        // The first half of a dictionary's references are its keys, the second half its values.
        for (uint64_t i = 0; i < refs / 2; ++i) {
          if (keyHoldsNUL(reference(*found, i))) {
            return fail(error, NSPropertyListSerialization::kReadCorruptError,
                        "a key of the property list holds the NUL character");
          }
        }
      }
      state[index] = kOpen;
      stack.push_back({index, *found, refs, 0});
      return true;
    };
    if (!enter(root)) return false;
    while (!stack.empty()) {
      Frame& top = stack.back();
      // All references are followed, so the object's figures are final and go to the object below
      // it on the stack, which is the parent it was first reached from.
      if (top.next == top.refs) {
        state[top.index] = kDone;
        uint64_t done = top.index;
        stack.pop_back();
        if (!stack.empty()) {
          int& parent = height[stack.back().index];
          parent = std::max(parent, height[done] + 1);
          if (!add(stack.back().index, done)) return false;
        }
        continue;
      }
      // `next` moves on before enter is called, because its push may relocate the frames and leave
      // `top` dangling.
      uint64_t child = reference(top.object, top.next++);
      if (child >= count_) continue;
      // An open child is the current object itself or one of its ancestors, so following the
      // reference would never end.
      if (state[child] == kOpen) {
        return fail(error, NSPropertyListSerialization::kReadCorruptError,
                    "the property list refers to itself");
      }
      if (state[child] == kDone) {
        // A finished object is not walked again, but this path may reach it deeper than the first
        // one did. With 500 frames on the stack and a height of 13 its lowest object would lie at
        // depth 513, one too many.
        if (stack.size() + static_cast<size_t>(height[child]) > static_cast<size_t>(kMaxDepth)) {
          return fail(error, NSPropertyListSerialization::kReadCorruptError,
                      "the property list is nested too deeply");
        }
        height[top.index] = std::max(height[top.index], height[child] + 1);
        if (!add(top.index, child)) return false;
        continue;
      }
      if (!enter(child)) return false;
    }
    return true;
  }

  std::string_view data_;
  size_t end_ = 0;
  uint8_t offsetSize_ = 0;
  uint8_t refSize_ = 0;
  uint64_t count_ = 0;
  uint64_t table_ = 0;
};

// libplist's XML reader recurses by element depth; arrays and dictionaries
// are the only elements that nest.
bool checkXMLDepth(std::string_view text, Error* error) {
  // Counts open containers by scanning for '<' instead of parsing. Text that is not well-formed
  // passes unless it nests too deeply.
  int depth = 0;
  size_t at = 0;
  while ((at = text.find('<', at)) != std::string_view::npos) {
    std::string_view rest = text.substr(at);
    auto skipPast = [&](std::string_view close) {
      // An unclosed comment or CDATA section moves `at` to the end of the text, which ends the
      // scan.
      size_t found = text.find(close, at);
      at = found == std::string_view::npos ? text.size() : found + close.size();
    };
    if (rest.starts_with("<!--")) {
      skipPast("-->");
      continue;
    }
    if (rest.starts_with("<![CDATA[")) {
      skipPast("]]>");
      continue;
    }
    bool closing = rest.starts_with("</");
    std::string_view name = rest.substr(closing ? 2 : 1);
    size_t nameLength = name.starts_with("array") ? 5 : name.starts_with("dict") ? 4 : 0;
    at += 1;
    if (nameLength == 0 || name.size() == nameLength) continue;
    // The name has to end here: "<dict>" and "<array/>" count, "<dictionary>" does not.
    char next = name[nameLength];
    if (next != '>' && next != '/' && next != ' ' && next != '\t' && next != '\r' && next != '\n')
      continue;
    size_t tagEnd = text.find('>', at);
    // "<array/>" opens and closes in one tag and leaves the depth as it is.
    bool empty = tagEnd != std::string_view::npos && tagEnd > 0 && text[tagEnd - 1] == '/';
    if (closing) {
      --depth;
    } else if (!empty && ++depth > kMaxDepth) {
      return fail(error, NSPropertyListSerialization::kReadCorruptError,
                  "the property list is nested too deeply");
    }
  }
  return true;
}

// Needs exactly one entry with a non-negative integer; {"CF$UID": -1}, or an object with a second
// key, is written as a plain dictionary. Both integer kinds are accepted, since toJson stores the
// number unsigned while a literal 7 in code is signed.
bool isUID(const Json& value) {
  if (!value.is_object() || value.size() != 1) return false;
  auto it = value.find(kUIDKey);
  return it != value.end() &&
         (it->is_number_unsigned() || (it->is_number_integer() && it->get<int64_t>() >= 0));
}

bool refuse(Error* error, const std::string& message) {
  return fail(error, NSPropertyListSerialization::kWriteInvalidError, message);
}

// A text that libplist would cut at its first NUL, or that is no text at all
// in UTF-8, cannot be written without losing part of it.
bool checkText(const std::string& text, Error* error) {
  if (text.find('\0') != std::string::npos) {
    return refuse(error, "property-list strings cannot hold the NUL character");
  }
  if (!isValidPlistUTF8(text)) return refuse(error, "property-list strings must be valid UTF-8");
  return true;
}

// Builds the tree from the leaves up and returns null once `error` is filled. Until a parent takes
// a node its PlistPtr owns it, so a failure halfway frees the partial containers together with the
// children already in them.
PlistPtr toPlist(const Json& value, int depth, Error* error) {
  if (depth > kMaxDepth) {
    refuse(error, "the value is nested too deeply for a property list");
    return nullptr;
  }
  switch (value.type()) {
    case Json::value_t::boolean:
      return PlistPtr(plist_new_bool(value.get<bool>() ? 1 : 0));
    case Json::value_t::number_integer:
      // The cast keeps the bits: -42 is stored as 2^64 - 42, which toJson casts back.
      return PlistPtr(plist_new_uint(static_cast<uint64_t>(value.get<int64_t>())));
    case Json::value_t::number_unsigned: {
      uint64_t number = value.get<uint64_t>();
      // Above this bound the stored bits would read back as a negative number: 2^63 would return
      // as the smallest int64_t.
      if (number > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
        refuse(error, "integers above the signed 64-bit range have no property-list form");
        return nullptr;
      }
      return PlistPtr(plist_new_uint(number));
    }
    case Json::value_t::number_float: {
      double number = value.get<double>();
      if (!std::isfinite(number)) {
        refuse(error, "reals that are not finite have no property-list form");
        return nullptr;
      }
      return PlistPtr(plist_new_real(number));
    }
    case Json::value_t::string: {
      const auto& text = value.get_ref<const std::string&>();
      if (!checkText(text, error)) return nullptr;
      return PlistPtr(plist_new_string(text.c_str()));
    }
    case Json::value_t::binary: {
      const auto& bytes = value.get_binary();
      return PlistPtr(plist_new_data(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    case Json::value_t::array: {
      PlistPtr array(plist_new_array());
      for (const auto& item : value) {
        PlistPtr node = toPlist(item, depth + 1, error);
        if (!node) return nullptr;
        // The container owns the item from here on, hence the release.
        plist_array_append_item(array.get(), node.release());
      }
      return array;
    }
    case Json::value_t::object: {
      // Tested before the dictionary is built, or a UID would be written as a dictionary with an
      // ordinary key.
      if (isUID(value)) return PlistPtr(plist_new_uid(value.begin()->get<uint64_t>()));
      PlistPtr dict(plist_new_dict());
      for (const auto& [key, item] : value.items()) {
        if (!checkText(key, error)) return nullptr;
        PlistPtr node = toPlist(item, depth + 1, error);
        if (!node) return nullptr;
        plist_dict_set_item(dict.get(), key.c_str(), node.release());
      }
      return dict;
    }
    case Json::value_t::null:
      refuse(error, "null has no property-list form");
      return nullptr;
    default:
      refuse(error, "the value has no property-list form");
      return nullptr;
  }
}

}  // namespace

std::optional<Json> NSPropertyListSerialization::propertyListWithData(
    const std::vector<uint8_t>& data,
    Format* format,
    Error* error) {
  std::string_view bytes(reinterpret_cast<const char*>(data.data()), data.size());
  // Editors save XML with a byte-order mark now and then; libplist refuses it.
  constexpr std::string_view kBOM = "\xEF\xBB\xBF";
  if (bytes.starts_with(kBOM)) bytes.remove_prefix(kBOM.size());
  if (bytes.empty()) {
    fail(error, kReadCorruptError, "empty data is not a property list");
    return std::nullopt;
  }
  // libplist takes the length as a 32-bit number, and the cast below would cut a larger one.
  if (bytes.size() > std::numeric_limits<uint32_t>::max()) {
    fail(error, kReadCorruptError, "the data is too large for a property list");
    return std::nullopt;
  }
  auto length = static_cast<uint32_t>(bytes.size());
  bool binary = plist_is_binary(bytes.data(), length) != 0;
  if (binary ? !BinaryCheck(bytes).check(error) : !checkXMLDepth(bytes, error)) return std::nullopt;
  plist_t raw = nullptr;
  if (binary) {
    plist_from_bin(bytes.data(), length, &raw);
  } else {
    plist_from_xml(bytes.data(), length, &raw);
  }
  // The parsers' return codes are not consulted; a `raw` that is still null is the sign of
  // failure.
  PlistPtr root(raw);
  if (!root) {
    fail(error, kReadCorruptError,
         binary ? "the data is not a valid binary property list"
                : "the data is not a valid XML property list");
    return std::nullopt;
  }
  Json out;
  if (!toJson(root.get(), 0, out, error)) return std::nullopt;
  // Set only on success, so a failed read leaves the caller's value untouched.
  if (format) *format = binary ? Format::Binary : Format::XML;
  return out;
}

std::optional<std::vector<uint8_t>>
NSPropertyListSerialization::dataWithPropertyList(const Json& plist, Format format, Error* error) {
  PlistPtr root = toPlist(plist, 0, error);
  if (!root) return std::nullopt;
  char* bytes = nullptr;
  uint32_t length = 0;
  if (format == Format::Binary) {
    plist_to_bin(root.get(), &bytes, &length);
  } else {
    plist_to_xml(root.get(), &bytes, &length);
  }
  if (!bytes) {
    fail(error, kWriteInvalidError, "the property list could not be written");
    return std::nullopt;
  }
  // Copied out because the buffer belongs to libplist and has to go back through the free function
  // that matches its writer.
  std::vector<uint8_t> out(bytes, bytes + length);
  if (format == Format::Binary) {
    plist_to_bin_free(bytes);
  } else {
    plist_to_xml_free(bytes);
  }
  return out;
}

}  // namespace platform
