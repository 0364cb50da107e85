#pragma once

// A certificate for a test's TLS server.

#include <filesystem>
#include <optional>
#include <string>

namespace qktest {

struct CertificateFiles {
  std::string certificate;
  std::string privateKey;
};

// A self-signed certificate for 127.0.0.1, one no trust store accepts,
// written as PEM files into the folder.
std::optional<CertificateFiles> writeSelfSignedCertificate(const std::filesystem::path& folder);

}  // namespace qktest
