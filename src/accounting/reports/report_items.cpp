/*
 * Loads, edits, checks and saves the item rows of a statement template, in which one key holds a
 * whole column, its cells joined by a separator. stored_columns fixes the order of the keys, and
 * the snapshot taken before editing, the formula indexes and the list returned by a save all rely
 * on that order. When a row is inserted or deleted, the formulas that name rows by number are
 * renumbered, all of them or none. save_report_template runs its refusals before it writes, then
 * reads the keys back to compare.
 */
#include "accounting/reports/report_items.h"

#include <QPair>
#include <QSet>
#include <algorithm>
#include <optional>

#include "accounting/reports/statement_sheet.h"
#include "core/shared/print_settings.h"
#include "platform/settings/ini_file.h"
#include "platform/settings/settings_text.h"
#include "platform/text/gbk_text.h"

namespace accounting {

namespace {

// Ties a grid column to the key that stores it and to the separator between its rows' items.
struct StoredColumn {
  int column;
  QString key;
  QString separator;
};

// The columns a statement stores, in the order its keys are written.
QList<StoredColumn> stored_columns(StatementKind kind) {
  if (!statement_section(kind).two_sided) {
    return {{0, kLeftCaptionsKey, kCaptionSeparator},
            {1, kLeftLineNumbersKey, kCaptionSeparator},
            {kLeftFormulaColumn, kLeftFormulasKey, kFormulaSeparator}};
  }
  // A formula uses kCaptionSeparator between its own terms, so the formula columns need a
  // different separator between rows. Changing the order here changes what the indexes of
  // stored_template_keys mean.
  return {{0, kLeftCaptionsKey, kCaptionSeparator},
          {4, kRightCaptionsKey, kCaptionSeparator},
          {1, kLeftLineNumbersKey, kCaptionSeparator},
          {5, kRightLineNumbersKey, kCaptionSeparator},
          {kLeftFormulaColumn, kLeftFormulasKey, kFormulaSeparator},
          {kRightFormulaColumn, kRightFormulasKey, kFormulaSeparator}};
}

// No value can hold a line break: it stands for a missing key.
const QString kMissingKey = QStringLiteral("\n");

// The row an in-table term names and how many characters after its sign spell
// it (at most two digits, as the sums read them); 0 characters for a term that
// names no row by digits.
int named_row(const QString& term, int* digits) {
  *digits = 0;
  int row = 0;
  // isDigit also accepts digits of other scripts, such as full-width ones; the bound of 128 keeps
  // to 0 to 9. Position 0 is the sign, so "+05" gives row 5 with two characters, and "+123" gives
  // row 12, leaving the 3 unread.
  while (*digits < 2 && 1 + *digits < term.size() && term.at(1 + *digits).isDigit() &&
         term.at(1 + *digits).unicode() < 128) {
    row = row * 10 + term.at(1 + *digits).digitValue();
    ++*digits;
  }
  return row;
}

// The formula columns of a statement's rows with the side each names rows of.
QList<QPair<int, QString>> formula_columns(StatementKind kind) {
  if (!statement_section(kind).two_sided) return {{kLeftFormulaColumn, QString()}};
  return {{kLeftFormulaColumn, QStringLiteral("左栏")}, {kRightFormulaColumn, QStringLiteral("右栏")}};
}

// `formula` with every in-table term naming a row from `first` on moved by `by`;
// nullopt when one would leave rows 1 to 99.
std::optional<QString> shifted_formula(const QString& formula, int first, int by) {
  // Anything without the in-table sign, an empty cell included, comes back as it is.
  if (!formula.startsWith(kInTableFormula)) return formula;
  QStringList terms = formula.mid(1).split(kCaptionSeparator);
  for (QString& term : terms) {
    int digits = 0;
    const int row = named_row(term, &digits);
    if (digits == 0 || row < first) continue;
    const int moved = row + by;
    if (moved < 1 || moved > 99) return std::nullopt;
    // The old digits are replaced by exactly two: with `first` 10 and `by` 1, "+12" becomes "+13"
    // and "+05" stays; with `by` -1, "+10" becomes "+09". A one-digit "+9" moved up grows to
    // "+10", which is why the old width is passed.
    term.replace(1, digits, QStringLiteral("%1").arg(moved, 2, 10, QLatin1Char('0')));
  }
  return kInTableFormula + terms.join(kCaptionSeparator);
}

// Works on a copy and hands it back once every formula has been moved, so a refusal leaves `rows`
// as it was. An empty result means success.
QString shift_formulas(StatementKind kind, QList<QStringList>* rows, int first, int by) {
  QList<QStringList> shifted = *rows;
  for (int k = 1; k <= shifted.size(); ++k) {
    for (const auto& [column, side] : formula_columns(kind)) {
      if (column >= shifted[k - 1].size()) continue;
      const std::optional<QString> formula = shifted_formula(shifted[k - 1][column], first, by);
      if (!formula) {
        // The wording speaks of inserting because a deletion cannot get here: it moves rows after
        // the deleted one down by one, which keeps them within 1 to 98.
        return side + QStringLiteral("第%1行的表内合计公式所引用的行将超过第99行，不能插入").arg(k);
      }
      shifted[k - 1][column] = *formula;
    }
  }
  *rows = shifted;
  return QString();
}

}  // namespace

// Renumbers formulas but adds no row to the list. Inserting at 5 turns "+05" into "+06" and leaves
// "+04".
QString follow_inserted_row(StatementKind kind, QList<QStringList>* rows, int at) {
  return shift_formulas(kind, rows, at, 1);
}

// Call this while the deleted row is still in the list: `row` counts from 1 and is skipped by
// position, and nothing is removed here. Deleting row 5 is refused if another row's formula names
// 05; otherwise "+06" becomes "+05".
QString follow_deleted_row(StatementKind kind, QList<QStringList>* rows, int row) {
  QStringList naming;
  for (int k = 1; k <= rows->size(); ++k) {
    // The row's own formula goes away with it, so a reference from there does not block the
    // deletion.
    if (k == row) continue;
    for (const auto& [column, side] : formula_columns(kind)) {
      const QString formula = rows->at(k - 1).value(column);
      if (!formula.startsWith(kInTableFormula)) continue;
      for (const QString& term : formula.mid(1).split(kCaptionSeparator)) {
        int digits = 0;
        if (named_row(term, &digits) == row && digits > 0) {
          naming << side + QStringLiteral("第%1行").arg(k);
          // A formula that names the row twice is listed once; the other side's formula of the
          // same row is still looked at.
          break;
        }
      }
    }
  }
  if (!naming.isEmpty()) {
    return QStringLiteral("第%1行被%2的表内合计公式引用，不能删除。请先修改引用它的公式")
        .arg(row)
        .arg(naming.join(QStringLiteral("、")));
  }
  return shift_formulas(kind, rows, row + 1, -1);
}

// The grids are static, so the returned reference stays valid. The number of captions also sets
// the number of cells per loaded row, so it must cover the column indexes load_report_items fills.
const ReportItemGrid& report_item_grid(StatementKind kind) {
  static const ReportItemGrid balance = {{QStringLiteral("资产类项目"), QStringLiteral("行次"),
                                          QStringLiteral("参与计算的科目"), QString(), QStringLiteral("负债权益类项目"),
                                          QStringLiteral("行次"), QStringLiteral("参与计算的科目")},
                                         {19, 6, 23, 1, 19, 6, 23}};
  static const ReportItemGrid income = {
      {QStringLiteral("利润表项目"), QStringLiteral("行次"), QStringLiteral("参与计算的科目")}, {40, 4, 50}};
  static const ReportItemGrid distribution = {
      {QStringLiteral("利润分配表项目"), QStringLiteral("行次"), QStringLiteral("参与计算的科目")}, {40, 4, 50}};
  static const ReportItemGrid cash_flow = {{QStringLiteral("项    目"), QStringLiteral("行次"),
                                            QStringLiteral("参与计算的科目"), QString(), QStringLiteral("项    目"),
                                            QStringLiteral("行次"), QStringLiteral("参与计算的科目")},
                                           {22, 6, 19, 1, 22, 6, 19}};
  switch (kind) {
    case StatementKind::kBalanceSheet:
      return balance;
    case StatementKind::kIncome:
      return income;
    case StatementKind::kDistribution:
      return distribution;
    case StatementKind::kCashFlow:
      return cash_flow;
  }
  // Reached for a kind without a case above, which gets the balance sheet's grid.
  return balance;
}

bool is_formula_column(StatementKind kind, int column) {
  return column == kLeftFormulaColumn || (statement_section(kind).two_sided && column == kRightFormulaColumn);
}

QList<QStringList> load_report_items(const QString& file, StatementKind kind) {
  const StatementTemplate t = read_statement_template(file, kind);
  const int columns = static_cast<int>(report_item_grid(kind).captions.size());
  QList<QStringList> rows;
  for (int k = 1; k <= t.row_count; ++k) {
    // The row is sized up front because the assignments below go by index; a two-sided row's
    // column 3 is never filled and stays empty.
    QStringList row(columns);
    row[0] = template_cell(t.left.captions, k);
    row[1] = template_cell(t.left.line_numbers, k);
    row[kLeftFormulaColumn] = template_cell(t.left.formulas, k);
    // A one-sided grid has three captions, so writing cells 4 and 5 there would run past the end
    // of the row.
    if (columns > kRightFormulaColumn) {
      row[4] = template_cell(t.right.captions, k);
      row[5] = template_cell(t.right.line_numbers, k);
      row[kRightFormulaColumn] = template_cell(t.right.formulas, k);
    }
    rows << row;
  }
  return rows;
}

QList<int> unprinted_columns(const QString& file, StatementKind kind) {
  const StatementSection& s = statement_section(kind);
  const QStringList flags = core::split_print_fields(platform::settings::ini_read(
      file, s.template_print_section, core::kPrintKeyFields, s.template_print_fields));
  QList<int> hidden;
  const int columns = static_cast<int>(report_item_grid(kind).captions.size());
  // Flags beyond the last column are ignored, and a column without a flag counts as printed. Flags
  // 1, 0, 1 hide column 1, counted from 0.
  for (int i = 0; i < flags.size() && i < columns; ++i) {
    if (flags[i] == QStringLiteral("0")) hidden << i;
  }
  return hidden;
}

// An empty result means the text can be stored. `row` counts from 1 and is used just for the
// message, while `column` counts from 0.
QString item_cell_refusal(StatementKind kind, int row, int column, const QString& text) {
  const QString caption = report_item_grid(kind).captions.value(column);
  // Pasted text may bring one: a key of the file is one line.
  if (platform::settings::has_line_break(text))
    return QStringLiteral("第%1行“%2”不能含有换行").arg(row).arg(caption);
  const bool formula = is_formula_column(kind, column);
  // A separator inside a cell would split it into two items when read and push the column's later
  // rows down by one. A formula may hold kCaptionSeparator, since that parts its terms.
  const bool refused = formula ? text.contains(kFormulaSeparator)
                               : text.contains(kCaptionSeparator) || text.contains(kFormulaSeparator);
  if (!refused) return QString();
  return QStringLiteral("第%1行“%2”不能含有%3").arg(row).arg(caption, formula ? QStringLiteral("“。”")
                                                                             : QStringLiteral("“，”或“。”"));
}

QString plain_typed_formula(const QString& typed) {
  QString text = platform::text::trim_blanks(typed);
  if (text.startsWith(u'＄')) text[0] = kSubjectFormula.front();
  if (text.startsWith(u'％')) text[0] = kInTableFormula.front();
  // Text without either sign is not a formula of these kinds and returns exactly as typed, outer
  // blanks included.
  if (!text.startsWith(kSubjectFormula) && !text.startsWith(kInTableFormula)) return typed;
  QStringList terms = text.mid(1).split(kCaptionSeparator);
  // named_row expects the sign at position 0 and digits from position 1; with a blank in front, "
  // +05" would name no row and be missed when rows move.
  for (QString& term : terms) term = platform::text::trim_blanks(term);
  return text.left(1) + terms.join(kCaptionSeparator);
}

QList<QStringList> rows_with_plain_typed_formulas(StatementKind kind, const QList<QStringList>& rows,
                                                  const QList<QStringList>& shown) {
  QList<QStringList> plain = rows;
  for (int r = 0; r < plain.size(); ++r) {
    QStringList& row = plain[r];
    for (int c = 0; c < row.size(); ++c) {
      // Only the row's own text shown passes as stored: the same odd text shown on
      // another row says nothing of what was typed here.
      if (is_formula_column(kind, c) && shown.value(r).value(c) != row[c]) row[c] = plain_typed_formula(row[c]);
    }
  }
  return plain;
}

QStringList stored_template_keys(const QString& file, StatementKind kind) {
  const QString section = statement_section(kind).section;
  QStringList values;
  for (const StoredColumn& c : stored_columns(kind))
    values << platform::settings::ini_read(file, section, c.key, kMissingKey);
  return values;
}

// These are positions in the list from stored_template_keys, not grid columns: 2 for a one-sided
// statement, 4 and 5 for a two-sided one.
QList<int> stored_formula_key_indexes(StatementKind kind) {
  QList<int> indexes;
  const QList<StoredColumn> columns = stored_columns(kind);
  for (int i = 0; i < columns.size(); ++i) {
    if (is_formula_column(kind, columns[i].column)) indexes << i;
  }
  return indexes;
}

QString template_changed_message(StatementKind kind) {
  return statement_section(kind).template_title +
         QStringLiteral("在本窗口读入后已被另外保存，本次未保存。请关闭本窗口，重新打开后再修改");
}

QString gone_subject_terms_message(const QStringList& rows) {
  if (rows.isEmpty()) return QString();
  return QStringLiteral("以下公式项目的科目不在科目表中（可能已被删除），本次未保存：\n") + rows.join(QLatin1Char('\n'));
}

namespace {

// The rows of the formula column `column` whose subject terms the chart lacks and
// the statement's stored formulas (`stored_terms`) do not name either.
QStringList gone_term_rows(StatementKind kind, const QList<QStringList>& rows, int column, const SubjectChart& chart,
                           const QSet<QString>& stored_terms) {
  const bool two_sided = statement_section(kind).two_sided;
  const QString side = !two_sided                      ? QString()
                       : column == kLeftFormulaColumn ? QStringLiteral("左栏")
                                                       : QStringLiteral("右栏");
  QStringList found;
  for (int r = 0; r < rows.size(); ++r) {
    QStringList gone;
    for (const QString& term : unknown_subject_terms(rows[r].value(column), chart)) {
      // A term already in the file does not block saving, so a template naming a subject deleted
      // since can still be edited elsewhere; a missing subject newly brought in is reported.
      if (!stored_terms.contains(term)) gone << term;
    }
    if (!gone.isEmpty()) found << side + QStringLiteral("第%1行：").arg(r + 1) + gone.join(kCaptionSeparator);
  }
  return found;
}

// Every subject term, as written, of the statement's formulas in the file now.
QSet<QString> stored_subject_terms(const QString& file, StatementKind kind) {
  const QStringList keys = stored_template_keys(file, kind);
  // An empty chart knows no subject: every term is then "unknown" and so listed.
  const SubjectChart none;
  QSet<QString> terms;
  for (int i : stored_formula_key_indexes(kind)) {
    for (const QString& formula : platform::text::split_text(keys.value(i), kFormulaSeparator)) {
      for (const QString& term : unknown_subject_terms(formula, none)) terms.insert(term);
    }
  }
  return terms;
}

}  // namespace

// The checks run from cell texts to the stored keys to the chart, and nothing is written until all
// have passed. A null `read_before` or `chart` skips its check. On success the returned values
// stand in stored_columns order, so they can serve as `read_before` for the next save.
TemplateSave save_report_template(const QString& file, StatementKind kind, const QList<QStringList>& rows,
                                  const std::optional<QStringList>& read_before, const SubjectChart* chart) {
  QList<QPair<QString, QString>> entries;
  for (const StoredColumn& c : stored_columns(kind)) {
    QStringList items;
    for (int r = 0; r < rows.size(); ++r) {
      const QString text = rows[r].value(c.column);
      const QString refusal = item_cell_refusal(kind, r + 1, c.column, text);
      if (!refusal.isEmpty()) return {false, refusal, {}};
      // Each row gives one item even when its cell is empty, so item r of every key belongs to the
      // same row.
      items << (text.isEmpty() ? kEmptyItem : text);
    }
    // The file keeps no blanks at a value's ends: a reader would drop them. A first
    // caption the built-in list indents is read back with its indent.
    entries.append({c.key, items.join(c.separator).trimmed()});
  }
  // The file is read again here so that a save made since the window loaded it is refused, not
  // overwritten.
  if (read_before && stored_template_keys(file, kind) != *read_before)
    return {false, template_changed_message(kind), {}};
  if (chart) {
    const QSet<QString> stored_terms = stored_subject_terms(file, kind);
    // Both sides' formulas are gathered before refusing, so one message names all the rows
    // concerned.
    QStringList gone;
    for (const StoredColumn& c : stored_columns(kind)) {
      if (is_formula_column(kind, c.column)) gone << gone_term_rows(kind, rows, c.column, *chart, stored_terms);
    }
    if (!gone.isEmpty()) return {false, gone_subject_terms_message(gone), {}};
  }
  const QString section = statement_section(kind).section;
  if (!platform::settings::ini_write_entries(file, section, entries))
    return {false, kReportItemsSaveFailedMessage + QStringLiteral("：") + platform::settings::ini_last_error(), {}};
  QStringList stored;
  for (const auto& [key, value] : entries) {
    stored << platform::settings::ini_read(file, section, key, kMissingKey);
    // The comparison is with the trimmed value from above; untrimmed, blanks at the ends would
    // look like a failed save. A refusal at this point comes after the write, so the file may
    // already hold the new entries.
    if (stored.last() != value)
      return {false,
              kReportItemsSaveFailedMessage + QStringLiteral("：") + key + QStringLiteral("读回的内容与保存的不同"),
              {}};
  }
  return {true, kSaveDoneMessage, stored};
}

}  // namespace accounting
