/*
 * Runs the date helpers of platform::text over tables of inputs and expected results: reading and
 * writing Chinese and ISO date texts, day counts, date arithmetic, the dates that stand for empty,
 * and the clock. In the table tests a loop feeds each row to the helper and streams the row's
 * text, so a failure names its case. An invalid QDateTime in a row of a reading test means the
 * text must be refused. The clock is state shared with later tests, so the test that fixes it also
 * releases it.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QString>
#include <cmath>

#include "platform/text/dates.h"
#include "support/text_literal.h"

namespace {

using namespace platform::text;

// A call without a time gives midnight, which is what the readers return for a text holding just a
// date, so the two compare equal.
QDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

TEST(Dates, DateTextRoundTrips) {
  struct {
    QDateTime value;
    const char* text;
  } cases[] = {
      {at(2026, 3, 10), "2026年3月10日"}, {at(1999, 12, 31), "1999年12月31日"},
      {at(2024, 2, 29), "2024年2月29日"}, {at(1899, 12, 30), "1899年12月30日"},
      {at(100, 1, 1), "100年1月1日"},     {at(2026, 1, 5), "2026年1月5日"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(date_text(c.value), u(c.text));
    QDateTime back;
    ASSERT_TRUE(parse_date_text(u(c.text), &back)) << c.text;
    EXPECT_EQ(back, c.value) << c.text;
  }
  // The time part is left out of the date text and shown by the date-time text when there is one.
  EXPECT_EQ(date_text(at(2026, 3, 10, 14, 5, 9)), u("2026年3月10日"));
  EXPECT_EQ(date_time_text(at(2026, 3, 10, 14, 5, 9)), u("2026年3月10日14时5分9秒"));
  // Midnight counts as having no time part, so a date-time set exactly to 00:00:00 reads the same
  // as a plain date.
  EXPECT_EQ(date_time_text(at(2026, 3, 10)), u("2026年3月10日"));
  EXPECT_EQ(to_date(u("2026年3月10日14时5分9秒")), at(2026, 3, 10, 14, 5, 9));
}

TEST(Dates, ParseAcceptsTheUsualFormsAndRefusesTheRest) {
  struct {
    const char* text;
    QDateTime expected;  // invalid: refused
  } cases[] = {
      {" 2026年3月10日 ", at(2026, 3, 10)},
      {"2026年03月09日", at(2026, 3, 9)},
      {"2026-03-10", at(2026, 3, 10)},
      {"2026/3/10", at(2026, 3, 10)},
      {"2026-3-10 8:30", at(2026, 3, 10, 8, 30)},
      {"2026-03-10 14:05:09", at(2026, 3, 10, 14, 5, 9)},
      {"2026年2月30日", QDateTime()},
      {"2026-13-01", QDateTime()},
      {"2026年3月", QDateTime()},
      {"二〇二六年三月十日", QDateTime()},
      {"２０２６年3月10日", QDateTime()},
      {"", QDateTime()},
      {"abc", QDateTime()},
  };
  for (const auto& c : cases) {
    // The preset date shows that a refused text leaves the output alone: for 2026-13-01, out must
    // still be 2000-01-01 afterwards.
    QDateTime out = at(2000, 1, 1);
    const bool ok = parse_date_text(u(c.text), &out);
    EXPECT_EQ(ok, c.expected.isValid()) << c.text;
    EXPECT_EQ(out, ok ? c.expected : at(2000, 1, 1)) << c.text;
    // to_date has no success flag and answers a refusal with the zero date, so its result can't
    // tell a bad text from a stored 1899-12-30.
    EXPECT_EQ(to_date(u(c.text)), ok ? c.expected : zero_date()) << c.text;
  }
}

// A date typed into a date box reads as its plain form does; the stored forms keep
// to parse_date_text (a full-width year in stored data is no date).
TEST(Dates, ATypedDateReadsAsItsPlainForm) {
  // Eight digits without separators are cut as year, month and day: 20261216 gives 2026, 12 and
  // 16, while 20261316 fails on month 13. Seven digits such as 2026121 could mean 12-1 or 1-21 and
  // are refused.
  struct {
    const char* text;
    QDateTime expected;  // invalid: refused
  } cases[] = {
      {"2026-12-16", at(2026, 12, 16)},
      {"２０２６-１２-１６", at(2026, 12, 16)},
      {"２０２６－１２－１６", at(2026, 12, 16)},
      {"\u3000 2026-12-16\t", at(2026, 12, 16)},
      {"2026.12.16", at(2026, 12, 16)},
      {"２０２６．１２．１６", at(2026, 12, 16)},
      {"20261216", at(2026, 12, 16)},
      {"２０２６１２１６", at(2026, 12, 16)},
      {"２０２６／１２／１６", at(2026, 12, 16)},
      {"２０２６年１２月１６日", at(2026, 12, 16)},
      {"2026.2.30", QDateTime()},
      {"20261316", QDateTime()},
      {"2026121", QDateTime()},
      {"2026.12", QDateTime()},
      {"2026-12-16x", QDateTime()},
      {"\u3000", QDateTime()},
  };
  for (const auto& c : cases) {
    QDateTime out = at(2000, 1, 1);
    const bool ok = parse_typed_date(u(c.text), &out);
    EXPECT_EQ(ok, c.expected.isValid()) << c.text;
    EXPECT_EQ(out, ok ? c.expected : at(2000, 1, 1)) << c.text;
  }
}

TEST(Dates, ZeroDateIsTheEmptyDate) {
  EXPECT_EQ(zero_date(), at(1899, 12, 30));
  EXPECT_EQ(date_text(zero_date()), u("1899年12月30日"));
  EXPECT_EQ(iso_text(zero_date()), u("1899-12-30 00:00:00"));
  EXPECT_TRUE(is_empty_date(zero_date()));
  EXPECT_TRUE(is_empty_date(at(1899, 12, 30, 10)));
  EXPECT_TRUE(is_empty_date(at(100, 1, 1)));
  EXPECT_TRUE(is_empty_date(QDateTime()));
  EXPECT_FALSE(is_empty_date(at(1899, 12, 31)));
  EXPECT_FALSE(is_empty_date(at(2026, 3, 10)));
  EXPECT_TRUE(is_empty_date_text(u("1899年12月30日")));
  EXPECT_TRUE(is_empty_date_text(u("100年1月1日")));
  EXPECT_FALSE(is_empty_date_text(u("2026年3月10日")));
  EXPECT_FALSE(is_empty_date_text(u("")));
}

// Grids and lists show nothing for an empty date, whatever its form, and the date
// itself (its time dropped) for any other.
TEST(Dates, EmptyDatesShowBlank) {
  // An early date isn't enough to be blank: 100-1-1 is, but 99-1-2 is printed, so emptiness can't
  // be a plain comparison with the zero date. The ISO form pads the year to four digits, giving
  // 0099.
  struct Case {
    QDateTime value;
    const char* text;
    const char* iso;
  };
  for (const Case& c :
       {Case{zero_date(), "", ""}, Case{at(1899, 12, 30, 10), "", ""}, Case{at(100, 1, 1), "", ""},
        Case{QDateTime(), "", ""}, Case{at(1899, 12, 31), "1899年12月31日", "1899-12-31"},
        Case{at(2026, 3, 10, 14, 5, 9), "2026年3月10日", "2026-03-10"},
        Case{at(99, 1, 2), "99年1月2日", "0099-01-02"}}) {
    EXPECT_EQ(date_text_or_blank(c.value), u(c.text)) << c.text;
    EXPECT_EQ(iso_date_text_or_blank(c.value), u(c.iso)) << c.iso;
  }
}

TEST(Dates, DayCountsOutsideTheFourDigitYearsGiveTheZeroDate) {
  // Day 0 is 1899-12-30 and the fraction is the time of day, so 46027.5 is noon on 2026-01-05. The
  // accepted days run from -693593 (0001-01-01) to 2958465 (9999-12-31), both included. Converting
  // NaN or 1e300 to an integer is undefined in C++, so such counts need a definite answer too.
  struct Case {
    double days;
    QDateTime expected;
  } cases[] = {
      {0, zero_date()},
      {46027.5, at(2026, 1, 5, 12)},
      {1e300, zero_date()},
      {-1e300, zero_date()},
      {3e6, zero_date()},
      {std::nan(""), zero_date()},
      {HUGE_VAL, zero_date()},
      {2958465, at(9999, 12, 31)},
      {2958466, zero_date()},
      {-693593, at(1, 1, 1)},
      {-693594, zero_date()},
  };
  for (const Case& c : cases) EXPECT_EQ(from_day_count(c.days), c.expected) << c.days;
  QDateTime out;
  EXPECT_FALSE(parse_date_text(u("0年1月1日"), &out));
  // Qt itself accepts the year 10000, so the four-digit limit has to come from is_storable_date.
  EXPECT_FALSE(is_storable_date(QDateTime(QDate(10000, 1, 1), QTime(0, 0))));
  EXPECT_TRUE(is_storable_date(at(9999, 12, 31, 23, 59, 59)));
}

TEST(Dates, IsoTextRoundTripsAndIsReadExactly) {
  const QDateTime values[] = {at(2026, 3, 10, 14, 5, 9), at(2026, 3, 10), at(100, 1, 1),
                              at(9999, 12, 31, 23, 59, 59)};
  for (const QDateTime& v : values) {
    QDateTime back;
    ASSERT_TRUE(parse_iso_text(iso_text(v), &back)) << iso_text(v).toStdString();
    EXPECT_EQ(back, v);
    ASSERT_TRUE(parse_iso_text(iso_date_text(v), &back));
    EXPECT_EQ(back, date_part(v));
  }
  EXPECT_EQ(iso_text(at(2026, 3, 10, 14, 5, 9)), u("2026-03-10 14:05:09"));
  EXPECT_EQ(iso_date_text(at(2026, 3, 10, 14, 5, 9)), u("2026-03-10"));
  EXPECT_EQ(iso_date_text(at(100, 1, 1)), u("0100-01-01"));
  QDateTime out;
  // The ISO reader wants fixed widths and a blank between date and time: 2026-3-10 is refused here
  // although parse_date_text takes it.
  for (const char* bad :
       {"2026-3-10", "2026-03-10T14:05:09", "2026-02-30", "2026-03-10 24:00:00", " 2026-03-10", ""}) {
    EXPECT_FALSE(parse_iso_text(u(bad), &out)) << bad;
  }
}

TEST(Dates, PartsAndTwoDigitTexts) {
  const QDateTime d = at(2009, 3, 5, 17, 45);
  EXPECT_EQ(date_part(d), at(2009, 3, 5));
  EXPECT_EQ(two_digit_year(d), u("09"));
  EXPECT_EQ(two_digit_month(d), u("03"));
  EXPECT_EQ(two_digit_day(d), u("05"));
  EXPECT_EQ(two_digit_month(at(2026, 12, 25)), u("12"));
  EXPECT_EQ(two_digit_day(at(2026, 12, 25)), u("25"));
  EXPECT_EQ(make_date(2026, 3, 10), at(2026, 3, 10));
  // An impossible day comes back as an invalid QDateTime, neither moved into March nor turned into
  // the zero date.
  EXPECT_FALSE(make_date(2026, 2, 30).isValid());
}

TEST(Dates, DayDifferenceDropsTheFraction) {
  // The count is elapsed time cut toward zero, not calendar days crossed. From 18:00 on the 10th
  // to 06:00 on the 12th is 36 hours, or 1.5 days, giving 1; reversed, -1.5 gives -1 and not -2.
  struct {
    QDateTime from, to;
    int days;
  } cases[] = {
      {at(2026, 3, 10), at(2026, 3, 12), 2},
      {at(2026, 3, 12), at(2026, 3, 10), -2},
      {at(2026, 3, 10, 18), at(2026, 3, 12, 6), 1},
      {at(2026, 3, 12, 6), at(2026, 3, 10, 18), -1},
      {at(2026, 3, 10, 1), at(2026, 3, 10, 23), 0},
      {at(2025, 12, 31), at(2026, 1, 1), 1},
      {at(2024, 2, 28), at(2024, 3, 1), 2},
      {at(2023, 2, 28), at(2023, 3, 1), 1},
      {zero_date(), at(1900, 1, 1), 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(day_difference(c.from, c.to), c.days)
        << iso_text(c.from).toStdString() << " -> " << iso_text(c.to).toStdString();
  }
}

TEST(Dates, AddDaysAndMonthsClampToTheMonthEnd) {
  EXPECT_EQ(add_days(at(2026, 2, 28, 9), 1), at(2026, 3, 1, 9));
  EXPECT_EQ(add_days(at(2026, 3, 1), -1), at(2026, 2, 28));
  EXPECT_EQ(add_days(at(2025, 12, 31), 1), at(2026, 1, 1));
  // The clamp works from the starting day in one step: January 31 plus 2 months is March 31,
  // whereas adding one month twice would pass through February 28 and end on March 28.
  struct {
    QDateTime from;
    int months;
    QDateTime to;
  } cases[] = {
      {at(2026, 1, 31), 1, at(2026, 2, 28)},
      {at(2024, 1, 31), 1, at(2024, 2, 29)},
      {at(2026, 3, 31), -1, at(2026, 2, 28)},
      {at(2026, 5, 31), 1, at(2026, 6, 30)},
      {at(2026, 12, 15), 1, at(2027, 1, 15)},
      {at(2024, 2, 29), 12, at(2025, 2, 28)},
      {at(2026, 1, 31, 8, 30), 2, at(2026, 3, 31, 8, 30)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(add_months(c.from, c.months), c.to) << iso_text(c.from).toStdString() << " + " << c.months;
  }
}

TEST(Dates, ClockCanBeFixedForTests) {
  set_clock_for_tests(at(2026, 3, 10, 9, 30));
  EXPECT_EQ(now(), at(2026, 3, 10, 9, 30));
  EXPECT_EQ(today(), QDate(2026, 3, 10));
  // An invalid QDateTime hands now() back to the system clock. The fixed time outlives the call
  // that set it, so leaving this out would freeze the clock for tests run later in the same
  // process.
  set_clock_for_tests(QDateTime());
  const QDateTime real = QDateTime::currentDateTime();
  // The two clock readings are taken one after the other and now() drops the milliseconds, so a
  // small gap is allowed.
  EXPECT_LE(std::abs(now().secsTo(real)), 2);
  EXPECT_EQ(now().time().msec(), 0);
}

}  // namespace
