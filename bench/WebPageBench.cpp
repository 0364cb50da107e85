// A page of the reference server's online viewer in the window: from the
// load to the first frame the window presents with the page rendered in it
// (a web view of its own, through the engine, in its own ephemeral context),
// beside the bare engine loading the same page in a GTK offscreen window of
// its own until its first picture after the load. Then the window's idle
// CPU with the page shown: this process and the engine's processes (its
// children, read from /proc) over a while. Under a real X server: the one of
// DISPLAY, else an Xvfb this program starts.
//
//   bench_web_page [--runs N] [SECONDS]     (defaults: 5 runs, 10 seconds idle)

#include <gtk/gtk.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "bench/Comparison.h"
#include "bench/XvfbDisplay.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/display/SDLDisplay.h"
#include "platform/web/WKWebView.h"
#include "platform/web/engine/WebKitEngine.h"
#include "testing/refserver/RefEndpointsFiles.h"
#include "testing/refserver/RefPreviewPages.h"
#include "testing/refserver/RefServer.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// CPU seconds of this process and of its living children (the engine's web
// and network processes).
double cpuSecondsWithChildren() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  double total = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
  const pid_t self = getpid();
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // pid (name) state ppid ... utime(14) stime(15)
    const size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(line.substr(close + 2));
    std::string state;
    long parent = 0;
    fields >> state >> parent;
    if (parent != self) continue;
    std::string skip;
    for (int i = 0; i < 9; ++i) fields >> skip;
    unsigned long user = 0, system = 0;
    fields >> user >> system;
    total += static_cast<double>(user + system) / tick;
  }
  return total;
}


// The bare engine: an offscreen window of its own, run by GLib's loop,
// until the first picture after the page finished loading.
double bareEngine(const std::string& address) {
  const auto start = Clock::now();
  WebKitWebContext* context = webkit_web_context_new_ephemeral();
  auto* web = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, nullptr));
  webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(web),
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  GtkWidget* window = gtk_offscreen_window_new();
  gtk_window_set_default_size(GTK_WINDOW(window), 375, 667);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(web));
  struct State {
    bool finished = false;
    bool drawn = false;
  } state;
  g_signal_connect(web, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                     if (event == WEBKIT_LOAD_FINISHED) static_cast<State*>(data)->finished = true;
                   }),
                   &state);
  g_signal_connect(window, "damage-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer data) -> gboolean {
                     auto* seen = static_cast<State*>(data);
                     if (seen->finished) seen->drawn = true;
                     return FALSE;
                   }),
                   &state);
  gtk_widget_show_all(window);
  webkit_web_view_load_uri(web, address.c_str());
  while (!state.drawn && secondsSince(start) < 30) g_main_context_iteration(nullptr, TRUE);
  const double took = secondsSince(start);
  gtk_widget_destroy(window);
  g_object_unref(context);
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  return took;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = qkbench::takeRuns(argc, argv, 5);
  const double idleSeconds = argc > 1 ? std::max(0.5, std::atof(argv[1])) : 10;
  pid_t xvfb = -1;
  if (!platform::SDLDisplay::environmentHasDisplay()) {
    xvfb = qkbench::startXvfb();
    if (xvfb < 0) {
      std::fprintf(stderr, "bench_web_page: no display and no Xvfb to start\n");
      return 1;
    }
  }
  qktest::RefServer server;
  qktest::servePreviewPages(server);
  server.setState("files", {{"/", {{"is_dir", true}, {"neid", "1"}}}});
  if (!server.start()) return 1;
  std::string lines;
  for (int i = 1; i <= 60; ++i) lines += "Line " + std::to_string(i) + " of the minutes\n";
  auto stored = qktest::refStoreFile(server, "/minutes.txt", lines);
  if (!stored) return 1;
  const std::string address = server.url(qktest::kPreviewViewPath + stored->value("neid", ""));

  if (auto error = platform::SDLDisplay::open({.title = "web page"})) {
    std::fprintf(stderr, "bench_web_page: %s\n", error->message.c_str());
    return 1;
  }
  auto* display = platform::SDLDisplay::current();
  if (!platform::WebKitEngine::install()) {
    std::fprintf(stderr, "bench_web_page: the engine cannot reach the display\n");
    return 1;
  }
  auto root = std::make_shared<platform::UIViewController>();
  auto window = std::make_shared<platform::UIWindow>(platform::CGRect{0, 0, 375, 667});
  window->setRootViewController(root);
  window->makeKeyAndVisible();
  std::shared_ptr<platform::WKWebView> shown;

  auto ours = [&] {
    const auto start = Clock::now();
    platform::WKWebViewConfiguration configuration;
    configuration.ephemeral = true;
    if (shown) shown->removeFromSuperview();
    shown = std::make_shared<platform::WKWebView>(root->view()->bounds(), configuration);
    root->view()->addSubview(shown);
    bool finished = false;
    shown->setNavigationFinished([&](const std::optional<platform::Error>&) { finished = true; });
    shown->loadRequest(platform::NSURL::URLWithString(address));
    display->runUntil([&] { return finished; }, std::chrono::seconds(30));
    const auto frames = display->framesPresented();
    display->runUntil([&] { return display->framesPresented() > frames; }, std::chrono::seconds(5));
    return secondsSince(start);
  };
  auto anchor = [&] { return bareEngine(address); };
  const auto pair = qkbench::alternate(runs, ours, anchor);
  qkbench::print("A server page's first frame, from the load (a context of its own each)", qkbench::Reading::time(),
                 "in the window", "bare engine offscreen", pair, "at most 1.3");

  // Idle with the page shown: nothing should run.
  display->runUntil([] { return false; }, std::chrono::seconds(1));
  const double before = cpuSecondsWithChildren();
  display->runUntil([] { return false; }, std::chrono::duration_cast<Clock::duration>(
                                              std::chrono::duration<double>(idleSeconds)));
  const double idle = cpuSecondsWithChildren() - before;
  std::printf("Idle window showing the page over %.1f s: %.3f s CPU (with the engine's processes), "
              "%.3f %% of one core; goal under 1 %%\n",
              idleSeconds, idle, 100 * idle / idleSeconds);
  std::fflush(stdout);
  shown.reset();
  window.reset();
  platform::UIApplication::resetForTesting();
  platform::SDLDisplay::close();
  server.stop();
  if (xvfb > 0) {
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
  }
  return 0;
}
