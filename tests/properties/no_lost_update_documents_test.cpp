// The no-lost-update property over the goods documents' windows and the partner
// windows beside them (the model, the steps and the fixture: no_lost_update.h).
#include "no_lost_update.h"

#include <cmath>

#include "documents/editor/detail_entry.h"
#include "documents/editor/document_texts.h"
#include "documents/editor/detail_entry_window.h"
#include "documents/editor/document_editor.h"
#include "documents/editor/document_routines.h"
#include "documents/editor/document_window.h"
#include "documents/editor/documents_state.h"
#include "documents/posting/checkout_window.h"
#include "documents/posting/document_numbering.h"
#include "partners/account_postings.h"
#include "partners/card_passwords.h"

namespace lost_update {
namespace {

const QString kDocsCustomer = u("王丽华");
const QString kDocsGoods = u("21101");

core::Session docs_session() {
  core::Session c = program_dir_session();
  c.operator_name = u("管理员");
  c.matrix_row_caption = u("颜色");
  c.matrix_column_caption = u("尺码");
  return c;
}

// ---- the checkout ----------------------------------------------------------------

// The sale the checkout settles: one 白色/小码 of 21101 from warehouse 401 at 128.
constexpr double kDocsSalePrice = 128;
const QDate kDocsSaleDate(2026, 3, 10);

Table docs_goods_table() { return Table(goods::warehouse.goods_table_path, goods::warehouse.table_password); }

// 21101's quantity of 白色/小码 in 401, and of the totals, moved by `step`.
void docs_move_stock(double step) {
  Table t = docs_goods_table();
  t.first();
  RC_ASSERT(t.find(eq(goods::kFieldGoodsNumber, kDocsGoods)));
  for (const QString& f : {u("K401数量"), goods::kFieldTotalQuantity}) {
    MatrixText m = MatrixText::parse(t.text(f));
    m.set_cell(1, 1, platform::text::to_text(m.number(1, 1) + step));
    goods::recompute_matrix_totals(&m);
    RC_ASSERT(t.set(f, m.text()));
  }
}

std::string docs_stock() {
  Table t = docs_goods_table();
  t.first();
  RC_ASSERT(t.find(eq(goods::kFieldGoodsNumber, kDocsGoods)));
  return s(MatrixText::parse(t.text(u("K401数量"))).cell(1, 1));
}

// The customer's record of the customer table, found by name.
void docs_find_customer(Table& t) {
  t.first();
  RC_ASSERT(t.find(eq(cf::kName, kDocsCustomer)));
}

QString docs_customer_field(const std::string& field) {
  if (field == "card") return cf::kCardBalance;
  if (field == "credit") return cf::kBalance;
  return cf::kPoints;
}

// The documents module of the sales family over the shop, as the document window
// opens it.
void docs_open_sales_module() {
  documents::documents.reset();
  documents::set_document_context(documents::documents, docs_session(), {core::DocumentFamily::kSales, true});
  documents::Notices notices;
  RC_ASSERT(documents::open_document_state(documents::documents, kDocsSaleDate, &notices));
}

// A retail sale of one 白色/小码 of 21101 to 王丽华, as the document window hands it
// to 结账: the customer chosen (her member panel shown), the line filled, the
// totals counted, and, with `checked_out`, 结账's numbering and checks run.
void docs_start_sale(bool checked_out) {
  documents::DocumentsState& st = documents::documents;
  st.form.header[0][5] = kDocsSaleDate.toString(u("yyyy-MM-dd"));
  documents::set_year_table_paths(st);
  st.form.type_position = documents::family_types(st).indexOf(1);
  documents::apply_document_type(st);
  RC_ASSERT(st.document_type == 1);
  st.warehouse_code = u("401");
  st.form.header[2][1] = u("主仓库");
  int row = 0;
  for (int i = 0; i < st.customer_rows.size(); ++i) {
    if (st.customer_rows[i].value(0) == kDocsCustomer) row = i + 1;
  }
  RC_ASSERT(row > 0);
  documents::show_partner_details(st, row);
  st.form.header[1][1] = kDocsCustomer;
  st.form.bottom[1][5] = u("管理员");
  QStringList cells(documents::kLineColumns, QString());
  cells[documents::kGoodsNumber] = kDocsGoods;
  cells[documents::kGoodsName] = u("男士纯棉衬衫");
  cells[documents::kColour] = u("白色");
  cells[documents::kSize] = u("小码");
  cells[documents::kQuantity] = u("1");
  cells[documents::kUnit] = u("件");
  cells[documents::kPrice] = platform::text::to_text(kDocsSalePrice);
  cells[documents::kDiscount] = u("1");
  cells[documents::kAmount] = platform::text::to_text(kDocsSalePrice);
  {
    Table goods_file = docs_goods_table();
    goods_file.first();
    RC_ASSERT(goods_file.find(eq(goods::kFieldGoodsNumber, kDocsGoods)));
    cells[documents::kExtensionFlags] = goods_file.text(goods::kFieldExtensionFlags);
  }
  cells[documents::kActualNumber] = kDocsGoods + u("11");
  cells[documents::kMatrixRow] = u("2");
  cells[documents::kMatrixColumn] = u("2");
  cells[documents::kBaseQuantity] = u("1");
  cells[documents::kBaseUnit] = u("件");
  cells[documents::kBasePrice] = platform::text::to_text(kDocsSalePrice);
  cells[documents::kBaseCost] = u("60");
  st.form.lines = {cells};
  documents::recalculate_document_totals(st);
  if (!checked_out) return;
  const documents::CheckoutEntry entry = documents::check_and_open_checkout(st);
  RC_ASSERT(entry.route == documents::CheckoutRoute::kCheckout);
}

// What the cases type pasted (into the box at once) instead of key by key.
const QString kDocsPasted = u("(pasted)");

// Types `text` into a checkout box as a cashier types it: key by key (full-width
// digits as an input method sends them) or pasted, then on to the next box, when
// the box judges it.
void docs_type_amount(QLineEdit* box, const QString& text) {
  box->setFocus();
  box->selectAll();
  if (text.startsWith(kDocsPasted)) {
    box->insert(text.mid(kDocsPasted.size()));
  } else {
    QTest::keyClick(box, Qt::Key_Delete);
    type_keys(box, text);
  }
  QTest::keyClick(box, Qt::Key_Tab);
  QApplication::processEvents();
}

// The checkout "结账" over that sale: the points, card and credit parts typed to 0
// at its opening (all in cash), then the card and credit parts typed; 结帐 with
// the cash received typed, its messages answered. After a posting, the next sale
// is checked out the same way. Another sale or a top-up moves the card, the
// points and the balance elsewhere, a stock editor or another sale the stock.
// `through_window`: the sale is in the document window "商品单据" and its toolbar's
// 结账 numbers it and opens the checkout over the window.
class DocsCheckoutInstance : public Instance {
 public:
  DocsCheckoutInstance(bool through_window, std::map<std::string, std::string> forms)
      : through_window_(through_window), forms_(std::move(forms)) {}
  ~DocsCheckoutInstance() override {
    if (window_) window_->force_close();
    if (document_window_) document_window_->force_close();
    QApplication::processEvents();
  }
  void open() override {
    if (window_) window_->force_close();
    QApplication::processEvents();
    if (through_window_) {
      if (!document_window_) {
        documents::open_goods_document_window(docs_session(), {}, {core::DocumentFamily::kSales, true});
        for (QWidget* w : QApplication::topLevelWidgets()) {
          if (auto* d = qobject_cast<documents::DocumentWindow*>(w); d && d->isVisible()) document_window_ = d;
        }
        RC_ASSERT(document_window_ != nullptr);
      }
      docs_start_sale(false);
      document_window_->draw_form();
      document_window_->document_toolbar_clicked(documents::kCheckoutButton);
      window_ = document_window_->findChild<documents::CheckoutWindow*>();
      RC_ASSERT(window_ != nullptr);
      RC_ASSERT(document_window_->document_held());
    } else {
      docs_start_sale(true);
      window_ = new documents::CheckoutWindow({});
      window_->setAttribute(Qt::WA_DeleteOnClose);
      window_->show();
    }
    QApplication::processEvents();
    for (QLineEdit* box : {window_->结账积分金额, window_->结账储卡金额, window_->结账挂账金额}) {
      if (!box->isReadOnly()) docs_type_amount(box, u("0"));
    }
    RC_ASSERT(platform::text::num_equal(platform::text::to_number(window_->结账现收金额->text()), kDocsSalePrice));
    typed_ = false;
    capped_ = false;
  }
  void edit(const std::string& field, const std::string& typed) override {
    // A part paid from the card lowers its balance: the model's value is the move,
    // a form people type is the amount itself.
    const QString text = field == "card" && typed.starts_with('-') ? q(typed).mid(1) : q(typed);
    QLineEdit* box = field == "card" ? window_->结账储卡金额 : window_->结账挂账金额;
    const double amount = std::abs(static_cast<double>(as_count(amount_of(field, typed))));
    typed_ = true;
    // A card without a balance at the opening takes no part (its box is closed);
    // a part above the balance the window read is brought down to it, and said.
    if (field == "card" && box->isReadOnly()) {
      capped_ = true;
      return;
    }
    platform::ui::DialogScript script;
    script.press(platform::ui::MessageAnswer::kOk);
    docs_type_amount(box, text);
    RC_ASSERT(!script.failed());
    // A box left empty (or holding only "." once left) is 0, as the settle counts it.
    const QString held = window_->checkout().boxes[field == "card" ? documents::kCardBox : documents::kCreditBox];
    const auto part = platform::text::parse_number(held.trimmed().isEmpty() ? u("0") : held);
    RC_ASSERT(part.has_value());
    if (field == "card") {
      capped_ = !script.shown_texts().isEmpty();
      if (capped_) {
        RC_ASSERT(script.shown_texts().first().contains(u("不能超过")));
        RC_ASSERT(platform::text::num_less(*part, amount));
        return;
      }
    }
    RC_ASSERT(script.shown_texts().isEmpty());
    // The box holds the amount the form stands for, and the split took it.
    RC_ASSERT(platform::text::num_equal(*part, amount));
  }
  bool save(QString* message) override {
    // Nothing typed: nothing is settled; the checkout is opened again on the sale,
    // as the model's window then holds the balances as stored.
    if (!typed_) {
      open();
      return true;
    }
    // The card part typed was not taken whole: the cashier settles nothing until
    // the card part is typed again.
    if (capped_) {
      *message = u("储值卡余额不足，储卡支付已改小");
      return false;
    }
    platform::ui::DialogScript script;
    for (int i = 0; i < 3; ++i) script.press(platform::ui::MessageAnswer::kOk);
    docs_type_amount(window_->实收框, window_->结账现收金额->text());
    window_->结帐按钮->click();
    QApplication::processEvents();
    RC_ASSERT(!script.failed());
    const QStringList shown = script.shown_texts();
    if (shown.size() == 1 && shown[0].contains(u("已过账，单据编号："))) {
      QApplication::processEvents();
      RC_ASSERT(window_.isNull());
      if (through_window_) RC_ASSERT(!document_window_->document_held());
      open();  // the next sale
      return true;
    }
    *message = shown.join(u("；"));
    return false;
  }

 private:
  // The value a typed text stands for (the model's move of the card).
  std::string amount_of(const std::string& field, const std::string& typed) const {
    const auto form = forms_.find(field + "|" + typed);
    return form == forms_.end() ? typed : form->second;
  }
  bool through_window_ = false;
  std::map<std::string, std::string> forms_;  // "<field>|<typed>" to the value
  QPointer<documents::DocumentWindow> document_window_;
  QPointer<documents::CheckoutWindow> window_;
  bool typed_ = false;
  bool capped_ = false;  // the last card part typed was above what the window let it pay
};

WindowKind docs_sale_kind(bool through_window) {
  WindowKind k;
  k.open_once = true;
  // A part typed before another window emptied the card meets the posting's check
  // only when a save follows the two before the checkout opens again: with the
  // check taken out, six seeds needed 79, 99, 271, 34, 17 and 167 cases. 273 is
  // thirteen rounds of the 21 sequence lengths.
  k.ci_cases = 273;
  FieldKind card{"card", true, true, {"-30", "-45"}, {"-200", "200"}};
  card.added = true;
  FieldKind credit{"credit", true, true, {"20", "35"}, {"-10", "15"}};
  credit.added = true;
  // Amounts as cashiers type them: full-width digits, a blank before, two
  // decimals, a third decimal the box does not take ("45.005" stays 45.00),
  // pasted text, an amount begun and given up (".", nothing). (A sale of 128 has
  // no thousands to separate.)
  const std::string pasted = s(kDocsPasted);
  card.typed_forms = {{"３０", "-30"},     {" 45", "-45"},         {"30.00", "-30"},
                      {"45.005", "-45"}, {pasted + "４５", "-45"}, {pasted + " 30.0", "-30"}};
  credit.typed_forms = {{"２０", "20"},     {" 35", "35"}, {"20.00", "20"}, {"35.009", "35"}, {pasted + "３５", "35"},
                        {".", "0"}};
  k.fields = {card, credit, {"points", false, true, {}, {"5", "-2"}}, {"stock", false, true, {}, {"-1", "2"}}};
  k.read = [] {
    Table t = customer_table();
    docs_find_customer(t);
    Fields out;
    for (const char* field : {"card", "credit", "points"}) out[field] = s(t.text(docs_customer_field(field)));
    out["stock"] = docs_stock();
    return out;
  };
  // A card of 200 that another window empties or fills by 200 at once (a sale
  // elsewhere, a top-up): a part typed before the card was emptied meets the
  // posting's check of the balance as stored now.
  Fields start = k.read();
  start["card"] = "200";
  k.reset = [start] {
    Table t = customer_table();
    docs_find_customer(t);
    for (const char* field : {"card", "credit", "points"})
      RC_ASSERT(t.set(docs_customer_field(field), QVariant(as_count(start.at(field)))));
    docs_move_stock(static_cast<double>(as_count(start.at("stock")) - as_count(docs_stock())));
    docs_open_sales_module();
  };
  std::map<std::string, std::string> forms;
  for (const FieldKind& f : k.fields) {
    for (const auto& [typed, value] : f.typed_forms) forms[f.name + "|" + typed] = value;
  }
  k.make = [through_window, forms] { return std::make_unique<DocsCheckoutInstance>(through_window, forms); };
  // The card pays no more than it holds when the sale is settled, nor more than it
  // held when the checkout opened (the window brings such a part down as it is
  // typed, and nothing is settled until it is typed again).
  k.refuses = [](const Fields& stored, const Fields& loaded, const Fields& typed) {
    if (!typed.count("card")) return false;
    const long long part = as_count(typed.at("card"));
    return as_count(stored.at("card")) + part < 0 || as_count(loaded.at("card")) + part < 0;
  };
  // Each sale settled takes its piece from the stock and earns its points.
  const partners::PointsRuleLoad rule =
      partners::load_points_rule(partners::points_rule_table_path(), partners::customers.table_password);
  const double earned = rule.ok && rule.rule ? rule.rule->points_for_sale(kDocsSalePrice) : 0;
  k.also_saved = [earned](Fields& stored, const Fields& typed) {
    if (typed.empty()) return;
    stored["stock"] = std::to_string(as_count(stored["stock"]) - 1);
    stored["points"] = s(platform::text::to_text(platform::text::to_number(q(stored["points"])) + earned));
  };
  k.others = [] {
    Table customers = customer_table();
    Table goods_file = docs_goods_table();
    return table_digest(customers, [&customers] { return customers.text(cf::kName) == kDocsCustomer; }) +
           table_digest(goods_file, [&goods_file] { return goods_file.text(goods::kFieldGoodsNumber) == kDocsGoods; });
  };
  k.other_write = [](const std::string& field, const std::string& value) {
    if (field == "stock") {
      docs_move_stock(static_cast<double>(as_count(value)));
      return;
    }
    Table t = customer_table();
    docs_find_customer(t);
    const QString name = docs_customer_field(field);
    RC_ASSERT(t.set(name, QVariant(as_count(s(t.text(name))) + as_count(value))));
  };
  return k;
}

WindowKind docs_checkout_kind() {
  WindowKind k = docs_sale_kind(false);
  k.name = "结账";
  k.window = "documents::CheckoutWindow";
  return k;
}

// The document window writes its own retained documents only (one document window
// in a program, held by the child working on its document); beside other windows it
// writes its postings: a sale entered there and settled through its 结账.
WindowKind docs_document_window_kind() {
  WindowKind k = docs_sale_kind(true);
  k.name = "商品单据";
  k.window = "documents::DocumentWindow";
  return k;
}

// ---- the stored-value card window ---------------------------------------------------

// The card passwords the cases type, by the hash the table holds (a hash is salted:
// each is verified once against the passwords the cases use).
// The hash each password was last seen stored under.
std::map<std::string, QString>& docs_last_hashes() {
  static std::map<std::string, QString> hashes;
  return hashes;
}

std::string docs_card_password(const QString& stored) {
  static std::map<QString, std::string> known;
  auto found = known.find(stored);
  if (found == known.end()) {
    std::string plain = "<other>";
    for (const char* typed : {"0000", "1111", "2222", "3333"}) {
      if (partners::verify_card_password(stored, q(typed))) plain = typed;
    }
    found = known.emplace(stored, plain).first;
  }
  docs_last_hashes()[found->second] = stored;
  return found->second;
}

// The card window "储值卡管理" on 王丽华's card (the row reached with the keys): 修改密码,
// a new password typed, 保存密码 with its messages answered. Another card window
// changes the password elsewhere; a sale or a top-up moves the balance.
class DocsCardWindowInstance : public Instance {
 public:
  ~DocsCardWindowInstance() override {
    if (window_) window_->force_close();
    QApplication::processEvents();
  }
  void open() override {
    const QString khk = partners::customers.customer_folder;
    partners::CardTables tables{partners::customers_table_path(), partners::customers.goods_folder,
                                partners::customers.books_folder + u("/pz.edb"), platform::settings::table_password()};
    const QStringList granted = {u("级别设置")};
    partners::CardWindowInputs inputs{tables, khk + u("/fqsz.edb"), khk + u("/khjb.edb"), {u("yyy"), u("澜禾服饰")},
                                      {granted, QList<int>(granted.size(), 1)}};
    window_ = new partners::StoredValueCardWindow(inputs);
    window_->open_non_modal(nullptr);
    platform::ui::Grid* grid = window_->储值卡表;
    grid->set_current_cell(1, 0);
    grid->setFocus();
    for (int guard = 0; guard < grid->row_count() && grid->text(grid->current_row(), 2) != kDocsCustomer; ++guard) {
      QTest::keyClick(grid, Qt::Key_Down);
    }
    RC_ASSERT(grid->text(grid->current_row(), 2) == kDocsCustomer);
  }
  void edit(const std::string&, const std::string& value) override {
    platform::ui::DialogScript script;
    if (window_->按钮4->text() == partners::kChangePasswordCaption) window_->按钮4->click();
    RC_ASSERT(window_->按钮4->text() == partners::kSavePasswordCaption);
    type_into(window_->密码框, value);
    RC_ASSERT(script.shown_texts().isEmpty());
  }
  bool save(QString* message) override {
    // Nothing typed: nothing to save; the window is opened again on what is stored,
    // as the model's window then holds it.
    if (window_->按钮4->text() == partners::kChangePasswordCaption) {
      window_->force_close();
      QApplication::processEvents();
      open();
      return true;
    }
    platform::ui::DialogScript script;
    script.press(platform::ui::MessageAnswer::kOk);
    window_->按钮4->click();
    return outcome(script, QString(), message);
  }
  RowMoveOutcome move_row(MoveAnswer answer) override {
    platform::ui::Grid* grid = window_->储值卡表;
    const RowMoveOutcome out =
        move_off_row(grid, grid->current_row(), platform::ui::pending_typing_question(window_->windowTitle()), answer);
    RC_ASSERT(grid->text(grid->current_row(), 2) == kDocsCustomer);
    return out;
  }

 private:
  QPointer<partners::StoredValueCardWindow> window_;
};

// Another card window's change of 王丽华's password. A password that comes back takes
// the hash it had before: a salted hash cannot tell a password changed and changed
// back from one never changed, and the window refuses then, on the safe side.
void docs_set_card_password(const std::string& value) {
  std::map<std::string, QString>& hashes = docs_last_hashes();
  if (!hashes.count(value)) hashes[value] = partners::hash_card_password(q(value));
  Table t = customer_table();
  docs_find_customer(t);
  RC_ASSERT(t.set(cf::kCardPassword, hashes[value]));
}

WindowKind docs_card_window_kind() {
  WindowKind k;
  k.name = "储值卡管理";
  k.window = "partners::StoredValueCardWindow";
  k.moves_rows = true;
  // A password typed is set anew, the one the window read included: after another
  // window changed it, the card would not take what the user typed.
  k.fields = {{"password", true, false, {"1111", "2222", "3333"}, {}, false, true},
              {"balance", false, true, {}, {"-20", "50"}}};
  k.read = [] {
    Table t = customer_table();
    docs_find_customer(t);
    return Fields{{"password", docs_card_password(t.text(cf::kCardPassword))}, {"balance", s(t.text(cf::kCardBalance))}};
  };
  k.reset = [] {
    docs_set_card_password("0000");
    Table t = customer_table();
    docs_find_customer(t);
    RC_ASSERT(t.set(cf::kCardBalance, QVariant(500)));
  };
  k.reset();
  k.make = [] { return std::make_unique<DocsCardWindowInstance>(); };
  k.others = [] {
    Table t = customer_table();
    return table_digest(t, [&t] { return t.text(cf::kName) == kDocsCustomer; });
  };
  k.other_write = [](const std::string& field, const std::string& value) {
    if (field == "password") {
      // The same password saved again is stored with a new salt, which no window can
      // tell from a change (it refuses): the other writer changes it or leaves it.
      Table t = customer_table();
      docs_find_customer(t);
      if (docs_card_password(t.text(cf::kCardPassword)) != value) docs_set_card_password(value);
      return;
    }
    Table t = customer_table();
    docs_find_customer(t);
    RC_ASSERT(t.set(cf::kCardBalance, QVariant(as_count(s(t.text(cf::kCardBalance))) + as_count(value))));
  };
  return k;
}

// ---- the detail window ----------------------------------------------------------

// Two plain goods of the purchase the detail window enters: 9301 at 8 (barcode
// Z9301) and 9302 at 12 (Z9302), stock in 401.
const QStringList kDetailGoods = {u("9301"), u("9302")};

goods::GoodsRecord detail_goods(const QString& number, const QString& price) {
  goods::GoodsRecord g;
  g.class_path = u("测试\\单品");
  g.number = number;
  g.name = u("单品") + number;
  g.units = u("支");
  g.extension_flags = u("0|0|0|0|0");
  g.row_col = u("2&2");
  g.total_quantity = u("10");
  g.total_amount = u("45");
  g.price = price;
  g.barcode = u("Z") + number;
  g.stock = {{u("401"), u("10"), u("45")}};
  return g;
}

// The lines of the purchase as its retained document holds them: line i's cell.
QStringList detail_stored_lines_cell(int column) {
  const documents::DocumentsState& st = documents::documents;
  Table t(st.retained_table_path, st.table_password);
  t.first();
  QStringList out;
  if (!t.find(eq(u("单据号"), st.form.editing_number))) return out;
  for (const QStringList& line : documents::split_lines_text(t.text(u("内容")))) out << line.value(column);
  return out;
}

// A purchase (type 5) of the shop on a day, warehouse 401, as the document window
// holds it before its detail entry.
void detail_open_purchase() {
  documents::documents.reset();
  documents::DocumentsState& st = documents::documents;
  documents::set_document_context(st, docs_session(), {core::DocumentFamily::kPurchase, true});
  documents::Notices notices;
  RC_ASSERT(documents::open_document_state(st, kDocsSaleDate, &notices));
  if (!st.form.editing_number.isEmpty()) {
    // A new document every case: the one the case before kept is not taken up
    // again (its lines would be the user's as saved).
    {
      Table kept(st.retained_table_path, st.table_password);
      for (kept.first(); !kept.eof();) RC_ASSERT(kept.remove());
    }
    documents::documents.reset();
    documents::set_document_context(st, docs_session(), {core::DocumentFamily::kPurchase, true});
    RC_ASSERT(documents::open_document_state(st, kDocsSaleDate, &notices));
    RC_ASSERT(st.form.editing_number.isEmpty());
  }
  st.document_type = 5;
  st.auto_numbering = true;
  st.form.header[2][1] = u("主仓库");
  st.warehouse_code = u("401");
  st.form.header[0][5] = kDocsSaleDate.toString(u("yyyy-MM-dd"));
  documents::set_year_table_paths(st);
}

// The detail window "商品明细" over the purchase's two lines (9301, 9302): the line
// reached with the arrow keys from the line the window was on (each move reads the
// line again), its 数量 or 单价 typed as people type it and Enter; 保存 on the
// toolbar (the window closes and is opened again on the lines); leaving with the
// typing pending (closing) asks, answered 保存; keys that only move go to the other
// line and back, reading both again. The goods' stock and prices move elsewhere.
class DetailWindowInstance : public Instance {
 public:
  ~DetailWindowInstance() override {
    if (window_) window_->force_close();
    QApplication::processEvents();
  }
  void open() override {
    if (window_) window_->force_close();
    QApplication::processEvents();
    host_.resize(1000, 640);
    host_.show();
    documents::Notices notices;
    RC_ASSERT(documents::prepare_detail_entry(documents::documents, &notices));
    documents::DetailWindowHost host;
    host.window = &host_;
    host.area = QRect(host_.mapToGlobal(QPoint(4, 90)), QSize(992, 520));
    window_ = new documents::DetailEntryWindow(host);
    window_->open_non_modal(&host_);
    QApplication::processEvents();
  }
  // A barcode scanned into the quick box: the goods becomes a line.
  void scan(const QString& barcode) {
    window_->show_quick_box(1);
    window_->综合框->setText(barcode);
    window_->quick_box_key(13);
    window_->hide_quick_boxes();
  }
  void edit(const std::string& field, const std::string& typed) override {
    platform::ui::Grid* g = window_->单据编辑表;
    const int row = field.back() == '1' ? 1 : 2;
    const int column = field.front() == 'q' ? documents::kQuantity : documents::kPrice;
    g->setFocus();
    if (g->current_row() < 1) g->set_current_cell(1, column);
    platform::ui::DialogScript script;
    for (int i = 0; i < 4; ++i) script.press(platform::ui::MessageAnswer::kOk);
    for (int guard = 0; guard < 3 && g->current_row() != row; ++guard) {
      QTest::keyClick(g, g->current_row() < row ? Qt::Key_Down : Qt::Key_Up);
      QApplication::processEvents();
    }
    RC_ASSERT(g->current_row() == row);
    g->set_current_cell(row, column);
    RC_ASSERT(g->open_editor(row, column));
    auto* line = qobject_cast<QLineEdit*>(g->active_editor());
    RC_ASSERT(line != nullptr);
    type_form(line, typed);
    QTest::keyClick(line, Qt::Key_Return);
    QApplication::processEvents();
    RC_ASSERT(!script.failed());
    // A form that is no number is refused as it is typed, naming its cell (a number
    // cell does not take its paste at all); the cell keeps what it held.
    const QString text = q(typed.starts_with(kPastedPrefix) ? typed.substr(kPastedPrefix.size()) : typed);
    if (text.contains(u'e') || text.contains(u("元"))) {
      for (const QString& shown : script.shown_texts()) {
        RC_ASSERT(shown.startsWith(column == documents::kQuantity ? u("数量") : u("单价")));
      }
    } else {
      if (!script.shown_texts().isEmpty()) RC_LOG() << "messages: " << s(script.shown_texts().join(u("；"))) << std::endl;
      RC_ASSERT(script.shown_texts().isEmpty());
    }
  }
  bool save(QString* message) override {
    platform::ui::DialogScript script;
    script.press(platform::ui::MessageAnswer::kOk);
    window_->工具条1->button(2)->click();
    QApplication::processEvents();
    if (!outcome(script, QString(), message)) return false;
    RC_ASSERT(window_.isNull());
    open();
    return true;
  }
  // Closing the window with the typing pending: asked, answered 保存.
  bool leave(QString* message) override {
    platform::ui::DialogScript script;
    script.press_on(documents::kDetailUnsavedQuestion, platform::ui::MessageAnswer::kSave);
    script.press(platform::ui::MessageAnswer::kOk);
    window_->close();
    QApplication::processEvents();
    if (!outcome(script, QString(), message) && *message != documents::kDetailUnsavedQuestion) return false;
    RC_ASSERT(window_.isNull());
    open();
    return true;
  }
  // To the other line with the arrow keys and back, an editor opened on each (the
  // line read again) and left with Escape: nothing typed, nothing stored.
  void stray(int choice) override {
    platform::ui::Grid* g = window_->单据编辑表;
    const int column = choice % 2 == 0 ? documents::kQuantity : documents::kPrice;
    g->setFocus();
    if (g->current_row() < 1) g->set_current_cell(1, column);
    const int from = g->current_row();
    platform::ui::DialogScript script;
    for (const int row : {from == 1 ? 2 : 1, from}) {
      QTest::keyClick(g, g->current_row() < row ? Qt::Key_Down : Qt::Key_Up);
      QApplication::processEvents();
      RC_ASSERT(g->current_row() == row);
      g->set_current_cell(row, column);
      RC_ASSERT(g->open_editor(row, column));
      QWidget* editor = g->active_editor();
      RC_ASSERT(editor != nullptr);
      QTest::keyClick(editor, Qt::Key_Escape);
      QApplication::processEvents();
    }
    RC_ASSERT(script.shown_texts().isEmpty());
  }

 private:
  QWidget host_;
  QPointer<documents::DetailEntryWindow> window_;
};

// The goods' price of 9301 or 9302 ("g1", "g2"), as another window (the goods
// editor, the stock matrix) writes it.
void detail_set_goods_price(int goods, const QString& price) {
  Table t = docs_goods_table();
  t.first();
  RC_ASSERT(t.find(eq(goods::kFieldGoodsNumber, kDetailGoods[goods])));
  RC_ASSERT(t.set(goods::kFieldPrice, price));
}

WindowKind detail_window_kind() {
  WindowKind k;
  k.name = "商品明细";
  k.window = "documents::DetailEntryWindow";
  k.open_once = true;
  k.leaves = true;
  k.strays = true;
  // A typed price meets the fill only when its line is read again before a save.
  k.typing_weighted = true;
  FieldKind q1{"q1", true, false, {"1", "3", "2.5", "1200"}, {}};
  FieldKind q2{"q2", true, false, {"2", "4"}, {}};
  FieldKind p1{"p1", true, false, {"20", "8.5", "1500"}, {}};
  FieldKind p2{"p2", true, false, {"15", "12.25"}, {}};
  // The lines are the window's own: only it writes them.
  for (FieldKind* f : {&q1, &q2, &p1, &p2}) {
    f->typed_forms = forms_of(f->values, Entry::kCheckedCell);
    f->written_elsewhere = false;
  }
  // The goods' prices another window changes; t1 and t2, whether the user typed
  // the line's price (the model's own).
  FieldKind g1{"g1", false, false, {"8", "9.5", "11"}, {}};
  FieldKind g2{"g2", false, false, {"12", "9.5", "14"}, {}};
  FieldKind t1{"t1", false, false, {}, {}};
  FieldKind t2{"t2", false, false, {}, {}};
  for (FieldKind* f : {&t1, &t2}) {
    f->written_elsewhere = false;
    f->model_only = true;
  }
  k.fields = {q1, q2, p1, p2, {"stock", false, true, {}, {"-1", "2"}}, g1, g2, t1, t2};
  // A save writes the lines as the goods stand then: a price nobody typed is the
  // goods' price of now (a purchase of goods kept as one number starts at it); a
  // typed one stays the user's.
  k.also_saved = [](Fields& stored, const Fields& typed) {
    for (const std::string i : {"1", "2"}) {
      if (typed.count("p" + i)) stored["t" + i] = "1";
      if (stored["t" + i] != "1") stored["p" + i] = stored["g" + i];
    }
  };
  {
    Table t = docs_goods_table();
    for (const auto& [number, price] : {std::pair{kDetailGoods[0], u("8")}, std::pair{kDetailGoods[1], u("12")}}) {
      t.first();
      if (!t.find(eq(goods::kFieldGoodsNumber, number))) {
        RC_ASSERT(goods::append_goods_record(t, detail_goods(number, price)));
      }
    }
  }
  k.read = [] {
    const QStringList quantities = detail_stored_lines_cell(documents::kQuantity);
    const QStringList prices = detail_stored_lines_cell(documents::kPrice);
    Table t = docs_goods_table();
    t.first();
    RC_ASSERT(t.find(eq(goods::kFieldGoodsNumber, kDetailGoods[0])));
    Fields out{{"q1", s(quantities.value(0))}, {"q2", s(quantities.value(1))}, {"p1", s(prices.value(0))},
               {"p2", s(prices.value(1))},     {"stock", s(t.text(u("K401数量")))}, {"g1", s(t.text(goods::kFieldPrice))}};
    t.first();
    RC_ASSERT(t.find(eq(goods::kFieldGoodsNumber, kDetailGoods[1])));
    out["g2"] = s(t.text(goods::kFieldPrice));
    return out;
  };
  // A purchase of the two goods, one each at the goods' prices, kept by the
  // window's own save.
  k.reset = [] {
    {
      Table t = docs_goods_table();
      t.first();
      RC_ASSERT(t.find(eq(goods::kFieldGoodsNumber, kDetailGoods[0])));
      RC_ASSERT(t.set(u("K401数量"), u("10")));
    }
    detail_set_goods_price(0, u("8"));
    detail_set_goods_price(1, u("12"));
    detail_open_purchase();
    DetailWindowInstance window;
    window.open();
    for (const QString& number : kDetailGoods) window.scan(u("Z") + number);
    window.edit("q1", "1");
    window.edit("q2", "1");
    QString message;
    RC_ASSERT(window.save(&message));
  };
  k.make = [] { return std::make_unique<DetailWindowInstance>(); };
  k.others = [] {
    Table goods_file = docs_goods_table();
    const QString number = documents::documents.form.editing_number;
    const documents::DocumentsState& st = documents::documents;
    Table retained(st.retained_table_path, st.table_password);
    QStringList rest;
    for (const QStringList& line : documents::split_lines_text([&] {
           retained.first();
           return retained.find(eq(u("单据号"), number)) ? retained.text(u("内容")) : QString();
         }())) {
      rest << line.value(documents::kGoodsNumber) << line.value(documents::kGoodsName) << line.value(documents::kUnit);
    }
    return s(rest.join(u("|"))) + table_digest(goods_file, [&goods_file] {
             return kDetailGoods.contains(goods_file.text(goods::kFieldGoodsNumber));
           });
  };
  k.other_write = [](const std::string& field, const std::string& value) {
    if (field == "g1" || field == "g2") {
      detail_set_goods_price(field == "g1" ? 0 : 1, q(value));
      return;
    }
    Table t = docs_goods_table();
    t.first();
    RC_ASSERT(t.find(eq(goods::kFieldGoodsNumber, kDetailGoods[0])));
    RC_ASSERT(t.set(u("K401数量"), platform::text::to_text(platform::text::to_number(t.text(u("K401数量"))) +
                                                          static_cast<double>(as_count(value)))));
  };
  return k;
}

class DocumentsProperty : public NoLostUpdateTest, public ::testing::WithParamInterface<WindowEntry> {};

TEST_P(DocumentsProperty, EverySaveWritesItsUsersChangesOntoWhatIsStored) { check_no_lost_update(GetParam().make()); }

INSTANTIATE_TEST_SUITE_P(DocumentsWindows, DocumentsProperty,
                         ::testing::Values(WindowEntry{"Checkout", docs_checkout_kind},
                                           WindowEntry{"StoredValueCards", docs_card_window_kind},
                                           WindowEntry{"DocumentWindow", docs_document_window_kind},
                                           WindowEntry{"DetailWindow", detail_window_kind}),
                         [](const ::testing::TestParamInfo<WindowEntry>& e) { return std::string(e.param.name); });

}  // namespace
}  // namespace lost_update
