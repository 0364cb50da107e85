/*
 * Holds each setting of the calendar as a private field with a default, a getter and a chained
 * setter, all made by one macro so that the three cannot drift apart. A caller starts from
 * defaultConfig, which fills in the time zone, locale and date range, then overrides what it needs
 * and hands the object on. The views read the getters when they style or lay themselves out, so
 * the time of a change matters: a day cell takes it up at its next restyle, while the week-day
 * header has copied its colours and fonts in its constructor.
 */
#pragma once

#include <memory>
#include <string>

#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSLocale.h"
#include "platform/foundation/NSTimeZone.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "ui/screens/QKChainableConfig.h"

// How taps are recorded: any value other than kRange picks one day.
enum QKCalendarSelection : long { QKCalendarSelectionSingle = 0, QKCalendarSelectionRange = 1 };

// Every setting of the month-list calendar, set in one chain before the
// calendar is made:
//   QKCalendarConfig::defaultConfig()->setSelection()(0)->setDateRowHeight()(50);
// The calendar, its calculator, layouts and cells share one object.
class QKCalendarConfig : public QKChainableConfig<QKCalendarConfig> {
  QK_OBJECT(QKCalendarConfig)

 public:
  // The defaults; the range is read from "1970-01-01" and "2099-12-31" in
  // the device's time zone, once.
  static Ptr defaultConfig();

// One use of this macro makes a whole option: the field, a getter that returns a reference to it
// (good only while the configuration lives) and a setter that is called twice, first for the
// Setter and then with the value. Each use ends in a private section, so whatever follows the list
// is private until it says otherwise. A default with commas must keep them inside parentheses, as
// colorWithRed(0, 0, 1) does; commas in bare braces would be split into extra macro arguments.
#define QK_CALENDAR_OPTION(Type, name, Name, initial)                            \
 public:                                                                         \
  const Type& name() const { return name##_; }                                   \
  Setter<Type> set##Name() { return chain(&QKCalendarConfig::name##_); }         \
                                                                                 \
 private:                                                                        \
  Type name##_ = initial;

  // The time zone and locale are null, and both dates are default values, in an object made
  // without defaultConfig. The date format is also what defaultConfig reads its two range texts
  // with, before a caller can change it, so a later format leaves the range as it is. Week days
  // count from 1 for Sunday, so a firstWeekday of 2 starts the rows on Monday. Heights, widths and
  // margins are in points: with the defaults a month of five rows is 34 + 5 * 40 = 234 high.
  QK_CALENDAR_OPTION(std::shared_ptr<platform::NSTimeZone>, timeZone, TimeZone, nullptr)
  QK_CALENDAR_OPTION(std::shared_ptr<platform::NSLocale>, local, Local, nullptr)
  QK_CALENDAR_OPTION(unsigned long, firstWeekday, FirstWeekday, 1)
  QK_CALENDAR_OPTION(std::string, dateFormat, DateFormat, "yyyy-MM-dd")
  QK_CALENDAR_OPTION(platform::NSDate, minimumDate, MinimumDate, {})
  QK_CALENDAR_OPTION(platform::NSDate, maximumDate, MaximumDate, {})
  QK_CALENDAR_OPTION(long, selection, Selection, QKCalendarSelectionRange)
  // 0 blank cells outside the month, 1 the neighbours' days, 2 those with
  // six rows to every month.
  QK_CALENDAR_OPTION(long, placeHolderType, PlaceHolderType, 1)
  QK_CALENDAR_OPTION(platform::CGFloat, weekdayViewHeight, WeekdayViewHeight, 40)
  QK_CALENDAR_OPTION(platform::UIColor, weekdayViewBackgroundColor, WeekdayViewBackgroundColor,
                     platform::UIColor::whiteColor())
  QK_CALENDAR_OPTION(platform::CGFloat, weekdayViewBottomBorderWidth,
                     WeekdayViewBottomBorderWidth, 0.5)
  QK_CALENDAR_OPTION(platform::UIColor, weekdayViewBottomBorderColor,
                     WeekdayViewBottomBorderColor, platform::UIColor::whiteColor())
  QK_CALENDAR_OPTION(std::shared_ptr<platform::UIFont>, weekdayTitleFont, WeekdayTitleFont,
                     platform::UIFont::systemFontOfSize(14))
  QK_CALENDAR_OPTION(platform::UIColor, workdayTitleColor, WorkdayTitleColor,
                     platform::UIColor::blackColor())
  QK_CALENDAR_OPTION(platform::UIColor, weekendTitleColor, WeekendTitleColor,
                     platform::UIColor::blackColor())
  QK_CALENDAR_OPTION(platform::CGFloat, sectionHeaderHeight, SectionHeaderHeight, 34)
  QK_CALENDAR_OPTION(platform::UIColor, sectionHeaderBackgroundColor,
                     SectionHeaderBackgroundColor, platform::UIColor::whiteColor())
  QK_CALENDAR_OPTION(std::shared_ptr<platform::UIFont>, sectionHeaderTitleFont,
                     SectionHeaderTitleFont, platform::UIFont::systemFontOfSize(16))
  QK_CALENDAR_OPTION(platform::UIColor, sectionHeaderTitleColor, SectionHeaderTitleColor,
                     platform::UIColor::colorWithRed(0, 0, 1))
  QK_CALENDAR_OPTION(long, sectionHeaderTitleAlignment, SectionHeaderTitleAlignment, 1)
  QK_CALENDAR_OPTION(platform::CGFloat, sectionHeaderTitleMarginH, SectionHeaderTitleMarginH, 15)
  QK_CALENDAR_OPTION(platform::CGFloat, separatorHeight, SeparatorHeight, 0.5)
  QK_CALENDAR_OPTION(platform::UIColor, separatorColor, SeparatorColor,
                     platform::UIColor::blackColor())
  QK_CALENDAR_OPTION(platform::UIColor, dateCellBackgroundColor, DateCellBackgroundColor,
                     platform::UIColor::whiteColor())
  QK_CALENDAR_OPTION(platform::UIColor, dateCellSelectedBackgroundColor,
                     DateCellSelectedBackgroundColor, platform::UIColor::colorWithRed(0, 0, 1))
  QK_CALENDAR_OPTION(platform::UIColor, dateCellStartBackgroundColor,
                     DateCellStartBackgroundColor, platform::UIColor::colorWithRed(0, 0, 1))
  QK_CALENDAR_OPTION(platform::UIColor, dateCellInRangeBackgroundColor,
                     DateCellInRangeBackgroundColor, lightGrey())
  QK_CALENDAR_OPTION(platform::UIColor, dateCellEndBackgroundColor, DateCellEndBackgroundColor,
                     platform::UIColor::colorWithRed(0, 0, 1))
  QK_CALENDAR_OPTION(platform::UIColor, dateCellSelectedTitleColor, DateCellSelectedTitleColor,
                     platform::UIColor::whiteColor())
  QK_CALENDAR_OPTION(platform::UIColor, dateCellStartTitleColor, DateCellStartTitleColor,
                     platform::UIColor::whiteColor())
  QK_CALENDAR_OPTION(platform::UIColor, dateCellInRangeTitleColor, DateCellInRangeTitleColor,
                     platform::UIColor::blackColor())
  QK_CALENDAR_OPTION(platform::UIColor, dateCellEndTitleColor, DateCellEndTitleColor,
                     platform::UIColor::whiteColor())
  QK_CALENDAR_OPTION(std::shared_ptr<platform::UIFont>, dateCellTitleFont, DateCellTitleFont,
                     platform::UIFont::systemFontOfSize(16))
  QK_CALENDAR_OPTION(std::shared_ptr<platform::UIFont>, dateCellSubtitleFont,
                     DateCellSubtitleFont, platform::UIFont::systemFontOfSize(10))
  QK_CALENDAR_OPTION(platform::UIColor, dateCellNormalColor, DateCellNormalColor,
                     platform::UIColor::blackColor())
  QK_CALENDAR_OPTION(platform::UIColor, dateCellTodayColor, DateCellTodayColor,
                     platform::UIColor::colorWithRed(1, 0, 0))
  QK_CALENDAR_OPTION(platform::UIColor, dateCellDisableColor, DateCellDisableColor, lightGrey())
  QK_CALENDAR_OPTION(platform::CGFloat, dateRowHeight, DateRowHeight, 40)

#undef QK_CALENDAR_OPTION

 private:
  // Serves as the default of both the in-range background and the disabled number. The options
  // above may call it before its declaration because default member initializers are compiled as
  // if the class were complete. It is static as it needs nothing from an object that is still
  // being built.
  static platform::UIColor lightGrey() {
    // The divisor must stay a floating-point number: 170 / 255.0 is about 0.67, while 170 / 255 in
    // integers is 0 and would give black.
    return platform::UIColor::colorWithRed(170 / 255.0, 170 / 255.0, 170 / 255.0);
  }
};
