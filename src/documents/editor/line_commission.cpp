/*
 * Works out commission rates for the open document's lines and stores the result in its retained
 * record. A goods' rate list is read from the commission table, the element for the customer's
 * area is picked, and a standing link multiplies it by the reduction factor. The link is read from
 * the form header, so it must be set or cleared there before the lines are rated. Form, totals and
 * lines text live in the shared DocumentsState, which changes before the record is written.
 */
#include "documents/editor/line_commission.h"

#include "documents/editor/detail_entry.h"
#include "documents/editor/document_lookups.h"
#include "documents/editor/document_texts.h"
#include "documents/editor/retained_documents.h"
#include "platform/db/table.h"
#include "platform/text/gbk_text.h"
#include "platform/text/numbers.h"

namespace documents {

using platform::db::eq;
using platform::db::Table;
using platform::text::round_to;
using platform::text::to_number;
using platform::text::to_text;

namespace {

// What happens to a line whose goods yields no rate for the area: it keeps its old rate, or loses
// it.
enum class Rating { kKeepMissing, kClearMissing };

// The commission amount of a line from its rate, as the line recalculation
// computes it for the sales types that earn commission.
void update_commission_amount(const DocumentsState& s, QStringList& line) {
  if (!earns_commission(s.document_type)) return;
  line[kCommissionAmount] = to_text(line_commission_amount(to_number(line[kCommissionRate]), to_number(line[kAmount])));
}

// Rates every line, then writes the lines and the header into the retained record.
bool rate_lines(DocumentsState& s, Rating rating) {
  DocumentForm& f = s.form;
  for (QStringList& line : f.lines) {
    while (line.size() < kLineColumns) line.append(QString());
    const std::optional<QString> rate = goods_area_rate(s, line[kGoodsNumber], f.panel.area);
    if (rate) {
      line[kCommissionRate] = document_line_rate(s, *rate);
    } else if (rating != Rating::kKeepMissing) {
      line[kCommissionRate].clear();
    }
    update_commission_amount(s, line);
  }
  // Totals come after all lines are rated and before the write, because the retained header is
  // composed from the state as it then stands.
  recalculate_document_totals(s);
  f.commission_total = to_text(commission_total_of(f.lines));
  Table table;
  // Lines that the separator check refuses are not joined: lines_text and the record stay as they
  // were, though the form's lines already carry the new rates.
  bool ok = lines_separator_refusal(f.lines).isEmpty();
  if (ok) s.lines_text = join_lines_text(f.lines);
  ok = ok && table.open(s.retained_table_path, s.table_password);
  if (ok) {
    table.first();
    ok = table.find(eq(QStringLiteral("单据号"), f.editing_number)) &&
         table.set_values({{QStringLiteral("基本"), compose_retained_header(s)}, {QStringLiteral("内容"), s.lines_text}}) &&
         table.commit();
  }
  table.close();
  s.step_ok = ok;
  // Only a successful write moves the remembered copy of the record, which 删除 compares against
  // before it acts.
  if (ok) note_retained_shown(s, f.editing_number);
  return ok;
}

bool may_rerate(const DocumentsState& s) {
  return !s.form.lines.isEmpty() && s.family == core::DocumentFamily::kSales && commission_mode(s) == QStringLiteral("2");
}

}  // namespace

// Matches by position: with areas A, B, C and the list "0.03&0.05", B gives 0.05, while C, at
// position 2 of a two-element list, gives nullopt.
std::optional<QString> area_rate(const QString& rate_list, const QStringList& area_names, const QString& area) {
  const qsizetype position = area_names.indexOf(area);
  const QStringList rates = platform::text::split_text(rate_list, QStringLiteral("&"));
  if (position < 0 || position >= rates.size()) return std::nullopt;
  return rates[position];
}

std::optional<QString> goods_area_rate(const DocumentsState& s, const QString& goods_number, const QString& area) {
  Table table;
  std::optional<QString> list;
  if (table.open(in_folder(s.commission_folder, QStringLiteral("tcb.edb")), s.table_password)) {
    table.first();
    if (table.find(eq(QStringLiteral("商品编号"), goods_number))) list = table.text(QStringLiteral("提成比例"));
  }
  table.close();
  if (!list) return std::nullopt;
  return area_rate(*list, s.area_names, area);
}

// For example, rate 0.05 with reduction 0.8 gives 0.04.
QString linked_rate(const QString& rate, const QString& reduction) {
  return to_text(round_to(to_number(rate) * to_number(reduction), 3));
}

QString document_line_rate(const DocumentsState& s, const QString& area_rate) {
  return s.form.header[2][3].isEmpty() ? area_rate : linked_rate(area_rate, s.commission_reduction);
}

std::optional<Notice> link_picker_entries(const DocumentsState& s, QStringList* entries) {
  entries->clear();
  if (s.commission_link_names.isEmpty()) return std::nullopt;
  if (s.form.header[1][3].isEmpty()) return Notice{QStringLiteral("请先选择提成人"), QString(), false};
  *entries = s.commission_link_names;
  entries->append(kClearLinkEntry);
  return std::nullopt;
}

std::optional<Notice> apply_link_choice(DocumentsState& s, int index, int count, const QString& text) {
  if (s.form.posted_view) return std::nullopt;
  // The last entry is the clearing one: with three links count is 4, and index 3 clears. A refused
  // name returns before the header is touched.
  if (index != count - 1) {
    if (std::optional<Notice> refused = chosen_name_refusal(s.form.header[2][2], text, {text})) return refused;
    s.form.header[2][3] = text;
  } else {
    s.form.header[2][3].clear();
  }
  // Without a re-rating the link choice still stands in the header, but this routine writes no
  // record.
  if (!may_rerate(s)) return std::nullopt;
  const bool written = index != count - 1 ? rerate_lines_with_link(s) : rerate_lines_by_area(s);
  // The lines show the new rates; the record could not take them, and the user hears it.
  if (!written) return Notice{kSaveFailedMessage, QString(), true};
  return std::nullopt;
}

bool rate_lines_by_area(DocumentsState& s) { return rate_lines(s, Rating::kKeepMissing); }

bool rerate_lines_by_area(DocumentsState& s) {
  if (!may_rerate(s)) return false;
  return rate_lines(s, Rating::kClearMissing);
}

bool rerate_lines_with_link(DocumentsState& s) {
  if (!may_rerate(s)) return false;
  return rate_lines(s, Rating::kClearMissing);
}

}  // namespace documents
