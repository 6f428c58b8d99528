// Child of the goods saves' kill tests: goods_crash_child <mode>, run in a program
// directory (TESSARO_HOME) holding the sample data. Repeats one save of the goods
// module until it is killed, marking each (support/marked_child.h):
//   warehouse  adds warehouse 403 (the goods table rebuilt), then deletes it again;
//   rename A B renames the top-level class A to B and back in the class window
//              (class tree, goods and rates);
//   goods      saves a new goods numbered N1, N2, ... in the goods editor;
//   warehouse-name renames warehouse 401 to 主仓库改 and back (warehouse table and
//              the books' stock details);
//   restore    restores the default classes with the goods emptied, then puts the
//              shop's class 围巾 and its goods (spk/keep.edb) back, and again.
#include <QApplication>
#include <QTimer>
#include <functional>
#include <cstdio>
#include <cstdlib>

#include "goods/default_classes.h"
#include "goods/goods_class_window.h"
#include "goods/goods_classes.h"
#include "goods/goods_editor.h"
#include "goods/goods_table.h"
#include "goods/goods_table_rebuild.h"
#include "goods/warehouse_module.h"
#include "goods/warehouse_state.h"
#include "goods/warehouse_table.h"
#include "platform/db/atomic_change.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/files/program_dir.h"
#include "platform/settings/passwords.h"
#include "platform/ui/dialog_script.h"
#include "platform/ui/dialogs.h"
#include "support/marked_child.h"

namespace {

using platform::db::Table;

// Saves run from the event loop, as the user's clicks do, each marked for the
// parent that places the kills ("in" as it starts, "out" once it is done).
int run_steps(const std::function<QString()>& step) {
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    tessaro_test::mark_in();
    const QString why = step();
    if (!why.isEmpty()) {
      std::fprintf(stderr, "%s\n", qPrintable(why));
      std::exit(1);
    }
    tessaro_test::mark_out();
  });
  timer.start(0);
  return QCoreApplication::exec();
}

QString add_or_delete_warehouse() {
  // Listed already when an earlier run was killed after adding it.
  bool listed = false;
  for (const goods::WarehouseEntry& e : goods::warehouse.warehouse_list) listed = listed || e.code == "403";
  QString error;
  const bool done = listed ? goods::delete_warehouse_with_goods_fields("403", &error)
                           : goods::add_warehouse_with_goods_fields("403", "临时仓库", QString(), &error);
  return done ? QString() : error;
}

QString rename_class(goods::GoodsClassWindow* window, const QString& name, const QString& other) {
  int at = -1;
  QString to;
  for (int i = 0; i < window->分类设置框->count(); ++i) {
    const QString text = window->分类设置框->text(i);
    if (window->分类设置框->depth(i) == 1 && (text == name || text == other)) {
      at = i;
      to = text == name ? other : name;
    }
  }
  if (at < 0) return "no class " + name;
  platform::ui::DialogScript script;
  script.enter(to);
  window->分类设置框->select(at);
  window->rename_selected();
  if (!script.failures().isEmpty() || script.shown().size() != 1) return "rename to " + to;
  return QString();
}

QString rename_main_warehouse() {
  Table cksz(goods::warehouse.warehouse_table_path, goods::warehouse.table_password);
  cksz.first();
  if (!cksz.find(platform::db::eq(goods::kFieldWarehouseCode, 401))) return "no warehouse 401";
  const QString to = cksz.text(goods::kFieldWarehouseName) == "主仓库" ? "主仓库改" : "主仓库";
  cksz.close();
  QString error;
  return goods::rename_warehouse_with_its_books("401", to, "张敏", &error) ? QString() : error;
}

QString restore_or_refill() {
  const goods::ClassTables tables = goods::class_tables();
  Table classes(tables.classes, tables.password);
  const bool own = classes.count(platform::db::eq("标题", "围巾")) > 0;
  classes.close();
  if (own) {
    QStringList goods_files{tables.goods};
    if (platform::db::table_file_exists(tables.rates)) goods_files << tables.rates;
    const bool done = goods::write_default_tables(goods::default_templates_of(1),
                                                  {tables.classes, tables.size_classes, tables.sizes, tables.password},
                                                  goods_files, [&] { return goods::delete_all_goods(tables); });
    return done ? QString() : "restore: " + platform::db::last_error();
  }
  const QString keep = platform::files::program_dir() + "/spk/keep.edb";
  platform::db::AtomicChange change({tables.classes, tables.goods, keep});
  Table refill_classes(tables.classes, tables.password), refill_goods(tables.goods, tables.password);
  const bool done = change.ok() && refill_classes.append({"围巾", 0, 0, 18, 0, 1, 14}) &&
                    refill_goods.append_from(keep, tables.password) &&
                    change.commit();
  return done ? QString()
              : "refill: " + change.error() + refill_classes.error() + refill_goods.error() +
                    platform::db::last_error();
}

QString save_new_goods() {
  goods::GoodsEditorState state;
  goods::clear_goods_state(&state);
  goods::GoodsForm form;
  Table goods_table(goods::warehouse.goods_table_path, goods::warehouse.table_password);
  form.class_path = goods_table.text(goods::kFieldClassPath);
  form.number = QString("N%1").arg(goods_table.count());
  form.name = "新商品";
  form.units = {{"件", "1"}};
  const goods::EditorOutcome out = goods::save_new_goods(&state, form);
  return out.ok ? QString() : out.messages.value(0).text;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) return 2;
  // A message nobody answers would stop the saves: tell the test and end.
  platform::ui::set_unscripted_dialog_handler([](const QString& what) {
    std::fprintf(stderr, "message: %s\n", qPrintable(what));
    std::exit(3);
  });
  const QString dir = platform::files::program_dir();
  core::Session c;
  c.goods_folder = dir + "/spk";
  c.books_folder = dir + "/hsk";
  c.supplier_folder = dir + "/gyk";
  c.customer_folder = dir + "/khk";
  c.settings_name = "vmd";
  c.table_password = platform::settings::table_password();
  c.settings_password = platform::settings::settings_password();
  c.operator_name = "系统管理员";
  c.matrix_row_caption = "颜色";
  c.matrix_column_caption = "尺码";
  goods::set_warehouse_session(c);
  goods::prepare_warehouse_module();
  const QString mode = argv[1];
  if (mode == "warehouse") return run_steps(add_or_delete_warehouse);
  if (mode == "rename" && argc == 4) {
    goods::GoodsClassWindow window;
    window.show();
    const QString name = argv[2], other = argv[3];
    return run_steps([&] { return rename_class(&window, name, other); });
  }
  if (mode == "goods") return run_steps(save_new_goods);
  if (mode == "warehouse-name") return run_steps(rename_main_warehouse);
  if (mode == "restore") return run_steps(restore_or_refill);
  return 2;
}
