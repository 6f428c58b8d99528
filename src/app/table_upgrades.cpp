#include "app/table_upgrades.h"

#include <QDir>
#include <tuple>

#include "core/commission_rates.h"
#include "core/commission_schemes.h"
#include "core/shared/area_rates.h"
#include "core/shared/tree_table.h"
#include "documents/posting/document_files.h"
#include "maintenance/data_sets.h"
#include "partners/supplier_records.h"
#include "platform/db/record.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/files/files.h"
#include "platform/files/program_dir.h"
#include "platform/settings/passwords.h"
#include "platform/ui/dialogs.h"

namespace app {

// The folders below are made with their result ignored: a missing folder makes the
// table writes into it fail, and those are checked.

// The program stands on core: its names are used here as its own.
using namespace core;

using platform::db::FieldList;
using platform::db::Table;

namespace {

// A file of the data set in `directory` (the program directory, or an archive's
// data set unpacked elsewhere).
QString program_file(const QString& directory, QString relative) {
  relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return platform::files::resolve_path(QDir(directory).filePath(relative));
}

// Writes `fields` as a new table at `work` and adds the records of `old` to it;
// copies the result over `old` when that succeeded, or when `old` does not exist
// and `create_missing` asks for it.
bool convert_table(const QString& work, const FieldList& fields, const QString& old, const QString& password,
                   bool create_missing) {
  if (!platform::db::create_table(work, fields, password)) return false;
  if (!platform::db::table_file_exists(old)) {
    return create_missing && platform::db::table_file_copy(work, old);
  }
  {
    Table probe;
    if (!probe.open(old, password)) return false;
  }
  bool added = false;
  {
    Table rebuilt;
    added = rebuilt.open(work, password) && rebuilt.append_from(old, password);
  }
  return added && platform::db::table_file_copy(work, old);
}

// Where each statement record goes in the split of spk\spdzd.edb.
enum StatementKind { kPurchaseUnpaid, kPurchasePaid, kOtherPaid, kOtherUnpaid };

StatementKind statement_kind(const platform::db::Record& record) {
  const QString number = record.text(QStringLiteral("单据编号"));
  const bool purchase = number.startsWith(QStringLiteral("CG")) || number.startsWith(QStringLiteral("CD"));
  const bool paid = record.logical(QStringLiteral("收款"));
  if (purchase) return paid ? kPurchasePaid : kPurchaseUnpaid;
  return paid ? kOtherPaid : kOtherUnpaid;
}

platform::db::Condition of_kind(StatementKind kind) {
  return platform::db::where([kind](const platform::db::Record& r) { return statement_kind(r) == kind; });
}

// The split writes dzk\cxdzd.edb last, so that table exists only when every copy
// was made. The old table loses records only after all copies succeeded, and then
// only those that went into gjdzd, cjdzd and cxdzd: a split that stops half-way
// loses nothing. False when a statement table is there but could not be split.
bool split_statement_table(const QString& password, const QString& directory) {
  const QString old = program_file(directory, QStringLiteral("spk\\spdzd.edb"));
  if (!platform::db::table_file_exists(old)) return true;
  Table statements;
  if (!statements.open(old, password)) return false;
  // Without the number and the flag there is nothing to split by.
  if (!statements.has_field(QStringLiteral("单据编号")) || !statements.has_field(QStringLiteral("收款")))
    return true;
  std::ignore = platform::files::make_folder(program_file(directory, QStringLiteral("dzk")));
  auto dzk = [&directory](const char* name) {
    return program_file(directory, QStringLiteral("dzk\\") + QString::fromUtf8(name));
  };
  const bool copied = statements.copy_to(dzk("gjdzd.edb"), of_kind(kPurchaseUnpaid)) &&
                      statements.copy_to(dzk("cjdzd.edb"), of_kind(kPurchasePaid)) &&
                      statements.copy_to(dzk("spdzd.edb"), of_kind(kOtherUnpaid)) &&
                      platform::db::create_table_like(dzk("kcdzd.edb"), old, password) &&
                      platform::db::create_table_like(dzk("kxdzd.edb"), old, password) &&
                      statements.copy_to(dzk("cxdzd.edb"), of_kind(kOtherPaid));
  if (!copied) return false;
  if (!statements.remove(
          platform::db::where([](const platform::db::Record& r) { return statement_kind(r) != kOtherUnpaid; })))
    platform::ui::message_box(statements.error(), QString(), platform::ui::MessageIcon::kError);
  return true;
}

}  // namespace

FieldList older_document_line_fields() {
  FieldList fields = documents::document_line_fields();
  fields.removeLast();
  return fields;
}

FieldList supplier_fields() { return partners::supplier_table_fields(); }

bool rebuild_line_table(const QString& new_table, const QString& new_memo, const QString& old_table,
                        const QString& old_memo, const QString& table_password) {
  // The memo companions live inside the table files and travel with them.
  Q_UNUSED(new_memo);
  Q_UNUSED(old_memo);
  return convert_table(new_table, older_document_line_fields(), old_table, table_password, false);
}

void upgrade_document_lines(const QString& table_password, const QString& program_directory) {
  auto at = [&program_directory](const QString& relative) {
    QString path = relative;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return platform::files::resolve_path(QDir(program_directory).filePath(path));
  };
  {
    Table lines;
    if (!lines.open(at(QStringLiteral("xsk\\bjaaspltw.edb")), table_password)) return;
    if (lines.field_count() >= 19) return;
  }
  std::ignore = platform::files::make_folder(at(QStringLiteral("lsk")));
  const QString work = at(QStringLiteral("lsk\\bjaaspltw.edb"));
  const QString work_memo = at(QStringLiteral("lsk\\bjaaspltw.EDT"));
  auto rebuild = [&](const QString& folder, const QString& name) {
    const QString base = folder + QStringLiteral("\\") + name;
    const QString old = at(base + QStringLiteral(".edb"));
    // A table already in a newer layout (its folder was converted before) would
    // lose 提成关联 in the older one.
    {
      Table probe;
      if (probe.open(old, table_password) && probe.field_count() >= 19) return;
    }
    // Until it succeeds the old table stays short of fields, and the next start tries again.
    std::ignore = rebuild_line_table(work, work_memo, old, at(base + QStringLiteral(".EDT")), table_password);
  };
  rebuild(QStringLiteral("xsk"), QStringLiteral("bjaaspltw"));
  rebuild(QStringLiteral("cgk"), QStringLiteral("bjaaspltw"));
  if (platform::db::table_file_exists(at(QStringLiteral("xsk\\bjajspltw.edb")))) {
    rebuild(QStringLiteral("xsk"), QStringLiteral("bjajspltw"));
    rebuild(QStringLiteral("cgk"), QStringLiteral("bjajspltw"));
  }
  if (platform::db::table_file_exists(at(QStringLiteral("ys\\xsk\\bjajspltw.edb")))) {
    rebuild(QStringLiteral("ys\\xsk"), QStringLiteral("bjajspltw"));
    rebuild(QStringLiteral("ys\\cgk"), QStringLiteral("bjajspltw"));
  }

  // The rate table starts as one row per goods with no rates; one that exists
  // already holds rates the shop has set and is left alone.
  const QString rates = at(QStringLiteral("tck\\tcb.edb"));
  if (platform::db::table_file_exists(rates)) return;
  std::ignore = platform::files::make_folder(at(QStringLiteral("tck")));
  // Built beside and put in place whole: a start stopped half-way leaves no rate
  // table that the next start would take as made.
  const QString fresh = at(QStringLiteral("lsk\\tcb_new.edb"));
  bool made = false;
  {
    Table goods;
    made = goods.open(at(QStringLiteral("spk\\spkc.edb")), table_password) &&
           goods.copy_to(
               fresh, {},
               {kRateClassField, kRateGoodsNumberField, kRateGoodsNameField, QStringLiteral("合计数量")});
  }
  if (made) {
    Table table;
    made =
        table.open(fresh, table_password) && table.rename_field(QStringLiteral("合计数量"), kRateListField);
  }
  if (!made && !platform::db::create_table(fresh, commission_rate_fields(), table_password)) return;
  const QString empty =
      core::build_blank_area_rates(read_area_names(at(QStringLiteral("khk")), table_password).size());
  {
    Table table;
    if (!table.open(fresh, table_password) || !table.replace({}, kRateListField, empty) || !table.close()) return;
  }
  // Should the move fail, the table is still missing and the next start builds it again.
  std::ignore = platform::db::table_file_move(fresh, rates);
}

void upgrade_commission_tables(const QString& table_password, const QString& directory) {
  const QString staff = program_file(directory, kCommissionStaffTable);
  if (!platform::db::table_file_exists(staff)) {
    std::ignore = platform::files::make_folder(program_file(directory, QStringLiteral("rsk")));
    // A table that could not be made is made at the next start.
    std::ignore = platform::db::create_table(staff, commission_staff_fields(), table_password);
  }
  const QString ratios = program_file(directory, QStringLiteral("tck\\") + kSplitRatiosTable);
  if (platform::db::table_file_exists(ratios)) return;
  std::ignore = platform::files::make_folder(program_file(directory, QStringLiteral("tck")));
  std::ignore = platform::files::make_folder(program_file(directory, QStringLiteral("lsk")));
  const QString links = program_file(directory, QStringLiteral("tck\\") + kCommissionLinksTable);
  if (!platform::db::table_file_exists(links) &&
      !platform::db::create_table(links, commission_links_fields(), table_password)) {
    return;
  }
  // fcbl.edb marks the conversions done, so it is made only after they succeeded:
  // a start that could not convert tries again next time.
  const bool headers = convert_table(program_file(directory, QStringLiteral("lsk\\bjaaspltt.edb")), documents::document_header_fields(),
                                     program_file(directory, QStringLiteral("xsk\\bjaaspltt.edb")), table_password, true);
  const bool lines = convert_table(program_file(directory, QStringLiteral("lsk\\bjaaspltw.edb")), documents::document_line_fields(),
                                   program_file(directory, QStringLiteral("xsk\\bjaaspltw.edb")), table_password, true);
  // Made last: while it is missing, the next start converts again.
  if (headers && lines) std::ignore = platform::db::create_table(ratios, split_ratio_fields(), table_password);
}

void upgrade_supplier_tables(const QString& table_password, const QString& directory) {
  const QString classes = program_file(directory, QStringLiteral("gyk\\gyfl.edb"));
  if (platform::db::table_file_exists(classes)) return;
  std::ignore = platform::files::make_folder(program_file(directory, QStringLiteral("gyk")));
  std::ignore = platform::files::make_folder(program_file(directory, QStringLiteral("lsk")));
  // The class tree marks this upgrade done, so it is made last, once the suppliers
  // are converted and the statements split: a start at which a table could not be
  // read tries again at the next one.
  const QString suppliers = program_file(directory, QStringLiteral("gyk\\gysz.edb"));
  const bool converted = !platform::db::table_file_exists(suppliers) ||
                         convert_table(program_file(directory, QStringLiteral("lsk\\gysz.edb")), supplier_fields(), suppliers,
                                       table_password, false);
  const bool split = platform::db::table_file_exists(program_file(directory, QStringLiteral("dzk\\cxdzd.edb"))) ||
                     split_statement_table(table_password, directory);
  if (converted && split) std::ignore = platform::db::create_table(classes, tree_table_fields(), table_password);
}

void upgrade_commission_tables(const QString& table_password) {
  upgrade_commission_tables(table_password, platform::files::program_dir());
}

void upgrade_supplier_tables(const QString& table_password) {
  upgrade_supplier_tables(table_password, platform::files::program_dir());
}

void upgrade_tables(const QString& table_password, const QString& directory) {
  upgrade_document_lines(table_password, directory);
  upgrade_commission_tables(table_password, directory);
  upgrade_supplier_tables(table_password, directory);
}

void upgrade_archived_data_sets() {
  maintenance::set_data_set_upgrade([](const QString& directory) {
    upgrade_tables(platform::settings::table_password(), directory);
  });
}

}  // namespace app
