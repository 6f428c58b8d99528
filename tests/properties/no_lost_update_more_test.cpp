// More windows of the no-lost-update property, typed into as people type: amounts
// in every form people use, balances stored in odd forms, arrow keys inside the
// boxes' popups, and the record left with typing pending (another type chosen, the
// window closed), the question answered at random.
#include "no_lost_update.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QComboBox>

#include "accounting/finance_docs/finance_posting.h"
#include "core/shared/general_settings_keys.h"
#include "core/shared/settings_ini.h"
#include "documents/editor/deposit_entries.h"
#include "documents/editor/document_lookups.h"
#include "documents/editor/document_routines.h"
#include "documents/editor/document_texts.h"
#include "documents/editor/document_editor.h"
#include "documents/editor/document_window.h"
#include "documents/editor/line_commission.h"
#include "documents/editor/documents_state.h"
#include "documents/editor/retained_documents.h"

// A namespace of its own: the unity build puts this file beside the others of the
// folder, whose unnamed namespaces have names of the same kind.
namespace lost_update::typing {
namespace {

// ---- 财务单据 ------------------------------------------------------------------

const QString kLoanType = u("职工借款");
// The balance every case starts from: steps elsewhere never take it below nothing,
// where a stored fraction would count one less.
constexpr double kDebtorStart = 1000;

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
    window_ = new accounting::FinanceDocumentWindow(sample_finance_book());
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
  over_balance(k, debtor_balance(), kDebtorStart);
  k.make = [] { return std::make_unique<FinanceTypingInstance>(); };
  return k;
}

// ---- 储值卡充值 -----------------------------------------------------------------

constexpr double kCardStart = 2000;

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
    find_card_holder(t);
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
  over_balance(k, card_balance(), kCardStart);
  k.make = [] { return std::make_unique<TopUpTypingInstance>(); };
  return k;
}

// ---- 会计报表项目设置 -------------------------------------------------------------

// The balance sheet's cells the kind types into: the captions of rows 3 and 4, and
// the subjects rows 3 (empty as shipped) and 4 count.
std::pair<int, int> report_cell(const std::string& field) {
  if (field == "caption3") return {3, 0};
  if (field == "caption4") return {4, 0};
  return field == "subjects4" ? std::pair{4, 2} : std::pair{3, 2};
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
    window_ = open_report_items_window();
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
              {"subjects3", true, false, {"", "$+现金y", "$+现金y，+银行存款y"}, {}},
              {"subjects4", true, false, {"", "$+银行存款y"}, {}}};
  for (FieldKind* f : {&k.fields[2], &k.fields[3]}) {
    // A formula an older hand wrote with a blank before it is no typing of this
    // window's user: a save of other cells keeps it as the file holds it.
    f->stored_forms = {" $+现金y"};
    // Typed so, it is the user's and is stored plain, whatever another row shows;
    // typed as its own cell shows it, it is no typing.
    f->typed_forms = {{" $+现金y", " $+现金y"}};
    f->weight = 2;
    f->stored_as = [](const std::string& typed, const std::string& loaded) {
      return typed == loaded || typed.rfind(' ', 0) != 0 ? typed : typed.substr(1);
    };
  }
  k.read = [] {
    const QList<QStringList> rows = accounting::load_report_items(report_file(), accounting::StatementKind::kBalanceSheet);
    Fields out;
    for (const std::string field : {"caption3", "caption4", "subjects3", "subjects4"}) {
      const auto [row, column] = report_cell(field);
      out[field] = s(rows.value(row - 1).value(column));
    }
    return out;
  };
  k.reset = reset_report_templates;
  k.make = [] { return std::make_unique<ReportTypingInstance>(); };
  // The other statements' keys, and the balance sheet but for the cells typed.
  k.others = [] {
    return report_digest_but(
        {report_cell("caption3"), report_cell("caption4"), report_cell("subjects3"), report_cell("subjects4")});
  };
  k.other_write = [](const std::string& field, const std::string& value) {
    const auto [row, column] = report_cell(field);
    write_balance_sheet_cell(row, column, value);
  };
  return k;
}

// ---- 商品单据: a kept order ---------------------------------------------------------

const QString kKeptOrder = u("XD260310t1");
const QString kOrderCustomer = u("王丽华");

core::Session order_session() {
  core::Session c = program_dir_session();
  c.operator_name = u("管理员");
  c.matrix_row_caption = u("颜色");
  c.matrix_column_caption = u("尺码");
  return c;
}

QString kept_table_path() { return platform::files::program_dir() + u("/xsk/") + documents::kRetainedTableName; }

// The sales documents' module state at the order's day, as the window opens it.
void open_sales_state() {
  documents::documents.reset();
  documents::set_document_context(documents::documents, order_session(), {core::DocumentFamily::kSales, true});
  documents::Notices notices;
  RC_ASSERT(documents::open_document_state(documents::documents, QDate(2026, 3, 10), &notices));
}

// What the pickers offer, for the names a case chooses: the staff of the person
// picker, the warehouses and the business add-ons.
struct OrderChoices {
  QStringList staff;
  QStringList warehouses;
  QStringList links;
};

OrderChoices order_choices() {
  open_sales_state();
  OrderChoices c;
  c.staff = documents::staff_names(documents::documents);
  c.warehouses = documents::warehouse_picker_entries(documents::documents);
  documents::reload_commission_lookups(documents::documents);
  c.links = documents::documents.commission_link_names;
  documents::documents.reset();
  return c;
}

// Opens `button`'s picker, goes to `text` with the arrow keys and takes it with Enter.
void pick_in_list(QPushButton* button, QListWidget* list, const QString& text) {
  QTest::mouseClick(button, Qt::LeftButton);
  RC_ASSERT(list->isVisible());
  const int target = static_cast<int>(list->row(list->findItems(text, Qt::MatchExactly).value(0)));
  RC_ASSERT(target >= 0);
  for (int guard = 0; guard <= list->count() && list->currentRow() != target; ++guard) {
    QTest::keyClick(list, list->currentRow() < target ? Qt::Key_Down : Qt::Key_Up);
  }
  RC_ASSERT(list->currentRow() == target);
  QTest::keyClick(list, Qt::Key_Return);
  QApplication::processEvents();
  RC_ASSERT(!list->isVisible());
}

// The sales window "商品单据" on 王丽华's kept order (brought back when it opens): the
// note typed into its cell of the bottom grid, the deposit into its box as people
// type amounts, the person, the warehouse and the business add-on (业务附加, or none:
// 清空本栏) chosen in their pickers with the arrow keys and Enter; 修改 saves. Leaving
// is closing the window or choosing another type in the type list (the order then
// opened again), every other time; keys that only move browse the customer, person,
// warehouse and add-on pickers and leave them with Escape. Only this window writes
// its kept documents; a sale elsewhere moves the customer's points.
class KeptOrderInstance : public Instance {
 public:
  explicit KeptOrderInstance(OrderChoices choices) : choices_(std::move(choices)) {}
  ~KeptOrderInstance() override { close_window(); }
  void open() override {
    close_window();
    platform::ui::DialogScript script;
    script.press_on(documents::kRestoredDocumentMessage.arg(kKeptOrder), platform::ui::MessageAnswer::kOk);
    documents::open_goods_document_window(order_session(), {}, {core::DocumentFamily::kSales, true});
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* d = qobject_cast<documents::DocumentWindow*>(w); d && d->isVisible()) window_ = d;
    }
    RC_ASSERT(window_ != nullptr);
    RC_ASSERT(window_->正在编辑单据框->text() == kKeptOrder);
    RC_ASSERT(script.shown_texts() == QStringList{documents::kRestoredDocumentMessage.arg(kKeptOrder)});
  }
  void edit(const std::string& field, const std::string& typed) override {
    if (field == "note") {
      platform::ui::Grid* grid = window_->窗底表;
      grid->set_current_cell(3, 1);
      RC_ASSERT(grid->open_editor(3, 1));
      auto* line = qobject_cast<QLineEdit*>(grid->active_editor());
      RC_ASSERT(line != nullptr);
      line->selectAll();
      type_keys(line, q(typed));
      QTest::keyClick(line, Qt::Key_Return);
      QApplication::processEvents();
      RC_ASSERT(grid->text(3, 1) == q(typed));
    } else if (field == "deposit") {
      type_form(window_->定金金额框, typed);
    } else if (field == "warehouse") {
      pick_in_list(window_->仓库按钮, window_->变动列表选择, q(typed));
      RC_ASSERT(window_->基本表->text(2, 1) == q(typed));
    } else if (field == "link") {
      pick_in_list(window_->关联按钮, window_->变动列表选择, typed.empty() ? documents::kClearLinkEntry : q(typed));
      RC_ASSERT(window_->基本表->text(2, 3) == q(typed));
    } else {
      pick_in_list(window_->经手按钮, window_->变动列表选择, q(typed));
      RC_ASSERT(window_->基本表->text(1, 3) == q(typed));
    }
  }
  bool save(QString* message) override {
    platform::ui::DialogScript script;
    for (int i = 0; i < 3; ++i) script.press(platform::ui::MessageAnswer::kOk);
    QToolButton* modify = nullptr;
    for (QToolButton* button : window_->单据工具条->findChildren<QToolButton*>()) {
      if (button->text() == u("修改")) modify = button;
    }
    RC_ASSERT(modify != nullptr && modify->isEnabled());
    QTest::mouseClick(modify, Qt::LeftButton);
    QApplication::processEvents();
    return outcome(script, u("修改成功"), message);
  }
  void stray(int choice) override {
    const QString header = this->header();
    QPushButton* buttons[] = {window_->单位按钮, window_->经手按钮, window_->仓库按钮, window_->关联按钮};
    QTest::mouseClick(buttons[choice % 4], Qt::LeftButton);
    QListWidget* list = window_->变动列表选择;
    RC_ASSERT(list->isVisible());
    for (int i = 0; i <= choice / 4 % 3; ++i) QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Escape);
    QApplication::processEvents();
    RC_ASSERT(!list->isVisible());
    RC_ASSERT(this->header() == header);
  }
  RowMoveOutcome move_row(MoveAnswer answer) override {
    if (++moves_ % 2 == 0) {
      const RowMoveOutcome out =
          answer_leave(documents::kDocumentUnsavedQuestion, answer, [this] { window_->close(); }, {});
      if (!window_ || !window_->isVisible()) open();
      return out;
    }
    const RowMoveOutcome out = answer_leave(
        documents::kDocumentUnsavedQuestion, answer,
        [this] {
          QTest::mouseClick(window_->类别按钮, Qt::LeftButton);
          QListWidget* types = window_->单据类型选择;
          RC_ASSERT(types->isVisible());
          QTest::keyClick(types, Qt::Key_Down);
          QTest::keyClick(types, Qt::Key_Return);
        },
        {});
    if (window_->正在编辑单据框->text() != kKeptOrder) open();
    RC_ASSERT(window_->正在编辑单据框->text() == kKeptOrder);
    return out;
  }

 private:
  void close_window() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* d = qobject_cast<documents::DocumentWindow*>(w); d && d->isVisible()) d->force_close();
    }
    QApplication::processEvents();
  }

  // The customer, the person, the warehouse and the add-on as the header shows them.
  QString header() const {
    const platform::ui::Grid* g = window_->基本表;
    return QStringList{g->text(1, 1), g->text(1, 3), g->text(2, 1), g->text(2, 3)}.join(u("|"));
  }

  OrderChoices choices_;
  QPointer<documents::DocumentWindow> window_;
  int moves_ = 0;
};

Fields read_kept_order() {
  Table t(kept_table_path(), platform::settings::table_password());
  t.first();
  RC_ASSERT(t.find(eq(u("单据号"), kKeptOrder)));
  documents::RetainedHeader h;
  RC_ASSERT(documents::parse_retained_header_text(t.text(u("基本")), &h));
  Table c = customer_table();
  c.first();
  RC_ASSERT(c.find(eq(cf::kName, kOrderCustomer)));
  return Fields{{"note", s(h.note)},
                {"deposit", s(platform::text::to_text(t.number(u("定金"))))},
                {"person", s(h.person)},
                {"warehouse", s(h.warehouse_name)},
                {"link", s(h.commission_link.trimmed())},  // no add-on is kept as a blank
                {"points", s(c.text(cf::kPoints))}};
}

WindowKind kept_order_kind() {
  WindowKind k;
  k.name = "商品单据 草稿";
  k.window = "documents::DocumentWindow";
  k.open_once = true;  // one document window in a program
  k.moves_rows = true;
  k.strays = true;
  k.asks_when_typed_back = false;  // the header compared with the kept record
  k.rereads_on_move = true;        // the order opened again
  // Two rounds of the 21 sizes: the faults put back were found by case 12 at the
  // latest, and a window of this size took 38 s for 63 cases in the whole suite.
  k.ci_cases = 42;
  // Sales not fixed to one warehouse: the order's warehouse is chosen in its picker.
  RC_ASSERT(core::settings_ini_write(platform::files::program_dir() + u("/vmd.ini"),
                                     platform::settings::settings_password(),
                                     QString::fromUtf8(core::general_settings::kRetailFixedWarehouse.section),
                                     QString::fromUtf8(core::general_settings::kRetailFixedWarehouse.key), u("否")));
  const OrderChoices choices = order_choices();
  RC_ASSERT(choices.staff.size() >= 2 && choices.warehouses.size() >= 2 && choices.links.size() >= 2);
  FieldKind note{"note", true, false, {"VIP", "老顾客", "急单"}, {}};
  FieldKind deposit{"deposit", true, false, {"150", "80", "1200"}, {}};
  deposit.typed_forms = forms_of(deposit.values, Entry::kNumberCell);
  FieldKind person{"person", true, false, {s(choices.staff[0]), s(choices.staff[1])}, {}};
  FieldKind warehouse{"warehouse", true, false, {s(choices.warehouses[0]), s(choices.warehouses[1])}, {}};
  FieldKind link{"link", true, false, {s(choices.links[0]), s(choices.links[1]), ""}, {}};
  for (FieldKind* f : {&note, &deposit, &person, &warehouse, &link}) f->written_elsewhere = false;
  k.fields = {note, deposit, person, warehouse, link, {"points", false, true, {}, {"5", "-3"}}};
  k.read = read_kept_order;
  // The order kept anew: 王丽华, a deposit of 100 booked on the statement, no note.
  k.reset = [choices] {
    open_sales_state();
    documents::DocumentsState& s = documents::documents;
    if (documents::retained_number_exists(s, kKeptOrder)) {
      RC_ASSERT(documents::remove_retained_document(s, kKeptOrder));
      open_sales_state();
    }
    s.form.type_position = 2;
    documents::apply_document_type(s);
    s.form.header[1][1] = kOrderCustomer;
    // A person from the start: the add-on picker asks for one first.
    s.form.header[1][3] = choices.staff[0];
    s.form.header[1][5] = u("2026-04-01");
    s.form.deposit_box = u("100");
    s.form.header[0][3] = kKeptOrder;
    RC_ASSERT(documents::append_retained_document(s, kKeptOrder));
    s.form.editing_number = kKeptOrder;
    RC_ASSERT(documents::append_deposit_entry(s, documents::capture_deposit_entry(s)));
    documents::documents.reset();
  };
  k.make = [choices] { return std::make_unique<KeptOrderInstance>(choices); };
  k.others = [] {
    Table c = customer_table();
    const std::string customers = table_digest(c, [&c] { return c.text(cf::kName) == kOrderCustomer; });
    Table t(kept_table_path(), platform::settings::table_password());
    return customers + table_digest(t, [&t] { return t.text(u("单据号")) == kKeptOrder; });
  };
  k.other_write = [](const std::string&, const std::string& step) {
    Table c = customer_table();
    c.first();
    RC_ASSERT(c.find(eq(cf::kName, kOrderCustomer)));
    add_to(c, cf::kPoints, step);
  };
  return k;
}

// ---- 供应商分类 ------------------------------------------------------------------

// 男装 and 女装: the second and third records of the class table, items 1 and 2 of the tree.
int class_record(const std::string& field) { return field == "men" ? 2 : 3; }

Table class_table() { return Table(partners::supplier_class_table_path(), partners::customers.table_password); }

// "供应商分类": 男装 or 女装 reached in the tree with the arrow keys and renamed
// through 修改's input box, 保存. Leaving is closing the window with a rename not
// saved; keys that only move walk the tree. The tree is saved whole: a save is
// refused when the table moved since the window read it.
class ClassTreeInstance : public Instance {
 public:
  ~ClassTreeInstance() override {
    if (window_ && window_->isVisible()) window_->force_close();
    QApplication::processEvents();
  }
  void open() override {
    if (window_ && window_->isVisible()) window_->force_close();
    QApplication::processEvents();
    window_ = new partners::SupplierClassWindow(partners::supplier_class_table_path(),
                                                partners::supplier_tables().partner_table,
                                                partners::customers.table_password);
    window_->open_non_modal(nullptr);
    QApplication::processEvents();
  }
  void edit(const std::string& field, const std::string& value) override {
    platform::ui::Tree* tree = window_->供应分类树型框;
    const int index = class_record(field) - 1;
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Home);
    QTest::keyClick(tree, Qt::Key_Plus);  // 服装 opened: its classes below it
    for (int i = 0; i < index; ++i) QTest::keyClick(tree, Qt::Key_Down);
    RC_ASSERT(tree->selected() == index);
    platform::ui::DialogScript script;
    script.enter(q(value));
    QTest::mouseClick(window_->按钮7, Qt::LeftButton);
    RC_ASSERT(!script.failed());
    RC_ASSERT(tree->text(index) == q(value));
  }
  bool save(QString* message) override {
    platform::ui::DialogScript script;
    script.press(platform::ui::MessageAnswer::kOk);
    QTest::mouseClick(window_->按钮1, Qt::LeftButton);
    return outcome(script, QString(), message);
  }
  void stray(int choice) override {
    platform::ui::Tree* tree = window_->供应分类树型框;
    QStringList before;
    for (int i = 0; i < tree->count(); ++i) before << tree->text(i);
    tree->setFocus();
    const Qt::Key keys[] = {Qt::Key_Down, Qt::Key_Up, Qt::Key_End, Qt::Key_Home};
    for (int i = 0; i <= choice % 4; ++i) QTest::keyClick(tree, keys[(choice / 4 + i) % 4]);
    QStringList after;
    for (int i = 0; i < tree->count(); ++i) after << tree->text(i);
    RC_ASSERT(after == before);
  }
  RowMoveOutcome move_row(MoveAnswer answer) override {
    const RowMoveOutcome out = answer_leave(platform::ui::pending_typing_question(window_->windowTitle()), answer,
                                            [this] { window_->close(); }, {});
    if (!window_ || !window_->isVisible()) open();
    return out;
  }

 private:
  QPointer<partners::SupplierClassWindow> window_;
};

WindowKind class_tree_kind() {
  WindowKind k;
  k.name = "供应商分类 离开";
  k.window = "partners::SupplierClassWindow";
  k.whole_table = true;
  k.moves_rows = true;
  k.strays = true;
  k.asks_when_typed_back = false;  // the tree compared with what it showed
  k.rereads_on_move = true;        // closed and opened again
  k.fields = {{"men", true, false, {"男装", "男士服装"}, {}}, {"women", true, false, {"女装", "女士服装"}, {}}};
  const auto title = [](int record) {
    Table t = class_table();
    RC_ASSERT(t.go(record));
    return s(t.text(1));
  };
  k.read = [title] { return Fields{{"men", title(2)}, {"women", title(3)}}; };
  const auto write = [](const std::string& field, const std::string& value) {
    Table t = class_table();
    RC_ASSERT(t.go(class_record(field)));
    RC_ASSERT(t.set(1, q(value)));
  };
  const Fields start = k.read();
  k.reset = [start, write] {
    for (const auto& [field, value] : start) write(field, value);
  };
  k.make = [] { return std::make_unique<ClassTreeInstance>(); };
  k.others = [] {
    Table t = class_table();
    return table_digest(t, [&t] { return t.recno() == 2 || t.recno() == 3; });
  };
  k.other_write = write;
  return k;
}

class MoreProperty : public NoLostUpdateTest, public ::testing::WithParamInterface<WindowEntry> {};

TEST_P(MoreProperty, EverySaveWritesItsUsersChangesOntoWhatIsStored) { check_no_lost_update(GetParam().make()); }

INSTANTIATE_TEST_SUITE_P(MoreWindows, MoreProperty,
                         ::testing::Values(WindowEntry{"FinanceTyping", finance_typing_kind},
                                           WindowEntry{"TopUpTyping", top_up_typing_kind},
                                           WindowEntry{"ReportItemsTyping", report_typing_kind},
                                           WindowEntry{"KeptOrder", kept_order_kind},
                                           WindowEntry{"SupplierClassTree", class_tree_kind}),
                         [](const ::testing::TestParamInfo<WindowEntry>& e) { return std::string(e.param.name); });

}  // namespace
}  // namespace lost_update::typing
