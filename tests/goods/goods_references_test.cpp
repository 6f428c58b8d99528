// What names a unit, a colour or a size: a unit stands inside the goods' units
// texts ("件|1/箱|12") and in the kept documents' lines, a colour and a size in
// those lines. A unit renamed in the list is carried to every one of them; a
// unit, colour or size a kept document names stays in its list.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <memory>

#include "core/shared/references.h"
#include "goods/colour_class_window.h"
#include "goods/default_classes.h"
#include "goods/goods_class_window.h"
#include "goods/goods_classes.h"
#include "goods/size_class_window.h"
#include "goods/size_classes.h"
#include "goods/units_brands_window.h"
#include "goods/warehouse_state.h"
#include "goods_test_support.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/files/program_dir.h"
#include "platform/ui/dialog_script.h"
#include "platform/ui/dialogs.h"
#include "support/dialog_script_check.h"
#include "support/held_file.h"
#include "support/kept_document_fields.h"
#include "support/sqlite_rows.h"
#include "support/text_literal.h"

namespace {

using namespace goods;
using platform::db::Table;
using platform::ui::DialogScript;
using platform::ui::MessageAnswer;
using platform::ui::pending_typing_question;

// A saved, not posted goods document whose lines are `lines` (cells joined by
// "￥", lines by "$": goods number, name, colour, size, quantity, unit).
void keep_document(const QString& table_path, const QString& number, const QString& lines) {
  ASSERT_TRUE(platform::db::make_table_if_missing(table_path, tessaro_test::kept_document_fields(),
                                                  warehouse.table_password));
  Table kept(table_path, warehouse.table_password);
  ASSERT_TRUE(kept.append({QDateTime(QDate(2008, 8, 20), QTime()), number,
                           u("0$王丽华$800002$主仓库$张晓燕$yyy$ $1$401$城东片区$ "), lines, u("王丽华")}));
}

QString kept_lines(const QString& table_path) {
  Table kept(table_path, warehouse.table_password);
  kept.first();
  return kept.text(u("内容"));
}

QString goods_units(const QString& number) {
  Table goods_table(warehouse.goods_table_path, warehouse.table_password);
  goods_table.first();
  if (!goods_table.find(platform::db::eq(kFieldGoodsNumber, number))) return u("(none)");
  return goods_table.text(kFieldUnits);
}

void set_goods_units(const QString& number, const QString& units) {
  Table goods_table(warehouse.goods_table_path, warehouse.table_password);
  ASSERT_TRUE(goods_table.replace(platform::db::eq(kFieldGoodsNumber, number), kFieldUnits, units));
}

class GoodsReferencesTest : public goods_test::WarehouseDataTest {
 protected:
  void SetUp() override {
    WarehouseDataTest::SetUp();
    warehouse.class_windows = {};
    sales_ = path(u("xsk/lszdt.edb"));
    std::ignore = platform::db::table_file_delete(sales_);
  }
  void TearDown() override {
    QApplication::processEvents();
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
    WarehouseDataTest::TearDown();
  }

  // The entry of the units window's tree with that title, under 计量单位.
  int unit_index(UnitsBrandsWindow& w, const QString& title) {
    platform::ui::Tree* tree = w.树型框1;
    for (int i = 0; i < tree->count(); ++i) {
      if (tree->text(i) == title && tree->parent_index(i) >= 0 &&
          tree->text(tree->parent_index(i)) == u("计量单位"))
        return i;
    }
    return -1;
  }
  void click_item(platform::ui::Tree* tree, int index, bool twice = false) {
    tree->make_visible(index);
    const QPoint at = tree->visualItemRect(tree->item_of(index)).center();
    if (twice)
      QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    else
      QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
  }
  // Renames a unit in place as its user does: a double click, the new name, Enter.
  void rename_unit(UnitsBrandsWindow& w, const QString& from, const QString& to) {
    const int index = unit_index(w, from);
    ASSERT_GE(index, 0) << from.toStdString();
    click_item(w.树型框1, index);
    click_item(w.树型框1, index, true);
    auto* editor = qobject_cast<QLineEdit*>(w.树型框1->indexWidget(w.树型框1->currentIndex()));
    ASSERT_NE(editor, nullptr);
    // Typed as a whole: QTest types no Chinese key by key.
    editor->setText(to);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(w.树型框1->text(index), to);
  }

  QString sales_;
  DialogScript script_;
};

// The map finds a unit as a part of a goods' units text, the base unit and a
// converted one alike, and not a unit whose name merely begins the same.
TEST_F(GoodsReferencesTest, TheMapFindsAUnitInsideAGoodsUnitsText) {
  set_goods_units(u("21101"), u("件|1/箱|12"));
  const core::ReferencePasswords passwords{warehouse.table_password, warehouse.settings_password};
  const struct {
    const char* unit;
    bool named;
  } cases[] = {{"件", true}, {"箱", true}, {"套", true}, {"箱子", false}, {"1", false}, {"12", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.unit);
    EXPECT_EQ(core::holders_naming(core::RecordKind::kUnit, {.name = u(c.unit)}, passwords, true)
                  .contains(u("商品")),
              c.named);
  }
}

// 箱 renamed 盒 in the units window: the goods holding 箱 inside their units text
// and the kept document's line take the new name when the window saves; a goods
// whose unit only begins with 箱 keeps its own.
TEST_F(GoodsReferencesTest, AUnitRenamedInTheListIsCarriedIntoTheGoodsAndTheKeptDocuments) {
  set_goods_units(u("21101"), u("件|1/箱|12"));
  set_goods_units(u("21102"), u("箱子"));
  keep_document(sales_, u("XS080820001"),
                u("21101￥男式衬衫￥黑色￥中码￥2￥箱$21103￥男式T恤￥白色￥小码￥1￥件"));
  auto* w = new UnitsBrandsWindow;
  w->show();
  rename_unit(*w, u("箱"), u("盒"));
  w->close();
  delete w;
  EXPECT_EQ(goods_units(u("21101")), u("件|1/盒|12"));
  EXPECT_EQ(goods_units(u("21102")), u("箱子"));
  EXPECT_EQ(kept_lines(sales_), u("21101￥男式衬衫￥黑色￥中码￥2￥盒$21103￥男式T恤￥白色￥小码￥1￥件"));
  const QStringList units = core::stored_names(core::RecordKind::kUnit, warehouse.table_password);
  EXPECT_TRUE(units.contains(u("盒")));
  EXPECT_FALSE(units.contains(u("箱")));
}

// Two units that swap names in one sitting (箱 → 临时, 件 → 箱, 临时 → 件) keep
// their goods and kept lines apart: what named 件 names 箱 and the other way
// round, never both the one name.
TEST_F(GoodsReferencesTest, UnitsThatSwapNamesKeepTheirHoldersApart) {
  set_goods_units(u("21101"), u("件|1/箱|12"));
  keep_document(sales_, u("XS080820001"),
                u("21101￥男式衬衫￥黑色￥中码￥2￥箱$21103￥男式T恤￥白色￥小码￥1￥件"));
  auto* w = new UnitsBrandsWindow;
  w->show();
  rename_unit(*w, u("箱"), u("临时"));
  rename_unit(*w, u("件"), u("箱"));
  rename_unit(*w, u("临时"), u("件"));
  w->close();
  delete w;
  EXPECT_EQ(goods_units(u("21101")), u("箱|1/件|12"));
  EXPECT_EQ(kept_lines(sales_), u("21101￥男式衬衫￥黑色￥中码￥2￥件$21103￥男式T恤￥白色￥小码￥1￥箱"));
}

// A unit a kept document's line names is not removed from the list; nothing is
// written.
TEST_F(GoodsReferencesTest, AUnitAKeptDocumentNamesIsNotRemoved) {
  set_goods_units(u("21101"), u("件|1/箱|12"));
  keep_document(sales_, u("XS080820001"), u("21101￥男式衬衫￥黑色￥中码￥2￥箱"));
  const QStringList before = tessaro_test::table_records(class_tables().units, class_tables().password);
  auto* w = new UnitsBrandsWindow;
  w->show();
  script_.press(MessageAnswer::kOk);
  click_item(w->树型框1, unit_index(*w, u("箱")));
  QTest::mouseClick(w->按钮3, Qt::LeftButton);
  EXPECT_EQ(script_.shown_texts(), QStringList{u("计量单位“箱”仍被商品、保留的销售单据使用，不能删除")});
  EXPECT_GE(unit_index(*w, u("箱")), 0);
  w->close();
  delete w;
  EXPECT_EQ(tessaro_test::table_records(class_tables().units, class_tables().password), before);

  // Renamed first, the unit is still the stored one the document names.
  w = new UnitsBrandsWindow;
  w->show();
  rename_unit(*w, u("箱"), u("盒"));
  script_.press(MessageAnswer::kOk);
  click_item(w->树型框1, unit_index(*w, u("盒")));
  QTest::mouseClick(w->按钮3, Qt::LeftButton);
  EXPECT_EQ(script_.shown_texts().size(), 2);
  EXPECT_GE(unit_index(*w, u("盒")), 0);
  w->close();
  delete w;
  EXPECT_EQ(kept_lines(sales_), u("21101￥男式衬衫￥黑色￥中码￥2￥盒"));

  // 个, which only the list holds, goes.
  w = new UnitsBrandsWindow;
  w->show();
  click_item(w->树型框1, unit_index(*w, u("个")));
  QTest::mouseClick(w->按钮3, Qt::LeftButton);
  EXPECT_LT(unit_index(*w, u("个")), 0);
  w->close();
  delete w;
  EXPECT_FALSE(core::stored_names(core::RecordKind::kUnit, warehouse.table_password).contains(u("个")));
}

// A unit a goods' units text still names, as its base unit or a converted one,
// is not removed from the list: a document taking the goods' unit would name a
// unit the list lacks. A unit no goods and no document names goes.
TEST_F(GoodsReferencesTest, AUnitTheGoodsStillUseIsNotRemoved) {
  set_goods_units(u("21101"), u("件|1/箱|12"));
  const struct {
    const char* unit;
    const char* refusal;  // empty: removed
  } cases[] = {{"箱", "计量单位“箱”仍被商品使用，不能删除"},
               {"件", "计量单位“件”仍被商品使用，不能删除"},
               // 纯棉运动袜 counts in 双 and 打.
               {"打", "计量单位“打”仍被商品使用，不能删除"},
               {"个", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.unit);
    const QStringList before = tessaro_test::table_records(class_tables().units, class_tables().password);
    auto* w = new UnitsBrandsWindow;
    w->show();
    const bool refused = *c.refusal != 0;
    if (refused) script_.press(MessageAnswer::kOk);
    const qsizetype shown = script_.shown_texts().size();
    click_item(w->树型框1, unit_index(*w, u(c.unit)));
    QTest::mouseClick(w->按钮3, Qt::LeftButton);
    EXPECT_EQ(unit_index(*w, u(c.unit)) >= 0, refused);
    w->close();
    delete w;
    if (refused) {
      EXPECT_EQ(script_.shown_texts().mid(shown), QStringList{u(c.refusal)});
      EXPECT_EQ(tessaro_test::table_records(class_tables().units, class_tables().password), before);
    }
    EXPECT_EQ(core::stored_names(core::RecordKind::kUnit, warehouse.table_password).contains(u(c.unit)), refused);
  }
  EXPECT_EQ(goods_units(u("21101")), u("件|1/箱|12"));
}

// The units window writes its list when it closes: a unit removed there that the
// goods took meanwhile (the goods editor, another window, still offered it) is
// not removed then. The window says why and writes nothing; the goods keep it.
// Closing then asks about the edits of the sitting: 取消 stays with them (the
// unit put back, they are saved at the next close), 不保存 lets them go.
TEST_F(GoodsReferencesTest, AUnitRemovedThatTheGoodsTookSinceStaysInTheList) {
  auto* w = new UnitsBrandsWindow;
  w->show();
  click_item(w->树型框1, unit_index(*w, u("个")));
  QTest::mouseClick(w->按钮3, Qt::LeftButton);
  ASSERT_LT(unit_index(*w, u("个")), 0);
  rename_unit(*w, u("箱"), u("盒"));
  set_goods_units(u("21101"), u("个|1/箱|12"));
  const QStringList before = tessaro_test::table_records(class_tables().units, class_tables().password);
  script_.press(MessageAnswer::kOk).press(MessageAnswer::kCancel);
  EXPECT_FALSE(w->close());
  const QString refusal = u("计量单位“个”仍被商品使用，不能删除");
  EXPECT_EQ(script_.shown_texts(), (QStringList{refusal, pending_typing_question(w->windowTitle())}));
  EXPECT_EQ(tessaro_test::table_records(class_tables().units, class_tables().password), before);
  EXPECT_EQ(goods_units(u("21101")), u("个|1/箱|12"));
  // Stayed: the rename typed is still there; 个 is put back as a new entry.
  ASSERT_GE(unit_index(*w, u("盒")), 0);
  w->树型框1->select(0);
  QTest::mouseClick(w->按钮1, Qt::LeftButton);
  auto* editor = qobject_cast<QLineEdit*>(w->树型框1->indexWidget(w->树型框1->currentIndex()));
  ASSERT_NE(editor, nullptr);
  editor->setText(u("个"));
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_TRUE(w->close());
  delete w;
  EXPECT_EQ(goods_units(u("21101")), u("个|1/盒|12"));
  const QStringList units = core::stored_names(core::RecordKind::kUnit, warehouse.table_password);
  EXPECT_TRUE(units.contains(u("个")));
  EXPECT_TRUE(units.contains(u("盒")));
  EXPECT_FALSE(units.contains(u("箱")));

  // Its name given to another unit in the same sitting: the goods that took it
  // would become that unit's. Refused too, each goods keeps its own unit; let go.
  set_goods_units(u("21101"), u("件|1/盒|12"));
  w = new UnitsBrandsWindow;
  w->show();
  click_item(w->树型框1, unit_index(*w, u("个")));
  QTest::mouseClick(w->按钮3, Qt::LeftButton);
  rename_unit(*w, u("盒"), u("个"));
  set_goods_units(u("21102"), u("个"));
  const QStringList kept = tessaro_test::table_records(class_tables().units, class_tables().password);
  const qsizetype shown = script_.shown_texts().size();
  script_.press(MessageAnswer::kOk).press(MessageAnswer::kDiscard);
  EXPECT_TRUE(w->close());
  delete w;
  EXPECT_EQ(script_.shown_texts().mid(shown), (QStringList{refusal, pending_typing_question(u("基本参数设置"))}));
  EXPECT_EQ(tessaro_test::table_records(class_tables().units, class_tables().password), kept);
  EXPECT_EQ(goods_units(u("21101")), u("件|1/盒|12"));
  EXPECT_EQ(goods_units(u("21102")), u("个"));
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
}

// A colour or a size a kept document's line names is not deleted from its class
// while no other class lists the name; one another class lists is.
TEST_F(GoodsReferencesTest, AColourOrSizeAKeptDocumentNamesIsNotDeleted) {
  keep_document(sales_, u("XS080820001"), u("21101￥男式衬衫￥藏青￥加大码￥2￥件"));
  const struct {
    const char* what;
    bool colour;
    const char* class_title;
    const char* class_path;
    const char* name;
    const char* refusal;  // empty: deleted
  } cases[] = {
      {"a colour a kept line names", true, "蓝色系", "常用颜色/蓝色系", "藏青",
       "颜色“藏青”仍被保留的销售单据使用，不能删除"},
      {"a colour no line names", true, "蓝色系", "常用颜色/蓝色系", "天蓝", ""},
      {"a size another class lists too", false, "男士服装", "服装/男士服装", "加大码", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<AxisClassWindow> w;
    if (c.colour)
      w = std::make_unique<ColourClassWindow>();
    else
      w = std::make_unique<SizeClassWindow>();
    w->show();
    platform::ui::Tree* tree = w->分类树型框;
    int at = -1;
    for (int i = 0; i < tree->count(); ++i)
      if (tree->text(i) == u(c.class_title)) at = i;
    ASSERT_GE(at, 0);
    click_item(tree, at);
    const QString table = c.colour ? class_tables().colours : class_tables().sizes;
    const QStringList names = list_class_entries(table, class_tables().password, u(c.class_path));
    const int row = static_cast<int>(names.indexOf(u(c.name)));
    ASSERT_GE(row, 0);
    const QStringList before = tessaro_test::table_records(table, class_tables().password);
    QListWidget* list = w->三级显示框;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    ASSERT_EQ(list->currentRow(), row);
    const QString refusal = u(c.refusal);
    if (!refusal.isEmpty()) script_.press(MessageAnswer::kOk);
    const qsizetype shown = script_.shown_texts().size();
    QTest::mouseClick(w->删除表头按钮, Qt::LeftButton);
    if (refusal.isEmpty()) {
      EXPECT_EQ(script_.shown_texts().size(), shown);
      EXPECT_FALSE(list_class_entries(table, class_tables().password, u(c.class_path)).contains(u(c.name)));
    } else {
      ASSERT_EQ(script_.shown_texts().size(), shown + 1);
      EXPECT_EQ(script_.shown_texts().back(), refusal);
      EXPECT_EQ(tessaro_test::table_records(table, class_tables().password), before);
    }
    w.reset();
  }
  // The last 加大码 is kept while the line names it.
  SizeClassWindow sizes;
  sizes.show();
  platform::ui::Tree* tree = sizes.分类树型框;
  const QStringList classes = {u("女士服装"), u("儿童服装")};
  for (int i = 0; i < tree->count(); ++i) {
    if (!classes.contains(tree->text(i))) continue;
    click_item(tree, i);
    const QStringList names =
        list_class_entries(class_tables().sizes, class_tables().password, u("服装/") + tree->text(i));
    const int row = static_cast<int>(names.indexOf(u("加大码")));
    if (row < 0) continue;
    QListWidget* list = sizes.三级显示框;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    if (core::stored_names(core::RecordKind::kSize, warehouse.table_password).count(u("加大码")) == 1)
      script_.press(MessageAnswer::kOk);
    QTest::mouseClick(sizes.删除表头按钮, Qt::LeftButton);
  }
  EXPECT_EQ(core::stored_names(core::RecordKind::kSize, warehouse.table_password).count(u("加大码")), 1);
  EXPECT_TRUE(script_.shown_texts().contains(u("尺码“加大码”仍被保留的销售单据使用，不能删除")));
}

// The kept document holds the colour as the goods' matrix gave it, and the matrix
// keeps its name: a rename in the list is refused while the line names it, and
// writes nothing; a colour no line names is renamed.
TEST_F(GoodsReferencesTest, AColourAKeptDocumentNamesIsNotRenamed) {
  keep_document(sales_, u("XS080820001"), u("21101￥男式衬衫￥藏青￥加大码￥2￥件"));
  ColourClassWindow w;
  w.show();
  platform::ui::Tree* tree = w.分类树型框;
  for (int i = 0; i < tree->count(); ++i)
    if (tree->text(i) == u("蓝色系")) click_item(tree, i);
  const QString table = class_tables().colours;
  const QString path = u("常用颜色/蓝色系");
  const QStringList before = tessaro_test::table_records(table, class_tables().password);
  auto rename = [&](const QString& from, const QString& to) {
    const int row = static_cast<int>(list_class_entries(table, class_tables().password, path).indexOf(from));
    ASSERT_GE(row, 0);
    QListWidget* list = w.三级显示框;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    w.部门编辑框->setText(to);
    QTest::mouseClick(w.修改表头按钮, Qt::LeftButton);
  };
  script_.press(MessageAnswer::kOk);
  rename(u("藏青"), u("深藏青"));
  EXPECT_EQ(script_.shown_texts(), QStringList{u("颜色“藏青”仍被保留的销售单据使用，不能修改")});
  EXPECT_EQ(tessaro_test::table_records(table, class_tables().password), before);
  rename(u("天蓝"), u("淡天蓝"));
  EXPECT_TRUE(list_class_entries(table, class_tables().password, path).contains(u("淡天蓝")));
  EXPECT_EQ(kept_lines(sales_), u("21101￥男式衬衫￥藏青￥加大码￥2￥件"));
}

// Goods a kept document names stay: deleting their top class, 清空 and 恢复默认参数
// (which empty every goods) and deleting the goods itself are refused before any
// question, and write nothing.
TEST_F(GoodsReferencesTest, GoodsAKeptDocumentNamesAreNotRemoved) {
  keep_document(sales_, u("XS080820001"),
                u("21103￥男士羊毛夹克￥黑色￥中码￥1￥件$21101￥男士纯棉衬衫￥黑色￥中码￥2￥件"));
  const QString refusal = u("商品“21101 男士纯棉衬衫”仍被保留的销售单据使用，不能删除");
  const ClassTables tables = class_tables();
  const QStringList goods_before = tessaro_test::table_records(tables.goods, tables.password);
  const QStringList classes_before = tessaro_test::table_records(tables.classes, tables.password);
  const struct {
    const char* what;
    std::function<void(GoodsClassWindow&)> act;
  } cases[] = {
      {"delete the top class",
       [this](GoodsClassWindow& w) {
         for (int i = 0; i < w.分类设置框->count(); ++i)
           if (w.分类设置框->text(i) == u("服装")) click_item(w.分类设置框, i);
         QTest::mouseClick(w.删除按钮, Qt::LeftButton);
       }},
      {"清空", [](GoodsClassWindow& w) { QTest::mouseClick(w.清空按钮, Qt::LeftButton); }},
      {"恢复默认参数", [](GoodsClassWindow& w) { QTest::mouseClick(w.恢复分类按钮, Qt::LeftButton); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GoodsClassWindow w;
    w.show();
    script_.press(MessageAnswer::kOk);
    c.act(w);
    ASSERT_FALSE(script_.shown_texts().isEmpty());
    EXPECT_EQ(script_.shown_texts().back(), refusal);
    EXPECT_EQ(tessaro_test::table_records(tables.goods, tables.password), goods_before);
    EXPECT_EQ(tessaro_test::table_records(tables.classes, tables.password), classes_before);
  }
  // Once the document no longer names it, 21101 may go with its class's others.
  {
    Table kept(sales_, warehouse.table_password);
    ASSERT_TRUE(kept.replace({}, u("内容"), u("21103￥男士羊毛夹克￥黑色￥中码￥1￥件")));
  }
  EXPECT_EQ(goods_delete_refusal_of(tables, u("21101")), QString());
  EXPECT_EQ(goods_delete_refusal_of(tables, u("21103")),
            u("商品“21103 男士羊毛夹克”仍被保留的销售单据使用，不能删除"));
}

// 恢复默认参数 replaces the sizes with the default set: a size the set lacks that a
// kept document names is not dropped, in either window that restores; nothing is
// written.
TEST_F(GoodsReferencesTest, RestoringTheDefaultsKeepsASizeAKeptDocumentNames) {
  ASSERT_TRUE(append_entry(class_tables().sizes, class_tables().password, u("服装/男士服装"), u("特大码")));
  // (Goods no longer kept, so that the goods class window's own check of the goods passes.)
  keep_document(sales_, u("XS080820001"), u("T901￥旧款衬衫￥黑色￥特大码￥2￥件"));
  const QString refusal = u("尺码“特大码”仍被保留的销售单据使用，不能删除");
  const ClassTables tables = class_tables();
  const QStringList watched = {tables.sizes, tables.size_classes, tables.classes, tables.goods};
  QList<QStringList> before;
  for (const QString& f : watched) before << tessaro_test::table_records(f, tables.password);
  {
    SizeClassWindow w;
    w.show();
    load_default_templates(1);
    script_.press(MessageAnswer::kYes).press(MessageAnswer::kOk);
    QTest::mouseClick(w.恢复按钮, Qt::LeftButton);
    EXPECT_EQ(script_.shown_texts().back(), refusal);
  }
  {
    GoodsClassWindow w;
    w.show();
    script_.press(MessageAnswer::kYes).press(MessageAnswer::kOk);
    QTest::mouseClick(w.恢复分类按钮, Qt::LeftButton);
    EXPECT_EQ(script_.shown_texts().back(), refusal);
  }
  warehouse.default_templates = {};
  for (int i = 0; i < watched.size(); ++i)
    EXPECT_EQ(tessaro_test::table_records(watched[i], tables.password), before[i])
        << watched[i].toStdString();
}

// A class tree whose level field was damaged outside the program, beyond what a
// whole number holds, still gives every class its path: a level deeper than the
// tree so far makes the class a child of the class before it.
TEST_F(GoodsReferencesTest, AClassLevelBeyondAnyWholeNumberStillGivesItsPath) {
  const QString classes = platform::files::resolve_path(class_tables().classes);
  for (const char* level : {"3000000000", "1e300"}) {
    SCOPED_TRACE(level);
    const QString update = u("UPDATE data SET 层次 = %1 WHERE 标题 = '男士服装'").arg(level);
    ASSERT_EQ(tessaro_test::sqlite_rows(classes, update), QStringList());
    const QStringList names = core::stored_names(core::RecordKind::kGoodsClass, warehouse.table_password);
    EXPECT_TRUE(names.contains(u("服装\\男士服装"))) << names.join(u' ').toStdString();
    EXPECT_TRUE(names.contains(u("服装\\女士服装")));
  }
}

}  // namespace
