// A local text file in the text view, as the text editor shows it (the system
// font of 15 on the main screen), at 1 MiB and 5 MB: the first frame from
// the file read to the picture drawn, a scroll frame (a jump into the middle,
// then a scroll of a frame's worth there) and a typing frame (a letter typed
// into the middle, then the frame). Beside it the least any viewer has to do:
// the file read, its UTF-8 checked and one screen of its text laid out and
// drawn by Pango at the same size (the frames beside that screen's drawing
// alone). In turns; prints the times and their ratios.
//
//   bench_text_view [--runs N] [--whole]
//   --whole: also the text drawn as one layout, as the view once drew every
//   frame, at 256 KiB and 1 MiB (one run each; slow)
//   goal: the first frame within 3x of the anchor, every scroll and typing
//   frame within 16 ms

#include <glib.h>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "bench/Comparison.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITextView.h"
#include "platform/ui/UIViewSnapshot.h"

namespace {

using platform::CGRect;
using platform::CGSize;

// Lines of English and Chinese of varied lengths, as a log or a note is.
std::string sampleText(size_t bytes) {
  const std::string english =
      "The branch offices send their quarterly figures by the end of the month, and ";
  const std::string chinese = "这份季度报告的第三部分需要再核对一下数据，请在周五之前完成修改。";
  std::string text;
  text.reserve(bytes + 256);
  for (unsigned n = 0; text.size() < bytes; ++n) {
    const unsigned words = 1 + (n * 7919) % 5;
    for (unsigned w = 0; w < words; ++w) text += (n + w) % 3 == 0 ? chinese : english;
    if (n % 11 == 0) text += '\n';  // an empty line now and then
    text += "line " + std::to_string(n) + '\n';
  }
  text.resize(bytes);
  // Whole characters only.
  while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
  if (!text.empty() && static_cast<unsigned char>(text.back()) >= 0xC0) text.pop_back();
  return text;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool validUTF8(const std::string& text) {
  return g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr);
}

struct Screen {
  CGRect frame;
  double scale;
};

// The anchor's screen of text: the lines from `at` that fill the screen's
// height in the editor's font, no more than a screen holds of wrapped lines
// (4 KB), laid out and drawn at once.
void drawOneScreen(const Screen& screen, const std::string& text, size_t at) {
  const auto font = platform::UIFont::systemFontOfSize(15);
  const size_t lines = static_cast<size_t>(screen.frame.height() / font->lineHeight()) + 1;
  size_t end = at;
  for (size_t n = 0; n < lines && end != std::string::npos; ++n) end = text.find('\n', end + 1);
  size_t length = std::min<size_t>(end == std::string::npos ? text.size() - at : end - at, 4096);
  while (at + length < text.size() && (static_cast<unsigned char>(text[at + length]) & 0xC0) == 0x80)
    --length;
  const std::string shown = text.substr(at, length);
  const platform::NSAttributedString attributed(
      shown, platform::NSAttributes::text(font, platform::UIColor::blackColor()));
  platform::UIGraphicsImageWithDrawing(
      screen.frame.size, true, screen.scale, [&](platform::CGContext& context) {
        platform::drawInRect(context, attributed,
                             {5, 8, screen.frame.width() - 10, screen.frame.height() - 8});
      });
}

std::shared_ptr<platform::UITextView> editorView(const Screen& screen) {
  auto view = std::make_shared<platform::UITextView>(screen.frame);
  view->setBackgroundColor(platform::UIColor::whiteColor());
  view->setFont(platform::UIFont::systemFontOfSize(15));
  return view;
}

void compareAt(const Screen& screen, size_t bytes, int runs) {
  const std::string path = std::string(g_get_tmp_dir()) + "/bench-text-view-" +
                           std::to_string(getpid()) + ".txt";
  const std::string text = sampleText(bytes);
  {
    std::ofstream out(path, std::ios::binary);
    out << text;
  }
  const std::string size =
      bytes % (1 << 20) == 0 ? std::to_string(bytes >> 20) + " MiB" : std::to_string(bytes / 1000000) + " MB";
  const std::string goalFirst = "within 3x of the anchor";
  const std::string goalFrame = "within 16 ms";

  auto first = qkbench::alternate(
      runs,
      [&] {
        return qkbench::timed([&] {
          std::string read = readFile(path);
          if (!validUTF8(read)) std::abort();
          auto view = editorView(screen);
          view->setText(std::move(read));
          platform::snapshotView(*view, screen.scale);
        });
      },
      [&] {
        return qkbench::timed([&] {
          const std::string read = readFile(path);
          if (!validUTF8(read)) std::abort();
          drawOneScreen(screen, read, 0);
        });
      });
  qkbench::print("The first frame of a " + size + " text", qkbench::Reading::time(),
                 "read, set, drawn", "read, checked, one screen drawn", first, goalFirst);

  // One view, opened once, scrolled and typed into in every run.
  auto view = editorView(screen);
  view->setText(text);
  platform::snapshotView(*view, screen.scale);
  const size_t middle = text.find('\n', text.size() / 2) + 1;
  int jump = 0;
  auto jumped = qkbench::alternate(
      runs,
      [&] {
        return qkbench::timed([&] {
          // Each run lands somewhere not seen yet.
          const double y = view->contentSize().height * (0.3 + 0.1 * (jump++ % 6));
          view->setContentOffset({0, y});
          platform::snapshotView(*view, screen.scale);
        });
      },
      [&] { return qkbench::timed([&] { drawOneScreen(screen, text, middle); }); });
  qkbench::print("A jump into the " + size + " text, to a frame", qkbench::Reading::time(),
                 "scrolled, drawn", "one screen drawn", jumped, goalFrame);

  auto scrolled = qkbench::alternate(
      runs,
      [&] {
        return qkbench::timed([&] {
          // A fast flick's frame: a third of a screen.
          view->setContentOffset({0, view->contentOffset().y + screen.frame.height() / 3});
          platform::snapshotView(*view, screen.scale);
        });
      },
      [&] { return qkbench::timed([&] { drawOneScreen(screen, text, middle); }); });
  qkbench::print("A scroll frame in the " + size + " text", qkbench::Reading::time(),
                 "scrolled, drawn", "one screen drawn", scrolled, goalFrame);

  view->setContentOffset({0, view->contentSize().height / 2});
  platform::snapshotView(*view, screen.scale);
  view->becomeFirstResponder();
  view->setSelectedRange({platform::utf16Length(text.substr(0, middle)) + 10, 0});
  auto typed = qkbench::alternate(
      runs,
      [&] {
        return qkbench::timed([&] {
          view->insertText("a");
          platform::snapshotView(*view, screen.scale);
        });
      },
      [&] { return qkbench::timed([&] { drawOneScreen(screen, text, middle); }); });
  qkbench::print("A typing frame in the " + size + " text", qkbench::Reading::time(),
                 "typed, drawn", "one screen drawn", typed, goalFrame);
  view->resignFirstResponder();
  std::remove(path.c_str());
}

// The text as one layout, drawn as the view once drew it on every frame.
void wholeTextAt(const Screen& screen, size_t bytes) {
  const std::string text = sampleText(bytes);
  const auto font = platform::UIFont::systemFontOfSize(15);
  const platform::NSAttributedString attributed(
      text, platform::NSAttributes::text(font, platform::UIColor::blackColor()));
  const double seconds = qkbench::timed([&] {
    platform::UIGraphicsImageWithDrawing(
        screen.frame.size, true, screen.scale, [&](platform::CGContext& context) {
          platform::drawInRect(context, attributed, {5, 8, screen.frame.width() - 10, 1e6});
        });
  });
  std::printf("The whole %zu KiB text drawn as one layout (every frame, before): %.3f s\n",
              bytes >> 10, seconds);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = qkbench::takeRuns(argc, argv);
  const bool whole = argc > 1 && std::strcmp(argv[1], "--whole") == 0;
  const Screen screen{platform::UIScreen::mainScreen().bounds(),
                      platform::UIScreen::mainScreen().scale()};
  std::printf("screen %.0f x %.0f points at scale %.0f, system font of 15\n",
              screen.frame.width(), screen.frame.height(), screen.scale);
  compareAt(screen, 1 << 20, runs);
  compareAt(screen, 5000000, runs);
  if (whole) {
    wholeTextAt(screen, 256 << 10);
    wholeTextAt(screen, 1 << 20);
  }
  return 0;
}
