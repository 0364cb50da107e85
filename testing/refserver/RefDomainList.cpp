#include "testing/refserver/RefDomainList.h"

#include <httplib.h>

#include "testing/refserver/RefServer.h"

namespace qktest {

void serveDomainList(RefServer& server) {
  server.route("GET", kDomainListPath,
               [&server](const httplib::Request&, httplib::Response& response) {
                 nlohmann::json kept = server.state(kDomainListStateKey);
                 response.set_content(
                     kept.is_string() ? kept.get<std::string>() : std::string(kDefaultDomainList),
                     "text/xml; charset=utf-8");
               });
}

void setDomainList(RefServer& server, const std::string& xml) {
  server.setState(kDomainListStateKey, xml);
}

}  // namespace qktest
