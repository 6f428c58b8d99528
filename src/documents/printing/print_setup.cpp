/*
 * Supplies the choices of the print set-up lists, translates between items and the texts stored
 * for them, and records hot keys. Bill choices are stored as the leading characters of the item
 * text, with papers numbered from 1, while receipt and approval choices are parsed as indexes from
 * 0. A captured key is named through one shared table and written to a name list and a code list
 * at the same position.
 */
#include "documents/printing/print_setup.h"

#include <QChar>

#include "platform/text/numbers.h"

namespace documents {

QStringList bill_paper_items() {
  static const char* const kPapers[] = {
      "A3纸(297x420毫米)", "A4纸(210x297毫米)",   "A5纸(148x210毫米)",   "B4纸(250x354毫米)",
      "B5纸(182x257毫米)", "四开(215x275毫米)",   "十六开(146x215毫米)", "三十二开(97x151毫米)",
      "信纸(216x279毫米)", "法律用纸(216x355毫米)", "行政用纸(184x266毫米)", "声明(140x216毫米)",
      "小报(279x432毫米)", "笔记(216x279毫米)",   "帐本(432x279毫米)",   "对开纸(216x330毫米)",
  };
  QStringList items;
  for (int i = 0; i < 16; ++i) {
    // bill_paper_of_item stores the first four characters without blanks, so the number is padded
    // to exactly four: "2   " is stored as "2".
    items << QString::number(i + 1).leftJustified(4, u' ') + QStringLiteral("：#") + QString::fromUtf8(kPapers[i]);
  }
  items << QStringLiteral("1086: 将A4三开(205x90毫米）");
  return items;
}

int bill_paper_item_index(const QString& paper) {
  if (paper.isEmpty()) return 1;
  // Tested before the number is parsed, because "1086" lies outside 1 to 16 and would otherwise
  // end as -1.
  if (paper.size() >= 4) return 16;
  const std::optional<double> number = platform::text::parse_number(paper.trimmed());
  if (!number || *number < 1 || *number > 16) return -1;
  return static_cast<int>(*number) - 1;
}

QString bill_paper_of_item(const QString& item_text) { return item_text.left(4).remove(u' '); }

QStringList bill_orientation_items() { return {QStringLiteral("0、纵向"), QStringLiteral("1、横向")}; }

int bill_orientation_item_index(const QString& orientation) { return orientation == QStringLiteral("0") ? 0 : 1; }

QString bill_orientation_of_item(const QString& item_text) { return item_text.left(1); }

QStringList receipt_paper_items() {
  return {QStringLiteral("A4 210*297mm"), QStringLiteral("A5 148*210mm"), QStringLiteral("12cm帐单"),
          QStringLiteral("自定义")};
}

// The order is the reverse of the bill's: "0" is landscape here, as receipt_paper expects, but
// portrait in bill_orientation_items.
QStringList receipt_orientation_items() { return {QStringLiteral("横向"), QStringLiteral("纵向")}; }

int receipt_item_index(const QString& stored, int item_count) {
  const std::optional<double> number = platform::text::parse_number(stored.trimmed());
  // The index counts from 0, so with four items "3" selects the last one and "4" gives -1.
  if (!number || *number < 0 || *number >= item_count) return -1;
  return static_cast<int>(*number);
}

QStringList approval_kind_items() {
  return {QStringLiteral("业务附加名称"), QStringLiteral("收到定金"), QStringLiteral("储值卡号"),
          QStringLiteral("客户级别"),     QStringLiteral("客户区域"), QStringLiteral("客户积分")};
}

int approval_kind_index(const QString& kind) {
  return receipt_item_index(kind, static_cast<int>(approval_kind_items().size()));
}

const QList<KeyName>& key_name_table() {
  // Built once, on the first call; later calls return the same list. A piece such as "Del￥46"
  // becomes the name Del with code 46.
  static const QList<KeyName> table = [] {
    const QString text = QStringLiteral(
        "F1￥112$F2￥113$F3￥114$F4￥115$F5￥116$F6￥117$F7￥118$F8￥119$F9￥120$F10￥121$F11￥122$F12￥123$"
        "F13￥124$F14￥125$F15￥126$F16￥127$Break￥3$退格￥8$Tab￥9$Enter￥13$Shift￥16$Ctrl￥17$Alt￥18$"
        "Pause￥19$CapsLock￥20$NumLock￥144$ScrollLock￥145$Esc￥27$空格￥32$PageUp￥33$PageDown￥34$"
        "Home￥36$End￥35$<-￥37$上光标￥38$->￥39$下光标￥40$Ins￥45$Del￥46$;￥186$=￥187$，￥188$-￥189$"
        "。￥190$/￥191$\\￥192$");
    QList<KeyName> pairs;
    for (const QString& piece : text.split(u'$', Qt::SkipEmptyParts)) {
      const QStringList parts = piece.split(u'￥');
      pairs.append({parts.value(0), parts.value(1).toInt()});
    }
    return pairs;
  }();
  return table;
}

QString key_name(int virtual_key) {
  for (const KeyName& key : key_name_table()) {
    if (key.code == virtual_key) return key.name;
  }
  return QString(QChar(virtual_key));
}

bool key_box_takes_keys(int box) { return box >= 1 && box <= kKeyBoxes && box != 11 && box != 12; }

// Box n shows entry n - 1, which holds only while document_names has its full kShortcutCount
// entries.
QStringList key_box_names(const ShortcutSettings& keys) { return keys.document_names + keys.detail_names; }

QString capture_key(ShortcutSettings& keys, int box, int virtual_key) {
  if (!key_box_takes_keys(box) || virtual_key <= 0) return QString();
  const QString name = key_name(virtual_key);
  QStringList& names = box <= kShortcutCount ? keys.document_names : keys.detail_names;
  QStringList& codes = box <= kShortcutCount ? keys.document_codes : keys.detail_codes;
  // Both halves count from 0: box 2 and box 10 give entry 1, of the document and detail lists
  // respectively. Shorter lists are first padded with empty texts so that the entry exists.
  const int entry = (box - 1) % kShortcutCount;
  while (names.size() <= entry) names << QString();
  while (codes.size() <= entry) codes << QString();
  names[entry] = name;
  codes[entry] = QString::number(virtual_key);
  return name;
}

}  // namespace documents
