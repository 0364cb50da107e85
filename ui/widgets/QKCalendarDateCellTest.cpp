/*
 * Checks the look of the calendar's cells and headers against the configuration they are given,
 * and the column arithmetic of the flow layout. The day cell tests share a fixture and drive the
 * cell through its setters alone, reading back colours, texts and the enabled flag with no
 * collection view. The header and layout tests build what they need themselves.
 */
#include "ui/widgets/QKCalendarDateCell.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/foundation/NSLocale.h"
#include "ui/widgets/QKCalendarCollectionViewFlowLayout.h"

namespace {

class QKCalendarDateCellTest : public ::testing::Test {
 protected:
  // Setting the texts does not repaint the cell; they show once a test sets a state that uses
  // them.
  void SetUp() override {
    cell->setConfig(config);
    cell->setStartSubTitle("start");
    cell->setEndSubTitle("end");
  }
  // The cell refers to the configuration weakly, so this member is what keeps it alive during a
  // test.
  QKCalendarConfig::Ptr config = QKCalendarConfig::defaultConfig();
  std::shared_ptr<QKCalendarDateCell> cell = std::make_shared<QKCalendarDateCell>();
};

TEST_F(QKCalendarDateCellTest, EachStateHasItsColoursAndTexts) {
  struct Case {
    long state;
    platform::UIColor background;
    platform::UIColor text;
    std::string description;
  };
  const auto& c = *config;
  for (const auto& k : std::vector<Case>{
           {1, c.dateCellSelectedBackgroundColor(), c.dateCellSelectedTitleColor(), "start/end"},
           {2, c.dateCellStartBackgroundColor(), c.dateCellStartTitleColor(), "start"},
           {3, c.dateCellInRangeBackgroundColor(), c.dateCellInRangeTitleColor(), ""},
           {4, c.dateCellEndBackgroundColor(), c.dateCellEndTitleColor(), "end"},
       }) {
    // Clears the description of the case before. Without it the in-range case, which writes no
    // description, would still show "start" and not the empty text expected. It also drops both
    // range texts, so they are set again.
    cell->prepareForReuse();
    cell->setStartSubTitle("start");
    cell->setEndSubTitle("end");
    cell->setState(k.state);
    EXPECT_EQ(cell->backgroundColor(), k.background) << k.state;
    EXPECT_EQ(cell->titleLabel()->textColor(), k.text) << k.state;
    EXPECT_EQ(cell->desLabel()->text(), k.description) << k.state;
  }
  // Only the background is checked, as the normal state leaves the description alone.
  cell->setState(0);
  EXPECT_EQ(cell->backgroundColor(), c.dateCellBackgroundColor());
}

TEST_F(QKCalendarDateCellTest, TodayWinsOverWeekendAndNeighbouringDaysAreDisabled) {
  cell->setWeekend(true);
  EXPECT_EQ(cell->titleLabel()->textColor(), config->weekendTitleColor());
  // Changes the object the cell already refers to, with no second setConfig. The cell reads it at
  // its next restyle, so today's colour has to win over the new weekend colour.
  config->setWeekendTitleColor()(platform::UIColor::colorWithRed(0, 1, 0));
  cell->setDateIsToday(true);
  EXPECT_EQ(cell->titleLabel()->textColor(), config->dateCellTodayColor());
  EXPECT_TRUE(cell->isEnabled());
  // Today and weekend are still set here, so this also shows that a day outside the month takes
  // the disabled colour over both.
  cell->setPosition(QKCalendarDayPositionNextMonth);
  EXPECT_FALSE(cell->isEnabled());
  EXPECT_FALSE(cell->isUserInteractionEnabled());
  EXPECT_EQ(cell->titleLabel()->textColor(), config->dateCellDisableColor());
}

TEST_F(QKCalendarDateCellTest, AReusedCellStartsWithoutTexts) {
  cell->titleLabel()->setText("12");
  // Puts "start" into the description, so that there is a text for the reuse to remove.
  cell->setState(2);
  cell->prepareForReuse();
  cell->setState(1);  // no range texts any more
  EXPECT_EQ(cell->titleLabel()->text(), "");
  EXPECT_EQ(cell->desLabel()->text(), "");
  auto blank = std::make_shared<QKCalendarBlankCell>();
  EXPECT_FALSE(blank->isUserInteractionEnabled());
  blank->setConfig(config);
  EXPECT_EQ(blank->backgroundColor(), config->dateCellBackgroundColor());
  EXPECT_EQ(QKCalendarCollectionViewCell::reuseIdentifierFor<QKCalendarBlankCell>(),
            "QKCalendarBlankCellReuseIdentifier");
}

TEST(QKCalendarHeadersTest, TheMonthHeaderTakesTheConfigurationsLook) {
  auto header = std::make_shared<QKCalendarSeparatorReusableView>();
  header->setFrame({0, 0, 375, 34});
  header->customWithConfig(QKCalendarConfig::defaultConfig());
  header->setTitle("2024 Mar");
  // 375 less the default margin of 15 on each side leaves 345.
  EXPECT_EQ(header->titleLabel()->frame(), (platform::CGRect{15, 0, 345, 34}));
  // The default alignment is stored as the number 1, which the header casts to the enum.
  EXPECT_EQ(header->titleLabel()->textAlignment(), platform::NSTextAlignment::kCenter);
  EXPECT_EQ(header->titleLabel()->textColor(), platform::UIColor::colorWithRed(0, 0, 1));
  EXPECT_EQ(header->backgroundColor(), platform::UIColor::whiteColor());
}

TEST(QKCalendarHeadersTest, TheWeekDayNamesFollowTheFirstWeekday) {
  // The names come from the locale, so it is fixed to keep the result the same on each device.
  auto locale = platform::NSLocale::localeWithLocaleIdentifier("en_US");
  // Weekend and workday names are both black by default; red lets the loop below tell the weekend
  // columns apart.
  auto weekend = platform::UIColor::colorWithRed(1, 0, 0);
  for (unsigned long first : {1ul, 2ul}) {
    auto config = QKCalendarConfig::defaultConfig()
                      ->setLocal()(locale)
                      ->setFirstWeekday()(first)
                      ->setWeekendTitleColor()(weekend);
    // Names and colours are set in the constructor, so neither a frame nor a layout pass is
    // needed.
    QKCalendarWeekDayView header(config, QKCalendarCalculator::calculatorWithConfig(config));
    std::string names;
    std::vector<size_t> weekendColumns;
    for (size_t i = 0; i < header.weekDayViews().size(); ++i) {
      names += header.weekDayViews()[i]->text();
      if (header.weekDayViews()[i]->textColor() == weekend) weekendColumns.push_back(i);
    }
    if (first == 1) {
      EXPECT_EQ(names, "SMTWTFS");
      EXPECT_EQ(weekendColumns, (std::vector<size_t>{0, 6}));
    } else {
      EXPECT_EQ(names, "MTWTFSS");
      EXPECT_EQ(weekendColumns, (std::vector<size_t>{5, 6}));
    }
  }
}

// Each width is a multiple of half a point and the seven add up exactly: 6 * 53.5 + 54 = 375, and
// 4 * 45.5 + 3 * 46 = 320.
TEST(QKCalendarLayoutTest, ColumnsAddUpInHalfPoints) {
  EXPECT_EQ(QKCalendarCollectionViewFlowLayout::columnWidths(375),
            (std::vector<double>{53.5, 53.5, 53.5, 53.5, 53.5, 54.0, 53.5}));
  EXPECT_EQ(QKCalendarCollectionViewFlowLayout::columnWidths(320),
            (std::vector<double>{45.5, 46.0, 45.5, 46.0, 45.5, 46.0, 45.5}));
}

TEST(QKCalendarLayoutTest, ARowOfFractionalCellsSitsOnWholePointsWithoutGaps) {
  // About 53.57, so that the left edges after the first fall between whole points.
  double w = 375.0 / 7;
  std::vector<platform::CGRect> row;
  for (int i = 0; i < 7; ++i) row.push_back({w * i, 0, w, 40});
  row.push_back({0, 40, w, 40});  // the next row starts where it was
  auto aligned = QKCalendarCollectionViewFlowLayout::alignedFrames(row, 375);
  for (int i = 1; i < 7; ++i) {
    // A cell starts at the whole point at or before the right edge of its neighbour. Neighbours
    // may overlap by less than a point but never leave a gap.
    EXPECT_EQ(aligned[i].minX(), std::trunc(aligned[i - 1].maxX())) << i;
    EXPECT_LE(aligned[i].minX(), aligned[i - 1].maxX());
  }
  EXPECT_EQ(aligned[7].minX(), 0);
}

}  // namespace
