#pragma once

// What the document window reads from tables and settings files: the lookup
// arrays read once at the opening, the settings flags, the person picker's
// names, the commission mode and the display settings of the document folder.

#include <QString>
#include <QStringList>
#include <optional>

#include "core/shared/general_settings_keys.h"
#include "documents/editor/document_editor.h"
#include "documents/editor/documents_state.h"

namespace documents {

// A key of the general settings file (vmd.ini) with the reader's default.
QString read_general_setting(const DocumentsState& s, const QString& section, const QString& key,
                             const QString& default_value);
QString read_general_setting(const DocumentsState& s, const core::general_settings::Key& key);

// 区域名称 of every sales area.
void load_area_names(DocumentsState& s);
// The folder, per-year paths, lookups and settings flags of the opening.
void load_document_settings(DocumentsState& s, Notices* notices);
void load_warehouse_rows(DocumentsState& s, Notices* notices);
// The name the warehouse list gives the warehouse `code` now; `kept` when the list
// has no such code. A warehouse named by its code in the settings or a retained
// document keeps its stock and books under the name it has today, also after a
// rename.
QString current_warehouse_name(const DocumentsState& s, const QString& code, const QString& kept);
// The document's warehouse (and a transfer's or surplus's other side) is the one
// chosen, by its code and the name the header took at warehouse_read_at: renamed
// since, the header takes its name of now; deleted since, or its code another
// warehouse's now, it is refused with kChosenWarehouseGoneMessage naming it, the
// user to choose again, and nothing changes. A warehouse table that cannot be read
// leaves the names as chosen. The rows are read again. Every write of the
// document's header and its posting call it first.
std::optional<Notice> take_warehouses_of_now(DocumentsState& s);
inline const QString kChosenWarehouseGoneMessage =
    QStringLiteral("仓库“%1”已被删除或其编号已给了另一个仓库，请重新选择仓库");
void load_customer_rows(DocumentsState& s);
// A document's customer or supplier, chosen before a rename, is kept and posted by
// the number the member panel holds: the header takes the name the partner table
// gives that number now when he came to it by renames (partners::partner_renamed),
// and a customer's area is his area of now; else the name stays, and the posting
// refuses a number another partner holds now. The writes of a document call it
// first, so no old name is written.
void take_partner_of_now(DocumentsState& s);
// The handler (header (1,3)) is noted by his roster record when he is chosen or
// the document is loaded; take_partner_of_now then gives the header his name of
// now when the roster renamed him since (the handler lists and kept documents
// follow a rename, a window open meanwhile would write the old name, nobody's).
void note_handler(DocumentsState& s);
void take_handler_of_now(DocumentsState& s);
// The 制单人 of a kept document another operator made (resumed from a list), the
// operator renamed in the rights window while the window shows it: the rename
// carried the kept record, which is the key, and the box takes the name it holds
// now, so no write or posting puts back the name he gave up. The logged-in
// operator's own names are document_maker's. Called by take_partner_of_now.
void take_maker_of_now(DocumentsState& s);
// A commission link (header (2,3)) chosen before the set-up renamed or deleted it
// names no link now: the document would be kept or posted under a name the
// shares never find. Refused, naming it; empty when the link is one of now (or
// the link table cannot be read: the set-up's own checks stand then).
inline const QString kGoneLinkMessage = QStringLiteral("业务附加“%1”已不存在，请重新选择");
QString gone_link_refusal(const DocumentsState& s);
// The handler noted by his roster record (note_handler) whom the roster no longer
// holds, under his name or renamed: deleted since he was chosen, the document
// would be kept or posted under a name that is nobody's (and a person given the
// name later would take his commission). Refused naming him by the header's
// caption ("提成人“…”已不在人事档案中，请重新选择"); empty while he stands, for
// a name never noted (a namesake's), or when the roster cannot be read.
inline const QString kGoneHandlerMessage = QStringLiteral("%1“%2”已不在人事档案中，请重新选择");
QString gone_handler_refusal(const DocumentsState& s);
// gone_link_refusal, then gone_handler_refusal: what every write of the kept
// header and the posting ask before they write the header's choices.
QString gone_choice_refusal(const DocumentsState& s);
// The document's lines with their goods names and class paths (大类名称) as the
// goods table holds them now, for the posting to write: a goods renamed, or moved
// to another class, since its line was entered is posted under its name and class
// of now, never under a class it left (the class statistics would lose the line).
// The window's lines stay as the checkout opened over them. A goods not found, a
// field the goods table leaves empty, or a table that cannot be read leaves a line
// as it is.
QVector<QStringList> lines_with_goods_names_of_now(const DocumentsState& s);
void load_level_rows(DocumentsState& s);
void load_supplier_rows(DocumentsState& s);
void load_currencies(DocumentsState& s);
void load_commission_lookups(DocumentsState& s);
// The links and the reduction as the commission set-up keeps them now, read when
// the link list opens: a link renamed or removed since the window opened is not
// offered, and lines are rated by the reduction of now. A table that cannot be
// read leaves what was read.
void reload_commission_lookups(DocumentsState& s);
// Fields 1 to 4 of the points rule's first record into 元, 分, 到元 and 到分.
void load_points_rule(DocumentsState& s);

// The commission mode: [tcfa] xzfa of tc.ini in the commission folder.
QString commission_mode(const DocumentsState& s);
// The person picker: what stops it (empty when it may open), and its names:
// the person field of the staff table, else 姓名 of the roster.
Notice person_picker_refusal(const DocumentsState& s);
QStringList staff_names(const DocumentsState& s);

// The eight key codes of the document window (kind 1) or the detail window (2),
// from the document folder's dycc.ini (read by the print settings' readers).
QList<int> shortcut_key_codes(const DocumentsState& s, int kind);
// [商品单据快捷] 物流名 as the summary of 窗底表 (3,3).
QString load_shortcut_names(const DocumentsState& s);

// The side panel's state, cspz.ini [收拉] 营业 in the program directory ("1" shown,
// the default; "0" folded).
bool side_panel_shown();
[[nodiscard]] bool remember_side_panel(bool shown);

}  // namespace documents
