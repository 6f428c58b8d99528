#pragma once

// The print and hot-key settings of goods documents: the file `dycc.ini` of the
// document folder (xsk for the sales family, cgk for purchase and storage), in
// five sections. The print set-up window writes them; the bill, the receipts,
// posting (`立即打印`), the statement hints and the document windows (hot keys)
// read them here and nowhere else.
//
// Every value is a text as the set-up window stored it. No default is stored:
// each reader passes its own, and the set-up window's defaults differ from the
// printers' in places (`表格字体`, `小票` `纸张`, `高度`, `页脚1`, `页脚2`, `备注`,
// the `审核栏` keys). Posting, the statement hints and the hot-key readers read
// with the printers' defaults, which are theirs wherever they read the same key.
// Nothing is cached: a changed setting counts from the next read.
//
// The writers store one page of the set-up window each, every key of the page,
// values trimmed (the file gives them back trimmed). A page whose values cannot
// all be stored is refused before anything is written; the refusal, or the reason
// a write failed, comes back as the error text.

#include <QString>
#include <QStringList>
#include <array>

namespace documents {

inline const QString kDocumentPrintSettingsFileName = QStringLiteral("dycc.ini");
// "<document folder>/dycc.ini".
QString document_print_settings_file(const QString& document_folder);

inline const QString kBillSection = QStringLiteral("商品单据设置");
inline const QString kReceiptSection = QStringLiteral("小票");
inline const QString kApprovalSection = QStringLiteral("审核栏");
inline const QString kCompanySection = QStringLiteral("用户信息");
inline const QString kShortcutSection = QStringLiteral("商品单据快捷");

// Flags as the set-up window writes them.
inline const QString kSettingYes = QStringLiteral("是");
inline const QString kSettingNo = QStringLiteral("否");
inline const QString kSettingTrue = QStringLiteral("真");
inline const QString kSettingFalse = QStringLiteral("假");
inline const QString kCompanyFlagOn = QStringLiteral("a");
inline const QString kCompanyFlagOff = QStringLiteral("b");

enum class SettingsReader {
  kSetupWindow,  // what the set-up window shows for a missing key
  kPrinting,     // the bill, the receipts, posting, statement hints, hot keys
};

// What a set-up window opened a page with: the page as the file held it and as
// its boxes showed it. Given to a page's write, the write stores only what the
// user changed (and the keys the file still lacks, as shown) onto what the file
// holds now, so a second set-up window's saved changes stay; a setting the user
// changed that was changed in the file meanwhile refuses the whole page with
// kPrintSettingsChangedMessage. Without it every key of the page is written.
// Either way the page is written in one replacement of the file, or not at all.
template <class Settings>
struct SettingsOnScreen {
  Settings loaded;
  Settings shown;
};
inline const QString kPrintSettingsChangedMessage = QStringLiteral("打印设置已在别处修改，请关闭本窗口后重新打开");

// ---- 商品单据设置: the bill and the statement hint -------------------------

namespace bill_keys {
inline const QString kPaper = QStringLiteral("纸张");
inline const QString kOrientation = QStringLiteral("方向");
inline const QString kTitleFont = QStringLiteral("标题字体");
inline const QString kTableFont = QStringLiteral("表格字体");
inline const QString kStatementFont = QStringLiteral("对账字体");
inline const QString kRows = QStringLiteral("行数");
inline const QString kRowHeight = QStringLiteral("行高");
inline const QString kCopies = QStringLiteral("份数");
inline const QString kTop = QStringLiteral("上");
inline const QString kBottom = QStringLiteral("下");
inline const QString kLeft = QStringLiteral("左");
inline const QString kRight = QStringLiteral("右");
inline const QString kPrintAtOnce = QStringLiteral("立即打印");
inline const QString kStatementBlock = QStringLiteral("对账信息");
inline const QString kHintTitle = QStringLiteral("信息标题");
inline const QString kHintLastNumber = QStringLiteral("上次单号");
inline const QString kHintLastBalance = QStringLiteral("上次余额");
inline const QString kHintNewBalance = QStringLiteral("本次余额");
inline const QString kHintEnd = QStringLiteral("信息结尾");
}  // namespace bill_keys

struct BillSettings {
  QString paper;           // "1" … "16", "1086" (or the paper item's whole text); empty: A4
  QString orientation;     // "0" portrait, "1" landscape
  QString title_font;      // "黑体,18"
  QString table_font;      // "宋体,10"
  QString statement_font;  // "宋体,9"
  QString rows;            // goods rows per bill page
  QString row_height;      // tenths of a millimetre
  QString copies;
  QString top, bottom, left, right;  // tenths of a millimetre
  QString print_at_once;    // "是": the bill prints at once after posting, without preview
  QString statement_block;  // "是": the bill prints the statement note
  QString hint_title;       // put in front of the statement hint
  QString hint_last_number;   // "是": the hint names the partner's previous document
  QString hint_last_balance;  // "是": … gives the balance before this document
  QString hint_new_balance;   // "是": … gives the balance with this document
  QString hint_end;           // put at the end of the checkout's statement hint

  friend bool operator==(const BillSettings&, const BillSettings&) = default;
};
BillSettings bill_settings_defaults(SettingsReader reader);
BillSettings read_bill_settings(const QString& file, SettingsReader reader = SettingsReader::kPrinting);
// Pages 单据打印设置 and 对账信息设置 together (信息结尾 is not theirs and stays).
// 行数 must be a whole number of at least 1 (kBillRowsRefusal).
inline const QString kBillRowsRefusal = QStringLiteral("行数必须是不小于1的整数");
[[nodiscard]] bool write_bill_settings(const QString& file, const BillSettings& settings, QString* error,
                                       const SettingsOnScreen<BillSettings>* on_screen = nullptr);

// ---- 小票: the receipt ------------------------------------------------------

// The fixed receipt title used when the file has none.
inline const QString kDefaultReceiptTitle = QStringLiteral("购物小票");

namespace receipt_keys {
inline const QString kTitle = QStringLiteral("标题");
inline const QString kPaper = QStringLiteral("纸张");
inline const QString kOrientation = QStringLiteral("方向");
inline const QString kWidth = QStringLiteral("宽度");
inline const QString kHeight = QStringLiteral("高度");
inline const QString kTop = QStringLiteral("上");
inline const QString kBottom = QStringLiteral("下");
inline const QString kLeft = QStringLiteral("左");
inline const QString kRight = QStringLiteral("右");
inline const QString kFooter1 = QStringLiteral("页脚1");
inline const QString kFooter2 = QStringLiteral("页脚2");
// The number of copies the set-up window shows and saves; the receipts print
// that many.
inline const QString kCopies = QStringLiteral("小票分数");
inline const QString kAmountDue = QStringLiteral("应收金额");
}  // namespace receipt_keys

// The items of the set-up window's list `小票项目`, in its order; each is the key
// of its line's switch ("真" prints the line).
QStringList receipt_item_keys();

// Receipt paper items ("纸张").
inline const QString kReceiptPaperA4 = QStringLiteral("0");
inline const QString kReceiptPaperA5 = QStringLiteral("1");
inline const QString kReceiptPaperRoll = QStringLiteral("2");  // 12 cm bill roll
inline const QString kReceiptPaperCustom = QStringLiteral("3");

struct ReceiptSettings {
  QString title;
  QString paper;        // "0" A4, "1" A5, "2" 12 cm roll, "3" custom
  QString orientation;  // "0" landscape, "1" portrait (the items of `小票方向`)
  QString width, height;             // custom paper, tenths of a millimetre
  QString top, bottom, left, right;  // tenths of a millimetre
  QString footer1, footer2;
  QString copies;
  // The line switches, "真" or "假".
  QString date, customer_name, customer_level, discount_ratio, discount_amount, amount_due, cash, credit,
      gift, card, points, comment;

  friend bool operator==(const ReceiptSettings&, const ReceiptSettings&) = default;
};
ReceiptSettings receipt_settings_defaults(SettingsReader reader);
// The line switches in the order of receipt_item_keys(), then 应收金额.
std::array<QString*, 12> receipt_line_switches(ReceiptSettings& settings);
ReceiptSettings read_receipt_settings(const QString& file, SettingsReader reader = SettingsReader::kPrinting);
// The receipt page, the copies under 小票分数 and the eleven line switches of the
// list 小票项目 (应收金额 has no box and stays as it is).
[[nodiscard]] bool write_receipt_settings(const QString& file, const ReceiptSettings& settings, QString* error,
                                          const SettingsOnScreen<ReceiptSettings>* on_screen = nullptr);

// ---- 审核栏: the bill's approval cell ----------------------------------------

namespace approval_keys {
inline const QString kCaption = QStringLiteral("名称");
inline const QString kKind = QStringLiteral("编号");
}  // namespace approval_keys

struct ApprovalSettings {
  QString caption;  // empty: the cell's fixed caption
  QString kind;     // "-1" none, "0" 业务附加名称 … "5" 客户积分; empty counts as "-1"

  friend bool operator==(const ApprovalSettings&, const ApprovalSettings&) = default;
};
ApprovalSettings approval_settings_defaults(SettingsReader reader);
ApprovalSettings read_approval_settings(const QString& file, SettingsReader reader = SettingsReader::kPrinting);
[[nodiscard]] bool write_approval_settings(const QString& file, const ApprovalSettings& settings, QString* error,
                                           const SettingsOnScreen<ApprovalSettings>* on_screen = nullptr);

// ---- 用户信息: the bill's company block ---------------------------------------

namespace company_keys {
inline const QString kFlags = QStringLiteral("用户有");
inline const QString kTexts = QStringLiteral("用户名");
}  // namespace company_keys

inline constexpr int kCompanyParts = 9;
inline const QString kDefaultCompanyFont = QStringLiteral("宋体,11");

// Part 1: the whole block (flag) and its font (text); parts 2 to 9: 单位名称,
// 单位地址, 单位网址, 联系电话, 联系手机, 传真号码, 联系邮箱, 联系MSN/QQ.
struct CompanySettings {
  std::array<QString, kCompanyParts> flags;  // "a" on, "b" off
  std::array<QString, kCompanyParts> texts;
  // Whether text n was stored: a list shorter than nine parts leaves the rest out.
  std::array<bool, kCompanyParts> text_stored{};

  bool flag_on(int part) const { return flags[part - 1] == kCompanyFlagOn; }
  const QString& text(int part) const { return texts[part - 1]; }
};
// The stored lists, as the set-up window writes them ("a|a|…", "宋体,11|…").
QString default_company_flags();
QString default_company_texts();
// Both readers use the same defaults. A shorter flag list is padded with "a",
// extra parts are dropped; a shorter text list keeps the missing texts empty and
// not stored, and a missing or empty first part gives the default font.
CompanySettings read_company_settings(const QString& file);
CompanySettings company_settings_from_lists(const QString& flags, const QString& texts);
// Stores the nine flags and the nine texts joined by "|" (every part kept, an
// empty last text included, so the stored list always has nine parts).
[[nodiscard]] bool write_company_settings(const QString& file, const CompanySettings& settings, QString* error,
                                          const SettingsOnScreen<CompanySettings>* on_screen = nullptr);

// ---- 商品单据快捷: hot keys --------------------------------------------------

namespace shortcut_keys {
inline const QString kDocumentNames = QStringLiteral("物流名");
inline const QString kDocumentCodes = QStringLiteral("物流数");
inline const QString kDetailNames = QStringLiteral("明细名");
inline const QString kDetailCodes = QStringLiteral("明细数");
}  // namespace shortcut_keys

inline constexpr int kShortcutCount = 8;
inline const QString kDefaultShortcutNames = QStringLiteral("F1/F2/F3/F4/F5/F6/F7/F8");
inline const QString kDefaultShortcutCodes = QStringLiteral("112/113/114/115/116/117/118/119");

// Entry n belongs to action n. The goods document window: 单据类别, 客户名称,
// 经手提成员工, 对应仓库, 商品明细, 预定, 结账, 打印; the goods detail window:
// 分类筛选商品, 商品明细导航, 商品编辑表, 条码框, 快捷框, 名称框, 编号框, 保存.
struct ShortcutSettings {
  QStringList document_names, document_codes;  // eight each
  QStringList detail_names, detail_codes;

  friend bool operator==(const ShortcutSettings&, const ShortcutSettings&) = default;
};
// Every reader uses the defaults; each list always has eight entries: a shorter
// stored list takes the default's entries for the rest, a longer one is cut.
ShortcutSettings read_shortcut_settings(const QString& file);
QStringList split_shortcut_list(const QString& stored, const QString& default_list);
// The four lists joined by "/", in the order 物流名, 物流数, 明细名, 明细数.
[[nodiscard]] bool write_shortcut_settings(const QString& file, const ShortcutSettings& settings, QString* error,
                                           const SettingsOnScreen<ShortcutSettings>* on_screen = nullptr);
ShortcutSettings default_shortcut_settings();

// ---- Values as the readers take them ---------------------------------------

// Paper code of the bill: 2 (A4) for an empty value, else the number that the
// first four characters hold ("1086: 将A4三开(205x90毫米）" → 1086); 0 when they
// hold none.
int bill_paper_code(const QString& paper);

// Goods rows per bill page: `行数` as a whole number; 0, a negative number or no
// number at all gives the default 6, and a page never holds more than 1000.
inline constexpr int kDefaultBillRows = 6;
inline constexpr int kMostBillRows = 1000;
int bill_rows_per_page(const QString& rows);

// Bill pages for a number of goods lines: every line on a page, at least one
// page, whatever the rows per page.
int bill_page_count(int lines, int rows_per_page);

// A whole number of at least `low` from a setting, or `fallback` when the text
// holds no number or one below `low`.
int setting_whole_number(const QString& text, int low, int high, int fallback);

// Copies of a receipt: `小票分数` as a whole number, at least 1 and at most 99.
inline constexpr int kMostReceiptCopies = 99;
int receipt_copies(const QString& copies);

}  // namespace documents
