#include "accounting/books/voucher_editor.h"

#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <tuple>

#include "accounting/books/subject_files.h"
#include "core/shared/detail_subjects.h"
#include "core/shared/logged_in_operator.h"
#include "core/shared/money_total.h"
#include "core/shared/voucher_line.h"
#include "platform/db/atomic_change.h"
#include "platform/db/condition.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/files/files.h"
#include "platform/text/gbk_text.h"
#include "platform/text/money_entry.h"
#include "platform/text/number_entry.h"
#include "platform/text/numbers.h"

namespace accounting {

using core::money_total_text;
using platform::db::eq;
using platform::db::Table;
using platform::text::to_number;
using platform::text::to_text;

namespace {

const QString kDetailField = QStringLiteral("明细科目");
const QString kDirectionField = QStringLiteral("方向");
const QString kCodeField = QStringLiteral("快捷方式");

void add_error(VoucherMessages* messages, const QString& text) {
  if (messages && !text.isEmpty()) messages->append({text, VoucherMessage::Style::kError, false});
}

QList<DetailSubject> read_details(const QString& path, const QString& password) {
  QList<DetailSubject> details;
  for (const SubjectRecord& r : read_subject_records(path, password)) details.append({r.subject, r.detail, r.direction});
  return details;
}

bool lists_subject(const QList<DetailSubject>& details, const QString& subject) {
  return std::any_of(details.begin(), details.end(), [&](const DetailSubject& d) { return d.subject == subject; });
}

void read_first_level_list(VoucherEditorState& s) {
  s.first_level.clear();
  for (const SubjectRecord& r : read_subject_records(s.files.first_level_subjects(), s.files.password))
    s.first_level.append({r.subject, r.direction, r.shortcut});
}

void refresh_detail_lists(VoucherEditorState& s) {
  s.three_column = read_details(s.files.three_column_details(), s.files.password);
  s.multi_column = read_details(s.files.multi_column_details(), s.files.password);
}

void hide_list(VoucherEditorState& s) {
  s.list.visible = false;
}

// Removes the allocation work records of 行次 `line_no` from every work table: a
// line whose subject changed, or that is gone, has no allocation left.
bool drop_allocation_records(const VoucherEditorState& s, int line_no, QString* error) {
  for (const QString& path : allocation_work_tables(s.files)) {
    Table t;
    if (!t.open(path, s.files.password) || !t.remove(eq(kFieldLineNo, line_no)) || !t.commit()) {
      if (error) *error = t.error();
      return false;
    }
  }
  return true;
}

// The year copy of the accounting year from pz, made again only when pz moved
// since it was last made (or none was made yet).
bool refresh_year_copy(VoucherEditorState& s, int year, QString* error) {
  if (!s.year_copy_source.empty() && s.year_copy_source.unchanged()) return true;
  // Taken before the copy: a voucher posted while it is made moves the count.
  s.year_copy_source = platform::db::LoadedCounts({s.files.voucher_table()});
  if (make_year_copy(s.files, year, error)) return true;
  s.year_copy_source.clear();
  return false;
}

}  // namespace

LineKind VoucherEntryLine::kind() const {
  const QString& k = cells[kColKind];
  if (k == kKindHeader) return LineKind::kHeader;
  if (k == kKindMultiColumn) return LineKind::kMultiColumn;
  return LineKind::kPlain;
}

QString VoucherEntryLine::set_amount(int column, const QString& text) {
  std::optional<double>& amount = column == kColDebit ? debit : credit;
  const platform::text::MoneyEntry entry =
      platform::text::read_money(text, column == kColDebit ? kDebitCaption : kCreditCaption);
  amount = entry.amount;
  if (!entry.amount) {
    cells[static_cast<size_t>(column)] = text;
    return entry.refusal;
  }
  cells[static_cast<size_t>(column)] = text.trimmed().isEmpty() ? QString() : to_text(*entry.amount);
  return QString();
}

double VoucherEntryLine::amount(int column) const {
  return (column == kColDebit ? debit : credit).value_or(0);
}

VoucherMessages enter_voucher_cell(VoucherEditorState& s, int line, int column, const QString& text) {
  VoucherMessages messages;
  if (line < 0 || line >= static_cast<int>(s.lines.size()) || column < 0 || column >= kVoucherFields)
    return messages;
  VoucherEntryLine& l = s.lines[static_cast<size_t>(line)];
  if (text != l[column]) s.typed = true;
  if (column != kColDebit && column != kColCredit) {
    l[column] = text;
    return messages;
  }
  // An editor closed over the text it opened with holds nothing typed: an amount
  // loaded in an older form (three decimals) passes as stored, and one refused
  // when typed stays refused by the save without being told twice.
  if (text == l[column]) return messages;
  const QString refusal = l.set_amount(column, text);
  if (!refusal.isEmpty())
    messages.append({QStringLiteral("第%1行的%2").arg(line + 1).arg(refusal), VoucherMessage::Style::kPlain, true});
  return messages;
}

int kind_colour(LineKind kind) {
  switch (kind) {
    case LineKind::kHeader:
      return kColourBlue;
    case LineKind::kMultiColumn:
      return kColourViolet;
    case LineKind::kPlain:
      break;
  }
  return kColourBlack;
}

void read_subject_lists(VoucherEditorState& s) {
  const QStringList tables = {s.files.first_level_subjects(), s.files.three_column_details(),
                               s.files.multi_column_details()};
  s.subjects_loaded = platform::db::LoadedCounts(tables);
  // A save relies on the subjects and details of its own lines only.
  core::rely_on_subject_rows(&s.subjects_loaded, tables, s.files.password);
  read_first_level_list(s);
  refresh_detail_lists(s);
}

void refresh_subject_lists(VoucherEditorState& s) {
  if (s.subjects_loaded.empty() || !s.subjects_loaded.unchanged()) read_subject_lists(s);
}

VoucherMessages open_voucher_editor(VoucherEditorState& s, const VoucherFiles& files, const QString& operator_name,
                                    const QDate& today) {
  VoucherMessages messages;
  s = VoucherEditorState{};
  s.files = files;
  s.operator_name = operator_name;
  s.header.maker = operator_name;
  s.header.year = QString::number(today.year());
  s.header.month = QString::number(today.month());
  s.header.day = QString::number(today.day());
  for (const QString& folder : {files.work_folder, files.allocation_folder}) {
    if (!platform::files::is_folder(folder) && !platform::files::make_folder(folder))
      add_error(&messages, platform::files::last_error());
  }
  QString error;
  s.vouchers_loaded = platform::db::LoadedCounts({files.voucher_table()});
  if (!ensure_voucher_index(files, &error) || !refresh_year_copy(s, today.year(), &error)) add_error(&messages, error);
  read_subject_lists(s);
  s.accounting_year = s.header.year;
  select_month(s, today.month(), &messages);
  load_voucher(s, -1, &messages);
  s.buttons.insert = false;
  s.stored = true;
  return messages;
}

MonthChoice select_month(VoucherEditorState& s, int month, VoucherMessages* messages) {
  if (s.header.year != s.accounting_year) return MonthChoice::kYearQuestion;
  s.lines.clear();
  s.typed = false;
  s.follow_box_visible = false;
  hide_list(s);
  s.month = month;
  s.header.month = QString::number(month);
  s.numbers.clear();
  s.number_index = -1;
  QString error;
  if (!refresh_year_copy(s, core::voucher_whole(s.accounting_year).value_or(0), &error) ||
      !make_month_copy(s.files, month, &error)) {
    add_error(messages, error);
    return MonthChoice::kLoaded;
  }
  s.numbers = month_voucher_numbers(s.files, &error);
  if (!error.isEmpty()) add_error(messages, error);
  return MonthChoice::kLoaded;
}

QString year_switch_question(const VoucherEditorState& s) {
  return QStringLiteral("是否改变当前会计年度为") + s.header.year;
}

void switch_year(VoucherEditorState& s, bool yes, VoucherMessages* messages) {
  if (!yes) {
    s.header.year = s.accounting_year;
    return;
  }
  QString error;
  s.vouchers_loaded = platform::db::LoadedCounts({s.files.voucher_table()});
  s.year_copy_source.clear();
  if (!refresh_year_copy(s, core::voucher_whole(s.header.year).value_or(0), &error)) add_error(messages, error);
  s.numbers.clear();
  s.number_index = -1;
  s.month = 0;
  s.accounting_year = s.header.year;
}

void reset_after_year_spin(VoucherEditorState& s) {
  s.numbers.clear();
  s.number_index = -1;
  s.month = 0;
  s.header.number.clear();
}

void load_voucher(VoucherEditorState& s, int index, VoucherMessages* messages) {
  s.follow_box_visible = false;
  hide_list(s);
  s.lines.clear();
  s.loaded_attachments.clear();
  s.typed = false;
  const bool listed = index >= 0 && index < s.numbers.size();
  s.number_index = listed ? index : -1;
  // A damaged number loads no voucher rather than another one (0 is the opening balances).
  const std::optional<int> number = listed ? core::voucher_whole(s.numbers[index]) : std::optional<int>(0);
  if (!number) return;
  QString error;
  const std::vector<VoucherCells> cells = load_voucher_lines(s.files, *number, &error);
  if (!error.isEmpty()) add_error(messages, error);
  if (cells.empty()) return;
  const VoucherCells& first = cells.front();
  s.header.year = first[kColYear];
  s.header.month = first[kColMonth];
  s.header.day = first[kColDay];
  s.header.number = first[kColNumber];
  s.header.attachments = first[kColAttachments];
  s.loaded_attachments = first[kColAttachments];
  s.header.chief = first[kColChief];
  s.header.cashier = first[kColCashier];
  s.header.reviewer = first[kColReviewer];
  s.header.maker = first[kColMaker];
  for (const VoucherCells& c : cells) {
    VoucherEntryLine l{c};
    // A stored amount passes as stored, whatever its form (three decimals from an
    // older program): only what the user types is held to the money rule. A text
    // that is no number at all (a damaged record) is refused by 修改 until it is
    // typed again.
    for (const int column : {kColDebit, kColCredit}) {
      if (l.set_amount(column, c[column]).isEmpty()) continue;
      const std::optional<double> stored = platform::text::parse_number(c[column]);
      if (stored && std::fabs(*stored) <= platform::text::kLargestMoney) (column == kColDebit ? l.debit : l.credit) = *stored;
    }
    s.lines.push_back(l);
  }
  // The lines' subjects are the tables' now: a later change there refuses the save.
  refresh_subject_lists(s);
  // An allocation made for the voucher shown before must never be saved with this one.
  if (!clear_allocation_folder(s.files, &error)) add_error(messages, error);
  const VoucherMessages balance = balance_check(s);
  if (messages) messages->append(balance);
  s.buttons.modify = true;
  s.buttons.save = false;
  s.buttons.remove = false;
  if (listed) s.header.number = s.numbers[index];
  s.stored = true;
  // A damaged 年, 月 or 号 is kept as 0: 修改 then refuses, as the box no longer
  // matches it, and never deletes by a wrapped number.
  s.loaded = VoucherKey{core::voucher_whole(first[kColYear]).value_or(0),
                        core::voucher_whole(first[kColMonth]).value_or(0),
                        core::voucher_whole(first[kColNumber]).value_or(0)};
  // 修改 relies on this voucher's stored lines as the window shows them (from the
  // month copy), not on the other vouchers saved into pz meanwhile.
  s.vouchers_loaded.rely_on_rows(s.files.voucher_table(), s.files.password,
                                 eq(kFieldYear, s.loaded->year) && eq(kFieldMonth, s.loaded->month) &&
                                     eq(kFieldNumber, s.loaded->number),
                                 {}, {}, s.files.month_copy());
}

int voucher_number_index(const VoucherEditorState& s, const QString& text) {
  // The number as the user meant it: blanks around it, full-width digits from an
  // input method or a leading 0 name the same voucher as the plain number.
  const QString key = platform::text::trim_blanks(text);
  if (key.isEmpty()) return -1;
  const QString plain = platform::text::plain_number(key, platform::text::ExponentForm::kKeptAsTyped);
  for (int i = 0; i < s.numbers.size(); ++i) {
    const QString& listed = s.numbers[i];
    if (listed == key || platform::text::plain_number(listed, platform::text::ExponentForm::kKeptAsTyped) == plain)
      return i;
  }
  return -1;
}

int find_voucher_number(VoucherEditorState& s, const QString& text, VoucherMessages* messages) {
  const int index = voucher_number_index(s, text);
  if (index < 0) return -1;
  load_voucher(s, index, messages);
  return index;
}

int proposed_voucher_number(const VoucherEditorState& s) {
  // The largest, not the last: a saved voucher's number is appended at the end of
  // the list even when it is lower than numbers listed before it.
  double largest = 0;
  for (const QString& n : s.numbers) largest = std::max(largest, to_number(n));
  return core::voucher_number_after(largest);
}

VoucherMessages new_voucher(VoucherEditorState& s, const QDate& today) {
  VoucherMessages messages;
  if (s.month == 0) {
    messages.append({QStringLiteral("请选择月份"), VoucherMessage::Style::kPlain, false});
    return messages;
  }
  s.header.chief.clear();
  s.header.cashier.clear();
  s.header.reviewer.clear();
  s.header.attachments.clear();
  s.loaded_attachments.clear();
  s.debit_total.clear();
  s.credit_total.clear();
  // Under the logged-in operator's name as it is now (he may have renamed himself).
  s.operator_name = core::operator_name_now(s.operator_name);
  s.header.maker = s.operator_name;
  int number = proposed_voucher_number(s);
  {
    // pz itself: another module may have posted into the month since its list was read.
    Table pz;
    if (pz.open(s.files.voucher_table(), s.files.password)) {
      const std::optional<int> year = core::voucher_whole(s.accounting_year);
      if (year) number = std::max(number, core::next_voucher_number(pz, *year, s.month));
    }
  }
  s.header.number = QString::number(number);
  s.lines.clear();
  s.typed = false;
  s.follow_box_visible = false;
  hide_list(s);
  s.buttons = {true, true, true, false};
  if (s.header.day.isEmpty()) s.header.day = QString::number(today.day());
  s.stored = false;
  s.loaded.reset();
  // The lines begin from the tables as they are now.
  refresh_subject_lists(s);
  QString error;
  if (!clear_allocation_folder(s.files, &error)) add_error(&messages, error);
  return messages;
}

int insert_voucher_line(VoucherEditorState& s) {
  if (!s.buttons.insert) return -1;
  s.lines.push_back({});
  s.typed = true;
  return static_cast<int>(s.lines.size()) - 1;
}

bool delete_voucher_line(VoucherEditorState& s, int line, VoucherMessages* messages) {
  if (!s.buttons.remove || line < 0 || line >= static_cast<int>(s.lines.size())) return false;
  // The lines below move up one place and take their place's 行次, so line
  // numbers stay one per line; each allocation work record moves with its line.
  struct Move {
    int from;
    int to;
  };
  QList<Move> moves;
  for (int j = line + 1; j < static_cast<int>(s.lines.size()); ++j) {
    // A line without a readable 行次 has no work record to move.
    const std::optional<int> from =
        s.lines[j][kColLineNo].isEmpty() ? std::nullopt : core::voucher_whole(s.lines[j][kColLineNo]);
    if (from && *from != j) moves.append({*from, j});
  }
  const QString deleted_no = s.lines[line][kColLineNo];
  const QStringList tables = allocation_work_tables(s.files);
  QString error;
  {
    // One change over the work tables when they fit in one; else table by table
    // (a work record left behind only asks for the allocation again).
    std::optional<platform::db::AtomicChange> change;
    if (tables.size() <= platform::db::AtomicChange::kMaxFiles) change.emplace(tables);
    bool ok = !change || change->ok();
    if (!ok) error = change->error();
    for (const QString& path : tables) {
      if (!ok) break;
      Table t;
      ok = t.open(path, s.files.password);
      if (ok && !deleted_no.isEmpty()) ok = t.remove(eq(kFieldLineNo, to_number(deleted_no)));
      for (const Move& m : moves) {
        if (ok) ok = t.replace(eq(kFieldLineNo, m.from), kFieldLineNo, m.to);
      }
      if (ok) ok = t.commit();
      if (!ok) error = t.error();
    }
    if (ok && change && !change->commit()) {
      ok = false;
      error = change->error();
    }
    if (!ok) {
      add_error(messages, error);
      return false;
    }
  }
  for (int j = line + 1; j < static_cast<int>(s.lines.size()); ++j) {
    if (!s.lines[j][kColLineNo].isEmpty()) s.lines[j][kColLineNo] = QString::number(j);
  }
  s.lines.erase(s.lines.begin() + line);
  s.typed = true;
  return true;
}

CellAction voucher_cell_action(VoucherEditorState& s, int line, int column) {
  if (line < 0 || line >= static_cast<int>(s.lines.size())) return CellAction::kNone;
  VoucherEntryLine& l = s.lines[line];
  switch (column) {
    case kColLedger:
      s.follow_box_visible = true;
      hide_list(s);
      l[kColKind].clear();
      l[kColDirection].clear();
      l[kColLedger].clear();
      l[kColDetail].clear();
      return CellAction::kFollowBox;
    case kColDetail:
      s.follow_box_visible = false;
      hide_list(s);
      l[kColDetail].clear();
      if (!fill_detail_list(s, line)) return CellAction::kNone;
      l[kColKind] = s.list.items.last() == kThreeColumnHint ? kKindHeader : kKindMultiColumn;
      return CellAction::kDetailList;
    case kColAllocation:
      return CellAction::kAllocation;
    default:
      return CellAction::kNone;
  }
}

bool line_above_complete(const VoucherEditorState& s, int line) {
  if (line <= 0) return true;
  const VoucherEntryLine& above = s.lines[line - 1];
  if (above.kind() == LineKind::kHeader && above[kColDetail].isEmpty()) return false;
  return !(above[kColLedger].isEmpty() && above[kColDetail].isEmpty());
}

bool follow_box_enter(VoucherEditorState& s, int line) {
  if (s.list.visible) {
    s.follow_box_visible = false;
    return true;
  }
  return open_first_level_list(s, line);
}

bool open_first_level_list(VoucherEditorState& s, int line) {
  if (!line_above_complete(s, line)) return false;
  s.follow_box_visible = false;
  fill_first_level_list(s);
  s.list.visible = true;
  return true;
}

void fill_first_level_list(VoucherEditorState& s) {
  s.list.purpose = SubjectList::Purpose::kFirstLevel;
  s.list.items.clear();
  s.list.directions.clear();
  for (const FirstLevelSubject& f : s.first_level) {
    s.list.items << f.name;
    s.list.directions << f.direction;
  }
}

void filter_first_level_list(VoucherEditorState& s, int line, const QString& text) {
  if (line > 0) {
    const VoucherEntryLine& above = s.lines[line - 1];
    if (above.kind() == LineKind::kHeader && above[kColDetail].isEmpty()) return;
  }
  // Blanks typed around the code (the input method's full-width one too) are no part
  // of it, and full-width letters and digits are the plain ones.
  if (platform::text::typed_key(text).isEmpty()) return;
  s.list.purpose = SubjectList::Purpose::kFirstLevel;
  s.list.items.clear();
  s.list.directions.clear();
  s.list.visible = true;
  for (const FirstLevelSubject& f : s.first_level) {
    if (!platform::text::key_begins(f.shortcut, text)) continue;
    s.list.items << f.name;
    s.list.directions << f.direction;
  }
}

std::optional<GridCell> follow_box_key(VoucherEditorState& s, int row, int key, int row_count) {
  std::optional<GridCell> to;
  switch (key) {
    case 38:  // Up
      if (row != 1) to = GridCell{row - 1, kColLedger};
      break;
    case 40:  // Down
      if (row != row_count - 1) to = GridCell{row + 1, kColLedger};
      break;
    case 37:  // Left
      to = GridCell{row, kColSummary};
      break;
    case 39:  // Right
      to = GridCell{row, kColDetail};
      break;
    default:
      return std::nullopt;
  }
  if (to) {
    s.follow_box_visible = false;
    hide_list(s);
  }
  return to;
}

QString line_first_level_subject(const VoucherEditorState& s, int line) {
  if (line < 0 || line >= static_cast<int>(s.lines.size())) return {};
  if (!s.lines[line][kColLedger].isEmpty()) return s.lines[line][kColLedger];
  for (int j = line - 1; j >= 0; --j) {
    const VoucherEntryLine& l = s.lines[j];
    if (!l[kColDetail].isEmpty()) continue;
    return l[kColLedger];  // empty: a line with neither subject ends the search
  }
  return {};
}

bool fill_detail_list(VoucherEditorState& s, int line) {
  const QString subject = line_first_level_subject(s, line);
  hide_list(s);
  if (subject.isEmpty()) return false;
  refresh_detail_lists(s);
  const bool three = lists_subject(s.three_column, subject);
  if (!three && !lists_subject(s.multi_column, subject)) return false;
  s.list.purpose = SubjectList::Purpose::kDetail;
  s.list.subject = subject;
  s.list.items.clear();
  s.list.directions.clear();
  for (const DetailSubject& d : three ? s.three_column : s.multi_column) {
    if (d.subject != subject) continue;
    s.list.items << d.detail;
    s.list.directions << d.direction;
  }
  s.list.items << QString() << QString() << QString() << QString() << (three ? kThreeColumnHint : kMultiColumnHint);
  s.list.visible = true;
  return true;
}

bool pick_subject(VoucherEditorState& s, int line, int column, int item, VoucherMessages* messages) {
  if (line < 0 || line >= static_cast<int>(s.lines.size())) return false;
  if (column != kColLedger && column != kColDetail) return false;
  // The empty entries and the hint that end a detail list are no subjects.
  if (item < 0 || item >= s.list.directions.size() || item >= s.list.items.size()) return false;
  const QString picked = s.list.items[item];
  const QString direction = s.list.directions[item];
  if (picked.isEmpty()) return false;
  VoucherEntryLine& l = s.lines[line];
  if (column == kColLedger) {
    refresh_detail_lists(s);
    const bool three = lists_subject(s.three_column, picked);
    const bool multi = !three && lists_subject(s.multi_column, picked);
    if (multi) {
      const QString refusal = subject_file_refusal(picked);
      if (!refusal.isEmpty()) {
        add_error(messages, refusal);
        return false;
      }
    }
    // 核算科目 keeps what the line was accounted under even after Enter emptied
    // its subject cell.
    const QString was = l[kColAccount];
    l[kColDetail].clear();
    l[kColLedger] = picked;
    l[kColLineNo] = QString::number(line + 1);
    l[kColDirection] = direction;
    l[kColAccount] = picked;
    l[kColSystemMade] = kFalseText;
    l[kColKind] = three ? kKindHeader : multi ? kKindMultiColumn : kKindPlain;
    s.follow_box_visible = false;
    // The detail lines below were chosen under the subject the line held before:
    // under another one they are details of nothing, so their subjects go (their
    // amounts stay) and are chosen again.
    if (was != picked) {
      for (int j = line + 1; j < static_cast<int>(s.lines.size()); ++j) {
        VoucherEntryLine& d = s.lines[j];
        if (!d[kColLedger].isEmpty() || d[kColDetail].isEmpty()) break;
        d[kColDetail].clear();
        d[kColAccount].clear();
        d[kColDirection].clear();
        d[kColKind] = kKindPlain;
      }
    }
  } else {
    l[kColDetail] = picked;
    l[kColLineNo] = QString::number(line + 1);
    const bool detail_line = l[kColLedger].isEmpty() && line > 0;
    if (detail_line) {
      VoucherEntryLine& above = s.lines[line - 1];
      // A multi-column line that gets details heads them: it is no longer allocated.
      if (above.kind() == LineKind::kMultiColumn) above[kColKind] = kKindHeader;
      l[kColDirection] = above[kColDirection];
      l[kColAccount] = above[kColAccount];
      l[kColSystemMade] = kTrueText;
    }
    l[kColKind] = kKindPlain;
  }
  hide_list(s);
  s.typed = true;
  // The line's allocation, if any, was made for what it held before.
  QString error;
  if (!drop_allocation_records(s, line + 1, &error)) add_error(messages, error);
  return true;
}

void voucher_cursor_moved(VoucherEditorState& s, int column) {
  if (column == kColAllocation) return;
  s.follow_box_visible = false;
  hide_list(s);
}

ReliedSubjectKeys relied_subject_keys(const VoucherEditorState& s) {
  ReliedSubjectKeys keys;
  for (const VoucherEntryLine& l : s.lines) {
    // Only a line with a 方向 is stored.
    if (l[kColDirection].isEmpty()) continue;
    const QString subject = l[kColAccount].isEmpty() ? l[kColLedger] : l[kColAccount];
    if (!keys.subjects.contains(subject)) keys.subjects << subject;
    if (!l[kColDetail].isEmpty()) {
      keys.details << core::subject_detail_key(subject, l[kColDetail]);
    } else if (l.kind() != LineKind::kHeader) {
      keys.details << subject;
    }
  }
  return keys;
}

namespace {

// The name the map gives a table of the books folder ("hsk\\pz.edb").
QString mapped_books_file(const QString& path) { return QStringLiteral("hsk\\") + QFileInfo(path).fileName(); }

// A record's texts of the fields a rename may carry, by name.
using NamedTexts = QHash<QString, QString>;

bool carry_named_texts(core::RecordKind kind, const core::RecordKey& before, const core::RecordKey& after,
                       const QString& file, NamedTexts* texts) {
  return core::carry_rename_into(kind, before, after, file, [texts](const QString& field) -> QString* {
    const auto found = texts->find(field);
    return found == texts->end() ? nullptr : &found.value();
  });
}

// What a save relies on in `path`, whose records hold the fields `fields`, follows
// the rename: `keys` as the lines rely on them before it.
bool follow_in(platform::db::LoadedCounts* loaded, const QString& path, const QStringList& fields,
               const QStringList& keys, core::RecordKind kind, const core::RecordKey& before,
               const core::RecordKey& after) {
  const QString file = mapped_books_file(path);
  const auto renamed_key = [&](const QString& key) {
    // A key is a subject, or a subject and its detail (core::subject_detail_key).
    const qsizetype cut = key.indexOf(QChar(0x1f));
    NamedTexts texts{{fields.value(0), cut < 0 ? key : key.left(cut)}};
    if (cut >= 0) texts.insert(fields.value(1), key.mid(cut + 1));
    if (!carry_named_texts(kind, before, after, file, &texts)) return key;
    return cut < 0 ? texts.value(fields.value(0))
                   : core::subject_detail_key(texts.value(fields.value(0)), texts.value(fields.value(1)));
  };
  const auto as_before = [&](const platform::db::Record& r, const QString& field) {
    if (!fields.contains(field)) return r.text(field);
    NamedTexts texts;
    for (const QString& f : fields) texts.insert(f, r.text(f));
    std::ignore = carry_named_texts(kind, after, before, file, &texts);
    return texts.value(field);
  };
  return loaded->follow_rename(path, keys, renamed_key, as_before);
}

}  // namespace

QList<int> follow_rename(VoucherEditorState& s, core::RecordKind kind, const core::RecordKey& before,
                         const core::RecordKey& after) {
  QList<int> changed;
  if (before.name == after.name) return changed;
  const QString subject_field = QString::fromUtf8(core::kVoucherFieldNames[kColLedger]);
  const QString account_field = QString::fromUtf8(core::kVoucherFieldNames[kColAccount]);
  const QString detail_field = QString::fromUtf8(core::kVoucherFieldNames[kColDetail]);
  // What a save relies on, judged by the names the lines held before the rename.
  const ReliedSubjectKeys keys = relied_subject_keys(s);
  const QStringList subject_fields = {subject_field, detail_field};
  std::ignore = follow_in(&s.subjects_loaded, s.files.first_level_subjects(), subject_fields, keys.subjects, kind,
                          before, after);
  std::ignore = follow_in(&s.subjects_loaded, s.files.multi_column_details(), subject_fields, keys.subjects, kind,
                          before, after);
  std::ignore = follow_in(&s.subjects_loaded, s.files.three_column_details(), subject_fields, keys.details, kind,
                          before, after);
  if (s.loaded) {
    std::ignore = follow_in(&s.vouchers_loaded, s.files.voucher_table(), {subject_field, account_field, detail_field},
                            {QString()}, kind, before, after);
  }
  const QString vouchers = mapped_books_file(s.files.voucher_table());
  for (int i = 0; i < static_cast<int>(s.lines.size()); ++i) {
    VoucherEntryLine& l = s.lines[static_cast<size_t>(i)];
    NamedTexts texts{{subject_field, l[kColLedger]}, {account_field, l[kColAccount]}, {detail_field, l[kColDetail]}};
    if (!carry_named_texts(kind, before, after, vouchers, &texts)) continue;
    l[kColLedger] = texts.value(subject_field);
    l[kColAccount] = texts.value(account_field);
    l[kColDetail] = texts.value(detail_field);
    changed << i;
  }
  // The list shown: first-level subjects, or the details of one.
  const bool details = s.list.purpose == SubjectList::Purpose::kDetail;
  const QString list_file = mapped_books_file(details ? s.files.three_column_details() : s.files.first_level_subjects());
  for (QString& item : s.list.items) {
    if (item.isEmpty()) continue;
    NamedTexts texts{{subject_field, details ? s.list.subject : item}, {detail_field, details ? item : QString()}};
    if (carry_named_texts(kind, before, after, list_file, &texts)) item = texts.value(details ? detail_field : subject_field);
  }
  NamedTexts list_subject{{subject_field, s.list.subject}};
  if (carry_named_texts(kind, before, after, mapped_books_file(s.files.first_level_subjects()), &list_subject))
    s.list.subject = list_subject.value(subject_field);
  read_first_level_list(s);
  refresh_detail_lists(s);
  // Another voucher of the month loaded next shows the names of now too.
  if (s.month != 0 && s.header.year == s.accounting_year) {
    QString error;
    if (refresh_year_copy(s, core::voucher_whole(s.accounting_year).value_or(0), &error))
      std::ignore = make_month_copy(s.files, s.month, &error);
  }
  return changed;
}

VoucherMessages balance_check(VoucherEditorState& s) {
  VoucherMessages messages;
  double debit = 0;
  double credit = 0;
  for (const VoucherEntryLine& l : s.lines) {
    if (l.kind() == LineKind::kHeader) continue;
    debit += l.amount(kColDebit);
    credit += l.amount(kColCredit);
  }
  // Summed to the fen: the amounts have two decimals at most.
  debit = core::money_total(debit);
  credit = core::money_total(credit);
  s.debit_total = money_total_text(debit);
  s.credit_total = money_total_text(credit);
  // A header shows the sums of the detail lines below it, up to the next header.
  int header = -1;
  const auto show = [](VoucherEntryLine& h, int column, double value) {
    std::optional<double>& amount = column == kColDebit ? h.debit : h.credit;
    amount = core::money_total(value);
    h[column] = money_total_text(*amount);
  };
  for (int i = 0; i < static_cast<int>(s.lines.size()); ++i) {
    VoucherEntryLine& l = s.lines[i];
    if (l.kind() == LineKind::kHeader) {
      header = i;
      l[kColDebit].clear();
      l[kColCredit].clear();
      l.debit = 0.0;
      l.credit = 0.0;
    } else if (l[kColLedger].isEmpty() && header >= 0) {
      VoucherEntryLine& h = s.lines[header];
      show(h, kColDebit, h.amount(kColDebit) + l.amount(kColDebit));
      show(h, kColCredit, h.amount(kColCredit) + l.amount(kColCredit));
    }
  }
  const double difference = debit - credit;
  if (!platform::text::is_zero(difference)) {
    s.balanced = false;
    s.balance_caption = QStringLiteral("借贷相差：") + to_text(platform::text::round_to(difference, 2));
    messages.append({QStringLiteral("借贷数据不相等,有明细科目时必须填列明细"), VoucherMessage::Style::kPlain, true});
  } else {
    s.balanced = true;
    s.balance_caption = QStringLiteral("借贷平衡");
  }
  return messages;
}

}  // namespace accounting
