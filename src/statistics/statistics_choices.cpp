/*
 * Holds the decisions shared by the sales and purchase windows, free of widgets and of stored
 * state. Ticked list positions go through choose_sources, which returns either a gathering with
 * its range title or a refusal, and run_gathering then dispatches on that result. The other
 * functions supply list entries, table paths and labels for a kind, mode or year. Positions in the
 * lists carry meaning, so reordering a list changes what a tick selects.
 */
#include "statistics/statistics_choices.h"

#include "core/shared/year_letters.h"
#include "documents/posting/document_files.h"
#include "statistics/statistics_tables.h"

namespace statistics {

namespace {

// Leaves gather at kNone, which is what makes run_gathering skip a refused choice.
SourceChoice refused(const QString& message, NoticeIcon icon) {
  SourceChoice choice;
  choice.refusal = message;
  choice.icon = icon;
  return choice;
}

// Decides by how many indexes are ticked, so the list must hold each index once: {0, 0} would
// count as two and be refused for lacking index 1.
SourceChoice sales_choice(const QList<int>& ticked) {
  static const QString kOneSourceTitles[] = {QStringLiteral("商品零售区段"), QStringLiteral("商品批发区段"),
                                             QStringLiteral("商品销售退货区段")};
  SourceChoice choice;
  switch (ticked.size()) {
    case 0:
      return refused(kNoSourceRefusal, NoticeIcon::kQuestion);
    case 1:
      choice.gather = SourceChoice::Gather::kSalesOne;
      // The index is cast straight to SalesSource and also picks the title, so source_items, the
      // enum and kOneSourceTitles must keep one order.
      choice.sales_source = static_cast<SalesSource>(ticked[0]);
      choice.range_title = kOneSourceTitles[ticked[0]];
      return choice;
    case 2:
      // Of the three possible pairs only {0, 1}, retail with wholesale, passes; {0, 2} and {1, 2}
      // mix returns with a single kind of sale. All three together are accepted below.
      if (!(ticked.contains(0) && ticked.contains(1))) return refused(kReturnsMixRefusal, NoticeIcon::kError);
      choice.gather = SourceChoice::Gather::kSalesMixed;
      choice.sales_mix = SalesMix::kRetailAndWholesale;
      break;
    default:
      choice.gather = SourceChoice::Gather::kSalesMixed;
      choice.sales_mix = SalesMix::kAllThree;
      break;
  }
  choice.range_title = QStringLiteral("商品批零区段");
  return choice;
}

// Tests for membership instead of counting, so neither order nor repeats matter here.
SourceChoice purchase_choice(const QList<int>& ticked) {
  const bool purchases = ticked.contains(0);
  const bool returns = ticked.contains(1);
  SourceChoice choice;
  if (purchases && returns) {
    choice.gather = SourceChoice::Gather::kPurchaseBoth;
    choice.range_title = QStringLiteral("商品入库区段");
  } else if (purchases || returns) {
    choice.gather = SourceChoice::Gather::kPurchaseOne;
    choice.purchase_source = purchases ? PurchaseSource::kPurchases : PurchaseSource::kReturns;
    choice.range_title = purchases ? QStringLiteral("商品采购区段") : QStringLiteral("商品采购退货区段");
  } else {
    return refused(kNoSourceRefusal, NoticeIcon::kInformation);
  }
  return choice;
}

}  // namespace

// The positions in these lists are the indexes that choose_sources expects.
QStringList source_items(StatisticsKind kind) {
  if (kind == StatisticsKind::kSales)
    return {QStringLiteral("零售单"), QStringLiteral("批发单"), QStringLiteral("销售退货单")};
  return {QStringLiteral("商品采购"), QStringLiteral("商品退库")};
}

QStringList mode_items() { return {QStringLiteral("分类汇总"), QStringLiteral("商品统计"), QStringLiteral("单位排行")}; }

// The purchase list has no 商品号, so 条码 is at index 3 for sales but at index 2 for purchases. An
// index means nothing without its kind.
QStringList lookup_items(StatisticsKind kind) {
  if (kind == StatisticsKind::kSales)
    return {QStringLiteral("助记码"), QStringLiteral("商品名"), QStringLiteral("商品号"), QStringLiteral("条码")};
  return {QStringLiteral("助记码"), QStringLiteral("商品名"), QStringLiteral("条码")};
}

QString period_refusal(StatisticsKind kind, const QDate& start, const QDate& end) {
  // Equal dates pass, so a single day is a valid period.
  if (kind == StatisticsKind::kSales && start > end) return kPeriodRefusal;
  return {};
}

SourceChoice choose_sources(StatisticsKind kind, const QList<int>& ticked) {
  return kind == StatisticsKind::kSales ? sales_choice(ticked) : purchase_choice(ticked);
}

// A refused choice also returns true and leaves error untouched, so success alone does not show
// that anything was gathered; the caller has to look at choice.refusal.
bool run_gathering(const SourceChoice& choice, const Gathering& gathering, QString* error) {
  switch (choice.gather) {
    case SourceChoice::Gather::kSalesOne:
      return gather_sales_one_source(gathering, choice.sales_source, error);
    case SourceChoice::Gather::kSalesMixed:
      return gather_sales_mixed(gathering, choice.sales_mix, error);
    case SourceChoice::Gather::kPurchaseOne:
      return gather_purchase_one_source(gathering, choice.purchase_source, error);
    case SourceChoice::Gather::kPurchaseBoth:
      return gather_purchase_both(gathering, error);
    case SourceChoice::Gather::kNone:
      break;
  }
  return true;
}

// The cases follow the order of mode_items. Any other index, such as -1 for no selection, gives an
// empty list.
QStringList mode_tree_entries(int mode) {
  switch (mode) {
    case 0:
      return {QStringLiteral("指定类别")};
    case 1:
      return {QStringLiteral("全部商品"), QStringLiteral("指定商品")};
    case 2:
      return {QStringLiteral("所有单位"), QStringLiteral("指定单位")};
    default:
      break;
  }
  return {};
}

QString statistics_folder(StatisticsKind kind, const core::Session& session) {
  return kind == StatisticsKind::kSales ? session.sales_folder : session.purchase_folder;
}

QString goods_table_of(const core::Session& session) {
  return in_folder(session.goods_folder, QStringLiteral("spkc.edb"));
}

QString partner_table_of(StatisticsKind kind, const core::Session& session) {
  if (kind == StatisticsKind::kSales) return in_folder(session.customer_folder, QStringLiteral("khsz.edb"));
  return in_folder(session.supplier_folder, QStringLiteral("gysz.edb"));
}

YearTables year_tables(const QString& folder, int year) {
  // The table name functions take a date, so 1 January stands in for the whole year.
  const QDate day(year, 1, 1);
  return {core::year_letters(QString::number(year)),
          in_folder(folder, documents::document_header_table_name(day)),
          in_folder(folder, documents::document_line_table_name(day))};
}

// The separator is the same hyphen as inside the dates: 1 to 31 January 2024 reads
// 时间范围：2024-01-01-2024-01-31.
QString period_label(const QDate& start, const QDate& end) {
  return QStringLiteral("时间范围：") + start.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("-") +
         end.toString(QStringLiteral("yyyy-MM-dd"));
}

}  // namespace statistics
