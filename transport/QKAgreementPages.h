#pragma once

#include <optional>
#include <string>

// The server address of the session given (QKSession::serverHost()) followed by
// "/privacy.html" or "/agreement.html"; none while there is no address
// (never a page on an address of "(null)"). Any thread.
class QKSession;

std::optional<std::string> qk_privacyAgreementURL(const QKSession& session);
std::optional<std::string> qk_serviceAgreementURL(const QKSession& session);
