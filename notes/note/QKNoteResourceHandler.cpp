/*
 * Turns an address asked for by the editor page into a local file and answers with its bytes and
 * MIME type. webViewStartURLSchemeTask relies on filePathForURL, which decodes the path, checks
 * its components and then tries three places in order: the note's image folder, the files handed
 * over through allowImageFile, and the page's own folder. Comparisons are made on canonical paths,
 * so a link counts as the file it leads to. No result at any step means the request gets no
 * answer.
 */
#include "notes/note/QKNoteResourceHandler.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <system_error>

#include "notes/note/QKNoteDocument.h"
#include "platform/foundation/NSBundle.h"

namespace {

namespace fs = std::filesystem;

// The path of the address, decoded; none for a bad escape or a NUL.
std::optional<std::string> decodedNoteResourcePath(const std::string& encoded) {
  std::string out;
  for (size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] != '%') {
      out += encoded[i];
      continue;
    }
    // An escape needs two hex digits after the sign, so "%4" at the end or "%zz" refuses the whole
    // path. The check also keeps stoi below from throwing.
    if (i + 2 >= encoded.size() || !std::isxdigit(static_cast<unsigned char>(encoded[i + 1])) ||
        !std::isxdigit(static_cast<unsigned char>(encoded[i + 2])))
      return std::nullopt;
    // Decoding happens once: "%2e" becomes ".", while "%252e" becomes the literal text "%2e".
    out += static_cast<char>(std::stoi(encoded.substr(i + 1, 2), nullptr, 16));
    i += 2;
  }
  if (out.find('\0') != std::string::npos) return std::nullopt;
  return out;
}

// Whether no component of the path climbs or stands still ("..", ".").
bool plainNoteResourcePath(const std::string& path) {
  size_t start = 0;
  while (start <= path.size()) {
    // Without a further slash find gives npos, which min cuts to the path's length; start then
    // passes the end and the loop stops. "/a/../b" yields "", "a" and "..", and is refused at the
    // third part.
    const size_t end = std::min(path.find('/', start), path.size());
    const std::string part = path.substr(start, end - start);
    if (part == ".." || part == "." || part.find('\\') != std::string::npos) return false;
    start = end + 1;
  }
  return true;
}

// The real file, links followed, when it is a regular file inside the folder.
std::optional<std::string> noteResourceInside(const fs::path& file, const fs::path& folder) {
  std::error_code error;
  // canonical fails for a path that does not exist, so an absent file ends here too.
  const fs::path real = fs::canonical(file, error);
  if (error || !fs::is_regular_file(real, error)) return std::nullopt;
  const fs::path root = fs::canonical(folder, error);
  if (error) return std::nullopt;
  // The paths are compared component by component, not as text: with the root "/x/notes",
  // "/x/notes2/a.png" differs at the second name and is refused, though its text begins the same
  // way.
  if (std::mismatch(root.begin(), root.end(), real.begin(), real.end()).first != root.end()) return std::nullopt;
  return real.string();
}

// The type follows the extension alone, in any letter case: "A.PNG" gives "image/png". An unlisted
// or absent extension falls back to plain bytes.
std::string noteResourceMIMEType(const std::string& path) {
  static const std::map<std::string, std::string> types{
      {".html", "text/html"}, {".js", "text/javascript"}, {".css", "text/css"}, {".gif", "image/gif"},
      {".png", "image/png"},  {".jpg", "image/jpeg"},     {".jpeg", "image/jpeg"}, {".webp", "image/webp"},
      {".bmp", "image/bmp"}};
  std::string extension = fs::path(path).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  auto found = types.find(extension);
  return found == types.end() ? "application/octet-stream" : found->second;
}

}  // namespace

// The images folder is kept as a function and asked again on each look-up, so a note that gets its
// folder later needs no new handler.
QKNoteResourceHandler::QKNoteResourceHandler(std::optional<std::string> pageFolder,
                                             std::function<std::optional<std::string>()> imagesFolder)
    : pageFolder_(std::move(pageFolder)), imagesFolder_(std::move(imagesFolder)) {}

std::optional<std::string> QKNoteResourceHandler::editorPageFolder() {
  auto page = platform::NSBundle::mainBundle()->pathForResource(QKNoteDocument::kPageResourceName,
                                                                QKNoteDocument::kPageResourceType, "notes");
  if (!page) return std::nullopt;
  return fs::path(*page).parent_path().string();
}

// The file must already exist when it is handed over, since canonical fails otherwise and nothing
// is recorded. The canonical form is stored because filePathForURL looks it up in that form.
void QKNoteResourceHandler::allowImageFile(const std::string& path) {
  std::error_code error;
  const fs::path real = fs::canonical(path, error);
  if (!error) allowedFiles_.insert(real.string());
}

std::optional<std::string> QKNoteResourceHandler::filePathForURL(const platform::NSURL& url) const {
  std::string scheme = url.scheme();
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // The scheme is compared in lower case, but the host must match exactly; an address without a
  // host is refused.
  if (scheme != kScheme || url.host().value_or("") != kPageHost) return std::nullopt;
  auto path = decodedNoteResourcePath(url.percentEncodedPath());
  // The components are checked after decoding, so an escaped ".." is caught as well. A bare "/"
  // names no file and is refused by the length.
  if (!path || path->size() < 2 || path->front() != '/' || !plainNoteResourcePath(*path)) return std::nullopt;
  // A picture at its absolute local path, as the page was told to show it.
  if (auto folder = imagesFolder_ ? imagesFolder_() : std::nullopt) {
    // A miss is not final: "/editor.js" is first tried as an absolute path here and goes on to the
    // page's folder below.
    if (auto inside = noteResourceInside(*path, *folder)) return inside;
  }
  std::error_code error;
  const fs::path real = fs::canonical(*path, error);
  if (!error && allowedFiles_.count(real.string()) && fs::is_regular_file(real, error)) return real.string();
  // Else one of the page's own files, by its name relative to the page.
  if (!pageFolder_) return std::nullopt;
  // The leading slash has to go, because joining an absolute path to a folder would drop the
  // folder.
  return noteResourceInside(fs::path(*pageFolder_) / path->substr(1), *pageFolder_);
}

std::optional<platform::WKURLSchemeResponse> QKNoteResourceHandler::webViewStartURLSchemeTask(
    platform::WKWebView&, const platform::NSURL& url) {
  auto path = filePathForURL(url);
  if (!path) return std::nullopt;
  // The path is the canonical one, so for a link the type below comes from the target's extension.
  std::ifstream in(*path, std::ios::binary);
  if (!in) return std::nullopt;
  platform::WKURLSchemeResponse answer;
  answer.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  answer.MIMEType = noteResourceMIMEType(*path);
  return answer;
}
