#pragma once

// The per-year document files: a posted goods document is one header record in
// `<folder>\<Y>spltt.edb` and one record per line in `<folder>\<Y>spltw.edb`, where
// <folder> is xsk (sales family) or cgk (purchase and storage) and <Y> the year
// letters of the document date (2011 → "bjaa"). Posting writes them, the document
// lists and the statistics read them, and the per-start upgrades convert older ones.
//
// Posting a document ends with write_document_files: the header, the lines, and the
// document's saved-but-unposted copy in lszdt.edb removed, all in one atomic change.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "documents/editor/document_form.h"
#include "documents/posting/payment_split.h"
#include "platform/db/condition.h"
#include "platform/db/field.h"

namespace platform::db {
class Table;
class Record;
}  // namespace platform::db

namespace documents {

// The table templates, in field order.
platform::db::FieldList document_header_fields();  // spltt.edb, 17 fields
platform::db::FieldList document_line_fields();    // spltw.edb, 20 fields

// "bjaaspltt.edb" and "bjaaspltw.edb" for a date in 2011.
QString document_header_table_name(const QDate& date);
QString document_line_table_name(const QDate& date);
// The table of saved documents not yet posted, one per document folder.
inline const QString kRetainedTableName = QStringLiteral("lszdt.edb");

// The goods rows of the line grid 物流高级表 (its rows 1 to n-1, without the caption
// row), each the texts of its columns (LineColumn).
using LineRows = QList<QStringList>;
// The text of one cell, rows counted as the grid counts them (1 = the first goods
// row); empty outside the rows or columns given.
QString line_grid_cell(const LineRows& rows, int row, int column);

// The memo 结算: the six amounts of the checkout joined by "$" in the order total
// (amount due with the deposit), cash, credit, card, points, gift ("120$100$20$0$0$0");
// a document posted without the checkout carries six zeros. A text ending in "$"
// gets one " " appended.
QString join_settlement(const PaymentSplit& payment);
// The amounts of a stored 结算 text (missing parts read 0); no statement hint.
PaymentSplit split_settlement(const QString& text);

// The eight texts of the memo 综合.
struct GeneralParts {
  QString person;            // 提成人 or 经手人
  QString preparer;          // 制单人
  QString comment;           // 备注
  QString statement_hint;    // 往来对账提示
  QString phone;             // the partner's phone
  QString discount;          // 修改折扣, "1" for none
  QString partner_number;    // 单位编号
  QString warehouse_number;  // the warehouse whose K<no> stock fields the document moved

  friend bool operator==(const GeneralParts&, const GeneralParts&) = default;
};
// The parts joined by "$"; a text ending in "$" (no warehouse number) gets one
// " " appended, so its eighth part reads back as " ".
QString join_general(const GeneralParts& parts);
// The parts of a stored 综合 text, as written (missing parts empty).
GeneralParts split_general(const QString& text);

// One record of <Y>spltt.edb, field by field.
struct DocumentHeader {
  QDateTime date;           // 日期
  int month = 0;            // 月
  QString number;           // 单据号
  QString partner;          // 单位名: customer, supplier or the other warehouse
  QString warehouse;        // 仓库名
  QString area;             // 区域
  double amount = 0;        // 金额
  double profit = 0;        // 利润
  QString person;           // 提成人: commission person or handler
  double commission = 0;    // 提成额
  QString content;          // 内容: the line grid as text
  QString general;          // 综合
  QString settlement;       // 结算
  QDateTime end_date;       // 结束日期
  double deposit = 0;       // 定金
  int review = 0;           // 审核
  QString commission_link;  // 提成关联

  friend bool operator==(const DocumentHeader&, const DocumentHeader&) = default;
};

// One record of <Y>spltw.edb, field by field. Quantity, unit and unit price are in
// the goods' base unit.
struct DocumentLine {
  QDateTime date;            // 日期
  int month = 0;             // 月
  QString number;            // 单据号
  QString partner;           // 单位名
  QString warehouse;         // 仓库名
  QString goods_number;      // 编号
  QString actual_number;     // 实际编号: goods number, colour row and size column
  QString name;              // 名称
  QString colour;            // 颜色
  QString size;              // 尺码
  double quantity = 0;       // 数量
  QString unit;              // 单位
  double price = 0;          // 单价
  double amount = 0;         // 金额
  double profit = 0;         // 利润
  QString goods_class;       // 分类
  QString person;            // 提成人
  double commission_rate = 0;    // 提成比例
  double commission_amount = 0;  // 提成金额
  QString commission_link;   // 提成关联

  friend bool operator==(const DocumentLine&, const DocumentLine&) = default;
};

// The record values in field order, and the records read back (the current record
// of a table, or a record handed to a per-record operation).
QVariantList document_header_values(const DocumentHeader& header);
QVariantList document_line_values(const DocumentLine& line);
DocumentHeader read_document_header(platform::db::Table& table);
DocumentHeader read_document_header(const platform::db::Record& record);
DocumentLine read_document_line(platform::db::Table& table);
DocumentLine read_document_line(const platform::db::Record& record);

// What posting takes from the goods document window and the module state: the
// cells of the header grid 基本表 and the footer grid 窗底表 as (row, column), the
// labels and boxes, and the lines.
struct PostedDocument {
  QString number;           // 基本表 (0,3) 单据编号
  QString date_text;        // 基本表 (0,5) 开单日期
  QString partner;          // 基本表 (1,1)
  QString person;           // 基本表 (1,3) 提成人 or 经手人
  QString end_date_text;    // 基本表 (1,5) 预订失效日
  QString warehouse;        // 基本表 (2,1)
  QString commission_link;  // 基本表 (2,3) 业务附加
  QString amount_text;      // 窗底表 (0,3) 小计
  QString discount_text;    // 窗底表 (1,3) 修改折扣
  QString preparer;         // 窗底表 (1,5) 制单人
  QString comment;          // 窗底表 (3,1) 备注
  QString area;             // 区域标签
  QString phone;            // 电话标签
  QString partner_number;   // 单位编号标签
  QString profit_text;      // 毛利润框
  QString commission_text;  // 提成总数
  QString deposit_text;     // 定金金额框
  QString edited_number;    // 正在编辑单据框: the number its saved copy is kept under
  QString warehouse_number;  // documents.warehouse_number
  QString lines_text;        // documents.lines_text
  // The checkout's split, its statement hint included (窗底表 (2,1) for a document
  // posted without the checkout, whose amounts are all 0).
  PaymentSplit payment;
  LineRows lines;
};

// The records posting writes for the document; `review` is 审核 of its saved copy.
DocumentHeader document_header(const PostedDocument& document, int review);
// The record of goods row `row` (1 = the first).
DocumentLine document_line(const PostedDocument& document, int row);

// Where a document's records go.
struct DocumentFilePaths {
  QString header;    // <folder>\<Y>spltt.edb
  QString lines;     // <folder>\<Y>spltw.edb
  QString retained;  // <folder>\lszdt.edb
  QString password;
};
// The files of the document folder `folder` (xsk or cgk) for a document dated `date`.
DocumentFilePaths document_file_paths(const QString& folder, const QDate& date, const QString& password);

// The record of the document being edited in lszdt.edb.
platform::db::Condition cond_edited_document_number(const QString& edited_number);

inline const QString kDocumentFileLayoutMessage =
    QStringLiteral("单据文件的格式与本版本不符，不能写入：");

// Brings the year's two files into being before a document of a new year is
// posted (made from the field lists), and converts a file of an older layout
// (fewer fields, in the same order) to the current one, keeping its records. A
// file of any other layout is refused. Creating and converting are file
// operations, so the posting sequence calls this before it opens its atomic
// change. Empty when the files are ready, else the reason.
QString prepare_document_files(const DocumentFilePaths& paths);

struct WriteResult {
  bool ok = false;
  QString message;  // why not, for the user (the table's own error text)
};

// Why the document's texts cannot be packed into its stored texts: the first part
// of 综合 or cell of the lines holding its separator ("$", "￥"). Empty when they can.
QString packed_text_refusal(const PostedDocument& document);

// The posting step: appends the header and then one line record per goods row, and
// deletes the document's saved copy from lszdt.edb (a document never saved has
// none, and its 审核 reads 0). Files a new year lacks are made first
// (prepare_document_files). Writes within the caller's atomic change when one is
// open (which must then name the three files, see document_file_paths), else in
// one of its own: all or nothing.
WriteResult write_document_files(const PostedDocument& document, const DocumentFilePaths& paths);

}  // namespace documents
