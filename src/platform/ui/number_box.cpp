#include "platform/ui/number_box.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include "platform/text/number_entry.h"
#include "platform/ui/units.h"

namespace platform::ui {

namespace {

// Holds a box to an entry on the way to a number of the money or whole-number rule
// and keeps why it refused the last text, for the tip.
class EntryRule : public QValidator {
 public:
  EntryRule(QLineEdit* box, const QString& caption, int decimals, bool negative)
      : QValidator(box), caption_(caption), decimals_(decimals), negative_(negative) {}

  State validate(QString& input, int&) const override {
    refusal_ = why_not(input);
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
  box->setValidator(new QRegularExpressionValidator(kEntry, box));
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
