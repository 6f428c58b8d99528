#include "accounting/books/voucher_save.h"

#include <QDate>
#include <QMap>
#include <algorithm>

#include "accounting/books/allocation.h"
#include "accounting/books/subject_lists.h"
#include "accounting/books/subject_files.h"
#include "core/shared/detail_subjects.h"
#include "core/shared/logged_in_operator.h"
#include "platform/db/atomic_change.h"
#include "platform/db/change_counts.h"
#include "platform/db/condition.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/text/gbk.h"
#include "platform/text/money_entry.h"
#include "platform/text/numbers.h"

namespace accounting {

using platform::db::eq;
using platform::db::Table;
using platform::text::parse_number;
using platform::text::to_number;

namespace {

enum class Mode { kNew = 1, kReplace = 2 };


const QString kSaved = QStringLiteral("保存成功");
const QString kSaveFailed = QStringLiteral("保存失败");
const QString kAppendFailed = QStringLiteral("添加数据失败");
const QString kDataOperationFailed = QStringLiteral("数据操作失败");
const QString kNotAllocated1 = QStringLiteral("发现多栏科目没有分摊，请分摊以后再保存1");
const QString kNotAllocated2 = QStringLiteral("发现多栏科目没有分摊，请分摊以后再保存2");
const QString kAttachmentsField = QString::fromUtf8(core::kVoucherFieldNames[kColAttachments]);

void plain(VoucherMessages* m, const QString& text) { m->append({text, VoucherMessage::Style::kPlain, false}); }
void error(VoucherMessages* m, const QString& text) { m->append({text, VoucherMessage::Style::kError, false}); }

// Whether a text is a whole number at least `least` that the books take.
bool whole_at_least(const QString& text, int least) {
  const std::optional<double> n = parse_number(text);
  return n && platform::text::exact_whole(*n, least, core::kLargestVoucherNumber);
}

// A line takes part in the save when its subject gave it a 方向.
bool saved_line(const VoucherEntryLine& l) { return !l[kColDirection].isEmpty(); }

// The allocation of one multi-column line, ready for its book.
struct BookRow {
  QString subject;
  int line_no = 0;
  QList<std::pair<QString, QVariant>> values;  // the work record's fields by name
  // The line as it is stored: the work record took these when the allocation was
  // made, and the line may have been edited since.
  QString summary;
  double debit = 0;
  double credit = 0;
  QString direction;
};

// Every check that writes nothing, in the order the bookkeeper meets them; the
// first refusal ends the save.
bool entry_checks(VoucherEditorState& s, Mode mode, VoucherMessages* m) {
  const VoucherHeader& h = s.header;
  if (mode == Mode::kReplace) {
    if (!s.lines.empty() && s.lines.front().system_made()) {
      plain(m, QStringLiteral("该凭证为系统自动生成，不能修改"));
      return false;
    }
    // Modify deletes by 年, 月 and 号: they must be the loaded voucher's own, or
    // another voucher's lines would go.
    const bool same = s.loaded && to_number(h.year) == s.loaded->year && to_number(h.month) == s.loaded->month &&
                      parse_number(h.number) && to_number(h.number) == s.loaded->number && s.month == s.loaded->month;
    if (!same) {
      plain(m, QStringLiteral("修改的凭证必须是调入的凭证，年、月和凭证号不能改动"));
      return false;
    }
  }
  if (h.year.isEmpty() || h.month.isEmpty()) {
    error(m, QStringLiteral("请填写时间"));
    return false;
  }
  if (h.number.isEmpty()) {
    error(m, QStringLiteral("请填写凭证号码"));
    return false;
  }
  if (h.maker != s.operator_name) {
    plain(m, QStringLiteral("请不要用别人的名义制作凭证，你这样做是行不通的"));
    return false;
  }
  // The voucher goes into the year and month the navigation panel shows: the
  // duplicate check and the work copies are that year's and month's.
  if (s.month == 0) {
    plain(m, QStringLiteral("请选择月份"));
    return false;
  }
  if (h.year != s.accounting_year || to_number(h.month) != s.month || !parse_number(h.month)) {
    plain(m, QStringLiteral("凭证的年份和月份必须是当前会计年度（%1年）和选中的月份（%2月）").arg(s.accounting_year).arg(s.month));
    return false;
  }
  // A year no date can hold has no days: the day check below refuses it.
  const int days = QDate(core::voucher_whole(h.year).value_or(0), s.month, 1).daysInMonth();
  if (!whole_at_least(h.day, 1) || to_number(h.day) > days) {
    plain(m, QStringLiteral("日期的“日”必须是1到%1之间的整数").arg(days));
    return false;
  }
  if (!whole_at_least(h.number, 1)) {
    plain(m, QStringLiteral("凭证号必须是大于0的整数"));
    return false;
  }
  const bool attachments_as_stored = mode == Mode::kReplace && h.attachments == s.loaded_attachments;
  if (!h.attachments.isEmpty() && !attachments_as_stored && !whole_at_least(h.attachments, 0)) {
    plain(m, QStringLiteral("附件张数必须是不小于0的整数"));
    return false;
  }
  // A count stored as the table does not take it (2.5, left by another program)
  // cannot be written back: said before anything is written, naming the box.
  if (attachments_as_stored &&
      !platform::db::text_refusal(s.files.voucher_table(), s.files.password, kAttachmentsField, h.attachments,
                                  kAttachmentsField)
           .isEmpty()) {
    plain(m, kStoredAttachmentsMessage.arg(h.attachments));
    return false;
  }
  const int count = static_cast<int>(s.lines.size());
  for (int i = 0; i < count; ++i) {
    const VoucherEntryLine& l = s.lines[i];
    // The amounts were read when they were typed; a refused one stays refused.
    for (auto [column, caption] : {std::pair{kColDebit, kDebitCaption}, std::pair{kColCredit, kCreditCaption}}) {
      if (!(column == kColDebit ? l.debit : l.credit)) {
        plain(m, QStringLiteral("第%1行的%2").arg(i + 1).arg(platform::text::read_money(l[column], caption).refusal));
        return false;
      }
    }
    // A header's amounts are its details' sums; any other line with an amount
    // needs its subject, or the voucher would be stored without that amount.
    const bool amount = !platform::text::is_zero(l.amount(kColDebit)) || !platform::text::is_zero(l.amount(kColCredit));
    // A line keeps its 方向 when both its subject cells were emptied since (its
    // group's first-level line deleted or given up, its detail chosen again with
    // nothing above to choose it under): it names no subject either.
    const bool no_subject = l[kColLedger].isEmpty() && l[kColDetail].isEmpty();
    if (amount && ((!saved_line(l) && l.kind() != LineKind::kHeader) || (saved_line(l) && no_subject))) {
      plain(m, QStringLiteral("第%1行有金额但没有科目，请选择科目或删除该行").arg(i + 1));
      return false;
    }
    // A detail line is stored without a first-level subject: its group's header
    // must stand above it with the subject it is accounted under, or the first
    // level would lose the amount its details keep.
    if (saved_line(l) && l[kColLedger].isEmpty() && !l[kColDetail].isEmpty()) {
      int j = i - 1;
      while (j >= 0 && s.lines[j][kColLedger].isEmpty() && !s.lines[j][kColDetail].isEmpty()) --j;
      const bool headed = j >= 0 && saved_line(s.lines[j]) && s.lines[j].kind() == LineKind::kHeader &&
                          s.lines[j][kColLedger] == l[kColAccount];
      if (!headed) {
        plain(m, QStringLiteral("第%1行的明细科目没有对应的总账科目").arg(i + 1));
        return false;
      }
    }
    // A multi-column line's book row takes one side: its details are carried on
    // that side, which would not add up to a line that has both.
    if (saved_line(l) && l.kind() == LineKind::kMultiColumn && !platform::text::is_zero(l.amount(kColDebit)) &&
        !platform::text::is_zero(l.amount(kColCredit))) {
      plain(m, QStringLiteral("第%1行借贷方同时存在数据，多栏科目无法分摊").arg(i + 1));
      return false;
    }
    // A header without a detail line below it would be stored at 0 whatever
    // was typed on it.
    if (saved_line(l) && l.kind() == LineKind::kHeader) {
      bool details = false;
      for (int j = i + 1; j < count && s.lines[j][kColLedger].isEmpty() && !details; ++j)
        details = !s.lines[j][kColDetail].isEmpty();
      if (!details) {
        plain(m, QStringLiteral("第%1行需要选择明细科目").arg(i + 1));
        return false;
      }
    }
  }
  if (std::none_of(s.lines.begin(), s.lines.end(), saved_line)) {
    plain(m, kNoLinesMessage);
    return false;
  }
  return true;
}

// The work records of the multi-column lines, each checked; false (with the
// message) when a line has none.
bool read_allocations(const VoucherEditorState& s, QList<BookRow>* rows, VoucherMessages* m) {
  for (const VoucherEntryLine& l : s.lines) {
    if (!saved_line(l) || l.kind() != LineKind::kMultiColumn) continue;
    const QString subject = l[kColLedger];
    // A damaged 行次 names no work record: the line counts as not allocated.
    const std::optional<int> line_no = core::voucher_whole(l[kColLineNo]);
    if (!line_no) {
      error(m, kNotAllocated2);
      return false;
    }
    QString refusal;
    const std::optional<QString> work = subject_file_path(s.files.allocation_folder, subject, kAllocationWorkSuffix,
                                                          &refusal);
    if (!work) {
      plain(m, refusal);
      return false;
    }
    if (!platform::db::table_file_exists(*work)) {
      error(m, kNotAllocated1);
      return false;
    }
    Table t;
    if (!t.open(*work, s.files.password) || !t.find(eq(kFieldLineNo, *line_no))) {
      error(m, kNotAllocated2);
      return false;
    }
    BookRow row{subject, *line_no, {}, l[kColSummary], l.amount(kColDebit), l.amount(kColCredit),
                l[kColDirection]};
    double parts = 0;
    for (int f = 1; f <= t.field_count(); ++f) {
      row.values.append({t.field_name(f), t.value(f)});
      if (f > kAllocationFixedFields) parts += t.number(f);
    }
    // The book's columns must hold the whole amount: a window closed without
    // 保存 leaves a record whose parts are still zero.
    const std::optional<double> amount = side_amount(l[kColDirection], l.amount(kColDebit), l.amount(kColCredit));
    if (!platform::text::is_zero(parts - amount.value_or(parts))) {
      error(m, kNotAllocated2);
      return false;
    }
    rows->append(row);
  }
  return true;
}

// The subject tables' records the lines rely on (relied_subject_keys).
platform::db::LoadedCounts relied_subjects(const VoucherEditorState& s) {
  const ReliedSubjectKeys keys = relied_subject_keys(s);
  platform::db::LoadedCounts relied = s.subjects_loaded;
  relied.narrow_to(s.files.first_level_subjects(), keys.subjects);
  relied.narrow_to(s.files.multi_column_details(), keys.subjects);
  relied.narrow_to(s.files.three_column_details(), keys.details);
  return relied;
}

// The multi-column subjects of the stored voucher `key` in pz.
QStringList stored_multi_column_subjects(const VoucherFiles& files, const VoucherKey& key) {
  QStringList subjects;
  Table pz;
  if (!pz.open(files.voucher_table(), files.password)) return subjects;
  std::ignore = pz.for_each(eq(kFieldYear, key.year) && eq(kFieldMonth, key.month) && eq(kFieldNumber, key.number) &&
                                eq(kFieldKind, kKindMultiColumn),
                            [&](const platform::db::Record& r) {
                              const QString subject = r.text(kFieldSubject);
                              if (!subjects.contains(subject)) subjects << subject;
                              return true;
                            });
  return subjects;
}

// The values of a voucher line in the field order of `pz`.
QVariantList line_values(Table& pz, const VoucherEntryLine& l, const VoucherHeader& h) {
  QVariantList values;
  const platform::db::FieldList fields = pz.fields();
  for (const platform::db::FieldDef& f : fields) {
    int column = -1;
    for (int c = 0; c < kVoucherFields; ++c) {
      if (f.name == QString::fromUtf8(core::kVoucherFieldNames[static_cast<size_t>(c)])) column = c;
    }
    if (column < 0) {
      values << QVariant();
      continue;
    }
    QString text = l[column];
    switch (column) {
      case kColAttachments:
        text = h.attachments;
        break;
      case kColChief:
        text = h.chief;
        break;
      case kColCashier:
        text = h.cashier;
        break;
      case kColReviewer:
        text = h.reviewer;
        break;
      case kColMaker:
        text = h.maker;
        break;
      default:
        break;
    }
    using platform::db::FieldType;
    switch (f.type) {
      case FieldType::kLogical:
        values << QVariant(text == kTrueText);
        break;
      case FieldType::kText:
      case FieldType::kMemo:
        values << QVariant(text);
        break;
      default:
        // The amounts as they were read when typed; the cells only show them.
        values << QVariant(column == kColDebit || column == kColCredit ? l.amount(column) : to_number(text));
        break;
    }
  }
  return values;
}

// The work copies follow pz whatever became of the write. Only after a save does
// the window hold what pz holds: the voucher on screen is reloaded from them.
// Empty when they were made, else which copy failed and why (the cause may name
// pz, which the copy read: the copy is named first, so that it is not taken for
// a failed save of pz).
QString refresh_work_copies(VoucherEditorState& s, bool saved) {
  QString why;
  if (saved) s.vouchers_loaded = platform::db::LoadedCounts({s.files.voucher_table()});
  if (!make_year_copy(s.files, core::voucher_whole(s.accounting_year).value_or(0), &why))
    return s.files.year_copy() + QStringLiteral("：") + why;
  if (!make_month_copy(s.files, s.month, &why)) return s.files.month_copy() + QStringLiteral("：") + why;
  return {};
}

SaveOutcome run_save(VoucherEditorState& s, Mode mode) {
  SaveOutcome out;
  VoucherMessages* m = &out.messages;
  // The logged-in operator may have renamed himself since the window opened: the
  // maker it shows under his old name is him, and the voucher goes under his name now.
  const QString operator_now = core::operator_name_now(s.operator_name);
  if (s.header.maker == s.operator_name) s.header.maker = operator_now;
  s.operator_name = operator_now;
  if (!entry_checks(s, mode, m)) return out;
  const VoucherMessages balance = balance_check(s);
  if (!s.balanced) {
    out.messages.append(balance);
    return out;
  }
  const VoucherHeader& h = s.header;
  // The checks passed: the year has days and the number is whole and within range.
  const VoucherKey key{core::voucher_whole(h.year).value_or(0), s.month,
                       core::voucher_whole(h.number).value_or(0)};
  const auto in_voucher = [&](const VoucherKey& k) {
    return eq(kFieldYear, k.year) && eq(kFieldMonth, k.month) && eq(kFieldNumber, k.number);
  };
  if (mode == Mode::kNew) {
    // pz itself, not the month copy: other modules append vouchers while the
    // window is open, and a number they took would merge two vouchers.
    Table pz;
    if (!pz.open(s.files.voucher_table(), s.files.password)) {
      error(m, pz.error());
      return out;
    }
    if (pz.count(in_voucher(key)) > 0) {
      plain(m, QStringLiteral("编号重复，请修改"));
      return out;
    }
  }
  QList<BookRow> rows;
  if (!read_allocations(s, &rows, m)) return out;

  // Every book the voucher touches, before and after: rows of lines the voucher
  // lost, or that are no longer multi-column, go with the old voucher.
  QStringList subjects;
  for (const BookRow& r : rows) {
    if (!subjects.contains(r.subject)) subjects << r.subject;
  }
  if (mode == Mode::kReplace) {
    for (const QString& subject : stored_multi_column_subjects(s.files, *s.loaded)) {
      const std::optional<QString> book = subject_file_path(s.files.books_folder, subject, kBookSuffix);
      if (book && platform::db::table_file_exists(*book) && !subjects.contains(subject)) subjects << subject;
    }
  }
  QStringList books;
  for (const QString& subject : subjects) {
    QString refusal;
    const std::optional<QString> book = subject_file_path(s.files.books_folder, subject, kBookSuffix, &refusal);
    if (!book) {
      plain(m, refusal);
      return out;
    }
    if (!platform::db::table_file_exists(*book)) {
      plain(m, kDataOperationFailed);
      return out;
    }
    books << *book;
  }
  if (1 + books.size() > platform::db::AtomicChange::kMaxFiles) {
    plain(m, QStringLiteral("一张凭证最多涉及%1个多栏科目，请把它分成几张凭证")
                 .arg(platform::db::AtomicChange::kMaxFiles - 1));
    return out;
  }

  // The voucher's own 年, 月, 日 and 号 on every line it stores.
  for (VoucherEntryLine& l : s.lines) {
    if (!saved_line(l)) continue;
    l[kColYear] = h.year;
    l[kColMonth] = QString::number(s.month);
    l[kColDay] = h.day;
    l[kColNumber] = h.number;
  }

  bool ok = false;
  QString failure;
  {
    QStringList files = {s.files.voucher_table()};
    files << books;
    platform::db::AtomicChange change(files);
    // The lines' subjects (and the allocated books' columns), and for 修改 the
    // stored voucher, as the window loaded them.
    if (change.ok() && change.expect_unchanged(relied_subjects(s), kVoucherSubjectsChangedMessage) &&
        mode == Mode::kReplace)
      std::ignore = change.expect_unchanged(s.vouchers_loaded, kVoucherChangedMessage);
    ok = change.ok();
    QString why = change.error();
    Table pz;
    if (ok && !pz.open(s.files.voucher_table(), s.files.password)) ok = false, why = pz.error();
    if (ok && mode == Mode::kReplace && !pz.remove(in_voucher(*s.loaded))) ok = false, why = pz.error();
    for (const VoucherEntryLine& l : s.lines) {
      if (!ok || !saved_line(l)) continue;
      if (!pz.append(line_values(pz, l, h))) {
        ok = false;
        why = pz.error().isEmpty() ? kAppendFailed : pz.error();
      }
    }
    for (int b = 0; ok && b < books.size(); ++b) {
      Table book;
      if (!book.open(books[b], s.files.password)) {
        ok = false;
        why = book.error();
        break;
      }
      const VoucherKey old = mode == Mode::kReplace ? *s.loaded : key;
      if (!book.remove(in_voucher(old)) || (!(old == key) && !book.remove(in_voucher(key)))) {
        ok = false;
        why = book.error().isEmpty() ? kDataOperationFailed : book.error();
        break;
      }
      for (const BookRow& r : rows) {
        if (r.subject != subjects[b]) continue;
        QVariantList values;
        const platform::db::FieldList book_fields = book.fields();
        for (int f = 1; f <= book_fields.size(); ++f) {
          const platform::db::FieldDef& book_field = book_fields[f - 1];
          const QString& name = book_field.name;
          QVariant v;
          for (const auto& [field, value] : r.values) {
            if (field == name) v = value;
          }
          // Stamped here: the allocation may have been made under another number.
          if (name == kFieldYear) v = key.year;
          if (name == kFieldMonth) v = key.month;
          if (name == kFieldDay) v = to_number(h.day);
          if (name == kFieldNumber) v = key.number;
          if (name == kFieldLineNo) v = r.line_no;
          if (name == kBookDebitField) v = r.debit;
          if (name == kBookCreditField) v = r.credit;
          if (name == kBookDirectionField) v = r.direction;
          // The book's 摘要 is narrower than the voucher's: cut at a character boundary.
          if (name == kBookSummaryField) {
            v = book_field.type == platform::db::FieldType::kText && book_field.width > 0
                    ? platform::text::gbk_cut(r.summary, book_field.width)
                    : r.summary;
          }
          values << v;
        }
        if (!book.append(values)) {
          ok = false;
          why = book.error();
          break;
        }
      }
    }
    if (ok && !change.commit()) {
      ok = false;
      why = change.error();
    }
    if (!ok) failure = why;
  }
  const QString not_refreshed = refresh_work_copies(s, ok);
  if (!ok) {
    // One message: a refusal alone (the window shows what was changed elsewhere),
    // a failure as the verdict with its cause on the next line.
    if (failure == kVoucherSubjectsChangedMessage || failure == kVoucherChangedMessage) {
      plain(m, failure);
    } else {
      error(m, failure.isEmpty() ? kSaveFailed : kSaveFailed + QStringLiteral("\n") + failure);
    }
    return out;
  }
  out.saved = true;
  m->append({kSaved, VoucherMessage::Style::kDone, false});
  s.buttons.insert = false;
  if (!s.stored) {
    s.numbers << h.number;
    s.number_index = static_cast<int>(s.numbers.size()) - 1;
  }
  // The voucher is stored: what fails from here on is the list shown of it, told
  // once, apart from the save, as a warning.
  QStringList list_failures;
  if (!not_refreshed.isEmpty()) list_failures << not_refreshed;
  VoucherMessages reload;
  load_voucher(s, s.number_index, &reload);
  for (const VoucherMessage& r : reload) {
    if (r.style == VoucherMessage::Style::kError)
      list_failures << r.text;
    else
      out.messages.append(r);
  }
  if (!list_failures.isEmpty())
    m->append({QStringLiteral("凭证已保存，但凭证列表未能刷新。\n") + list_failures.join(QStringLiteral("\n")),
               VoucherMessage::Style::kWarning, false});
  s.stored = true;
  return out;
}

}  // namespace

SaveOutcome save_voucher(VoucherEditorState& s) {
  if (!s.buttons.save) return {};
  return run_save(s, Mode::kNew);
}

SaveOutcome modify_voucher(VoucherEditorState& s) {
  if (!s.buttons.modify) return {};
  return run_save(s, Mode::kReplace);
}

}  // namespace accounting
