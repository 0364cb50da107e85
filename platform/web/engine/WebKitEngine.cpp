#include "platform/web/engine/WebKitEngine.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <dlfcn.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include "platform/foundation/Check.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSURLRequest.h"
#include "platform/net/NSHTTPCookieStorage.h"
#include "platform/net/NSHTTPURLResponse.h"
#include "platform/net/NSURLError.h"
#include "platform/net/NSURLSession.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/display/SDLDisplay.h"
#include "platform/web/WKWebView.h"

#if defined(QK_ENGINE_UBSAN_SUPPRESSIONS)
// The script engine releases its shared pointers through our copy of the
// standard library's, whose type check cannot know its classes.
extern "C" const char* __ubsan_default_options() {
  return "suppressions=" QK_ENGINE_UBSAN_SUPPRESSIONS;
}
#endif

namespace platform {

namespace {

std::string lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The page's texts as a reader sees them: each text node's words and the box
// around them, in CSS pixels of the view (the view's points).
constexpr const char* kTextsScript = R"JS((() => {
  const out = [];
  if (!document.body) return JSON.stringify(out);
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  const range = document.createRange();
  let node;
  while ((node = walker.nextNode())) {
    const text = node.textContent.replace(/\s+/g, ' ').trim();
    if (!text) continue;
    const parent = node.parentElement;
    if (parent) {
      const style = getComputedStyle(parent);
      if (style.visibility !== 'visible' || style.display === 'none' || parent.closest('script,style,noscript'))
        continue;
    }
    range.selectNodeContents(node);
    const box = range.getBoundingClientRect();
    if (box.width <= 0 || box.height <= 0) continue;
    out.push([text, box.x, box.y, box.width, box.height]);
  }
  return JSON.stringify(out);
})())JS";

// Only the top frame may post to the app's handlers: in every other frame
// the handlers' postMessage is replaced for good before any of the frame's
// scripts runs (the engine's `webkit` object itself cannot be taken away).
// The handlers of one frame share one prototype; %s is a handler's name.
constexpr const char* kFrameGuardScript = R"JS(if (window !== window.top) {
  const handler = window.webkit && window.webkit.messageHandlers[%s];
  if (handler) {
    Object.defineProperty(Object.getPrototypeOf(handler), 'postMessage',
                          {value: function () {}, writable: false, configurable: false});
  }
})JS";

// Tells the app where the top frame's page stands as it scrolls, and how
// fast it moved, from a world of its own that the page's scripts cannot
// see.
constexpr const char* kScrollWorld = "vantorhalvex-scroll";
constexpr const char* kScrollHandler = "vantorhalvexScroll";
constexpr const char* kScrollScript = R"JS((() => {
  let last = {x: 0, y: 0, t: -Infinity};
  addEventListener('scroll', () => {
    const now = performance.now(), x = scrollX, y = scrollY;
    // Over the time since the last move; a move after a pause took a frame.
    const elapsed = now - last.t < 250 ? Math.max(now - last.t, 1) : 1000 / 60;
    // As a finger's pan reads: the content moving up is negative.
    const vx = -(x - last.x) * 1000 / elapsed, vy = -(y - last.y) * 1000 / elapsed;
    last = {x, y, t: now};
    const root = document.scrollingElement || document.documentElement;
    webkit.messageHandlers.vantorhalvexScroll.postMessage(
        JSON.stringify([x, y, root ? root.scrollWidth : 0, root ? root.scrollHeight : 0, vx, vy]));
  }, {passive: true});
})())JS";

// What the views may load at all; whatever else a delegate lets through
// (tel:, file:...) is stopped here.
bool isLoadableScheme(const std::string& scheme) {
  static const std::set<std::string> schemes{"http", "https", "about", "data", "blob"};
  return schemes.count(lowered(scheme)) != 0;
}

std::shared_ptr<NSHTTPCookie> cookieFromSoup(SoupCookie* cookie) {
  NSHTTPCookieProperties properties;
  properties.name = soup_cookie_get_name(cookie);
  properties.value = soup_cookie_get_value(cookie);
  properties.domain = soup_cookie_get_domain(cookie);
  properties.path = soup_cookie_get_path(cookie);
  properties.secure = soup_cookie_get_secure(cookie);
  properties.HTTPOnly = soup_cookie_get_http_only(cookie);
  if (GDateTime* expires = soup_cookie_get_expires(cookie))
    properties.expires = std::chrono::system_clock::from_time_t(g_date_time_to_unix(expires));
  return NSHTTPCookie::cookieWithProperties(properties);
}

SoupCookie* soupFromCookie(const NSHTTPCookie& cookie) {
  // A domain without a leading dot stays host-only in the engine's jar too.
  SoupCookie* made = soup_cookie_new(cookie.name().c_str(), cookie.value().c_str(), cookie.domain().c_str(),
                                     cookie.path().c_str(), -1);
  soup_cookie_set_secure(made, cookie.isSecure());
  soup_cookie_set_http_only(made, cookie.isHTTPOnly());
  if (auto expires = cookie.expiresDate()) {
    GDateTime* when = g_date_time_new_from_unix_utc(std::chrono::system_clock::to_time_t(*expires));
    soup_cookie_set_expires(made, when);
    g_date_time_unref(when);
  }
  return made;
}

// Loads wait for the cookies given before them: the engine adds cookies
// asynchronously, and a page must not go out without them.
struct CookieGate {
  int pending = 0;
  std::vector<std::function<void()>> waiting;
  void whenReady(std::function<void()> run) {
    if (pending == 0) return run();
    waiting.push_back(std::move(run));
  }
  void done() {
    if (--pending > 0) return;
    auto run = std::move(waiting);
    waiting.clear();
    for (auto& next : run) next();
  }
};

// Set once the engine has ended (WebKitEngine::end()): what is left of it
// (a cookie store's jar, a data store's backend, kept by objects the
// process's statics hold) lets its context be, which the engine no longer
// runs for.
bool gEnded = false;
// Web views whose page has gone but whose own end the engine has not
// finished yet (their context and content manager are released after it).
int gViewsEnding = 0;

class WebKitJar : public WKHTTPCookieStore::Jar {
 public:
  // Holds the context: the cookie manager lives only as long as it.
  explicit WebKitJar(WebKitWebContext* context)
      : context_(static_cast<WebKitWebContext*>(g_object_ref(context))),
        data_(webkit_web_context_get_website_data_manager(context)),
        manager_(webkit_website_data_manager_get_cookie_manager(data_)),
        gate_(std::make_shared<CookieGate>()) {
    webkit_cookie_manager_set_accept_policy(manager_, WEBKIT_COOKIE_POLICY_ACCEPT_NO_THIRD_PARTY);
  }
  ~WebKitJar() override {
    if (!gEnded) g_object_unref(context_);
  }

  void addCookie(const std::shared_ptr<NSHTTPCookie>& cookie) override {
    if (!cookie) return;
    ++gate_->pending;
    SoupCookie* soup = soupFromCookie(*cookie);
    webkit_cookie_manager_add_cookie(
        manager_, soup, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          std::unique_ptr<std::shared_ptr<CookieGate>> gate(static_cast<std::shared_ptr<CookieGate>*>(data));
          GError* error = nullptr;
          if (!webkit_cookie_manager_add_cookie_finish(WEBKIT_COOKIE_MANAGER(source), result, &error)) {
            g_printerr("WebKitEngine: a cookie was refused: %s\n", error->message);
            g_error_free(error);
          }
          (*gate)->done();
        },
        new std::shared_ptr<CookieGate>(gate_));
    soup_cookie_free(soup);
  }

  void deleteAllCookies() override {
    ++gate_->pending;
    webkit_website_data_manager_clear(
        data_, WEBKIT_WEBSITE_DATA_COOKIES, 0, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer gate) {
          std::unique_ptr<std::shared_ptr<CookieGate>> held(static_cast<std::shared_ptr<CookieGate>*>(gate));
          (void)webkit_website_data_manager_clear_finish(WEBKIT_WEBSITE_DATA_MANAGER(source), result, nullptr);
          (*held)->done();
        },
        new std::shared_ptr<CookieGate>(gate_));
  }

  void getAllCookies(WKHTTPCookieStore::CookiesCompletion completion) override {
    // After the cookies still being added.
    gate_->whenReady([manager = manager_, completion = std::move(completion)]() mutable {
      webkit_cookie_manager_get_all_cookies(
          manager, nullptr,
          [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<WKHTTPCookieStore::CookiesCompletion> done(
                static_cast<WKHTTPCookieStore::CookiesCompletion*>(data));
            std::vector<std::shared_ptr<NSHTTPCookie>> cookies;
            GList* list = webkit_cookie_manager_get_all_cookies_finish(WEBKIT_COOKIE_MANAGER(source), result, nullptr);
            for (GList* item = list; item; item = item->next) {
              if (auto cookie = cookieFromSoup(static_cast<SoupCookie*>(item->data))) cookies.push_back(cookie);
            }
            g_list_free_full(list, reinterpret_cast<GDestroyNotify>(soup_cookie_free));
            DispatchQueue::main().async([done = std::move(*done), cookies] { done(cookies); });
          },
          new WKHTTPCookieStore::CookiesCompletion(std::move(completion)));
    });
  }

  const std::shared_ptr<CookieGate>& gate() const { return gate_; }

 private:
  WebKitWebContext* context_;
  WebKitWebsiteDataManager* data_;
  WebKitCookieManager* manager_;
  std::shared_ptr<CookieGate> gate_;
};

WebKitWebsiteDataTypes webkitTypesOf(const WKWebsiteDataTypes& types) {
  int out = 0;
  for (const auto type : types) {
    switch (type) {
      case WKWebsiteDataType::Cookies: out |= WEBKIT_WEBSITE_DATA_COOKIES; break;
      case WKWebsiteDataType::LocalStorage: out |= WEBKIT_WEBSITE_DATA_LOCAL_STORAGE; break;
      case WKWebsiteDataType::SessionStorage: out |= WEBKIT_WEBSITE_DATA_SESSION_STORAGE; break;
      case WKWebsiteDataType::IndexedDB: out |= WEBKIT_WEBSITE_DATA_INDEXEDDB_DATABASES; break;
      case WKWebsiteDataType::DiskCache: out |= WEBKIT_WEBSITE_DATA_DISK_CACHE; break;
      case WKWebsiteDataType::MemoryCache: out |= WEBKIT_WEBSITE_DATA_MEMORY_CACHE; break;
      case WKWebsiteDataType::OfflineWebApplicationCache: out |= WEBKIT_WEBSITE_DATA_OFFLINE_APPLICATION_CACHE; break;
      case WKWebsiteDataType::FetchCache: out |= WEBKIT_WEBSITE_DATA_DOM_CACHE; break;
    }
  }
  return static_cast<WebKitWebsiteDataTypes>(out);
}

WKWebsiteDataTypes typesOfWebKit(int types) {
  WKWebsiteDataTypes out;
  for (const auto type : allWebsiteDataTypes()) {
    if (types & webkitTypesOf({type})) out.insert(type);
  }
  return out;
}

// The sites' data of one web context, through its data manager.
class WebKitSiteData : public WKWebsiteDataStore::Backend {
 public:
  explicit WebKitSiteData(WebKitWebContext* context)
      : context_(static_cast<WebKitWebContext*>(g_object_ref(context))),
        data_(webkit_web_context_get_website_data_manager(context)) {}
  ~WebKitSiteData() override {
    if (!gEnded) g_object_unref(context_);
  }

  void fetch(const WKWebsiteDataTypes& types, WKWebsiteDataStore::RecordsCompletion completion) override {
    fetchRaw(types, [completion = std::move(completion)](GList* list) {
      std::vector<WKWebsiteDataRecord> records;
      for (GList* item = list; item; item = item->next) {
        auto* site = static_cast<WebKitWebsiteData*>(item->data);
        const char* name = webkit_website_data_get_name(site);
        records.push_back({name ? name : "", typesOfWebKit(webkit_website_data_get_types(site))});
      }
      DispatchQueue::main().async([completion, records = std::move(records)] { completion(records); });
    });
  }

  void remove(const WKWebsiteDataTypes& types, const std::vector<WKWebsiteDataRecord>& records,
              std::function<void()> completion) override {
    // The manager removes its own records: those of the sites named.
    std::set<std::string> names;
    for (const auto& record : records) names.insert(record.displayName);
    auto held = std::make_shared<std::function<void()>>(std::move(completion));
    fetchRaw(types, [data = data_, context = context_, types, names, held](GList* list) {
      GList* chosen = nullptr;
      for (GList* item = list; item; item = item->next) {
        auto* site = static_cast<WebKitWebsiteData*>(item->data);
        const char* name = webkit_website_data_get_name(site);
        if (names.count(name ? name : "")) chosen = g_list_prepend(chosen, webkit_website_data_ref(site));
      }
      if (!chosen) return DispatchQueue::main().async([held] { (*held)(); });
      g_object_ref(context);  // the manager lives as long as its context
      webkit_website_data_manager_remove(
          data, webkitTypesOf(types), chosen, nullptr,
          [](GObject* source, GAsyncResult* result, gpointer pointer) {
            std::unique_ptr<std::pair<std::shared_ptr<std::function<void()>>, WebKitWebContext*>> done(
                static_cast<std::pair<std::shared_ptr<std::function<void()>>, WebKitWebContext*>*>(pointer));
            (void)webkit_website_data_manager_remove_finish(WEBKIT_WEBSITE_DATA_MANAGER(source), result, nullptr);
            g_object_unref(done->second);
            DispatchQueue::main().async([held = done->first] { (*held)(); });
          },
          new std::pair<std::shared_ptr<std::function<void()>>, WebKitWebContext*>(held, context));
      g_list_free_full(chosen, reinterpret_cast<GDestroyNotify>(webkit_website_data_unref));
    });
  }

 private:
  // `then` gets the manager's list, freed after it returns.
  void fetchRaw(const WKWebsiteDataTypes& types, std::function<void(GList*)> then) {
    struct Fetch {
      std::function<void(GList*)> then;
      WebKitWebContext* context;
    };
    g_object_ref(context_);
    webkit_website_data_manager_fetch(
        data_, webkitTypesOf(types), nullptr,
        [](GObject* source, GAsyncResult* result, gpointer pointer) {
          std::unique_ptr<Fetch> fetch(static_cast<Fetch*>(pointer));
          GList* list = webkit_website_data_manager_fetch_finish(WEBKIT_WEBSITE_DATA_MANAGER(source), result, nullptr);
          fetch->then(list);
          g_list_free_full(list, reinterpret_cast<GDestroyNotify>(webkit_website_data_unref));
          g_object_unref(fetch->context);
        },
        new Fetch{std::move(then), context_});
  }

  WebKitWebContext* context_;
  WebKitWebsiteDataManager* data_;
};

// What the engine's processes may take of the machine: a page of any size
// a server sends is first told to give memory back (the conservative and
// strict thresholds, fractions of the limit), and a web process that
// still grows past the kill threshold is ended, which the view reports as
// a failed load, before it can take the machine with it. The network
// process has its own settings, set once before it starts.
constexpr guint kWebProcessMemoryLimitMB = 1024;
constexpr guint kNetworkProcessMemoryLimitMB = 512;

WebKitMemoryPressureSettings* boundedMemory(guint limitMB) {
  WebKitMemoryPressureSettings* settings = webkit_memory_pressure_settings_new();
  webkit_memory_pressure_settings_set_memory_limit(settings, limitMB);
  webkit_memory_pressure_settings_set_conservative_threshold(settings, 0.33);
  webkit_memory_pressure_settings_set_strict_threshold(settings, 0.5);
  webkit_memory_pressure_settings_set_kill_threshold(settings, 1.0);
  webkit_memory_pressure_settings_set_poll_interval(settings, 0.5);
  return settings;
}

WebKitWebContext* makeContext() {
  static const bool networkBounded = [] {
    WebKitMemoryPressureSettings* settings = boundedMemory(kNetworkProcessMemoryLimitMB);
    webkit_website_data_manager_set_memory_pressure_settings(settings);
    webkit_memory_pressure_settings_free(settings);
    return true;
  }();
  (void)networkBounded;
  // In memory only: no cache, cookie or storage file is written.
  WebKitWebsiteDataManager* ephemeralData = webkit_website_data_manager_new_ephemeral();
  WebKitMemoryPressureSettings* settings = boundedMemory(kWebProcessMemoryLimitMB);
  WebKitWebContext* context = WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", ephemeralData,
                                                              "memory-pressure-settings", settings, nullptr));
  webkit_memory_pressure_settings_free(settings);
  g_object_unref(ephemeralData);
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  WebKitWebsiteDataManager* data = webkit_web_context_get_website_data_manager(context);
  // A certificate that fails the system's evaluation fails the load.
  webkit_website_data_manager_set_tls_errors_policy(data, WEBKIT_TLS_ERRORS_POLICY_FAIL);
  // What the engine would download is never fetched to disk.
  g_signal_connect(context, "download-started", G_CALLBACK(+[](WebKitWebContext*, WebKitDownload* download, gpointer) {
                     webkit_download_cancel(download);
                   }),
                   nullptr);
  return context;
}

struct SharedContext {
  WebKitWebContext* context = nullptr;
  std::shared_ptr<WebKitJar> jar;
  std::shared_ptr<WebKitSiteData> siteData;
};

SharedContext& sharedContext() {
  static SharedContext shared = [] {
    SharedContext made;
    made.context = makeContext();
    made.jar = std::make_shared<WebKitJar>(made.context);
    made.siteData = std::make_shared<WebKitSiteData>(made.context);
    return made;
  }();
  return shared;
}

// What a navigation's action told, kept by its address until a reply shows
// whether it was the top frame's.
struct ActionFacts {
  bool byPerson = false;
  bool historyOrReload = false;
  // The document that started it, as the engine gives it (no referrer
  // policy of the page applies here).
  std::optional<WKSecurityOrigin> source;
};

// One origin, with the scheme's port where the address names none.
bool sameOrigin(const WKSecurityOrigin& a, const WKSecurityOrigin& b) {
  const auto port = [](const WKSecurityOrigin& o) -> int {
    if (o.port) return *o.port;
    const std::string scheme = lowered(o.protocol);
    return scheme == "https" ? 443 : scheme == "http" ? 80 : 0;
  };
  return lowered(a.protocol) == lowered(b.protocol) && lowered(a.host) == lowered(b.host) && port(a) == port(b);
}

// The top frame's load, heard by the view once its reply is let through.
struct HeldStart {
  bool started = false;
  std::shared_ptr<NSURL> url;
  std::vector<std::shared_ptr<NSURL>> redirects;
};

// A script dialog the page waits on; one not answered by the time it goes
// gets the refusing answer.
class HeldDialog {
 public:
  explicit HeldDialog(WebKitScriptDialog* dialog) : dialog_(webkit_script_dialog_ref(dialog)) {}
  ~HeldDialog() { close(false, std::nullopt); }
  HeldDialog(const HeldDialog&) = delete;
  HeldDialog& operator=(const HeldDialog&) = delete;

  void close(bool agreed, const std::optional<std::string>& text) {
    if (!dialog_) return;
    switch (webkit_script_dialog_get_dialog_type(dialog_)) {
      case WEBKIT_SCRIPT_DIALOG_CONFIRM:
      case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
        webkit_script_dialog_confirm_set_confirmed(dialog_, agreed);
        break;
      case WEBKIT_SCRIPT_DIALOG_PROMPT:
        // Without a text the page's prompt() gives null.
        if (text) webkit_script_dialog_prompt_set_text(dialog_, text->c_str());
        break;
      default:
        break;
    }
    // Answered while the engine still asks: it closes the dialog itself as
    // it lets go of it, and must.
    if (!asking_) webkit_script_dialog_close(dialog_);
    webkit_script_dialog_unref(std::exchange(dialog_, nullptr));
  }
  void setAsking(bool asking) { asking_ = asking; }

 private:
  WebKitScriptDialog* dialog_;
  bool asking_ = false;
};

class WebKitPage;
// Never destroyed: a page the process's statics still hold ends after them.
std::set<WebKitPage*>& livePages() {
  static auto* pages = new std::set<WebKitPage*>;
  return *pages;
}

class WebKitPage : public WKWebViewEngine {
 public:
  explicit WebKitPage(const std::shared_ptr<WKWebView>& view) : view_(view) {
    const bool ephemeral = view->configuration().ephemeral;
    if (ephemeral) {
      context_ = makeContext();
      jar_ = std::make_shared<WebKitJar>(context_);
      siteData_ = std::make_shared<WebKitSiteData>(context_);
    } else {
      context_ = static_cast<WebKitWebContext*>(g_object_ref(sharedContext().context));
      jar_ = sharedContext().jar;
      siteData_ = sharedContext().siteData;
    }
    content_ = webkit_user_content_manager_new();
    web_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_, "user-content-manager",
                                        content_, nullptr));
    WebKitSettings* settings = webkit_web_view_get_settings(web_);
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    webkit_settings_set_enable_javascript(settings, view->configuration().preferences.javaScriptEnabled);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
    webkit_settings_set_allow_file_access_from_file_urls(
        settings, view->configuration().preferences.allowFileAccessFromFileURLs);
    webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
    webkit_settings_set_user_agent(settings, view->userAgent().c_str());
    if (view->configuration().preferences.minimumFontSize > 0)
      webkit_settings_set_minimum_font_size(settings,
                                            static_cast<guint32>(view->configuration().preferences.minimumFontSize));
    scale_ = std::max(1.0, static_cast<double>(UIScreen::mainScreen().scale()));
    webkit_web_view_set_zoom_level(web_, scale_);
    cancellable_ = g_cancellable_new();

    window_ = gtk_offscreen_window_new();
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(web_));
    g_signal_connect(window_, "damage-event", G_CALLBACK(onDamage), this);
    g_signal_connect(web_, "decide-policy", G_CALLBACK(onDecidePolicy), this);
    g_signal_connect(web_, "load-changed", G_CALLBACK(onLoadChanged), this);
    g_signal_connect(web_, "load-failed", G_CALLBACK(onLoadFailed), this);
    g_signal_connect(web_, "load-failed-with-tls-errors", G_CALLBACK(onTLSFailed), this);
    g_signal_connect(web_, "notify::estimated-load-progress", G_CALLBACK(onProgress), this);
    g_signal_connect(web_, "notify::title", G_CALLBACK(onTitle), this);
    g_signal_connect(web_, "create", G_CALLBACK(onCreate), this);
    g_signal_connect(web_, "close", G_CALLBACK(onClose), this);
    g_signal_connect(web_, "script-dialog", G_CALLBACK(onScriptDialog), this);
    g_signal_connect(web_, "permission-request", G_CALLBACK(onPermission), this);
    g_signal_connect(web_, "context-menu", G_CALLBACK(onContextMenu), this);
    g_signal_connect(web_, "web-process-terminated", G_CALLBACK(onProcessGone), this);
    const std::string scrolled = std::string("script-message-received::") + kScrollHandler;
    g_signal_connect(content_, scrolled.c_str(), G_CALLBACK(onScrolled), this);
    webkit_user_content_manager_register_script_message_handler_in_world(content_, kScrollHandler, kScrollWorld);
    gtk_widget_show_all(window_);
    livePages().insert(this);
  }

  ~WebKitPage() override {
    livePages().erase(this);
    dialogs_.clear();  // a page still asking gets the refusing answer
    g_cancellable_cancel(cancellable_);
    g_signal_handlers_disconnect_by_data(web_, this);
    g_signal_handlers_disconnect_by_data(window_, this);
    g_signal_handlers_disconnect_by_data(content_, this);
    webkit_user_content_manager_unregister_script_message_handler_in_world(content_, kScrollHandler, kScrollWorld);
    for (const auto& name : handlers_) webkit_user_content_manager_unregister_script_message_handler(content_, name.c_str());
    g_signal_handlers_disconnect_matched(content_, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr,
                                         reinterpret_cast<gpointer>(onScriptMessage), nullptr);
    webkit_web_view_stop_loading(web_);
    // The view can outlive the page: a script still out holds it until its
    // cancelled answer comes, and the view's own end reaches into its
    // context and content manager. Those go once the view has gone.
    ++gViewsEnding;
    g_object_weak_ref(G_OBJECT(web_), releaseAfterTheView, new ViewKept{context_, content_});
    gtk_widget_destroy(window_);
    g_object_unref(cancellable_);
  }

  void load(const NSURLRequest& request) override {
    const std::string scheme = request.URL()->scheme();
    if (!isLoadableScheme(scheme) && !ownScheme(scheme)) {
      // Never handed to the engine: a script address would run in the page
      // shown, whoever asked for it.
      return DispatchQueue::main().async([view = view_, alive = std::weak_ptr<int>(alive_)] {
        auto shown = view.lock();
        if (shown && !alive.expired()) shown->engineFailed(NSURLError(NSURLErrorUnsupportedURL), true);
      });
    }
    syncContent();
    const std::string address = request.URL()->absoluteString();
    // The delegate has allowed this one already.
    appLoad_ = address;
    ++loads_;
    trustRetries_ = 0;
    auto go = [web = web_, address, headers = request.allHTTPHeaderFields(),
               alive = std::weak_ptr<int>(alive_)] {
      if (alive.expired()) return;
      WebKitURIRequest* made = webkit_uri_request_new(address.c_str());
      if (SoupMessageHeaders* fields = webkit_uri_request_get_http_headers(made)) {
        // Cookies come from the jar, never from a header a caller made up.
        for (const auto& [name, value] : headers) {
          if (lowered(name) != "cookie") soup_message_headers_replace(fields, name.c_str(), value.c_str());
        }
      }
      webkit_web_view_load_request(web, made);
      g_object_unref(made);
    };
    if (auto view = view_.lock(); view && !view->configuration().ephemeral) {
      // The shared context carries the process's cookies for the address.
      for (const auto& cookie : NSHTTPCookieStorage::sharedHTTPCookieStorage().cookiesForURL(*request.URL()))
        jar_->addCookie(cookie);
    }
    jar_->gate()->whenReady(go);
  }

  void loadHTML(const std::string& html, const std::string& baseURL) override {
    syncContent();
    // The app asked for this page itself: its own navigation is not the
    // delegate's to refuse (as with the headless view).
    auto base = NSURL::URLWithString(baseURL.empty() ? "about:blank" : baseURL);
    appLoad_ = base ? base->absoluteString() : std::string();
    ++loads_;
    webkit_web_view_load_html(web_, html.c_str(), baseURL.empty() ? nullptr : baseURL.c_str());
  }

  void stop() override {
    ++loads_;
    webkit_web_view_stop_loading(web_);
  }

  bool ownScheme(const std::string& scheme) const {
    auto view = view_.lock();
    return view && view->urlSchemeHandlerForURLScheme(scheme) != nullptr;
  }

  void resize(const CGSize& size) override {
    const int width = std::max(1, static_cast<int>(std::lround(size.width * scale_)));
    const int height = std::max(1, static_cast<int>(std::lround(size.height * scale_)));
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    gtk_window_resize(GTK_WINDOW(window_), width, height);
    gtk_widget_set_size_request(GTK_WIDGET(web_), width, height);
  }

  void draw(CGContext& context, const CGRect& bounds) const override {
    cairo_surface_t* picture = gtk_offscreen_window_get_surface(GTK_OFFSCREEN_WINDOW(window_));
    if (!picture) return;
    cairo_t* cr = context.cairo();
    cairo_save(cr);
    cairo_rectangle(cr, bounds.minX(), bounds.minY(), bounds.width(), bounds.height());
    cairo_clip(cr);
    cairo_translate(cr, bounds.minX(), bounds.minY());
    cairo_scale(cr, 1 / scale_, 1 / scale_);
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
  }

  void pointer(UIRawInputTarget::Phase what, const CGPoint& point) override {
    GdkWindow* target = gtk_widget_get_window(GTK_WIDGET(web_));
    if (!target) return;
    if (what == UIRawInputTarget::Phase::Press) gtk_widget_grab_focus(GTK_WIDGET(web_));
    GdkEvent* event = gdk_event_new(what == UIRawInputTarget::Phase::Press     ? GDK_BUTTON_PRESS
                                    : what == UIRawInputTarget::Phase::Release ? GDK_BUTTON_RELEASE
                                                               : GDK_MOTION_NOTIFY);
    const double x = point.x * scale_, y = point.y * scale_;
    if (what == UIRawInputTarget::Phase::Move) {
      event->motion.window = GDK_WINDOW(g_object_ref(target));
      event->motion.time = GDK_CURRENT_TIME;
      event->motion.x = event->motion.x_root = x;
      event->motion.y = event->motion.y_root = y;
      event->motion.state = GDK_BUTTON1_MASK;
    } else {
      event->button.window = GDK_WINDOW(g_object_ref(target));
      event->button.time = GDK_CURRENT_TIME;
      event->button.x = event->button.x_root = x;
      event->button.y = event->button.y_root = y;
      event->button.button = 1;
      event->button.state = what == UIRawInputTarget::Phase::Release ? GDK_BUTTON1_MASK : 0;
    }
    send(event);
  }

  void wheel(const CGPoint& point, CGFloat dx, CGFloat dy) override {
    GdkWindow* target = gtk_widget_get_window(GTK_WIDGET(web_));
    if (!target) return;
    GdkEvent* event = gdk_event_new(GDK_SCROLL);
    event->scroll.window = GDK_WINDOW(g_object_ref(target));
    event->scroll.time = GDK_CURRENT_TIME;
    event->scroll.x = event->scroll.x_root = point.x * scale_;
    event->scroll.y = event->scroll.y_root = point.y * scale_;
    event->scroll.direction = GDK_SCROLL_SMOOTH;
    // The window's notches: positive moves the content down.
    event->scroll.delta_x = -dx;
    event->scroll.delta_y = -dy;
    send(event);
  }

  void text(const std::string& utf8) override {
    for (const char* at = utf8.c_str(); *at; at = g_utf8_next_char(at)) {
      const gunichar character = g_utf8_get_char(at);
      gchar piece[8] = {};
      g_unichar_to_utf8(character, piece);
      sendKey(gdk_unicode_to_keyval(character), piece);
    }
  }

  void key(UIRawInputTarget::Key key) override {
    switch (key) {
      case UIRawInputTarget::Key::Return:
        return sendKey(GDK_KEY_Return, "\r");
      case UIRawInputTarget::Key::Backspace:
        return sendKey(GDK_KEY_BackSpace, "\b");
      case UIRawInputTarget::Key::Escape:
        return sendKey(GDK_KEY_Escape, "\x1b");
      case UIRawInputTarget::Key::Left:
        return sendKey(GDK_KEY_Left, "");
      case UIRawInputTarget::Key::Right:
        return sendKey(GDK_KEY_Right, "");
      case UIRawInputTarget::Key::Up:
        return sendKey(GDK_KEY_Up, "");
      case UIRawInputTarget::Key::Down:
        return sendKey(GDK_KEY_Down, "");
      case UIRawInputTarget::Key::Tab:
        return sendKey(GDK_KEY_Tab, "\t");
      case UIRawInputTarget::Key::BackTab:
        return sendKey(GDK_KEY_ISO_Left_Tab, "", GDK_SHIFT_MASK);
      // The view does the edit keys itself, through the app's pasteboard.
      case UIRawInputTarget::Key::SelectAll:
      case UIRawInputTarget::Key::Copy:
      case UIRawInputTarget::Key::Cut:
      case UIRawInputTarget::Key::Paste:
        return;
    }
  }

  void evaluateJavaScript(const std::string& script, ScriptCompletion done) override {
    webkit_web_view_evaluate_javascript(web_, script.c_str(), -1, nullptr, nullptr, cancellable_, onEvaluated,
                                        new ScriptCompletion(std::move(done)));
  }

  std::shared_ptr<WKHTTPCookieStore::Jar> jar() override { return jar_; }
  std::shared_ptr<WKWebsiteDataStore::Backend> websiteData() override { return siteData_; }

  void setUserAgent(const std::string& agent) override {
    webkit_settings_set_user_agent(webkit_web_view_get_settings(web_), agent.c_str());
  }

  void cleanCache() { webkit_web_context_clear_cache(context_); }
  std::shared_ptr<WKWebView> view() const { return view_.lock(); }

 private:
  // A press and a release of the key, as the keyboard's own would come.
  void sendKey(guint keyval, const char* typed, guint state = 0) {
    GdkWindow* target = gtk_widget_get_window(window_);
    if (!target) return;
    for (const GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
      GdkEvent* event = gdk_event_new(type);
      event->key.window = GDK_WINDOW(g_object_ref(target));
      event->key.time = GDK_CURRENT_TIME;
      event->key.keyval = keyval;
      GdkKeymapKey* keys = nullptr;
      gint count = 0;
      if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()), keyval, &keys,
                                            &count) &&
          count > 0) {
        event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
        event->key.group = static_cast<guint8>(keys[0].group);
        if (keys[0].level == 1) event->key.state = GDK_SHIFT_MASK;
      }
      event->key.state |= state;
      g_free(keys);
      event->key.string = g_strdup(typed);
      event->key.length = static_cast<gint>(strlen(typed));
      send(event, window_);
    }
  }

  struct ViewKept {
    WebKitWebContext* context;
    WebKitUserContentManager* content;
  };
  // Told as the view ends, before its last steps: the release waits for the
  // main loop's next turn.
  static void releaseAfterTheView(gpointer data, GObject*) {
    g_idle_add(
        [](gpointer data) -> gboolean {
          std::unique_ptr<ViewKept> kept(static_cast<ViewKept*>(data));
          g_object_unref(kept->content);
          g_object_unref(kept->context);
          --gViewsEnding;
          return G_SOURCE_REMOVE;
        },
        data);
  }

  static void onEvaluated(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<ScriptCompletion> done(static_cast<ScriptCompletion*>(data));
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
    if (!value) {
      const bool gone = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
      Error failed{"WKErrorDomain", 4, error ? error->message : "the script failed"};
      if (error) g_error_free(error);
      if (!gone && *done) (*done)("", failed);
      return;  // a page that went hears nothing
    }
    std::string text;
    if (!jsc_value_is_undefined(value) && !jsc_value_is_null(value)) {
      gchar* read = jsc_value_to_string(value);
      text = read ? read : "";
      g_free(read);
    }
    g_object_unref(value);
    if (*done) (*done)(text, std::nullopt);
  }

  static void onScrolled(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
    auto* page = static_cast<WebKitPage*>(data);
    auto view = page->view_.lock();
    if (!view) return;
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    gchar* text = jsc_value_is_string(value) ? jsc_value_to_string(value) : nullptr;
    const Json read = Json::parse(text ? text : "", nullptr, false);
    g_free(text);
    if (!read.is_array() || read.size() != 6) return;
    for (const auto& item : read) {
      if (!item.is_number()) return;
    }
    view->engineScrolled(CGPoint{read[0].get<double>(), read[1].get<double>()},
                         CGSize{read[2].get<double>(), read[3].get<double>()},
                         CGPoint{read[4].get<double>(), read[5].get<double>()});
  }

  // An address of an app-own scheme: the view's handler answers it, for
  // this page only.
  static void onSchemeRequest(WebKitURISchemeRequest* request, gpointer) {
    WebKitWebView* web = webkit_uri_scheme_request_get_web_view(request);
    std::shared_ptr<WKWebView> view;
    for (WebKitPage* page : livePages()) {
      if (page->web_ == web) view = page->view_.lock();
    }
    const char* uri = webkit_uri_scheme_request_get_uri(request);
    auto url = NSURL::URLWithString(uri ? uri : "");
    const char* method = webkit_uri_scheme_request_get_http_method(request);
    auto handler = view && url ? view->urlSchemeHandlerForURLScheme(url->scheme()) : nullptr;
    std::optional<WKURLSchemeResponse> answer;
    if (handler && (!method || std::string(method) == "GET")) answer = handler->webViewStartURLSchemeTask(*view, *url);
    if (!answer) {
      GError* refused = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not served to this page");
      webkit_uri_scheme_request_finish_error(request, refused);
      g_error_free(refused);
      return;
    }
    GBytes* bytes = g_bytes_new(answer->data.data(), answer->data.size());
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(answer->data.size()),
                                     answer->MIMEType.empty() ? nullptr : answer->MIMEType.c_str());
    g_object_unref(stream);
    g_bytes_unref(bytes);
  }

  // Once per context and scheme; the handler is looked up per request.
  void registerSchemes(const WKWebView& view) {
    for (const auto& [scheme, handler] : view.configuration().urlSchemeHandlers) {
      const std::string key = "vantorhalvex-scheme:" + scheme;
      if (!handler || g_object_get_data(G_OBJECT(context_), key.c_str())) continue;
      g_object_set_data(G_OBJECT(context_), key.c_str(), GINT_TO_POINTER(1));
      webkit_web_context_register_uri_scheme(context_, scheme.c_str(), onSchemeRequest, nullptr, nullptr);
    }
  }

  void send(GdkEvent* event, GtkWidget* to = nullptr) {
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    if (seat) {
      GdkDevice* device = event->type == GDK_KEY_PRESS || event->type == GDK_KEY_RELEASE
                              ? gdk_seat_get_keyboard(seat)
                              : gdk_seat_get_pointer(seat);
      if (device) gdk_event_set_device(event, device);
    }
    if (event->type == GDK_KEY_PRESS) focusIn();
    gtk_widget_event(to ? to : GTK_WIDGET(web_), event);
    gdk_event_free(event);
  }

  void focusIn() {
    if (focused_) return;
    focused_ = true;
    // To the page's widget, not the offscreen window: the window's own
    // handler asks the X server about a window the server never had.
    gtk_widget_grab_focus(GTK_WIDGET(web_));
    GdkEvent* focus = gdk_event_new(GDK_FOCUS_CHANGE);
    focus->focus_change.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(web_))));
    focus->focus_change.in = TRUE;
    gtk_widget_send_focus_change(GTK_WIDGET(web_), focus);
    gdk_event_free(focus);
  }

  // The view's scripts and handlers, as they stand at each load.
  void syncContent() {
    auto view = view_.lock();
    if (!view) return;
    webkit_user_content_manager_remove_all_scripts(content_);
    registerSchemes(*view);
    WebKitUserScript* scroll = webkit_user_script_new_for_world(
        kScrollScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kScrollWorld,
        nullptr, nullptr);
    webkit_user_content_manager_add_script(content_, scroll);
    webkit_user_script_unref(scroll);
    if (!styled_) {
      // A phone's pages show no scroll bars; the engine's own would also
      // keep repainting themselves while the page stands still.
      styled_ = true;
      WebKitUserStyleSheet* sheet = webkit_user_style_sheet_new(
          "::-webkit-scrollbar { display: none; width: 0; height: 0; }", WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
          WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
      webkit_user_content_manager_add_style_sheet(content_, sheet);
      webkit_user_style_sheet_unref(sheet);
    }
    auto add = [&](const std::string& source, bool topOnly, bool atStart, const std::vector<std::string>& hosts) {
      std::vector<std::string> patterns;
      for (const auto& host : hosts) patterns.push_back("*://" + lowered(host) + "/*");
      std::vector<const gchar*> list;
      for (const auto& pattern : patterns) list.push_back(pattern.c_str());
      list.push_back(nullptr);
      WebKitUserScript* script = webkit_user_script_new(
          source.c_str(), topOnly ? WEBKIT_USER_CONTENT_INJECT_TOP_FRAME : WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
          atStart ? WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START : WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END,
          patterns.empty() ? nullptr : list.data(), nullptr);
      webkit_user_content_manager_add_script(content_, script);
      webkit_user_script_unref(script);
    };
    const auto names = view->userContentController()->handlerNames();
    if (!names.empty()) {
      const std::string guard = kFrameGuardScript;
      const size_t at = guard.find("%s");
      add(guard.substr(0, at) + Json(names.front()).dump() + guard.substr(at + 2), false, true, {});
    }
    for (const auto& script : view->userContentController()->userScripts())
      add(script.source, script.forMainFrameOnly,
          script.injectionTime == WKUserScriptInjectionTime::AtDocumentStart, script.allowedHosts);
    const std::set<std::string> wanted(names.begin(), names.end());
    for (auto it = handlers_.begin(); it != handlers_.end();) {
      if (wanted.count(*it)) {
        ++it;
        continue;
      }
      webkit_user_content_manager_unregister_script_message_handler(content_, it->c_str());
      it = handlers_.erase(it);
    }
    for (const auto& name : wanted) {
      if (handlers_.count(name)) continue;
      const std::string signal = "script-message-received::" + name;
      g_signal_connect_data(content_, signal.c_str(), G_CALLBACK(onScriptMessage), new Handler{this, name},
                            [](gpointer data, GClosure*) { delete static_cast<Handler*>(data); }, GConnectFlags{});
      webkit_user_content_manager_register_script_message_handler(content_, name.c_str());
      handlers_.insert(name);
    }
  }

  struct Handler {
    WebKitPage* page;
    std::string name;
  };

  static void onScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
    auto* handler = static_cast<Handler*>(data);
    auto view = handler->page->view_.lock();
    if (!view) return;
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    std::string body;
    if (jsc_value_is_string(value)) {
      gchar* text = jsc_value_to_string(value);
      body = text ? text : "";
      g_free(text);
    } else if (!jsc_value_is_undefined(value) && !jsc_value_is_null(value)) {
      gchar* json = jsc_value_to_json(value, 0);
      body = json ? json : "";
      g_free(json);
    }
    view->engineScriptMessage(handler->name, body);
  }

  static gboolean onDamage(GtkWidget*, GdkEvent*, gpointer data) {
    auto* page = static_cast<WebKitPage*>(data);
    if (auto view = page->view_.lock()) view->engineNeedsDisplay();
    page->collectTexts(nullptr);
    return FALSE;
  }

  // Reads the page's texts again; `then` runs once they are in the view.
  void collectTexts(std::function<void()> then) {
    if (then) afterTexts_.push_back(std::move(then));
    if (collecting_) {
      collectAgain_ = true;
      return;
    }
    collecting_ = true;
    webkit_web_view_evaluate_javascript(web_, kTextsScript, -1, "vantorhalvex-reader", nullptr, cancellable_,
                                        onTexts, this);
  }

  static void onTexts(GObject* source, GAsyncResult* result, gpointer data) {
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
    if (!value && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
      g_error_free(error);
      return;  // the page is gone
    }
    auto* page = static_cast<WebKitPage*>(data);
    std::vector<UIView::DrawnText> texts;
    if (value) {
      gchar* json = jsc_value_to_string(value);
      const Json read = Json::parse(json ? json : "[]", nullptr, false);
      g_free(json);
      g_object_unref(value);
      if (read.is_array()) {
        for (const auto& item : read) {
          if (!item.is_array() || item.size() != 5 || !item[0].is_string()) continue;
          texts.push_back({item[0].get<std::string>(), CGRect{item[1].get<double>(), item[2].get<double>(),
                                                              item[3].get<double>(), item[4].get<double>()}});
        }
      }
    } else if (error) {
      g_error_free(error);
    }
    page->collecting_ = false;
    auto view = page->view_.lock();
    if (view) view->engineTexts(std::move(texts));
    if (page->collectAgain_) {
      page->collectAgain_ = false;
      return page->collectTexts(nullptr);
    }
    auto after = std::move(page->afterTexts_);
    page->afterTexts_.clear();
    for (auto& next : after) next();
  }

  static WKNavigationType navigationType(WebKitNavigationType type) {
    switch (type) {
      case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED:
        return WKNavigationType::LinkActivated;
      case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED:
      case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED:
        return WKNavigationType::FormSubmitted;
      case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD:
        return WKNavigationType::BackForward;
      case WEBKIT_NAVIGATION_TYPE_RELOAD:
        return WKNavigationType::Reload;
      default:
        return WKNavigationType::Other;
    }
  }

  WKNavigationAction actionOf(WebKitNavigationAction* action, bool newWindow) const {
    WKNavigationAction made;
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    auto url = NSURL::URLWithString(webkit_uri_request_get_uri(request));
    made.request = url ? NSURLRequest::requestWithURL(url) : nullptr;
    made.navigationType = navigationType(webkit_navigation_action_get_navigation_type(action));
    made.targetsNewWindow = newWindow;
    if (auto view = view_.lock()) {
      made.sourceFrame.request = view->URL();
      if (view->URL()) made.sourceFrame.securityOrigin = WKSecurityOrigin::originOfURL(*view->URL());
    }
    return made;
  }

  void noteAction(WebKitNavigationAction* action) {
    // Kept for the top frame's next reply; a page whose frames never
    // navigate it keeps only so many.
    if (actions_.size() > 256) {
      actions_.clear();
      byPersonFromSource_.clear();
    }
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const char* uri = webkit_uri_request_get_uri(request);
    SoupMessageHeaders* headers = webkit_uri_request_get_http_headers(request);
    const char* referrer = headers ? soup_message_headers_get_one(headers, "Referer") : nullptr;
    const std::string from = referrer ? referrer : "";
    ActionFacts facts;
    facts.byPerson = webkit_navigation_action_is_user_gesture(action);
    const WebKitNavigationType type = webkit_navigation_action_get_navigation_type(action);
    facts.historyOrReload = type == WEBKIT_NAVIGATION_TYPE_BACK_FORWARD || type == WEBKIT_NAVIGATION_TYPE_RELOAD;
    if (auto source = NSURL::URLWithString(from)) facts.source = WKSecurityOrigin::originOfURL(*source);
    // A server's redirect carries on what the person started.
    if (webkit_navigation_action_is_redirect(action)) {
      facts.byPerson = facts.byPerson || byPersonFromSource_[from];
    } else {
      byPersonFromSource_[from] = facts.byPerson;
    }
    actions_[uri ? uri : ""] = facts;
  }

  // Whether the top frame's load of `uri` was started, without the person,
  // by a frame of an origin other than the page shown.
  bool takenByAnotherFrame(const std::string& uri) {
    auto found = actions_.find(uri);
    const std::optional<ActionFacts> facts =
        found == actions_.end() ? std::nullopt : std::optional<ActionFacts>(found->second);
    actions_.clear();
    byPersonFromSource_.clear();
    if (!facts || facts->byPerson || facts->historyOrReload || !facts->source) return false;
    auto shown = NSURL::URLWithString(committedURI_);
    auto page = shown ? WKSecurityOrigin::originOfURL(*shown) : std::nullopt;
    return page && !sameOrigin(*facts->source, *page);
  }

  void hearStart(WKWebView& view) {
    if (!held_.started) return;
    const HeldStart start = std::exchange(held_, HeldStart{});
    view.engineStarted(start.url);
    for (const auto& url : start.redirects) view.engineRedirected(url);
  }

  static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                 gpointer data) {
    auto* page = static_cast<WebKitPage*>(data);
    auto view = page->view_.lock();
    if (!view) {
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
      // No window opens: a link the person followed may reach another view.
      WebKitNavigationAction* action =
          webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      const bool byPerson = webkit_navigation_action_is_user_gesture(action);
      WKNavigationAction asked = page->actionOf(action, true);
      webkit_policy_decision_ignore(decision);
      if (byPerson && asked.request) view->engineRequestsNewWindow(asked);
      return TRUE;
    }
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
      WebKitNavigationAction* action =
          webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      WKNavigationAction asked = page->actionOf(action, false);
      if (!asked.request) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
      }
      page->noteAction(action);
      const std::string scheme = asked.request->URL()->scheme();
      const bool ownScheme = page->ownScheme(scheme);
      if (!page->appLoad_.empty() && asked.request->URL()->absoluteString() == page->appLoad_ &&
          !webkit_navigation_action_is_user_gesture(action)) {
        page->appLoad_.clear();
        if (isLoadableScheme(scheme) || ownScheme) {
          webkit_policy_decision_use(decision);
        } else {
          webkit_policy_decision_ignore(decision);
        }
        return TRUE;
      }
      g_object_ref(decision);
      view->engineDecideNavigationAction(asked, [decision, scheme, ownScheme](WKNavigationActionPolicy policy) {
        if (policy == WKNavigationActionPolicy::Allow && (isLoadableScheme(scheme) || ownScheme)) {
          webkit_policy_decision_use(decision);
        } else {
          webkit_policy_decision_ignore(decision);
        }
        g_object_unref(decision);
      });
      return TRUE;
    }
    auto* responseDecision = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    WebKitURIResponse* response = webkit_response_policy_decision_get_response(responseDecision);
    std::vector<HTTPHeaderFields::Field> fields;
    if (SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response)) {
      SoupMessageHeadersIter iter;
      soup_message_headers_iter_init(&iter, headers);
      const char* name = nullptr;
      const char* value = nullptr;
      while (soup_message_headers_iter_next(&iter, &name, &value)) fields.emplace_back(name, value);
    }
    WKNavigationResponse asked;
    asked.response = std::make_shared<NSHTTPURLResponse>(NSURL::URLWithString(webkit_uri_response_get_uri(response)),
                                                         static_cast<long>(webkit_uri_response_get_status_code(response)),
                                                         fields);
    asked.forMainFrame = webkit_response_policy_decision_is_main_frame_main_resource(responseDecision);
    const std::string disposition = lowered(asked.response->valueForHTTPHeaderField("Content-Disposition").value_or(""));
    asked.canShowMIMEType = webkit_response_policy_decision_is_mime_type_supported(responseDecision) &&
                            disposition.rfind("attachment", 0) != 0;
    if (asked.forMainFrame) {
      const char* asking = webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(responseDecision));
      if (page->takenByAnotherFrame(asking ? asking : "")) {
        // The page stays, and no one hears of the load that never was.
        page->refused_ = true;
        page->held_ = {};
        webkit_policy_decision_ignore(decision);
        return TRUE;
      }
      page->hearStart(*view);
    }
    if (!asked.forMainFrame) {
      // A frame's or a resource's reply: only what would be downloaded is stopped.
      if (asked.canShowMIMEType) {
        webkit_policy_decision_use(decision);
      } else {
        webkit_policy_decision_ignore(decision);
      }
      return TRUE;
    }
    g_object_ref(decision);
    view->engineDecideNavigationResponse(asked, [decision](WKNavigationResponsePolicy policy) {
      if (policy == WKNavigationResponsePolicy::Allow) {
        webkit_policy_decision_use(decision);
      } else {
        webkit_policy_decision_ignore(decision);
      }
      g_object_unref(decision);
    });
    return TRUE;
  }

  static void onLoadChanged(WebKitWebView* web, WebKitLoadEvent event, gpointer data) {
    auto* page = static_cast<WebKitPage*>(data);
    auto view = page->view_.lock();
    if (!view) return;
    const char* uri = webkit_web_view_get_uri(web);
    auto url = uri ? NSURL::URLWithString(uri) : nullptr;
    switch (event) {
      case WEBKIT_LOAD_STARTED:
        page->failed_ = false;
        page->ended_ = false;
        page->committed_ = false;
        page->refused_ = false;
        ++page->loads_;
        page->startedAt_ = std::chrono::steady_clock::now();
        // Heard once the top frame's reply is let through.
        page->held_ = HeldStart{true, url, {}};
        break;
      case WEBKIT_LOAD_REDIRECTED:
        if (page->held_.started) {
          page->held_.redirects.push_back(url);
        } else {
          view->engineRedirected(url);
        }
        break;
      case WEBKIT_LOAD_COMMITTED: {
        page->hearStart(*view);
        page->committed_ = true;
        page->trustRetries_ = 0;
        page->committedURI_ = uri ? uri : "";
        long status = 0;
        if (WebKitWebResource* resource = webkit_web_view_get_main_resource(web)) {
          if (WebKitURIResponse* response = webkit_web_resource_get_response(resource))
            status = static_cast<long>(webkit_uri_response_get_status_code(response));
        }
        view->engineCommitted(url, status);
        break;
      }
      case WEBKIT_LOAD_FINISHED:
        page->ended_ = true;
        if (page->refused_) break;
        page->hearStart(*view);
        if (page->failed_ && !page->retryURI_.empty()) {
          struct Retry {
            std::weak_ptr<int> alive;
            WebKitWebView* web;
            std::string uri;
          };
          g_idle_add_full(
              G_PRIORITY_DEFAULT_IDLE,
              [](gpointer data) -> gboolean {
                auto* retry = static_cast<Retry*>(data);
                if (!retry->alive.expired()) webkit_web_view_load_uri(retry->web, retry->uri.c_str());
                return G_SOURCE_REMOVE;
              },
              new Retry{page->alive_, web, std::exchange(page->retryURI_, std::string())},
              [](gpointer data) { delete static_cast<Retry*>(data); });
          break;
        }
        if (page->failed_) break;
        // The texts are in the view before anyone hears the page finished.
        page->collectTexts([weak = std::weak_ptr<WKWebView>(view)] {
          if (auto shown = weak.lock()) shown->engineFinished();
        });
        break;
      default:
        break;
    }
  }

  static Error errorOf(const GError* error) {
    if (g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE))
      return Error{"WebKitErrorDomain", 102, "Frame load interrupted"};
    if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED))
      return NSURLError(NSURLErrorCancelled);
    if (error->domain == WEBKIT_POLICY_ERROR)
      return Error{"WebKitErrorDomain", error->code, error->message};
    return NSURLError(NSURLErrorCannotConnectToHost, error->message);
  }

  static gboolean onLoadFailed(WebKitWebView*,
                               WebKitLoadEvent event,
                               gchar* failingURI,
                               GError* error,
                               gpointer data) {
    auto* page = static_cast<WebKitPage*>(data);
    if (page->failed_) return TRUE;
    page->failed_ = true;
    if (page->refused_) return TRUE;  // the page shown stays as it was
    if (event == WEBKIT_LOAD_STARTED && !page->committed_ &&
        page->cancelledOnAheadConnection(error, failingURI)) {
      page->checkCertificate(failingURI, errorOf(error));
      return TRUE;
    }
    if (auto view = page->view_.lock()) {
      page->hearStart(*view);
      view->engineFailed(errorOf(error), event != WEBKIT_LOAD_COMMITTED && !page->committed_);
    }
    return TRUE;  // no error page of the engine's own
  }

  static gboolean onTLSFailed(WebKitWebView*, gchar* uri, GTlsCertificate* certificate, GTlsCertificateFlags flags,
                              gpointer data) {
    auto* page = static_cast<WebKitPage*>(data);
    page->failed_ = true;
    auto view = page->view_.lock();
    if (!view) return TRUE;
    // Again once the failed load has ended (its end must not end the retry).
    if (page->certificateFailed(*view, uri ? uri : "", certificate, flags)) page->retryURI_ = uri;
    return TRUE;
  }

  // A certificate the engine (or our own handshake) did not accept: one the
  // client's own settings trust is allowed for its host, and the load is to
  // go again (true); any other fails the load, the delegate hearing of the
  // server's trust.
  bool certificateFailed(WKWebView& view,
                         const std::string& uri,
                         GTlsCertificate* certificate,
                         GTlsCertificateFlags flags) {
    WKServerTrustChallenge challenge;
    if (auto url = NSURL::URLWithString(uri)) {
      challenge.host = url->host().value_or("");
      challenge.port = url->port().value_or(443);
    }
    // The engine knows the system's store only; the client also trusts the
    // certificates of its own settings (a company's CA), as its HTTP does.
    // A load going again can still meet the certificate refused: the
    // engine's network process hears of the allowance on a connection of its
    // own, which a busy machine can serve after the load's request; and our
    // handshake, when the load ended on the connection ahead, judges by the
    // system's store alone. So a few times, not once, before the load fails.
    if (trustRetries_ < kMostTrustRetries && trustedByClient(certificate, challenge.host, challenge.port)) {
      ++trustRetries_;
      webkit_web_context_allow_tls_certificate_for_host(context_, certificate,
                                                        challenge.host.c_str());
      return true;
    }
    challenge.trusted = false;
    challenge.reason = "the server's certificate failed evaluation (flags " + std::to_string(flags) + ")";
    hearStart(view);
    view.engineTLSFailed(challenge);
    view.engineFailed(NSURLError(NSURLErrorServerCertificateUntrusted, challenge.reason), true);
    return false;
  }

  // Before the page's request the engine opens a connection to the server
  // ahead of it and checks the certificate there too. When that check fails
  // just as the page's request takes the connection over, the request ends
  // as cancelled without having seen the certificate, and a load again can
  // meet the same end. Such a load (https, stopped by no one, soon after it
  // started: the ahead connection's own time-out is 10 s) has its server's
  // certificate checked here instead.
  bool cancelledOnAheadConnection(const GError* error, const char* uri) const {
    if (!g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED) || !uri) return false;
    if (lowered(uri).rfind("https:", 0) != 0) return false;
    return std::chrono::steady_clock::now() - startedAt_ < std::chrono::seconds(5);
  }

  struct CertificateCheck {
    std::weak_ptr<int> alive;
    WebKitPage* page;
    unsigned load;
    std::string uri;
    Error failure;  // what the engine said
    GIOStream* tls = nullptr;
    GTlsCertificate* certificate = nullptr;
    GTlsCertificateFlags flags = static_cast<GTlsCertificateFlags>(0);

    ~CertificateCheck() {
      if (tls) {
        g_signal_handlers_disconnect_by_data(tls, this);
        g_object_unref(tls);
      }
      if (certificate) g_object_unref(certificate);
    }
  };

  // Shakes hands with the server as the engine would, against the system's
  // store; nothing is sent. The load then fails as the certificate says, or
  // as the engine said when the certificate passes or no answer comes.
  void checkCertificate(const std::string& uri, Error failure) {
    auto url = NSURL::URLWithString(uri);
    const std::string host = url ? url->host().value_or("") : "";
    const auto port = static_cast<guint16>(url ? url->port().value_or(443) : 443);
    auto* check = new CertificateCheck{alive_, this, loads_, uri, std::move(failure)};
    GSocketClient* client = g_socket_client_new();
    g_socket_client_set_tls(client, TRUE);
    g_socket_client_set_timeout(client, 10);
    g_signal_connect(client, "event", G_CALLBACK(onCheckEvent), check);
    GSocketConnectable* address = g_network_address_new(host.c_str(), port);
    g_socket_client_connect_async(client, address, cancellable_, onCertificateChecked, check);
    g_object_unref(address);
    g_object_unref(client);
  }

  static void onCheckEvent(GSocketClient*,
                           GSocketClientEvent event,
                           GSocketConnectable*,
                           GIOStream* connection,
                           gpointer data) {
    auto* check = static_cast<CertificateCheck*>(data);
    if (event != G_SOCKET_CLIENT_TLS_HANDSHAKING || !G_IS_TLS_CONNECTION(connection) || check->tls)
      return;
    check->tls = G_IO_STREAM(g_object_ref(connection));
    g_signal_connect(connection, "accept-certificate",
                     G_CALLBACK(+[](GTlsConnection*, GTlsCertificate* certificate,
                                    GTlsCertificateFlags flags, gpointer pointer) -> gboolean {
                       auto* check = static_cast<CertificateCheck*>(pointer);
                       if (!check->certificate)
                         check->certificate = G_TLS_CERTIFICATE(g_object_ref(certificate));
                       check->flags = flags;
                       return FALSE;
                     }),
                     data);
  }

  static void onCertificateChecked(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<CertificateCheck> check(static_cast<CertificateCheck*>(data));
    g_signal_handlers_disconnect_by_data(source, check.get());
    GError* error = nullptr;
    if (GSocketConnection* connection =
            g_socket_client_connect_finish(G_SOCKET_CLIENT(source), result, &error)) {
      (void)g_io_stream_close(G_IO_STREAM(connection), nullptr, nullptr);
      g_object_unref(connection);
    }
    if (error) g_error_free(error);
    // A load asked for since, or a page gone, has the last word.
    if (check->alive.expired() || check->page->loads_ != check->load) return;
    WebKitPage* page = check->page;
    auto view = page->view_.lock();
    if (!view) return;
    if (!check->certificate || !check->flags) return view->engineFailed(check->failure, true);
    if (!page->certificateFailed(*view, check->uri, check->certificate, check->flags)) return;
    // The handshake can end before the engine has ended the failed load; a
    // load begun then is cancelled by that end, and is failed again as
    // untrusted by its own check. It goes again once the failed load has
    // ended.
    if (page->ended_) {
      webkit_web_view_load_uri(page->web_, check->uri.c_str());
    } else {
      page->retryURI_ = check->uri;
    }
  }

  static bool trustedByClient(GTlsCertificate* certificate, const std::string& host, int port) {
    const auto file = NSURLSessionConfiguration::defaultSessionConfiguration()->additionalTrustedCertificatesFile;
    if (!certificate || !file || host.empty()) return false;
    GError* error = nullptr;
    GTlsDatabase* database = g_tls_file_database_new(file->c_str(), &error);
    if (!database) {
      g_error_free(error);
      return false;
    }
    GSocketConnectable* identity = g_network_address_new(host.c_str(), static_cast<guint16>(port));
    const GTlsCertificateFlags flags =
        g_tls_database_verify_chain(database, certificate, G_TLS_DATABASE_PURPOSE_AUTHENTICATE_SERVER, identity,
                                    nullptr, G_TLS_DATABASE_VERIFY_NONE, nullptr, nullptr);
    g_object_unref(identity);
    g_object_unref(database);
    return flags == 0;
  }

  static void onProgress(WebKitWebView* web, GParamSpec*, gpointer data) {
    auto* page = static_cast<WebKitPage*>(data);
    if (auto view = page->view_.lock()) view->engineProgress(webkit_web_view_get_estimated_load_progress(web));
  }

  static void onTitle(WebKitWebView* web, GParamSpec*, gpointer data) {
    auto* page = static_cast<WebKitPage*>(data);
    const char* title = webkit_web_view_get_title(web);
    if (auto view = page->view_.lock()) view->engineTitle(title ? title : "");
  }

  static GtkWidget* onCreate(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

  static gboolean onScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data) {
    auto* page = static_cast<WebKitPage*>(data);
    const WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(dialog);
    auto view = page->view_.lock();
    if (type == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM || !view) {
      // A page cannot keep the person on it; answered at once, nothing shown.
      if (type != WEBKIT_SCRIPT_DIALOG_ALERT && type != WEBKIT_SCRIPT_DIALOG_PROMPT)
        webkit_script_dialog_confirm_set_confirmed(dialog, type == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM);
      return TRUE;
    }
    // The page's script waits until the app answers.
    auto held = std::make_shared<HeldDialog>(dialog);
    page->dialogs_.insert(held);
    const WKScriptDialogKind kind = type == WEBKIT_SCRIPT_DIALOG_ALERT    ? WKScriptDialogKind::Alert
                                    : type == WEBKIT_SCRIPT_DIALOG_PROMPT ? WKScriptDialogKind::Prompt
                                                                          : WKScriptDialogKind::Confirm;
    const char* message = webkit_script_dialog_get_message(dialog);
    held->setAsking(true);
    view->engineScriptDialog(
        kind, message ? message : "",
        [weak = std::weak_ptr<HeldDialog>(held), alive = std::weak_ptr<int>(page->alive_), page](
            bool agreed, std::optional<std::string> text) {
          auto open = weak.lock();
          if (!open || alive.expired()) return;
          open->close(agreed, text);
          page->dialogs_.erase(open);
        });
    held->setAsking(false);
    return TRUE;
  }

  static gboolean onPermission(WebKitWebView*, WebKitPermissionRequest* request, gpointer) {
    webkit_permission_request_deny(request);
    return TRUE;
  }

  static gboolean onContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer) {
    return TRUE;
  }

  static void onProcessGone(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
    auto* page = static_cast<WebKitPage*>(data);
    page->failed_ = true;
    if (auto view = page->view_.lock()) {
      page->hearStart(*view);
      view->engineProcessTerminated();
      view->engineFailed(NSURLError(NSURLErrorNetworkConnectionLost), false);
    }
  }

  static void onClose(WebKitWebView*, gpointer data) {
    auto* page = static_cast<WebKitPage*>(data);
    if (auto view = page->view_.lock()) view->engineClosed();
  }

  std::weak_ptr<WKWebView> view_;
  WebKitWebContext* context_ = nullptr;
  WebKitUserContentManager* content_ = nullptr;
  WebKitWebView* web_ = nullptr;
  GtkWidget* window_ = nullptr;
  GCancellable* cancellable_ = nullptr;
  std::shared_ptr<WebKitJar> jar_;
  std::shared_ptr<WebKitSiteData> siteData_;
  std::shared_ptr<int> alive_ = std::make_shared<int>();
  std::set<std::string> handlers_;
  // Times a load went again, since the app's last load or the last page
  // shown, for a certificate the client trusts (certificateFailed).
  static constexpr int kMostTrustRetries = 3;
  int trustRetries_ = 0;
  std::string retryURI_;
  // Counts the loads begun and stopped: a late answer of an earlier one
  // knows it is late.
  unsigned loads_ = 0;
  std::chrono::steady_clock::time_point startedAt_;
  // The address of the load the app itself started, until the engine asks
  // about it: its delegate has had its say (or, for a page of text, none).
  std::string appLoad_;
  std::map<std::string, ActionFacts> actions_;
  std::map<std::string, bool> byPersonFromSource_;
  HeldStart held_;
  std::string committedURI_;
  bool refused_ = false;
  std::set<std::shared_ptr<HeldDialog>> dialogs_;
  std::vector<std::function<void()>> afterTexts_;
  double scale_ = 1;
  int width_ = 0;
  int height_ = 0;
  bool collecting_ = false;
  bool collectAgain_ = false;
  bool failed_ = false;
  // The engine has ended the last load begun (finished, failed or stopped).
  bool ended_ = true;
  bool committed_ = false;
  bool focused_ = false;
  bool styled_ = false;
};

}  // namespace

bool WebKitEngine::install() {
  checkMainThread("WebKitEngine");
  if (gEnded) return false;
  static const bool reachable = [] {
    // Once GTK is up (the web engine or the file chooser brought it up
    // first), asking again only warns on stderr.
    if (!gdk_display_get_default()) gtk_disable_setlocale();
    return gtk_init_check(nullptr, nullptr) != FALSE;
  }();
  if (!reachable) return false;
  // The script engine suspends its threads with a signal, SIGUSR1 unless
  // told; that one asks the window for a capture. It is told through its
  // own call before it comes up (with the first context): the environment
  // variable it also reads is taken by its option parser for an option,
  // which it calls invalid on stderr. A variable the user set stays theirs.
  // The call is looked up: the engine declares it in no installed header.
  static const bool started = [] {
    using ConfigureSignal = bool (*)(int);
    auto configure =
        reinterpret_cast<ConfigureSignal>(dlsym(RTLD_DEFAULT, "JSConfigureSignalForGC"));
    if (configure && !std::getenv("JSC_SIGNAL_FOR_GC")) (void)configure(SIGRTMIN + 6);
    (void)sharedContext();
    // The agent of a view no one gave one is the engine's own.
    WebKitSettings* defaults = webkit_settings_new();
    WKWebView::setSystemUserAgent(webkit_settings_get_user_agent(defaults));
    g_object_unref(defaults);
    WKWebsiteDataStore::defaultDataStore()->setBackend(sharedContext().siteData);
    return true;
  }();
  (void)started;
  SDLDisplay::runGLibMainContext();
  WKWebView::installEngine(
      [](const std::shared_ptr<WKWebView>& view) -> std::unique_ptr<WKWebViewEngine> {
        return std::make_unique<WebKitPage>(view);
      },
      [] {
        webkit_web_context_clear_cache(sharedContext().context);
        for (WebKitPage* page : livePages()) page->cleanCache();
      });
  return true;
}

void WebKitEngine::end() {
  checkMainThread("WebKitEngine");
  if (gEnded || !WKWebView::hasEngine()) return;
  WKWebView::installEngine(nullptr, nullptr);
  // Each view lets go of its page (and stays headless); the page's own end
  // runs in the engine's loop, turned here until every view has gone.
  while (!livePages().empty()) {
    WebKitPage* page = *livePages().begin();
    if (auto view = page->view()) view->endEngine();
    livePages().erase(page);  // a view ending already takes its page with it
  }
  WKWebsiteDataStore::defaultDataStore()->setBackend(nullptr);
  sharedContext().jar.reset();
  sharedContext().siteData.reset();
  // A view that a script still out holds ends with its answer: waited for
  // two seconds at most.
  bool late = false;
  const guint limit = g_timeout_add(
      2000,
      [](gpointer late) -> gboolean {
        *static_cast<bool*>(late) = true;
        return G_SOURCE_REMOVE;
      },
      &late);
  while (gViewsEnding > 0 && !late) g_main_context_iteration(nullptr, TRUE);
  if (!late) g_source_remove(limit);
  // What is ready besides; bounded, as a source always ready never ends.
  for (int i = 0; i < 64 && g_main_context_iteration(nullptr, FALSE); ++i) {
  }
  gEnded = true;
}

}  // namespace platform
