/*
 * Checks what goes into a Value against what comes out: which kind a number takes, which types
 * each content unboxes to, and when two Values are equal. Small local classes stand for the cases
 * that boxing treats differently: an Object with an interface, an Object without it, an interface
 * on a non-Object, and plain structs. Tables of cases share one loop, where SCOPED_TRACE names the
 * failing row. The last tests call Number directly for its conversions and texts.
 */
#include "platform/foundation/Value.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>

namespace {

using platform::Number;
using platform::ObjectPtr;
using platform::Value;

// An interface that is not an Object, as the app's protocols are.
class VTDrawable {
 public:
  virtual ~VTDrawable() = default;
  virtual int sides() const = 0;
};

// Object and VTDrawable are unrelated bases, so getting from one to the other takes a dynamic cast
// through the whole circle.
class VTCircle : public platform::Object, public VTDrawable {
  QK_OBJECT(VTCircle)
 public:
  int sides() const override { return 0; }
};

class VTSquare : public platform::Object {
  QK_OBJECT(VTSquare)
};

// Implements the interface without being an Object.
class VTPlainTriangle : public VTDrawable {
 public:
  int sides() const override { return 3; }
};

// EXPECT_EQ on an optional VTPoint needs the equality operator; Value itself does not use it.
struct VTPoint {
  int x = 0;
  int y = 0;
  bool operator==(const VTPoint&) const = default;
};

struct VTOther {};

// Kinds follow size and signedness, not the exact type: short becomes Int32 and unsigned char
// UInt32. The "long" and "size_t" rows hold where those types have 8 bytes; with 4 they would be
// Int32 and UInt32.
TEST(ValueTest, NumbersKeepTheirKind) {
  struct Case {
    const char* what;
    Value value;
    Number::Kind kind;
  };
  const Case cases[] = {
      {"bool", true, Number::Kind::Bool},
      {"int", 7, Number::Kind::Int32},
      {"short", static_cast<short>(-3), Number::Kind::Int32},
      {"unsigned char", static_cast<unsigned char>(200), Number::Kind::UInt32},
      {"uint32_t", uint32_t{7}, Number::Kind::UInt32},
      {"int64_t", int64_t{7}, Number::Kind::Int64},
      {"long", 7L, Number::Kind::Int64},
      {"uint64_t", uint64_t{7}, Number::Kind::UInt64},
      {"size_t", size_t{7}, Number::Kind::UInt64},
      {"float", 1.5f, Number::Kind::Float},
      {"double", 1.5, Number::Kind::Double},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(c.value.number(), nullptr);
    EXPECT_EQ(c.value.number()->kind(), c.kind);
    // The box holds a Number for every arithmetic type, so type() cannot tell int from double;
    // only kind() can.
    EXPECT_EQ(c.value.type(), typeid(Number));
  }
}

TEST(ValueTest, NumbersUnboxToAnyArithmeticType) {
  EXPECT_EQ(Value(3).get<double>(), 3.0);
  // Reals lose their fraction on the way to an integer, but bool is tested against zero
  // first-hand, so 0.25 below is true although it would truncate to 0.
  EXPECT_EQ(Value(2.75).get<int>(), 2);
  EXPECT_EQ(Value(2.5f).get<double>(), 2.5);
  EXPECT_EQ(Value(true).get<int>(), 1);
  EXPECT_EQ(Value(7).get<bool>(), true);
  EXPECT_EQ(Value(0.0).get<bool>(), false);
  EXPECT_EQ(Value(0.25).get<bool>(), true);
  EXPECT_EQ(Value(-2).get<int64_t>(), -2);
  // The value does not fit in int32_t, so it stays positive only because it is read from the
  // unsigned member.
  EXPECT_EQ(Value(uint32_t{4000000000u}).get<int64_t>(), 4000000000);

  // 64-bit values keep every bit, even those a double would lose.
  constexpr int64_t kOddBig = (int64_t{1} << 53) + 1;
  // 2^53 + 1 is 9007199254740993; a detour through double would round it to 9007199254740992.
  EXPECT_EQ(Value(kOddBig).get<int64_t>(), kOddBig);
  EXPECT_EQ(Value(std::numeric_limits<uint64_t>::max()).get<uint64_t>(),
            std::numeric_limits<uint64_t>::max());
  EXPECT_EQ(Value(std::numeric_limits<int64_t>::min()).get<int64_t>(),
            std::numeric_limits<int64_t>::min());

  // A number is not a text, nor a text a number.
  EXPECT_EQ(Value(1).get<std::string>(), std::nullopt);
  EXPECT_EQ(Value("1").get<int>(), std::nullopt);
  // as() turns a failed get() into T{}, so its 0 may mean "no number" as well as zero; get() tells
  // the two apart.
  EXPECT_EQ(Value("1").as<int>(), 0);
}

TEST(ValueTest, TextsBoxFromEveryStringType) {
  const char* pointer = "from pointer";
  std::string owned = "from string";
  std::string_view longer = "from view, not terminated";
  char buffer[] = "from buffer";
  struct Case {
    const char* what;
    Value value;
    std::string text;
  };
  const Case cases[] = {
      {"literal", "literal", "literal"},
      {"const char*", pointer, "from pointer"},
      {"char array", buffer, "from buffer"},
      {"std::string", owned, "from string"},
      {"moved std::string", std::string("moved"), "moved"},
      {"string_view", longer.substr(0, 9), "from view"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The "empty" row matters here: an empty text is still a text, not nil. The "string_view" row
    // has no terminator after its 9 characters, so boxing has to copy by length.
    ASSERT_NE(c.value.string(), nullptr);
    EXPECT_EQ(*c.value.string(), c.text);
    EXPECT_EQ(c.value.get<std::string>(), c.text);
    EXPECT_FALSE(c.value.isNil());
  }
}

TEST(ValueTest, NullCStringBoxesToNil) {
  const char* none = nullptr;
  Value value = none;
  EXPECT_TRUE(value.isNil());
  EXPECT_EQ(value.get<std::string>(), std::nullopt);
}

TEST(ValueTest, ObjectsUnboxToEveryClassAndInterfaceTheyHave) {
  auto circle = std::make_shared<VTCircle>();
  Value value = circle;
  // Whatever the static pointer type, an Object is stored as ObjectPtr; the later get() calls find
  // the wanted class from that by dynamic cast.
  EXPECT_EQ(value.type(), typeid(ObjectPtr));
  EXPECT_EQ(value.object(), circle);
  EXPECT_EQ(value.get<std::shared_ptr<VTCircle>>(), circle);
  EXPECT_EQ(value.get<ObjectPtr>(), circle);
  auto drawable = value.get<std::shared_ptr<VTDrawable>>();
  ASSERT_TRUE(drawable);
  // The cast across from Object must land on the circle's VTDrawable part, not merely give a
  // pointer that is not null.
  EXPECT_EQ(drawable->get(), static_cast<VTDrawable*>(circle.get()));
  EXPECT_EQ(value.get<std::shared_ptr<const VTCircle>>(), circle);
  EXPECT_EQ(value.get<std::shared_ptr<VTSquare>>(), std::nullopt);
  EXPECT_EQ(value.get<int>(), std::nullopt);

  // Boxed through the interface, it is still the same object.
  Value throughInterface = std::shared_ptr<VTDrawable>(circle);
  // VTDrawable does not derive from Object, so boxing looks behind the pointer at run time and
  // finds the circle's Object part.
  EXPECT_EQ(throughInterface.type(), typeid(ObjectPtr));
  EXPECT_EQ(throughInterface.object(), circle);
  EXPECT_EQ(throughInterface.get<std::shared_ptr<VTCircle>>(), circle);

  // Boxing an Object drops const, so the same circle comes back through a non-const pointer.
  Value throughConst = std::shared_ptr<const VTCircle>(circle);
  EXPECT_EQ(throughConst.get<std::shared_ptr<VTCircle>>(), circle);

  // An interface held by something that is not an Object comes back as it went in.
  auto triangle = std::make_shared<VTPlainTriangle>();
  // No Object is found behind this pointer, so the box keeps the shared_ptr<VTDrawable> itself and
  // answers only to exactly that type.
  Value plain = std::shared_ptr<VTDrawable>(triangle);
  EXPECT_EQ(plain.object(), nullptr);
  auto back = plain.get<std::shared_ptr<VTDrawable>>();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->get(), triangle.get());
  EXPECT_EQ(plain.get<std::shared_ptr<VTCircle>>(), std::nullopt);
}

TEST(ValueTest, NilUnboxesToNullPointersButNotToScalarsOrTexts) {
  const Value boxedNull = std::shared_ptr<VTCircle>();
  // Three ways to nil: no argument, nullptr, and a typed null pointer, which boxing leaves as an
  // empty box without remembering VTCircle.
  for (const Value& nil : {Value(), Value(nullptr), boxedNull}) {
    EXPECT_TRUE(nil.isNil());
    EXPECT_FALSE(nil);
    EXPECT_EQ(nil.object(), nullptr);
    auto object = nil.get<std::shared_ptr<VTCircle>>();
    // The outer optional is present and the pointer inside is null, so a caller can tell nil from
    // an object of the wrong class, which gives nullopt.
    ASSERT_TRUE(object.has_value());
    EXPECT_EQ(*object, nullptr);
    EXPECT_EQ(nil.get<std::shared_ptr<VTDrawable>>(), std::shared_ptr<VTDrawable>());
    EXPECT_EQ(nil.get<int>(), std::nullopt);
    EXPECT_EQ(nil.get<bool>(), std::nullopt);
    EXPECT_EQ(nil.get<std::string>(), std::nullopt);
    EXPECT_EQ(nil.as<std::string>(), "");
  }
}

TEST(ValueTest, OtherValuesRoundTripExactly) {
  Value point = VTPoint{3, -4};
  EXPECT_EQ(point.get<VTPoint>(), (VTPoint{3, -4}));
  EXPECT_EQ(point.get<VTOther>(), std::nullopt);
  EXPECT_EQ(point.get<int>(), std::nullopt);
  EXPECT_EQ(point.get<std::string>(), std::nullopt);
  EXPECT_EQ(point.object(), nullptr);

  int calls = 0;
  // The lambda holds calls by reference, so the copy that get() returns still counts into the same
  // variable.
  Value callback = std::function<int(int)>([&calls](int x) {
    ++calls;
    return x * 2;
  });
  auto function = callback.get<std::function<int(int)>>();
  ASSERT_TRUE(function);
  EXPECT_EQ((*function)(21), 42);
  EXPECT_EQ(calls, 1);
  // std::any matches the exact type, so a function with another signature is not found, even
  // though std::function could wrap it.
  EXPECT_EQ(callback.get<std::function<void()>>(), std::nullopt);
  EXPECT_EQ(callback.get<bool>(), std::nullopt);

  Value list = std::vector<int>{1, 2, 3};
  EXPECT_EQ(list.get<std::vector<int>>(), (std::vector<int>{1, 2, 3}));
  // Only single numbers convert on unboxing; a vector<int> is not turned into a vector<long>
  // element by element.
  EXPECT_EQ(list.get<std::vector<long>>(), std::nullopt);

  // Containers of Values nest.
  Value dictionary = platform::Dictionary{{"count", 2}, {"name", "two"}};
  auto back = dictionary.get<platform::Dictionary>();
  ASSERT_TRUE(back);
  // The entries are Values themselves, so the usual number and text rules apply to them after the
  // map is unboxed.
  EXPECT_EQ(back->at("count").get<int>(), 2);
  EXPECT_EQ(back->at("name").get<std::string>(), "two");
}

TEST(ValueTest, Equality) {
  auto circle = std::make_shared<VTCircle>();
  auto other = std::make_shared<VTCircle>();
  struct Case {
    const char* what;
    Value a;
    Value b;
    bool equal;
  };
  // The rows that share bits are the telling ones: -1 and the largest uint64_t are both all ones,
  // and int64 min and 2^63 both have just the top bit set. Only the sign check in Number keeps
  // them apart. Objects compare by identity, so two fresh circles differ.
  const Case cases[] = {
      {"same int", 1, 1, true},
      {"int and double", 1, 1.0, true},
      {"int and unsigned", 1, 1u, true},
      {"int32 and int64", 5, int64_t{5}, true},
      {"float and double", 0.5f, 0.5, true},
      {"bool and int", true, 1, true},
      {"different ints", 1, 2, false},
      {"fraction", 1, 1.5, false},
      {"-1 and huge unsigned 64", -1, std::numeric_limits<uint64_t>::max(), false},
      {"-1 and huge unsigned 32", -1, std::numeric_limits<uint32_t>::max(), false},
      {"int64 min and 2^63", std::numeric_limits<int64_t>::min(), uint64_t{1} << 63, false},
      {"int64 max and its unsigned", std::numeric_limits<int64_t>::max(),
       static_cast<uint64_t>(std::numeric_limits<int64_t>::max()), true},
      {"negative double and unsigned", -1.0, std::numeric_limits<uint64_t>::max(), false},
      {"same text", "a", std::string("a"), true},
      {"different texts", "a", "b", false},
      {"text and number", "1", 1, false},
      {"nil and nil", Value(), nullptr, true},
      {"nil and zero", Value(), 0, false},
      {"nil and empty text", Value(), "", false},
      {"same object", circle, circle, true},
      {"same object through interface", circle, std::shared_ptr<VTDrawable>(circle), true},
      {"different objects", circle, other, false},
      {"object and nil", circle, Value(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.a == c.b, c.equal);
    // Both orders are tried because Number checks the sign of its left and right operands in
    // separate conditions.
    EXPECT_EQ(c.b == c.a, c.equal);
  }
}

}  // namespace

namespace {

TEST(NumberTest, RealsSaturateWhenReadAsIntegers) {
  EXPECT_EQ(platform::Number(1e300).to<int32_t>(), INT32_MAX);
  EXPECT_EQ(platform::Number(-1e300).to<int64_t>(), INT64_MIN);
  // -1.0 lies below the lowest uint32_t, 0, so it clamps there instead of wrapping to 4294967295.
  EXPECT_EQ(platform::Number(-1.0).to<uint32_t>(), 0u);
  // NaN fails every ordered comparison, so the range checks would let it through to the cast; it
  // is caught before them and reads as 0.
  EXPECT_EQ(platform::Number(std::numeric_limits<double>::quiet_NaN()).to<int>(), 0);
  EXPECT_EQ(platform::Number(41.9).to<int>(), 41);
}

TEST(NumberTest, DescriptionsReadBackAsTheSameValue) {
  EXPECT_EQ(platform::Number(0.123456789).description(), "0.123456789");
  // The float is stored widened to a double, about 0.10000000149; narrowing it again before
  // printing is what gives "0.1".
  EXPECT_EQ(platform::Number(0.1f).description(), "0.1");
  EXPECT_EQ(platform::Number(-3).description(), "-3");
  // This is 2^64-1, which would print as -1 if it were read from the signed member.
  EXPECT_EQ(platform::Number(uint64_t{18446744073709551615u}).description(), "18446744073709551615");
}

}  // namespace
