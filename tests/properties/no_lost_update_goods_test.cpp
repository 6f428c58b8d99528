// The goods windows of the no-lost-update property: the size and colour classes and
// the size details' titles, the goods classes, the units and brands and the stock
// print choices (see no_lost_update_test.cpp for the steps and the model).

#include "no_lost_update.h"

#include "core/shared/tree_table.h"
#include "goods/colour_class_window.h"
#include "goods/goods_class_window.h"
#include "goods/goods_classes.h"
#include "goods/size_class_window.h"
#include "goods/size_classes.h"
#include "goods/size_detail_titles_window.h"
#include "goods/size_details.h"
#include "goods/stock_print.h"
#include "goods/stock_print_window.h"
#include "goods/units_brands_window.h"
#include "platform/db/atomic_change.h"
#include "platform/db/table_files.h"

namespace lost_update {
namespace {

// Types `value` into a grid cell edited with the keys (as an input method puts
// Chinese text in), Enter ending the edit.
void goods_type_into_cell(platform::ui::Grid* grid, int row, int column, const std::string& value) {
  grid->set_current_cell(row, column);
  RC_ASSERT(grid->open_editor(row, column));
  auto* line = qobject_cast<QLineEdit*>(grid->active_editor());
  RC_ASSERT(line != nullptr);
  line->selectAll();
  line->insert(q(value));
  QTest::keyClick(line, Qt::Key_Return);
  QCoreApplication::processEvents();
  RC_ASSERT(grid->text(row, column) == q(value));
}

// ---- size and colour classes ------------------------------------------------------

// The first name of a class of the size or colour table, by its record (a rename
// keeps the record where it is).
struct GoodsAxisEntry {
  bool sizes = true;
  QString class_path;   // "服装/男士服装"
  QString class_title;  // its title in the tree
  QString table() const { return sizes ? goods::class_tables().sizes : goods::class_tables().colours; }
};

GoodsAxisEntry goods_size_entry() { return {true, u("服装/男士服装"), u("男士服装")}; }
GoodsAxisEntry goods_colour_entry() { return {false, u("常用颜色/基本色"), u("基本色")}; }

int goods_axis_record(const GoodsAxisEntry& e) {
  Table t(e.table(), goods::class_tables().password);
  for (t.first(); !t.eof(); t.next()) {
    if (t.text(goods::kFieldOwnerPath) == e.class_path) return t.recno();
  }
  RC_FAIL("no name in the class");
  return 0;
}

goods::AxisClassWindow* goods_make_axis_window(bool sizes) {
  if (sizes) return new goods::SizeClassWindow;
  return new goods::ColourClassWindow;
}

// The class window "横向表头分类设置" or "纵向表头分类设置" on the class's first name:
// the class chosen in the tree, the name made current in the list with the keys
// (its name box shows it), a name typed into the box, 修改表头 with its message
// answered. A name is its own key: once renamed elsewhere the window's name is gone
// and a rename of it refused.
class GoodsAxisNameInstance : public Instance {
 public:
  explicit GoodsAxisNameInstance(GoodsAxisEntry entry) : entry_(std::move(entry)) {}
  ~GoodsAxisNameInstance() override {
    if (window_) window_->force_close();
    QApplication::processEvents();
  }
  void open() override {
    window_ = goods_make_axis_window(entry_.sizes);
    window_->open_non_modal(nullptr);
    platform::ui::Tree* tree = window_->分类树型框;
    int index = -1;
    for (int i = 0; i < tree->count() && index < 0; ++i) {
      if (tree->text(i) == entry_.class_title) index = i;
    }
    RC_ASSERT(index >= 0);
    tree->make_visible(index);
    tree->select(index);
    first_name();
  }
  void edit(const std::string&, const std::string& value) override { type_into(window_->部门编辑框, value); }
  bool save(QString* message) override {
    platform::ui::DialogScript script;
    script.press(platform::ui::MessageAnswer::kOk);
    QTest::mouseClick(window_->修改表头按钮, Qt::LeftButton);
    if (!outcome(script, QString(), message)) return false;
    first_name();
    return true;
  }

 private:
  // The first name made current with the keys: its name box shows it.
  void first_name() {
    QListWidget* list = window_->三级显示框;
    list->setCurrentRow(-1);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    RC_ASSERT(list->currentRow() == 0);
    RC_ASSERT(window_->部门编辑框->text() == list->item(0)->text());
  }
  GoodsAxisEntry entry_;
  QPointer<goods::AxisClassWindow> window_;
};

WindowKind goods_axis_name_kind(const GoodsAxisEntry& entry, const std::vector<std::string>& names) {
  WindowKind k;
  k.name = entry.sizes ? "横向表头分类设置" : "纵向表头分类设置";
  k.fields = {{"name", true, false, names, {}}};
  const int record = goods_axis_record(entry);
  k.read = [entry, record] {
    Table t(entry.table(), goods::class_tables().password);
    RC_ASSERT(t.go(record));
    RC_ASSERT(t.text(goods::kFieldOwnerPath) == entry.class_path);
    return Fields{{"name", s(t.text(goods::kFieldEntryName))}};
  };
  auto write = [entry, record](const std::string&, const std::string& value) {
    Table t(entry.table(), goods::class_tables().password);
    RC_ASSERT(t.go(record));
    RC_ASSERT(t.set(goods::kFieldEntryName, q(value)));
  };
  const Fields start = k.read();
  k.reset = [start, write] { write("name", start.at("name")); };
  k.make = [entry] { return std::make_unique<GoodsAxisNameInstance>(entry); };
  k.others = [entry, record] {
    Table t(entry.table(), goods::class_tables().password);
    return table_digest(t, [&t, record] { return t.recno() == record; });
  };
  k.other_write = write;
  // The name shown is the key the rename finds its record by: renamed elsewhere,
  // the record is gone for this window, whatever it typed.
  k.refuses = [](const Fields& stored, const Fields& loaded, const Fields&) {
    return stored.at("name") != loaded.at("name");
  };
  return k;
}

WindowKind goods_size_name_kind() {
  WindowKind k = goods_axis_name_kind(goods_size_entry(), {"小码", "S", "XS"});
  k.window = "goods::SizeClassWindow";
  return k;
}

WindowKind goods_colour_name_kind() {
  WindowKind k = goods_axis_name_kind(goods_colour_entry(), {"黑色", "纯黑", "炭黑"});
  k.window = "goods::ColourClassWindow";
  return k;
}

// The detail values of 服装/男士服装's first size ("身高" and "胸围") typed into the
// size class window's grid (the cell edited with the keys), 保存明细 with its message
// answered. Another window saves the size's details elsewhere.
int goods_detail_column(const std::string& field) { return field == "height" ? 1 : 2; }

class GoodsSizeDetailsInstance : public Instance {
 public:
  ~GoodsSizeDetailsInstance() override {
    if (window_) window_->force_close();
    QApplication::processEvents();
  }
  void open() override {
    window_ = new goods::SizeClassWindow;
    window_->open_non_modal(nullptr);
    platform::ui::Tree* tree = window_->分类树型框;
    int index = -1;
    for (int i = 0; i < tree->count() && index < 0; ++i) {
      if (tree->text(i) == u("男士服装")) index = i;
    }
    RC_ASSERT(index >= 0);
    tree->make_visible(index);
    tree->select(index);
    QListWidget* list = window_->三级显示框;
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    RC_ASSERT(list->currentRow() == 0);
    RC_ASSERT(window_->尺码明细->row_count() == 2);
  }
  void edit(const std::string& field, const std::string& value) override {
    goods_type_into_cell(window_->尺码明细, 1, goods_detail_column(field), value);
  }
  bool save(QString* message) override {
    platform::ui::DialogScript script;
    script.press(platform::ui::MessageAnswer::kOk);
    QTest::mouseClick(window_->保存明细按钮, Qt::LeftButton);
    return outcome(script, u("完成"), message);
  }

 private:
  QPointer<goods::SizeClassWindow> window_;
};

WindowKind goods_size_details_kind() {
  WindowKind k;
  k.name = "横向表头明细参数";
  k.window = "goods::SizeClassWindow";
  k.fields = {{"height", true, false, {"165", "170", "175"}, {}}, {"chest", true, false, {"84", "88", "92"}, {}}};
  const GoodsAxisEntry entry = goods_size_entry();
  const int record = goods_axis_record(entry);
  k.read = [record] {
    Table t(goods::class_tables().sizes, goods::class_tables().password);
    RC_ASSERT(t.go(record));
    const QStringList values = goods::parse_details_text(t.text(goods::kFieldDetails));
    return Fields{{"height", s(values[1])}, {"chest", s(values[2])}};
  };
  auto write = [record](const std::string& field, const std::string& value) {
    Table t(goods::class_tables().sizes, goods::class_tables().password);
    RC_ASSERT(t.go(record));
    QStringList values = goods::parse_details_text(t.text(goods::kFieldDetails));
    values[goods_detail_column(field)] = q(value);
    RC_ASSERT(t.set(goods::kFieldDetails, goods::build_details_text(values)));
  };
  const Fields start = k.read();
  k.reset = [start, write] {
    for (const auto& [field, value] : start) write(field, value);
  };
  k.make = [] { return std::make_unique<GoodsSizeDetailsInstance>(); };
  // Of the size's record, its other details and its name stay as stored too.
  k.others = [record] {
    Table t(goods::class_tables().sizes, goods::class_tables().password);
    const std::string rest = table_digest(t, [&t, record] { return t.recno() == record; });
    RC_ASSERT(t.go(record));
    QStringList values = goods::parse_details_text(t.text(goods::kFieldDetails));
    values[1].clear();
    values[2].clear();
    return rest + s(t.text(goods::kFieldEntryName) + u("|") + values.join(u("|")));
  };
  k.other_write = write;
  return k;
}

// "标题更改" of the size class 服装 (as the size class window opens it for a class
// under 服装): its second and third titles typed into the grid (the cell edited
// with the keys), 保存 (the window closes; it is opened again on the titles as
// stored). Another titles window saves the class's titles elsewhere.
const QString kGoodsTitlesClass = u("服装");

int goods_title_column(const std::string& field) { return field == "t2" ? 1 : 2; }

QStringList goods_stored_titles(const QString& class_title) {
  return goods::read_detail_titles(class_title, goods::class_tables().industry);
}

class GoodsDetailTitlesInstance : public Instance {
 public:
  ~GoodsDetailTitlesInstance() override {
    if (window_) window_->force_close();
    QApplication::processEvents();
  }
  void open() override {
    window_ = new goods::SizeDetailTitlesWindow(kGoodsTitlesClass);
    window_->open_non_modal(nullptr);
  }
  void edit(const std::string& field, const std::string& value) override {
    goods_type_into_cell(window_->标题表, 0, goods_title_column(field), value);
  }
  bool save(QString* message) override {
    platform::ui::DialogScript script;
    script.press(platform::ui::MessageAnswer::kOk);
    QTest::mouseClick(window_->保存按钮, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!outcome(script, QString(), message)) return false;
    RC_ASSERT(window_.isNull());
    open();
    return true;
  }

 private:
  QPointer<goods::SizeDetailTitlesWindow> window_;
};

WindowKind goods_detail_titles_kind() {
  WindowKind k;
  k.name = "标题更改";
  k.window = "goods::SizeDetailTitlesWindow";
  k.fields = {{"t2", true, false, {"身高", "身长", "高度"}, {}}, {"t3", true, false, {"胸围", "胸宽"}, {}}};
  k.read = [] {
    const QStringList titles = goods_stored_titles(kGoodsTitlesClass);
    return Fields{{"t2", s(titles[1])}, {"t3", s(titles[2])}};
  };
  auto write = [](const std::string& field, const std::string& value) {
    QStringList titles = goods_stored_titles(kGoodsTitlesClass);
    titles[goods_title_column(field)] = q(value);
    RC_ASSERT(goods::save_detail_titles(kGoodsTitlesClass, titles));
  };
  const Fields start = k.read();
  k.reset = [start, write] {
    for (const auto& [field, value] : start) write(field, value);
  };
  k.make = [] { return std::make_unique<GoodsDetailTitlesInstance>(); };
  k.others = [] {
    QStringList titles = goods_stored_titles(kGoodsTitlesClass);
    titles[1].clear();
    titles[2].clear();
    return s(titles.join(u("/")) + u("|") + goods_stored_titles(u("鞋子")).join(u("/")));
  };
  k.other_write = write;
  return k;
}

// "库存打印" (one per stock matrix editor): the third content (库存金额表) ticked or
// not with the keys and the orientation box clicked, 保存设置 with its message
// answered. Another print window saves its choices elsewhere.
int goods_warehouse_count() {
  Table t(goods::warehouse.warehouse_table_path, goods::warehouse.table_password);
  bool none = false;
  return static_cast<int>(goods::read_warehouse_list(t, &none).size());
}

goods::StockPrintOptions goods_stored_print_options() {
  return goods::read_stock_print_options(goods::StockPrintWindow::settings_file(), goods_warehouse_count());
}

class GoodsStockPrintInstance : public Instance {
 public:
  ~GoodsStockPrintInstance() override {
    if (window_) window_->force_close();
    QApplication::processEvents();
  }
  void open() override {
    window_ = new goods::StockPrintWindow(nullptr);
    window_->open_non_modal(nullptr);
  }
  void edit(const std::string& field, const std::string& value) override {
    const bool tick = value == "1";
    if (field == "portrait") {
      window_->选择框1->setFocus();
      if (window_->选择框1->isChecked() != tick) QTest::keyClick(window_->选择框1, Qt::Key_Space);
      RC_ASSERT(window_->选择框1->isChecked() == tick);
      return;
    }
    platform::ui::CheckList* list = window_->选择列表框;
    list->setFocus();
    list->set_current_index(0);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    RC_ASSERT(list->current_index() == goods::kPrintWarehouseAmounts);
    if (list->is_checked(goods::kPrintWarehouseAmounts) != tick) QTest::keyClick(list, Qt::Key_Space);
    RC_ASSERT(list->is_checked(goods::kPrintWarehouseAmounts) == tick);
  }
  bool save(QString* message) override {
    platform::ui::DialogScript script;
    script.press(platform::ui::MessageAnswer::kOk);
    QTest::mouseClick(window_->按钮2, Qt::LeftButton);
    return outcome(script, goods::kStockPrintSavedMessage, message);
  }

 private:
  QPointer<goods::StockPrintWindow> window_;
};

WindowKind goods_stock_print_kind() {
  WindowKind k;
  k.name = "库存打印";
  k.window = "goods::StockPrintWindow";
  k.fields = {{"amounts", true, false, {"1", "0"}, {}}, {"portrait", true, false, {"1", "0"}, {}}};
  k.read = [] {
    const goods::StockPrintOptions o = goods_stored_print_options();
    return Fields{{"amounts", o.contents.value(goods::kPrintWarehouseAmounts) ? "1" : "0"},
                  {"portrait", o.portrait ? "1" : "0"}};
  };
  auto write = [](const std::string& field, const std::string& value) {
    const QString file = goods::StockPrintWindow::settings_file();
    if (field == "portrait") {
      RC_ASSERT(platform::settings::ini_write(file, goods::kStockPrintSection, goods::kStockPrintPortraitKey, q(value)));
      return;
    }
    goods::StockPrintOptions o = goods_stored_print_options();
    o.contents[goods::kPrintWarehouseAmounts] = value == "1";
    RC_ASSERT(platform::settings::ini_write(file, goods::kStockPrintSection, goods::kStockPrintContentsKey,
                                            goods::join_checklist_flags(o.contents)));
  };
  const Fields start = k.read();
  k.reset = [start, write] {
    for (const auto& [field, value] : start) write(field, value);
  };
  k.make = [] { return std::make_unique<GoodsStockPrintInstance>(); };
  k.others = [] {
    goods::StockPrintOptions o = goods_stored_print_options();
    o.contents[goods::kPrintWarehouseAmounts] = false;
    return s(goods::join_checklist_flags(o.contents) + u("|") + goods::join_checklist_flags(o.methods) + u("|") +
             goods::join_checklist_flags(o.warehouses));
  };
  k.other_write = write;
  return k;
}

// ---- goods classes -------------------------------------------------------------------

// "商品分类" (each opened as the warehouse hub opens one per click) renaming 男士服装
// and 女士服装: a class chosen in the tree and its name answered in the rename box;
// the window writes its whole tree with the rename, carrying the goods along. A save
// with nothing typed confirms 男士服装's name unchanged. The tree is a whole table:
// a rename is refused when the table moved since the window read it, and the window
// then shows the tree as stored.
const char* goods_class_field_title(const std::string& field) { return field == "men" ? "男士服装" : "女士服装"; }

// The class of a tree table's record takes a new title (inside the caller's change).
void goods_retitle_class(const QString& table, int record, const QString& title) {
  Table t(table, goods::class_tables().password);
  RC_ASSERT(t.go(record));
  RC_ASSERT(t.set(core::kTreeFieldTitle, title));
  t.close();
}

// The record of a class of 服装 in spxl.edb (a rename keeps the record where it is).
int goods_class_record(const std::string& field) {
  Table t(goods::class_tables().classes, goods::class_tables().password);
  for (t.first(); !t.eof(); t.next()) {
    if (t.text(core::kTreeFieldTitle) == u(goods_class_field_title(field))) return t.recno();
  }
  RC_FAIL("no class");
  return 0;
}

// A window over a class tree written whole, as the property drives it: how it is
// made, the tree it shows, how the rename box of its chosen class is asked for,
// and the class whose first two children the two fields name.
struct GoodsTreeWindow {
  std::function<platform::ui::FormWindow*()> make;
  std::function<platform::ui::Tree*(platform::ui::FormWindow*)> tree;
  std::function<void(platform::ui::FormWindow*)> ask_rename;
  QString parent;
  std::string fields[2];
  // A save with nothing typed closes the window and opens it again (else it asks
  // for the first class's name unchanged; answered so, the rename box writes
  // nothing and says nothing, whatever changed elsewhere).
  bool reopen_when_nothing_typed = false;
};

GoodsTreeWindow goods_class_tree_window() {
  return {[] { return new goods::GoodsClassWindow; },
          [](platform::ui::FormWindow* w) { return static_cast<goods::GoodsClassWindow*>(w)->分类设置框; },
          [](platform::ui::FormWindow* w) {
            QTest::keyClick(static_cast<goods::GoodsClassWindow*>(w)->分类设置框, Qt::Key_Return);
          },
          u("服装"),
          {"men", "women"},
          true};
}

class GoodsClassInstance : public Instance {
 public:
  explicit GoodsClassInstance(GoodsTreeWindow how) : how_(std::move(how)) {}
  ~GoodsClassInstance() override {
    if (window_) window_->force_close();
    QApplication::processEvents();
  }
  void open() override {
    window_ = how_.make();
    window_->open_non_modal(nullptr);
    typed_.clear();
    titles_ = shown_titles();
  }
  void edit(const std::string& field, const std::string& value) override {
    if (q(value) == titles_[field]) {
      typed_.erase(field);
    } else {
      typed_[field] = value;
    }
  }
  bool save(QString* message) override {
    if (typed_.empty() && how_.reopen_when_nothing_typed) {
      // Closing writes nothing and says nothing.
      platform::ui::DialogScript script;
      window_->close();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      RC_ASSERT(window_.isNull());
      RC_ASSERT(script.shown_texts().isEmpty());
      open();
      return true;
    }
    std::map<std::string, std::string> renames = typed_;
    if (renames.empty()) renames[how_.fields[0]] = s(titles_[how_.fields[0]]);
    for (const auto& [field, value] : renames) {
      platform::ui::Tree* tree = how_.tree(window_);
      const int index = index_of(titles_[field]);
      RC_ASSERT(index >= 0);
      tree->make_visible(index);
      tree->select(index);
      platform::ui::DialogScript script;
      script.enter(q(value));
      script.press(platform::ui::MessageAnswer::kOk);
      how_.ask_rename(window_);
      RC_ASSERT(!script.failed());
      QStringList shown = script.shown_texts();
      RC_ASSERT(!shown.isEmpty() && shown.first().startsWith(goods::kRenameClassPrompt));
      shown.removeFirst();
      if (!shown.isEmpty()) {
        *message = shown.join(u("；"));
        // The window shows the tree as stored: what was typed is gone.
        typed_.clear();
        titles_ = shown_titles();
        return false;
      }
      titles_[field] = q(value);
    }
    typed_.clear();
    RC_ASSERT(titles_ == shown_titles());
    return true;
  }

 private:
  int index_of(const QString& title) const {
    platform::ui::Tree* tree = how_.tree(window_);
    for (int i = 0; i < tree->count(); ++i) {
      if (tree->text(i) == title && tree->parent_index(i) >= 0 && tree->text(tree->parent_index(i)) == how_.parent)
        return i;
    }
    return -1;
  }
  // The titles of the two classes as the tree shows them, by their place under the parent.
  std::map<std::string, QString> shown_titles() const {
    platform::ui::Tree* tree = how_.tree(window_);
    int top = -1;
    for (int i = 0; i < tree->count() && top < 0; ++i) {
      if (tree->text(i) == how_.parent && tree->parent_index(i) < 0) top = i;
    }
    RC_ASSERT(top >= 0);
    const QList<int> children = tree->children(top);
    RC_ASSERT(children.size() >= 2);
    return {{how_.fields[0], tree->text(children[0])}, {how_.fields[1], tree->text(children[1])}};
  }
  GoodsTreeWindow how_;
  QPointer<platform::ui::FormWindow> window_;
  std::map<std::string, std::string> typed_;
  std::map<std::string, QString> titles_;
};

// The goods filed under a class of 服装 (by its "\" path) in the goods table, or in
// the commission rates (filed by class path alike).
std::string goods_under_class(const QString& title, bool rates = false) {
  const goods::ClassTables tables = goods::class_tables();
  if (rates && !platform::db::table_file_exists(tables.rates)) return std::string();
  Table t(rates ? tables.rates : tables.goods, tables.password);
  QStringList numbers;
  for (t.first(); !t.eof(); t.next()) {
    if (t.text(goods::kFieldClassPath) == u("服装\\") + title) numbers << t.text(goods::kFieldGoodsNumber);
  }
  return s(numbers.join(u(",")));
}

WindowKind goods_class_kind() {
  WindowKind k;
  k.name = "商品分类";
  k.window = "goods::GoodsClassWindow";
  k.whole_table = true;
  k.shows_stored_after_refusal = true;
  k.fields = {{"men", true, false, {"男士服装", "男装", "男式服装"}, {}},
              {"women", true, false, {"女士服装", "女装", "女式服装"}, {}}};
  const int men = goods_class_record("men");
  const int women = goods_class_record("women");
  auto title_of = [men, women](const std::string& field) {
    Table t(goods::class_tables().classes, goods::class_tables().password);
    RC_ASSERT(t.go(field == "men" ? men : women));
    return t.text(core::kTreeFieldTitle);
  };
  // The goods of each class stay with it whatever its name: those of 男士服装 as
  // the case began.
  const std::string men_goods = goods_under_class(u("男士服装"));
  const std::string women_goods = goods_under_class(u("女士服装"));
  const std::string men_rates = goods_under_class(u("男士服装"), true);
  const std::string women_rates = goods_under_class(u("女士服装"), true);
  RC_ASSERT(!men_goods.empty());
  k.read = [title_of, men_goods, women_goods, men_rates, women_rates] {
    const QString men_title = title_of("men");
    const QString women_title = title_of("women");
    RC_ASSERT(goods_under_class(men_title) == men_goods);
    RC_ASSERT(goods_under_class(women_title) == women_goods);
    RC_ASSERT(goods_under_class(men_title, true) == men_rates);
    RC_ASSERT(goods_under_class(women_title, true) == women_rates);
    return Fields{{"men", s(men_title)}, {"women", s(women_title)}};
  };
  // As another class window renames the class: the goods follow, in one change.
  auto write = [men, women, title_of](const std::string& field, const std::string& value) {
    const goods::ClassTables tables = goods::class_tables();
    const QString old_title = title_of(field);
    if (old_title == q(value)) return;
    QStringList files{tables.classes, tables.goods};
    if (platform::db::table_file_exists(tables.rates)) files << tables.rates;
    platform::db::AtomicChange change(files);
    RC_ASSERT(change.ok());
    RC_ASSERT(goods::carry_class_path(tables, u("服装\\") + old_title, u("服装\\") + q(value)));
    goods_retitle_class(tables.classes, field == "men" ? men : women, q(value));
    RC_ASSERT(change.commit());
  };
  const Fields start = k.read();
  k.reset = [start, write] {
    for (const auto& [field, value] : start) write(field, value);
  };
  k.make = [] { return std::make_unique<GoodsClassInstance>(goods_class_tree_window()); };
  // Only a rename is written, and none over a tree that moved since it was read.
  k.refuses = [](const Fields& stored, const Fields& loaded, const Fields& typed) {
    return !typed.empty() && stored != loaded;
  };
  k.others = [men, women] {
    Table t(goods::class_tables().classes, goods::class_tables().password);
    return table_digest(t, [&t, men, women] { return t.recno() == men || t.recno() == women; });
  };
  k.other_write = write;
  return k;
}

// ---- size and colour class trees ------------------------------------------------------

// "横向表头分类设置" or "纵向表头分类设置" renaming the first two classes under 服装
// (男士服装, 女士服装) or under 常用颜色 (基本色, 蓝色系): a class chosen in the tree
// and its name answered in the box 修改 asks for. Each rename writes the whole tree
// with the class's names moved along; a save with nothing typed is the window
// closed (which writes nothing) and opened again. Refused, nothing written, when the
// tree moved since the window read or wrote it; the window then shows the tree as
// stored. Another window of the kind renames the classes elsewhere.
struct GoodsAxisTree {
  bool sizes = true;
  QString parent;
  QString titles[2];
  QString class_table() const {
    return sizes ? goods::class_tables().size_classes : goods::class_tables().colour_classes;
  }
  QString entry_table() const { return sizes ? goods::class_tables().sizes : goods::class_tables().colours; }
};

GoodsAxisTree goods_axis_tree(bool sizes) {
  if (sizes) return {true, u("服装"), {u("男士服装"), u("女士服装")}};
  return {false, u("常用颜色"), {u("基本色"), u("蓝色系")}};
}

// The record of each class in the class table, and of the names under it in the
// name table (a rename keeps them where they are).
int goods_axis_class_record(const GoodsAxisTree& t, int which) {
  Table table(t.class_table(), goods::class_tables().password);
  bool under_parent = false;
  for (table.first(); !table.eof(); table.next()) {
    const int depth = static_cast<int>(table.number(core::kTreeFieldDepth));
    if (depth == 1) under_parent = table.text(core::kTreeFieldTitle) == t.parent;
    if (under_parent && depth == 2 && table.text(core::kTreeFieldTitle) == t.titles[which]) return table.recno();
  }
  RC_FAIL("no class");
  return 0;
}

// The names filed under a class, as "record:name" in record order.
QStringList goods_axis_names_under(const GoodsAxisTree& t, const QString& title) {
  Table table(t.entry_table(), goods::class_tables().password);
  QStringList names;
  const QString path = t.parent + goods::kAxisPathSeparator + title;
  for (table.first(); !table.eof(); table.next()) {
    if (table.text(goods::kFieldOwnerPath) == path)
      names << QString::number(table.recno()) + u(":") + table.text(goods::kFieldEntryName);
  }
  return names;
}

WindowKind goods_axis_tree_kind(bool sizes) {
  const GoodsAxisTree tree = goods_axis_tree(sizes);
  WindowKind k;
  k.name = sizes ? "横向表头分类" : "纵向表头分类";
  k.window = sizes ? "goods::SizeClassWindow" : "goods::ColourClassWindow";
  if (sizes) {
    k.fields = {{"first", true, false, {"男士服装", "男装", "男式服装"}, {}},
                {"second", true, false, {"女士服装", "女装", "女式服装"}, {}}};
  } else {
    k.fields = {{"first", true, false, {"基本色", "黑白灰", "基础色"}, {}},
                {"second", true, false, {"蓝色系", "蓝色", "蓝调"}, {}}};
  }
  const int records[2] = {goods_axis_class_record(tree, 0), goods_axis_class_record(tree, 1)};
  auto title_of = [tree, records](const std::string& field) {
    Table t(tree.class_table(), goods::class_tables().password);
    RC_ASSERT(t.go(records[field == "first" ? 0 : 1]));
    return t.text(core::kTreeFieldTitle);
  };
  // The names of each class stay with it whatever its title.
  const QStringList names[2] = {goods_axis_names_under(tree, tree.titles[0]),
                                goods_axis_names_under(tree, tree.titles[1])};
  RC_ASSERT(!names[0].isEmpty());
  k.read = [tree, title_of, names] {
    Fields out;
    for (const char* field : {"first", "second"}) {
      const QString title = title_of(field);
      RC_ASSERT(goods_axis_names_under(tree, title) == names[std::string(field) == "first" ? 0 : 1]);
      out[field] = s(title);
    }
    return out;
  };
  // As another class window renames the class: its names follow, in one change.
  auto write = [tree, records, title_of](const std::string& field, const std::string& value) {
    const QString old_title = title_of(field);
    if (old_title == q(value)) return;
    platform::db::AtomicChange change({tree.class_table(), tree.entry_table()});
    RC_ASSERT(change.ok());
    const QString parent = tree.parent + goods::kAxisPathSeparator;
    RC_ASSERT(goods::move_entry_paths(tree.entry_table(), goods::class_tables().password, parent + old_title,
                                      parent + q(value)));
    goods_retitle_class(tree.class_table(), records[field == "first" ? 0 : 1], q(value));
    RC_ASSERT(change.commit());
  };
  const Fields start = k.read();
  k.reset = [start, write] {
    for (const auto& [field, value] : start) write(field, value);
  };
  k.make = [sizes, tree] {
    return std::make_unique<GoodsClassInstance>(GoodsTreeWindow{
        [sizes]() -> platform::ui::FormWindow* { return goods_make_axis_window(sizes); },
        [](platform::ui::FormWindow* w) { return static_cast<goods::AxisClassWindow*>(w)->分类树型框; },
        [](platform::ui::FormWindow* w) {
          QTest::mouseClick(static_cast<goods::AxisClassWindow*>(w)->修改按钮, Qt::LeftButton);
        },
        tree.parent,
        {"first", "second"},
        true});
  };
  // The other classes (their titles and places: a tree written whole numbers its
  // records' 项目数值 by position), and the names of every other class.
  k.others = [tree, records, names] {
    Table classes(tree.class_table(), goods::class_tables().password);
    QStringList other_classes;
    for (classes.first(); !classes.eof(); classes.next()) {
      if (classes.recno() == records[0] || classes.recno() == records[1]) continue;
      other_classes << classes.text(core::kTreeFieldTitle) + u("|") + classes.text(core::kTreeFieldDepth);
    }
    const std::string rest = s(other_classes.join(u("/")));
    QStringList own = names[0] + names[1];
    Table entries(tree.entry_table(), goods::class_tables().password);
    return rest + table_digest(entries, [&entries, own] {
             return own.contains(QString::number(entries.recno()) + u(":") +
                                 entries.text(goods::kFieldEntryName));
           });
  };
  k.other_write = write;
  // Only a rename is written, and none over a tree that moved since it was read.
  k.refuses = [](const Fields& stored, const Fields& loaded, const Fields& typed) {
    return !typed.empty() && stored != loaded;
  };
  k.shows_stored_after_refusal = true;
  return k;
}

WindowKind goods_size_tree_kind() { return goods_axis_tree_kind(true); }
WindowKind goods_colour_tree_kind() { return goods_axis_tree_kind(false); }

// ---- units and brands -----------------------------------------------------------------

// " 基本参数设置" (one per click of the warehouse hub) on the first unit and the first
// brand: each renamed in place in the tree (double-click, the name typed, Enter).
// The window writes its whole tree when it closes, and only when its tree was
// changed and the table has not moved since it read it; so a save is the window
// closed (and opened again on what is stored), and refused when it changed
// something after the table moved.
int goods_units_record(const std::string& field) {
  Table t(goods::class_tables().units, goods::class_tables().password);
  const QString group = field == "unit" ? goods::kUnitsGroupTitle : goods::kBrandsGroupTitle;
  bool in_group = false;
  for (t.first(); !t.eof(); t.next()) {
    const int depth = static_cast<int>(t.number(core::kTreeFieldDepth));
    if (depth == 1) {
      in_group = t.text(core::kTreeFieldTitle) == group;
    } else if (in_group) {
      return t.recno();
    }
  }
  RC_FAIL("no entry");
  return 0;
}

class GoodsUnitsInstance : public Instance {
 public:
  // A window the steps leave (opened again, or the case over) drops its typing: it
  // goes without closing, since its closing is its save.
  ~GoodsUnitsInstance() override {
    delete window_.data();
    QApplication::processEvents();
  }
  void open() override {
    window_ = new goods::UnitsBrandsWindow;
    window_->open_non_modal(nullptr);
  }
  void edit(const std::string& field, const std::string& value) override {
    platform::ui::Tree* tree = window_->树型框1;
    const QString group = field == "unit" ? goods::kUnitsGroupTitle : goods::kBrandsGroupTitle;
    int entry = -1;
    for (int i = 0; i < tree->count() && entry < 0; ++i) {
      if (tree->parent_index(i) < 0 && tree->text(i) == group && !tree->children(i).isEmpty())
        entry = tree->children(i).first();
    }
    RC_ASSERT(entry >= 0);
    tree->make_visible(entry);
    tree->select(entry);
    emit tree->double_clicked(entry);
    auto* editor = qobject_cast<QLineEdit*>(tree->indexWidget(tree->currentIndex()));
    RC_ASSERT(editor != nullptr);
    editor->selectAll();
    editor->insert(q(value));  // as an input method puts Chinese text in
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    RC_ASSERT(tree->text(entry) == q(value));
  }
  bool save(QString* message) override {
    platform::ui::DialogScript script;
    script.press(platform::ui::MessageAnswer::kOk);
    window_->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    RC_ASSERT(window_.isNull());
    const bool saved = outcome(script, QString(), message);
    open();
    return saved;
  }

 private:
  QPointer<goods::UnitsBrandsWindow> window_;
};

WindowKind goods_units_kind() {
  WindowKind k;
  k.name = "基本参数设置";
  k.window = "goods::UnitsBrandsWindow";
  // Names no other entry of the group holds: one that another has is refused.
  k.fields = {{"unit", true, false, {"件", "卷", "袋"}, {}}, {"brand", true, false, {"雅戈尔", "森马", "H&M"}, {}}};
  const int unit = goods_units_record("unit");
  const int brand = goods_units_record("brand");
  auto title_of = [unit, brand](const std::string& field) {
    Table t(goods::class_tables().units, goods::class_tables().password);
    RC_ASSERT(t.go(field == "unit" ? unit : brand));
    return s(t.text(core::kTreeFieldTitle));
  };
  k.read = [title_of] { return Fields{{"unit", title_of("unit")}, {"brand", title_of("brand")}}; };
  auto write = [unit, brand](const std::string& field, const std::string& value) {
    Table t(goods::class_tables().units, goods::class_tables().password);
    RC_ASSERT(t.go(field == "unit" ? unit : brand));
    RC_ASSERT(t.set(core::kTreeFieldTitle, q(value)));
  };
  const Fields start = k.read();
  k.reset = [start, write] {
    for (const auto& [field, value] : start) write(field, value);
  };
  k.make = [] { return std::make_unique<GoodsUnitsInstance>(); };
  k.others = [unit, brand] {
    Table t(goods::class_tables().units, goods::class_tables().password);
    return table_digest(t, [&t, unit, brand] { return t.recno() == unit || t.recno() == brand; });
  };
  k.other_write = write;
  // Only a changed tree is written, and none over a table that moved since it was read.
  k.refuses = [](const Fields& stored, const Fields& loaded, const Fields& typed) {
    return !typed.empty() && stored != loaded;
  };
  k.shows_stored_after_refusal = true;
  return k;
}

// ---- the stock matrix editor on a goods without colours and sizes --------------------

// A goods without colours and sizes, as a new goods stands before its first stock:
// 13101's record under the number 24104, no price, 5 pieces worth 100 in 401.
const QString kGoodsPlain = u("24104");

Table goods_plain_table() { return Table(goods::warehouse.goods_table_path, goods::warehouse.table_password); }

goods::GoodsRecord goods_plain_stored() {
  Table t = goods_plain_table();
  t.first();
  RC_ASSERT(t.find(eq(goods::kFieldGoodsNumber, kGoodsPlain)));
  return goods::read_goods_record(t);
}

goods::GoodsRecord goods_plain_start() {
  Table t = goods_plain_table();
  t.first();
  RC_ASSERT(t.find(eq(goods::kFieldGoodsNumber, u("13101"))));
  goods::GoodsRecord r = goods::read_goods_record(t);
  r.number = kGoodsPlain;
  r.name = u("新品鞋刷");
  r.price.clear();
  r.barcode.clear();
  for (goods::WarehouseStock& w : r.stock) w.quantity = w.amount = QString();
  r.stock[0].quantity = u("5");
  r.stock[0].amount = u("100");
  r.total_quantity = u("5");
  r.total_amount = u("100");
  return r;
}

// The stock matrix editor "库存矩阵" on 24104 in 401, opened from its overview
// listing every goods (the row reached with the keys, 数量修改): 本库数量, 本库金额 and
// 综合单价 typed into their boxes as people type them (key by key, full-width digits
// as an input method sends them, or pasted), 保存 with its message answered.
// Postings move the quantity and the amount elsewhere, another editor the price.
class GoodsPlainStockInstance : public Instance {
 public:
  ~GoodsPlainStockInstance() override {
    if (overview_) overview_->force_close();
    QApplication::processEvents();
  }
  void open() override {
    overview_ = new goods::StockOverviewWindow;
    overview_->open_non_modal(nullptr);
    QTest::mouseClick(overview_->按钮4, Qt::LeftButton);
    key_to_row(overview_->库存总表, kGoodsPlain, goods::kStockColumnNumber);
    QTest::mouseClick(overview_->按钮1, Qt::LeftButton);
    editor_ = overview_->findChild<goods::StockMatrixWindow*>();
    RC_ASSERT(editor_ != nullptr);
    RC_ASSERT(editor_->商品编号框->text() == kGoodsPlain);
  }
  void edit(const std::string& field, const std::string& typed) override {
    QLineEdit* box = field == "quantity"  ? editor_->数量编辑框
                     : field == "amount"  ? editor_->金额编辑框
                     : field == "barcode" ? editor_->条码编辑框
                                          : editor_->单价编辑框;
    QTest::mouseClick(box, Qt::LeftButton);
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    const QString text = q(typed);
    if (text.startsWith(kGoodsPasted)) {
      box->insert(text.mid(kGoodsPasted.size()));
    } else {
      type_keys(box, text);
    }
    QTest::keyClick(box, Qt::Key_Tab);
    QApplication::processEvents();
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

  // Leaves 24104 in 401 with the typing pending, by turns: Down in 对应仓库 (Up
  // back), the title bar's close (opened again).
  RowMoveOutcome move_row(MoveAnswer answer) override {
    const QString& question = goods::kStockTypingQuestion;
    const QString& done = goods::kStockSaveDoneMessage;
    if (moves_++ % 2 == 0) {
      QListWidget* list = editor_->对应仓库;
      return move_off_list_row(list, list->currentRow(), question, answer, done);
    }
    const QPointer<goods::StockMatrixWindow> shown(editor_);
    const RowMoveOutcome out = answer_move(question, answer, [this] { editor_->close(); }, done);
    if (!shown || !shown->isVisible()) {
      if (overview_) overview_->force_close();
      QApplication::processEvents();
      open();
    }
    return out;
  }

  static inline const QString kGoodsPasted = u("(pasted)");

 private:
  QPointer<goods::StockOverviewWindow> overview_;
  goods::StockMatrixWindow* editor_ = nullptr;
  int moves_ = 0;
};

// A posting's move of 401's quantity or amount (and of the totals).
void goods_plain_post(const std::string& field, long long step) {
  Table t = goods_plain_table();
  t.first();
  RC_ASSERT(t.find(eq(goods::kFieldGoodsNumber, kGoodsPlain)));
  const bool quantity = field == "quantity";
  for (const QString& f : {quantity ? u("K401数量") : u("K401金额"),
                           quantity ? goods::kFieldTotalQuantity : goods::kFieldTotalAmount}) {
    RC_ASSERT(t.set(f, platform::text::to_text(platform::text::to_number(t.text(f)) + static_cast<double>(step))));
  }
}

WindowKind goods_plain_stock_kind() {
  WindowKind k;
  k.name = "库存矩阵 单值";
  k.window = "goods::StockMatrixWindow";
  FieldKind quantity{"quantity", true, true, {"3", "12"}, {"-1", "2"}};
  FieldKind amount{"amount", true, true, {"60", "250"}, {"-20", "40"}};
  FieldKind price{"price", true, false, {"30", "45", "29.5"}, {}};
  const std::string pasted = s(GoodsPlainStockInstance::kGoodsPasted);
  // Numbers as people type them: full-width digits, blanks, a sign, a separator
  // (a key the money box does not take), trailing zeros, a third decimal the
  // money box does not take, pasted text.
  quantity.typed_forms = {{"１２", "12"}, {" 3", "3"}, {"+12", "12"}, {pasted + "1,200", "1200"}};
  amount.typed_forms = {{"1,250", "1250"}, {"２５０", "250"}, {"60.00", "60"}, {"250.005", "250"},
                        {pasted + " 60", "60"}};
  price.typed_forms = {{"30.00", "30"}, {"３０", "30"}, {" 45", "45"}, {"29.50", "29.5"}, {"45.001", "45"},
                       {pasted + "２９.５", "29.5"}};
  // Prices of odd forms stored elsewhere (three decimals, an old text, none).
  price.stored_forms = {"12.345", "八元", ""};
  // A barcode is found by a scan as a whole key: typed with blanks around or in
  // full-width digits it is stored as the key it says; one an older version
  // stored with a blank or in full-width digits stays as stored unless typed.
  FieldKind barcode{"barcode", true, false, {"6920000000999", "6920000001008"}, {}};
  barcode.typed_forms = {{" 6920000000999", "6920000000999"},
                         {"６９２００００００１００８", "6920000001008"},
                         {pasted + " 6920000000999 ", "6920000000999"}};
  barcode.stored_forms = {"6920000001022 ", "６９２００００００１０３９"};
  k.fields = {quantity, amount, price, barcode};
  // Another warehouse or the window closed with a box typed asks; a box typed back
  // to its value (or in another form of it) is no typing.
  k.moves_rows = true;
  k.asks_when_typed_back = false;
  k.rereads_on_move = true;
  k.read = [] {
    const goods::GoodsRecord r = goods_plain_stored();
    return Fields{{"quantity", s(r.stock[0].quantity)},
                  {"amount", s(r.stock[0].amount)},
                  {"price", s(r.price)},
                  {"barcode", s(r.barcode)}};
  };
  const goods::GoodsRecord start = goods_plain_start();
  {
    Table t = goods_plain_table();
    t.first();
    RC_ASSERT(!t.find(eq(goods::kFieldGoodsNumber, kGoodsPlain)));
    RC_ASSERT(goods::append_goods_record(t, start));
  }
  k.reset = [start] {
    Table t = goods_plain_table();
    t.first();
    RC_ASSERT(t.find(eq(goods::kFieldGoodsNumber, kGoodsPlain)));
    RC_ASSERT(goods::rewrite_goods_record(t, start));
  };
  k.make = [] { return std::make_unique<GoodsPlainStockInstance>(); };
  // The other warehouses' figures and the rest of the goods record stay as stored.
  k.others = [] {
    goods::GoodsRecord r = goods_plain_stored();
    QStringList rest{r.name, r.quick_code, r.row_col, r.extension_flags};
    for (int i = 1; i < r.stock.size(); ++i) rest << r.stock[i].quantity << r.stock[i].amount;
    Table t = goods_plain_table();
    return s(rest.join(u("|"))) +
           table_digest(t, [&t] { return t.text(goods::kFieldGoodsNumber) == kGoodsPlain; });
  };
  k.other_write = [](const std::string& field, const std::string& value) {
    if (field == "price" || field == "barcode") {
      Table t = goods_plain_table();
      t.first();
      RC_ASSERT(t.find(eq(goods::kFieldGoodsNumber, kGoodsPlain)));
      RC_ASSERT(t.set(field == "price" ? goods::kFieldPrice : goods::kFieldBarcode, q(value)));
      return;
    }
    goods_plain_post(field, as_count(value));
  };
  return k;
}

class GoodsProperty : public NoLostUpdateTest, public ::testing::WithParamInterface<WindowEntry> {};

TEST_P(GoodsProperty, EverySaveWritesItsUsersChangesOntoWhatIsStored) { check_no_lost_update(GetParam().make()); }

INSTANTIATE_TEST_SUITE_P(GoodsWindows, GoodsProperty,
                         ::testing::Values(WindowEntry{"ColourClassNames", goods_colour_name_kind},
                                           WindowEntry{"ColourClassTree", goods_colour_tree_kind},
                                           WindowEntry{"SizeClassNames", goods_size_name_kind},
                                           WindowEntry{"SizeClassTree", goods_size_tree_kind},
                                           WindowEntry{"SizeClassDetails", goods_size_details_kind},
                                           WindowEntry{"SizeDetailTitles", goods_detail_titles_kind},
                                           WindowEntry{"StockPrint", goods_stock_print_kind},
                                           WindowEntry{"GoodsClasses", goods_class_kind},
                                           WindowEntry{"UnitsBrands", goods_units_kind},
                                           WindowEntry{"StockMatrixPlain", goods_plain_stock_kind}),
                         [](const ::testing::TestParamInfo<WindowEntry>& e) { return std::string(e.param.name); });

}  // namespace
}  // namespace lost_update
