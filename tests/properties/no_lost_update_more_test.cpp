// More windows of the no-lost-update property, typed into as people type: amounts
// in every form people use, balances stored in odd forms, arrow keys inside the
// boxes' popups, and the record left with typing pending (another type chosen, the
// window closed), the question answered at random.
#include "no_lost_update.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QComboBox>

#include "accounting/finance_docs/finance_posting.h"

// A namespace of its own: the unity build puts this file beside the others of the
// folder, whose unnamed namespaces have names of the same kind.
namespace lost_update::typing {
namespace {

// Drops `box`'s list down, goes to `text` with the arrow keys and takes it with
// Enter, as a user picks from the list.
void pick_in_popup(QComboBox* box, const QString& text) {
  const int target = box->findText(text, Qt::MatchExactly);
  RC_ASSERT(target >= 0);
  box->setFocus();
  box->showPopup();
  QApplication::processEvents();
  QAbstractItemView* view = box->view();
  RC_ASSERT(view->isVisible());
  for (int guard = 0; guard <= box->count() && view->currentIndex().row() != target; ++guard) {
    QTest::keyClick(view, view->currentIndex().row() < target ? Qt::Key_Down : Qt::Key_Up);
  }
  RC_ASSERT(view->currentIndex().row() == target);
  QTest::keyClick(view, Qt::Key_Return);
  QApplication::processEvents();
  RC_ASSERT(!view->isVisible());
  RC_ASSERT(box->currentText() == text);
}

// Drops `box`'s list down, moves in it with `moves` arrow keys and leaves it with
// Escape: nothing is picked.
void browse_popup(QComboBox* box, int moves) {
  const int before = box->currentIndex();
  box->setFocus();
  box->showPopup();
  QApplication::processEvents();
  QAbstractItemView* view = box->view();
  RC_ASSERT(view->isVisible());
  for (int i = 0; i < moves; ++i) QTest::keyClick(view, i % 3 == 2 ? Qt::Key_Up : Qt::Key_Down);
  QTest::keyClick(view, Qt::Key_Escape);
  QApplication::processEvents();
  RC_ASSERT(!view->isVisible());
  RC_ASSERT(box->currentIndex() == before);
}

// As answer_move, with the receipt question of a top-up answered 否 (a yes-or-no
// question, which an OK does not answer).
RowMoveOutcome answer_leave(const QString& question, MoveAnswer answer, const std::function<void()>& move,
                            const QStringList& done) {
  platform::ui::DialogScript script;
  script.press_on(question, answer == MoveAnswer::kSave      ? platform::ui::MessageAnswer::kSave
                            : answer == MoveAnswer::kDiscard ? platform::ui::MessageAnswer::kDiscard
                                                             : platform::ui::MessageAnswer::kCancel);
  script.press_on(partners::kPrintReceiptQuestion, platform::ui::MessageAnswer::kNo);
  for (int i = 0; i < 4; ++i) script.press(platform::ui::MessageAnswer::kOk);
  move();
  QApplication::processEvents();
  if (script.failed()) RC_LOG() << "messages: " << s(script.shown_texts().join(u("；"))) << std::endl;
  RC_ASSERT(!script.failed());
  QStringList shown = script.shown_texts();
  RowMoveOutcome out;
  out.asked = shown.removeAll(question) > 0;
  out.saved = shown.isEmpty() || shown == done;
  out.message = shown.join(u("；"));
  return out;
}

// Runs `kind` as check_no_lost_update does; a kind with both keys that only move and
// moves off its record draws both.
void check_typing(const WindowKind& kind) {
  if (!(kind.moves_rows && kind.strays)) {
    check_no_lost_update(kind);
    return;
  }
  const int ci_cases = kind.ci_cases > 0 ? kind.ci_cases : 63;
  const int steps = setting("TESSARO_PROPERTY_STEPS", 20);
  property_run::check("no lost update/" + kind.name, ci_cases, steps, [&kind] {
    kind.reset();
    Model initial;
    initial.kind = &kind;
    initial.stored = kind.read();
    initial.start = initial.stored;
    Sut sut;
    sut.kind = &kind;
    sut.others = kind.others();
    rc::state::check(initial, sut,
                     rc::state::gen::execOneOfWithArgs<Open, Edit, Edit, Save, Elsewhere, RowMove, RowMove, Stray>());
  });
}

// Adds `step` (a number, of any form the table takes) to the number field `field` of
// the record `table` is on.
void add_to(Table& table, const QString& field, const std::string& step) {
  RC_ASSERT(table.set(field, QVariant(platform::text::to_number(table.text(field)) + platform::text::to_number(q(step)))));
}

// ---- 财务单据 ------------------------------------------------------------------

const QString kDebtor = u("备用金");
const QString kLoanType = u("职工借款");
// The balance every case starts from: steps elsewhere never take it below nothing,
// where a stored fraction would count one less.
constexpr double kDebtorStart = 1000;

accounting::FinanceBook finance_book() {
  accounting::FinanceBook book;
  book.session = program_dir_session();
  book.session.company_name = u("澜禾服饰");
  book.session.operator_name = u("yyy");
  book.run_dir = platform::files::program_dir();
  return book;
}

Table debtor_table() { return Table(finance_book().debtor_table(), platform::settings::table_password()); }

void find_debtor(Table& t) {
  t.first();
  RC_ASSERT(t.find(eq(u("单位名称"), kDebtor)));
}

// "财务单据" lending to 备用金 (职工借款), every choice made in the boxes' lists with
// the arrow keys and Enter: the amount typed into 金额 as people type it; 开单 and 保存
// save. Leaving the document with typing pending is choosing another type (Down on
// the type box) or closing the window, every other time; the user had made the
// document out (开单) before, as the save from the question books what 开单 stated.
// Keys that only move browse the type's or the counterpart's list and leave it with
// Escape. A posting elsewhere moves the debtor's balance.
class FinanceTypingInstance : public Instance {
 public:
  ~FinanceTypingInstance() override {
    if (window_ && window_->isVisible()) window_->force_close();
    QApplication::processEvents();
  }
  void open() override {
    if (window_ && window_->isVisible()) window_->force_close();
    QApplication::processEvents();
    window_ = new accounting::FinanceDocumentWindow(finance_book());
    window_->open_non_modal(nullptr);
    QApplication::processEvents();
    choose_loan();
  }
  void edit(const std::string&, const std::string& typed) override {
    choose_loan();
    type_form(window_->实际发生金额, typed);
    // The counterpart is chosen once there is an amount (a document of none is no
    // typing to ask about).
    if (!window_->实际发生金额->text().isEmpty() && window_->单位名称框->currentText() != kDebtor)
      pick_in_popup(window_->单位名称框, kDebtor);
  }
  bool save(QString* message) override {
    if (window_->实际发生金额->text().isEmpty()) return true;  // no amount: no document to book
    platform::ui::DialogScript script;
    for (int i = 0; i < 3; ++i) script.press(platform::ui::MessageAnswer::kOk);
    QTest::mouseClick(window_->按钮2, Qt::LeftButton);
    QTest::mouseClick(window_->按钮4, Qt::LeftButton);
    return outcome(script, accounting::kSavedMessage, message);
  }
  void stray(int choice) override {
    choose_loan();
    const QString amount = window_->实际发生金额->text();
    const QString counterpart = window_->单位名称框->currentText();
    browse_popup(choice % 2 == 0 ? window_->单据类型选择框 : window_->单位名称框, 1 + choice / 2 % 4);
    RC_ASSERT(window_->单据类型选择框->currentText() == kLoanType);
    RC_ASSERT(window_->单位名称框->currentText() == counterpart);
    RC_ASSERT(window_->实际发生金额->text() == amount);
  }
  RowMoveOutcome move_row(MoveAnswer answer) override {
    choose_loan();
    if (!window_->实际发生金额->text().isEmpty() && window_->单位名称框->currentText() == kDebtor) {
      platform::ui::DialogScript script;
      QTest::mouseClick(window_->按钮2, Qt::LeftButton);
      RC_ASSERT(script.shown_texts().isEmpty());
    }
    const QString question = platform::ui::pending_typing_question(u("当前单据"));
    const QStringList done = {accounting::kSavedMessage};
    if (++moves_ % 2 == 0) {
      const RowMoveOutcome out = answer_leave(question, answer, [this] { window_->close(); }, done);
      if (!window_ || !window_->isVisible()) open();
      return out;
    }
    QComboBox* types = window_->单据类型选择框;
    const RowMoveOutcome out = answer_leave(
        question, answer,
        [types] {
          types->setFocus();
          QTest::keyClick(types, Qt::Key_Down);
        },
        done);
    if (types->currentText() != kLoanType) {
      platform::ui::DialogScript script;
      types->setFocus();
      QTest::keyClick(types, Qt::Key_Up);
      QApplication::processEvents();
      RC_ASSERT(script.shown_texts().isEmpty());
    }
    RC_ASSERT(types->currentText() == kLoanType);
    return out;
  }

 private:
  // The type shown: after a save the window shows none.
  void choose_loan() {
    if (window_->单据类型选择框->currentText() != kLoanType) pick_in_popup(window_->单据类型选择框, kLoanType);
  }

  QPointer<accounting::FinanceDocumentWindow> window_;
  int moves_ = 0;
};

WindowKind finance_typing_kind() {
  WindowKind k;
  k.name = "财务单据 输入";
  k.window = "accounting::FinanceDocumentWindow";
  k.moves_rows = true;
  k.strays = true;
  FieldKind balance{"balance", true, true, {"30", "45", "1200"}, {"-20", "15"}};
  balance.added = true;
  balance.typed_forms = forms_of(balance.values, Entry::kNumberCell);
  // A balance of three decimals (an old import's); fractions only upwards, so the
  // model's whole counts never cross one.
  balance.stored_forms = {"0.125"};
  k.fields = {balance};
  k.read = [] {
    Table t = debtor_table();
    find_debtor(t);
    return Fields{{"balance", s(t.text(u("上次余额")))}};
  };
  k.reset = [] {
    Table t = debtor_table();
    find_debtor(t);
    RC_ASSERT(t.set(u("上次余额"), QVariant(kDebtorStart)));
  };
  k.make = [] { return std::make_unique<FinanceTypingInstance>(); };
  k.others = [] {
    Table t = debtor_table();
    return table_digest(t, [&t] { return t.text(u("单位名称")) == kDebtor; });
  };
  k.other_write = [](const std::string&, const std::string& step) {
    Table t = debtor_table();
    find_debtor(t);
    add_to(t, u("上次余额"), step);
  };
  return k;
}

// ---- 储值卡充值 -----------------------------------------------------------------

const QString kCardHolder = u("王丽华");
constexpr double kCardStart = 2000;

partners::CardTables card_tables() {
  return {partners::customers_table_path(), partners::customers.goods_folder,
          partners::customers.books_folder + u("/pz.edb"), platform::settings::table_password()};
}

void find_holder(Table& t) {
  t.first();
  RC_ASSERT(t.find(eq(cf::kName, kCardHolder)));
}

// "储值卡充值" over 王丽华's card, as the card list hands it the row it read: the
// amount typed as people type it, 确定 books it (the receipt question answered 否).
// Leaving is closing the window with an amount typed and not booked; keys that only
// move go through the date box's calendar and along the amount. A checkout paying by
// card takes from the balance elsewhere.
class TopUpTypingInstance : public Instance {
 public:
  ~TopUpTypingInstance() override {
    if (window_ && window_->isVisible()) window_->force_close();
    QApplication::processEvents();
  }
  void open() override {
    if (window_ && window_->isVisible()) window_->force_close();
    QApplication::processEvents();
    Table t = customer_table();
    find_holder(t);
    const partners::CardRow row{t.text(cf::kNumber), t.text(cf::kCardNumber), t.text(cf::kName),
                                t.text(cf::kCardPassword), t.text(cf::kCardBalance)};
    window_ = new partners::CardTopUpWindow(card_tables(), {u("yyy"), u("澜禾服饰")}, row);
    window_->open_non_modal(nullptr);
    QApplication::processEvents();
  }
  void edit(const std::string&, const std::string& typed) override { type_form(window_->编辑框5, typed); }
  bool save(QString* message) override {
    if (window_->编辑框5->text().isEmpty()) return true;  // nothing typed: nothing to book
    platform::ui::DialogScript script;
    script.press_on(partners::kPrintReceiptQuestion, platform::ui::MessageAnswer::kNo);
    for (int i = 0; i < 3; ++i) script.press(platform::ui::MessageAnswer::kOk);
    QTest::mouseClick(window_->按钮1, Qt::LeftButton);
    RC_ASSERT(!script.failed());
    const QStringList shown = script.shown_texts();
    if (shown.isEmpty() || shown == QStringList{partners::kTopUpDoneMessage, partners::kPrintReceiptQuestion})
      return true;
    *message = shown.join(u("；"));
    return false;
  }
  void stray(int choice) override {
    const QString amount = window_->编辑框5->text();
    const bool pending = window_->按钮1->isEnabled();
    if (choice % 2 == 0) {
      QDateEdit* date = window_->日期框1;
      date->setFocus();
      QTest::keyClick(date, Qt::Key_Down, Qt::AltModifier);
      QApplication::processEvents();
      QCalendarWidget* calendar = date->calendarWidget();
      if (calendar->isVisible()) {
        for (int i = 0; i <= choice / 2 % 3; ++i) QTest::keyClick(calendar, Qt::Key_Right);
        QTest::keyClick(calendar, Qt::Key_Escape);
        QApplication::processEvents();
      }
    } else {
      window_->编辑框5->setFocus();
      for (const Qt::Key key : {Qt::Key_Home, Qt::Key_Right, Qt::Key_End, Qt::Key_Left}) {
        QTest::keyClick(window_->编辑框5, key);
      }
    }
    RC_ASSERT(window_->isVisible());
    RC_ASSERT(window_->编辑框5->text() == amount);
    RC_ASSERT(window_->按钮1->isEnabled() == pending);
  }
  RowMoveOutcome move_row(MoveAnswer answer) override {
    const RowMoveOutcome out =
        answer_leave(platform::ui::pending_typing_question(partners::kTopUpTitle), answer, [this] { window_->close(); },
                     {partners::kTopUpDoneMessage, partners::kPrintReceiptQuestion});
    if (!window_ || !window_->isVisible()) open();
    return out;
  }

 private:
  QPointer<partners::CardTopUpWindow> window_;
};

WindowKind top_up_typing_kind() {
  WindowKind k;
  k.name = "储值卡充值 输入";
  k.window = "partners::CardTopUpWindow";
  k.moves_rows = true;
  k.strays = true;
  // Closing asks only while 确定 waits for an amount the box holds.
  k.asks_when_typed_back = false;
  FieldKind balance{"balance", true, true, {"50", "120", "1500"}, {"-20", "-35"}};
  balance.added = true;
  balance.typed_forms = forms_of(balance.values, Entry::kNumberCell);
  balance.stored_forms = {"0.125"};
  k.fields = {balance};
  k.read = [] {
    Table t = customer_table();
    find_holder(t);
    return Fields{{"balance", s(t.text(cf::kCardBalance))}};
  };
  k.reset = [] {
    Table t = customer_table();
    find_holder(t);
    RC_ASSERT(t.set(cf::kCardBalance, QVariant(kCardStart)));
  };
  k.make = [] { return std::make_unique<TopUpTypingInstance>(); };
  k.others = [] {
    Table t = customer_table();
    return table_digest(t, [&t] { return t.text(cf::kName) == kCardHolder; });
  };
  k.other_write = [](const std::string&, const std::string& step) {
    Table t = customer_table();
    find_holder(t);
    add_to(t, cf::kCardBalance, step);
  };
  return k;
}

// ---- 会计报表项目设置 -------------------------------------------------------------

QString report_file() { return platform::files::program_dir() + u("/hsk/bbbj.ini"); }

// The balance sheet's cells the kind types into: the captions of rows 3 and 4, and
// the subjects row 3 counts (empty as shipped).
std::pair<int, int> report_cell(const std::string& field) {
  return field == "caption3" ? std::pair{3, 0} : field == "caption4" ? std::pair{4, 0} : std::pair{3, 2};
}

// "会计报表项目设置" on the balance sheet: a cell reached with the keys and typed into
// in place (Enter takes it), 保存 answered. Leaving is closing the window with typing
// pending (a statement is asked about whole); keys that only move walk the grid and
// open a cell's editor to leave it with Escape. Another such window saves the balance
// sheet elsewhere; a statement is stored whole.
class ReportTypingInstance : public Instance {
 public:
  ~ReportTypingInstance() override {
    if (window_ && window_->isVisible()) window_->force_close();
    QApplication::processEvents();
  }
  void open() override {
    if (window_ && window_->isVisible()) window_->force_close();
    QApplication::processEvents();
    window_ = new accounting::ReportItemsWindow(platform::files::program_dir() + u("/hsk"),
                                                platform::settings::table_password());
    window_->open_non_modal(nullptr);
    QApplication::processEvents();
  }
  void edit(const std::string& field, const std::string& value) override {
    platform::ui::Grid* grid = window_->资产表;
    const auto [row, column] = report_cell(field);
    grid->set_current_cell(row, column);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_F2);
    auto* line = qobject_cast<QLineEdit*>(grid->active_editor());
    RC_ASSERT(line != nullptr);
    line->selectAll();
    if (value.empty()) {
      QTest::keyClick(line, Qt::Key_Delete);
    } else {
      type_keys(line, q(value));
    }
    QTest::keyClick(line, Qt::Key_Return);
    QCoreApplication::processEvents();
    RC_ASSERT(grid->text(row, column) == q(value));
  }
  bool save(QString* message) override {
    platform::ui::DialogScript script;
    script.press(platform::ui::MessageAnswer::kOk);
    window_->工具条1->button(2)->click();
    return outcome(script, accounting::kSaveDoneMessage, message);
  }
  void stray(int choice) override {
    platform::ui::Grid* grid = window_->资产表;
    const QList<QStringList> before = grid_texts();
    grid->set_current_cell(3 + choice % 2, 0);
    grid->setFocus();
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Up}) QTest::keyClick(grid, key);
    QTest::keyClick(grid, Qt::Key_F2);
    if (auto* line = qobject_cast<QLineEdit*>(grid->active_editor())) {
      QTest::keyClick(line, Qt::Key_End);
      QTest::keyClick(line, Qt::Key_Escape);
    }
    QCoreApplication::processEvents();
    RC_ASSERT(grid_texts() == before);
  }
  RowMoveOutcome move_row(MoveAnswer answer) override {
    const QString title = accounting::statement_section(accounting::StatementKind::kBalanceSheet).template_title;
    const RowMoveOutcome out =
        answer_leave(platform::ui::pending_typing_question(title), answer, [this] { window_->close(); }, {});
    if (!window_ || !window_->isVisible()) open();
    return out;
  }

 private:
  QList<QStringList> grid_texts() const {
    platform::ui::Grid* grid = window_->资产表;
    QList<QStringList> rows;
    for (int r = 0; r < grid->row_count(); ++r) {
      QStringList row;
      for (int c = 0; c < grid->column_count(); ++c) row << grid->text(r, c);
      rows << row;
    }
    return rows;
  }

  QPointer<accounting::ReportItemsWindow> window_;
};

WindowKind report_typing_kind() {
  WindowKind k;
  k.name = "会计报表项目设置 输入";
  k.window = "accounting::ReportItemsWindow";
  k.whole_table = true;  // the statement is written whole
  k.moves_rows = true;
  k.strays = true;
  k.asks_when_typed_back = false;  // the grid compared with what it showed
  k.rereads_on_move = true;        // closed and opened again
  k.fields = {{"caption3", true, false, {"短期投资", "短期投资甲"}, {}},
              {"caption4", true, false, {"应收票据", "应收票据乙"}, {}},
              {"subjects3", true, false, {"", "$+现金y", "$+现金y，+银行存款y"}, {}}};
  k.read = [] {
    const QList<QStringList> rows = accounting::load_report_items(report_file(), accounting::StatementKind::kBalanceSheet);
    Fields out;
    for (const std::string field : {"caption3", "caption4", "subjects3"}) {
      const auto [row, column] = report_cell(field);
      out[field] = s(rows.value(row - 1).value(column));
    }
    return out;
  };
  k.reset = [] {
    QString error;
    RC_ASSERT(accounting::write_default_report_template(report_file(), &error));
  };
  k.make = [] { return std::make_unique<ReportTypingInstance>(); };
  // The other statements' keys, and the balance sheet but for the cells typed.
  k.others = [] {
    QStringList all;
    for (accounting::StatementKind kind : accounting::kStatementKinds) {
      if (kind != accounting::StatementKind::kBalanceSheet) all << accounting::stored_template_keys(report_file(), kind);
    }
    QList<QStringList> rows = accounting::load_report_items(report_file(), accounting::StatementKind::kBalanceSheet);
    for (const std::string field : {"caption3", "caption4", "subjects3"}) {
      const auto [row, column] = report_cell(field);
      if (row <= rows.size()) rows[row - 1][column].clear();
    }
    for (const QStringList& row : rows) all << row.join(QChar(0x1f));
    return s(QString::fromLatin1(QCryptographicHash::hash(all.join(u("\n")).toUtf8(), QCryptographicHash::Sha1).toHex()));
  };
  k.other_write = [](const std::string& field, const std::string& value) {
    QList<QStringList> rows = accounting::load_report_items(report_file(), accounting::StatementKind::kBalanceSheet);
    const auto [row, column] = report_cell(field);
    rows[row - 1][column] = q(value);
    RC_ASSERT(accounting::save_report_template(report_file(), accounting::StatementKind::kBalanceSheet, rows).saved);
  };
  return k;
}

class MoreProperty : public NoLostUpdateTest, public ::testing::WithParamInterface<WindowEntry> {};

TEST_P(MoreProperty, EverySaveWritesItsUsersChangesOntoWhatIsStored) { check_typing(GetParam().make()); }

INSTANTIATE_TEST_SUITE_P(MoreWindows, MoreProperty,
                         ::testing::Values(WindowEntry{"FinanceTyping", finance_typing_kind},
                                           WindowEntry{"TopUpTyping", top_up_typing_kind},
                                           WindowEntry{"ReportItemsTyping", report_typing_kind}),
                         [](const ::testing::TestParamInfo<WindowEntry>& e) { return std::string(e.param.name); });

}  // namespace
}  // namespace lost_update::typing
