/*
 * Turns typed number text into a plain form or a refusal message. plain_number_text yields either
 * a bare entry or the untouched input, and plain_number and exact_number_refusal build on that
 * result, so text it cannot clean up reaches their checks as typed. read_whole stands apart: it
 * matches the trimmed text directly, without folding full-width digits. The static patterns are
 * built once, on first use.
 */
#include "platform/text/number_entry.h"

#include <QRegularExpression>

#include "platform/text/numbers.h"

namespace platform::text {

bool is_number_entry(const QString& text) {
  static const QRegularExpression kEntry(QRegularExpression::anchoredPattern(
      QStringLiteral("\\s*") + QLatin1String(kNumberEntryPattern) + QStringLiteral("\\s*")));
  return kEntry.match(text).hasMatch();
}

QString number_entry_refusal(const QString& name) { return name + QStringLiteral("只能填写数字"); }

QString plain_number_text(const QString& typed) {
  // Folding comes first, so that a full-width comma, sign or blank is already ASCII when the trim
  // and the patterns below see it.
  QString text = typed.normalized(QString::NormalizationForm_KC).trimmed();
  // Commas go only when the whole text is grouped properly: "1,234.5" becomes "1234.5", while
  // "1,23" keeps its comma, fails kPlain and comes back as typed.
  static const QRegularExpression grouped(QStringLiteral("^[-+]?\\d{1,3}(,\\d{3})+(\\.\\d*)?$"));
  if (grouped.match(text).hasMatch()) text.remove(u',');
  if (text.startsWith(u'+')) text.remove(0, 1);
  // "-" or "." alone are entries on their way to a number, as a box takes them.
  static const QRegularExpression kPlain(
      QRegularExpression::anchoredPattern(QStringLiteral("-?\\d*\\.?\\d*")));
  return !text.isEmpty() && kPlain.match(text).hasMatch() ? text : typed;
}

QString plain_number(const QString& typed, ExponentForm exponent) {
  const QString plain = plain_number_text(typed);
  // plain_number_text leaves an exponent as typed, and parse_number would read it.
  if (exponent == ExponentForm::kKeptAsTyped && !is_number_entry(plain)) return typed;
  const std::optional<double> number = parse_number(plain);
  // "-" and "." pass as entries but hold no digit, so parse_number gives nothing and they stay as
  // typed.
  return number ? to_text(*number) : typed;
}

namespace {

// The number an entry of plain_number_text writes, in to_text's form: no leading
// zeros, no trailing decimal zeros, no "-0".
QString canonical_entry(const QString& plain) {
  const bool negative = plain.startsWith(u'-');
  const QString digits = negative ? plain.mid(1) : plain;
  const qsizetype point = digits.indexOf(u'.');
  QString whole = point < 0 ? digits : digits.left(point);
  QString fraction = point < 0 ? QString() : digits.mid(point + 1);
  while (whole.size() > 1 && whole.startsWith(u'0')) whole.remove(0, 1);
  // ".5" has no whole digits, but to_text writes "0.5".
  if (whole.isEmpty()) whole = QStringLiteral("0");
  while (fraction.endsWith(u'0')) fraction.chop(1);
  const QString number = fraction.isEmpty() ? whole : whole + u'.' + fraction;
  return negative && number != QStringLiteral("0") ? u'-' + number : number;
}

}  // namespace

QString exact_number_refusal(const QString& typed, const QString& box, double largest) {
  const QString plain = plain_number_text(typed);
  // The entry check must precede parse_number, which would accept an exponent.
  const std::optional<double> number = is_number_entry(plain) ? parse_number(plain) : std::nullopt;
  if (!number) return number_entry_refusal(box);
  if (*number > largest) return box + QStringLiteral("不能超过") + to_text(largest);
  if (*number < -largest) return box + QStringLiteral("不能小于-") + to_text(largest);
  // Compares text with text to expose digits lost in the double: "007.50" gives "7.5" on both
  // sides and passes, a 16-digit "1234567890123456" comes back as "1234567890123460" and is
  // refused.
  if (to_text(*number) != canonical_entry(plain.trimmed())) return box + QStringLiteral("最多只能有15位有效数字");
  return QString();
}

WholeEntry read_whole(const QString& text, const QString& box, qint64 low, qint64 high, bool empty_is_zero) {
  const QString trimmed = text.trimmed();
  // When 0 lies outside the bounds, a blank text falls through and is refused as no whole number.
  if (trimmed.isEmpty() && empty_is_zero && low <= 0 && high >= 0) return {0, QString()};
  static const QRegularExpression kWhole(QRegularExpression::anchoredPattern(QStringLiteral("-?\\d+")));
  if (!kWhole.match(trimmed).hasMatch()) return {std::nullopt, box + QStringLiteral("只能填写整数")};
  // Digits past what a qint64 holds are beyond any bound too.
  bool ok = false;
  const qint64 number = trimmed.toLongLong(&ok);
  if (!ok) {
    // The pattern has already matched, so failure here means overflow, and the sign tells which
    // bound was passed.
    return {std::nullopt, trimmed.startsWith(u'-') ? box + QStringLiteral("不能小于") + QString::number(low)
                                                   : box + QStringLiteral("不能超过") + QString::number(high)};
  }
  if (number > high) return {std::nullopt, box + QStringLiteral("不能超过") + QString::number(high)};
  if (number < low) return {std::nullopt, box + QStringLiteral("不能小于") + QString::number(low)};
  return {number, QString()};
}

}  // namespace platform::text
