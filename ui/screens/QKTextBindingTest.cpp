/*
 * Exercises mentions in attributed texts, the input bar's range and screen helpers, the bar
 * factory, the base bar and the earlier binding string. The helpers build a User, wrap it in a
 * binding placed at an index and read a binding back from a text, so the tests can compare object
 * identity as well as ranges. Indexes and lengths count UTF-16 units. One test changes the shared
 * main screen and puts its bounds back before it ends.
 */
#include "ui/screens/QKTextBinding.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/NSKeyedArchiver.h"
#include "platform/ui/UIScreen.h"
#include "ui/screens/QKInputBar.h"

namespace {

using platform::NSMakeRange;

// The thing a mention names. It implements coding because a binding's archive takes its target
// along, and the archive test reads the name back from it.
class User : public platform::Object, public platform::NSCoding {
  QK_OBJECT(User)

 public:
  std::string name;
  void encodeWithCoder(platform::NSCoder& coder) const override {
    coder.encodeObject(platform::Value(name), "name");
  }
  bool initWithCoder(platform::NSCoder& coder) override {
    // A missing or non-string value leaves the name as it was, and decoding still succeeds.
    if (auto text = coder.decodeObjectForKey("name").get<std::string>()) name = *text;
    return true;
  }
};
QK_CLASS(User, platform::Object);

std::shared_ptr<User> user(std::string name) {
  auto made = std::make_shared<User>();
  made->name = std::move(name);
  return made;
}

const platform::UIColor kBlue = platform::UIColor::colorWithRed(0, 0, 1);
const platform::UIColor kGrey = platform::UIColor::colorWithWhite(0.5);

// "@Ann\u2005" at `at`, coloured but for the separator.
std::shared_ptr<QKTextBinding> mention(const std::shared_ptr<User>& who, size_t at) {
  std::string content = "@" + who->name + "\xE2\x80\x85";
  auto binding = std::make_shared<QKTextBinding>(who, content);
  // Ranges count UTF-16 units, not bytes: "@Ann" with its separator is 7 bytes of UTF-8 but 5
  // units, so a byte count would run past the mention.
  size_t length = platform::utf16Length(content);
  binding->bindingRange = {at, length};
  binding->textColor = kBlue;
  // The content has at least the "@" and the separator, so the subtraction cannot wrap. For Ann at
  // 2 the binding covers {2, 5} and the colour {2, 4}.
  binding->textColorRange = {at, length - 1};
  return binding;
}

// Answers none both when the attribute is absent and when its value is not a QKTextBinding, since
// the dynamic cast then gives null.
std::shared_ptr<QKTextBinding> bindingAt(const platform::NSAttributedString& text, size_t index) {
  auto attributes = text.attributesAtIndex(index);
  auto found = attributes.named.find(kQKTextBindingAttributeName);
  return found == attributes.named.end() ? nullptr
                                         : std::dynamic_pointer_cast<QKTextBinding>(found->second);
}

TEST(QKTextBindingTest, TargetsComeBackOnceEachInOrder) {
  auto ann = user("Ann"), bob = user("Bob");
  // "@Ann\u2005hi @Bob\u2005and @Ann\u2005"
  auto text = platform::NSMutableAttributedString::make(
      "@Ann\xE2\x80\x85hi @Bob\xE2\x80\x85"
      "and @Ann\xE2\x80\x85");
  // The mentions start at 0, 8 and 17, as the separators count one unit each. Ann's two mentions
  // are separate binding objects with one target, so a list made distinct by binding would have
  // three entries instead of two.
  qk_setTextBinding(*text, mention(ann, 0));
  qk_setTextBinding(*text, mention(bob, 8));
  qk_setTextBinding(*text, mention(ann, 17));
  auto targets = qk_bindingTargets(*text);
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_EQ(targets[0], ann);
  EXPECT_EQ(targets[1], bob);
  EXPECT_TRUE(qk_bindingTargets(*platform::NSAttributedString::make("no one")).empty());
}

TEST(QKTextBindingTest, SettingAndRemovingColoursOnlyWhatTheBindingSays) {
  auto ann = user("Ann");
  platform::NSAttributes grey;
  grey.foregroundColor = kGrey;
  auto text = platform::NSMutableAttributedString::make("x @Ann\xE2\x80\x85y", grey);
  auto plain = mention(ann, 2);
  // Without a colour the binding must set its attribute and leave the grey under it.
  plain->textColor.reset();
  qk_setTextBinding(*text, plain);
  EXPECT_EQ(bindingAt(*text, 2), plain);
  EXPECT_EQ(text->attributesAtIndex(2).foregroundColor, kGrey);  // colour kept
  EXPECT_FALSE(bindingAt(*text, 7));

  auto coloured = mention(ann, 2);
  qk_setTextBinding(*text, coloured);
  // The text is x at 0, a space at 1, the mention from 2 to 5, its separator at 6 and y at 7; 5 is
  // thus the last coloured unit.
  EXPECT_EQ(text->attributesAtIndex(5).foregroundColor, kBlue);
  EXPECT_EQ(text->attributesAtIndex(6).foregroundColor, kGrey);  // the separator
  // Removal counts the binding's lengths from where it now starts.
  qk_removeTextBinding(*text, coloured, NSMakeRange(2, 1));
  EXPECT_FALSE(bindingAt(*text, 2));
  // The range passed in has length 1, yet the attribute is gone at 6 too, because the binding's
  // own length of 5 is what counts.
  EXPECT_FALSE(bindingAt(*text, 6));
  // Removal clears the colour altogether; it does not bring back the grey that the blue replaced.
  EXPECT_FALSE(text->attributesAtIndex(3).foregroundColor);

  // Over a given range; no binding removes the attribute there.
  qk_setTextBinding(*text, coloured, NSMakeRange(0, 1));
  // The explicit range wins over the binding's own {2, 5} for the attribute.
  EXPECT_EQ(bindingAt(*text, 0), coloured);
  qk_setTextBinding(*text, nullptr, NSMakeRange(0, 1));
  EXPECT_FALSE(bindingAt(*text, 0));
  qk_removeTextBinding(*text, nullptr, NSMakeRange(0, 3));  // nothing
}

TEST(QKTextBindingTest, EnumerationJoinsTheRunsOfOneBinding) {
  auto ann = user("Ann");
  auto text = platform::NSMutableAttributedString::make(
      "ab@Ann\xE2\x80\x85"
      "cd");
  auto binding = mention(ann, 2);
  qk_setTextBinding(*text, binding);  // the colour splits its runs
  std::vector<std::pair<bool, platform::NSRange>> seen;
  qk_enumerateBindingStringsInRange(
      *text, {0, text->length()}, false,
      [&](const std::shared_ptr<QKTextBinding>& b, platform::NSRange range, bool&) {
        seen.emplace_back(b == binding, range);
      });
  // The colour ends at 5 while the binding goes on to 6, so the attributes differ inside the
  // mention; it must still be reported once, as {2, 5}. The stretches without a mention are
  // reported too, with no binding.
  EXPECT_EQ(seen, (std::vector<std::pair<bool, platform::NSRange>>{
                      {false, {0, 2}}, {true, {2, 5}}, {false, {7, 2}}}));
  std::vector<platform::NSRange> reversed;
  qk_enumerateBindingStringsInRange(
      *text, {0, text->length()}, true,
      [&](const std::shared_ptr<QKTextBinding>&, platform::NSRange range, bool& stop) {
        reversed.push_back(range);
        stop = true;
      });
  // In reverse the last run, "cd" at {7, 2}, comes first, and setting the stop flag there keeps
  // the other two from being reported.
  EXPECT_EQ(reversed, (std::vector<platform::NSRange>{{7, 2}}));
  // An empty block has to be accepted; calling an empty std::function would throw.
  qk_enumerateBindingStringsInRange(*text, {0, 1}, false, nullptr);
  qk_setAttribute(*text, "", ann, {0, 1});
  EXPECT_TRUE(text->attributesAtIndex(0).named.empty());
  qk_setAttribute(*text, "Other", ann, {0, 1});
  EXPECT_EQ(text->attributesAtIndex(0).named.at("Other"), ann);
  qk_setAttribute(*text, "Other", nullptr, {0, 1});
  EXPECT_TRUE(text->attributesAtIndex(0).named.empty());
}

TEST(QKTextBindingTest, CommonPartsOfRanges) {
  struct Case {
    platform::NSRange a, b;
    bool common;
  };
  // {2, 3} covers 2, 3 and 4, so it merely touches {5, 1} but shares 4 with {4, 5}. {2, 0} lies
  // inside {0, 10} and still shares nothing, being empty. The touching pair is tried both ways
  // round.
  for (const Case& c :
       {Case{{2, 3}, {5, 1}, false}, Case{{2, 3}, {4, 5}, true}, Case{{2, 0}, {0, 10}, false},
        Case{{0, 10}, {3, 2}, true}, Case{{5, 1}, {2, 3}, false}, Case{{4, 1}, {4, 1}, true}}) {
    SCOPED_TRACE(c.a.description() + " " + c.b.description());
    EXPECT_EQ(QKInputBarUtils::haveCommonPartWithRange(c.a, c.b), c.common);
  }
}

TEST(QKTextBindingTest, CopiesAndArchivesKeepOnlyTargetAndText) {
  // Placed at 4 and coloured, so that the empty ranges and missing colour expected below differ
  // from what the original holds.
  auto binding = mention(user("Ann"), 4);
  auto copy = binding->copy();
  // The copy names the very same target object; the target is not copied with it.
  EXPECT_EQ(copy->target, binding->target);
  EXPECT_EQ(copy->bindingContent, binding->bindingContent);
  EXPECT_EQ(copy->bindingRange, platform::NSRange());
  EXPECT_EQ(copy->textColorRange, platform::NSRange());
  EXPECT_FALSE(copy->textColor);

  auto data = platform::NSKeyedArchiver::archivedDataWithRootObject(
      platform::Value(std::static_pointer_cast<platform::Object>(binding)));
  ASSERT_TRUE(data);
  auto back = std::dynamic_pointer_cast<QKTextBinding>(
      platform::NSKeyedUnarchiver::unarchiveObjectWithData(*data).object());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->bindingContent, "@Ann\xE2\x80\x85");
  // The target that comes back is a new object made from the archive, hence the comparison by name
  // and not by pointer.
  auto who = std::dynamic_pointer_cast<User>(back->target);
  ASSERT_TRUE(who);
  EXPECT_EQ(who->name, "Ann");
  EXPECT_EQ(back->bindingRange, platform::NSRange());
  EXPECT_FALSE(back->textColor);
}

TEST(QKTextBindingTest, ScreenMeasuresArePortrait) {
  auto& screen = platform::UIScreen::mainScreen();
  auto saved = screen.bounds();
  // Landscape bounds, 812 wide and 375 high: the helpers must answer the shorter side as the
  // width.
  screen.setBounds({0, 0, 812, 375});
  EXPECT_EQ(QKInputBarUtils::screenWidth(), 375);
  EXPECT_EQ(QKInputBarUtils::screenHeight(), 812);
  // The main screen is shared with the other tests in the process. The checks above are EXPECT and
  // not ASSERT, so this line is reached even when one fails.
  screen.setBounds(saved);
}

// A bar that keeps the configuration it was set up with.
class ConfiguredBar : public QKInputBar {
 public:
  std::shared_ptr<QKInputBarConfig> config;

 protected:
  // Keeps the pointer it is given, which lets the test tell whether the factory passed on the
  // caller's own configuration or another one.
  void setUpWithConfig(std::shared_ptr<QKInputBarConfig> given) override { config = given; }
};

TEST(QKInputBarTest, TheFactoryMakesItsType0BarSetUpWithTheConfigurationAndNothingElse) {
  const QKInputBarFactory empty({});
  // Type 1 gets a maker as well, so that its refusal below can come only from the type and not
  // from a missing maker.
  const QKInputBarFactory factory({{0, [] { return std::make_shared<ConfiguredBar>(); }},
                                   {1, [] { return std::make_shared<ConfiguredBar>(); }}});
  struct Case {
    const char* name;
    const QKInputBarFactory& factory;
    std::shared_ptr<QKInputBarConfig> config;
    bool made;
  };
  const Case cases[] = {
      {"type 0", factory, QKInputBarConfig::defaultConfig(), true},
      {"no configuration", factory, nullptr, false},
      {"type 1, though it has a maker", factory, QKInputBarConfig::defaultConfig()->setType()(1),
       false},
      {"no maker", empty, QKInputBarConfig::defaultConfig(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Casting a null pointer gives null, so a factory that makes nothing ends up as made being
    // false.
    auto bar = std::dynamic_pointer_cast<ConfiguredBar>(c.factory.inputBarWithConfig(c.config));
    ASSERT_EQ(bool(bar), c.made);
    if (bar) EXPECT_EQ(bar->config, c.config);
  }
  // The block adjusts a default configuration before the bar is made.
  auto bar = std::dynamic_pointer_cast<ConfiguredBar>(factory.inputBarWithConfigUseBlock(
      [](const std::shared_ptr<QKInputBarConfig>& config) { config->setInputBarHeight()(79); }));
  ASSERT_TRUE(bar && bar->config);
  EXPECT_EQ(bar->config->inputBarHeight(), 79);
  // The type is looked at after the block has run: a block that changes it to 1 gets no bar.
  EXPECT_FALSE(factory.inputBarWithConfigUseBlock(
      [](const std::shared_ptr<QKInputBarConfig>& config) { config->setType()(1); }));
}

TEST(QKInputBarTest, TheBaseHooksDoNothing) {
  auto bar = std::make_shared<QKInputBar>();
  EXPECT_FALSE(bar->isEnable());
  EXPECT_EQ(bar->maxLimitCountOfText(), 0);
  EXPECT_FALSE(bar->notAndBecomeFirstResponder());
  EXPECT_FALSE(bar->isAndResignFirstResponder());
  EXPECT_EQ(bar->defaultHeight(), 0);
  // The largest int64_t stands for no limit on the length.
  EXPECT_EQ(bar->canInputTextLength(), std::numeric_limits<int64_t>::max());
  // Without a superview the measures are 0; once the bar is added they follow the parent's 320 by
  // 480.
  EXPECT_EQ(bar->widthOfSuperView(), 0);
  auto parent = std::make_shared<platform::UIView>(platform::CGRect{0, 0, 320, 480});
  parent->addSubview(bar);
  EXPECT_EQ(bar->widthOfSuperView(), 320);
  EXPECT_EQ(bar->heightOfSuperView(), 480);
}

TEST(QKInputBarTest, SettingAGrowingViewsAttributedTextActsLikeTyping) {
  class Listener : public platform::GrowingTextViewDelegate {
   public:
    void growingTextViewDidChange(platform::GrowingTextView&) override { ++changes; }
    int changes = 0;
  };
  auto listener = std::make_shared<Listener>();
  auto view = platform::GrowingTextView::make({0, 0, 200, 30});
  view->setDelegate(listener);
  auto binding = mention(user("Ann"), 0);
  auto text = platform::NSMutableAttributedString::make("@Ann\xE2\x80\x85");
  qk_setTextBinding(*text, binding);
  qk_setAttributedText(*view, text);
  // One assignment must tell the delegate exactly once, as a single edit would.
  EXPECT_EQ(listener->changes, 1);
  auto back = qk_attributedText(*view);
  EXPECT_EQ(back->string(), "@Ann\xE2\x80\x85");
  // The binding has to survive the trip through the view as the same object, not as an equal one.
  EXPECT_EQ(bindingAt(*back, 1), binding);
}

TEST(QKBindingStringTest, AddingAnObjectSharesTheList) {
  auto text = QKBindingString::bindingStringFromString("Hi ");
  auto object = std::make_shared<QKBindingObject>();
  object->bindingContent = "@Ann";
  auto more = text->addBindingObject(object);
  EXPECT_EQ(more->string(), "Hi @Ann");
  // No object gives back the receiver itself and must leave the list alone; the size of 1 checked
  // next confirms that.
  EXPECT_EQ(text->addBindingObject(nullptr), text);
  EXPECT_EQ(more->bindingObjects().size(), 1u);
  // Addresses are compared because equal contents would not prove sharing. The object added
  // through one string is therefore seen from the other, although the first still reads "Hi ".
  EXPECT_EQ(&more->bindingObjects(), &text->bindingObjects());
  EXPECT_EQ(QKBindingString::bindingStringFromString(more), more);
  EXPECT_EQ(&QKBindingString::withString(*more)->bindingObjects(), &text->bindingObjects());
}

}  // namespace
