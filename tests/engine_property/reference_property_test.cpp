// Random sequences of adds, renames (onto a sibling's name, with a separator of
// the documents' texts, blanks around) and deletes of the records others name,
// an import of a chart, interleaved with kept documents, vouchers, wage saves and
// carry-forwards, each through the routine its window calls. After every step,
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
#include <sstream>

#include "accounting/books/carry_forward.h"
#include "accounting/books/voucher_editor.h"
#include "accounting/books/voucher_save.h"
#include "accounting/setup/accounting_module.h"
#include "accounting/setup/first_level_subjects.h"
#include "accounting/setup/settings_import.h"
#include "core/shared/references.h"
#include "documents/editor/document_texts.h"
#include "documents/editor/retained_documents.h"
#include "goods/goods_table_rebuild.h"
#include "goods/warehouse_module.h"
#include "goods/warehouse_state.h"
#include "goods/warehouse_table.h"
#include "platform/db/condition.h"
#include "platform/db/record.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/files/program_dir.h"
#include "sample_shop.h"
#include "support/sqlite_rows.h"
#include "wages/payroll/wage_posting.h"
#include "wages/payroll/wage_sheet.h"
#include "wages/payroll/wage_structures.h"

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
};
using Command = rc::state::Command<Model, Shop>;

core::ReferencePasswords passwords(const Shop& shop) { return {shop.password, shop.session.settings_password}; }

// Every file of the program folder with its bytes, to see that a refused step
// wrote nothing (the work tables of lsk, which reads rebuild, left out).
QMap<QString, QByteArray> folder_bytes(const Shop& shop) {
  QMap<QString, QByteArray> files;
  platform::db::close_all_tables();
  for (const char* folder : {"spk", "hsk", "cgk", "xsk", "gzk", "khk", "gyk"}) {
    QDir dir(shop.path(QString::fromUtf8(folder)));
    for (const QString& name : dir.entryList(QDir::Files)) {
      QFile f(dir.filePath(name));
      if (f.open(QIODevice::ReadOnly)) files[QString::fromUtf8(folder) + "/" + name] = f.readAll();
    }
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

// No two records of a home share a name within their scope (a tree: no two paths).
void check_siblings(const Shop& shop) {
  for (const core::RecordHome& home : core::record_homes()) {
    if (home.file.isEmpty() || home.file.contains(u'*')) continue;
    // The wage structures' table holds a row per member: a structure name repeats.
    if (home.kind == RecordKind::kWageStructure || home.kind == RecordKind::kDepartment) continue;
    const HomeValues v = home_values(shop, home.kind);
    const QMap<QString, QStringList> groups =
        home.tree ? QMap<QString, QStringList>{{QString(), v.names}} : v.names_by_scope;
    for (auto g = groups.cbegin(); g != groups.cend(); ++g) {
      QSet<QString> seen;
      for (const QString& name : g.value()) {
        const bool twice = !name.isEmpty() && seen.contains(name);
        if (twice) RC_LOG() << s(home.file) << " holds " << s(name) << " twice\n";
        RC_ASSERT_FALSE(twice);
        seen.insert(name);
      }
    }
  }
}

// The values a holder's records give, each with the scope it stands under.
QList<std::pair<QString, QString>> holder_values(const Shop& shop, const core::ReferenceHolder& h) {
  QList<std::pair<QString, QString>> values;
  const QString path = platform::files::resolve_path(h.file);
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

// Every live reference of the map names a stored record.
void check_live_references(const Shop& shop) {
  QMap<RecordKind, HomeValues> homes;
  for (const core::ReferenceHolder& h : core::reference_holders()) {
    if (h.hold != core::Hold::kLive || h.mixed || h.file.contains(u'*') || h.file.contains(u'{')) continue;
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
      }
      if (!found) {
        RC_LOG() << s(h.file) << " " << s(h.field) << " names " << s(value) << " (" << s(scope)
                 << "), which its home does not hold\n";
      }
      RC_ASSERT(found);
    }
  }
}

void check_references(const Shop& shop) {
  check_live_references(shop);
  check_siblings(shop);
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
  QString code;
  QString name;
  explicit NameWarehouse(const Model& m) {
    add = *rc::gen::arbitrary<bool>();
    name = QStringLiteral("门店") + QString::number(m.serial);
    // Also a sibling's name, with blanks around, and a name holding "$" or "￥" (the
    // separators of the kept documents' header texts the name stands in).
    const int way = *rc::gen::element(0, 1, 2, 3);
    if (way == 1) name = QStringLiteral("主仓库");
    if (way == 2) name = QStringLiteral(" 南门店仓库 ");
    if (way == 3) name += *rc::gen::element(QStringLiteral("$"), QStringLiteral("￥"));
    code = *rc::gen::element(QStringLiteral("401"), QStringLiteral("402"), QStringLiteral("403"), QStringLiteral("404"));
  }
  void apply(Model& m) const override { ++m.serial; }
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
    if (!holders.isEmpty()) RC_ASSERT_FALSE(out.done);
    if (!out.done) RC_ASSERT(folder_bytes(shop) == before);
    if (out.done) RC_ASSERT_FALSE(warehouse_codes(shop).contains(code));
    check_references(shop);
  }
  void show(std::ostream& os) const override { os << "删除仓库 " << s(code); }
};

// A purchase order saved and kept for a warehouse of now, as the document window
// keeps it (its header text made by the documents' own composer); or the oldest
// kept document taken away, as its posting or its deletion does.
struct KeepOrder : Command {
  bool keep = true;
  int pick = 0;
  KeepOrder() {
    keep = *rc::gen::weightedElement<bool>({{3, true}, {1, false}});
    pick = *any_in(0, 8);
  }
  void run(const Model&, Shop& shop) const override {
    const QString path = shop.path("cgk/lszdt.edb");
    RC_ASSERT(documents::ensure_retained_table(path, shop.password));
    platform::db::Table kept(path, shop.password);
    if (!keep) {
      if (kept.count() > 0) {
        RC_ASSERT(kept.first());
        RC_ASSERT(kept.remove());
      }
      kept.close();
      check_references(shop);
      return;
    }
    const QStringList rows =
        tessaro_test::sqlite_rows(shop.path("spk/cksz.edb"), "SELECT CAST(编号 AS INT), 仓库名称 FROM data");
    const QString row = rows[pick % rows.size()];
    documents::RetainedHeader h;
    h.type_position = 3;
    h.partner_name = QStringLiteral("义乌帽饰商行");
    h.partner_number = QStringLiteral("900005");
    h.warehouse_name = row.section('|', 1);
    h.warehouse_code = row.section('|', 0, 0);
    h.person = QStringLiteral("张晓燕");
    h.maker = kClerk;
    h.discount = QStringLiteral("1");
    RC_ASSERT(kept.append({QDateTime(kToday, QTime()), QStringLiteral("CD") + QString::number(kept.count() + 1),
                           documents::compose_retained_header_text(h), QString(), h.partner_name}));
    kept.close();
    check_references(shop);
  }
  void show(std::ostream& os) const override { os << (keep ? "保留采购订单 " : "保留单据过账 ") << pick; }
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

// A manual voucher: cash against the sales income, or an expense of 管理费用
// against the bank.
struct Voucher : Command {
  int64_t cents = 0;
  Voucher() { cents = *any_in<int64_t>(1, 1000000); }
  static int item(const accounting::VoucherEditorState& st, const QString& name) {
    return static_cast<int>(st.list.items.indexOf(name));
  }
  static bool pick(accounting::VoucherEditorState& st, int line, const QString& subject) {
    accounting::voucher_cell_action(st, line, accounting::kColLedger);
    if (!accounting::follow_box_enter(st, line)) return false;
    const int i = item(st, subject);
    return i >= 0 && accounting::pick_subject(st, line, accounting::kColLedger, i, nullptr);
  }
  void run(const Model&, Shop& shop) const override {
    accounting::VoucherEditorState st;
    accounting::open_voucher_editor(st, shop.books, kClerk, kToday);
    RC_ASSERT(accounting::new_voucher(st, kToday).isEmpty());
    const QString amount = QString::number(static_cast<double>(cents) / 100.0, 'f', 2);
    const int debit = accounting::insert_voucher_line(st);
    RC_ASSERT(pick(st, debit, QStringLiteral("现金")));
    accounting::enter_voucher_cell(st, debit, accounting::kColDebit, amount);
    const int credit = accounting::insert_voucher_line(st);
    RC_ASSERT(pick(st, credit, QStringLiteral("营业收入")));
    accounting::enter_voucher_cell(st, credit, accounting::kColCredit, amount);
    const accounting::SaveOutcome out = accounting::save_voucher(st);
    QStringList texts;
    for (const auto& msg : out.messages) texts << msg.text;
    RC_LOG() << "voucher: " << s(texts.join(" / ")) << "\n";
    RC_ASSERT(out.saved);
    check_references(shop);
  }
  void show(std::ostream& os) const override { os << "凭证 现金/营业收入 " << cents; }
};

// The sample's wage structure saved for August with one amount per member.
struct SaveWages : Command {
  int64_t cents = 0;
  SaveWages() { cents = *any_in<int64_t>(1, 800000); }
  void run(const Model&, Shop& shop) const override {
    const QList<wages::WageStructure> structures = wages::list_wage_structures(shop.wages);
    RC_ASSERT(!structures.isEmpty());
    const wages::WageStructure structure = structures.front();
    wages::WageSheet sheet = wages::build_sheet_layout(wages::structure_items(shop.wages, structure.name),
                                                       wages::structure_members(shop.wages, structure.name));
    for (int r = wages::kSheetHeaderRows; r < sheet.total_row(); ++r)
      sheet.set_text(r, 1, QString::number(static_cast<double>(cents) / 100.0, 'f', 2));
    const wages::WageMonth month{structure, QString::number(kYear), QStringLiteral("8"), kClerk};
    const auto write = [](const wages::WageSheet&, const QString& path) {
      QFile f(path);
      return f.open(QIODevice::WriteOnly) && f.write("sheet") == 5;
    };
    const wages::WageOutcome out = wages::save_wage_month(shop.wages, month, sheet, write, kToday);
    RC_LOG() << "wages: " << s(out.message) << "\n";
    RC_ASSERT(out.done);
    check_references(shop);
  }
  void show(std::ostream& os) const override { os << "工资保存 " << cents; }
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

// Another unit's chart imported: the current chart with a subject of its own
// added (taken whole), or a table of another layout as its zzkm.edb (refused,
// nothing written).
struct ImportChart : Command {
  bool foreign_layout = false;
  explicit ImportChart(const Model&) { foreign_layout = *rc::gen::arbitrary<bool>(); }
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
    if (foreign_layout) {
      std::ignore = platform::db::table_file_delete(folder + "/zzkm.edb");
      RC_ASSERT(platform::db::create_table(folder + "/zzkm.edb",
                                           {{QStringLiteral("单位编号"), platform::db::FieldType::kText, 10},
                                            {QStringLiteral("单位名称"), platform::db::FieldType::kText, 40}},
                                           shop.password));
    } else {
      platform::db::Table t(folder + "/zzkm.edb", shop.password);
      RC_ASSERT(t.append({QStringLiteral("导入科目") + QString::number(m.serial), QStringLiteral("真"),
                          QStringLiteral("dr")}));
    }
    platform::db::close_all_tables();
    const auto before = folder_bytes(shop);
    const accounting::ImportOutcome out =
        accounting::import_accounting_settings(accounting::kImportSubjects, QStringLiteral("02"));
    RC_LOG() << "import: " << s(out.notice.text) << "\n";
    RC_ASSERT(out.done == !foreign_layout);
    if (!out.done) RC_ASSERT(folder_bytes(shop) == before);
    check_references(shop);
  }
  void show(std::ostream& os) const override { os << (foreign_layout ? "导入别的表格" : "导入科目表"); }
};

constexpr int kCiCases = 15;
int case_count() {
  bool ok = false;
  const int n = qEnvironmentVariableIntValue("TESSARO_PROPERTY_CASES", &ok);
  return ok && n > 0 ? n : kCiCases;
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
        RC_ASSERT(dir.ok);
        check_references(dir.shop);
        rc::state::check(Model{}, dir.shop,
                         rc::state::gen::execOneOfWithArgs<NameWarehouse, NameWarehouse, DeleteWarehouse, KeepOrder,
                                                           ChangeSubject, ChangeSubject, Voucher, SaveWages,
                                                           CarryForward, ImportChart>());
      },
      metadata, params);
  std::ostringstream out;
  rc::detail::printResultMessage(result, out);
  std::cout << "reference property: " << cases << " cases run (" << params.maxSuccess << " asked), seed "
            << params.seed << "\n";
  EXPECT_TRUE(result.template is<rc::detail::SuccessResult>()) << out.str();
}

}  // namespace
}  // namespace reference_property
