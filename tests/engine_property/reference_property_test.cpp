// Random sequences of adds, renames (onto a sibling's name, with a separator of
// the documents' texts, blanks around) and deletes of the records others name —
// warehouses, subjects, goods, size, colour and supplier classes, sizes, colours,
// member levels, sales areas, customers —, the class windows' restores, 清空重填
// and imports, an import of a chart, the business add-ons, goods added, renumbered
// and deleted, the stock print's ticks, backups, restores, exports and imports of
// the data set, interleaved with kept and posted documents (with a line of goods),
// vouchers, wage saves and carry-forwards, each through the routines its window
// calls; a few scenes play in a row the steps single draws rarely meet together
// (a fixed warehouse then an initialisation, a posted goods' number freed and
// given again, a ticked warehouse deleted, a month's wages between a backup and
// its restore). After every step,
// over the reference map (core/shared/references.h): every reference that must
// name a stored record does, no two siblings share a name, every voucher line and
// wage structure names a subject the chart holds; a refused step wrote nothing.
//
// CI runs a bounded number of cases; TESSARO_PROPERTY_CASES=<n> runs n. A failure
// prints the shrunk steps and the seed; RC_PARAMS="seed=<seed>" runs it again.

#include <gtest/gtest.h>
#include <rapidcheck.h>
#include <rapidcheck/state.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>

#include "accounting/books/carry_forward.h"
#include "accounting/books/voucher_editor.h"
#include "accounting/books/voucher_save.h"
#include "accounting/finance_docs/finance_documents.h"
#include "accounting/finance_docs/finance_posting.h"
#include "accounting/reports/report_items.h"
#include "accounting/reports/report_templates.h"
#include "accounting/setup/accounting_module.h"
#include "accounting/setup/first_level_subjects.h"
#include "accounting/setup/partner_information.h"
#include "accounting/setup/settings_import.h"
#include "accounting/setup/three_column_details.h"
#include "core/commission_schemes.h"
#include "core/general_settings.h"
#include "core/operator_rights.h"
#include "core/operator_table.h"
#include "core/right_names.h"
#include "core/shared/document_separators.h"
#include "core/shared/logged_in_operator.h"
#include "core/shared/references.h"
#include "core/shared/tree_table.h"
#include "core/shared/warehouse_list.h"
#include "documents/editor/document_form.h"
#include "documents/editor/document_texts.h"
#include "documents/editor/retained_documents.h"
#include "documents/posting/document_files.h"
#include "goods/default_classes.h"
#include "goods/goods_classes.h"
#include "goods/goods_editor.h"
#include "goods/goods_table.h"
#include "goods/goods_table_rebuild.h"
#include "goods/size_classes.h"
#include "goods/stock_print.h"
#include "goods/units_brands_window.h"
#include "goods/warehouse_module.h"
#include "goods/warehouse_state.h"
#include "goods/warehouse_table.h"
#include "maintenance/backup.h"
#include "maintenance/cleanup.h"
#include "maintenance/transfer.h"
#include "partners/account_postings.h"
#include "partners/customer_records.h"
#include "partners/member_levels.h"
#include "partners/sales_areas.h"
#include "partners/supplier_classes.h"
#include "partners/supplier_records.h"
#include "platform/db/change_counts.h"
#include "platform/db/condition.h"
#include "platform/db/record.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/files/program_dir.h"
#include "platform/ui/dialog_script.h"
#include "sample_shop.h"
#include "support/sqlite_rows.h"
#include "wages/payroll/wage_posting.h"
#include "wages/payroll/wage_sheet.h"
#include "wages/payroll/wage_structures.h"
#include "wages/roster/roster_tables.h"

namespace reference_property {
namespace {

using engine_property::Shop;
using engine_property::ShopDir;
using core::RecordKind;

constexpr int kYear = 2008;
const QDate kToday(kYear, 8, 20);
const QString kClerk = QStringLiteral("管理员");

std::string s(const QString& q) { return q.toStdString(); }

template <typename T>
rc::Gen<T> any_in(T low, T high) {
  return rc::gen::resize(100, rc::gen::inRange<T>(low, high));
}

// What the steps need to remember: nothing the stored tables do not say; the
// checks read the files.
struct Model {
  int serial = 0;  // fresh names
  // What an initialisation removes or makes again was drawn since the last one:
  // a warehouse the shipped list lacks (one added, a shipped one renamed), then
  // the warehouses fixed. The fixing is then drawn more often, and after it an
  // initialisation; its undo once one was drawn.
  bool warehouse_named = false;
  bool warehouses_fixed = false;
  bool initialised = false;
};
using Command = rc::state::Command<Model, Shop>;

core::ReferencePasswords passwords(const Shop& shop) { return {shop.password, shop.session.settings_password}; }

// Every file of the program folder with its bytes, to see that a refused step
// wrote nothing (the work tables of lsk, which reads rebuild, left out).
QMap<QString, QByteArray> folder_bytes(const Shop& shop) {
  QMap<QString, QByteArray> files;
  platform::db::close_all_tables();
  for (const char* folder : {"spk", "hsk", "cgk", "xsk", "gzk", "khk", "gyk", "tck", "rsk", "vmd"}) {
    QDir dir(shop.path(QString::fromUtf8(folder)));
    for (const QString& name : dir.entryList(QDir::Files)) {
      QFile f(dir.filePath(name));
      if (f.open(QIODevice::ReadOnly)) files[QString::fromUtf8(folder) + "/" + name] = f.readAll();
    }
  }
  // The general settings (the currencies among them) beside the folders.
  for (const QString& name : QDir(shop.dir).entryList({QStringLiteral("*.ini")}, QDir::Files)) {
    QFile f(shop.path(name));
    if (f.open(QIODevice::ReadOnly)) files[name] = f.readAll();
  }
  return files;
}

// ---- what must hold after every step ---------------------------------------------

// The values a home holds: names (trimmed) per scope, paths of a tree, codes.
struct HomeValues {
  QMap<QString, QStringList> names_by_scope;  // scope "" when the kind has none
  QStringList names;
  QStringList codes;
};

HomeValues home_values(const Shop& shop, RecordKind kind, const QString& field = {}) {
  HomeValues v;
  const core::RecordHome& home = core::record_home(kind);
  if (field.isEmpty()) v.names = core::stored_names(kind, shop.password);
  if (home.tree || home.file.isEmpty()) return v;
  platform::db::Table table;
  const QString file = platform::files::resolve_path(home.file);
  if (!QFileInfo::exists(file) || !table.open(file, shop.password)) return v;
  const QString name_field = field.isEmpty() ? home.name_field : field;
  table.for_each({}, [&](const platform::db::Record& r) {
    const QString scope = home.scope_field.isEmpty() ? QString() : r.text(home.scope_field);
    v.names_by_scope[scope] << r.text(name_field).trimmed();
    if (!field.isEmpty()) v.names << r.text(name_field).trimmed();
    if (!home.code_field.isEmpty()) v.codes << QString::number(r.number(home.code_field));
    return true;
  });
  return v;
}

// Two partners of one name that a step let in on purpose (NamesakeRenamed).
bool tolerated_namesake(RecordKind kind, const QString& name);
QSet<QString>& namesakes_let_in();

// No two records of a home share a name within their scope (a tree: no two paths).
void check_siblings(const Shop& shop) {
  for (const core::RecordHome& home : core::record_homes()) {
    if (home.file.isEmpty() || home.file.contains(u'*')) continue;
    // The wage structures' table holds a row per member: a structure name repeats.
    if (home.kind == RecordKind::kWageStructure || home.kind == RecordKind::kDepartment) continue;
    // The operators' table holds a row per right: checked by check_operators.
    if (home.kind == RecordKind::kOperator) continue;
    // Two people of the roster may share a name: check_staff checks what names them.
    if (home.kind == RecordKind::kStaff) continue;
    const HomeValues v = home_values(shop, home.kind);
    const QMap<QString, QStringList> groups =
        home.tree ? QMap<QString, QStringList>{{QString(), v.names}} : v.names_by_scope;
    for (auto g = groups.cbegin(); g != groups.cend(); ++g) {
      QSet<QString> seen;
      for (const QString& name : g.value()) {
        const bool twice = !name.isEmpty() && seen.contains(name) && !tolerated_namesake(home.kind, name);
        if (twice) RC_LOG() << s(home.file) << " holds " << s(name) << " twice\n";
        RC_ASSERT_FALSE(twice);
        seen.insert(name);
      }
    }
  }
}

// The values a holder's records give, each with the scope it stands under.
// `root`, when given, is a folder holding a copy of the data (the initialisation's).
QList<std::pair<QString, QString>> holder_values(const Shop& shop, const core::ReferenceHolder& h,
                                                 const QString& root = {}) {
  QList<std::pair<QString, QString>> values;
  const QString path = root.isEmpty() ? platform::files::resolve_path(h.file)
                                      : QDir(root).filePath(QString(h.file).replace('\\', '/'));
  platform::db::Table table;
  if (!QFileInfo::exists(path) || !table.open(path, shop.password) || !table.has_field(h.field)) return values;
  table.for_each({}, [&](const platform::db::Record& r) {
    const QString scope = h.scope_field.isEmpty() ? QString() : r.text(h.scope_field);
    if (!h.scope_value.isEmpty() && scope != h.scope_value) return true;
    const QString text = r.text(h.field);
    if (h.by == core::NamedBy::kPart) {
      const QStringList lines = h.line_separator.isEmpty() ? QStringList{text} : text.split(h.line_separator);
      for (const QString& line : lines) {
        const QStringList parts = line.split(h.separator);
        if (h.part < parts.size()) values.append({parts[h.part], scope});
      }
    } else {
      values.append({text, scope});
    }
    return true;
  });
  return values;
}

// The units the sample's goods hold that its list lacks (a unit of the goods'
// "unit|ratio" texts the list dropped before the shop came to us): known at the
// start of a case, they stay as they are. Any other unit a goods names is listed.
QSet<QString>& unlisted_at_start() {
  static QSet<QString> units;
  return units;
}

// Every live reference of the map names a stored record, and so does every owned
// one (a detail's partner information goes with the detail).
void check_live_references(const Shop& shop) {
  QMap<RecordKind, HomeValues> homes;
  for (const core::ReferenceHolder& h : core::reference_holders()) {
    if ((h.hold != core::Hold::kLive && h.hold != core::Hold::kOwned) || h.mixed || h.file.contains(u'*') ||
        h.file.contains(u'{'))
      continue;
    if (h.by == core::NamedBy::kSetting || h.by == core::NamedBy::kFieldName || h.by == core::NamedBy::kFileName)
      continue;
    const bool by_code = h.by == core::NamedBy::kCode || (h.by == core::NamedBy::kPart && h.part_as == core::NamedBy::kCode);
    HomeValues home = h.home_field.isEmpty() ? homes.value(h.kind) : home_values(shop, h.kind, h.home_field);
    if (h.home_field.isEmpty()) {
      if (!homes.contains(h.kind)) homes[h.kind] = home_values(shop, h.kind);
      home = homes[h.kind];
    }
    // A detail of the books lives in slkm or, for a subject kept in columns, in dlkm.
    HomeValues columns;
    if (h.kind == RecordKind::kDetailSubject || h.kind == RecordKind::kBookColumn)
      columns = home_values(shop, h.kind == RecordKind::kDetailSubject ? RecordKind::kBookColumn : RecordKind::kDetailSubject);
    for (const auto& [raw, scope] : holder_values(shop, h)) {
      const QString value = raw.trimmed();
      if (value.isEmpty()) continue;
      bool found = false;
      if (by_code) {
        bool number = false;
        const double code = value.toDouble(&number);
        found = number ? home.codes.contains(QString::number(code)) : home.codes.contains(value);
      } else if (h.kind == RecordKind::kDetailSubject || h.kind == RecordKind::kBookColumn) {
        found = home.names_by_scope.value(scope).contains(value) || columns.names_by_scope.value(scope).contains(value);
      } else {
        found = home.names.contains(value);
        if (h.kind == RecordKind::kUnit && h.by == core::NamedBy::kPart && unlisted_at_start().contains(value))
          found = true;
      }
      if (!found) {
        RC_LOG() << s(h.file) << " " << s(h.field) << " names " << s(value) << " (" << s(scope)
                 << "), which its home does not hold\n";
      }
      RC_ASSERT(found);
    }
  }
}

// Operators deleted in this case: a kept document's maker stays as written when
// its operator is deleted (what was made stays under the name), never when renamed.
QSet<QString>& deleted_operators() {
  static QSet<QString> names;
  return names;
}

QString operator_table(const Shop& shop) { return shop.path("vmd/pswd.edb"); }

QStringList operator_names(const Shop& shop) {
  return tessaro_test::sqlite_rows(operator_table(shop), "SELECT 姓名 FROM data GROUP BY 姓名 ORDER BY MIN(rowid)");
}

// Every operator's name once (blanks at the ends aside), and every maker a kept
// document names is an operator of now or one deleted since.
void check_operators(const Shop& shop) {
  const QStringList names = operator_names(shop);
  QSet<QString> seen;
  for (const QString& name : names) {
    const bool twice = seen.contains(name.trimmed());
    if (twice) RC_LOG() << "two operators named " << s(name.trimmed()) << "\n";
    RC_ASSERT_FALSE(twice);
    seen.insert(name.trimmed());
  }
  // A record naming an operator of the table is his, never the logged-in
  // operator's by a name he gave up since his login: whoever bears it now was
  // given it (added, renamed, or brought in by a restore or an import).
  for (const QString& name : names) {
    if (name == core::operator_rights.operator_name) continue;
    const QString taken_for = core::recorded_operator_name_now(name);
    if (taken_for != name) RC_LOG() << "a record naming the operator " << s(name) << " is taken for " << s(taken_for) << "\n";
    RC_ASSERT(taken_for == name);
  }
  for (const core::ReferenceHolder& h : core::reference_holders()) {
    if (h.kind != RecordKind::kOperator || h.hold != core::Hold::kBooks) continue;
    for (const auto& [value, scope] : holder_values(shop, h)) {
      const bool found = value.isEmpty() || names.contains(value) || deleted_operators().contains(value);
      if (!found) RC_LOG() << s(h.file) << " " << s(h.field) << " names the operator " << s(value) << ", who is gone\n";
      RC_ASSERT(found);
    }
  }
}

// The operators stay outside what the initialisation's undo puts back: kept
// documents of the copy made by an operator of the copy's day renamed or deleted
// since would name no one, so the undo must be refused. A maker who was no operator
// on that day either names no one already. A copy without the operators of its
// day (one made before they were kept) judges every maker.
bool copy_names_a_gone_maker(const Shop& shop) {
  QSet<QString> names;
  for (const QString& name : operator_names(shop)) names.insert(name.trimmed());
  std::optional<QSet<QString>> on_copy_day;
  if (QFile list(shop.path(QStringLiteral("qlk/") + QLatin1String(maintenance::kCopyOperatorsFile)));
      list.open(QIODevice::ReadOnly)) {
    on_copy_day.emplace();
    for (const QString& line : QString::fromUtf8(list.readAll()).split('\n', Qt::SkipEmptyParts))
      on_copy_day->insert(line.trimmed());
  }
  for (const core::ReferenceHolder& h : core::reference_holders()) {
    if (h.kind != RecordKind::kOperator || h.hold != core::Hold::kBooks || h.file.contains('*')) continue;
    for (const auto& [value, scope] : holder_values(shop, h, shop.path("qlk"))) {
      const QString maker = value.trimmed();
      if (!maker.isEmpty() && !names.contains(maker) && (!on_copy_day || on_copy_day->contains(maker)))
        return true;
    }
  }
  return false;
}

// The department paths rsbm.edb holds, each row's path and every path above it.
QSet<QStringList> department_paths(const Shop& shop) {
  QSet<QStringList> paths;
  for (const QString& row : tessaro_test::sqlite_rows(shop.path("rsk/rsbm.edb"), "SELECT 一, 二, 三 FROM data")) {
    const QStringList levels = row.split('|');
    QStringList path;
    for (const QString& level : levels) {
      if (level.isEmpty()) break;
      path << level;
      paths.insert(path);
    }
  }
  return paths;
}

// Every record of the staff roster and the handler list stands under a whole
// department path the departments table holds (or under none).
void check_departments(const Shop& shop) {
  const QSet<QStringList> paths = department_paths(shop);
  for (const char* file : {"rsk/hmc.edb", "rsk/jsyg.edb"}) {
    if (!QFileInfo::exists(shop.path(QString::fromUtf8(file)))) continue;
    for (const QString& row : tessaro_test::sqlite_rows(shop.path(QString::fromUtf8(file)),
                                                        "SELECT 一级部门, 二级部门, 三级部门 FROM data")) {
      QStringList levels = row.split('|');
      while (!levels.isEmpty() && levels.last().isEmpty()) levels.removeLast();
      if (levels.isEmpty()) continue;
      const bool found = paths.contains(levels);
      if (!found) RC_LOG() << file << " stands under " << s(levels.join('/')) << ", which rsbm.edb does not hold\n";
      RC_ASSERT(found);
    }
  }
}

// Terms a data initialisation left naming what it emptied: it keeps the report
// templates as settings, so a formula the shop wrote for a customer stays for
// when he is entered again (生成 lists it as not in the chart meanwhile).
QSet<QString>& terms_left_by_initialisation() {
  static QSet<QString> terms;
  return terms;
}

// The subject terms of the statements' line formulas that name neither a
// first-level subject the chart holds nor a detail ("subject/detail") stored
// under its subject.
QStringList unresolved_formula_terms(const Shop& shop) {
  QStringList unresolved;
  const QString file = shop.path("hsk/bbbj.ini");
  if (!QFileInfo::exists(file)) return unresolved;
  QStringList chart_names;
  for (const QString& n : tessaro_test::sqlite_rows(shop.path("hsk/zzkm.edb"), "SELECT 总账科目 FROM data"))
    chart_names << n.trimmed();
  QSet<QString> details;
  for (const char* table : {"hsk/slkm.edb", "hsk/dlkm.edb"}) {
    if (!QFileInfo::exists(shop.path(QString::fromUtf8(table)))) continue;
    for (const QString& row :
         tessaro_test::sqlite_rows(shop.path(QString::fromUtf8(table)), "SELECT 总账科目, 明细科目 FROM data"))
      details.insert(row.section('|', 0, 0) + u'/' + row.section('|', 1));
  }
  for (const accounting::StatementKind kind : accounting::kStatementKinds) {
    const accounting::StatementTemplate t = accounting::read_statement_template(file, kind);
    for (const QString& formula : t.left.formulas + t.right.formulas) {
      if (!formula.startsWith(accounting::kSubjectFormula)) continue;
      for (const QString& term : formula.mid(1).split(accounting::kCaptionSeparator)) {
        // Sign, subject, kind letter; or sign, subject, "/", detail (everything
        // after the first "/": a partner's name may hold one), kind letter.
        const qsizetype slash = term.indexOf(u'/');
        bool found = true;
        if (slash < 0 && term.size() >= 2)
          found = chart_names.contains(term.mid(1, term.size() - 2).trimmed());
        else if (slash > 1 && slash < term.size() - 2)
          found = details.contains(term.mid(1, slash - 1) + u'/' + term.mid(slash + 1).chopped(1));
        if (!found) unresolved << QString::number(static_cast<int>(kind)) + u' ' + term;
      }
    }
  }
  return unresolved;
}

// Every subject term names what the chart holds, but those an initialisation left
// and nothing has resolved since: a term that names a record again (its undo, the
// customer entered anew) is held to the rule from then on, so a later delete or
// rename that leaves it behind is found.
void check_formula_terms(const Shop& shop) {
  const QStringList unresolved = unresolved_formula_terms(shop);
  QSet<QString>& left_by_initialisation = terms_left_by_initialisation();
  for (auto it = left_by_initialisation.begin(); it != left_by_initialisation.end();)
    it = unresolved.contains(*it) ? std::next(it) : left_by_initialisation.erase(it);
  for (const QString& term : unresolved) {
    const bool left = left_by_initialisation.contains(term);
    if (!left) RC_LOG() << "the statement " << s(term) << " names what the chart lacks\n";
    RC_ASSERT(left);
  }
}

// The currencies: every name once (blanks at the ends aside), none holding the
// list's "|", each with its ratio.
void check_currencies() {
  const core::GeneralSettings settings = core::read_general_settings();
  QSet<QString> seen;
  for (const QString& name : settings.currency_names) {
    const bool twice = seen.contains(name.trimmed());
    if (twice) RC_LOG() << "two currencies named " << s(name.trimmed()) << "\n";
    RC_ASSERT_FALSE(twice);
    RC_ASSERT_FALSE(name.contains(u'|'));
    seen.insert(name.trimmed());
  }
  RC_ASSERT(settings.currency_ratios.size() >= settings.currency_names.size());
}

QStringList roster_names(const Shop& shop) {
  return tessaro_test::sqlite_rows(shop.path("rsk/hmc.edb"), "SELECT 姓名 FROM data ORDER BY rowid");
}

// The people the roster's holders name, by name: the commissioned staff (tcyg),
// the people linked to the business add-ons (glyg) and the handler list (jsyg).
QStringList people_named(const Shop& shop) {
  QStringList names;
  for (const auto& [file, field] : {std::pair{"rsk/tcyg.edb", "提成人"}, std::pair{"tck/glyg.edb", "提成人"},
                                    std::pair{"rsk/jsyg.edb", "姓名"}}) {
    if (QFileInfo::exists(shop.path(QString::fromUtf8(file))))
      names << tessaro_test::sqlite_rows(shop.path(QString::fromUtf8(file)),
                                         QStringLiteral("SELECT %1 FROM data").arg(QString::fromUtf8(field)));
  }
  return names;
}

// Every person the commission set-up or the handler list names is, as written, a person of the roster
// of now (the sample's set-up names roster people only), and no two of the names
// differ only by blanks at the ends (two rows that look like one person).
void check_staff(const Shop& shop) {
  const QStringList roster = roster_names(shop);
  QMap<QString, QString> seen;
  for (const QString& name : people_named(shop)) {
    if (name.isEmpty()) continue;
    const bool found = roster.contains(name);
    if (!found) RC_LOG() << "the roster's holders name " << s(name) << ", whom the roster lacks\n";
    RC_ASSERT(found);
    const QString look = name.trimmed();
    const bool alike = seen.contains(look) && seen[look] != name;
    if (alike) RC_LOG() << "the roster's holders name “" << s(name) << "” and “" << s(seen[look]) << "”\n";
    RC_ASSERT_FALSE(alike);
    seen[look] = name;
  }
}

// The warehouse the settings fix for sales and for purchases is one of the
// warehouse list, its code and its name those of one record.
void check_fixed_warehouses(const Shop& shop) {
  const core::GeneralSettings settings = core::read_general_settings();
  const QStringList warehouses =
      tessaro_test::sqlite_rows(shop.path("spk/cksz.edb"), "SELECT CAST(编号 AS INT), 仓库名称 FROM data");
  for (const core::WarehouseChoice* fixed : {&settings.retail, &settings.purchase}) {
    if (!fixed->fixed) continue;
    const bool found = warehouses.contains(fixed->code.trimmed() + u'|' + fixed->name);
    if (!found) RC_LOG() << "vmd.ini fixes " << s(fixed->code) << " " << s(fixed->name) << ", which cksz lacks\n";
    RC_ASSERT(found);
  }
}

QList<std::pair<int, QString>> unit_entries(const QList<goods::ClassItem>& items);

// The units the sample's goods name that its units list lacks.
const QSet<QString> kUnlistedSampleUnits = {QStringLiteral("盒"), QStringLiteral("支")};

// Every unit of every goods' units text ("unit|ratio" entries joined by "/") is a
// unit the units list holds, or one of the sample's own unlisted ones: a unit
// deleted while goods hold it is found at its delete, not when a document takes it.
void check_goods_units(const Shop& shop) {
  QSet<QString> listed;
  for (const auto& entry : unit_entries(goods::read_class_items(shop.path("spk/flsz.edb"), shop.password)))
    listed.insert(entry.second.trimmed());
  for (const QString& units : tessaro_test::sqlite_rows(shop.path("spk/spkc.edb"), "SELECT 单位 FROM data")) {
    for (const QString& entry : units.split(u'/')) {
      const QString unit = entry.section(u'|', 0, 0).trimmed();
      const bool found = unit.isEmpty() || listed.contains(unit) || kUnlistedSampleUnits.contains(unit);
      if (!found) RC_LOG() << "a goods holds the unit " << s(unit) << ", which the units list lacks\n";
      RC_ASSERT(found);
    }
  }
}

// The warehouse list in the table's order, each as "code name" (the code as a
// whole number): the stock print's ticks stand by place in it.
QStringList warehouse_list(const Shop& shop) {
  QStringList list;
  platform::db::Table cksz;
  if (!cksz.open(shop.path("spk/cksz.edb"), shop.password)) return list;
  for (const core::WarehouseEntry& w : core::read_warehouse_list(cksz))
    list << QString::number(static_cast<qint64>(w.code.trimmed().toDouble())) + u' ' + w.name;
  return list;
}

QString stock_print_file(const Shop& shop) { return shop.path(goods::kStockPrintSettingsFile); }

// The warehouses the stock print's stored ticks stand for now.
QSet<QString> ticked_warehouses(const Shop& shop) {
  const QStringList list = warehouse_list(shop);
  const goods::StockPrintOptions options =
      goods::read_stock_print_options(stock_print_file(shop), static_cast<int>(list.size()));
  QSet<QString> ticked;
  for (int i = 0; i < list.size(); ++i)
    if (options.warehouses.value(i)) ticked.insert(list[i]);
  return ticked;
}

// The warehouse list as the case began ("code name"), the shipped one.
QSet<QString>& shipped_warehouses() {
  static QSet<QString> list;
  return list;
}

// The warehouses the user ticked for the stock print, as "code name": a tick the
// user set stays with its warehouse through renames (the name follows), goes with
// its delete, and is given to no warehouse added.
QSet<QString>& ticked_model() {
  static QSet<QString> ticked;
  return ticked;
}

// The model's tick of a warehouse renamed or deleted follows it.
void warehouse_changed(const QString& code, const std::optional<QString>& name) {
  QSet<QString>& model = ticked_model();
  const QString key = QString::number(static_cast<qint64>(code.toDouble()));
  for (const QString& entry : QSet<QString>(model)) {
    if (entry.section(u' ', 0, 0) != key) continue;
    model.remove(entry);
    if (name) model.insert(key + u' ' + *name);
  }
}

void check_stock_print_ticks(const Shop& shop) {
  const QSet<QString> now = ticked_warehouses(shop);
  if (now != ticked_model()) {
    RC_LOG() << "the stock print ticks " << s(QStringList(now.begin(), now.end()).join(u'/')) << ", the user ticked "
             << s(QStringList(ticked_model().begin(), ticked_model().end()).join(u'/')) << "\n";
  }
  RC_ASSERT(now == ticked_model());
}

// The month wage sheets the sample ships without wage records, known at the start
// of a case and let be.
QSet<QString>& sheets_at_start() {
  static QSet<QString> sheets;
  return sheets;
}

// Every month's wage sheet in gzk stands beside the wage records of its structure
// and month: a sheet whose records were taken away (an initialisation, a data set
// put back) is gone with them.
void check_wage_sheets(const Shop& shop) {
  QSet<QString> months;
  const QString records = shop.path("gzk/gzjl.edb");
  if (QFileInfo::exists(records)) {
    for (const QString& row : tessaro_test::sqlite_rows(
             records, "SELECT DISTINCT 结构名, CAST(年 AS INT), CAST(月 AS INT) FROM data"))
      months.insert(row.section(u'|', 0, 0) + row.section(u'|', 1, 1) + u'年' + row.section(u'|', 2, 2) + u'月');
  }
  for (const QString& name : QDir(shop.path("gzk")).entryList(QDir::Files)) {
    if (!name.endsWith(u'月') || !name.contains(u'年')) continue;
    const bool held = months.contains(name) || sheets_at_start().contains(name);
    if (!held) RC_LOG() << "the wage sheet " << s(name) << " stands without its wage records\n";
    RC_ASSERT(held);
  }
}

// The goods lines of the kept and the posted documents, as (number, name).
QList<std::pair<QString, QString>> document_goods(const Shop& shop, bool with_kept = true,
                                                  bool with_posted = true) {
  QList<std::pair<QString, QString>> named;
  for (const char* folder : {"xsk", "cgk"}) {
    const QString kept = shop.path(QString::fromUtf8(folder) + "/lszdt.edb");
    if (with_kept && QFileInfo::exists(kept)) {
      for (const QString& text : tessaro_test::sqlite_rows(kept, "SELECT 内容 FROM data"))
        for (const QStringList& cells : documents::split_lines_text(text)) named.append({cells.value(0), cells.value(1)});
    }
    if (!with_posted) continue;
    const QDir dir(shop.path(QString::fromUtf8(folder)));
    for (const QString& file : dir.entryList({QStringLiteral("*spltw.edb")}, QDir::Files)) {
      for (const QString& row : tessaro_test::sqlite_rows(dir.filePath(file), "SELECT 编号, 名称 FROM data"))
        named.append({row.section(u'|', 0, 0), row.section(u'|', 1)});
    }
  }
  return named;
}

// A goods number a kept or a posted document names belongs to the goods the
// document meant, or to none: never given to another goods (goods keep their
// names here, which tells them apart).
void check_goods_numbers(const Shop& shop) {
  QMap<QString, QString> goods;
  for (const QString& row : tessaro_test::sqlite_rows(shop.path("spk/spkc.edb"), "SELECT 商品编号, 商品名称 FROM data"))
    goods[row.section(u'|', 0, 0)] = row.section(u'|', 1);
  for (const auto& [number, name] : document_goods(shop)) {
    if (number.isEmpty() || !goods.contains(number)) continue;
    const bool same = goods[number] == name;
    if (!same) RC_LOG() << "a document names " << s(number) << " " << s(name) << ", now " << s(goods[number]) << "'s\n";
    RC_ASSERT(same);
  }
}

// Goods held as the goods windows hold them while the shop works on: a row of a
// list (the browser's or the stock overview's record of the goods) and an open
// editor's loaded goods. A data set put back or initialised closes every window,
// and its goods are the set's own: the holders go.
struct GoodsHolder {
  goods::ListedGoods listed;
  goods::GoodsEditorState editor;
  bool gone = false;  // the goods was deleted since
};
QList<GoodsHolder>& goods_holders() {
  static QList<GoodsHolder> holders;
  return holders;
}

// Holds the goods stored under `number`, as a list's row and an editor hold it.
void hold_goods(const Shop& shop, const QString& number) {
  goods::GoodsRecord record;
  if (!goods::read_stored_goods(number, &record)) return;
  GoodsHolder holder;
  QList<goods::ListedGoods> listed{{0, record.number, record.name}};
  goods::find_listed_records(shop.path("spk/spkc.edb"), shop.password, &listed);
  holder.listed = listed.front();
  goods::load_goods_state(&holder.editor, record);
  RC_ASSERT(holder.listed.record > 0);
  RC_ASSERT(holder.editor.loaded_key == holder.listed.record);
  goods_holders() << holder;
}

void goods_deleted(qint64 record) {
  for (GoodsHolder& holder : goods_holders())
    if (holder.listed.record == record) holder.gone = true;
}

// A holder of a goods deleted since finds nothing: never a goods added since,
// though it took the deleted one's number, name and place at the end.
void check_goods_holders(const Shop& shop) {
  if (goods_holders().isEmpty()) return;
  goods::set_warehouse_session(shop.session);
  for (const GoodsHolder& holder : goods_holders()) {
    if (!holder.gone) continue;
    const std::optional<goods::ListedGoods> listed =
        goods::listed_goods_now(shop.path("spk/spkc.edb"), shop.password, holder.listed);
    const std::optional<goods::ListedGoods> loaded = goods::loaded_goods_now(holder.editor);
    if (listed || loaded)
      RC_LOG() << "the deleted goods " << s(holder.listed.number) << " " << s(holder.listed.name) << " (record "
               << holder.listed.record << ") is found again as record "
               << (listed ? listed->record : loaded->record) << "\n";
    RC_ASSERT(!listed);
    RC_ASSERT(!loaded);
  }
  goods::release_warehouse_tables();
}

void check_finance_documents(const Shop& shop);

void check_references(const Shop& shop) {
  check_live_references(shop);
  check_stock_print_ticks(shop);
  check_wage_sheets(shop);
  check_goods_numbers(shop);
  check_staff(shop);
  check_fixed_warehouses(shop);
  check_goods_units(shop);
  check_siblings(shop);
  check_operators(shop);
  check_departments(shop);
  check_formula_terms(shop);
  check_currencies();
  check_goods_holders(shop);
  check_finance_documents(shop);
}

// ---- the steps ----------------------------------------------------------------------

void open_warehouse_module(const Shop& shop) { goods::set_warehouse_session(shop.session); }

QStringList warehouse_codes(const Shop& shop) {
  return tessaro_test::sqlite_rows(shop.path("spk/cksz.edb"), "SELECT CAST(编号 AS INT) FROM data ORDER BY 编号");
}

// A warehouse added or renamed in the warehouse list: the window's check, then the
// routine. A name the map refuses must be refused.
struct NameWarehouse : Command {
  bool add = true;
  int way = 0;
  QString code;
  QString name;
  explicit NameWarehouse(const Model& m) {
    add = *rc::gen::arbitrary<bool>();
    name = QStringLiteral("门店") + QString::number(m.serial);
    // Also a sibling's name, with blanks around, and a name holding "$" or "￥" (the
    // separators of the kept documents' header texts the name stands in) or "，" or
    // "。" (those of the report formulas that may name its stock detail).
    way = *rc::gen::element(0, 1, 2, 3);
    if (way == 1) name = QStringLiteral("主仓库");
    if (way == 2) name = QStringLiteral(" 南门店仓库 ");
    if (way == 3)
      name += *rc::gen::element(QStringLiteral("$"), QStringLiteral("￥"), QStringLiteral("，"), QStringLiteral("。"));
    code = *rc::gen::element(QStringLiteral("401"), QStringLiteral("402"), QStringLiteral("403"), QStringLiteral("404"));
  }
  void apply(Model& m) const override {
    ++m.serial;
    // A warehouse the shipped list lacks: one added, or a shipped one renamed.
    const bool shipped = code == QStringLiteral("401") || code == QStringLiteral("402");
    if (way == 0 && add != shipped) m.warehouse_named = true;
  }
  void run(const Model&, Shop& shop) const override {
    open_warehouse_module(shop);
    const auto before = folder_bytes(shop);
    QStringList others;
    for (const QString& row :
         tessaro_test::sqlite_rows(shop.path("spk/cksz.edb"), "SELECT CAST(编号 AS INT), 仓库名称 FROM data")) {
      if (row.section('|', 0, 0) != code) others << row.section('|', 1);
    }
    const bool exists = warehouse_codes(shop).contains(code);
    QString said;
    bool done = false;
    {
      platform::db::Table cksz(goods::warehouse.warehouse_table_path, shop.password);
      const goods::Refusal refusal = add ? goods::check_new_warehouse(cksz, code, name, QStringLiteral("张敏"))
                                         : goods::check_modify_warehouse(cksz, code, name, QStringLiteral("张敏"));
      said = refusal.text;
    }
    if (said.isEmpty()) {
      done = add ? goods::add_warehouse_with_goods_fields(code, name, QStringLiteral("张敏"), &said)
                 : goods::rename_warehouse_with_its_books(code, name, QStringLiteral("张敏"), &said);
    }
    goods::release_warehouse_tables();
    RC_LOG() << (add ? "add " : "rename ") << s(code) << " " << s(name) << ": " << s(said) << "\n";
    if (done && !add)
      warehouse_changed(code, tessaro_test::sqlite_rows(shop.path("spk/cksz.edb"),
                                                        "SELECT 仓库名称 FROM data WHERE 编号 = " + code)
                                  .value(0));
    const QString map_says = core::name_refusal(RecordKind::kWarehouse, name, others, QStringLiteral("仓库名称"));
    if (!map_says.isEmpty() || (add && exists) || (!add && !exists)) RC_ASSERT_FALSE(done);
    if (!done) RC_ASSERT(folder_bytes(shop) == before);
    check_references(shop);
  }
  void show(std::ostream& os) const override { os << (add ? "新增仓库 " : "仓库改名 ") << s(code) << " “" << s(name) << "”"; }
};

// A warehouse deleted from the list: refused while a live holder names it.
struct DeleteWarehouse : Command {
  QString code;
  DeleteWarehouse() {
    code = *rc::gen::element(QStringLiteral("402"), QStringLiteral("403"), QStringLiteral("404"));
  }
  void run(const Model&, Shop& shop) const override {
    open_warehouse_module(shop);
    const auto before = folder_bytes(shop);
    const QString name = tessaro_test::sqlite_rows(shop.path("spk/cksz.edb"),
                                                   "SELECT 仓库名称 FROM data WHERE 编号 = " + code)
                             .value(0);
    const QStringList holders = core::holders_naming(RecordKind::kWarehouse, {code, name, {}}, passwords(shop));
    const goods::WarehouseDeletion out = goods::delete_unused_warehouse(code);
    goods::release_warehouse_tables();
    RC_LOG() << "delete " << s(code) << ": " << s(out.refusal.text) << "\n";
    if (out.done) warehouse_changed(code, std::nullopt);
    if (!holders.isEmpty()) RC_ASSERT_FALSE(out.done);
    if (!out.done) RC_ASSERT(folder_bytes(shop) == before);
    if (out.done) RC_ASSERT_FALSE(warehouse_codes(shop).contains(code));
    check_references(shop);
  }
  void show(std::ostream& os) const override { os << "删除仓库 " << s(code); }
};

// The units the units tree lists under its 计量单位 group, with their indexes in
// the tree as read.
QList<std::pair<int, QString>> unit_entries(const QList<goods::ClassItem>& items) {
  QList<std::pair<int, QString>> units;
  for (int j = 0; j < items.size(); ++j) {
    const int parent = goods::parent_of(items, j);
    if (parent >= 0 && goods::parent_of(items, parent) < 0 && items[parent].text == goods::kUnitsGroupTitle)
      units.append({j, items[j].text});
  }
  return units;
}

// The lines text of a kept document: one line of a goods of now (by `pick`), its
// number, name, a colour, a size and a unit in the cells the line keeps them in;
// empty when the shop holds no goods.
QString kept_lines(const Shop& shop, int pick) {
  const QStringList goods = tessaro_test::sqlite_rows(
      shop.path("spk/spkc.edb"), "SELECT 商品编号, 商品名称, 单位, 分类 FROM data ORDER BY rowid");
  if (goods.isEmpty()) return {};
  const QStringList row = goods[pick % goods.size()].split('|');
  QStringList cells(documents::kLineColumns);
  cells[0] = row.value(0);
  cells[1] = row.value(1);
  // A colour and a size the shop holds now, as the window's matrix offers them.
  const auto held = [&shop, pick](RecordKind kind, const QString& usual) {
    const QStringList names = core::stored_names(kind, shop.password);
    if (names.contains(usual)) return usual;
    return names.isEmpty() ? QString() : names.value(pick % names.size());
  };
  cells[2] = held(RecordKind::kColour, QStringLiteral("黑色"));
  cells[3] = held(RecordKind::kSize, QStringLiteral("M"));
  cells[4] = QStringLiteral("1");
  // The goods' base unit, as the line takes it.
  cells[5] = row.value(2).section('/', 0, 0).section('|', 0, 0);
  // Filed under the goods' class of now, which its posting files the line under.
  cells[10] = row.value(3);
  return documents::join_lines_text({cells});
}

// The business add-ons of now (glyg's 名称), as the document window's list offers them.
QStringList commission_links(const Shop& shop) {
  const QString path = shop.path("tck/glyg.edb");
  return QFileInfo::exists(path) ? tessaro_test::sqlite_rows(path, "SELECT 名称 FROM data ORDER BY rowid") : QStringList();
}

// The oldest kept document of the kept table at `path` posted: its header and
// lines written to the year's document files and its kept copy removed, in one
// change, as the posting's last step writes them.
void post_oldest(Shop& shop, const QString& path, const QString& folder) {
  documents::PostedDocument d;
  {
    platform::db::Table kept(path, shop.password);
    if (kept.count() == 0) return;
    RC_ASSERT(kept.first());
    documents::RetainedHeader h;
    RC_ASSERT(documents::parse_retained_header_text(kept.text(QStringLiteral("基本")), &h));
    d.number = kept.text(QStringLiteral("单据号"));
    d.lines_text = kept.text(QStringLiteral("内容"));
    d.date_text = kToday.toString(QStringLiteral("yyyy-MM-dd"));
    d.partner = h.partner_name;
    d.person = h.person;
    d.warehouse = h.warehouse_name;
    d.commission_link = h.commission_link.trimmed();
    d.discount_text = h.discount;
    d.preparer = h.maker;
    d.area = h.area;
    d.partner_number = h.partner_number;
    d.edited_number = d.number;
    d.warehouse_number = h.warehouse_code;
    d.lines = documents::split_lines_text(d.lines_text);
  }
  platform::db::close_all_tables();
  const documents::WriteResult out =
      documents::write_document_files(d, documents::document_file_paths(folder, kToday, shop.password));
  RC_LOG() << "post " << s(d.number) << ": " << s(out.message) << "\n";
  RC_ASSERT(out.ok);
}

// Keeps a document in the kept table at `table` as the document window keeps it
// (its header text made by the documents' own composer, numbered `prefix` and the
// count), or, with no header, takes the oldest kept one away, as its deletion
// does, or posts it (`post`); then checks every reference.
void keep_document(Shop& shop, const QString& table, std::optional<documents::RetainedHeader> header,
                   const QString& prefix, int pick, bool post = false) {
  const QString path = shop.path(table);
  RC_ASSERT(documents::ensure_retained_table(path, shop.password));
  if (!header && post) {
    post_oldest(shop, path, shop.path(table.section(u'/', 0, 0)));
    return check_references(shop);
  }
  platform::db::Table kept(path, shop.password);
  if (!header) {
    if (kept.count() > 0) {
      RC_ASSERT(kept.first());
      RC_ASSERT(kept.remove());
    }
  } else {
    // A business add-on of now, or none, as the window's list offers them.
    const QStringList links = commission_links(shop);
    header->commission_link = links.value(pick % (links.size() + 1));
    documents::RetainedHeader& h = *header;
    // A handler of the roster of now, as the window's person list offers them.
    const QStringList people = roster_names(shop);
    h.person = people.isEmpty() ? QString() : people.value(pick % people.size());
    // Made by an operator of now, as the window writes who is logged in.
    const QStringList makers = operator_names(shop);
    h.maker = makers.isEmpty() ? kClerk : makers.value(pick % makers.size());
    h.discount = QStringLiteral("1");
    RC_ASSERT(kept.append({QDateTime(kToday, QTime()), prefix + QString::number(kept.count() + 1),
                           documents::compose_retained_header_text(h), kept_lines(shop, pick), h.partner_name}));
  }
  kept.close();
  check_references(shop);
}

// A purchase order saved and kept for a warehouse of now, as the document window
// keeps it (its header text made by the documents' own composer); or the oldest
// kept document taken away, as its posting or its deletion does.
struct KeepOrder : Command {
  bool keep = true;
  bool post = false;
  int pick = 0;
  KeepOrder() {
    keep = *rc::gen::weightedElement<bool>({{3, true}, {1, false}});
    post = *rc::gen::arbitrary<bool>();
    pick = *any_in(0, 40);
  }
  void run(const Model&, Shop& shop) const override {
    if (!keep) return keep_document(shop, QStringLiteral("cgk/lszdt.edb"), std::nullopt, {}, pick, post);
    const QStringList rows =
        tessaro_test::sqlite_rows(shop.path("spk/cksz.edb"), "SELECT CAST(编号 AS INT), 仓库名称 FROM data");
    const QString row = rows[pick % rows.size()];
    // A supplier of now, as the window's supplier box lists them.
    const QStringList suppliers =
        tessaro_test::sqlite_rows(shop.path("gyk/gysz.edb"), "SELECT CAST(单位编号 AS INT), 单位名称 FROM data");
    if (suppliers.isEmpty()) return;
    const QString supplier = suppliers[pick % suppliers.size()];
    documents::RetainedHeader h;
    h.type_position = 3;
    h.partner_name = supplier.section('|', 1);
    h.partner_number = supplier.section('|', 0, 0);
    h.warehouse_name = row.section('|', 1);
    h.warehouse_code = row.section('|', 0, 0);
    keep_document(shop, QStringLiteral("cgk/lszdt.edb"), h, QStringLiteral("CD"), pick);
  }
  void show(std::ostream& os) const override {
    os << (keep ? "保留采购订单 " : post ? "保留单据过账 " : "删除保留单据 ") << pick;
  }
};

accounting::SettingsRights settings_rights() {
  accounting::SettingsRights rights;
  rights.may_change_settings = 1;
  rights.mode_flag = 1;
  return rights;
}

QStringList chart(const Shop& shop) {
  return tessaro_test::sqlite_rows(shop.path("hsk/zzkm.edb"), "SELECT 总账科目 FROM data ORDER BY rowid");
}

// A first-level subject of the shop's own added, renamed or deleted on the
// subjects page; a name the chart holds already (blanks around or not) must be
// refused.
struct ChangeSubject : Command {
  int what = 0;  // 0 add, 1 rename, 2 delete
  QString name;
  int pick = 0;
  explicit ChangeSubject(const Model& m) {
    what = *any_in(0, 3);
    pick = *any_in(0, 8);
    name = QStringLiteral("自设科目") + QString::number(m.serial);
    const int way = *any_in(0, 4);
    if (way == 1) name = QStringLiteral("营业费用");
    if (way == 2) name = QStringLiteral(" 现金 ");
    if (way == 3) name = QStringLiteral("自设科目0");
  }
  void apply(Model& m) const override { ++m.serial; }
  void run(const Model&, Shop& shop) const override {
    accounting::set_accounting_session(shop.session);
    const QStringList before_chart = chart(shop);
    QStringList own;
    for (const QString& n : before_chart)
      if (n.startsWith(QStringLiteral("自设科目"))) own << n;
    const auto before = folder_bytes(shop);
    accounting::SubjectOutcome out;
    QString target;
    if (what == 0) {
      out = accounting::add_first_level_subject(settings_rights(), {name, QStringLiteral("zs"), true, false});
    } else {
      if (own.isEmpty()) return;
      target = own[pick % own.size()];
      out = what == 1 ? accounting::change_first_level_subject(settings_rights(), target,
                                                               {name, QStringLiteral("zs"), true, false})
                      : accounting::delete_first_level_subject(settings_rights(), target);
    }
    RC_LOG() << what << " " << s(target) << " → " << s(name) << ": " << (out.notice ? s(out.notice->text) : "") << "\n";
    QStringList others = before_chart;
    others.removeAll(target);
    const bool collides = what != 2 && !core::name_refusal(RecordKind::kFirstLevelSubject, name, others,
                                                           QStringLiteral("科目名称"))
                                            .isEmpty();
    if (collides) RC_ASSERT_FALSE(out.done);
    if (!out.done) RC_ASSERT(folder_bytes(shop) == before);
    check_references(shop);
  }
  void show(std::ostream& os) const override {
    const char* const names[] = {"新增科目", "科目改名", "删除科目"};
    os << names[what] << " " << pick << " “" << s(name) << "”";
  }
};

// A manual voucher: cash against the sales income, or a bank account (a detail of
// 银行存款) paying a supplier (his sub-account of 应付账款), each picked from the
// lists the voucher window shows. A subject or a detail the chart no longer holds
// (an import took it) leaves the step with nothing to do.
struct Voucher : Command {
  int64_t cents = 0;
  bool payment = false;
  int bank = 0;
  int supplier = 0;
  Voucher() {
    cents = *any_in<int64_t>(1, 1000000);
    payment = *rc::gen::arbitrary<bool>();
    bank = *any_in(0, 16);
    supplier = *any_in(0, 16);
  }
  static int item(const accounting::VoucherEditorState& st, const QString& name) {
    return static_cast<int>(st.list.items.indexOf(name));
  }
  static bool pick(accounting::VoucherEditorState& st, int line, const QString& subject) {
    accounting::voucher_cell_action(st, line, accounting::kColLedger);
    if (!accounting::follow_box_enter(st, line)) return false;
    const int i = item(st, subject);
    return i >= 0 && accounting::pick_subject(st, line, accounting::kColLedger, i, nullptr);
  }
  // The `which`-th detail the line's detail list offers (its hints pass over).
  static QString pick_detail(accounting::VoucherEditorState& st, int line, int which) {
    if (accounting::voucher_cell_action(st, line, accounting::kColDetail) != accounting::CellAction::kDetailList)
      return {};
    const int n = static_cast<int>(st.list.items.size());
    for (int k = 0; k < n; ++k) {
      const int i = (which + k) % n;
      const QString name = st.list.items[i];
      if (accounting::pick_subject(st, line, accounting::kColDetail, i, nullptr)) return name;
    }
    return {};
  }
  void run(const Model&, Shop& shop) const override {
    const QString debit_subject = payment ? QStringLiteral("银行存款") : QStringLiteral("现金");
    const QString credit_subject = payment ? QStringLiteral("应付账款") : QStringLiteral("营业收入");
    const QStringList held = chart(shop);
    if (!held.contains(debit_subject) || !held.contains(credit_subject)) return;
    accounting::VoucherEditorState st;
    accounting::open_voucher_editor(st, shop.books, kClerk, kToday);
    RC_ASSERT(accounting::new_voucher(st, kToday).isEmpty());
    const QString amount = QString::number(static_cast<double>(cents) / 100.0, 'f', 2);
    const int debit = accounting::insert_voucher_line(st);
    RC_ASSERT(pick(st, debit, debit_subject));
    QString details;
    if (payment) {
      details = pick_detail(st, debit, bank);
      if (details.isEmpty()) return;
    }
    accounting::enter_voucher_cell(st, debit, accounting::kColDebit, amount);
    const int credit = accounting::insert_voucher_line(st);
    RC_ASSERT(pick(st, credit, credit_subject));
    if (payment) {
      const QString paid = pick_detail(st, credit, supplier);
      if (paid.isEmpty()) return;
      details += "/" + paid;
    }
    accounting::enter_voucher_cell(st, credit, accounting::kColCredit, amount);
    const accounting::SaveOutcome out = accounting::save_voucher(st);
    QStringList texts;
    for (const auto& msg : out.messages) texts << msg.text;
    RC_LOG() << "voucher " << s(details) << ": " << s(texts.join(" / ")) << "\n";
    RC_ASSERT(out.saved);
    check_references(shop);
  }
  void show(std::ostream& os) const override {
    if (payment)
      os << "凭证 银行存款/应付账款 " << bank << "/" << supplier << " " << cents;
    else
      os << "凭证 现金/营业收入 " << cents;
  }
};

// The sample's wage structure saved for a month (August, whose sheet the sample
// ships, most often) with one amount per member.
struct SaveWages : Command {
  int64_t cents = 0;
  int month = 8;
  SaveWages() {
    cents = *any_in<int64_t>(1, 800000);
    month = *rc::gen::weightedOneOf<int>({{2, rc::gen::just(8)}, {1, any_in(1, 13)}});
  }
  void run(const Model&, Shop& shop) const override {
    const QList<wages::WageStructure> structures = wages::list_wage_structures(shop.wages);
    // The data initialisation leaves none.
    if (structures.isEmpty()) return;
    const wages::WageStructure structure = structures.front();
    wages::WageSheet sheet = wages::build_sheet_layout(wages::structure_items(shop.wages, structure.name),
                                                       wages::structure_members(shop.wages, structure.name));
    for (int r = wages::kSheetHeaderRows; r < sheet.total_row(); ++r)
      sheet.set_text(r, 1, QString::number(static_cast<double>(cents) / 100.0, 'f', 2));
    const wages::WageMonth shown{structure, QString::number(kYear), QString::number(month), kClerk};
    const auto write = [](const wages::WageSheet&, const QString& path) {
      QFile f(path);
      return f.open(QIODevice::WriteOnly) && f.write("sheet") == 5;
    };
    const wages::WageOutcome out = wages::save_wage_month(shop.wages, shown, sheet, write, kToday);
    RC_LOG() << "wages " << month << ": " << s(out.message) << "\n";
    RC_ASSERT(out.done);
    check_references(shop);
  }
  void show(std::ostream& os) const override { os << "工资保存 " << month << "月 " << cents; }
};

struct CarryForward : Command {
  int month = 8;
  CarryForward() { month = *any_in(1, 13); }
  void run(const Model&, Shop& shop) const override {
    const accounting::CarryForwardOutcome out =
        accounting::carry_forward_balances(shop.books, accounting::CarryForwardPeriod{kYear, month});
    RC_ASSERT(out.done);
    check_references(shop);
  }
  void show(std::ostream& os) const override { os << "余额结转 " << kYear << "年" << month << "月"; }
};

void check_change(const Shop& shop, const QMap<QString, QByteArray>& before, bool done, bool must_refuse,
                  const std::string& step);

// Another unit's chart imported: the current chart with a subject of its own
// added (taken whole), a table of another layout as its zzkm.edb (refused,
// nothing written), or the current chart with a first-level subject or a detail
// left out: refused while anything still names what it would drop, taken whole
// otherwise.
struct ImportChart : Command {
  int way = 0;  // 0 a subject added, 1 another layout, 2 a subject left out, 3 a detail left out
  int pick = 0;
  explicit ImportChart(const Model&) {
    way = *rc::gen::weightedElement<int>({{1, 0}, {1, 1}, {2, 2}, {2, 3}});
    pick = *any_in(0, 40);
  }
  void apply(Model& m) const override { ++m.serial; }
  void run(const Model& m, Shop& shop) const override {
    accounting::set_accounting_session(shop.session);
    platform::db::close_all_tables();
    const QString units = shop.path("vmd/hsdw.edb");
    if (!QFileInfo::exists(units)) {
      RC_ASSERT(platform::db::create_table(units,
                                           {{QStringLiteral("单位名称"), platform::db::FieldType::kText, 40},
                                            {QStringLiteral("单位代码"), platform::db::FieldType::kText, 10}},
                                           shop.password));
      platform::db::Table t(units, shop.password);
      RC_ASSERT(t.append({QStringLiteral("分店"), QStringLiteral("02")}));
    }
    const QString folder = shop.path("hsk/02");
    QDir().mkpath(folder);
    for (const QString& name : {QStringLiteral("zzkm.edb"), QStringLiteral("slkm.edb")}) {
      std::ignore = platform::db::table_file_delete(folder + "/" + name);
      RC_ASSERT(platform::db::table_file_copy(shop.path("hsk/" + name), folder + "/" + name));
    }
    // What the imported chart leaves out: a subject, or a detail under its subject.
    QString dropped;
    QString dropped_scope;
    if (way == 1) {
      std::ignore = platform::db::table_file_delete(folder + "/zzkm.edb");
      RC_ASSERT(platform::db::create_table(folder + "/zzkm.edb",
                                           {{QStringLiteral("单位编号"), platform::db::FieldType::kText, 10},
                                            {QStringLiteral("单位名称"), platform::db::FieldType::kText, 40}},
                                           shop.password));
    } else if (way == 0) {
      platform::db::Table t(folder + "/zzkm.edb", shop.password);
      RC_ASSERT(t.append({QStringLiteral("导入科目") + QString::number(m.serial), QStringLiteral("真"),
                          QStringLiteral("dr")}));
    } else {
      platform::db::Table t(folder + (way == 2 ? "/zzkm.edb" : "/slkm.edb"), shop.password);
      if (t.count() == 0) return;
      RC_ASSERT(t.first());
      for (int k = 0; k < pick % t.count(); ++k) RC_ASSERT(t.next());
      dropped = t.text(way == 2 ? QStringLiteral("总账科目") : core::detail_subject_field::kDetail);
      if (way == 3) dropped_scope = t.text(QStringLiteral("总账科目"));
      RC_ASSERT(t.remove());
    }
    platform::db::close_all_tables();
    const auto before = folder_bytes(shop);
    const accounting::ImportOutcome out =
        accounting::import_accounting_settings(accounting::kImportSubjects, QStringLiteral("02"));
    RC_LOG() << "import " << way << " " << s(dropped_scope) << " " << s(dropped) << ": " << s(out.notice.text) << "\n";
    bool must_refuse = way == 1;
    if (way == 2)
      must_refuse = !core::holders_naming(RecordKind::kFirstLevelSubject, {.name = dropped}, passwords(shop)).isEmpty();
    // A detail something names is refused, or, a partner's sub-account, kept.
    if (way == 3 && !core::holders_naming(RecordKind::kDetailSubject, {{}, dropped, dropped_scope}, passwords(shop))
                         .isEmpty())
      must_refuse = !core::stored_names(RecordKind::kDetailSubject, shop.password, dropped_scope).contains(dropped);
    if (way == 0) RC_ASSERT(out.done);
    check_change(shop, before, out.done, must_refuse, "chart import " + std::to_string(way));
    // The other unit's chart of another layout was only the source offered to the
    // import: left in its folder it would go into later backups, whose restore then
    // refuses it (rightly) after a later step put a sound chart there.
    if (way == 1) {
      platform::db::close_all_tables();
      RC_ASSERT(platform::db::table_file_delete(folder + "/zzkm.edb"));
      RC_ASSERT(platform::db::table_file_copy(shop.path("hsk/zzkm.edb"), folder + "/zzkm.edb"));
    }
  }
  void show(std::ostream& os) const override {
    const char* const names[] = {"导入科目表", "导入别的表格", "导入少一科目的科目表", "导入少一明细的科目表"};
    os << names[way] << " " << pick;
  }
};

// ---- the records of the goods and the partners -----------------------------------

// A new name for a record: a fresh one, a sibling's (as stored, or with blanks
// around), or a fresh one holding a separator of the documents' texts.
struct NameChoice {
  int way = 0;
  int pick = 0;
  NameChoice() {
    way = *rc::gen::weightedElement<int>({{3, 0}, {2, 1}, {1, 2}, {1, 3}, {1, 4}});
    pick = *any_in(0, 16);
  }
  QString name(const QString& fresh, const QStringList& siblings) const {
    if ((way == 1 || way == 2) && !siblings.isEmpty()) {
      const QString sibling = siblings[pick % siblings.size()].trimmed();
      return way == 1 ? sibling : QStringLiteral(" ") + sibling + QStringLiteral(" ");
    }
    if (way == 3) return fresh + QStringLiteral("$");
    if (way == 4) return fresh + QStringLiteral("￥");
    return fresh;
  }
};

// What every change of a record must keep: a name the map refuses (a sibling's,
// a separator of a text it is stored in) is refused, a refused change wrote
// nothing, and afterwards every reference resolves.
// How often each kind of step went through and was refused, printed after the run:
// a step that is always refused tries nothing.
std::map<std::string, std::pair<int, int>>& tally() {
  static std::map<std::string, std::pair<int, int>> counts;
  return counts;
}

void check_change(const Shop& shop, const QMap<QString, QByteArray>& before, bool done, bool must_refuse,
                  const std::string& step) {
  (done ? tally()[step].first : tally()[step].second) += 1;
  if (must_refuse) RC_ASSERT_FALSE(done);
  if (!done) RC_ASSERT(folder_bytes(shop) == before);
  check_references(shop);
}

goods::ClassTables class_tables_of(const Shop& shop) {
  goods::ClassTables t;
  t.goods = shop.path("spk/spkc.edb");
  t.classes = shop.path("spk/spxl.edb");
  t.units = shop.path("spk/flsz.edb");
  t.size_classes = shop.path("spk/cmfl.edb");
  t.sizes = shop.path("spk/spcm.edb");
  t.colour_classes = shop.path("spk/ysfl.edb");
  t.colours = shop.path("spk/spys.edb");
  t.rates = shop.path("tck/tcb.edb");
  t.password = shop.password;
  t.industry = 1;
  return t;
}

// The titles of the children of `parent` (-1: the top level) but `except`.
QStringList child_titles(const QList<goods::ClassItem>& items, int parent, int except) {
  QStringList titles;
  for (int j = 0; j < items.size(); ++j) {
    if (j != except && goods::parent_of(items, j) == parent) titles << items[j].text;
  }
  return titles;
}

// A class tree written as its window writes it: the tree and what `carry` writes
// into the other tables in one change over the tree as read.
// With `note_codes` (the goods class window), the codes the save frees or moves
// are noted as that window notes them, for the windows that chose a class by code.
bool write_tree(const QString& class_table, const QStringList& other_tables, const QString& password,
                const QList<goods::ClassItem>& items, const QStringList* codes,
                const std::function<bool()>& carry, bool note_codes = false) {
  QStringList files{class_table};
  for (const QString& t : other_tables) {
    if (platform::db::table_file_exists(t)) files << t;
  }
  platform::db::LoadedCounts loaded(QStringList{class_table});
  loaded.rely_on_rows(class_table, password);
  QStringList written = codes ? *codes : QStringList();
  QString why;
  QHash<QString, QString> paths_before;
  const goods::TreeChangeOutcome out = goods::write_tree_change(
      files, &loaded, QStringLiteral("changed elsewhere"),
      [&](QString* failure) {
        if (note_codes) paths_before = goods::class_paths_by_code(class_table, password);
        return (!carry || carry()) &&
               goods::write_tree_table(class_table, password, items, codes ? &written : nullptr, failure);
      },
      &why);
  RC_LOG() << "tree: " << s(why) << "\n";
  if (note_codes && out == goods::TreeChangeOutcome::kWritten) {
    QHash<QString, QString> paths_after;
    for (int i = 0; i < written.size() && i < items.size(); ++i)
      if (!paths_after.contains(written[i]))
        paths_after.insert(written[i], goods::class_path_at(items, i, goods::kGoodsPathSeparator));
    goods::note_class_changes(paths_before, paths_after);
  }
  return out == goods::TreeChangeOutcome::kWritten;
}

QList<goods::ClassItem> without_subtree(QList<goods::ClassItem> items, int index,
                                        QStringList* codes = nullptr) {
  const int end = goods::subtree_end(items, index);
  items.remove(index, end - index);
  if (codes) codes->remove(index, std::min<int>(end - index, static_cast<int>(codes->size()) - index));
  return items;
}

// A goods class renamed, deleted or given a sub-class in the goods class window:
// the window's checks, then the tree and the goods (and their commission rates)
// in one change — a rename carries the class path, a delete lifts the goods of
// the class and its sub-classes to the parent (at the top level they go with it),
// a new sub-class takes the goods filed in its parent.
// The class paths goods and kept lines are filed under, each once.
QStringList filed_class_paths(const Shop& shop) {
  QStringList paths = tessaro_test::sqlite_rows(shop.path("spk/spkc.edb"), "SELECT 分类 FROM data");
  for (const char* kept : {"xsk/lszdt.edb", "cgk/lszdt.edb"}) {
    if (!QFileInfo::exists(shop.path(kept))) continue;
    for (const QString& text : tessaro_test::sqlite_rows(shop.path(kept), "SELECT 内容 FROM data"))
      for (const QStringList& line : documents::split_lines_text(text)) paths << line.value(10);
  }
  paths.removeDuplicates();
  return paths;
}

struct ChangeGoodsClass : Command {
  int what = 0;  // 0 rename, 1 delete, 2 add a sub-class, 3 move right (under the class above)
  int pick = 0;
  NameChoice choice;
  explicit ChangeGoodsClass(const Model&) {
    what = *rc::gen::weightedElement<int>({{3, 0}, {2, 1}, {1, 2}, {2, 3}});
    pick = *any_in(0, 40);
  }
  void apply(Model& m) const override { ++m.serial; }
  void run(const Model& m, Shop& shop) const override {
    const goods::ClassTables t = class_tables_of(shop);
    QStringList codes;
    const QList<goods::ClassItem> items = goods::read_class_items(t.classes, t.password, &codes);
    if (items.isEmpty()) return;
    const int i = pick % static_cast<int>(items.size());
    const int parent = what == 2 ? i : goods::parent_of(items, i);
    const QString path = goods::class_path_at(items, i, goods::kGoodsPathSeparator);
    const QString parent_path =
        goods::class_path_at(items, goods::parent_of(items, i), goods::kGoodsPathSeparator);
    const QStringList siblings = child_titles(items, parent, what == 0 ? i : -1);
    const QString name = choice.name(QStringLiteral("类") + QString::number(m.serial), siblings);
    const auto before = folder_bytes(shop);
    QString refusal;
    QString moved_under;
    bool done = false;
    if (what == 0 || what == 2) {
      if (!goods::is_valid_axis_name(name)) refusal = QStringLiteral("invalid");
      if (refusal.isEmpty()) refusal = core::tree_title_refusal(name);
      if (refusal.isEmpty()) refusal = core::document_separator_refusal(name, goods::kClassNameCaption);
      if (refusal.isEmpty() && goods::sibling_named(items, parent, name, what == 0 ? i : -1))
        refusal = goods::duplicate_class_name_message(name);
    }
    if (refusal.isEmpty()) {
      QList<goods::ClassItem> after = items;
      QStringList after_codes = codes;
      std::function<bool()> carry;
      if (what == 0) {
        after[i].text = name;
        const QString new_path = goods::class_path_at(after, i, goods::kGoodsPathSeparator);
        carry = [&t, path, new_path] { return goods::carry_class_path(t, path, new_path); };
      } else if (what == 1) {
        after = without_subtree(items, i, &after_codes);
        if (goods::goods_exist_under(t.goods, t.password, path)) {
          if (goods::parent_of(items, i) < 0) {
            refusal = goods::goods_delete_refusal(t, path);
            carry = [&t, path] { return goods::delete_class_goods(t, path); };
          } else {
            carry = [&t, path, parent_path] { return goods::lift_class_goods(t, path, parent_path); };
          }
        }
      } else if (what == 2) {
        const int at = goods::subtree_end(items, i);
        after.insert(at, goods::ClassItem{name, 0, 0, 0, items[i].depth + 1});
        QList<goods::ClassItem> comparison;
        for (int j = 0; j < items.size(); ++j)
          comparison << goods::ClassItem{codes.value(j), 0, 0, 0, items[j].depth};
        comparison.insert(at, goods::ClassItem{QStringLiteral("新"), 0, 0, 0, items[i].depth + 1});
        after_codes = goods::class_codes_to_save(after, comparison);
        carry = [&t, path, name] { return goods::carry_into_child(t, path, name); };
      } else if (what == 3) {
        // As the class window moves it: refused while the class above files goods or
        // kept lines itself, each class taking its code along.
        refusal = goods::move_under_goods_refusal(t, items, i, goods::MoveDirection::kRight);
        const std::optional<int> moved =
            refusal.isEmpty() ? goods::move_class(&after, i, goods::MoveDirection::kRight) : std::nullopt;
        if (refusal.isEmpty() && !moved) refusal = QStringLiteral("nowhere to move");
        if (refusal.isEmpty() && goods::sibling_named(after, goods::parent_of(after, *moved), after[*moved].text, *moved))
          refusal = goods::duplicate_class_name_message(after[*moved].text);
        if (refusal.isEmpty()) {
          QList<goods::ClassItem> comparison;
          for (int j = 0; j < items.size(); ++j)
            comparison << goods::ClassItem{codes.value(j), 0, 0, 0, items[j].depth};
          after_codes = goods::class_codes_to_save(
              after, goods::move_class_codes(items, comparison, i, goods::MoveDirection::kRight));
          const QString new_path = goods::class_path_at(after, *moved, goods::kGoodsPathSeparator);
          carry = [&t, path, new_path] { return goods::carry_class_path(t, path, new_path); };
          // A leaf until now: what it filed itself would stand beside its first sub-class.
          const int under = goods::parent_of(after, *moved);
          if (child_titles(after, under, -1).size() == 1)
            moved_under = goods::class_path_at(after, under, goods::kGoodsPathSeparator);
        }
      }
      if (refusal.isEmpty())
        done = write_tree(t.classes, {t.goods, t.rates}, t.password, after, &after_codes, carry, true);
    }
    // The leaf it went under holds a sub-class now: nothing may be filed in it
    // itself, where no goods list shows it.
    if (done && !moved_under.isEmpty()) RC_ASSERT(!filed_class_paths(shop).contains(moved_under));
    RC_LOG() << "goods class " << what << " " << s(path) << " → " << s(name) << ": " << s(refusal) << "\n";
    const bool map_refuses =
        (what == 0 || what == 2) &&
        !core::name_refusal(RecordKind::kGoodsClass, name, siblings, goods::kClassNameCaption).isEmpty();
    check_change(shop, before, done, map_refuses, "goods class " + std::to_string(what));
  }
  void show(std::ostream& os) const override {
    const char* const names[] = {"商品分类改名", "删除商品分类", "添加商品下级分类", "商品分类右移"};
    os << names[what] << " " << pick << " way " << choice.way << "/" << choice.pick;
  }
};

// The size or colour class window: a class renamed (its sizes or colours, and for
// sizes the goods' 小分类, carried in the same change) or deleted (refused while
// it owns names or anything of the map names it).
template <RecordKind kKind>
struct ChangeAxisClass : Command {
  bool rename = true;
  int pick = 0;
  NameChoice choice;
  explicit ChangeAxisClass(const Model&) {
    rename = *rc::gen::weightedElement<bool>({{2, true}, {1, false}});
    pick = *any_in(0, 40);
  }
  void apply(Model& m) const override { ++m.serial; }
  void run(const Model& m, Shop& shop) const override {
    const goods::ClassTables t = class_tables_of(shop);
    const bool sizes = kKind == RecordKind::kSizeClass;
    const QString class_table = sizes ? t.size_classes : t.colour_classes;
    const QString entry_table = sizes ? t.sizes : t.colours;
    const QList<goods::ClassItem> items = goods::read_class_items(class_table, t.password);
    if (items.isEmpty()) return;
    const int i = pick % static_cast<int>(items.size());
    const QString path = goods::class_path_at(items, i, goods::kAxisPathSeparator);
    const QStringList siblings = child_titles(items, goods::parent_of(items, i), i);
    const QString name = choice.name(
        (sizes ? QStringLiteral("码类") : QStringLiteral("色类")) + QString::number(m.serial), siblings);
    const auto before = folder_bytes(shop);
    QString refusal;
    bool done = false;
    QList<goods::ClassItem> after = items;
    std::function<bool()> carry;
    if (rename) {
      if (!goods::is_valid_axis_name(name)) refusal = QStringLiteral("invalid");
      if (refusal.isEmpty()) refusal = core::document_separator_refusal(name, goods::kClassNameCaption);
      if (refusal.isEmpty() && (name.contains(u'=') || name.trimmed().startsWith(u'[')))
        refusal = QStringLiteral("=");
      if (refusal.isEmpty()) refusal = core::tree_title_refusal(name);
      if (refusal.isEmpty()) {
        QList<goods::ClassItem> trimmed = items;
        for (goods::ClassItem& item : trimmed) item.text = item.text.trimmed();
        if (goods::sibling_named(trimmed, goods::parent_of(items, i), name.trimmed(), i))
          refusal = goods::duplicate_class_name_message(name);
      }
      after[i].text = name;
      const QString new_path = goods::class_path_at(after, i, goods::kAxisPathSeparator);
      carry = [&t, entry_table, path, new_path] {
        return goods::move_entry_paths(entry_table, t.password, path, new_path) &&
               (!sizes || goods::move_goods_size_class(t.goods, t.password, path, new_path));
      };
    } else {
      if (goods::class_tree_owns_entries(entry_table, t.password, path))
        refusal = goods::kClassOwnsEntriesMessage;
      if (refusal.isEmpty()) refusal = core::delete_refusal(kKind, {.name = path}, passwords(shop));
      after = without_subtree(items, i);
    }
    if (refusal.isEmpty())
      done = write_tree(class_table, {entry_table, t.goods}, t.password, after, nullptr, carry);
    RC_LOG() << (sizes ? "size" : "colour") << " class " << rename << " " << s(path) << " → " << s(name)
             << ": " << s(refusal) << "\n";
    bool must_refuse = false;
    if (rename)
      must_refuse = !core::name_refusal(kKind, name, siblings, goods::kClassNameCaption).isEmpty();
    else
      must_refuse = !core::holders_naming(kKind, {.name = path}, passwords(shop)).isEmpty();
    check_change(shop, before, done, must_refuse,
                 std::string(sizes ? "size class " : "colour class ") + (rename ? "rename" : "delete"));
  }
  void show(std::ostream& os) const override {
    os << (kKind == RecordKind::kSizeClass ? "尺码分类" : "颜色分类") << (rename ? "改名 " : "删除 ") << pick
       << " way " << choice.way << "/" << choice.pick;
  }
};

// A size or colour added, renamed or deleted under its class in the class window.
template <RecordKind kKind>
struct ChangeAxisName : Command {
  int what = 0;  // 0 rename, 1 delete, 2 add
  int pick = 0;
  int which = 0;
  NameChoice choice;
  explicit ChangeAxisName(const Model&) {
    what = *rc::gen::weightedElement<int>({{3, 0}, {2, 1}, {1, 2}});
    pick = *any_in(0, 40);
    which = *any_in(0, 40);
  }
  void apply(Model& m) const override { ++m.serial; }
  void run(const Model& m, Shop& shop) const override {
    const goods::ClassTables t = class_tables_of(shop);
    const bool sizes = kKind == RecordKind::kSize;
    const QString table = sizes ? t.sizes : t.colours;
    QStringList paths = tessaro_test::sqlite_rows(table, "SELECT DISTINCT 一 FROM data ORDER BY 一");
    if (paths.isEmpty()) return;
    const QString path = paths[pick % paths.size()];
    const QStringList stored = goods::list_class_entries(table, t.password, path);
    if (stored.isEmpty() && what != 2) return;
    const QString old = what == 2 ? QString() : stored[which % stored.size()];
    QStringList others = stored;
    others.removeOne(old);
    const QString name = choice.name(
        (sizes ? QStringLiteral("码") : QStringLiteral("色")) + QString::number(m.serial), others);
    const auto before = folder_bytes(shop);
    QString refusal;
    bool done = false;
    if (what == 2) {
      refusal = goods::check_add_entry(true, false, name, false).message;
    } else if (what == 0) {
      if (!goods::is_valid_axis_name(name)) refusal = QStringLiteral("invalid");
      if (refusal.isEmpty()) refusal = core::document_separator_refusal(name, goods::kEntryBoxCaption);
    }
    if (what != 1 && refusal.isEmpty() && goods::entry_named(stored, name, old))
      refusal = goods::duplicate_entry_message(name);
    // The window's check: a name only this class lists, which a kept document
    // holds as the goods' matrix gave it, is neither renamed nor deleted.
    if (what != 2 && refusal.isEmpty())
      refusal = goods::entry_still_named_refusal(kKind, old, path, passwords(shop), what == 0);
    if (refusal.isEmpty()) {
      if (what == 0) done = goods::rename_entry(table, t.password, path, old, name);
      if (what == 1) done = goods::delete_entries(table, t.password, path, old);
      if (what == 2) done = goods::append_entry(table, t.password, path, name);
    }
    RC_LOG() << (sizes ? "size " : "colour ") << what << " " << s(path) << " " << s(old) << " → " << s(name)
             << ": " << s(refusal) << "\n";
    const bool must_refuse =
        what != 1 && !core::name_refusal(kKind, name, others, goods::kEntryBoxCaption).isEmpty();
    check_change(shop, before, done, must_refuse,
                 std::string(sizes ? "size " : "colour ") + std::to_string(what));
  }
  void show(std::ostream& os) const override {
    const char* const names[] = {"改名 ", "删除 ", "添加 "};
    os << (kKind == RecordKind::kSize ? "尺码" : "颜色") << names[what] << pick << "/" << which << " way "
       << choice.way << "/" << choice.pick;
  }
};

// The goods class window's 恢复默认 (the default classes and sizes, the goods gone
// with their classes in the same change) and 清空重填 (no class, no goods), the
// size class window's 恢复默认参数 (refused while a goods or a size would be left
// under a class the default set lacks) and its import of the goods classes as
// size classes (refused the same way).
struct ResetClasses : Command {
  int what = 0;  // 0 goods window restore, 1 clear and refill, 2 size window restore, 3 size class import
  ResetClasses() { what = *any_in(0, 4); }
  void run(const Model&, Shop& shop) const override {
    const goods::ClassTables t = class_tables_of(shop);
    goods::set_warehouse_session(shop.session);
    goods::load_default_templates(t.industry);
    const auto before = folder_bytes(shop);
    QString refusal;
    bool done = false;
    platform::ui::DialogScript answers;
    answers.press(platform::ui::MessageAnswer::kOk);
    const goods::DefaultClassTables defaults{t.classes, t.size_classes, t.sizes, t.password};
    // The goods class window's restore and 清空重填 take every goods along: refused
    // while a kept document names one.
    if (what <= 1) refusal = goods::goods_delete_refusal(t);
    if (what == 0 && refusal.isEmpty()) {
      done = goods::restore_default_classes(defaults, {}, {}, {t.goods, t.rates},
                                            [&t] { return goods::delete_all_goods(t); });
    } else if (what == 1 && refusal.isEmpty()) {
      done = write_tree(t.classes, {t.goods, t.rates}, t.password, {}, nullptr,
                        [&t] { return goods::delete_all_goods(t); });
    } else if (what == 2) {
      const goods::DefaultTemplates& images = goods::warehouse.default_templates;
      refusal = goods::classes_in_use_refusal(images.classes, t.goods, t.rates, t.password);
      if (refusal.isEmpty()) {
        QList<goods::ClassItem> size_classes;
        for (const QVariantList& row : images.size_classes.rows)
          size_classes << goods::ClassItem{row.value(0).toString(), 0, 0, 0, row.value(5).toInt()};
        refusal = goods::size_classes_in_use_refusal(
            goods::class_paths(size_classes, goods::kAxisPathSeparator), QString(), t.goods, t.password);
      }
      if (refusal.isEmpty()) done = goods::restore_default_classes(defaults, {}, {});
    } else if (what == 3) {
      const QStringList imported =
          goods::class_paths(goods::read_class_items(t.classes, t.password), goods::kAxisPathSeparator);
      refusal = goods::size_classes_in_use_refusal(imported, t.sizes, t.goods, t.password);
      if (refusal.isEmpty())
        done = goods::import_goods_classes_as_size_classes(t.size_classes, t.classes, t.password, &refusal);
    }
    RC_LOG() << "reset " << what << ": " << s(refusal) << " / " << s(answers.shown_texts().join("/")) << "\n";
    goods::warehouse.reset();
    check_change(shop, before, done, false, "reset " + std::to_string(what));
  }
  void show(std::ostream& os) const override {
    const char* const names[] = {"商品分类恢复默认", "商品分类清空重填", "尺码分类恢复默认参数",
                                 "导入商品分类为尺码分类"};
    os << names[what];
  }
};

// A supplier class renamed (its suppliers carried along) or deleted (refused
// while suppliers stand under it) and the tree saved.
struct ChangeSupplierClass : Command {
  bool rename = true;
  int pick = 0;
  NameChoice choice;
  explicit ChangeSupplierClass(const Model&) {
    rename = *rc::gen::weightedElement<bool>({{2, true}, {1, false}});
    pick = *any_in(0, 40);
  }
  void apply(Model& m) const override { ++m.serial; }
  void run(const Model& m, Shop& shop) const override {
    const QString class_table = shop.path("gyk/gyfl.edb");
    const QString supplier_table = shop.path("gyk/gysz.edb");
    QList<goods::ClassItem> items = goods::read_class_items(class_table, shop.password);
    if (items.isEmpty()) return;
    for (int j = 0; j < items.size(); ++j) items[j].value = j + 1;
    const QStringList stored = partners::stored_class_paths(items);
    const int i = pick % static_cast<int>(items.size());
    const QString path = goods::class_path_at(items, i, goods::kGoodsPathSeparator);
    const QStringList siblings = child_titles(items, goods::parent_of(items, i), i);
    const QString name = choice.name(QStringLiteral("供类") + QString::number(m.serial), siblings);
    const auto before = folder_bytes(shop);
    QString refusal;
    bool done = false;
    QList<goods::ClassItem> after = items;
    if (rename) {
      refusal = core::tree_title_refusal(name);
      if (refusal.isEmpty()) refusal = partners::sibling_title_refusal(items, i, name);
      after[i].text = name;
    } else {
      QString error;
      if (partners::suppliers_under_classes(supplier_table, shop.password, {path}, &error) ||
          !error.isEmpty())
        refusal = partners::kClassHasSuppliersMessage + error;
      after = without_subtree(items, i);
    }
    if (refusal.isEmpty()) {
      platform::db::LoadedCounts loaded(QStringList{class_table});
      loaded.rely_on_rows(class_table, shop.password);
      done = partners::save_supplier_classes(class_table, supplier_table, shop.password, after,
                                             partners::class_moves(after, stored), &refusal, &loaded);
    }
    RC_LOG() << "supplier class " << rename << " " << s(path) << " → " << s(name) << ": " << s(refusal)
             << "\n";
    bool must_refuse = false;
    if (rename)
      must_refuse =
          !core::name_refusal(RecordKind::kSupplierClass, name, siblings, QStringLiteral("分类名称"))
               .isEmpty();
    else
      must_refuse =
          !core::holders_naming(RecordKind::kSupplierClass, {.name = path}, passwords(shop)).isEmpty();
    check_change(shop, before, done, must_refuse,
                 std::string("supplier class ") + (rename ? "rename" : "delete"));
  }
  void show(std::ostream& os) const override {
    os << (rename ? "供应商分类改名 " : "删除供应商分类 ") << pick << " way " << choice.way << "/"
       << choice.pick;
  }
};

// A class tree (goods or supplier classes) whose stored depths break the
// pre-order rule as an older program or a damaged file leaves them — a depth
// below the top, one deeper than the class before allows, one beyond any whole
// number — in a way the class window still loads as the tree it was, then a class
// of it renamed, deleted or given a sub-class. Every reader must take the depths
// as the window does: a path read otherwise carries nothing, and the goods or
// suppliers filed under the class name a path no class has any more.
struct DamagedClassDepth : Command {
  int tree = 0;  // 0 goods, 1 supplier, 2 size, 3 colour classes
  int form = 0;  // 0: below the top, 1: deeper than allowed, 2: beyond any whole number
  int pick = 0;
  ChangeGoodsClass goods_change;
  ChangeSupplierClass supplier_change;
  ChangeAxisClass<RecordKind::kSizeClass> size_change;
  ChangeAxisClass<RecordKind::kColourClass> colour_change;
  explicit DamagedClassDepth(const Model& m) : goods_change(m), supplier_change(m), size_change(m), colour_change(m) {
    // Three entries of the step list: the goods and supplier trees are drawn as
    // often as when two entries drew them alone.
    tree = *rc::gen::weightedElement<int>({{4, 0}, {2, 1}, {1, 2}, {1, 3}});
    form = *rc::gen::weightedElement<int>({{1, 0}, {3, 1}, {1, 2}});
    pick = *any_in(0, 40);
    goods_change.what = *rc::gen::element(0, 1, 2);
  }
  const Command& change() const {
    const Command* const changes[] = {&goods_change, &supplier_change, &size_change, &colour_change};
    return *changes[tree];
  }
  void apply(Model& m) const override { ++m.serial; }
  void run(const Model& m, Shop& shop) const override {
    const char* const tables[] = {"spk/spxl.edb", "gyk/gyfl.edb", "spk/cmfl.edb", "spk/ysfl.edb"};
    const RecordKind kinds[] = {RecordKind::kGoodsClass, RecordKind::kSupplierClass, RecordKind::kSizeClass,
                                RecordKind::kColourClass};
    const QString class_table = shop.path(tables[tree]);
    const RecordKind kind = kinds[tree];
    QList<core::TreeTableRow> rows;
    {
      platform::db::Table t(class_table, shop.password);
      rows = core::read_tree_table(t);
    }
    // The rows a damaged depth leaves where the window puts them: a top-level
    // class stays at the top below 1, a class one level below the class before
    // stays there however deep it is stored.
    QList<std::pair<int, double>> damage;
    int previous = 0;
    for (int i = 0; i < rows.size(); ++i) {
      const int depth = core::depth_that_fits(rows[i].depth, previous);
      if (form == 0 && depth == 1) damage.append({i, -static_cast<double>(pick % 3)});
      if (form == 1 && depth == previous + 1) damage.append({i, depth + 1.0 + pick % 3});
      if (form == 2 && depth == previous + 1) damage.append({i, 1e12});
      previous = depth;
    }
    if (damage.isEmpty()) return;
    const auto [row, stored] = damage[pick % damage.size()];
    const QStringList paths = core::stored_names(kind, shop.password);
    // Written past the table layer, which holds 层次 to what an int takes.
    platform::db::close_all_tables();
    RC_ASSERT(tessaro_test::sqlite_rows(
                  class_table, QStringLiteral("UPDATE data SET 层次 = %1 WHERE rowid = "
                                              "(SELECT rowid FROM data ORDER BY rowid LIMIT 1 OFFSET %2)")
                                   .arg(QString::number(stored, 'g', 17))
                                   .arg(row)) == QStringList());
    RC_LOG() << tables[tree] << " row " << row << " stored at depth " << stored << "\n";
    // The window shows the tree it showed, and so does every path of the map.
    RC_ASSERT(core::stored_names(kind, shop.password) == paths);
    check_references(shop);
    change().run(m, shop);
  }
  void show(std::ostream& os) const override {
    const char* const trees[] = {"商品分类", "供应商分类", "尺码分类", "颜色分类"};
    const char* const forms[] = {"顶层以上", "比上一行深两层以上", "超出整数"};
    os << "〔" << trees[tree] << "表层次损坏（" << forms[form] << "） " << pick << "；";
    change().show(os);
    os << "〕";
  }
};

// The member level window: a level renamed (its customers follow), added or
// deleted (refused while a customer holds it), the grid saved whole.
struct ChangeMemberLevel : Command {
  int what = 0;  // 0 rename, 1 delete, 2 add
  int pick = 0;
  NameChoice choice;
  explicit ChangeMemberLevel(const Model&) {
    what = *rc::gen::weightedElement<int>({{3, 0}, {2, 1}, {1, 2}});
    pick = *any_in(0, 16);
  }
  void apply(Model& m) const override { ++m.serial; }
  void run(const Model& m, Shop& shop) const override {
    const QString table = shop.path("khk/khjb.edb");
    const partners::LevelsLoad load = partners::load_levels(table, shop.password);
    RC_ASSERT(load.ok);
    if (load.rows.isEmpty()) return;
    QList<partners::LevelRow> rows = load.rows;
    QStringList loaded_names;
    for (const partners::LevelRow& r : rows) loaded_names << r.value(partners::kLevelNameColumn);
    const int i = pick % static_cast<int>(rows.size());
    const QString old = loaded_names[i];
    QStringList others = loaded_names;
    if (what == 0) others.removeAt(i);
    const QString name = choice.name(QStringLiteral("级别") + QString::number(m.serial), others);
    if (what == 0) {
      rows[i][partners::kLevelNameColumn] = name;
    } else if (what == 1) {
      rows.removeAt(i);
      loaded_names.removeAt(i);
    } else {
      partners::LevelRow row = rows[i];
      row[partners::kLevelNameColumn] = name;
      rows << row;
      loaded_names << QString();
    }
    const auto before = folder_bytes(shop);
    const partners::SaveResult out =
        partners::save_levels(table, shop.cards.customer_table, shop.password, rows, nullptr, loaded_names);
    RC_LOG() << "level " << what << " " << s(old) << " → " << s(name) << ": " << s(out.error) << "\n";
    bool must_refuse = false;
    if (what == 1)
      must_refuse =
          !core::holders_naming(RecordKind::kMemberLevel, {.name = old}, passwords(shop)).isEmpty() &&
          !loaded_names.contains(old);
    else
      must_refuse =
          !core::name_refusal(RecordKind::kMemberLevel, name, others, partners::level_field::kName).isEmpty();
    check_change(shop, before, out.ok, must_refuse, "level " + std::to_string(what));
  }
  void show(std::ostream& os) const override {
    const char* const names[] = {"级别改名 ", "删除级别 ", "新增级别 "};
    os << names[what] << pick << " way " << choice.way << "/" << choice.pick;
  }
};

// A sales area renamed (its customers and kept sales documents follow) or deleted
// (refused while anything names it).
struct ChangeSalesArea : Command {
  bool rename = true;
  int pick = 0;
  NameChoice choice;
  explicit ChangeSalesArea(const Model&) {
    rename = *rc::gen::weightedElement<bool>({{2, true}, {1, false}});
    pick = *any_in(0, 16);
  }
  void apply(Model& m) const override { ++m.serial; }
  void run(const Model& m, Shop& shop) const override {
    const partners::SalesAreaTables tables{shop.path("khk/fqsz.edb"), shop.cards.customer_table,
                                           shop.path("tck/tcb.edb"), shop.password};
    QList<partners::SalesArea> areas;
    QString error;
    RC_ASSERT(partners::load_areas(tables.area_table, shop.password, &areas, &error));
    if (areas.isEmpty()) return;
    const partners::SalesArea selected = areas[pick % areas.size()];
    QStringList others;
    for (const partners::SalesArea& a : areas) {
      if (a.number != selected.number) others << a.name;
    }
    const QString name = choice.name(QStringLiteral("片区") + QString::number(m.serial), others);
    const auto before = folder_bytes(shop);
    const partners::SaveResult out =
        rename ? partners::rename_area(tables, selected, name) : partners::delete_area(tables, selected);
    RC_LOG() << "area " << rename << " " << s(selected.name) << " → " << s(name) << ": " << s(out.error)
             << "\n";
    bool must_refuse = false;
    if (rename)
      must_refuse =
          !core::name_refusal(RecordKind::kSalesArea, name, others, partners::kAreaNameCaption).isEmpty();
    else
      must_refuse =
          !core::holders_naming(RecordKind::kSalesArea, {selected.number, selected.name, {}}, passwords(shop))
               .isEmpty();
    check_change(shop, before, out.ok, must_refuse, std::string("area ") + (rename ? "rename" : "delete"));
  }
  void show(std::ostream& os) const override {
    os << (rename ? "区域改名 " : "删除区域 ") << pick << " way " << choice.way << "/" << choice.pick;
  }
};

QStringList customer_rows(const Shop& shop) {
  return tessaro_test::sqlite_rows(shop.cards.customer_table, "SELECT * FROM data ORDER BY 单位编号");
}

// The partner information page's record of a partner's sub-account saved, as the
// user keeps his address and bank there: it is the unit's own, and goes with his
// sub-account when he is deleted (the owned holders' check sees one left behind).
void save_partner_information(const Shop& shop, const QString& subject, const QString& unit, int serial) {
  accounting::set_accounting_session(shop.session);
  const accounting::Notice saved = accounting::save_partner_record(
      {subject, QString::number(serial), unit, QStringLiteral("解放路") + QString::number(serial), {}, {}, {}, {},
       QStringLiteral("农行"), QStringLiteral("6228"), {}, {}});
  RC_LOG() << "partner information " << s(subject) << "/" << s(unit) << ": " << s(saved.text) << "\n";
}

// A customer renamed in the customer editor (its books and kept sales documents
// follow) or deleted from the list (refused while anything names it), perhaps
// after his partner information was saved.
struct ChangeCustomer : Command {
  bool rename = true;
  bool informed = false;
  bool carded = false;  // a card money detail with nothing booked on it, as a card spent to nothing leaves it
  int pick = 0;
  NameChoice choice;
  explicit ChangeCustomer(const Model&) {
    rename = *rc::gen::weightedElement<bool>({{2, true}, {1, false}});
    informed = *rc::gen::arbitrary<bool>();
    carded = *rc::gen::arbitrary<bool>();
    pick = *any_in(0, 40);
  }
  void apply(Model& m) const override { ++m.serial; }
  void run(const Model& m, Shop& shop) const override {
    const QStringList rows = customer_rows(shop);
    if (rows.isEmpty()) return;
    const partners::CustomerForm loaded =
        partners::customer_form_from_row(rows[pick % rows.size()].split('|'));
    QStringList others;
    for (const QString& row : rows) {
      const partners::CustomerForm f = partners::customer_form_from_row(row.split('|'));
      // A namesake's name is his own too: typed, it is no rename.
      if (f.number != loaded.number && f.name != loaded.name) others << f.name;
    }
    const QString name = choice.name(QStringLiteral("顾客") + QString::number(m.serial), others);
    const partners::CustomerTables tables{shop.cards.customer_table, shop.books.three_column_details(),
                                          shop.password};
    const QString card_money = QStringLiteral("储值金");
    const auto card_money_details = [&] {
      return tessaro_test::sqlite_rows(shop.books.three_column_details(),
                                       "SELECT 明细科目 FROM data WHERE 总账科目 = '储值金'");
    };
    if (carded && !card_money_details().contains(loaded.name)) {
      platform::db::Table details;
      RC_ASSERT(details.open(shop.books.three_column_details(), shop.password));
      RC_ASSERT(details.append({QVariant(), QVariant(), card_money, loaded.name, QVariant(), QStringLiteral("假")}));
    }
    if (informed) {
      save_partner_information(shop, QStringLiteral("应收账款"), loaded.name, m.serial);
      if (carded) save_partner_information(shop, card_money, loaded.name, m.serial);
    }
    const auto before = folder_bytes(shop);
    partners::CustomerOutcome out;
    if (rename) {
      partners::CustomerForm renamed = loaded;
      renamed.name = name;
      out = partners::modify_customer(tables, {loaded.number, loaded.name}, renamed, loaded);
    } else {
      out = partners::delete_customer(tables, {loaded.number, loaded.name});
    }
    RC_LOG() << "customer " << rename << " " << s(loaded.name) << " → " << s(name) << ": "
             << (out.messages.isEmpty() ? std::string() : s(out.messages[0].text)) << "\n";
    bool must_refuse = false;
    if (rename)
      must_refuse =
          !core::name_refusal(RecordKind::kCustomer, name, others, partners::kCustomerNameCaption).isEmpty();
    else
      must_refuse =
          !core::holders_naming(RecordKind::kCustomer, {loaded.number, loaded.name, {}}, passwords(shop))
               .isEmpty();
    check_change(shop, before, out.ok, must_refuse,
                 std::string("customer ") + (rename ? "rename" : "delete"));
    // His card money detail is his as his sub-account is: it goes with him.
    if (out.ok && !rename) RC_ASSERT_FALSE(card_money_details().contains(loaded.name));
  }
  void show(std::ostream& os) const override {
    os << (rename ? "客户改名 " : "删除客户 ") << (informed ? "有往来单位信息 " : "") << (carded ? "有储值金明细 " : "")
       << pick << " way " << choice.way << "/" << choice.pick;
  }
};

// A supplier renamed in the supplier hub (his sub-account, the books and the kept
// purchase documents follow) or deleted (refused while anything names him).
struct ChangeSupplier : Command {
  bool rename = true;
  bool held = false;  // one a kept purchase document names, where a rename or delete fails most
  bool informed = false;  // his partner information saved first
  int pick = 0;
  NameChoice choice;
  explicit ChangeSupplier(const Model&) {
    rename = *rc::gen::weightedElement<bool>({{2, true}, {1, false}});
    held = *rc::gen::arbitrary<bool>();
    informed = *rc::gen::arbitrary<bool>();
    pick = *any_in(0, 16);
  }
  void apply(Model& m) const override { ++m.serial; }
  void run(const Model& m, Shop& shop) const override {
    const partners::PartnerTables tables{shop.path("gyk/gysz.edb"), shop.books.three_column_details(),
                                         shop.password};
    const partners::SupplierRows rows = partners::read_supplier_rows(tables.partner_table, shop.password);
    RC_ASSERT(rows.ok);
    if (rows.rows.isEmpty()) return;
    QList<partners::SupplierRow> candidates;
    if (held) {
      const QStringList named =
          tessaro_test::sqlite_rows(shop.path("cgk/lszdt.edb"), "SELECT DISTINCT 单位名 FROM data");
      for (const partners::SupplierRow& r : rows.rows) {
        if (named.contains(r.cells.value(1))) candidates << r;
      }
    }
    if (candidates.isEmpty()) candidates = rows.rows;
    const partners::SupplierRow row = candidates[pick % candidates.size()];
    const partners::PartnerKey key{row.cells.value(0), row.cells.value(1)};
    QStringList others;
    for (const partners::SupplierRow& r : rows.rows) {
      // A namesake's name is his own too: typed, it is no rename.
      if (r.cells.value(0) != key.number && r.cells.value(1) != key.name) others << r.cells.value(1);
    }
    QString name = choice.name(QStringLiteral("供应商") + QString::number(m.serial), others);
    // Now and then a warehouse's name: kept transfers hold their other warehouse
    // where kept purchases hold the supplier, so no supplier may take it.
    const QStringList warehouses =
        QFileInfo::exists(shop.path("spk/cksz.edb"))
            ? tessaro_test::sqlite_rows(shop.path("spk/cksz.edb"), "SELECT TRIM(仓库名称) FROM data")
            : QStringList();
    if (rename && pick % 4 == 0 && !warehouses.isEmpty()) name = warehouses[pick % warehouses.size()];
    if (informed) save_partner_information(shop, QStringLiteral("应付账款"), key.name, m.serial);
    const auto before = folder_bytes(shop);
    partners::PartnerOutcome out;
    if (rename) {
      // The boxes as the hub fills them from the row, the name typed over.
      partners::SupplierForm shown{key.number,        key.name,          row.cells.value(2), row.cells.value(3),
                                   row.cells.value(4), row.cells.value(5), row.cells.value(7), row.class_path};
      partners::SupplierForm typed = shown;
      typed.name = name;
      out = partners::modify_supplier(tables, key, typed, std::nullopt, shown);
    } else {
      out = partners::delete_supplier(tables, key, row);
    }
    RC_LOG() << "supplier " << rename << " " << s(key.name) << " → " << s(name) << ": "
             << (out.messages.isEmpty() ? std::string() : s(out.messages[0].text)) << "\n";
    bool must_refuse = false;
    if (rename)
      must_refuse =
          !core::name_refusal(RecordKind::kSupplier, name, others, partners::supplier_field::kName).isEmpty() ||
          (name.trimmed() != key.name.trimmed() && warehouses.contains(name.trimmed()));
    else
      must_refuse = !core::holders_naming(RecordKind::kSupplier, {key.number, key.name, {}}, passwords(shop)).isEmpty();
    check_change(shop, before, out.ok, must_refuse, std::string("supplier ") + (rename ? "rename" : "delete"));
  }
  void show(std::ostream& os) const override {
    os << (rename ? "供应商改名 " : "删除供应商 ") << (held ? "单据所用 " : "") << (informed ? "有往来单位信息 " : "") << pick << " way " << choice.way << "/"
       << choice.pick;
  }
};

// A bank account (a detail of 银行存款) renamed, added or deleted on 会计设置's
// 科目设置 page: a rename carries the vouchers, balances and wage structures along,
// a delete is refused while anything names it.
struct ChangeBankDetail : Command {
  int what = 0;  // 0 rename, 1 delete, 2 add, 3 its partner information saved
  int pick = 0;
  NameChoice choice;
  bool padded = false;  // a fresh name typed with blanks around it
  explicit ChangeBankDetail(const Model&) {
    what = *rc::gen::weightedElement<int>({{3, 0}, {2, 1}, {1, 2}, {1, 3}});
    pick = *any_in(0, 16);
    padded = *rc::gen::arbitrary<bool>();
  }
  void apply(Model& m) const override { ++m.serial; }
  void run(const Model& m, Shop& shop) const override {
    const QString subject = QStringLiteral("银行存款");
    if (!chart(shop).contains(subject)) return;
    accounting::set_accounting_session(shop.session);
    const QStringList details =
        core::stored_names(RecordKind::kDetailSubject, shop.password, subject);
    if (details.isEmpty() && what != 2) return;
    const QString old = what == 2 ? QString() : details[pick % details.size()];
    if (what == 3) {
      const accounting::Notice saved =
          accounting::save_partner_record({subject,
                                           QString::number(m.serial),
                                           old,
                                           QStringLiteral("中山路") + QString::number(m.serial),
                                           {},
                                           {},
                                           {},
                                           {},
                                           QStringLiteral("工行"),
                                           QStringLiteral("6222"),
                                           {},
                                           {}});
      RC_LOG() << "bank information " << s(old) << ": " << s(saved.text) << "\n";
      check_references(shop);
      return;
    }
    QStringList others = details;
    others.removeOne(old);
    QString name = choice.name(QStringLiteral("银行") + QString::number(m.serial), others);
    if (padded && choice.way == 0) name = QStringLiteral(" ") + name + QChar(0x3000);
    const auto before = folder_bytes(shop);
    const accounting::DetailEntry entry{subject, what == 2 ? std::nullopt : std::optional<QString>(old), name,
                                        QStringLiteral("真")};
    accounting::DetailOutcome out;
    if (what == 0) out = accounting::rename_three_column_detail(settings_rights(), entry);
    if (what == 1) out = accounting::delete_three_column_detail(settings_rights(), entry);
    if (what == 2) out = accounting::add_three_column_detail(settings_rights(), entry);
    RC_LOG() << "bank " << what << " " << s(old) << " → " << s(name) << ": "
             << (out.notice ? s(out.notice->text) : std::string()) << "\n";
    bool must_refuse = false;
    if (what == 1)
      must_refuse = !core::holders_naming(RecordKind::kDetailSubject, {{}, old, subject}, passwords(shop)).isEmpty();
    else  // a detail stands inside no separated text: only a sibling's name collides
      must_refuse = name.trimmed().isEmpty() || others.contains(name.trimmed());
    check_change(shop, before, out.done, must_refuse, "bank detail " + std::to_string(what));
    // A detail added or renamed is stored as every list compares it, without the
    // blanks typed around it.
    if (out.done && what != 1) {
      const QStringList stored = tessaro_test::sqlite_rows(
          shop.path("hsk/slkm.edb"), "SELECT 明细科目 FROM data WHERE 总账科目 = '银行存款'");
      RC_ASSERT(stored.contains(name.trimmed()));
    }
  }
  void show(std::ostream& os) const override {
    const char* const names[] = {"银行账户改名 ", "删除银行账户 ", "新增银行账户 ",
                                 "保存银行账户的往来单位信息 "};
    os << names[what] << pick << " way " << choice.way << "/" << choice.pick << (padded ? " padded" : "");
  }
};

// The units tree of 基本参数设置 saved after a unit was renamed (the goods' units
// texts and the kept documents' lines carried in the change that writes the
// tree), deleted (refused while a kept document names it) or added, with the
// checks the window makes as a name is typed.
struct ChangeUnit : Command {
  int what = 0;  // 0 rename, 1 delete, 2 add
  int pick = 0;
  NameChoice choice;
  explicit ChangeUnit(const Model&) {
    what = *rc::gen::weightedElement<int>({{3, 0}, {2, 1}, {1, 2}});
    pick = *any_in(0, 16);
  }
  void apply(Model& m) const override { ++m.serial; }
  void run(const Model& m, Shop& shop) const override {
    const goods::ClassTables t = class_tables_of(shop);
    const QList<goods::ClassItem> items = goods::read_class_items(t.units, t.password);
    const QList<std::pair<int, QString>> units = unit_entries(items);
    if (units.isEmpty()) return;
    const int i = units[pick % units.size()].first;
    const QString old = units[pick % units.size()].second;
    const int parent = goods::parent_of(items, i);
    QStringList others;
    for (const auto& [j, unit] : units) {
      if (j != i || what == 2) others << unit;
    }
    const QString name = choice.name(QStringLiteral("单位") + QString::number(m.serial), others);
    const auto before = folder_bytes(shop);
    QString refusal;
    bool done = false;
    QList<goods::ClassItem> after = items;
    std::function<bool()> carry;
    if (what == 1) {
      refusal = core::delete_refusal(RecordKind::kUnit, {.name = old}, passwords(shop));
      after.removeAt(i);
    } else {
      refusal = core::tree_title_refusal(name);
      if (refusal.isEmpty() && !goods::is_valid_axis_name(name)) refusal = QStringLiteral("invalid");
      if (refusal.isEmpty()) refusal = core::document_separator_refusal(name, goods::kUnitNameCaption);
      if (refusal.isEmpty() && goods::sibling_named(items, parent, name, what == 0 ? i : -1))
        refusal = goods::duplicate_class_name_message(name);
      if (what == 0) {
        after[i].text = name;
        carry = [&t, old, name] {
          QString failure;
          return core::carry_rename(RecordKind::kUnit, {.name = old}, {.name = name}, t.password, &failure);
        };
      } else {
        after.insert(i + 1, goods::ClassItem{name, 0, 0, 0, items[i].depth});
      }
    }
    if (refusal.isEmpty()) {
      QStringList holders;
      if (what == 0) holders = core::reference_files(RecordKind::kUnit, false);
      done = write_tree(t.units, holders, t.password, after, nullptr, carry);
    }
    RC_LOG() << "unit " << what << " " << s(old) << " → " << s(name) << ": " << s(refusal) << "\n";
    bool must_refuse = false;
    if (what == 1)
      must_refuse = !core::holders_naming(RecordKind::kUnit, {.name = old}, passwords(shop)).isEmpty();
    else
      must_refuse = !core::name_refusal(RecordKind::kUnit, name, others, goods::kUnitNameCaption).isEmpty();
    check_change(shop, before, done, must_refuse, "unit " + std::to_string(what));
  }
  void show(std::ostream& os) const override {
    const char* const names[] = {"计量单位改名 ", "删除计量单位 ", "新增计量单位 "};
    os << names[what] << pick << " way " << choice.way << "/" << choice.pick;
  }
};

// A customer order kept in the sales document window for a customer, his area
// and a warehouse of now; or the oldest kept one taken away, as its posting does.
struct KeepSale : Command {
  bool keep = true;
  bool post = false;
  int pick = 0;
  KeepSale() {
    keep = *rc::gen::weightedElement<bool>({{3, true}, {1, false}});
    post = *rc::gen::arbitrary<bool>();
    pick = *any_in(0, 40);
  }
  void run(const Model&, Shop& shop) const override {
    if (!keep) return keep_document(shop, QStringLiteral("xsk/lszdt.edb"), std::nullopt, {}, pick, post);
    keep_sale(shop, pick);
  }
  // A customer order kept for a customer and a warehouse of now (by `pick`).
  static void keep_sale(Shop& shop, int pick) {
    const QStringList rows = customer_rows(shop);
    const QStringList warehouses =
        tessaro_test::sqlite_rows(shop.path("spk/cksz.edb"), "SELECT CAST(编号 AS INT), 仓库名称 FROM data");
    if (rows.isEmpty() || warehouses.isEmpty()) return;
    const partners::CustomerForm customer =
        partners::customer_form_from_row(rows[pick % rows.size()].split('|'));
    const QString warehouse = warehouses[pick % warehouses.size()];
    documents::RetainedHeader h;
    h.type_position = 2;
    h.partner_name = customer.name;
    h.partner_number = customer.number;
    h.warehouse_name = warehouse.section('|', 1);
    h.warehouse_code = warehouse.section('|', 0, 0);
    h.area = customer.area;
    keep_document(shop, QStringLiteral("xsk/lszdt.edb"), h, QStringLiteral("KD"), pick);
  }
  void show(std::ostream& os) const override {
    os << (keep ? "保留客户订单 " : post ? "保留销售单据过账 " : "删除保留销售单据 ") << pick;
  }
};

// ---- the formulas, the departments, the operators, the currencies ---------------

// A line of the income statement or the balance sheet given a formula naming a
// subject or a detail of now (a subject of the shop's own, a bank account, a
// supplier's or a customer's sub-account, a warehouse's stock), saved as the
// template grid saves it. A detail whose name holds a separator of the formulas
// is not offered: the formula editor refuses it.
struct SetFormula : Command {
  bool balance = false;
  int row = 0;
  int term = 0;
  SetFormula() {
    balance = *rc::gen::arbitrary<bool>();
    row = *any_in(0, 40);
    term = *any_in(0, 200);
  }
  void run(const Model&, Shop& shop) const override {
    const QString file = shop.path("hsk/bbbj.ini");
    const accounting::StatementKind kind =
        balance ? accounting::StatementKind::kBalanceSheet : accounting::StatementKind::kIncome;
    QStringList terms;
    for (const QString& n : chart(shop))
      if (n.startsWith(QStringLiteral("自设科目"))) terms << n;
    for (const QString& d : tessaro_test::sqlite_rows(
             shop.path("hsk/slkm.edb"),
             "SELECT 总账科目 || '/' || 明细科目 FROM data WHERE 总账科目 IN ('银行存款', '应付账款', '应收账款', '存货')"))
      if (!d.contains(QStringLiteral("，")) && !d.contains(QStringLiteral("。"))) terms << d;
    if (terms.isEmpty()) return;
    const QStringList read_before = accounting::stored_template_keys(file, kind);
    QList<QStringList> rows = accounting::load_report_items(file, kind);
    if (rows.isEmpty()) return;
    QStringList& cells = rows[row % rows.size()];
    if (cells.size() <= accounting::kLeftFormulaColumn) return;
    const QString formula = accounting::kSubjectFormula + QStringLiteral("+") + terms[term % terms.size()] + u'y';
    cells[accounting::kLeftFormulaColumn] = formula;
    const accounting::TemplateSave out = accounting::save_report_template(file, kind, rows, read_before);
    RC_LOG() << "formula " << s(formula) << ": " << s(out.message) << "\n";
    RC_ASSERT(out.saved);
    check_references(shop);
  }
  void show(std::ostream& os) const override {
    os << (balance ? "资产负债表公式 " : "利润表公式 ") << row << "/" << term;
  }
};

wages::RosterFiles roster_files_of(const Shop& shop) { return wages::roster_files(shop.path("rsk"), shop.password); }

// The departments as paths, in the order of the table.
QList<QStringList> department_list(const Shop& shop) {
  QList<QStringList> list;
  for (const QString& row : tessaro_test::sqlite_rows(shop.path("rsk/rsbm.edb"), "SELECT 一, 二, 三 FROM data")) {
    QStringList path;
    for (const QString& level : row.split('|')) {
      if (level.isEmpty()) break;
      path << level;
      if (!list.contains(path)) list << path;
    }
  }
  return list;
}

wages::DepartmentPath department_path(const QStringList& levels) {
  return {static_cast<int>(levels.size()), levels.value(0), levels.value(1), levels.value(2)};
}

// A department renamed (the roster and the handler list follow), deleted (refused
// while a record of either stands under it) or given a sub-department, as the
// roster window's department page does.
struct ChangeDepartment : Command {
  int what = 0;  // 0 rename, 1 delete, 2 add
  int pick = 0;
  NameChoice choice;
  explicit ChangeDepartment(const Model&) {
    what = *rc::gen::weightedElement<int>({{3, 0}, {2, 1}, {1, 2}});
    pick = *any_in(0, 40);
  }
  void apply(Model& m) const override { ++m.serial; }
  void run(const Model& m, Shop& shop) const override {
    const wages::RosterFiles files = roster_files_of(shop);
    const QList<QStringList> list = department_list(shop);
    if (list.isEmpty()) return;
    const QStringList picked = list[pick % list.size()];
    // A sub-department goes under the picked one; on a third level, beside it.
    QStringList parent = picked;
    if (what == 0 || what == 1 || parent.size() == 3) parent.removeLast();
    QStringList siblings;
    for (const QStringList& path : list) {
      if (path.size() == parent.size() + 1 && path.mid(0, parent.size()) == parent && !(what == 0 && path == picked))
        siblings << path.last();
    }
    const QString name = choice.name(QStringLiteral("部门") + QString::number(m.serial), siblings);
    const auto before = folder_bytes(shop);
    wages::RosterOutcome out;
    if (what == 0) out = wages::rename_department(files, department_path(picked), name);
    if (what == 1) out = wages::delete_department(files, department_path(picked));
    if (what == 2) out = wages::add_department(files, department_path(parent + QStringList{name}), name);
    RC_LOG() << "department " << what << " " << s(picked.join('/')) << " → " << s(name) << ": " << s(out.message)
             << "\n";
    bool must_refuse = false;
    if (what == 1) {
      for (const char* file : {"rsk/hmc.edb", "rsk/jsyg.edb"}) {
        for (const QString& row : tessaro_test::sqlite_rows(shop.path(QString::fromUtf8(file)),
                                                            "SELECT 一级部门, 二级部门, 三级部门 FROM data")) {
          if (row.split('|').mid(0, picked.size()) == picked) must_refuse = true;
        }
      }
    } else {
      // The departments name nothing inside a separated text: a sibling's name collides.
      must_refuse = name.isEmpty() || siblings.contains(name);
    }
    check_change(shop, before, out.done, must_refuse, "department " + std::to_string(what));
  }
  void show(std::ostream& os) const override {
    const char* const names[] = {"部门改名 ", "删除部门 ", "添加部门 "};
    os << names[what] << pick << " way " << choice.way << "/" << choice.pick;
  }
};

// A staff record of the roster put under a department of now, its three levels
// chosen on its card one after another.
struct PlaceStaff : Command {
  int pick = 0;
  int which = 0;
  PlaceStaff() {
    pick = *any_in(0, 40);
    which = *any_in(0, 40);
  }
  void run(const Model&, Shop& shop) const override {
    const wages::RosterFiles files = roster_files_of(shop);
    const QList<wages::RosterRow> roster = wages::load_roster(files);
    const QList<QStringList> list = department_list(shop);
    if (roster.isEmpty() || list.isEmpty()) return;
    const wages::RosterRow staff = roster[pick % roster.size()];
    const QStringList path = list[which % list.size()];
    for (int level = 0; level < 3; ++level) {
      const wages::RosterOutcome out =
          wages::save_staff_text(files, staff.key(), wages::kDepartmentFields[level], path.value(level));
      RC_LOG() << "staff " << s(staff.key().name) << " " << level << " " << s(path.value(level)) << ": "
               << s(out.message) << "\n";
      RC_ASSERT(out.done);
    }
    check_references(shop);
  }
  void show(std::ostream& os) const override { os << "人员部门 " << pick << "/" << which; }
};

// An operator renamed (the makers of the kept documents follow), deleted or added
// in the operators' rights window.
struct ChangeOperator : Command {
  int what = 0;  // 0 rename, 1 delete, 2 add
  int pick = 0;
  NameChoice choice;
  bool padded = false;  // a fresh name typed with blanks around it
  explicit ChangeOperator(const Model&) {
    what = *rc::gen::weightedElement<int>({{3, 0}, {1, 1}, {2, 2}});
    pick = *any_in(0, 16);
    padded = *rc::gen::arbitrary<bool>();
  }
  void apply(Model& m) const override { ++m.serial; }
  void run(const Model& m, Shop& shop) const override {
    const QStringList names = operator_names(shop);
    if (names.isEmpty()) return;
    const QString selected = names[pick % names.size()];
    QStringList others = names;
    if (what == 0) others.removeAll(selected);
    QString name = choice.name(QStringLiteral("操作员") + QString::number(m.serial), others);
    if (padded && choice.way == 0) name = QStringLiteral(" ") + name + QChar(0x3000);
    const QStringList items = core::operator_template_rights();
    QList<core::RightTick> ticks;
    const QList<bool> granted = core::read_operator_ticks(selected, items);
    for (qsizetype i = 0; i < items.size(); ++i) ticks << core::RightTick{items[i], granted.value(i)};
    const auto before = folder_bytes(shop);
    core::RightsChange out;
    if (what == 0) out = core::modify_operator(selected, name, QString(), ticks);
    if (what == 1) out = core::delete_operator(selected, [](const QString&) { return true; });
    if (what == 2) out = core::add_operator(name, QStringLiteral("123"), ticks);
    platform::db::close_all_tables();
    const bool done = out.done;
    RC_LOG() << "operator " << what << " " << s(selected) << " → " << s(name) << ": "
             << (out.messages.isEmpty() ? std::string() : s(out.messages[0].text)) << "\n";
    if (done && what == 1) deleted_operators().insert(selected);
    const bool must_refuse =
        what != 1 && !core::name_refusal(RecordKind::kOperator, name, others, QStringLiteral("姓名")).isEmpty();
    check_change(shop, before, done, must_refuse, "operator " + std::to_string(what));
    // Added or renamed, he is stored without the blanks typed around his name, as
    // the makers and payees beside him are.
    if (done && what != 1) RC_ASSERT(operator_names(shop).contains(name.trimmed()));
  }
  void show(std::ostream& os) const override {
    const char* const names[] = {"操作员改名 ", "删除操作员 ", "新增操作员 "};
    os << names[what] << pick << " way " << choice.way << "/" << choice.pick << (padded ? " padded" : "");
  }
};

// The currencies of 综合设置 saved after a row was renamed, deleted or added.
struct ChangeCurrency : Command {
  int what = 0;  // 0 rename, 1 delete, 2 add
  int pick = 0;
  NameChoice choice;
  bool padded = false;  // a fresh name typed with blanks around it
  explicit ChangeCurrency(const Model&) {
    what = *rc::gen::weightedElement<int>({{3, 0}, {1, 1}, {2, 2}});
    pick = *any_in(0, 16);
    padded = *rc::gen::arbitrary<bool>();
  }
  void apply(Model& m) const override { ++m.serial; }
  void run(const Model& m, Shop& shop) const override {
    const core::GeneralSettings shown = core::read_general_settings();
    QStringList names = shown.currency_names;
    QStringList ratios = shown.currency_ratios;
    while (ratios.size() < names.size()) ratios << QString();
    if (names.isEmpty() && what != 2) return;
    const int i = names.isEmpty() ? 0 : pick % static_cast<int>(names.size());
    QStringList others = names;
    if (what == 0) others.removeAt(i);
    QString name = choice.name(QStringLiteral("货币") + QString::number(m.serial), others);
    if (padded && choice.way == 0) name = QStringLiteral(" ") + name + QChar(0x3000);
    if (what == 0) names[i] = name;
    if (what == 1) {
      names.removeAt(i);
      ratios.removeAt(i);
    }
    if (what == 2) {
      names << name;
      ratios << QStringLiteral("6.5");
    }
    const auto before = folder_bytes(shop);
    const core::SettingsMessage out =
        core::save_currency_settings(names, ratios, shown.documents.write_off_limit, &shown);
    const bool done = out.text == QStringLiteral("完成");
    RC_LOG() << "currency " << what << " → " << s(name) << ": " << s(out.text) << "\n";
    // A currency's name stands only in the settings' list joined by "|" (a
    // document keeps the ratio): "|" and a sibling's name collide.
    bool must_refuse = false;
    if (what != 1) {
      must_refuse = name.trimmed().isEmpty() || name.contains(u'|');
      for (const QString& other : others) must_refuse = must_refuse || other.trimmed() == name.trimmed();
    }
    check_change(shop, before, done, must_refuse, "currency " + std::to_string(what));
    // A currency added or renamed is stored as the rows are compared, without the
    // blanks typed around it.
    if (done && what != 1) RC_ASSERT(core::read_general_settings().currency_names.contains(name.trimmed()));
  }
  void show(std::ostream& os) const override {
    const char* const names[] = {"货币改名 ", "删除货币 ", "新增货币 "};
    os << names[what] << pick << " way " << choice.way << "/" << choice.pick << (padded ? " padded" : "");
  }
};

// ---- the staff, the commission set-up, the data initialisation --------------------

// The names that name staff by name and follow a rename: the commission set-up's
// people and, with `structures`, the wage structures' members.
QStringList staff_names_held(const Shop& shop, bool structures) {
  QStringList names = people_named(shop);
  // The handlers of the kept documents.
  for (const char* table : {"xsk/lszdt.edb", "cgk/lszdt.edb"}) {
    if (!QFileInfo::exists(shop.path(QString::fromUtf8(table)))) continue;
    for (const QString& text : tessaro_test::sqlite_rows(shop.path(QString::fromUtf8(table)), "SELECT 基本 FROM data")) {
      documents::RetainedHeader h;
      if (documents::parse_retained_header_text(text, &h)) names << h.person;
    }
  }
  if (structures) names << tessaro_test::sqlite_rows(shop.path("gzk/jg.edb"), "SELECT 姓名 FROM data");
  return names;
}

// A staff member renamed on the roster card (typed over 姓名), deleted from the
// roster, or added (a blank record, then a number and a name typed into it). The
// new name: a fresh one, another person's (as stored, or with blanks around), a
// name only a wage structure holds, the person's own with blanks around, or a
// fresh one holding "$" or "￥" (the separators of the documents' header texts,
// where the handler's name stands). A rename is refused exactly when what names
// the old name cannot tell whom it means afterwards, or when the name holds a
// separator; a delete while the set-up names the person and nobody else on the
// roster has the name.
struct ChangeStaff : Command {
  int what = 0;  // 0 rename, 1 delete, 2 add
  int way = 0;   // 0 fresh, 1 another's, 2 another's with blanks around, 3 a structure's member, 4 own with blanks,
                 // 5 fresh with a separator
  int pick = 0;
  int other = 0;
  explicit ChangeStaff(const Model&) {
    what = *rc::gen::weightedElement<int>({{4, 0}, {2, 1}, {1, 2}});
    way = *rc::gen::weightedElement<int>({{2, 0}, {3, 1}, {2, 2}, {1, 3}, {1, 4}, {1, 5}});
    pick = *any_in(0, 40);
    other = *any_in(0, 40);
  }
  void apply(Model& m) const override { ++m.serial; }
  QString new_name(const Shop& shop, const QStringList& roster, const QString& own, int serial) const {
    QStringList others = roster;
    others.removeOne(own);
    others.removeAll(QString());
    const QStringList members = tessaro_test::sqlite_rows(shop.path("gzk/jg.edb"), "SELECT 姓名 FROM data");
    if ((way == 1 || way == 2) && !others.isEmpty()) {
      const QString name = others[other % others.size()].trimmed();
      return way == 1 ? name : QStringLiteral(" ") + name + QStringLiteral(" ");
    }
    if (way == 3 && !members.isEmpty()) return members[other % members.size()];
    if (way == 4 && !own.trimmed().isEmpty()) return QStringLiteral(" ") + own.trimmed() + QStringLiteral(" ");
    if (way == 5) return QStringLiteral("职员") + QString::number(serial) + (other % 2 ? core::kDocumentLineSeparator : core::kDocumentCellSeparator);
    return QStringLiteral("职员") + QString::number(serial);
  }
  void run(const Model& m, Shop& shop) const override {
    const wages::RosterFiles files = roster_files_of(shop);
    const QList<wages::RosterRow> roster = wages::load_roster(files);
    const QStringList names = roster_names(shop);
    if (what == 2) {
      int count = 0;
      qint64 id = 0;
      wages::RosterOutcome out = wages::append_staff_record(files, &count, &id);
      RC_ASSERT(out.done);
      wages::StaffKey key = wages::load_staff(files, id).key();
      out = wages::save_staff_text(files, key, wages::kStaffNumberField, QString::number(5000 + m.serial), &key.number);
      RC_ASSERT(out.done);
      key = wages::load_staff(files, id).key();
      // A name with a separator is tried on renames: refused here, it would leave
      // the record added without a name.
      const QString name = way == 5 ? QStringLiteral("职员") + QString::number(m.serial)
                                    : new_name(shop, names, QString(), m.serial);
      const auto before = folder_bytes(shop);
      out = wages::save_staff_text(files, key, wages::kStaffNameField, name, &key.name);
      RC_LOG() << "staff added " << s(name) << ": " << s(out.message) << "\n";
      check_change(shop, before, out.done, false, "staff add");
      return;
    }
    if (roster.isEmpty()) return;
    const wages::StaffKey key = roster[pick % roster.size()].key();
    const QString old = roster[pick % roster.size()].texts.value(1);
    const QStringList held = staff_names_held(shop, what == 0);
    const bool named = !old.isEmpty() && held.contains(old);
    const auto before = folder_bytes(shop);
    if (what == 1) {
      const bool must_refuse = named && names.count(old) == 1;
      const wages::RosterOutcome out = wages::delete_staff(files, key);
      RC_LOG() << "staff delete " << s(old) << ": " << s(out.message) << "\n";
      if (!must_refuse) RC_ASSERT(out.done);
      check_change(shop, before, out.done, must_refuse, "staff delete");
      return;
    }
    const QString name = new_name(shop, names, old, m.serial);
    // Whom the old name means afterwards, and whom the new one: another person
    // named so, or a name the holders hold already, looks the same as the renamed.
    // A name is stored without blanks at its ends: the own name with blanks around changes nothing.
    bool must_refuse = holds_separator(name);
    if (named && name.trimmed() != old) {
      if (names.count(old) > 1) must_refuse = true;
      for (const QString& n : names + held)
        if (n != old && n.trimmed() == name.trimmed()) must_refuse = true;
    }
    const wages::RosterOutcome out = wages::save_staff_text(files, key, wages::kStaffNameField, name, &key.name);
    RC_LOG() << "staff rename " << s(old) << " → “" << s(name) << "”: " << s(out.message) << "\n";
    if (!must_refuse) RC_ASSERT(out.done);
    if (out.done && named) {
      // What named the old name names the new one.
      const QStringList now = staff_names_held(shop, true);
      RC_ASSERT(!now.contains(old) || roster_names(shop).contains(old));
    }
    check_change(shop, before, out.done, must_refuse, "staff rename");
  }
  static bool holds_separator(const QString& name) {
    return !core::document_separator_refusal(name, QString()).isEmpty();
  }
  void show(std::ostream& os) const override {
    const char* const names[] = {"职员改名 ", "删除职员 ", "新增职员 "};
    os << names[what] << pick << " way " << way << "/" << other;
  }
};

// A wage structure's members saved as the design window saves them, with a
// person added from its staff list: one of the roster of now, or a name the list
// read before the roster renamed or deleted him (none of the roster's now). Such
// a name is refused, nothing written; members the structures hold already pass as
// stored, whoever the roster holds now.
struct SaveStructureMembers : Command {
  bool stale = false;
  int pick = 0;
  explicit SaveStructureMembers(const Model&) {
    stale = *rc::gen::arbitrary<bool>();
    pick = *any_in(0, 40);
  }
  void apply(Model& m) const override { ++m.serial; }
  void run(const Model& m, Shop& shop) const override {
    const QList<wages::WageStructure> structures = wages::list_wage_structures(shop.wages);
    if (structures.isEmpty()) return;
    const wages::WageStructure structure = structures[pick % structures.size()];
    QStringList members = wages::structure_members(shop.wages, structure.name);
    QStringList roster = roster_names(shop);
    roster.removeAll(QString());
    QString added = QStringLiteral("离职") + QString::number(m.serial);
    if (!stale) {
      for (const QString& name : roster)
        if (!members.contains(name)) added = name;
      if (!roster.contains(added)) return;
    }
    const QStringList held = tessaro_test::sqlite_rows(shop.path("gzk/jg.edb"), "SELECT 姓名 FROM data");
    const bool must_refuse = !roster.contains(added) && !held.contains(added);
    const auto before = folder_bytes(shop);
    const wages::WageOutcome out =
        wages::save_structure_members(shop.wages, structure, members << added);
    RC_LOG() << "members of " << s(structure.name) << " + " << s(added) << ": " << s(out.message) << "\n";
    if (!must_refuse) RC_ASSERT(out.done);
    check_change(shop, before, out.done, must_refuse, "structure members");
  }
  void show(std::ostream& os) const override { os << "工资分类成员 " << (stale ? "stale " : "") << pick; }
};

// The commission set-up saved as its window saves it: a person of the roster of
// now (its list's names) added to the commissioned staff or linked to a business
// add-on, a row's person changed, or a row taken out.
struct SetCommissionPeople : Command {
  bool links = false;
  int what = 0;  // 0 add, 1 change a row's person, 2 take a row out
  int pick = 0;
  int row = 0;
  explicit SetCommissionPeople(const Model&) {
    links = *rc::gen::arbitrary<bool>();
    what = *rc::gen::weightedElement<int>({{3, 0}, {2, 1}, {1, 2}});
    pick = *any_in(0, 40);
    row = *any_in(0, 40);
  }
  void apply(Model& m) const override { ++m.serial; }
  void run(const Model& m, Shop& shop) const override {
    QStringList roster = roster_names(shop);
    roster.removeAll(QString());
    if (roster.isEmpty() && what != 2) return;
    const QString person = roster.value(pick % std::max<qsizetype>(roster.size(), 1));
    const QString path =
        links ? shop.path("tck/glyg.edb") : platform::files::resolve_path(core::kCommissionStaffTable);
    QList<QStringList> loaded;
    RC_ASSERT(core::read_table_rows(path, shop.password, &loaded));
    QList<QStringList> rows;
    // The name each row was loaded under, as the link grid keeps it.
    QStringList keys;
    if (links) {
      rows = loaded;
      for (const QStringList& r : loaded) keys << r.value(0);
    } else {
      RC_ASSERT(core::read_commission_staff(shop.password, &rows));
    }
    const int n = static_cast<int>(rows.size());
    if (what == 0) {
      const bool listed = std::any_of(rows.begin(), rows.end(), [&](const QStringList& r) { return r.value(0) == person; });
      if (links) {
        rows << QStringList{QStringLiteral("附加") + QString::number(m.serial), person, QStringLiteral("固定比例")};
        keys << QString();
      }
      else if (!listed)
        rows << QStringList{person, core::commission_scheme_text(core::kSchemeBySalesTotal)};
    } else if (n == 0) {
      return;
    } else if (what == 1) {
      rows[row % n][links ? 1 : 0] = person;
    } else {
      rows.removeAt(row % n);
      if (links) keys.removeAt(row % n);
    }
    // A link taken out while a kept document names it is refused.
    bool named = false;
    if (links && what == 2) {
      const QString gone = loaded.value(row % n).value(0);
      named = !core::holders_naming(RecordKind::kCommissionLink, {{}, gone, {}}, passwords(shop)).isEmpty();
    }
    const auto before = folder_bytes(shop);
    bool moved = false;
    QString refusal;
    const bool saved = links ? core::save_commission_links(path, shop.password, rows, keys, loaded, &moved, &refusal)
                             : core::save_commission_staff_rows(shop.password, rows, &loaded, &moved);
    RC_LOG() << (links ? "links " : "commissioned ") << what << " " << s(person) << ": " << s(core::last_save_error())
             << s(refusal) << "\n";
    if (!named) RC_ASSERT(saved);
    check_change(shop, before, saved, named, links ? "links' people" : "commissioned staff");
  }
  void show(std::ostream& os) const override {
    const char* const names[] = {"添加 ", "改人 ", "删行 "};
    os << (links ? "附加提成" : "提成人员") << names[what] << pick << "/" << row;
  }
};

// A staff record's department chosen level by level in its card's cells, each
// from the names the cell offers (those under the upper levels the card shows),
// through the routine the card calls. Between the cell's list and the choice,
// elsewhere: a department renamed or deleted, or this record placed otherwise.
// Refused, nothing written, when the record no longer stands where the card shows
// it, or the name is no longer under the upper levels.
struct PlaceStaffOnCard : Command {
  int pick = 0;
  int level = 1;
  int which = 0;
  int elsewhere = 0;  // 0 nothing, 1 a department renamed, 2 a department deleted, 3 the record placed otherwise
  int other = 0;
  explicit PlaceStaffOnCard(const Model&) {
    pick = *any_in(0, 40);
    level = *any_in(1, 4);
    which = *any_in(0, 40);
    elsewhere = *rc::gen::weightedElement<int>({{3, 0}, {1, 1}, {1, 2}, {1, 3}});
    other = *any_in(0, 40);
  }
  void apply(Model& m) const override { ++m.serial; }
  static QStringList levels_of(const wages::RosterRow& row) {
    QStringList levels;
    for (const QString& f : wages::kDepartmentFields)
      levels << wages::shown_field_text(row.texts.value(wages::roster_field_names().indexOf(f)));
    return levels;
  }
  void run(const Model& m, Shop& shop) const override {
    const wages::RosterFiles files = roster_files_of(shop);
    const QList<wages::RosterRow> roster = wages::load_roster(files);
    if (roster.isEmpty()) return;
    const wages::RosterRow staff = roster[pick % roster.size()];
    const wages::StaffKey key = staff.key();
    const QStringList shown = levels_of(staff);
    const QStringList offered = level == 1   ? wages::departments_at_level(files, 1)
                                : level == 2 ? wages::second_level_departments(files, shown[0])
                                             : wages::third_level_departments(files, shown[0], shown[1]);
    if (offered.isEmpty()) return;
    const QString name = offered[which % offered.size()];
    const QList<QStringList> list = department_list(shop);
    if (elsewhere == 1 && !list.isEmpty()) {
      const QStringList picked = list[other % list.size()];
      std::ignore = wages::rename_department(files, department_path(picked), QStringLiteral("部门") + QString::number(m.serial));
    } else if (elsewhere == 2 && !list.isEmpty()) {
      std::ignore = wages::delete_department(files, department_path(list[other % list.size()]));
    } else if (elsewhere == 3) {
      const QStringList firsts = wages::departments_at_level(files, 1);
      if (!firsts.isEmpty()) std::ignore = wages::save_staff_department(files, key, 1, firsts[other % firsts.size()]);
    }
    const QStringList stored = levels_of(wages::load_staff(files, key.id));
    QStringList wanted = stored.mid(0, level - 1);
    wanted << name;
    const bool must_refuse = stored != shown || !department_paths(shop).contains(wanted);
    const auto before = folder_bytes(shop);
    const wages::RosterOutcome out = wages::save_staff_department(files, key, level, name, &shown);
    RC_LOG() << "card department " << s(shown.join('/')) << " level " << level << " " << s(name) << " (now "
             << s(stored.join('/')) << "): " << s(out.message) << "\n";
    if (!must_refuse) RC_ASSERT(out.done);
    if (out.done) {
      const QStringList after = levels_of(wages::load_staff(files, key.id));
      RC_ASSERT(after.mid(0, level) == wanted);
    }
    check_change(shop, before, out.done, must_refuse, "card department");
  }
  void show(std::ostream& os) const override {
    os << "人员卡片部门 " << pick << " 级" << level << " " << which << " 别处" << elsewhere << "/" << other;
  }
};

// The warehouses of sales and of purchases fixed on 综合设置's page, each a
// warehouse of the list as its boxes offer them.
struct FixWarehouses : Command {
  int retail = 0;
  int purchase = 0;
  // One side takes a warehouse the shipped list lacks, where the list holds one:
  // what an initialisation must not leave fixed.
  bool unshipped = false;
  FixWarehouses() {
    retail = *any_in(0, 8);
    purchase = *any_in(0, 8);
  }
  void apply(Model& m) const override {
    if (m.warehouse_named) m.warehouses_fixed = true;
  }
  void run(const Model&, Shop& shop) const override {
    const core::GeneralSettings shown = core::read_general_settings();
    const QList<core::WarehouseOption> list = core::read_warehouse_options(shop.password);
    if (list.isEmpty()) return;
    int r_at = retail % static_cast<int>(list.size());
    int p_at = purchase % static_cast<int>(list.size());
    for (int i = 0; unshipped && i < list.size(); ++i) {
      const QString entry =
          QString::number(static_cast<qint64>(list[i].code.trimmed().toDouble())) + u' ' + list[i].name;
      if (shipped_warehouses().contains(entry)) continue;
      (retail % 2 == 0 ? r_at : p_at) = i;
      break;
    }
    const core::WarehouseOption r = list[r_at];
    const core::WarehouseOption p = list[p_at];
    const core::SettingsMessage out = core::save_warehouse_settings({true, r.name, r.code}, {true, p.name, p.code}, &shown);
    RC_LOG() << "fix " << s(r.code) << " " << s(r.name) << "/" << s(p.code) << " " << s(p.name) << ": " << s(out.text)
             << "\n";
    RC_ASSERT(out.text == QStringLiteral("完成"));
    check_references(shop);
  }
  void show(std::ostream& os) const override {
    os << "固定仓库 " << retail << "/" << purchase << (unshipped ? " 新仓库" : "");
  }
};

// ---- the business add-ons, the goods numbers, the stock print, the data sets -----

// The business add-ons of the commission set-up saved as its window saves them: a
// link renamed (a fresh name, another link's, with blanks around, with "$" or "￥"),
// taken out or added. A rename carries the kept documents that chose the link; a
// link a kept document names is not taken out. Or a link's sale posted and the
// link taken out, its name then given to a new link or by a rename: the posted
// sales keep the name, and a link taking it would take them over, so it is refused.
struct ChangeCommissionLink : Command {
  int what = 0;       // 0 rename, 1 delete, 2 add, 3 a deleted link's name given again
  bool held = false;  // a link a kept document chose, where a rename or delete fails most
  int pick = 0;
  NameChoice choice;
  explicit ChangeCommissionLink(const Model&) {
    what = *rc::gen::weightedElement<int>({{3, 0}, {2, 1}, {1, 2}, {4, 3}});
    held = *rc::gen::arbitrary<bool>();
    pick = *any_in(0, 40);
  }
  void apply(Model& m) const override { ++m.serial; }
  void run(const Model& m, Shop& shop) const override {
    const QString path = shop.path("tck/glyg.edb");
    QList<QStringList> loaded;
    RC_ASSERT(core::read_table_rows(path, shop.password, &loaded));
    const int n = static_cast<int>(loaded.size());
    if (n == 0 && what != 2) return;
    if (what == 3) return give_a_deleted_links_name(shop, loaded);
    QList<int> candidates;
    if (held) {
      for (int j = 0; j < n; ++j)
        if (!core::holders_naming(RecordKind::kCommissionLink, {{}, loaded[j].value(0), {}}, passwords(shop)).isEmpty())
          candidates << j;
    }
    if (candidates.isEmpty())
      for (int j = 0; j < n; ++j) candidates << j;
    const int i = n == 0 ? 0 : candidates[pick % candidates.size()];
    QStringList others;
    for (int j = 0; j < n; ++j)
      if (j != i || what == 2) others << loaded[j].value(0);
    const QString old = what == 2 ? QString() : loaded[i].value(0);
    const QString name = choice.name(QStringLiteral("附加") + QString::number(m.serial), others);
    QList<QStringList> rows = loaded;
    QStringList keys;
    for (const QStringList& r : loaded) keys << r.value(0);
    if (what == 0) rows[i][0] = name;
    if (what == 1) {
      rows.removeAt(i);
      keys.removeAt(i);
    }
    if (what == 2) {
      const QStringList people = roster_names(shop);
      rows << QStringList{name, people.value(pick % std::max<qsizetype>(people.size(), 1)), QStringLiteral("固定比例")};
      keys << QString();
    }
    const auto before = folder_bytes(shop);
    bool moved = false;
    QString refusal;
    const bool saved = core::save_commission_links(path, shop.password, rows, keys, loaded, &moved, &refusal);
    RC_LOG() << "link " << what << " " << s(old) << " → " << s(name) << ": " << s(refusal)
             << s(core::last_save_error()) << "\n";
    bool must_refuse = false;
    if (what == 1)
      must_refuse = !core::holders_naming(RecordKind::kCommissionLink, {{}, old, {}}, passwords(shop)).isEmpty();
    else
      must_refuse = !core::name_refusal(RecordKind::kCommissionLink, name, others, QStringLiteral("业务附加")).isEmpty();
    RC_ASSERT_FALSE(moved);
    check_change(shop, before, saved, must_refuse, "commission link " + std::to_string(what));
  }
  // A sale kept under the link `pick` chooses and posted (with every sale kept
  // before it), the link taken out, then its name given to a new row or to
  // another link by a rename (with blanks around it as `choice` says).
  void give_a_deleted_links_name(Shop& shop, QList<QStringList> loaded) const {
    const QString path = shop.path("tck/glyg.edb");
    const int i = pick % static_cast<int>(loaded.size());
    const QString link = loaded[i].value(0);
    // The order's business add-on is the link at its pick, as the window's list offers them.
    KeepSale::keep_sale(shop, i);
    const QString kept = shop.path("xsk/lszdt.edb");
    while (QFileInfo::exists(kept) && !tessaro_test::sqlite_rows(kept, "SELECT 单据号 FROM data").isEmpty())
      keep_document(shop, QStringLiteral("xsk/lszdt.edb"), std::nullopt, {}, pick, true);
    // Nothing kept names it now: the delete goes through.
    QList<QStringList> rows = loaded;
    QStringList keys;
    for (const QStringList& r : loaded) keys << r.value(0);
    rows.removeAt(i);
    keys.removeAt(i);
    bool moved = false;
    QString refusal;
    auto before = folder_bytes(shop);
    const bool deleted =
        core::save_commission_links(path, shop.password, rows, keys, loaded, &moved, &refusal);
    RC_LOG() << "link " << s(link) << " taken out: " << s(refusal) << s(core::last_save_error()) << "\n";
    check_change(shop, before, deleted, false, "commission link taken out");
    if (!deleted) return;
    const bool posted =
        !core::holders_naming(RecordKind::kCommissionLink, {{}, link, {}}, passwords(shop), true).isEmpty();
    RC_ASSERT(core::read_table_rows(path, shop.password, &loaded));
    const QString name = choice.way == 2 ? QStringLiteral(" ") + link + QStringLiteral(" ") : link;
    const bool rename = !loaded.isEmpty() && pick % 2 == 1;
    keys.clear();
    for (const QStringList& r : loaded) keys << r.value(0);
    rows = loaded;
    if (rename) {
      rows[pick % rows.size()][0] = name;
    } else {
      const QStringList people = roster_names(shop);
      rows << QStringList{name, people.value(pick % std::max<qsizetype>(people.size(), 1)),
                          QStringLiteral("固定比例")};
      keys << QString();
    }
    before = folder_bytes(shop);
    const bool saved = core::save_commission_links(path, shop.password, rows, keys, loaded, &moved, &refusal);
    RC_LOG() << "link " << (rename ? "renamed" : "added") << " as " << s(name) << ", posted sales naming it "
             << posted << ": " << s(refusal) << s(core::last_save_error()) << "\n";
    RC_ASSERT_FALSE(moved);
    check_change(shop, before, saved, posted, "commission link of a deleted one's name");
  }
  void show(std::ostream& os) const override {
    const char* const names[] = {"业务附加改名 ", "删除业务附加 ", "新增业务附加 ", "旧业务附加名称再用 "};
    os << names[what] << (held ? "单据所用 " : "") << pick << " way " << choice.way << "/" << choice.pick;
  }
};

// The goods numbers kept or posted documents name that no goods holds now.
QStringList freed_numbers(const Shop& shop) {
  const QStringList held = tessaro_test::sqlite_rows(shop.path("spk/spkc.edb"), "SELECT 商品编号 FROM data");
  QStringList freed;
  for (const auto& [number, name] : document_goods(shop))
    if (!number.isEmpty() && !held.contains(number) && !freed.contains(number)) freed << number;
  return freed;
}

// The editor's form of a goods as stored (its number left to the step).
goods::GoodsForm form_as_stored(const goods::GoodsRecord& record) {
  goods::GoodsForm form;
  form.class_path = record.class_path;
  form.size_class_path = record.size_class_path;
  form.name = record.name;
  form.quick_code = record.quick_code;
  form.units = goods::parse_units_text(record.units);
  form.ticks = goods::parse_extension_flags(record.extension_flags);
  return form;
}

// A goods added in the goods editor (under a class of now, its number a fresh one,
// one the editor proposes, or one a deleted or renumbered goods left in the
// documents), renumbered (to a fresh number or one the documents hold) or deleted
// from it (refused while a kept document names it), through the editor's routines.
struct ChangeGoods : Command {
  int what = 0;  // 0 add, 1 renumber, 2 delete, 3 the last goods deleted and added again in its likeness
  int way = 0;   // the number: 0 fresh, 1 one the documents name, 2 the editor's proposal
  bool held = false;  // a goods documents name, whose number a renumbering or delete frees
  bool posted_only = false;  // held by posted documents alone: the renumbering or delete goes through
  int pick = 0;
  int which = 0;
  bool reclass = false;  // instead of a renumbering, the goods filed under another class
  explicit ChangeGoods(const Model&) {
    what = *rc::gen::weightedElement<int>({{2, 0}, {2, 1}, {1, 2}, {1, 3}});
    reclass = what == 1 && *rc::gen::arbitrary<bool>();
    held = *rc::gen::arbitrary<bool>();
    way = *rc::gen::weightedElement<int>({{1, 0}, {2, 1}, {1, 2}});
    pick = *any_in(0, 40);
    which = *any_in(0, 40);
  }
  void apply(Model& m) const override { ++m.serial; }
  void run(const Model& m, Shop& shop) const override {
    // The module as the goods hub opens it (the commission rates among its tables).
    open_warehouse_module(shop);
    goods::prepare_warehouse_module();
    const goods::ClassTables t = class_tables_of(shop);
    const QStringList stored =
        tessaro_test::sqlite_rows(t.goods, "SELECT 商品编号 FROM data ORDER BY rowid");
    if (what != 0 && stored.isEmpty()) return;
    QStringList candidates;
    if (held) {
      QSet<QString> kept;
      if (posted_only)
        for (const auto& [number, name] : document_goods(shop, true, false)) kept.insert(number);
      for (const auto& [number, name] : document_goods(shop, !posted_only))
        if (stored.contains(number) && !kept.contains(number) && !candidates.contains(number))
          candidates << number;
    }
    if (candidates.isEmpty()) candidates = stored;
    if (what == 3) {
      replace_last_in_its_likeness(shop, t, stored.back());
      return;
    }
    const QString loaded_number = what == 0 ? QString() : candidates[pick % candidates.size()];
    // The goods the editor loads, held as the windows hold it.
    if (what != 0) hold_goods(shop, loaded_number);
    const qint64 loaded_record = what == 0 ? 0 : goods_holders().back().listed.record;
    const QStringList freed = freed_numbers(shop);
    QString number = QStringLiteral("88") + QString::number(m.serial);
    if (way == 1 && !freed.isEmpty()) number = freed[which % freed.size()];
    if (way == 2 && !freed.isEmpty()) {
      // The class code and list count the editor would number a named one from.
      const QString named = freed[which % freed.size()];
      const int count = named.right(3).toInt() - 101;
      if (named.size() > 3 && count >= 0) number = goods::next_goods_number(named.chopped(3), count);
    }
    const auto before = folder_bytes(shop);
    QString said;
    bool done = false;
    bool must_refuse = false;
    const core::ReferencePasswords pw = passwords(shop);
    if (what == 2) {
      said = goods::goods_delete_refusal_of(t, loaded_number);
      if (said.isEmpty()) done = goods::delete_goods_records(loaded_number);
      if (done) goods_deleted(loaded_record);
      must_refuse = !core::holders_naming(RecordKind::kGoods, {loaded_number, {}, {}}, pw).isEmpty();
    } else {
      goods::GoodsEditorState state;
      goods::GoodsForm form;
      if (what == 0) {
        const QList<goods::ClassItem> items = goods::read_class_items(t.classes, t.password);
        const QStringList units = goods::listed_unit_names(t.units, t.password);
        if (items.isEmpty() || units.isEmpty() || number.isEmpty()) return;
        goods::clear_goods_state(&state);
        form.class_path = goods::class_path_at(items, which % static_cast<int>(items.size()), goods::kGoodsPathSeparator);
        form.name = QStringLiteral("商品") + QString::number(m.serial);
        form.units = {goods::UnitRow{units.front(), QStringLiteral("1")}};
      } else {
        goods::GoodsRecord record;
        RC_ASSERT(goods::read_stored_goods(loaded_number, &record));
        goods::load_goods_state(&state, record);
        form = form_as_stored(record);
        // Moved to another class in the editor: its kept lines stay filed where they were.
        if (reclass) {
          const QList<goods::ClassItem> items = goods::read_class_items(t.classes, t.password);
          if (!items.isEmpty())
            form.class_path =
                goods::class_path_at(items, which % static_cast<int>(items.size()), goods::kGoodsPathSeparator);
        }
        // A goods a kept document names keeps its number; moved to another class
        // under its own number, it goes.
        if (reclass) number = loaded_number;
        must_refuse = !reclass && !core::holders_naming(RecordKind::kGoods, {loaded_number, {}, {}}, pw).isEmpty();
      }
      form.number = number;
      must_refuse = must_refuse || (number != loaded_number && core::code_still_named(RecordKind::kGoods, number, pw));
      const goods::EditorOutcome out =
          what == 0 ? goods::save_new_goods(&state, form) : goods::modify_goods(&state, form, true);
      done = out.ok;
      said = out.messages.isEmpty() ? QString() : out.messages.front().text;
    }
    goods::release_warehouse_tables();
    RC_LOG() << "goods " << what << " " << s(loaded_number) << " → " << s(number) << ": " << s(said) << "\n";
    check_change(shop, before, done, must_refuse, "goods " + std::to_string(what));
  }
  // The goods stored last (the table's last record) deleted while a list and an
  // editor hold it, then a goods of its number, name, class and units added, as a
  // user deleting it and typing it again would: it comes last in the table, where
  // the deleted one stood.
  void replace_last_in_its_likeness(Shop& shop, const goods::ClassTables& t, const QString& number) const {
    goods::GoodsRecord record;
    RC_ASSERT(goods::read_stored_goods(number, &record));
    hold_goods(shop, number);
    const qint64 key = goods_holders().back().listed.record;
    auto before = folder_bytes(shop);
    const QString refusal = goods::goods_delete_refusal_of(t, number);
    const bool deleted = refusal.isEmpty() && goods::delete_goods_records(number, key);
    if (deleted) goods_deleted(key);
    goods::release_warehouse_tables();
    RC_LOG() << "last goods " << s(number) << " deleted: " << s(refusal) << "\n";
    check_change(shop, before, deleted,
                 !core::holders_naming(RecordKind::kGoods, {number, {}, {}}, passwords(shop)).isEmpty(),
                 "last goods deleted");
    if (!deleted) return;
    goods::prepare_warehouse_module();
    goods::GoodsEditorState state;
    goods::clear_goods_state(&state);
    goods::GoodsForm form = form_as_stored(record);
    form.number = record.number;
    before = folder_bytes(shop);
    const goods::EditorOutcome out = goods::save_new_goods(&state, form);
    goods::release_warehouse_tables();
    RC_LOG() << "goods " << s(number) << " added again: " << s(out.messages.isEmpty() ? QString() : out.messages.front().text)
             << "\n";
    check_change(shop, before, out.ok, false, "goods added in a deleted one's likeness");
  }
  void show(std::ostream& os) const override {
    if (what == 3) {
      os << "删除末条商品后照样新增";
      return;
    }
    const char* const names[] = {"新增商品 ", "商品改编号 ", "删除商品 "};
    const char* const holds = posted_only ? "仅过账单据所用 " : held ? "单据所用 " : "";
    os << names[what] << (reclass ? "换分类 " : "") << holds << pick << " way " << way << "/" << which;
  }
};

// The stock print's warehouses ticked and saved as its window saves them.
struct TickStockPrint : Command {
  int mask = 0;
  TickStockPrint() { mask = *any_in(0, 64); }
  void run(const Model&, Shop& shop) const override {
    const QStringList list = warehouse_list(shop);
    const int n = static_cast<int>(list.size());
    const goods::StockPrintOptions loaded = goods::read_stock_print_options(stock_print_file(shop), n);
    goods::StockPrintOptions typed = loaded;
    QSet<QString> ticked;
    for (int i = 0; i < n; ++i) {
      typed.warehouses[i] = i < 6 && (mask >> i & 1);
      if (typed.warehouses[i]) ticked.insert(list[i]);
    }
    const platform::settings::SectionSave out =
        goods::save_stock_print_edits(stock_print_file(shop), goods::WarehousePlaces::same(n), loaded, loaded, typed,
                                      QStringLiteral("changed"));
    RC_LOG() << "stock print ticks " << mask << ": " << s(out.message) << "\n";
    RC_ASSERT(out.ok);
    ticked_model() = ticked;
    check_references(shop);
  }
  void show(std::ostream& os) const override { os << "库存打印勾选仓库 " << mask; }
};

// The warehouse list was replaced whole (an initialisation, a data set put back)
// while the stock print's ticks, a setting of this computer, stayed by place: a
// tick that comes to stand for a warehouse it did not stand for before is
// counted, and the model takes the ticks as they stand.
void data_set_replaced(const Shop& shop, const QSet<QString>& ticks_before) {
  const QSet<QString> now = ticked_warehouses(shop);
  for (const QString& w : now) {
    if (ticks_before.contains(w)) continue;
    RC_LOG() << "the stock print's tick now stands for " << s(w) << "\n";
    tally()["stock print tick on another warehouse"].first += 1;
    break;
  }
  ticked_model() = now;
}

// 备份 and 恢复 (the data set of the backup put back, the settings file with it),
// 导出 and 导入 (an exported data set put back, the settings staying): a
// restore or import without an archive is refused, nothing written.
struct MoveDataSet : Command {
  int what = 0;  // 0 backup, 1 restore, 2 export, 3 import
  explicit MoveDataSet(const Model&) { what = *rc::gen::weightedElement<int>({{2, 0}, {2, 1}, {1, 2}, {1, 3}}); }
  void apply(Model& m) const override {
    // What was put back may hold warehouses added, renamed or fixed since.
    if (what % 2 == 1) m.warehouse_named = m.warehouses_fixed = true;
  }
  void run(const Model&, Shop& shop) const override {
    goods::release_warehouse_tables();
    goods::warehouse.reset();
    goods_holders().clear();
    const maintenance::BackupFiles files{shop.path("vmd.ini"), shop.session.settings_password};
    const QString backups = shop.path("bfk");
    const QString exports = shop.path("dck");
    const bool archive = QFileInfo::exists(what < 2 ? backups + "/main.fg" : exports + "/out.fg");
    const QSet<QString> ticks_before = ticked_warehouses(shop);
    const auto before = folder_bytes(shop);
    maintenance::Outcome out;
    if (what == 0) out = maintenance::make_backup(files, backups);
    if (what == 1) out = maintenance::restore_backup(files);
    if (what == 2) out = maintenance::export_data_set(exports);
    if (what == 3) out = maintenance::import_data_set(exports);
    RC_LOG() << "data set " << what << ": " << s(out.message) << "\n";
    if (what % 2 == 0 || archive) RC_ASSERT(out.ok);
    // The stock print's ticks are settings of this computer, kept by place in the
    // warehouse list a data set put back replaces.
    if (out.ok && what % 2 == 1) data_set_replaced(shop, ticks_before);
    if (what % 2 == 0) {
      (out.ok ? tally()["data set " + std::to_string(what)].first : tally()["data set " + std::to_string(what)].second) += 1;
      check_references(shop);
    } else {
      check_change(shop, before, out.ok, !archive, "data set " + std::to_string(what));
    }
  }
  void show(std::ostream& os) const override {
    const char* const names[] = {"备份", "恢复备份", "导出数据", "导入数据"};
    os << names[what];
  }
};

// The same, drawn again only once a warehouse the shipped list lacks was drawn
// (and the warehouses not fixed since).
struct FixWarehousesOnNamed : FixWarehouses {
  explicit FixWarehousesOnNamed(const Model& m) {
    const bool named = m.warehouse_named && !m.warehouses_fixed;
    RC_PRE(named);
    unshipped = true;
  }
};

// 数据初始化 (a copy of the data kept in qlk, every table emptied, the chart, the
// warehouses and the details as shipped) or 清理恢复 (the copy put back), as the
// cleanup window runs them; an undo without a copy is refused.
struct InitialiseData : Command {
  bool undo = false;
  // The undo drawn more often: without a copy it is refused at once.
  explicit InitialiseData(const Model&) { undo = *rc::gen::weightedElement<bool>({{1, false}, {2, true}}); }
  void apply(Model& m) const override {
    if (undo) {
      m.warehouse_named = m.warehouses_fixed = true;
    } else {
      m.warehouse_named = m.warehouses_fixed = false;
      m.initialised = true;
    }
  }
  void run(const Model&, Shop& shop) const override {
    goods::release_warehouse_tables();
    goods::warehouse.reset();
    goods_holders().clear();
    const QSet<QString> ticks_before = ticked_warehouses(shop);
    const auto before = folder_bytes(shop);
    const bool copy = QFileInfo(shop.path("qlk/spk")).isDir();
    const bool refused = undo && (!copy || copy_names_a_gone_maker(shop));
    const maintenance::Outcome out = undo ? maintenance::undo_initialisation() : maintenance::initialise_data(shop.password);
    RC_LOG() << (undo ? "undo" : "initialise") << ": " << s(out.message) << "\n";
    if (out.ok) data_set_replaced(shop, ticks_before);
    if (!refused) RC_ASSERT(out.ok);
    if (out.ok && !undo)
      for (const QString& term : unresolved_formula_terms(shop)) terms_left_by_initialisation().insert(term);
    check_change(shop, before, out.ok, refused, undo ? "undo initialisation" : "initialisation");
  }
  void show(std::ostream& os) const override { os << (undo ? "清理恢复" : "数据初始化"); }
};

// The same, drawn again only while the shop holds what it would remove or make
// again: a warehouse added or renamed and the warehouses fixed (for an
// initialisation), an initialisation before (for its undo). Weighs the sequences
// towards an initialisation between the steps that name what it re-creates.
struct InitialiseGrownShop : InitialiseData {
  explicit InitialiseGrownShop(const Model& m) : InitialiseData(m) {
    const bool holds = undo ? m.initialised : m.warehouse_named && m.warehouses_fixed;
    RC_PRE(holds);
  }
};

// ---- scenes: steps a fault needs in a row, which single draws rarely meet ----------

// A code for a new warehouse that the list does not hold, from `from` on.
QString free_warehouse_code(const Shop& shop, int from) {
  const QStringList codes = warehouse_codes(shop);
  for (int code = from; code < from + 20; ++code)
    if (!codes.contains(QString::number(code))) return QString::number(code);
  return QString::number(from);
}

// Runs a step of a scene with the model as the steps before it left it.
void run_in_scene(const Command& step, Model& at, Shop& shop) {
  step.run(at, shop);
  step.apply(at);
}

// A warehouse the shipped list lacks (one added, or a shipped one renamed), fixed
// for sales or purchases, then 数据初始化, which brings the shipped list back.
struct FixedWarehouseInitialised : Command {
  NameWarehouse name_it;
  FixWarehouses fix;
  InitialiseData initialise;
  explicit FixedWarehouseInitialised(const Model& m) : name_it(m), initialise(m) {
    name_it.way = 0;
    name_it.name = QStringLiteral("门店") + QString::number(m.serial);
    name_it.code =
        name_it.add ? QStringLiteral("403") : *rc::gen::element(QStringLiteral("401"), QStringLiteral("402"));
    fix.unshipped = true;
    initialise.undo = false;
  }
  void apply(Model& m) const override {
    name_it.apply(m);
    fix.apply(m);
    initialise.apply(m);
  }
  void run(const Model& m, Shop& shop) const override {
    Model at = m;
    NameWarehouse named = name_it;
    if (named.add) named.code = free_warehouse_code(shop, 403);
    run_in_scene(named, at, shop);
    run_in_scene(fix, at, shop);
    run_in_scene(initialise, at, shop);
  }
  void show(std::ostream& os) const override {
    os << "〔";
    name_it.show(os);
    os << "；";
    fix.show(os);
    os << "；";
    initialise.show(os);
    os << "〕";
  }
};

// A kept document (a sale or a purchase) posted, a goods only posted documents
// name renumbered or deleted, then a goods given a number the documents hold (the
// freed one, or the editor's proposal from it), added or renumbered.
struct PostedNumberTaken : Command {
  bool purchase = false;
  KeepSale sale;
  KeepOrder order;
  ChangeGoods free_it;
  ChangeGoods take_it;
  explicit PostedNumberTaken(const Model& m) : free_it(m), take_it(m) {
    purchase = *rc::gen::arbitrary<bool>();
    sale.keep = order.keep = true;
    free_it.what = *rc::gen::element(1, 2);
    free_it.held = free_it.posted_only = true;
    take_it.what = *rc::gen::weightedElement<int>({{2, 0}, {1, 1}});
    take_it.way = *rc::gen::element(1, 2);
  }
  void apply(Model& m) const override {
    free_it.apply(m);
    take_it.apply(m);
  }
  void run(const Model& m, Shop& shop) const override {
    Model at = m;
    const Command& keep = purchase ? static_cast<const Command&>(order) : sale;
    run_in_scene(keep, at, shop);
    // The oldest kept one posted, as the document window posts it.
    keep_document(shop, purchase ? QStringLiteral("cgk/lszdt.edb") : QStringLiteral("xsk/lszdt.edb"),
                  std::nullopt, {}, 0, true);
    run_in_scene(free_it, at, shop);
    run_in_scene(take_it, at, shop);
  }
  void show(std::ostream& os) const override {
    os << "〔";
    (purchase ? static_cast<const Command&>(order) : sale).show(os);
    os << "；过账；";
    free_it.show(os);
    os << "；";
    take_it.show(os);
    os << "〕";
  }
};

// Two warehouses added, the stock print ticking the first, then the first deleted
// while the second stands after it in the list.
struct TickedWarehouseGone : Command {
  NameWarehouse first;
  NameWarehouse second;
  TickStockPrint tick;
  DeleteWarehouse remove;
  explicit TickedWarehouseGone(const Model& m) : first(m), second(m) {
    first.add = second.add = true;
    first.way = second.way = 0;
    first.name = QStringLiteral("门店") + QString::number(m.serial);
    second.name = QStringLiteral("门店") + QString::number(m.serial + 1);
  }
  void apply(Model& m) const override {
    first.apply(m);
    second.apply(m);
  }
  void run(const Model& m, Shop& shop) const override {
    Model at = m;
    NameWarehouse one = first;
    one.code = free_warehouse_code(shop, 403);
    run_in_scene(one, at, shop);
    NameWarehouse two = second;
    two.code = free_warehouse_code(shop, one.code.toInt() + 1);
    run_in_scene(two, at, shop);
    TickStockPrint ticking = tick;
    const qsizetype place = warehouse_list(shop).indexOf(one.code + u' ' + one.name);
    if (place >= 0 && place < 6) ticking.mask |= 1 << place;
    run_in_scene(ticking, at, shop);
    DeleteWarehouse gone = remove;
    gone.code = one.code;
    run_in_scene(gone, at, shop);
  }
  void show(std::ostream& os) const override {
    os << "〔新增两个仓库 “" << s(first.name) << "” “" << s(second.name) << "”；库存打印勾选 " << tick.mask
       << " 及第一个；删除第一个〕";
  }
};

// A backup (or an export), the wages of another month than the sample's saved,
// then the backup restored (or the export imported): the archive lacks that
// month's sheet and its wage records.
struct SheetNotInArchive : Command {
  bool exported = false;
  MoveDataSet keep;
  SaveWages wages;
  MoveDataSet put_back;
  explicit SheetNotInArchive(const Model& m) : keep(m), put_back(m) {
    exported = *rc::gen::arbitrary<bool>();
    keep.what = exported ? 2 : 0;
    put_back.what = exported ? 3 : 1;
    wages.month = *rc::gen::element(1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12);
  }
  void apply(Model& m) const override {
    keep.apply(m);
    wages.apply(m);
    put_back.apply(m);
  }
  void run(const Model& m, Shop& shop) const override {
    Model at = m;
    run_in_scene(keep, at, shop);
    run_in_scene(wages, at, shop);
    run_in_scene(put_back, at, shop);
  }
  void show(std::ostream& os) const override {
    os << "〔";
    keep.show(os);
    os << "；";
    wages.show(os);
    os << "；";
    put_back.show(os);
    os << "〕";
  }
};

// A backup or export made, the logged-in operator renamed, then the data set put
// back: its operator table holds him under the name he gave up, and a record
// naming that name is that operator's from then on, not taken for his name of now.
struct OperatorRenamedSinceArchive : Command {
  bool exported = false;
  MoveDataSet keep;
  ChangeOperator rename;
  MoveDataSet put_back;
  explicit OperatorRenamedSinceArchive(const Model& m) : keep(m), rename(m), put_back(m) {
    exported = *rc::gen::arbitrary<bool>();
    keep.what = exported ? 2 : 0;
    put_back.what = exported ? 3 : 1;
    rename.what = 0;
  }
  void apply(Model& m) const override {
    keep.apply(m);
    rename.apply(m);
    put_back.apply(m);
  }
  void run(const Model& m, Shop& shop) const override {
    Model at = m;
    run_in_scene(keep, at, shop);
    // The logged-in operator is the one renamed.
    ChangeOperator own = rename;
    own.pick = std::max<qsizetype>(0, operator_names(shop).indexOf(core::operator_rights.operator_name));
    run_in_scene(own, at, shop);
    run_in_scene(put_back, at, shop);
  }
  void show(std::ostream& os) const override {
    os << "〔";
    keep.show(os);
    os << "；";
    rename.show(os);
    os << "；";
    put_back.show(os);
    os << "〕";
  }
};

// ---- finance documents whose counterpart changed while they were open ---------------

accounting::FinanceBook finance_book(const Shop& shop) {
  accounting::FinanceBook book;
  book.session = shop.session;
  book.run_dir = shop.dir;
  book.work_suffix = QStringLiteral("-1");
  return book;
}

// The finance documents this case saved for a customer or a supplier: the partner
// table, his number and the document's number. Each voucher line the document
// booked to his sub-account names him as his record is named now, whatever
// renames came after (a partner the books name is never deleted), but for one
// renamed beside a namesake: what the name booked stays under it, with the
// namesake who keeps it.
struct FinancePosted {
  QString partner_table;
  QString partner_number;
  QString subject;
  QString document;
  QString stays_under = {};
};
QList<FinancePosted>& finance_posted() {
  static QList<FinancePosted> posted;
  return posted;
}

QString partner_name_now(const QString& table, const QString& number) {
  return tessaro_test::sqlite_rows(table, "SELECT 单位名称 FROM data WHERE 单位编号 = " + number).value(0);
}

// The details the voucher lines of a document booked under `subject`.
QStringList finance_details(const Shop& shop, const QString& subject, const QString& document) {
  return tessaro_test::sqlite_rows(shop.path("hsk/pz.edb"),
                                   "SELECT 明细科目 FROM data WHERE 核算科目 = '" + subject + "' AND 来源单号 = '" +
                                       document + "'");
}

void check_finance_documents(const Shop& shop) {
  for (const FinancePosted& f : finance_posted()) {
    // A data set put back or an initialisation may hold no such document.
    const QString now =
        f.stays_under.isEmpty() ? partner_name_now(f.partner_table, f.partner_number) : f.stays_under;
    for (const QString& detail : finance_details(shop, f.subject, f.document)) {
      if (detail != now)
        RC_LOG() << "the finance document " << s(f.document) << " books " << s(detail) << " under " << s(f.subject)
                 << ", his record is named " << s(now) << "\n";
      RC_ASSERT(detail == now);
    }
  }
}

// A draft saved as the finance window saves it: made out (开单) first unless it
// was, then posted; `text` gets the first message either said.
accounting::FinancePostOutcome save_finance_draft(accounting::FinanceDraft& d, const accounting::FinanceBook& book,
                                                  bool made_before, QString* text) {
  accounting::FinanceMessages said;
  if (!made_before) said = accounting::make_out_finance_document(d, book, true);
  accounting::FinancePostOutcome out;
  if (said.isEmpty()) {
    out = accounting::post_finance_document(d, book);
    said = out.messages;
  }
  *text = said.isEmpty() ? QString() : said.front().text;
  return out;
}

// A finance document opened (收货款, 付货款 or 其他收入), its counterpart chosen from
// the lists the window read, made out (开单) before or after another window
// renames or deletes him, then saved. Saved, it is booked under the name his
// record bears now (a customer or supplier renamed in this run is followed by his
// number); refused, it names him and writes nothing; never booked under a name
// that is gone.
struct FinanceCounterpartChanged : Command {
  int type = 0;  // 0 收货款, 1 付货款, 2 其他收入
  int pick = 0;
  bool made_before = false;
  int64_t cents = 0;
  ChangeCustomer customer;
  ChangeSupplier supplier;
  ChangeStaff staff;
  explicit FinanceCounterpartChanged(const Model& m) : customer(m), supplier(m), staff(m) {
    type = *any_in(0, 3);
    pick = *any_in(0, 40);
    made_before = *rc::gen::arbitrary<bool>();
    cents = *any_in<int64_t>(1, 1000000);
    supplier.held = false;
    staff.what = *rc::gen::element(0, 1);
  }
  int type_index() const {
    const int types[] = {accounting::kFinanceReceipt, accounting::kFinancePayment, accounting::kFinanceOtherIncome};
    return types[type];
  }
  const Command& change() const {
    if (type == 0) return customer;
    if (type == 1) return supplier;
    return staff;
  }
  void apply(Model& m) const override { change().apply(m); }
  void run(const Model& m, Shop& shop) const override {
    accounting::set_accounting_session(shop.session);
    const accounting::FinanceBook book = finance_book(shop);
    accounting::FinanceDraft d;
    d.date = QDateTime(kToday, QTime(10, 30));
    d.maker = kClerk;
    RC_ASSERT(accounting::choose_finance_type(d, type_index()).isEmpty());
    const accounting::CounterpartLists lists = accounting::load_counterpart_lists(book);
    const QStringList names = accounting::counterpart_names(book, lists, type_index());
    if (names.isEmpty() || names.front().isEmpty()) return;
    const int row = pick % static_cast<int>(names.size());
    accounting::choose_counterpart(d, lists, row);
    d.counterpart_name = names[row];
    if (d.counterpart_name.isEmpty()) return;
    d.amount = QString::number(static_cast<double>(cents) / 100.0, 'f', 2);
    d.funds_account = accounting::kCashAccount;
    const QString chosen = d.counterpart_name;
    const QString number = d.counterpart_number;
    // The window's list as the change step picks from it: the counterpart chosen.
    const QString table = type == 0 ? shop.cards.customer_table : shop.path("gyk/gysz.edb");
    Model at = m;
    std::optional<qint64> person;  // 其他收入: the roster record chosen
    if (made_before) {
      const accounting::FinanceMessages made = accounting::make_out_finance_document(d, book, true);
      RC_LOG() << "make out for " << s(chosen) << ": " << (made.isEmpty() ? std::string() : s(made[0].text)) << "\n";
      if (!made.isEmpty()) return;
    }
    if (type == 0) {
      ChangeCustomer c = customer;
      const QStringList rows = customer_rows(shop);
      c.pick = -1;
      for (int i = 0; i < rows.size(); ++i)
        if (partners::customer_form_from_row(rows[i].split('|')).number == number) c.pick = i;
      if (c.pick < 0) return;
      run_in_scene(c, at, shop);
    } else if (type == 1) {
      ChangeSupplier c = supplier;
      const partners::SupplierRows rows = partners::read_supplier_rows(table, shop.password);
      c.pick = -1;
      for (int i = 0; i < rows.rows.size(); ++i)
        if (rows.rows[i].cells.value(0) == number) c.pick = i;
      if (c.pick < 0) return;
      run_in_scene(c, at, shop);
    } else {
      ChangeStaff c = staff;
      const QList<wages::RosterRow> roster = wages::load_roster(roster_files_of(shop));
      c.pick = -1;
      for (int i = 0; i < roster.size() && c.pick < 0; ++i)
        if (roster[i].texts.value(1) == chosen) c.pick = i;
      if (c.pick < 0) return;
      person = roster[c.pick].key().id;
      run_in_scene(c, at, shop);
    }
    // The name the chosen record bears now; empty when it is gone.
    QString now;
    if (type < 2) {
      now = partner_name_now(table, number);
    } else {
      for (const wages::RosterRow& r : wages::load_roster(roster_files_of(shop)))
        if (r.key().id == *person) now = r.texts.value(1);
      // A payer is a roster person by name alone, and the roster lets namesakes
      // in: one left after the chosen person went bears the payer's name still.
      if (now.isEmpty() && roster_names(shop).contains(chosen)) now = chosen;
    }
    const auto before = folder_bytes(shop);
    QString text;
    const accounting::FinancePostOutcome out = save_finance_draft(d, book, made_before, &text);
    RC_LOG() << "finance document for " << s(chosen) << " (now “" << s(now) << "”): " << s(text) << "\n";
    (out.saved ? tally()["finance document"].first : tally()["finance document"].second) += 1;
    if (now.isEmpty()) {
      // Gone since he was chosen: refused, naming him.
      RC_ASSERT_FALSE(out.saved);
      RC_ASSERT(text.contains(chosen));
    }
    // A customer or supplier renamed in this run is followed by his number.
    if (type < 2 && !now.isEmpty()) RC_ASSERT(out.saved);
    if (!out.saved) {
      // Refused for him, it says whom; and it wrote nothing.
      if (now != chosen) RC_ASSERT(text.contains(chosen));
      RC_ASSERT(folder_bytes(shop) == before);
    } else {
      // A data set put back since an earlier document may give its number again:
      // that one is gone, this one is the number's now.
      finance_posted().removeIf([&out](const FinancePosted& f) { return f.document == out.number; });
      const QStringList booked = tessaro_test::sqlite_rows(
          book.document_table(kYear),
          "SELECT 单位名 FROM data WHERE 单据号 = '" + out.number + "'");
      if (booked.value(0) != now)
        RC_LOG() << "booked under " << s(booked.value(0)) << ", his record is named " << s(now) << "\n";
      RC_ASSERT(booked.value(0) == now);
      if (type < 2) {
        const QString subject = type == 0 ? QStringLiteral("应收账款") : QStringLiteral("应付账款");
        // Booked under a name two partners share, it is as much the other's.
        if (!namesakes_let_in().contains(now)) finance_posted() << FinancePosted{table, number, subject, out.number};
        RC_ASSERT(!finance_details(shop, subject, out.number).isEmpty());
        const QString last = tessaro_test::sqlite_rows(table, "SELECT 上次单据号 FROM data WHERE 单位编号 = " + number)
                                 .value(0);
        RC_ASSERT(last == out.number);
      }
    }
    check_references(shop);
  }
  void show(std::ostream& os) const override {
    const char* const names[] = {"收货款", "付货款", "其他收入"};
    os << "〔" << names[type] << " " << pick << (made_before ? " 开单；" : "；");
    change().show(os);
    os << (made_before ? "；保存〕" : "；开单；保存〕");
  }
};

// A backup (or an export), a receipt whose customer is renamed before it is saved,
// the backup restored (or the export imported), and the same receipt again with
// the customer, who bears his old name once more, renamed anew: the renames noted
// before the data set came back tell nothing of its customers.
struct FinanceAcrossArchive : Command {
  bool exported = false;
  MoveDataSet keep;
  FinanceCounterpartChanged before;
  MoveDataSet put_back;
  FinanceCounterpartChanged after;
  explicit FinanceAcrossArchive(const Model& m) : keep(m), before(m), put_back(m), after(m) {
    exported = *rc::gen::arbitrary<bool>();
    keep.what = exported ? 2 : 0;
    put_back.what = exported ? 3 : 1;
    for (FinanceCounterpartChanged* f : {&before, &after}) {
      f->type = 0;
      f->customer.rename = true;
      f->customer.choice.way = 0;
    }
    after.pick = before.pick;
  }
  void apply(Model& m) const override {
    keep.apply(m);
    before.apply(m);
    put_back.apply(m);
    after.apply(m);
  }
  void run(const Model& m, Shop& shop) const override {
    Model at = m;
    run_in_scene(keep, at, shop);
    run_in_scene(before, at, shop);
    run_in_scene(put_back, at, shop);
    run_in_scene(after, at, shop);
  }
  void show(std::ostream& os) const override {
    os << "〔";
    keep.show(os);
    os << "；";
    before.show(os);
    os << "；";
    put_back.show(os);
    os << "；";
    after.show(os);
    os << "〕";
  }
};

// A warehouse added, 综合设置's warehouse page read (its list), then the warehouse
// renamed, deleted, or deleted and its number given to a new one, in the
// warehouse list, and the page saved with it chosen for sales (and another for
// purchases) from the list it read. A warehouse of the list is taken by its
// record under its name and number of now; one deleted since is refused, never
// taken for the warehouse that took its number.
struct WarehouseChosenBeforeChange : Command {
  int what = 0;  // 0 renamed, 1 deleted, 2 deleted and its number given again
  int purchase = 0;
  NameWarehouse add;
  NameWarehouse rename;
  DeleteWarehouse remove;
  explicit WarehouseChosenBeforeChange(const Model& m) : add(m), rename(m) {
    what = *any_in(0, 3);
    purchase = *any_in(0, 8);
    add.add = true;
    add.way = 0;
    add.name = QStringLiteral("门店") + QString::number(m.serial);
    rename.add = false;
    // A fresh name, or a sibling's, with blanks around, with a separator: refused
    // ones leave it as listed.
    if (rename.way == 0) rename.name = QStringLiteral("门店") + QString::number(m.serial + 1);
  }
  void apply(Model& m) const override {
    add.apply(m);
    rename.apply(m);
    if (m.warehouse_named) m.warehouses_fixed = true;
  }
  void run(const Model& m, Shop& shop) const override {
    Model at = m;
    NameWarehouse added = add;
    added.code = free_warehouse_code(shop, 403);
    run_in_scene(added, at, shop);
    const core::GeneralSettings shown = core::read_general_settings();
    const QList<core::WarehouseOption> listed = shown.warehouses;
    const auto chosen = std::find_if(listed.begin(), listed.end(),
                                     [&](const core::WarehouseOption& w) { return w.name == added.name; });
    if (chosen == listed.end()) return;
    const core::WarehouseOption r = *chosen;
    const core::WarehouseOption p = listed[purchase % listed.size()];
    if (what == 0) {
      NameWarehouse renamed = rename;
      renamed.code = added.code;
      run_in_scene(renamed, at, shop);
    } else {
      DeleteWarehouse gone = remove;
      gone.code = added.code;
      run_in_scene(gone, at, shop);
      if (what == 2) {
        NameWarehouse again = add;
        again.code = added.code;
        again.name = QStringLiteral("门店") + QString::number(m.serial + 2);
        run_in_scene(again, at, shop);
      }
    }
    // Each side's record as it is now; none when deleted since.
    const QList<core::WarehouseOption> now = core::read_warehouse_options(shop.password);
    const auto record_now = [&now](const core::WarehouseOption& w) -> std::optional<core::WarehouseOption> {
      for (const core::WarehouseOption& n : now)
        if (n.key == w.key) return n;
      return std::nullopt;
    };
    const std::optional<core::WarehouseOption> r_now = record_now(r);
    const std::optional<core::WarehouseOption> p_now = record_now(p);
    const auto before = folder_bytes(shop);
    const core::SettingsMessage out =
        core::save_warehouse_settings({true, r.name, r.code}, {true, p.name, p.code}, &shown);
    RC_LOG() << "fix from the list read before: " << s(r.code) << " " << s(r.name) << " (now "
             << (r_now ? s(r_now->name) : std::string("gone")) << ")/" << s(p.code) << " " << s(p.name) << ": "
             << s(out.text) << "\n";
    const bool done = out.text == QStringLiteral("完成");
    (done ? tally()["warehouse chosen before a change"].first : tally()["warehouse chosen before a change"].second) += 1;
    // The side left as the page showed it is not written, so not judged.
    const auto as_shown = [](const core::WarehouseOption& w, const core::WarehouseChoice& side) {
      return side.fixed && side.name == w.name && side.code == w.code;
    };
    const bool gone = (!r_now && !as_shown(r, shown.retail)) || (!p_now && !as_shown(p, shown.purchase));
    if (gone) {
      RC_ASSERT_FALSE(done);
      RC_ASSERT(folder_bytes(shop) == before);
    } else {
      RC_ASSERT(done);
      const core::GeneralSettings stored = core::read_general_settings();
      for (const auto& [side, w] : {std::pair{&stored.retail, r_now}, std::pair{&stored.purchase, p_now}}) {
        if (!w) continue;
        if (side->name != w->name || side->code.trimmed() != w->code.trimmed())
          RC_LOG() << "stored " << s(side->code) << " " << s(side->name) << " for the record now " << s(w->code)
                   << " " << s(w->name) << "\n";
        RC_ASSERT(side->name == w->name);
        RC_ASSERT(side->code.trimmed() == w->code.trimmed());
      }
    }
    check_references(shop);
  }
  void show(std::ostream& os) const override {
    const char* const names[] = {"改名", "删除", "删除后编号另给新仓库"};
    os << "〔新增仓库 “" << s(add.name) << "”；综合设置读仓库列表；" << names[what];
    if (what == 0) os << " “" << s(rename.name) << "”";
    os << "；选它为零售仓库、采购选 " << purchase << "，保存〕";
  }
};

// The names two partners of a kind share in this case (let in beside the one who
// had it, as an older version or an import left them): siblings the check
// tolerates until one of them is renamed away.
QSet<QString>& namesakes_let_in() {
  static QSet<QString> names;
  return names;
}

bool tolerated_namesake(RecordKind kind, const QString& name) {
  return (kind == RecordKind::kCustomer || kind == RecordKind::kSupplier) && namesakes_let_in().contains(name);
}

// A kept document's header parts, by the partner number it names.
QList<documents::RetainedHeader> kept_headers(const Shop& shop, const QString& table) {
  QList<documents::RetainedHeader> headers;
  if (!QFileInfo::exists(shop.path(table))) return headers;
  for (const QString& row : tessaro_test::sqlite_rows(shop.path(table), "SELECT 基本, 单位名 FROM data")) {
    documents::RetainedHeader h;
    if (!documents::parse_retained_header_text(row.section('|', 0, -2), &h)) continue;
    // 单位名 stands beside the header and must tell the same partner.
    if (h.partner_name != row.section('|', -1)) h.partner_name += QStringLiteral("（单位名 ") + row.section('|', -1) + u'）';
    headers << h;
  }
  return headers;
}

// A second customer or supplier under the name of one of the shop's (his row
// copied under a new number), kept documents for either, perhaps his partner
// information saved, then one of the two renamed in his editor. The one who keeps
// the name keeps all it names — the sub-account, its partner information, his
// kept documents —; the one renamed takes his own kept documents along or is
// refused, writing nothing.
//
// Most draws are meant to go through: a partner no kept document names, a fresh
// name, a customer given a level in the editor when his row has none. The others
// keep the refusals checked (a kept document naming the shared name, a sibling's
// or a separator name).
struct NamesakeRenamed : Command {
  bool supplier = false;
  bool newcomer = false;  // the copy is renamed (else the one who had the name)
  bool keep_his = false;
  bool keep_other = false;
  bool informed = false;
  bool unkept = true;  // picked among the partners no kept document names
  int pick = 0;
  NameChoice choice;
  explicit NamesakeRenamed(const Model&) {
    supplier = *rc::gen::arbitrary<bool>();
    newcomer = *rc::gen::arbitrary<bool>();
    keep_his = *rc::gen::weightedElement<bool>({{1, true}, {5, false}});
    keep_other = *rc::gen::weightedElement<bool>({{1, true}, {5, false}});
    informed = *rc::gen::arbitrary<bool>();
    unkept = *rc::gen::weightedElement<bool>({{5, true}, {1, false}});
    pick = *any_in(0, 16);
    if (*rc::gen::weightedElement<bool>({{3, true}, {1, false}})) choice.way = 0;
  }
  void apply(Model& m) const override { ++m.serial; }
  void run(const Model& m, Shop& shop) const override {
    const QString table = supplier ? shop.path("gyk/gysz.edb") : shop.cards.customer_table;
    const QString kept = supplier ? QStringLiteral("cgk/lszdt.edb") : QStringLiteral("xsk/lszdt.edb");
    const QString subject = supplier ? QStringLiteral("应付账款") : QStringLiteral("应收账款");
    QStringList rows =
        tessaro_test::sqlite_rows(table, "SELECT CAST(单位编号 AS INT), 单位名称 FROM data ORDER BY 单位编号");
    const QStringList all_rows = rows;
    if (unkept) {
      QSet<QString> kept_names;
      for (const documents::RetainedHeader& h : kept_headers(shop, kept)) kept_names << h.partner_name;
      QStringList free;
      for (const QString& row : rows)
        if (!kept_names.contains(row.section('|', 1))) free << row;
      if (!free.isEmpty()) rows = free;
    }
    if (rows.isEmpty()) return;
    const QString had = rows[pick % rows.size()].section('|', 0, 0);
    const QString name = rows[pick % rows.size()].section('|', 1);
    if (name.trimmed().isEmpty() || namesakes_let_in().contains(name)) return;
    const QString copy = QString::number(all_rows.back().section('|', 0, 0).toInt() + 1);
    {
      platform::db::Table t(table, shop.password);
      RC_ASSERT(t.first());
      RC_ASSERT(t.find(platform::db::eq(QStringLiteral("单位编号"), had.toDouble())) && !t.eof());
      QVariantList values;
      for (const platform::db::FieldDef& f : t.fields())
        values << (f.name == QStringLiteral("单位编号") ? QVariant(copy.toDouble()) : t.value(f.name));
      RC_ASSERT(t.append(values));
    }
    platform::db::close_all_tables();
    namesakes_let_in().insert(name);
    const QString his = newcomer ? copy : had;
    const QString other = newcomer ? had : copy;
    const auto keep = [&](const QString& number) {
      documents::RetainedHeader h;
      h.type_position = supplier ? 3 : 2;
      h.partner_name = name;
      h.partner_number = number;
      const QString warehouse =
          tessaro_test::sqlite_rows(shop.path("spk/cksz.edb"), "SELECT CAST(编号 AS INT), 仓库名称 FROM data").value(0);
      h.warehouse_name = warehouse.section('|', 1);
      h.warehouse_code = warehouse.section('|', 0, 0);
      keep_document(shop, kept, h, supplier ? QStringLiteral("CD") : QStringLiteral("KD"), pick);
    };
    if (keep_his) keep(his);
    if (keep_other) keep(other);
    if (informed) save_partner_information(shop, subject, name, m.serial);
    const auto information = [&] {
      return tessaro_test::sqlite_rows(shop.path("hsk/dwxx.edb"), "SELECT 总账科目, 单位名称, * FROM data");
    };
    const QStringList information_before = information();
    QStringList others;
    for (const QString& row : all_rows)
      if (row.section('|', 0, 0) != had) others << row.section('|', 1);
    const QString typed = choice.name((supplier ? QStringLiteral("供应商") : QStringLiteral("顾客")) + QString::number(m.serial), others);
    // Nothing refuses a fresh name while no kept document names the shared one.
    bool named_by_kept = false;
    for (const documents::RetainedHeader& h : kept_headers(shop, kept)) named_by_kept |= h.partner_name == name;
    // Beside a namesake who holds a card too, a card holder keeps the name: the card
    // money detail of the name holds both their money.
    const auto cards_held = [&](const QString& where) {
      return tessaro_test::sqlite_rows(table, "SELECT COUNT(*) FROM data WHERE " + where +
                                                  " AND (TRIM(IFNULL(储值卡号, '')) <> '' OR IFNULL(储值金额, 0) <> 0)")
          .value(0)
          .toInt();
    };
    QString quoted = name;
    quoted.replace('\'', QStringLiteral("''"));
    const bool cards_of_both = !supplier && cards_held("单位编号 = " + his) > 0 &&
                               cards_held("单位名称 = '" + quoted + "' AND 单位编号 <> " + his) > 0;
    const bool must_go = choice.way == 0 && !named_by_kept && !cards_of_both;
    const auto before = folder_bytes(shop);
    bool done = false;
    QString said;
    if (supplier) {
      const partners::PartnerTables tables{table, shop.books.three_column_details(), shop.password};
      const partners::SupplierRows listed = partners::read_supplier_rows(table, shop.password);
      for (const partners::SupplierRow& row : listed.rows) {
        if (row.cells.value(0) != his) continue;
        const partners::PartnerKey key{row.cells.value(0), row.cells.value(1)};
        partners::SupplierForm shown{key.number,        key.name,          row.cells.value(2), row.cells.value(3),
                                     row.cells.value(4), row.cells.value(5), row.cells.value(7), row.class_path};
        partners::SupplierForm form = shown;
        form.name = typed;
        const partners::PartnerOutcome out = partners::modify_supplier(tables, key, form, std::nullopt, shown);
        done = out.ok;
        said = out.messages.isEmpty() ? QString() : out.messages[0].text;
      }
    } else {
      for (const QString& row : customer_rows(shop)) {
        const partners::CustomerForm loaded = partners::customer_form_from_row(row.split('|'));
        if (loaded.number != his) continue;
        partners::CustomerForm form = loaded;
        form.name = typed;
        // A customer whose row holds no level is given one in the editor.
        if (form.level.isEmpty())
          form.level = tessaro_test::sqlite_rows(shop.path("khk/khjb.edb"), "SELECT 级别名称 FROM data").value(0);
        const partners::CustomerOutcome out = partners::modify_customer(
            {table, shop.books.three_column_details(), shop.password}, {loaded.number, loaded.name}, form, loaded);
        done = out.ok;
        said = out.messages.isEmpty() ? QString() : out.messages[0].text;
      }
    }
    const QString now = partner_name_now(table, his);
    RC_LOG() << "namesake " << s(his) << " of " << s(other) << " “" << s(name) << "” → “" << s(typed) << "”: " << s(said)
             << "\n";
    (done ? tally()["namesake renamed"].first : tally()["namesake renamed"].second) += 1;
    if (must_go && !done) RC_LOG() << "refused, though nothing names the shared name\n";
    RC_ASSERT(done || !must_go);
    RC_ASSERT(!(done && cards_of_both && now != name));
    if (done && now != name) {
      namesakes_let_in().remove(name);
      for (FinancePosted& f : finance_posted())
        if (f.partner_table == table && f.partner_number == his) f.stays_under = name;
    }
    // The other keeps his name and all it names.
    RC_ASSERT(partner_name_now(table, other) == name);
    const QStringList details = core::stored_names(RecordKind::kDetailSubject, shop.password, subject);
    if (!details.contains(name)) RC_LOG() << "the sub-account " << s(subject) << "/" << s(name) << " went\n";
    RC_ASSERT(details.contains(name));
    if (done && now != name) RC_ASSERT(details.contains(now));
    for (const QString& row : information_before) {
      if (row.section('|', 1, 1) != name) continue;
      if (!information().contains(row)) RC_LOG() << "the partner information of " << s(name) << " went\n";
      RC_ASSERT(information().contains(row));
    }
    for (const documents::RetainedHeader& h : kept_headers(shop, kept)) {
      const QString owner = h.partner_number == other ? name : h.partner_number == his ? now : QString();
      if (owner.isEmpty()) continue;
      if (h.partner_name != owner)
        RC_LOG() << "a kept document of " << s(h.partner_number) << " names " << s(h.partner_name) << ", his record "
                 << s(owner) << "\n";
      RC_ASSERT(h.partner_name == owner);
    }
    if (!done) RC_ASSERT(folder_bytes(shop) == before);
    check_references(shop);
  }
  void show(std::ostream& os) const override {
    os << "〔" << (supplier ? "供应商" : "客户") << " " << pick << " 同名另录一户；" << (keep_his ? "他的保留单据；" : "")
       << (keep_other ? "另一户的保留单据；" : "") << (informed ? "往来单位信息；" : "")
       << (newcomer ? "改名后录的一户" : "改名原来的一户") << " way " << choice.way << "/" << choice.pick << "〕";
  }
};

// A record's field values with some replaced, as another program copies a row.
QVariantList values_with(const QList<std::pair<QString, QVariant>>& fields, const QMap<QString, QVariant>& set) {
  QVariantList values;
  for (const auto& [name, value] : fields) values << (set.contains(name) ? set.value(name) : value);
  return values;
}

// What a window picked from its list before another window or program changed
// it, saved through the routine the window saves with: a member level or a sales
// area picked in the customer editor (kept by its record, CustomerForm::level_record
// and area_record), a bank account or an expense subject picked in the finance
// document window (OfferedDetails: the counterpart of 现金转存款, 存款转现金 or
// 日常报销, the bank of a receipt or payment through the bank). Between the pick
// and the save it is left alone, renamed, renamed with a newcomer under its old
// name, deleted, deleted with a newcomer of its name (an area: and of its
// number), or deleted with another appended after it — by the routine its own
// window uses, or by another program writing the table. Saved, it stands under
// its name of now. A level or an area whose record is gone is refused naming it,
// whatever bears its name since; a detail whose record is gone is booked under
// its name while a detail bears it (the books know a detail by name), else
// refused naming it. A refusal writes nothing; nothing is ever saved under a
// newcomer of the old name.
struct PickedBeforeChange : Command {
  enum What { kLeft, kRenamed, kRenamedNewcomer, kDeleted, kDeletedNewcomer, kDeletedAppended };
  int kind = 0;  // 0 level, 1 area, 2 bank account, 3 expense subject
  int what = 0;
  bool elsewhere = false;  // another program writes the table
  bool fresh = true;       // one added for the case, which nothing names yet
  bool new_customer = false;
  int finance = 0;  // a bank account: 0 现金转存款, 1 存款转现金, 2 收货款 and 3 付货款 through the bank
  bool made_before = false;
  int pick = 0;
  int64_t cents = 0;
  NameChoice choice;
  explicit PickedBeforeChange(const Model&) {
    kind = *rc::gen::weightedElement<int>({{2, 0}, {2, 1}, {2, 2}, {1, 3}});
    what = *rc::gen::weightedElement<int>({{1, kLeft}, {3, kRenamed}, {2, kRenamedNewcomer}, {2, kDeleted},
                                           {2, kDeletedNewcomer}, {1, kDeletedAppended}});
    // The expense subjects' page rebuilds its book on every save: only another
    // program renames or deletes one alone.
    elsewhere = kind == 3 || *rc::gen::arbitrary<bool>();
    // Another program carries nothing: it changes only what nothing names.
    fresh = elsewhere || *rc::gen::weightedElement<bool>({{3, true}, {1, false}});
    new_customer = *rc::gen::arbitrary<bool>();
    finance = *any_in(0, 4);
    made_before = *rc::gen::arbitrary<bool>();
    pick = *any_in(0, 40);
    cents = *any_in<int64_t>(1, 1000000);
  }
  void apply(Model& m) const override { m.serial += 3; }

  QString table_of(const Shop& shop) const {
    const char* const tables[] = {"khk/khjb.edb", "khk/fqsz.edb", "hsk/slkm.edb", "hsk/dlkm.edb"};
    return shop.path(tables[kind]);
  }
  QString name_field() const {
    if (kind == 0) return partners::level_field::kName;
    if (kind == 1) return partners::kAreaNameField;
    return QStringLiteral("明细科目");
  }
  QString subject() const { return kind == 2 ? accounting::kBankAccount : accounting::kExpenseSubjectParent; }
  // The names and records the window's list offers, in its order.
  QList<std::pair<QString, qint64>> offered(const Shop& shop) const {
    QList<std::pair<QString, qint64>> list;
    if (kind == 0) {
      const partners::LevelsLoad load = partners::load_levels(table_of(shop), shop.password);
      for (int i = 0; i < load.rows.size(); ++i)
        list.append({load.rows[i].value(partners::kLevelNameColumn), load.records.value(i)});
    } else if (kind == 1) {
      QList<partners::SalesArea> areas;
      QString error;
      RC_ASSERT(partners::load_areas(table_of(shop), shop.password, &areas, &error));
      for (const partners::SalesArea& a : areas) list.append({a.name, a.record});
    } else {
      const accounting::FinanceBook book = finance_book(shop);
      const accounting::OfferedDetails d =
          kind == 2 ? accounting::offered_bank_accounts(book) : accounting::offered_expense_subjects(book);
      for (const QString& name : d.names) list.append({name, d.records.value(name)});
    }
    return list;
  }
  QList<partners::LevelRow> level_rows(const Shop& shop, QStringList* names, QList<qint64>* records) const {
    const partners::LevelsLoad load = partners::load_levels(table_of(shop), shop.password);
    RC_ASSERT(load.ok);
    for (const partners::LevelRow& r : load.rows) *names << r.value(partners::kLevelNameColumn);
    *records = load.records;
    return load.rows;
  }
  bool save_levels(const Shop& shop, const QList<partners::LevelRow>& rows, const QStringList& loaded) const {
    const partners::SaveResult out =
        partners::save_levels(table_of(shop), shop.cards.customer_table, shop.password, rows, nullptr, loaded);
    RC_LOG() << "level window: " << s(out.error) << "\n";
    return out.ok;
  }
  // The record's fields as stored.
  QList<std::pair<QString, QVariant>> fields_at(const Shop& shop, qint64 record) const {
    QList<std::pair<QString, QVariant>> fields;
    platform::db::Table t(table_of(shop), shop.password);
    RC_ASSERT(t.go_bookmark(record));
    for (const platform::db::FieldDef& f : t.fields()) fields.append({f.name, t.value(f.name)});
    t.close();
    platform::db::close_all_tables();
    return fields;
  }
  // A newcomer: the row `like` under the name (and an area's number) given.
  bool add(const Shop& shop, const QList<std::pair<QString, QVariant>>& like, const QString& name,
           const QString& area_number = {}) const {
    QMap<QString, QVariant> set{{name_field(), name}};
    if (kind == 1)
      set.insert(partners::kAreaNumberField,
                 area_number.isEmpty() ? QVariant(partners::propose_area_number(table_of(shop), shop.password).text.toDouble())
                                       : QVariant(area_number.toDouble()));
    if (kind == 0 && !elsewhere) {
      QStringList names;
      QList<qint64> records;
      QList<partners::LevelRow> rows = level_rows(shop, &names, &records);
      // The newcomer copies the first level's row: with every level gone there is
      // none to copy, and the window's new row would be typed whole.
      if (rows.isEmpty()) return false;
      partners::LevelRow row = rows.value(0);
      row[partners::kLevelNameColumn] = name;
      rows << row;
      names << QString();
      return save_levels(shop, rows, names);
    }
    if (kind == 2 && !elsewhere) {
      const accounting::DetailOutcome out =
          accounting::add_three_column_detail(settings_rights(), {subject(), std::nullopt, name, QStringLiteral("真")});
      return out.done;
    }
    platform::db::Table t(table_of(shop), shop.password);
    const bool done = t.append(values_with(like, set));
    platform::db::close_all_tables();
    return done;
  }
  // The record renamed to `name`, or deleted without one, as its window or another
  // program does it; true when done.
  bool change_record(const Shop& shop, qint64 record, const QString& old, const std::optional<QString>& name) const {
    if (elsewhere) {
      platform::db::Table t(table_of(shop), shop.password);
      const bool done = t.go_bookmark(record) && (name ? t.set_values({{name_field(), *name}}) : t.remove());
      platform::db::close_all_tables();
      return done;
    }
    if (kind == 0) {
      QStringList names;
      QList<qint64> records;
      QList<partners::LevelRow> rows = level_rows(shop, &names, &records);
      const int i = static_cast<int>(records.indexOf(record));
      RC_ASSERT(i >= 0);
      if (name) {
        rows[i][partners::kLevelNameColumn] = *name;
      } else {
        rows.removeAt(i);
        names.removeAt(i);
      }
      return save_levels(shop, rows, names);
    }
    if (kind == 1) {
      const partners::SalesAreaTables tables{table_of(shop), shop.cards.customer_table, shop.path("tck/tcb.edb"),
                                             shop.password};
      QList<partners::SalesArea> areas;
      QString error;
      RC_ASSERT(partners::load_areas(tables.area_table, shop.password, &areas, &error));
      for (const partners::SalesArea& a : areas) {
        if (a.record != record) continue;
        const partners::SaveResult out = name ? partners::rename_area(tables, a, *name) : partners::delete_area(tables, a);
        RC_LOG() << "area window: " << s(out.error) << "\n";
        return out.ok;
      }
      return false;
    }
    const accounting::DetailEntry entry{subject(), old, name.value_or(old), QStringLiteral("真")};
    const accounting::DetailOutcome out = name ? accounting::rename_three_column_detail(settings_rights(), entry)
                                               : accounting::delete_three_column_detail(settings_rights(), entry);
    RC_LOG() << "会计设置: " << (out.notice ? s(out.notice->text) : std::string()) << "\n";
    return out.done;
  }

  void run(const Model& m, Shop& shop) const override {
    accounting::set_accounting_session(shop.session);
    const QString fresh_name =
        QStringList{QStringLiteral("级别"), QStringLiteral("片区"), QStringLiteral("银行"), QStringLiteral("费用")}[kind] +
        QString::number(m.serial);
    if (kind >= 2 && !chart(shop).contains(subject())) return;
    QList<std::pair<QString, qint64>> list = offered(shop);
    if (fresh) {
      // Added as its own window adds one, or as another program appends it.
      QList<std::pair<QString, QVariant>> like;
      for (const auto& [name, record] : list)
        if (record > 0 && like.isEmpty()) like = fields_at(shop, record);
      if (like.isEmpty() && (kind == 1 || kind == 3 || elsewhere)) return;
      if (!add(shop, like, fresh_name)) return;
      list = offered(shop);
    }
    QList<std::pair<QString, qint64>> candidates;
    for (const auto& entry : list)
      if (entry.second > 0 && (!fresh || entry.first == fresh_name)) candidates << entry;
    if (candidates.isEmpty()) return;
    const QString chosen = candidates[pick % candidates.size()].first;
    const qint64 record = candidates[pick % candidates.size()].second;
    const QList<std::pair<QString, QVariant>> chosen_fields = fields_at(shop, record);
    QString area_number;
    for (const auto& [field, value] : chosen_fields)
      if (kind == 1 && field == partners::kAreaNumberField) area_number = value.toString();
    QStringList siblings;
    for (const auto& entry : list)
      if (entry.second != record) siblings << entry.first;
    const QString renamed_to = elsewhere ? fresh_name + QStringLiteral("新") : choice.name(fresh_name + QStringLiteral("新"), siblings);

    const auto change = [&]() -> std::optional<QString> {
      std::optional<QString> now = chosen;
      if (what == kRenamed || what == kRenamedNewcomer) {
        if (change_record(shop, record, chosen, renamed_to)) now = core::name_to_store(renamed_to);
        // The newcomer takes the name, not the number the renamed area keeps.
        if (what == kRenamedNewcomer && now != chosen) add(shop, chosen_fields, chosen);
      } else if (what != kLeft) {
        if (change_record(shop, record, chosen, std::nullopt)) {
          now.reset();
          if (what == kDeletedAppended) add(shop, chosen_fields, fresh_name + QStringLiteral("后"));
          if (what == kDeletedNewcomer && add(shop, chosen_fields, chosen, area_number) && kind >= 2) now = chosen;
        }
      }
      RC_LOG() << "picked “" << s(chosen) << "”, now " << (now ? "“" + s(*now) + "”" : std::string("gone")) << "\n";
      return now;
    };
    if (kind <= 1)
      save_customer(m, shop, chosen, record, area_number, change);
    else
      save_finance(shop, chosen, record, change);
    check_references(shop);
  }

  void save_customer(const Model& m, const Shop& shop, const QString& chosen, qint64 record,
                     const QString& area_number, const std::function<std::optional<QString>()>& change) const {
    const QStringList rows = customer_rows(shop);
    if (rows.isEmpty()) return;
    partners::CustomerForm loaded = partners::customer_form_from_row(rows[pick % rows.size()].split('|'));
    partners::CustomerForm form = loaded;
    if (new_customer) {
      int largest = 0;
      for (const QString& row : rows) largest = std::max(largest, row.section('|', 0, 0).toInt());
      form = partners::CustomerForm{};
      form.number = QString::number(largest + 1);
      form.name = QStringLiteral("新顾客") + QString::number(m.serial);
      form.level = loaded.level;
      form.area = loaded.area;
    }
    // A form the editor would save but for the pick: a level and an area given
    // where his row holds none.
    if (form.level.isEmpty())
      form.level = tessaro_test::sqlite_rows(shop.path("khk/khjb.edb"), "SELECT 级别名称 FROM data").value(0);
    if (form.area.isEmpty())
      form.area = tessaro_test::sqlite_rows(shop.path("khk/fqsz.edb"), "SELECT 区域名称 FROM data").value(0);
    if (kind == 0) {
      form.level = chosen;
      form.level_record = record;
    } else {
      form.area = chosen;
      form.area_number = area_number;
      form.area_record = record;
    }
    const std::optional<QString> now = change();
    const partners::CustomerTables tables{shop.cards.customer_table, shop.books.three_column_details(), shop.password};
    const auto before = folder_bytes(shop);
    const partners::CustomerOutcome out =
        new_customer ? partners::save_new_customer(tables, form)
                     : partners::modify_customer(tables, {loaded.number, loaded.name}, form, loaded);
    const QString said = out.messages.isEmpty() ? QString() : out.messages[0].text;
    RC_LOG() << (new_customer ? "new customer " : "customer ") << s(form.number) << ": " << s(said) << "\n";
    (out.ok ? tally()["picked before a change"].first : tally()["picked before a change"].second) += 1;
    const QString gone_message = kind == 0 ? partners::kLevelDeletedMessage.arg(chosen)
                                           : partners::kAreaDeletedMessage.arg(chosen);
    if (!now) {
      RC_ASSERT_FALSE(out.ok);
      RC_ASSERT(said == gone_message);
    } else if (!out.ok) {
      // Refused for something else of the form (a level that may owe without an
      // area): never as gone.
      RC_ASSERT(!said.contains(QStringLiteral("已在别处删除")) && !said.contains(QStringLiteral("已不存在")));
    } else {
      const QStringList stored = tessaro_test::sqlite_rows(
          shop.cards.customer_table,
          QStringLiteral("SELECT 级别, 所属区域 FROM data WHERE 单位编号 = ") + form.number);
      const QString held = stored.value(0).section('|', kind == 0 ? 0 : 1, kind == 0 ? 0 : 1);
      if (held != *now) RC_LOG() << "saved under “" << s(held) << "”\n";
      RC_ASSERT(held == *now);
    }
    if (!out.ok) RC_ASSERT(folder_bytes(shop) == before);
  }

  void save_finance(const Shop& shop, const QString& chosen, qint64 record,
                    const std::function<std::optional<QString>()>& change) const {
    const accounting::FinanceBook book = finance_book(shop);
    const int types[] = {accounting::kFinanceDeposit, accounting::kFinanceWithdrawal, accounting::kFinanceReceipt,
                         accounting::kFinancePayment};
    const int type = kind == 3 ? accounting::kFinanceExpense : types[finance];
    accounting::FinanceDraft d;
    d.date = QDateTime(kToday, QTime(11, 0));
    d.maker = kClerk;
    RC_ASSERT(accounting::choose_finance_type(d, type).isEmpty());
    const bool bank_box = type == accounting::kFinanceReceipt || type == accounting::kFinancePayment;
    if (bank_box) {
      const accounting::CounterpartLists lists = accounting::load_counterpart_lists(book);
      const QStringList names = accounting::counterpart_names(book, lists, type);
      if (names.isEmpty() || names.front().isEmpty()) return;
      accounting::choose_counterpart(d, lists, pick % static_cast<int>(names.size()));
      if (d.counterpart_name.isEmpty()) return;
      d.funds_account = accounting::kBankAccount;
      d.bank_account = chosen;
      d.bank_account_record = record;
    } else {
      d.counterpart_name = chosen;
      d.counterpart_record = record;
      d.counterpart_record_number = subject();
    }
    d.amount = QString::number(static_cast<double>(cents) / 100.0, 'f', 2);
    if (made_before) {
      const accounting::FinanceMessages made = accounting::make_out_finance_document(d, book, true);
      RC_LOG() << "make out: " << (made.isEmpty() ? std::string() : s(made[0].text)) << "\n";
      if (!made.isEmpty()) return;
    }
    const std::optional<QString> now = change();
    const auto before = folder_bytes(shop);
    QString text;
    const accounting::FinancePostOutcome out = save_finance_draft(d, book, made_before, &text);
    RC_LOG() << "finance document: " << s(text) << "\n";
    (out.saved ? tally()["picked before a change"].first : tally()["picked before a change"].second) += 1;
    if (!now) {
      RC_ASSERT_FALSE(out.saved);
      RC_ASSERT(text.contains(chosen));
    } else {
      RC_ASSERT(out.saved);
      const QStringList booked = finance_details(shop, subject(), out.number);
      if (booked.isEmpty() || booked != QStringList(booked.size(), *now))
        RC_LOG() << "booked under " << s(booked.join(u',')) << "\n";
      RC_ASSERT(!booked.isEmpty());
      for (const QString& b : booked) RC_ASSERT(b == *now);
    }
    if (!out.saved) RC_ASSERT(folder_bytes(shop) == before);
  }

  void show(std::ostream& os) const override {
    const char* const kinds[] = {"客户编辑选级别", "客户编辑选区域", "财务单据选银行账户", "日常报销选费用科目"};
    const char* const whats[] = {"不动", "改名", "改名后原名另给新的", "删除", "删除后同名新增", "删除后另增"};
    os << "〔" << kinds[kind] << (fresh ? "（新增的）" : "") << " " << pick << "；" << (elsewhere ? "另一程序" : "本程序")
       << whats[what] << " way " << choice.way << "/" << choice.pick << "；";
    if (kind <= 1)
      os << (new_customer ? "新客户保存" : "修改保存");
    else
      os << "类型 " << finance << (made_before ? " 先开单" : " 后开单") << "保存";
    os << "〕";
  }
};

// A goods class chosen in the goods browser (its code, its path and the moment of
// class_code_history()), then changed before a goods is added under it in the
// goods editor: left alone, renamed or deleted in the goods class window (a class
// of its own added first, so nothing files under it), a newcomer added there
// after the delete, which may be given the freed code; or, by another program,
// deleted with its code given to a newcomer appended in its place, or renamed in
// place. Saved, the goods stands under the path of now of the class chosen; a
// class gone — or changed by another program, which a code alone cannot tell from
// a delete and a newcomer — is refused, writing nothing; never is the goods filed
// under the newcomer that took the code.
struct ClassChosenBeforeChange : Command {
  enum What { kLeft, kRenamed, kDeleted, kDeletedNewcomer, kFreedElsewhere, kRenamedElsewhere };
  int what = 0;
  bool fresh = true;
  int pick = 0;
  explicit ClassChosenBeforeChange(const Model&) {
    what = *rc::gen::weightedElement<int>(
        {{1, kLeft}, {2, kRenamed}, {1, kDeleted}, {2, kDeletedNewcomer}, {3, kFreedElsewhere}, {1, kRenamedElsewhere}});
    fresh = what != kLeft || *rc::gen::arbitrary<bool>();
    pick = *any_in(0, 40);
  }
  void apply(Model& m) const override { m.serial += 2; }
  // A top-level class appended as the class window adds one: numbered at its depth
  // (a code freed earlier may be given again).
  static bool add_top_class(const goods::ClassTables& t, const QString& name) {
    QStringList codes;
    const QList<goods::ClassItem> items = goods::read_class_items(t.classes, t.password, &codes);
    QList<goods::ClassItem> comparison;
    for (int j = 0; j < items.size(); ++j) comparison << goods::ClassItem{codes.value(j), 0, 0, 0, items[j].depth};
    QList<goods::ClassItem> after = items;
    after << goods::ClassItem{name, 0, 0, 0, 1};
    comparison << goods::ClassItem{QStringLiteral("新"), 0, 0, 0, 1};
    const QStringList after_codes = goods::class_codes_to_save(after, comparison);
    return write_tree(t.classes, {t.goods, t.rates}, t.password, after, &after_codes, {}, true);
  }
  void run(const Model& m, Shop& shop) const override {
    open_warehouse_module(shop);
    goods::prepare_warehouse_module();
    const goods::ClassTables t = class_tables_of(shop);
    const QString name = QStringLiteral("类") + QString::number(m.serial);
    if (fresh && !add_top_class(t, name)) {
      goods::release_warehouse_tables();
      return;
    }
    QStringList codes;
    QList<goods::ClassItem> items = goods::read_class_items(t.classes, t.password, &codes);
    const QStringList units = goods::listed_unit_names(t.units, t.password);
    if (items.isEmpty() || units.isEmpty()) {
      goods::release_warehouse_tables();
      return;
    }
    // A leaf: goods are filed in classes without sub-classes.
    QList<int> leaves;
    for (int j = 0; j < items.size(); ++j)
      if (!goods::has_children(items, j) && (!fresh || items[j].text == name)) leaves << j;
    if (leaves.isEmpty()) {
      goods::release_warehouse_tables();
      return;
    }
    const int i = leaves[pick % leaves.size()];
    const QString code = codes.value(i);
    const QString path = goods::class_path_at(items, i, goods::kGoodsPathSeparator);
    const quint64 since = goods::class_code_history().now();
    std::optional<QString> now = path;
    const QString renamed = name + QStringLiteral("新");
    if (what == kRenamed) {
      QList<goods::ClassItem> after = items;
      after[i].text = renamed;
      const QString new_path = goods::class_path_at(after, i, goods::kGoodsPathSeparator);
      if (write_tree(t.classes, {t.goods, t.rates}, t.password, after, &codes,
                     [&t, path, new_path] { return goods::carry_class_path(t, path, new_path); }, true))
        now = new_path;
    } else if (what == kDeleted || what == kDeletedNewcomer) {
      QStringList after_codes = codes;
      if (write_tree(t.classes, {t.goods, t.rates}, t.password, without_subtree(items, i, &after_codes),
                     &after_codes, {}, true)) {
        now.reset();
        if (what == kDeletedNewcomer) add_top_class(t, name + QStringLiteral("后"));
      }
    } else if (what == kFreedElsewhere || what == kRenamedElsewhere) {
      // Another program: the row goes and a newcomer takes its code at its depth,
      // or the title changes in place.
      platform::db::close_all_tables();
      platform::db::Table table(t.classes, t.password);
      RC_ASSERT(table.first());
      for (int j = 0; j < i; ++j) RC_ASSERT(table.next());
      QList<std::pair<QString, QVariant>> fields;
      for (const platform::db::FieldDef& f : table.fields()) fields.append({f.name, table.value(f.name)});
      if (what == kRenamedElsewhere) {
        RC_ASSERT(table.set_values({{goods::kFieldTitle, renamed}}));
      } else {
        RC_ASSERT(table.remove());
        RC_ASSERT(table.append(values_with(fields, {{goods::kFieldTitle, name + QStringLiteral("后")}})));
      }
      table.close();
      platform::db::close_all_tables();
      now.reset();
    }
    RC_LOG() << "class " << s(code) << " “" << s(path) << "” chosen, now "
             << (now ? "“" + s(*now) + "”" : std::string("gone")) << "\n";
    goods::GoodsEditorState state;
    goods::clear_goods_state(&state);
    goods::GoodsForm form;
    form.class_path = path;
    form.class_code = code;
    form.class_chosen_at = since;
    form.number = QStringLiteral("77") + QString::number(m.serial);
    form.name = QStringLiteral("商品") + QString::number(m.serial);
    form.units = {goods::UnitRow{units.front(), QStringLiteral("1")}};
    const auto before = folder_bytes(shop);
    const goods::EditorOutcome out = goods::save_new_goods(&state, form);
    goods::release_warehouse_tables();
    const QString said = out.messages.isEmpty() ? QString() : out.messages.front().text;
    RC_LOG() << "goods under the class chosen: " << s(said) << "\n";
    (out.ok ? tally()["class chosen before a change"].first : tally()["class chosen before a change"].second) += 1;
    if (!now) {
      RC_ASSERT_FALSE(out.ok);
      RC_ASSERT(folder_bytes(shop) == before);
    } else {
      RC_ASSERT(out.ok);
      const QString filed = tessaro_test::sqlite_rows(t.goods, "SELECT 分类 FROM data WHERE 商品编号 = '" + form.number + "'").value(0);
      if (filed != *now) RC_LOG() << "filed under “" << s(filed) << "”\n";
      RC_ASSERT(filed == *now);
    }
    check_references(shop);
  }
  void show(std::ostream& os) const override {
    const char* const whats[] = {"不动", "改名", "删除", "删除后新增", "另一程序删除并把编号给新分类", "另一程序改名"};
    os << "〔商品浏览选分类" << (fresh ? "（新增的）" : "") << " " << pick << "；" << whats[what] << "；新增商品保存〕";
  }
};

// Above the cases the property needed to find two faults put back on purpose
// (docs/architecture.md, "Tests"); whole rounds of the 26 sizes, so a case number
// a longer run of the same seed reports is one CI meets.
constexpr int kCiCases = 156;
int case_count() {
  bool ok = false;
  const int n = qEnvironmentVariableIntValue("TESSARO_PROPERTY_CASES", &ok);
  return ok && n > 0 ? n : kCiCases;
}

// The general settings and the operators' rights as the main window hands them
// to their windows, the operators' table as the first run writes it.
void prepare_settings_and_operators(const Shop& shop) {
  core::settings.reset();
  core::settings.table_password = shop.password;
  core::settings.settings_base_name = shop.session.settings_name;
  core::settings.settings_password = shop.session.settings_password;
  core::settings.matrix_column_caption = shop.session.matrix_column_caption;
  core::settings.matrix_row_caption = shop.session.matrix_row_caption;
  core::operator_rights.reset();
  core::operator_rights.operator_table_path = operator_table(shop);
  core::operator_rights.password_material = platform::settings::password_material();
  core::operator_rights.operator_name = QString::fromUtf8(core::kDefaultOperator);
  // He logs in afresh for each case: the names an earlier case gave him are forgotten.
  core::note_login(core::operator_rights.operator_name);
  // A new case is a new run over a new data set: no rename of an earlier one is his.
  partners::forget_all_partner_renames();
  QDir().mkpath(shop.path("vmd"));
  // The mark the first run writes last, which an export asks for.
  if (!QFileInfo::exists(shop.path("vmd/vmd.edb"))) {
    QFile sentinel(shop.path("vmd/vmd.edb"));
    RC_ASSERT(sentinel.open(QIODevice::WriteOnly));
  }
  if (!QFileInfo::exists(operator_table(shop)))
    RC_ASSERT(core::write_operator_template(operator_table(shop), core::operator_rights.table_password()));
  deleted_operators().clear();
  goods_holders().clear();
  finance_posted().clear();
  namesakes_let_in().clear();
  ticked_model() = ticked_warehouses(shop);
  const QStringList warehouses = warehouse_list(shop);
  shipped_warehouses() = QSet<QString>(warehouses.begin(), warehouses.end());
  sheets_at_start() = QSet<QString>();
  for (const QString& name : QDir(shop.path("gzk")).entryList(QDir::Files))
    if (name.endsWith(u'月') && name.contains(u'年')) sheets_at_start().insert(name);
  terms_left_by_initialisation().clear();
  unlisted_at_start().clear();
  const QStringList listed = core::stored_names(RecordKind::kUnit, shop.password);
  for (const QString& units : tessaro_test::sqlite_rows(shop.path("spk/spkc.edb"), "SELECT 单位 FROM data")) {
    for (const QString& entry : units.split('/')) {
      const QString unit = entry.section('|', 0, 0).trimmed();
      if (!unit.isEmpty() && !listed.contains(unit)) unlisted_at_start().insert(unit);
    }
  }
}

TEST(ReferenceProperty, NothingNamesWhatIsGone) {
  rc::detail::TestParams params = rc::detail::configuration().testParams;
  params.maxSuccess = case_count();
  params.maxSize = 25;
  int cases = 0;
  rc::detail::TestMetadata metadata;
  metadata.id = "ReferenceProperty/NothingNamesWhatIsGone";
  metadata.description = metadata.id;
  const auto result = rc::detail::checkTestable(
      [&cases] {
        ++cases;
        ShopDir dir;
        if (!dir.ok) RC_FAIL(dir.why.toStdString());
        prepare_settings_and_operators(dir.shop);
        check_references(dir.shop);
        rc::state::check(
            Model{}, dir.shop,
            rc::state::gen::execOneOfWithArgs<
                NameWarehouse, DeleteWarehouse, KeepOrder, KeepOrder, KeepSale, KeepSale, ChangeSubject,
                Voucher, SaveWages, CarryForward, ImportChart, ChangeGoodsClass, ChangeGoodsClass,
                ChangeGoodsClass, ChangeAxisClass<RecordKind::kSizeClass>,
                ChangeAxisClass<RecordKind::kSizeClass>, ChangeAxisClass<RecordKind::kColourClass>,
                ChangeAxisName<RecordKind::kSize>, ChangeAxisName<RecordKind::kColour>, ChangeSupplierClass,
                ChangeSupplierClass, ChangeMemberLevel, ChangeMemberLevel, ChangeSalesArea, ChangeSalesArea,
                ChangeCustomer, ChangeCustomer, ResetClasses, ChangeSupplier, ChangeSupplier, ChangeSupplier,
                ChangeBankDetail, ChangeBankDetail, ChangeUnit, ChangeUnit, ImportChart, SetFormula,
                SetFormula, ChangeDepartment, ChangeDepartment, PlaceStaff, ChangeOperator, ChangeOperator,
                ChangeCurrency, ChangeCurrency, ChangeStaff, ChangeStaff, ChangeStaff, SaveStructureMembers, SetCommissionPeople,
                SetCommissionPeople, PlaceStaffOnCard, PlaceStaffOnCard, FixWarehouses, FixWarehouses,
                InitialiseData, InitialiseData, InitialiseGrownShop, InitialiseGrownShop, InitialiseGrownShop,
                FixWarehousesOnNamed, FixWarehousesOnNamed, ChangeCommissionLink, ChangeCommissionLink,
                ChangeGoods, ChangeGoods, ChangeGoods, TickStockPrint, MoveDataSet, MoveDataSet,
                FixedWarehouseInitialised, PostedNumberTaken, TickedWarehouseGone, SheetNotInArchive,
                OperatorRenamedSinceArchive, FinanceCounterpartChanged, FinanceCounterpartChanged,
                FinanceCounterpartChanged, WarehouseChosenBeforeChange, WarehouseChosenBeforeChange, NamesakeRenamed, NamesakeRenamed,
                FinanceAcrossArchive, DamagedClassDepth, DamagedClassDepth, DamagedClassDepth, PickedBeforeChange, PickedBeforeChange,
                PickedBeforeChange, ClassChosenBeforeChange, ClassChosenBeforeChange>());
      },
      metadata, params);
  std::ostringstream out;
  rc::detail::printResultMessage(result, out);
  for (const auto& [step, counts] : tally())
    std::cout << "  " << step << ": " << counts.first << " done, " << counts.second << " refused\n";
  std::cout << "reference property: " << cases << " cases run (" << params.maxSuccess << " asked), seed "
            << params.seed << "\n";
  EXPECT_TRUE(result.template is<rc::detail::SuccessResult>()) << out.str();
}

// The supplier class window lets a class go while no supplier stands under it; a
// supplier saved elsewhere under it before the save keeps it. With a damaged depth
// in the table (the first class stored below the top), the save must still find
// the class let go where the window showed it.
TEST(DamagedClassTree, ASupplierSavedUnderAClassLetGoKeepsItUnderADamagedDepth) {
  ShopDir dir;
  ASSERT_TRUE(dir.ok) << dir.why.toStdString();
  const Shop& shop = dir.shop;
  const QString class_table = shop.path("gyk/gyfl.edb");
  const QString supplier_table = shop.path("gyk/gysz.edb");
  ASSERT_EQ(tessaro_test::sqlite_rows(class_table, "UPDATE data SET 层次 = 3 WHERE rowid = (SELECT MIN(rowid) FROM data)"),
            QStringList());
  QList<goods::ClassItem> items = goods::read_class_items(class_table, shop.password);
  for (int j = 0; j < items.size(); ++j) items[j].value = j + 1;
  const QStringList stored = partners::stored_class_paths(items);
  int let_go = -1;
  for (int j = 0; j < items.size() && let_go < 0; ++j) {
    if (goods::parent_of(items, j) >= 0 && !goods::has_children(items, j)) let_go = j;
  }
  ASSERT_GE(let_go, 0) << "no sub-class in the sample";
  // Its suppliers moved up to its parent first: the window may let it go.
  const QString parent = goods::class_path_at(items, goods::parent_of(items, let_go), u'\\');
  ASSERT_EQ(tessaro_test::sqlite_rows(supplier_table, QStringLiteral("UPDATE data SET 分类 = '%1' WHERE 分类 = '%2'")
                                                          .arg(parent, stored[let_go])),
            QStringList());
  platform::db::LoadedCounts loaded(QStringList{class_table});
  loaded.rely_on_rows(class_table, shop.password);
  const QList<goods::ClassItem> after = without_subtree(items, let_go);
  // Saved elsewhere, after the window let the class go.
  ASSERT_EQ(tessaro_test::sqlite_rows(supplier_table,
                                      QStringLiteral("UPDATE data SET 分类 = '%1' WHERE rowid = (SELECT MIN(rowid) FROM data)")
                                          .arg(stored[let_go])),
            QStringList());
  QString error;
  EXPECT_FALSE(partners::save_supplier_classes(class_table, supplier_table, shop.password, after,
                                               partners::class_moves(after, stored), &error, &loaded));
  platform::db::close_all_tables();
  EXPECT_TRUE(core::stored_names(RecordKind::kSupplierClass, shop.password).contains(stored[let_go]))
      << stored[let_go].toStdString() << ": " << error.toStdString();
}

}  // namespace
}  // namespace reference_property
