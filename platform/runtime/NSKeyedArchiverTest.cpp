/*
 * Archives a graph of notes and reads it back, checks which values the archiver refuses, and feeds
 * the unarchiver handmade, shortened and altered archives. KANote is the NSCoding class that makes
 * the round trip, while KAPlain is registered without NSCoding and serves the refusals. Handmade
 * archives are Json object tables: uid makes a reference, noteClass and arrayClass make class
 * entries, and archiveOf wraps the table into binary property list bytes. A UID is a position in
 * that table, so adding or moving an entry means renumbering the references.
 */
#include "platform/runtime/NSKeyedArchiver.h"

#include <gtest/gtest.h>

#include "platform/foundation/NSPropertyListSerialization.h"
#include "platform/runtime/ClassBuilder.h"

namespace {
namespace archiver_test {

using platform::Array;
using platform::Dictionary;
using platform::NSCoder;
using platform::NSKeyedArchiver;
using platform::NSKeyedUnarchiver;
using platform::Value;
using Bytes = std::vector<uint8_t>;

// Has fields for the different kinds a coder takes, so one note exercises integer, double, bool
// and object encoding. The parent and origin fields can point to the same note, which lets a test
// see whether sharing survives.
class KANote : public platform::Object, public platform::NSCoding {
  QK_OBJECT(KANote)

 public:
  int64_t size = 0;
  double ratio = 0;
  bool pinned = false;
  Value title;
  Value body;
  Value tags;
  Value extra;
  std::shared_ptr<KANote> parent;
  std::shared_ptr<KANote> origin;

  // The keys here must match those in initWithCoder, since a missing key reads back as nil, false
  // or 0 and not as an error.
  void encodeWithCoder(NSCoder& coder) const override {
    coder.encodeInt64(size, "size");
    coder.encodeDouble(ratio, "ratio");
    coder.encodeBool(pinned, "pinned");
    coder.encodeObject(title, "$title");  // a key like the archive's own
    coder.encodeObject(body, "body");
    coder.encodeObject(tags, "tags");
    coder.encodeObject(extra, "extra");
    coder.encodeObject(Value(parent), "parent");
    coder.encodeObject(Value(origin), "origin");
  }
  // Demands only "size", and tests its presence, not its value, because a size of 0 is valid and
  // is written too. Other missing keys fall back to the coder's defaults, so the handmade archives
  // can describe a note with "size" and "$class" alone.
  bool initWithCoder(NSCoder& coder) override {
    // A note without a size is not one of ours.
    if (!coder.containsValueForKey("size")) return false;
    size = coder.decodeInt64ForKey("size");
    ratio = coder.decodeDoubleForKey("ratio");
    pinned = coder.decodeBoolForKey("pinned");
    title = coder.decodeObjectForKey("$title");
    body = coder.decodeObjectForKey("body");
    tags = coder.decodeObjectForKey("tags");
    extra = coder.decodeObjectForKey("extra");
    parent = coder.decodeObjectForKey("parent").as<std::shared_ptr<KANote>>();
    origin = coder.decodeObjectForKey("origin").as<std::shared_ptr<KANote>>();
    return true;
  }
};
QK_CLASS(KANote, platform::Object);

// Registered, but not made to be read from an archive.
class KAPlain : public platform::Object {
  QK_OBJECT(KAPlain)
};
// Registration lets the name be found, so an archive naming KAPlain fails because the class is not
// NSCoding and not because it is unknown.
QK_CLASS(KAPlain, platform::Object);

Json uid(uint64_t i) {
  return Json::object({{"CF$UID", i}});
}

// The root defaults to entry 1 because entry 0 is "$null". Tables that put a class first must pass
// their own root, as those from nestedArrays do with uid(2).
Bytes archiveOf(const Json& objects, const Json& root = uid(1)) {
  Json plist = {{"$archiver", "NSKeyedArchiver"},
                {"$version", 100000},
                {"$top", {{"root", root}}},
                {"$objects", objects}};
  return platform::NSPropertyListSerialization::dataWithPropertyList(
             plist, platform::NSPropertyListSerialization::Format::Binary)
      .value();
}

// The entry that an object's "$class" refers to: the class's own name, then the chain from that
// class up to its root.
Json noteClass() {
  return {{"$classname", "KANote"}, {"$classes", {"KANote", "NSObject"}}};
}
Json arrayClass() {
  return {{"$classname", "NSArray"}, {"$classes", {"NSArray", "NSObject"}}};
}

TEST(NSKeyedArchiverTest, AGraphComesBackAsItWasWithSharedPartsShared) {
  auto parent = std::make_shared<KANote>();
  parent->size = -7;
  parent->title = std::string("上级");
  auto note = std::make_shared<KANote>();
  // 2^40 does not fit in 32 bits, so narrowing anywhere on the way would show.
  note->size = int64_t{1} << 40;
  note->ratio = 0.25;
  note->pinned = true;
  note->title = std::string("notes");
  note->body = Bytes{0, 1, 2, 255};
  note->tags = Array{Value(std::string("a")), Value(3), Value(true), Value(), Value(parent)};
  // The "$dollar" key checks that a user's key starting with a dollar sign is kept apart from the
  // archive's own marks, such as "$class".
  note->extra = Dictionary{{"k", Value(1.5)}, {"$dollar", Value(std::string("v"))}};
  note->parent = parent;
  note->origin = parent;

  platform::Error error;
  std::optional<Bytes> data = NSKeyedArchiver::archivedDataWithRootObject(Value(note), &error);
  ASSERT_TRUE(data) << error.message;
  // A binary property list starts with these eight bytes.
  EXPECT_EQ(std::string(data->begin(), data->begin() + 8), "bplist00");

  auto back =
      NSKeyedUnarchiver::unarchiveObjectWithData(*data, &error).as<std::shared_ptr<KANote>>();
  ASSERT_TRUE(back) << error.message;
  EXPECT_EQ(back->size, note->size);
  EXPECT_EQ(back->ratio, 0.25);
  EXPECT_TRUE(back->pinned);
  EXPECT_EQ(back->title, note->title);
  EXPECT_EQ(back->body.as<Bytes>(), (Bytes{0, 1, 2, 255}));
  auto tags = back->tags.as<Array>();
  ASSERT_EQ(tags.size(), 5u);
  EXPECT_EQ(tags[0].as<std::string>(), "a");
  EXPECT_EQ(tags[1].as<int>(), 3);
  EXPECT_TRUE(tags[2].as<bool>());
  EXPECT_TRUE(tags[3].isNil());
  auto extra = back->extra.as<Dictionary>();
  EXPECT_EQ(extra["k"].as<double>(), 1.5);
  EXPECT_EQ(extra["$dollar"].as<std::string>(), "v");
  ASSERT_TRUE(back->parent);
  EXPECT_EQ(back->parent->size, -7);
  EXPECT_EQ(back->parent->title.as<std::string>(), "上级");
  // One object, however often it is referred to.
  EXPECT_EQ(back->origin, back->parent);
  // Comparing shared pointers compares addresses, so equal copies would fail here. The parent is
  // reached by three routes: the tags array, parent and origin.
  EXPECT_EQ(tags[4].as<std::shared_ptr<KANote>>(), back->parent);
}

// Covers a cycle, an object that is not NSCoding at the top, and the same kind of object buried in
// an array inside a valid note.
TEST(NSKeyedArchiverTest, RefusesWhatHasNoArchivedForm) {
  auto loop = std::make_shared<KANote>();
  loop->parent = loop;
  auto plain = std::make_shared<KAPlain>();
  auto holdsPlain = std::make_shared<KANote>();
  holdsPlain->tags = Array{Value(plain)};
  const Value cases[] = {Value(loop), Value(plain), Value(holdsPlain)};
  for (const Value& value : cases) {
    platform::Error error;
    EXPECT_FALSE(NSKeyedArchiver::archivedDataWithRootObject(value, &error)) << value.description();
    EXPECT_EQ(error.domain, NSKeyedArchiver::kErrorDomain);
    EXPECT_FALSE(error.message.empty());
  }
  loop->parent = nullptr;  // no leak
  // With the cycle gone the note is supported. A text is not, although it may be encoded inside a
  // graph, because the top must be an NSCoding object.
  EXPECT_TRUE(NSKeyedArchiver::supportsKeyedArchiving(Value(loop)));
  EXPECT_FALSE(NSKeyedArchiver::supportsKeyedArchiving(Value(plain)));
  EXPECT_FALSE(NSKeyedArchiver::supportsKeyedArchiving(Value(std::string("text"))));
}

// Nested arrays: depth levels, each holding the next `width` times.
Json nestedArrays(size_t depth, size_t width) {
  // Entries 0 and 1 are taken by "$null" and the class, so the outermost array is entry 2.
  Json objects = Json::array({"$null", arrayClass()});
  for (size_t level = 0; level < depth; ++level) {
    Json items = Json::array();
    bool last = level + 1 == depth;
    // The array being built will land at index objects.size(), so the next level is one further.
    // With depth 3 and width 2, entry 2 holds 3 and 3, entry 3 holds 4 and 4, and entry 4 is
    // empty; without the check for the last level it would point past the table.
    for (size_t i = 0; i < width && !last; ++i) items.push_back(uid(objects.size() + 1));
    objects.push_back({{"NS.objects", items}, {"$class", uid(1)}});
  }
  return objects;
}

TEST(NSKeyedArchiverTest, AHostileArchiveGivesAnErrorNeverAnAbort) {
  // Refers to entry 2 for its class, so the cases using it place the class entry right after it.
  Json note = {{"size", 1}, {"$class", uid(2)}};
  struct Case {
    const char* what;
    Bytes data;
  };
  // Unless a case passes another root, entry 1 is the root, so a reference to uid(1) inside it
  // closes a cycle. The "too deep" case nests 266 arrays against a limit of 256.
  const Case cases[] = {
      {"not a property list", Bytes{'n', 'o', 'p', 'e'}},
      {"no archive", platform::NSPropertyListSerialization::dataWithPropertyList(
                         Json::array({1}), platform::NSPropertyListSerialization::Format::Binary)
                         .value()},
      {"no objects", archiveOf(Json::array())},
      {"root not a UID", archiveOf({"$null", "x"}, 1)},
      {"root out of range", archiveOf({"$null", "x"}, uid(9))},
      {"class out of range", archiveOf({"$null", {{"size", 1}, {"$class", uid(7)}}})},
      {"no class", archiveOf({"$null", {{"size", 1}}})},
      {"unknown class",
       archiveOf({"$null", note, {{"$classname", "KANowhere"}, {"$classes", {"KANowhere"}}}})},
      {"class not for archives",
       archiveOf({"$null", note, {{"$classname", "KAPlain"}, {"$classes", {"KAPlain"}}}})},
      {"refused by the object", archiveOf({"$null", {{"$class", uid(2)}}, noteClass()})},
      {"holds itself",
       archiveOf({"$null", {{"size", 1}, {"parent", uid(1)}, {"$class", uid(2)}}, noteClass()})},
      {"array holds itself",
       archiveOf({"$null", {{"NS.objects", {uid(1)}}, {"$class", uid(2)}}, arrayClass()})},
      {"field points out of range",
       archiveOf({"$null", {{"size", 1}, {"parent", uid(99)}, {"$class", uid(2)}}, noteClass()})},
      {"dictionary key not a text",
       archiveOf({"$null",
                  {{"NS.keys", {uid(2)}}, {"NS.objects", {uid(2)}}, {"$class", uid(3)}},
                  5,
                  {{"$classname", "NSDictionary"}, {"$classes", {"NSDictionary"}}}})},
      {"dictionary keys and objects differ",
       archiveOf({"$null",
                  {{"NS.keys", {uid(2)}}, {"NS.objects", Json::array()}, {"$class", uid(3)}},
                  "k",
                  {{"$classname", "NSDictionary"}, {"$classes", {"NSDictionary"}}}})},
      {"array without objects", archiveOf({"$null", {{"$class", uid(2)}}, arrayClass()})},
      {"too deep", archiveOf(nestedArrays(NSKeyedUnarchiver::kMaxDepth + 10, 1), uid(2))},
      // 2^40 values once unfolded, in a few hundred bytes.
      {"unfolds without end", archiveOf(nestedArrays(40, 2), uid(2))},
  };
  // The error is new for each case, so one left from an earlier case cannot satisfy the checks.
  for (const Case& c : cases) {
    platform::Error error;
    Value value = NSKeyedUnarchiver::unarchiveObjectWithData(c.data, &error);
    EXPECT_TRUE(value.isNil()) << c.what;
    EXPECT_EQ(error.domain, NSKeyedArchiver::kErrorDomain) << c.what;
    EXPECT_FALSE(error.message.empty()) << c.what;
  }
  // Within the limits the same shapes read.
  EXPECT_FALSE(
      NSKeyedUnarchiver::unarchiveObjectWithData(archiveOf(nestedArrays(100, 1), uid(2))).isNil());
  // Twelve doubled levels unfold to 1 + 2 + ... + 2048 = 4095 arrays from a table of 14 entries,
  // which stays below kMaxValues.
  EXPECT_FALSE(
      NSKeyedUnarchiver::unarchiveObjectWithData(archiveOf(nestedArrays(12, 2), uid(2))).isNil());
}

TEST(NSKeyedArchiverTest, EveryCutOrChangedByteIsReadSafely) {
  auto parent = std::make_shared<KANote>();
  auto note = std::make_shared<KANote>();
  note->size = 3;
  note->title = std::string("title");
  note->tags = Array{Value(std::string("x")), Value(note->size), Value(parent)};
  note->extra = Dictionary{{"k", Value(Bytes{1, 2})}};
  note->parent = parent;
  Bytes data = NSKeyedArchiver::archivedDataWithRootObject(Value(note)).value();
  // Runs over every shorter prefix, the empty one included. A binary property list ends in a
  // trailer that locates its contents, so each cut loses part of it.
  for (size_t length = 0; length < data.size(); ++length) {
    platform::Error error;
    Value value = NSKeyedUnarchiver::unarchiveObjectWithData(
        Bytes(data.begin(), data.begin() + length), &error);
    EXPECT_TRUE(value.isNil()) << length;
    EXPECT_FALSE(error.message.empty()) << length;
  }
  // A changed byte may still read (a changed letter of a text, a root that
  // became nil): what matters is that nothing reads out of bounds or aborts.
  for (size_t at = 0; at < data.size(); ++at) {
    // The two extreme byte values push markers, counts and offsets to their limits, one position
    // at a time in a new copy.
    for (uint8_t change : {uint8_t{0x00}, uint8_t{0xFF}}) {
      Bytes changed = data;
      changed[at] = change;
      NSKeyedUnarchiver::unarchiveObjectWithData(changed);
    }
  }
}

}  // namespace archiver_test
}  // namespace
