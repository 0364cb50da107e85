// Colours the mentions of a long comment, as its row's text is made, beside
// one search of the same text for every mention (ICU, the mention pattern):
// the least any colouring has to do. Two texts: a Chinese comment of about
// 112 KB with a mention every few sentences, and one of 16,000 mentions in a
// row. In turns; prints the times and their ratios.
//
//   bench_mentions [--runs N]       (default: 10 runs)
//   goal: the 112 KB comment within 50 ms

#include <cstdio>
#include <string>

#include "account/session/QKLoginModel.h"
#include "bench/Comparison.h"
#include "comments/model/QKUnityMentions.h"
#include "foundation/util/QKRegularExpressionHelper.h"
#include "platform/foundation/NSRegularExpression.h"
#include "platform/graphics/NSAttributedString.h"

namespace {

std::string chineseComment(size_t bytes) {
  const std::string sentence = "这份季度报告的第三部分需要再核对一下数据，😀请在周五之前完成修改。";
  const std::string names[] = {"@张三\u2005", "@李四\u2005", "@wang-wu_9\u2005"};
  std::string text;
  for (size_t n = 0; text.size() < bytes; ++n) {
    text += sentence;
    if (n % 3 == 0) text += names[(n / 3) % 3];
  }
  return text;
}

std::string mentionsInARow(int count) {
  std::string text;
  for (int i = 0; i < count; ++i)
    text += i % 2 ? "@张三\u2005" : "@user" + std::to_string(i) + "\u2005";
  return text;
}

void compare(const std::string& title, const std::string& text, int runs) {
  size_t coloured = 0;
  size_t found = 0;
  const auto pair = qkbench::alternate(
      runs,
      [&] {
        return qkbench::timed(
            [&] { coloured = QKUnity::commentAttributedContentWithContent(text)->runs().size(); });
      },
      [&] {
        return qkbench::timed([&] { found = qk_regexAt()->rangesOfMatchesInString(text).size(); });
      });
  qkbench::print(title + " (" + std::to_string(text.size() / 1024) + " KB, " +
                     std::to_string(found) + " mentions, " + std::to_string(coloured) + " runs)",
                 qkbench::Reading::time(), "coloured text", "one search for every mention", pair,
                 "within 50 ms for the 112 KB comment");
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = qkbench::takeRuns(argc, argv, 10);
  QKLoginModel::shardStance().createrName = "张三";
  compare("A Chinese comment's mentions coloured", chineseComment(112 * 1024), runs);
  compare("16,000 mentions in a row coloured", mentionsInARow(16000), runs);
  return 0;
}
