/*
 * Converts notes between their stored HTML, the editor page and the paths and scripts that go with
 * them. An incoming note is parsed with libxml2 and rewritten from an allow-list, then its body
 * and image counter are put into the bundled page. Other functions derive server and device paths
 * from a parent folder and a note name, and write or read the text references that tie an image id
 * to a file. No state is kept between calls apart from constant tables, so results depend on the
 * arguments, the app's directories and files on disk.
 */
#include "notes/note/QKNoteDocument.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "files/model/QKFileListModel.h"
#include "foundation/values/QKHTMLText.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/NSBundle.h"

namespace fs = std::filesystem;

namespace {

std::string noteText(const std::optional<std::string>& text) { return text.value_or(""); }

// The components of a server path; none when one climbs or holds a NUL.
std::optional<std::vector<std::string>> noteComponents(std::string_view path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string part(path.substr(start, end - start));
    if (part.find('\0') != std::string::npos || part == "..") return std::nullopt;
    if (!part.empty() && part != ".") parts.push_back(std::move(part));
    start = end + 1;
  }
  return parts;
}

// The list's separators and "%" itself, so a value reads back whole.
std::string encodedReferenceValue(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The unsigned type matters: as signed chars, UTF-8 bytes could be negative, pass the test for
  // control characters and index outside the hex table.
  for (unsigned char c : value) {
    if (c == '%' || c == '&' || c == '=' || c == ':' || c == '|' || c < 0x20) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes in a single pass, so "%253A" becomes "%3A" and not ":". A "%" without two hex digits
// after it is kept as it stands, as in "50%".
std::string decodedReferenceValue(std::string_view value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '%' && i + 2 < value.size()) {
      const int hi = hexDigit(value[i + 1]);
      const int lo = hexDigit(value[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += value[i];
  }
  return out;
}

// Keeps empty parts: "a||b" gives three, and empty text gives one. The parts are views into the
// caller's text, which must outlive them.
std::vector<std::string_view> splitNoteText(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    const size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return parts;
}

// The allow-list of a note's body ---------------------------------------------

const std::set<std::string>& allowedNoteTags() {
  static const std::set<std::string> tags = {
      "p",  "div", "span", "br", "b",  "strong", "i",  "em", "u",  "s",  "strike", "font", "ol", "ul", "li",
      "h1", "h2",  "h3",   "h4", "h5", "h6",     "blockquote", "pre", "code", "sub", "sup", "hr", "img", "a"};
  return tags;
}

// Elements dropped with everything inside them.
const std::set<std::string>& droppedNoteTags() {
  static const std::set<std::string> tags = {"script", "style",    "iframe", "object", "embed", "form",
                                             "input",  "textarea", "button", "select", "frame", "frameset",
                                             "applet", "link",     "meta",   "base",   "svg",   "math",
                                             "template", "noscript", "title", "head"};
  return tags;
}

// The font and img branches return before the style test, so those two tags never keep a style. An
// id survives on img alone, and names not listed here, event handlers among them, are left out.
bool allowedNoteAttribute(const std::string& tag, const std::string& name) {
  if (name == "align" || name == "dir") return true;
  if (tag == "font") return name == "color" || name == "size" || name == "face";
  if (tag == "img") return name == "id" || name == "src" || name == "data-vantor-src" || name == "alt" ||
                           name == "width" || name == "height";
  if (name == "style") return true;
  return false;
}

// An image source the page may show: one of its own placeholders or a
// path without a scheme (a downloaded copy on the device).
bool allowedNoteImageSource(const std::string& value) {
  const size_t colon = value.find(':');
  if (colon == std::string::npos) return true;
  const size_t slash = value.find('/');
  return slash != std::string::npos && slash < colon;
}

// Inline styles that can fetch or run something are dropped whole.
bool safeNoteStyle(std::string value) {
  for (auto& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return value.find("url(") == std::string::npos && value.find("expression") == std::string::npos &&
         value.find("javascript") == std::string::npos && value.find("@import") == std::string::npos &&
         value.find('\\') == std::string::npos;
}

std::string lowerNoteName(const xmlChar* name) {
  std::string text = name ? reinterpret_cast<const char*>(name) : "";
  for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// libxml2 returns an allocated copy, which must be freed here after being copied into the string.
// An attribute without a value reads as empty text.
std::string attributeValue(xmlAttrPtr attribute) {
  xmlChar* value = xmlNodeListGetString(attribute->doc, attribute->children, 1);
  std::string text = value ? reinterpret_cast<const char*>(value) : "";
  xmlFree(value);
  return text;
}

void writeSanitizedNode(xmlNodePtr node, std::string& out);

void writeSanitizedChildren(xmlNodePtr node, std::string& out) {
  for (xmlNodePtr child = node ? node->children : nullptr; child; child = child->next) {
    writeSanitizedNode(child, out);
  }
}

void writeSanitizedNode(xmlNodePtr node, std::string& out) {
  if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
    // The parser has already decoded entities, so text must be escaped again. Stored "&lt;b&gt;"
    // arrives as "<b>" and would otherwise come out as markup.
    out += qk_escapedHTMLText(node->content ? reinterpret_cast<const char*>(node->content) : "");
    return;
  }
  // Comments, processing instructions and other node kinds vanish here.
  if (node->type != XML_ELEMENT_NODE) return;
  const std::string tag = lowerNoteName(node->name);
  // Must come before the unknown-tag case below, which would unwrap a script or style element and
  // print its content as text.
  if (droppedNoteTags().count(tag)) return;
  if (!allowedNoteTags().count(tag)) {
    // Unknown wrappers (html, body, anything new) keep their content only.
    writeSanitizedChildren(node, out);
    return;
  }
  if (tag == "a") {
    // A link's text stays; its address never reaches the page.
    writeSanitizedChildren(node, out);
    return;
  }
  out += "<" + tag;
  for (xmlAttrPtr attribute = node->properties; attribute; attribute = attribute->next) {
    const std::string name = lowerNoteName(attribute->name);
    if (!allowedNoteAttribute(tag, name)) continue;
    const std::string value = attributeValue(attribute);
    if (name == "src" && !allowedNoteImageSource(value)) continue;
    if (name == "style" && !safeNoteStyle(value)) continue;
    out += " " + name + "=\"" + qk_escapedHTMLText(value) + "\"";
  }
  out += ">";
  // These elements have no content in HTML, so they get no closing tag.
  if (tag == "br" || tag == "hr" || tag == "img") return;
  writeSanitizedChildren(node, out);
  out += "</" + tag + ">";
}

// Searches depth first in document order, through the given node, its later siblings and their
// descendants. With duplicate ids the first one wins.
xmlNodePtr findNoteElement(xmlNodePtr node, const char* id) {
  for (; node; node = node->next) {
    if (node->type == XML_ELEMENT_NODE) {
      xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>("id"));
      const bool match = value && std::string(reinterpret_cast<const char*>(value)) == id;
      xmlFree(value);
      if (match) return node;
      if (auto found = findNoteElement(node->children, id)) return found;
    }
  }
  return nullptr;
}

xmlNodePtr findNoteBody(xmlNodePtr node) {
  for (; node; node = node->next) {
    if (node->type == XML_ELEMENT_NODE && lowerNoteName(node->name) == "body") return node;
    if (auto found = findNoteBody(node->children)) return found;
  }
  return nullptr;
}

struct NoteDocFree {
  void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
};

constexpr const char* kEditorId = "editor";
// The counter is read from the note's editor element and written into the page under this same
// name, so both sides depend on the spelling.
constexpr const char* kCounterAttribute = "data-next-image-suffix";
constexpr const char* kEditorMarker = "<!--note-->";

}  // namespace

// Builds Documents/File, then the path type, then the server path. The type may be empty or one
// component; more than one gives no path.
std::optional<std::string> QKNoteDocument::localFilePath(const std::optional<std::string>& pathType,
                                                         const std::optional<std::string>& serverPath) {
  auto type = noteComponents(noteText(pathType));
  auto parts = noteComponents(noteText(serverPath));
  if (!type || !parts || type->size() > 1) return std::nullopt;
  fs::path path = platform::AppDirectories::home() / "Documents" / "File";
  for (const auto& part : *type) path /= part;
  // Components are never empty and hold no slash. Appending an absolute path with this operator
  // would discard everything before it.
  for (const auto& part : *parts) path /= part;
  return path.string();
}

// Leaves exactly one slash at the join: "/a/" and "/b" give "/a/b". An empty folder gives "/b",
// and two empty inputs give "/".
std::string QKNoteDocument::joinedServerPath(const std::optional<std::string>& folder, const std::string& name) {
  std::string base = noteText(folder);
  while (!base.empty() && base.back() == '/') base.pop_back();
  std::string tail = name;
  while (!tail.empty() && tail.front() == '/') tail.erase(tail.begin());
  if (tail.empty()) return base.empty() ? "/" : base;
  return base + "/" + tail;
}

std::string QKNoteDocument::noteFileName(const std::string& noteName) {
  return noteName + "." + kNoteExtension;
}

// Takes the last component without its final extension: "x/trip.v2.txt" gives "trip.v2". A leading
// dot isn't taken for an extension, so ".txt" stays whole.
std::string QKNoteDocument::bareNoteName(const std::string& noteName) {
  std::string last = noteName;
  while (!last.empty() && last.back() == '/') last.pop_back();
  if (auto slash = last.rfind('/'); slash != std::string::npos) last = last.substr(slash + 1);
  if (auto dot = last.rfind('.'); dot != std::string::npos && dot > 0) last = last.substr(0, dot);
  return last;
}

// The model's fileName is used as the path when it isn't empty, and filePath is only the fallback.
// Every remote folder below is built on this choice.
std::string QKNoteDocument::parentPath(const File& parent) {
  if (!parent) return "";
  return noteText(parent->fileName).empty() ? noteText(parent->filePath) : noteText(parent->fileName);
}

std::string QKNoteDocument::remoteImagesFolder(const File& parent) {
  return joinedServerPath(parentPath(parent), kImagesFolderName);
}

// Each note gets its own folder inside the shared images folder, named after the bare note name.
// Notes in one parent that differ only in extension therefore share it.
std::string QKNoteDocument::remoteNoteImagesFolder(const File& parent, const std::string& noteName) {
  return remoteImagesFolder(parent) + "/" + bareNoteName(noteName) + "." + kImagesFolderName;
}

std::string QKNoteDocument::remoteImagePath(const File& parent, const std::string& noteName,
                                            const std::string& imageName) {
  return joinedServerPath(remoteNoteImagesFolder(parent, noteName), imageName);
}

// Mirrors the server path under the local root, with the parent's path type. Without a parent the
// type is empty, and a ".." component gives no result.
std::optional<std::string> QKNoteDocument::localImagePath(const File& parent, const std::string& noteName,
                                                          const std::string& imageName) {
  return localFilePath(parent ? parent->pathType : std::nullopt, remoteImagePath(parent, noteName, imageName));
}

std::string QKNoteDocument::localCameraImagesFolder() {
  return (platform::AppDirectories::home() / "Documents" / "image" / kImagesFolderName).string();
}

// Writes the fields in a fixed order and encodes the file's values, so "&", "=", ":" and "|"
// inside them can't be read as separators. A null file still yields every key, with empty values
// for those taken from it.
std::string QKNoteDocument::imageReference(const File& file) {
  auto value = [&](const std::optional<std::string>& text) { return encodedReferenceValue(noteText(text)); };
  std::string path = file ? joinedServerPath("", noteText(file->filePath)) : "";
  // Joining an empty path gives "/", which would name the root, so it is cleared again.
  if (!file || noteText(file->filePath).empty()) path.clear();
  return "type=pic&root=datahalvex&path=" + encodedReferenceValue(path) +
         "&path_type=" + value(file ? file->pathType : std::nullopt) +
         "&neid=" + value(file ? file->neid : std::nullopt) +
         "&from=" + encodedReferenceValue(file ? std::string(file->from) : std::string()) +
         "&prefix_neid=" + value(file ? file->prefix_neid : std::nullopt) +
         "&hash=" + value(file ? file->filehash : std::nullopt) +
         "&rev=" + value(file ? file->fileVersion : std::nullopt);
}

// Splits before decoding, so an encoded "&" or "=" stays part of its value. Only the text between
// the first and second "=" is kept: "a=b=c" gives a the value b. A repeated key takes its last
// value.
Json QKNoteDocument::referenceFields(std::string_view reference) {
  Json fields = Json::object();
  for (auto pair : splitNoteText(reference, '&')) {
    if (pair.empty()) continue;
    const auto parts = splitNoteText(pair, '=');
    if (parts.size() < 2 || parts[0].empty()) continue;
    fields[decodedReferenceValue(parts[0])] = decodedReferenceValue(parts[1]);
  }
  return fields;
}

// Reads items of the form id:reference separated by "|". From "x1:path=/a&neid=7" comes a record
// under x1 with that path and neid. Items without an id, with a reference under two characters, or
// for which no model is made are skipped, and a repeated id keeps the last record.
QKNoteDocument::ImageMap QKNoteDocument::imagesFromList(std::string_view list) {
  ImageMap images;
  for (auto item : splitNoteText(list, '|')) {
    if (item.empty()) continue;
    const size_t colon = item.find(':');
    if (colon == std::string_view::npos || colon == 0) continue;
    std::string_view reference = item.substr(colon + 1);
    // Anything after a second colon is ignored; colons belonging to a value were encoded as "%3A".
    if (auto next = reference.find(':'); next != std::string_view::npos) reference = reference.substr(0, next);
    if (reference.size() < 2) continue;
    // A reference names its picture and nothing more: rights come from the
    // server's reply, never from the note's text.
    Json fields = Json::object();
    const Json written = referenceFields(reference);
    // Keys outside this list, such as type and root, are not passed on to the model.
    for (const char* key : {"path", "path_type", "neid", "from", "prefix_neid", "hash", "rev"}) {
      if (written.contains(key)) fields[key] = written[key];
    }
    auto record = QKFileListModel::fileListModelWithDictionary(fields);
    if (!record) continue;
    images[std::string(item.substr(0, colon))] = record;
  }
  return images;
}

std::string QKNoteDocument::imageId(int64_t number) { return kImageIdPrefix + std::to_string(number); }

// Skips leading space, takes one sign and stops at the first non-digit: " -3px" gives -3, and text
// without digits gives 0.
int64_t QKNoteDocument::leadingInteger(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  int64_t value = 0;
  bool any = false;
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
    any = true;
    // Stops before another digit could overflow, since the largest value let through still fits
    // after times ten plus nine. A longer number thus yields its leading digits and never wraps.
    if (value > (INT64_MAX - 9) / 10) break;
    value = value * 10 + (text[at++] - '0');
  }
  if (!any) return 0;
  return negative ? -value : value;
}

// Returns the id of the entry carrying this task id. With no match, or no task id, the id is made
// from lastNumber, so a result doesn't prove that the image is in the map.
std::string QKNoteDocument::imageIdWithTaskId(const ImageMap& images, const std::optional<std::string>& taskId,
                                              int64_t lastNumber) {
  for (const auto& [id, file] : images) {
    if (file && taskId && file->fileTaskId == taskId) return id;
  }
  return imageId(lastNumber);
}

std::string QKNoteDocument::imageIdWithFileModel(const ImageMap& images, const File& file, int64_t lastNumber) {
  if (file && file->neid) {
    for (const auto& [id, entry] : images) {
      // Both neid and hash must agree; an entry with the same neid but another hash is passed
      // over.
      if (entry && entry->neid == file->neid && entry->filehash == file->filehash) return id;
    }
  }
  return imageId(lastNumber);
}

// Yields a quoted JavaScript literal: it's becomes 'it\'s'. Raw line breaks would end the literal
// early, and encoding "<" keeps a closing script tag from appearing in the text.
std::string QKNoteDocument::scriptString(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\'': out += "\\'"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '<': out += "\\x3C"; break;
      default: out += c;
    }
  }
  return out + "'";
}

std::string QKNoteDocument::setNextImageSuffixScript(int64_t number) {
  return "RE.setNextimagesuffix(" + std::to_string(number) + ")";
}

std::string QKNoteDocument::insertImageScript(const std::string& imageId) {
  return "RE.insertImage1('" + imageId + "','" + kLoadingImageName + "','','')";
}

// An empty id gives no script at all, while a missing path or reference is sent as an empty
// string.
std::optional<std::string> QKNoteDocument::updateImageScript(const std::string& imageId,
                                                             const std::optional<std::string>& path,
                                                             const std::optional<std::string>& reference) {
  if (imageId.empty()) return std::nullopt;
  return "RE.updateImage(" + scriptString(imageId) + "," + scriptString(noteText(path)) + "," +
         scriptString(noteText(reference)) + ")";
}

std::optional<std::string> QKNoteDocument::editorPage() {
  auto path = platform::NSBundle::mainBundle()->pathForResource(kPageResourceName, kPageResourceType, "notes");
  if (!path) return std::nullopt;
  // Binary mode passes the page's bytes through unchanged.
  std::ifstream in(*path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

QKNoteDocument::SanitizedNote QKNoteDocument::sanitizedNote(std::string_view noteHTML) {
  SanitizedNote note;
  // The parser takes its length as an int, so longer input must be turned away before the cast.
  // The result is then an untouched SanitizedNote, the same as for text that can't be parsed.
  if (noteHTML.empty() || noteHTML.size() > size_t(INT32_MAX)) return note;
  std::unique_ptr<xmlDoc, NoteDocFree> doc(
      htmlReadMemory(noteHTML.data(), static_cast<int>(noteHTML.size()), nullptr, "UTF-8",
                     HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING));
  if (!doc) return note;
  xmlNodePtr top = doc->children;
  xmlNodePtr editor = findNoteElement(top, kEditorId);
  if (editor) {
    xmlChar* counter = xmlGetProp(editor, reinterpret_cast<const xmlChar*>(kCounterAttribute));
    // A negative counter becomes 0, and so does one without digits.
    if (counter) note.nextImageSuffix = std::max<int64_t>(0, leadingInteger(reinterpret_cast<const char*>(counter)));
    xmlFree(counter);
    // Only the children are written, so the editor element's own tag and attributes don't end up
    // inside the body.
    writeSanitizedChildren(editor, note.body);
  } else if (xmlNodePtr body = findNoteBody(top)) {
    writeSanitizedChildren(body, note.body);
  } else {
    // With neither an editor element nor a body, the top-level nodes are written one after
    // another.
    for (xmlNodePtr node = top; node; node = node->next) writeSanitizedNode(node, note.body);
  }
  return note;
}

// Replaces the first zero counter and the first marker; a page lacking either is left unchanged at
// that point. The counter goes first, while the result still holds only the page's own text, so
// the search can't match inside the note.
std::string QKNoteDocument::pageWithBody(const std::string& page, const SanitizedNote& note) {
  std::string result = page;
  const std::string counter = std::string(kCounterAttribute) + "=\"0\"";
  if (auto at = result.find(counter); at != std::string::npos) {
    result.replace(at, counter.size(),
                   std::string(kCounterAttribute) + "=\"" + std::to_string(note.nextImageSuffix) + "\"");
  }
  if (auto at = result.find(kEditorMarker); at != std::string::npos) {
    result.replace(at, std::string_view(kEditorMarker).size(), note.body);
  }
  return result;
}

std::optional<std::string> QKNoteDocument::pageWithNote(std::string_view noteHTML) {
  auto page = editorPage();
  if (!page) return std::nullopt;
  return pageWithBody(*page, sanitizedNote(noteHTML));
}

// Tries photo.jpg, then photo-1.jpg, photo-2.jpg and so on. No file is created, so the caller has
// to write one before asking again, or it gets the same name.
std::string QKNoteDocument::uniqueImageName(const std::string& folder, const std::string& stem,
                                            const std::string& ext) {
  std::error_code error;
  std::string name = stem + "." + ext;
  // With the error code argument a failed check doesn't throw; it counts as not existing and ends
  // the loop.
  for (int n = 1; fs::exists(fs::path(folder) / name, error); ++n) {
    name = stem + "-" + std::to_string(n) + "." + ext;
  }
  return name;
}
