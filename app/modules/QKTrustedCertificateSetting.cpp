#include "app/modules/QKTrustedCertificateSetting.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/config/settings/QKSettingsStore.h"
#include "platform/net/NSURLSession.h"

namespace {

// Why the file is no certificate file, or nothing.
std::optional<std::string> problemOf(const std::string& path) {
  std::unique_ptr<FILE, decltype(&std::fclose)> file(std::fopen(path.c_str(), "r"), &std::fclose);
  if (!file) return "cannot read the certificate file " + path;
  int count = 0;
  while (X509* certificate = PEM_read_X509(file.get(), nullptr, nullptr, nullptr)) {
    X509_free(certificate);
    ++count;
  }
  ERR_clear_error();
  if (count == 0) return "the file " + path + " holds no PEM certificate";
  return std::nullopt;
}

}  // namespace

std::optional<std::string> QKTrustedCertificateSetting::store(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  const std::string file = error ? path : absolute.lexically_normal().string();
  if (auto problem = problemOf(file)) return problem;
  QKSettingsStore::shared().setTrustedCertificateFile(file);
  return std::nullopt;
}

std::optional<std::string> QKTrustedCertificateSetting::storedFile() {
  auto file = QKSettingsStore::shared().trustedCertificateFile();
  if (!file || file->empty()) return std::nullopt;
  return file;
}

std::optional<std::string> QKTrustedCertificateSetting::installStored() {
  const std::optional<std::string> file = storedFile();
  if (!file || file->empty()) {
    platform::NSURLSessionConfiguration::setDefaultAdditionalTrustedCertificatesFile(std::nullopt);
    return std::nullopt;
  }
  // A file that is gone (a server's own certificate kept past its run) is
  // said this once and forgotten.
  std::error_code error;
  if (!std::filesystem::exists(*file, error) && !error) {
    QKSettingsStore::shared().setTrustedCertificateFile("");
    platform::NSURLSessionConfiguration::setDefaultAdditionalTrustedCertificatesFile(std::nullopt);
    return "the certificate file " + *file + " is gone, and is forgotten";
  }
  // Named even when unreadable now: the file may come back, and a session
  // reads it again when it changes.
  platform::NSURLSessionConfiguration::setDefaultAdditionalTrustedCertificatesFile(*file);
  return problemOf(*file);
}
