// Child of the power-cut test: power_cut_child <operation>, run in a program
// directory (TESSARO_HOME) holding the sample data, with the recorder loaded
// (io_recorder.cpp). It prepares the operation, says "ready", waits for a line on
// its standard input, runs the operation once with the recorder on and says "done"
// (or why it failed) before it ends.
//
// The saves (each as the program makes it):
//   sale            a retail sale of one A001 to the first customer, paid in cash
//                   (the year's files made by a sale before)
//   first_sale      the first sale of a year: the year's files made by it
//   top_up          50 on the card of customer 800002
//   warehouse       warehouse 403 added (its record and the goods table's fields)
//   settings        a key of the general settings file vmd.ini stored
//   voucher         a manual voucher of two lines saved (its list refreshed)
//   finance         a finance document (a receipt in cash) posted
//   carry_forward   March 2026 carried forward again after one more voucher
//   wage            the wage sheet of May 2026 saved (records, voucher, sheet file)
//   handover        a cashier's takings handed over to the next cashier
//   backup          the data set packed into bfk/main.fg, the settings stored
//                   (the directory and the date both changed)
//   restore         the data set of bfk/main.fg put in place of the running one
//   initialise      the data initialised (the copy kept in qlk)
//   undo            the initialisation undone from qlk
//   update          an update installed: version B of the test installation over
//                   version A, served by the child itself
// Broken saves, which the replay must catch:
//   two_commits     a warehouse record and a settings key, each committed alone
//   rename_unsynced a settings file written beside and renamed over vmd.ini
//                   before its data were synced
//   in_place        vmd.ini rewritten in place, unsynced
//   mapped          vmd.ini written through a shared writable mapping
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <string>
#include <tuple>

#include "accounting/books/carry_forward.h"
#include "accounting/books/voucher_editor.h"
#include "accounting/books/voucher_save.h"
#include "accounting/finance_docs/finance_documents.h"
#include "accounting/finance_docs/finance_posting.h"
#include "core/shared/settings_ini.h"
#include "documents/editor/document_editor.h"
#include "documents/editor/documents_state.h"
#include "documents/posting/document_numbering.h"
#include "documents/posting/posting_sequence.h"
#include "documents/posting/statement_records.h"
#include "documents/posting_fixture.h"
#include "goods/goods_table_rebuild.h"
#include "maintenance/backup.h"
#include "maintenance/cleanup.h"
#include "goods/warehouse_module.h"
#include "goods/warehouse_state.h"
#include "goods/warehouse_table.h"
#include "partners/stored_value_cards.h"
#include "platform/db/table.h"
#include "platform/files/files.h"
#include "platform/files/program_dir.h"
#include "platform/settings/passwords.h"
#include "platform/ui/dialogs.h"
#include "statistics/cashier_handover.h"
#include "updater/update_install.h"
#include "updater/update_server.h"
#include "wages/payroll/wage_posting.h"
#include "wages/payroll/wage_sheet.h"
#include "wages/payroll/wage_structures.h"
#include "wages_crash/sheet_file.h"

namespace {

using Step = std::function<QString()>;  // empty when done, else why not

QString sale(documents::DocumentsState& s, const QDate& date) {
  documents_test::start_document(s, 1, {documents_test::plain_goods_line("A001", 1, 100, 40)}, 1, date);
  if (documents::check_and_open_checkout(s).route != documents::CheckoutRoute::kCheckout) return "checkout";
  s.payment.checkout_total = 100;
  s.payment.cash_amount = 100;
  const documents::PostingOutcome out = documents::post_goods_document(s);
  return out.ok ? QString() : out.notices.value(0).text;
}

QString open_sales(const core::Session& session, const QDate& date) {
  documents::DocumentsState& s = documents::documents;
  documents::set_document_context(s, session, {core::DocumentFamily::kSales, true});
  documents::Notices notices;
  if (!documents::open_document_state(s, date, &notices)) return notices.value(0).text + " (opening)";
  return {};
}

accounting::VoucherEntryLine voucher_line(const QString& subject, const QString& debit, const QString& credit,
                                          const QString& direction, int line_no) {
  accounting::VoucherEntryLine l;
  l[accounting::kColKind] = QStringLiteral("假");
  l[accounting::kColSummary] = QStringLiteral("补记");
  l[accounting::kColLedger] = subject;
  l[accounting::kColAccount] = subject;
  l[accounting::kColDebit] = debit;
  l[accounting::kColCredit] = credit;
  l[accounting::kColDirection] = direction;
  l[accounting::kColLineNo] = QString::number(line_no);
  l[accounting::kColSystemMade] = QStringLiteral("假");
  return l;
}

// A voucher of two lines, 现金 to 应付账款, saved as the voucher window saves it.
QString save_voucher(accounting::VoucherEditorState& s, const QDate& day, const QString& amount) {
  const accounting::VoucherMessages refused = accounting::new_voucher(s, day);
  if (!refused.isEmpty()) return refused.front().text;
  s.header.year = s.accounting_year;
  s.header.month = QString::number(s.month);
  s.header.day = QString::number(day.day());
  s.lines = {voucher_line("现金", amount, "", "真", 1), voucher_line("应付账款", "", amount, "假", 2)};
  const accounting::SaveOutcome out = accounting::save_voucher(s);
  if (!out.saved) return out.messages.isEmpty() ? QString("voucher") : out.messages.back().text;
  // The save and nothing else: a warning would be a list not refreshed.
  for (const accounting::VoucherMessage& m : out.messages) {
    if (m.style != accounting::VoucherMessage::Style::kPlain && m.style != accounting::VoucherMessage::Style::kDone)
      return m.text;
  }
  return {};
}

Step prepare(const QString& operation, const QString& dir) {
  const core::Session session = documents_test::shop_session(dir);
  const QString password = platform::settings::table_password();
  const QString settings_file = dir + "/vmd.ini";
  const QString settings_password = platform::settings::settings_password();
  if (operation == "sale" || operation == "first_sale") {
    if (!documents_test::make_plain_goods_table(dir + "/spk/spkc.edb", password, {{"A001", 20}}, 40)) return {};
    if (operation == "first_sale") {
      // The sales of a new year: its files are made by its first sale's opening.
      const QDate date(2027, 1, 4);
      return [=] {
        const QString opened = open_sales(session, date);
        return opened.isEmpty() ? sale(documents::documents, date) : opened;
      };
    }
    if (!open_sales(session, documents_test::kPostingDate).isEmpty()) return {};
    if (!sale(documents::documents, documents_test::kPostingDate).isEmpty()) return {};
    return [] { return sale(documents::documents, documents_test::kPostingDate); };
  }
  if (operation == "top_up") {
    const partners::CardTables tables{dir + "/khk/khsz.edb", dir + "/spk", dir + "/hsk/pz.edb", password};
    const partners::CardClerk clerk{"管理员", "澜禾服饰"};
    auto top_up = [=] {
      const partners::CardOutcome out = partners::top_up_card(tables, {"800002", "VIP0001", "王丽华", {}, {}}, "50", clerk, documents_test::kPostingDate);
      return out.ok ? QString() : out.messages.value(0).text;
    };
    if (!top_up().isEmpty()) return {};
    return top_up;
  }
  if (operation == "warehouse") {
    goods::set_warehouse_session(session);
    goods::prepare_warehouse_module();
    return [] {
      QString error;
      return goods::add_warehouse_with_goods_fields("403", "临时仓库", QString(), &error) ? QString() : error;
    };
  }
  if (operation == "settings") {
    if (!core::settings_ini_write(settings_file, settings_password, "其他", "占位", "1")) return {};
    return [=] {
      return core::settings_ini_write(settings_file, settings_password, "其他", "占位", "2") ? QString()
                                                                                            : QString("settings");
    };
  }
  if (operation == "voucher") {
    static accounting::VoucherEditorState s;
    const QDate day(2026, 3, 10);
    accounting::open_voucher_editor(s, accounting::voucher_files(dir + "/hsk", password), QStringLiteral("李会计"), day);
    if (!save_voucher(s, day, "5").isEmpty()) return {};
    return [day] { return save_voucher(s, day, "7"); };
  }
  if (operation == "finance") {
    static accounting::FinanceBook book;
    book.run_dir = dir;
    book.session.table_password = password;
    book.session.books_folder = dir + "/hsk";
    book.session.customer_folder = dir + "/khk";
    book.session.supplier_folder = dir + "/gyk";
    book.session.staff_folder = dir + "/rsk";
    book.session.goods_folder = dir + "/spk";
    book.session.finance_documents_folder = dir + "/cwk";
    book.session.operator_name = QStringLiteral("收银");
    auto receipt = [] {
      accounting::FinanceDraft d;
      d.date = QDateTime(QDate(2026, 3, 5), QTime(10, 0));
      d.maker = QStringLiteral("M");
      std::ignore = accounting::choose_finance_type(d, accounting::kFinanceReceipt);
      const accounting::CounterpartLists lists = accounting::load_counterpart_lists(book);
      accounting::choose_counterpart(
          d, lists, accounting::counterpart_names(book, lists, accounting::kFinanceReceipt).indexOf("王丽华"));
      d.counterpart_name = QStringLiteral("王丽华");
      d.amount = QStringLiteral("10");
      d.funds_account = QStringLiteral("现金");
      const accounting::FinanceMessages refused = accounting::make_out_finance_document(d, book, true);
      if (!refused.isEmpty()) return refused[0].text;
      const accounting::FinancePostOutcome out = accounting::post_finance_document(d, book);
      return out.saved ? QString() : out.messages.value(0).text;
    };
    if (!receipt().isEmpty()) return {};
    return receipt;
  }
  if (operation == "carry_forward") {
    const accounting::VoucherFiles files = accounting::voucher_files(dir + "/hsk", password);
    if (!accounting::carry_forward_balances(files, {2026, 3}).done) return {};
    static accounting::VoucherEditorState s;
    const QDate day(2026, 3, 20);
    accounting::open_voucher_editor(s, files, QStringLiteral("李会计"), day);
    if (!save_voucher(s, day, "9").isEmpty()) return {};
    return [files] {
      const accounting::CarryForwardOutcome out = accounting::carry_forward_balances(files, {2026, 3});
      return out.done ? QString() : out.message;
    };
  }
  if (operation == "wage") {
    const wages::WageFiles files = wages::wage_files(dir + "/gzk", dir + "/hsk", dir + "/rsk", password);
    const QString structure = QStringLiteral("门店");
    // People of the roster: a structure takes only those it holds.
    const QStringList staff = wages::staff_names(files).mid(0, 3);
    if (staff.size() < 3 || !wages::save_structure_members(files, {structure, QString(), QString()}, staff).done ||
        !wages::save_structure_items(files, structure, {"基本工资", "奖金"}, {"社保"}).done)
      return {};
    const wages::WageSheet layout =
        wages::build_sheet_layout(wages::structure_items(files, structure), wages::structure_members(files, structure));
    auto save = [=](int amount) {
      wages::WageSheet sheet = layout;
      for (int r = wages::kSheetHeaderRows; r < sheet.total_row(); ++r) {
        for (int c = 1; c < sheet.net_column(); ++c) sheet.set_text(r, c, QString::number(amount + r * 10 + c));
      }
      const wages::WageMonth month{{structure, QString(), QString()}, "2026", "5", "power cut"};
      const wages::WageOutcome out =
          wages::save_wage_month(files, month, sheet, wages_test::write_sheet_file, QDate(2026, 6, 15));
      return out.done ? QString() : out.message;
    };
    if (!save(1000).isEmpty()) return {};
    return [save] { return save(2000); };
  }
  if (operation == "handover") {
    const statistics::HandoverFiles files{dir + "/dzk/spdzd.edb", dir + "/dzk/cxdzd.edb", password};
    const char* cashiers[] = {"收银甲", "收银乙"};
    for (int n = 1; n <= 4; ++n) {
      documents::StatementRecord r;
      r.date = QDate(2026, 3, 31);
      r.document_number = QString("LSt%1").arg(n);
      r.payee = QString::fromUtf8(cashiers[n % 2]);
      r.amount_due = n * 10 + 5;
      r.cash = n * 10;
      r.credit = 5;
      if (!documents::write_statement_record(files.statement, files.password, r).ok) return {};
    }
    QList<statistics::CashierSums> rows, all;
    QString error;
    if (!statistics::cashier_summary(files.statement, files.password, &rows, &error, &all)) return {};
    statistics::CashierSums shown;
    for (const statistics::CashierSums& c : all) {
      if (c.cashier == QString::fromUtf8(cashiers[0])) shown = c;
    }
    platform::db::close_all_tables();
    return [=] {
      const statistics::HandoverOutcome out = statistics::hand_over_takings(
          files, QString::fromUtf8(cashiers[0]), QString::fromUtf8(cashiers[1]),
          QDateTime(QDate(2026, 3, 31), QTime()), shown);
      return out.result == statistics::HandoverResult::kDone ? QString() : out.message;
    };
  }
  if (operation == "backup" || operation == "restore") {
    const maintenance::BackupFiles files{settings_file, settings_password};
    const QString folder = dir + "/bfk";
    // A backup there already: the new one replaces it.
    if (!maintenance::make_backup(files, folder).ok) return {};
    if (operation == "backup") {
      {
        platform::db::Table goods_table(QStringLiteral("spk\\spkc.edb"), password);
        if (!goods_table.first() || !goods_table.set(3, QStringLiteral("改过的名称"))) return {};
      }
      // The settings name another directory and an older date, so that a state
      // holding the new directory beside the old date (two saves of vmd.ini where
      // one is needed) is neither before nor after.
      if (!core::settings_ini_write(settings_file, settings_password,
                                    {{QStringLiteral("备份目录"), QStringLiteral("路径"), dir + "/bfk0"},
                                     {QStringLiteral("备份目录"), QStringLiteral("备份时间"), QStringLiteral("2000-01-01")}}))
        return {};
      platform::db::close_all_tables();
      return [=] {
        const maintenance::Outcome out = maintenance::make_backup(files, folder);
        return out.ok ? QString() : out.message;
      };
    }
    {
      platform::db::Table goods_table(QStringLiteral("spk\\spkc.edb"), password);
      if (!goods_table.first() || !goods_table.set(3, QStringLiteral("改过的名称"))) return {};
    }
    platform::db::close_all_tables();
    return [=] {
      const maintenance::Outcome out = maintenance::restore_backup(files);
      return out.ok ? QString() : out.message;
    };
  }
  if (operation == "initialise") {
    return [=] {
      const maintenance::Outcome out = maintenance::initialise_data(password);
      return out.ok ? QString() : out.message;
    };
  }
  if (operation == "undo") {
    if (!maintenance::initialise_data(password).ok) return {};
    platform::db::close_all_tables();
    return [] {
      const maintenance::Outcome out = maintenance::undo_initialisation();
      return out.ok ? QString() : out.message;
    };
  }
  if (operation == "update") {
    static tessaro_test::LocalHttpServer server;
    if (!server.ok() || !tessaro_test::install('A') || !QDir().mkpath(dir + "/updata")) return {};
    tessaro_test::serve_version(server, 'B', QStringLiteral("2"));
    return [] {
      const updater::UpdateSettings settings{QString::fromUtf8(tessaro_test::kSoftware),
                                             server.url() + tessaro_test::kPackagePath, QString(), QStringLiteral("1")};
      updater::UpdateControl control;
      QString error;
      return updater::install_packages(settings, control, &error) == updater::InstallOutcome::kInstalled ? QString()
                                                                                                         : error;
    };
  }
  if (operation == "two_commits") {
    goods::set_warehouse_session(session);
    return [=] {
      {
        platform::db::Table cksz(goods::warehouse.warehouse_table_path, goods::warehouse.table_password);
        if (!goods::append_warehouse(cksz, "403", "临时仓库", QString())) return cksz.error();
      }
      return core::settings_ini_write(settings_file, settings_password, "其他", "仓库", "403") ? QString()
                                                                                              : QString("settings");
    };
  }
  if (operation == "rename_unsynced") {
    return [=] {
      QFile file(settings_file + ".tmp");
      if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return file.errorString();
      file.write(QByteArray(4096, 'x'));
      file.close();
      if (std::rename(QFile::encodeName(settings_file + ".tmp").constData(),
                      QFile::encodeName(settings_file).constData()) != 0)
        return QString("rename");
      return platform::files::sync_folder(dir) ? QString() : QString("folder sync");
    };
  }
  if (operation == "in_place") {
    return [=] {
      QFile file(settings_file);
      if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return file.errorString();
      file.write(QByteArray(4096, 'x'));
      return QString();
    };
  }
  if (operation == "mapped") {
    return [=] {
      const int fd = ::open(QFile::encodeName(settings_file).constData(), O_RDWR);
      if (fd < 0) return QString("open");
      void* map = ::mmap(nullptr, 16, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
      if (map == MAP_FAILED) return QString("mmap");
      std::memcpy(map, "written unseen..", 16);
      ::munmap(map, 16);
      ::fsync(fd);
      ::close(fd);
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
