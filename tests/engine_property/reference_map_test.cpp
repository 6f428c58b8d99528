// The reference map against the tables: every field of every shipped table, and
// of every table the program makes at run time (the three-column details, the
// partner information, the allocation schemes, the kept and posted documents, the
// finance documents, the card journal, the operators), that names a kind of record
// is a holder (or the home) of that kind in the map, and every other field is
// declared as naming nothing. A field added to a table, or a holder dropped from
// the map, fails here.

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>

#include "accounting/books/allocation_schemes.h"
#include "accounting/finance_docs/finance_documents.h"
#include "accounting/setup/accounting_module.h"
#include "accounting/setup/partner_information.h"
#include "core/operator_table.h"
#include "core/shared/references.h"
#include "documents/editor/retained_documents.h"
#include "documents/posting/document_files.h"
#include "partners/stored_value_cards.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/files/program_dir.h"
#include "platform/settings/passwords.h"
#include "sample_shop.h"
#include "platform/files/files.h"
#include "wages/payroll/wage_posting.h"
#include "wages/payroll/wage_sheet.h"
#include "wages/payroll/wage_structures.h"
#include "wages/roster/roster_tables.h"

namespace reference_map_check {
namespace {

using core::RecordKind;
using K = core::RecordKind;

// The field names that name a kind of record wherever they stand, with the kinds
// they may name.
const QList<std::pair<QString, QList<K>>> kNamingFields = {
    {QStringLiteral("总账科目"), {K::kFirstLevelSubject}},
    {QStringLiteral("核算科目"), {K::kFirstLevelSubject}},
    {QStringLiteral("一级科目"), {K::kFirstLevelSubject}},
    {QStringLiteral("明细科目"), {K::kDetailSubject, K::kBookColumn}},
    {QStringLiteral("级别"), {K::kMemberLevel}},
    {QStringLiteral("所属区域"), {K::kSalesArea}},
    {QStringLiteral("区域"), {K::kSalesArea}},
    {QStringLiteral("分类"), {K::kGoodsClass, K::kSupplierClass}},
    {QStringLiteral("小分类"), {K::kSizeClass}},
    {QStringLiteral("单位"), {K::kUnit}},
    {QStringLiteral("单位名"), {K::kCustomer, K::kSupplier}},
    {QStringLiteral("往来单位"), {K::kCustomer, K::kSupplier, K::kOperator}},
    {QStringLiteral("仓库名"), {K::kWarehouse}},
    {QStringLiteral("仓库名称"), {K::kWarehouse}},
    {QStringLiteral("结构名"), {K::kWageStructure}},
    {QStringLiteral("姓名"), {K::kStaff, K::kOperator}},
    {QStringLiteral("提成人"), {K::kStaff}},
    {QStringLiteral("制单"), {K::kOperator}},
    {QStringLiteral("审核"), {K::kOperator}},
    {QStringLiteral("出纳"), {K::kOperator}},
    {QStringLiteral("会计主管"), {K::kOperator}},
    {QStringLiteral("收款人"), {K::kOperator}},
    {QStringLiteral("单据编号"), {K::kDocumentNumber}},
    {QStringLiteral("单据号"), {K::kDocumentNumber}},
    {QStringLiteral("上次单据号"), {K::kDocumentNumber}},
    {QStringLiteral("来源单号"), {K::kDocumentNumber}},
    {QStringLiteral("一级部门"), {K::kDepartment}},
    {QStringLiteral("二级部门"), {K::kDepartment}},
    {QStringLiteral("三级部门"), {K::kDepartment}},
    {QStringLiteral("商品编号"), {K::kGoods}},
    {QStringLiteral("商品名称"), {K::kGoods}},
    {QStringLiteral("颜色"), {K::kColour}},
    {QStringLiteral("尺码"), {K::kSize}},
    {QStringLiteral("单位编号"), {K::kCustomer, K::kSupplier, K::kDebtor}},
    {QStringLiteral("单位名称"), {K::kCustomer, K::kSupplier, K::kDebtor}},
    {QStringLiteral("区域编号"), {K::kSalesArea}},
    {QStringLiteral("区域名称"), {K::kSalesArea}},
    {QStringLiteral("级别名称"), {K::kMemberLevel}},
    {QStringLiteral("编号"), {K::kWarehouse, K::kGoods}},
    {QStringLiteral("档案编号"), {K::kStaff}},
};

// Fields that name no record of the map, each with the files it stands in ("*"
// every file). A tree table's own fields, amounts, dates, flags, free texts, and
// lists the map does not keep (the roster's option lists, the commission schemes).
const QList<std::pair<QString, QStringList>> kNotReferences = {
    {QStringLiteral("*"),
     {QStringLiteral("年"), QStringLiteral("月"), QStringLiteral("日"), QStringLiteral("日期"), QStringLiteral("方向"),
      QStringLiteral("借方金额"), QStringLiteral("贷方金额"), QStringLiteral("余额"), QStringLiteral("摘要"),
      QStringLiteral("快捷方式"), QStringLiteral("联系人"), QStringLiteral("联系电话"), QStringLiteral("上次余额"),
      QStringLiteral("图片索引"), QStringLiteral("选中图片"), QStringLiteral("项目数值"), QStringLiteral("标志"),
      QStringLiteral("层次"), QStringLiteral("应收金额"), QStringLiteral("现收金额"), QStringLiteral("挂账金额"),
      QStringLiteral("卡抵金额"), QStringLiteral("分抵金额"), QStringLiteral("赠送金额"), QStringLiteral("收款"),
      QStringLiteral("提成比例"), QStringLiteral("号"), QStringLiteral("行次")}},
    {QStringLiteral("gyk\\gysz.edb"), {QStringLiteral("单位地址")}},
    {QStringLiteral("gzk\\gzjl.edb"), {QStringLiteral("是否个人"), QStringLiteral("工资金额")}},
    {QStringLiteral("gzk\\gzlm.edb"), {QStringLiteral("栏目")}},
    {QStringLiteral("hsk\\pz.edb"),
     {QStringLiteral("颜色"), QStringLiteral("备用金额1"), QStringLiteral("备用金额2"), QStringLiteral("附件"),
      QStringLiteral("对账信息"), QStringLiteral("系统生成")}},
    {QStringLiteral("khk\\jfsz.edb"),
     {QStringLiteral("换分金额"), QStringLiteral("换分积分"), QStringLiteral("抵扣金额"), QStringLiteral("抵扣积分")}},
    {QStringLiteral("khk\\khjb.edb"),
     {QStringLiteral("可否免单"), QStringLiteral("可否折扣"), QStringLiteral("折扣比例"), QStringLiteral("可否挂账"),
      QStringLiteral("挂账限额"), QStringLiteral("可否积分"), QStringLiteral("积分开始日期"),
      QStringLiteral("积分结束日期")}},
    {QStringLiteral("khk\\khsz.edb"),
     {QStringLiteral("手机号码"), QStringLiteral("联系地址"), QStringLiteral("累计积分"), QStringLiteral("储值卡号"),
      QStringLiteral("储值卡密码"), QStringLiteral("储值金额"), QStringLiteral("上次金额"), QStringLiteral("开户日期"),
      QStringLiteral("证件号码"), QStringLiteral("备注"), QStringLiteral("折扣")}},
    // The roster's other fields are typed, or chosen from its own option lists.
    {QStringLiteral("rsk\\hmc.edb|rsk\\jsyg.edb"),
     {QStringLiteral("在职职位"), QStringLiteral("政治面貌"), QStringLiteral("存在状态"), QStringLiteral("文化程度"),
      QStringLiteral("所学专业"), QStringLiteral("岗位"), QStringLiteral("性别"), QStringLiteral("出生年月"),
      QStringLiteral("职称"), QStringLiteral("民族"), QStringLiteral("婚况"), QStringLiteral("籍贯"),
      QStringLiteral("身高体重"), QStringLiteral("入党团时间"), QStringLiteral("入本单位时间"),
      QStringLiteral("参加工作时间"), QStringLiteral("原工作单位"), QStringLiteral("毕业学校"),
      QStringLiteral("银行帐号"), QStringLiteral("养老保险帐号"), QStringLiteral("医疗保险帐号"),
      QStringLiteral("身份证号码"), QStringLiteral("手机号码"), QStringLiteral("电子邮件"), QStringLiteral("住宅电话"),
      QStringLiteral("家庭住址"), QStringLiteral("户口所在地"), QStringLiteral("个人简历"), QStringLiteral("家庭成员"),
      QStringLiteral("奖惩记录"), QStringLiteral("培训记录"), QStringLiteral("照片")}},
    // A handler's roster stands apart from the staff roster: its names are its own.
    {QStringLiteral("rsk\\jsyg.edb"), {QStringLiteral("档案编号"), QStringLiteral("姓名")}},
    {QStringLiteral("rsk\\rssz.edb"), {QStringLiteral("大类"), QStringLiteral("小类")}},
    {QStringLiteral("rsk\\tcyg.edb"), {QStringLiteral("方案")}},
    {QStringLiteral("spk\\cksz.edb"), {QStringLiteral("仓库保管")}},
    {QStringLiteral("spk\\spcm.edb|spk\\spys.edb"), {QStringLiteral("三"), QStringLiteral("四")}},
    {QStringLiteral("spk\\spxl.edb"), {QStringLiteral("编号")}},
    {QStringLiteral("spk\\spdzd.edb"),
     {QStringLiteral("类别"), QStringLiteral("流水号"), QStringLiteral("充值金额"), QStringLiteral("实收金额"),
      QStringLiteral("备注")}},
    {QStringLiteral("spk\\spkc.edb"),
     {QStringLiteral("助记码"), QStringLiteral("库存上限"), QStringLiteral("库存下限"), QStringLiteral("扩展方式"),
      QStringLiteral("综合"), QStringLiteral("合计数量"), QStringLiteral("合计金额"), QStringLiteral("价格"),
      QStringLiteral("停售"), QStringLiteral("行列"), QStringLiteral("图片"), QStringLiteral("总条码")}},
    // The commission schemes are a fixed list of the program's own.
    {QStringLiteral("tck\\fcbl.edb"),
     {QStringLiteral("类别"), QStringLiteral("起点"), QStringLiteral("最高"), QStringLiteral("降低"),
      QStringLiteral("比例")}},
    {QStringLiteral("tck\\glyg.edb"), {QStringLiteral("名称"), QStringLiteral("比例")}},
    {QStringLiteral("tck\\zetc.edb"), {QStringLiteral("起点"), QStringLiteral("终点")}},
    // The tables made at run time. A posted or kept document's own number, amounts,
    // texts and its review flag (审核, a number).
    {QStringLiteral("xsk\\*spltt.edb|cgk\\*spltt.edb"),
     {QStringLiteral("金额"), QStringLiteral("利润"), QStringLiteral("提成额"), QStringLiteral("内容"),
      QStringLiteral("结算"), QStringLiteral("结束日期"), QStringLiteral("定金"), QStringLiteral("审核")}},
    {QStringLiteral("xsk\\*spltw.edb|cgk\\*spltw.edb"),
     {QStringLiteral("实际编号"), QStringLiteral("数量"), QStringLiteral("单价"), QStringLiteral("金额"),
      QStringLiteral("利润"), QStringLiteral("提成金额")}},
    {QStringLiteral("xsk\\lszdt.edb|cgk\\lszdt.edb|cgk\\*spltt.edb"),
     {QStringLiteral("单据号"), QStringLiteral("结束日期"), QStringLiteral("定金"), QStringLiteral("审核"),
      QStringLiteral("审核意见")}},
    // The card journal keeps the sales headers' layout; a booking fills the date,
    // the kind, its serial, the holder (by name and number), the day's serial, the
    // maker and the amounts, and leaves the rest empty.
    {QStringLiteral("spk\\*spltt.edb"),
     {QStringLiteral("类型"), QStringLiteral("单据号"), QStringLiteral("仓库名"), QStringLiteral("区域"),
      QStringLiteral("提成人"), QStringLiteral("总流水号"), QStringLiteral("数量"), QStringLiteral("成本"),
      QStringLiteral("利润"), QStringLiteral("审核人"), QStringLiteral("内容"), QStringLiteral("综合"),
      QStringLiteral("结算"), QStringLiteral("结束日期"), QStringLiteral("定金"), QStringLiteral("备注"),
      QStringLiteral("优惠金额"), QStringLiteral("实收金额"), QStringLiteral("积分"), QStringLiteral("储值抵扣"),
      QStringLiteral("提成关联")}},
    // A finance document's own number, its amount and its statement text.
    {QStringLiteral("cwk\\*cwltt.edb"), {QStringLiteral("单据号"), QStringLiteral("金额"), QStringLiteral("内容")}},
    {QStringLiteral("hsk\\fpfa.edb"), {QStringLiteral("方案名称"), QStringLiteral("分配比例")}},
    // A unit's contact and bank details, typed.
    {QStringLiteral("hsk\\dwxx.edb"),
     {QStringLiteral("单位编码"), QStringLiteral("单位地址"), QStringLiteral("单位电话"), QStringLiteral("联系人电话"),
      QStringLiteral("联系人手机号码"), QStringLiteral("开户银行1"), QStringLiteral("开户账号1"),
      QStringLiteral("开户银行2"), QStringLiteral("开户账号2")}},
    {QStringLiteral("vmd\\pswd.edb"),
     {QStringLiteral("密码"), QStringLiteral("对象"), QStringLiteral("权限"), QStringLiteral("备用")}},
    // The roster's note of its renames names people as they were, by their record:
    // kept out of the map on purpose, as it is never carried and holds no delete back.
    {QStringLiteral("rsk\\gmjl.edb"),
     {QStringLiteral("记录号"), QStringLiteral("档案编号"), QStringLiteral("原姓名"), QStringLiteral("新姓名"),
      QStringLiteral("时间")}},
    // When each month of a structure was last saved (its structure is mapped).
    {QStringLiteral("gzk\\gzsj.edb"), {QStringLiteral("年"), QStringLiteral("月"), QStringLiteral("时间")}},
    // A structure's template (its name before "mb"): one column per item of its own
    // and the totals, as gzlm lists them; no column names a record elsewhere.
    {QStringLiteral("gzk\\*mb.edb"), {QStringLiteral("{name}")}},
};

// A program-relative file of the map against a shipped file: "*" any text, and
// {name}/{scope} any text too (a multi-column book's files carry its subject).
bool file_matches(QString pattern, const QString& file) {
  pattern.replace(QStringLiteral("{name}"), QStringLiteral("*")).replace(QStringLiteral("{scope}"), QStringLiteral("*"));
  const QString expression = QRegularExpression::escape(pattern).replace(QStringLiteral("\\*"), QStringLiteral(".*"));
  return QRegularExpression(QRegularExpression::anchoredPattern(expression), QRegularExpression::CaseInsensitiveOption)
      .match(file)
      .hasMatch();
}

// A field of the map against a field name: {code} a number, {name} any text.
bool field_matches(const QString& pattern, const QString& field) {
  if (!pattern.contains(u'{')) return pattern == field;
  QString expression = QRegularExpression::escape(pattern);
  expression.replace(QStringLiteral("\\{code\\}"), QStringLiteral("[0-9]+"))
      .replace(QStringLiteral("\\{name\\}"), QStringLiteral(".+"));
  return QRegularExpression(QRegularExpression::anchoredPattern(expression)).match(field).hasMatch();
}

bool declared_not_reference(const QString& file, const QString& field) {
  for (const auto& [files, fields] : kNotReferences) {
    if (!fields.contains(field) && !fields.contains(QStringLiteral("{name}"))) continue;
    if (files == QStringLiteral("*")) return true;
    for (const QString& f : files.split(u'|'))
      if (file_matches(f, file)) return true;
  }
  return false;
}

bool in_home(const QList<core::RecordHome>& homes, const QString& file, const QString& field) {
  for (const core::RecordHome& home : homes) {
    if (home.file.isEmpty() || !file_matches(home.file, file)) continue;
    if (field == home.code_field || field == home.name_field || field == home.scope_field) return true;
  }
  return false;
}

bool in_holders(const QList<core::ReferenceHolder>& holders, const QString& file, const QString& field) {
  for (const core::ReferenceHolder& h : holders) {
    if (!file_matches(h.file, file)) continue;
    if (h.by == core::NamedBy::kFieldName ? field_matches(h.field, field) : h.field == field) return true;
  }
  // The home's fields a holder names besides its name (a department's levels).
  for (const core::ReferenceHolder& h : holders) {
    if (h.home_field == field && file_matches(core::record_home(h.kind).file, file)) return true;
  }
  return false;
}

// A multi-column book's fixed fields; its other fields are its columns.
const QStringList kBookFields = {QStringLiteral("年"),   QStringLiteral("月"),      QStringLiteral("日"),
                                 QStringLiteral("号"),   QStringLiteral("摘要"),    QStringLiteral("借方金额"),
                                 QStringLiteral("贷方金额"), QStringLiteral("余额"), QStringLiteral("行次"),
                                 QStringLiteral("方向")};

// Every field of every table under `root` (a program folder, or the shipped data
// folder) that the map leaves out, as "file field: why". The work tables of lsk
// are copies the reads make, not the shop's.
QStringList unmapped_fields(const QString& root, const QList<core::RecordHome>& homes,
                            const QList<core::ReferenceHolder>& holders) {
  QStringList faults;
  const QDir ys(root);
  QDirIterator it(ys.path(), {QStringLiteral("*.edb")}, QDir::Files, QDirIterator::Subdirectories);
  int tables = 0;
  while (it.hasNext()) {
    const QString path = it.next();
    const QString file = ys.relativeFilePath(path).replace(u'/', u'\\');
    if (file.startsWith(QStringLiteral("lsk\\"), Qt::CaseInsensitive)) continue;
    platform::db::Table table;
    if (!table.open(path, platform::settings::table_password())) {
      faults << file + QStringLiteral(": cannot be read: ") + table.error();
      continue;
    }
    ++tables;
    const bool book = file.endsWith(QStringLiteral("fzpz.edb"), Qt::CaseInsensitive) ||
                      file.endsWith(QStringLiteral("fzpzmb.edb"), Qt::CaseInsensitive);
    for (const platform::db::FieldDef& f : table.fields()) {
      const QString& field = f.name;
      if (in_home(homes, file, field) || in_holders(holders, file, field)) continue;
      const bool naming = std::any_of(kNamingFields.begin(), kNamingFields.end(),
                                      [&](const auto& entry) { return entry.first == field; });
      if (book && !kBookFields.contains(field)) {
        faults << file + u' ' + field + QStringLiteral(": a book column the map does not hold");
      } else if (declared_not_reference(file, field)) {
        continue;
      } else if (naming) {
        faults << file + u' ' + field + QStringLiteral(": names a record, but the map has no holder for it");
      } else {
        faults << file + u' ' + field + QStringLiteral(": neither in the map nor declared as naming nothing");
      }
    }
  }
  if (tables == 0) faults << QStringLiteral("no table found under ") + ys.path();
  return faults;
}

TEST(ReferenceMap, EveryFieldOfTheShippedTablesIsMappedOrDeclared) {
  const QStringList faults = unmapped_fields(platform::files::ys_dir(), core::record_homes(), core::reference_holders());
  EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// The sample shop with every table the program makes as it runs, each made by
// the routine that makes it there: the first run's three-column details (the
// shop's own set-up), a unit's partner information, an allocation scheme, a kept
// sale and purchase, a sale and a purchase posted (the year's header and line
// files), the year's finance documents, the year's card journal, the operators'
// table and the roster's note of a rename.
class RunTimeTables : public engine_property::ShopDir {
 public:
  RunTimeTables() {
    if (!ok) return;
    const QDate today(2008, 8, 20);
    const auto made = [this](bool done, const QString& what) {
      if (!done && ok) (ok = false, why = what);
    };
    accounting::set_accounting_session(shop.session);
    const QString customer =
        core::stored_names(core::RecordKind::kDetailSubject, shop.password, QStringLiteral("应收账款")).value(0);
    const accounting::Notice partner = accounting::save_partner_record(
        {QStringLiteral("应收账款"), QStringLiteral("1"), customer, QStringLiteral("解放路"), {}, {}, {}, {},
         QStringLiteral("农行"), QStringLiteral("6228"), {}, {}});
    made(platform::db::table_file_exists(shop.path("hsk/dwxx.edb")), QStringLiteral("dwxx: ") + partner.text);
    const std::optional<QStringList> columns = accounting::scheme_details(shop.books, QStringLiteral("管理费用"));
    QList<accounting::SchemeRow> rows;
    for (const QString& column : columns.value_or(QStringList()))
      rows.append({column, rows.isEmpty() ? QStringLiteral("100") : QStringLiteral("0")});
    const accounting::SchemeSave scheme =
        accounting::save_scheme(shop.books, QStringLiteral("管理费用"), QStringLiteral("平均"), rows);
    made(scheme.saved, QStringLiteral("fpfa: ") + scheme.message);
    for (const char* folder : {"xsk", "cgk"}) {
      const QString dir = shop.path(QString::fromUtf8(folder));
      made(documents::ensure_retained_table(dir + QStringLiteral("/lszdt.edb"), shop.password),
           QStringLiteral("lszdt"));
      documents::PostedDocument d;
      d.number = QStringLiteral("XS1");
      d.date_text = today.toString(QStringLiteral("yyyy-MM-dd"));
      d.partner = customer;
      d.edited_number = d.number;
      const documents::WriteResult posted =
          documents::write_document_files(d, documents::document_file_paths(dir, today, shop.password));
      made(posted.ok, QStringLiteral("posted documents: ") + posted.message);
    }
    const accounting::FinanceBook book{shop.session, shop.dir, {}};
    QString error;
    made(accounting::ensure_finance_document_table(book.document_table(today.year()), shop.password, &error),
         QStringLiteral("cwltt: ") + error);
    made(platform::db::make_table_if_missing(partners::card_journal_path(shop.path("spk"), today.year()),
                                             partners::card_journal_fields(), shop.password),
         QStringLiteral("card journal"));
    made(core::write_operator_template(shop.path("vmd/pswd.edb"), shop.password, &error),
         QStringLiteral("pswd: ") + error);
    const wages::RosterFiles roster = wages::roster_files(shop.path("rsk"), shop.password);
    const QList<wages::RosterRow> staff = wages::load_roster(roster);
    const wages::RosterOutcome renamed =
        staff.isEmpty() ? wages::RosterOutcome{false, QStringLiteral("no staff"), false}
                        : wages::save_staff_text(roster, staff.first().key(), wages::kStaffNameField,
                                                 QStringLiteral("改名职员"));
    made(renamed.done, QStringLiteral("gmjl: ") + renamed.message);
    // A month of wages saved notes the time of its save in gzsj.
    const wages::WageFiles wage =
        wages::wage_files(shop.path("gzk"), shop.path("hsk"), shop.path("rsk"), shop.password);
    const QString structure = QStringLiteral("门店");
    const QStringList members{QStringLiteral("改名职员")};
    made(wages::save_structure_members(wage, {structure, QString(), QString()}, members).done,
         QStringLiteral("jg"));
    made(wages::save_structure_items(wage, structure, {QStringLiteral("基本工资")}, {}).done, QStringLiteral("gzlm"));
    wages::WageSheet sheet = wages::build_sheet_layout(wages::structure_items(wage, structure), members);
    sheet.set_text(wages::kSheetHeaderRows, 1, QStringLiteral("100"));
    const wages::WageOutcome month = wages::save_wage_month(
        wage, {{structure, QString(), QString()}, QString::number(today.year()), QString::number(today.month()), {}},
        sheet, [](const wages::WageSheet&, const QString& path) { return platform::files::write_file(path, "-"); },
        today);
    made(month.done, QStringLiteral("gzsj: ") + month.message);
    platform::db::close_all_tables();
  }
};

// The tables made at run time, over which the check must read too.
const QStringList kRunTimeTables = {
    QStringLiteral("hsk/slkm.edb"), QStringLiteral("hsk/dwxx.edb"), QStringLiteral("hsk/fpfa.edb"),
    QStringLiteral("xsk/lszdt.edb"), QStringLiteral("cgk/lszdt.edb"), QStringLiteral("vmd/pswd.edb"),
    QStringLiteral("rsk/gmjl.edb"), QStringLiteral("gzk/gzsj.edb"),
};

TEST(ReferenceMap, EveryFieldOfTheTablesMadeAtRunTimeIsMappedOrDeclared) {
  RunTimeTables shop;
  ASSERT_TRUE(shop.ok) << shop.why.toStdString();
  for (const QString& table : kRunTimeTables)
    EXPECT_TRUE(platform::db::table_file_exists(shop.shop.path(table))) << table.toStdString();
  for (const char* year : {"xsk/*spltt.edb", "xsk/*spltw.edb", "cgk/*spltt.edb", "cgk/*spltw.edb", "cwk/*cwltt.edb",
                           "spk/*spltt.edb"}) {
    const QString pattern = QString::fromUtf8(year);
    EXPECT_FALSE(QDir(shop.shop.path(pattern.section(u'/', 0, 0))).entryList({pattern.section(u'/', 1)}).isEmpty())
        << year;
  }
  const QStringList faults = unmapped_fields(shop.shop.dir, core::record_homes(), core::reference_holders());
  EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// A finance document names its counterpart in 单位名, of the kind its type takes:
// the map holds each as history, so the document stays as written (nothing
// refuses a delete or is carried by a rename), and a bank account or expense
// subject is named only under its own subject.
TEST(ReferenceMap, AFinanceDocumentNamesTheCounterpartOfItsTypeAsHistory) {
  engine_property::ShopDir shop;
  ASSERT_TRUE(shop.ok) << shop.why.toStdString();
  const accounting::FinanceBook book{shop.shop.session, shop.shop.dir, {}};
  const QString table = book.document_table(2008);
  QString error;
  ASSERT_TRUE(accounting::ensure_finance_document_table(table, shop.shop.password, &error)) << error.toStdString();
  const struct {
    int type;
    RecordKind kind;
    QString scope;  // the counterpart's subject, for a detail or a book column
    QString other_scope;
  } cases[] = {
      {accounting::kFinanceReceipt, K::kCustomer, {}, {}},
      {accounting::kFinancePayment, K::kSupplier, {}, {}},
      {accounting::kFinanceStaffLoan, K::kDebtor, {}, {}},
      {accounting::kFinanceOtherIncome, K::kStaff, {}, {}},
      {accounting::kFinanceWithdrawal, K::kDetailSubject, QStringLiteral("银行存款"), QStringLiteral("应收账款")},
      {accounting::kFinanceDeposit, K::kDetailSubject, QStringLiteral("银行存款"), QStringLiteral("现金")},
      {accounting::kFinanceExpense, K::kBookColumn, QStringLiteral("管理费用"), QStringLiteral("销售费用")},
  };
  const core::ReferencePasswords passwords{shop.shop.password, shop.shop.session.settings_password};
  for (const auto& c : cases) {
    const QString name = QStringLiteral("对方%1").arg(c.type);
    SCOPED_TRACE(name.toStdString());
    {
      platform::db::Table documents(table, shop.shop.password);
      ASSERT_TRUE(documents.append({QDateTime(QDate(2008, 8, 20), QTime()), QStringLiteral("SH%1").arg(c.type), name,
                                    100.0, QString(), QStringLiteral("经手$管理员$$%1").arg(c.type)}));
    }
    platform::db::close_all_tables();
    const QStringList named = core::holders_naming(c.kind, {{}, name, c.scope}, passwords, /*with_history=*/true);
    EXPECT_TRUE(named.contains(QStringLiteral("财务单据"))) << named.join(u',').toStdString();
    // History: it refuses no delete.
    EXPECT_FALSE(core::holders_naming(c.kind, {{}, name, c.scope}, passwords).contains(QStringLiteral("财务单据")));
    if (!c.other_scope.isEmpty()) {
      EXPECT_FALSE(core::holders_naming(c.kind, {{}, name, c.other_scope}, passwords, true)
                       .contains(QStringLiteral("财务单据")));
    }
  }
}

// The check itself: a holder dropped from the map is found, per kind of holder,
// over the shipped tables and over those only the program makes as it runs.
TEST(ReferenceMap, CheckFindsAHolderLeftOut) {
  RunTimeTables shop;
  ASSERT_TRUE(shop.ok) << shop.why.toStdString();
  const struct {
    QString file;
    QString field;
    bool run_time = false;
  } cases[] = {
      {QStringLiteral("gzk\\jg.edb"), QStringLiteral("一级科目")},
      {QStringLiteral("khk\\khsz.edb"), QStringLiteral("级别")},
      {QStringLiteral("gyk\\gysz.edb"), QStringLiteral("分类")},
      {QStringLiteral("spk\\spkc.edb"), QStringLiteral("K{code}数量")},
      {QStringLiteral("hsk\\{scope}fzpz.edb"), QStringLiteral("{name}")},
      {QStringLiteral("hsk\\pz.edb"), QStringLiteral("核算科目")},
      {QStringLiteral("hsk\\pz.edb"), QStringLiteral("备用文本")},
      {QStringLiteral("cwk\\*cwltt.edb"), QStringLiteral("单位名"), true},
      {QStringLiteral("hsk\\dwxx.edb"), QStringLiteral("单位名称"), true},
      {QStringLiteral("hsk\\fpfa.edb"), QStringLiteral("明细科目"), true},
      {QStringLiteral("xsk\\*spltt.edb"), QStringLiteral("提成人"), true},
      {QStringLiteral("cgk\\*spltw.edb"), QStringLiteral("单位名"), true},
  };
  for (const auto& c : cases) {
    QList<core::ReferenceHolder> holders = core::reference_holders();
    const qsizetype before = holders.size();
    holders.removeIf([&](const core::ReferenceHolder& h) { return h.file == c.file && h.field == c.field; });
    ASSERT_LT(holders.size(), before) << c.file.toStdString() << ' ' << c.field.toStdString();
    const QStringList faults =
        unmapped_fields(c.run_time ? shop.shop.dir : platform::files::ys_dir(), core::record_homes(), holders);
    EXPECT_FALSE(faults.isEmpty()) << "left out unnoticed: " << c.file.toStdString() << ' ' << c.field.toStdString();
  }
}

}  // namespace
}  // namespace reference_map_check
