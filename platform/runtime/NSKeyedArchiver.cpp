/*
 * Turns a graph of values into a keyed archive and back. The archive is a flat table, "$objects",
 * whose entries point at one another by index, wrapped as a UID; "$top" points at the root.
 * Writing runs through reference(), which appends entries and calls encodeWithCoder(), whose
 * encode calls fill the entry that current_ names. Reading runs through make(), which builds the
 * entry at an index and calls initWithCoder(), whose decode calls read the entry that fields_
 * points to. Both sides keep the first error, and a result is handed out only when there is none.
 */
#include "platform/runtime/NSKeyedArchiver.h"

#include <algorithm>

#include "platform/foundation/NSPropertyListSerialization.h"
#include "platform/runtime/Runtime.h"

namespace platform {

namespace {

using Bytes = std::vector<uint8_t>;

constexpr const char* kUIDKey = "CF$UID";
constexpr const char* kArchiverName = "NSKeyedArchiver";
constexpr int64_t kArchiveVersion = 100000;

Json uid(uint64_t index) {
  return Json::object({{kUIDKey, index}});
}

// Takes only an object with this single member and an unsigned index; one that has other members
// beside it is not a reference.
std::optional<uint64_t> uidOf(const Json& value) {
  if (!value.is_object() || value.size() != 1) return std::nullopt;
  auto it = value.find(kUIDKey);
  if (it == value.end() || !it->is_number_unsigned()) return std::nullopt;
  return it->get<uint64_t>();
}

// Keys of the archive's own start with "$"; an object's key that does is
// kept with one more in front.
std::string escaped(const std::string& key) {
  // An object's own "$class" is stored as "$$class" and cannot overwrite the entry's class
  // reference, while "title" stays as it is. field() applies the same rule, so reading finds the
  // key again.
  return !key.empty() && key[0] == '$' ? "$" + key : key;
}

bool isOneOf(const std::string& name, std::initializer_list<const char*> names) {
  return std::any_of(names.begin(), names.end(), [&](const char* n) { return name == n; });
}

Error archiveError(long code, const std::string& message) {
  return Error{NSKeyedArchiver::kErrorDomain, code, message};
}

}  // namespace

// Writing ---------------------------------------------------------------------

std::optional<Bytes> NSKeyedArchiver::archivedDataWithRootObject(const Value& root, Error* error) {
  NSKeyedArchiver archiver;
  // Must come first: it takes index 0, which uid(0) uses for nil, so real entries start at 1.
  archiver.objects_.push_back("$null");
  Json top = archiver.reference(root);
  // Checked before anything is serialized, since a failure can leave entries in the table half
  // filled.
  if (archiver.error_) {
    if (error) *error = *archiver.error_;
    return std::nullopt;
  }
  Json plist = {{"$archiver", kArchiverName},
                {"$version", kArchiveVersion},
                {"$top", {{"root", top}}},
                {"$objects", std::move(archiver.objects_)}};
  return NSPropertyListSerialization::dataWithPropertyList(
      plist, NSPropertyListSerialization::Format::Binary, error);
}

// Speaks for the object itself only: an unregistered class, or something the object encodes, can
// still make archiving fail.
bool NSKeyedArchiver::supportsKeyedArchiving(const Value& value) {
  return dynamic_cast<const NSCoding*>(value.object().get()) != nullptr;
}

void NSKeyedArchiver::fail(const std::string& message) {
  // Later failures are often consequences of the first, so they do not replace its message.
  if (!error_) error_ = archiveError(kWriteInvalidError, message);
}

Json NSKeyedArchiver::classReference(const std::vector<std::string>& chain) {
  // The index is taken from the table's size before the push that fills it, so both must stay
  // together. emplace() leaves a known name alone, so two arrays in a graph share one "NSArray"
  // entry. The chain must not be empty.
  auto [it, added] = classes_.emplace(chain.front(), objects_.size());
  if (added) objects_.push_back({{"$classname", chain.front()}, {"$classes", chain}});
  return uid(it->second);
}

Json NSKeyedArchiver::reference(const Value& value) {
  // After a failure nothing more is written; the nil reference returned is a mere filler, as the
  // whole archive is dropped.
  if (error_ || value.isNil()) return uid(0);
  if (depth_ >= NSKeyedUnarchiver::kMaxDepth) {
    fail("the object graph nests too deep");
    return uid(0);
  }
  // The destructor lowers the depth again on every way out, the failing ones included.
  struct Nesting {
    explicit Nesting(size_t& d) : depth(++d) {}
    ~Nesting() { --depth; }
    size_t& depth;
  } nesting(depth_);

  // The index this value gets if it is appended. It has to be read before any nested value adds
  // entries of its own.
  size_t index = objects_.size();
  // Numbers, texts, data and containers get a new entry at each use; of the values, only coding
  // objects are shared, through written_.
  if (const Number* number = value.number()) {
    switch (number->kind()) {
      case Number::Kind::Bool:
        objects_.push_back(number->to<bool>());
        break;
      case Number::Kind::Float:
      case Number::Kind::Double:
        objects_.push_back(number->to<double>());
        break;
      // Kept unsigned, so a value above the signed 64-bit range survives.
      case Number::Kind::UInt32:
      case Number::Kind::UInt64:
        objects_.push_back(number->to<uint64_t>());
        break;
      default:
        objects_.push_back(number->to<int64_t>());
        break;
    }
    return uid(index);
  }
  if (const std::string* text = value.string()) {
    objects_.push_back(*text);
    return uid(index);
  }
  if (auto data = value.get<Bytes>()) {
    objects_.push_back(Json::binary(std::move(*data)));
    return uid(index);
  }
  if (auto array = value.get<Array>()) {
    // Holds the array's place while its items are appended behind it. The array ["a", "b"] as root
    // takes entry 1, its texts 2 and 3, and its class 4; only then is entry 1 filled in, by index,
    // because a growing table may move its entries.
    objects_.push_back(nullptr);
    Json items = Json::array();
    for (const Value& item : *array) items.push_back(reference(item));
    objects_[index] = {{"NS.objects", std::move(items)},
                       {"$class", classReference({"NSArray", "NSObject"})}};
    return uid(index);
  }
  if (auto dictionary = value.get<Dictionary>()) {
    objects_.push_back(nullptr);
    Json keys = Json::array();
    Json items = Json::array();
    // Keys and items go into two parallel lists, and position i of one belongs to position i of
    // the other. The reader depends on the lists being equally long.
    for (const auto& [key, item] : *dictionary) {
      keys.push_back(reference(Value(key)));
      items.push_back(reference(item));
    }
    objects_[index] = {{"NS.keys", std::move(keys)},
                       {"NS.objects", std::move(items)},
                       {"$class", classReference({"NSDictionary", "NSObject"})}};
    return uid(index);
  }
  ObjectPtr object = value.object();
  const auto* coding = dynamic_cast<const NSCoding*>(object.get());
  if (!coding) {
    fail(std::string("a value of type ") + (object ? object->className() : value.type().name()) +
         " cannot be archived");
    return uid(0);
  }
  // open_ holds the objects whose encodeWithCoder() is still running, so a cycle is caught even
  // when it passes through a container. This has to come before the look into written_, where an
  // unfinished object already has its index and would pass for a shared one.
  if (std::find(open_.begin(), open_.end(), object.get()) != open_.end()) {
    fail(std::string("an object of class ") + object->className() + " holds itself");
    return uid(0);
  }
  if (auto it = written_.find(object.get()); it != written_.end()) return uid(it->second);

  written_[object.get()] = index;
  objects_.push_back(Json::object());
  open_.push_back(object.get());
  // encodeWithCoder() may encode further objects, each of which moves current_. Putting the outer
  // index back lets the outer object's remaining fields land in its own entry.
  std::optional<size_t> outer = current_;
  current_ = index;
  coding->encodeWithCoder(*this);
  current_ = outer;
  open_.pop_back();
  std::vector<std::string> chain;
  for (Class cls = Runtime::classOf(*object); cls; cls = cls->superclass()) {
    chain.push_back(cls->name());
  }
  // The chain runs from the object's class up to the root. Its first name is the one the reader
  // will instantiate, so it has to be the object's exact class and not a registered ancestor.
  if (chain.empty() || chain.front() != object->className()) {
    fail(std::string("the class ") + object->className() + " is not registered");
    return uid(0);
  }
  objects_[index]["$class"] = classReference(chain);
  return uid(index);
}

void NSKeyedArchiver::encodeObject(const Value& object, const std::string& key) {
  // Outside encodeWithCoder() there is no entry to fill, and the call does nothing. The other
  // encode methods do the same.
  if (!current_) return;
  // Made before the entry is looked up: encoding the object can grow the table, and an entry
  // reference taken earlier might no longer be valid.
  Json ref = reference(object);
  objects_[*current_][escaped(key)] = std::move(ref);
}

// Plain values are stored in the object's entry itself, with no table entry or UID of their own.
void NSKeyedArchiver::encodeBool(bool value, const std::string& key) {
  if (current_) objects_[*current_][escaped(key)] = value;
}

void NSKeyedArchiver::encodeInt64(int64_t value, const std::string& key) {
  if (current_) objects_[*current_][escaped(key)] = value;
}

void NSKeyedArchiver::encodeDouble(double value, const std::string& key) {
  if (current_) objects_[*current_][escaped(key)] = value;
}

// Reading ---------------------------------------------------------------------

Value NSKeyedUnarchiver::unarchiveObjectWithData(const Bytes& data, Error* error) {
  auto refuse = [&](const std::string& message) {
    if (error) *error = archiveError(NSKeyedArchiver::kReadCorruptError, message);
    return Value();
  };
  Error plistError;
  std::optional<Json> plist =
      NSPropertyListSerialization::propertyListWithData(data, nullptr, &plistError);
  if (!plist) return refuse("not a keyed archive: " + plistError.message);
  if (!plist->is_object()) return refuse("not a keyed archive");
  auto archiver = plist->find("$archiver");
  auto objects = plist->find("$objects");
  auto top = plist->find("$top");
  // The order matters: each iterator is compared with end() before it is followed. An empty table
  // is refused too, since entry 0 has to exist.
  if (archiver == plist->end() || *archiver != kArchiverName || objects == plist->end() ||
      !objects->is_array() || objects->empty() || top == plist->end() || !top->is_object() ||
      !top->contains("root")) {
    return refuse("not a keyed archive");
  }
  NSKeyedUnarchiver unarchiver(*objects);
  std::optional<Made> root = unarchiver.valueAt(top->at("root"));
  if (unarchiver.error_ || !root) {
    if (error)
      *error = unarchiver.error_.value_or(
          archiveError(NSKeyedArchiver::kReadCorruptError, "the archive is damaged"));
    return Value();
  }
  return std::move(root->value);
}

void NSKeyedUnarchiver::fail(const std::string& message) {
  if (!error_) error_ = archiveError(NSKeyedArchiver::kReadCorruptError, message);
}

std::optional<NSKeyedUnarchiver::Made> NSKeyedUnarchiver::valueAt(const Json& reference) {
  if (error_) return std::nullopt;
  std::optional<uint64_t> index = uidOf(reference);
  if (!index) {
    fail("a reference is not a UID");
    return std::nullopt;
  }
  return make(*index);
}

std::optional<NSKeyedUnarchiver::Made> NSKeyedUnarchiver::make(uint64_t index) {
  // The index comes straight from the archive's data, so it is checked before it is used on the
  // table.
  if (index >= objects_.size()) {
    fail("a reference points past the archive's objects");
    return std::nullopt;
  }
  // A nil value is a success, a Made without a value; failure is the empty optional.
  if (index == 0) return Made{};
  // Shared parts are copied each time they are used: counting each use keeps
  // a small archive from unfolding into an enormous graph.
  auto count = [&](size_t cost) {
    // produced_ runs over the whole read. The answer is also false when an earlier error is
    // already set.
    produced_ += cost;
    if (produced_ > kMaxValues) fail("the archive unfolds into too many values");
    return !error_;
  };
  // A finished entry is charged its full cost at each further use: a list that cost 1,000 and is
  // used four more times adds 4,000.
  if (auto it = made_.find(index); it != made_.end()) {
    if (!count(it->second.cost)) return std::nullopt;
    return it->second;
  }
  // open_ is the path of entries being built from the root down to here. Meeting one again means a
  // cycle, which would recurse without end; entries that are merely shared were finished and
  // answered above.
  if (std::find(open_.begin(), open_.end(), index) != open_.end()) {
    fail("an object of the archive holds itself");
    return std::nullopt;
  }
  if (open_.size() >= kMaxDepth) {
    fail("the archive nests too deep");
    return std::nullopt;
  }
  open_.push_back(index);
  // Takes the index off the path on every return below, early failures included.
  struct Close {
    ~Close() { open.pop_back(); }
    std::vector<uint64_t>& open;
  } close{open_};

  const Json& entry = objects_[index];
  Made made;
  switch (entry.type()) {
    case Json::value_t::string:
      made.value = entry.get<std::string>();
      break;
    case Json::value_t::boolean:
      made.value = entry.get<bool>();
      break;
    case Json::value_t::number_integer:
      made.value = entry.get<int64_t>();
      break;
    case Json::value_t::number_unsigned:
      made.value = entry.get<uint64_t>();
      break;
    case Json::value_t::number_float:
      made.value = entry.get<double>();
      break;
    case Json::value_t::binary:
      made.value = Bytes(entry.get_binary().begin(), entry.get_binary().end());
      break;
    case Json::value_t::object: {
      std::optional<uint64_t> classIndex =
          entry.contains("$class") ? uidOf(entry.at("$class")) : std::nullopt;
      const Json* classEntry =
          classIndex && *classIndex < objects_.size() ? &objects_[*classIndex] : nullptr;
      // Only "$classname" decides how the entry is read; the list of ancestors is not looked at.
      if (!classEntry || !classEntry->is_object() || !classEntry->contains("$classname") ||
          !classEntry->at("$classname").is_string()) {
        fail("an object of the archive has no class");
        return std::nullopt;
      }
      std::string name = classEntry->at("$classname").get<std::string>();
      auto list = [&](const char* key) -> const Json* {
        auto it = entry.find(key);
        return it != entry.end() && it->is_array() ? &*it : nullptr;
      };
      // Sets come back as arrays, in the stored order and with any duplicates kept.
      if (isOneOf(name, {"NSArray", "NSMutableArray", "NSSet", "NSMutableSet"})) {
        const Json* items = list("NS.objects");
        // Leaves the switch with the value still nil, which is reported as damage below. The other
        // breaks on malformed entries work the same way.
        if (!items) break;
        Array array;
        for (const Json& item : *items) {
          std::optional<Made> element = valueAt(item);
          if (!element) return std::nullopt;
          made.cost += element->cost;
          // Checked after each element, so the sum stops soon after passing the limit.
          if (made.cost > kMaxValues) fail("the archive unfolds into too many values");
          if (error_) return std::nullopt;
          array.push_back(std::move(element->value));
        }
        made.value = std::move(array);
      } else if (isOneOf(name, {"NSDictionary", "NSMutableDictionary"})) {
        const Json* keys = list("NS.keys");
        const Json* items = list("NS.objects");
        if (!keys || !items || keys->size() != items->size()) break;
        Dictionary dictionary;
        for (size_t i = 0; i < keys->size(); ++i) {
          std::optional<Made> key = valueAt((*keys)[i]);
          if (!key) return std::nullopt;
          // A nil key has no text either and is refused here as well.
          if (!key->value.string()) {
            fail("a dictionary of the archive has a key that is not a text");
            return std::nullopt;
          }
          std::optional<Made> element = valueAt((*items)[i]);
          if (!element) return std::nullopt;
          made.cost += key->cost + element->cost;
          if (made.cost > kMaxValues) fail("the archive unfolds into too many values");
          if (error_) return std::nullopt;
          // When a key occurs twice, the later item wins.
          dictionary[*key->value.string()] = std::move(element->value);
        }
        made.value = std::move(dictionary);
      } else if (isOneOf(name, {"NSString", "NSMutableString"})) {
        // The writer stores texts directly in the table; this form, an object wrapping its text,
        // is read as well.
        auto text = entry.find("NS.string");
        if (text == entry.end() || !text->is_string()) break;
        made.value = text->get<std::string>();
      } else if (isOneOf(name, {"NSData", "NSMutableData"})) {
        auto data = entry.find("NS.data");
        if (data == entry.end() || !data->is_binary()) break;
        made.value = Bytes(data->get_binary().begin(), data->get_binary().end());
      } else {
        // Only classes made to be read from archives are ever made.
        Class cls = Runtime::classNamed(name);
        ObjectPtr object = cls ? cls->instantiate() : nullptr;
        // Null for a name that is not registered, a class that cannot be made and one without
        // NSCoding, so all three end in the same refusal.
        auto* coding = dynamic_cast<NSCoding*>(object.get());
        if (!coding) {
          fail("the archive names the class " + name + ", which cannot be read from an archive");
          return std::nullopt;
        }
        // Points the decode calls at this entry while the object reads itself, then back, so that
        // an outer object goes on with its own fields.
        const Json* outer = fields_;
        fields_ = &entry;
        bool accepted = coding->initWithCoder(*this);
        fields_ = outer;
        // Comes before the object's own answer: a part that failed reached it as nil, and it may
        // have accepted that.
        if (error_) return std::nullopt;
        if (!accepted) {
          fail("an object of class " + name + " refused its archived values");
          return std::nullopt;
        }
        made.value = std::move(object);
      }
      break;
    }
    default:
      break;
  }
  if (made.value.isNil()) {
    fail("an object of the archive is damaged");
    return std::nullopt;
  }
  // Its parts were counted as they were made.
  if (!count(1)) return std::nullopt;
  // Reached only by entries that were built completely; a failed one is never kept.
  made_[index] = made;
  return made;
}

const Json* NSKeyedUnarchiver::field(const std::string& key) const {
  if (!fields_) return nullptr;
  auto it = fields_->find(escaped(key));
  return it == fields_->end() ? nullptr : &*it;
}

// Tells a missing key from a stored zero or false, which the plain decode methods answer alike.
bool NSKeyedUnarchiver::containsValueForKey(const std::string& key) const {
  return field(key) != nullptr;
}

Value NSKeyedUnarchiver::decodeObjectForKey(const std::string& key) {
  const Json* value = field(key);
  // A missing key or a field that is no reference gives nil without an error, leaving the object
  // to refuse or go on. A reference that cannot be read sets error_ and fails the whole read.
  if (!value || error_ || !uidOf(*value)) return Value();
  // Kept for the object being read: valueAt may read other objects' fields.
  const Json* own = fields_;
  std::optional<Made> made = valueAt(*value);
  fields_ = own;
  return made ? std::move(made->value) : Value();
}

bool NSKeyedUnarchiver::decodeBoolForKey(const std::string& key) {
  const Json* value = field(key);
  if (!value) return false;
  if (value->is_boolean()) return value->get<bool>();
  // Any number other than zero counts as true, so 0.5 does; a text or a reference is false.
  return value->is_number() && value->get<double>() != 0;
}

int64_t NSKeyedUnarchiver::decodeInt64ForKey(const std::string& key) {
  const Json* value = field(key);
  if (!value) return 0;
  // is_number_integer() also holds for unsigned numbers, hence the second test. Those, and
  // fractions, may not fit, so their conversion is left to Number.
  if (value->is_number_integer() && !value->is_number_unsigned()) return value->get<int64_t>();
  if (value->is_number_unsigned()) return Number(value->get<uint64_t>()).to<int64_t>();
  if (value->is_number_float()) return Number(value->get<double>()).to<int64_t>();
  if (value->is_boolean()) return value->get<bool>() ? 1 : 0;
  return 0;
}

double NSKeyedUnarchiver::decodeDoubleForKey(const std::string& key) {
  const Json* value = field(key);
  if (!value) return 0;
  if (value->is_number()) return value->get<double>();
  // A boolean reads as 1 or 0, and other types as 0.
  return value->is_boolean() && value->get<bool>() ? 1 : 0;
}

}  // namespace platform
