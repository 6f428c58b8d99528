#include "core/shared/detail_subjects.h"

namespace core {

using platform::db::FieldType;

platform::db::FieldList detail_subject_fields() {
  namespace f = detail_subject_field;
  return {{f::kYear, FieldType::kInt, 0},    {f::kMonth, FieldType::kInt, 0},      {f::kSubject, FieldType::kText, 30},
          {f::kDetail, FieldType::kText, 40}, {f::kBalance, FieldType::kDouble, 0}, {f::kDirection, FieldType::kText, 4}};
}

QString detail_subject_table_path(const QString& books_folder) {
  if (books_folder.isEmpty() || books_folder.endsWith(u'\\') || books_folder.endsWith(u'/'))
    return books_folder + kDetailSubjectTableName;
  return books_folder + u'\\' + kDetailSubjectTableName;
}

}  // namespace core
