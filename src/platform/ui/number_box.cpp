#include "platform/ui/number_box.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <algorithm>

#include "platform/text/number_entry.h"
#include "platform/ui/units.h"

namespace platform::ui {

namespace {

// A key or a paste the box's rule refuses may still be a number as people type it
// (full-width digits from a Chinese input method, "1,000" pasted): the box takes
// its plain form instead, when its rule takes that.
template <typename Takes>
bool take_plain_form(QString& input, int& position, const Takes& takes) {
  const QString plain = platform::text::plain_number_text(input);
  if (plain == input || !takes(plain)) return false;
  position =
      std::clamp(position - static_cast<int>(input.size() - plain.size()), 0, static_cast<int>(plain.size()));
  input = plain;
  return true;
}

// The grid's number cells and the boxes of plain numbers: the entry pattern.
class NumberEntryRule : public QRegularExpressionValidator {
 public:
  using QRegularExpressionValidator::QRegularExpressionValidator;
  State validate(QString& input, int& position) const override {
    const State state = QRegularExpressionValidator::validate(input, position);
    if (state != Invalid) return state;
    int ignored = 0;
    if (take_plain_form(input, position, [this, &ignored](QString plain) {
          return QRegularExpressionValidator::validate(plain, ignored) != Invalid;
        }))
      return QRegularExpressionValidator::validate(input, position);
    return Invalid;
  }
};

// Holds a box to an entry on the way to a number of the money or whole-number rule
// and keeps why it refused the last text, for the tip.
class EntryRule : public QValidator {
 public:
  EntryRule(QLineEdit* box, const QString& caption, int decimals, bool negative)
      : QValidator(box), caption_(caption), decimals_(decimals), negative_(negative) {}

  State validate(QString& input, int& position) const override {
    refusal_ = why_not(input);
    if (!refusal_.isEmpty() &&
        take_plain_form(input, position, [this](const QString& plain) { return why_not(plain).isEmpty(); }))
      refusal_.clear();
    return refusal_.isEmpty() ? Acceptable : Invalid;
  }
  const QString& refusal() const { return refusal_; }

 private:
  // Twelve digits of yuan: platform::text::kLargestMoney; a count may have up to 15.
  QString why_not(const QString& input) const {
    static const QRegularExpression kShape(QRegularExpression::anchoredPattern(QStringLiteral("-?\\d*(\\.\\d*)?")));
    const bool whole = decimals_ == 0;
    if (!kShape.match(input).hasMatch() || (whole && input.contains(u'.'))) {
      return caption_ + (whole ? QStringLiteral("只能填写整数") : QStringLiteral("只能填写数字"));
    }
    if (input.startsWith(u'-') && !negative_) return caption_ + QStringLiteral("不能为负数");
    const qsizetype point = input.indexOf(u'.');
    QString digits = point < 0 ? input : input.left(point);
    digits.remove(u'-');
    if (point >= 0 && input.size() - point - 1 > decimals_) return caption_ + QStringLiteral("最多只能有两位小数");
    if (whole && digits.size() > 15) return caption_ + QStringLiteral("的数字太长");
    if (!whole && digits.size() > 12)
      return caption_ + QStringLiteral("不能超过") + QString::number(platform::text::kLargestMoney, 'f', 2);
    return QString();
  }

  QString caption_;
  int decimals_;
  bool negative_;
  mutable QString refusal_;
};

void hold_to(QLineEdit* box, EntryRule* rule) {
  box->setValidator(rule);
  QObject::connect(box, &QLineEdit::inputRejected, box, [box, rule] {
    if (!rule->refusal().isEmpty()) show_balloon_tip(box, QString(), rule->refusal());
  });
}

}  // namespace

void take_numbers_only(QLineEdit* box, const QString& name) {
  static const QRegularExpression kEntry{QString::fromLatin1(platform::text::kNumberEntryPattern)};
  box->setValidator(new NumberEntryRule(kEntry, box));
  if (name.isEmpty()) return;
  QObject::connect(box, &QLineEdit::inputRejected, box, [box, name] {
    show_balloon_tip(box, QString(), platform::text::number_entry_refusal(name));
  });
}

void take_money_only(QLineEdit* box, const QString& caption, platform::text::MoneySign sign) {
  hold_to(box, new EntryRule(box, caption, 2, sign == platform::text::MoneySign::kEither));
}

void take_whole_numbers_only(QLineEdit* box, const QString& caption, bool negative) {
  hold_to(box, new EntryRule(box, caption, 0, negative));
}

}  // namespace platform::ui
