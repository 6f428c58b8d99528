#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// Dates as the shop's data holds them: a date-time, often with no time part.
// A date that was never set is the zero date 1899-12-30 ("1899年12月30日");
// older data also holds 100-01-01 ("100年1月1日") for it.
namespace platform::text {

// The clock of the program. Tests fix it so that date-dependent behaviour can be
// checked on a known day; an invalid value goes back to the real clock.
void set_clock_for_tests(const QDateTime& fixed_now);
// Local time in whole seconds, like the stored form.
QDateTime now();
QDate today();

QDateTime zero_date();
// Years a stored date may have: the stored text has four digits for the year, so
// that comparing texts compares dates.
inline constexpr int kFirstYear = 1;
inline constexpr int kLastYear = 9999;
// Whether the date is valid and its year within kFirstYear .. kLastYear.
bool is_storable_date(const QDateTime& value);
// The zero date moved by a number of days (fractions are the time of day, to
// the nearest second); the zero date for a count that is not finite or leads
// outside the storable years.
QDateTime from_day_count(double days);
// Invalid, the zero date or 100-01-01, whatever the time part.
bool is_empty_date(const QDateTime& value);
// "1899年12月30日" or "100年1月1日" (the text form of an empty date).
bool is_empty_date_text(const QString& text);

// Midnight of the same day.
QDateTime date_part(const QDateTime& value);
QDateTime make_date(int year, int month, int day);

// "07", "03": two digits with a leading zero (year: the last two digits).
QString two_digit_year(const QDateTime& value);
QString two_digit_month(const QDateTime& value);
QString two_digit_day(const QDateTime& value);

// "2026年3月10日", no leading zeros.
QString date_text(const QDateTime& value);
// date_text, or nothing for an empty date: lists and grids show no zero date.
QString date_text_or_blank(const QDateTime& value);
// The date text, followed by "14时5分9秒" when the time part is not midnight.
QString date_time_text(const QDateTime& value);
// The same of a day and a time of day as they are, with no time zone to apply.
QString date_time_text(const QDate& day, const QTime& time);
// Reads "2026年3月10日" (optionally followed by "14时5分9秒"), the ISO forms
// below, and "2026/3/10" or "2026-3-10"; blanks around are ignored. False for
// anything else or an impossible date (year 0 included), leaving *out unchanged.
bool parse_date_text(const QString& text, QDateTime* out);
// A date as people type it into a date box: the forms parse_date_text reads, with
// full-width digits and signs read as the plain ones and the blanks around aside
// (typed_key), and also "2026.12.16" and "20261216". False for anything else,
// leaving *out unchanged.
bool parse_typed_date(const QString& typed, QDateTime* out);
// parse_date_text, with the zero date for a text that is not a date.
QDateTime to_date(const QString& text);

// "2026-03-10 14:05:09", the stored form of a date-time, and "2026-03-10".
QString iso_text(const QDateTime& value);
QString iso_date_text(const QDateTime& value);
// iso_date_text, or nothing for an empty date.
QString iso_date_text_or_blank(const QDateTime& value);
// Reads "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS" exactly.
bool parse_iso_text(const QString& text, QDateTime* out);

// Whole days from `from` to `to` (to − from), the fraction dropped toward zero.
int day_difference(const QDateTime& from, const QDateTime& to);
QDateTime add_days(const QDateTime& value, int days);
// A day past the end of the target month becomes its last day (Jan 31 + 1 = Feb 28/29).
QDateTime add_months(const QDateTime& value, int months);

}  // namespace platform::text
