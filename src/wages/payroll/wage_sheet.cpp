/*
 * Computes on one month's wage sheet held as a grid of texts, with no table or window access of
 * its own. A sheet comes from build_sheet_layout or, for a grid on screen, from sheet_from_texts;
 * the two item counts then decide what each column means. restructure_sheet carries amounts into a
 * new shape and totals them, while merge_sheet_edits settles typed amounts against the stored
 * month and leaves totalling to the caller. Both match rows through member_row_keys, so their
 * rules for namesakes must stay the same.
 */
#include "wages/payroll/wage_sheet.h"

#include <QHash>
#include <QVariant>
#include <algorithm>
#include <cmath>

#include "platform/db/record_edits.h"
#include "platform/text/gbk.h"
#include "platform/text/number_entry.h"
#include "platform/text/numbers.h"

namespace wages {

// A row or column outside the grid reads as an empty text, so callers may probe short rows without
// checking.
QString WageSheet::text(int row, int column) const {
  if (row < 0 || row >= cells.size()) return {};
  return cells[row].value(column);
}

// A short row is padded with empty texts up to the column; a row outside the grid is ignored,
// since rows are never added here.
void WageSheet::set_text(int row, int column, const QString& text) {
  if (row < 0 || row >= cells.size() || column < 0) return;
  QStringList& line = cells[row];
  while (line.size() <= column) line.append(QString());
  line[column] = text;
}

QString WageSheet::caption(int column) const {
  const QString item = text(1, column);
  return item.isEmpty() ? text(0, column) : item;
}

// With 2 pay items and 1 deduction there are 5 columns: names in 0, pay in 1 and 2, the deduction
// in 3, the net in 4. The group captions stand over the first column of their group only, the rest
// of row 0 staying empty.
WageSheet build_sheet_layout(const QList<WageItem>& items, const QStringList& members) {
  WageSheet sheet;
  QStringList pay;
  QStringList deductions;
  for (const WageItem& item : items) (item.pay ? pay : deductions).append(item.name);
  sheet.pay = pay.size();
  sheet.deductions = deductions.size();
  const int columns = sheet.columns();
  QStringList header(columns);
  header[0] = kNameCaption;
  if (sheet.pay > 0) header[1] = kPayCaption;
  if (sheet.deductions > 0) header[sheet.pay + 1] = kDeductionCaption;
  header[columns - 1] = kNetCaption;
  QStringList names(columns);
  for (int i = 0; i < pay.size(); ++i) names[1 + i] = pay[i];
  for (int i = 0; i < deductions.size(); ++i) names[1 + sheet.pay + i] = deductions[i];
  sheet.cells = {header, names};
  for (const QString& member : members) {
    QStringList row(columns);
    row[0] = member;
    sheet.cells.append(row);
  }
  QStringList total(columns);
  total[0] = kTotalCaption;
  sheet.cells.append(total);
  return sheet;
}

// Corners are top, left, bottom, right. For 3 pay items and 1 deduction the last column is 5,
// giving {0,0,1,0}, {0,1,0,3} and {0,5,1,5}; a group of one column needs no merge.
QList<SheetMerge> sheet_merges(int pay, int deductions) {
  const int last = pay + deductions + 1;
  QList<SheetMerge> merges = {{0, 0, 1, 0}};
  if (pay > 1) merges.append({0, 1, 0, pay});
  if (deductions > 1) merges.append({0, pay + 1, 0, pay + deductions});
  merges.append({0, last, 1, last});
  return merges;
}

QList<int> sheet_column_widths(const WageSheet& sheet, int grid_width) {
  const double usable = grid_width * 94.0 / 100.0;
  const int columns = sheet.columns();
  QList<int> weights;
  for (int c = 0; c < columns; ++c) {
    const QString item = sheet.text(1, c);
    if (!item.isEmpty()) {
      weights.append(platform::text::gbk_length(item));
    } else if (c == 0 || c == columns - 1) {
      weights.append(platform::text::gbk_length(sheet.text(0, c)));
    } else {
      // An item column without a name still gets room, as if its caption were four bytes long.
      weights.append(4);
    }
  }
  double sum = 0;
  for (int w : weights) sum += w;
  QList<int> widths;
  for (int c = 0; c < columns; ++c) {
    if (sum <= 0) {
      widths.append(0);
      continue;
    }
    const bool has_item = !sheet.text(1, c).isEmpty();
    if (!has_item && c == columns - 1) {
      // The net column is widened by two bytes that `sum` does not count. With weights 6, 4, 4, 8
      // and a grid of 1000, usable is 940 and sum 22: the name column gets 256, the net column 10
      // / 22 * 940 = 427.
      widths.append(static_cast<int>((weights[c] + 2) / sum * usable));
    } else if (!has_item && c == 0) {
      widths.append(static_cast<int>(weights[c] / sum * usable));
    } else {
      // Rounding to a tenth before cutting lifts a width such as 170.96 to 171, while 170.91 stays
      // 170.
      widths.append(static_cast<int>(platform::text::round_to(weights[c] / sum * usable, 1)));
    }
  }
  return widths;
}

double sheet_amount(const QString& cell) {
  return platform::text::to_number(platform::text::plain_number_text(cell));
}

QString amount_sum_text(double sum, const QStringList& terms) {
  int decimals = 0;
  for (const QString& term : terms) {
    // The amount as the sheet reads it, in its plain form ("1e-3" is 0.001).
    const QString plain = platform::text::to_text(sheet_amount(term));
    const qsizetype point = plain.indexOf(u'.');
    if (point >= 0) decimals = std::max(decimals, static_cast<int>(plain.size() - point - 1));
  }
  // Binary sums carry tiny errors; rounding to the longest decimals among the terms removes them
  // without losing a digit that a term shows.
  return platform::text::to_text(platform::text::round_to(sum, decimals));
}

void rename_sheet_members(WageSheet& sheet, const QHash<QString, QString>& renames) {
  for (int r = kSheetHeaderRows; r < sheet.total_row(); ++r) {
    // Each row is looked up once by the name it had on entry, so a swap (A to B and B to A) works.
    // Namesakes are all renamed alike.
    const auto to = renames.find(sheet.text(r, 0));
    if (to != renames.end()) sheet.set_text(r, 0, *to);
  }
}

void total_sheet(WageSheet& sheet) {
  const int net = sheet.net_column();
  const int total = sheet.total_row();
  // Fewer than three rows means no total row under the header, and writing totals would overwrite
  // header texts.
  if (total < kSheetHeaderRows) return;
  for (int r = kSheetHeaderRows; r < total; ++r) {
    double value = 0;
    QStringList terms;
    for (int c = 1; c <= sheet.pay; ++c) value += sheet_amount(terms.emplace_back(sheet.text(r, c)));
    for (int c = sheet.pay + 1; c <= sheet.pay + sheet.deductions; ++c)
      value -= sheet_amount(terms.emplace_back(sheet.text(r, c)));
    sheet.set_text(r, net, amount_sum_text(value, terms));
  }
  // Runs after the member rows because it includes the net column, whose sum needs their fresh
  // nets.
  for (int c = 1; c <= net; ++c) {
    double value = 0;
    QStringList terms;
    for (int r = kSheetHeaderRows; r < total; ++r) value += sheet_amount(terms.emplace_back(sheet.text(r, c)));
    sheet.set_text(total, c, amount_sum_text(value, terms));
  }
}

namespace {

// Each member row's key, in row order: its name, and for the second and later
// rows of one name (two staff of one name) the name and its place among them, so
// that each row meets its own namesake in another sheet and never the first one.
QStringList member_row_keys(const WageSheet& sheet) {
  QStringList keys;
  QHash<QString, int> seen;
  for (int r = kSheetHeaderRows; r < sheet.total_row(); ++r) {
    const QString name = sheet.text(r, 0);
    const int place = ++seen[name];
    // The control character keeps a second "A" (A, U+001F, 2) apart from a member actually named
    // "A2".
    keys << (place == 1 ? name : name + QChar(0x1f) + QString::number(place));
  }
  return keys;
}

}  // namespace

WageSheet restructure_sheet(const WageSheet& old_sheet, const WageSheet& layout) {
  // Starting from the layout makes its members, items and order decide; a member or item found
  // only in the old sheet is dropped.
  WageSheet sheet = layout;
  const QStringList old_keys = member_row_keys(old_sheet);
  const QStringList keys = member_row_keys(sheet);
  for (int r = kSheetHeaderRows; r < sheet.total_row(); ++r) {
    // Keys count from the first member row, so key 0 is sheet row 2; the header rows are taken off
    // here and added back in `found`.
    const qsizetype at = old_keys.indexOf(keys[r - kSheetHeaderRows]);
    if (at < 0) continue;
    const int found = static_cast<int>(at) + kSheetHeaderRows;
    for (int c = 1; c < sheet.net_column(); ++c) {
      const QString caption = sheet.caption(c).trimmed();
      for (int oc = 1; oc < old_sheet.net_column(); ++oc) {
        // Only the caption is compared, so an item moved from pay to deductions keeps its amount
        // and changes its sign in the net.
        if (old_sheet.caption(oc).trimmed() == caption) {
          sheet.set_text(r, c, old_sheet.text(found, oc));
          break;
        }
      }
    }
  }
  total_sheet(sheet);
  return sheet;
}

namespace {

// Each member row's item amounts by trimmed caption (the first column of a
// caption, as restructure_sheet matches them), by member_row_keys.
QHash<QString, QHash<QString, QVariant>> member_amounts(const WageSheet& sheet) {
  QHash<QString, QHash<QString, QVariant>> out;
  const QStringList keys = member_row_keys(sheet);
  for (int r = kSheetHeaderRows; r < sheet.total_row(); ++r) {
    QHash<QString, QVariant> amounts;
    for (int c = 1; c < sheet.net_column(); ++c) {
      const QString caption = sheet.caption(c).trimmed();
      // The first column of a repeated caption wins; a later one must not replace it.
      if (!amounts.contains(caption)) amounts.insert(caption, sheet.text(r, c));
    }
    out.insert(keys[r - kSheetHeaderRows], amounts);
  }
  return out;
}

}  // namespace

// A three-way merge: `shown` is the base, `typed` the user's side and `stored` the others' side.
// The edits are collected for every member first, then resolved row by row against the stored
// amounts.
std::optional<WageSheet> merge_sheet_edits(const WageSheet& shown, const WageSheet& typed, const WageSheet* stored) {
  const QHash<QString, QHash<QString, QVariant>> loaded = member_amounts(shown);
  const QHash<QString, QHash<QString, QVariant>> now =
      stored ? member_amounts(*stored) : QHash<QString, QHash<QString, QVariant>>();
  const QStringList keys = member_row_keys(typed);
  platform::db::RecordEdits edits;
  for (int r = kSheetHeaderRows; r < typed.total_row(); ++r) {
    const QString& name = keys[r - kSheetHeaderRows];
    edits.load(name, loaded.value(name));
    for (int c = 1; c < typed.net_column(); ++c) {
      edits.edit(name, typed.caption(c).trimmed(), typed.text(r, c), platform::db::merge_typed_number, true);
    }
  }
  WageSheet out = typed;
  for (int r = kSheetHeaderRows; r < typed.total_row(); ++r) {
    const QString& name = keys[r - kSheetHeaderRows];
    const QHash<QString, QVariant> stored_amounts = now.value(name);
    const auto changes = edits.merged(name, [&](const QString& caption) { return stored_amounts.value(caption); });
    // One clash abandons the whole merge, so the caller never receives a half-merged sheet.
    if (!changes) return std::nullopt;
    for (int c = 1; c < typed.net_column(); ++c) {
      const QString caption = typed.caption(c).trimmed();
      bool changed = false;
      for (const auto& [field, value] : *changes) {
        if (field != caption) continue;
        out.set_text(r, c, value.toString());
        changed = true;
      }
      // An amount the user left alone takes the stored value; where the stored month lacks the
      // member or item, the typed text stays from the copy.
      if (!changed && stored_amounts.contains(caption)) out.set_text(r, c, stored_amounts.value(caption).toString());
    }
  }
  return out;
}

WageSheet sheet_from_texts(const QVector<QStringList>& cells) {
  WageSheet sheet;
  sheet.cells = cells;
  const QStringList header = cells.value(0);
  // With five header texts and the deduction caption at 3, net is 4, pay 2 and deductions 1.
  // Without that caption the deductions start at the net column, so all items count as pay. The
  // floor of 1 keeps both counts from going negative on an empty grid.
  const int net = std::max(1, static_cast<int>(header.size()) - 1);
  int deductions_from = static_cast<int>(header.indexOf(kDeductionCaption));
  if (deductions_from < 1 || deductions_from > net) deductions_from = net;
  sheet.pay = deductions_from - 1;
  sheet.deductions = net - deductions_from;
  return sheet;
}

bool typed_whole_number(const QString& text, int low, int high, int* out) {
  const platform::text::WholeEntry entry =
      platform::text::read_whole(platform::text::plain_number_text(text), QString(), low, high, false);
  // `*out` is written only on success, so the caller's value survives a refused text.
  if (!entry.number) return false;
  *out = static_cast<int>(*entry.number);
  return true;
}

QString typed_whole_number_text(const QString& text, int low, int high) {
  int number = 0;
  return typed_whole_number(text, low, high, &number) ? QString::number(number) : text;
}

}  // namespace wages
