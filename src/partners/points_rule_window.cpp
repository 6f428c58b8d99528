/*
 * Shows the points rule in four boxes laid out as two equations and saves what the user types.
 * on_created loads the stored rule and keeps three things to compare with later: the table's
 * change counts, the rule itself and the box texts. On a save, the rule lets untouched boxes and
 * old zeros pass, and the counts reveal a change made elsewhere; on closing, the texts tell
 * whether anything is unsaved. A successful save renews all three, so the next save or close is
 * judged against the new state.
 */
#include "partners/points_rule_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "partners/hub_rights.h"
#include "partners/pending_typing.h"
#include "partners/points_rule.h"
#include "platform/text/numbers.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/number_box.h"
#include "platform/ui/units.h"

namespace partners {

using platform::ui::MessageIcon;

namespace {

QLineEdit* make_box(QWidget* parent, const char* name) {
  // The rectangle stays empty because the layouts place the box.
  auto* box = platform::ui::unit<QLineEdit>(parent, name, QRect());
  box->setAlignment(Qt::AlignRight);
  box->setMaximumWidth(90);
  return box;
}

// "caption above the box, unit after it" twice, joined by "=".
QGroupBox* make_formula(QWidget* parent, const char* name, const QString& title, QLineEdit* left,
                        const QString& left_caption, const QString& left_unit, QLineEdit* right,
                        const QString& right_caption, const QString& right_unit) {
  auto* group = platform::ui::unit<QGroupBox>(parent, name, QRect(), title);
  auto* row = new QHBoxLayout(group);
  // The boxes arrive as children of the window; adding the finished side to the group's row makes
  // them children of the group.
  const auto add_side = [&](QLineEdit* box, const QString& caption, const QString& unit_text) {
    auto* side = new QVBoxLayout;
    side->addWidget(new QLabel(caption, group));
    auto* line = new QHBoxLayout;
    line->addWidget(box);
    line->addWidget(new QLabel(unit_text, group));
    side->addLayout(line);
    row->addLayout(side);
  };
  add_side(left, left_caption, left_unit);
  row->addWidget(new QLabel(QStringLiteral("="), group));
  add_side(right, right_caption, right_unit);
  return group;
}

}  // namespace

PointsRuleWindow::PointsRuleWindow(const QString& points_table_path, const QString& password, QWidget* parent)
    : FormWindow(kPointsRuleTitle, QSize(360, 260), parent),
      points_table_path_(points_table_path),
      password_(password) {
  编辑框1 = make_box(this, "编辑框1");
  编辑框2 = make_box(this, "编辑框2");
  编辑框3 = make_box(this, "编辑框3");
  编辑框4 = make_box(this, "编辑框4");
  platform::ui::take_money_only(编辑框1, kRuleBoxCaptions[0], platform::text::MoneySign::kNotNegative);
  platform::ui::take_numbers_only(编辑框2, kRuleBoxCaptions[1]);
  platform::ui::take_money_only(编辑框3, kRuleBoxCaptions[2], platform::text::MoneySign::kNotNegative);
  platform::ui::take_numbers_only(编辑框4, kRuleBoxCaptions[3]);
  const QString amount = QStringLiteral("金额");
  const QString points = QStringLiteral("积分");
  const QString yuan = QStringLiteral("元");
  const QString fen = QStringLiteral("分");
  分组框1 = make_formula(this, "分组框1", QStringLiteral("销售金额换分公式"), 编辑框1, amount, yuan, 编辑框2,
                         points, fen);
  // This equation reads points = yuan, so 编辑框4 (field 4) stands to the left of 编辑框3 (field 3). The
  // box numbers follow the fields, not the places on screen.
  分组框2 = make_formula(this, "分组框2", QStringLiteral("积分抵扣金额公式"), 编辑框4, points, fen, 编辑框3,
                         amount, yuan);
  按钮1 = platform::ui::unit<QPushButton>(this, "按钮1", QRect(), QStringLiteral("保存"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(分组框1);
  layout->addWidget(分组框2);
  layout->addWidget(按钮1, 0, Qt::AlignRight);
  resize(design_size());
  connect(按钮1, &QPushButton::clicked, this, &PointsRuleWindow::save_points_rule_from_boxes);
}

void PointsRuleWindow::on_created() {
  // The counts are taken before the rule is read: a save landing between the two then shows up as
  // a change, where counts taken afterwards would hide it.
  platform::db::LoadedCounts before({points_table_path_});
  // A save elsewhere that left the rule as it was is no change.
  before.rely_on_rows(points_table_path_, password_);
  const PointsRuleLoad load = load_points_rule(points_table_path_, password_);
  if (!load.ok) {
    // Empty boxes are no typing: closing asks only once something is typed.
    shown_texts_ = box_texts();
    platform::ui::message_box(load.error, QString(), MessageIcon::kError);
    return;
  }
  loaded_ = before;
  shown_ = load.rule;
  if (load.rule) {
    using platform::text::to_text;
    编辑框1->setText(to_text(load.rule->sales_amount));
    编辑框2->setText(to_text(load.rule->sales_points));
    编辑框3->setText(to_text(load.rule->cash_value));
    编辑框4->setText(to_text(load.rule->cash_points));
  }
  // Read back from the boxes rather than built from the rule, so the comparison in may_close
  // starts out equal, also when the table is empty and the boxes stay blank.
  shown_texts_ = box_texts();
}

QStringList PointsRuleWindow::box_texts() const {
  return {编辑框1->text(), 编辑框2->text(), 编辑框3->text(), 编辑框4->text()};
}

bool PointsRuleWindow::may_close() {
  // Typing that was undone by hand leaves the same texts and closes without a question.
  if (box_texts() == shown_texts_) return true;
  return settle_pending_typing(windowTitle(), [this] { return save_points_rule_from_boxes(); });
}

bool PointsRuleWindow::save_points_rule_from_boxes() {
  QLineEdit* boxes[4] = {编辑框1, 编辑框2, 编辑框3, 编辑框4};
  const TypedPointsRule typed =
      read_points_rule(编辑框1->text(), 编辑框2->text(), 编辑框3->text(), 编辑框4->text(), shown_);
  // Without a rule, typed.box is 0 to 3, so it is a valid index into boxes.
  if (!typed.rule) {
    platform::ui::message_box(typed.refusal, QString(), MessageIcon::kWarning);
    boxes[typed.box]->setFocus();
    return false;
  }
  const PointsRule rule = *typed.rule;
  // save_points_rule makes the same check, but its refusal would appear below as a failed save.
  // Asking here first gives a warning and puts the focus in the box concerned.
  if (const QString refusal = points_rule_refusal(rule, shown_); !refusal.isEmpty()) {
    platform::ui::message_box(refusal, QString(), MessageIcon::kWarning);
    (refusal == kSalesAmountZeroMessage ? 编辑框1 : 编辑框4)->setFocus();
    return false;
  }
  // A rule that could not be read when the window opened is saved without the look
  // for another window's save: the window showed nothing of the table.
  const SaveResult saved = save_points_rule(points_table_path_, password_, rule, loaded_.empty() ? nullptr : &loaded_, shown_);
  if (saved.ok) {
    // This save changed the table too; with the old counts, the next save from this window could
    // be taken for one made elsewhere.
    loaded_.take_again();
    // The exception for old zeros now follows the saved rule: once a stored 0 has been replaced by
    // 100, typing 0 again is refused.
    shown_ = rule;
    shown_texts_ = box_texts();
    platform::ui::message_box(kPointsSavedMessage, QString(), MessageIcon::kInformation);
    return true;
  }
  // The two cases are told apart by the message text. A change made elsewhere is shown by itself,
  // while other errors go in as the detail of the general failure message. In both cases the typed
  // texts stay in the boxes and still count as unsaved.
  if (saved.error == kPointsRuleChangedMessage) {
    platform::ui::message_box(kPointsRuleChangedMessage, QString(), MessageIcon::kError);
  } else {
    platform::ui::message_box(kPointsSaveFailedMessage, saved.error, MessageIcon::kError);
  }
  return false;
}

}  // namespace partners
