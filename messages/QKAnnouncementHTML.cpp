/*
 * Parses markup into a libxml2 tree and writes a new string from it, so the output holds tags and
 * attributes this code wrote itself and not copied source. qk_announcementSafeBody() checks the
 * input, parses it, finds the body and hands its children to writeNode() and writeChildren(),
 * which call each other down the tree and append to one shared string. Names are lowered before
 * they are looked up, since the lists are in lower case, and text and attribute values pass
 * through qk_announcementEscapedText() on the way out.
 */
#include "messages/QKAnnouncementHTML.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>

namespace announcement_html {
namespace {

constexpr std::array<std::string_view, 32> kAllowedElements = {
    "p",  "br", "b",   "strong", "i",     "em", "u",  "s",  "strike", "span", "div",
    "ul", "ol", "li",  "h1",     "h2",    "h3", "h4", "h5", "h6",     "a",    "img",
    "hr", "blockquote", "pre",   "code",  "table", "thead", "tbody", "tr", "td", "th"};
// Dropped with everything inside them.
constexpr std::array<std::string_view, 14> kDroppedElements = {
    "script", "style",  "iframe", "frame",    "frameset", "object", "embed",
    "applet", "noscript", "template", "svg", "math", "head", "title"};
// Written as a start tag alone: no children and no end tag. The img element is treated the same
// way in writeNode(), after its own check for an address.
constexpr std::array<std::string_view, 2> kVoidElements = {"br", "hr"};

template <size_t N>
bool listed(const std::array<std::string_view, N>& list, std::string_view name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

std::string lowered(std::string_view text) {
  std::string out(text);
  // Passing a negative char to tolower is undefined, so bytes from 0x80 up go through unsigned
  // char first.
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Reads the sequence length from the lead byte, then checks that the bytes after it are
// continuation bytes. For C3 A9, C3 shifted by 5 is 6, so one more byte is due, and A9 shifted by
// 6 is 2, which passes. A continuation byte in the lead position matches no case and fails.
bool validUTF8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    size_t extra = 0;
    if (c < 0x80)
      extra = 0;
    else if ((c >> 5) == 0x6)
      extra = 1;
    else if ((c >> 4) == 0xE)
      extra = 2;
    else if ((c >> 3) == 0x1E)
      extra = 3;
    else
      return false;
    // A sequence cut off by the end of the text fails here, before the loop below could read past
    // it.
    if (i + extra >= text.size()) return false;
    for (size_t k = 1; k <= extra; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2) return false;
    }
    i += extra + 1;
  }
  return true;
}

// An address the page may follow or load: no script or other scheme that
// runs or reads something on the device. Leading spaces and control
// characters are what browsers skip too.
bool allowedAddress(std::string_view value, bool image) {
  size_t start = 0;
  while (start < value.size() && static_cast<unsigned char>(value[start]) <= 0x20) ++start;
  // Schemes are matched in any letter case. An address with none of the listed prefixes is
  // refused, which includes relative ones such as images/a.png.
  const std::string address = lowered(value.substr(start));
  if (address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0) return true;
  if (!image && address.rfind("mailto:", 0) == 0) return true;
  return image && address.rfind("data:image/", 0) == 0 && address.find("svg") == std::string::npos;
}

bool allowedAttribute(const std::string& element, const std::string& name) {
  if (name == "title" || name == "align") return true;
  if (element == "a") return name == "href";
  if (element == "img") return name == "src" || name == "alt" || name == "width" || name == "height";
  if (element == "td" || element == "th") return name == "colspan" || name == "rowspan";
  return false;
}

std::string textOf(const xmlChar* text) {
  return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

void writeNode(xmlNodePtr node, std::string& out, int depth);

void writeChildren(xmlNodePtr node, std::string& out, int depth) {
  for (xmlNodePtr child = node->children; child; child = child->next) writeNode(child, out, depth + 1);
}

void writeNode(xmlNodePtr node, std::string& out, int depth) {
  // Deeply nested markup is cut rather than followed without end.
  if (depth > 200) return;
  if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
    out += qk_announcementEscapedText(textOf(node->content));
    return;
  }
  if (node->type != XML_ELEMENT_NODE) return;
  const std::string name = lowered(textOf(node->name));
  if (listed(kDroppedElements, name)) return;
  // The element's own tags are left out but its children are still visited, so a form holding a
  // bold word yields the bold word. The dropped list has to be tested first, or the text of a
  // script would come out here as plain text.
  if (!listed(kAllowedElements, name)) return writeChildren(node, out, depth);
  std::string attributes;
  for (xmlAttrPtr attribute = node->properties; attribute; attribute = attribute->next) {
    const std::string key = lowered(textOf(attribute->name));
    if (!allowedAttribute(name, key)) continue;
    // The parser has already decoded entities, so the address check sees the real characters and a
    // scheme spelled with character references is still recognised. The returned string belongs to
    // the caller and is freed once copied.
    xmlChar* raw = xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(attribute));
    const std::string value = textOf(raw);
    xmlFree(raw);
    if ((key == "href" || key == "src") && !allowedAddress(value, key == "src")) continue;
    attributes += " " + key + "=\"" + qk_announcementEscapedText(value) + "\"";
  }
  // An image without an address that may load shows nothing: leave it out.
  if (name == "img" && attributes.find(" src=") == std::string::npos) return;
  out += "<" + name + attributes + ">";
  if (name == "img" || listed(kVoidElements, name)) return;
  writeChildren(node, out, depth);
  out += "</" + name + ">";
}

// Searches depth first and returns the first body element. A null node, as from a document without
// a root, gives null.
xmlNodePtr findBody(xmlNodePtr node) {
  for (; node; node = node->next) {
    if (node->type == XML_ELEMENT_NODE && lowered(textOf(node->name)) == "body") return node;
    if (auto found = findBody(node->children)) return found;
  }
  return nullptr;
}

}  // namespace
}  // namespace announcement_html

// One pass over the input, so the ampersands it adds are not escaped again. It expects decoded
// text: an entity already in the input would have its ampersand escaped and show up literally.
// Quotes are covered so that the result also fits inside a quoted attribute.
std::string qk_announcementEscapedText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string qk_announcementSafeBody(std::string_view html) {
  using namespace announcement_html;
  // The parser takes its length as an int; the margin of 16 leaves room for the six characters of
  // the body tag put in front.
  if (html.empty() || !validUTF8(html) || html.size() > size_t(INT_MAX - 16)) return "";
  std::string source = "<body>";
  source += html;
  htmlDocPtr document = htmlReadMemory(source.data(), static_cast<int>(source.size()), nullptr, "UTF-8",
                                       HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING);
  if (!document) return "";
  std::string out;
  if (xmlNodePtr body = findBody(xmlDocGetRootElement(document))) writeChildren(body, out, 0);
  // Frees the whole tree, nodes included; out holds its own copies of the text.
  xmlFreeDoc(document);
  return out;
}
