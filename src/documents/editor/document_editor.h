#pragma once

// The document window's behaviour without the window: what opening, choosing a
// type, choosing a partner, editing the header and bottom grids and recomputing the
// totals do to the module state and to the form the window draws. Every routine
// works on a DocumentsState (the module's instance `documents` in the program) and
// returns the messages the window shows.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/shared/module_routines.h"
#include "core/shared/session.h"
#include "documents/editor/documents_state.h"
#include "documents/printing/print_snapshot.h"

namespace documents {

// A message the window shows: text, title and whether it asks (question icon) or tells.
struct Notice {
  QString text;
  QString title;
  bool question = false;
  // What was asked is done ("处理成功"): no refusal, whatever the box's style.
  bool done = false;
};
using Notices = QList<Notice>;

inline const QString kDefaultPartner = QStringLiteral("默认");
inline const QString kUnavailable = QStringLiteral("不可用");
// Said when the window opens on the unfinished document it found, with its number.
inline const QString kRestoredDocumentMessage = QStringLiteral("上次未完成的单据%1已恢复");
inline const QString kPointsRight = QStringLiteral("可");
inline const QString kDepositRefusal = QStringLiteral("定金必须是不小于0的数字，请重新输入");
inline const QString kDepositCaption = QStringLiteral("定金金额");

// Copies the session and the opening's parameters into the state and derives the
// table paths (the open routine of the document window).
void set_document_context(DocumentsState& s, const core::Session& session, const core::DocumentOpening& opening);

// The family's type numbers (empty when the type list holds none) and names.
QList<int> family_types(const DocumentsState& s);
QStringList family_type_names(const DocumentsState& s);

// The whole opening up to the window's own units: type table, date, settings,
// lookups, currencies, the resumed or new document, the fixed captions. False
// (with the message) when the window cannot go on.
bool open_document_state(DocumentsState& s, const QDate& date, Notices* notices);

// The year boxes and the per-year table paths from the date cell (0,5).
void set_year_table_paths(DocumentsState& s);
// The per-year table paths of the document folder from the year box.
void name_year_tables(DocumentsState& s);
// The 制单人 a document being made is saved, posted, printed and shown under: the
// logged-in operator's name as it is now when the box holds a name he bore since
// his login (he may have renamed himself while the window stayed open), else the
// box as it is (a kept document resumed under another operator's name keeps it).
// A posted document shown keeps the name it was posted under.
QString document_maker(const DocumentForm& f);
// Empties the form for a new document; keep_type keeps the type cell.
void reset_document_form(DocumentsState& s, bool keep_type);
// Starts a new document of the type at form.type_position.
void apply_document_type(DocumentsState& s);
// The captions, buttons and warehouse defaults of s.document_type.
void apply_type_captions(DocumentsState& s);
void set_fixed_captions(DocumentsState& s);
void set_member_grid_captions(DocumentsState& s);

// The partner chosen from row `row` (1-based) of the lookup the list was built from.
void show_partner_details(DocumentsState& s, int row);
void show_member_panel(DocumentsState& s, int row);
// Points held × 抵扣金额 ÷ 抵扣积分, rounded down to the cent (the most the held
// points pay for); "0" when the rule or the points give no value.
QString points_cash_value(double points, double points_per_unit, double amount_per_unit);

// The totals of the lines, and (after a load or a hand-back) the sales profits and
// the partner balance note.
void recalculate_document_totals(DocumentsState& s);
void show_profit_and_balance_note(DocumentsState& s);
struct BalanceNoteSettings {
  QString title;
  bool last_number = true;
  bool last_balance = true;
  bool new_balance = true;
};
BalanceNoteSettings read_balance_note_settings(const DocumentsState& s);
QString balance_note(int type, const QString& last_number, double owed, double total,
                     const BalanceNoteSettings& settings);

// The currency box: the default currency (the last whose ratio is 1, as
// core::general_settings::is_base_currency_ratio reads it),
// and the deposit shown in a currency (row of currency_list).
QString default_currency(const LookupRows& currency_list);
QString converted_deposit(const QString& deposit, const LookupRows& currency_list, int row);
// The currency chosen (row of currency_list): the deposit box shows the footer
// cell's deposit in it, unless the user typed a deposit into the box since it last
// showed the cell's (then the box keeps what was typed).
void choose_document_currency(DocumentsState& s, int row);

// Which cells of the header and bottom grids the user may edit.
bool header_cell_editable(const DocumentsState& s, int row, int column);
bool bottom_cell_editable(const DocumentsState& s, int row, int column);
// A typed discount: empty when it is kept (a discount above 1 becomes "1"),
// otherwise the refusal; a discount of 0 or less is never taken.
QString discount_refusal(const QString& text);
QString accept_discount(const QString& text);
// A typed deposit (定金金额框, 窗底表 (1,1)): empty when it may be kept (nothing, or an
// amount of money of 0 or more, platform::text::read_money), otherwise the refusal.
// "1,000", "１００", "1e3" or "100元" would be read as another amount than the one
// meant; "0.005" would reach the voucher as a fraction of a cent.
QString deposit_refusal(const QString& text);
// An order's deposit above the document's amount (both as the form holds them):
// the rest to pay would be below zero, which no checkout settles. Empty when it is
// not above; else the refusal, naming both amounts.
QString deposit_above_amount_refusal(const QString& deposit, const QString& amount);
// A typed document date or order deadline, read as people type a date
// (platform::text::parse_typed_date: "２０２６-１２-１６", " 2026.12.16 ", "20261216"):
// `plain` is the form the cell stores and the posting reads back with to_date
// ("2026-12-16", "2026-12-16 14:05:09" when a time was typed); else `refusal` (a
// date that is none would name year tables of no year).
inline const QString kDateRefusal = QStringLiteral("日期不对，请按“2026-03-10”的样子输入");
struct TypedDate {
  QString plain;
  QString refusal;
};
TypedDate read_typed_date(const QString& typed);

// The hot-key summary: "  单据类别/F1  客户名称/F2 ..." from the key names.
QString shortcut_summary(const QString& key_names);

// The shared list's entries for a picker (mode 1 unit, 2 warehouse), with the
// lookup row each stands for in s.picker_rows. The person and link pickers read
// tables: see document_lookups.h.
QStringList unit_picker_entries(DocumentsState& s);
QStringList warehouse_picker_entries(DocumentsState& s);
// The partners whose shortcut begins with `typed` (GBK bytes, case kept).
QStringList shortcut_search_entries(DocumentsState& s, const QString& typed);
// Applies entry `index` of the shared list in mode 1 / 2 / 3. A customer whose
// level's 折扣比例 is one the level save refuses is not chosen: the refusal says so.
// Neither is a partner, warehouse or person whose name (number, area, code) holds
// "$" or "￥": it goes into the document's header texts, whose parts would shift.
std::optional<Notice> apply_unit_choice(DocumentsState& s, int index, const QString& text);
std::optional<Notice> apply_warehouse_choice(DocumentsState& s, int index, const QString& text);
std::optional<Notice> apply_person_choice(DocumentsState& s, const QString& text);
// The refusal of a chosen name (or of its number, area or code) that holds "$" or
// "￥", naming it under `caption`; nullopt when none of `texts` does.
std::optional<Notice> chosen_name_refusal(const QString& caption, const QString& name, const QStringList& texts);

// The open document as the bill and the receipt print it.
DocumentPrintSnapshot print_snapshot(const DocumentsState& s);
// The same, a document not yet posted taking its names of now first: a partner,
// handler, warehouse or another operator's 制单人 renamed since the window read
// them prints under the name a save or posting would store. A name gone since
// prints as shown; the save and the posting refuse it.
DocumentPrintSnapshot print_snapshot_of_now(DocumentsState& s);

}  // namespace documents
