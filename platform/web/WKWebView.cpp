/*
 * Runs a web view in one of two ways: through an engine built by an installed factory, or, with
 * none, by fetching the page itself and showing its text without running scripts. A load goes from
 * loadRequest through the delegate's policy question to startLoad, then to the engine, which
 * reports back through the engine... methods, or to a session task whose reply ends in answered.
 * Loads started here and stopLoading raise loadNumber_, so a late reply to an older load is
 * dropped. A private view has its own cookie and data stores, which are tied to its engine while
 * that lives.
 */
#include "platform/web/WKWebView.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <cctype>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/NSURLRequest.h"
#include "platform/graphics/HTMLAttributedStringReader.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/net/NSHTTPCookieStorage.h"
#include "platform/net/NSHTTPURLResponse.h"
#include "platform/net/NSURLError.h"
#include "platform/net/NSURLSession.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIKeyboard.h"
#include "platform/ui/UIPasteboard.h"
#include "platform/ui/UIPanGestureRecognizer.h"
#include "platform/ui/UIScreen.h"

namespace platform {

QK_CLASS(WKUserContentController, Object);
QK_CLASS(WKHTTPCookieStore, Object);
QK_CLASS(WKWebsiteDataStore, Object);
QK_CLASS(WKWebView, UIView);

namespace {

std::atomic<uint64_t> gCacheCleanings{0};

// Kept inside a function so that it exists at first use, even when another file's static
// initialiser installs the engine. An empty factory means no engine, which hasEngine() reports.
WKWebView::EngineFactory& engineFactory() {
  static WKWebView::EngineFactory factory;
  return factory;
}

// The agent of a view no one gave one: the engine's, once it is installed.
std::mutex gSystemAgentMutex;
std::string& systemAgent() {
  static std::string agent = "Mozilla/5.0 (X11; Linux x86_64) (KHTML, like Gecko)";
  return agent;
}

std::function<void()>& engineCacheCleaner() {
  static std::function<void()> cleaner;
  return cleaner;
}

// Works byte by byte and keeps the length, so an offset found in the lowered copy is valid in the
// original text too. titleOfPage, attributeOf and tapLinkWithText rely on that. The unsigned char
// parameter matters: tolower is undefined for negative values, which bytes above 127 may be as
// plain char.
std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The engine's own error for a load it stopped itself (a refused reply).
Error frameLoadInterrupted() { return Error{"WebKitErrorDomain", 102, "Frame load interrupted"}; }

// Both ends belong to the range: -1200 and -1206 count, -1199 and -1207 do not.
bool isTLSFailure(long code) { return code <= -1200 && code >= -1206; }

// Whether the view would show the reply rather than download it.
bool showsInPlace(const NSHTTPURLResponse& response) {
  // A reply without the header gives "", which is no attachment. rfind with position 0 can match
  // only at the start, so it is a prefix test that does not search the rest of the string.
  const std::string disposition = lower(response.valueForHTTPHeaderField("Content-Disposition").value_or(""));
  if (disposition.rfind("attachment", 0) == 0) return false;
  // A reply that names no type is taken for HTML and shown.
  const std::string type = lower(response.MIMEType().value_or("text/html"));
  return type.rfind("text/", 0) == 0 || type.rfind("image/", 0) == 0 || type == "application/xhtml+xml" ||
         type == "application/json" || type == "application/javascript" || type == "application/pdf";
}

// The text of the page's <title>, its entities read; "" for none.
std::string titleOfPage(const std::string& page) {
  const std::string lowered = lower(page);
  size_t open = lowered.find("<title");
  if (open == std::string::npos) return {};
  // The tag may carry attributes, so the text starts after the next '>'. If there is none, open is
  // npos, the search for the end tag from there fails as well, and the check below returns an
  // empty title.
  open = lowered.find('>', open);
  const size_t close = lowered.find("</title>", open);
  if (open == std::string::npos || close == std::string::npos) return {};
  std::string title = page.substr(open + 1, close - open - 1);
  // &amp; must come last. In "&amp;lt;" the earlier passes find no "&lt;", and the last one leaves
  // "&lt;" as the text the page meant; decoded first, it would be turned into "<".
  const std::pair<const char*, const char*> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
  for (const auto& [entity, shown] : entities) {
    // The search goes on after the character just written, so a replaced "&" is not read again as
    // the start of another entity: "&amp;amp;" ends as "&amp;".
    for (size_t at = title.find(entity); at != std::string::npos; at = title.find(entity, at + 1))
      title.replace(at, std::char_traits<char>::length(entity), shown);
  }
  const auto notBlank = [](unsigned char c) { return !std::isspace(c); };
  title.erase(title.begin(), std::find_if(title.begin(), title.end(), notBlank));
  // The reverse search stops at the last character that is not blank, and base() is the position
  // just after it, so the erase takes the trailing blanks only. A title all of blanks was already
  // emptied by the line before.
  title.erase(std::find_if(title.rbegin(), title.rend(), notBlank).base(), title.end());
  return title;
}

// The value of attribute `name` in the tag text, "" for none.
std::string attributeOf(const std::string& tag, const std::string& name) {
  // Names are looked for in the lowered copy, so `name` has to be given in lower case; the value
  // is cut from the original tag and keeps its case. Double quotes are tried before single ones,
  // and a value without quotes is not found.
  const std::string lowered = lower(tag);
  for (const char quote : {'"', '\''}) {
    const std::string key = name + "=" + quote;
    auto at = lowered.find(key);
    if (at == std::string::npos) continue;
    at += key.size();
    auto end = tag.find(quote, at);
    if (end != std::string::npos) return tag.substr(at, end - at);
  }
  return {};
}

// A link's address against the page's: absolute, from the root, or beside
// the page.
std::string resolved(const std::string& href, const std::shared_ptr<NSURL>& page) {
  const size_t colon = href.find(':');
  // A colon before the first slash marks a scheme, and the link is returned as it stands. With no
  // slash at all find gives npos, which is greater than any colon's place, so "mailto:someone"
  // counts as absolute too, while "/a:b" does not.
  if (colon != std::string::npos && href.find('/') > colon) return href;
  if (!page) return href;
  std::string base = page->scheme() + "://" + page->host().value_or("");
  if (page->port()) base += ":" + std::to_string(*page->port());
  if (!href.empty() && href[0] == '/') return base + href;
  const std::string path = page->path().value_or("/");
  // Keeps the page's path up to and including its last slash: on a page at /docs/a.html the link
  // "b.html" becomes /docs/b.html. For a path without a slash, rfind gives npos, npos + 1 wraps to
  // 0 and nothing of the path is kept.
  return base + path.substr(0, path.rfind('/') + 1) + href;
}

}  // namespace

// An address without a scheme or a host, such as about:blank, has no origin. The port is passed on
// as the address gives it, so it stays empty when the address names none.
std::optional<WKSecurityOrigin> WKSecurityOrigin::originOfURL(const NSURL& url) {
  auto host = url.host();
  if (url.scheme().empty() || !host || host->empty()) return std::nullopt;
  return WKSecurityOrigin{url.scheme(), *host, url.port()};
}

// One key is known. Any other returns false and changes nothing, so the caller can tell that the
// setting was not taken.
bool WKPreferences::setValueForKey(bool value, const std::string& key) {
  if (key != "allowFileAccessFromFileURLs") return false;
  allowFileAccessFromFileURLs = value;
  return true;
}

WKWebsiteDataTypes allWebsiteDataTypes() {
  return {WKWebsiteDataType::Cookies,   WKWebsiteDataType::LocalStorage, WKWebsiteDataType::SessionStorage,
          WKWebsiteDataType::IndexedDB, WKWebsiteDataType::DiskCache,    WKWebsiteDataType::MemoryCache,
          WKWebsiteDataType::OfflineWebApplicationCache, WKWebsiteDataType::FetchCache};
}

// One store for the process, made at the first call and shared by the views that are not
// ephemeral. That is why a view ties its engine's data to the store, and unties it, only when the
// store is its own.
const std::shared_ptr<WKWebsiteDataStore>& WKWebsiteDataStore::defaultDataStore() {
  static const std::shared_ptr<WKWebsiteDataStore> store = std::make_shared<WKWebsiteDataStore>();
  return store;
}

void WKWebsiteDataStore::fetchDataRecordsOfTypes(const WKWebsiteDataTypes& types, RecordsCompletion completion) {
  // An empty callback is replaced, so that the backend and the queued task below can call it
  // without a check.
  if (!completion) completion = [](std::vector<WKWebsiteDataRecord>) {};
  if (backend_) return backend_->fetch(types, std::move(completion));
  // Without a backend there is nothing to list. The empty answer still comes through the main
  // queue, so the completion does not run inside this call.
  DispatchQueue::main().async([completion = std::move(completion)] { completion({}); });
}

void WKWebsiteDataStore::removeDataOfTypes(const WKWebsiteDataTypes& types,
                                           const std::vector<WKWebsiteDataRecord>& records,
                                           std::function<void()> completion) {
  if (!completion) completion = [] {};
  // With no records or no types named there is nothing to remove; the backend is not asked, but
  // the completion is still called.
  if (backend_ && !records.empty() && !types.empty()) return backend_->remove(types, records, std::move(completion));
  DispatchQueue::main().async(std::move(completion));
}

// An empty host list lets the script run on every page. With a list, the page's host must equal an
// entry apart from case; subdomains do not match, and a page without a host matches no entry.
bool WKUserScript::runsInPageAt(const NSURL& url, bool mainFrame) const {
  if (forMainFrameOnly && !mainFrame) return false;
  if (allowedHosts.empty()) return true;
  const std::string host = lower(url.host().value_or(""));
  return std::any_of(allowedHosts.begin(), allowedHosts.end(),
                     [&](const std::string& allowed) { return !host.empty() && lower(allowed) == host; });
}

// The first handler under a name stays: a second one is refused with false until the name is
// removed. A null handler is refused too, so deliver() can call what it finds without a check.
bool WKUserContentController::addScriptMessageHandler(std::shared_ptr<WKScriptMessageHandler> handler,
                                                      const std::string& name) {
  if (!handler || handlers_.count(name)) return false;
  handlers_.emplace(name, std::move(handler));
  return true;
}

void WKUserContentController::removeScriptMessageHandlerForName(const std::string& name) {
  handlers_.erase(name);
}

std::vector<std::string> WKUserContentController::handlerNames() const {
  std::vector<std::string> names;
  for (const auto& [name, handler] : handlers_) names.push_back(name);
  return names;
}

bool WKUserContentController::deliver(const WKScriptMessage& message) {
  auto it = handlers_.find(message.name);
  if (it == handlers_.end()) return false;
  // The copied pointer keeps the handler alive through its own call, even if it erases its entry
  // in handlers_. After the call `it` may be stale and must not be used.
  auto handler = it->second;  // the handler may remove itself
  handler->userContentControllerDidReceiveScriptMessage(*this, message);
  return true;
}

// A cookie is known by its name, domain and path, with the domain compared without case. A new one
// replaces the old one of the same three and goes to the end of the list. The list is kept even
// when a jar is set, because setJar() and cookiesForURL() read it.
void WKHTTPCookieStore::setCookie(const std::shared_ptr<NSHTTPCookie>& cookie) {
  if (!cookie) return;
  std::erase_if(cookies_, [&](const std::shared_ptr<NSHTTPCookie>& kept) {
    return kept->name() == cookie->name() && lower(kept->domain()) == lower(cookie->domain()) &&
           kept->path() == cookie->path();
  });
  cookies_.push_back(cookie);
  if (jar_) jar_->addCookie(cookie);
}

void WKHTTPCookieStore::deleteAllCookies() {
  cookies_.clear();
  if (jar_) jar_->deleteAllCookies();
}

// With a jar the answer is the jar's, which need not equal cookies_. Without one, the list is
// copied now and delivered later on the main queue, so changes made in between are not seen.
void WKHTTPCookieStore::getAllCookies(CookiesCompletion completion) {
  if (jar_) return jar_->getAllCookies(std::move(completion));
  DispatchQueue::main().async([cookies = cookies_, completion = std::move(completion)] { completion(cookies); });
}

void WKHTTPCookieStore::setJar(std::shared_ptr<Jar> jar) {
  jar_ = std::move(jar);
  if (jar_) {
    // Cookies set before the engine existed are handed to its jar here, so the engine's first load
    // can already use them. A null jar detaches the store, which then answers from cookies_ again.
    for (const auto& cookie : cookies_) jar_->addCookie(cookie);
  }
}

// Reads the store's own list and not the jar, as it serves requestAsSent(), which builds requests
// for loads made without an engine.
std::vector<std::shared_ptr<NSHTTPCookie>> WKHTTPCookieStore::cookiesForURL(const NSURL& url) const {
  std::vector<std::shared_ptr<NSHTTPCookie>> out;
  for (const auto& cookie : cookies_) {
    if (cookie->matchesURL(url)) out.push_back(cookie);
  }
  return out;
}

WKWebView::WKWebView(const CGRect& frame) : WKWebView(frame, WKWebViewConfiguration{}) {}

WKWebView::WKWebView(const CGRect& frame, WKWebViewConfiguration configuration)
    : UIView(frame), configuration_(std::move(configuration)), scrollView_(std::make_shared<UIScrollView>()) {
  // receiveScriptMessage() and engineScriptMessage() use the controller without a null check, so
  // one must exist from here on.
  if (!configuration_.userContentController)
    configuration_.userContentController = std::make_shared<WKUserContentController>();
  if (configuration_.ephemeral) {
    cookieStore_ = std::make_shared<WKHTTPCookieStore>();
    auto sessionConfiguration = NSURLSessionConfiguration::defaultSessionConfiguration();
    // The view's own store handles the cookies of an ephemeral view: requestAsSent() writes the
    // Cookie header and answered() keeps what the reply sets. The session must not add cookies of
    // its own.
    sessionConfiguration->HTTPShouldSetCookies = false;
    session_ = NSURLSession::sessionWithConfiguration(sessionConfiguration);
  } else {
    session_ = NSURLSession::sharedSession();
  }
  dataStore_ = configuration_.ephemeral ? std::make_shared<WKWebsiteDataStore>() : WKWebsiteDataStore::defaultDataStore();
  // As the platform does: the process's registered agent, read once.
  registeredUserAgent_ = NSUserDefaults::standardUserDefaults()->stringForKey("UserAgent");
  addSubview(scrollView_);
}

// The first agent that is set and not empty wins: the view's own, then the registered one, then
// the system's. An empty string counts as not set.
std::string WKWebView::userAgent() const {
  if (customUserAgent_ && !customUserAgent_->empty()) return *customUserAgent_;
  if (registeredUserAgent_ && !registeredUserAgent_->empty()) return *registeredUserAgent_;
  return systemUserAgent();
}

void WKWebView::setCustomUserAgent(std::optional<std::string> agent) {
  customUserAgent_ = std::move(agent);
  // The engine is given userAgent() and not the argument, so that clearing the custom agent puts
  // it back on the registered or system one.
  if (engine_) engine_->setUserAgent(userAgent());
}

std::string WKWebView::systemUserAgent() {
  std::lock_guard lock(gSystemAgentMutex);
  return systemAgent();
}

void WKWebView::setSystemUserAgent(std::string agent) {
  std::lock_guard lock(gSystemAgentMutex);
  // An empty agent is ignored and the former one stays. Engines that already run are not told;
  // they keep the agent they were given.
  if (!agent.empty()) systemAgent() = std::move(agent);
}

WKWebView::~WKWebView() {
  // The task's completion holds only a weak pointer to the view, so a reply that still arrives
  // finds nothing to act on.
  if (task_) task_->cancel();
}

void WKWebView::loadRequest(const std::shared_ptr<NSURL>& url) {
  loadRequest(url ? NSURLRequest::requestWithURL(url) : nullptr);
}

void WKWebView::loadRequest(const std::shared_ptr<NSURLRequest>& request) {
  navigate(request, WKNavigationType::Other);
}

// Both are shared by the whole process and take effect for engines made from now on. A view that
// already has an engine keeps it.
void WKWebView::installEngine(EngineFactory factory, std::function<void()> cleanCache) {
  engineFactory() = std::move(factory);
  engineCacheCleaner() = std::move(cleanCache);
}

bool WKWebView::hasEngine() { return static_cast<bool>(engineFactory()); }

// Unties the stores before the engine goes, so they fall back to answering by themselves. The
// shared data store is left alone, since other views may use it. A later load makes a new engine
// if a factory is still installed.
void WKWebView::endEngine() {
  if (!engine_) return;
  if (cookieStore_) cookieStore_->setJar(nullptr);
  if (configuration_.ephemeral) dataStore_->setBackend(nullptr);
  engine_.reset();
}

// Makes the engine at the first call that needs it and returns null when there is no factory or
// the factory gives nothing; in that case the next call tries again. Callers that must not bring
// an engine into being, such as stopLoading(), look at engine_ instead.
WKWebViewEngine* WKWebView::engine() {
  if (!engine_ && engineFactory()) {
    engine_ = engineFactory()(sharedAs<WKWebView>());
    if (engine_) {
      // Size, agent, cookies and data are all set before the engine is handed out, so its first
      // load already runs with them.
      engine_->resize(bounds().size);
      engine_->setUserAgent(userAgent());
      if (cookieStore_) cookieStore_->setJar(engine_->jar());
      if (configuration_.ephemeral) dataStore_->setBackend(engine_->websiteData());
    }
  }
  return engine_.get();
}

void WKWebView::loadHTMLString(const std::string& html, const std::shared_ptr<NSURL>& baseURL) {
  if (engine()) {
    // Also raised on the engine's path, so that a step still queued from a load made without the
    // engine finds another number and drops out.
    ++loadNumber_;
    url_ = baseURL ? baseURL : NSURL::URLWithString("about:blank");
    // The view shows about:blank when no base is given, while the engine gets an empty string.
    return engine_->loadHTML(html, baseURL ? baseURL->absoluteString() : std::string());
  }
  if (task_) task_->cancel();
  task_.reset();
  url_ = baseURL ? baseURL : NSURL::URLWithString("about:blank");
  const uint64_t number = ++loadNumber_;
  setProgress(0.1);
  if (auto delegate = navigationDelegate_.lock()) delegate->webViewDidStartProvisionalNavigation(*this);
  // The delegate was just told of the start and may have begun or stopped a load in that call.
  // Then the number has moved on and this load ends here.
  if (number != loadNumber_) return;
  std::weak_ptr<WKWebView> weak = sharedAs<WKWebView>();
  DispatchQueue::main().async([weak, number, html] {
    auto self = weak.lock();
    if (!self || self->loadNumber_ != number) return;
    // There was no server and so no reply: the status goes to 0 rather than keeping that of the
    // page before.
    self->statusCode_ = 0;
    if (auto delegate = self->navigationDelegate_.lock()) delegate->webViewDidCommitNavigation(*self);
    self->setPageText(html);
    self->setProgress(1.0);
    if (auto delegate = self->navigationDelegate_.lock()) delegate->webViewDidFinishNavigation(*self);
    if (self->finished_) self->finished_(std::nullopt);
  });
}

void WKWebView::stopLoading() {
  // Raising the number is what silences a load whose reply is already queued on the main queue;
  // cancelling the task alone would come too late for it. Without an engine, a load stopped this
  // way reports neither finish nor failure.
  ++loadNumber_;
  if (engine_) engine_->stop();
  if (task_) task_->cancel();
  task_.reset();
}

// Uses an engine only if one is already there and does not make one. The answer comes later on the
// main queue, and is dropped if the view is gone by then. Without an engine one script is
// answered, the one that asks for the agent; any other gets an error.
void WKWebView::evaluateJavaScript(const std::string& script, WKWebViewEngine::ScriptCompletion done) {
  std::weak_ptr<WKWebView> weak = sharedAs<WKWebView>();
  auto answer = [weak, done = std::move(done)](const std::string& value, const std::optional<Error>& error) {
    if (done && weak.lock()) done(value, error);
  };
  if (engine_) {
    return engine_->evaluateJavaScript(script, [answer](const std::string& value, const std::optional<Error>& error) {
      // Later, on the main queue, whatever the engine's own timing.
      DispatchQueue::main().async([answer, value, error] { answer(value, error); });
    });
  }
  if (script == "navigator.userAgent") {
    // The agent is read now, so a change made before the answer arrives does not show in it.
    return DispatchQueue::main().async([answer, agent = userAgent()] { answer(agent, std::nullopt); });
  }
  DispatchQueue::main().async([answer] { answer("", Error{"WKErrorDomain", 4, "no script runs in this view"}); });
}

namespace {

// Schemes are kept and asked in lower case, as addresses spell them any way.
std::string loweredSchemeName(std::string scheme) {
  for (auto& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme;
}

}  // namespace

// A null handler removes the entry for the scheme. A second handler for the same scheme replaces
// the first, unlike script message handlers, where the first one stays.
void WKWebView::setURLSchemeHandler(std::shared_ptr<WKURLSchemeHandler> handler, const std::string& scheme) {
  const std::string name = loweredSchemeName(scheme);
  if (handler) {
    configuration_.urlSchemeHandlers[name] = std::move(handler);
  } else {
    configuration_.urlSchemeHandlers.erase(name);
  }
}

std::shared_ptr<WKURLSchemeHandler> WKWebView::urlSchemeHandlerForURLScheme(const std::string& scheme) const {
  auto found = configuration_.urlSchemeHandlers.find(loweredSchemeName(scheme));
  return found == configuration_.urlSchemeHandlers.end() ? nullptr : found->second;
}

// Asks the delegate first and loads when it allows. Without a delegate, or with a null request,
// there is nothing to ask and the load starts at once. The delegate may answer after this call has
// returned; until it does, nothing of the current page changes.
void WKWebView::navigate(const std::shared_ptr<NSURLRequest>& request, WKNavigationType type) {
  auto delegate = navigationDelegate_.lock();
  if (!delegate || !request) return startLoad(request);
  WKNavigationAction action;
  action.request = request;
  action.navigationType = type;
  // url_ is still the page being left, as startLoad() has not run yet, so this names where the
  // navigation comes from.
  action.sourceFrame.request = url_;
  if (url_) action.sourceFrame.securityOrigin = WKSecurityOrigin::originOfURL(*url_);
  std::weak_ptr<WKWebView> weak = sharedAs<WKWebView>();
  // The flag is shared, so copies of the callback all see the first answer. A second Allow would
  // otherwise start the same load again.
  auto decided = std::make_shared<bool>(false);
  delegate->webViewDecidePolicyForNavigationAction(
      *this, action, [weak, request, decided](WKNavigationActionPolicy policy) {
        if (*decided) return;  // answered once only
        *decided = true;
        auto self = weak.lock();
        if (self && policy == WKNavigationActionPolicy::Allow) self->startLoad(request);
      });
}

std::shared_ptr<NSURLRequest> WKWebView::requestAsSent(const std::shared_ptr<NSURLRequest>& request) const {
  if (!request || !request->URL()) return request;
  // A copy: the caller's request stays as it was made.
  auto copy = NSURLRequest::requestWithURL(request->URL(), request->cachePolicy(), request->timeoutInterval());
  (void)copy->setHTTPMethod(request->HTTPMethod());
  copy->setHTTPBody(request->HTTPBody());
  for (const auto& [name, value] : request->allHTTPHeaderFields()) (void)copy->setValue(value, name);
  // Headers the caller set win: the view's agent is filled in only where the request names none,
  // and the same goes for the stored cookies below.
  if (!copy->valueForHTTPHeaderField("User-Agent")) (void)copy->setValue(userAgent(), "User-Agent");
  // Only an ephemeral view is given a store by the constructor. For the others the cookies are
  // left to the shared session.
  if (!cookieStore_ || request->valueForHTTPHeaderField("Cookie")) return copy;
  const auto cookies = cookieStore_->cookiesForURL(*request->URL());
  if (!cookies.empty()) (void)copy->setValue(NSHTTPCookie::requestHeaderValue(cookies), "Cookie");
  return copy;
}

void WKWebView::startLoad(const std::shared_ptr<NSURLRequest>& request) {
  // engine() comes last in the test, so a request without an address does not bring an engine into
  // being.
  if (request && request->URL() && engine()) {
    ++loadNumber_;
    url_ = request->URL();
    engineLoading_ = true;
    return engine_->load(*request);
  }
  if (task_) task_->cancel();
  task_.reset();
  url_ = request ? request->URL() : nullptr;
  const uint64_t number = ++loadNumber_;
  setProgress(0.1);
  if (auto delegate = navigationDelegate_.lock()) delegate->webViewDidStartProvisionalNavigation(*this);
  if (number != loadNumber_) return;  // the delegate loaded something else
  std::weak_ptr<WKWebView> weak = sharedAs<WKWebView>();
  auto finish = [weak, number](std::vector<uint8_t> data, const std::shared_ptr<NSHTTPURLResponse>& response,
                               const std::optional<Error>& error) {
    // The reply is handled on the main queue, whichever thread the session calls back on, and
    // never inside the call that started the task. The number is compared there: if load 5 is
    // followed by load 6, the reply to 5 finds 6 and is dropped.
    DispatchQueue::main().async([weak, number, data = std::move(data), response, error]() mutable {
      auto self = weak.lock();
      if (!self || self->loadNumber_ != number) return;  // gone, or a newer load
      // Cleared before answered(), whose delegate calls may start another load. Clearing
      // afterwards would drop the new load's task.
      self->task_.reset();
      self->answered(std::move(data), response, error);
    });
  };
  task_ = session_->dataTaskWithRequest(requestAsSent(request), finish);
  task_->resume();
}

// Turns the outcome of a session task into the delegate's calls. An error goes to
// failProvisional(); a reply must pass the delegate's policy and be of a type the view can show
// before its status, cookies and text are taken over.
void WKWebView::answered(std::vector<uint8_t> data, const std::shared_ptr<NSHTTPURLResponse>& response,
                         const std::optional<Error>& error) {
  if (error) {
    if (isTLSFailure(error->code)) {
      // The standard evaluation refused the server: the delegate hears of
      // it, and the load fails whatever it answers.
      WKServerTrustChallenge challenge;
      if (url_) {
        challenge.host = url_->host().value_or("");
        challenge.port = url_->port().value_or(443);
      }
      challenge.reason = error->message;
      if (auto delegate = navigationDelegate_.lock())
        delegate->webViewDidReceiveServerTrustChallenge(*this, challenge, [](WKChallengeDisposition) {});
    }
    return failProvisional(*error);
  }
  // The reply's address may differ from the one asked for, as after a redirect. It is taken over
  // before the delegate is asked, so the delegate already sees the new address.
  if (response && response->URL()) url_ = response->URL();
  WKNavigationResponse navigationResponse;
  navigationResponse.response = response;
  navigationResponse.canShowMIMEType = !response || showsInPlace(*response);
  // Starts empty, and the first answer is kept. It is read as soon as the delegate's call returns,
  // so an empty policy, meaning no answer during the call, differs from Allow and refuses the
  // reply.
  auto policy = std::make_shared<std::optional<WKNavigationResponsePolicy>>();
  if (auto delegate = navigationDelegate_.lock()) {
    delegate->webViewDecidePolicyForNavigationResponse(
        *this, navigationResponse, [policy](WKNavigationResponsePolicy p) {
          if (!*policy) *policy = p;
        });
  } else {
    *policy = WKNavigationResponsePolicy::Allow;
  }
  // What the view would download is never fetched to disk nor shown.
  if (*policy != WKNavigationResponsePolicy::Allow || !navigationResponse.canShowMIMEType)
    return failProvisional(frameLoadInterrupted());
  if (response) {
    // Reached only by a reply that was let through; a refused one leaves the status and the stored
    // cookies as they were.
    statusCode_ = response->statusCode();
    if (cookieStore_) {
      for (const auto& cookie : NSHTTPCookie::cookiesWithResponse(*response)) cookieStore_->setCookie(cookie);
    }
  }
  auto keep = sharedAs<WKWebView>();
  if (auto delegate = navigationDelegate_.lock()) delegate->webViewDidCommitNavigation(*this);
  setPageText(std::string(data.begin(), data.end()));
  setProgress(1.0);
  if (auto delegate = navigationDelegate_.lock()) delegate->webViewDidFinishNavigation(*this);
  if (finished_) finished_(std::nullopt);
}

// The old page's text goes first, so a delegate that looks at the view while hearing of the
// failure finds it empty. Progress ends at 1.0 here as well, so observers are not left waiting.
void WKWebView::failProvisional(const Error& error) {
  setPageText({});
  setProgress(1.0);
  if (auto delegate = navigationDelegate_.lock()) delegate->webViewDidFailProvisionalNavigation(*this, error);
  if (finished_) finished_(error);
}

std::string WKWebView::title() const { return engine_ ? engineTitle_ : titleOfPage(pageText_); }

void WKWebView::setPageText(std::string text) {
  // The old title has to be read before the text is replaced, since without an engine it is worked
  // out from that text. With an engine both readings give engineTitle_, and the observer is not
  // called from here.
  const std::string before = title();
  pageText_ = std::move(text);
  if (titleObserver_ && title() != before) titleObserver_(title());
}

void WKWebView::engineTitle(const std::string& title) {
  if (title == engineTitle_) return;
  engineTitle_ = title;
  auto keep = sharedAs<WKWebView>();
  if (titleObserver_) titleObserver_(engineTitle_);
}

// Observers hear changes only; an equal value is passed over. They are called from a copy of the
// list, so one removed during the round may still be called once with this value.
void WKWebView::setProgress(double progress) {
  if (progress == estimatedProgress_) return;
  estimatedProgress_ = progress;
  auto keep = sharedAs<WKWebView>();
  const auto observers = progressObservers_;  // an observer may remove itself
  for (const auto& [token, observer] : observers) observer(progress);
}

uint64_t WKWebView::addEstimatedProgressObserver(ProgressObserver observer) {
  // The counter only goes up, so a token is not given out again after its observer is removed. The
  // new observer is not called with the current value but waits for the next change.
  const uint64_t token = ++nextObserver_;
  progressObservers_.emplace(token, std::move(observer));
  return token;
}

void WKWebView::removeEstimatedProgressObserver(uint64_t token) { progressObservers_.erase(token); }

void WKWebView::cleanCache() {
  // Counted even when no engine has installed a cleaner.
  ++gCacheCleanings;
  if (engineCacheCleaner()) engineCacheCleaner()();
}

uint64_t WKWebView::cacheCleanings() { return gCacheCleanings; }

std::optional<WKSecurityOrigin> WKWebView::mainFrameOrigin() const {
  if (!url_) return std::nullopt;
  return WKSecurityOrigin::originOfURL(*url_);
}

std::string WKWebView::visibleText() const {
  // With an engine, the text is what it last reported through engineTexts(), one piece to a line.
  // Without one, the page's source is read anew at each call.
  if (engine_) {
    std::string shown;
    for (const auto& text : engineTexts_) shown += (shown.empty() ? "" : "\n") + text.text;
    return shown;
  }
  auto read = HTMLAttributedStringReader::read(pageText_);
  return read ? read->string() : std::string();
}

// Goes to the process's shared storage and not to cookieStore_, so it does not fill the store of
// an ephemeral view.
void WKWebView::setCookie(const std::shared_ptr<NSHTTPCookie>& cookie) {
  NSHTTPCookieStorage::sharedHTTPCookieStorage().setCookie(cookie);
}

// Searches the page's source and follows the first link whose inner markup equals `text` exactly,
// so blanks and nested tags count. Returns false when no link matches or its address cannot be
// read. True means the link was found, not that a page was loaded: the delegate may still refuse
// it.
bool WKWebView::tapLinkWithText(const std::string& text) {
  size_t at = 0;
  const std::string lowered = lower(pageText_);
  while ((at = lowered.find("<a ", at)) != std::string::npos) {
    const size_t close = pageText_.find('>', at);
    const size_t end = lowered.find("</a>", close);
    if (close == std::string::npos || end == std::string::npos) break;
    const std::string tag = pageText_.substr(at, close - at);
    const std::string shown = pageText_.substr(close + 1, end - close - 1);
    // Moves on to this link's end tag, so that the next round looks past it.
    at = end;
    if (shown != text) continue;
    const std::string href = attributeOf(tag, "href");
    auto target = NSURL::URLWithString(resolved(href, url_));
    if (!target) return false;
    auto request = NSURLRequest::requestWithURL(target);
    if (lower(attributeOf(tag, "target")) == "_blank") {
      WKNavigationAction action;
      action.request = request;
      action.navigationType = WKNavigationType::LinkActivated;
      action.targetsNewWindow = true;
      // A new window is the UI delegate's to make. If there is no delegate or it returns no view,
      // nothing opens and the current page stays, yet the tap still counts as done.
      if (auto ui = uiDelegate_.lock()) {
        if (auto opened = ui->webViewCreateWebViewWithConfiguration(*this, action)) opened->loadRequest(request);
      }
      return true;
    }
    navigate(request, WKNavigationType::LinkActivated);
    return true;
  }
  return false;
}

void WKWebView::scriptOpensWindow(const std::shared_ptr<NSURL>& url) {
  if (!configuration_.preferences.javaScriptEnabled || !url) return;
  WKNavigationAction action;
  action.request = NSURLRequest::requestWithURL(url);
  action.targetsNewWindow = true;
  if (auto ui = uiDelegate_.lock()) {
    if (auto opened = ui->webViewCreateWebViewWithConfiguration(*this, action)) opened->loadRequest(action.request);
  }
}

void WKWebView::scriptShowsAlert(const std::string& message) {
  if (!configuration_.preferences.javaScriptEnabled) return;
  if (auto ui = uiDelegate_.lock()) ui->webViewRunJavaScriptAlertPanelWithMessage(*this, message, [] {});
}

bool WKWebView::receiveScriptMessage(const std::string& name, const std::string& body,
                                     const std::shared_ptr<NSURL>& frameURL, bool mainFrame) {
  WKScriptMessage message;
  message.name = name;
  message.body = body;
  message.frameInfo.mainFrame = mainFrame;
  // A frame that gives no address of its own is described by the page's.
  message.frameInfo.request = frameURL ? frameURL : url_;
  if (message.frameInfo.request)
    message.frameInfo.securityOrigin = WKSecurityOrigin::originOfURL(*message.frameInfo.request);
  auto keep = sharedAs<WKWebView>();
  // False means that no handler is registered under the name.
  return configuration_.userContentController->deliver(message);
}

void WKWebView::layoutSubviews() {
  scrollView_->setFrame(bounds());
  if (engine_) engine_->resize(bounds().size);
}

void WKWebView::rawPointer(Phase phase, const CGPoint& point) {
  if (!engine_) return;
  engine_->pointer(phase, point);
  // The page is asked only after it has been given the release, as that is what can move the
  // caret.
  if (phase == Phase::Release) followPageKeyboard();
}

bool WKWebView::becomeFirstResponder() {
  if (!UIView::becomeFirstResponder()) return false;
  followPageKeyboard();
  return true;
}

void WKWebView::followPageKeyboard() {
  // The desktop's keyboard is always there and covers nothing; screens that
  // wait for the keyboard to show their bars over a page hear it come as a
  // click puts the caret into the page's text, and go as one takes it out.
  std::weak_ptr<WKWebView> weak = sharedAs<WKWebView>();
  evaluateJavaScript(
      "(() => { const e = document.activeElement;"
      " return !!e && (e.isContentEditable || e.tagName === 'TEXTAREA' || e.tagName === 'INPUT'); })()",
      [weak](const std::string& value, const std::optional<Error>& error) {
        auto self = weak.lock();
        const bool editing = !error && value == "true";
        // Notifications are posted only when the state changes: a click from one field to another
        // posts nothing. A script error counts as not editing and so hides a keyboard that was
        // shown.
        if (!self || editing == self->keyboardShown_) return;
        self->keyboardShown_ = editing;
        const CGRect screen = UIScreen::mainScreen().bounds();
        // A frame of no height along the screen's lower edge: on a screen 800 high it starts at
        // 800, so a layout that makes room for the keyboard gives up nothing.
        const CGRect keyboard{{0, screen.maxY()}, {screen.width(), 0}};
        postKeyboardNotification(editing ? UIKeyboardWillShowNotification : UIKeyboardWillHideNotification, keyboard, 0);
        postKeyboardNotification(editing ? UIKeyboardDidShowNotification : UIKeyboardDidHideNotification, keyboard, 0);
      });
}

void WKWebView::rawWheel(const CGPoint& point, CGFloat notchesX, CGFloat notchesY) {
  if (engine_) engine_->wheel(point, notchesX, notchesY);
}

void WKWebView::rawText(const std::string& utf8) {
  if (engine_) engine_->text(utf8);
}

namespace {

// The selected text of the page (of its field in focus; never a password),
// deleted too when it is cut.
std::string webViewSelectionScript(bool cut) {
  // The text is read into t before the delete runs, so a cut still returns what it removed. The
  // type check on selectionStart passes over inputs that have no text selection, for which it is
  // null.
  return std::string("(() => { const e = document.activeElement; let t = '';"
                     " if (e && (e.tagName === 'INPUT' || e.tagName === 'TEXTAREA')) {"
                     "  if (e.type !== 'password' && typeof e.selectionStart === 'number')"
                     "   t = e.value.substring(e.selectionStart, e.selectionEnd);"
                     " } else { t = String(window.getSelection()); }") +
         (cut ? " if (t) document.execCommand('delete');" : "") + " return t; })()";
}

}  // namespace

void WKWebView::rawKey(Key key) {
  if (!engine_) return;
  // The edit keys go through the app's pasteboard, which is the desktop's
  // clipboard, as a text field's do.
  switch (key) {
    case Key::SelectAll:
      return evaluateJavaScript("document.execCommand('selectAll')");
    case Key::Copy:
    case Key::Cut:
      return evaluateJavaScript(webViewSelectionScript(key == Key::Cut),
                                [](const std::string& value, const std::optional<Error>& error) {
                                  // An empty selection leaves the pasteboard as it was. The text
                                  // arrives there later, through the main queue, and not before
                                  // rawKey() returns.
                                  if (!error && !value.empty()) UIPasteboard::generalPasteboard().setString(value);
                                });
    case Key::Paste: {
      const auto text = UIPasteboard::generalPasteboard().string();
      if (!text || text->empty()) return;
      // Dumping the text as JSON puts quotes around it and escapes quotes and line breaks inside
      // it, so it stands in the script as one string and is not read as code.
      return evaluateJavaScript("document.execCommand('insertText', false, " + Json(*text).dump() + ")");
    }
    default:
      return engine_->key(key);
  }
}

void WKWebView::engineDecideNavigationAction(const WKNavigationAction& action,
                                             std::function<void(WKNavigationActionPolicy)> decide) {
  auto delegate = navigationDelegate_.lock();
  // Without a delegate the navigation is allowed, as navigate() does for loads made without an
  // engine.
  if (!delegate) return decide(WKNavigationActionPolicy::Allow);
  // The delegate may drop the last owner of the view while it is being called. The local pointer
  // keeps the view alive until the method ends; the other engine... methods that hold `keep` do so
  // for the same reason.
  auto keep = sharedAs<WKWebView>();
  auto decided = std::make_shared<bool>(false);
  delegate->webViewDecidePolicyForNavigationAction(
      *this, action, [decided, decide = std::move(decide)](WKNavigationActionPolicy policy) {
        if (*decided) return;  // answered once only
        *decided = true;
        decide(policy);
      });
}

void WKWebView::engineDecideNavigationResponse(const WKNavigationResponse& response,
                                               std::function<void(WKNavigationResponsePolicy)> decide) {
  auto delegate = navigationDelegate_.lock();
  auto decided = std::make_shared<bool>(false);
  // Takes the first answer and narrows it: a delegate that says Allow for a reply that cannot be
  // shown still yields Cancel. The case without a delegate runs through it too, so the rule holds
  // there as well.
  auto once = [decided, canShow = response.canShowMIMEType, decide = std::move(decide)](WKNavigationResponsePolicy p) {
    if (*decided) return;
    *decided = true;
    // What the engine would download is refused whatever the delegate says.
    decide(canShow ? p : WKNavigationResponsePolicy::Cancel);
  };
  if (!delegate) return once(WKNavigationResponsePolicy::Allow);
  auto keep = sharedAs<WKWebView>();
  delegate->webViewDecidePolicyForNavigationResponse(*this, response, once);
}

void WKWebView::engineRequestsNewWindow(const WKNavigationAction& action) {
  // Only a link the person followed may reach another view; a script's
  // window is refused before it gets here.
  if (action.navigationType != WKNavigationType::LinkActivated) return;
  auto keep = sharedAs<WKWebView>();
  if (auto ui = uiDelegate_.lock()) {
    if (auto opened = ui->webViewCreateWebViewWithConfiguration(*this, action)) opened->loadRequest(action.request);
  }
}

void WKWebView::engineStarted(const std::shared_ptr<NSURL>& url) {
  // A null address leaves the known one in place; the same holds for a redirect and a commit.
  if (url) url_ = url;
  engineLoading_ = true;
  auto keep = sharedAs<WKWebView>();
  if (auto delegate = navigationDelegate_.lock()) delegate->webViewDidStartProvisionalNavigation(*this);
}

void WKWebView::engineRedirected(const std::shared_ptr<NSURL>& url) {
  if (url) url_ = url;
  auto keep = sharedAs<WKWebView>();
  if (auto delegate = navigationDelegate_.lock())
    delegate->webViewDidReceiveServerRedirectForProvisionalNavigation(*this);
}

void WKWebView::engineCommitted(const std::shared_ptr<NSURL>& url, long statusCode) {
  if (url) url_ = url;
  statusCode_ = statusCode;
  // The pieces of text belong to the page being left. They go before the delegate hears of the
  // commit, so visibleText() gives nothing of the old page until the engine reports the new one's.
  engineTexts_.clear();
  auto keep = sharedAs<WKWebView>();
  if (auto delegate = navigationDelegate_.lock()) delegate->webViewDidCommitNavigation(*this);
}

void WKWebView::engineProcessTerminated() {
  auto keep = sharedAs<WKWebView>();
  if (auto delegate = navigationDelegate_.lock()) delegate->webViewWebContentProcessDidTerminate(*this);
}

void WKWebView::engineClosed() {
  auto keep = sharedAs<WKWebView>();
  if (auto ui = uiDelegate_.lock()) ui->webViewDidClose(*this);
}

void WKWebView::engineFinished() {
  // Cleared before the delegate is told, because the delegate may start the next load in that
  // call, which sets the flag again.
  engineLoading_ = false;
  auto keep = sharedAs<WKWebView>();
  if (auto delegate = navigationDelegate_.lock()) delegate->webViewDidFinishNavigation(*this);
  if (finished_) finished_(std::nullopt);
}

void WKWebView::engineFailed(const Error& error, bool provisional) {
  engineLoading_ = false;
  auto keep = sharedAs<WKWebView>();
  if (auto delegate = navigationDelegate_.lock()) {
    // A provisional failure comes before the page was committed, so the old page was not replaced
    // yet; any other breaks off a page already committed. The delegate has a separate method for
    // each, while finished_ hears of both alike.
    if (provisional) {
      delegate->webViewDidFailProvisionalNavigation(*this, error);
    } else {
      delegate->webViewDidFailNavigation(*this, error);
    }
  }
  if (finished_) finished_(error);
}

void WKWebView::engineTLSFailed(const WKServerTrustChallenge& challenge) {
  // The load fails whatever the delegate answers.
  auto keep = sharedAs<WKWebView>();
  if (auto delegate = navigationDelegate_.lock())
    delegate->webViewDidReceiveServerTrustChallenge(*this, challenge, [](WKChallengeDisposition) {});
}

void WKWebView::engineProgress(double progress) { setProgress(progress); }

void WKWebView::engineNeedsDisplay() {
  // The window draws again after any task of the main queue ran.
  DispatchQueue::main().async([] {});
}

void WKWebView::engineTexts(std::vector<DrawnText> texts) { engineTexts_ = std::move(texts); }

void WKWebView::engineScriptMessage(const std::string& name, const std::string& body) {
  // The engine posts from the top frame only: the handlers go dead in every
  // other frame before its scripts run.
  WKScriptMessage message;
  message.name = name;
  message.body = body;
  message.frameInfo.mainFrame = true;
  message.frameInfo.request = url_;
  if (url_) message.frameInfo.securityOrigin = WKSecurityOrigin::originOfURL(*url_);
  auto keep = sharedAs<WKWebView>();
  configuration_.userContentController->deliver(message);
}

void WKWebView::engineScrolled(const CGPoint& offset, const CGSize& contentSize, const CGPoint& velocity) {
  auto keep = sharedAs<WKWebView>();
  // The velocity and the content size are set before the offset, so that whatever reacts to the
  // offset's change finds the values that belong to it.
  scrollView_->panGestureRecognizer()->setVelocity(velocity);
  scrollView_->setContentSize(contentSize);
  scrollView_->setContentOffset(offset);
}

void WKWebView::engineScriptDialog(WKScriptDialogKind kind, const std::string& message, ScriptDialogAnswer answer) {
  // The page hears one answer, the first.
  auto once = [answered = std::make_shared<bool>(false), answer = std::move(answer)](bool agreed,
                                                                                     std::optional<std::string> text) {
    if (*answered) return;
    *answered = true;
    answer(agreed, std::move(text));
  };
  auto keep = sharedAs<WKWebView>();
  auto ui = uiDelegate_.lock();
  // With nobody to ask, the dialog is answered at once as dismissed, so the page does not wait for
  // an answer that cannot come.
  if (!ui) return once(false, std::nullopt);
  switch (kind) {
    case WKScriptDialogKind::Alert:
      return ui->webViewRunJavaScriptAlertPanelWithMessage(*this, message, [once] { once(true, std::nullopt); });
    case WKScriptDialogKind::Confirm:
      return ui->webViewRunJavaScriptConfirmPanelWithMessage(*this, message,
                                                             [once](bool agreed) { once(agreed, std::nullopt); });
    case WKScriptDialogKind::Prompt:
      // No text means the prompt was cancelled, while an empty text is an agreed answer. The flag
      // is right in whichever order the arguments are evaluated, as an optional that was moved
      // from still holds a value.
      return ui->webViewRunJavaScriptTextInputPanelWithPrompt(
          *this, message, [once](std::optional<std::string> text) { once(text.has_value(), std::move(text)); });
  }
}

namespace {

const NSAttributes& pageTextAttributes() {
  static const NSAttributes attributes{.font = UIFont::systemFontOfSize(HTMLAttributedStringReader::kDefaultFontSize),
                                       .foregroundColor = UIColor::blackColor()};
  return attributes;
}

}  // namespace

// Gives the texts on view with their places. With an engine these are its own pieces that reach
// into the view; without one the page's text is laid out here from the top, and drawRect() paints
// that same layout.
std::vector<UIView::DrawnText> WKWebView::drawnTexts() const {
  if (engine_) {
    std::vector<DrawnText> shown;
    for (const auto& text : engineTexts_) {
      const CGRect& f = text.frame;
      // The comparisons are strict: a piece that only touches an edge from outside is left out.
      if (f.maxX() > 0 && f.maxY() > 0 && f.minX() < bounds().width() && f.minY() < bounds().height())
        shown.push_back(text);
    }
    return shown;
  }
  // The page's blocks one under the other, from the top left.
  std::vector<DrawnText> lines;
  const std::string shown = visibleText();
  // Every line gets the same height, measured on a sample with a tall and a hanging letter, plus 4
  // between lines.
  const CGFloat lineHeight = sizeWithAttributes("Ag", pageTextAttributes()).height + 4;
  CGFloat y = 8;
  size_t start = 0;
  // start may equal the size, which is the empty piece after a final line break; the step to end +
  // 1 then ends the loop. An empty line takes no height, as only the wrapping loop moves y.
  while (start <= shown.size() && y < bounds().size.height) {
    size_t end = shown.find('\n', start);
    if (end == std::string::npos) end = shown.size();
    std::string line = shown.substr(start, end - start);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    // Wrapped at spaces to the view's width, as a page flows its text.
    const CGFloat width = bounds().size.width - 16;
    while (!line.empty()) {
      size_t cut = line.size();
      // Goes back one space at a time until the piece fits. With room for seven characters of
      // equal width, "one two three" is first cut at 7 to "one two", and "three" goes to the next
      // line. A single word wider than the view cannot be cut, so the loop stops, and its frame is
      // held to the width below.
      while (cut > 0 && sizeWithAttributes(line.substr(0, cut), pageTextAttributes()).width > width) {
        const size_t space = line.rfind(' ', cut - 1);
        if (space == std::string::npos || space == 0) break;
        cut = space;
      }
      const std::string piece = line.substr(0, cut);
      const CGSize size = sizeWithAttributes(piece, pageTextAttributes());
      lines.push_back({piece, CGRect{{8, y}, {std::min(size.width, width), size.height}}});
      y += lineHeight;
      // Takes the space at the cut away with the piece, so the next line does not begin with it.
      // At least one character goes each time, so the loop ends.
      line.erase(0, std::min(line.size(), cut + 1));
    }
    start = end + 1;
  }
  return lines;
}

void WKWebView::drawRect(const CGRect&) const {
  if (engine_) {
    // Without a current context there is nothing to draw on, and the view is skipped.
    if (auto context = UIGraphicsGetCurrentContext()) engine_->draw(*context, bounds());
    return;
  }
  for (const auto& line : drawnTexts()) drawInRect(line.text, line.frame, pageTextAttributes());
}

std::string WKWebView::describeSelf() const {
  std::string out;
  if (url_) out += " url=\"" + url_->absoluteString() + "\"";
  std::string shown = visibleText();
  // Line breaks become spaces so that the description stays on one line.
  std::replace(shown.begin(), shown.end(), '\n', ' ');
  if (shown.size() > 160) shown = shown.substr(0, 160) + "...";
  if (!shown.empty()) out += " text=\"" + shown + "\"";
  return out;
}

}  // namespace platform
