// The books' windows of the no-lost-update property typed into as people type: the
// voucher's day chosen in its list beside its header boxes, another voucher or the
// window closed with typing pending; the allocation's parts typed in every form
// people use, the window closed with them pending. The question is answered at
// random.
#include "accounting/books/allocation.h"
#include "accounting/books/allocation_window.h"
#include "accounting/books/voucher_editor.h"
#include "accounting/reports/formula_editor.h"
#include "accounting/reports/formula_editor_window.h"
#include "accounting/reports/report_items.h"
#include "no_lost_update.h"
#include "platform/files/program_dir.h"

// A namespace of its own: the unity build puts this file beside the others of the
// folder, whose unnamed namespaces have names of the same kind.
namespace lost_update::books_typing {
namespace {

// The sample's books keep vouchers of August 2008: the windows open on that month.
const QDateTime kVoucherToday(QDate(2008, 8, 20), QTime(9, 0));

accounting::VoucherFiles books_files() {
  return accounting::voucher_files(platform::files::program_dir() + u("/hsk"),
                                   platform::settings::table_password());
}

Table books_voucher_table() {
  return Table(books_files().voucher_table(), platform::settings::table_password());
}

// 现金存入银行, a voucher made by hand (a posted one may not be modified).
constexpr int kTypedVoucher = 5;

platform::db::Condition typed_voucher() {
  return eq(u("年"), 2008) && eq(u("月"), 8) && eq(u("号"), kTypedVoucher);
}

bool is_typed_voucher(Table& pz) {
  return pz.number(u("年")) == 2008 && pz.number(u("月")) == 8 && pz.number(u("号")) == kTypedVoucher;
}

QString voucher_header_field(const std::string& field) {
  return field == "day" ? u("日") : field == "attachments" ? u("附件") : u("会计主管");
}

// A header field of the voucher as its lines hold it (a day as its whole number).
QString stored_header_text(Table& pz, const std::string& field) {
  const QString name = voucher_header_field(field);
  return field == "day" ? QString::number(static_cast<long long>(pz.number(name))) : pz.text(name);
}

// How the voucher is left with typing pending: another month clicked in the month
// list (August and voucher 5 clicked back), the window closed (and opened again), or
// another voucher chosen in the 凭证号 list, by an arrow key or a click (August
// clicked again and voucher 5 clicked back).
enum class Leaving { kMonth, kClose, kNumber };

// "会计凭证" on voucher 5 of August 2008: the day chosen in the day list lying over
// the day box (with the arrow keys and Enter), 附件 and 会计主管 typed key
// by key, 修改 with its messages answered, and the voucher left as `leaving` says.
// Keys that only move browse the day list and leave it with Escape, or walk along a
// header box. Another voucher window, or a posting, changes the same voucher
// elsewhere; a voucher is stored whole.
class VoucherDayInstance : public Instance {
 public:
  explicit VoucherDayInstance(Leaving leaving) : leaving_(leaving) {}
  void open() override {
    window_ = std::make_unique<accounting::VoucherWindow>(books_files(), u("yyy"));  // its maker
    window_->show();
    QApplication::processEvents();
    click_number(row_of(kTypedVoucher));
    RC_ASSERT(window_->电子号框->value() == kTypedVoucher);
  }
  void edit(const std::string& field, const std::string& typed) override {
    if (field == "day") {
      pick_in_popup(window_->日组合框, q(typed));
      RC_ASSERT(window_->电子日框->text() == q(typed));
      return;
    }
    type_form(field == "attachments" ? window_->附件框 : window_->电子主管框, typed);
  }
  bool save(QString* message) override {
    platform::ui::DialogScript script;
    for (int i = 0; i < 3; ++i) script.press(platform::ui::MessageAnswer::kOk);
    window_->press_tool(accounting::kToolModify);
    // The user is back at the window once its message is answered.
    QApplication::setActiveWindow(window_.get());
    QApplication::processEvents();
    return outcome(script, u("保存成功"), message);
  }
  void stray(int choice) override {
    const QStringList before = shown();
    if (choice % 2 == 0) {
      browse_popup(window_->日组合框, 1 + choice / 2 % 4);
    } else {
      QLineEdit* box = choice / 2 % 2 == 0 ? window_->附件框 : window_->电子主管框;
      box->setFocus();
      for (const Qt::Key key : {Qt::Key_Home, Qt::Key_Right, Qt::Key_End, Qt::Key_Left})
        QTest::keyClick(box, key);
    }
    RC_ASSERT(shown() == before);
  }
  RowMoveOutcome move_row(MoveAnswer answer) override {
    const QString& question = accounting::kKeepTypingQuestion;
    if (leaving_ == Leaving::kNumber) {
      // The voucher beside it, by Down or Up in the list, or by a click.
      const int row = row_of(kTypedVoucher);
      QListWidget* numbers = window_->电子号列表框;
      const bool down = row + 1 < numbers->count();
      const bool by_key = moves_++ % 2 == 0;
      const RowMoveOutcome out = answer_leave(question, answer,
                                              [&] {
                                                if (by_key) {
                                                  numbers->setFocus();
                                                  QTest::keyClick(numbers, down ? Qt::Key_Down : Qt::Key_Up);
                                                } else {
                                                  click_number(down ? row + 1 : row - 1);
                                                }
                                              },
                                              {u("保存成功")});
      if (window_->电子号框->value() != kTypedVoucher) {
        // Back by August clicked again, which reads the month anew (the window shows
        // a voucher from its copy of the month as it was read), and voucher 5.
        platform::ui::DialogScript script;
        click_month(8);
        click_number(row_of(kTypedVoucher));
        RC_ASSERT(script.shown_texts().isEmpty());
      }
      RC_ASSERT(window_->电子号框->value() == kTypedVoucher);
      RC_ASSERT(numbers->currentRow() == row_of(kTypedVoucher));
      return out;
    }
    if (leaving_ == Leaving::kMonth) {
      // July clicked in the month list, then August and voucher 5 again.
      const RowMoveOutcome out = answer_leave(question, answer, [this] { click_month(7); }, {u("保存成功")});
      if (window_->电子月列表框->currentRow() != 7) {
        platform::ui::DialogScript script;
        click_month(8);
        click_number(row_of(kTypedVoucher));
        RC_ASSERT(script.shown_texts().isEmpty());
      }
      RC_ASSERT(window_->电子月列表框->currentRow() == 7);
      RC_ASSERT(window_->电子号框->value() == kTypedVoucher);
      return out;
    }
    const RowMoveOutcome out = answer_leave(question, answer, [this] { window_->close(); }, {u("保存成功")});
    if (!window_->isVisible()) open();
    return out;
  }

 private:
  int row_of(int number) const {
    QListWidget* numbers = window_->电子号列表框;
    for (int row = 0; row < numbers->count(); ++row) {
      if (numbers->item(row)->text() == QString::number(number)) return row;
    }
    RC_FAIL("the voucher is not listed");
    return -1;
  }
  void click_month(int month) {
    QListWidget* months = window_->电子月列表框;
    QListWidgetItem* item = months->item(month - 1);
    months->scrollToItem(item);
    QTest::mouseClick(months->viewport(), Qt::LeftButton, {}, months->visualItemRect(item).center());
    QApplication::processEvents();
  }
  void click_number(int row) {
    QListWidget* numbers = window_->电子号列表框;
    numbers->scrollToItem(numbers->item(row));
    QTest::mouseClick(numbers->viewport(), Qt::LeftButton, {},
                      numbers->visualItemRect(numbers->item(row)).center());
    QApplication::processEvents();
  }
  QStringList shown() const {
    return {window_->电子日框->text(), window_->日组合框->currentText(), window_->附件框->text(),
            window_->电子主管框->text(), QString::number(window_->电子号框->value())};
  }

  std::unique_ptr<accounting::VoucherWindow> window_;
  const Leaving leaving_;
  int moves_ = 0;
};

// Left for another month, closed, or left for another voucher.
WindowKind voucher_day_kind(Leaving leaving) {
  WindowKind k;
  k.name = leaving == Leaving::kClose    ? "记账凭证 日期 关闭"
           : leaving == Leaving::kNumber ? "记账凭证 日期 换凭证号"
                                         : "记账凭证 日期 换月份";
  k.window = "accounting::VoucherWindow";
  k.whole_table = true;  // the voucher is written whole
  k.moves_rows = true;
  k.strays = true;
  k.rereads_on_move = true;  // the month read again, or the window opened again
  FieldKind day{"day", true, false, {"8", "12", "20"}, {}};
  // A day chosen and then left is what the window once let go without a word (the
  // day list's choice not counted as typing): the day drawn most.
  day.weight = 3;
  FieldKind attachments{"attachments", true, false, {"1", "2", "3"}, {}};
  attachments.typed_forms = {{full_width("2"), "2"}, {full_width("3"), "3"}};
  k.fields = {day, attachments, {"chief", true, false, {"李会计", "张主管"}, {}}};
  k.read = [] {
    Fields out;
    for (const std::string field : {"day", "attachments", "chief"}) {
      QStringList values;
      Table pz = books_voucher_table();
      for (pz.first(); !pz.eof(); pz.next()) {
        if (is_typed_voucher(pz) && !values.contains(stored_header_text(pz, field)))
          values << stored_header_text(pz, field);
      }
      out[field] = s(values.join(u("|")));
    }
    return out;
  };
  const auto write = [](const std::string& field, const std::string& value) {
    Table pz = books_voucher_table();
    const QVariant v = field == "day" ? QVariant(q(value).toInt()) : QVariant(q(value));
    RC_ASSERT(pz.replace(typed_voucher(), voucher_header_field(field), v));
  };
  k.reset = [write] {
    platform::text::set_clock_for_tests(kVoucherToday);
    write("day", "8");
    write("attachments", "1");
    write("chief", "李会计");
  };
  k.make = [leaving] { return std::make_unique<VoucherDayInstance>(leaving); };
  // Every voucher line but the three header fields of voucher 5, in any order: a save
  // rewrites the voucher's lines.
  k.others = [] {
    Table pz = books_voucher_table();
    QStringList rows;
    for (pz.first(); !pz.eof(); pz.next()) {
      const bool typed = is_typed_voucher(pz);
      QStringList cells;
      for (int i = 1; i <= pz.field_count(); ++i) {
        const QString name = pz.fields().at(i - 1).name;
        if (typed && (name == u("日") || name == u("附件") || name == u("会计主管"))) continue;
        cells << pz.text(i);
      }
      rows << cells.join(QChar(0x1f));
    }
    rows.sort();
    return s(QString::fromLatin1(
        QCryptographicHash::hash(rows.join(u("\n")).toUtf8(), QCryptographicHash::Sha1).toHex()));
  };
  k.other_write = write;
  return k;
}

WindowKind voucher_day_months_kind() { return voucher_day_kind(Leaving::kMonth); }
WindowKind voucher_day_close_kind() { return voucher_day_kind(Leaving::kClose); }
WindowKind voucher_day_numbers_kind() { return voucher_day_kind(Leaving::kNumber); }

// ---- 多栏账簿费用分摊 ------------------------------------------------------------------

// The sample's multi-column book of 管理费用 and its detail columns, in field order.
const QString kSpreadSubject = u("管理费用");
const QStringList kSpreadDetails = {u("房租"), u("水电费"), u("工资"), u("办公费"), u("折旧费")};
constexpr double kSpreadAmount = 100;

QString spread_work_table() {
  return platform::files::program_dir() + u("/ftk/") + kSpreadSubject + u("lspz.edb");
}

// A part as the model keeps it: its plain decimal ("25.5", "-1100").
std::string plain_part(double value) {
  return s(QString::number(platform::text::round_to(value, 2), 'g', 15));
}

accounting::VoucherEntryLine spread_line(const QString& ledger, double debit, double credit, int line_no) {
  accounting::VoucherEntryLine l;
  l.cells.fill(QString());
  l[accounting::kColKind] = ledger == kSpreadSubject ? accounting::kKindMultiColumn : QString();
  l[accounting::kColSummary] = u("房租水电");
  l[accounting::kColLedger] = ledger;
  l[accounting::kColAccount] = ledger;
  l[accounting::kColDirection] = u("真");
  l[accounting::kColLineNo] = QString::number(line_no);
  l[accounting::kColSystemMade] = u("假");
  std::ignore = l.set_amount(accounting::kColDebit, debit == 0 ? QString() : QString::number(debit));
  std::ignore = l.set_amount(accounting::kColCredit, credit == 0 ? QString() : QString::number(credit));
  return l;
}

// Two lines of 管理费用 being entered in a new voucher of August 2008, each started
// for its allocation as the 分摊 cell starts it: the window types the first's parts,
// the other writer the second's.
struct SpreadLines {
  accounting::AllocationLine typed;
  accounting::AllocationLine other;
};

SpreadLines start_spread_lines() {
  platform::text::set_clock_for_tests(kVoucherToday);
  accounting::VoucherEditorState st;
  std::ignore = accounting::open_voucher_editor(st, books_files(), u("yyy"), kVoucherToday.date());
  std::ignore = accounting::new_voucher(st, kVoucherToday.date());
  st.lines = {spread_line(kSpreadSubject, kSpreadAmount, 0, 1), spread_line(kSpreadSubject, 50, 0, 2),
              spread_line(u("现金"), 0, kSpreadAmount + 50, 3)};
  SpreadLines lines;
  for (int i = 0; i < 2; ++i) {
    const accounting::AllocationStart start = accounting::start_allocation(st, i);
    if (!start.line) RC_LOG() << "not started: " << s(start.message) << std::endl;
    RC_ASSERT(start.line.has_value());
    (i == 0 ? lines.typed : lines.other) = *start.line;
  }
  return lines;
}

// The parts of a line's work record, by detail.
QList<double> stored_parts(const accounting::AllocationLine& line) {
  QString error;
  const std::optional<accounting::AllocationRecord> r =
      accounting::open_allocation_record(books_files(), line, &error);
  RC_ASSERT(r.has_value());
  QList<double> parts;
  for (const QString& detail : kSpreadDetails) {
    const qsizetype at = r->fields.indexOf(detail);
    RC_ASSERT(at >= accounting::kAllocationFixedFields);
    parts << r->values[at].toDouble();
  }
  return parts;
}

std::string part_field(int i) { return "part" + std::to_string(i); }

// "多栏账簿费用分摊" over the first line: 房租, 水电费 and 工资 typed in their cells in
// every form people type a number (people_forms), 保存 (the parts brought to the
// amount, "金额不相等,系统将为你修改" then, and the window closed; it is opened again).
// Leaving is closing the window with parts typed; keys that only move walk the grid
// and leave a cell's editor with Escape. The other writer spreads the second line.
class SpreadInstance : public Instance {
 public:
  explicit SpreadInstance(SpreadLines lines) : lines_(std::move(lines)) {}
  void open() override {
    window_ = std::make_unique<accounting::AllocationWindow>(books_files(), lines_.typed);
    window_->show();
    QApplication::processEvents();
    RC_ASSERT(window_->高级表格1->row_count() == 2);
  }
  void edit(const std::string& field, const std::string& typed) override {
    platform::ui::Grid* grid = window_->高级表格1;
    const int column = column_of(field);
    grid->setFocus();
    grid->set_current_cell(1, column);
    RC_ASSERT(grid->open_editor(1, column));
    auto* line = qobject_cast<QLineEdit*>(grid->active_editor());
    RC_ASSERT(line != nullptr);
    platform::ui::DialogScript script;
    type_form(line, typed);
    QTest::keyClick(line, Qt::Key_Return);
    QApplication::processEvents();
    RC_ASSERT(!script.failed());
  }
  bool save(QString* message) override {
    platform::ui::DialogScript script;
    for (int i = 0; i < 3; ++i) script.press(platform::ui::MessageAnswer::kOk);
    QTest::mouseClick(window_->按钮2, Qt::LeftButton);
    QApplication::processEvents();
    RC_ASSERT(!script.failed());
    if (window_->isVisible()) {
      *message = script.shown_texts().join(u("；"));
      if (message->isEmpty()) *message = u("(the window stayed)");
      return false;
    }
    // Closed: saved, the parts corrected on the way or not.
    for (const QString& shown : script.shown_texts()) RC_ASSERT(shown == kCorrected);
    open();
    return true;
  }
  void stray(int choice) override {
    platform::ui::Grid* grid = window_->高级表格1;
    const QStringList before = texts();
    grid->setFocus();
    grid->set_current_cell(1, accounting::kAllocationFixedFields + choice % 3);
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_Up, Qt::Key_Down})
      QTest::keyClick(grid, key);
    if (choice / 3 % 2 == 0) {
      QTest::keyClick(grid, Qt::Key_F2);
      if (auto* line = qobject_cast<QLineEdit*>(grid->active_editor())) {
        QTest::keyClick(line, Qt::Key_Home);
        QTest::keyClick(line, Qt::Key_End);
        QTest::keyClick(line, Qt::Key_Escape);
      }
    }
    QApplication::processEvents();
    RC_ASSERT(texts() == before);
  }
  RowMoveOutcome move_row(MoveAnswer answer) override {
    RowMoveOutcome out =
        answer_leave(platform::ui::pending_typing_question(accounting::kAllocationWindowTitle), answer,
                     [this] { window_->close(); }, {});
    // The parts brought to the amount on the way are saved too.
    if (!out.saved && out.message == kCorrected) {
      out.saved = true;
      out.message.clear();
    }
    if (!window_->isVisible()) open();
    return out;
  }

 private:
  static int column_of(const std::string& field) {
    return accounting::kAllocationFixedFields + (field.back() - '0');
  }
  QStringList texts() const {
    QStringList out;
    for (int c = accounting::kAllocationFixedFields; c < window_->高级表格1->column_count(); ++c)
      out << window_->高级表格1->text(1, c);
    return out;
  }

  inline static const QString kCorrected = u("金额不相等,系统将为你修改");
  SpreadLines lines_;
  std::unique_ptr<accounting::AllocationWindow> window_;
};

WindowKind spread_kind() {
  const SpreadLines lines = start_spread_lines();
  WindowKind k;
  k.name = "多栏账簿费用分摊 输入";
  k.window = "accounting::AllocationWindow";
  k.open_once = true;  // modal over the voucher window
  k.moves_rows = true;
  k.strays = true;
  k.typing_weighted = true;
  // A part typed back to its value in another form ("60" over "60.00") is asked about.
  k.rereads_on_move = true;  // closed and opened again
  const std::vector<std::vector<std::string>> values = {
      {"0", "60", "25.5", "1200"}, {"40", "0", "12.25"}, {"30"}};
  for (int i = 0; i < kSpreadDetails.size(); ++i) {
    FieldKind part{
        part_field(i), i < 3, false, i < 3 ? values[static_cast<size_t>(i)] : std::vector<std::string>{}, {}};
    part.typed_forms = forms_of(part.values, Entry::kNumberCell);
    part.written_elsewhere = false;  // the line's own record, which only its window writes
    k.fields.push_back(part);
  }
  k.fields.push_back({"other", false, false, {"10", "20"}, {}});
  k.read = [lines] {
    Fields out;
    const QList<double> parts = stored_parts(lines.typed);
    for (int i = 0; i < parts.size(); ++i) out[part_field(i)] = plain_part(parts[i]);
    out["other"] = plain_part(stored_parts(lines.other).value(0));
    return out;
  };
  // Every save brings the parts to the line's amount.
  k.also_saved = [](Fields& stored, const Fields&) {
    QList<double> parts;
    for (int i = 0; i < kSpreadDetails.size(); ++i)
      parts << platform::text::to_number(q(stored.at(part_field(i))));
    accounting::correct_allocation(parts, kSpreadAmount);
    for (int i = 0; i < parts.size(); ++i) stored[part_field(i)] = plain_part(parts[i]);
  };
  k.reset = [lines] {
    platform::text::set_clock_for_tests(kVoucherToday);
    for (const accounting::AllocationLine& line : {lines.typed, lines.other}) {
      QString error;
      // The record is written from the line when it is missing.
      RC_ASSERT(accounting::open_allocation_record(books_files(), line, &error).has_value());
      if (!accounting::save_allocation_parts(books_files(), line, QList<double>(kSpreadDetails.size(), 0),
                                             &error))
        RC_FAIL(s(error));
    }
  };
  k.make = [lines] { return std::make_unique<SpreadInstance>(lines); };
  // The work table but the first line's parts and the second's 房租.
  k.others = [] {
    Table t(spread_work_table(), platform::settings::table_password());
    QStringList rows;
    for (t.first(); !t.eof(); t.next()) {
      const int line_no = static_cast<int>(t.number(u("行次")));
      QStringList cells;
      for (int i = 1; i <= t.field_count(); ++i) {
        const QString name = t.fields().at(i - 1).name;
        if ((line_no == 1 && kSpreadDetails.contains(name)) || (line_no == 2 && name == kSpreadDetails[0]))
          continue;
        cells << t.text(i);
      }
      rows << cells.join(QChar(0x1f));
    }
    return s(rows.join(u("\n")));
  };
  k.other_write = [lines](const std::string&, const std::string& value) {
    QList<double> parts = stored_parts(lines.other);
    parts[0] = platform::text::to_number(q(value));
    QString error;
    RC_ASSERT(accounting::save_allocation_parts(books_files(), lines.other, parts, &error));
  };
  return k;
}

// ---- the formula editor's formula column ---------------------------------------------

// The balance sheet's formula cells the kind picks terms for: rows 3 and 4 of the
// left formula column.
int formula_row(const std::string& field) { return field == "formula3" ? 3 : 4; }

// A formula of one term, a first-level subject's balance ("$+现金y"), and the
// shortcut typed to find its subject.
const std::vector<std::pair<std::string, std::string>> kFormulaPicks = {
    {"$+现金y", "xj"}, {"$+银行存款y", "yhck"}, {"$+应收账款y", "yszk"}};

std::string shortcut_of(const std::string& formula) {
  for (const auto& [f, shortcut] : kFormulaPicks) {
    if (f == formula) return shortcut;
  }
  RC_FAIL("no pick for the formula");
  return {};
}

// The formula editor over the balance sheet of "会计报表项目设置" (FormulaEditorCase) on
// its left formula column: the editor moved to the cell with its arrow buttons, 重设,
// the subject's shortcut typed, the subject and then its blank detail taken with
// Enter in the lists (the term joins the result box); the term pending in the
// editor, or added (添加) into the grid. Keys that only move browse the subject, sign
// and kind lists and leave them with Escape, or meet the closed form box. Another
// such window saves the balance sheet elsewhere.
class FormulaPickInstance : public FormulaEditorCase {
 public:
  FormulaPickInstance() : FormulaEditorCase(accounting::kLeftFormulaColumn) {}
  void edit(const std::string& field, const std::string& typed) override {
    accounting::FormulaEditorWindow* e = editor();
    const int row = formula_row(field);
    const platform::ui::Grid* grid = window_->资产表;
    // What the box holds for another cell is added first, as a user moving on does.
    if (grid->current_row() != row && pending()) QTest::mouseClick(e->按钮1, Qt::LeftButton);
    RC_ASSERT(grid->current_column() == accounting::kLeftFormulaColumn);
    for (int guard = 0; guard < 4 && grid->current_row() != row; ++guard) {
      QTest::mouseClick(grid->current_row() < row ? e->按钮5 : e->按钮3, Qt::LeftButton);
    }
    RC_ASSERT(grid->current_row() == row);
    platform::ui::DialogScript script;
    QTest::mouseClick(e->按钮2, Qt::LeftButton);  // 重设
    RC_ASSERT(e->结果编辑框->text().isEmpty());
    e->快捷编辑框->setFocus();
    tessaro_test::type_keys(e->快捷编辑框, q(shortcut_of(typed)));
    QTest::keyClick(e->快捷编辑框, Qt::Key_Return);
    RC_ASSERT(e->项目显示列表框->hasFocus() || e->项目显示列表框->currentRow() == 0);
    QTest::keyClick(e->项目显示列表框, Qt::Key_Return);
    QApplication::processEvents();
    RC_ASSERT(e->明细列表框->isVisible());
    QTest::keyClick(e->明细列表框, Qt::Key_Return);
    QApplication::processEvents();
    if (!script.shown_texts().isEmpty())
      RC_LOG() << "messages: " << s(script.shown_texts().join(u("；"))) << std::endl;
    RC_ASSERT(script.shown_texts().isEmpty());
    RC_ASSERT(accounting::kSubjectFormula + e->结果编辑框->text() == q(typed));
  }
  void stray(int choice) override {
    accounting::FormulaEditorWindow* e = editor();
    const QString before = e->结果编辑框->text();
    const platform::ui::Grid* grid = window_->资产表;
    const int row = grid->current_row();
    const QString cell = grid->text(row, grid->current_column());
    if (choice % 4 == 3) {
      // A key that only moves over the closed 统计形式 box: a new form would start
      // the formula anew, so it takes nothing; the list it may open is left by Escape.
      QComboBox* form = e->统计形式框;
      const int shown = form->currentIndex();
      const Qt::Key keys[] = {Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_End, Qt::Key_Home};
      form->setFocus();
      QTest::keyClick(form, keys[choice / 4 % 6]);
      QApplication::processEvents();
      if (form->view()->isVisible()) {
        QTest::keyClick(form->view(), Qt::Key_Down);
        QTest::keyClick(form->view(), Qt::Key_Escape);
        QApplication::processEvents();
      }
      RC_ASSERT(form->currentIndex() == shown);
    } else {
      QComboBox* lists[] = {e->一级科目, e->加减符号框, e->方向框};
      browse_popup(lists[choice % 4], 1 + choice / 4 % 4);
    }
    RC_ASSERT(e->结果编辑框->text() == before);
    RC_ASSERT(grid->current_row() == row);
    RC_ASSERT(grid->text(row, grid->current_column()) == cell);
  }

 protected:
  // The result box holds a formula the cell does not hold.
  bool pending() const override {
    const platform::ui::Grid* grid = window_->资产表;
    const QString box = editor()->结果编辑框->text();
    return !box.isEmpty() &&
           accounting::kSubjectFormula + box != grid->text(grid->current_row(), grid->current_column());
  }
};

WindowKind formula_pick_kind() {
  WindowKind k;
  k.name = "公式编辑 公式列";
  k.window = "accounting::FormulaEditorWindow";
  k.whole_table = true;  // the statement is written whole
  k.moves_rows = true;
  k.strays = true;
  k.rereads_on_move = true;  // the statement window closed and opened again
  std::vector<std::string> formulas;
  for (const auto& pick : kFormulaPicks) formulas.push_back(pick.first);
  k.fields = {{"formula3", true, false, formulas, {}}, {"formula4", true, false, formulas, {}}};
  k.read = [] {
    const QList<QStringList> rows =
        accounting::load_report_items(report_file(), accounting::StatementKind::kBalanceSheet);
    return Fields{{"formula3", s(rows.value(2).value(accounting::kLeftFormulaColumn))},
                  {"formula4", s(rows.value(3).value(accounting::kLeftFormulaColumn))}};
  };
  k.reset = reset_report_templates;
  k.make = [] { return std::make_unique<FormulaPickInstance>(); };
  k.others = [] {
    return report_digest_but({{3, accounting::kLeftFormulaColumn}, {4, accounting::kLeftFormulaColumn}});
  };
  k.other_write = [](const std::string& field, const std::string& value) {
    write_balance_sheet_cell(formula_row(field), accounting::kLeftFormulaColumn, value);
  };
  return k;
}

class BooksTypingProperty : public NoLostUpdateTest, public ::testing::WithParamInterface<WindowEntry> {};

TEST_P(BooksTypingProperty, EverySaveWritesItsUsersChangesOntoWhatIsStored) {
  check_no_lost_update(GetParam().make());
}

INSTANTIATE_TEST_SUITE_P(BooksWindows, BooksTypingProperty,
                         ::testing::Values(WindowEntry{"VoucherDayMonths", voucher_day_months_kind},
                                           WindowEntry{"VoucherDayClosing", voucher_day_close_kind},
                                           WindowEntry{"VoucherDayNumbers", voucher_day_numbers_kind},
                                           WindowEntry{"AllocationTyping", spread_kind},
                                           WindowEntry{"FormulaColumnPicking", formula_pick_kind}),
                         [](const ::testing::TestParamInfo<WindowEntry>& e) {
                           return std::string(e.param.name);
                         });

}  // namespace
}  // namespace lost_update::books_typing
