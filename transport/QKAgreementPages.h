#pragma once

#include <optional>
#include <string>

// The session's server address (QKSession::serverHost()) followed by
// "/privacy.html" or "/agreement.html"; none while there is no address
// (never a page on an address of "(null)"). Any thread.
std::optional<std::string> qk_privacyAgreementURL();
std::optional<std::string> qk_serviceAgreementURL();
