/*
 * Hands out one process-wide URL session and serves as its delegate. A server trust challenge goes
 * back to the platform; for another kind, the identity file named in the user defaults is read,
 * opened with the keychain passphrase and presented, or the challenge is cancelled if a step
 * fails. File and passphrase are fetched anew for each such challenge, so changed settings need no
 * restart. Upload steps are passed on as notifications.
 */
#include "transport/QKSessionManager.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <mutex>

#include "platform/foundation/Keychain.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"

std::shared_ptr<QKSessionManager> QKSessionManager::sessionManagerInstance() {
  static const std::shared_ptr<QKSessionManager> instance = std::make_shared<QKSessionManager>();
  return instance;
}

std::shared_ptr<platform::NSURLSession> QKSessionManager::getSessionManager(int32_t) {
  // Session and flag are static, so the session's delegate is the shared instance even when this
  // is called on another manager object.
  static std::once_flag once;
  static std::shared_ptr<platform::NSURLSession> session;
  std::call_once(once, [] {
    session = platform::NSURLSession::sessionWithConfiguration(
        platform::NSURLSessionConfiguration::defaultSessionConfiguration(),
        std::static_pointer_cast<platform::NSURLSessionDelegate>(
            std::shared_ptr<QKSessionManager>(sessionManagerInstance())),
        nullptr);
  });
  return session;
}

std::optional<std::vector<uint8_t>> QKSessionManager::clientIdentityData() {
  auto path = platform::NSUserDefaults::standardUserDefaults()->stringForKey(kClientIdentityPathKey);
  if (!path || path->empty()) return std::nullopt;
  // stat follows symbolic links, so type, owner and mode are those of the link's target. Mode 0600
  // passes because 0600 & 0077 is 0; 0644 leaves 0044 and is refused.
  struct stat info {};
  if (::stat(path->c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  // A key others may read or replace is no key of this user's.
  if (info.st_uid != ::geteuid() || (info.st_mode & (S_IRWXG | S_IRWXO)) != 0) return std::nullopt;
  std::ifstream file(*path, std::ios::binary);
  if (!file) return std::nullopt;
  // An empty file yields a vector without bytes, which is not the same as nullopt.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

platform::OSStatus QKSessionManager::extractP12Data(
    const std::vector<uint8_t>& data, std::shared_ptr<platform::SecIdentity>* identity) const {
  auto secret = platform::Keychain::defaultKeychain()->itemData(kClientIdentityService,
                                                                 kClientIdentityAccount);
  // Only a missing item stops here, leaving identity unwritten; an item with no bytes goes on as
  // an empty passphrase.
  if (!secret) return platform::errSecParam;
  return platform::SecPKCS12Import(data, std::string(secret->begin(), secret->end()), identity);
}

void QKSessionManager::didReceiveChallenge(platform::NSURLSession&,
                                           const platform::NSURLAuthenticationChallenge& challenge,
                                           platform::NSURLSessionChallengeCompletion completion) {
  using Disposition = platform::NSURLSessionAuthChallengeDisposition;
  if (challenge.protectionSpace()->authenticationMethod() ==
      platform::NSURLAuthenticationMethodServerTrust) {
    // Each path through this method calls completion exactly once and then returns; a path that
    // skipped it would leave the challenge unanswered.
    completion(Disposition::PerformDefaultHandling, nullptr);
    return;
  }
  std::shared_ptr<platform::SecIdentity> identity;
  auto data = clientIdentityData();
  // The order matters: data is dereferenced only once it is known to be there, and identity is
  // tested last because the import is what fills it.
  if (!data || extractP12Data(*data, &identity) != platform::errSecSuccess || !identity) {
    completion(Disposition::CancelAuthenticationChallenge, nullptr);
    return;
  }
  auto credential = platform::NSURLCredential::credentialWithIdentity(
      identity, {identity->copyCertificate()}, platform::NSURLCredential::kPersistencePermanent);
  completion(Disposition::UseCredential, credential);
}

void QKSessionManager::didSendBodyData(platform::NSURLSession&,
                                       platform::NSURLSessionTask& task,
                                       int64_t bytesSent,
                                       int64_t,
                                       int64_t) {
  platform::Dictionary userInfo;
  // This is the size of the single step, as text, not the running total. A listener that wants the
  // total has to add the steps up.
  userInfo["progress"] = std::to_string(bytesSent);
  // The notification is posted without a sender object, so this entry is how a listener tells
  // which upload of the shared session moved.
  userInfo["task"] = task.shared_from_this();
  platform::NSNotificationCenter::defaultCenter().postNotificationName(
      kSentUploadProgressNotification, nullptr, userInfo);
}
