#pragma once

// What the sales and purchase statistics windows decide before and after a
// gathering, without any widget: the checks of the period and of the ticked
// sources, which gathering runs with which range title, the entries a mode puts
// into the class tree, and the year whose document tables the window names.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "core/shared/session.h"
#include "statistics/gathering.h"

namespace statistics {

// 1 the sales statistics window, 2 the purchase statistics window.
enum class StatisticsKind { kSales = 1, kPurchase = 2 };

enum class NoticeIcon { kNone, kInformation, kQuestion, kError };

inline const QString kPeriodRefusal = QStringLiteral("时间填写错误，请修改");
inline const QString kNoSourceRefusal = QStringLiteral("没有选择单据来源");
inline const QString kReturnsMixRefusal = QStringLiteral("不能将批发或零售与退货组合");
inline const QString kNoDataMessage = QStringLiteral("尚未建立数据");
inline const QString kFirstLevelSuffix = QStringLiteral("一级统计表");

// The items of the windows' lists, in list order.
QStringList source_items(StatisticsKind kind);
QStringList mode_items();
QStringList lookup_items(StatisticsKind kind);

// The sales window refuses a start after the end; the purchase window lets it
// through (its gathering then takes the end day).
QString period_refusal(StatisticsKind kind, const QDate& start, const QDate& end);

// What a mode choice gathers, from the indexes of the ticked sources.
struct SourceChoice {
  enum class Gather { kNone, kSalesOne, kSalesMixed, kPurchaseOne, kPurchaseBoth };
  Gather gather = Gather::kNone;
  SalesSource sales_source = SalesSource::kRetail;
  SalesMix sales_mix = SalesMix::kRetailAndWholesale;
  PurchaseSource purchase_source = PurchaseSource::kPurchases;
  QString range_title;
  // Set when nothing is gathered: the message and its icon.
  QString refusal;
  NoticeIcon icon = NoticeIcon::kNone;
};
SourceChoice choose_sources(StatisticsKind kind, const QList<int>& ticked);

// Runs the gathering the choice names; true and nothing done for a refusal.
[[nodiscard]] bool run_gathering(const SourceChoice& choice, const Gathering& gathering, QString* error);

// The class tree's entries for a mode (its index in the mode list).
QStringList mode_tree_entries(int mode);

// The tables a window of `kind` reads, from the session it opened with: the folder of
// its document tables (sales xsk, purchases cgk), the goods table spkc.edb and its
// partner table (khsz.edb of the customers, gysz.edb of the suppliers).
QString statistics_folder(StatisticsKind kind, const core::Session& session);
QString goods_table_of(const core::Session& session);
QString partner_table_of(StatisticsKind kind, const core::Session& session);

// What one gathering of a window gathered: the period of the date boxes then, the
// mode chosen and the range title ("商品批零区段" and the like).
struct GatheredPeriod {
  QDate start;
  QDate end;
  QString mode;
  QString range_title;
};

// The document tables of a year in a window's folder.
struct YearTables {
  QString year_letters;
  QString header_table_path;
  QString lines_table_path;
};
YearTables year_tables(const QString& folder, int year);

// "时间范围：" and the two dates.
QString period_label(const QDate& start, const QDate& end);

}  // namespace statistics
