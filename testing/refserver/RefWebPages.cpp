#include "testing/refserver/RefWebPages.h"

#include <httplib.h>

#include <nlohmann/json.hpp>

#include "testing/refserver/RefServer.h"

namespace qktest {

namespace {

struct RefWebPageRow {
  const char* path;
  const char* title;
  std::vector<std::string> messages;
};

}  // namespace

std::string refHTMLEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::vector<std::string> refCookieNames(const std::string& cookieHeader) {
  std::vector<std::string> names;
  size_t start = 0;
  while (start < cookieHeader.size()) {
    size_t end = cookieHeader.find(';', start);
    if (end == std::string::npos) end = cookieHeader.size();
    std::string pair = cookieHeader.substr(start, end - start);
    while (!pair.empty() && pair.front() == ' ') pair.erase(pair.begin());
    const size_t equals = pair.find('=');
    if (!pair.empty()) names.push_back(pair.substr(0, equals));
    start = end + 1;
  }
  return names;
}

std::string refWebPage(const std::string& title, const std::string& cookieHeader,
                       const std::vector<std::string>& messages, const std::string& extraBody) {
  std::string seen;
  for (const auto& name : refCookieNames(cookieHeader)) seen += (seen.empty() ? "" : ", ") + name;
  std::string body = "<h1>" + refHTMLEscaped(title) + "</h1><p>cookies: " +
                     refHTMLEscaped(seen.empty() ? "none" : seen) + "</p>";
  for (const auto& message : messages) {
    body += "<p><a href=\"javascript:window.webkit.messageHandlers." + message + ".postMessage('')\">" + message +
            "</a></p>";
  }
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + refHTMLEscaped(title) +
         "</title></head><body>" + body + extraBody + "</body></html>";
}

void serveWebPages(RefServer& server) {
  const std::vector<RefWebPageRow> rows = {
      {"/privacy.html", "Privacy policy", {}},
      {"/privacy_en.html", "Privacy policy", {}},
      {"/agreement.html", "Service agreement", {}},
      {"/agreement_en.html", "Service agreement", {}},
      {kWebApprovePath, "Approvals", {"toBack", "previewFile", "downloadFile", "uploadFile", "shareLink", "previewFolder"}},
      {kWebMessageBoxPath, "Notices", {"toBack", "filePreview", "toShareLink"}},
      {kWebFolderCatalogPath, "Folder templates", {"toBack"}},
      {kWebPublicFolderCatalogPath, "Folder templates", {"toBack", "deliveryGotoFolder"}},
  };
  // The statistics collector: each event in the query's "data".
  server.route("GET", kRefStatPath, [](const httplib::Request&, httplib::Response& response) {
    response.set_content("{\"code\":0}", "application/json");
  });
  // The approval pages post the state's bodies.
  server.route("GET", kWebApprovePath, [&server](const httplib::Request& request, httplib::Response& response) {
    const std::string flag = request.has_param("flag") ? request.get_param_value("flag") : "";
    const nlohmann::json all = server.state(kWebApprovePostsKey);
    const nlohmann::json posts = all.is_object() ? all.value(flag, nlohmann::json()) : nlohmann::json();
    const std::string title = "Approvals" + (flag.empty() ? std::string() : " " + flag);
    const std::string cookies = request.get_header_value("Cookie");
    if (!posts.is_array()) {
      response.set_content(refWebPage(title, cookies,
                                      {"toBack", "previewFile", "downloadFile", "uploadFile", "shareLink",
                                       "previewFolder"}),
                           "text/html; charset=utf-8");
      return;
    }
    std::string links;
    for (size_t i = 0; i < posts.size(); ++i) {
      const nlohmann::json& post = posts[i];
      const std::string name = post.value("name", "");
      // A name that is no identifier cannot stand in the script.
      if (name.empty() || name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") !=
                              std::string::npos)
        continue;
      const std::string body = post.contains("body") ? post["body"].dump() : "''";
      links += "<p><a id=\"post-" + std::to_string(i) + "\" href=\"" +
               refHTMLEscaped("javascript:window.webkit.messageHandlers." + name + ".postMessage(" + body + ")") +
               "\">" + refHTMLEscaped(post.value("label", name)) + "</a></p>";
    }
    response.set_content(refWebPage(title, cookies, {}, links), "text/html; charset=utf-8");
  });
  for (const auto& row : rows) {
    if (std::string(row.path) == kWebApprovePath) continue;
    server.route("GET", row.path, [row](const httplib::Request& request, httplib::Response& response) {
      std::string title = row.title;
      // The approval page says which list it shows.
      if (request.has_param("flag")) title += " " + request.get_param_value("flag");
      response.set_content(refWebPage(title, request.get_header_value("Cookie"), row.messages),
                           "text/html; charset=utf-8");
    });
  }
}

}  // namespace qktest
