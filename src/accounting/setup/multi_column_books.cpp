#include "accounting/setup/multi_column_books.h"

#include "accounting/setup/first_level_subjects.h"
#include "core/shared/detail_subjects.h"
#include "core/shared/references.h"
#include "platform/db/atomic_change.h"
#include "platform/db/change_counts.h"
#include "platform/db/condition.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/text/gbk_text.h"

#include <tuple>

namespace accounting {

namespace {

using platform::db::eq;
using platform::db::FieldType;
using platform::db::Table;
namespace field = subject_field;

const QString kBookDetailCaption = QStringLiteral("明细科目名称");

Notice plain(const QString& text) { return {text, NoticeIcon::kNone}; }
BookOutcome book_refused(const Notice& notice) { return {false, {notice}}; }

}  // namespace

QStringList fixed_book_field_names() {
  return {QStringLiteral("年"),       QStringLiteral("月"),       QStringLiteral("日"),   QStringLiteral("号"),
          QStringLiteral("摘要"),     QStringLiteral("借方金额"), QStringLiteral("贷方金额"), QStringLiteral("余额"),
          QStringLiteral("行次"),     QStringLiteral("方向")};
}

platform::db::FieldList build_multi_column_book_fields(const QStringList& details) {
  const QStringList names = fixed_book_field_names();
  platform::db::FieldList fields = {{names[0], FieldType::kInt, 0},     {names[1], FieldType::kInt, 0},
                                    {names[2], FieldType::kInt, 0},     {names[3], FieldType::kInt, 0},
                                    {names[4], FieldType::kText, 20},   {names[5], FieldType::kDouble, 0},
                                    {names[6], FieldType::kDouble, 0},  {names[7], FieldType::kDouble, 0},
                                    {names[8], FieldType::kInt, 0},     {names[9], FieldType::kText, 4}};
  for (const QString& detail : details) {
    if (!detail.isEmpty()) fields.append({detail, FieldType::kDouble, 0});
  }
  return fields;
}

QStringList book_detail_columns(const QString& subject) {
  QStringList columns;
  const std::optional<QString> path = multi_column_template_path(subject);
  if (!path || !platform::db::table_file_exists(*path)) return columns;
  const platform::db::FieldList fields = platform::db::table_fields(*path, state.table_password);
  for (int i = 10; i < fields.size(); ++i) columns << fields[i].name;
  return columns;
}

BookOutcome add_multi_column_detail(const SettingsRights& rights, const std::optional<QString>& subject,
                                    const QString& typed) {
  if (rights.may_change_settings == 0) return book_refused({kNoPageRightMessage, NoticeIcon::kWarning});
  if (!subject) return book_refused(plain(QStringLiteral("请选择总账科目名称")));
  // The table decides, not what a window happens to list.
  if (!read_detail_names(core::kDetailSubjectTableName, *subject).isEmpty())
    return book_refused(plain(QStringLiteral("存在三栏时不能添加多栏")));
  // The detail takes its subject's own fund type, never one left from the subject
  // shown before; a subject the chart does not hold has none.
  const std::optional<QString> own = subject_fund_direction(*subject);
  if (own && own->isEmpty()) return book_refused(plain(kNoFundTypeDetailMessage));
  const QString direction = own.value_or(QString());
  // The column's name without the blanks typed around it, as every list compares it.
  const QString name = core::name_to_store(typed);
  const QString path = book_file(kMultiColumnDetailTableName);
  Table details;
  if (!details.open(path, state.table_password)) return book_refused({details.error(), NoticeIcon::kError});
  if (details.count(eq(field::kSubject, *subject) && eq(field::kDetail, name)) > 0)
    return book_refused(plain(QStringLiteral("名称重复，请修改")));
  // Blanks alone are no name: the book would get a column no one can read.
  if (name.isEmpty()) return book_refused(plain(QStringLiteral("请填写明细科目名称")));
  // A detail becomes a column of the book: it cannot take a fixed field's name, nor
  // another detail's (column names ignore ASCII case; blanks at the ends aside, as
  // every list of the chart compares names, " 房租" would show as a second 房租).
  const auto column_key = [](const QString& text) {
    return platform::text::ascii_upper(platform::text::trim_blanks(text));
  };
  for (const QString& fixed : fixed_book_field_names()) {
    if (column_key(fixed) == column_key(name))
      return book_refused(plain(kBookDetailCaption + QStringLiteral("不能是多栏账的固定栏目：") + fixed));
  }
  for (const QString& other : read_detail_names(kMultiColumnDetailTableName, *subject)) {
    if (column_key(other) == column_key(name)) return book_refused(plain(QStringLiteral("名称重复，请修改")));
  }
  if (QString refusal = platform::db::text_refusal(path, state.table_password, field::kDetail, name, kBookDetailCaption);
      !refusal.isEmpty())
    return book_refused(plain(refusal));
  if (!details.append({0, 0, *subject, name, direction}) || !details.close())
    return book_refused({QStringLiteral("添加失败：") + details.error(), NoticeIcon::kError});
  return {true, {done_notice(kSavedText)}, name};
}

BookOutcome delete_multi_column_detail(const SettingsRights& rights, const std::optional<QString>& subject,
                                       const std::optional<QString>& selected) {
  if (rights.may_change_settings == 0) return book_refused({kNoPageRightMessage, NoticeIcon::kWarning});
  if (!subject || !selected) return {};
  if (rights.mode_flag == 0 && (*selected == QStringLiteral("工资") || *selected == QStringLiteral("商品消耗")))
    return book_refused(plain(QStringLiteral("软件内置项目，不能删除")));
  const Notice in_use = plain(QStringLiteral("在凭证中存在数据，不能删除"));
  const Notice failed = plain(QStringLiteral("删除失败"));
  if (platform::db::table_file_exists(state.voucher_table_path)) {
    Table vouchers;
    if (!vouchers.open(state.voucher_table_path, state.table_password)) return book_refused(failed);
    if (vouchers.count(eq(field::kSubject, *subject) && eq(field::kDetail, *selected)) > 0) return book_refused(in_use);
  }
  // The book's lines hold the amounts; the structure table is empty after a save.
  // A name that cannot be part of a file name has no book.
  const std::optional<QString> lines_path = multi_column_lines_path(*subject);
  if (lines_path && platform::db::table_file_exists(*lines_path)) {
    Table lines;
    if (!lines.open(*lines_path, state.table_password)) return book_refused(failed);
    if (lines.has_field(*selected) && lines.count(platform::db::ne(*selected, 0.0)) > 0) return book_refused(in_use);
  }
  if (std::optional<Notice> refusal = carried_forward_refusal(*subject, *selected)) return book_refused(*refusal);
  if (std::optional<Notice> refusal = still_named_refusal(*subject, *selected, /*book_column=*/true)) return book_refused(*refusal);
  Table details;
  if (!details.open(book_file(kMultiColumnDetailTableName), state.table_password)) return book_refused(failed);
  // The row as shown names no detail of the subject now (renamed or deleted
  // elsewhere since it was listed): nothing here is the user's to delete.
  const platform::db::Condition listed = eq(field::kSubject, *subject) && eq(field::kDetail, *selected);
  if (details.count(listed) == 0) return book_refused({kSubjectsChangedMessage, NoticeIcon::kError});
  if (!details.remove(listed) || !details.close()) return book_refused(failed);
  return {true, {}};
}

BookOutcome save_multi_column_book(const SettingsRights& rights, const std::optional<QString>& subject,
                                   const QStringList& details, const std::function<void(int, int)>& progress,
                                   const platform::db::LoadedCounts* loaded) {
  if (rights.may_change_settings == 0) return book_refused({kNoPageRightMessage, NoticeIcon::kWarning});
  if (!subject) return book_refused(plain(QStringLiteral("请选择总账科目名称")));
  const QString s = *subject;
  if (!read_detail_names(core::kDetailSubjectTableName, s).isEmpty())
    return book_refused(plain(QStringLiteral("存在三栏时不能添加多栏")));
  // As an added detail: the subject's own fund type, never one left from another page.
  const std::optional<QString> own = subject_fund_direction(s);
  if (own && own->isEmpty()) return book_refused(plain(kNoFundTypeDetailMessage));
  const QString direction = own.value_or(QString());
  QStringList columns;
  for (const QString& d : details) {
    if (!d.isEmpty()) columns << d;
  }
  QString refusal;
  const std::optional<QString> template_file = multi_column_template_path(s, &refusal);
  const std::optional<QString> lines_file = multi_column_lines_path(s);
  if (!template_file || !lines_file) return book_refused(plain(refusal));
  const QString template_path = *template_file;
  const QString lines_path = *lines_file;
  if (columns.isEmpty() && !platform::db::table_file_exists(template_path))
    return book_refused(plain(QStringLiteral("请填写明细科目名称")));

  const platform::db::FieldList fields = build_multi_column_book_fields(columns);
  const auto fail = [&](const QString& error, const QStringList& created) {
    for (const QString& path : created) std::ignore = platform::db::table_file_delete(path);
    return BookOutcome{false, {plain(s + QStringLiteral("创建失败")), {error, NoticeIcon::kError}}};
  };
  const auto step = [&](int n) {
    if (progress) progress(n, 5);
  };
  // New files cannot join a change once it has started: a first save makes them
  // first, and takes them away again when the save fails.
  QStringList created;
  for (const QString& path : {template_path, lines_path}) {
    if (platform::db::table_file_exists(path)) continue;
    if (!platform::db::create_table(path, fields, state.table_password)) return fail(platform::db::last_error(), created);
    created << path;
  }
  const QString details_path = book_file(kMultiColumnDetailTableName);
  const QString schemes_path = book_file(kAllocationSchemeTableName);
  QStringList files = {details_path, template_path, lines_path};
  if (platform::db::table_file_exists(schemes_path)) files << schemes_path;
  step(1);
  QString error;
  bool ok = false;
  bool changed_elsewhere = false;
  {
    platform::db::AtomicChange change(files);
    Table list, structure, lines, schemes;
    // The first failing table's error, else the change's.
    const auto failed = [&](const Table& table) {
      error = table.error().isEmpty() ? change.error() : table.error();
      return false;
    };
    ok = [&] {
      if (!change.ok()) return (error = change.error(), false);
      if (loaded && !change.expect_unchanged(*loaded, kSubjectsChangedMessage)) {
        changed_elsewhere = true;
        return false;
      }
      if (!list.open(details_path, state.table_password) || !list.remove(eq(field::kSubject, s))) return failed(list);
      for (const QString& column : columns) {
        if (!list.append({0, 0, s, column, direction})) return failed(list);
      }
      step(2);
      if (!structure.open(template_path, state.table_password) || !structure.change_fields(fields) ||
          !structure.zap())
        return failed(structure);
      step(3);
      if (!lines.open(lines_path, state.table_password) || !lines.change_fields(fields)) return failed(lines);
      step(4);
      if (files.size() == 4 &&
          (!schemes.open(schemes_path, state.table_password) || !schemes.remove(eq(field::kSubject, s))))
        return failed(schemes);
      if (!change.commit()) return (error = change.error(), false);
      return true;
    }();
  }
  // Leaving the change without its commit rolled every file back.
  if (changed_elsewhere) {
    for (const QString& path : created) std::ignore = platform::db::table_file_delete(path);
    return book_refused({kSubjectsChangedMessage, NoticeIcon::kError});
  }
  if (!ok) return fail(error, created);
  step(5);
  return {true, {{s + QStringLiteral("账户创建成功"), NoticeIcon::kInformation}}};
}

}  // namespace accounting
