#include "testing/refserver/RefReplyForms.h"

#include <algorithm>
#include <array>
#include <utility>

#include <nlohmann/json.hpp>

#include "testing/refserver/RefEndpoints.h"
#include "testing/refserver/RefText.h"

namespace qktest {

namespace {

using nlohmann::json;

struct Named {
  RefReplyForm form;
  const char* name;
};

constexpr std::array kForms = {
    Named{RefReplyForm::Plain, "plain"},
    Named{RefReplyForm::OctetStream, "octet-stream"},
    Named{RefReplyForm::NoContentType, "no-content-type"},
    Named{RefReplyForm::HTMLContentType, "text-html"},
    Named{RefReplyForm::BooleansAsNumbers, "booleans-as-numbers"},
    Named{RefReplyForm::BooleansAsTexts, "booleans-as-texts"},
    Named{RefReplyForm::BooleansAsWords, "booleans-as-words"},
    Named{RefReplyForm::NumbersAsTexts, "numbers-as-texts"},
    Named{RefReplyForm::DigitTextsAsNumbers, "digit-texts-as-numbers"},
    Named{RefReplyForm::NullForEmpty, "null-for-empty"},
    Named{RefReplyForm::EmptyListsAsObjects, "empty-lists-as-objects"},
    Named{RefReplyForm::EmptyListsLeftOut, "empty-lists-left-out"},
    Named{RefReplyForm::KeysReordered, "keys-reordered"},
    Named{RefReplyForm::RicherCookies, "richer-cookies"},
    Named{RefReplyForm::ShortPages, "short-pages"},
};

// The field no endpoint writes, which a client must pass over.
constexpr const char* kUnknownField = "x_unknown_field";

bool isDigitText(const std::string& text) {
  if (text.empty() || text.size() > 18) return false;
  if (text.size() > 1 && text[0] == '0') return false;
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Every scalar of the value, at any depth, rewritten by `change`.
template <class Change>
void rewriteScalars(json& value, const Change& change) {
  if (value.is_object() || value.is_array()) {
    for (auto& child : value) rewriteScalars(child, change);
    return;
  }
  change(value);
}

// Empty lists and objects below the top level as null.
void nullEmpties(json& value) {
  for (auto& child : value) {
    if ((child.is_array() || child.is_object()) && child.empty()) {
      child = nullptr;
    } else if (child.is_array() || child.is_object()) {
      nullEmpties(child);
    }
  }
}

// Empty lists below the top level as empty objects.
void objectEmptyLists(json& value) {
  for (auto& child : value) {
    if (child.is_array() && child.empty()) {
      child = json::object();
    } else if (child.is_array() || child.is_object()) {
      objectEmptyLists(child);
    }
  }
}

// Keys whose value is an empty list dropped from every object.
void dropEmptyLists(json& value) {
  if (value.is_object()) {
    for (auto it = value.begin(); it != value.end();) {
      if (it->is_array() && it->empty()) {
        it = value.erase(it);
      } else {
        dropEmptyLists(*it);
        ++it;
      }
    }
  } else if (value.is_array()) {
    for (auto& child : value) dropEmptyLists(child);
  }
}

// JSON text with each object's keys in reverse order; an unknown field in
// the reply itself and in each object of a list (the rows).
void writeReordered(const json& value, bool withUnknown, std::string& out) {
  if (value.is_object()) {
    out += '{';
    bool first = true;
    if (withUnknown) {
      out += json(kUnknownField).dump() + ":{\"note\":[1,\"a\",true]}";
      first = false;
    }
    for (auto it = value.crbegin(); it != value.crend(); ++it) {
      if (!first) out += ',';
      first = false;
      out += json(it.key()).dump();
      out += ':';
      writeReordered(it.value(), false, out);
    }
    out += '}';
  } else if (value.is_array()) {
    out += '[';
    for (size_t i = 0; i < value.size(); ++i) {
      if (i > 0) out += ',';
      writeReordered(value[i], value[i].is_object(), out);
    }
    out += ']';
  } else {
    out += refJSONText(value);
  }
}

}  // namespace

const char* refReplyFormName(RefReplyForm form) {
  for (const auto& named : kForms) {
    if (named.form == form) return named.name;
  }
  return "?";
}

std::optional<RefReplyForm> refReplyFormNamed(std::string_view name) {
  for (const auto& named : kForms) {
    if (name == named.name) return named.form;
  }
  return std::nullopt;
}

const std::vector<RefReplyForm>& allRefReplyForms() {
  static const std::vector<RefReplyForm> forms = [] {
    std::vector<RefReplyForm> all;
    for (const auto& named : kForms) all.push_back(named.form);
    return all;
  }();
  return forms;
}

void applyRefReplyForm(RefReplyForm form, RefReply& reply) {
  if (reply.rawBody || !reply.contentType.starts_with("application/json")) return;
  switch (form) {
    case RefReplyForm::Plain:
    case RefReplyForm::ShortPages:  // the listings' own
      return;
    case RefReplyForm::OctetStream:
      reply.contentType = "application/octet-stream";
      return;
    case RefReplyForm::NoContentType:
      reply.contentType.clear();
      return;
    case RefReplyForm::HTMLContentType:
      reply.contentType = "text/html; charset=utf-8";
      return;
    case RefReplyForm::BooleansAsNumbers:
      rewriteScalars(reply.body, [](json& v) {
        if (v.is_boolean()) v = v.get<bool>() ? 1 : 0;
      });
      return;
    case RefReplyForm::BooleansAsTexts:
      rewriteScalars(reply.body, [](json& v) {
        if (v.is_boolean()) v = v.get<bool>() ? "true" : "false";
      });
      return;
    case RefReplyForm::BooleansAsWords:
      rewriteScalars(reply.body, [](json& v) {
        if (v.is_boolean()) v = v.get<bool>() ? "YES" : "NO";
      });
      return;
    case RefReplyForm::NumbersAsTexts:
      rewriteScalars(reply.body, [](json& v) {
        if (v.is_number_integer()) {
          v = v.dump();
        } else if (v.is_number_float()) {
          v = v.dump();
        }
      });
      return;
    case RefReplyForm::DigitTextsAsNumbers:
      rewriteScalars(reply.body, [](json& v) {
        if (v.is_string() && isDigitText(v.get<std::string>())) {
          v = std::stoll(v.get<std::string>());
        }
      });
      return;
    case RefReplyForm::NullForEmpty:
      if (reply.body.is_object() || reply.body.is_array()) nullEmpties(reply.body);
      return;
    case RefReplyForm::EmptyListsAsObjects:
      if (reply.body.is_object() || reply.body.is_array()) objectEmptyLists(reply.body);
      return;
    case RefReplyForm::EmptyListsLeftOut:
      dropEmptyLists(reply.body);
      return;
    case RefReplyForm::KeysReordered: {
      std::string text;
      writeReordered(reply.body, reply.body.is_object(), text);
      reply.rawBody = std::move(text);
      return;
    }
    case RefReplyForm::RicherCookies:
      reply.cookieAttributes =
          "; Path=/; Max-Age=86400; Expires=Thu, 31 Dec 2037 23:55:55 GMT; HttpOnly; "
          "SameSite=Lax";
      return;
  }
}

}  // namespace qktest
