/*
 * Passes the app's crash-reporting calls on to one shared client, which is looked up afresh at
 * each call and may be absent. setUpWithDSN() has to succeed before the other calls have an effect
 * on the client. The signed-in user is the one piece of state kept here, under a mutex; it goes to
 * the client when set and is also written into the events sent from here.
 */
#include "app/debug/QKSentry.h"

#include <utility>

#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/NSBundle.h"

namespace {

using platform::CrashReportingClient;

std::shared_ptr<CrashReportingClient> client() {
  return CrashReportingClient::sharedClient();
}

}  // namespace

std::shared_ptr<QKSentry> QKSentry::sharedInstance() {
  static const std::shared_ptr<QKSentry> instance = std::make_shared<QKSentry>();
  return instance;
}

std::string QKSentry::versionString() {
  return CrashReportingClient::kVersion;
}

std::optional<platform::Error> QKSentry::setUpWithDSN(
    const std::optional<std::string>& dsn,
    const std::shared_ptr<QKSentryOptions>& options) {
  std::optional<std::string> endpoint = dsn;
  // A given endpoint wins; the Info value is read just when nullopt or an empty text comes in.
  if (qk_isEmptyWithString(endpoint)) endpoint = qks_sentryDSNFromInfoDic();

  Json clientOptions = Json::object();
  if (!qk_isEmptyWithString(endpoint)) clientOptions["dsn"] = *endpoint;
  if (options) {
    // Kept in a named value because items() refers to the dictionary it is called on, and a
    // temporary could be gone while the loop runs.
    const Json given = options->optionsDictionary();
    // Copied after the endpoint, so an option under the same key replaces it.
    for (const auto& [key, value] : given.items()) clientOptions[key] = value;
  }

  std::optional<platform::Error> error;
  auto made = CrashReportingClient::clientWithOptions(clientOptions, &error);
  // Done on failure too: a null client replaces the earlier one, so a failed second set-up doesn't
  // leave the old client in use.
  CrashReportingClient::setSharedClient(made);
  CrashReportingClient::setConsoleLoggingEnabled(false);
  // Comes after the client is made, so it reports kEnvironment whatever "environment" the options
  // held.
  if (made) made->setEnvironment(kEnvironment);
  return error;
}

std::optional<platform::Error> QKSentry::startCrashHandler() {
  auto c = client();
  // Without a client the answer is nullopt, the same as for a start without an error.
  return c ? c->startCrashHandler() : std::nullopt;
}

void QKSentry::enableAutomaticBreadcrumbTracking() {
  if (auto c = client()) c->enableAutomaticBreadcrumbTracking();
}

void QKSentry::trackMemoryPressureAsEvent() {
  if (auto c = client()) c->trackMemoryPressureAsEvent();
}

void QKSentry::crash() {
  if (auto c = client()) c->crash();
}

void QKSentry::sendEventWithMessage(
    const std::string& message,
    QKSentryLevel level,
    std::function<void(std::optional<platform::Error>)> completion) {
  auto c = client();
  if (!c) return;
  platform::CrashReportEvent event;
  event.level = static_cast<platform::CrashReportLevel>(level);
  event.message = message;
  event.environment = c->environment();
  // The user is read at sending time, through the locking getter; with nobody signed in the event
  // carries no user.
  if (auto user = loginedUser()) event.user = user->qks_toSentryUser();
  c->sendEvent(std::move(event), std::move(completion));
}

std::shared_ptr<QKSentryUser> QKSentry::loginedUser() const {
  std::lock_guard lock(mutex_);
  return loginedUser_;
}

void QKSentry::setLoginedUser(std::shared_ptr<QKSentryUser> user) {
  std::optional<platform::CrashReportUser> record;
  // The record has to be built before the move below empties the pointer.
  if (user) record = user->qks_toSentryUser();
  {
    // The lock covers the member alone and is released before the client is called, so client code
    // never runs under this mutex.
    std::lock_guard lock(mutex_);
    loginedUser_ = std::move(user);
  }
  if (auto c = client()) c->setUser(std::move(record));
}

std::optional<std::string> QKSentry::environment() const {
  auto c = client();
  return c ? c->environment() : std::nullopt;
}

bool QKSentry::isEnabled() const {
  auto c = client();
  return c && c->options().contains("enabled");
}

float QKSentry::sampleRate() const {
  auto c = client();
  return c ? c->sampleRate() : 0;
}

void QKSentry::setSampleRate(float rate) {
  if (auto c = client()) c->setSampleRate(rate);
}

unsigned long QKSentry::maxEvents() const {
  auto c = client();
  return c ? c->maxEvents() : 0;
}

void QKSentry::setMaxEvents(unsigned long max) {
  if (auto c = client()) c->setMaxEvents(max);
}

unsigned long QKSentry::maxBreadcrumbs() const {
  auto c = client();
  return c ? c->maxBreadcrumbs() : 0;
}

void QKSentry::setMaxBreadcrumbs(unsigned long max) {
  if (auto c = client()) c->setMaxBreadcrumbs(max);
}

bool QKSentry::isCrashedLastLaunch() const {
  auto c = client();
  return c && c->crashedLastLaunch();
}

std::optional<std::string> qks_sentryDSNFromInfoDic() {
  Json info = qks_appInfoDictionary();
  auto it = info.find("QKSentryDSN");
  // A value of another type, such as a number, counts as absent.
  if (it == info.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

Json qks_appInfoDictionary() {
  auto bundle = platform::NSBundle::mainBundle();
  return bundle ? bundle->infoDictionary() : Json::object();
}
