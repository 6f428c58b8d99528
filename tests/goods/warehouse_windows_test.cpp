#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>
#include <algorithm>

#include "core/shared/detail_subjects.h"
#include "core/shared/document_separators.h"
#include "core/shared/references.h"
#include "core/shared/settings_ini.h"
#include "core/shared/voucher_line.h"
#include "goods/goods_table.h"
#include "goods/goods_table_rebuild.h"
#include "goods/warehouse_hub_window.h"
#include "goods/warehouse_list_window.h"
#include "goods/warehouse_module.h"
#include "goods/warehouse_state.h"
#include "goods_test_support.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/process/process.h"
#include "platform/settings/ini_file.h"
#include "platform/ui/dialog_script.h"
#include "platform/ui/screenshot.h"
#include "support/dialog_script_check.h"
#include "support/held_file.h"
#include "support/text_literal.h"

namespace {

using namespace goods;
using platform::db::Table;
using platform::ui::MessageAnswer;
using platform::ui::MessageIcon;

template <class T>
T* unit(QWidget* window, const char* name) {
  T* found = window->findChild<T*>(u(name));
  EXPECT_NE(found, nullptr) << name;
  return found;
}

void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }

int field_count(const QString& path) { return Table(path, warehouse.table_password).field_count(); }
int record_count(const QString& path) { return Table(path, warehouse.table_password).count(); }

class WindowTest : public goods_test::WarehouseDataTest {
 protected:
  void TearDown() override {
    for (QPointer<platform::ui::FormWindow>& w : windows_) {
      if (w) w->force_close();
    }
    QApplication::processEvents();
    EXPECT_TRUE(tessaro_test::no_unexpected_dialog(script_));
    WarehouseDataTest::TearDown();
  }
  WarehouseHubWindow* open_hub(const QStringList& refused = {}) {
    const core::Session c = goods_test::warehouse_session(dir_, refused);
    const core::Host host_of_hub{&host_, QRect(10, 60, 800, 480)};
    host_.setGeometry(100, 100, 820, 560);
    host_.show();
    WarehouseHubWindow* hub = start_warehouse_module(c, host_of_hub);
    windows_ << hub;
    return hub;
  }
  WarehouseListWindow* open_list() {
    prepare_warehouse_module();
    auto* w = new WarehouseListWindow;
    w->open_non_modal(nullptr);
    windows_ << w;
    return w;
  }
  // A user's click on a grid cell, which moves the current cell.
  void click_cell(platform::ui::Grid* grid, int row, int column) {
    const QRect r = grid->visualRect(grid->model()->index(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    ASSERT_EQ(grid->current_row(), row);
  }

  QWidget host_;
  QList<QPointer<platform::ui::FormWindow>> windows_;
  platform::ui::DialogScript script_;
};

TEST_F(WindowTest, HubCoversTheHostArea) {
  WarehouseHubWindow* hub = open_hub();
  EXPECT_EQ(hub->windowTitle(), u("澜禾仓库主窗口"));
  EXPECT_EQ(hub->geometry(), QRect(host_.mapToGlobal(QPoint(10, 60)), QSize(800, 480)));
  EXPECT_EQ(hub->画板1->geometry(), QRect(108, 127, 584, 225));  // centred
  EXPECT_EQ(hub->标签1->geometry(), QRect(0, 0, 800, 480));
  // The band: stretched part on the left, the fixed one with the links at the right end.
  EXPECT_EQ(hub->拉升图片框->geometry().bottom(), 479);
  EXPECT_EQ(hub->拉升图片框->width(), 800 - 456);
  EXPECT_EQ(hub->定式图片框->geometry().right(), 799);
  EXPECT_EQ(hub->透明标签6->text(), u("基本参数设置|"));
  EXPECT_EQ(hub->透明标签7->text(), u("纵向表头分类设置|"));
  EXPECT_EQ(hub->透明标签8->text(), u("横向表头分类设置"));
  // The start sequence ran.
  EXPECT_EQ(warehouse.warehouse_list.size(), 2);
  EXPECT_EQ(warehouse.blank_area_rates, u("&& "));
  EXPECT_TRUE(QDir(dir_ + "/lsk").exists());
}

TEST_F(WindowTest, HubButtonsAskForTheirRights) {
  WarehouseHubWindow* hub =
      open_hub({u("仓库增减"), u("商品分类"), u("商品添加"), u("仓库总况"), u("参数设置")});
  for (int i = 0; i < 7; ++i) script_.press(MessageAnswer::kOk);
  for (QPushButton* b : {hub->超级按钮111, hub->超级按钮112, hub->超级按钮115, hub->超级按钮113}) click(b);
  for (QLabel* l : {hub->透明标签6, hub->透明标签7, hub->透明标签8}) click(l);
  ASSERT_EQ(script_.shown().size(), 7u);
  for (const auto& shown : script_.shown()) {
    EXPECT_EQ(shown.text, u("你没有操作权限"));
    EXPECT_EQ(shown.icon, MessageIcon::kQuestion);
  }
  EXPECT_TRUE(hub->findChildren<WarehouseListWindow*>().isEmpty());
}

TEST_F(WindowTest, WarehouseButtonOpensTheList) {
  WarehouseHubWindow* hub = open_hub();
  click(hub->超级按钮111);
  const auto lists = hub->findChildren<WarehouseListWindow*>();
  ASSERT_EQ(lists.size(), 1);
  EXPECT_TRUE(lists[0]->isVisible());
  EXPECT_EQ(lists[0]->仓库表->row_count(), 3);
  EXPECT_TRUE(script_.shown().empty());
}

TEST_F(WindowTest, GoodsButtonWantsAWarehouseBeforeTheRight) {
  WarehouseHubWindow* hub = open_hub({u("商品添加")});
  ASSERT_TRUE(Table(warehouse.warehouse_table_path, warehouse.table_password).zap());
  script_.press(MessageAnswer::kOk);
  click(hub->超级按钮115);
  EXPECT_EQ(script_.shown_texts(), QStringList{u("没有创建仓库或仓库有问题，请检查创建仓库窗口")});
}

TEST_F(WindowTest, ClosingTheHubClosesTheTables) {
  WarehouseHubWindow* hub = open_hub();
  EXPECT_FALSE(warehouse.open_tables.empty());
  hub->close();
  EXPECT_TRUE(warehouse.open_tables.empty());
}

TEST_F(WindowTest, HelpPages) {
  for (const char* page : {"6", "65"}) {
    const QString file = path(u("软件说明/澜禾软件说明书/") + page + ".html");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  QStringList opened;
  platform::process::set_help_handler(
      [&opened](const QString& page) { opened << QFileInfo(page).fileName(); });
  WarehouseHubWindow* hub = open_hub();
  click(hub->图片框3);
  click(hub->超级按钮111);
  WarehouseListWindow* list = hub->findChild<WarehouseListWindow*>();
  ASSERT_NE(list, nullptr);
  QTest::keyClick(list, Qt::Key_F1);
  platform::process::set_help_handler({});
  EXPECT_EQ(opened, QStringList({u("6.html"), u("65.html")}));
}

// For a look by eye: the hub where it stands over its host, and the warehouse list
// it opens; into $TESSARO_SCREENSHOT_DIR when set, else the test's folder.
TEST_F(WindowTest, Screenshots) {
  QPalette palette = host_.palette();
  palette.setColor(QPalette::Window, QColor(0xdf, 0xe7, 0xf1));
  host_.setPalette(palette);
  host_.setAutoFillBackground(true);
  WarehouseHubWindow* hub = open_hub();
  click(hub->超级按钮111);
  WarehouseListWindow* list = hub->findChild<WarehouseListWindow*>();
  ASSERT_NE(list, nullptr);
  const QString folder = qEnvironmentVariable("TESSARO_SCREENSHOT_DIR", dir_);
  // The hub is a window of its own: it is drawn onto the host at its place.
  QPixmap shot = host_.grab();
  QPainter painter(&shot);
  painter.drawPixmap(host_.mapFromGlobal(hub->geometry().topLeft()), hub->grab());
  painter.end();
  EXPECT_TRUE(shot.save(folder + u("/warehouse_hub.png")));
  EXPECT_TRUE(platform::ui::save_screenshot(list, folder + u("/warehouse_list.png")))
      << platform::ui::last_screenshot_error().toStdString();
  const QImage image(folder + u("/warehouse_hub.png"));
  ASSERT_FALSE(image.isNull());
  // The host shows above the hub, which covers the rest.
  EXPECT_EQ(image.pixelColor(QPoint(400, 20)), QColor(0xdf, 0xe7, 0xf1));
  EXPECT_NE(image.pixelColor(QPoint(400, 300)), QColor(0xdf, 0xe7, 0xf1));
}

TEST_F(WindowTest, ListShowsTheWarehouses) {
  WarehouseListWindow* w = open_list();
  platform::ui::Grid* grid = unit<platform::ui::Grid>(w, "仓库表");
  EXPECT_EQ(unit<QLabel>(w, "标题标签")->text(), u("  增减仓库设置"));
  EXPECT_EQ(unit<QLineEdit>(w, "仓库编号框")->text(), u("*"));
  ASSERT_EQ(grid->row_count(), 3);
  EXPECT_EQ(QStringList({grid->text(0, 0), grid->text(0, 1), grid->text(0, 2)}),
            QStringList({u("编号"), u("名称"), u("保管员")}));
  EXPECT_EQ(QStringList({grid->text(2, 0), grid->text(2, 1), grid->text(2, 2)}),
            QStringList({u("402"), u("南门店仓库"), u("李强")}));
  click_cell(grid, 2, 1);
  EXPECT_EQ(w->仓库编号框->text(), u("402"));
  EXPECT_EQ(w->仓库名称框->text(), u("南门店仓库"));
  EXPECT_EQ(w->保管框->currentText(), u("李强"));
}

TEST_F(WindowTest, NewAndSaveAddsAWarehouseWithItsGoodsFields) {
  WarehouseListWindow* w = open_list();
  click(unit<QPushButton>(w, "新建仓库"));
  EXPECT_EQ(w->仓库编号框->text(), u("403"));
  // Blanks typed around the name are no part of it: the row and the table hold it without them.
  w->仓库名称框->setText(u(" 东门店仓库 "));
  w->保管框->setEditText(u("王芳"));
  script_.press(MessageAnswer::kOk);
  click(unit<QPushButton>(w, "保存仓库"));
  // The added warehouse is said to be added, as a done message.
  EXPECT_EQ(script_.shown_texts(), QStringList{u("添加成功")});
  EXPECT_EQ(script_.shown().back().icon, MessageIcon::kInformation);

  ASSERT_EQ(w->仓库表->row_count(), 4);
  EXPECT_EQ(w->仓库表->text(3, 0), u("403"));
  EXPECT_EQ(w->仓库表->text(3, 1), u("东门店仓库"));
  EXPECT_EQ(w->仓库表->text(3, 2), u("王芳"));
  EXPECT_EQ(w->仓库编号框->text(), QString());
  EXPECT_EQ(record_count(warehouse.warehouse_table_path), 3);
  EXPECT_EQ(field_count(warehouse.goods_table_path), 23);
  EXPECT_EQ(warehouse.warehouse_list.last(), (WarehouseEntry{u("403"), u("东门店仓库")}));

  // Focus on the name box with the code box empty proposes the next code.
  w->仓库名称框->clearFocus();
  w->activateWindow();
  w->仓库名称框->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(w->仓库编号框->text(), u("404"));
}

// A name as long as the table holds, with a blank typed after it, is stored
// without the blank: it fits, and neither 保存 nor 修改 refuses it as too long.
TEST_F(WindowTest, ANameThatFitsOnceItsBlanksAreDroppedIsNotTooLong) {
  QString longest;
  {
    Table cksz(warehouse.warehouse_table_path, warehouse.table_password);
    const auto fields = cksz.fields();
    const auto name_field = std::find_if(fields.begin(), fields.end(), [](const platform::db::FieldDef& f) {
      return f.name == u("仓库名称");
    });
    ASSERT_NE(name_field, fields.end());
    while (platform::db::text_fits(*name_field, longest + u("东"))) longest += u("东");
    ASSERT_FALSE(longest.isEmpty());
  }
  WarehouseListWindow* w = open_list();
  click(unit<QPushButton>(w, "新建仓库"));
  w->仓库名称框->setText(longest + u(" "));
  script_.press(MessageAnswer::kOk);
  click(unit<QPushButton>(w, "保存仓库"));
  EXPECT_EQ(script_.shown_texts(), QStringList{u("添加成功")});
  ASSERT_EQ(w->仓库表->row_count(), 4);
  EXPECT_EQ(w->仓库表->text(3, 1), longest);
  // The name left as shown, a blank typed after it, and another keeper.
  click_cell(w->仓库表, 3, 0);
  w->仓库名称框->setText(longest + u(" "));
  w->保管框->setEditText(u("王芳"));
  script_.press(MessageAnswer::kOk);
  click(w->修改仓库);
  EXPECT_EQ(script_.shown_texts().last(), u("修改成功"));
  Table cksz(warehouse.warehouse_table_path, warehouse.table_password);
  EXPECT_EQ(
      cksz.count(platform::db::eq(u("仓库名称"), longest) && platform::db::eq(u("仓库保管"), u("王芳"))), 1);
}

TEST_F(WindowTest, SaveRefusals) {
  WarehouseListWindow* w = open_list();
  script_.press(MessageAnswer::kOk).press(MessageAnswer::kOk).press(MessageAnswer::kOk);
  click(w->保存仓库);  // "*" and no name
  w->仓库名称框->setText(u("东门店仓库"));
  click(w->保存仓库);  // still "*"
  w->仓库编号框->setText(u("402"));
  click(w->保存仓库);
  EXPECT_EQ(script_.shown_texts(),
            QStringList({u("内容不能为空"), u("仓库编号必须是401到499之间的整数"), u("编号重复，请修改")}));
  // Refusals, never shown as news of something done.
  for (const auto& shown : script_.shown()) EXPECT_NE(shown.icon, MessageIcon::kInformation) << shown.text.toStdString();
  EXPECT_EQ(record_count(warehouse.warehouse_table_path), 2);
  EXPECT_EQ(w->仓库表->row_count(), 3);
}

// An add the goods table cannot take (another program reads it past the busy
// wait) says so with the reason and leaves both files and the list as they were:
// the warehouse and its goods fields are one change.
TEST_F(WindowTest, AFailedAddLeavesTheWarehouseAndTheGoodsTableAsTheyWere) {
  WarehouseListWindow* w = open_list();
  const QStringList goods_before = tessaro_test::table_records(warehouse.goods_table_path, warehouse.table_password);
  w->仓库编号框->setText(u("405"));
  w->仓库名称框->setText(u("临时仓库"));
  script_.press(MessageAnswer::kOk);
  {
    const int busy_wait = platform::db::detail::set_busy_wait(100);
    tessaro_test::FileReader reader(warehouse.goods_table_path);
    click(w->保存仓库);
    platform::db::detail::set_busy_wait(busy_wait);
  }
  ASSERT_EQ(script_.shown_texts().size(), 1);
  EXPECT_TRUE(script_.shown_texts().back().startsWith(u("添加失败："))) << script_.shown_texts().back().toStdString();
  EXPECT_EQ(w->仓库表->row_count(), 3);
  EXPECT_EQ(record_count(warehouse.warehouse_table_path), 2);
  EXPECT_EQ(field_count(warehouse.goods_table_path), 21);
  EXPECT_EQ(tessaro_test::table_records(warehouse.goods_table_path, warehouse.table_password), goods_before);
  // With the file free the same add goes through, the fields with it.
  w->仓库编号框->setText(u("405"));
  w->仓库名称框->setText(u("临时仓库"));
  script_.press(MessageAnswer::kOk);
  click(w->保存仓库);
  EXPECT_EQ(script_.shown_texts().last(), u("添加成功"));
  EXPECT_EQ(w->仓库表->row_count(), 4);
  EXPECT_EQ(record_count(warehouse.warehouse_table_path), 3);
  EXPECT_EQ(field_count(warehouse.goods_table_path), 23);
}

TEST_F(WindowTest, ModifyRenamesWithoutRebuilding) {
  WarehouseListWindow* w = open_list();
  script_.press(MessageAnswer::kOk);
  click(w->修改仓库);
  EXPECT_EQ(script_.shown_texts(), QStringList{u("请选择修改对象")});

  click_cell(w->仓库表, 2, 0);
  w->仓库名称框->setText(u("主仓库"));
  script_.press(MessageAnswer::kOk);
  click(w->修改仓库);
  EXPECT_EQ(script_.shown_texts().last(), u("仓库名称重复，请修改"));

  w->仓库名称框->setText(u("南门店新仓"));
  w->保管框->setEditText(u("赵云"));
  script_.press(MessageAnswer::kOk);
  click(w->修改仓库);
  EXPECT_EQ(script_.shown_texts().last(), u("修改成功"));
  EXPECT_EQ(w->仓库表->text(2, 1), u("南门店新仓"));
  EXPECT_EQ(w->仓库表->text(2, 2), u("赵云"));
  EXPECT_EQ(warehouse.warehouse_list[1], (WarehouseEntry{u("402"), u("南门店新仓")}));
  Table cksz(warehouse.warehouse_table_path, warehouse.table_password);
  cksz.go(2);
  EXPECT_EQ(cksz.text(u("仓库保管")), u("赵云"));
  EXPECT_EQ(field_count(warehouse.goods_table_path), 21);
}

// A warehouse name stored with a separator of the documents' texts (by an older
// version) passes as stored: the keeper is changed without the name being judged
// again; the same name typed over another warehouse is refused.
TEST_F(WindowTest, ANameStoredWithASeparatorPassesAsStored) {
  {
    Table cksz(warehouse.warehouse_table_path, warehouse.table_password);
    cksz.go(2);
    ASSERT_TRUE(cksz.set_values({{kFieldWarehouseName, u("南门$店")}}));
  }
  WarehouseListWindow* w = open_list();
  click_cell(w->仓库表, 2, 0);
  ASSERT_EQ(w->仓库名称框->text(), u("南门$店"));
  w->保管框->setEditText(u("赵云"));
  script_.press(MessageAnswer::kOk);
  click(w->修改仓库);
  EXPECT_EQ(script_.shown_texts().last(), u("修改成功"));
  {
    Table cksz(warehouse.warehouse_table_path, warehouse.table_password);
    cksz.go(2);
    EXPECT_EQ(cksz.text(u("仓库保管")), u("赵云"));
    EXPECT_EQ(cksz.text(kFieldWarehouseName), u("南门$店"));
  }
  click_cell(w->仓库表, 1, 0);
  w->仓库名称框->setText(u("北门$店"));
  script_.press(MessageAnswer::kOk);
  click(w->修改仓库);
  EXPECT_EQ(script_.shown_texts().last(), core::document_separator_refusal(u("北门$店"), u("仓库名称")));
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
}

// Two lists side by side on 402: 修改 writes only what its user changed onto what
// is stored, so the other's keeper stays; a name changed in both is refused and
// nothing is written.
TEST_F(WindowTest, ModifyWritesOnlyWhatItsUserChangedOntoWhatIsStored) {
  WarehouseListWindow* first = open_list();
  WarehouseListWindow* second = open_list();
  click_cell(first->仓库表, 2, 0);
  click_cell(second->仓库表, 2, 0);
  auto stored = [](const char* field) {
    Table cksz(warehouse.warehouse_table_path, warehouse.table_password);
    cksz.go(2);
    return cksz.text(u(field));
  };
  const QString name = stored("仓库名称");
  second->保管框->setEditText(u("赵云"));
  script_.press(MessageAnswer::kOk);
  click(second->修改仓库);
  first->仓库名称框->setText(u("南门店新仓"));
  script_.press(MessageAnswer::kOk);
  click(first->修改仓库);
  EXPECT_EQ(script_.shown_texts(), (QStringList{u("修改成功"), u("修改成功")}));
  EXPECT_EQ(stored("仓库名称"), u("南门店新仓"));
  EXPECT_EQ(stored("仓库保管"), u("赵云"));
  EXPECT_EQ(first->仓库表->text(2, 2), u("赵云"));

  // The name, changed in both: the later 修改 is refused whole.
  second->仓库名称框->setText(u("南门店二仓"));
  second->保管框->setEditText(u("关羽"));
  script_.press(MessageAnswer::kOk);
  click(second->修改仓库);
  EXPECT_EQ(script_.shown_texts().last(), kWarehouseChangedMessage);
  EXPECT_EQ(stored("仓库名称"), u("南门店新仓"));
  EXPECT_EQ(stored("仓库保管"), u("赵云"));
  EXPECT_NE(name, u("南门店新仓"));
}

// A list still showing the old name, its name box holding that name with a blank
// typed after it, changes the keeper: the name is the one the row showed, so the
// rename made elsewhere stands, and the books' details stay with the stored name.
TEST_F(WindowTest, ANameLeftWithBlanksTypedAroundItIsNoRenameOverOneMadeElsewhere) {
  const QString password = warehouse.table_password;
  auto stock_details = [&] {
    QStringList found;
    Table table(path(u("hsk/mxbb.edb")), password);
    for (table.first(); !table.eof(); table.next())
      found << table.text(u("总账科目")) + u("/") + table.text(u("明细科目"));
    return found.filter(u("南门店")).join(u(","));
  };
  // The name the row shows, typed again with an ASCII or a full-width blank; the
  // name another list gives the warehouse meanwhile.
  const std::pair<const char*, const char*> rounds[] = {{"南门店仓库 ", "南门店新仓"},
                                                        {"\u3000南门店新仓", "南门店二仓"}};
  QString shown = u("南门店仓库");
  for (const auto& [typed, elsewhere] : rounds) {
    SCOPED_TRACE(typed);
    ASSERT_EQ(stock_details(), u("存货/") + shown);
    WarehouseListWindow* first = open_list();
    WarehouseListWindow* second = open_list();
    click_cell(first->仓库表, 2, 0);
    click_cell(second->仓库表, 2, 0);
    ASSERT_EQ(first->仓库名称框->text(), shown);
    second->仓库名称框->setText(u(elsewhere));
    script_.press(MessageAnswer::kOk);
    click(second->修改仓库);
    ASSERT_EQ(script_.shown_texts().last(), u("修改成功"));
    ASSERT_EQ(stock_details(), u("存货/") + u(elsewhere));
    first->仓库名称框->setText(u(typed));
    first->保管框->setEditText(u("赵云"));
    script_.press(MessageAnswer::kOk);
    click(first->修改仓库);
    EXPECT_EQ(script_.shown_texts().last(), u("修改成功"));
    Table cksz(warehouse.warehouse_table_path, password);
    cksz.go(2);
    EXPECT_EQ(cksz.text(u("仓库名称")), u(elsewhere));
    EXPECT_EQ(cksz.text(u("仓库保管")), u("赵云"));
    EXPECT_EQ(stock_details(), u("存货/") + u(elsewhere));
    EXPECT_EQ(first->仓库表->text(2, 1), u(elsewhere));
    first->close();
    second->close();
    shown = u(elsewhere);
  }
}

// A warehouse's name is also the detail under which the books keep its stock, and
// the name the general settings give the fixed sales or purchase warehouse beside
// its code. A rename takes them along, or, when it cannot, changes nothing. Who
// holds the name not yet saved (the partner information page listing the 存货
// details) hears of the rename once it stands, and only then.
TEST_F(WindowTest, RenameTakesTheBooksAndTheFixedWarehousesAlong) {
  QStringList heard;
  const int listener = core::listen_to_formula_renames(
      [&heard](core::RecordKind kind, const core::RecordKey& before, const core::RecordKey& after) {
        if (kind == core::RecordKind::kWarehouse) heard << before.code + u(" ") + before.name + u("→") + after.name;
      });
  const auto stop = qScopeGuard([listener] { core::stop_listening_to_formula_renames(listener); });
  const QString password = warehouse.table_password;
  const QString settings = path(u("vmd.ini"));
  ASSERT_TRUE(core::settings_ini_write(settings, warehouse.settings_password,
                                       {{u("零售用户"), u("仓库名称"), u("南门店仓库")},
                                        {u("零售用户"), u("仓库编号"), u("402")},
                                        {u("采购用户"), u("仓库名称"), u("主仓库")},
                                        {u("采购用户"), u("仓库编号"), u("401")}}));
  const QString vouchers = path(u("hsk/pz.edb"));
  {
    Table pz(vouchers, password);
    core::VoucherLine line = core::system_voucher_head(QDate(2026, 3, 2), 90, u("系统管理员"));
    // Its stock, and a customer of the same name under another subject.
    for (const auto& [subject, detail] : {std::pair{u("存货"), u("南门店仓库")}, std::pair{u("应收账款"), u("南门店仓库")}}) {
      line.ledger_subject = line.account_subject = subject;
      line.detail_subject = detail;
      line.debit = 100;
      ++line.line_no;
      ASSERT_TRUE(core::append_voucher_line(pz, line));
    }
  }
  const QString subjects = path(u("hsk/slkm.edb"));
  ASSERT_TRUE(platform::db::create_table(subjects, core::detail_subject_fields(), password));
  ASSERT_TRUE(Table(subjects, password).append({QVariant(), QVariant(), u("存货"), u("南门店仓库"), 250.0, u("真")}));
  auto details = [&](const QString& file, const QString& subject_field) {
    QStringList found;
    Table table(file, password);
    for (table.first(); !table.eof(); table.next())
      found << table.text(subject_field) + u("/") + table.text(u("明细科目"));
    return found.filter(u("南门店")).join(u(","));
  };
  auto fixed_names = [&] {
    return core::settings_ini_read(settings, warehouse.settings_password, u("零售用户"), u("仓库名称")) + u(",") +
           core::settings_ini_read(settings, warehouse.settings_password, u("采购用户"), u("仓库名称"));
  };
  const QString vouchers_before = details(vouchers, u("核算科目"));
  // The sample books carry the warehouse's balance forward.
  ASSERT_EQ(details(path(u("hsk/mxbb.edb")), u("总账科目")), u("存货/南门店仓库"));
  ASSERT_EQ(vouchers_before, u("存货/南门店仓库,应收账款/南门店仓库"));

  // A statement line of the report templates sums its stock detail.
  const QString templates = path(u("hsk/bbbj.ini"));
  ASSERT_TRUE(platform::settings::ini_write_entries(templates, u("zcfzb"),
                                                    {{u("左项目科目"), u("$+存货/南门店仓库y，+现金y")}}));
  WarehouseListWindow* w = open_list();
  click_cell(w->仓库表, 2, 0);
  // A name holding a separator of the formulas is refused before anything is written.
  w->仓库名称框->setText(u("南门店，新仓"));
  script_.press(MessageAnswer::kOk);
  click(w->修改仓库);
  ASSERT_EQ(script_.shown_texts().size(), 1);
  EXPECT_EQ(script_.shown_texts().last(), u("仓库名称中不能含有“，”，报表模板的公式用它分隔各项"));
  // So it is by the check without the window's shown name: the formulas name the
  // warehouse as stored.
  {
    Table cksz(warehouse.warehouse_table_path, password);
    EXPECT_EQ(check_modify_warehouse(cksz, u("402"), u("南门店。新仓"), u("张敏")).text,
              u("仓库名称中不能含有“。”，报表模板的公式用它分隔各项"));
  }
  w->仓库名称框->setText(u("南门店新仓"));
  // A file of the books that cannot be written refuses the whole rename.
  script_.press(MessageAnswer::kOk);
  {
    const int busy_wait = platform::db::detail::set_busy_wait(100);
    tessaro_test::FileReader reader(path(u("hsk/mxbb.edb")));
    click(w->修改仓库);
    platform::db::detail::set_busy_wait(busy_wait);
  }
  ASSERT_EQ(script_.shown().size(), 2);
  EXPECT_TRUE(script_.shown().back().text.startsWith(u("添加失败："))) << script_.shown().back().text.toStdString();
  EXPECT_EQ(w->仓库表->text(2, 1), u("南门店仓库"));
  EXPECT_EQ(heard, QStringList{});
  EXPECT_EQ(Table(warehouse.warehouse_table_path, password).count(platform::db::eq(u("仓库名称"), u("南门店仓库"))), 1);
  EXPECT_EQ(details(vouchers, u("核算科目")), vouchers_before);
  EXPECT_EQ(fixed_names(), u("南门店仓库,主仓库"));

  script_.press(MessageAnswer::kOk);
  click(w->修改仓库);
  EXPECT_EQ(script_.shown_texts().last(), u("修改成功"));
  EXPECT_EQ(details(vouchers, u("核算科目")), u("存货/南门店新仓,应收账款/南门店仓库"));
  EXPECT_EQ(details(path(u("hsk/mxbb.edb")), u("总账科目")), u("存货/南门店新仓"));
  EXPECT_EQ(details(subjects, u("总账科目")), u("存货/南门店新仓"));
  EXPECT_EQ(fixed_names(), u("南门店新仓,主仓库"));
  EXPECT_EQ(heard, QStringList{u("402 南门店仓库→南门店新仓")});
  EXPECT_EQ(platform::settings::ini_read(templates, u("zcfzb"), u("左项目科目")), u("$+存货/南门店新仓y，+现金y"));
}

// The documents take the stock of the fixed sales or purchase warehouse by its
// code: that warehouse stays while the settings fix it.
// A name the stock subject already has as a detail would put two warehouses'
// stock under one detail: refused, nothing of the rename written.
TEST_F(WindowTest, RenameRefusesANameTheStockSubjectHasAsADetail) {
  prepare_warehouse_module();
  const QString password = warehouse.table_password;
  const QString subjects = path(u("hsk/slkm.edb"));
  ASSERT_TRUE(platform::db::create_table(subjects, core::detail_subject_fields(), password));
  for (const char* detail : {"南门店仓库", "在途物资"})
    ASSERT_TRUE(Table(subjects, password).append({QVariant(), QVariant(), u("存货"), u(detail), 0.0, u("真")}));
  QString error;
  EXPECT_FALSE(rename_warehouse_with_its_books(u("402"), u("在途物资"), u("张敏"), &error));
  EXPECT_EQ(error, u("存货科目已有明细科目“在途物资”，请换一个仓库名称"));
  Table cksz(warehouse.warehouse_table_path, password);
  cksz.first();
  ASSERT_TRUE(cksz.find(platform::db::eq(u("编号"), 402)));
  EXPECT_EQ(cksz.text(u("仓库名称")), u("南门店仓库"));
  EXPECT_EQ(Table(subjects, password).count(platform::db::eq(u("明细科目"), u("南门店仓库"))), 1);
}

TEST_F(WindowTest, DeleteRefusesTheWarehouseTheSettingsFix) {
  const QString settings = path(u("vmd.ini"));
  ASSERT_TRUE(core::settings_ini_write(settings, warehouse.settings_password,
                                       {{u("零售用户"), u("是否固定仓库"), u("是")},
                                        {u("零售用户"), u("仓库编号"), u("402")},
                                        {u("采购用户"), u("是否固定仓库"), u("否")},
                                        {u("采购用户"), u("仓库编号"), u("402")}}));
  {
    Table goods_table(warehouse.goods_table_path, warehouse.table_password);
    ASSERT_TRUE(goods_table.replace({}, u("K402数量"), QString()));
    ASSERT_TRUE(goods_table.replace({}, u("K402金额"), QString()));
  }
  WarehouseListWindow* w = open_list();
  click_cell(w->仓库表, 2, 0);
  script_.press(MessageAnswer::kOk);
  click(w->删除仓库);
  ASSERT_EQ(script_.shown().size(), 1);
  EXPECT_EQ(script_.shown().back().text,
            u("该仓库是综合设置中销售时固定的出货仓库，不能删除：请先在 商品管理 › 综合设置 › 出货仓库设置 中改换仓库"));
  EXPECT_EQ(script_.shown().back().icon, MessageIcon::kError);
  EXPECT_EQ(w->仓库表->row_count(), 3);
  EXPECT_EQ(record_count(warehouse.warehouse_table_path), 2);
  EXPECT_EQ(field_count(warehouse.goods_table_path), 21);

  // No longer fixed: the delete goes through.
  ASSERT_TRUE(core::settings_ini_write(settings, warehouse.settings_password, u("零售用户"), u("是否固定仓库"), u("否")));
  click(w->删除仓库);
  EXPECT_EQ(script_.shown().size(), 1);
  EXPECT_EQ(w->仓库表->row_count(), 2);
  EXPECT_EQ(record_count(warehouse.warehouse_table_path), 1);
}

// A warehouse table that lacks a warehouse whose stock the goods hold (put back
// from elsewhere) never takes that stock away: neither the opening of the module
// nor the next add; the warehouse made again under its code finds its stock.
TEST_F(WindowTest, StockOfAWarehouseMissingFromTheTableIsKept) {
  const QStringList stock_before = tessaro_test::table_records(warehouse.goods_table_path, warehouse.table_password);
  {
    Table cksz(warehouse.warehouse_table_path, warehouse.table_password);
    ASSERT_TRUE(cksz.remove(platform::db::eq(u("编号"), 402)) && cksz.pack());
  }
  const QString message =
      u("仓库表中没有仓库402，商品表中却有它的库存：请在 仓库增减 中以这个编号重新建立仓库，库存随即找回");
  script_.press(MessageAnswer::kOk);
  WarehouseListWindow* w = open_list();
  ASSERT_EQ(script_.shown_texts(), QStringList{message});
  EXPECT_EQ(field_count(warehouse.goods_table_path), 21);
  EXPECT_EQ(tessaro_test::table_records(warehouse.goods_table_path, warehouse.table_password), stock_before);

  w->仓库编号框->setText(u("403"));
  w->仓库名称框->setText(u("东门店仓库"));
  script_.press(MessageAnswer::kOk);
  click(w->保存仓库);
  EXPECT_EQ(script_.shown_texts().last(), u("添加失败：") + message);
  EXPECT_EQ(record_count(warehouse.warehouse_table_path), 1);
  EXPECT_EQ(tessaro_test::table_records(warehouse.goods_table_path, warehouse.table_password), stock_before);

  w->仓库编号框->setText(u("402"));
  w->仓库名称框->setText(u("南门店仓库"));
  script_.press(MessageAnswer::kOk);
  click(w->保存仓库);
  EXPECT_EQ(script_.shown_texts().last(), u("添加成功"));
  EXPECT_EQ(tessaro_test::table_records(warehouse.goods_table_path, warehouse.table_password), stock_before);
}

TEST_F(WindowTest, DeleteChecksTheSelectedWarehouse) {
  WarehouseListWindow* w = open_list();
  script_.press(MessageAnswer::kOk);
  click(w->删除仓库);
  EXPECT_EQ(script_.shown().back().text, u("请选择删除对象"));
  EXPECT_EQ(script_.shown().back().icon, MessageIcon::kWarning);

  click_cell(w->仓库表, 1, 0);
  script_.press(MessageAnswer::kOk);
  click(w->删除仓库);
  EXPECT_EQ(script_.shown().back().text, u("默认仓库不能删除"));

  // The code box does not decide which warehouse is checked: the selected row does.
  click_cell(w->仓库表, 2, 0);
  w->仓库编号框->setText(u("403"));
  script_.press(MessageAnswer::kOk);
  click(w->删除仓库);
  EXPECT_EQ(script_.shown().back().text, u("该仓库尚有余额，只有仓库余额为0时才能删除仓库"));
  EXPECT_EQ(record_count(warehouse.warehouse_table_path), 2);

  Table goods_table(warehouse.goods_table_path, warehouse.table_password);
  ASSERT_TRUE(goods_table.replace({}, u("K402数量"), QString()));
  ASSERT_TRUE(goods_table.replace({}, u("K402金额"), QString()));
  goods_table.close();
  click(w->删除仓库);
  EXPECT_EQ(w->仓库表->row_count(), 2);
  EXPECT_EQ(record_count(warehouse.warehouse_table_path), 1);
  EXPECT_EQ(field_count(warehouse.goods_table_path), 19);
  EXPECT_EQ(warehouse.warehouse_list, (QList<WarehouseEntry>{{u("401"), u("主仓库")}}));
}

// A deleted warehouse's stock detail stays in the books with what was booked to it:
// a warehouse added later under its name would take that money over as its own.
TEST_F(WindowTest, AddRefusesTheNameOfADeletedWarehouseTheBooksStillKeep) {
  const QString password = warehouse.table_password;
  const QString subjects = path(u("hsk/slkm.edb"));
  ASSERT_TRUE(platform::db::create_table(subjects, core::detail_subject_fields(), password));
  ASSERT_TRUE(Table(subjects, password).append({QVariant(), QVariant(), u("存货"), u("南门店仓库"), 250.0, u("真")}));
  {
    Table goods_table(warehouse.goods_table_path, password);
    ASSERT_TRUE(goods_table.replace({}, u("K402数量"), QString()));
    ASSERT_TRUE(goods_table.replace({}, u("K402金额"), QString()));
  }
  prepare_warehouse_module();
  const WarehouseDeletion deleted = delete_unused_warehouse(u("402"));
  ASSERT_TRUE(deleted.done) << deleted.refusal.text.toStdString();
  QString error;
  // Blanks typed at its ends make no other name.
  for (const char* name : {"南门店仓库", " 南门店仓库 "}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(add_warehouse_with_goods_fields(u("403"), u(name), u("李强"), &error));
    EXPECT_EQ(error, u("存货科目已有明细科目“南门店仓库”，请换一个仓库名称"));
    EXPECT_EQ(record_count(warehouse.warehouse_table_path), 1);
    EXPECT_EQ(field_count(warehouse.goods_table_path), 19);
  }
  // Another name is taken, stored without the blanks typed around it.
  EXPECT_TRUE(add_warehouse_with_goods_fields(u("403"), u(" 东门店仓库 "), u("李强"), &error)) << error.toStdString();
  EXPECT_EQ(record_count(warehouse.warehouse_table_path), 2);
  EXPECT_EQ(Table(warehouse.warehouse_table_path, password).count(platform::db::eq(u("仓库名称"), u("东门店仓库"))), 1);
  // A rename onto the deleted warehouse's name with blanks around it is refused too.
  EXPECT_FALSE(rename_warehouse_with_its_books(u("403"), u("南门店仓库 "), u("李强"), &error));
  EXPECT_EQ(error, u("存货科目已有明细科目“南门店仓库”，请换一个仓库名称"));
  EXPECT_TRUE(rename_warehouse_with_its_books(u("403"), u(" 北门店仓库"), u("李强"), &error)) << error.toStdString();
  EXPECT_EQ(Table(warehouse.warehouse_table_path, password).count(platform::db::eq(u("仓库名称"), u("北门店仓库"))), 1);
}

}  // namespace

namespace {

// A name as long as its field takes, typed with blanks around it (a space bar,
// the input method's full-width blank), is taken: the blanks are not stored, so
// the limit is measured without them, by 保存仓库 and by 修改仓库 alike. One letter
// more is still refused.
TEST_F(WindowTest, ANameAsLongAsTheFieldTakesIsTakenWithBlanksTypedAroundIt) {
  int width = 0;
  {
    Table cksz(warehouse.warehouse_table_path, warehouse.table_password);
    for (const platform::db::FieldDef& f : cksz.fields()) {
      if (f.name == kFieldWarehouseName) width = f.width;
    }
  }
  ASSERT_GT(width, 2);
  const QString full = QString(width - 1, u'K') + u'1';
  const QString too_long = u("仓库名称太长，最多%1个字母或数字（%2个汉字）").arg(width).arg(width / 2);
  WarehouseListWindow* w = open_list();

  click(unit<QPushButton>(w, "新建仓库"));
  const QString code = w->仓库编号框->text();
  w->仓库名称框->setText(u("  ") + full + u("K "));
  script_.press_on(too_long, MessageAnswer::kOk);
  click(w->保存仓库);
  EXPECT_EQ(script_.shown_texts(), QStringList{too_long});
  EXPECT_EQ(record_count(warehouse.warehouse_table_path), 2);
  w->仓库名称框->setText(u(" ") + full + QChar(0x3000));
  script_.press_on(u("添加成功"), MessageAnswer::kOk);
  click(w->保存仓库);
  EXPECT_EQ(script_.shown_texts().last(), u("添加成功"));
  ASSERT_EQ(record_count(warehouse.warehouse_table_path), 3);
  EXPECT_EQ(w->仓库表->text(3, 1), full);
  EXPECT_EQ(warehouse.warehouse_list.last(), (WarehouseEntry{code, full}));

  // 402 renamed to a name of the full width, typed with blanks around it.
  const QString renamed = QString(width - 1, u'N') + u'2';
  click_cell(w->仓库表, 2, 0);
  w->仓库名称框->setText(u("\t") + renamed + u("N "));
  script_.press_on(too_long, MessageAnswer::kOk);
  click(w->修改仓库);
  EXPECT_EQ(script_.shown_texts().last(), too_long);
  w->仓库名称框->setText(QChar(0x3000) + renamed + u("  "));
  script_.press_on(u("修改成功"), MessageAnswer::kOk);
  click(w->修改仓库);
  EXPECT_EQ(script_.shown_texts().last(), u("修改成功"));
  EXPECT_EQ(w->仓库表->text(2, 1), renamed);
  Table cksz(warehouse.warehouse_table_path, warehouse.table_password);
  ASSERT_TRUE(cksz.find(platform::db::eq(kFieldWarehouseCode, 402)));
  EXPECT_EQ(cksz.text(kFieldWarehouseName), renamed);
  EXPECT_TRUE(tessaro_test::all_answers_used(script_));
}

}  // namespace
