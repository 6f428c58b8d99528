// Every writing window against a model: two instances of a window and one other
// writer over the same record, in random interleavings of open, edit, save and
// the other writer's change, checked after every step. A save applies exactly its
// user's changes to what is stored (a count moved by what was typed over what was
// loaded), or is refused with a message and writes nothing; it is refused only
// when a field its user changed was changed elsewhere; no record the windows do
// not show changes.
//
// The number of cases per window is TESSARO_PROPERTY_CASES (30 unless set), the
// longest run of steps TESSARO_PROPERTY_STEPS (20); one test per window, so
// --gtest_filter='*/CustomerEditor' tries one. A failure prints its shrunk steps;
// RC_PARAMS=seed=<n> repeats a run. The model, the steps and the fixture are in
// no_lost_update.h; a file of windows of its own instantiates the property under a
// prefix of its own.
#include "no_lost_update.h"

#include "accounting/setup/first_level_subjects.h"
#include "partners/customer_queries.h"
#include "partners/hub_rights.h"
#include "partners/pending_typing.h"
#include "partners/customer_records.h"
#include "partners/partner_accounts.h"

namespace lost_update {
namespace {

using goods::warehouse;

Table goods_table() { return Table(warehouse.goods_table_path, warehouse.table_password); }

goods::GoodsRecord stored_goods(const QString& number) {
  Table t = goods_table();
  t.first();
  if (!t.find(eq(goods::kFieldGoodsNumber, number))) return {};
  return goods::read_goods_record(t);
}

std::string digest_of(const goods::GoodsRecord& r) {
  QCryptographicHash h(QCryptographicHash::Sha1);
  for (const QString& text : {r.name, r.quick_code, r.total_quantity, r.price, r.row_col, r.extension_flags}) {
    h.addData(text.toUtf8());
    h.addData(QByteArrayView("\x1f", 1));
  }
  for (const goods::WarehouseStock& w : r.stock) h.addData((w.quantity + w.amount).toUtf8());
  return h.result().toHex().toStdString();
}

// A cell of a warehouse's quantity matrix and of the totals moved by `step`.
void post_stock(const QString& number, const QString& field, int row, int column, long long step) {
  Table t = goods_table();
  t.first();
  RC_ASSERT(t.find(eq(goods::kFieldGoodsNumber, number)));
  for (const QString& f : {field, goods::kFieldTotalQuantity}) {
    MatrixText m = MatrixText::parse(t.text(f));
    m.set_cell(row, column, platform::text::to_text(m.number(row, column) + static_cast<double>(step)));
    goods::recompute_matrix_totals(&m);
    RC_ASSERT(t.set(f, m.text()));
  }
}

// The goods as it was when the test began.
void put_back(const goods::GoodsRecord& start) {
  Table t = goods_table();
  t.first();
  RC_ASSERT(t.find(eq(goods::kFieldGoodsNumber, start.number)));
  RC_ASSERT(goods::rewrite_goods_record(t, start));
}

void set_goods_field(const QString& number, const QString& field, const QVariant& value) {
  Table t = goods_table();
  t.first();
  RC_ASSERT(t.find(eq(goods::kFieldGoodsNumber, number)));
  RC_ASSERT(t.set(field, value));
}

// The goods editor "商品基本属性" on 21102, opened from its own browser of 男士服装
// (the row reached with the keys): its name and 助记码 typed, 修改 with the
// question and the outcome answered. Its stock is posted elsewhere.
class GoodsEditorInstance : public Instance {
 public:
  ~GoodsEditorInstance() override {
    if (browser_) browser_->force_close();
    QApplication::processEvents();
  }
  void open() override {
    browser_ = new goods::GoodsBrowserWindow;
    browser_->open_non_modal(nullptr);
    browser_->属性分类框->select(1);  // 服装\男士服装
    platform::ui::Grid* list = browser_->导航表;
    list->set_current_cell(goods::GoodsBrowserWindow::kFirstGoodsRow, 0);
    list->setFocus();
    for (int guard = 0; guard < list->row_count() && list->text(list->current_row(), 0) != u("21102"); ++guard) {
      QTest::keyClick(list, Qt::Key_Down);
    }
    RC_ASSERT(list->text(list->current_row(), 0) == u("21102"));
    browser_->open_goods_editor_from_browser();
    editor_ = browser_->editor();
    RC_ASSERT(editor_ != nullptr);
    RC_ASSERT(editor_->编号框->text() == u("21102"));
  }
  void edit(const std::string& field, const std::string& value) override {
    QLineEdit* box = field == "name" ? editor_->名称框 : editor_->快捷框;
    box->setFocus();
    box->selectAll();
    box->insert(q(value));  // as an input method puts Chinese text in
  }
  bool save(QString* message) override {
    platform::ui::DialogScript script;
    for (int i = 0; i < 4; ++i) script.press(platform::ui::MessageAnswer::kOk);
    editor_->工具条1->button(goods::GoodsEditorWindow::kModifyButton)->click();
    RC_ASSERT(!script.failed());
    RC_ASSERT(script.shown_texts().size() >= 2);
    const QString outcome = script.shown_texts().last();
    if (outcome == goods::kModifyDoneMessage) return true;
    *message = outcome;
    return false;
  }
  // 下一条 (上一条 from the browser's last row), and back with the other button.
  RowMoveOutcome move_row(MoveAnswer answer) override {
    platform::ui::Grid* list = browser_->导航表;
    const bool down = list->current_row() + 1 < list->row_count();
    const auto step = [this](bool forward) { QTest::mouseClick(forward ? editor_->按钮2 : editor_->按钮1, Qt::LeftButton); };
    const RowMoveOutcome out =
        answer_move(goods::kEditorTypingQuestion, answer, [&] { step(down); }, goods::kModifyDoneMessage);
    if (editor_->编号框->text() != u("21102")) {
      platform::ui::DialogScript script;
      step(!down);
      RC_ASSERT(script.shown_texts().isEmpty());
    }
    RC_ASSERT(editor_->编号框->text() == u("21102"));
    return out;
  }

 private:
  QPointer<goods::GoodsBrowserWindow> browser_;
  goods::GoodsEditorWindow* editor_ = nullptr;
};

// The stock matrix editor on 21101 in 401, opened from its own overview listing
// every goods (the row reached with the keys, 数量修改): two quantity cells and a
// label price typed, 保存 with its message answered.
class StockEditorInstance : public Instance {
 public:
  ~StockEditorInstance() override {
    if (overview_) overview_->force_close();
    QApplication::processEvents();
  }
  void open() override {
    overview_ = new goods::StockOverviewWindow;
    overview_->open_non_modal(nullptr);
    QTest::mouseClick(overview_->按钮4, Qt::LeftButton);
    platform::ui::Grid* list = overview_->库存总表;
    list->set_current_cell(goods::kStockHeaderRows, 0);
    list->setFocus();
    for (int guard = 0; guard < list->row_count() &&
                        list->text(list->current_row(), goods::kStockColumnNumber) != u("21101");
         ++guard) {
      QTest::keyClick(list, Qt::Key_Down);
    }
    RC_ASSERT(list->text(list->current_row(), goods::kStockColumnNumber) == u("21101"));
    QTest::mouseClick(overview_->按钮1, Qt::LeftButton);
    editor_ = overview_->findChild<goods::StockMatrixWindow*>();
    RC_ASSERT(editor_ != nullptr);
    RC_ASSERT(editor_->对应仓库->currentItem()->data(Qt::UserRole).toString() == u("401"));
  }
  void edit(const std::string& field, const std::string& value) override {
    platform::ui::Grid* grid = field == "price" ? editor_->价格编辑表 : editor_->数量编辑表;
    const int row = field == "blue" ? 2 : 1;
    type_into_cell(grid, row, 1, value);
  }
  bool save(QString* message) override {
    platform::ui::DialogScript script;
    script.press(platform::ui::MessageAnswer::kOk);
    editor_->保存按钮->trigger();
    RC_ASSERT(!script.failed());
    RC_ASSERT(!script.shown_texts().isEmpty());
    const QString outcome = script.shown_texts().last();
    if (outcome == goods::kStockSaveDoneMessage) return true;
    *message = outcome;
    return false;
  }
  // Leaves 21101 in 401 with the typing pending, by turns: Down in 对应仓库 (Up
  // back), 下一条 clicked (上一条 back), the title bar's close (opened again).
  RowMoveOutcome move_row(MoveAnswer answer) override {
    const QString& question = goods::kStockTypingQuestion;
    const QString& done = goods::kStockSaveDoneMessage;
    switch (moves_++ % 3) {
      case 0: {
        QListWidget* list = editor_->对应仓库;
        return move_off_list_row(list, list->currentRow(), question, answer, done);
      }
      case 1: {
        const auto click = [this](QAction* action) {
          QTest::mouseClick(editor_->工具条2->widgetForAction(action), Qt::LeftButton);
        };
        const RowMoveOutcome out = answer_move(question, answer, [&] { click(editor_->下一条按钮); }, done);
        if (editor_->商品编号框->text() != u("21101")) {
          platform::ui::DialogScript script;
          click(editor_->上一条按钮);
          RC_ASSERT(script.shown_texts().isEmpty());
        }
        RC_ASSERT(editor_->商品编号框->text() == u("21101"));
        return out;
      }
      default: {
        const QPointer<goods::StockMatrixWindow> shown(editor_);
        const RowMoveOutcome out = answer_move(question, answer, [&] { editor_->close(); }, done);
        if (!shown || !shown->isVisible()) {
          if (overview_) overview_->force_close();
          QApplication::processEvents();
          open();
        }
        return out;
      }
    }
  }

 private:
  QPointer<goods::StockOverviewWindow> overview_;
  goods::StockMatrixWindow* editor_ = nullptr;
  int moves_ = 0;
};

WindowKind goods_editor_kind() {
  WindowKind k;
  k.name = "商品基本属性";
  k.window = "goods::GoodsEditorWindow";
  k.moves_rows = true;
  k.asks_when_typed_back = false;
  k.rereads_on_move = true;
  k.fields = {{"name", true, false, {"西装甲", "西装乙", "西装丙"}, {}},
              {"quick", true, false, {"XZ", "XZA", "XZB"}, {}},
              {"stock", false, true, {}, {"-1", "2"}}};
  const goods::GoodsRecord start = stored_goods(u("21102"));
  k.reset = [start] { put_back(start); };
  k.make = [] { return std::make_unique<GoodsEditorInstance>(); };
  k.read = [] {
    const goods::GoodsRecord r = stored_goods(u("21102"));
    return Fields{{"name", s(r.name)},
                  {"quick", s(r.quick_code)},
                  {"stock", s(MatrixText::parse(r.stock.value(0).quantity).cell(1, 1))}};
  };
  k.others = [] { return digest_of(stored_goods(u("21101"))); };
  k.other_write = [](const std::string& field, const std::string& value) {
    if (field == "stock") {
      post_stock(u("21102"), u("K401数量"), 1, 1, as_count(value));
    } else {
      set_goods_field(u("21102"), field == "name" ? goods::kFieldGoodsName : goods::kFieldQuickCode, q(value));
    }
  };
  return k;
}

WindowKind stock_editor_kind() {
  WindowKind k;
  k.name = "库存矩阵";
  k.window = "goods::StockMatrixWindow";
  // The cells take numbers as people type them (people_forms).
  k.fields = {{"white", true, true, {"0", "3", "5", "9", "1200"}, {"-1", "2"}},
              {"blue", true, true, {"1", "4", "7"}, {"-1", "2"}},
              {"price", true, false, {"88", "99.5", "1200"}, {}}};
  for (FieldKind& f : k.fields) f.typed_forms = forms_of(f.values, Entry::kNumberCell);
  // A label price typed in a form the cell keeps ("+88", "88.000") meets the save's
  // plain form only when a save follows it: the price and the saves drawn more often.
  k.fields[2].weight = 3;
  k.typing_weighted = true;
  // Another warehouse, another goods or the window closed with typing pending asks;
  // a cell typed back to its value (or typed in another form of it) is none.
  k.moves_rows = true;
  k.asks_when_typed_back = false;
  k.rereads_on_move = true;
  const goods::GoodsRecord start = stored_goods(u("21101"));
  k.reset = [start] { put_back(start); };
  k.make = [] { return std::make_unique<StockEditorInstance>(); };
  k.read = [] {
    const goods::GoodsRecord r = stored_goods(u("21101"));
    const MatrixText k401 = MatrixText::parse(r.stock.value(0).quantity);
    return Fields{{"white", s(k401.cell(1, 1))},
                  {"blue", s(k401.cell(2, 1))},
                  {"price", s(MatrixText::parse(r.price).cell(1, 1))}};
  };
  k.others = [] { return digest_of(stored_goods(u("21102"))); };
  // The other writer of the counts is a posting (a sale or a receipt); of the
  // price, another writer of the price matrix.
  k.other_write = [](const std::string& field, const std::string& value) {
    if (field == "price") {
      Table t = goods_table();
      t.first();
      RC_ASSERT(t.find(eq(goods::kFieldGoodsNumber, u("21101"))));
      MatrixText p = MatrixText::parse(t.text(goods::kFieldPrice));
      p.set_cell(1, 1, q(value));
      RC_ASSERT(t.set(goods::kFieldPrice, p.text()));
    } else {
      post_stock(u("21101"), u("K401数量"), field == "white" ? 1 : 2, 1, as_count(value));
    }
  };
  return k;
}

// ---- the wage window -----------------------------------------------------------


QString wage_sheet_file() {
  return platform::files::resolve_path(wages::month_sheet_path(g_wage_files, u("管理人员"), 2026, 5));
}

// The wage window on 管理人员's 2026年5月, moved there with the keys (a saved month
// through 工资编辑); the first pay column of 张敏 and 王芳 typed.
class WageWindowInstance : public Instance {
 public:
  void open() override {
    window_ = std::make_unique<wages::WageWindow>(g_wage_files, u("澜禾服饰"), u("李会计"));
    window_->resize(900, 600);
    window_->show();
    QApplication::processEvents();
    window_->编辑框1->setText(u("2026"));
    window_->编辑框2->setText(u("5"));
    QTest::keyClick(window_->结构列表框, Qt::Key_Home);
    window_->open_month_sheet();
    // A saved month opens read-only: 工资编辑 first, as the window asks.
    if (!window_->editable()) window_->restructure_sheet();
  }
  void edit(const std::string& field, const std::string& value) override {
    platform::ui::Grid* grid = window_->current_sheet();
    for (int r = 0; r < grid->row_count(); ++r) {
      if (grid->text(r, 0) != q(field)) continue;
      grid->set_current_cell(r, 1);
      RC_ASSERT(grid->open_editor(r, 1));
      auto* editor = qobject_cast<QLineEdit*>(grid->active_editor());
      RC_ASSERT(editor != nullptr);
      // Typed key by key over what the cell shows, as people type.
      editor->selectAll();
      QTest::keyClick(editor, Qt::Key_Delete);
      type_keys(editor, q(value));
      grid->finish_edit(true);
    }
  }
  bool save(QString* message) override {
    platform::ui::DialogScript script;
    script.press(platform::ui::MessageAnswer::kOk).press(platform::ui::MessageAnswer::kOk);
    window_->save_month_sheet();
    RC_ASSERT(!script.failed());
    RC_ASSERT(!script.shown_texts().isEmpty());
    const QString outcome = script.shown_texts().last();
    if (outcome == wages::kWageSavedMessage) {
      expect_paid_as_shown();
      return true;
    }
    *message = outcome;
    return false;
  }
  // Another structure chosen in the list with the keys and 管理人员 again: the month
  // opens anew (a saved month read-only, so 工资编辑 again). 保存 is the window's
  // 保存 with its question.
  RowMoveOutcome move_row(MoveAnswer answer) override {
    platform::ui::List* list = window_->结构列表框;
    const RowMoveOutcome out = move_off_list_row(list, list->currentRow(),
                                                 platform::ui::pending_typing_question(u("工资表")), answer,
                                                 wages::kWageSavedMessage);
    if (!window_->editable()) window_->restructure_sheet();
    return out;
  }

 private:
  // What a save stored pays each member as the sheet shows the amounts, whatever
  // their form (an older sheet's "1,800" is 1800, not 1): the member's net in the
  // sheet saved is its pay less its deductions as shown, and the wage record
  // booked for the month is that net.
  static void expect_paid_as_shown() {
    platform::ui::Grid grid;
    RC_ASSERT(grid.load_from_file(wage_sheet_file()));
    QVector<QStringList> cells;
    for (int r = 0; r < grid.row_count(); ++r) {
      QStringList row;
      for (int c = 0; c < grid.column_count(); ++c) row << grid.text(r, c);
      cells << row;
    }
    const wages::WageSheet sheet = wages::sheet_from_texts(cells);
    const auto shown = [](const QString& cell) {
      return platform::text::to_number(platform::text::plain_number_text(cell));
    };
    std::map<QString, double> booked;
    Table records(g_wage_files.records, g_wage_files.password);
    RC_ASSERT(records.for_each(eq(wages::kYearField, 2026) && eq(wages::kMonthField, 5),
                               [&booked](const platform::db::Record& r) {
                                 booked[r.text(wages::kMemberNameField)] = r.number(wages::kWageAmountField);
                                 return true;
                               }));
    for (int r = wages::kSheetHeaderRows; r < sheet.total_row(); ++r) {
      double net = 0;
      for (int c = 1; c <= sheet.pay; ++c) net += shown(sheet.text(r, c));
      for (int c = sheet.pay + 1; c <= sheet.pay + sheet.deductions; ++c) net -= shown(sheet.text(r, c));
      RC_ASSERT(platform::text::num_equal(shown(sheet.text(r, sheet.net_column())), net));
      RC_ASSERT(booked.count(sheet.text(r, 0)) == 1u);
      RC_ASSERT(platform::text::num_equal(booked[sheet.text(r, 0)], net));
    }
  }

  std::unique_ptr<wages::WageWindow> window_;
};

std::string wage_cell(platform::ui::Grid& grid, const QString& name) {
  for (int r = 0; r < grid.row_count(); ++r) {
    if (grid.text(r, 0) == name) return s(grid.text(r, 1));
  }
  return "<no row>";
}

WindowKind wage_window_kind() {
  WindowKind k;
  k.name = "澜禾工资管理";
  k.window = "wages::WageWindow";
  k.fields = {{"张敏", true, false, {"1000", "1500", "2000"}, {}}, {"王芳", true, false, {"800", "900"}, {}}};
  // Amounts as people type them: a group separator, blanks.
  k.fields[0].typed_forms = {{"1,000", "1000"}, {" 2000 ", "2000"}};
  k.fields[1].typed_forms = {{"８００", "800"}};
  // Amounts an older sheet holds: a fraction, three decimals, a group separator,
  // full-width digits. Another save keeps them, and pays them as they show.
  k.fields[1].stored_forms = {"900.5", "899.125", "1,800", "８５０"};
  k.reset = [] {
    QFile::remove(wage_sheet_file());
    Table records(g_wage_files.records, g_wage_files.password);
    RC_ASSERT(records.remove(eq(wages::kYearField, 2026)));
  };
  k.make = [] { return std::make_unique<WageWindowInstance>(); };
  k.read = [] {
    platform::ui::Grid grid;
    if (!QFile::exists(wage_sheet_file())) return Fields{{"张敏", ""}, {"王芳", ""}};
    RC_ASSERT(grid.load_from_file(wage_sheet_file()));
    return Fields{{"张敏", wage_cell(grid, u("张敏"))}, {"王芳", wage_cell(grid, u("王芳"))}};
  };
  k.others = [] {
    Table records(g_wage_files.records, g_wage_files.password);
    QCryptographicHash h(QCryptographicHash::Sha1);
    RC_ASSERT(records.for_each(!eq(wages::kYearField, 2026), [&h](const platform::db::Record& r) {
      h.addData((r.text(wages::kMemberNameField) + r.text(wages::kWageAmountField)).toUtf8());
      return true;
    }));
    return h.result().toHex().toStdString();
  };
  // Another wage window, opened, typed and saved in one go; an amount of an odd
  // form as an older sheet file holds it.
  k.other_write = [](const std::string& field, const std::string& value) {
    if (value == "900.5" || value == "899.125" || value == "1,800" || value == "８５０") {
      if (!QFile::exists(wage_sheet_file())) {
        WageWindowInstance first;
        first.open();
        QString message;
        RC_ASSERT(first.save(&message));
      }
      platform::ui::Grid grid;
      RC_ASSERT(grid.load_from_file(wage_sheet_file()));
      for (int r = 0; r < grid.row_count(); ++r) {
        if (grid.text(r, 0) == q(field)) grid.set_text(r, 1, q(value));
      }
      RC_ASSERT(grid.save_to_file(wage_sheet_file()));
      return;
    }
    WageWindowInstance other;
    other.open();
    other.edit(field, value);
    QString message;
    RC_ASSERT(other.save(&message));
  };
  return k;
}

// The amounts typed and another structure chosen and back, the question on the
// typing answered: the sheet is opened anew from what is stored.
WindowKind wage_window_rows_kind() {
  add_second_wage_structure();
  WindowKind k = wage_window_kind();
  k.name = "澜禾工资管理 换行";
  k.moves_rows = true;
  k.rereads_on_move = true;
  return k;
}

// ---- partners --------------------------------------------------------------------




const QString kCustomer = u("王丽华");

QString customer_field_of(const std::string& field) {
  if (field == "phone") return cf::kPhone;
  if (field == "address") return cf::kAddress;
  if (field == "note") return cf::kNote;
  return cf::kPoints;
}

// The customer editor "客户资料编辑" on 王丽华, opened from its own customer list
// (the row reached with the keys): 联系电话, 联系地址 and 备注 typed, 修改 with its
// messages answered. Its points are moved elsewhere (a sale), its fields by
// another editor.
class CustomerEditorInstance : public Instance {
 public:
  ~CustomerEditorInstance() override {
    if (list_) list_->force_close();
    QApplication::processEvents();
  }
  void open() override {
    list_ = new partners::CustomerListWindow;
    list_->open_non_modal(nullptr);
    platform::ui::Grid* grid = list_->客户高级表;
    grid->set_current_cell(1, 0);
    grid->setFocus();
    for (int guard = 0; guard < grid->row_count() && grid->text(grid->current_row(), 1) != kCustomer; ++guard) {
      QTest::keyClick(grid, Qt::Key_Down);
    }
    RC_ASSERT(grid->text(grid->current_row(), 1) == kCustomer);
    list_->open_editor(false);
    editor_ = list_->editor();
    RC_ASSERT(editor_ != nullptr);
    RC_ASSERT(editor_->名称编辑框->text() == kCustomer);
  }
  void edit(const std::string& field, const std::string& value) override {
    QLineEdit* box = field == "phone" ? editor_->电话编辑框 : field == "address" ? editor_->地址编辑框 : editor_->备注编辑框;
    box->setFocus();
    box->selectAll();
    box->insert(q(value));
  }
  bool save(QString* message) override {
    platform::ui::DialogScript script;
    for (int i = 0; i < 3; ++i) script.press(platform::ui::MessageAnswer::kOk);
    editor_->工具条1->button(partners::CustomerEditorWindow::kModifyButton)->click();
    RC_ASSERT(!script.failed());
    if (script.shown_texts().isEmpty()) return true;
    *message = script.shown_texts().join(u("；"));
    return false;
  }

 private:
  QPointer<partners::CustomerListWindow> list_;
  partners::CustomerEditorWindow* editor_ = nullptr;
};

WindowKind customer_editor_kind() {
  WindowKind k;
  k.name = "客户资料编辑";
  k.window = "partners::CustomerEditorWindow";
  k.fields = {{"phone", true, false, {"0571-1111", "0571-2222", "0571-3333"}, {}},
              {"address", true, false, {"杭州", "宁波"}, {}},
              {"note", true, false, {"老客户", "新客户"}, {}},
              {"points", false, true, {}, {"5", "-2"}}};
  k.read = [] {
    Table t = customer_table();
    t.first();
    RC_ASSERT(t.find(eq(cf::kName, kCustomer)));
    Fields out;
    for (const char* field : {"phone", "address", "note", "points"}) out[field] = s(t.text(customer_field_of(field)));
    return out;
  };
  const Fields start = k.read();
  k.reset = [start] {
    Table t = customer_table();
    t.first();
    RC_ASSERT(t.find(eq(cf::kName, kCustomer)));
    for (const auto& [field, value] : start) {
      const QString name = customer_field_of(field);
      RC_ASSERT(t.set(name, field == "points" ? QVariant(as_count(value)) : QVariant(q(value))));
    }
  };
  k.make = [] { return std::make_unique<CustomerEditorInstance>(); };
  k.others = [] {
    Table t = customer_table();
    return table_digest(t, [&t] { return t.text(cf::kName) == kCustomer; });
  };
  k.other_write = [](const std::string& field, const std::string& value) {
    Table t = customer_table();
    t.first();
    RC_ASSERT(t.find(eq(cf::kName, kCustomer)));
    if (field == "points") {
      RC_ASSERT(t.set(cf::kPoints, QVariant(as_count(s(t.text(cf::kPoints))) + as_count(value))));
    } else {
      RC_ASSERT(t.set(customer_field_of(field), q(value)));
    }
  };
  return k;
}

// The customer the list deletes: one the books hold nothing for, found by number
// (another window may rename it).
const QString kListedNumber = u("800008");
const QStringList kListedNames = {u("李秀英"), u("李秀英甲")};

bool find_listed(Table& t) {
  t.first();
  return t.find(eq(cf::kNumber, platform::text::to_number(kListedNumber))) && !t.eof();
}

Fields listed_customer() {
  Table t = customer_table();
  if (!find_listed(t)) return {};
  return {{"name", s(t.text(cf::kName))}, {"phone", s(t.text(cf::kPhone))}, {"points", s(t.text(cf::kPoints))}};
}

// The customer entered again as `values` (every field) with its sub-account, in
// place of whatever record and sub-account it has now.
void enter_listed_again(const QVariantList& values) {
  const partners::CustomerTables tables = partners::customer_tables();
  {
    Table t = customer_table();
    RC_ASSERT(t.remove(eq(cf::kNumber, platform::text::to_number(kListedNumber))));
    RC_ASSERT(t.append(values));
  }
  for (const QString& name : kListedNames)
    RC_ASSERT(partners::delete_partner_sub_account(tables.subject_table, tables.password,
                                                   partners::PartnerKind::kCustomer, name)
                  .ok);
  RC_ASSERT(partners::add_partner_sub_account(tables.subject_table, tables.password, partners::PartnerKind::kCustomer,
                                              values.value(1).toString())
                .ok);
}

// A window listing partners, its current row moved with the keys to the partner
// numbered `number` (column 0), 删除 clicked with its message answered. A window
// opened while the partner is gone shows no row of it.
struct PartnerList {
  std::function<platform::ui::FormWindow*()> make;  // the window, not opened yet
  std::function<platform::ui::Grid*(platform::ui::FormWindow*)> grid;
  std::function<void(platform::ui::FormWindow*)> click_delete;
  QString number;
};

class PartnerListInstance : public Instance {
 public:
  explicit PartnerListInstance(PartnerList list) : list_(std::move(list)) {}
  ~PartnerListInstance() override {
    if (window_) window_->force_close();
    QApplication::processEvents();
  }
  void open() override {
    window_ = list_.make();
    window_->open_non_modal(nullptr);
    shown_ = row_of_partner() > 0;
    if (shown_) key_to_row(grid(), list_.number, 0);
  }
  void edit(const std::string&, const std::string&) override { RC_FAIL("the list types nothing"); }
  bool save(QString*) override {
    RC_FAIL("the list saves nothing");
    return false;
  }
  bool remove(QString* message) override {
    platform::ui::Grid* grid = this->grid();
    RC_ASSERT(shown_);
    RC_ASSERT(grid->text(grid->current_row(), 0) == list_.number);
    const int rows = grid->row_count();
    platform::ui::DialogScript script;
    for (int i = 0; i < 3; ++i) script.press(platform::ui::MessageAnswer::kOk);
    list_.click_delete(window_);
    if (!outcome(script, QString(), message)) {
      RC_ASSERT(grid->row_count() == rows);
      RC_ASSERT(grid->text(grid->current_row(), 0) == list_.number);
      return false;
    }
    RC_ASSERT(grid->row_count() == rows - 1);
    RC_ASSERT(row_of_partner() == 0);
    shown_ = false;
    return true;
  }

 private:
  platform::ui::Grid* grid() const { return list_.grid(window_); }
  int row_of_partner() const {
    for (int row = 1; row < grid()->row_count(); ++row)
      if (grid()->text(row, 0) == list_.number) return row;
    return 0;
  }
  PartnerList list_;
  QPointer<platform::ui::FormWindow> window_;
  bool shown_ = false;
};

// The list's one write is the delete of the customer its row shows. Elsewhere a
// customer editor renames the customer or changes its phone, a sale moves its
// points, another list deletes it, and it is entered again as it began.
WindowKind customer_list_kind() {
  WindowKind k;
  k.name = "公司客户信息";
  k.window = "partners::CustomerListWindow";
  k.deletes = true;
  k.fields = {{"name", false, false, {s(kListedNames[0]), s(kListedNames[1])}, {}},
              {"phone", false, false, {"0571-1111", "0571-2222"}, {}},
              {"points", false, true, {}, {"5", "-2"}}};
  QVariantList start;
  {
    Table t = customer_table();
    RC_ASSERT(find_listed(t));
    RC_ASSERT(t.text(cf::kName) == kListedNames[0]);
    for (int i = 1; i <= t.field_count(); ++i) start << t.value(i);
  }
  k.reset = [start] { enter_listed_again(start); };
  k.make = [] {
    return std::make_unique<PartnerListInstance>(PartnerList{
        [] { return new partners::CustomerListWindow; },
        [](platform::ui::FormWindow* w) { return static_cast<partners::CustomerListWindow*>(w)->客户高级表; },
        [](platform::ui::FormWindow* w) {
          static_cast<partners::CustomerListWindow*>(w)->客户工具条->button(partners::CustomerListWindow::kDeleteButton)->click();
        },
        kListedNumber});
  };
  k.read = listed_customer;
  k.others = [] {
    Table t = customer_table();
    const QString subjects = partners::customer_tables().subject_table;
    Table slkm(subjects, partners::customers.table_password);
    return table_digest(t, [&t] { return platform::text::num_equal(t.number(cf::kNumber),
                                                                    platform::text::to_number(kListedNumber)); }) +
           table_digest(slkm, [&slkm] {
             return slkm.text(u("总账科目")) == u("应收账款") && kListedNames.contains(slkm.text(u("明细科目")));
           });
  };
  k.other_write = [start](const std::string& field, const std::string& value) {
    const partners::CustomerTables tables = partners::customer_tables();
    if (field == kEnterAgain) {
      enter_listed_again(start);
      return;
    }
    const std::optional<QStringList> row =
        partners::read_customer_row(tables.customer_table, tables.password, kListedNumber);
    RC_ASSERT(row.has_value());
    const partners::CustomerForm loaded = partners::customer_form_from_row(*row);
    if (field == kDeleteRecord) {
      RC_ASSERT(partners::delete_customer(tables, {loaded.number, loaded.name}).ok);
    } else if (field == "points") {
      Table t = customer_table();
      RC_ASSERT(find_listed(t));
      RC_ASSERT(t.set(cf::kPoints, QVariant(as_count(s(t.text(cf::kPoints))) + as_count(value))));
    } else {
      partners::CustomerForm typed = loaded;
      QString& box = field == "name" ? typed.name : typed.phone;
      if (box == q(value)) return;  // as stored already
      box = q(value);
      RC_ASSERT(partners::modify_customer(tables, {loaded.number, loaded.name}, typed, loaded).ok);
    }
  };
  return k;
}

// A supplier or another debtor, by name, in its table: text fields typed in the
// window, 上次余额 moved by postings.
struct PartnerRecord {
  std::function<QString()> table;
  QString name;
  std::map<std::string, QString> fields;  // property field -> table field
  std::string balance = "balance";

  Table open() const { return Table(table(), partners::customers.table_password); }
  Fields read() const {
    Table t = open();
    t.first();
    RC_ASSERT(t.find(eq(partners::partner_field::kName, name)));
    Fields out;
    for (const auto& [field, stored] : fields) out[field] = s(t.text(stored));
    return out;
  }
  void write(const std::string& field, const std::string& value) const {
    Table t = open();
    t.first();
    RC_ASSERT(t.find(eq(partners::partner_field::kName, name)));
    const QString stored = fields.at(field);
    if (field == balance) {
      RC_ASSERT(t.set(stored, QVariant(as_count(s(t.text(stored))) + as_count(value))));
    } else {
      RC_ASSERT(t.set(stored, q(value)));
    }
  }
  void put(const Fields& start) const {
    Table t = open();
    t.first();
    RC_ASSERT(t.find(eq(partners::partner_field::kName, name)));
    for (const auto& [field, value] : start) {
      RC_ASSERT(t.set(fields.at(field), field == balance ? QVariant(as_count(value)) : QVariant(q(value))));
    }
  }
  std::string others() const {
    Table t = open();
    return table_digest(t, [&t, this] { return t.text(partners::partner_field::kName) == name; });
  }
};


PartnerRecord supplier_record() {
  namespace sf = partners::supplier_field;
  return {[] { return partners::supplier_tables().partner_table; },
          u("杭州四季青女装批发行"),
          {{"contact", sf::kContact}, {"phone", sf::kPhone}, {"address", sf::kAddress}, {"balance", sf::kBalance}}};
}

// The supplier page of "供应商管理" on 杭州四季青女装批发行 (the row reached with the
// keys): 联系人, 联系电话 and 单位地址 typed, 修改 with its messages answered.
class SupplierInstance : public Instance {
 public:
  ~SupplierInstance() override {
    if (hub_) hub_->force_close();
    QApplication::processEvents();
  }
  void open() override {
    hub_ = new partners::SupplierHubWindow;
    hub_->open_non_modal(nullptr);
    key_to_row(hub_->供应高级表, supplier_record().name);
    RC_ASSERT(hub_->名称编辑框11->text() == supplier_record().name);
  }
  void edit(const std::string& field, const std::string& value) override {
    type_into(field == "contact" ? hub_->人编辑框11 : field == "phone" ? hub_->电话编辑框11 : hub_->地址编辑框11, value);
  }
  bool save(QString* message) override {
    platform::ui::DialogScript script;
    for (int i = 0; i < 3; ++i) script.press(platform::ui::MessageAnswer::kOk);
    hub_->供应工具条1->button(partners::SupplierHubWindow::kModifyButton)->click();
    return outcome(script, QString(), message);
  }
  RowMoveOutcome move_row(MoveAnswer answer) override {
    const RowMoveOutcome out = move_off_row(hub_->供应高级表, hub_->供应高级表->current_row(),
                                            partners::save_typing_question(partners::kSupplierHubTitle), answer);
    RC_ASSERT(hub_->名称编辑框11->text() == supplier_record().name);
    return out;
  }

 private:
  QPointer<partners::SupplierHubWindow> hub_;
};

WindowKind supplier_kind() {
  WindowKind k;
  k.name = "供应商管理";
  k.window = "partners::SupplierHubWindow";
  k.moves_rows = true;
  k.fields = {{"contact", true, false, {"张三", "李四"}, {}},
              {"phone", true, false, {"0571-1111", "0571-2222", "0571-3333"}, {}},
              {"address", true, false, {"杭州", "宁波"}, {}},
              {"balance", false, true, {}, {"100", "-30"}}};
  const PartnerRecord record = supplier_record();
  const Fields start = record.read();
  k.reset = [record, start] { record.put(start); };
  k.make = [] { return std::make_unique<SupplierInstance>(); };
  k.read = [record] { return record.read(); };
  k.others = [record] { return record.others(); };
  k.other_write = [record](const std::string& field, const std::string& value) { record.write(field, value); };
  return k;
}

PartnerRecord debtor_record() {
  namespace rf = partners::receivable_field;
  PartnerRecord record{[] { return partners::receivable_tables().partner_table; },
                       QString(),
                       {{"phone", rf::kPhone}, {"shortcut", rf::kShortcut}, {"balance", rf::kBalance}}};
  Table t = record.open();
  t.first();
  record.name = t.text(rf::kName);
  return record;
}

// "其他应收管理" on its first debtor (the row reached with the keys): 联系电话 and
// 快捷码 typed, 修改 with its messages answered.
class DebtorInstance : public Instance {
 public:
  ~DebtorInstance() override {
    if (window_) window_->force_close();
    QApplication::processEvents();
  }
  void open() override {
    window_ = new partners::OtherReceivablesWindow;
    window_->open_non_modal(nullptr);
    key_to_row(window_->应收高级表, debtor_record().name);
    RC_ASSERT(window_->名称编辑框11->text() == debtor_record().name);
  }
  void edit(const std::string& field, const std::string& value) override {
    type_into(field == "phone" ? window_->电话编辑框11 : window_->快捷编辑框11, value);
  }
  bool save(QString* message) override {
    platform::ui::DialogScript script;
    for (int i = 0; i < 3; ++i) script.press(platform::ui::MessageAnswer::kOk);
    window_->应收修改按钮->click();
    return outcome(script, QString(), message);
  }
  RowMoveOutcome move_row(MoveAnswer answer) override {
    const RowMoveOutcome out = move_off_row(window_->应收高级表, window_->应收高级表->current_row(),
                                            partners::save_typing_question(partners::kReceivablesTitle), answer);
    RC_ASSERT(window_->名称编辑框11->text() == debtor_record().name);
    return out;
  }

 private:
  QPointer<partners::OtherReceivablesWindow> window_;
};

WindowKind debtor_kind() {
  WindowKind k;
  k.name = "其他应收管理";
  k.window = "partners::OtherReceivablesWindow";
  k.moves_rows = true;
  {
    // A second debtor, for the list to move to.
    Table t(partners::receivable_tables().partner_table, partners::customers.table_password);
    if (t.count() < 2)
      RC_ASSERT(partners::add_receivable(partners::receivable_tables(), {u("700002"), u("押金"), QString(), u("YJ"), u("0")}).ok);
  }
  k.fields = {{"phone", true, false, {"0571-1111", "0571-2222", "0571-3333"}, {}},
              {"shortcut", true, false, {"QT", "QTA"}, {}},
              {"balance", false, true, {}, {"100", "-30"}}};
  const PartnerRecord record = debtor_record();
  const Fields start = record.read();
  k.reset = [record, start] { record.put(start); };
  k.make = [] { return std::make_unique<DebtorInstance>(); };
  k.read = [record] { return record.read(); };
  k.others = [record] { return record.others(); };
  k.other_write = [record](const std::string& field, const std::string& value) { record.write(field, value); };
  return k;
}

// A supplier or debtor a window's list deletes: one the books hold nothing for,
// found by number (another window may rename it). Elsewhere its text fields are
// changed through the records' modify as another window's 修改 would, its balance
// by a posting; it is deleted, and entered again as it began.
struct ListedPartner {
  partners::PartnerKind kind;
  std::function<partners::PartnerTables()> tables;
  QString number;
  QStringList names;                      // as it began, and as another window renames it
  std::map<std::string, QString> fields;  // property field -> table field
  // Another window's 修改 of the partner `key`, `value` typed into `field`.
  std::function<void(const partners::PartnerKey& key, const std::string& field, const QString& value)> modify;
  std::function<partners::PartnerOutcome(const partners::PartnerKey& key)> remove;

  Table open() const { return Table(tables().partner_table, partners::customers.table_password); }
  bool find(Table& t) const {
    t.first();
    return t.find(eq(partners::partner_field::kNumber, platform::text::to_number(number))) && !t.eof();
  }
  partners::PartnerKey key() const {
    Table t = open();
    RC_ASSERT(find(t));
    return {t.text(partners::partner_field::kNumber), t.text(partners::partner_field::kName)};
  }
  Fields read() const {
    Table t = open();
    if (!find(t)) return {};
    Fields out;
    for (const auto& [field, stored] : fields) out[field] = s(t.text(stored));
    return out;
  }
  QVariantList values() const {
    Table t = open();
    RC_ASSERT(find(t));
    QVariantList all;
    for (int i = 1; i <= t.field_count(); ++i) all << t.value(i);
    return all;
  }
  // The partner entered again as `values` (every field) with its sub-account, in
  // place of whatever record and sub-account it has now.
  void enter_again(const QVariantList& values) const {
    const partners::PartnerTables books = tables();
    {
      Table t = open();
      RC_ASSERT(t.remove(eq(partners::partner_field::kNumber, platform::text::to_number(number))));
      RC_ASSERT(t.append(values));
    }
    for (const QString& name : names)
      RC_ASSERT(partners::delete_partner_sub_account(books.subject_table, books.password, kind, name).ok);
    RC_ASSERT(partners::add_partner_sub_account(books.subject_table, books.password, kind, values.value(1).toString())
                  .ok);
  }
  void write(const std::string& field, const std::string& value) const {
    if (field == kDeleteRecord) {
      RC_ASSERT(remove(key()).ok);
    } else if (field == "balance") {
      Table t = open();
      RC_ASSERT(find(t));
      const QString balance = fields.at(field);
      RC_ASSERT(t.set(balance, QVariant(as_count(s(t.text(balance))) + as_count(value))));
    } else {
      modify(key(), field, q(value));
    }
  }
  std::string others() const {
    Table t = open();
    const partners::PartnerTables books = tables();
    Table slkm(books.subject_table, books.password);
    const QString subject = partners::partner_subject(kind);
    return table_digest(t, [&] {
             return platform::text::num_equal(t.number(partners::partner_field::kNumber),
                                              platform::text::to_number(number));
           }) +
           table_digest(slkm, [&] {
             return slkm.text(u("总账科目")) == subject && names.contains(slkm.text(u("明细科目")));
           });
  }
};

// The window's one write is the delete of the partner its row shows.
WindowKind partner_delete_kind(const std::string& name, const std::string& window, const ListedPartner& partner,
                               std::vector<FieldKind> fields, PartnerList list) {
  WindowKind k;
  k.name = name;
  k.window = window;
  k.deletes = true;
  k.fields = std::move(fields);
  const QVariantList start = partner.values();
  RC_ASSERT(start.value(1).toString() == partner.names[0]);
  k.reset = [partner, start] { partner.enter_again(start); };
  k.make = [list] { return std::make_unique<PartnerListInstance>(list); };
  k.read = [partner] { return partner.read(); };
  k.others = [partner] { return partner.others(); };
  k.other_write = [partner, start](const std::string& field, const std::string& value) {
    if (field == kEnterAgain) {
      partner.enter_again(start);
    } else {
      partner.write(field, value);
    }
  };
  return k;
}

// "供应商管理" deleting 温州鹿城鞋业有限公司; elsewhere another hub renames it or
// changes its phone or address.
WindowKind supplier_delete_kind() {
  namespace sf = partners::supplier_field;
  const QStringList names = {u("温州鹿城鞋业有限公司"), u("温州鹿城鞋业")};
  ListedPartner partner{partners::PartnerKind::kSupplier,
                        [] { return partners::supplier_tables(); },
                        u("900003"),
                        names,
                        {{"name", sf::kName}, {"phone", sf::kPhone}, {"address", sf::kAddress}, {"balance", sf::kBalance}},
                        {},
                        [](const partners::PartnerKey& key) { return partners::delete_supplier(partners::supplier_tables(), key); }};
  partner.modify = [](const partners::PartnerKey& key, const std::string& field, const QString& value) {
    const partners::PartnerTables tables = partners::supplier_tables();
    const std::optional<partners::SupplierRow> row = partners::read_supplier(tables.partner_table, tables.password, key);
    RC_ASSERT(row.has_value());
    const QStringList& c = row->cells;
    const partners::SupplierForm shown{c[0], c[1], c[2], c[3], c[4], c[5], c[7], row->class_path};
    partners::SupplierForm typed = shown;
    (field == "name" ? typed.name : field == "phone" ? typed.phone : typed.address) = value;
    RC_ASSERT(partners::modify_supplier(tables, key, typed, std::nullopt, shown).ok);
  };
  return partner_delete_kind(
      "供应商管理 删除", "partners::SupplierHubWindow", partner,
      {{"name", false, false, {s(names[0]), s(names[1])}, {}},
       {"phone", false, false, {"0577-1111", "0577-2222"}, {}},
       {"address", false, false, {"温州", "鹿城"}, {}},
       {"balance", false, true, {}, {"100", "-30"}}},
      PartnerList{[] { return new partners::SupplierHubWindow; },
                  [](platform::ui::FormWindow* w) { return static_cast<partners::SupplierHubWindow*>(w)->供应高级表; },
                  [](platform::ui::FormWindow* w) {
                    static_cast<partners::SupplierHubWindow*>(w)
                        ->供应工具条1->button(partners::SupplierHubWindow::kDeleteButton)->click();
                  },
                  partner.number});
}

// "其他应收管理" deleting the debtor 押金 (entered for the case); elsewhere another
// window renames it or changes its phone or shortcut.
WindowKind debtor_delete_kind() {
  namespace rf = partners::receivable_field;
  const QStringList names = {u("押金"), u("押金甲")};
  {
    Table t(partners::receivable_tables().partner_table, partners::customers.table_password);
    if (t.count(eq(rf::kNumber, 700002)) == 0)
      RC_ASSERT(partners::add_receivable(partners::receivable_tables(), {u("700002"), names[0], QString(), u("YJ"), u("0")}).ok);
  }
  ListedPartner partner{partners::PartnerKind::kOtherDebtor,
                        [] { return partners::receivable_tables(); },
                        u("700002"),
                        names,
                        {{"name", rf::kName}, {"phone", rf::kPhone}, {"shortcut", rf::kShortcut}, {"balance", rf::kBalance}},
                        {},
                        [](const partners::PartnerKey& key) {
                          return partners::delete_receivable(partners::receivable_tables(), key);
                        }};
  partner.modify = [](const partners::PartnerKey& key, const std::string& field, const QString& value) {
    const partners::PartnerTables tables = partners::receivable_tables();
    const std::optional<QStringList> c = partners::read_receivable(tables.partner_table, tables.password, key);
    RC_ASSERT(c.has_value());
    const partners::ReceivableForm shown{(*c)[0], (*c)[1], (*c)[2], (*c)[3], (*c)[5]};
    partners::ReceivableForm typed = shown;
    (field == "name" ? typed.name : field == "phone" ? typed.phone : typed.shortcut) = value;
    RC_ASSERT(partners::modify_receivable(tables, key, typed, shown).ok);
  };
  return partner_delete_kind(
      "其他应收管理 删除", "partners::OtherReceivablesWindow", partner,
      {{"name", false, false, {s(names[0]), s(names[1])}, {}},
       {"phone", false, false, {"0571-1111", "0571-2222"}, {}},
       {"shortcut", false, false, {"YJ", "YJJ"}, {}},
       {"balance", false, true, {}, {"100", "-30"}}},
      PartnerList{[] { return new partners::OtherReceivablesWindow; },
                  [](platform::ui::FormWindow* w) { return static_cast<partners::OtherReceivablesWindow*>(w)->应收高级表; },
                  [](platform::ui::FormWindow* w) { static_cast<partners::OtherReceivablesWindow*>(w)->应收删除按钮->click(); },
                  partner.number});
}

// An amount typed so is pasted into its box whole, else typed key by key.
const QString kPasted = u("(pasted)");

// The card window "储值卡管理" on 王丽华's card (the row reached with the keys): an
// amount typed is booked through its 充值 window (确定, the outcome and the
// receipt question answered). A top-up adds its amount to the balance stored
// now; a checkout paying by card takes from it elsewhere.
class CardTopUpInstance : public Instance {
 public:
  ~CardTopUpInstance() override {
    if (window_) window_->force_close();
    QApplication::processEvents();
  }
  void open() override {
    const QString khk = partners::customers.customer_folder;
    const QStringList granted = {u("级别设置")};
    partners::CardWindowInputs inputs{card_tables(), khk + u("/fqsz.edb"), khk + u("/khjb.edb"), {u("yyy"), u("澜禾服饰")},
                                      {granted, QList<int>(granted.size(), 1)}};
    window_ = new partners::StoredValueCardWindow(inputs);
    window_->open_non_modal(nullptr);
    platform::ui::Grid* grid = window_->储值卡表;
    grid->set_current_cell(1, 0);
    grid->setFocus();
    for (int guard = 0; guard < grid->row_count() && grid->text(grid->current_row(), 2) != kCardHolder; ++guard) {
      QTest::keyClick(grid, Qt::Key_Down);
    }
    RC_ASSERT(grid->text(grid->current_row(), 2) == kCardHolder);
    amount_.clear();
  }
  void edit(const std::string&, const std::string& value) override { amount_ = q(value); }
  bool save(QString* message) override {
    if (amount_.isEmpty()) return true;  // nothing to book: the top-up window is not opened
    platform::ui::DialogScript script;
    QString holder;
    script.drive_modal_as<partners::CardTopUpWindow>([&](partners::CardTopUpWindow& top_up) {
      holder = top_up.充值卡人->text();
      type_form(top_up.编辑框5, s(amount_));
      top_up.按钮1->click();
    });
    script.press_on(partners::kTopUpDoneMessage, platform::ui::MessageAnswer::kOk)
        .press_on(partners::kPrintReceiptQuestion, platform::ui::MessageAnswer::kNo);
    window_->按钮2->click();
    RC_ASSERT(holder == kCardHolder);
    amount_.clear();
    RC_ASSERT(!script.failed());
    // The top-up window itself is the first dialog shown.
    if (script.shown_texts().mid(1) == QStringList{partners::kTopUpDoneMessage, partners::kPrintReceiptQuestion})
      return true;
    *message = script.shown_texts().join(u("；"));
    return false;
  }

 private:
  QPointer<partners::StoredValueCardWindow> window_;
  QString amount_;
};

WindowKind card_top_up_kind() {
  WindowKind k;
  k.name = "储值卡充值";
  k.window = "partners::CardTopUpWindow";
  FieldKind balance{"balance", true, true, {"50", "120"}, {"-20", "-35"}};
  balance.added = true;
  // Amounts as people type them: a separator, full-width digits, a blank, a third
  // decimal the box does not take, a pasted amount with a separator.
  balance.typed_forms = {{"1,200", "1200"}, {"１２０", "120"}, {" 50", "50"}, {"50.005", "50"},
                         {s(kPasted) + "1,200", "1200"}, {s(kPasted) + "５０", "50"}};
  k.fields = {balance};
  over_balance(k, card_balance());
  k.make = [] { return std::make_unique<CardTopUpInstance>(); };
  return k;
}

// ---- commission rates, partners' and goods' lists -------------------------------------

QString rates_table_path() { return core::commission_settings.commission_folder + u("/") + core::kCommissionRatesTable; }

// The rate cells of 21101 by area ("a1" the first).
int rate_area(const std::string& field) { return field == "a1" ? 0 : field == "a2" ? 1 : 2; }

// The goods 21101 is the rate table's first record; another window may renumber it
// (the goods editor rewrites its rate record in place), and it stays that goods.
const QStringList kRatedGoodsNumbers = {u("21101"), u("21191")};

Table rated_goods_record() {
  Table t(rates_table_path(), core::commission_settings.table_password);
  RC_ASSERT(t.first());
  RC_ASSERT(kRatedGoodsNumbers.contains(t.text(core::kRateGoodsNumberField)));
  return t;
}

Fields stored_rates_of_21101() {
  Table t = rated_goods_record();
  const QStringList rates = core::split_rate_list(t.text(core::kRateListField), 3);
  return Fields{{"a1", s(rates[0])}, {"a2", s(rates[1])}, {"a3", s(rates[2])},
                {"number", s(t.text(core::kRateGoodsNumberField))}};
}

// "按商品与区域制定提成比例" as the scheme window opens it: the rates of 21101 under
// its three areas typed into the grid (the cell edited with the keys), 保存 with
// its message answered. Another window's save of the rates moves them elsewhere.
class CommissionRatesInstance : public Instance {
 public:
  void open() override {
    window_ = std::make_unique<core::CommissionRatesWindow>();
    window_->show();
    QApplication::processEvents();
    RC_ASSERT(window_->area_names().size() == 3);
  }
  void edit(const std::string& field, const std::string& value) override {
    platform::ui::Grid* grid = window_->商品表;
    // The first row, under whatever number the goods had when the window read it.
    const int row = 2;
    RC_ASSERT(grid->row_count() > row);
    RC_ASSERT(kRatedGoodsNumbers.contains(grid->text(row, 1)));
    const int column = 3 + rate_area(field);
    type_into_cell(grid, row, column, value);
  }
  bool save(QString* message) override {
    platform::ui::DialogScript script;
    script.press(platform::ui::MessageAnswer::kOk);
    window_->超级按钮1->click();
    return outcome(script, u("保存成功！"), message);
  }

 private:
  std::unique_ptr<core::CommissionRatesWindow> window_;
};

// The sales areas' table, whose second area another window renames: the record
// and its place stay, so the rates under it are the same rates.
Table area_table() {
  return Table(core::commission_settings.customer_folder + u("/fqsz.edb"), core::commission_settings.table_password);
}

WindowKind commission_rates_kind() {
  WindowKind k;
  k.name = "按商品与区域制定提成比例";
  k.window = "core::CommissionRatesWindow";
  FieldKind a1{"a1", true, false, {"0.01", "0.02", "0.05"}, {}};
  FieldKind a2{"a2", true, false, {"0.03", "0.04"}, {}};
  FieldKind a3{"a3", true, false, {"0.06", "0.1"}, {}};
  // Rates as people type them: a cell takes any text, the save refuses one that is
  // no rate naming the goods and the area.
  for (FieldKind* f : {&a1, &a2, &a3}) f->typed_forms = forms_of(f->values, Entry::kTextCell);
  // The name of the second sales area, renamed elsewhere only.
  const std::string area = [] {
    Table t = area_table();
    RC_ASSERT(t.go(2));
    return s(t.text(2));
  }();
  // The goods' number, changed elsewhere only: a renumbered goods is still the row
  // the rates were typed on.
  FieldKind number{"number", false, false, {s(kRatedGoodsNumbers[0]), s(kRatedGoodsNumbers[1])}, {}};
  k.fields = {a1, a2, a3, {"area2", false, false, {area, area + "片区"}, {}}, number};
  k.read = [] {
    Fields rates = stored_rates_of_21101();
    Table t = area_table();
    RC_ASSERT(t.go(2));
    rates["area2"] = s(t.text(2));
    return rates;
  };
  const Fields start = k.read();
  auto write = [](const Fields& rates) {
    Table t = rated_goods_record();
    RC_ASSERT(t.set(core::kRateListField,
                    core::build_rate_list({q(rates.at("a1")), q(rates.at("a2")), q(rates.at("a3"))})));
    RC_ASSERT(t.set(core::kRateGoodsNumberField, q(rates.at("number"))));
  };
  auto rename_area = [](const std::string& name) {
    Table t = area_table();
    RC_ASSERT(t.go(2));
    RC_ASSERT(t.set(2, q(name)));
  };
  k.reset = [start, write, rename_area] {
    write(start);
    rename_area(start.at("area2"));
  };
  k.make = [] { return std::make_unique<CommissionRatesInstance>(); };
  k.others = [] {
    Table t(rates_table_path(), core::commission_settings.table_password);
    return table_digest(t, [&t] { return t.recno() == 1; });
  };
  k.other_write = [write, rename_area](const std::string& field, const std::string& value) {
    if (field == "area2") {
      rename_area(value);
      return;
    }
    Fields rates = stored_rates_of_21101();
    rates[field] = value;
    write(rates);
  };
  return k;
}

// "客户级别设置" as the customer hub opens it: 折扣比例 and 挂账限额 of 银卡会员 and
// 折扣比例 of 金卡会员 typed into the grid (the cell edited with the keys), 保存 with
// its message answered. The levels are saved as a whole table: a save is refused
// when the table moved since the window read it.
QString levels_path() { return partners::level_table_path(partners::customers.customer_folder); }

int level_row(const std::string& field) { return field == "gold" ? 3 : 2; }
int level_column(const std::string& field) {
  return field == "limit" ? partners::kCreditLimitColumn : partners::kDiscountColumn;
}

class LevelInstance : public Instance {
 public:
  void open() override {
    window_ = std::make_unique<partners::LevelWindow>(levels_path(), partners::customers_table_path(),
                                                      partners::customers.table_password);
    window_->show();
    QApplication::processEvents();
    RC_ASSERT(window_->级别高级表->text(2, 0) == u("银卡会员"));
  }
  void edit(const std::string& field, const std::string& value) override {
    platform::ui::Grid* grid = window_->级别高级表;
    const int row = level_row(field);
    const int column = level_column(field);
    grid->set_current_cell(row, column);
    RC_ASSERT(grid->open_editor(row, column));
    auto* line = qobject_cast<QLineEdit*>(grid->active_editor());
    RC_ASSERT(line != nullptr);
    line->selectAll();
    type_keys(line, q(value));
    QTest::keyClick(line, Qt::Key_Return);
    QCoreApplication::processEvents();
    RC_ASSERT(grid->text(row, column) == platform::text::plain_number_text(q(value)));
  }
  bool save(QString* message) override {
    platform::ui::DialogScript script;
    script.press(platform::ui::MessageAnswer::kOk);
    window_->工具条1->button(partners::LevelWindow::kSaveButton)->click();
    return outcome(script, u("保存成功"), message);
  }

 private:
  std::unique_ptr<partners::LevelWindow> window_;
};

Fields stored_levels() {
  const partners::LevelsLoad load = partners::load_levels(levels_path(), partners::customers.table_password);
  RC_ASSERT(load.ok && load.rows.size() >= 3);
  return Fields{{"silver", s(load.rows[1][partners::kDiscountColumn])},
                {"limit", s(load.rows[1][partners::kCreditLimitColumn])},
                {"gold", s(load.rows[2][partners::kDiscountColumn])}};
}

void write_level_field(const std::string& field, const std::string& value) {
  Table t(levels_path(), partners::customers.table_password);
  RC_ASSERT(t.go(level_row(field)));
  RC_ASSERT(t.set(level_column(field) + 1, QVariant(platform::text::to_number(q(value)))));
}

WindowKind level_kind() {
  WindowKind k;
  k.name = "客户级别设置";
  k.window = "partners::LevelWindow";
  k.whole_table = true;
  k.fields = {{"silver", true, false, {"0.95", "0.9", "0.85"}, {}},
              {"limit", true, false, {"1000", "2000"}, {}},
              {"gold", true, false, {"0.88", "0.8"}, {}}};
  // Numbers as people type them, full-width digits from a Chinese input method too.
  k.fields[1].typed_forms = {{"２０００", "2000"}};
  k.fields[2].typed_forms = {{"０.８", "0.8"}};
  // A limit of three decimals an older program stored: a save that did not type
  // it keeps it, and is not refused for it.
  k.fields[1].stored_forms = {"1000.125"};
  k.read = stored_levels;
  const Fields start = k.read();
  k.reset = [start] {
    for (const auto& [field, value] : start) write_level_field(field, value);
  };
  k.make = [] { return std::make_unique<LevelInstance>(); };
  k.others = [] {
    Table t(levels_path(), partners::customers.table_password);
    return table_digest(t, [&t] { return t.recno() > 1; });
  };
  k.other_write = write_level_field;
  return k;
}

// "积分设置" as the customer hub opens it: its four numbers typed into their boxes,
// 保存 with its message answered. The rule is one record written as a whole: a
// save is refused when the rule moved since the window read it.
const char* const kRuleFields[4] = {"amount", "points", "value", "cash_points"};

int rule_position(const std::string& field) {
  for (int i = 0; i < 4; ++i) {
    if (field == kRuleFields[i]) return i;
  }
  return 0;
}

class PointsRuleInstance : public Instance {
 public:
  void open() override {
    window_ = std::make_unique<partners::PointsRuleWindow>(partners::points_rule_table_path(),
                                                           partners::customers.table_password);
    window_->show();
    QApplication::processEvents();
  }
  void edit(const std::string& field, const std::string& value) override {
    QLineEdit* boxes[4] = {window_->编辑框1, window_->编辑框2, window_->编辑框3, window_->编辑框4};
    QLineEdit* box = boxes[rule_position(field)];
    box->setFocus();
    box->selectAll();
    type_keys(box, q(value));
  }
  bool save(QString* message) override {
    platform::ui::DialogScript script;
    script.press(platform::ui::MessageAnswer::kOk);
    window_->按钮1->click();
    return outcome(script, partners::kPointsSavedMessage, message);
  }

 private:
  std::unique_ptr<partners::PointsRuleWindow> window_;
};

Fields stored_points_rule() {
  Table t(partners::points_rule_table_path(), partners::customers.table_password);
  t.first();
  Fields out;
  for (int i = 0; i < 4; ++i) out[kRuleFields[i]] = s(platform::text::to_text(t.number(i + 1)));
  return out;
}

WindowKind points_rule_kind() {
  WindowKind k;
  k.name = "积分设置";
  k.window = "partners::PointsRuleWindow";
  k.whole_table = true;
  k.fields = {{"amount", true, false, {"1", "10", "50"}, {}},
              {"points", true, false, {"1", "2"}, {}},
              {"value", true, false, {"10", "20"}, {}},
              {"cash_points", true, false, {"100", "200"}, {}}};
  // Numbers as people type them, full-width digits from a Chinese input method too.
  k.fields[0].typed_forms = {{" 10", "10"}, {"５０", "50"}};
  k.fields[1].typed_forms = {{"２", "2"}};
  k.fields[3].typed_forms = {{"２００", "200"}};
  // A rule stored with 1.5 points: a save that did not type the points keeps them.
  k.fields[1].stored_forms = {"1.5"};
  k.read = stored_points_rule;
  auto write = [](const std::string& field, const std::string& value) {
    Table t(partners::points_rule_table_path(), partners::customers.table_password);
    t.first();
    RC_ASSERT(t.set(rule_position(field) + 1, QVariant(platform::text::to_number(q(value)))));
  };
  const Fields start = k.read();
  k.reset = [start, write] {
    for (const auto& [field, value] : start) write(field, value);
  };
  k.make = [] { return std::make_unique<PointsRuleInstance>(); };
  k.others = [] {
    Table t(partners::points_rule_table_path(), partners::customers.table_password);
    return table_digest(t, [&t] { return t.recno() == 1; });
  };
  k.other_write = write;
  return k;
}

// "销售区域设置" as the customer hub opens it, on its first area (the row reached
// with the keys): a name typed, 修改 with its message answered. A rename names
// the area by its number and the name shown; a name some area has, the area's
// own too (nothing typed), is refused.
QString first_area_name() {
  Table t(partners::sales_area_tables().area_table, partners::customers.table_password);
  t.first();
  return t.text(partners::kAreaNameField);
}

class SalesAreaInstance : public Instance {
 public:
  ~SalesAreaInstance() override {
    if (window_) window_->force_close();
    QApplication::processEvents();
  }
  void open() override {
    window_ = new partners::SalesAreaWindow(partners::sales_area_tables());
    window_->open_non_modal(nullptr);
    platform::ui::Grid* grid = window_->区域设置高级表;
    grid->set_current_cell(2, 0);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Up);
    RC_ASSERT(grid->current_row() == 1);
    RC_ASSERT(window_->名称框->text() == first_area_name());
  }
  void edit(const std::string&, const std::string& value) override { type_into(window_->名称框, value); }
  bool save(QString* message) override {
    platform::ui::DialogScript script;
    script.press(platform::ui::MessageAnswer::kOk);
    window_->按钮6->click();
    return outcome(script, QString(), message);
  }
  RowMoveOutcome move_row(MoveAnswer answer) override {
    const RowMoveOutcome out =
        move_off_row(window_->区域设置高级表, 1, partners::save_typing_question(partners::kAreasTitle), answer);
    // Moved and back, the boxes show the area's row again.
    if (!out.asked || (answer != MoveAnswer::kStay && out.saved)) {
      RC_ASSERT(window_->编号框->text() == window_->区域设置高级表->text(1, 0));
    }
    return out;
  }

 private:
  QPointer<partners::SalesAreaWindow> window_;
};

WindowKind sales_area_kind() {
  WindowKind k;
  k.name = "销售区域设置";
  k.window = "partners::SalesAreaWindow";
  k.moves_rows = true;
  // Typed back to the name the row shows, nothing is pending.
  k.asks_when_typed_back = false;
  k.fields = {{"name", true, false, {"城东一区", "城东二区", "城东片区"}, {}}};
  k.read = [] { return Fields{{"name", s(first_area_name())}}; };
  auto write = [](const std::string&, const std::string& value) {
    Table t(partners::sales_area_tables().area_table, partners::customers.table_password);
    t.first();
    RC_ASSERT(t.set(partners::kAreaNameField, q(value)));
  };
  const Fields start = k.read();
  k.reset = [start, write] { write("name", start.at("name")); };
  k.make = [] { return std::make_unique<SalesAreaInstance>(); };
  k.others = [] {
    Table t(partners::sales_area_tables().area_table, partners::customers.table_password);
    return table_digest(t, [&t] { return t.recno() == 1; });
  };
  k.other_write = write;
  // A rename is a save of the name box: nothing typed, or a name the area already
  // has, is a rename to a name taken.
  k.refuses = [](const Fields& stored, const Fields& loaded, const Fields& typed) {
    return typed.empty() || stored.at("name") != loaded.at("name") || typed.at("name") == stored.at("name");
  };
  return k;
}

// "供应商分类" as the supplier hub opens it: 男装 and 女装 renamed through the
// input box (the class chosen in the tree, its box answered), 保存. The tree is
// saved as a whole table: a save is refused when the table moved since the window
// read it.
int supplier_class_record(const std::string& field) { return field == "men" ? 2 : 3; }

class SupplierClassInstance : public Instance {
 public:
  void open() override {
    window_ = std::make_unique<partners::SupplierClassWindow>(partners::supplier_class_table_path(),
                                                              partners::supplier_tables().partner_table,
                                                              partners::customers.table_password);
    window_->show();
    QApplication::processEvents();
  }
  void edit(const std::string& field, const std::string& value) override {
    platform::ui::Tree* tree = window_->供应分类树型框;
    const int index = supplier_class_record(field) - 1;
    RC_ASSERT(index < tree->count());
    tree->select(index);
    platform::ui::DialogScript script;
    script.enter(q(value));
    window_->rename_selected();
    RC_ASSERT(!script.failed());
    RC_ASSERT(tree->text(index) == q(value));
  }
  bool save(QString* message) override {
    platform::ui::DialogScript script;
    script.press(platform::ui::MessageAnswer::kOk);
    window_->按钮1->click();
    return outcome(script, QString(), message);
  }

 private:
  std::unique_ptr<partners::SupplierClassWindow> window_;
};

WindowKind supplier_class_kind() {
  WindowKind k;
  k.name = "供应商分类";
  k.window = "partners::SupplierClassWindow";
  k.whole_table = true;
  k.fields = {{"men", true, false, {"男装", "男士服装"}, {}}, {"women", true, false, {"女装", "女士服装"}, {}}};
  auto read_title = [](int record) {
    Table t(partners::supplier_class_table_path(), partners::customers.table_password);
    RC_ASSERT(t.go(record));
    return s(t.text(1));
  };
  k.read = [read_title] { return Fields{{"men", read_title(2)}, {"women", read_title(3)}}; };
  auto write = [](const std::string& field, const std::string& value) {
    Table t(partners::supplier_class_table_path(), partners::customers.table_password);
    RC_ASSERT(t.go(supplier_class_record(field)));
    RC_ASSERT(t.set(1, q(value)));
  };
  const Fields start = k.read();
  k.reset = [start, write] {
    for (const auto& [field, value] : start) write(field, value);
  };
  k.make = [] { return std::make_unique<SupplierClassInstance>(); };
  k.others = [] {
    Table t(partners::supplier_class_table_path(), partners::customers.table_password);
    return table_digest(t, [&t] { return t.recno() == 2 || t.recno() == 3; });
  };
  k.other_write = write;
  return k;
}

// The warehouse list "增减仓库设置" on 402 (the row reached with the keys): 名称 and
// 保管员 typed, 修改 with its message answered.
Fields stored_warehouse_402() {
  Table t(goods::warehouse.warehouse_table_path, goods::warehouse.table_password);
  RC_ASSERT(t.go(2));
  return Fields{{"name", s(t.text(core::kFieldWarehouseName))}, {"keeper", s(t.text(core::kFieldWarehouseKeeper))}};
}

class WarehouseListInstance : public Instance {
 public:
  ~WarehouseListInstance() override {
    if (window_) window_->force_close();
    QApplication::processEvents();
  }
  void open() override {
    window_ = new goods::WarehouseListWindow;
    window_->open_non_modal(nullptr);
    platform::ui::Grid* grid = window_->仓库表;
    grid->set_current_cell(1, 0);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Down);
    RC_ASSERT(grid->current_row() == 2);
    RC_ASSERT(window_->仓库名称框->text() == q(stored_warehouse_402().at("name")));
  }
  void edit(const std::string& field, const std::string& value) override {
    if (field == "name") {
      type_into(window_->仓库名称框, value);
    } else {
      type_into(window_->保管框->lineEdit(), value);
    }
  }
  bool save(QString* message) override {
    platform::ui::DialogScript script;
    script.press(platform::ui::MessageAnswer::kOk);
    QTest::mouseClick(window_->修改仓库, Qt::LeftButton);
    return outcome(script, u("修改成功"), message);
  }
  RowMoveOutcome move_row(MoveAnswer answer) override {
    const RowMoveOutcome out = move_off_row(window_->仓库表, 2, platform::ui::pending_typing_question(window_->windowTitle()),
                                            answer, u("修改成功"));
    RC_ASSERT(window_->仓库编号框->text() == u("402"));
    return out;
  }

 private:
  QPointer<goods::WarehouseListWindow> window_;
};

WindowKind warehouse_list_kind() {
  WindowKind k;
  k.name = "增减仓库设置";
  k.window = "goods::WarehouseListWindow";
  k.moves_rows = true;
  k.fields = {{"name", true, false, {"南门店仓库", "南门店新仓", "南门店二仓"}, {}},
              {"keeper", true, false, {"李强", "赵云"}, {}}};
  k.read = stored_warehouse_402;
  auto write = [](const std::string& field, const std::string& value) {
    Table t(goods::warehouse.warehouse_table_path, goods::warehouse.table_password);
    RC_ASSERT(t.go(2));
    const QString old_name = t.text(core::kFieldWarehouseName);
    RC_ASSERT(t.set(field == "name" ? core::kFieldWarehouseName : core::kFieldWarehouseKeeper, q(value)));
    // As another warehouse window renames it: its stock detail in the books follows.
    const QString details = core::detail_subject_table_path(goods::warehouse.books_folder);
    if (field == "name" && !goods::warehouse.books_folder.isEmpty() && platform::db::table_file_exists(details)) {
      Table slkm(details, goods::warehouse.table_password);
      RC_ASSERT(slkm.replace(eq(u("总账科目"), u("存货")) && eq(u("明细科目"), old_name), u("明细科目"), q(value)));
    }
  };
  const Fields start = k.read();
  k.reset = [start, write] {
    for (const auto& [field, value] : start) write(field, value);
  };
  k.make = [] { return std::make_unique<WarehouseListInstance>(); };
  k.others = [] {
    Table t(goods::warehouse.warehouse_table_path, goods::warehouse.table_password);
    return table_digest(t, [&t] { return t.recno() == 2; });
  };
  k.other_write = write;
  return k;
}

// "商品单据设置" of the sales documents: 行数, 份数 and 信息标题 typed, the bill
// pages saved with their message answered. Another setup window saves the bill
// settings elsewhere.
QString bill_settings_file() { return documents::document_print_settings_file(platform::files::resolve_path(u("xsk"))); }

QString* bill_field(documents::BillSettings& b, const std::string& field) {
  return field == "rows" ? &b.rows : field == "copies" ? &b.copies : &b.hint_title;
}

class DocumentSetupInstance : public Instance {
 public:
  void open() override {
    documents::DocumentSetupJob job;
    job.settings_file = bill_settings_file();
    job.staff_folder = platform::files::resolve_path(u("rsk"));
    job.table_password = platform::settings::table_password();
    window_ = std::make_unique<documents::DocumentSetupWindow>(job);
    window_->show();
    QApplication::processEvents();
  }
  void edit(const std::string& field, const std::string& value) override {
    type_into(field == "rows" ? window_->行数框 : field == "copies" ? window_->份数框 : window_->对账标题框, value);
  }
  bool save(QString* message) override {
    platform::ui::DialogScript script;
    script.press(platform::ui::MessageAnswer::kOk);
    window_->打印设置按钮->click();
    return outcome(script, u("完成"), message);
  }

 private:
  std::unique_ptr<documents::DocumentSetupWindow> window_;
};

WindowKind document_setup_kind() {
  WindowKind k;
  k.name = "商品单据设置";
  k.window = "documents::DocumentSetupWindow";
  k.fields = {{"rows", true, false, {"8", "10", "12"}, {}},
              {"copies", true, false, {"1", "2"}, {}},
              {"hint", true, false, {"对账", "往来对账"}, {}}};
  k.read = [] {
    documents::BillSettings b = documents::read_bill_settings(bill_settings_file());
    return Fields{{"rows", s(b.rows)}, {"copies", s(b.copies)}, {"hint", s(b.hint_title)}};
  };
  const documents::BillSettings start = documents::read_bill_settings(bill_settings_file());
  k.reset = [start] {
    QString error;
    RC_ASSERT(documents::write_bill_settings(bill_settings_file(), start, &error));
  };
  k.make = [] { return std::make_unique<DocumentSetupInstance>(); };
  k.others = [] {
    documents::BillSettings b = documents::read_bill_settings(bill_settings_file());
    b.rows.clear();
    b.copies.clear();
    b.hint_title.clear();
    return s(QStringList{b.paper, b.orientation, b.title_font, b.table_font, b.statement_font, b.row_height, b.top,
                         b.bottom, b.left, b.right, b.print_at_once, b.statement_block, b.hint_last_number,
                         b.hint_last_balance, b.hint_new_balance, b.hint_end}
                 .join(u("|")));
  };
  k.other_write = [](const std::string& field, const std::string& value) {
    documents::BillSettings b = documents::read_bill_settings(bill_settings_file());
    *bill_field(b, field) = q(value);
    QString error;
    RC_ASSERT(documents::write_bill_settings(bill_settings_file(), b, &error));
  };
  return k;
}

// "经手人过滤" of the documents: the chosen handlers (列表框2) made the names typed
// (each taken back with <--减除, then typed and 添加), 保存. The list is saved as a
// whole table: a save is refused when it moved since the window read it.
documents::HandlerFilterJob handler_job() {
  documents::HandlerFilterJob job;
  job.title = u("经手人过滤");
  job.roster_path = platform::files::resolve_path(u("rsk/hmc.edb"));
  job.list_path = platform::files::resolve_path(u("rsk/jsyg.edb"));
  job.table_password = platform::settings::table_password();
  job.sales_entry_flag = 2;  // names may be typed
  return job;
}

std::string stored_handlers() {
  const documents::HandlerFilterJob job = handler_job();
  return s(documents::read_staff_names(job.list_path, job.table_password).join(u(",")));
}

class HandlerFilterInstance : public Instance {
 public:
  void open() override {
    window_ = std::make_unique<documents::HandlerFilterWindow>(handler_job());
    window_->show();
    QApplication::processEvents();
  }
  void edit(const std::string&, const std::string& value) override {
    QListWidget* chosen = window_->列表框2;
    while (chosen->count() > 0) {
      chosen->setCurrentRow(0);
      QTest::mouseClick(window_->按钮2, Qt::LeftButton);
    }
    for (const QString& name : q(value).split(u',', Qt::SkipEmptyParts)) {
      type_into(window_->编辑框1, s(name));
      QTest::mouseClick(window_->按钮4, Qt::LeftButton);
    }
    RC_ASSERT(chosen->count() == q(value).split(u',', Qt::SkipEmptyParts).size());
  }
  bool save(QString* message) override {
    platform::ui::DialogScript script;
    script.press(platform::ui::MessageAnswer::kOk);
    QTest::mouseClick(window_->按钮3, Qt::LeftButton);
    return outcome(script, QString(), message);
  }

 private:
  std::unique_ptr<documents::HandlerFilterWindow> window_;
};

WindowKind handler_filter_kind() {
  WindowKind k;
  k.name = "经手人过滤";
  k.window = "documents::HandlerFilterWindow";
  k.whole_table = true;
  k.fields = {{"list", true, false, {"王芳", "王芳,李会计", "张敏,王芳"}, {}}};
  k.read = [] { return Fields{{"list", stored_handlers()}}; };
  auto write = [](const std::string&, const std::string& value) {
    const documents::HandlerFilterJob job = handler_job();
    QString error;
    RC_ASSERT(documents::save_handler_names(job.list_path, job.roster_path, job.table_password,
                                            q(value).split(u',', Qt::SkipEmptyParts), &error));
  };
  const std::string start = stored_handlers();
  k.reset = [start, write] { write("list", start); };
  k.make = [] { return std::make_unique<HandlerFilterInstance>(); };
  k.others = [] { return std::string(); };
  k.other_write = write;
  return k;
}

// "按销售总额设置提成标准" as the scheme window opens it: 提成比例 of the first two
// tiers and the first tier's 最高销售金额 typed into the grid as people type them
// (the cell edited with the keys, or pasted into), 保存 with its message answered.
// The tiers are saved as a whole table: a save is refused when the table moved
// since the window read it; a cell that cannot be a number is refused naming it.
QString tiers_table_path() { return core::commission_settings.commission_folder + u("/") + core::kCommissionTiersTable; }

int tier_row(const std::string& field) { return field == "t2" ? 2 : 1; }
int tier_column(const std::string& field) { return field == "top1" ? 1 : 2; }

class CommissionTiersInstance : public Instance {
 public:
  void open() override {
    window_ = std::make_unique<core::CommissionTiersWindow>();
    window_->show();
    QApplication::processEvents();
  }
  void edit(const std::string& field, const std::string& typed) override {
    platform::ui::Grid* grid = window_->总额提成高级表;
    const int row = tier_row(field);
    const int column = tier_column(field);
    type_into_cell(grid, row, column, typed);
  }
  bool save(QString* message) override {
    platform::ui::DialogScript script;
    script.press(platform::ui::MessageAnswer::kOk);
    window_->按钮1->click();
    const bool saved = outcome(script, u("完成"), message);
    // A text that is no number is refused naming the cell: its row and field.
    if (message->contains(u("不是数字"))) {
      RC_ASSERT(message->contains(u("行提成比例")) || message->contains(u("行终点")) || message->contains(u("行最高")));
    }
    return saved;
  }

 private:
  std::unique_ptr<core::CommissionTiersWindow> window_;
};

WindowKind commission_tiers_kind() {
  WindowKind k;
  k.name = "按销售总额设置提成标准";
  k.window = "core::CommissionTiersWindow";
  k.whole_table = true;
  FieldKind t1{"t1", true, false, {"0.01", "0.012", "0.02"}, {}};
  FieldKind t2{"t2", true, false, {"0.015", "0.018"}, {}};
  FieldKind top1{"top1", true, false, {"10000", "12500.5", "20000"}, {}};
  for (FieldKind* f : {&t1, &t2, &top1}) f->typed_forms = forms_of(f->values, Entry::kTextCell);
  k.fields = {t1, t2, top1};
  auto read_cell = [](int record, int field) {
    Table t(tiers_table_path(), core::commission_settings.table_password);
    RC_ASSERT(t.go(record));
    return s(platform::text::to_text(t.number(field)));
  };
  k.read = [read_cell] { return Fields{{"t1", read_cell(1, 3)}, {"t2", read_cell(2, 3)}, {"top1", read_cell(1, 2)}}; };
  auto write = [](const std::string& field, const std::string& value) {
    Table t(tiers_table_path(), core::commission_settings.table_password);
    RC_ASSERT(t.go(tier_row(field)));
    RC_ASSERT(t.set(tier_column(field) + 1, QVariant(platform::text::to_number(q(value)))));
  };
  const Fields start = k.read();
  k.reset = [start, write] {
    for (const auto& [field, value] : start) write(field, value);
  };
  k.make = [] { return std::make_unique<CommissionTiersInstance>(); };
  k.others = [] {
    Table t(tiers_table_path(), core::commission_settings.table_password);
    QString rest;
    for (t.first(); !t.eof(); t.next()) {
      if (t.recno() > 2) continue;
      rest += t.text(1) + u("|");
      if (t.recno() == 2) rest += t.text(2) + u("|");
    }
    return s(rest) + table_digest(t, [&t] { return t.recno() <= 2; });
  };
  k.other_write = write;
  return k;
}

// A print set-up ("客户打印设置") of one report section, opened over its own report
// window: 标题 and 行数 typed, 保存 (the window closes; it is opened again on the
// section as stored). Another set-up of the section saves it elsewhere.
Fields stored_print_setup() {
  const core::PrintSettings p = core::read_print_settings_for_window(print_setup_file(), kPrintSection,
                                                                     print_setup_defaults());
  return Fields{{"title", s(p.title)}, {"rows", s(p.rows)}};
}

class PrintSetupInstance : public Instance {
 public:
  void open() override { window_ = opener_.open(); }
  void edit(const std::string& field, const std::string& value) override {
    type_into(field == "title" ? window_->标题编辑框 : window_->行数编辑框, value);
  }
  bool save(QString* message) override {
    platform::ui::DialogScript script;
    script.press(platform::ui::MessageAnswer::kOk);
    window_->保存按钮->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!outcome(script, QString(), message)) return false;
    RC_ASSERT(window_.isNull());
    open();
    return true;
  }

 private:
  PrintSetupOpener opener_;
  QPointer<core::PrintSetupWindow> window_;
};

WindowKind print_setup_kind() {
  WindowKind k;
  k.name = "客户打印设置";
  k.window = "core::PrintSetupWindow";
  k.fields = {{"title", true, false, {"客户名录", "客户一览"}, {}}, {"rows", true, false, {"20", "25", "30"}, {}}};
  k.read = stored_print_setup;
  auto write = [](const std::string& field, const std::string& value) {
    RC_ASSERT(platform::settings::ini_write(print_setup_file(), kPrintSection, field == "title" ? u("标题") : u("行数"),
                                            q(value)));
  };
  const Fields start = k.read();
  k.reset = [start, write] {
    for (const auto& [field, value] : start) write(field, value);
  };
  k.make = [] { return std::make_unique<PrintSetupInstance>(); };
  k.others = [] {
    core::PrintSettings p = core::read_print_settings_for_window(print_setup_file(), kPrintSection,
                                                                 print_setup_defaults());
    p.title.clear();
    p.rows.clear();
    return s(QStringList{p.preview, p.title_font, p.table_font, p.paper, p.orientation, p.line_style, p.serial,
                         p.row_height, p.top, p.bottom, p.left, p.right, p.fields, p.select_all}
                 .join(u("|")));
  };
  k.other_write = write;
  return k;
}

// ---- commission -------------------------------------------------------------------

QString links_table_path() { return core::commission_settings.commission_folder + u("/") + core::kCommissionLinksTable; }

int link_row(const std::string& field) { return field == "r1" ? 1 : field == "r2" ? 2 : 3; }

// "提成方案设置" opened as the hub opens it: 附加对象名称 of the links grid's rows
// typed (the cell reached and edited with the keys), its 保存 answered. The grid
// is saved as a whole table: another save of it since the window read it refuses.
class CommissionSchemeInstance : public Instance {
 public:
  void open() override {
    window_ = std::make_unique<core::CommissionSchemeWindow>();
    window_->show();
    QApplication::processEvents();
  }
  void edit(const std::string& field, const std::string& value) override {
    platform::ui::Grid* grid = window_->关联表;
    const int row = link_row(field);
    grid->set_current_cell(row, 0);
    RC_ASSERT(grid->open_editor(row, 0));
    auto* line = qobject_cast<QLineEdit*>(grid->active_editor());
    RC_ASSERT(line != nullptr);
    line->selectAll();
    line->insert(q(value));
    QTest::keyClick(line, Qt::Key_Return);
    QCoreApplication::processEvents();
    RC_ASSERT(grid->text(row, 0) == q(value));
  }
  bool save(QString* message) override {
    platform::ui::DialogScript script;
    script.press(platform::ui::MessageAnswer::kOk);
    window_->工具条1->button(2)->click();
    return outcome(script, u("保存成功！"), message);
  }

 private:
  std::unique_ptr<core::CommissionSchemeWindow> window_;
};

WindowKind commission_scheme_kind() {
  WindowKind k;
  k.name = "提成方案设置";
  k.window = "core::CommissionSchemeWindow";
  k.whole_table = true;
  k.fields = {{"r1", true, false, {"团购甲", "团购乙"}, {}},
              {"r2", true, false, {"会员甲", "会员乙"}, {}},
              {"r3", true, false, {"批发甲", "批发乙"}, {}}};
  k.read = [] {
    Table t(links_table_path(), core::commission_settings.table_password);
    Fields out;
    int row = 1;
    for (t.first(); !t.eof() && row <= 3; t.next(), ++row) out["r" + std::to_string(row)] = s(t.text(1));
    return out;
  };
  const Fields start = k.read();
  k.reset = [start] {
    Table t(links_table_path(), core::commission_settings.table_password);
    int row = 1;
    for (t.first(); !t.eof() && row <= 3; t.next(), ++row) RC_ASSERT(t.set(1, q(start.at("r" + std::to_string(row)))));
  };
  k.make = [] { return std::make_unique<CommissionSchemeInstance>(); };
  k.others = [] {
    Table ratios(core::commission_settings.commission_folder + u("/") + core::kSplitRatiosTable,
                 core::commission_settings.table_password);
    Table links(links_table_path(), core::commission_settings.table_password);
    return table_digest(ratios, [] { return false; }) +
           table_digest(links, [&links] { return links.recno() <= 3; });
  };
  k.other_write = [](const std::string& field, const std::string& value) {
    Table t(links_table_path(), core::commission_settings.table_password);
    t.first();
    for (int row = 1; row < link_row(field); ++row) t.next();
    RC_ASSERT(!t.eof());
    RC_ASSERT(t.set(1, q(value)));
  };
  return k;
}

// "提成方案设置"'s 编辑业务附加比例 grid: the fixed ratio's 分成比例 and the first tier's
// 最高（不含） and 分成比例 typed as people type them (the cell reached and edited with
// the keys, or pasted into), 工具条2's 保存 answered. The grid is saved as a whole
// table, as the links are; a cell that cannot be a number is refused naming it.
QString ratios_table_path() { return core::commission_settings.commission_folder + u("/") + core::kSplitRatiosTable; }

// The grid's row and column, the table's record and field of a ratio field.
int ratio_row(const std::string& field) { return field == "fixed" ? 2 : 3; }
int ratio_column(const std::string& field) { return field == "top" ? 2 : 4; }

class CommissionRatiosInstance : public Instance {
 public:
  void open() override {
    window_ = std::make_unique<core::CommissionSchemeWindow>();
    window_->show();
    QApplication::processEvents();
  }
  void edit(const std::string& field, const std::string& typed) override {
    platform::ui::Grid* grid = window_->比例表;
    const int row = ratio_row(field);
    const int column = ratio_column(field);
    type_into_cell(grid, row, column, typed);
  }
  bool save(QString* message) override {
    platform::ui::DialogScript script;
    script.press(platform::ui::MessageAnswer::kOk);
    window_->工具条2->button(2)->click();
    const bool saved = outcome(script, u("保存成功！"), message);
    if (message->contains(u("不是数字"))) {
      RC_ASSERT(message->contains(u("固定比例的分成比例")) || message->contains(u("分段比例1的")));
    }
    return saved;
  }

 private:
  std::unique_ptr<core::CommissionSchemeWindow> window_;
};

WindowKind commission_ratios_kind() {
  WindowKind k;
  k.name = "提成方案设置 分成比例";
  k.window = "core::CommissionSchemeWindow";
  k.whole_table = true;
  FieldKind fixed{"fixed", true, false, {"0.5", "0.55", "0.6"}, {}};
  FieldKind top{"top", true, false, {"10000", "20000", "2500.5"}, {}};
  FieldKind tier{"tier", true, false, {"0.6", "0.7"}, {}};
  for (FieldKind* f : {&fixed, &top, &tier}) f->typed_forms = forms_of(f->values, Entry::kTextCell);
  k.fields = {fixed, top, tier};
  const QList<QStringList> start = {{u("固定比例"), QString(), QString(), u("0.1"), u("0.5")},
                                    {u("分段比例1"), u("0"), u("10000"), QString(), u("0.6")}};
  k.reset = [start] {
    RC_ASSERT(core::replace_table_rows(ratios_table_path(), core::commission_settings.table_password, start));
  };
  k.reset();
  // The field's record and field in the table.
  auto place = [](const std::string& field) { return std::pair{field == "fixed" ? 1 : 2, field == "top" ? 3 : 5}; };
  k.read = [place] {
    Table t(ratios_table_path(), core::commission_settings.table_password);
    Fields out;
    for (const char* field : {"fixed", "top", "tier"}) {
      const auto [record, column] = place(field);
      RC_ASSERT(t.go(record));
      out[field] = s(t.text(column));
    }
    return out;
  };
  k.make = [] { return std::make_unique<CommissionRatiosInstance>(); };
  k.others = [] {
    Table ratios(ratios_table_path(), core::commission_settings.table_password);
    QString rest;
    for (ratios.first(); !ratios.eof(); ratios.next()) {
      if (ratios.recno() > 2) continue;
      rest += ratios.text(1) + u("|") + ratios.text(2) + u("|") + ratios.text(4) + u("|");
      if (ratios.recno() == 1) rest += ratios.text(3) + u("|");
    }
    Table links(links_table_path(), core::commission_settings.table_password);
    return s(rest) + table_digest(ratios, [&ratios] { return ratios.recno() <= 2; }) +
           table_digest(links, [] { return false; });
  };
  k.other_write = [place](const std::string& field, const std::string& value) {
    Table t(ratios_table_path(), core::commission_settings.table_password);
    const auto [record, column] = place(field);
    RC_ASSERT(t.go(record));
    RC_ASSERT(t.set(column, q(value)));
  };
  return k;
}

// ---- the books -----------------------------------------------------------------

// The sample's books keep vouchers of August 2008: the windows open on that month.
const QDateTime kBooksToday(QDate(2008, 8, 20), QTime(9, 0));

accounting::VoucherFiles sample_books() {
  return accounting::voucher_files(platform::files::program_dir() + u("/hsk"), platform::settings::table_password());
}

// 现金存入银行, a voucher made by hand (a posted one may not be modified).
constexpr int kShownVoucher = 5;

platform::db::Condition shown_voucher() {
  return eq(u("年"), 2008) && eq(u("月"), 8) && eq(u("号"), kShownVoucher);
}

bool is_shown_voucher(Table& pz) {
  return pz.number(u("年")) == 2008 && pz.number(u("月")) == 8 && pz.number(u("号")) == kShownVoucher;
}

// The voucher header fields the voucher window's boxes show, by the property's names.
QString voucher_field_of(const std::string& field) {
  return field == "attachments" ? u("附件") : field == "chief" ? u("会计主管") : u("出纳");
}

// The voucher window "记账凭证" on voucher 5 of August 2008 (its number chosen in the
// number list): 附件, 会计主管 and 出纳 typed into their boxes, 修改 with its messages
// answered. Another voucher window, or a posting, changes the same voucher elsewhere;
// a voucher is stored whole, so any change of it refuses a later 修改 of the window
// that showed it before.
class VoucherWindowInstance : public Instance {
 public:
  void open() override {
    window_ = std::make_unique<accounting::VoucherWindow>(sample_books(), u("yyy"));  // its maker
    window_->show();
    QApplication::processEvents();
    QListWidget* numbers = window_->电子号列表框;
    for (int row = 0; row < numbers->count(); ++row) {
      if (numbers->item(row)->text() == QString::number(kShownVoucher)) numbers->setCurrentRow(row);
    }
    QApplication::processEvents();
    RC_ASSERT(window_->电子号框->value() == kShownVoucher);
  }
  void edit(const std::string& field, const std::string& value) override {
    QLineEdit* box = field == "attachments" ? window_->附件框 : field == "chief" ? window_->电子主管框 : window_->电子出纳框;
    box->setFocus();
    box->selectAll();
    box->insert(q(value));
  }
  bool save(QString* message) override {
    platform::ui::DialogScript script;
    for (int i = 0; i < 3; ++i) script.press(platform::ui::MessageAnswer::kOk);
    window_->press_tool(accounting::kToolModify);
    return outcome(script, u("保存成功"), message);
  }

 private:
  std::unique_ptr<accounting::VoucherWindow> window_;
};

WindowKind voucher_window_kind() {
  WindowKind k;
  k.name = "记账凭证";
  k.window = "accounting::VoucherWindow";
  k.whole_table = true;  // the voucher is written whole
  k.fields = {{"attachments", true, false, {"1", "2", "3"}, {}},
              {"chief", true, false, {"李会计", "张主管"}, {}},
              {"cashier", true, false, {"王出纳", "赵出纳"}, {}}};
  k.read = [] {
    Fields out;
    for (const std::string field : {"attachments", "chief", "cashier"}) {
      QStringList values;
      Table pz(sample_books().voucher_table(), platform::settings::table_password());
      for (pz.first(); !pz.eof(); pz.next()) {
        if (is_shown_voucher(pz) && !values.contains(pz.text(voucher_field_of(field))))
          values << pz.text(voucher_field_of(field));
      }
      out[field] = s(values.join(u("|")));
    }
    return out;
  };
  k.reset = [] {
    platform::text::set_clock_for_tests(kBooksToday);
    Table pz(sample_books().voucher_table(), platform::settings::table_password());
    RC_ASSERT(pz.replace(shown_voucher(), u("附件"), u("1")));
    RC_ASSERT(pz.replace(shown_voucher(), u("会计主管"), u("李会计")));
    RC_ASSERT(pz.replace(shown_voucher(), u("出纳"), u("王出纳")));
  };
  k.make = [] { return std::make_unique<VoucherWindowInstance>(); };
  // Every voucher line but the three header fields of the voucher shown, in any order: a
  // save rewrites the voucher's lines.
  k.others = [] {
    Table pz(sample_books().voucher_table(), platform::settings::table_password());
    QStringList rows;
    for (pz.first(); !pz.eof(); pz.next()) {
      const bool shown = is_shown_voucher(pz);
      QStringList cells;
      for (int i = 1; i <= pz.field_count(); ++i) {
        const QString name = pz.fields().at(i - 1).name;
        if (shown && (name == u("附件") || name == u("会计主管") || name == u("出纳"))) continue;
        cells << pz.text(i);
      }
      rows << cells.join(QChar(0x1f));
    }
    rows.sort();
    return s(QString::fromLatin1(QCryptographicHash::hash(rows.join(u("\n")).toUtf8(), QCryptographicHash::Sha1).toHex()));
  };
  k.other_write = [](const std::string& field, const std::string& value) {
    Table pz(sample_books().voucher_table(), platform::settings::table_password());
    RC_ASSERT(pz.replace(shown_voucher(), voucher_field_of(field), q(value)));
  };
  return k;
}

// The finance document window "财务单据" lending to the debtor 备用金 (职工借款): the
// amount typed, then 开单 (made out on the debtor's balance as stored then) and
// 保存 with its messages answered. The debtor's balance moves by every document
// saved; a posting moves it elsewhere.
class FinanceDocumentInstance : public Instance {
 public:
  ~FinanceDocumentInstance() override {
    if (window_) window_->force_close();
    QApplication::processEvents();
  }
  void open() override {
    window_ = new accounting::FinanceDocumentWindow(sample_finance_book());
    window_->open_non_modal(nullptr);
    QApplication::processEvents();
    amount_.clear();
  }
  void edit(const std::string&, const std::string& value) override { amount_ = q(value); }
  bool save(QString* message) override {
    if (amount_.isEmpty()) return true;  // nothing typed: no document to make out
    window_->日期框->setDate(QDate(2026, 3, 5));
    window_->单据类型选择框->setCurrentIndex(accounting::kFinanceStaffLoan);
    emit window_->单据类型选择框->activated(accounting::kFinanceStaffLoan);
    const int row = window_->单位名称框->findText(kDebtor);
    RC_ASSERT(row >= 0);
    window_->单位名称框->setCurrentIndex(row);
    emit window_->单位名称框->activated(row);
    type_form(window_->实际发生金额, s(amount_));
    platform::ui::DialogScript script;
    for (int i = 0; i < 3; ++i) script.press(platform::ui::MessageAnswer::kOk);
    window_->make_out();
    window_->save();
    amount_.clear();
    return outcome(script, u("保存成功"), message);
  }

 private:
  QPointer<accounting::FinanceDocumentWindow> window_;
  QString amount_;
};

WindowKind finance_document_kind() {
  WindowKind k;
  k.name = "财务单据";
  k.window = "accounting::FinanceDocumentWindow";
  FieldKind balance{"balance", true, true, {"30", "45"}, {"-20", "15"}};
  balance.added = true;
  balance.typed_forms = {{"３０", "30"}, {" 45", "45"}, {"45.005", "45"}, {"1,045", "1045"},
                         {s(kPasted) + "1,045", "1045"}, {s(kPasted) + "４５", "45"}};
  k.fields = {balance};
  over_balance(k, debtor_balance());
  k.make = [] { return std::make_unique<FinanceDocumentInstance>(); };
  return k;
}

const QString kSchemeSubject = u("管理费用");
const QString kSchemeName = u("常用");

// A scheme's ratios over the five expense columns, as "a/b/c/d/e".
std::string scheme_text(const QList<accounting::SchemeRow>& rows) {
  QStringList ratios;
  for (const accounting::SchemeRow& row : rows) ratios << QString::number(platform::text::to_number(row.ratio));
  return s(ratios.join(u("/")));
}

QList<accounting::SchemeRow> scheme_of(const std::string& text) {
  const QStringList details = {u("房租"), u("水电费"), u("工资"), u("办公费"), u("折旧费")};
  const QStringList ratios = q(text).split(u'/');
  QList<accounting::SchemeRow> rows;
  for (qsizetype i = 0; i < details.size(); ++i) rows.append({details[i], ratios.value(i)});
  return rows;
}

// "编辑分配方案" of the 管理费用 book with the scheme 常用 chosen in its list: the five
// ratios typed into the grid's cells, 保存 answered. Another such window saves the
// scheme elsewhere; a scheme is stored whole.
class SchemeInstance : public Instance {
 public:
  void open() override {
    window_ = std::make_unique<accounting::SchemeWindow>(sample_books(), kSchemeSubject);
    window_->show();
    QApplication::processEvents();
    const QList<QListWidgetItem*> items = window_->列表框1->findItems(kSchemeName, Qt::MatchExactly);
    RC_ASSERT(items.size() == 1);
    window_->列表框1->setCurrentItem(items[0]);
    QApplication::processEvents();
    RC_ASSERT(window_->编辑框1->text() == kSchemeName);
  }
  void edit(const std::string&, const std::string& value) override {
    platform::ui::Grid* grid = window_->方案表;
    const QStringList ratios = q(value).split(u'/');
    for (int row = 1; row <= ratios.size(); ++row) {
      grid->set_current_cell(row, 1);
      RC_ASSERT(grid->open_editor(row, 1));
      auto* line = qobject_cast<QLineEdit*>(grid->active_editor());
      RC_ASSERT(line != nullptr);
      line->selectAll();
      if (ratios[row - 1].startsWith(kPasted)) {
        line->insert(ratios[row - 1].mid(kPasted.size()));
      } else {
        QTest::keyClick(line, Qt::Key_Delete);
        type_keys(line, ratios[row - 1]);
      }
      QTest::keyClick(line, Qt::Key_Return);
      QCoreApplication::processEvents();
    }
  }
  bool save(QString* message) override {
    platform::ui::DialogScript script;
    script.press(platform::ui::MessageAnswer::kOk);
    window_->方案编辑->click();
    return outcome(script, u("完成"), message);
  }
  // Walks the ratios with the arrow keys, opens a cell's editor and leaves it with
  // Escape: nothing shown changes.
  void stray(int choice) override {
    platform::ui::Grid* grid = window_->方案表;
    const QStringList before = ratios_shown();
    grid->set_current_cell(1 + choice % 5, 1);
    grid->setFocus();
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Left, Qt::Key_Right}) QTest::keyClick(grid, key);
    QTest::keyClick(grid, Qt::Key_F2);
    if (auto* line = qobject_cast<QLineEdit*>(grid->active_editor())) {
      QTest::keyClick(line, Qt::Key_End);
      QTest::keyClick(line, Qt::Key_Escape);
    }
    QCoreApplication::processEvents();
    RC_ASSERT(ratios_shown() == before);
  }
  // Leaves 常用 for the book's other scheme with the arrow keys and comes back.
  RowMoveOutcome move_row(MoveAnswer answer) override {
    QListWidget* list = window_->列表框1;
    const RowMoveOutcome out =
        move_off_list_row(list, list->currentRow(), platform::ui::pending_typing_question(u("分配方案")), answer);
    RC_ASSERT(window_->编辑框1->text() == kSchemeName);
    return out;
  }

 private:
  QStringList ratios_shown() const {
    QStringList ratios;
    for (int r = 1; r < window_->方案表->row_count(); ++r) ratios << window_->方案表->text(r, 1);
    return ratios;
  }

  std::unique_ptr<accounting::SchemeWindow> window_;
};

WindowKind scheme_kind() {
  WindowKind k;
  k.name = "编辑分配方案";
  k.window = "accounting::SchemeWindow";
  k.whole_table = true;  // the scheme is written whole
  // Another scheme chosen in the list with ratios typed asks; coming back shows the
  // scheme as stored now.
  k.moves_rows = true;
  k.strays = true;
  k.rereads_on_move = true;
  k.fields = {{"ratios", true, false, {"20/20/20/20/20", "40/30/10/10/10", "50/50/0/0/0"}, {}}};
  // Ratios as people type them, a cell at a time: full-width digits, blanks, many
  // decimals, empty cells (none), pasted text.
  const std::string pasted = s(kPasted);
  k.fields[0].typed_forms = {{"２０/２０/２０/２０/２０", "20/20/20/20/20"},
                             {" 40/30 /10.000/10/10", "40/30/10/10/10"},
                             {"50/50///", "50/50/0/0/0"},
                             {pasted + "40/" + pasted + " 30/10/10/" + pasted + "１０", "40/30/10/10/10"}};
  k.read = [] {
    return Fields{{"ratios", scheme_text(accounting::scheme_rows(sample_books(), kSchemeSubject, kSchemeName))}};
  };
  k.reset = [] {
    const accounting::SchemeSave saved =
        accounting::save_scheme(sample_books(), kSchemeSubject, kSchemeName, scheme_of("20/20/20/20/20"));
    RC_ASSERT(saved.saved);
    // Another scheme of the book, which no window shows.
    RC_ASSERT(accounting::save_scheme(sample_books(), kSchemeSubject, u("对半"), scheme_of("50/50/0/0/0")).saved);
  };
  k.make = [] { return std::make_unique<SchemeInstance>(); };
  k.others = [] {
    Table t(accounting::scheme_table_path(sample_books()), platform::settings::table_password());
    return table_digest(t, [&t] { return t.text(1) == kSchemeSubject && t.text(2) == kSchemeName; });
  };
  k.other_write = [](const std::string&, const std::string& value) {
    RC_ASSERT(accounting::save_scheme(sample_books(), kSchemeSubject, kSchemeName, scheme_of(value)).saved);
  };
  return k;
}

int report_row(const std::string& field) { return field == "r3" ? 3 : field == "r4" ? 4 : 5; }

// "会计报表项目设置" on the balance sheet: the captions of its rows 3 to 5 typed
// (the cell reached and edited with the keys), 保存 answered. Another such window
// saves the balance sheet elsewhere; a statement is stored whole, and no other
// statement or key of the file moves.
class ReportItemsInstance : public Instance {
 public:
  ~ReportItemsInstance() override {
    if (window_) window_->force_close();
    QApplication::processEvents();
  }
  void open() override { window_ = open_report_items_window(); }
  void edit(const std::string& field, const std::string& value) override {
    platform::ui::Grid* grid = window_->资产表;
    const int row = report_row(field);
    grid->set_current_cell(row, 0);
    RC_ASSERT(grid->open_editor(row, 0));
    auto* line = qobject_cast<QLineEdit*>(grid->active_editor());
    RC_ASSERT(line != nullptr);
    line->selectAll();
    line->insert(q(value));
    QTest::keyClick(line, Qt::Key_Return);
    QCoreApplication::processEvents();
    RC_ASSERT(grid->text(row, 0) == q(value));
  }
  bool save(QString* message) override {
    platform::ui::DialogScript script;
    script.press(platform::ui::MessageAnswer::kOk);
    window_->工具条1->button(2)->click();
    return outcome(script, accounting::kSaveDoneMessage, message);
  }

 private:
  QPointer<accounting::ReportItemsWindow> window_;
};

WindowKind report_items_kind() {
  WindowKind k;
  k.name = "会计报表项目设置";
  k.window = "accounting::ReportItemsWindow";
  k.whole_table = true;  // the statement is written whole
  k.fields = {{"r3", true, false, {"交易性金融资产", "短期投资甲"}, {}},
              {"r4", true, false, {"应收票据净额", "应收票据乙"}, {}},
              {"r5", true, false, {"应收股利净额", "应收股利丙"}, {}}};
  k.read = [] {
    const QList<QStringList> rows = accounting::load_report_items(report_file(), accounting::StatementKind::kBalanceSheet);
    Fields out;
    for (const std::string field : {"r3", "r4", "r5"}) out[field] = s(rows.value(report_row(field) - 1).value(0));
    return out;
  };
  k.reset = reset_report_templates;
  k.make = [] { return std::make_unique<ReportItemsInstance>(); };
  // The other statements' keys, and the balance sheet but for the three captions.
  k.others = [] { return report_digest_but({{3, 0}, {4, 0}, {5, 0}}); };
  k.other_write = [](const std::string& field, const std::string& value) {
    write_balance_sheet_cell(report_row(field), 0, value);
  };
  return k;
}

QString finance_print_file() { return platform::files::program_dir() + u("/dycc.ini"); }

QString* finance_print_value(accounting::FinancePrintSettings& settings, const std::string& field) {
  return field == "rows" ? &settings.rows : field == "copies" ? &settings.copies : &settings.top;
}

// "财务单据打印设置" over the print settings file: 行数, 份数 and the top margin typed,
// 保存设置 (which closes the window; it is opened again on the file as it is then).
// Another such window stores keys elsewhere; no other key of the file moves.
class FinancePrintSetupInstance : public Instance {
 public:
  void open() override {
    window_ = std::make_unique<accounting::FinancePrintSetupWindow>(finance_print_file());
    window_->show();
    QApplication::processEvents();
  }
  void edit(const std::string& field, const std::string& value) override {
    QLineEdit* box = field == "rows" ? window_->行数框 : field == "copies" ? window_->份数框 : window_->上框;
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, q(value));
  }
  bool save(QString* message) override {
    platform::ui::DialogScript script;
    script.press(platform::ui::MessageAnswer::kOk);
    window_->按钮1->click();
    QApplication::processEvents();
    if (!outcome(script, QString(), message)) return false;
    RC_ASSERT(!window_->isVisible());
    open();
    return true;
  }

 private:
  std::unique_ptr<accounting::FinancePrintSetupWindow> window_;
};

WindowKind finance_print_setup_kind() {
  WindowKind k;
  k.name = "财务单据打印设置";
  k.window = "accounting::FinancePrintSetupWindow";
  k.fields = {{"rows", true, false, {"9", "12", "15"}, {}},
              {"copies", true, false, {"1", "2", "3"}, {}},
              {"top", true, false, {"100", "90"}, {}}};
  k.read = [] {
    accounting::FinancePrintSettings stored = accounting::read_finance_print_settings(finance_print_file());
    Fields out;
    for (const std::string field : {"rows", "copies", "top"}) out[field] = s(*finance_print_value(stored, field));
    return out;
  };
  k.reset = [] {
    const QString file = finance_print_file();
    QFile::remove(file);
    RC_ASSERT(platform::settings::ini_write(file, u("客户编号设置"), u("是否自动"), u("是")));
    RC_ASSERT(platform::settings::ini_write(file, accounting::kFinancePrintSection, u("行高"), u("60")));
  };
  k.make = [] { return std::make_unique<FinancePrintSetupInstance>(); };
  k.others = [] {
    accounting::FinancePrintSettings stored = accounting::read_finance_print_settings(finance_print_file());
    for (const std::string field : {"rows", "copies", "top"}) finance_print_value(stored, field)->clear();
    const QStringList all = {stored.paper, stored.orientation, stored.title_font, stored.table_font, stored.row_height,
                             stored.bottom, stored.left, stored.right, stored.print_at_once,
                             platform::settings::ini_read(finance_print_file(), u("客户编号设置"), u("是否自动"))};
    return s(all.join(u("|")));
  };
  k.other_write = [](const std::string& field, const std::string& value) {
    const QString key = field == "rows" ? u("行数") : field == "copies" ? u("份数") : u("上");
    RC_ASSERT(platform::settings::ini_write(finance_print_file(), accounting::kFinancePrintSection, key, q(value)));
  };
  return k;
}

// Last year's figures of the detail 工商银行 of 银行存款, the first the page lists.
const QString kBalanceSubject = u("银行存款");
const QString kBalanceDetail = u("工商银行");

Table detail_balance_table() {
  return Table(platform::files::program_dir() + u("/hsk/mxbb.edb"), platform::settings::table_password());
}

QString balance_field_of(const std::string& field) { return field == "debit" ? u("借方金额") : u("贷方金额"); }

bool find_shown_balance(Table& t) {
  t.first();
  return t.find(eq(u("年"), 2007) && eq(u("月"), 12) && eq(u("总账科目"), kBalanceSubject) &&
                eq(u("明细科目"), kBalanceDetail));
}

// "会计设置" on its page 明细科目余额结转, last year's details (上年明细) opened, the
// first subject and its first detail reached with the keys: the debit and credit
// typed, 添加修改 answered (the page then moves on; the detail is reached again).
// A carry-forward or another such window stores the figures elsewhere; no other
// detail's figures move.
class AccountingSettingsInstance : public Instance {
 public:
  ~AccountingSettingsInstance() override {
    if (window_) window_->force_close();
    QApplication::processEvents();
  }
  void open() override {
    window_ = new accounting::AccountingSettingsWindow;
    window_->open_non_modal(nullptr);
    QApplication::processEvents();
    window_->会计设置选择夹->setCurrentIndex(2);
    window_->上明单选框->click();
    window_->按钮15->click();
    window_->总账列表框->setFocus();
    QTest::keyClick(window_->总账列表框, Qt::Key_Home);
    RC_ASSERT(window_->总账列表框->currentItem() && window_->总账列表框->currentItem()->text() == kBalanceSubject);
    reach_detail();
  }
  void edit(const std::string& field, const std::string& value) override {
    QLineEdit* box = field == "debit" ? window_->编辑框51 : window_->编辑框52;
    box->setFocus();
    box->selectAll();
    const QString typed = q(value);
    if (typed.startsWith(kPasted)) {
      box->insert(typed.mid(kPasted.size()));
    } else {
      type_keys(box, typed);
    }
  }
  bool save(QString* message) override {
    platform::ui::DialogScript script;
    script.press(platform::ui::MessageAnswer::kOk);
    window_->按钮19->click();
    if (!outcome(script, u("保存完成"), message)) return false;
    reach_detail();
    return true;
  }

 private:
  void reach_detail() {
    window_->明细列表框->setFocus();
    QTest::keyClick(window_->明细列表框, Qt::Key_Home);
    RC_ASSERT(window_->明细列表框->currentItem() && window_->明细列表框->currentItem()->text() == kBalanceDetail);
  }
  QPointer<accounting::AccountingSettingsWindow> window_;
};

WindowKind accounting_settings_kind() {
  WindowKind k;
  k.name = "会计设置";
  k.window = "accounting::AccountingSettingsWindow";
  k.fields = {{"debit", true, false, {"452000", "500", "800"}, {}}, {"credit", true, false, {"416000", "100", "300"}, {}}};
  // Amounts as people type them, full-width digits from a Chinese input method too.
  // Blanks, a third decimal the box does not take, pasted text.
  k.fields[0].typed_forms = {{"452,000", "452000"}, {"８００", "800"},     {" 500", "500"},
                             {"800.005", "800"},    {"500.00", "500"}, {s(kPasted) + "452,000", "452000"}};
  k.fields[1].typed_forms = {{"３００", "300"}, {"100.009", "100"}, {s(kPasted) + " 300", "300"}, {"416,000.00", "416000"}};
  // A balance of three decimals an older book holds: a save that did not type it
  // keeps it.
  k.fields[1].stored_forms = {"100.125"};
  k.read = [] {
    Table t = detail_balance_table();
    RC_ASSERT(find_shown_balance(t));
    // Whatever was written, the balance is the debit less the credit.
    RC_ASSERT(platform::text::num_equal(t.number(u("余额")), t.number(u("借方金额")) - t.number(u("贷方金额"))));
    return Fields{{"debit", s(platform::text::to_text(t.number(u("借方金额"))))},
                  {"credit", s(platform::text::to_text(t.number(u("贷方金额"))))}};
  };
  k.reset = [] {
    platform::text::set_clock_for_tests(QDateTime(QDate(2008, 9, 15), QTime(10, 0)));
    core::Session session;
    session.table_password = platform::settings::table_password();
    session.books_folder = platform::files::program_dir() + u("/hsk");
    session.customer_folder = platform::files::program_dir() + u("/khk");
    session.supplier_folder = platform::files::program_dir() + u("/gyk");
    session.operator_name = u("yyy");
    accounting::set_accounting_session(session);
    Table t = detail_balance_table();
    RC_ASSERT(find_shown_balance(t));
    RC_ASSERT(t.set_values({{u("借方金额"), 452000.0}, {u("贷方金额"), 416000.0}, {u("余额"), 36000.0}}));
  };
  k.make = [] { return std::make_unique<AccountingSettingsInstance>(); };
  k.others = [] {
    Table t = detail_balance_table();
    return table_digest(t, [&t] {
      return t.number(u("年")) == 2007 && t.number(u("月")) == 12 && t.text(u("总账科目")) == kBalanceSubject &&
             t.text(u("明细科目")) == kBalanceDetail;
    });
  };
  k.other_write = [](const std::string& field, const std::string& value) {
    Table t = detail_balance_table();
    RC_ASSERT(find_shown_balance(t));
    RC_ASSERT(t.set(balance_field_of(field), platform::text::to_number(q(value))));
    RC_ASSERT(t.set(u("余额"), t.number(u("借方金额")) - t.number(u("贷方金额"))));
  };
  return k;
}



// "会计设置" on its chart of first-level subjects, on a subject of the shop's own
// (the last row, reached with the keys): its name, shortcut and fund type typed,
// 修改 with its message answered (the boxes then empty: the row is reached again).
// Another 会计设置 changes the subject elsewhere.
Table first_level_table() {
  return Table(platform::files::program_dir() + u("/hsk/") + accounting::kFirstLevelSubjectTableName,
               platform::settings::table_password());
}

QString first_level_field(const std::string& field) {
  namespace sf = accounting::subject_field;
  return field == "name" ? sf::kSubject : field == "shortcut" ? sf::kShortcut : sf::kDirection;
}

const Fields kOwnSubject = {{"name", "门店装修"}, {"shortcut", "mdzx"}, {"direction", "真"}};

class ChartInstance : public Instance {
 public:
  ~ChartInstance() override {
    if (window_) window_->force_close();
    QApplication::processEvents();
  }
  void open() override {
    window_ = new accounting::AccountingSettingsWindow;
    window_->open_non_modal(nullptr);
    QApplication::processEvents();
    RC_ASSERT(window_->会计设置选择夹->currentIndex() == 0);
    reach_subject();
  }
  void edit(const std::string& field, const std::string& value) override {
    if (field == "direction") {
      QTest::mouseClick(value == "真" ? window_->单选框1 : window_->单选框2, Qt::LeftButton);
    } else {
      type_into(field == "name" ? window_->编辑框1 : window_->编辑框14, value);
    }
  }
  bool save(QString* message) override {
    platform::ui::DialogScript script;
    for (int i = 0; i < 3; ++i) script.press(platform::ui::MessageAnswer::kOk);
    QTest::mouseClick(window_->按钮14, Qt::LeftButton);
    const bool saved = outcome(script, u("修改完成"), message);
    // Saved, the boxes are emptied for the next entry: the subject is shown again.
    if (saved) reach_subject();
    return saved;
  }
  RowMoveOutcome move_row(MoveAnswer answer) override {
    platform::ui::Grid* grid = window_->科目表;
    const RowMoveOutcome out = move_off_row(grid, grid->row_count() - 1,
                                            platform::ui::pending_typing_question(u("一级科目")), answer, u("修改完成"));
    // Saved on the way, the boxes were emptied and the row made current quietly.
    if (out.asked && answer == MoveAnswer::kSave && out.saved) reach_subject();
    return out;
  }

 private:
  // The last row from the one above it, with the key.
  void reach_subject() {
    platform::ui::Grid* grid = window_->科目表;
    const int last = grid->row_count() - 1;
    platform::ui::DialogScript script;
    grid->set_current_cell(last - 1, 0);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Down);
    RC_ASSERT(script.shown_texts().isEmpty());
    RC_ASSERT(grid->current_row() == last);
    RC_ASSERT(!window_->编辑框1->text().isEmpty());
  }
  QPointer<accounting::AccountingSettingsWindow> window_;
};

WindowKind chart_kind() {
  WindowKind k;
  k.name = "会计设置 一级科目";
  k.window = "accounting::AccountingSettingsWindow";
  k.moves_rows = true;
  k.fields = {{"name", true, false, {"门店装修", "门店装修费", "装修费用"}, {}},
              {"shortcut", true, false, {"mdzx", "mdzxf", "zxfy"}, {}},
              {"direction", true, false, {"真", "假"}, {}}};
  // The subject is named by the name its row shows: renamed elsewhere, the row
  // names none.
  k.refuses = [](const Fields& stored, const Fields& loaded, const Fields& typed) {
    if (stored.at("name") != loaded.at("name")) return true;
    for (const auto& [name, value] : typed) {
      if (stored.at(name) != loaded.at(name) && stored.at(name) != value) return true;
    }
    return false;
  };
  {
    Table t = first_level_table();
    if (t.count(eq(accounting::subject_field::kSubject, q(kOwnSubject.at("name")))) == 0)
      RC_ASSERT(t.append({q(kOwnSubject.at("name")), q(kOwnSubject.at("direction")), q(kOwnSubject.at("shortcut"))}));
  }
  const int record = [] {
    Table t = first_level_table();
    return t.count();
  }();
  k.read = [record] {
    Table t = first_level_table();
    RC_ASSERT(t.go(record));
    Fields out;
    for (const std::string field : {"name", "shortcut", "direction"}) out[field] = s(t.text(first_level_field(field)));
    return out;
  };
  RC_ASSERT(k.read() == kOwnSubject);
  auto write = [record](const std::string& field, const std::string& value) {
    Table t = first_level_table();
    RC_ASSERT(t.go(record));
    RC_ASSERT(t.set(first_level_field(field), q(value)));
  };
  k.reset = [write] {
    platform::text::set_clock_for_tests(QDateTime(QDate(2008, 9, 15), QTime(10, 0)));
    core::Session session;
    session.table_password = platform::settings::table_password();
    session.books_folder = platform::files::program_dir() + u("/hsk");
    session.customer_folder = platform::files::program_dir() + u("/khk");
    session.supplier_folder = platform::files::program_dir() + u("/gyk");
    session.operator_name = u("yyy");
    accounting::set_accounting_session(session);
    for (const auto& [field, value] : kOwnSubject) write(field, value);
  };
  k.make = [] { return std::make_unique<ChartInstance>(); };
  k.others = [record] {
    Table t = first_level_table();
    return table_digest(t, [&t, record] { return t.recno() == record; });
  };
  k.other_write = write;
  return k;
}

class NoLostUpdateProperty : public NoLostUpdateTest, public ::testing::WithParamInterface<WindowEntry> {};

// Each window on its own, so that a slow machine stretches no single test over
// every window.
TEST_P(NoLostUpdateProperty, EverySaveWritesItsUsersChangesOntoWhatIsStored) { check_no_lost_update(GetParam().make()); }

INSTANTIATE_TEST_SUITE_P(Windows, NoLostUpdateProperty,
                         ::testing::Values(WindowEntry{"GoodsEditor", goods_editor_kind},
                                           WindowEntry{"StockMatrix", stock_editor_kind},
                                           WindowEntry{"CommissionRates", commission_rates_kind},
                                           WindowEntry{"CommissionTiers", commission_tiers_kind},
                                           WindowEntry{"Levels", level_kind},
                                           WindowEntry{"PointsRule", points_rule_kind},
                                           WindowEntry{"SalesArea", sales_area_kind},
                                           WindowEntry{"SupplierClasses", supplier_class_kind},
                                           WindowEntry{"WarehouseList", warehouse_list_kind},
                                           WindowEntry{"DocumentSetup", document_setup_kind},
                                           WindowEntry{"HandlerFilter", handler_filter_kind},
                                           WindowEntry{"PrintSetup", print_setup_kind},
                                           WindowEntry{"WageWindow", wage_window_kind},
                                           WindowEntry{"WageWindowRows", wage_window_rows_kind},
                                           WindowEntry{"CustomerEditor", customer_editor_kind},
                                           WindowEntry{"CustomerList", customer_list_kind},
                                           WindowEntry{"SupplierHub", supplier_kind},
                                           WindowEntry{"OtherReceivables", debtor_kind},
                                           WindowEntry{"SupplierHubDelete", supplier_delete_kind},
                                           WindowEntry{"OtherReceivablesDelete", debtor_delete_kind},
                                           WindowEntry{"CardTopUp", card_top_up_kind},
                                           WindowEntry{"CommissionScheme", commission_scheme_kind},
                                           WindowEntry{"CommissionSchemeRatios", commission_ratios_kind},
                                           WindowEntry{"VoucherWindow", voucher_window_kind},
                                           WindowEntry{"FinanceDocumentWindow", finance_document_kind},
                                           WindowEntry{"SchemeWindow", scheme_kind},
                                           WindowEntry{"ReportItemsWindow", report_items_kind},
                                           WindowEntry{"FinancePrintSetupWindow", finance_print_setup_kind},
                                           WindowEntry{"AccountingSettingsWindow", accounting_settings_kind},
                                           WindowEntry{"ChartOfSubjects", chart_kind}),
                         [](const ::testing::TestParamInfo<WindowEntry>& entry) { return std::string(entry.param.name); });

}  // namespace
}  // namespace lost_update
