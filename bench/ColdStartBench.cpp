// The app's cold start, as a person waits for it: from the process's start to
// the first frame of the login screen in its window, and to the first frame
// of home when a session is stored (home opens on its first tab, Common; the
// Files tab is a tap away), against a reference server in this process. The anchor is a bare SDL
// window that draws one Pango label, started the same way. On an Xvfb of this program's own, whose
// screen it reads from the frame buffer file Xvfb keeps: a side's time ends when the screen first
// shows what that side shows once settled (each side's settled screen is taken from a start before
// the timed ones; a blinking caret may differ). Every start gets a fresh copy of its home. In
// turns; prints the times and the ratios.
//
//   bench_cold_start [--runs N] [--keep DIR]     (default: 5 runs)
//
// --keep DIR writes each side's settled screen there as a PNG, to look at.
//
// The program runs itself with --anchor as the anchor's process.

#include <SDL.h>
#include <fcntl.h>
#include <pango/pangocairo.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "account/manager/QKLoginUserManager.h"
#include "bench/Comparison.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/graphics/TextEngine.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UIScreen.h"
#include "server/requests/QKSessionItems.h"
#include "shell/QKPrivacyAgreementHelper.h"
#include "shell/QKSetting.h"
#include "testing/refserver/RefServer.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "bench_cold_start: %s\n", what.c_str());
  std::exit(1);
}

// The anchor's process: one window, one label drawn with Pango through Cairo,
// presented once; it waits for its end.
int runAnchor() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  const auto bounds = platform::UIScreen::mainScreen().bounds();
  const int width = static_cast<int>(bounds.width());
  const int height = static_cast<int>(bounds.height());
  SDL_Window* window = SDL_CreateWindow("cold start anchor", SDL_WINDOWPOS_UNDEFINED,
                                        SDL_WINDOWPOS_UNDEFINED, width, height, SDL_WINDOW_SHOWN);
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_STREAMING, width, height);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font =
      platform::textengine::newFontDescription(*platform::UIFont::systemFontOfSize(17));
  pango_layout_set_font_description(layout, font);
  pango_layout_set_text(layout, "Log in", -1);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_move_to(cr, 20, height / 2.0);
  pango_cairo_show_layout(cr, layout);
  cairo_surface_flush(surface);
  SDL_UpdateTexture(texture, nullptr, cairo_image_surface_get_data(surface),
                    cairo_image_surface_get_stride(surface));
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
  SDL_Event event;
  while (SDL_WaitEvent(&event)) {
    if (event.type == SDL_QUIT) break;
  }
  return 0;
}

// Xvfb on a display number it picks, its screen in a file of `folder`.
struct Xvfb {
  pid_t pid = -1;
  fs::path screenFile;

  void start(const fs::path& folder) {
    int ends[2];
    if (pipe(ends) != 0) fail("no pipe");
    pid = fork();
    if (pid == 0) {
      close(ends[0]);
      int null = open("/dev/null", O_WRONLY);
      if (null >= 0) dup2(null, STDERR_FILENO);
      const std::string fd = std::to_string(ends[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1400x24", "-fbdir",
             folder.c_str(), "-nolisten", "tcp", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(ends[1]);
    char number[16] = {};
    const ssize_t got = read(ends[0], number, sizeof number - 1);
    close(ends[0]);
    if (pid < 0 || got <= 0) fail("Xvfb did not start (scripts/setup installs it)");
    std::string display = ":" + std::string(number, static_cast<size_t>(got));
    while (!display.empty() && (display.back() == '\n' || display.back() == ' ')) {
      display.pop_back();
    }
    setenv("DISPLAY", display.c_str(), 1);
    screenFile = folder / "Xvfb_screen0";
  }
  void stop() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    pid = -1;
  }
};

// The screen as Xvfb keeps it, read where it lies.
class Screen {
 public:
  explicit Screen(const fs::path& file) {
    const int fd = open(file.c_str(), O_RDONLY);
    struct stat info {};
    if (fd < 0 || fstat(fd, &info) != 0) fail("no screen file");
    size_ = static_cast<size_t>(info.st_size);
    data_ = static_cast<const uint32_t*>(mmap(nullptr, size_, PROT_READ, MAP_SHARED, fd, 0));
    close(fd);
    if (data_ == MAP_FAILED) fail("the screen file cannot be mapped");
  }
  ~Screen() { munmap(const_cast<uint32_t*>(data_), size_); }
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  std::vector<uint32_t> copy() const { return {data_, data_ + size_ / 4}; }

  // A copy of the screen as a PNG file: the pixels after the XWD header
  // and its colour map (big-endian words: header size, width at word 4,
  // height at 5, bytes per line at 12, colours at 19).
  static void writePNG(const std::vector<uint32_t>& picture, const fs::path& file) {
    auto word = [&](size_t index) { return __builtin_bswap32(picture.at(index)); };
    const size_t start = word(0) + size_t{word(19)} * 12;
    const int width = static_cast<int>(word(4));
    const int height = static_cast<int>(word(5));
    const int stride = static_cast<int>(word(12));
    if (start % 4 != 0 || start + static_cast<size_t>(stride) * height > picture.size() * 4) {
      fail("an XWD screen of another layout");
    }
    auto* pixels = reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(picture.data())) + start;
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_RGB24, width, height, stride);
    cairo_surface_write_to_png(surface, file.c_str());
    cairo_surface_destroy(surface);
  }
  // The share of the screen's words that differ from the picture.
  double differenceFrom(const std::vector<uint32_t>& picture) const {
    size_t differing = 0;
    for (size_t i = 0; i < picture.size(); ++i) differing += data_[i] != picture[i];
    return static_cast<double>(differing) / static_cast<double>(picture.size());
  }

 private:
  const uint32_t* data_ = nullptr;
  size_t size_ = 0;
};

// What a settled screen may still differ by: a caret, a clock.
constexpr double kSameScreen = 0.002;

pid_t startProgram(const std::vector<std::string>& arguments) {
  const pid_t child = fork();
  if (child < 0) fail("no fork");
  if (child == 0) {
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
    }
    std::vector<char*> argv;
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return child;
}

void endProgram(pid_t child) {
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
}

bool waitUntil(const std::function<bool()>& condition, std::chrono::seconds limit) {
  const auto end = Clock::now() + limit;
  while (Clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(200));  // polling the screen
  }
  return false;
}

// One kind of start: the program's arguments (the home last copied fresh)
// and the screen it settles on.
struct Start {
  std::string name;
  std::function<std::vector<std::string>()> arguments;
  std::vector<uint32_t> settled;
};

// The screen once it has not changed for a second (at most 30 s).
std::vector<uint32_t> settledScreen(const Screen& screen) {
  std::vector<uint32_t> last = screen.copy();
  auto stableSince = Clock::now();
  const auto end = Clock::now() + std::chrono::seconds(30);
  while (Clock::now() < end && Clock::now() - stableSince < std::chrono::seconds(1)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (screen.differenceFrom(last) > kSameScreen) {
      last = screen.copy();
      stableSince = Clock::now();
    }
  }
  return last;
}

class Homes {
 public:
  Homes(fs::path root, const qktest::RefServer& server) : root_(std::move(root)), server_(server) {}

  // A home that has agreed and knows the server, with the session when given.
  fs::path make(const std::string& name, const std::optional<qktest::RefSession>& session) {
    const fs::path home = root_ / ("template-" + name);
    fs::create_directories(home);
    platform::AppDirectories::setHome(home);
    platform::NSUserDefaults::resetStandardUserDefaults();
    QKPrivacyAgreementHelper::agree(QKSettingsStore::shared());
    QKSetting::setSettingServerAddress(server_.baseURL());
    QKSettingsStore::shared().setSettingEnterpriseCode(std::string("acme"));
    if (session) {
      QKSessionItems::write(QKLoginUserManager::kAutoLoginSessionItem, session->id);
      QKSessionItems::write(QKSessionItems::kCsrfString, session->csrf);
    }
    platform::NSUserDefaults::standardUserDefaults()->synchronize();
    platform::NSUserDefaults::resetStandardUserDefaults();
    return home;
  }

  // A fresh copy of the home, for one start.
  fs::path fresh(const fs::path& home) {
    const fs::path copy = root_ / "run";
    fs::remove_all(copy);
    fs::copy(home, copy, fs::copy_options::recursive);
    return copy;
  }

 private:
  fs::path root_;
  const qktest::RefServer& server_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--anchor") == 0) return runAnchor();
  const int runs = qkbench::takeRuns(argc, argv);
  std::optional<fs::path> keep;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--keep") == 0) keep = argv[i + 1];
  }
  const fs::path self = fs::read_symlink("/proc/self/exe");
  const fs::path app = self.parent_path().parent_path() / "app" / "vantorhalvex";
  if (!fs::exists(app)) fail("no " + app.string() + " (build the vantorhalvex target)");
  const fs::path folder = fs::temp_directory_path() / ("qk-cold-start-" + std::to_string(getpid()));
  fs::create_directories(folder / "x");

  Xvfb x;
  x.start(folder / "x");
  qktest::RefServer server;
  server.setState("more_login_configs", Json{{"acme", Json::array()}});
  if (!server.start()) fail("no reference server");
  Homes homes(folder, server);
  // The keychain and the defaults of the homes are written by this process
  // as the app would, under each home.
  const fs::path loginHome = homes.make("login", std::nullopt);
  const fs::path sessionHome = homes.make("session", server.openSession("demo"));

  if (!waitUntil([&] { return fs::exists(x.screenFile); }, std::chrono::seconds(10))) {
    fail("no screen file");
  }
  Screen screen(x.screenFile);
  const std::vector<uint32_t> empty = screen.copy();
  auto appStart = [&](const fs::path& home) {
    return [&homes, &app, home] {
      return std::vector<std::string>{app.string(), "--home", homes.fresh(home).string(),
                                      "--window-title", "cold start"};
    };
  };
  std::vector<Start> starts = {
      {"login screen", appStart(loginHome), {}},
      {"home, session stored", appStart(sessionHome), {}},
      {"SDL window, one Pango label",
       [&] {
         return std::vector<std::string>{self.string(), "--anchor"};
       },
       {}},
  };
  // Each side's settled screen, from a start of its own.
  for (auto& start : starts) {
    const pid_t child = startProgram(start.arguments());
    if (!waitUntil([&] { return screen.differenceFrom(empty) > kSameScreen; },
                   std::chrono::seconds(30))) {
      fail(start.name + ": nothing shown");
    }
    start.settled = settledScreen(screen);
    if (keep) {
      fs::create_directories(*keep);
      std::string name = start.name;
      for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
      Screen::writePNG(start.settled, *keep / (name + ".png"));
    }
    endProgram(child);
    if (!waitUntil([&] { return screen.differenceFrom(empty) <= kSameScreen; },
                   std::chrono::seconds(10))) {
      fail(start.name + ": the window stayed");
    }
  }
  if (screen.copy() == starts[0].settled) fail("the screens are the same");

  auto timedStart = [&](Start& start) {
    return [&] {
      const auto arguments = start.arguments();  // the home copied before the clock starts
      const auto begin = Clock::now();
      const pid_t child = startProgram(arguments);
      if (!waitUntil([&] { return screen.differenceFrom(start.settled) <= kSameScreen; },
                     std::chrono::seconds(60))) {
        fail(start.name + ": never showed its settled screen");
      }
      const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
      endProgram(child);
      if (!waitUntil([&] { return screen.differenceFrom(empty) <= kSameScreen; },
                     std::chrono::seconds(10))) {
        fail(start.name + ": the window stayed");
      }
      return seconds;
    };
  };
  const auto samples = qkbench::inTurns(runs, {timedStart(starts[0]), timedStart(starts[2]),
                                               timedStart(starts[1]), timedStart(starts[2])});
  qkbench::Samples anchor;
  anchor.seconds = samples[1].seconds;
  anchor.seconds.insert(anchor.seconds.end(), samples[3].seconds.begin(), samples[3].seconds.end());
  qkbench::print("From the process's start to the first frame of the login screen",
                 qkbench::Reading::time(), "vantorhalvex", samples[0], "SDL window, one label",
                 anchor);
  qkbench::print("From the process's start to the first frame of home (session stored)",
                 qkbench::Reading::time(), "vantorhalvex", samples[2], "SDL window, one label",
                 anchor);
  server.stop();
  x.stop();
  fs::remove_all(folder);
  return 0;
}
