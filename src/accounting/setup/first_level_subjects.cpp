/*
 * Keeps the chart of first-level subjects: reads it, and adds, changes or deletes a subject
 * together with the tables that depend on it. Each edit first checks the page right, then the
 * entries and the records that stand in the way, and returns a SubjectOutcome holding either a
 * refusal or the values stored. A change or a deletion touches several table files, so these run
 * inside one AtomicChange and count only after commit(). Folder, table paths and passwords come
 * from the shared `state`, which must be set before any call.
 */
#include "accounting/setup/first_level_subjects.h"

#include "accounting/books/subject_files.h"
#include "accounting/setup/multi_column_books.h"

#include "core/shared/detail_subjects.h"
#include "core/shared/references.h"
#include "platform/db/atomic_change.h"
#include "platform/db/condition.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/text/gbk.h"
#include "platform/text/gbk_text.h"

namespace accounting {

namespace {

using platform::db::eq;
using platform::db::ne;
using platform::db::Table;
namespace field = subject_field;

// Counted in GBK bytes, two for a Chinese character: 15 of them make 30 and fit, 16 make 32 and
// are refused. The field's width and the name check share this value so that they cannot drift
// apart.
constexpr int kSubjectNameWidth = 30;
const QString kNameCaption = QStringLiteral("科目名称");
const QString kShortcutCaption = QStringLiteral("快捷方式");

SubjectOutcome refused(const Notice& notice) { return {false, notice, {}, {}}; }

// The checks add and change share after the right: the three entries, then the name.
// A change judges only what the user typed: a name or a shortcut still as the chart
// holds it (`stored`) passes as stored, whatever an older program let it be.
std::optional<Notice> entry_refusal(const SubjectEntry& entry, const FirstLevelSubject* stored = nullptr) {
  // Without `stored` (an add) both entries are judged. With it, changing just the shortcut of a
  // subject whose old name holds a `/` passes, as the name is equal to the stored one.
  const bool name_typed = !stored || entry.name != stored->name;
  const bool shortcut_typed = !stored || entry.shortcut != stored->shortcut;
  // Blanks alone are no name: every list would show an empty row to book under.
  if (name_typed && platform::text::trim_blanks(entry.name).isEmpty()) return plain_notice("请填写科目名称");
  // Judged even when the user left it alone: a stored subject with neither fund type has to be
  // given one before any other change of it is saved.
  if (!entry.asset && !entry.liability) return plain_notice("请选择资金类型");
  if (shortcut_typed && entry.shortcut.isEmpty()) return plain_notice("请输入快捷方式");
  if (QString refusal = name_typed ? subject_name_refusal(entry.name) : QString(); !refusal.isEmpty())
    return Notice{refusal};
  const QString table = book_file(kFirstLevelSubjectTableName);
  if (QString refusal = shortcut_typed
                            ? platform::db::text_refusal(table, state.table_password, field::kShortcut,
                                                         entry.shortcut, kShortcutCaption)
                            : QString();
      !refusal.isEmpty())
    return Notice{refusal};
  return std::nullopt;
}

bool subject_exists(Table& subjects, const QString& name) {
  // Back to the first record, so the search does not depend on where the table stood. A hit leaves
  // the table on that record, and callers go on to read or rewrite it there.
  subjects.first();
  return subjects.find(eq(field::kSubject, name));
}

// Whether another subject has the name, blanks at the ends aside: " 现金 " beside
// 现金 would be two subjects every list shows alike.
bool name_taken(Table& subjects, const QString& name, const QString& own = {}) {
  bool taken = false;
  // The subject's own record, matched exactly by `own`, is passed over so that a rename does not
  // collide with itself. Returning false ends the walk at the first match.
  subjects.for_each({}, [&](const platform::db::Record& r) {
    const QString stored = r.text(field::kSubject);
    taken = stored != own && platform::text::trim_blanks(stored) == platform::text::trim_blanks(name);
    return !taken;
  });
  return taken;
}

// The table files that name a first-level subject, beside zzkm.edb: every holder
// of the map (the books' tables, the vouchers, the wage structures).
QStringList files_naming_subjects() { return core::reference_files(core::RecordKind::kFirstLevelSubject, false); }

}  // namespace

platform::db::FieldList first_level_subject_fields() {
  using platform::db::FieldType;
  // The appends and rewrites below give their values in this order: name, direction, shortcut.
  return {{field::kSubject, FieldType::kText, kSubjectNameWidth},
          {field::kDirection, FieldType::kText, 4},
          {field::kShortcut, FieldType::kText, 20}};
}

QString book_file(const QString& name) { return state.books_folder + u'\\' + name; }

std::optional<QString> multi_column_template_path(const QString& subject, QString* refusal) {
  return subject_file_path(state.books_folder, subject, kBookTemplateSuffix, refusal);
}

std::optional<QString> multi_column_lines_path(const QString& subject, QString* refusal) {
  return subject_file_path(state.books_folder, subject, kBookSuffix, refusal);
}

QList<FirstLevelSubject> read_first_level_subjects() {
  QList<FirstLevelSubject> subjects;
  Table table;
  // A table that cannot be opened gives the same empty list as an empty chart; callers cannot tell
  // the two apart.
  if (!table.open(book_file(kFirstLevelSubjectTableName), state.table_password)) return subjects;
  table.for_each(ne(field::kSubject, QString()), [&](const platform::db::Record& r) {
    subjects.append({r.text(field::kSubject), r.text(field::kDirection), r.text(field::kShortcut)});
    return true;
  });
  return subjects;
}

// Two kinds of nothing: nullopt means no such subject was read, an empty string means the subject
// exists but its direction is neither of the two known values.
std::optional<QString> subject_fund_direction(const QString& subject) {
  for (const FirstLevelSubject& s : read_first_level_subjects()) {
    if (s.name != subject) continue;
    return s.direction == kAssetDirection || s.direction == kLiabilityDirection ? s.direction : QString();
  }
  return std::nullopt;
}

QString fund_type_caption(const QString& direction) {
  if (direction == kAssetDirection) return kAssetCaption;
  if (direction == kLiabilityDirection) return kLiabilityCaption;
  return {};
}

QStringList read_detail_names(const QString& table_name, const QString& subject) {
  QStringList names;
  Table table;
  if (!table.open(book_file(table_name), state.table_password)) return names;
  table.for_each(eq(field::kSubject, subject), [&](const platform::db::Record& r) {
    names << r.text(field::kDetail);
    return true;
  });
  return names;
}

// A subject's name also goes into the file names of its multi-column book, hence the characters
// Windows forbids there. An empty name passes here; entry_refusal() tests for blanks itself.
QString subject_name_refusal(const QString& name) {
  for (const QChar c : name) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7f || QStringLiteral("\\/:*?\"<>|").contains(c))
      return kNameCaption + QStringLiteral("不能含有 \\ / : * ? \" < > | 或控制字符");
  }
  if (name == QStringLiteral(".") || name == QStringLiteral(".."))
    return kNameCaption + QStringLiteral("不能是 . 或 ..");
  if (platform::text::gbk_length(name) > kSubjectNameWidth)
    return platform::db::too_long_message(kNameCaption, kSubjectNameWidth);
  return {};
}

SubjectOutcome add_first_level_subject(const SettingsRights& rights, const SubjectEntry& typed) {
  if (rights.may_change_settings == 0) return refused({kNoPageRightMessage, NoticeIcon::kWarning});
  // Stored as every list compares it: the blanks typed around it are no part of it.
  SubjectEntry entry = typed;
  // Normalised before the checks, so that the width, the duplicate test and the stored record all
  // concern the same text.
  entry.name = core::name_to_store(typed.name);
  if (auto refusal = entry_refusal(entry)) return refused(*refusal);
  // entry_refusal() has made sure that at least one flag is set; if both were, the asset side
  // would win.
  const QString direction = entry.asset ? kAssetDirection : kLiabilityDirection;
  Table subjects;
  if (!subjects.open(book_file(kFirstLevelSubjectTableName), state.table_password))
    return refused({subjects.error(), NoticeIcon::kError});
  if (name_taken(subjects, entry.name)) return refused(plain_notice("名称重复"));
  // The closing counts as part of the save: a failure there is reported like a failed append. The
  // outcome then carries the stored values, which may differ from those typed.
  if (!subjects.append({entry.name, direction, entry.shortcut}) || !subjects.close())
    return refused({QStringLiteral("保存失败：") + subjects.error(), NoticeIcon::kError});
  return {true, done_notice(kSavedText), direction, entry.shortcut, entry.name};
}

// Works in three stages: the typed entry is merged with what the chart holds now, the result is
// checked without writing anything, and then all tables are written in one AtomicChange. `shown`
// is what the user's row displayed; without it the typed entry is taken as it is.
SubjectOutcome change_first_level_subject(const SettingsRights& rights, const QString& old_name,
                                          const SubjectEntry& typed, const std::optional<SubjectEntry>& shown) {
  if (rights.may_change_settings == 0) return refused({kNoPageRightMessage, NoticeIcon::kWarning});
  if (is_builtin_first_level(rights, old_name)) return refused(plain_notice("系统内置项目不能修改"));
  // Stays empty when the subject is gone or the chart cannot be read. The merge is then skipped,
  // and the lookup inside the change refuses.
  std::optional<FirstLevelSubject> stored;
  for (const FirstLevelSubject& subject : read_first_level_subjects()) {
    if (subject.name == old_name) {
      stored = subject;
      break;
    }
  }
  SubjectEntry entry = typed;
  // Without the blanks typed around it; its own name typed so is no rename, and a
  // name stored with blanks passes as stored.
  entry.name = core::name_to_store(typed.name, old_name);
  if (shown && stored) {
    const bool stored_asset = stored->direction == kAssetDirection;
    const bool stored_liability = stored->direction == kLiabilityDirection;
    const Notice changed{kSubjectsChangedMessage, NoticeIcon::kError};
    // An entry left as shown takes the stored value, so another window's edit is not undone. Shown
    // A, typed A, stored B keeps B; shown A, typed C, stored B is refused; shown A, typed C,
    // stored C passes, as both made the same edit.
    if (typed.shortcut == shown->shortcut) {
      entry.shortcut = stored->shortcut;
    } else if (stored->shortcut != shown->shortcut && stored->shortcut != typed.shortcut) {
      return refused(changed);
    }
    // The same merge for the fund type, with the two flags compared as a pair.
    if (typed.asset == shown->asset && typed.liability == shown->liability) {
      entry.asset = stored_asset;
      entry.liability = stored_liability;
    } else if ((stored_asset != shown->asset || stored_liability != shown->liability) &&
               (stored_asset != typed.asset || stored_liability != typed.liability)) {
      return refused(changed);
    }
  }
  // Judged after the merge: a shortcut taken over from the chart equals the stored one and is not
  // held to the entry rules.
  if (auto refusal = entry_refusal(entry, stored ? &*stored : nullptr)) return refused(*refusal);
  const QString direction = entry.asset ? kAssetDirection : kLiabilityDirection;
  const Notice failed{QStringLiteral("修改失败"), NoticeIcon::kError};
  const bool renamed = entry.name != old_name;
  if (const QString refusal =
          renamed ? core::formula_name_refusal(core::RecordKind::kFirstLevelSubject, {{}, old_name, {}}, entry.name,
                                               kNameCaption)
                  : QString();
      !refusal.isEmpty())
    return refused({refusal, NoticeIcon::kWarning});
  const QString subjects_path = book_file(kFirstLevelSubjectTableName);
  bool turned = false;  // the fund type changes
  {
    // The block ends this table's life before AtomicChange is built over the same file.
    Table subjects;
    if (!subjects.open(subjects_path, state.table_password)) return refused(failed);
    if (renamed && name_taken(subjects, entry.name, old_name)) return refused(plain_notice("名称重复"));
    // The order within the condition matters: subject_exists() puts the table on the record whose
    // direction is then read.
    turned = subject_exists(subjects, old_name) && subjects.text(field::kDirection) != direction;
  }
  // The book's files carry the subject's name, and renaming files cannot join the
  // change: a subject with a multi-column book keeps its name.
  const std::optional<QString> old_book = multi_column_template_path(old_name);
  // The template file stands for the whole book: if it exists, the rename is refused. A name that
  // yields no path counts as having no book.
  if (renamed && old_book && platform::db::table_file_exists(*old_book))
    return refused(plain_notice("该科目已建立多栏账簿，不能修改名称"));

  // A detail takes its subject's fund type: the voucher lines booked to it carry
  // that side, and a detail left on the old one would be summed against its
  // subject's balance with the opposite sign.
  QStringList detail_tables;
  if (turned) {
    for (const QString& name : {core::kDetailSubjectTableName, kMultiColumnDetailTableName}) {
      if (const QString path = book_file(name); platform::db::table_file_exists(path)) detail_tables << path;
    }
  }
  // A rename relies on files_naming_subjects() to include the detail tables, because they are
  // written below too when the fund type turns along with the name.
  QStringList files = {subjects_path};
  if (renamed) {
    files << files_naming_subjects();
  } else {
    files << detail_tables;
  }
  // Each failure from here on returns without reaching commit().
  platform::db::AtomicChange change(files);
  if (!change.ok()) return refused(failed);
  Table subjects;
  // Looked up again, since the earlier checks ran before the change began and the record may have
  // gone meanwhile. rewrite() acts on the record the lookup stopped at.
  if (!subjects.open(subjects_path, state.table_password) || !subject_exists(subjects, old_name) ||
      !subjects.rewrite({entry.name, direction, entry.shortcut}))
    return refused(failed);
  if (renamed) {
    QString error;
    // Two carriers for one rename: the first follows the name through the tables that hold it, the
    // second through formulas. In the key the name is the middle part; the last part, a detail's
    // subject, stays empty at first level.
    if (!core::carry_rename(core::RecordKind::kFirstLevelSubject, {{}, old_name, {}}, {{}, entry.name, {}},
                            state.table_password, &error) ||
        !core::carry_formula_renames(core::RecordKind::kFirstLevelSubject, {{}, old_name, {}},
                                     {{}, entry.name, {}}, subjects_path, &error))
      return refused(failed);
  }
  for (const QString& path : detail_tables) {
    Table table;
    // Matches the new name, because carry_rename() has already run; placed before it, this would
    // find no detail of a renamed subject. Without a rename both names are the same.
    if (!table.open(path, state.table_password) ||
        !table.replace(eq(field::kSubject, entry.name), field::kDirection, direction))
      return refused(failed);
  }
  if (!change.commit()) return refused(failed);
  // Asked after the commit, so a text returned here no longer undoes anything: the outcome stays a
  // success and the text is shown as a warning.
  if (const QString waiting = renamed
                                  ? core::formula_renames_committed(core::RecordKind::kFirstLevelSubject,
                                                                    {{}, old_name, {}}, {{}, entry.name, {}})
                                  : QString();
      !waiting.isEmpty())
    return {true, Notice{waiting, NoticeIcon::kWarning}, direction, entry.shortcut, entry.name};
  return {true, done_notice(kModifiedText), direction, entry.shortcut, entry.name};
}

// With an empty `detail` the subject itself is judged, in both balance tables; otherwise just that
// detail's rows. nullopt means no carried-forward figure stands in the way.
std::optional<Notice> carried_forward_refusal(const QString& subject, const QString& detail) {
  // A carried-forward figure is money of the subject as much as a voucher's: it
  // would stay under no subject, and pass to one added later under the name.
  const QStringList tables = detail.isEmpty() ? QStringList{kBalanceTableName, kDetailBalanceTableName}
                                              : QStringList{kDetailBalanceTableName};
  // One figure other than 0 is enough: debit 500 and credit 500 with a balance of 0 still blocks
  // the deletion, while a row of three zeros does not.
  const auto has_amount = ne(field::kDebit, 0.0) || ne(field::kCredit, 0.0) || ne(QStringLiteral("余额"), 0.0);
  platform::db::Condition figure = eq(field::kSubject, subject) && has_amount;
  if (!detail.isEmpty()) figure = figure && eq(field::kDetail, detail);
  for (const QString& table_name : tables) {
    const QString path = book_file(table_name);
    // A missing table holds no figures and is passed over, but one that exists and cannot be
    // opened refuses, since its figures are unknown.
    if (!platform::db::table_file_exists(path)) continue;
    Table figures;
    if (!figures.open(path, state.table_password)) return plain_notice("删除失败");
    if (figures.count(figure) > 0) return plain_notice("发现该科目有结转余额且金额不为0，不能删除");
  }
  return std::nullopt;
}

std::optional<Notice> still_named_refusal(const QString& subject, const QString& detail, bool book_column) {
  // An empty `detail` decides first, so `book_column` matters only for a detail.
  const core::RecordKind kind = detail.isEmpty() ? core::RecordKind::kFirstLevelSubject
                                : book_column  ? core::RecordKind::kBookColumn
                                               : core::RecordKind::kDetailSubject;
  const core::RecordKey key = detail.isEmpty() ? core::RecordKey{{}, subject, {}} : core::RecordKey{{}, detail, subject};
  QStringList holders =
      core::holders_naming(kind, key, {state.table_password, state.settings_password});
  // These holders do not block by merely naming the subject. delete_first_level_subject() judges
  // vouchers and balances by their amounts, so a voucher line of 0 must not stop it here.
  for (const QString& judged : {QStringLiteral("凭证"), QStringLiteral("结转余额"), QStringLiteral("明细余额"),
                                QStringLiteral("多栏账")})
    holders.removeAll(judged);
  // A book's allocation schemes go with its next save, which rebuilds them.
  if (book_column) holders.removeAll(QStringLiteral("分配方案"));
  if (holders.isEmpty()) return std::nullopt;
  return Notice{core::still_named_message(kind, detail.isEmpty() ? subject : detail, holders)};
}

// Goes from the right and the built-in list through vouchers, carried-forward figures and other
// holders before anything is written. Then the subject's rows leave both detail tables and the
// chart in one change.
SubjectOutcome delete_first_level_subject(const SettingsRights& rights, const QString& name,
                                          const std::optional<SubjectEntry>& shown) {
  if (rights.may_change_settings == 0) return refused({kNoPageRightMessage, NoticeIcon::kWarning});
  if (is_builtin_first_level(rights, name)) return refused(plain_notice("系统内置科目不能删除"));
  const Notice failed = plain_notice("删除失败");
  if (platform::db::table_file_exists(state.voucher_table_path)) {
    Table vouchers;
    if (!vouchers.open(state.voucher_table_path, state.table_password)) return refused(failed);
    // Lines with both amounts at 0 do not hold the subject; a missing voucher table is taken as no
    // vouchers.
    const auto has_amount = ne(field::kDebit, 0.0) || ne(field::kCredit, 0.0);
    if (vouchers.count(eq(field::kAccountSubject, name) && has_amount) > 0)
      return refused(plain_notice("发现该科目已制作凭证且借贷方金额不为0，不能删除"));
  }
  if (std::optional<Notice> refusal = carried_forward_refusal(name)) return refused(*refusal);
  if (std::optional<Notice> refusal = still_named_refusal(name)) return refused(*refusal);
  QStringList files;
  for (const QString& table_name :
       {kMultiColumnDetailTableName, core::kDetailSubjectTableName, kFirstLevelSubjectTableName}) {
    const QString path = book_file(table_name);
    if (platform::db::table_file_exists(path)) files << path;
  }
  platform::db::AtomicChange change(files);
  if (!change.ok()) return refused(failed);
  // The subject the row showed, read inside the change: another window's since is kept.
  if (shown) {
    Table subjects;
    if (!subjects.open(book_file(kFirstLevelSubjectTableName), state.table_password)) return refused(failed);
    // A subject no longer in the chart also counts as changed. Both flags are compared, so a
    // stored direction of neither kind matches a row shown with neither flag set.
    const bool as_shown = subject_exists(subjects, name) &&
                          subjects.text(field::kShortcut) == shown->shortcut &&
                          (subjects.text(field::kDirection) == kAssetDirection) == shown->asset &&
                          (subjects.text(field::kDirection) == kLiabilityDirection) == shown->liability;
    if (!as_shown) return refused({kSubjectsChangedMessage, NoticeIcon::kError});
  }
  for (const QString& path : files) {
    Table table;
    if (!table.open(path, state.table_password) || !table.remove(eq(field::kSubject, name))) return refused(failed);
  }
  if (!change.commit()) return refused(failed);
  // Success carries no notice, unlike an add or a change; the caller has just the flag to go by.
  return {true, std::nullopt, {}, {}};
}

}  // namespace accounting
