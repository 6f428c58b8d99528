#include "accounting/setup/settings_import.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <QVariantList>
#include <algorithm>
#include <iterator>
#include <tuple>

#include "accounting/reports/formula_evaluation.h"
#include "accounting/reports/report_items.h"
#include "accounting/reports/report_templates.h"
#include "accounting/setup/first_level_subjects.h"
#include "core/shared/detail_subjects.h"
#include "core/shared/references.h"
#include "platform/db/atomic_change.h"
#include "platform/db/record.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/files/files.h"
#include "platform/files/program_dir.h"
#include "platform/text/gbk.h"
#include "platform/text/gbk_text.h"

namespace accounting {

namespace {

using platform::db::Table;

const QString kUnitName = QStringLiteral("单位名称");
const QString kUnitCode = QStringLiteral("单位代码");

ImportOutcome failed(const QString& reason) {
  return {false, {kImportFailedMessage, NoticeIcon::kError}, false, reason};
}

// A unit code names one folder under hsk: a separator, a drive or a step up
// would send the import (and its writes' checks) elsewhere.
bool is_plain_folder_name(const QString& code) {
  if (code.isEmpty() || code == QStringLiteral(".") || code.contains(QStringLiteral(".."))) return false;
  return !code.contains(u'\\') && !code.contains(u'/') && !code.contains(u':');
}

QString canonical_folder(const QString& path) {
  return QFileInfo(platform::files::resolve_path(path)).canonicalFilePath();
}

// The records of a table file, read whole before the change opens (a chart of
// subjects is small), and its fields.
struct TableContent {
  platform::db::FieldList fields;
  QList<QVariantList> rows;
};

bool read_table(const QString& path, TableContent* content, QString* reason) {
  Table table;
  if (!table.open(path, state.table_password)) return (*reason = table.error(), false);
  content->fields = table.fields();
  const bool read = table.for_each({}, [&](const platform::db::Record& record) {
    QVariantList row;
    for (const platform::db::FieldDef& field : content->fields) row << record.value(field.name);
    content->rows << row;
    return true;
  });
  if (!read) *reason = table.error();
  return read;
}

// Replaces the records of the open target with the source's, field by field of
// the same name; a field the source lacks stays empty.
bool replace_records(Table& target, const TableContent& source, QString* reason) {
  if (!target.zap()) return (*reason = target.error(), false);
  QList<int> positions;  // of each target field in the source, -1 when absent
  for (const platform::db::FieldDef& field : target.fields()) {
    int found = -1;
    for (int i = 0; i < source.fields.size() && found < 0; ++i) {
      if (source.fields[i].name == field.name) found = i;
    }
    positions << found;
  }
  for (const QVariantList& row : source.rows) {
    QVariantList values;
    for (int position : positions) values << (position < 0 ? QVariant() : row[position]);
    if (!target.append(values)) return (*reason = target.error(), false);
  }
  return true;
}

ImportOutcome refused_import(const QString& message, const QString& reason) {
  return {false, {message, NoticeIcon::kError}, false, reason};
}

// The fields of the current table `path` (those a new one is made with when it is
// missing) that `source` lacks, by name.
QStringList missing_fields(const QString& path, const platform::db::FieldList& fields_when_new,
                           const platform::db::FieldList& source) {
  platform::db::FieldList wanted = fields_when_new;
  if (platform::db::table_file_exists(path)) {
    Table target;
    if (target.open(path, state.table_password)) wanted = target.fields();
  }
  QStringList missing;
  for (const platform::db::FieldDef& field : wanted) {
    const bool held = std::any_of(source.begin(), source.end(),
                                  [&](const platform::db::FieldDef& f) { return f.name == field.name; });
    if (!held) missing << field.name;
  }
  return missing;
}

// The texts of one field of every record of a content; empty texts when it lacks the field.
QStringList column_texts(const TableContent& content, const QString& field) {
  qsizetype column = -1;
  for (qsizetype i = 0; i < content.fields.size(); ++i) {
    if (content.fields[i].name == field) column = i;
  }
  QStringList texts;
  for (const QVariantList& row : content.rows) texts << (column < 0 ? QString() : row.value(column).toString());
  return texts;
}

// How the chart tells its names apart, everywhere the import compares them: blanks
// at the ends aside, as the chart's own adds refuse " 现金 " beside 现金. A source's
// name that differs from one of ours only so is ours.
QString chart_key(const QString& subject, const QString& detail = {}) {
  return platform::text::trim_blanks(subject) + u'\n' + platform::text::trim_blanks(detail);
}

// The records of the books' table `name` as they stand now; none when it is
// missing or cannot be read.
TableContent books_table(const QString& name) {
  const QString path = book_file(name);
  TableContent content;
  QString reason;
  if (!platform::db::table_file_exists(path) || !read_table(path, &content, &reason)) return {};
  return content;
}

// The chart keys of a first-level table's subjects.
QSet<QString> subject_keys(const TableContent& first_level) {
  QSet<QString> keys;
  for (const QString& subject : column_texts(first_level, subject_field::kSubject)) keys.insert(chart_key(subject));
  return keys;
}

// The chart keys of a detail table's (subject, detail) pairs.
QSet<QString> detail_keys(const TableContent& details) {
  const QStringList subjects = column_texts(details, subject_field::kSubject);
  const QStringList names = column_texts(details, core::detail_subject_field::kDetail);
  QSet<QString> keys;
  for (qsizetype i = 0; i < subjects.size(); ++i) keys.insert(chart_key(subjects[i], names.value(i)));
  return keys;
}

// The source's rows that hold one of the current chart's names (by chart_key) take
// it as the chart holds it now: the vouchers, ledgers and balances name it so, and
// " 周晓敏" in its place would leave them under a detail no list shows.
void take_chart_names_of_now(QList<TableContent>* sources) {
  QHash<QString, QString> subjects_now;  // chart_key → the name as stored
  QHash<QString, QString> details_now;   // chart_key(subject, detail) → the detail as stored
  const auto remember = [](QHash<QString, QString>* names, const QString& key, const QString& name) {
    if (!names->contains(key)) names->insert(key, name);
  };
  for (const QString& subject : column_texts(books_table(kFirstLevelSubjectTableName), subject_field::kSubject))
    if (!subject.isEmpty()) remember(&subjects_now, chart_key(subject), subject);
  {
    const TableContent current = books_table(core::kDetailSubjectTableName);
    const QStringList subjects = column_texts(current, subject_field::kSubject);
    const QStringList details = column_texts(current, core::detail_subject_field::kDetail);
    for (qsizetype i = 0; i < subjects.size(); ++i) {
      if (!details.value(i).isEmpty()) remember(&details_now, chart_key(subjects[i], details[i]), details[i]);
      remember(&subjects_now, chart_key(subjects[i]), subjects[i]);
    }
  }
  const auto column_of = [](const TableContent& content, const QString& field) {
    for (qsizetype i = 0; i < content.fields.size(); ++i)
      if (content.fields[i].name == field) return i;
    return qsizetype{-1};
  };
  for (qsizetype t = 0; t < sources->size(); ++t) {
    TableContent& source = (*sources)[t];
    const qsizetype subject_at = column_of(source, subject_field::kSubject);
    const qsizetype detail_at = t == 1 ? column_of(source, core::detail_subject_field::kDetail) : -1;
    if (subject_at < 0) continue;
    for (QVariantList& row : source.rows) {
      const QString subject = row.value(subject_at).toString();
      const QString subject_now = subjects_now.value(chart_key(subject), subject);
      if (subject_now != subject) row[subject_at] = subject_now;
      if (detail_at < 0) continue;
      const QString detail = row.value(detail_at).toString();
      if (detail.isEmpty()) continue;
      const QString detail_now = details_now.value(chart_key(subject_now, detail), detail);
      if (detail_now != detail) row[detail_at] = detail_now;
    }
  }
}

// The first subject or detail the current chart holds and the source lacks while
// something of the books still names it, as the refusal says it; empty when the
// import removes nothing still named. A chart the books name is replaced only by
// one that keeps those names: vouchers, wage structures and balances would
// otherwise stand under subjects no ledger or statement shows.
QString removed_subject_still_named(const QList<TableContent>& sources) {
  const core::ReferencePasswords passwords{state.table_password, state.settings_password};
  const QSet<QString> kept_subjects = subject_keys(sources[0]);
  const QSet<QString> kept_details = detail_keys(sources[1]);
  for (const QString& subject : column_texts(books_table(kFirstLevelSubjectTableName), subject_field::kSubject)) {
    if (subject.isEmpty() || kept_subjects.contains(chart_key(subject))) continue;
    QStringList holders = core::holders_naming(core::RecordKind::kFirstLevelSubject, {{}, subject, {}}, passwords);
    // The multi-column book's columns stay in dlkm: they would name a subject gone.
    if (!core::stored_names(core::RecordKind::kBookColumn, state.table_password, subject).isEmpty())
      holders << core::record_home(core::RecordKind::kBookColumn).caption;
    if (!holders.isEmpty()) return core::still_named_message(core::RecordKind::kFirstLevelSubject, subject, holders);
  }
  {
    const TableContent current = books_table(core::kDetailSubjectTableName);
    const QStringList subjects = column_texts(current, subject_field::kSubject);
    const QStringList details = column_texts(current, core::detail_subject_field::kDetail);
    for (qsizetype i = 0; i < subjects.size(); ++i) {
      const QString& detail = details.value(i);
      if (detail.isEmpty() || kept_details.contains(chart_key(subjects[i], detail))) continue;
      const QStringList holders =
          core::holders_naming(core::RecordKind::kDetailSubject, {{}, detail, subjects[i]}, passwords);
      if (!holders.isEmpty())
        return core::still_named_message(core::RecordKind::kDetailSubject, subjects[i] + u'\\' + detail, holders);
    }
  }
  return {};
}

// The shop's partners keep their sub-accounts (a customer's under 应收账款 and
// 储值金, a supplier's under 应付账款, a debtor's under 其他应收款: the map's
// holders of each partner kind in slkm): a sale, a purchase or a top-up posts to
// them whatever the chart says, so a chart without them would have the books
// name details it lacks. Each sub-account of a partner of now that the current
// chart holds, the source lacks and nothing of the books names yet (one they
// name refuses the import as any such detail) is added to the source's details
// (in the source's layout). A source without one of their subjects refuses the import:
// the refusal, empty when none is missing.
QString keep_partner_sub_accounts(QList<TableContent>* sources) {
  const QString detail_table = QStringLiteral("hsk\\") + core::kDetailSubjectTableName;
  const TableContent current = books_table(core::kDetailSubjectTableName);
  const QStringList subjects_now = column_texts(current, subject_field::kSubject);
  const QStringList details_now = column_texts(current, core::detail_subject_field::kDetail);
  const QSet<QString> kept_subjects = subject_keys((*sources)[0]);
  QSet<QString> kept_pairs = detail_keys((*sources)[1]);
  // Where each field of the source's layout stands in the current table's.
  QList<qsizetype> from;
  for (const platform::db::FieldDef& field : (*sources)[1].fields) {
    qsizetype at = -1;
    for (qsizetype i = 0; i < current.fields.size(); ++i) {
      if (current.fields[i].name == field.name) at = i;
    }
    from << at;
  }
  for (const core::RecordKind kind : {core::RecordKind::kCustomer, core::RecordKind::kSupplier, core::RecordKind::kDebtor}) {
    QSet<QString> partners;
    for (const QString& name : core::stored_names(kind, state.table_password)) partners.insert(name);
    if (partners.isEmpty()) continue;
    for (const core::ReferenceHolder& h : core::holders_of(kind)) {
      if (h.file != detail_table || h.scope_value.isEmpty()) continue;
      for (qsizetype i = 0; i < subjects_now.size(); ++i) {
        const QString detail = platform::text::trim_blanks(details_now[i]);
        if (subjects_now[i] != h.scope_value || !partners.contains(detail)) continue;
        if (kept_pairs.contains(chart_key(subjects_now[i], detail))) continue;
        // One the books name is refused as any such detail (removed_subject_still_named).
        if (!core::holders_naming(core::RecordKind::kDetailSubject, {{}, details_now[i], subjects_now[i]},
                                  {state.table_password, state.settings_password})
                 .isEmpty())
          continue;
        if (!kept_subjects.contains(chart_key(h.scope_value)))
          return core::still_named_message(core::RecordKind::kFirstLevelSubject, h.scope_value,
                                           {core::record_home(kind).caption});
        QVariantList row;
        for (const qsizetype at : from) row << (at < 0 ? QVariant() : current.rows[i].value(at));
        (*sources)[1].rows << row;
        kept_pairs.insert(chart_key(subjects_now[i], detail));
      }
    }
  }
  return {};
}

// The details of the current chart the source lacks, as the chart holds them: the
// import drops them, and what they own (their units' partner information) with them.
QList<core::RecordKey> dropped_details(const QList<TableContent>& sources) {
  const QSet<QString> kept = detail_keys(sources[1]);
  const TableContent current = books_table(core::kDetailSubjectTableName);
  const QStringList subjects = column_texts(current, subject_field::kSubject);
  const QStringList details = column_texts(current, core::detail_subject_field::kDetail);
  QList<core::RecordKey> dropped;
  for (qsizetype i = 0; i < subjects.size(); ++i) {
    const QString& detail = details.value(i);
    if (!detail.isEmpty() && !kept.contains(chart_key(subjects[i], detail)))
      dropped << core::RecordKey{{}, detail, subjects[i]};
  }
  return dropped;
}

// The first row of the source chart the chart's own adds would refuse, as the
// refusal says it: a first-level name twice (blanks at the ends aside), a detail
// twice under one subject, a detail whose subject the source chart lacks, or a
// three-column detail of a subject these books keep in columns (dlkm stays).
// Empty when every row could have been added.
QString chart_row_refusal(const QList<TableContent>& sources) {
  const auto refusal = [](const QString& name, const QString& why) {
    return kImportRefusedMessage.arg(name, why);
  };
  const QString twice = QStringLiteral("名称重复");
  QSet<QString> subjects, trimmed;
  for (const QString& name : column_texts(sources[0], subject_field::kSubject)) {
    if (name.isEmpty()) continue;
    if (trimmed.contains(chart_key(name))) return refusal(name, twice);
    trimmed.insert(chart_key(name));
    subjects.insert(name);
  }
  QSet<QString> in_columns;
  {
    Table columns;
    const QString path = book_file(kMultiColumnDetailTableName);
    if (platform::db::table_file_exists(path) && columns.open(path, state.table_password)) {
      std::ignore = columns.for_each({}, [&](const platform::db::Record& r) {
        in_columns.insert(r.text(subject_field::kSubject));
        return true;
      });
    }
  }
  const QStringList detail_subjects = column_texts(sources[1], subject_field::kSubject);
  const QStringList details = column_texts(sources[1], core::detail_subject_field::kDetail);
  QSet<QString> pairs;
  for (qsizetype i = 0; i < details.size(); ++i) {
    const QString& subject = detail_subjects[i];
    const QString& detail = details[i];
    if (detail.isEmpty()) continue;
    const QString shown = subject + u'\\' + detail;
    if (!subjects.contains(subject))
      return refusal(shown, QStringLiteral("总账科目中没有“%1”").arg(subject));
    if (in_columns.contains(subject)) return refusal(shown, QStringLiteral("存在多栏时不能添加三栏"));
    const QString pair = chart_key(subject, detail);
    if (pairs.contains(pair)) return refusal(shown, twice);
    pairs.insert(pair);
  }
  return {};
}

ImportOutcome import_subjects(const QString& source_folder) {
  const QStringList names = {kFirstLevelSubjectTableName, core::kDetailSubjectTableName};
  const platform::db::FieldList fields_when_new[] = {first_level_subject_fields(), core::detail_subject_fields()};
  QList<TableContent> sources;
  QString reason;
  for (qsizetype i = 0; i < names.size(); ++i) {
    const QString path = source_folder + u'\\' + names[i];
    const QString shown = platform::files::resolve_path(path);
    TableContent content;
    // Another program's file, or a table of another password: the chart would be
    // emptied and filled with nothing.
    if (!QFileInfo(shown).isFile()) return failed(QStringLiteral("没有 %1").arg(shown));
    if (!read_table(path, &content, &reason)) return refused_import(kImportNotOurTableMessage.arg(shown), reason);
    // A table of another layout (a customer table copied as zzkm.edb) would leave
    // the chart without names.
    if (const QStringList missing = missing_fields(book_file(names[i]), fields_when_new[i], content.fields);
        !missing.isEmpty())
      return refused_import(kImportMissingFieldsMessage.arg(shown, missing.join(QStringLiteral("、"))), {});
    sources << content;
  }
  // Every subject name the chart takes is one its add would take: a name is part
  // of the paths of its books, and one such as "..\x" would put them outside the
  // books folder. The first such name refuses the import before anything is written.
  for (const TableContent& source : sources) {
    const qsizetype column = std::distance(
        source.fields.begin(), std::find_if(source.fields.begin(), source.fields.end(),
                                            [](const platform::db::FieldDef& f) { return f.name == subject_field::kSubject; }));
    if (column >= source.fields.size()) continue;
    for (const QVariantList& row : source.rows) {
      const QString name = row.value(column).toString();
      if (name.isEmpty()) continue;
      if (const QString refusal = subject_name_refusal(name); !refusal.isEmpty())
        return {false, {kImportRefusedMessage.arg(name, refusal), NoticeIcon::kError}, false, refusal};
    }
  }
  take_chart_names_of_now(&sources);
  if (const QString refusal = chart_row_refusal(sources); !refusal.isEmpty())
    return {false, {refusal, NoticeIcon::kError}, false, refusal};
  if (const QString named = keep_partner_sub_accounts(&sources); !named.isEmpty())
    return refused_import(kImportStillNamedMessage.arg(named), named);
  if (const QString named = removed_subject_still_named(sources); !named.isEmpty())
    return refused_import(kImportStillNamedMessage.arg(named), named);
  // A missing target is made with the source's fields before the change opens;
  // it goes again when the change fails.
  QStringList targets, created;
  for (int i = 0; i < names.size(); ++i) {
    const QString target = book_file(names[i]);
    targets << target;
    if (platform::db::table_file_exists(target)) continue;
    if (!platform::db::create_table(target, sources[i].fields, state.table_password)) {
      reason = platform::db::last_error();
      for (const QString& path : created) std::ignore = platform::db::table_file_delete(path);
      return failed(reason);
    }
    created << target;
  }
  const QList<core::RecordKey> dropped = dropped_details(sources);
  bool done = false;
  {
    platform::db::AtomicChange change(
        dropped.isEmpty() ? targets : targets + core::owned_files(core::RecordKind::kDetailSubject));
    if (!change.ok()) {
      reason = change.error();
    } else {
      Table first_level(targets[0], state.table_password);
      Table details(targets[1], state.table_password);
      done = replace_records(first_level, sources[0], &reason) && replace_records(details, sources[1], &reason);
      for (const core::RecordKey& key : dropped) {
        if (!done) break;
        done = core::remove_owned(core::RecordKind::kDetailSubject, key, state.table_password, &reason);
      }
      if (done && !change.commit()) {
        reason = change.error();
        done = false;
      }
    }
  }
  if (!done) {
    // Tables made for this import and left empty by its failure go again.
    for (const QString& path : created) std::ignore = platform::db::table_file_delete(path);
    return failed(reason);
  }
  return {true, {kImportDoneMessage, NoticeIcon::kInformation}, false, {}};
}

// Whether `bytes` are a settings text of report templates: text without control
// characters, every line a "[section]", a "key=value" or blank, and a statement's
// section holding one of the template keys.
bool is_report_template_text(const QByteArray& bytes) {
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 && b != '\t' && b != '\r' && b != '\n') return false;
  }
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString text = utf8.decode(bytes);
  if (utf8.hasError()) text = platform::text::from_gbk(bytes);
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  bool in_statement = false;
  bool has_template = false;
  const QStringList keys = {kLeftCaptionsKey,   kRightCaptionsKey, kLeftLineNumbersKey,
                            kRightLineNumbersKey, kLeftFormulasKey,  kRightFormulasKey};
  for (const QString& raw : text.split(u'\n')) {
    const QString line = raw.trimmed();
    if (line.isEmpty()) continue;
    if (line.startsWith(u'[')) {
      const QString section = line.mid(1).chopped(line.endsWith(u']') ? 1 : 0).trimmed();
      in_statement = std::any_of(kStatementKinds.begin(), kStatementKinds.end(), [&](StatementKind kind) {
        return section.compare(statement_section(kind).section, Qt::CaseInsensitive) == 0;
      });
      continue;
    }
    const qsizetype equals = line.indexOf(u'=');
    if (equals <= 0) return false;
    if (in_statement && keys.contains(line.left(equals).trimmed())) has_template = true;
  }
  return has_template;
}

// The terms of a "$" line formula as written ("+现金y", "-应收账款/华联商厦y").
QStringList written_subject_terms(const QString& formula) {
  QStringList terms;
  if (!formula.startsWith(kSubjectFormula)) return terms;
  for (const QString& term : platform::text::split_text(formula.mid(1), kCaptionSeparator)) {
    if (!term.isEmpty()) terms << term;
  }
  return terms;
}

// Every subject term of the statements' formula keys of the template file `file`,
// as the statements read them.
QSet<QString> file_subject_terms(const QString& file) {
  QSet<QString> terms;
  for (const StatementKind kind : kStatementKinds) {
    const QStringList keys = stored_template_keys(file, kind);
    for (const int i : stored_formula_key_indexes(kind)) {
      for (const QString& formula : platform::text::split_text(keys.value(i), kFormulaSeparator)) {
        for (const QString& term : written_subject_terms(formula)) terms.insert(term);
      }
    }
  }
  return terms;
}

// Whether a term reads as a sign, a subject (and a detail after "/") and a kind
// letter; any other counts 0 in every statement.
bool is_well_formed_term(const QString& written) {
  const QList<SubjectTerm> read = subject_terms(kSubjectFormula + written);
  if (read.size() != 1) return false;
  const SubjectTerm& t = read.front();
  const bool sign = t.sign == u'+' || t.sign == u'-';
  const bool kind = t.kind == u'j' || t.kind == u'd' || t.kind == u'y';
  return sign && kind && !t.subject.isEmpty() && (!t.has_detail || !t.detail.isEmpty());
}

// The subject terms of the template file `source` that would count 0 in our
// statements without a word: a subject or detail our chart does not hold, or a
// term that names none. What our templates hold already passes as it is: it counts
// so today. In file order, each once.
QStringList terms_counting_nothing(const QString& source) {
  const SubjectChart chart = read_subject_chart(state.books_folder, state.table_password);
  const QSet<QString> passing = file_subject_terms(book_file(kReportTemplateFileName));
  QStringList found;
  for (const StatementKind kind : kStatementKinds) {
    const QStringList keys = stored_template_keys(source, kind);
    for (const int i : stored_formula_key_indexes(kind)) {
      for (const QString& formula : platform::text::split_text(keys.value(i), kFormulaSeparator)) {
        for (const QString& term : written_subject_terms(formula)) {
          if (passing.contains(term) || found.contains(term)) continue;
          if (is_well_formed_term(term) && unknown_subject_terms(kSubjectFormula + term, chart).isEmpty()) continue;
          found << term;
        }
      }
    }
  }
  return found;
}

ImportOutcome import_report_templates(const QString& source_folder) {
  QByteArray bytes;
  const QString source = platform::files::resolve_path(source_folder + u'\\' + kReportTemplateFileName);
  if (!QFileInfo(source).isFile() || !platform::files::read_file(source, &bytes))
    return failed(QStringLiteral("无法读取 %1").arg(source));
  // Any other file put in its place would take the place of the templates the
  // user saved and give every statement the built-in rows.
  if (!is_report_template_text(bytes)) return refused_import(kImportNotTemplatesMessage.arg(source), {});
  // The formula editor composes terms from our chart only: a template of another
  // chart would show its rows as 0 in every statement.
  if (const QStringList terms = terms_counting_nothing(source_folder + u'\\' + kReportTemplateFileName);
      !terms.isEmpty()) {
    QString shown = terms.mid(0, kImportTermsShown).join(kCaptionSeparator);
    if (terms.size() > kImportTermsShown) shown += QStringLiteral("等%1项").arg(terms.size());
    return refused_import(kImportUnknownTermsMessage.arg(source, shown), terms.join(kCaptionSeparator));
  }
  if (!platform::files::write_file(platform::files::resolve_path(book_file(kReportTemplateFileName)), bytes))
    return failed(platform::files::last_error());
  return {true, {kImportDoneMessage, NoticeIcon::kInformation}, false, {}};
}

}  // namespace

QString accounting_unit_table_path() {
  const QString base = state.settings_name.isEmpty() ? QStringLiteral("vmd") : state.settings_name;
  return platform::files::program_dir() + u'\\' + base + u'\\' + kAccountingUnitTableName;
}

QList<AccountingUnit> read_accounting_units() {
  QList<AccountingUnit> units;
  const QString path = accounting_unit_table_path();
  if (!platform::db::table_file_exists(path)) return units;
  Table table;
  if (!table.open(path, state.table_password)) return units;
  std::ignore = table.for_each({}, [&](const platform::db::Record& record) {
    units << AccountingUnit{record.text(kUnitName), record.text(kUnitCode)};
    return true;
  });
  return units;
}

ImportOutcome import_accounting_settings(int purpose, const std::optional<QString>& unit_code) {
  if (purpose != kImportSubjects && purpose != kImportReportTemplates)
    return {false, {kImportPurposeMessage, NoticeIcon::kError}, true, {}};
  if (!unit_code) return {false, {kImportNoUnitMessage, NoticeIcon::kNone}, false, {}};
  if (!is_plain_folder_name(*unit_code))
    return failed(QStringLiteral("单位代码不是文件夹名：%1").arg(*unit_code));
  const QString source_folder = platform::files::program_dir() + QStringLiteral("\\hsk\\") + *unit_code;
  const QString source = canonical_folder(source_folder);
  if (source.isEmpty()) return failed(QStringLiteral("没有这个单位的账簿：%1").arg(platform::files::resolve_path(source_folder)));
  // Copying the books onto themselves would leave them as they are at best.
  if (source == canonical_folder(state.books_folder))
    return failed(QStringLiteral("被导入单位就是当前单位：%1").arg(source_folder));
  return purpose == kImportSubjects ? import_subjects(source_folder) : import_report_templates(source_folder);
}

}  // namespace accounting
