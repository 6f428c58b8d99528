#include "core/shared/references.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <optional>
#include <tuple>
#include <utility>

#include "core/shared/document_separators.h"
#include "core/shared/settings_ini.h"
#include "core/shared/tree_table.h"
#include "platform/db/atomic_change.h"
#include "platform/db/condition.h"
#include "platform/db/record.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/files/program_dir.h"
#include "platform/settings/ini_file.h"
#include "platform/text/gbk_text.h"
#include "platform/text/numbers.h"

namespace core {

namespace {

using platform::db::Condition;
using platform::db::eq;
using platform::db::Record;
using platform::db::Table;

using K = RecordKind;
using B = NamedBy;
using H = Hold;

const QString kDollar = QStringLiteral("$");
const QString kYuan = QStringLiteral("￥");

// The shop's retained and posted goods documents: sales in xsk, purchases and
// storage in cgk.
const QString kSalesRetained = QStringLiteral("xsk\\lszdt.edb");
const QString kPurchaseRetained = QStringLiteral("cgk\\lszdt.edb");
const QString kSalesHeaders = QStringLiteral("xsk\\*spltt.edb");
const QString kPurchaseHeaders = QStringLiteral("cgk\\*spltt.edb");
const QString kSalesLines = QStringLiteral("xsk\\*spltw.edb");
const QString kPurchaseLines = QStringLiteral("cgk\\*spltw.edb");
const QString kRetainedSales = QStringLiteral("保留的销售单据");
const QString kRetainedPurchases = QStringLiteral("保留的采购和仓储单据");
const QString kPostedSales = QStringLiteral("销售单据");
const QString kPostedPurchases = QStringLiteral("采购和仓储单据");

// The report templates of the statements: their line formulas name subjects, and
// details under them, by name ("section/key" of each formula list).
const QString kReportTemplates = QStringLiteral("hsk\\bbbj.ini");
const QString kReportTemplatesCaption = QStringLiteral("报表模板");
QStringList report_formula_fields() {
  QStringList fields;
  for (const QString& section :
       {QStringLiteral("zcfzb"), QStringLiteral("lrb"), QStringLiteral("lrfpb"), QStringLiteral("xjllb")}) {
    for (const QString& key : {QStringLiteral("左项目科目"), QStringLiteral("右项目科目")})
      fields << section + u'/' + key;
  }
  return fields;
}

// The holder of a part of a retained document's header text (基本: parts joined by "$").
ReferenceHolder header_part(K kind, const QString& file, const QString& caption, int part, B as) {
  ReferenceHolder h{kind, file, QStringLiteral("基本"), B::kPart, caption};
  h.separator = kDollar;
  h.part = part;
  h.part_as = as;
  return h;
}

// The holder of a cell of a retained document's lines (内容: lines joined by "$",
// cells by "￥").
ReferenceHolder line_cell(K kind, const QString& file, const QString& caption, int cell, B as) {
  ReferenceHolder h{kind, file, QStringLiteral("内容"), B::kPart, caption};
  h.line_separator = kDollar;
  h.separator = kYuan;
  h.part = cell;
  h.part_as = as;
  return h;
}

ReferenceHolder scoped(ReferenceHolder h, const QString& scope_field, const QString& scope_value = {}) {
  h.scope_field = scope_field;
  h.scope_value = scope_value;
  return h;
}

ReferenceHolder held(ReferenceHolder h, H hold) {
  h.hold = hold;
  return h;
}

ReferenceHolder level(ReferenceHolder h, const QString& home_field) {
  h.home_field = home_field;
  return h;
}

ReferenceHolder setting(K kind, const QString& section_key, B as, const QString& caption) {
  ReferenceHolder h{kind, QStringLiteral("vmd.ini"), section_key, B::kSetting, caption};
  h.part_as = as;
  return h;
}

QList<RecordHome> make_homes() {
  const QString slash = QStringLiteral("/");
  const QString back = QStringLiteral("\\");
  return {
      {K::kWarehouse, QStringLiteral("仓库"), QStringLiteral("spk\\cksz.edb"), QStringLiteral("编号"),
       QStringLiteral("仓库名称"), {}, false, {}},
      {K::kGoods, QStringLiteral("商品"), QStringLiteral("spk\\spkc.edb"), QStringLiteral("商品编号"),
       QStringLiteral("商品名称"), {}, false, {}},
      {K::kGoodsClass, QStringLiteral("商品分类"), QStringLiteral("spk\\spxl.edb"), {}, kTreeFieldTitle, {}, true, back},
      {K::kSizeClass, QStringLiteral("尺码分类"), QStringLiteral("spk\\cmfl.edb"), {}, kTreeFieldTitle, {}, true, slash},
      {K::kColourClass, QStringLiteral("颜色分类"), QStringLiteral("spk\\ysfl.edb"), {}, kTreeFieldTitle, {}, true,
       slash},
      {K::kSupplierClass, QStringLiteral("供应商分类"), QStringLiteral("gyk\\gyfl.edb"), {}, kTreeFieldTitle, {}, true,
       back},
      {K::kSize, QStringLiteral("尺码"), QStringLiteral("spk\\spcm.edb"), {}, QStringLiteral("二"),
       QStringLiteral("一"), false, {}},
      {K::kColour, QStringLiteral("颜色"), QStringLiteral("spk\\spys.edb"), {}, QStringLiteral("二"),
       QStringLiteral("一"), false, {}},
      {K::kUnit, QStringLiteral("计量单位"), QStringLiteral("spk\\flsz.edb"), {}, kTreeFieldTitle, {}, false, {}},
      {K::kMemberLevel, QStringLiteral("客户级别"), QStringLiteral("khk\\khjb.edb"), {}, QStringLiteral("级别名称"), {},
       false, {}},
      {K::kSalesArea, QStringLiteral("销售区域"), QStringLiteral("khk\\fqsz.edb"), QStringLiteral("区域编号"),
       QStringLiteral("区域名称"), {}, false, {}},
      {K::kCustomer, QStringLiteral("客户"), QStringLiteral("khk\\khsz.edb"), QStringLiteral("单位编号"),
       QStringLiteral("单位名称"), {}, false, {}},
      {K::kSupplier, QStringLiteral("供应商"), QStringLiteral("gyk\\gysz.edb"), QStringLiteral("单位编号"),
       QStringLiteral("单位名称"), {}, false, {}},
      {K::kDebtor, QStringLiteral("其他往来单位"), QStringLiteral("gyk\\yssz.edb"), QStringLiteral("单位编号"),
       QStringLiteral("单位名称"), {}, false, {}},
      {K::kFirstLevelSubject, QStringLiteral("科目"), QStringLiteral("hsk\\zzkm.edb"), {}, QStringLiteral("总账科目"),
       {}, false, {}},
      {K::kDetailSubject, QStringLiteral("明细科目"), QStringLiteral("hsk\\slkm.edb"), {}, QStringLiteral("明细科目"),
       QStringLiteral("总账科目"), false, {}},
      {K::kBookColumn, QStringLiteral("多栏明细科目"), QStringLiteral("hsk\\dlkm.edb"), {},
       QStringLiteral("明细科目"), QStringLiteral("总账科目"), false, {}},
      {K::kDepartment, QStringLiteral("部门"), QStringLiteral("rsk\\rsbm.edb"), {}, QStringLiteral("一"), {}, false, {}},
      {K::kWageStructure, QStringLiteral("工资结构"), QStringLiteral("gzk\\jg.edb"), {}, QStringLiteral("结构名"), {},
       false, {}},
      {K::kStaff, QStringLiteral("职员"), QStringLiteral("rsk\\hmc.edb"), QStringLiteral("档案编号"),
       QStringLiteral("姓名"), {}, false, {}},
      {K::kOperator, QStringLiteral("操作员"), QStringLiteral("vmd\\pswd.edb"), {}, QStringLiteral("姓名"), {}, false,
       {}},
      {K::kCurrency, QStringLiteral("货币"), {}, {}, {}, {}, false, {}},
      {K::kDocumentNumber, QStringLiteral("单据"), kSalesHeaders, {}, QStringLiteral("单据号"), {}, false, {}},
      {K::kCommissionLink, QStringLiteral("业务附加"), QStringLiteral("tck\\glyg.edb"), {}, QStringLiteral("名称"), {},
       false, {}},
  };
}

QList<ReferenceHolder> make_holders() {
  const QString subject = QStringLiteral("总账科目");
  const QString account = QStringLiteral("核算科目");
  const QString detail = QStringLiteral("明细科目");
  const QString vouchers = QStringLiteral("hsk\\pz.edb");
  const QString detail_balances = QStringLiteral("hsk\\mxbb.edb");
  const QString details = QStringLiteral("hsk\\slkm.edb");
  const QString partners = QStringLiteral("hsk\\dwxx.edb");
  const QString structures = QStringLiteral("gzk\\jg.edb");
  const QString stock = QStringLiteral("存货");
  QList<ReferenceHolder> h;

  // Warehouses: by code in the goods table's stock fields, the retained documents
  // and the fixed warehouses of the settings; the books keep each one's stock
  // under 存货 by name.
  h << ReferenceHolder{K::kWarehouse, QStringLiteral("spk\\spkc.edb"), QStringLiteral("K{code}数量"), B::kFieldName,
                       QStringLiteral("商品库存"), H::kOwned}
    << ReferenceHolder{K::kWarehouse, QStringLiteral("spk\\spkc.edb"), QStringLiteral("K{code}金额"), B::kFieldName,
                       QStringLiteral("商品库存"), H::kOwned};
  h << header_part(K::kWarehouse, kSalesRetained, kRetainedSales, 8, B::kCode)
    << header_part(K::kWarehouse, kPurchaseRetained, kRetainedPurchases, 8, B::kCode);
  {
    // A transfer's other warehouse stands as its partner, a supplier's code elsewhere.
    ReferenceHolder partner = header_part(K::kWarehouse, kPurchaseRetained, kRetainedPurchases, 2, B::kCode);
    partner.mixed = true;
    h << partner;
  }
  // The settings' warehouses of sales and purchases bind only while fixed (the
  // warehouse module refuses that delete itself); unfixed, they keep the code from reuse.
  for (const QString& key : {QStringLiteral("零售用户/仓库编号"), QStringLiteral("采购用户/仓库编号")})
    h << held(setting(K::kWarehouse, key, B::kCode, QStringLiteral("常规设置")), H::kHistory);
  for (const QString& key : {QStringLiteral("零售用户/仓库名称"), QStringLiteral("采购用户/仓库名称")})
    h << held(setting(K::kWarehouse, key, B::kName, QStringLiteral("常规设置")), H::kBooks);
  h << held(scoped({K::kWarehouse, details, detail, B::kName, QStringLiteral("明细科目")}, subject, stock), H::kBooks)
    << held(scoped({K::kWarehouse, vouchers, detail, B::kName, QStringLiteral("凭证")}, account, stock), H::kBooks)
    << held(scoped({K::kWarehouse, detail_balances, detail, B::kName, QStringLiteral("明细余额")}, subject, stock),
            H::kBooks)
    << held(scoped({K::kWarehouse, partners, QStringLiteral("单位名称"), B::kName, QStringLiteral("往来单位信息")},
                   subject, stock),
            H::kBooks);
  // The statements' line formulas may name its stock detail ("+存货/南门店仓库y").
  for (const QString& field : report_formula_fields())
    h << scoped({K::kWarehouse, kReportTemplates, field, B::kFormulaTerm, kReportTemplatesCaption}, subject, stock);
  {
    ReferenceHolder general{K::kWarehouse, kSalesHeaders, QStringLiteral("综合"), B::kPart, kPostedSales, H::kHistory};
    general.separator = kDollar;
    general.part = 7;
    general.part_as = B::kCode;
    h << general;
    general.file = kPurchaseHeaders;
    general.caption = kPostedPurchases;
    h << general;
  }
  for (const QString& file : {kSalesHeaders, kSalesLines})
    h << held({K::kWarehouse, file, QStringLiteral("仓库名"), B::kName, kPostedSales}, H::kHistory);
  for (const QString& file : {kPurchaseHeaders, kPurchaseLines})
    h << held({K::kWarehouse, file, QStringLiteral("仓库名"), B::kName, kPostedPurchases}, H::kHistory);

  // Goods: by number.
  h << ReferenceHolder{K::kGoods, QStringLiteral("tck\\tcb.edb"), QStringLiteral("商品编号"), B::kCode,
                       QStringLiteral("提成比例"), H::kOwned}
    << ReferenceHolder{K::kGoods, QStringLiteral("tck\\tcb.edb"), QStringLiteral("商品名称"), B::kName,
                       QStringLiteral("提成比例"), H::kOwned};
  h << line_cell(K::kGoods, kSalesRetained, kRetainedSales, 0, B::kCode)
    << line_cell(K::kGoods, kPurchaseRetained, kRetainedPurchases, 0, B::kCode);
  h << held({K::kGoods, kSalesLines, QStringLiteral("编号"), B::kCode, kPostedSales}, H::kHistory)
    << held({K::kGoods, kPurchaseLines, QStringLiteral("编号"), B::kCode, kPostedPurchases}, H::kHistory)
    << held({K::kGoods, kSalesLines, QStringLiteral("名称"), B::kName, kPostedSales}, H::kHistory)
    << held({K::kGoods, kPurchaseLines, QStringLiteral("名称"), B::kName, kPostedPurchases}, H::kHistory);

  // Class trees: by path.
  h << ReferenceHolder{K::kGoodsClass, QStringLiteral("spk\\spkc.edb"), QStringLiteral("分类"), B::kPath,
                       QStringLiteral("商品")}
    << ReferenceHolder{K::kGoodsClass, QStringLiteral("tck\\tcb.edb"), QStringLiteral("分类"), B::kPath,
                       QStringLiteral("提成比例")}
    << held({K::kGoodsClass, kSalesLines, QStringLiteral("分类"), B::kPath, kPostedSales}, H::kHistory)
    << held({K::kGoodsClass, kPurchaseLines, QStringLiteral("分类"), B::kPath, kPostedPurchases}, H::kHistory);
  // A kept line holds its goods' class path (大类名称), which its posting files the
  // line under for the class statistics: a class renamed or moved carries it, or the
  // sale would be posted under a path no class has. The goods decide a delete.
  h << held(line_cell(K::kGoodsClass, kSalesRetained, kRetainedSales, 10, B::kPath), H::kBooks)
    << held(line_cell(K::kGoodsClass, kPurchaseRetained, kRetainedPurchases, 10, B::kPath), H::kBooks);
  h << ReferenceHolder{K::kSizeClass, QStringLiteral("spk\\spkc.edb"), QStringLiteral("小分类"), B::kPath,
                       QStringLiteral("商品")}
    << ReferenceHolder{K::kSizeClass, QStringLiteral("spk\\spcm.edb"), QStringLiteral("一"), B::kPath,
                       QStringLiteral("尺码")}
    // The size detail titles, kept per class title (the size class window carries them).
    << held({K::kSizeClass, QStringLiteral("cspz.ini"), QStringLiteral("配置"), B::kSettingKey,
             QStringLiteral("尺码明细标题")},
            H::kOwned);
  h << ReferenceHolder{K::kColourClass, QStringLiteral("spk\\spys.edb"), QStringLiteral("一"), B::kPath,
                       QStringLiteral("颜色")};
  h << ReferenceHolder{K::kSupplierClass, QStringLiteral("gyk\\gysz.edb"), QStringLiteral("分类"), B::kPath,
                       QStringLiteral("供应商")};

  // Sizes, colours and units: by name inside the documents' lines, as the goods'
  // own matrices and units gave them (which hold them inside their own texts). A
  // kept document is still to be posted: the name it holds stays in the lists.
  h << line_cell(K::kColour, kSalesRetained, kRetainedSales, 2, B::kName)
    << line_cell(K::kColour, kPurchaseRetained, kRetainedPurchases, 2, B::kName)
    << held({K::kColour, kSalesLines, QStringLiteral("颜色"), B::kName, kPostedSales}, H::kHistory)
    << held({K::kColour, kPurchaseLines, QStringLiteral("颜色"), B::kName, kPostedPurchases}, H::kHistory);
  h << line_cell(K::kSize, kSalesRetained, kRetainedSales, 3, B::kName)
    << line_cell(K::kSize, kPurchaseRetained, kRetainedPurchases, 3, B::kName)
    << held({K::kSize, kSalesLines, QStringLiteral("尺码"), B::kName, kPostedSales}, H::kHistory)
    << held({K::kSize, kPurchaseLines, QStringLiteral("尺码"), B::kName, kPostedPurchases}, H::kHistory);
  {
    // A goods' units: "unit|ratio" entries joined by "/", taken from the list. A
    // document's line takes the goods' unit, so the list keeps every unit a goods
    // still uses: a delete is refused, a rename carried.
    ReferenceHolder units{K::kUnit, QStringLiteral("spk\\spkc.edb"), QStringLiteral("单位"), B::kPart,
                          QStringLiteral("商品")};
    units.line_separator = QStringLiteral("/");
    units.separator = QStringLiteral("|");
    units.part = 0;
    h << units;
  }
  h << line_cell(K::kUnit, kSalesRetained, kRetainedSales, 5, B::kName)
    << line_cell(K::kUnit, kPurchaseRetained, kRetainedPurchases, 5, B::kName)
    << held({K::kUnit, kSalesLines, QStringLiteral("单位"), B::kName, kPostedSales}, H::kHistory)
    << held({K::kUnit, kPurchaseLines, QStringLiteral("单位"), B::kName, kPostedPurchases}, H::kHistory);

  // Customers' levels and areas.
  h << ReferenceHolder{K::kMemberLevel, QStringLiteral("khk\\khsz.edb"), QStringLiteral("级别"), B::kName,
                       QStringLiteral("客户")};
  h << ReferenceHolder{K::kSalesArea, QStringLiteral("khk\\khsz.edb"), QStringLiteral("所属区域"), B::kName,
                       QStringLiteral("客户")}
    << header_part(K::kSalesArea, kSalesRetained, kRetainedSales, 9, B::kName)
    << held({K::kSalesArea, kSalesHeaders, QStringLiteral("区域"), B::kName, kPostedSales}, H::kHistory)
    << held({K::kSalesArea, kPurchaseHeaders, QStringLiteral("区域"), B::kName, kPostedPurchases}, H::kHistory);

  // Partners: by name in the documents, by name under their subject in the books.
  const QString receivable = QStringLiteral("应收账款");
  const QString payable = QStringLiteral("应付账款");
  const QString other_receivable = QStringLiteral("其他应收款");
  const QString stored_value = QStringLiteral("储值金");
  const struct {
    K kind;
    QString retained;
    QString retained_caption;
    QString headers;
    QString lines;
    QString caption;
    QStringList subjects;
  } partner_kinds[] = {
      {K::kCustomer, kSalesRetained, kRetainedSales, kSalesHeaders, kSalesLines, kPostedSales,
       {receivable, stored_value}},
      {K::kSupplier, kPurchaseRetained, kRetainedPurchases, kPurchaseHeaders, kPurchaseLines, kPostedPurchases,
       {payable}},
      {K::kDebtor, {}, {}, {}, {}, {}, {other_receivable}},
  };
  for (const auto& p : partner_kinds) {
    if (!p.retained.isEmpty()) {
      h << ReferenceHolder{p.kind, p.retained, QStringLiteral("单位名"), B::kName, p.retained_caption};
      // The kept header names the partner too, by name and number, and a document
      // resumes with them; a transfer kept in cgk holds its other warehouse there.
      for (const auto& [part, as] : {std::pair{1, B::kName}, std::pair{2, B::kCode}}) {
        ReferenceHolder header = header_part(p.kind, p.retained, p.retained_caption, part, as);
        header.mixed = p.kind == K::kSupplier;
        h << header;
      }
      h << held({p.kind, p.headers, QStringLiteral("单位名"), B::kName, p.caption}, H::kHistory)
        << held({p.kind, p.lines, QStringLiteral("单位名"), B::kName, p.caption}, H::kHistory);
      // A posted header's 综合 holds the partner's number (part 6).
      ReferenceHolder general{p.kind, p.headers, QStringLiteral("综合"), B::kPart, p.caption, H::kHistory};
      general.separator = kDollar;
      general.part = 6;
      general.part_as = B::kCode;
      general.mixed = p.kind == K::kSupplier;
      h << general;
    }
    for (const QString& s : p.subjects) {
      h << held(scoped({p.kind, details, detail, B::kName, QStringLiteral("明细科目")}, subject, s), H::kBooks)
        << held(scoped({p.kind, vouchers, detail, B::kName, QStringLiteral("凭证")}, account, s), H::kBooks)
        << held(scoped({p.kind, detail_balances, detail, B::kName, QStringLiteral("明细余额")}, subject, s), H::kBooks)
        << held(scoped({p.kind, partners, QStringLiteral("单位名称"), B::kName, QStringLiteral("往来单位信息")}, subject,
                       s),
                H::kBooks);
    }
    // The statements' line formulas name a partner's sub-account as a detail term
    // ("+应收账款/华联商厦y") under each of his subjects.
    for (const QString& s : p.subjects)
      for (const QString& field : report_formula_fields())
        h << scoped({p.kind, kReportTemplates, field, B::kFormulaTerm, kReportTemplatesCaption}, subject, s);
  }
  for (const QString& file : {QStringLiteral("dzk\\spdzd.edb"), QStringLiteral("dzk\\cxdzd.edb"),
                              QStringLiteral("dzk\\cjdzd.edb"), QStringLiteral("dzk\\kxdzd.edb")})
    h << held({K::kCustomer, file, QStringLiteral("往来单位"), B::kName, QStringLiteral("往来对账单")}, H::kHistory);
  for (const QString& file : {QStringLiteral("dzk\\gjdzd.edb"), QStringLiteral("dzk\\kcdzd.edb")})
    h << held({K::kSupplier, file, QStringLiteral("往来单位"), B::kName, QStringLiteral("往来对账单")}, H::kHistory);
  h << held({K::kCustomer, QStringLiteral("spk\\spdzd.edb"), QStringLiteral("单位名"), B::kName,
             QStringLiteral("储值卡对账单")},
            H::kHistory);
  // The card journal of each year names the holder by number: a number freed
  // keeps its card bookings, never passes them to the next customer given it.
  h << held({K::kCustomer, QStringLiteral("spk\\*spltt.edb"), QStringLiteral("单位编号"), B::kCode,
             QStringLiteral("储值卡流水")},
            H::kHistory)
    << held({K::kCustomer, QStringLiteral("spk\\*spltt.edb"), QStringLiteral("单位名"), B::kName,
             QStringLiteral("储值卡流水")},
            H::kHistory);
  // The finance documents (收货款 … 借款报销) are posted as they are saved: their
  // counterpart by name, and in 综合 ("handler$maker$note$type") the handler and
  // the maker, kept as written. The counterpart is of the document's type: a
  // customer, a supplier or a debtor, a roster person (其他收入's payer), a bank
  // account (存款转现金, 现金转存款: a detail under 银行存款) or an expense subject
  // (日常报销: a column of 管理费用's book).
  {
    const QString finance = QStringLiteral("cwk\\*cwltt.edb");
    const QString caption = QStringLiteral("财务单据");
    for (const auto& [kind, fixed_subject] :
         {std::pair{K::kCustomer, QString()}, std::pair{K::kSupplier, QString()}, std::pair{K::kDebtor, QString()},
          std::pair{K::kStaff, QString()}, std::pair{K::kDetailSubject, QStringLiteral("银行存款")},
          std::pair{K::kBookColumn, QStringLiteral("管理费用")}}) {
      ReferenceHolder counterpart =
          held({kind, finance, QStringLiteral("单位名"), B::kName, caption}, H::kHistory);
      counterpart.scope_value = fixed_subject;
      counterpart.mixed = true;
      h << counterpart;
    }
    for (const auto& [kind, part] : {std::pair{K::kStaff, 0}, std::pair{K::kOperator, 1}}) {
      ReferenceHolder general{kind, finance, QStringLiteral("综合"), B::kPart, caption, H::kHistory};
      general.separator = kDollar;
      general.part = part;
      h << general;
    }
  }

  // First-level subjects: by name in every table of the books and in the wage
  // structures; a multi-column book carries the name in its files' names.
  // A subject's own details go with it.
  h << held({K::kFirstLevelSubject, details, subject, B::kName, QStringLiteral("明细科目")}, H::kOwned)
    << held({K::kFirstLevelSubject, QStringLiteral("hsk\\dlkm.edb"), subject, B::kName, QStringLiteral("多栏明细科目")},
            H::kOwned);
  for (const auto& [file, field, caption] :
       {std::tuple{QStringLiteral("hsk\\bb.edb"), subject, QStringLiteral("结转余额")},
        std::tuple{detail_balances, subject, QStringLiteral("明细余额")},
        std::tuple{QStringLiteral("hsk\\fpfa.edb"), subject, QStringLiteral("分配方案")},
        std::tuple{partners, subject, QStringLiteral("往来单位信息")},
        std::tuple{vouchers, subject, QStringLiteral("凭证")}, std::tuple{vouchers, account, QStringLiteral("凭证")},
        std::tuple{structures, QStringLiteral("一级科目"), QStringLiteral("工资结构")}})
    h << ReferenceHolder{K::kFirstLevelSubject, file, field, B::kName, caption};
  h << ReferenceHolder{K::kFirstLevelSubject, QStringLiteral("hsk\\{name}fzpzmb.edb"), {}, B::kFileName,
                       QStringLiteral("多栏账")};
  // The statements' line formulas name subjects and their details by name.
  for (const QString& field : report_formula_fields()) {
    for (const K kind : {K::kFirstLevelSubject, K::kDetailSubject, K::kBookColumn})
      h << ReferenceHolder{kind, kReportTemplates, field, B::kFormulaTerm, kReportTemplatesCaption};
  }

  // Details and book columns: by name under their subject.
  for (const K kind : {K::kDetailSubject, K::kBookColumn}) {
    h << scoped({kind, vouchers, detail, B::kName, QStringLiteral("凭证")}, account)
      << scoped({kind, structures, detail, B::kName, QStringLiteral("工资结构")}, QStringLiteral("一级科目"))
      << scoped({kind, QStringLiteral("hsk\\fpfa.edb"), detail, B::kName, QStringLiteral("分配方案")}, subject);
  }
  h << scoped({K::kDetailSubject, detail_balances, detail, B::kName, QStringLiteral("明细余额")}, subject);
  // A detail's contact and bank details are the unit's own: they go with the
  // detail, and a unit added later under the name starts without them.
  h << held(scoped({K::kDetailSubject, partners, QStringLiteral("单位名称"), B::kName,
                    QStringLiteral("往来单位信息")},
                   subject),
            H::kOwned);
  h << ReferenceHolder{K::kBookColumn, QStringLiteral("hsk\\{scope}fzpzmb.edb"), QStringLiteral("{name}"),
                       B::kFieldName, QStringLiteral("多栏账")}
    << ReferenceHolder{K::kBookColumn, QStringLiteral("hsk\\{scope}fzpz.edb"), QStringLiteral("{name}"),
                       B::kFieldName, QStringLiteral("多栏账")};

  // Departments, by the name of each level.
  // The staff roster and the handler list (kept in the roster's layout): the
  // departments module carries and checks them by the whole path. The handler
  // list's departments are copies no window shows or asks for: they go with the
  // department (a delete cuts them back to its parent), where a roster person
  // under it keeps it from being deleted.
  for (const auto& [roster, caption, hold] :
       {std::tuple{QStringLiteral("rsk\\hmc.edb"), QStringLiteral("人员花名册"), H::kLive},
        std::tuple{QStringLiteral("rsk\\jsyg.edb"), QStringLiteral("经手人名单"), H::kOwned}}) {
    h << held(level({K::kDepartment, roster, QStringLiteral("一级部门"), B::kName, caption}, QStringLiteral("一")), hold)
      << held(level({K::kDepartment, roster, QStringLiteral("二级部门"), B::kName, caption}, QStringLiteral("二")), hold)
      << held(level({K::kDepartment, roster, QStringLiteral("三级部门"), B::kName, caption}, QStringLiteral("三")), hold);
  }

  // Wage structures and the staff.
  h << ReferenceHolder{K::kWageStructure, QStringLiteral("gzk\\gzlm.edb"), QStringLiteral("结构名"), B::kName,
                       QStringLiteral("工资栏目")}
    << held({K::kWageStructure, QStringLiteral("gzk\\gzjl.edb"), QStringLiteral("结构名"), B::kName,
             QStringLiteral("工资记录")},
            H::kHistory)
    // When each month's sheet was saved, beside its records: as they are.
    << held({K::kWageStructure, QStringLiteral("gzk\\gzsj.edb"), QStringLiteral("结构名"), B::kName,
             QStringLiteral("工资表时间")},
            H::kHistory)
    // A month's wage voucher lines carry their structure's name (a save of the
    // month replaces them): kept as posted.
    << held({K::kWageStructure, vouchers, QStringLiteral("备用文本"), B::kName, QStringLiteral("工资凭证")},
            H::kHistory);
  // A structure's members are typed into it: the shipped structure's are not on the roster.
  h << held({K::kStaff, structures, QStringLiteral("姓名"), B::kName, QStringLiteral("工资结构")}, H::kBooks)
    << ReferenceHolder{K::kStaff, QStringLiteral("rsk\\tcyg.edb"), QStringLiteral("提成人"), B::kName,
                       QStringLiteral("提成人员")}
    << ReferenceHolder{K::kStaff, QStringLiteral("tck\\glyg.edb"), QStringLiteral("提成人"), B::kName,
                       QStringLiteral("附加提成")}
    // The handler list offers the document windows the roster people chosen in it.
    << ReferenceHolder{K::kStaff, QStringLiteral("rsk\\jsyg.edb"), QStringLiteral("姓名"), B::kName,
                       QStringLiteral("经手人名单")}
    << held({K::kStaff, QStringLiteral("gzk\\gzjl.edb"), QStringLiteral("姓名"), B::kName, QStringLiteral("工资记录")},
            H::kHistory)
    << held({K::kStaff, kSalesHeaders, QStringLiteral("提成人"), B::kName, kPostedSales}, H::kHistory)
    << held({K::kStaff, kSalesLines, QStringLiteral("提成人"), B::kName, kPostedSales}, H::kHistory)
    // A purchase's handler, posted in the field a sale keeps its commissioned person in.
    << held({K::kStaff, kPurchaseHeaders, QStringLiteral("提成人"), B::kName, kPostedPurchases}, H::kHistory)
    << held({K::kStaff, kPurchaseLines, QStringLiteral("提成人"), B::kName, kPostedPurchases}, H::kHistory);
  // The handler of a kept document (part 5 of its header) is posted with it.
  h << header_part(K::kStaff, kSalesRetained, kRetainedSales, 4, B::kName)
    << header_part(K::kStaff, kPurchaseRetained, kRetainedPurchases, 4, B::kName);

  // Commission links: the one a kept sales document chose (part 11 of its header)
  // is posted with it. The share statistics find a posted line's link, and with it
  // the share method, by the name the line holds: a rename carries the posted
  // documents too, or the link's past sales would fall out of its shares; a link
  // deleted leaves them as they were (no longer shared).
  h << header_part(K::kCommissionLink, kSalesRetained, kRetainedSales, 10, B::kName)
    << header_part(K::kCommissionLink, kPurchaseRetained, kRetainedPurchases, 10, B::kName);
  for (const auto& [file, caption] : {std::pair{kSalesHeaders, kPostedSales}, std::pair{kSalesLines, kPostedSales},
                                      std::pair{kPurchaseHeaders, kPostedPurchases},
                                      std::pair{kPurchaseLines, kPostedPurchases}})
    h << held({K::kCommissionLink, file, QStringLiteral("提成关联"), B::kName, caption}, H::kBooks);

  // Operators: the maker of a kept document (part 6 of its header) is posted with
  // it, so a rename carries it; who made, received, checked: posted history.
  h << held(header_part(K::kOperator, kSalesRetained, kRetainedSales, 5, B::kName), H::kBooks)
    << held(header_part(K::kOperator, kPurchaseRetained, kRetainedPurchases, 5, B::kName), H::kBooks);
  for (const auto& [file, caption] : {std::pair{kSalesHeaders, kPostedSales}, std::pair{kPurchaseHeaders, kPostedPurchases}}) {
    ReferenceHolder maker{K::kOperator, file, QStringLiteral("综合"), B::kPart, caption, H::kHistory};
    maker.separator = kDollar;
    maker.part = 1;
    h << maker;
  }
  for (const QString& field : {QStringLiteral("制单"), QStringLiteral("审核"), QStringLiteral("出纳"),
                               QStringLiteral("会计主管")})
    h << held({K::kOperator, vouchers, field, B::kName, QStringLiteral("凭证")}, H::kHistory);
  for (const QString& file : {QStringLiteral("dzk\\spdzd.edb"), QStringLiteral("dzk\\cxdzd.edb"),
                              QStringLiteral("dzk\\cjdzd.edb"), QStringLiteral("dzk\\kxdzd.edb"),
                              QStringLiteral("dzk\\gjdzd.edb"), QStringLiteral("dzk\\kcdzd.edb"),
                              QStringLiteral("spk\\spdzd.edb")})
    h << held({K::kOperator, file, QStringLiteral("收款人"), B::kName, QStringLiteral("往来对账单")}, H::kHistory);
  // A cashier handover leaves in the statement (and, handed on, in its archive) a
  // carry-over record whose counterpart is the outgoing cashier: what was handed
  // over by whom, kept as written.
  for (const QString& file : {QStringLiteral("dzk\\spdzd.edb"), QStringLiteral("dzk\\cxdzd.edb")}) {
    ReferenceHolder outgoing = held({K::kOperator, file, QStringLiteral("往来单位"), B::kName, QStringLiteral("收银交班")},
                                    H::kHistory);
    outgoing.mixed = true;
    h << outgoing;
  }
  // The card journal's 制单人 is who booked the money, as the card statement's
  // 收款人 beside it and the voucher's 制单: kept as booked, an operator renamed
  // since is not carried into it.
  h << held({K::kOperator, QStringLiteral("spk\\*spltt.edb"), QStringLiteral("制单人"), B::kName,
             QStringLiteral("储值卡流水")},
            H::kHistory);

  // The currency: the settings' list of names and ratios, by position.
  // Nothing else names a currency: documents take the chosen one's ratio, not its name.
  {
    ReferenceHolder names = setting(K::kCurrency, QStringLiteral("金额控制/货币名称"), B::kName, QStringLiteral("常规设置"));
    names.separator = QStringLiteral("|");
    h << names;
  }

  // Document numbers: the statements, the partners' last documents, the vouchers.
  for (const QString& file : {QStringLiteral("dzk\\spdzd.edb"), QStringLiteral("dzk\\cxdzd.edb"),
                              QStringLiteral("dzk\\cjdzd.edb"), QStringLiteral("dzk\\kxdzd.edb"),
                              QStringLiteral("dzk\\gjdzd.edb"), QStringLiteral("dzk\\kcdzd.edb")})
    h << held({K::kDocumentNumber, file, QStringLiteral("单据编号"), B::kCode, QStringLiteral("往来对账单")},
              H::kHistory);
  for (const QString& file :
       {QStringLiteral("khk\\khsz.edb"), QStringLiteral("gyk\\gysz.edb"), QStringLiteral("gyk\\yssz.edb")})
    h << held({K::kDocumentNumber, file, QStringLiteral("上次单据号"), B::kCode, QStringLiteral("往来单位")},
              H::kHistory);
  h << held({K::kDocumentNumber, vouchers, QStringLiteral("来源单号"), B::kCode, QStringLiteral("凭证")}, H::kHistory)
    << held({K::kDocumentNumber, kSalesLines, QStringLiteral("单据号"), B::kCode, kPostedSales}, H::kHistory)
    << held({K::kDocumentNumber, kPurchaseLines, QStringLiteral("单据号"), B::kCode, kPostedPurchases}, H::kHistory);
  return h;
}

QString trimmed(const QString& text) { return platform::text::trim_blanks(text); }

// Whether two codes are the same: as numbers when both read as one, else as trimmed text.
bool same_code(const QString& a, const QString& b) {
  bool a_number = false;
  bool b_number = false;
  const double x = trimmed(a).toDouble(&a_number);
  const double y = trimmed(b).toDouble(&b_number);
  if (a_number && b_number) return platform::text::num_equal(x, y);
  return trimmed(a) == trimmed(b);
}

QString substituted(QString pattern, const RecordKey& key) {
  return pattern.replace(QStringLiteral("{code}"), trimmed(key.code))
      .replace(QStringLiteral("{name}"), key.name)
      .replace(QStringLiteral("{scope}"), key.scope);
}

// The existing files a program-relative pattern names ("*" any text in the name).
QStringList existing_files(const QString& pattern) {
  const qsizetype cut = pattern.lastIndexOf(u'\\');
  const QString name = pattern.mid(cut + 1);
  if (!name.contains(u'*')) {
    const QString path = platform::files::resolve_path(pattern);
    return QFileInfo::exists(path) ? QStringList{path} : QStringList{};
  }
  const QString folder = platform::files::resolve_path(cut < 0 ? QStringLiteral(".") : pattern.left(cut));
  QDir dir(folder);
  dir.setNameFilters({name});
  dir.setFilter(QDir::Files);
  dir.setSorting(QDir::Name | QDir::IgnoreCase);
  QStringList files;
  for (const QString& entry : dir.entryList()) files << dir.filePath(entry);
  return files;
}

// Between the items of a settings value that lists several.
QString setting_separator(const ReferenceHolder& h) { return h.separator.isEmpty() ? QStringLiteral(",") : h.separator; }

bool is_table_holder(const ReferenceHolder& h) {
  return h.by != B::kFieldName && h.by != B::kFileName && h.by != B::kSetting && h.by != B::kSettingKey &&
         h.by != B::kFormulaTerm;
}

const QString kFormulaListSeparator = QStringLiteral("。");
const QString kFormulaTermSeparator = QStringLiteral("，");

// A line formula's text with every subject term that names the record carried by
// `carry` (which rewrites the subject and the detail of a term, and says whether it
// named the record), the rest kept as written. A subject term is "$" formulas'
// sign + subject + kind letter (the subject trimmed), or sign + subject + "/" +
// detail + kind letter (neither trimmed).
QString carried_formulas(const QString& formulas,
                         const std::function<bool(QString* subject, QString* detail, bool with_detail)>& carry) {
  QStringList list = formulas.split(kFormulaListSeparator);
  for (QString& formula : list) {
    if (!formula.startsWith(u'$')) continue;
    QStringList terms = formula.mid(1).split(kFormulaTermSeparator);
    for (QString& term : terms) {
      // The detail is everything after the first "/", as the statements read it:
      // a subject's name never holds one, a detail's (a partner's) may.
      const qsizetype slash = term.indexOf(u'/');
      if (slash < 0 && term.size() >= 2) {
        QString subject = platform::text::trim_blanks(term.mid(1, term.size() - 2));
        QString none;
        if (carry(&subject, &none, false)) term = term.left(1) + subject + term.right(1);
      } else if (slash > 0 && slash + 1 < term.size()) {
        QString subject = term.mid(1, slash - 1);
        QString detail = term.mid(slash + 1).chopped(1);
        if (carry(&subject, &detail, true)) term = term.left(1) + subject + u'/' + detail + term.right(1);
      }
    }
    formula = u'$' + terms.join(kFormulaTermSeparator);
  }
  return list.join(kFormulaListSeparator);
}

// Whether a formula term names the key as the holder reads it (a detail under the
// key's subject, or under the holder's fixed one: a partner's sub-account); with
// `after`, rewrites it so.
bool term_names(const ReferenceHolder& h, const RecordKey& key, QString* subject, QString* detail, bool with_detail,
                const RecordKey* after = nullptr) {
  if (h.kind == K::kFirstLevelSubject) {
    if (*subject != key.name) return false;
    if (after) *subject = after->name;
    return true;
  }
  const QString& scope = h.scope_value.isEmpty() ? key.scope : h.scope_value;
  if (!with_detail || *subject != scope || *detail != key.name) return false;
  if (after) *detail = after->name;
  return true;
}

// The formulas a kFormulaTerm holder reads: empty when its file is missing.
QString formula_value(const ReferenceHolder& h) {
  const QString path = platform::files::resolve_path(h.file);
  if (!QFileInfo::exists(path)) return {};
  return platform::settings::ini_read(path, h.field.section(u'/', 0, 0), h.field.section(u'/', 1));
}

// The part a kPart holder reads out of a text, for every line of it.
QStringList parts_of(const ReferenceHolder& h, const QString& text) {
  QStringList found;
  const QStringList lines = h.line_separator.isEmpty() ? QStringList{text} : text.split(h.line_separator);
  for (const QString& line : lines) {
    const QStringList parts = line.split(h.separator);
    if (h.part >= 0 && h.part < parts.size()) found << parts[h.part];
  }
  return found;
}

// The separator of a path holder's paths (its kind's tree).
QString path_separator_of(const ReferenceHolder& h) { return record_home(h.kind).path_separator; }

bool part_names(const ReferenceHolder& h, const QString& part, const RecordKey& key) {
  if (h.part_as == B::kCode) return !trimmed(key.code).isEmpty() && same_code(part, key.code);
  // A path part names the class and every class under it.
  if (h.part_as == B::kPath)
    return !key.name.isEmpty() && (part == key.name || part.startsWith(key.name + path_separator_of(h)));
  return part == key.name;
}

// A part naming `before` (part_names) as it names `after`: a path keeps what
// follows the renamed class.
QString carried_part(const ReferenceHolder& h, const QString& part, const RecordKey& before,
                     const RecordKey& after) {
  if (h.part_as == B::kCode) return trimmed(after.code);
  if (h.part_as == B::kPath) return after.name + part.mid(before.name.size());
  return after.name;
}

// The condition of a table holder's records that name the record.
Condition naming_condition(Table& table, const ReferenceHolder& h, const RecordKey& key) {
  Condition c;
  switch (h.by) {
    case B::kCode: {
      bool numeric = false;
      for (const auto& f : table.fields())
        if (f.name == h.field) numeric = f.type != platform::db::FieldType::kText && f.type != platform::db::FieldType::kMemo;
      c = numeric ? eq(h.field, platform::text::to_number(key.code)) : eq(h.field, trimmed(key.code));
      break;
    }
    case B::kName:
      c = eq(h.field, key.name);
      break;
    case B::kCodeName:
      c = eq(h.field, trimmed(key.code) + u' ' + key.name);
      break;
    case B::kPath: {
      const RecordHome& home = record_home(h.kind);
      c = platform::db::path_under(h.field, key.name, home.path_separator.at(0));
      break;
    }
    case B::kPart: {
      const ReferenceHolder holder = h;
      const RecordKey k = key;
      c = platform::db::where([holder, k](const Record& r) {
        const QStringList parts = parts_of(holder, r.text(holder.field));
        return std::any_of(parts.begin(), parts.end(),
                           [&](const QString& part) { return part_names(holder, part, k); });
      });
      break;
    }
    default:
      break;
  }
  if (!h.scope_field.isEmpty()) c = c && eq(h.scope_field, h.scope_value.isEmpty() ? key.scope : h.scope_value);
  return c;
}

// Whether a holder names records by their code (else by name or path).
bool holds_code(const ReferenceHolder& h) {
  switch (h.by) {
    case B::kCode:
      return true;
    case B::kPart:
    case B::kSetting:
      return h.part_as == B::kCode;
    case B::kFieldName:
    case B::kFileName:
      return (h.field + h.file).contains(QStringLiteral("{code}"));
    default:
      return false;
  }
}

// Whether one holder names the record: 1 yes, 0 no, -1 a file that cannot be read.
int holder_names(const ReferenceHolder& h, const RecordKey& key, const ReferencePasswords& passwords) {
  // A key without the code (or the name) a holder names records by names nothing there.
  if (holds_code(h) ? trimmed(key.code).isEmpty() : key.name.isEmpty()) return 0;
  // Owned by the record and carried by the window that renames it.
  if (h.by == B::kSettingKey) return 0;
  // A table without a scope field naming records of one scope only (a finance
  // document's bank account, under 银行存款) names no record of another.
  if (h.scope_field.isEmpty() && !h.scope_value.isEmpty() && key.scope != h.scope_value) return 0;
  if (h.by == B::kSetting) {
    const QString path = platform::files::resolve_path(h.file);
    if (!QFileInfo::exists(path)) return 0;
    const QString section = h.field.section(u'/', 0, 0);
    const QString name = h.field.section(u'/', 1);
    const QString value = settings_ini_read(path, passwords.settings, section, name);
    if (value.isEmpty()) return 0;
    // A list of names ("元|美元") names each.
    for (const QString& item : value.split(setting_separator(h))) {
      if (h.part_as == B::kCode ? same_code(item, key.code) : item == key.name) return 1;
    }
    return 0;
  }
  if (h.by == B::kFileName) return existing_files(substituted(h.file, key)).isEmpty() ? 0 : 1;
  if (h.by == B::kFormulaTerm) {
    bool named = false;
    carried_formulas(formula_value(h), [&](QString* subject, QString* detail, bool with_detail) {
      named = named || term_names(h, key, subject, detail, with_detail);
      return false;
    });
    return named ? 1 : 0;
  }
  for (const QString& path : existing_files(substituted(h.file, key))) {
    Table table;
    if (!table.open(path, passwords.table)) return -1;
    if (h.by == B::kFieldName) {
      if (table.has_field(substituted(h.field, key))) return 1;
      continue;
    }
    if (!h.scope_field.isEmpty() && !table.has_field(h.scope_field)) continue;
    if (!table.has_field(h.field)) continue;
    if (table.count(naming_condition(table, h, key)) > 0) return 1;
  }
  return 0;
}

}  // namespace

const QList<RecordHome>& record_homes() {
  static const QList<RecordHome> homes = make_homes();
  return homes;
}

const RecordHome& record_home(RecordKind kind) {
  for (const RecordHome& home : record_homes())
    if (home.kind == kind) return home;
  return record_homes().front();
}

const QList<ReferenceHolder>& reference_holders() {
  static const QList<ReferenceHolder> holders = make_holders();
  return holders;
}

QList<ReferenceHolder> holders_of(RecordKind kind) {
  QList<ReferenceHolder> found;
  for (const ReferenceHolder& h : reference_holders())
    if (h.kind == kind) found << h;
  return found;
}

QStringList reference_files(RecordKind kind, bool with_home) {
  QStringList files;
  const auto add = [&files](const QStringList& paths) {
    for (const QString& p : paths)
      if (!files.contains(p)) files << p;
  };
  if (with_home && !record_home(kind).file.isEmpty() && !record_home(kind).file.contains(u'*'))
    add(existing_files(record_home(kind).file));
  for (const ReferenceHolder& h : holders_of(kind)) {
    if (!is_table_holder(h) || h.hold == H::kHistory || h.file.contains(u'*')) continue;
    add(existing_files(h.file));
  }
  return files;
}

QStringList year_files_naming(RecordKind kind, const QStringList& names, const QString& password) {
  QStringList files;
  // Without a name to carry no year takes part, not even one that cannot be read.
  if (std::all_of(names.begin(), names.end(), [](const QString& name) { return name.isEmpty(); })) return files;
  for (const ReferenceHolder& h : holders_of(kind)) {
    if (!is_table_holder(h) || h.hold == H::kHistory || !h.file.contains(u'*')) continue;
    for (const QString& path : existing_files(h.file)) {
      if (files.contains(path)) continue;
      Table table;
      // One that cannot be read takes part, and the change says why it failed.
      if (!table.open(path, password)) {
        files << path;
        continue;
      }
      if (!table.has_field(h.field) || (!h.scope_field.isEmpty() && !table.has_field(h.scope_field))) continue;
      const bool named = std::any_of(names.begin(), names.end(), [&](const QString& name) {
        return !name.isEmpty() && table.count(naming_condition(table, h, {{}, name, {}})) > 0;
      });
      if (named) files << path;
    }
  }
  return files;
}

namespace {

// The captions of the holders `counts` lets in that name the record now.
QStringList captions_naming(RecordKind kind, const RecordKey& key, const ReferencePasswords& passwords,
                            const std::function<bool(const ReferenceHolder&)>& counts) {
  QStringList captions;
  for (const ReferenceHolder& h : holders_of(kind)) {
    if (!counts(h)) continue;
    const int named = holder_names(h, key, passwords);
    if (named == 0) continue;
    const QString caption = named < 0 ? h.caption + QStringLiteral("（无法读取）") : h.caption;
    if (!captions.contains(caption)) captions << caption;
  }
  return captions;
}

}  // namespace

QStringList holders_naming(RecordKind kind, const RecordKey& key, const ReferencePasswords& passwords,
                           bool with_history) {
  return captions_naming(kind, key, passwords,
                         [with_history](const ReferenceHolder& h) { return with_history || h.hold == H::kLive; });
}

QStringList carried_holders_naming(RecordKind kind, const RecordKey& key, const ReferencePasswords& passwords) {
  return captions_naming(kind, key, passwords,
                         [](const ReferenceHolder& h) { return is_table_holder(h) && h.hold != H::kHistory; });
}

QString still_named_message(RecordKind kind, const QString& shown_name, const QStringList& holders) {
  if (holders.isEmpty()) return {};
  return QStringLiteral("%1“%2”仍被%3使用，不能删除")
      .arg(record_home(kind).caption, shown_name, holders.join(QStringLiteral("、")));
}

QString delete_refusal(RecordKind kind, const RecordKey& key, const ReferencePasswords& passwords) {
  return still_named_message(kind, key.name.isEmpty() ? key.code : key.name, holders_naming(kind, key, passwords));
}

QString rename_refusal(RecordKind kind, const RecordKey& key, const ReferencePasswords& passwords) {
  const QStringList holders = holders_naming(kind, key, passwords);
  if (holders.isEmpty()) return {};
  return QStringLiteral("%1“%2”仍被%3使用，不能修改")
      .arg(record_home(kind).caption, key.name.isEmpty() ? key.code : key.name, holders.join(QStringLiteral("、")));
}

std::optional<StillNamed> first_still_named(RecordKind kind, const QList<RecordKey>& keys,
                                            const ReferencePasswords& passwords) {
  if (keys.isEmpty()) return std::nullopt;
  // The keys by code (as a number where it reads as one) and by name.
  const auto code_key = [](const QString& code) {
    bool number = false;
    const double value = trimmed(code).toDouble(&number);
    return number ? QString::number(value, 'g', 15) : trimmed(code);
  };
  QHash<QString, int> by_code;
  QHash<QString, int> by_name;
  for (int i = static_cast<int>(keys.size()) - 1; i >= 0; --i) {
    if (!trimmed(keys[i].code).isEmpty()) by_code.insert(code_key(keys[i].code), i);
    if (!keys[i].name.isEmpty()) by_name.insert(keys[i].name, i);
  }
  QMap<int, QStringList> named;
  const auto mark = [&named](int index, const QString& caption) {
    if (!named[index].contains(caption)) named[index] << caption;
  };
  for (const ReferenceHolder& h : holders_of(kind)) {
    if (h.hold != H::kLive) continue;
    const bool one_pass = (h.by == B::kCode || h.by == B::kName || h.by == B::kPart) &&
                          (h.scope_field.isEmpty() || !h.scope_value.isEmpty()) && !h.file.contains(u'{');
    if (!one_pass) {
      // Holders named by a pattern or scoped by the key: asked key by key.
      for (int i = 0; i < keys.size(); ++i) {
        const int n = holder_names(h, keys[i], passwords);
        if (n != 0) mark(i, n < 0 ? h.caption + QStringLiteral("（无法读取）") : h.caption);
      }
      continue;
    }
    const bool code = holds_code(h);
    for (const QString& path : existing_files(h.file)) {
      Table table;
      if (!table.open(path, passwords.table)) {
        mark(0, h.caption + QStringLiteral("（无法读取）"));
        continue;
      }
      if (!table.has_field(h.field) || (!h.scope_field.isEmpty() && !table.has_field(h.scope_field))) continue;
      const Condition scope = h.scope_field.isEmpty() ? Condition() : eq(h.scope_field, h.scope_value);
      table.for_each(scope, [&](const Record& r) {
        const QStringList values = h.by == B::kPart ? parts_of(h, r.text(h.field)) : QStringList{r.text(h.field)};
        for (const QString& value : values) {
          const auto found = code ? by_code.constFind(code_key(value)) : by_name.constFind(value);
          if (found != (code ? by_code.constEnd() : by_name.constEnd())) mark(found.value(), h.caption);
        }
        return true;
      });
    }
  }
  if (named.isEmpty()) return std::nullopt;
  return StillNamed{keys[named.firstKey()], named.first()};
}

bool code_still_named(RecordKind kind, const QString& code, const ReferencePasswords& passwords) {
  const RecordKey key{code, {}, {}};
  for (const ReferenceHolder& h : holders_of(kind)) {
    // What the record owned (a warehouse's stock fields) is found again by a record
    // made under the code, as it should be.
    if (h.hold != H::kOwned && holds_code(h) && holder_names(h, key, passwords) != 0) return true;
  }
  return false;
}

namespace {

// The owned holders remove_owned removes from: table fields naming by name or code.
bool removes_owned(const ReferenceHolder& h) {
  return h.hold == H::kOwned && is_table_holder(h) && (h.by == B::kName || h.by == B::kCode) &&
         !h.file.contains(u'*') && !h.file.contains(u'{');
}

}  // namespace

QStringList owned_files(RecordKind kind) {
  QStringList files;
  for (const ReferenceHolder& h : holders_of(kind)) {
    if (!removes_owned(h)) continue;
    for (const QString& path : existing_files(h.file))
      if (!files.contains(path)) files << path;
  }
  return files;
}

bool remove_owned(RecordKind kind, const RecordKey& key, const QString& password, QString* error) {
  for (const ReferenceHolder& h : holders_of(kind)) {
    if (!removes_owned(h)) continue;
    if (h.by == B::kCode ? trimmed(key.code).isEmpty() : key.name.isEmpty()) continue;
    for (const QString& path : existing_files(h.file)) {
      Table table;
      if (!table.open(path, password)) {
        if (error) *error = table.error();
        return false;
      }
      if (!table.has_field(h.field) || (!h.scope_field.isEmpty() && !table.has_field(h.scope_field)))
        continue;
      const Condition c = naming_condition(table, h, key);
      if (table.count(c) == 0) continue;
      if (!table.remove(c)) {
        if (error) *error = table.error().isEmpty() ? platform::db::last_error() : table.error();
        return false;
      }
    }
  }
  return true;
}

bool carry_rename(RecordKind kind, const RecordKey& before, const RecordKey& after, const QString& password,
                  QString* error) {
  const auto fail = [error](const QString& why) {
    if (error) *error = why;
    return false;
  };
  for (const ReferenceHolder& h : holders_of(kind)) {
    if (!is_table_holder(h) || h.hold == H::kHistory) continue;
    const bool by_code = h.by == B::kCode || (h.by == B::kPart && h.part_as == B::kCode);
    if (by_code ? same_code(before.code, after.code) : before.name == after.name) continue;
    // A record without a code (or a name) yet is named by nothing: the empty texts
    // of the holders are no names of it.
    if (by_code ? trimmed(before.code).isEmpty() : before.name.isEmpty()) continue;
    for (const QString& path : existing_files(h.file)) {
      Table table;
      if (!table.open(path, password)) return fail(table.error());
      if (!table.has_field(h.field) || (!h.scope_field.isEmpty() && !table.has_field(h.scope_field))) continue;
      const Condition c = naming_condition(table, h, before);
      // A file that does not name the record is not written: the posted years
      // take part in the change only when they name it.
      if (table.count(c) == 0) continue;
      bool ok = true;
      switch (h.by) {
        case B::kPath:
          ok = table.replace_head(c, h.field, before.name, after.name);
          break;
        case B::kPart: {
          const ReferenceHolder holder = h;
          ok = table.replace(c, h.field, [holder, before, after](const Record& r) -> QVariant {
            const QString text = r.text(holder.field);
            QStringList lines = holder.line_separator.isEmpty() ? QStringList{text} : text.split(holder.line_separator);
            for (QString& line : lines) {
              QStringList parts = line.split(holder.separator);
              if (holder.part < parts.size() && part_names(holder, parts[holder.part], before))
                parts[holder.part] = carried_part(holder, parts[holder.part], before, after);
              line = parts.join(holder.separator);
            }
            return holder.line_separator.isEmpty() ? lines.front() : lines.join(holder.line_separator);
          });
          break;
        }
        case B::kCode: {
          bool numeric = false;
          for (const auto& f : table.fields())
            if (f.name == h.field)
              numeric = f.type != platform::db::FieldType::kText && f.type != platform::db::FieldType::kMemo;
          ok = table.replace(c, h.field,
                             numeric ? QVariant(platform::text::to_number(after.code)) : QVariant(trimmed(after.code)));
          break;
        }
        case B::kCodeName:
          ok = table.replace(c, h.field, trimmed(after.code) + u' ' + after.name);
          break;
        default:
          ok = table.replace(c, h.field, after.name);
          break;
      }
      if (!ok) return fail(table.error().isEmpty() ? platform::db::last_error() : table.error());
    }
  }
  return true;
}

bool carry_rename_into(RecordKind kind, const RecordKey& before, const RecordKey& after, const QString& file,
                       const std::function<QString*(const QString& field)>& text_of) {
  if (before.name == after.name || before.name.isEmpty()) return false;
  struct NameField {
    QString field;
    QString scope_field;
    QString scope_value;
  };
  QList<NameField> fields;
  const RecordHome& home = record_home(kind);
  if (!home.tree && home.file == file && !home.name_field.isEmpty()) fields << NameField{home.name_field, home.scope_field, {}};
  for (const ReferenceHolder& h : holders_of(kind)) {
    if (h.file == file && h.by == B::kName && h.hold != H::kHistory) fields << NameField{h.field, h.scope_field, h.scope_value};
  }
  // Judged on the record as it stands: a subject renamed is also the scope of its
  // own detail field.
  QList<QString*> named;
  for (const NameField& f : fields) {
    QString* text = text_of(f.field);
    if (!text || *text != before.name || named.contains(text)) continue;
    if (!f.scope_field.isEmpty()) {
      const QString* scope = text_of(f.scope_field);
      if (!scope || *scope != (f.scope_value.isEmpty() ? before.scope : f.scope_value)) continue;
    }
    named << text;
  }
  for (QString* text : named) *text = after.name;
  return !named.isEmpty();
}

bool carry_names(RecordKind kind, const std::function<QString(const QString&)>& renamed, const QString& password,
                 QString* error) {
  for (const ReferenceHolder& h : holders_of(kind)) {
    if (!is_table_holder(h) || h.hold == H::kHistory || holds_code(h) || h.by == B::kCodeName ||
        !h.scope_field.isEmpty())
      continue;
    const ReferenceHolder holder = h;
    // The stored text with every name it holds carried.
    const auto carried = [holder, &renamed](const QString& text) {
      if (holder.by != B::kPart) return renamed(text);
      QStringList lines = holder.line_separator.isEmpty() ? QStringList{text} : text.split(holder.line_separator);
      for (QString& line : lines) {
        QStringList parts = line.split(holder.separator);
        if (holder.part < parts.size()) parts[holder.part] = renamed(parts[holder.part]);
        line = parts.join(holder.separator);
      }
      return holder.line_separator.isEmpty() ? lines.front() : lines.join(holder.line_separator);
    };
    for (const QString& path : existing_files(h.file)) {
      Table table;
      if (!table.open(path, password)) {
        if (error) *error = table.error();
        return false;
      }
      if (!table.has_field(h.field)) continue;
      const Condition changed =
          platform::db::where([holder, carried](const Record& r) { return carried(r.text(holder.field)) != r.text(holder.field); });
      if (table.count(changed) == 0) continue;
      if (!table.replace(changed, h.field, [holder, carried](const Record& r) -> QVariant {
            return carried(r.text(holder.field));
          })) {
        if (error) *error = table.error().isEmpty() ? platform::db::last_error() : table.error();
        return false;
      }
    }
  }
  return true;
}

QList<SettingsRename> settings_renames(RecordKind kind, const RecordKey& before, const RecordKey& after,
                                       const QString& settings_password) {
  QList<SettingsRename> renames;
  for (const ReferenceHolder& h : holders_of(kind)) {
    if (h.by != B::kSetting) continue;
    const QString path = platform::files::resolve_path(h.file);
    if (!QFileInfo::exists(path)) continue;
    const QString section = h.field.section(u'/', 0, 0);
    const QString key = h.field.section(u'/', 1);
    QStringList items = settings_ini_read(path, settings_password, section, key).split(setting_separator(h));
    bool changed = false;
    for (QString& item : items) {
      if (h.part_as == B::kCode ? !same_code(before.code, after.code) && same_code(item, before.code)
                                : before.name != after.name && item == before.name) {
        item = h.part_as == B::kCode ? trimmed(after.code) : after.name;
        changed = true;
      }
    }
    if (changed) renames << SettingsRename{h.file, section, key, items.join(setting_separator(h))};
  }
  return renames;
}

QString formula_name_refusal(RecordKind kind, const RecordKey& key, const QString& name, const QString& caption) {
  for (const QString& separator : {kFormulaTermSeparator, kFormulaListSeparator}) {
    if (!name.contains(separator)) continue;
    for (const ReferenceHolder& h : holders_of(kind)) {
      if (h.by == B::kFormulaTerm && holder_names(h, key, {}) != 0)
        return caption + QStringLiteral("中不能含有“%1”，报表模板的公式用它分隔各项").arg(separator);
    }
  }
  return {};
}

QString carry_formula_text(RecordKind kind, const RecordKey& before, const RecordKey& after, const QString& formulas) {
  if (before.name == after.name && before.scope == after.scope) return formulas;
  QString text = formulas;
  // Once per way the kind's holders read a term (a customer's sub-account under
  // 应收账款 and under 储值金); the holders of one scope differ only in their key.
  QStringList scopes_done;
  for (const ReferenceHolder& h : holders_of(kind)) {
    if (h.by != B::kFormulaTerm || scopes_done.contains(h.scope_value)) continue;
    scopes_done << h.scope_value;
    text = carried_formulas(text, [&](QString* subject, QString* detail, bool with_detail) {
      if (kind != K::kFirstLevelSubject) return term_names(h, before, subject, detail, with_detail, &after);
      // A first-level subject is also the subject of its details' terms.
      if (*subject != before.name) return false;
      *subject = after.name;
      return true;
    });
  }
  return text;
}

namespace {

QMap<int, FormulaRenameListener>& formula_rename_listeners() {
  static QMap<int, FormulaRenameListener> listeners;
  return listeners;
}

}  // namespace

int listen_to_formula_renames(FormulaRenameListener listener) {
  static int next = 0;
  formula_rename_listeners().insert(++next, std::move(listener));
  return next;
}

void stop_listening_to_formula_renames(int id) { formula_rename_listeners().remove(id); }

bool carry_formula_renames(RecordKind kind, const RecordKey& before, const RecordKey& after,
                           const QString& home_table, QString* error) {
  if (before.name == after.name && before.scope == after.scope) return true;
  // Each formula list of a file, carried; every changed one of a file replaced at
  // once with the tables' change.
  QMap<QString, QList<platform::settings::IniEntry>> changed;
  QSet<QString> fields_done;
  for (const ReferenceHolder& h : holders_of(kind)) {
    if (h.by != B::kFormulaTerm) continue;
    const QString file = platform::files::resolve_path(h.file);
    if (fields_done.contains(file + u'\n' + h.field)) continue;
    fields_done.insert(file + u'\n' + h.field);
    const QString value = formula_value(h);
    const QString carried = carry_formula_text(kind, before, after, value);
    if (carried != value)
      changed[file] << platform::settings::IniEntry{h.field.section(u'/', 0, 0), h.field.section(u'/', 1),
                                                    carried};
  }
  for (auto file = changed.cbegin(); file != changed.cend(); ++file) {
    QByteArray bytes;
    if (!platform::settings::ini_text_with(file.key(), file.value(), &bytes)) {
      if (error) *error = platform::settings::ini_last_error();
      return false;
    }
    if (!platform::db::replace_with_change(file.key(), bytes, home_table, error)) return false;
  }
  return true;
}

QString formula_renames_committed(RecordKind kind, const RecordKey& before, const RecordKey& after) {
  if (before.name == after.name && before.scope == after.scope) return {};
  // The record goes by its new name from now on: the windows that hold formulas
  // not yet saved carry them too.
  const QList<FormulaRenameListener> listeners = formula_rename_listeners().values();
  for (const FormulaRenameListener& listener : listeners) listener(kind, before, after);
  const QString why = platform::db::file_left_waiting();
  return why.isEmpty() ? QString() : kFormulasNotCarriedMessage.arg(why);
}

QStringList name_separators(RecordKind kind) {
  QStringList separators = {kDocumentLineSeparator, kDocumentCellSeparator};
  switch (kind) {
    case K::kSize:
    case K::kColour:
      separators << QStringLiteral("!") << QStringLiteral("&");
      break;
    case K::kUnit:
      // Inside a goods' units text: "unit|ratio" entries joined by "/".
      separators << QStringLiteral("|") << QStringLiteral("/");
      break;
    case K::kGoodsClass:
    case K::kSupplierClass:
      separators << QStringLiteral("\\");
      break;
    case K::kSizeClass:
    case K::kColourClass:
      separators << QStringLiteral("/") << QStringLiteral("\\");
      break;
    case K::kCurrency:
      separators << QStringLiteral("|");
      break;
    default:
      break;
  }
  return separators;
}

QString name_refusal(RecordKind kind, const QString& name, const QStringList& others, const QString& caption) {
  const QString wanted = trimmed(name);
  if (wanted.isEmpty()) return caption + QStringLiteral("不能为空");
  for (const QString& separator : name_separators(kind)) {
    if (name.contains(separator)) return caption + QStringLiteral("中不能含有“%1”，请修改").arg(separator);
  }
  for (const QString& other : others) {
    if (trimmed(other) == wanted) return caption + QStringLiteral("“%1”已经存在，请换一个名称").arg(wanted);
  }
  return {};
}

QString name_to_store(const QString& typed, const QString& own) {
  const QString name = trimmed(typed);
  return !name.isEmpty() && trimmed(own) == name ? own : name;
}

QStringList stored_names(RecordKind kind, const QString& table_password, const QString& scope) {
  const RecordHome& home = record_home(kind);
  QStringList names;
  if (home.file.isEmpty()) return names;
  for (const QString& path : existing_files(home.file)) {
    Table table;
    if (!table.open(path, table_password)) continue;
    if (home.tree) {
      QStringList stack;
      // Pre-order with depths: an item is a child of the nearest earlier item one level up.
      table.for_each({}, [&](const Record& r) {
        const int depth = depth_that_fits(platform::text::clamped_whole(r.number(kTreeFieldDepth)),
                                          static_cast<int>(stack.size()));
        stack = stack.mid(0, depth - 1);
        stack << trimmed(r.text(home.name_field));
        names << stack.join(home.path_separator);
        return true;
      });
      continue;
    }
    const Condition c = home.scope_field.isEmpty() || scope.isEmpty() ? Condition() : eq(home.scope_field, scope);
    table.for_each(c, [&](const Record& r) {
      names << trimmed(r.text(home.name_field));
      return true;
    });
  }
  return names;
}

}  // namespace core
