/*
 * Describes the values a parameter may take, and for each description can test a text, give one
 * that fits and give some that do not. The factories set a kind and the limits, choices or nested
 * items that go with it; accepts(), example() and counterexamples() then switch on that kind and
 * must be kept in step. Joined and Either hold other descriptions, so these three call themselves
 * on the items. refNeidItems() parses the one list format that has its own grammar, and
 * ofVocabulary() looks up descriptions by parameter name.
 */
#include "testing/refserver/RefValue.h"

#include <algorithm>
#include <charconv>
#include <map>

#include <nlohmann/json.hpp>

namespace qktest {

namespace {

// Empty text is refused here, which the integer and list parsers rely on for a lone "-" or an
// empty piece.
bool allDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "<n digits>" between least and most.
bool numberIn(std::string_view text, size_t digits, int least, int most) {
  // After this check from_chars cannot fail for the two or four digits asked for here, so its
  // result is not looked at.
  if (text.size() != digits || !allDigits(text)) return false;
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value >= least && value <= most;
}

// The length test comes first so that the indexing and substr() calls stay in range. Days run from
// 1 to 31 whatever the month.
bool isDate(std::string_view text) {
  return text.size() == 10 && text[4] == '-' && text[7] == '-' &&
         numberIn(text.substr(0, 4), 4, 0, 9999) && numberIn(text.substr(5, 2), 2, 1, 12) &&
         numberIn(text.substr(8, 2), 2, 1, 31);
}

// Seconds go up to 60, which leaves room for a leap second.
bool isTime(std::string_view text) {
  return text.size() == 8 && text[2] == ':' && text[5] == ':' &&
         numberIn(text.substr(0, 2), 2, 0, 23) && numberIn(text.substr(3, 2), 2, 0, 59) &&
         numberIn(text.substr(6, 2), 2, 0, 60);
}

// "Z", "+hhmm" or "+hh:mm" ("-" as well).
bool isZone(std::string_view text) {
  if (text == "Z") return true;
  if (text.empty() || (text[0] != '+' && text[0] != '-')) return false;
  text.remove_prefix(1);
  // With the sign gone, "+08:00" leaves five characters and "+0800" four, so the length picks the
  // form.
  if (text.size() == 5 && text[2] == ':') {
    return numberIn(text.substr(0, 2), 2, 0, 23) && numberIn(text.substr(3, 2), 2, 0, 59);
  }
  return text.size() == 4 && numberIn(text.substr(0, 2), 2, 0, 23) &&
         numberIn(text.substr(2, 2), 2, 0, 59);
}

}  // namespace

RefValue RefValue::text() {
  return RefValue(Kind::Text);
}

RefValue RefValue::boolean() {
  return oneOf({"true", "false"});
}

RefValue RefValue::flag() {
  return oneOf({"1", "0"});
}

// least must not be above most, because example() clamps between them. Both ends are accepted.
RefValue RefValue::integer(long long least, long long most) {
  RefValue value(Kind::Integer);
  value.least_ = least;
  value.most_ = most;
  return value;
}

// Needs at least one choice, since example() and counterexamples() read the first.
RefValue RefValue::oneOf(std::vector<std::string> choices) {
  RefValue value(Kind::Choice);
  value.choices_ = std::move(choices);
  return value;
}

RefValue RefValue::jsonArray() {
  return RefValue(Kind::JSONArray);
}

RefValue RefValue::jsonObject() {
  return RefValue(Kind::JSONObject);
}

RefValue RefValue::neidItems() {
  return RefValue(Kind::NeidItems);
}

RefValue RefValue::hex(size_t digits) {
  RefValue value(Kind::Hex);
  value.digits_ = digits;
  return value;
}

RefValue RefValue::joined(const RefValue& item) {
  RefValue value(Kind::Joined);
  value.items_ = {item};
  return value;
}

// Needs at least one kind, and its order matters: example() answers with the first one's.
RefValue RefValue::either(std::vector<RefValue> kinds) {
  RefValue value(Kind::Either);
  value.items_ = std::move(kinds);
  return value;
}

RefValue RefValue::date() {
  return RefValue(Kind::Date);
}

RefValue RefValue::isoTime() {
  return RefValue(Kind::ISOTime);
}

// The whole set is kept as a single choice. letters("rw") accepts "r", "wr" and "rr", since order
// and repeats do not count.
RefValue RefValue::letters(std::string allowed) {
  RefValue value(Kind::Letters);
  value.choices_ = {std::move(allowed)};
  return value;
}

bool RefValue::accepts(std::string_view value) const {
  switch (kind_) {
    case Kind::Text:
      return true;
    case Kind::Integer: {
      std::string_view digits = value;
      // The sign is dropped just for the digit check; the number is parsed from the whole text.
      // "-5" passes, "--5" and "+5" do not.
      if (digits.starts_with('-')) digits.remove_prefix(1);
      if (!allDigits(digits)) return false;
      long long number = 0;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
      // A number too long for long long sets the error and is refused rather than wrapped.
      return error == std::errc() && end == value.data() + value.size() && number >= least_ &&
             number <= most_;
    }
    case Kind::Choice:
      return std::find(choices_.begin(), choices_.end(), value) != choices_.end();
    case Kind::JSONArray:
    case Kind::JSONObject: {
      // With exceptions off, malformed text gives a discarded value, which is neither array nor
      // object and so is refused.
      const nlohmann::json parsed = nlohmann::json::parse(value, nullptr, false);
      return kind_ == Kind::JSONArray ? parsed.is_array() : parsed.is_object();
    }
    case Kind::NeidItems:
      return refNeidItems(value).has_value();
    case Kind::Hex:
      // Upper case digits are refused, and the length must match exactly.
      return value.size() == digits_ && std::all_of(value.begin(), value.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
             });
    case Kind::Joined: {
      size_t start = 0;
      while (true) {
        const size_t comma = value.find(',', start);
        const std::string_view piece =
            value.substr(start, comma == std::string_view::npos ? comma : comma - start);
        // An empty piece is refused even if the item would accept it, so "", "1," and ",1" all
        // fail. The split comes before the item's own check, so an item can never contain a comma.
        if (piece.empty() || !items_.front().accepts(piece)) return false;
        if (comma == std::string_view::npos) return true;
        start = comma + 1;
      }
    }
    case Kind::Either:
      return std::any_of(items_.begin(), items_.end(),
                         [&](const RefValue& item) { return item.accepts(value); });
    case Kind::Date:
      return isDate(value);
    case Kind::ISOTime:
      // In "2025-03-03T10:00:00+0800" the date takes 0 to 9, the time 11 to 18 and the zone the
      // rest from 19. Asking for more than 19 characters makes the zone compulsory and keeps the
      // indexing in range.
      return value.size() > 19 && value[10] == 'T' && isDate(value.substr(0, 10)) &&
             isTime(value.substr(11, 8)) && isZone(value.substr(19));
    case Kind::Letters:
      return !value.empty() && value.find_first_not_of(choices_.front()) == std::string_view::npos;
  }
  return false;
}

std::string RefValue::example() const {
  switch (kind_) {
    case Kind::Text:
      return "1";
    case Kind::Integer:
      // Gives 1 where the range allows it, else the nearer end: 5 for 5 to 10, 0 for -3 to 0.
      return std::to_string(std::clamp(1LL, least_, most_));
    case Kind::Choice:
      return choices_.front();
    case Kind::JSONArray:
      return "[1,2]";
    case Kind::JSONObject:
      return "{}";
    case Kind::NeidItems:
      return "[{'neid':1},{'neid':2}]";
    case Kind::Hex:
      return std::string(digits_, 'a');
    case Kind::Joined:
      // Two items, so that the separator is exercised as well.
      return items_.front().example() + "," + items_.front().example();
    case Kind::Either:
      return items_.front().example();
    case Kind::Date:
      return "2025-03-03";
    case Kind::ISOTime:
      return "2025-03-03T10:00:00+0800";
    case Kind::Letters:
      return choices_.front().substr(0, 1);
  }
  return "1";
}

// Gathers candidates by kind, then drops those that are empty or that accepts() takes after all.
// The result can be empty, as it is for Text, which refuses nothing.
std::vector<std::string> RefValue::counterexamples() const {
  std::vector<std::string> refused;
  switch (kind_) {
    case Kind::Text:
      return {};
    case Kind::Integer:
      refused = {"abc", "1.5", "+1", " 1"};
      // The neighbours just outside the range: "-1" and "11" for 0 to 10. At the limits of long
      // long there is no neighbour, and computing one would overflow.
      if (least_ > std::numeric_limits<long long>::min())
        refused.push_back(std::to_string(least_ - 1));
      if (most_ < std::numeric_limits<long long>::max())
        refused.push_back(std::to_string(most_ + 1));
      break;
    case Kind::Choice:
      // The added blank checks that a choice is compared exactly, without trimming.
      refused = {"banana", choices_.front() + " "};
      break;
    case Kind::JSONArray:
      refused = {"[1,", "{}"};
      break;
    case Kind::JSONObject:
      refused = {"{", "[]"};
      break;
    case Kind::NeidItems:
      // These pin down the format: single quotes, no blanks, bare digits, and a closed list around
      // the items.
      refused = {"[{'neid':1},", "{'neid':1}", "[{\"neid\":\"1\"}]", "[{'neid':'1'}]", "[{'neid': 1}]"};
      break;
    case Kind::Hex:
      refused = {std::string(digits_, 'g'), std::string(digits_ - 1, 'a'),
                 std::string(digits_, 'A')};
      break;
    case Kind::Joined:
      refused = {",", example() + ","};
      for (const auto& item : items_.front().counterexamples()) {
        // A text with a comma would be split into several pieces and no longer test the item as
        // one.
        if (item.find(',') == std::string::npos) refused.push_back(item);
      }
      break;
    case Kind::Either:
      for (const auto& item : items_) {
        // For an array or an object, the candidates "{}" and "[]" are each valid for the other
        // alternative, so the filter below leaves "[1," and "{".
        for (const auto& text : item.counterexamples()) refused.push_back(text);
      }
      break;
    case Kind::Date:
      refused = {"03/03/2025", "2025-13-01", "2025-03-3"};
      break;
    case Kind::ISOTime:
      refused = {"2025-03-03", "2025-03-03 10:00:00", "2025-03-03T25:00:00Z"};
      break;
    case Kind::Letters:
      // Where "x" is itself an allowed letter this text is valid, and the filter removes it.
      refused = {"x" + choices_.front()};
      break;
  }
  // A refusal of one alternative may be another's value.
  refused.erase(
      std::remove_if(refused.begin(), refused.end(),
                     [&](const std::string& text) { return text.empty() || accepts(text); }),
      refused.end());
  return refused;
}

// Reads "[1,{'neid':2}]", where bare numbers and objects may be mixed and item.object records
// which form was used. The format is close to JSON but uses single quotes, so it is parsed by
// hand.
std::optional<std::vector<RefNeidItem>> refNeidItems(std::string_view text) {
  if (text.size() < 2 || text.front() != '[' || text.back() != ']') return std::nullopt;
  std::string_view rest = text.substr(1, text.size() - 2);
  std::vector<RefNeidItem> items;
  // "[]" is a valid empty list, while the empty piece in "[1,]" fails the digit check.
  if (rest.empty()) return items;
  while (true) {
    const size_t comma = rest.find(',');
    std::string_view piece = rest.substr(0, comma);
    RefNeidItem item;
    constexpr std::string_view open = "{'neid':";
    if (piece.starts_with(open) && piece.ends_with('}')) {
      item.object = true;
      // The opening is 8 characters long, so "{'neid':12}" with its 11 keeps 11 - 8 - 1 = 2 of
      // them, "12".
      piece = piece.substr(open.size(), piece.size() - open.size() - 1);
    }
    if (!allDigits(piece)) return std::nullopt;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), item.neid);
    // Digits that do not fit the neid's type refuse the whole list.
    if (error != std::errc() || end != piece.data() + piece.size()) return std::nullopt;
    items.push_back(item);
    if (comma == std::string_view::npos) return items;
    rest.remove_prefix(comma + 1);
  }
}

// A name outside the table gets the Text description, so accepts() takes whatever is sent for it.
// Both statics are built on the first call and last for the program, so the returned reference
// stays valid.
const RefValue& RefValue::ofVocabulary(std::string_view key) {
  static const RefValue any = text();
  static const std::map<std::string, RefValue, std::less<>> vocabulary = {
      {"path_type", oneOf({"ent", "self", "share_in", "share_out"})},
      {"include_deleted", boolean()},
      {"offset", count()},
      {"limit", count()},
      {"sort", oneOf({"asc", "desc"})},
  };
  auto found = vocabulary.find(key);
  return found == vocabulary.end() ? any : found->second;
}

}  // namespace qktest
