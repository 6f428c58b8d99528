#include "partners/card_top_up_window.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

#include "platform/text/dates.h"
#include "platform/text/money_entry.h"
#include "platform/text/numbers.h"
#include "platform/ui/date_box.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/number_box.h"
#include "platform/ui/units.h"

namespace partners {

using platform::text::to_text;
using platform::ui::MessageAnswer;
using platform::ui::MessageButtons;
using platform::ui::MessageIcon;
using platform::ui::unit;

namespace {

template <class T>
T* with_caption(QWidget* parent, const char* name, const char* caption_name, const QString& caption, int top) {
  unit<QLabel>(parent, caption_name, QRect(20, top, 80, 24), caption)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return unit<T>(parent, name, QRect(108, top, 180, 24));
}

}  // namespace

CardTopUpWindow::CardTopUpWindow(const CardTables& tables, const CardClerk& clerk, const CardRow& card,
                                 QWidget* parent)
    : FormWindow(kTopUpTitle, QSize(320, 300), parent), tables_(tables), clerk_(clerk), card_(card) {
  resize(design_size());
  日期框1 = with_caption<QDateEdit>(this, "日期框1", "标签1", QStringLiteral("充值时间"), 16);
  日期框1->setCalendarPopup(true);
  日期框1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  // The booking's day is the one picked: the calendar's arrows only move over the
  // days, and Escape or a calendar closed without a pick puts the day back.
  platform::ui::show_stored_date(日期框1, platform::text::today());
  充值编号 = with_caption<QLineEdit>(this, "充值编号", "标签2", QStringLiteral("编号"), 48);
  充值卡号 = with_caption<QLineEdit>(this, "充值卡号", "标签3", QStringLiteral("卡号"), 80);
  充值卡人 = with_caption<QLineEdit>(this, "充值卡人", "标签4", QStringLiteral("持卡人"), 112);
  充值当前余额 = with_caption<QLineEdit>(this, "充值当前余额", "标签5", QStringLiteral("当前余额"), 144);
  编辑框5 = with_caption<QLineEdit>(this, "编辑框5", "标签6", kTopUpAmountCaption, 176);
  platform::ui::take_money_only(编辑框5, kTopUpAmountCaption, platform::text::MoneySign::kNotNegative);
  充值后金额 = with_caption<QLineEdit>(this, "充值后金额", "标签7", QStringLiteral("充值后余额"), 208);
  按钮1 = unit<QPushButton>(this, "按钮1", QRect(118, 252, 90, 30), QStringLiteral("确定"));
  for (QLineEdit* box : {充值编号, 充值卡号, 充值卡人, 充值当前余额, 充值后金额}) box->setEnabled(false);

  充值编号->setText(card.number);
  充值卡号->setText(card.card);
  充值卡人->setText(card.holder);
  充值当前余额->setText(card.balance);

  编辑框5->installEventFilter(this);
  // A new amount may be booked again.
  connect(编辑框5, &QLineEdit::textEdited, this, [this] { 按钮1->setEnabled(true); });
  connect(按钮1, &QPushButton::clicked, this, [this] { post_top_up(); });
}

bool CardTopUpWindow::eventFilter(QObject* watched, QEvent* event) {
  // Once booked, the boxes show the stored balance until a new amount is typed.
  if (watched == 编辑框5 && event->type() == QEvent::FocusOut && 按钮1->isEnabled()) show_balance_after();
  return FormWindow::eventFilter(watched, event);
}

void CardTopUpWindow::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) 按钮1->setFocus();
  FormWindow::mousePressEvent(event);
}

bool CardTopUpWindow::may_close() {
  // 确定 is enabled again only by typing: enabled with an amount in the box, the
  // amount is the user's and not booked yet.
  if (!按钮1->isEnabled() || 编辑框5->text().trimmed().isEmpty()) return true;
  return platform::ui::settle_pending_typing(platform::ui::pending_typing_question(windowTitle()), windowTitle(),
                                             [this] {
                                               post_top_up();
                                               return !按钮1->isEnabled();
                                             });
}

void CardTopUpWindow::show_balance_after() {
  // Nothing to show for a typed amount that is no amount of money: 存入 says why.
  // The balance is the one stored, whatever its form, not judged as typed.
  const std::optional<double> now = platform::text::parse_number(card_.balance);
  const platform::text::MoneyEntry typed = platform::text::read_money(编辑框5->text(), kTopUpAmountCaption);
  充值后金额->setText(now && typed.amount ? to_text(platform::text::round_to(*now + *typed.amount, 2))
                                          : QString());
}

void CardTopUpWindow::post_top_up() {
  if (!按钮1->isEnabled()) return;
  show_balance_after();
  const QDate date = 日期框1->date();
  const CardOutcome outcome = top_up_card(tables_, card_, 编辑框5->text(), clerk_, date);
  for (const CardMessage& m : outcome.messages)
    platform::ui::message_box(m.text, QString(),
                              m.error_icon  ? MessageIcon::kError
                              : outcome.ok ? MessageIcon::kInformation
                                           : MessageIcon::kWarning);
  if (!outcome.ok) return;
  按钮1->setEnabled(false);
  // The stored balance, which a checkout may have changed since the list was read.
  card_.balance = to_text(outcome.balance);
  充值当前余额->setText(card_.balance);
  充值后金额->setText(to_text(outcome.balance));
  emit topped_up();
  platform::ui::message_box(kTopUpDoneMessage, QString(), MessageIcon::kInformation);
  // Titled by this window itself: after the box before it, the window may not be the
  // active one yet, and the box would have no caption to borrow.
  if (platform::ui::message_box(kPrintReceiptQuestion, windowTitle(), MessageIcon::kQuestion,
                                MessageButtons::kYesNo) != MessageAnswer::kYes)
    return;
  QString error;
  // The amount as money is written, not in the form the box took it ("050.").
  const QStringList lines = top_up_receipt_lines(date, outcome.holder, 充值卡号->text(), to_text(outcome.amount),
                                                 to_text(outcome.balance), clerk_);
  if (!print_card_receipt(lines, QString(), &error)) platform::ui::message_box(error, QString(), MessageIcon::kError);
}

}  // namespace partners
