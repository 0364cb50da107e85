/*
 * Registers the HTML pages the server answers with, in two sets: fixtures that report a request's
 * cookies and offer script messages, and demo pages that a person reads and uses. serveWebPages
 * adds the fixture routes and, for demo content, goes on to serveDemoWebPages, which adds routes
 * at the agreement and approval addresses. Both approval pages are built for each request from the
 * server's state. The demo also keeps posted decisions there, so the list shown after an answer
 * reflects it. The page builders escape titles but take bodies as finished markup, so whoever
 * builds a body escapes its text.
 */
#include "testing/refserver/RefWebPages.h"

#include <httplib.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "testing/refserver/RefServer.h"

namespace qktest {

namespace {

// One fixture page. Each message names a script handler and becomes a link that posts to it; an
// empty list gives a page with no such links.
struct RefWebPageRow {
  const char* path;
  const char* title;
  std::vector<std::string> messages;
};

}  // namespace

// Works character by character, so the "&" of an entity just written is not escaped again: "a<b"
// gives "a&lt;b". A second pass would give "a&amp;lt;b", so a text should pass through here once.
// The apostrophe is left as it is, so an attribute holding the result must be in double quotes.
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

// Splits at ";" and drops the spaces before each pair: "a=1; b=2" gives "a=1" and " b=2", hence
// "a" and "b". Values are left out, and a repeated name is listed again.
std::vector<std::string> refCookieNames(const std::string& cookieHeader) {
  std::vector<std::string> names;
  size_t start = 0;
  while (start < cookieHeader.size()) {
    size_t end = cookieHeader.find(';', start);
    if (end == std::string::npos) end = cookieHeader.size();
    std::string pair = cookieHeader.substr(start, end - start);
    while (!pair.empty() && pair.front() == ' ') pair.erase(pair.begin());
    const size_t equals = pair.find('=');
    // Without a "=", equals is npos and substr takes the whole pair as the name. Empty pairs, as
    // from a trailing ";", are skipped.
    if (!pair.empty()) names.push_back(pair.substr(0, equals));
    start = end + 1;
  }
  return names;
}

// The title and cookie names are escaped here, but messages and extraBody go in as given: a
// message must be a plain handler name, and extraBody must be finished markup.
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

namespace demo_web_pages {

// Leaves by the app's own back where the page's container listens for it,
// else through the page's history.
constexpr const char* kBackLink =
    "<p><a id=\"back\" href=\"#\" onclick=\"if (window.webkit && window.webkit.messageHandlers "
    "&& window.webkit.messageHandlers.toBack) { window.webkit.messageHandlers.toBack.postMessage(''); } "
    "else { history.back(); } return false;\">Back</a></p>";

// Wraps the body in the demo's shared style, with the back link above the heading. Only the title
// is escaped; the body goes in as markup.
std::string demoPage(const std::string& title, const std::string& body) {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
         "content=\"width=device-width, initial-scale=1\"><title>" +
         refHTMLEscaped(title) +
         "</title><style>body{font-family:sans-serif;margin:16px;line-height:1.5;color:#222}"
         "li{margin:8px 0}#back{display:inline-block;padding:8px 16px;border:1px solid #888;border-radius:6px;"
         "text-decoration:none;color:#222}</style></head><body>" +
         kBackLink + "<h1>" + refHTMLEscaped(title) + "</h1>" + body + "</body></html>";
}

// This text and the next are markup put into the page unescaped, so a literal "<" or "&" added
// here must be written as an entity.
constexpr const char* kPrivacyText =
    "<p>This is a demonstration server. It runs on your own computer and keeps everything in memory: "
    "the files, links, comments and approvals you see were made when it started and are gone when it "
    "stops.</p>"
    "<p>It collects no personal data. The account you sign in with is a demo account; nothing you do here "
    "is sent anywhere else.</p>"
    "<p>The app sends the usage events it records to this server, which answers them and keeps none.</p>";
constexpr const char* kAgreementText =
    "<p>The demo server is for trying the app. Use it as you like: browse the spaces, preview, upload and "
    "download, share links, comment and approve.</p>"
    "<p>Everything here is sample content made for the demo. It is not backed up and comes with no "
    "warranty; do not keep anything here you need later.</p>";

// Takes milliseconds since the epoch as a number or as a string of digits and prints UTC to the
// minute: 1700000000000 becomes 1700000000 seconds, "2023-11-14 22:13". A value of any other type
// counts as 0 and reads "1970-01-01 00:00".
std::string demoTime(const nlohmann::json& milliseconds) {
  long long value = 0;
  if (milliseconds.is_number()) value = milliseconds.get<long long>();
  if (milliseconds.is_string()) value = std::atoll(milliseconds.get<std::string>().c_str());
  const std::time_t seconds = static_cast<std::time_t>(value / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &utc);
  return text;
}

// The user's own requests: the exchange tasks the user sent; those that
// await the user: the activity that asks the user to approve, and the tasks
// sent to the user.
// What the user decided on a request that awaited them, by its id.
constexpr const char* kDemoDecisionsKey = "demo_approval_decisions";

// Each request that awaits the user: its id and its text.
std::vector<std::pair<std::string, std::string>> demoRequestsToDecide(const RefServer& server) {
  const std::string me = server.options().demo.userName;
  std::vector<std::pair<std::string, std::string>> requests;
  const nlohmann::json dynamics = server.state("dynamics");
  for (const auto& item : dynamics.is_array() ? dynamics : nlohmann::json::array()) {
    // Other activities are only news to the user; this action is the one that asks for an answer.
    if (item.value("action", "") != "create_approve") continue;
    // The id stays raw because it is compared and used as a key, while the text is already markup
    // with its content escaped. Callers escape the id when they print it and must not escape the
    // text again.
    requests.emplace_back(item.value("id", ""), refHTMLEscaped(item.value("content", "")) + "<br><small>" +
                                                    demoTime(item["ctime"]) + "</small>");
  }
  return requests;
}

// An exchange task as its row reads.
std::string demoTaskText(const nlohmann::json& task, bool mine) {
  // The count is handled as text: "1" reads "1 file", and a task without one reads "0 files".
  const std::string files = task.value("filenum", "0");
  const std::string who = mine ? "to " + task.value("receiver", "") : "from " + task.value("sender", "");
  return refHTMLEscaped(task.value("exchange_content", "")) + " (" + refHTMLEscaped(files) +
         (files == "1" ? " file" : " files") + ") " + refHTMLEscaped(who) + " through " +
         refHTMLEscaped(task.value("channel_name", "")) + "<br><small>" +
         refHTMLEscaped(task.value("serial_number", "")) + ", " + demoTime(task["ctime"]) + "</small>";
}

// A request that awaits the user is answered as the approval flow answers
// one: approve or refuse, once; then the row says which.
std::string demoDecision(const RefServer& server, const std::string& id) {
  // Activity ids and task serial numbers are looked up in the same object, so an activity and a
  // task sharing an id would share one decision.
  const nlohmann::json decisions = server.state(kDemoDecisionsKey);
  const std::string decided = decisions.is_object() ? decisions.value(id, "") : "";
  if (decided == "approve") return "<p class=\"decided\">Approved</p>";
  if (decided == "refuse") return "<p class=\"decided\">Refused</p>";
  // No decision yet. The form has no action, so it posts to the address of the page it stands on,
  // and the button pressed supplies the value of "decision".
  return "<form method=\"post\"><input type=\"hidden\" name=\"request\" value=\"" + refHTMLEscaped(id) +
         "\"><button type=\"submit\" name=\"decision\" value=\"approve\">Approve</button> "
         "<button type=\"submit\" name=\"decision\" value=\"refuse\">Refuse</button></form>";
}

// The user's own requests: the exchange tasks the user sent; those that
// await the user: the activity that asks the user to approve, and the tasks
// sent to the user, each with its answers.
std::string demoApprovalList(const RefServer& server, const std::string& flag) {
  const std::string me = server.options().demo.userName;
  const nlohmann::json tasks = server.state("exchange_tasks");
  std::string items;
  // Activities that ask for approval come before the tasks, and only in the list of flag "2".
  if (flag == "2") {
    for (const auto& [id, text] : demoRequestsToDecide(server))
      items += "<li>" + text + demoDecision(server, id) + "</li>";
  }
  for (const auto& task : tasks.is_array() ? tasks : nlohmann::json::array()) {
    const bool mine = task.value("sender", "") == me;
    // Flag "1" keeps the tasks the user sent; any other flag keeps those sent to the user by
    // someone else. A task with the user as both sender and receiver counts as sent, so it appears
    // under "1" alone and gets no buttons.
    if ((flag == "1") != mine || (!mine && task.value("receiver", "") != me)) continue;
    items += "<li>" + demoTaskText(task, mine) +
             (mine ? std::string() : demoDecision(server, task.value("serial_number", ""))) + "</li>";
  }
  if (items.empty()) return "<p>Nothing here yet.</p>";
  return "<ul>" + items + "</ul>";
}

// Whether the id names a request that awaits the user.
bool demoAwaitsTheUser(const RefServer& server, const std::string& id) {
  // A task without a serial number reads as "" below, so an empty id would otherwise match it.
  if (id.empty()) return false;
  for (const auto& request : demoRequestsToDecide(server))
    if (request.first == id) return true;
  const std::string me = server.options().demo.userName;
  const nlohmann::json tasks = server.state("exchange_tasks");
  for (const auto& task : tasks.is_array() ? tasks : nlohmann::json::array()) {
    // The same choice of tasks as the list makes for flag "2". The two must change together, or
    // the page would show buttons whose answer is refused. A request already decided still counts
    // as awaiting.
    if (task.value("receiver", "") == me && task.value("sender", "") != me &&
        task.value("serial_number", "") == id)
      return true;
  }
  return false;
}

void serveDemoWebPages(RefServer& server) {
  const struct {
    const char* path;
    const char* title;
    const char* text;
  } texts[] = {{"/privacy.html", "Privacy policy", kPrivacyText},
               {"/privacy_en.html", "Privacy policy", kPrivacyText},
               {"/agreement.html", "Service agreement", kAgreementText},
               {"/agreement_en.html", "Service agreement", kAgreementText}};
  for (const auto& page : texts) {
    const std::string html = demoPage(page.title, page.text);
    // The page is built once and copied into the handler, since the loop's string is gone by the
    // time a request arrives.
    server.route("GET", page.path, [html](const httplib::Request&, httplib::Response& response) {
      response.set_content(html, "text/html; charset=utf-8");
    });
  }
  // The list is built on each request, so it shows the tasks and decisions of that moment. A
  // missing or unknown flag gets the neutral title and the received tasks without the activities.
  server.route("GET", kWebApprovePath, [&server](const httplib::Request& request, httplib::Response& response) {
    const std::string flag = request.has_param("flag") ? request.get_param_value("flag") : "";
    const char* title = flag == "1" ? "My approval requests" : flag == "2" ? "My approvals" : "Approvals";
    response.set_content(demoPage(title, demoApprovalList(server, flag)), "text/html; charset=utf-8");
  });
  // An answer to a request, then the list again (a reload sends nothing twice).
  server.route("POST", kWebApprovePath, [&server](const httplib::Request& request, httplib::Response& response) {
    // The form comes as the body: read here, as the server's own routes read it.
    httplib::Params form;
    httplib::detail::parse_query_text(request.body, form);
    // An absent field reads as "", which matches no decision and names no request, so an
    // incomplete form ends in the 400 below.
    const auto field = [&form](const char* name) {
      auto found = form.find(name);
      return found == form.end() ? std::string() : found->second;
    };
    const std::string id = field("request");
    const std::string decision = field("decision");
    // Only the two known words and an id from the user's own list are stored, so a post cannot add
    // decisions for requests that the page does not offer.
    if ((decision != "approve" && decision != "refuse") || !demoAwaitsTheUser(server, id)) {
      response.status = 400;
      response.set_content(demoPage("My approvals", "<p>There is no such request to answer.</p>"),
                           "text/html; charset=utf-8");
      return;
    }
    // The first answer stands: if "approve" is stored for an id, a later "refuse" changes nothing
    // and still leads back to the list. The test for an earlier answer is made inside the update,
    // on the value being changed.
    server.updateState(kDemoDecisionsKey, [&](nlohmann::json& decisions) {
      if (!decisions.is_object()) decisions = nlohmann::json::object();
      if (!decisions.contains(id)) decisions[id] = decision;
      return nlohmann::json();
    });
    // With 303 the browser fetches the list by GET, whatever the method of the request it answers.
    response.status = 303;
    response.set_header("Location", std::string(kWebApprovePath) + "?flag=2");
  });
}

}  // namespace demo_web_pages

// The demo's routes are added last, at addresses that already have fixture routes. The notices,
// the folder catalogues and the statistics address are served alike for both contents.
void serveWebPages(RefServer& server, RefPageContent content) {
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
    // A flag without an entry gives null, which leads to the six default messages. An empty array
    // is still an array and gives a page with no links at all.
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
    // The index counts skipped posts too, so a link's id follows its place in the state: if the
    // second of three has an unusable name, the links are "post-0" and "post-2".
    for (size_t i = 0; i < posts.size(); ++i) {
      const nlohmann::json& post = posts[i];
      const std::string name = post.value("name", "");
      // A name that is no identifier cannot stand in the script.
      if (name.empty() || name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") !=
                              std::string::npos)
        continue;
      // Dumped JSON stands in the script as a literal, so an object arrives at the handler as an
      // object: {"a":1} gives postMessage({"a":1}). Without a body an empty string is posted.
      const std::string body = post.contains("body") ? post["body"].dump() : "''";
      // The whole address is escaped after it is put together, because the quotes in the JSON
      // would otherwise end the href. The browser turns the entities back before it runs the
      // script.
      links += "<p><a id=\"post-" + std::to_string(i) + "\" href=\"" +
               refHTMLEscaped("javascript:window.webkit.messageHandlers." + name + ".postMessage(" + body + ")") +
               "\">" + refHTMLEscaped(post.value("label", name)) + "</a></p>";
    }
    response.set_content(refWebPage(title, cookies, {}, links), "text/html; charset=utf-8");
  });
  for (const auto& row : rows) {
    // This address already has its own handler above, which reads the flag and the posts.
    if (std::string(row.path) == kWebApprovePath) continue;
    // The row is captured by value because the table is local and ends with this call, while the
    // handler runs later.
    server.route("GET", row.path, [row](const httplib::Request& request, httplib::Response& response) {
      std::string title = row.title;
      // The approval page says which list it shows.
      if (request.has_param("flag")) title += " " + request.get_param_value("flag");
      response.set_content(refWebPage(title, request.get_header_value("Cookie"), row.messages),
                           "text/html; charset=utf-8");
    });
  }
  // The demo's own in place of the fixtures'.
  if (content == RefPageContent::Demo) demo_web_pages::serveDemoWebPages(server);
}

}  // namespace qktest
