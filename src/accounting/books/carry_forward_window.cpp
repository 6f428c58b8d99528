/*
 * Shows a small form for the year and month to carry forward and runs the carry-forward from it.
 * The constructor lays out the boxes and button, fills in the year and month of `today`, and
 * connects the button to start_carry_forward. That method takes the typed texts through a check
 * first, then does the work behind the busy window, and ends with one message telling how it went.
 */
#include "accounting/books/carry_forward_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "accounting/books/carry_forward.h"
#include "core/shared/busy_window.h"
#include "platform/files/program_dir.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/units.h"

namespace accounting {

using platform::ui::transparent_label;

CarryForwardWindow::CarryForwardWindow(const VoucherFiles& files, const QDate& today, QWidget* parent)
    : FormWindow(kCarryForwardWindowTitle, QSize(416, 143), parent), files_(files) {
  透明标签3 = transparent_label(this, "透明标签3", QRect(36, 32, 64, 24), QStringLiteral("结转年度"));
  编辑框1 = platform::ui::unit<QLineEdit>(this, "编辑框1", QRect(102, 32, 72, 24));
  透明标签1 = transparent_label(this, "透明标签1", QRect(178, 32, 20, 24), QStringLiteral("年"));
  透明标签4 = transparent_label(this, "透明标签4", QRect(214, 32, 64, 24), QStringLiteral("结转月份"));
  编辑框2 = platform::ui::unit<QLineEdit>(this, "编辑框2", QRect(280, 32, 52, 24));
  透明标签2 = transparent_label(this, "透明标签2", QRect(336, 32, 20, 24), QStringLiteral("月"));
  按钮2 = platform::ui::unit<QPushButton>(this, "按钮2", QRect(156, 84, 104, 30), QStringLiteral("开始结转"));
  时钟1 = new QTimer(this);
  时钟1->setObjectName(QStringLiteral("时钟1"));
  set_help(platform::files::program_dir() + QStringLiteral("/软件说明/澜禾软件说明书.hlp"),
           QStringLiteral("75"));
  编辑框1->setText(QString::number(today.year()));
  编辑框2->setText(QString::number(today.month()));
  connect(按钮2, &QPushButton::clicked, this, [this] { start_carry_forward(); });
}

void CarryForwardWindow::start_carry_forward() {
  // The boxes are free text, so what the user typed counts, not `today`. A refused period ends
  // here with the check's own wording, before any balance is touched; past this test
  // `*check.period` can be dereferenced.
  const CarryForwardPeriodCheck check = read_carry_forward_period(编辑框1->text(), 编辑框2->text());
  if (!check.period) {
    platform::ui::message_box(check.refusal, QString(), platform::ui::MessageIcon::kWarning);
    return;
  }
  CarryForwardOutcome outcome;
  // The lambda fills `outcome` by reference. On a false return the method leaves without a
  // message, as there may be no result to report.
  if (!core::run_with_busy_window(时钟1, this,
                                  [&] { outcome = carry_forward_balances(files_, *check.period); }))
    return;
  platform::ui::message_box(
      outcome.message, QString(),
      outcome.done ? platform::ui::MessageIcon::kInformation : platform::ui::MessageIcon::kError);
}

}  // namespace accounting
