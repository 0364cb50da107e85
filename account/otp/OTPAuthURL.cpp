/*
 * Turns account URLs into time-based or counter-based accounts, produces their codes and stores
 * them in the keychain. authURLWithURL picks the subclass from scheme and host, and the subclass
 * factory builds the generator, which supplies secret, algorithm and digits. Saving writes url()
 * beside the secret; loading reads both back and attaches the item's reference, so that a later
 * save updates that item. Time-based accounts can listen to one shared timer and post
 * notifications around the end of a period, whereas counter-based ones keep a computed code and
 * move on when generateNextOTPCode is called.
 */
#include "account/otp/OTPAuthURL.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <random>

#include "account/otp/GTMStringEncoding.h"
#include "account/otp/QKTotpCategories.h"
#include "foundation/values/QKDataHelper.h"
#include "foundation/values/QKFormEncoding.h"
#include "foundation/values/QKStringDigest.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSTimer.h"
#include "platform/foundation/NSURL.h"


namespace {

constexpr const char* kOTPAuthScheme = "otpauth";
constexpr const char* kTOTPHost = "totp";
constexpr const char* kHOTPHost = "hotp";

// Splits at '&', then at the first '=', so a value may contain more of them. A pair without '='
// gets an empty value, a key that is empty or can't be decoded is dropped, and the last of several
// equal keys wins.
OTPAuthURL::Arguments parseQuery(const std::optional<std::string>& query) {
  OTPAuthURL::Arguments arguments;
  if (!query) return arguments;
  size_t start = 0;
  while (start <= query->size()) {
    size_t end = query->find('&', start);
    if (end == std::string::npos) end = query->size();
    const std::string pair = query->substr(start, end - start);
    if (!pair.empty()) {
      const size_t eq = pair.find('=');
      const std::string key = qk_URLDecode(pair.substr(0, eq)).value_or("");
      const std::string value =
          eq == std::string::npos ? "" : qk_URLDecode(pair.substr(eq + 1)).value_or("");
      if (!key.empty()) arguments[key] = value;
    }
    start = end + 1;
  }
  return arguments;
}

// The fallback stands in for a missing key only: "algorithm=" yields the empty text, not the
// default.
std::string argument(const OTPAuthURL::Arguments& arguments, const char* key,
                     const std::string& fallback) {
  auto found = arguments.find(key);
  return found == arguments.end() ? fallback : found->second;
}

// The stored form of an account: its URL and its secret, sealed together.
std::vector<uint8_t> itemData(const std::string& url, const std::vector<uint8_t>& secret) {
  // The secret is arbitrary bytes, which a JSON string can't carry, so it goes in as base64;
  // readItem reverses this and looks for the same two keys.
  const std::string text = Json{{"url", url}, {"secret", qk_base64EncodedString(secret)}}.dump();
  return {text.begin(), text.end()};
}

// The reference is the bytes of the account name under which saveToKeychain filed the item. A
// missing item, text that isn't JSON and a key of the wrong type all give no value.
std::optional<OTPAuthURL::KeychainItem> readItem(const std::vector<uint8_t>& ref) {
  const std::string account(ref.begin(), ref.end());
  auto data = platform::Keychain::defaultKeychain()->itemData(OTPAuthURL::kKeychainService, account);
  if (!data) return std::nullopt;
  const Json item = Json::parse(data->begin(), data->end(), nullptr, false);
  if (!item.is_object() || !item.contains("url") || !item["url"].is_string() ||
      !item.contains("secret") || !item["secret"].is_string()) {
    return std::nullopt;
  }
  return OTPAuthURL::KeychainItem{.url = item["url"].get<std::string>(),
                                  .secret = qkt_dataWithBase64EncodedString(item["secret"].get<std::string>()),
                                  .ref = ref};
}

std::string randomSuffix() {
  static std::mt19937_64 random{std::random_device{}()};
  return std::to_string(static_cast<long>(random() % 1000000000));
}

}  // namespace

OTPAuthURL::~OTPAuthURL() = default;

std::string OTPAuthURL::encodeBase64(const std::vector<uint8_t>& utf8) {
  return qkt_base64EncodedString(std::string(utf8.begin(), utf8.end()));
}

std::vector<uint8_t> OTPAuthURL::base64Decode(const std::string& text) {
  return qkt_dataWithBase64EncodedString(text);
}

std::shared_ptr<OTPAuthURL> OTPAuthURL::authURLWithURL(const std::string& text,
                                                       const Secret& secret) {
  auto url = platform::NSURL::URLWithString(text);
  if (!url) return nullptr;
  if (url->scheme() == kTOTPHost) return TOTPAuthURL::initWithTOTPURL(text);
  if (url->scheme() != kOTPAuthScheme) return nullptr;
  const std::string path = url->path().value_or("");
  if (path.size() < 2) return nullptr;
  const std::string name = path.substr(1);
  const Arguments arguments = parseQuery(url->query());
  const std::string algorithm = argument(arguments, "algorithm", OTPGenerator::defaultAlgorithm());
  Secret key = secret;
  // Stored accounts arrive here with their secret passed in, since url() writes none; the URL's
  // argument is decoded just when no secret was given.
  if (!key) key = base64Decode(argument(arguments, "secret", ""));
  uint64_t digits = OTPGenerator::defaultDigits();
  if (arguments.count("digits")) digits = std::strtoull(arguments.at("digits").c_str(), nullptr, 10);
  const std::string host = url->host().value_or("");
  if (host == kTOTPHost) return TOTPAuthURL::initWithName(name, key, algorithm, digits, arguments);
  if (host == kHOTPHost) return HOTPAuthURL::initWithName(name, key, algorithm, digits, arguments);
  return nullptr;
}

std::shared_ptr<OTPAuthURL> OTPAuthURL::authURLWithKeychainItemRef(const std::vector<uint8_t>& ref) {
  auto item = readItem(ref);
  return item ? authURLWithKeychainDictionary(*item) : nullptr;
}

std::shared_ptr<OTPAuthURL> OTPAuthURL::authURLWithKeychainDictionary(const KeychainItem& item) {
  auto account = authURLWithURL(item.url, item.secret);
  // The reference marks the account as stored; without it the next saveToKeychain would try to add
  // a second item.
  if (account) account->keychainItemRef_ = item.ref;
  return account;
}

std::optional<std::string> OTPAuthURL::otpCode() const {
  return generator_ ? generator_->generateOTP() : std::nullopt;
}

// Uses the fixed counter 0, so the result doesn't follow the time or how far the account's counter
// has moved.
std::optional<std::string> OTPAuthURL::checkCode() const {
  return generator_ ? generator_->generateOTPForCounter(0) : std::nullopt;
}

std::string OTPAuthURL::query(const Arguments& arguments) {
  std::string text;
  for (const auto& [key, value] : arguments) qk_appendFormPair(text, qk_formEncodedKey(key), qk_formEncodedValue(value));
  return text;
}

// Updates the item the reference names, or adds a new one under name_. The generator must be set,
// as its secret is read right away. Renaming a stored account keeps its keychain account name;
// just the data inside the item changes.
bool OTPAuthURL::saveToKeychain() {
  auto keychain = platform::Keychain::defaultKeychain();
  const auto data = itemData(url(), generator_->secret());
  if (keychainItemRef_) {
    const std::string account(keychainItemRef_->begin(), keychainItemRef_->end());
    return keychain->updateItem(kKeychainService, account, data);
  }
  std::string account = name_;
  for (int attempt = 0; attempt < kMaximumSaveAttempts; ++attempt) {
    platform::Error error;
    if (keychain->addItem(kKeychainService, account, data, &error)) {
      keychainItemRef_ = std::vector<uint8_t>(account.begin(), account.end());
      return true;
    }
    // Another name helps against a duplicate only; any other error ends the save. The suffix goes
    // on name_, not on the last try, so names don't grow: "work", "work.512", "work.90871".
    if (error.code != platform::Keychain::kDuplicateItemError) return false;
    account = name_ + "." + randomSuffix();
  }
  return false;
}

bool OTPAuthURL::removeFromKeychain() {
  if (!keychainItemRef_) return false;
  const std::string account(keychainItemRef_->begin(), keychainItemRef_->end());
  if (!platform::Keychain::defaultKeychain()->deleteItem(kKeychainService, account)) return false;
  // Cleared only after a successful delete, so a failed one can be repeated; the next save then
  // adds a new item.
  keychainItemRef_.reset();
  return true;
}

std::string OTPAuthURL::description() const {
  char address[64];
  std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
  char ref[64];
  std::snprintf(ref, sizeof ref, "%p",
                keychainItemRef_ ? static_cast<const void*>(keychainItemRef_->data()) : nullptr);
  return "<" + std::string(className()) + " " + address + "> Name: " + name_ + " ref: " + ref +
         " checkCode: " + checkCode().value_or("(null)");
}

// ---- time-based accounts

void TOTPAuthURL::startTimer() {
  // A function-local static is initialised on the first call only, so later calls leave the
  // running timer alone. Its one tick serves all observing accounts.
  static std::shared_ptr<platform::NSTimer> timer = platform::NSTimer::scheduledTimerWithTimeInterval(
      1, true, [](platform::NSTimer&) {
        platform::NSNotificationCenter::defaultCenter().postNotificationName(kTimerNotification);
      });
  (void)timer;
}

TOTPAuthURL::~TOTPAuthURL() {
  if (observing_) platform::NSNotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<TOTPAuthURL> TOTPAuthURL::initWithOTPGenerator(
    std::shared_ptr<OTPGenerator> generator, const std::optional<std::string>& name) {
  if (!generator || !name) return nullptr;
  startTimer();
  auto account = std::make_shared<TOTPAuthURL>(Passkey{}, std::move(generator), *name);
  account->generationAdvanceWarning_ = 5;
  // observeTimer calls shared_from_this, which needs an owning shared_ptr; that's why it runs here
  // and not in the constructor.
  account->observeTimer();
  return account;
}

std::shared_ptr<TOTPAuthURL> TOTPAuthURL::initWithSecret(const Secret& secret,
                                                         const std::string& name) {
  return initWithOTPGenerator(
      TOTPGenerator::initWithSecret(secret, OTPGenerator::defaultAlgorithm(),
                                    OTPGenerator::defaultDigits(), TOTPGenerator::defaultPeriod()),
      name);
}

std::shared_ptr<TOTPAuthURL> TOTPAuthURL::initWithSecret(const Secret& secret) {
  auto generator = TOTPGenerator::initWithSecret(secret, OTPGenerator::defaultAlgorithm(),
                                                 OTPGenerator::defaultDigits(),
                                                 TOTPGenerator::defaultPeriod());
  // This path bypasses initWithOTPGenerator, so it makes the null check itself, and
  // generationAdvanceWarning_ and observing_ keep their initial values.
  if (!generator) return nullptr;
  startTimer();
  return std::make_shared<TOTPAuthURL>(Passkey{}, std::move(generator), kDefaultName);
}

std::shared_ptr<TOTPAuthURL> TOTPAuthURL::initWithTOTPURL(const std::string& text) {
  auto url = platform::NSURL::URLWithString(text);
  if (!url || !url->user()) return nullptr;
  std::string name = *url->user();
  if (auto host = url->host()) name += "@" + *host;
  // The plain alphabet has no synonyms: lower-case letters or spaces make decode fail and the URL
  // is refused. A missing fragment decodes to an empty secret, not to a failure.
  auto secret = GTMStringEncoding::rfc4648Base32StringEncoding()->decode(url->fragment().value_or(""));
  if (!secret) return nullptr;
  return initWithSecret(*secret, name);
}

std::shared_ptr<TOTPAuthURL> TOTPAuthURL::initWithName(const std::string& name,
                                                       const Secret& secret,
                                                       const std::string& algorithm,
                                                       uint64_t digits, const Arguments& query) {
  double period = TOTPGenerator::defaultPeriod();
  if (query.count("period")) period = std::strtod(query.at("period").c_str(), nullptr);
  auto account = initWithOTPGenerator(
      TOTPGenerator::initWithSecret(secret, algorithm, digits, period), name);
  // Holds off the first announcement until the remainder is 0, because a remainder below the
  // period can't exceed lastProgress_. Accounts that skip this step start at 0 and announce a new
  // code on their first tick.
  if (account) account->lastProgress_ = period;
  return account;
}

void TOTPAuthURL::observeTimer() {
  observing_ = true;
  // A weak pointer keeps the registration from owning the account; a strong one would keep it
  // alive, and the destructor, which unregisters it, would not run.
  std::weak_ptr<TOTPAuthURL> weak = std::static_pointer_cast<TOTPAuthURL>(shared_from_this());
  platform::NSNotificationCenter::defaultCenter().addObserver(
      this, kTimerNotification, [weak](const platform::NSNotification&) {
        if (auto self = weak.lock()) self->timerTicked();
      });
}

void TOTPAuthURL::timerTicked() {
  auto generator = std::dynamic_pointer_cast<TOTPGenerator>(this->generator());
  if (!generator) return;
  const auto period = static_cast<uint64_t>(generator->period());
  // A period below one second is cut to 0, and % by 0 is undefined.
  if (period == 0) return;
  const auto progress =
      static_cast<double>(TOTPGenerator::secondsSince1970(OTPGenerator::now()) % period);
  auto& center = platform::NSNotificationCenter::defaultCenter();
  auto self = shared_from_this();
  // progress is the time spent in the current period: at 95 s with a period of 30 it is 95 % 30 =
  // 5, and 0 means a new period has begun. Setting lastProgress_ to the period makes the second
  // test false on later ticks, and clearing warningSent_ allows one warning in the new period.
  if (progress == 0 || progress > lastProgress_) {
    lastProgress_ = generator->period();
    warningSent_ = false;
    center.postNotificationName(kDidGenerateNewOTPNotification, self);
  } else if (progress > generator->period() - generationAdvanceWarning_ && !warningSent_) {
    // With a period of 30 and a warning of 5, the first whole second past 25 is 26, so the warning
    // carries 30 - 26 = 4. The flag stops the following ticks from repeating it.
    warningSent_ = true;
    const auto left = static_cast<long>(std::ceil(generator->period() - progress));
    center.postNotificationName(kWillGenerateNewOTPWarningNotification, self,
                                {{kSecondsBeforeNewOTPKey, platform::Value(left)}});
  }
}

std::string TOTPAuthURL::url() const {
  auto generator = std::dynamic_pointer_cast<TOTPGenerator>(this->generator());
  // Values equal to the defaults are left out, and reading the URL fills them in again. Changing a
  // default would therefore change what stored URLs mean.
  Arguments arguments;
  if (generator->algorithm() != OTPGenerator::defaultAlgorithm()) arguments["algorithm"] = generator->algorithm();
  if (generator->digits() != OTPGenerator::defaultDigits()) arguments["digits"] = std::to_string(generator->digits());
  if (generator->period() != TOTPGenerator::defaultPeriod()) {
    arguments["period"] = std::to_string(static_cast<long long>(generator->period()));
  }
  return std::string(kOTPAuthScheme) + "://" + kTOTPHost + "/" + qk_formEncodedValue(name()) + "?" +
         query(arguments);
}

// ---- counter-based accounts

std::shared_ptr<HOTPAuthURL> HOTPAuthURL::initWithOTPGenerator(
    std::shared_ptr<OTPGenerator> generator, const std::optional<std::string>& name) {
  auto hotp = std::dynamic_pointer_cast<HOTPGenerator>(generator);
  if (!hotp || !name) return nullptr;
  auto account = std::make_shared<HOTPAuthURL>(Passkey{}, generator, *name);
  account->otpCode_ = hotp->generateOTPForCounter(hotp->counter());
  return account;
}

std::shared_ptr<HOTPAuthURL> HOTPAuthURL::initWithSecret(const Secret& secret,
                                                         const std::string& name) {
  return initWithOTPGenerator(
      HOTPGenerator::initWithSecret(secret, OTPGenerator::defaultAlgorithm(),
                                    OTPGenerator::defaultDigits(),
                                    HOTPGenerator::defaultInitialCounter()),
      name);
}

bool HOTPAuthURL::isValidCounter(const std::string& counter) {
  // Refuses signs and spaces too, which strtoull would accept: it turns "-1" into the largest
  // value.
  for (char c : counter) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::shared_ptr<HOTPAuthURL> HOTPAuthURL::initWithName(const std::string& name,
                                                       const Secret& secret,
                                                       const std::string& algorithm,
                                                       uint64_t digits, const Arguments& query) {
  const std::string counter = argument(query, "counter", "");
  // isValidCounter passes the empty text, so that is tested apart: a URL without a counter gives
  // no account.
  if (counter.empty() || !isValidCounter(counter)) return nullptr;
  // strtoull reports overflow through errno and doesn't clear it on success, so it is zeroed
  // first; 18446744073709551616, one above the largest 64-bit value, is refused.
  errno = 0;
  const unsigned long long value = std::strtoull(counter.c_str(), nullptr, 10);
  if (errno == ERANGE) return nullptr;
  return initWithOTPGenerator(HOTPGenerator::initWithSecret(secret, algorithm, digits, value), name);
}

void HOTPAuthURL::generateNextOTPCode() {
  // The order matters: the save writes url(), which reads the generator's counter, so the code is
  // generated first, and observers are told last, when otpCode() returns the new code. If the
  // account has no reference yet, this save tries to add it to the keychain.
  otpCode_ = generator()->generateOTP();
  (void)saveToKeychain();
  platform::NSNotificationCenter::defaultCenter().postNotificationName(kDidGenerateNewOTPNotification,
                                                                       shared_from_this());
}

std::string HOTPAuthURL::url() const {
  auto generator = std::dynamic_pointer_cast<HOTPGenerator>(this->generator());
  Arguments arguments;
  if (generator->algorithm() != OTPGenerator::defaultAlgorithm()) arguments["algorithm"] = generator->algorithm();
  if (generator->digits() != OTPGenerator::defaultDigits()) arguments["digits"] = std::to_string(generator->digits());
  // Written even at its initial value, because initWithName refuses a URL without a counter.
  arguments["counter"] = std::to_string(generator->counter());
  return std::string(kOTPAuthScheme) + "://" + kHOTPHost + "/" + qk_formEncodedValue(name()) + "?" +
         query(arguments);
}
