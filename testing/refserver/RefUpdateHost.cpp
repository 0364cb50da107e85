/*
 * Builds a version's property list, serves it at a path made of group, tenant and file, and
 * records the same three parts in the server's "configs" state. publishVersion() does both, so the
 * route and the configuration cannot name different paths.
 */
#include "testing/refserver/RefUpdateHost.h"

#include <httplib.h>

#include "testing/refserver/RefServer.h"

namespace qktest {

namespace {

// Works one character at a time, so the ampersand of a replacement is not escaped again: "a<b"
// becomes "a&lt;b". Quotes stay as they are, which is enough for text between tags but not for an
// attribute.
std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

std::string versionDescription(const RefPublishedVersion& version) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<plist version=\"1.0\"><dict>\n"
         "<key>bundleIdentifier</key><string>" + escaped(version.bundleIdentifier) + "</string>\n"
         "<key>bundleVersion</key><string>" + escaped(version.bundleVersion) + "</string>\n"
         "<key>forceUpdate</key>" + (version.forceUpdate ? "<true/>" : "<false/>") + "\n"
         "</dict></plist>\n";
}

void publishVersion(RefServer& server, const RefPublishedVersion& version) {
  // The body is built once and copied into the handler, so a later change to the version does not
  // alter what is served.
  const std::string body = versionDescription(version);
  server.route("GET", "/client/" + version.group + "/" + version.tenant + "/" + version.file,
               [body](const httplib::Request&, httplib::Response& response) {
                 response.set_content(body, "application/x-plist");
               });
  const nlohmann::json value = {{"version_path", version.group},
                                {"tenant_alias", version.tenant},
                                {"config_file", version.file}};
  nlohmann::json configs = server.state("configs");
  if (!configs.is_array()) configs = nlohmann::json::array();
  nlohmann::json kept = nlohmann::json::array();
  for (const auto& item : configs) {
    // Leaving out the earlier upgrade entry keeps a second publish from adding a duplicate. Other
    // items stay in order. The object test comes first because value() throws on anything else.
    if (!item.is_object() || item.value("name", "") != "ios_upgrade_config") kept.push_back(item);
  }
  // The value is itself JSON text held in a string, so a reader has to parse it a second time.
  kept.push_back({{"name", "ios_upgrade_config"}, {"value", value.dump()}});
  server.setState("configs", kept);
}

}  // namespace qktest
