/*
 * Turns HTML into an attributed string by parsing it with libxml2 and walking the resulting tree
 * once. The Builder carries a Style down the tree by value, so what an element changes reaches its
 * children but not its siblings. Text nodes are collapsed and appended with the attributes of the
 * Style in force, while line breaks come from <br> and from the edges of block elements. Two
 * pieces of state, atLineStart_ and pendingSpace_, connect one text node with the next and decide
 * which white space survives. The colour helpers return nothing for a value they do not
 * understand, and the inherited colour then stays.
 */
#include "platform/graphics/HTMLAttributedStringReader.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include "platform/foundation/ASCIIText.h"
#include "platform/foundation/PercentEncoding.h"

namespace platform {

namespace {

std::string_view trim(std::string_view text) {
  // The cast matters: std::isspace is undefined for negative values, which the bytes of non-ASCII
  // text become where char is signed.
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
    text.remove_suffix(1);
  }
  return text;
}

std::optional<UIColor> hexColor(std::string_view digits) {
  if (digits.size() != 3 && digits.size() != 6) return std::nullopt;
  // Checked beforehand because strtoul would also take a sign or a "0x" prefix, and would stop
  // quietly at the first wrong character.
  if (!std::all_of(digits.begin(), digits.end(),
                   [](unsigned char c) { return std::isxdigit(c); })) {
    return std::nullopt;
  }
  auto value = std::strtoul(std::string(digits).c_str(), nullptr, 16);
  if (digits.size() == 3) {
    // Multiplying by 17 doubles the digit, F to FF and 8 to 88, so "0f8" means 0, 255 and 136.
    auto nibble = [&](int shift) { return ((value >> shift) & 0xF) * 17 / 255.0; };
    return UIColor::colorWithRed(nibble(8), nibble(4), nibble(0));
  }
  auto byte = [&](int shift) { return ((value >> shift) & 0xFF) / 255.0; };
  return UIColor::colorWithRed(byte(16), byte(8), byte(0));
}

// "rgb(1, 2, 3)" and "rgba(1, 2, 3, 0.5)".
std::optional<UIColor> functionalColor(std::string_view text) {
  bool withAlpha = text.starts_with("rgba(");
  if (!withAlpha && !text.starts_with("rgb(")) return std::nullopt;
  if (!text.ends_with(")")) return std::nullopt;
  text.remove_prefix(withAlpha ? 5 : 4);
  text.remove_suffix(1);
  // Alpha starts at 1, which is what "rgb(" leaves in place.
  double parts[4] = {0, 0, 0, 1};
  size_t count = 0;
  while (!text.empty()) {
    size_t comma = text.find(',');
    std::string part(trim(text.substr(0, comma)));
    // A fifth number is refused here, before it could be written past the end of parts.
    if (count == 4 || part.empty()) return std::nullopt;
    char* end = nullptr;
    parts[count] = std::strtod(part.c_str(), &end);
    // The whole part must be a number, so "10%" is refused and not read as 10.
    if (*end != '\0') return std::nullopt;
    ++count;
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  // The count must fit the name: "rgb(" takes three numbers and "rgba(" four.
  if (count != (withAlpha ? 4u : 3u)) return std::nullopt;
  // Numbers out of range are clamped, not refused: 300 counts as 255 and -5 as 0.
  auto channel = [](double v) { return std::clamp(v, 0.0, 255.0) / 255.0; };
  return UIColor::colorWithRed(channel(parts[0]), channel(parts[1]), channel(parts[2]),
                               std::clamp(parts[3], 0.0, 1.0));
}

std::optional<UIColor> namedColor(std::string_view name) {
  struct Named {
    const char* name;
    uint32_t rgb;
  };
  static constexpr Named kColors[] = {
      {"black", 0x000000},  {"white", 0xFFFFFF},  {"red", 0xFF0000},    {"green", 0x008000},
      {"blue", 0x0000FF},   {"yellow", 0xFFFF00}, {"gray", 0x808080},   {"grey", 0x808080},
      {"silver", 0xC0C0C0}, {"maroon", 0x800000}, {"purple", 0x800080}, {"fuchsia", 0xFF00FF},
      {"lime", 0x00FF00},   {"olive", 0x808000},  {"navy", 0x000080},   {"teal", 0x008080},
      {"aqua", 0x00FFFF},   {"orange", 0xFFA500},
  };
  for (const Named& named : kColors) {
    if (name == named.name) {
      return UIColor::colorWithRed(((named.rgb >> 16) & 0xFF) / 255.0,
                                   ((named.rgb >> 8) & 0xFF) / 255.0, (named.rgb & 0xFF) / 255.0);
    }
  }
  return std::nullopt;
}

// A CSS colour; `legacy` also takes the bare hex digits that <font color>
// allows.
std::optional<UIColor> parseColor(std::string_view value, bool legacy) {
  // Lower case and no spaces from here on, since the helpers compare exactly: " RGB(0, 0, 255) "
  // arrives at functionalColor as "rgb(0,0,255)".
  std::string text = asciiLowercase(trim(value));
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  if (text.starts_with("#")) return hexColor(std::string_view(text).substr(1));
  if (text == "transparent") return UIColor::clearColor();
  if (auto color = functionalColor(text)) return color;
  if (auto color = namedColor(text)) return color;
  if (legacy) return hexColor(text);
  return std::nullopt;
}

// An empty color becomes black only in attributes(), and an empty background means that none is
// set.
struct Style {
  bool bold = false;
  bool italic = false;
  std::optional<UIColor> color;
  std::optional<UIColor> background;
  std::optional<std::string> link;
};

class Builder {
 public:
  // Moves the text out, so the builder must not be used afterwards. A space still pending is never
  // added, which drops white space at the end of the document.
  std::shared_ptr<NSAttributedString> finish() { return std::move(text_); }

  // Handles the node and the siblings after it, and goes down through element(). A null node is
  // fine and adds nothing, as with an element without children. Comments and other node types are
  // passed over.
  void walk(xmlNode* node, Style style) {
    for (; node; node = node->next) {
      if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
        appendText(reinterpret_cast<const char*>(node->content ? node->content : BAD_CAST ""),
                   style);
      } else if (node->type == XML_ELEMENT_NODE) {
        element(node, style);
      }
    }
  }

 private:
  void element(xmlNode* node, Style style) {
    const std::string name = asciiLowercase(reinterpret_cast<const char*>(node->name));
    // Returning before the walk drops the whole subtree, not just the element's own text.
    if (name == "head" || name == "script" || name == "style" || name == "title") return;
    if (name == "br") {
      lineBreak(style, true);
      return;
    }
    if (name == "b" || name == "strong") style.bold = true;
    if (name == "i" || name == "em") style.italic = true;
    if (name == "a") {
      if (auto href = attribute(node, "href")) {
        style.link = *href;
        // Set before the colour attribute and the style are looked at, so that either of them,
        // here or on an inner element, can replace the blue.
        style.color = UIColor::colorWithRed(0, 0, 238 / 255.0);
      }
    }
    if (name == "font") {
      if (auto value = attribute(node, "color")) {
        if (auto color = parseColor(*value, true)) style.color = color;
      }
    }
    // Comes after the element's own meaning, so on <font color="red" style="color:blue"> the style
    // wins.
    if (auto css = attribute(node, "style")) applyStyle(*css, style);

    const bool block = isBlock(name);
    if (block) lineBreak(style, false);
    // The breaks around the children need no count of nesting: when </p></div> closes two blocks,
    // the first break sets atLineStart_ and the second adds nothing.
    walk(node->children, style);
    if (block) lineBreak(style, false);
  }

  static bool isBlock(const std::string& name) {
    static constexpr const char* kBlocks[] = {
        "p",       "div",    "li",     "ul", "ol",         "h1",  "h2",    "h3",
        "h4",      "h5",     "h6",     "tr", "blockquote", "pre", "table", "section",
        "article", "header", "footer", "dd", "dt",         "dl",  "hr"};
    return std::any_of(std::begin(kBlocks), std::end(kBlocks),
                       [&](const char* block) { return name == block; });
  }

  static std::optional<std::string> attribute(xmlNode* node, const char* name) {
    // xmlGetProp returns a copy that must be given back with xmlFree. Null means that the
    // attribute is missing; an empty value comes back as empty text.
    xmlChar* value = xmlGetProp(node, BAD_CAST name);
    if (!value) return std::nullopt;
    std::string text(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
  }

  static void applyStyle(std::string_view css, Style& style) {
    // Declarations are applied in order, so the last colour that can be parsed wins. One without a
    // colon is skipped, and a value such as url(...) leaves the style as it was.
    while (!css.empty()) {
      size_t end = css.find(';');
      std::string_view declaration = css.substr(0, end);
      size_t colon = declaration.find(':');
      if (colon != std::string_view::npos) {
        std::string property = asciiLowercase(trim(declaration.substr(0, colon)));
        std::string_view value = declaration.substr(colon + 1);
        if (property == "color") {
          if (auto color = parseColor(value, false)) style.color = color;
        } else if (property == "background-color" || property == "background") {
          if (auto color = parseColor(value, false)) style.background = color;
        }
      }
      if (end == std::string_view::npos) break;
      css.remove_prefix(end + 1);
    }
  }

  NSAttributes attributes(const Style& style) {
    const char* suffix =
        style.bold ? (style.italic ? "-BoldItalic" : "-Bold") : (style.italic ? "-Italic" : "");
    // Four fonts serve every text node; look each up once.
    std::shared_ptr<UIFont>& font = fonts_[style.bold][style.italic];
    if (!font) {
      font = UIFont::fontWithName(std::string(UIFont::kSystemFamily) + suffix,
                                  HTMLAttributedStringReader::kDefaultFontSize);
    }
    NSAttributes attributes;
    attributes.font = font;
    attributes.foregroundColor = style.color.value_or(UIColor::blackColor());
    attributes.backgroundColor = style.background;
    attributes.link = style.link;
    if (style.link) attributes.underlineStyle = 1;
    return attributes;
  }

  // Runs of white space show as one space, and none at the start or end of
  // a line; a space between two texts takes the attributes of the first.
  void appendText(std::string_view text, const Style& style) {
    std::string run;
    bool space = false;
    for (char c : text) {
      // Only these ASCII bytes collapse. A no-break space is C2 A0 in UTF-8 and passes through, as
      // do the other multi-byte characters.
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
        space = true;
        continue;
      }
      if (space) {
        // White space inside the node joins the run at once. At its start the space is held back,
        // because it depends on the text before; one already pending from an earlier node is kept,
        // so "a <b> b</b>" gets a single space.
        if (!run.empty()) {
          run += ' ';
        } else if (!atLineStart_ && !pendingSpace_) {
          pendingSpace_ = attributes(style);
        }
        space = false;
      }
      run += c;
    }
    if (!run.empty()) emit(run, style);
    // White space at the end waits as well, since only the next text or break shows whether it is
    // visible.
    if (space && !atLineStart_ && !pendingSpace_) pendingSpace_ = attributes(style);
  }

  void emit(const std::string& piece, const Style& style) {
    if (pendingSpace_) {
      add(" ", *pendingSpace_);
      pendingSpace_.reset();
    }
    add(piece, attributes(style));
    atLineStart_ = false;
  }

  // <br> always breaks; the edges of blocks break only after text.
  void lineBreak(const Style& style, bool always) {
    // Dropped before the early return, so "a <br>b" gives "a", a line break and "b" with no space
    // before the break.
    pendingSpace_.reset();
    if (!always && atLineStart_) return;
    add("\n", attributes(style));
    atLineStart_ = true;
  }

  // Appending merges a run with equal attributes into the last one.
  void add(const std::string& text, const NSAttributes& attributes) {
    text_->appendAttributedString(NSAttributedString(text, attributes));
  }

  std::shared_ptr<NSMutableAttributedString> text_ = std::make_shared<NSMutableAttributedString>();
  std::shared_ptr<UIFont> fonts_[2][2];
  // True at the start, so the first block adds no break in front and leading white space
  // disappears.
  bool atLineStart_ = true;
  // The attributes are those in force where the space was found, not those of the text that later
  // brings it out.
  std::optional<NSAttributes> pendingSpace_;
};

}  // namespace

std::shared_ptr<NSAttributedString> HTMLAttributedStringReader::read(std::string_view html) {
  // htmlReadMemory takes its size as an int, and the 6 leaves room for the "<body>" put in front
  // below.
  if (!isValidUTF8(html) || html.size() > size_t(std::numeric_limits<int>::max() - 6))
    return nullptr;
  if (html.empty()) return NSAttributedString::make("");
  // Inside an open body libxml2 does not wrap leading text in a paragraph of
  // its own making, which would end the text with a line break the document
  // never asked for. A document's own <html>, <head> and <body> tags are
  // then passed over as misplaced; what the head holds is not shown anyway.
  std::string source = "<body>";
  source += html;
  htmlDocPtr document =
      htmlReadMemory(source.data(), static_cast<int>(source.size()), nullptr, "UTF-8",
                     HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING);
  if (!document) return nullptr;
  Builder builder;
  builder.walk(xmlDocGetRootElement(document), Style{});
  // The tree can go now, as the builder has copied the text and attribute values it needs.
  xmlFreeDoc(document);
  return builder.finish();
}

}  // namespace platform
