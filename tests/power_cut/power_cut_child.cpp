// Child of the power-cut test: power_cut_child <operation>, run in a program
// directory (TESSARO_HOME) holding the sample data, with the recorder loaded
// (io_recorder.cpp). It prepares the operation (the year's files made by a first
// one), says "ready", waits for a line on its standard input, runs the operation
// once with the recorder on and says "done" (or why it failed) before it ends.
//   sale       a retail sale of one A001 to the first customer, paid in cash
//   top_up     50 on the card of customer 800002
//   warehouse  warehouse 403 added (the goods table rebuilt with its fields)
//   settings   a key of the general settings file vmd.ini stored
//   in_place   vmd.ini rewritten in place, unsynced: what the simulation must catch
#include <QApplication>
#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>

#include "core/shared/settings_ini.h"
#include "documents/editor/document_editor.h"
#include "documents/editor/documents_state.h"
#include "documents/posting/document_numbering.h"
#include "documents/posting/posting_sequence.h"
#include "documents/posting_fixture.h"
#include "goods/goods_table_rebuild.h"
#include "goods/warehouse_module.h"
#include "goods/warehouse_state.h"
#include "goods/warehouse_table.h"
#include "partners/stored_value_cards.h"
#include "platform/db/table.h"
#include "platform/files/program_dir.h"
#include "platform/settings/passwords.h"
#include "platform/ui/dialogs.h"

namespace {

using Step = std::function<QString()>;  // empty when done, else why not

QString sale(documents::DocumentsState& s) {
  documents_test::start_document(s, 1, {documents_test::plain_goods_line("A001", 1, 100, 40)});
  if (documents::check_and_open_checkout(s).route != documents::CheckoutRoute::kCheckout) return "checkout";
  s.payment.checkout_total = 100;
  s.payment.cash_amount = 100;
  const documents::PostingOutcome out = documents::post_goods_document(s);
  return out.ok ? QString() : out.notices.value(0).text;
}

Step prepare(const QString& operation, const QString& dir) {
  const core::Session session = documents_test::shop_session(dir);
  const QString password = platform::settings::table_password();
  if (operation == "sale") {
    if (!documents_test::make_plain_goods_table(dir + "/spk/spkc.edb", password, {{"A001", 20}}, 40)) return {};
    documents::DocumentsState& s = documents::documents;
    documents::set_document_context(s, session, {core::DocumentFamily::kSales, true});
    documents::Notices notices;
    if (!documents::open_document_state(s, documents_test::kPostingDate, &notices)) return {};
    if (!sale(s).isEmpty()) return {};
    return [] { return sale(documents::documents); };
  }
  if (operation == "top_up") {
    const partners::CardTables tables{dir + "/khk/khsz.edb", dir + "/spk", dir + "/hsk/pz.edb", password};
    const partners::CardClerk clerk{"管理员", "澜禾服饰"};
    auto top_up = [=] {
      const partners::CardOutcome out = partners::top_up_card(tables, "800002", "50", clerk, documents_test::kPostingDate);
      return out.ok ? QString() : out.messages.value(0).text;
    };
    if (!top_up().isEmpty()) return {};
    return top_up;
  }
  if (operation == "warehouse") {
    goods::set_warehouse_session(session);
    goods::prepare_warehouse_module();
    return [] {
      {
        platform::db::Table cksz(goods::warehouse.warehouse_table_path, goods::warehouse.table_password);
        if (!goods::append_warehouse(cksz, "403", "临时仓库", QString())) return cksz.error();
      }
      return goods::rebuild_goods_table(goods::WarehouseChange::kAdded) ? QString() : QString("rebuild");
    };
  }
  if (operation == "settings") {
    const QString file = dir + "/vmd.ini";
    const QString settings_password = platform::settings::settings_password();
    if (!core::settings_ini_write(file, settings_password, "其他", "占位", "1")) return {};
    return [=] {
      return core::settings_ini_write(file, settings_password, "其他", "占位", "2") ? QString() : QString("settings");
    };
  }
  if (operation == "in_place") {
    return [dir] {
      QFile file(dir + "/vmd.ini");
      if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return file.errorString();
      file.write(QByteArray(4096, 'x'));
      return QString();
    };
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) return 2;
  platform::ui::set_unscripted_dialog_handler([](const QString& what) {
    std::fprintf(stderr, "message: %s\n", qPrintable(what));
    std::exit(3);
  });
  const Step step = prepare(argv[1], platform::files::program_dir());
  if (!step) return 4;
  std::printf("ready\n");
  std::fflush(stdout);
  std::string go;
  std::getline(std::cin, go);
  setenv("POWER_CUT_RECORD", "1", 1);
  const QString why = step();
  unsetenv("POWER_CUT_RECORD");
  std::printf("%s\n", why.isEmpty() ? "done" : qPrintable("failed: " + why));
  std::fflush(stdout);
  // Everything is on disk: nothing more of this process is looked at.
  std::_Exit(why.isEmpty() ? 0 : 1);
}
