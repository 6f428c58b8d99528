/*
 * Builds the paths of the scratch tables under lsk in the program folder, and writes, empties or
 * deletes the tables at such paths. Nothing is kept between calls: a window holds its own paths
 * and passes them in, and a function that reads or changes a table opens its own Table for the
 * call.
 */
#include "statistics/statistics_tables.h"

#include <tuple>

#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/files/program_dir.h"

namespace statistics {

using platform::db::Table;

bool fail(QString* error, const QString& reason) {
  if (error) *error = reason;
  return false;
}

QString in_folder(const QString& folder, const QString& name) {
  // Either separator at the end is accepted, so no second one is added; "D:\data" and "D:\data\"
  // both give "D:\data\x" for the name "x".
  if (folder.endsWith(u'\\') || folder.endsWith(u'/')) return folder + name;
  return folder + u'\\' + name;
}

namespace {

QString work_file(const QString& name, const QString& suffix) {
  return in_folder(platform::files::program_dir(), QStringLiteral("lsk\\") + name + suffix + QStringLiteral(".edb"));
}

}  // namespace

WorkFiles window_work_files(const QString& suffix) {
  // The values are matched to the members of WorkFiles by position, so this order must follow the
  // struct's.
  return {work_file(QStringLiteral("sjk"), suffix), work_file(QStringLiteral("ysmxk"), suffix),
          work_file(QStringLiteral("fhsjk"), suffix), work_file(QStringLiteral("zztj"), suffix),
          work_file(QStringLiteral("lskj"), suffix)};
}

QString detail_table_file(const QString& suffix) { return work_file(QStringLiteral("lstjmxk"), suffix); }

QString scratch_table_file(const QString& name, const QString& suffix) { return work_file(name, suffix); }

void remove_scratch_tables(const QStringList& paths) {
  for (const QString& path : paths) {
    if (platform::db::table_file_exists(path)) std::ignore = platform::db::table_file_delete(path);
  }
}

bool write_goods_lookup_table(const QString& goods_table_path, const QString& password,
                              const QString& lookup_table_path, QString* error) {
  Table goods;
  const bool ok = goods.open(goods_table_path, password) &&
                  goods.copy_to(lookup_table_path, {},
                                {QStringLiteral("助记码"), QStringLiteral("商品编号"), QStringLiteral("商品名称")},
                                {{QStringLiteral("商品编号")}});
  // One Table does both the opening and the copying, so its error text fits whichever step failed.
  if (!ok && error) *error = goods.error();
  return ok;
}

bool clear_gathered_tables(const QString& work_table_path, const QString& full_copy_path, const QString& password) {
  bool ok = true;
  for (const QString& path : {work_table_path, full_copy_path}) {
    if (!platform::db::table_file_exists(path)) continue;
    Table t;
    // The old result stands last, so the second table is still emptied after the first one failed,
    // while a single failure keeps the result false. A table without records is not zapped.
    ok = t.open(path, password) && (t.count() == 0 || (t.zap() && t.close())) && ok;
  }
  return ok;
}

}  // namespace statistics
