/*
 * Converts between date-times and their text forms, and does calendar arithmetic on them. The text
 * readers match a pattern and hand the numbers to build, which decides whether the date exists and
 * lies in the storable years. Adding days or months moves the calendar day and carries the time of
 * day over unchanged. The one piece of changeable shared state is the fixed test clock, which now
 * reads under a lock and today sees through now.
 */
#include "platform/text/dates.h"

#include <QMutex>
#include <QRegularExpression>
#include <cmath>

#include "platform/text/gbk_text.h"

namespace platform::text {
namespace {

// Guards fixed_clock, which one thread may set while another asks for the time.
QMutex clock_mutex;
QDateTime fixed_clock;  // invalid: the real clock

QString two_digits(int n) { return QStringLiteral("%1").arg(n % 100, 2, 10, QLatin1Char('0')); }

// The common gate for make_date and the text readers. *out is written only after every check has
// passed, which is how the readers leave it unchanged on failure.
bool build(int year, int month, int day, int hour, int minute, int second, QDateTime* out) {
  const QDate date(year, month, day);
  const QTime time(hour, minute, second);
  if (!date.isValid() || !time.isValid() || year < kFirstYear || year > kLastYear) return false;
  *out = QDateTime(date, time);
  return true;
}

}  // namespace

void set_clock_for_tests(const QDateTime& fixed_now) {
  QMutexLocker lock(&clock_mutex);
  fixed_clock = fixed_now;
}

QDateTime now() {
  {
    QMutexLocker lock(&clock_mutex);
    // A fixed clock is returned just as it was set; the cut to whole seconds below applies to the
    // real clock only.
    if (fixed_clock.isValid()) return fixed_clock;
  }
  // Read once, so that the date and the time belong to the same instant even around midnight.
  const QDateTime real = QDateTime::currentDateTime();
  // Whole seconds: the stored form has no fractions, and a value must equal itself read back.
  return QDateTime(real.date(), QTime(real.time().hour(), real.time().minute(), real.time().second()));
}

QDate today() { return now().date(); }

QDateTime zero_date() { return QDateTime(QDate(1899, 12, 30), QTime(0, 0)); }

bool is_storable_date(const QDateTime& value) {
  return value.isValid() && value.date().year() >= kFirstYear && value.date().year() <= kLastYear;
}

QDateTime from_day_count(double days) {
  static const double first = zero_date().date().daysTo(QDate(kFirstYear, 1, 1));
  // The first count out of range: the added day lets in fractions of 9999-12-31, hence the >= in
  // the check below.
  static const double last = zero_date().date().daysTo(QDate(kLastYear, 12, 31)) + 1;
  // Checked as a double: a cast of a count beyond the range of qint64 is undefined.
  if (!std::isfinite(days) || days < first || days >= last) return zero_date();
  // Adding a half and taking the floor rounds to the nearest second for negative counts too: -0.25
  // is -21600 seconds, 18:00 on 1899-12-29.
  return zero_date().addSecs(static_cast<qint64>(std::floor(days * 86400.0 + 0.5)));
}

bool is_empty_date(const QDateTime& value) {
  if (!value.isValid()) return true;
  const QDate d = value.date();
  return d == QDate(1899, 12, 30) || d == QDate(100, 1, 1);
}

// Compares the whole text, so an empty date written with a time part does not match here, although
// is_empty_date ignores the time.
bool is_empty_date_text(const QString& text) {
  return text == QStringLiteral("1899年12月30日") || text == QStringLiteral("100年1月1日");
}

QDateTime date_part(const QDateTime& value) { return QDateTime(value.date(), QTime(0, 0)); }

// An impossible date gives an invalid value, not the zero date; is_empty_date counts both as
// empty.
QDateTime make_date(int year, int month, int day) {
  QDateTime out;
  if (!build(year, month, day, 0, 0, 0, &out)) return QDateTime();
  return out;
}

QString two_digit_year(const QDateTime& value) { return two_digits(value.date().year()); }
QString two_digit_month(const QDateTime& value) { return two_digits(value.date().month()); }
QString two_digit_day(const QDateTime& value) { return two_digits(value.date().day()); }

QString date_text(const QDateTime& value) { return date_time_text(value.date(), QTime(0, 0)); }

QString date_text_or_blank(const QDateTime& value) {
  return is_empty_date(value) ? QString() : date_text(value);
}

QString date_time_text(const QDateTime& value) { return date_time_text(value.date(), value.time()); }

QString date_time_text(const QDate& day, const QTime& time) {
  // Put together by hand: a table walk shows a date field of every record.
  QString out = QString::number(day.year()) + u'年' + QString::number(day.month()) + u'月' +
                QString::number(day.day()) + u'日';
  if (time != QTime(0, 0)) {
    out += QString::number(time.hour()) + u'时' + QString::number(time.minute()) + u'分' +
           QString::number(time.second()) + u'秒';
  }
  return out;
}

bool parse_date_text(const QString& text, QDateTime* out) {
  // The time part needs hour, minute and second together; "14时5分" alone makes the whole text fail.
  static const QRegularExpression chinese(QStringLiteral(
      "^\\s*([0-9]{1,4})年([0-9]{1,2})月([0-9]{1,2})日(?:([0-9]{1,2})时([0-9]{1,2})分([0-9]{1,2})秒)?\\s*$"));
  // Seconds may be missing here: "2026/3/10 14:05" is read as 14:05:00. The year is taken as
  // written, so "26-3-10" is the year 26, not 2026.
  static const QRegularExpression numeric(
      QStringLiteral("^\\s*([0-9]{1,4})[-/]([0-9]{1,2})[-/]([0-9]{1,2})(?:[ "
                     "T]([0-9]{1,2}):([0-9]{1,2})(?::([0-9]{1,2}))?)?\\s*$"));
  for (const QRegularExpression* re : {&chinese, &numeric}) {
    const QRegularExpressionMatch m = re->match(text);
    if (!m.hasMatch()) continue;
    // Groups of an absent time part are empty and count as 0, which makes the time midnight.
    auto num = [&](int i) { return m.captured(i).isEmpty() ? 0 : m.captured(i).toInt(); };
    // No text fits both patterns, so an impossible date such as 2026-2-30 ends the search here
    // with false.
    return build(num(1), num(2), num(3), num(4), num(5), num(6), out);
  }
  return false;
}

bool parse_typed_date(const QString& typed, QDateTime* out) {
  const QString text = typed_key(typed);
  if (parse_date_text(text, out)) return true;
  // Neither pattern below allows blanks around the date; they rely on typed_key having run first.
  static const QRegularExpression dotted(QStringLiteral("^([0-9]{1,4})\\.([0-9]{1,2})\\.([0-9]{1,2})$"));
  // Needs exactly eight digits, as the split is by position: "20261216" gives 2026, 12 and 16,
  // while "2026316" is refused.
  static const QRegularExpression compact(QStringLiteral("^([0-9]{4})([0-9]{2})([0-9]{2})$"));
  for (const QRegularExpression* re : {&dotted, &compact}) {
    const QRegularExpressionMatch m = re->match(text);
    if (m.hasMatch())
      return build(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), 0, 0, 0, out);
  }
  return false;
}

// The result is valid for any text, so a caller cannot tell a bad text from a real 1899-12-30;
// parse_date_text can.
QDateTime to_date(const QString& text) {
  QDateTime out;
  if (!parse_date_text(text, &out)) return zero_date();
  return out;
}

QString iso_text(const QDateTime& value) {
  const QTime t = value.time();
  return iso_date_text(value) + QStringLiteral(" %1:%2:%3")
                                    .arg(t.hour(), 2, 10, QLatin1Char('0'))
                                    .arg(t.minute(), 2, 10, QLatin1Char('0'))
                                    .arg(t.second(), 2, 10, QLatin1Char('0'));
}

// The year is padded to four digits, so year 7 becomes "0007"; parse_iso_text would not read it
// back otherwise.
QString iso_date_text(const QDateTime& value) {
  const QDate d = value.date();
  return QStringLiteral("%1-%2-%3")
      .arg(d.year(), 4, 10, QLatin1Char('0'))
      .arg(d.month(), 2, 10, QLatin1Char('0'))
      .arg(d.day(), 2, 10, QLatin1Char('0'));
}

QString iso_date_text_or_blank(const QDateTime& value) {
  return is_empty_date(value) ? QString() : iso_date_text(value);
}

// Stricter than parse_date_text: "2026-3-10" and blanks around the text are refused.
bool parse_iso_text(const QString& text, QDateTime* out) {
  static const QRegularExpression iso(
      QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2})(?: ([0-9]{2}):([0-9]{2}):([0-9]{2}))?$"));
  const QRegularExpressionMatch m = iso.match(text);
  if (!m.hasMatch()) return false;
  auto num = [&](int i) { return m.captured(i).isEmpty() ? 0 : m.captured(i).toInt(); };
  return build(num(1), num(2), num(3), num(4), num(5), num(6), out);
}

int day_difference(const QDateTime& from, const QDateTime& to) {
  // Calendar days and seconds of the day separately, so a change of daylight
  // saving time between the two never shifts the count.
  const long long seconds = from.date().daysTo(to.date()) * 86400LL +
                            (to.time().msecsSinceStartOfDay() - from.time().msecsSinceStartOfDay()) / 1000;
  // From the 10th 18:00 to the 12th 06:00 is 172800 - 43200 = 129600 seconds, which gives 1 day;
  // the other way round gives -1.
  return static_cast<int>(seconds / 86400);
}

QDateTime add_days(const QDateTime& value, int days) {
  return QDateTime(value.date().addDays(days), value.time());
}

// Not undone by the opposite step: 2026-01-31 plus one month is 02-28, and minus one month from
// there is 01-28.
QDateTime add_months(const QDateTime& value, int months) {
  return QDateTime(value.date().addMonths(months), value.time());
}

}  // namespace platform::text
