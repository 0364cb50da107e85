#pragma once

#include <string>

namespace qktest {

class RefServer;

// The public cloud's domain list, an XML document outside the REST API that
// maps old server domains to the ones replacing them. serveDomainList()
// makes the server answer kDomainListPath with the document kept in its
// state under kDomainListStateKey (text), or kDefaultDomainList while none
// is set.
inline constexpr const char* kDomainListPath = "/config/domain.xml";
inline constexpr const char* kDomainListStateKey = "domain_list";
inline constexpr const char* kDefaultDomainList =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Domains>\n"
    "  <Production>console.cloud.example.test</Production>\n"
    "  <old.cloud.example.test>new.cloud.example.test</old.cloud.example.test>\n"
    "  <legacy.cloud.example.test>console.cloud.example.test</legacy.cloud.example.test>\n"
    "</Domains>\n";

void serveDomainList(RefServer& server);
// Sets the document the server answers with.
void setDomainList(RefServer& server, const std::string& xml);

}  // namespace qktest
