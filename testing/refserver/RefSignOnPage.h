#pragma once

#include <string>

namespace qktest {

class RefServer;

// The enterprise's single-sign-on web page, outside the REST API.
// serveSignOnPage() makes the server answer kSignOnPagePath: with
// "?user=<account>" of a known account the page has signed that user in and
// carries the new session for the app, and its script posts it in
// "ThirdLoginOk" where a page engine runs it; without one, the sign-in form. The session's id and
// CSRF text sit in the page as data-session and data-s.
inline constexpr const char* kSignOnPagePath = "/sso/page";

void serveSignOnPage(RefServer& server);

// The body a signed-in page posts in "ThirdLoginOk", read from the page's
// text; empty when the page carries no session.
std::string signOnPageMessageBody(const std::string& pageText);

}  // namespace qktest
