// Child of the record database's kill tests, killed while it writes. It marks each
// operation on its standard output ("in", "out": support/marked_child.h) so that
// the parent places its kills inside them.
//
// db_crash_child <table file> <password>: writes steps to the table until it is
// killed. One step reads the step counter in record 1, appends three records
// carrying the next step number and writes that number into record 1.
//
// db_crash_child --change <a> <b> <c> <d> <password>: atomic changes over four
// files until killed. Each change moves an amount between the accounts in record 1
// of a and b and appends the same (step, amount) record to c and d.
//
// db_crash_child --change-held <a> <b> <c> <d> <password>: the same, with a and c
// held open between the changes (as windows hold their tables) while b and d are
// opened by each change alone: one change joins files that have handles of their
// own and attaches files that have none.
//
// db_crash_child --create <table file> <password>: deletes the table file and makes
// it again, until killed.
//
// db_crash_child --build-copy <lines> <more> <target> <password> <durable|work>:
// copies every record of lines (号, 名称 as 品名) followed by those of more into
// target, placed as a durable table or as a work table, until killed.
//
// db_crash_child --build-batch <lines> <more> <one> <two> <password>: makes, as one
// batch of work tables, one (lines, 名称 as 品名) and two (more, then one's
// records), until killed.
//
// db_crash_child --append <table file> <password>: appends one blank record and
// ends (0), or says why not (1): a write by another account of the shop.
#include <QCoreApplication>
#include <QRandomGenerator>
#include <cstdio>
#include <cstdlib>

#include "platform/db/atomic_change.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "support/marked_child.h"

namespace {

using platform::db::AtomicChange;
using platform::db::Table;

int fail(const QString& why) {
  std::fprintf(stderr, "%s\n", qPrintable(why));
  return 1;
}

int run_changes(const QStringList& files, const QString& password, bool hold) {
  Table held_a, held_c;
  if (hold && (!held_a.open(files[0], password) || !held_c.open(files[2], password)))
    return fail(held_a.error() + held_c.error());
  for (;;) {
    tessaro_test::mark_in();
    AtomicChange change(files);
    Table a(files[0], password), b(files[1], password), c(files[2], password), d(files[3], password);
    if (!change.ok() || !a.is_open() || !b.is_open() || !c.is_open() || !d.is_open())
      return fail(change.error() + a.error() + b.error() + c.error() + d.error());
    const int step = c.count() + 1;
    const int amount = static_cast<int>(QRandomGenerator::global()->bounded(1, 1000)) * (step % 2 ? 1 : -1);
    a.go(1);
    b.go(1);
    const bool written = a.set("金额", a.number("金额") - amount) && b.set("金额", b.number("金额") + amount) &&
                         c.append({step, amount}) && d.append({step, amount});
    if (!written || !change.commit()) return fail(change.error());
    tessaro_test::mark_out();
  }
}

int run_steps(const QString& file, const QString& password) {
  Table t(file, password);
  if (!t.is_open()) return fail(t.error());
  for (;;) {
    tessaro_test::mark_in();
    AtomicChange change({file});
    t.go(1);
    const int step = static_cast<int>(t.number("值")) + 1;
    for (int i = 0; i < 3; ++i) {
      if (!t.append({step, 0, QString("第%1步").arg(step)})) return fail(t.error());
    }
    t.go(1);
    if (!t.set("值", step) || !change.commit()) return fail(t.error() + change.error());
    tessaro_test::mark_out();
  }
}

int run_creates(const QString& file, const QString& password) {
  const platform::db::FieldList fields{{"日期", platform::db::FieldType::kDateTime},
                                       {"单据号", platform::db::FieldType::kText, 20},
                                       {"数量", platform::db::FieldType::kDouble}};
  for (;;) {
    if (platform::db::table_file_exists(file) && !platform::db::table_file_delete(file))
      return fail(platform::db::last_error());
    tessaro_test::mark_in();
    if (!platform::db::create_table(file, fields, password)) return fail(platform::db::last_error());
    tessaro_test::mark_out();
  }
}

int run_built_copies(const QString& lines, const QString& more, const QString& target, const QString& password,
                     platform::db::Placing placing) {
  Table t(lines, password);
  if (!t.is_open()) return fail(t.error());
  for (;;) {
    tessaro_test::mark_in();
    if (!t.build_copy(target, {}, {{"号", ""}, {"名称", "品名"}}, {{more, password, {}}}, placing))
      return fail(t.error());
    tessaro_test::mark_out();
  }
}

int run_copy_batches(const QString& lines, const QString& more, const QString& one, const QString& two,
                     const QString& password) {
  Table l(lines, password), m(more, password);
  if (!l.is_open() || !m.is_open()) return fail(l.is_open() ? m.error() : l.error());
  for (;;) {
    tessaro_test::mark_in();
    platform::db::CopyBatch batch(platform::db::Placing::kWorkTable);
    if (!batch.add(l, one, {}, {{"号", ""}, {"名称", "品名"}}) ||
        !batch.add(m, two, {}, {{"号", ""}, {"品名", ""}}, {{one, password, {}}}) || !batch.run())
      return fail(batch.error());
    tessaro_test::mark_out();
  }
}

int append_one(const QString& file, const QString& password) {
  Table t(file, password);
  if (!t.append_blank() || !t.commit()) return fail(t.error());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  if (args.size() == 6 && (args[0] == "--change" || args[0] == "--change-held"))
    return run_changes(args.mid(1, 4), args[5], args[0] == "--change-held");
  if (args.size() == 6 && args[0] == "--build-copy") {
    return run_built_copies(args[1], args[2], args[3], args[4],
                            args[5] == "work" ? platform::db::Placing::kWorkTable : platform::db::Placing::kDurable);
  }
  if (args.size() == 6 && args[0] == "--build-batch") return run_copy_batches(args[1], args[2], args[3], args[4], args[5]);
  if (args.size() == 3 && args[0] == "--append") return append_one(args[1], args[2]);
  if (args.size() == 3 && args[0] == "--create") return run_creates(args[1], args[2]);
  if (args.size() == 2) return run_steps(args[0], args[1]);
  return 2;
}
