/*
 * Answers a GET of kSignOnPagePath with a sign-in form or a signed-in page, and rebuilds from such
 * a page's text the message its script would post. Both halves meet in two attributes of the body
 * tag, which the handler writes and signOnPageMessageBody() reads back without running the script.
 * A renamed attribute therefore has to change in the markup, the script and the reader together.
 */
#include "testing/refserver/RefSignOnPage.h"

#include <httplib.h>

#include <nlohmann/json.hpp>

#include "testing/refserver/RefServer.h"

namespace qktest {

namespace {

// The key takes in the equals sign and the opening quote, so a search for data-s passes over
// data-session. An attribute that is absent or has no closing quote gives empty text.
std::string attribute(const std::string& text, const std::string& name) {
  const std::string key = name + "=\"";
  auto start = text.find(key);
  if (start == std::string::npos) return {};
  start += key.size();
  auto end = text.find('"', start);
  return end == std::string::npos ? std::string() : text.substr(start, end - start);
}

}  // namespace

void serveSignOnPage(RefServer& server) {
  server.route("GET", kSignOnPagePath,
               [&server](const httplib::Request& request, httplib::Response& response) {
                 const std::string user = request.get_param_value("user");
                 // An absent parameter reads as empty text, so it gets the form just as an unknown
                 // account does, and no session is opened for either.
                 if (user.empty() || !server.account(user)) {
                   response.set_content(
                       "<html><body><form method=\"post\">Enterprise sign-in</form></body></html>",
                       "text/html; charset=utf-8");
                   return;
                 }
                 // Ids are the server's own hex texts: nothing to escape.
                 const RefSession session = server.openSession(user);
                 // The page hands the session to the app from its own script,
                 // where a page engine runs it.
                 response.set_content("<html><body data-session=\"" + session.id +
                                          "\" data-s=\"" + session.csrf +
                                          "\">Signed in<script>(function () {"
                                          "var handlers = window.webkit && window.webkit.messageHandlers;"
                                          "if (!handlers || !handlers.ThirdLoginOk) return;"
                                          "var data = document.body.dataset;"
                                          "handlers.ThirdLoginOk.postMessage("
                                          "JSON.stringify({session: data.session, s: data.s}));"
                                          "})();</script></body></html>",
                                      "text/html; charset=utf-8");
               });
}

std::string signOnPageMessageBody(const std::string& pageText) {
  const std::string session = attribute(pageText, "data-session");
  if (session.empty()) return {};
  // A page without data-s still gives a body, with "s" empty.
  return nlohmann::json{{"session", session}, {"s", attribute(pageText, "data-s")}}.dump();
}

}  // namespace qktest
