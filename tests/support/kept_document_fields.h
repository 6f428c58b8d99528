#pragma once

// The fields of a document folder's kept (saved, not posted) documents, lszdt.edb,
// for the tests that lay such documents down without the documents library (the
// goods and partner references: a kept document names a unit, a colour, a size, a
// warehouse, a customer or a supplier). The documents tests check it against the
// library's own list, so the two cannot part.

#include "platform/db/field.h"
#include "support/text_literal.h"

namespace tessaro_test {

inline platform::db::FieldList kept_document_fields() {
  using platform::db::FieldType;
  return {{u("日期"), FieldType::kDateTime, 0}, {u("单据号"), FieldType::kText, 20},
          {u("基本"), FieldType::kMemo, 0},     {u("内容"), FieldType::kMemo, 0},
          {u("单位名"), FieldType::kText, 30},  {u("结束日期"), FieldType::kDateTime, 0},
          {u("定金"), FieldType::kDouble, 0},   {u("审核"), FieldType::kInt, 0},
          {u("审核意见"), FieldType::kText, 60}};
}

}  // namespace tessaro_test
