#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/NSURL.h"
#include "platform/graphics/CGContext.h"
#include "platform/net/NSHTTPCookie.h"
#include "platform/ui/UIRawInputTarget.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIView.h"

namespace platform {

class NSHTTPURLResponse;
class NSURLRequest;
class NSURLSession;
class NSURLSessionDataTask;
class WKUserContentController;
class WKWebView;

// Where a script message came from: the frame and its origin.
struct WKSecurityOrigin {
  std::string protocol;  // "https"
  std::string host;
  std::optional<uint16_t> port;
  bool operator==(const WKSecurityOrigin&) const = default;
  // The origin of an address; none without scheme or host.
  static std::optional<WKSecurityOrigin> originOfURL(const NSURL& url);
};

struct WKFrameInfo {
  bool mainFrame = true;
  std::shared_ptr<NSURL> request;  // the frame's address
  std::optional<WKSecurityOrigin> securityOrigin;
};

// A message a page posted to a handler registered under `name`; the body
// is what the page passed (a text, for the pages the app shows).
struct WKScriptMessage {
  std::string name;
  std::string body;
  WKFrameInfo frameInfo;
};

class WKScriptMessageHandler {
 public:
  virtual ~WKScriptMessageHandler() = default;
  virtual void userContentControllerDidReceiveScriptMessage(WKUserContentController& controller,
                                                            const WKScriptMessage& message) = 0;
};

enum class WKUserScriptInjectionTime { AtDocumentStart, AtDocumentEnd };

// A script the view runs in each page it loads. `allowedHosts`, when not
// empty, keeps it to pages whose host is one of them.
struct WKUserScript {
  std::string source;
  WKUserScriptInjectionTime injectionTime = WKUserScriptInjectionTime::AtDocumentStart;
  bool forMainFrameOnly = true;
  std::vector<std::string> allowedHosts;
  // Whether the script runs in a page at the address.
  bool runsInPageAt(const NSURL& url, bool mainFrame) const;
};

// The script-message handlers and user scripts of a page; handlers are held
// strongly, as the platform does, so a handler that holds its page must
// hold it weakly.
class WKUserContentController : public Object {
  QK_OBJECT(WKUserContentController)

 public:
  // A second handler under a name already taken is refused (false).
  bool addScriptMessageHandler(std::shared_ptr<WKScriptMessageHandler> handler,
                               const std::string& name);
  void removeScriptMessageHandlerForName(const std::string& name);
  std::vector<std::string> handlerNames() const;
  // Hands the message to the handler of its name; false when there is none.
  bool deliver(const WKScriptMessage& message);

  void addUserScript(WKUserScript script) { userScripts_.push_back(std::move(script)); }
  void removeAllUserScripts() { userScripts_.clear(); }
  const std::vector<WKUserScript>& userScripts() const { return userScripts_; }

 private:
  std::map<std::string, std::shared_ptr<WKScriptMessageHandler>> handlers_;
  std::vector<WKUserScript> userScripts_;
};

// The cookies of one view's web context, kept in memory only. A cookie
// without domain attribute is host-only: it goes to its host alone.
class WKHTTPCookieStore : public Object {
  QK_OBJECT(WKHTTPCookieStore)

 public:
  using CookiesCompletion = std::function<void(std::vector<std::shared_ptr<NSHTTPCookie>>)>;
  // Where the cookies go besides this store: the engine's own jar.
  class Jar {
   public:
    virtual ~Jar() = default;
    virtual void addCookie(const std::shared_ptr<NSHTTPCookie>& cookie) = 0;
    virtual void deleteAllCookies() = 0;
    virtual void getAllCookies(CookiesCompletion completion) = 0;
  };

  // Replaces a cookie of the same name, domain and path.
  void setCookie(const std::shared_ptr<NSHTTPCookie>& cookie);
  // What was set here (and, headless, what replies set).
  std::vector<std::shared_ptr<NSHTTPCookie>> allCookies() const { return cookies_; }
  std::vector<std::shared_ptr<NSHTTPCookie>> cookiesForURL(const NSURL& url) const;
  void deleteAllCookies();
  // The cookies the page's requests carry, on the main queue: the engine's
  // jar when one renders the view, else this store's.
  void getAllCookies(CookiesCompletion completion);
  void setJar(std::shared_ptr<Jar> jar);

 private:
  std::vector<std::shared_ptr<NSHTTPCookie>> cookies_;
  std::shared_ptr<Jar> jar_;
};

// Answers the addresses of an app-own scheme for the page: its scripts,
// styles and pictures. Asked on the main thread by the engine only (the
// headless view loads nothing a page refers to).
struct WKURLSchemeResponse {
  std::vector<uint8_t> data;
  std::string MIMEType;
};

class WKURLSchemeHandler {
 public:
  virtual ~WKURLSchemeHandler() = default;
  // What the address names; none refuses it (the page sees a failed load).
  virtual std::optional<WKURLSchemeResponse> webViewStartURLSchemeTask(WKWebView& view, const NSURL& url) = 0;
};

struct WKPreferences {
  double minimumFontSize = 0;
  bool javaScriptEnabled = true;
  // Asked by the app's screens; the view never opens a window on its own
  // and hands such requests to its UI delegate, which may refuse them.
  bool javaScriptCanOpenWindowsAutomatically = false;
  // Whether a page from a file address may read other files through its
  // scripts. Its own pictures and styles beside it load either way.
  bool allowFileAccessFromFileURLs = false;
  // Sets a preference by its key, as key-value setting does; false for a
  // key the preferences do not have.
  bool setValueForKey(bool value, const std::string& key);
};

// What a site keeps in a view's web context.
enum class WKWebsiteDataType { Cookies, LocalStorage, SessionStorage, IndexedDB, DiskCache, MemoryCache,
                               OfflineWebApplicationCache, FetchCache };
using WKWebsiteDataTypes = std::set<WKWebsiteDataType>;
// Every type there is.
WKWebsiteDataTypes allWebsiteDataTypes();

// What one site (its display name: the host, or the domain it belongs to)
// keeps, and of which types.
struct WKWebsiteDataRecord {
  std::string displayName;
  WKWebsiteDataTypes dataTypes;
};

// The sites' data of a web context. Answers come on the main queue; a
// store with no engine behind it holds no record (the headless view runs
// no script, so no page keeps anything).
class WKWebsiteDataStore : public Object {
  QK_OBJECT(WKWebsiteDataStore)

 public:
  using RecordsCompletion = std::function<void(std::vector<WKWebsiteDataRecord>)>;
  // The engine's side: its web context's data manager.
  class Backend {
   public:
    virtual ~Backend() = default;
    virtual void fetch(const WKWebsiteDataTypes& types, RecordsCompletion completion) = 0;
    virtual void remove(const WKWebsiteDataTypes& types, const std::vector<WKWebsiteDataRecord>& records,
                        std::function<void()> completion) = 0;
  };

  // The process's shared context: the views that are not ephemeral.
  static const std::shared_ptr<WKWebsiteDataStore>& defaultDataStore();

  // The records that hold data of any of the types.
  void fetchDataRecordsOfTypes(const WKWebsiteDataTypes& types, RecordsCompletion completion);
  // Removes the records' data of the types.
  void removeDataOfTypes(const WKWebsiteDataTypes& types, const std::vector<WKWebsiteDataRecord>& records,
                         std::function<void()> completion = nullptr);
  void setBackend(std::shared_ptr<Backend> backend) { backend_ = std::move(backend); }

 private:
  std::shared_ptr<Backend> backend_;
};

// How a view is made. `ephemeral`: a web context of the view's own, with
// its own cookie store and nothing on disk; otherwise the view shares the
// process's cookie storage.
struct WKWebViewConfiguration {
  std::shared_ptr<WKUserContentController> userContentController;
  WKPreferences preferences;
  bool ephemeral = false;
  // By scheme, lower case: the only addresses of their schemes the page
  // reaches, and the only app-own schemes it may load at all.
  std::map<std::string, std::shared_ptr<WKURLSchemeHandler>> urlSchemeHandlers;
};

enum class WKNavigationType { LinkActivated, FormSubmitted, BackForward, Reload, Other };
enum class WKNavigationActionPolicy { Cancel, Allow };
enum class WKNavigationResponsePolicy { Cancel, Allow };

struct WKNavigationAction {
  std::shared_ptr<NSURLRequest> request;
  WKNavigationType navigationType = WKNavigationType::Other;
  WKFrameInfo sourceFrame;
  bool targetsNewWindow = false;
};

struct WKNavigationResponse {
  std::shared_ptr<NSHTTPURLResponse> response;
  bool forMainFrame = true;
  // False for a reply the view would download rather than show.
  bool canShowMIMEType = true;
};

// How a server-trust challenge is answered.
enum class WKChallengeDisposition { UseCredential, PerformDefaultHandling, CancelAuthenticationChallenge };

// A TLS server-trust challenge: the platform's standard evaluation of the
// server's chain and host name, with the client's own trust settings,
// already ran; `trusted` is its result.
struct WKServerTrustChallenge {
  std::string host;
  int port = 443;
  bool trusted = false;
  std::string reason;  // why the evaluation failed
};

class WKNavigationDelegate {
 public:
  virtual ~WKNavigationDelegate() = default;
  virtual void webViewDecidePolicyForNavigationAction(WKWebView&, const WKNavigationAction&,
                                                      std::function<void(WKNavigationActionPolicy)> decide) {
    decide(WKNavigationActionPolicy::Allow);
  }
  virtual void webViewDecidePolicyForNavigationResponse(WKWebView&, const WKNavigationResponse& response,
                                                        std::function<void(WKNavigationResponsePolicy)> decide) {
    decide(response.canShowMIMEType ? WKNavigationResponsePolicy::Allow : WKNavigationResponsePolicy::Cancel);
  }
  virtual void webViewDidStartProvisionalNavigation(WKWebView&) {}
  // The main page's request was redirected before any of it came.
  virtual void webViewDidReceiveServerRedirectForProvisionalNavigation(WKWebView&) {}
  // The page's content began to arrive: from here on it replaces the last.
  virtual void webViewDidCommitNavigation(WKWebView&) {}
  virtual void webViewDidFinishNavigation(WKWebView&) {}
  virtual void webViewDidFailProvisionalNavigation(WKWebView&, const Error&) {}
  virtual void webViewDidFailNavigation(WKWebView&, const Error&) {}
  // The default evaluation: a trusted server goes on, any other fails.
  virtual void webViewDidReceiveServerTrustChallenge(WKWebView&, const WKServerTrustChallenge& challenge,
                                                     std::function<void(WKChallengeDisposition)> answer) {
    answer(challenge.trusted ? WKChallengeDisposition::UseCredential
                             : WKChallengeDisposition::CancelAuthenticationChallenge);
  }
  // The process that rendered the page ended (the page then fails too).
  virtual void webViewWebContentProcessDidTerminate(WKWebView&) {}
};

enum class WKScriptDialogKind { Alert, Confirm, Prompt };

// What a page asks of the app. The defaults refuse: no new windows, and
// script panels are answered without showing anything.
class WKUIDelegate {
 public:
  virtual ~WKUIDelegate() = default;
  virtual std::shared_ptr<WKWebView> webViewCreateWebViewWithConfiguration(WKWebView&, const WKNavigationAction&) {
    return nullptr;
  }
  virtual void webViewRunJavaScriptAlertPanelWithMessage(WKWebView&, const std::string&,
                                                         std::function<void()> done) {
    done();
  }
  virtual void webViewRunJavaScriptConfirmPanelWithMessage(WKWebView&, const std::string&,
                                                           std::function<void(bool)> done) {
    done(false);
  }
  virtual void webViewRunJavaScriptTextInputPanelWithPrompt(WKWebView&, const std::string&,
                                                            std::function<void(std::optional<std::string>)> done) {
    done(std::nullopt);
  }
  // The page's script closed its window.
  virtual void webViewDidClose(WKWebView&) {}
};

// The engine that renders a view shown in a window (platform/web/engine/).
// It loads, runs the page's scripts, renders offscreen and tells the view
// what happened through its engine...() members, on the main thread.
class WKWebViewEngine {
 public:
  virtual ~WKWebViewEngine() = default;
  // A request the view's navigation delegate has already allowed: the
  // engine does not ask it again. What the engine cannot load (a script
  // address, a file) fails as a provisional navigation.
  virtual void load(const NSURLRequest& request) = 0;
  virtual void loadHTML(const std::string& html, const std::string& baseURL) = 0;
  virtual void stop() = 0;
  virtual void resize(const CGSize& size) = 0;
  // Draws the last rendered picture into the view's bounds.
  virtual void draw(CGContext& context, const CGRect& bounds) const = 0;
  // Input in the view's coordinates.
  virtual void pointer(UIRawInputTarget::Phase phase, const CGPoint& point) = 0;
  // Notches of the wheel: positive moves the content down.
  virtual void wheel(const CGPoint& point, CGFloat notchesX, CGFloat notchesY) = 0;
  virtual void text(const std::string& utf8) = 0;
  virtual void key(UIRawInputTarget::Key key) = 0;
  // Runs the script in the page's main world; `done` gets its value as
  // text (empty for none) or the error it raised, in the order asked.
  using ScriptCompletion = std::function<void(const std::string& value, const std::optional<Error>& error)>;
  virtual void evaluateJavaScript(const std::string& script, ScriptCompletion done) = 0;
  // Cookies: the engine's jar, or none when the view shares the process's.
  virtual std::shared_ptr<WKHTTPCookieStore::Jar> jar() = 0;
  // The sites' data of the view's web context.
  virtual std::shared_ptr<WKWebsiteDataStore::Backend> websiteData() { return nullptr; }
  // The agent the page's requests and navigator.userAgent give from now on.
  virtual void setUserAgent(const std::string&) {}
};

// A web view. Headless form: loads an address over the platform's HTTP
// (TLS with the client's own trust settings), follows redirects, asks its
// navigation delegate about each navigation and reply, reports progress,
// and shows the page's text laid out by the platform's HTML reader in its
// frame. No script runs: a test posts the page's script messages with
// receiveScriptMessage and follows its links by their text. Main thread
// only.
class WKWebView : public UIView, public UIRawInputTarget {
  QK_OBJECT(WKWebView)

 public:
  using LoadCompletion = std::function<void(const std::optional<Error>& error)>;
  using ProgressObserver = std::function<void(double progress)>;

  explicit WKWebView(const CGRect& frame = {});
  WKWebView(const CGRect& frame, WKWebViewConfiguration configuration);
  ~WKWebView() override;

  const std::shared_ptr<WKUserContentController>& userContentController() const {
    return configuration_.userContentController;
  }
  const WKWebViewConfiguration& configuration() const { return configuration_; }
  // The cookies of an ephemeral view's own context; none for a shared one.
  const std::shared_ptr<WKHTTPCookieStore>& httpCookieStore() const { return cookieStore_; }
  // The sites' data of the view's context: its own for an ephemeral view,
  // else the process's shared one.
  const std::shared_ptr<WKWebsiteDataStore>& websiteDataStore() const { return dataStore_; }

  // The agent the view's requests and its pages' navigator.userAgent give:
  // the custom one when set, else the one registered under "UserAgent" in
  // the standard user defaults when the view was made, else the system's.
  std::string userAgent() const;
  const std::optional<std::string>& customUserAgent() const { return customUserAgent_; }
  void setCustomUserAgent(std::optional<std::string> agent);
  // The engine's own agent, or the headless view's when there is no engine.
  static std::string systemUserAgent();
  // Set by the engine as it is installed.
  static void setSystemUserAgent(std::string agent);

  void setNavigationDelegate(std::weak_ptr<WKNavigationDelegate> delegate) { navigationDelegate_ = std::move(delegate); }
  void setUIDelegate(std::weak_ptr<WKUIDelegate> delegate) { uiDelegate_ = std::move(delegate); }
  void setAllowsBackForwardNavigationGestures(bool allows) { backForwardGestures_ = allows; }
  bool allowsBackForwardNavigationGestures() const { return backForwardGestures_; }
  const std::shared_ptr<UIScrollView>& scrollView() const { return scrollView_; }

  // Starts loading once the navigation delegate allows it, with or without
  // the engine; one load at a time, a new one cancels the last. The main
  // frame's address is the asked one until the answer comes, then the
  // answer's (after redirects).
  void loadRequest(const std::shared_ptr<NSURL>& url);
  void loadRequest(const std::shared_ptr<NSURLRequest>& request);
  // Shows the text as a page of its own, with nothing fetched: a null
  // base address leaves the page no origin ("about:blank"), so its
  // relative links lead nowhere. It finishes on the main queue.
  void loadHTMLString(const std::string& html, const std::shared_ptr<NSURL>& baseURL);
  void stopLoading();
  // Runs the script in the page; the answer comes on the main queue, in
  // the order asked, and not after the view has gone. Headless, no script
  // runs: the answer is an error, but for "navigator.userAgent", which the
  // view knows itself.
  void evaluateJavaScript(const std::string& script, WKWebViewEngine::ScriptCompletion done = nullptr);
  // Serves the scheme's addresses to the page; set before the first load.
  void setURLSchemeHandler(std::shared_ptr<WKURLSchemeHandler> handler, const std::string& scheme);
  std::shared_ptr<WKURLSchemeHandler> urlSchemeHandlerForURLScheme(const std::string& scheme) const;
  void setNavigationFinished(LoadCompletion completion) { finished_ = std::move(completion); }
  bool isLoading() const { return task_ != nullptr || engineLoading_; }
  const std::shared_ptr<NSURL>& URL() const { return url_; }
  std::optional<WKSecurityOrigin> mainFrameOrigin() const;
  // The body of the last page loaded, as text.
  const std::string& pageText() const { return pageText_; }
  // The title of the page shown: its <title>, "" for none. The observer
  // hears each change.
  std::string title() const;
  using TitleObserver = std::function<void(const std::string& title)>;
  void setTitleObserver(TitleObserver observer) { titleObserver_ = std::move(observer); }
  // What a person sees of the page: its text without markup.
  std::string visibleText() const;
  long lastStatusCode() const { return statusCode_; }

  // The load's progress, 0 to 1; observers hear each change.
  double estimatedProgress() const { return estimatedProgress_; }
  uint64_t addEstimatedProgressObserver(ProgressObserver observer);
  void removeEstimatedProgressObserver(uint64_t token);
  void removeAllEstimatedProgressObservers() { progressObservers_.clear(); }

  // Empties the web caches of every view.
  static void cleanCache();
  static uint64_t cacheCleanings();

  // Puts a cookie into the storage the page's requests read.
  static void setCookie(const std::shared_ptr<NSHTTPCookie>& cookie);

  // For tests, as a person would: follows the link of the page whose text
  // is `text` (false when there is none); in a new window when the link
  // asks for one.
  bool tapLinkWithText(const std::string& text);
  // The page's script asks to open a window at the address.
  void scriptOpensWindow(const std::shared_ptr<NSURL>& url);
  // The page's script shows an alert.
  void scriptShowsAlert(const std::string& message);
  // The page posts `body` to the handler `name` from a frame at `frameURL`
  // (none: the main frame's address). Answers whether a handler took it.
  bool receiveScriptMessage(const std::string& name, const std::string& body,
                            const std::shared_ptr<NSURL>& frameURL = nullptr,
                            bool mainFrame = true);

  void layoutSubviews() override;
  void drawRect(const CGRect& rect) const override;
  std::vector<DrawnText> drawnTexts() const override;
  std::string describeSelf() const override;

  // The engine of views shown in a window; none: every view is headless.
  // Installed once, by the app when its window opens (or an engine test).
  using EngineFactory = std::function<std::unique_ptr<WKWebViewEngine>(const std::shared_ptr<WKWebView>& view)>;
  static void installEngine(EngineFactory factory, std::function<void()> cleanCache);
  static bool hasEngine();
  // The engine is ending: the view lets go of its page and of the engine's
  // cookies and sites' data, and is headless from now on.
  void endEngine();
  // Whether this view renders through the engine (made at its first load).
  bool rendersThroughEngine() const { return engine_ != nullptr; }
  // Input over the page, from the window, goes to the engine as it comes.
  bool takesRawInput() const override { return engine_ != nullptr; }
  void rawPointer(Phase phase, const CGPoint& point) override;
  void rawWheel(const CGPoint& point, CGFloat notchesX, CGFloat notchesY) override;
  void rawText(const std::string& utf8) override;
  void rawKey(Key key) override;
  // A page the engine draws can be given the keyboard in code, as a click
  // into it gives it: typing then goes to the page's element in focus, and
  // the keyboard's notifications follow as they do for a click.
  bool canBecomeFirstResponder() const override { return takesRawInput(); }
  bool becomeFirstResponder() override;

  // What the engine reports (the engine's calls only).
  void engineDecideNavigationAction(const WKNavigationAction& action,
                                    std::function<void(WKNavigationActionPolicy)> decide);
  void engineDecideNavigationResponse(const WKNavigationResponse& response,
                                      std::function<void(WKNavigationResponsePolicy)> decide);
  void engineRequestsNewWindow(const WKNavigationAction& action);
  void engineStarted(const std::shared_ptr<NSURL>& url);
  void engineRedirected(const std::shared_ptr<NSURL>& url);
  void engineCommitted(const std::shared_ptr<NSURL>& url, long statusCode);
  void engineProcessTerminated();
  void engineClosed();
  void engineFinished();
  void engineFailed(const Error& error, bool provisional);
  void engineTLSFailed(const WKServerTrustChallenge& challenge);
  void engineProgress(double progress);
  void engineTexts(std::vector<DrawnText> texts);
  void engineNeedsDisplay();
  void engineScriptMessage(const std::string& name, const std::string& body);
  void engineTitle(const std::string& title);
  // The page's script waits until `answer` runs: whether the person agreed
  // and, for a prompt, the text given (none: cancelled). The UI delegate is
  // asked; without one the page gets the refusing answer at once.
  using ScriptDialogAnswer = std::function<void(bool agreed, std::optional<std::string> text)>;
  void engineScriptDialog(WKScriptDialogKind kind, const std::string& message, ScriptDialogAnswer answer);
  // The page scrolled: its offset and size in points, and how fast it
  // moved (points per second, as a finger's pan reads: up is negative).
  // The scroll view takes them and tells its delegate.
  void engineScrolled(const CGPoint& offset, const CGSize& contentSize, const CGPoint& velocity);

 private:
  void navigate(const std::shared_ptr<NSURLRequest>& request, WKNavigationType type);
  void startLoad(const std::shared_ptr<NSURLRequest>& request);
  void answered(std::vector<uint8_t> data, const std::shared_ptr<NSHTTPURLResponse>& response,
                const std::optional<Error>& error);
  void failProvisional(const Error& error);
  void setProgress(double progress);
  void setPageText(std::string text);
  // A copy of the request as it goes out: with the view's agent and its
  // own cookies.
  std::shared_ptr<NSURLRequest> requestAsSent(const std::shared_ptr<NSURLRequest>& request) const;

  WKWebViewConfiguration configuration_;
  std::shared_ptr<WKHTTPCookieStore> cookieStore_;
  std::shared_ptr<WKWebsiteDataStore> dataStore_;
  std::optional<std::string> registeredUserAgent_;
  std::optional<std::string> customUserAgent_;
  std::shared_ptr<NSURLSession> session_;
  std::weak_ptr<WKNavigationDelegate> navigationDelegate_;
  std::weak_ptr<WKUIDelegate> uiDelegate_;
  std::shared_ptr<UIScrollView> scrollView_;
  bool backForwardGestures_ = true;
  std::shared_ptr<NSURL> url_;
  std::shared_ptr<NSURLSessionDataTask> task_;
  std::string pageText_;
  std::string engineTitle_;
  TitleObserver titleObserver_;
  long statusCode_ = 0;
  double estimatedProgress_ = 0;
  std::map<uint64_t, ProgressObserver> progressObservers_;
  uint64_t nextObserver_ = 0;
  LoadCompletion finished_;
  uint64_t loadNumber_ = 0;
  std::unique_ptr<WKWebViewEngine> engine_;
  std::vector<DrawnText> engineTexts_;
  bool engineLoading_ = false;
  // Whether the page's text has the (desktop's) keyboard.
  bool keyboardShown_ = false;
  // Posts the keyboard's notifications when the page's element in focus
  // starts or stops taking text.
  void followPageKeyboard();

  WKWebViewEngine* engine();
};

}  // namespace platform
