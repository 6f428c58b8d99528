#include "documents/posting/document_files.h"

#include "core/shared/year_letters.h"

namespace documents {

using platform::db::FieldList;
using platform::db::FieldType;

namespace {

QString year_of(const QDate& date) { return core::year_letters(QString::number(date.year())); }

}  // namespace

FieldList document_header_fields() {
  return FieldList{{"日期", FieldType::kDateTime, 0},
                    {"月", FieldType::kInt, 0},
                    {"单据号", FieldType::kText, 20},
                    {"单位名", FieldType::kText, 30},
                    {"仓库名", FieldType::kText, 20},
                    {"区域", FieldType::kText, 12},
                    {"金额", FieldType::kDouble, 0},
                    {"利润", FieldType::kDouble, 0},
                    {"提成人", FieldType::kText, 10},
                    {"提成额", FieldType::kDouble, 0},
                    {"内容", FieldType::kMemo, 0},
                    {"综合", FieldType::kMemo, 0},
                    {"结算", FieldType::kMemo, 0},
                    {"结束日期", FieldType::kDateTime, 0},
                    {"定金", FieldType::kDouble, 0},
                    {"审核", FieldType::kInt, 0},
                    {"提成关联", FieldType::kText, 20}};
}

FieldList document_line_fields() {
  return FieldList{{"日期", FieldType::kDateTime, 0},   {"月", FieldType::kInt, 0},
                    {"单据号", FieldType::kText, 20},    {"单位名", FieldType::kText, 30},
                    {"仓库名", FieldType::kText, 20},    {"编号", FieldType::kText, 30},
                    {"实际编号", FieldType::kText, 30},  {"名称", FieldType::kText, 20},
                    {"颜色", FieldType::kText, 20},      {"尺码", FieldType::kText, 20},
                    {"数量", FieldType::kDouble, 0},     {"单位", FieldType::kText, 10},
                    {"单价", FieldType::kDouble, 0},     {"金额", FieldType::kDouble, 0},
                    {"利润", FieldType::kDouble, 0},     {"分类", FieldType::kText, 30},
                    {"提成人", FieldType::kText, 10},    {"提成比例", FieldType::kDouble, 0},
                    {"提成金额", FieldType::kDouble, 0}, {"提成关联", FieldType::kText, 20}};
}

QString document_header_table_name(const QDate& date) { return year_of(date) + QStringLiteral("spltt.edb"); }

QString document_line_table_name(const QDate& date) { return year_of(date) + QStringLiteral("spltw.edb"); }

}  // namespace documents
