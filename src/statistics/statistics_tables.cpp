#include "statistics/statistics_tables.h"

#include "platform/db/table.h"
#include "platform/db/table_files.h"

namespace statistics {

using platform::db::Table;

bool fail(QString* error, const QString& reason) {
  if (error) *error = reason;
  return false;
}

QString in_folder(const QString& folder, const QString& name) {
  if (folder.endsWith(u'\\') || folder.endsWith(u'/')) return folder + name;
  return folder + u'\\' + name;
}

bool write_goods_lookup_table(const QString& goods_table_path, const QString& password,
                              const QString& lookup_table_path, QString* error) {
  Table goods;
  const bool ok = goods.open(goods_table_path, password) &&
                  goods.copy_to(lookup_table_path, {},
                                {QStringLiteral("助记码"), QStringLiteral("商品编号"), QStringLiteral("商品名称")},
                                {{QStringLiteral("商品编号")}});
  if (!ok && error) *error = goods.error();
  return ok;
}

bool clear_gathered_tables(const QString& work_table_path, const QString& full_copy_path, const QString& password) {
  bool ok = true;
  for (const QString& path : {work_table_path, full_copy_path}) {
    if (!platform::db::table_file_exists(path)) continue;
    Table t;
    ok = t.open(path, password) && (t.count() == 0 || (t.zap() && t.close())) && ok;
  }
  return ok;
}

}  // namespace statistics
