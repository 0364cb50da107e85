#include "testing/refserver/RefPreviewPages.h"

#include <httplib.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "testing/refserver/RefEndpointsFiles.h"
#include "testing/refserver/RefServer.h"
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

}  // namespace

void servePreviewPages(RefServer& server) {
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
}

}  // namespace qktest
