#pragma once

// Documents as the document window would hand them to the printers, and the
// PDF checks of the printing tests.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include "documents/printing/print_snapshot.h"
#include "support/build_paths.h"
#include "support/text_literal.h"

namespace print_test {

// The line grid's first eleven columns: nine shown, 利润 and 大类名称 hidden.
inline std::vector<documents::LineGridColumn> line_grid_columns() {
  std::vector<documents::LineGridColumn> columns;
  for (const char* caption : {"商品编号", "商品名称", "颜色", "尺码", "数量", "单位", "单价", "折扣", "金额"})
    columns.push_back({u(caption), true});
  columns.push_back({u("利润"), false});
  columns.push_back({u("大类名称"), false});
  return columns;
}

inline QStringList goods_line(const QString& number, const QString& name, const QString& colour,
                              const QString& size, double quantity, double price) {
  return {number, name, colour, size, QString::number(quantity), u("件"), QString::number(price), u("1"),
          QString::number(quantity * price), u("9.9"), u("上衣")};
}

// A wholesale document of `count` lines; with 25 lines the amounts come to
// 1234.5 (pages of ten: 450, 450, 334.5).
inline documents::DocumentPrintSnapshot wholesale_document(int count) {
  documents::DocumentPrintSnapshot d;
  d.document_type = 2;
  d.document_family = 1;
  d.company_name = u("澜禾服饰");
  d.window_caption = u("商品批发单");
  d.document_number = u("PF260310t1");
  d.date_text = u("2026年3月10日");
  d.partner_caption = u("客户名称");
  d.partner = u("张三服装店");
  d.handler = u("李四");
  d.warehouse_caption = u("出货仓库");
  d.warehouse = u("主仓库");
  d.business_extra = u("团购");
  d.year = u("2026");
  d.month = u("03");
  d.day = u("10");
  d.deposit = u("100");
  d.preparer = u("系统管理员");
  d.statement_hint = u("上次单据号：PF260301t2，上次应收账：500元，应收账累计：1734.5元，");
  d.card_number = u("8001");
  d.member_level = u("金卡会员");
  d.sales_area = u("城东区");
  d.accumulated_points = u("320");
  d.customer_phone = u("13800000000");
  d.customer_level = u("金卡会员");
  d.discount_ratio = u("1");
  d.line_columns = line_grid_columns();
  static const char* const kNames[] = {"男士纯棉衬衫", "女士羊绒大衣", "儿童学步鞋", "休闲牛仔裤", "棒球帽"};
  static const char* const kColours[] = {"白色", "浅蓝", "黑色"};
  static const char* const kSizes[] = {"S", "M", "L", "XL"};
  double total = 0;
  for (int k = 1; k <= count; ++k) {
    const bool last_of_25 = count == 25 && k == 25;
    const double quantity = last_of_25 ? 1 : 1 + k % 2;
    const double price = last_of_25 ? 144.5 : 20 + (k % 5) * 5;
    d.lines.push_back(goods_line(QStringLiteral("SP%1").arg(1000 + k), u(kNames[k % 5]), u(kColours[k % 3]),
                                 u(kSizes[k % 4]), quantity, price));
    total += quantity * price;
  }
  d.original_total = QString::number(total);
  d.total_after_discount = QString::number(total);
  d.payment.amount_due = QString::number(total);
  d.payment.cash = QString::number(total);
  d.payment.credit = u("0");
  d.payment.gift = u("0");
  d.payment.card = u("0");
  d.payment.points = u("0");
  return d;
}

// The text of a PDF (pdftotext, lines joined by single blanks), empty when it
// cannot be read.
inline QString pdf_text(const QString& pdf, bool layout = false) {
  QProcess p;
  QStringList args;
  if (layout) args << u("-layout");
  args << pdf << u("-");
  p.start(u("pdftotext"), args);
  if (!p.waitForFinished(120000)) return QString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Pages of a PDF by pdfinfo; 0 when unknown.
inline int pdf_pages(const QString& pdf) {
  QProcess p;
  p.start(u("pdfinfo"), {pdf});
  if (!p.waitForFinished(120000)) return 0;
  for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n')) {
    if (line.startsWith(u("Pages:"))) return line.mid(6).trimmed().toInt();
  }
  return 0;
}

inline bool have_pdf_tools() {
  return !QStandardPaths::findExecutable(u("pdftotext")).isEmpty() &&
         !QStandardPaths::findExecutable(u("pdfinfo")).isEmpty();
}

// Keeps a PDF of a test beside the build, to be looked at after the run.
inline void keep_artefact(const QString& pdf) {
  const QString folder = tessaro_test::app_dir() + "/../test-artefacts/documents";
  QDir().mkpath(folder);
  const QString kept = QDir(folder).filePath(QFileInfo(pdf).fileName());
  QFile::remove(kept);
  QFile::copy(pdf, kept);
}

}  // namespace print_test
