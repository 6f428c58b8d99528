#pragma once

// The commission set-up's tables and settings, without any window: the mode in
// tck\tc.ini, the business add-on objects (glyg.edb), their split ratios
// (fcbl.edb) and the commissioned staff (rsk\tcyg.edb).

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "core/shared/commission_mode.h"
#include "platform/db/field.h"

namespace core {

struct Session;
struct Host;

// The settings module's state while a commission window is open: what the main
// window handed over. The rate and tier windows take their folders from here too.
struct CommissionSettingsState {
  QString table_password;
  QString goods_folder;
  QString customer_folder;
  QString commission_folder;
  QStringList roster_names;
  QStringList commission_staff_names;
  // Why the last save of the commissioned staff failed; empty after a success.
  QString save_error;

  void reset() { *this = CommissionSettingsState{}; }
};
extern CommissionSettingsState commission_settings;


// Table files of the set-up.
inline const QString kCommissionLinksTable = QStringLiteral("glyg.edb");
inline const QString kSplitRatiosTable = QStringLiteral("fcbl.edb");
inline const QString kCommissionStaffTable = QStringLiteral("rsk\\tcyg.edb");  // under the program directory
inline const QString kStaffRosterTable = QStringLiteral("rsk\\hmc.edb");
inline const QString kRosterNameField = QStringLiteral("姓名");
// The first field of tcyg.edb; every module reads the person's name under it.
inline const QString kCommissionStaffNameField = QStringLiteral("提成人");
inline const QString kCommissionSchemeField = QStringLiteral("方案");

platform::db::FieldList commission_links_fields();  // 名称, 提成人, 比例
platform::db::FieldList split_ratio_fields();       // 类别, 起点, 最高, 降低, 比例
platform::db::FieldList commission_staff_fields();  // 提成人, 方案

// A person's scheme under mode "4": the texts the grid offers and the codes
// tcyg.edb stores in 方案.
inline const QString kSchemeBySalesTotalText = QStringLiteral("执行总额提成标准");
inline const QString kSchemeByAreaAndGoodsText = QStringLiteral("执行分区分商品标准");
inline constexpr int kSchemeBySalesTotal = 1;
inline constexpr int kSchemeByAreaAndGoods = 2;
// 0 for any other text (no scheme chosen).
int commission_scheme_code(const QString& text);
inline const QString kUnknownSchemeMessage =
    QStringLiteral("提成方案“%1”不存在，只能选择“执行总额提成标准”或“执行分区分商品标准”");
// "" for any other code.
QString commission_scheme_text(int code);

// 姓名 of every roster record in table order (empty when the roster cannot be read).
QStringList read_roster_names(const QString& table_password);
// 档案编号, 姓名 and the record (Table::bookmark) of every roster record in table order.
QList<QStringList> read_roster(const QString& table_password);
// The people renamed on the roster between `then` and `now` (read_roster): each old
// name, one person's then and nobody's now, with that person's name of now. A
// person is his record under his number: one deleted is never taken for a
// newcomer given his number.
QHash<QString, QString> roster_renames(const QList<QStringList>& then, const QList<QStringList>& now);
// The same over every roster the window read (`seen`, oldest first): a person
// renamed twice is found from either old name. An old name two readings give to
// different names of now is left out (it may mean either).
QHash<QString, QString> roster_renames_since(const QList<QList<QStringList>>& seen, const QList<QStringList>& now);
// The name in `column` of `row` when it is an old name of `renames` (blanks at the
// ends aside) takes the name of now; whether it did.
bool carry_roster_rename(const QHash<QString, QString>& renames, int column, QStringList& row);
// A grid of names that names the roster's people in `column` follows their renames:
// the cells of `rows` holding an old name (blanks at the ends aside) take the name
// of now, and `loaded` (the table at `path` as the window read it) becomes the table
// of now when that is `loaded` with the renames carried, which is all a rename on
// the roster writes there. The indexes of the rows renamed.
QList<int> follow_roster_renames(const QString& path, const QString& table_password,
                                 const QHash<QString, QString>& renames, int column, QList<QStringList>* rows,
                                 QList<QStringList>* loaded);
// The names of tcyg.edb in table order; the roster names when it has no record.
QStringList load_commission_staff_names(const QString& table_password, const QStringList& roster_names);

// Every record of a table as texts, field by field in field order. False when the
// table cannot be opened.
bool read_table_rows(const QString& path, const QString& table_password, QList<QStringList>* rows);
// Replaces every record of an existing table by `rows`, value j going into field
// j + 1 (converted to the field's type), as one atomic change committed before it
// returns: a failed save leaves the table as it was. False on any failure, with
// the reason in last_save_error(). With `loaded` (read_table_rows of the table when
// the window showed it), only while the table still holds those rows: a table
// saved elsewhere meanwhile is left as it is, `moved` set (a window that rewrites
// a whole table would write back what it once loaded over the other save).
[[nodiscard]] bool replace_table_rows(const QString& path, const QString& table_password, const QList<QStringList>& rows,
                                      const QList<QStringList>* loaded = nullptr, bool* moved = nullptr);
// Saves the link grid's rows over glyg.edb at `path` as replace_table_rows does,
// with the documents following it in the same change. `row_keys[i]` is the name
// row i was loaded under (empty for a row added since): a row whose name changed
// is a rename of that link, carried into every document that names it (kept and
// posted, all renames of the save at once); a name no row is loaded under any
// more is a delete, refused while a kept document names it (`refusal` set,
// nothing written), unless a new row bears the name again. A row given a name
// that no link held when the grid was read, or that of a link the save deletes,
// is refused while any document, posted ones too, names it (kLinkNameHeldMessage).
// A typed name is stored without blanks at the ends.
[[nodiscard]] bool save_commission_links(const QString& path, const QString& table_password,
                                         const QList<QStringList>& rows, const QStringList& row_keys,
                                         const QList<QStringList>& loaded, bool* moved, QString* refusal);
// A name the documents still carry (posted sales of a link deleted since) given
// to another link, new or renamed: it would take over those sales in its shares.
inline const QString kLinkNameHeldMessage = QStringLiteral("业务附加“%1”仍被%2使用，请换一个名称");
// Posted sales of many years name the link: one change cannot carry them all.
inline const QString kTooManyLinkFilesMessage =
    QStringLiteral("业务附加“%1”已被多个年度的销售单据使用，一次改名要改的表格过多，不能改名");
inline const QString kCommissionTableMovedMessage = QStringLiteral("提成设置已在别处修改，请关闭本窗口后重新打开");
QString last_save_error();
// A refusal naming the first value of `rows` that is longer than its text field of
// the table at `path` (the table would refuse it); empty when every value fits or
// the table cannot be read.
QString overlong_value_refusal(const QString& path, const QString& table_password,
                               const QList<QStringList>& rows);

// The first name in column `column` of `rows` that `known` (the people the
// window may offer now) lacks and that no row of `loaded` (the table as the
// window read it) held there, refused naming it and `list` (the list it should
// come from); empty when there is none. A window's lists are read when it opens:
// a person renamed or deleted on the roster since would otherwise be stored
// under a name that is nobody's.
inline const QString kUnknownPersonMessage = QStringLiteral("%2中没有“%1”，请重新选择");
QString unknown_person_refusal(const QList<QStringList>& rows, int column, const QStringList& known,
                               const QList<QStringList>& loaded, const QString& list);

// The names (column 0) of the commissioned staff's rows as they are stored: a
// name typed (one `shown`, the grid as shown, did not hold) without blanks at its
// ends. The refusal of a person listed in two rows (blanks at the ends not
// counted), unless the grid was shown with them so; empty when there is none.
inline const QString kStaffListedTwiceMessage = QStringLiteral("提成人“%1”已经在提成人表中，不能重复添加");
QString commission_staff_name_refusal(QList<QStringList>& rows, const QList<QStringList>& shown);

// The refusal of a save of the commissioned staff `rows` that takes off a person of
// `loaded` (the table as the window read it) whom a business link still names: the
// link's share would go to nobody of the staff ("职员“王丽”仍被附加提成使用，不能
// 删除"). Blanks at the ends not counted; empty when nothing holds a person taken off.
QString staff_removal_refusal(const QString& table_password, const QList<QStringList>& rows,
                              const QList<QStringList>& loaded);

// The commissioned staff as the grid shows them: (name, scheme text).
bool read_commission_staff(const QString& table_password, QList<QStringList>* rows);
// Stores (name, scheme text) rows, the scheme as its code.
[[nodiscard]] bool save_commission_staff_rows(const QString& table_password, const QList<QStringList>& rows,
                                const QList<QStringList>* loaded = nullptr, bool* moved = nullptr);

// Opens the commission scheme window "提成方案设置" non-modally over the host window
// after taking over the session's folders and table password.
void open_commission_schemes(const Session& session, const Host& host);

}  // namespace core
