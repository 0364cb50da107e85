#pragma once

#include <string>
#include <vector>

namespace qktest {

class RefServer;

// What the pages show: small fixtures that name what their request carried,
// for the tests, or, for the demo server, texts a person reads and leaves.
enum class RefPageContent { Fixture, Demo };

// Small pages at the addresses the app's web container opens: the
// agreements, the approvals, the two folder catalogues and the notices.
// Each shows its title, the names of the cookies its request carried
// ("cookies: a, b" or "cookies: none") and, for each script message its
// page posts, a link of that name whose address posts it.
inline constexpr const char* kWebApprovePath = "/mobile/approve";
// The approval pages ("?flag=1": the user's applications, "?flag=2": those
// to decide) post what the state gives under this key, per flag:
// {"1" or "2": [{"name", "label", "body"}]}; each becomes a link, its id
// "post-<index>", whose address posts the JSON body to the named handler.
// Without it, each of the six messages is posted with an empty text.
inline constexpr const char* kWebApprovePostsKey = "approval_page_posts";
inline constexpr const char* kWebMessageBoxPath = "/mobile/messageBox.html";
inline constexpr const char* kWebFolderCatalogPath = "/mobile/createFolderCatalog";
inline constexpr const char* kWebPublicFolderCatalogPath = "/m/createFolderCatalog";
// A received link's page (the demo's link "D1"), which the link rows
// serve at "/l/<code>" for every link.
inline constexpr const char* kWebReceivedLinkPath = "/l/D1";
// The usage statistics' collector.
inline constexpr const char* kRefStatPath = "/stat";

// The demo's pages: the agreements as short texts, the approval lists
// ("?flag=1": what the user asked, "?flag=2": what awaits the user's
// decision) from the exchange tasks and activity of the state; each with a
// "Back" link (id "back") that posts "toBack" where the app listens for it
// and goes back in the page's history elsewhere.
void serveWebPages(RefServer& server, RefPageContent content = RefPageContent::Fixture);

// A page of the title and those links, for a server of another site.
std::string refWebPage(const std::string& title, const std::string& cookieHeader,
                       const std::vector<std::string>& messages, const std::string& extraBody = "");

// The text as it may stand in a page or an attribute value.
std::string refHTMLEscaped(const std::string& text);

// The cookie names of a "Cookie" header, in order.
std::vector<std::string> refCookieNames(const std::string& cookieHeader);

}  // namespace qktest
