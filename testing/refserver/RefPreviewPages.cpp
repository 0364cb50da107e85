#include "testing/refserver/RefPreviewPages.h"

#include <httplib.h>

#include <nlohmann/json.hpp>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <sstream>

#include "testing/refserver/RefEndpointsFiles.h"
#include "testing/refserver/RefEndpointsListing.h"
#include "testing/refserver/RefEndpointsMedia.h"
#include "testing/refserver/RefPreviewContent.h"
#include "testing/refserver/RefServer.h"
#include "testing/refserver/RefText.h"
#include "testing/refserver/RefWebPages.h"

namespace qktest {

namespace {

std::optional<std::string> pagePathOfNeid(const RefServer& server, const std::string& neid) {
  if (neid.empty()) return std::nullopt;
  const nlohmann::json files = server.state("files");
  if (!files.is_object()) return std::nullopt;
  for (const auto& [path, file] : files.items()) {
    if (file.value("neid", "") == neid) return path;
  }
  return std::nullopt;
}

std::string pageFileName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// Whether the request came with the session's id cookie.
std::string pageSessionSeen(const httplib::Request& request) {
  return request.get_header_value("Cookie").find("X-VANTOR-SESS-ID=") != std::string::npos ? "yes" : "no";
}

void writePage(httplib::Response& response, const std::string& title, const std::string& body) {
  response.set_content("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + refHTMLEscaped(title) +
                           "</title></head><body>" + body + "</body></html>",
                       "text/html; charset=utf-8");
}

void pageNoSuchFile(httplib::Response& response) {
  response.status = 404;
  writePage(response, "No such file", "<h1>No such file</h1>");
}

// The neid at the end of the path after the prefix.
std::string pathTail(const httplib::Request& request, const std::string& prefix) {
  return request.path.size() > prefix.size() ? request.path.substr(prefix.size()) : std::string();
}

// A file the demo's viewer shows: one of the tree (by neid) or an entry of
// an archive (by its preview key).
struct DemoViewedFile {
  std::string name;
  std::string bytes;
  std::optional<std::string> neid;  // of a file of the tree
  std::string nsid;
};

std::optional<DemoViewedFile> demoViewedFile(const RefServer& server, const std::string& key) {
  if (auto entry = refPackageEntryOfPreviewKey(server, key)) return DemoViewedFile{entry->name, entry->content, {}, ""};
  auto path = pagePathOfNeid(server, key);
  if (!path) return std::nullopt;
  auto bytes = refFileContent(server, *path);
  if (!bytes) return std::nullopt;
  const nlohmann::json file = server.state("files").value(*path, nlohmann::json::object());
  return DemoViewedFile{pageFileName(*path), *bytes, key, file.value("nsid", "1")};
}

// The "from" of a paged preview's address; 1 where it is missing or no number.
int firstPageAsked(const httplib::Request& request) {
  const std::string from = request.get_param_value("from");
  if (from.empty() || from.size() > 9 || from.find_first_not_of("0123456789") != std::string::npos) return 1;
  return std::max(1, std::atoi(from.c_str()));
}

std::string demoExtension(const std::string& name) {
  const size_t dot = name.rfind('.');
  std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

bool demoIsText(const std::string& extension) {
  for (const char* text : {"txt", "md", "csv", "log", "json", "xml", "ini", "conf", "yaml", "yml", "h", "c", "cpp", "py",
                           "js", "css", "sh"}) {
    if (extension == text) return true;
  }
  return false;
}

const char* demoPictureType(const std::string& extension) {
  if (extension == "png") return "image/png";
  if (extension == "jpg" || extension == "jpeg") return "image/jpeg";
  if (extension == "gif") return "image/gif";
  return nullptr;
}

// The pages to draw: a PDF as it is, an office document as converted.
std::optional<std::string> demoPDFOf(const DemoViewedFile& file) {
  if (demoExtension(file.name) == "pdf") return file.bytes;
  if (refIsOfficeDocument(file.name)) return refOfficeDocumentPDF(file.name, file.bytes);
  return std::nullopt;
}

// The pages of a document shown from the first one asked ("from", 1 by
// default), at most kPreviewPagesAtOnce of them, with links to the pages
// before and after: a server's paged preview, so that no document, however
// many pages it claims, makes a page the viewer cannot hold.
std::string demoDocumentPages(const std::string& key, int pages, int from) {
  from = std::clamp(from, 1, std::max(1, pages));
  const int last = std::min(pages, from + kPreviewPagesAtOnce - 1);
  std::string body = "<p id=\"pages\">Pages " + std::to_string(from) + "-" + std::to_string(last) + " of " +
                     std::to_string(pages) + "</p>";
  for (int page = from; page <= last; ++page) {
    const std::string number = std::to_string(page);
    body += "<div class=\"page\"><p>Page " + number + "</p><img id=\"page-" + number + "\" alt=\"Page " + number +
            "\" loading=\"lazy\" src=\"" + refHTMLEscaped(kPreviewPagePicturePath + key + "/" + number) + "\"></div>";
  }
  const auto link = [&](const char* id, const char* text, int first) {
    return std::string("<a id=\"") + id + "\" href=\"?from=" + std::to_string(first) + "\">" + text + "</a> ";
  };
  if (from > 1) body += link("earlier", "Earlier pages", std::max(1, from - kPreviewPagesAtOnce));
  if (last < pages) body += link("later", "Later pages", last + 1);
  return body;
}

std::string demoPreviewBody(const std::string& key, const DemoViewedFile& file, int from) {
  const std::string extension = demoExtension(file.name);
  const std::string heading = "<h1>" + refHTMLEscaped(file.name) + "</h1>";
  if (demoIsText(extension)) {
    // A line a paragraph, as the fixture pages write theirs.
    std::string body = heading + "<div id=\"text\">";
    const std::string text = refTextAsUTF8(file.bytes);
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      const std::string line = text.substr(start, end - start);
      if (!line.empty()) body += "<p>" + refHTMLEscaped(line) + "</p>";
      start = end + 1;
    }
    return body + "</div>";
  }
  if (demoPictureType(extension)) {
    return heading + "<img id=\"picture\" alt=\"" + refHTMLEscaped(file.name) + "\" src=\"" +
           refHTMLEscaped(kPreviewFileBytesPath + key) + "\">";
  }
  if (extension == "pdf" || refIsOfficeDocument(file.name)) {
    const auto pdf = demoPDFOf(file);
    const auto pages = pdf ? refPDFPageCount(*pdf) : std::nullopt;
    if (!pages) return heading + "<p>This document cannot be shown.</p>";
    return heading + demoDocumentPages(key, *pages, from);
  }
  return heading + "<p>This kind of file has no preview.</p>";
}

void serveDemoPreviewPages(RefServer& server) {
  server.routePrefix("GET", kPreviewViewPath, [&server](const httplib::Request& request, httplib::Response& response) {
    const std::string key = pathTail(request, kPreviewViewPath);
    auto file = demoViewedFile(server, key);
    if (!file) return pageNoSuchFile(response);
    // Shown online, the file is viewed: the private viewer sends no record
    // of it.
    if (file->neid) {
      refAddRecentRecord(server, {{"fileType", 1}, {"nsid", file->nsid}, {"neids", nlohmann::json::array({*file->neid})}});
    }
    response.set_content("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
                         "content=\"width=device-width, initial-scale=1\"><title>" +
                             refHTMLEscaped(file->name) +
                             "</title><style>body{font-family:sans-serif;margin:0;padding:8px;background:#eee}"
                             "h1{font-size:1.1em}pre{white-space:pre-wrap;background:#fff;padding:8px}"
                             "img{display:block;max-width:100%;margin:0 auto 8px;background:#fff;"
                             "box-shadow:0 1px 3px #999}</style></head><body>" +
                             demoPreviewBody(key, *file, firstPageAsked(request)) + "</body></html>",
                         "text/html; charset=utf-8");
  });
  server.routePrefix("GET", kPreviewPagePicturePath, [&server](const httplib::Request& request, httplib::Response& response) {
    const std::string tail = pathTail(request, kPreviewPagePicturePath);
    const size_t slash = tail.rfind('/');
    auto file = slash == std::string::npos ? std::nullopt : demoViewedFile(server, tail.substr(0, slash));
    const auto pdf = file ? demoPDFOf(*file) : std::nullopt;
    const int number = std::atoi(tail.substr(slash + 1).c_str());
    const auto png = pdf ? refPDFPagePNG(*pdf, number) : std::nullopt;
    if (!png) return pageNoSuchFile(response);
    response.set_content(*png, "image/png");
  });
  server.routePrefix("GET", kPreviewFileBytesPath, [&server](const httplib::Request& request, httplib::Response& response) {
    auto file = demoViewedFile(server, pathTail(request, kPreviewFileBytesPath));
    const char* type = file ? demoPictureType(demoExtension(file->name)) : nullptr;
    if (!type) return pageNoSuchFile(response);
    response.set_content(file->bytes, type);
  });
}

}  // namespace

void servePreviewPages(RefServer& server, RefPageContent content) {
  server.routePrefix("GET", kPreviewViewPath, [&server](const httplib::Request& request, httplib::Response& response) {
    auto path = pagePathOfNeid(server, pathTail(request, kPreviewViewPath));
    if (!path) return pageNoSuchFile(response);
    const std::string name = pageFileName(*path);
    std::string body = "<h1>" + refHTMLEscaped(name) + "</h1><p>session: " + pageSessionSeen(request) + "</p>";
    // A text by pages, as the server's converter lays it out; any other
    // file as two converted pages.
    const bool isText = name.size() > 4 && name.compare(name.size() - 4, 4, ".txt") == 0;
    std::istringstream lines(isText ? refFileContent(server, *path).value_or("")
                                    : std::string("(converted page)\n").append(kPreviewLinesPerPage, '\n') +
                                          "(converted page)\n");
    std::string line;
    int number = 0;
    int pageNumber = 0;
    while (std::getline(lines, line)) {
      if (number % kPreviewLinesPerPage == 0) {
        if (pageNumber > 0) body += "</div>";
        ++pageNumber;
        body += "<div class=\"page\" id=\"page-" + std::to_string(pageNumber) + "\"><h2>Page " +
                std::to_string(pageNumber) + "</h2>";
      }
      body += "<p>" + refHTMLEscaped(line) + "</p>";
      ++number;
    }
    if (pageNumber > 0) body += "</div>";
    const nlohmann::json other = server.state(kPreviewOtherOriginKey);
    const std::string otherOrigin = other.is_string() ? other.get<std::string>()
                                                      : server.url(kOtherOriginPagePath, "localhost");
    body += "<p><a href=\"tel:+861012345678\">Call us</a> <a href=\"TEL:+861012345678\">CALL US</a> "
            "<a href=\"Sms:+861012345678\">Message us</a> <a href=\"mailto:office@example.com\">Mail us</a> "
            "<a href=\"file:///etc/hosts\">Local file</a> <a href=\"" +
            refHTMLEscaped(otherOrigin) + "\">Elsewhere</a> <a href=\"" + refHTMLEscaped(otherOrigin) +
            "\" target=\"_blank\">Elsewhere in a new window</a></p>";
    writePage(response, name, body);
  });
  server.route("GET", kOtherOriginPagePath, [](const httplib::Request& request, httplib::Response& response) {
    writePage(response, "Elsewhere", "<h1>Another site</h1><p>session: " + pageSessionSeen(request) + "</p>");
  });
  server.route("GET", kPreviewPDFViewerPath, [](const httplib::Request& request, httplib::Response& response) {
    const std::string file = request.get_param_value("file");
    writePage(response, "PDF viewer",
         "<h1>PDF viewer</h1><p>" + refHTMLEscaped(file) + "</p><p>session: " + pageSessionSeen(request) +
             "</p><div id=\"page-1\"><h2>Page 1</h2></div><div id=\"page-2\"><h2>Page 2</h2></div>");
  });
  server.route("GET", kPreviewCADViewerPath, [](const httplib::Request& request, httplib::Response& response) {
    writePage(response, "CAD viewer",
         "<h1>CAD viewer</h1><p>" + refHTMLEscaped(request.target.substr(request.target.find('?') + 1)) +
             "</p><p>session: " + pageSessionSeen(request) + "</p>");
  });
  server.route("GET", kDocsEditorPath, [&server](const httplib::Request& request, httplib::Response& response) {
    auto path = pagePathOfNeid(server, request.get_param_value("neid"));
    if (!path) return pageNoSuchFile(response);
    writePage(response, "Document editor",
         "<h1>Document editor</h1><p>" + refHTMLEscaped(pageFileName(*path)) + "</p><p>session: " + pageSessionSeen(request) + "</p>");
  });
  server.routePrefix("GET", kOfficeEditPath, [&server](const httplib::Request& request, httplib::Response& response) {
    auto path = pagePathOfNeid(server, pathTail(request, kOfficeEditPath));
    if (!path) return pageNoSuchFile(response);
    writePage(response, "Online editing",
         "<h1>Online editing</h1><p>" + refHTMLEscaped(pageFileName(*path)) + "</p><p>session: " + pageSessionSeen(request) + "</p>");
  });
  // The demo's viewer in place of the fixture's.
  if (content == RefPageContent::Demo) serveDemoPreviewPages(server);
}

}  // namespace qktest
