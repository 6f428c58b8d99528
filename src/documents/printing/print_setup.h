#pragma once

// What the print set-up window 打印设置 shows and keeps without its units: the
// paper and orientation lists of the bill, the receipt's lists, the key-name table
// and the capture of a hot key into one of the sixteen key boxes. The font boxes
// take their texts through core/shared/font_box.h.

#include <QList>
#include <QString>
#include <QStringList>

#include "documents/printing/document_print_settings.h"

namespace documents {

// ---- 纸张组合框 and 方向组合框 (商品单据设置) --------------------------------

// Seventeen items: "1   ：#A3纸 (297x420毫米)" … "16  ：#对开纸 (216x330毫米)",
// then "1086: 将A4三开(205x90毫米）".
QStringList bill_paper_items();
// The item a stored 纸张 shows: an empty text the second item (A4), a text of four
// or more characters the seventeenth, otherwise the item of that number; -1 when
// the number names no item.
int bill_paper_item_index(const QString& paper);
// What an item stores: its first four characters without blanks ("2", "16", "1086").
QString bill_paper_of_item(const QString& item_text);

// "0、纵向", "1、横向".
QStringList bill_orientation_items();
// "0" shows the first item, anything else the second.
int bill_orientation_item_index(const QString& orientation);
// What an item stores: its first character.
QString bill_orientation_of_item(const QString& item_text);

// ---- 小票打印设置 ------------------------------------------------------------

QStringList receipt_paper_items();        // "A4 210*297mm", "A5 148*210mm", "12cm帐单", "自定义"
QStringList receipt_orientation_items();  // "横向", "纵向"
inline constexpr int kReceiptCustomPaperItem = 3;
// The item a stored index selects; -1 when it selects none.
int receipt_item_index(const QString& stored, int item_count);

// ---- 其他设置 ----------------------------------------------------------------

// The data kinds of the approval cell, index 0 to 5.
QStringList approval_kind_items();
// The item 编号 selects; -1 (none) for "-1", an empty text or a number out of range.
int approval_kind_index(const QString& kind);

// ---- 快捷方式设置 ------------------------------------------------------------

struct KeyName {
  QString name;
  int code = 0;
};
// The named keys (46 pairs), in the order of the table text.
const QList<KeyName>& key_name_table();
// The name of a virtual key code: its entry in the table, else the character of
// that code (letters and digits name themselves).
QString key_name(int virtual_key);

inline constexpr int kKeyBoxes = 16;
// 名框11 and 名框12 (商品编辑表, 条码框) only show their keys.
bool key_box_takes_keys(int box);

// The names shown in the sixteen key boxes: the document window's eight, then the
// goods detail window's eight.
QStringList key_box_names(const ShortcutSettings& keys);

// A key pressed in box n (1 to 16): entry n of the document window's lists (n ≤ 8)
// or entry n − 8 of the detail window's takes the key's name and its code as
// decimal text. Returns the name the box shows; nothing for a box that takes no
// keys or a code of 0.
QString capture_key(ShortcutSettings& keys, int box, int virtual_key);

}  // namespace documents
