#pragma once

// The warehouse table cksz.edb and the rules for adding, renaming and deleting a
// warehouse. Every goods record carries a stock field pair per warehouse, so the
// caller follows a successful addition or deletion with a goods table rebuild
// (goods_table_rebuild.h). No windows here: refusals come back as texts for the
// caller to show.

#include <QList>
#include <QString>
#include <optional>

#include "core/shared/warehouse_list.h"
#include "platform/db/table.h"

namespace goods {

using core::kFieldWarehouseCode;
using core::kFieldWarehouseKeeper;
using core::kFieldWarehouseName;
using core::kWarehouseTableName;
using core::read_warehouse_list;
using core::WarehouseEntry;

// The range of warehouse codes.
inline constexpr int kFirstWarehouseCode = 401;
inline constexpr int kLastWarehouseCode = 499;

inline const QString kNoWarehouseMessage = QStringLiteral("没有发现一个仓库，请及时创建，否则出错");
inline const QString kCodesUsedUpMessage = QStringLiteral("编号已满，请另外分类");

// A refusal to show: its text and whether it is an error (else a question).
struct Refusal {
  QString text;
  bool error = false;

  bool refused() const { return !text.isEmpty(); }
};

// The smallest whole number from `first` to `last` that no record holds in
// `field` (within 1e-7), as text; the empty text when every code is taken
// (`used_up` tells, for kCodesUsedUpMessage).
QString next_free_code(platform::db::Table& table, const QString& field, int first, int last,
                       bool* used_up = nullptr);

// Whether `code_text` is a whole number within the warehouse range.
bool is_warehouse_code(const QString& code_text);

// Checks for saving a new warehouse: a name (and keeper) that fit their fields, a
// code of the range, a code and a name not yet used.
Refusal check_new_warehouse(platform::db::Table& table, const QString& code_text, const QString& name,
                            const QString& keeper = QString());
// Appends the warehouse; false with the table's error.
[[nodiscard]] bool append_warehouse(platform::db::Table& table, const QString& code_text, const QString& name,
                      const QString& keeper);

// Checks for renaming the warehouse `code_text`: a name (and keeper) that fit
// their fields, a name that no other warehouse has. A name equal to `shown_name`
// (the name the window showed as stored) is not judged again.
Refusal check_modify_warehouse(platform::db::Table& table, const QString& code_text, const QString& name,
                               const QString& keeper = QString(), const QString& shown_name = QString());
// What a window showed of a warehouse when its user began to change it.
struct ShownWarehouse {
  QString name;
  QString keeper;
};
// 仓库名称 and 仓库保管 of the warehouse `code_text` as stored; none when it is gone.
std::optional<ShownWarehouse> stored_warehouse(platform::db::Table& table, const QString& code_text);
inline const QString kWarehouseChangedMessage = QStringLiteral("仓库资料已在别处修改，请关闭本窗口后重新打开");

// Replaces 仓库名称 and 仓库保管 of the warehouse `code_text`; the code stays. With
// `shown`, only the fields typed over what was shown are written, onto what is
// stored now; a field typed that was changed elsewhere too writes nothing and sets
// `changed_elsewhere` (kWarehouseChangedMessage).
[[nodiscard]] bool modify_warehouse(platform::db::Table& table, const QString& code_text, const QString& name,
                                    const QString& keeper, const std::optional<ShownWarehouse>& shown = std::nullopt,
                                    bool* changed_elsewhere = nullptr);

// Why a window may not act on the warehouse `code_text` as its row shows it
// (`shown`): refused with kWarehouseChangedMessage, an error, when the table holds
// no warehouse of that code or holds it otherwise named or kept (renamed,
// deleted, or deleted and its code given to another warehouse meanwhile).
Refusal shown_warehouse_refusal(platform::db::Table& table, const QString& code_text,
                                const ShownWarehouse& shown);

// A warehouse as a window shows it: its code, its name, and the point of the
// warehouse history (WarehouseHistory::now) at which the window read them.
struct WarehouseAsShown {
  QString code;
  QString name;
  quint64 read_at = 0;
};

// The renames and deletions of warehouses this program made, in order. A
// warehouse keeps its code when it is renamed, and a deleted warehouse's code
// may be given to the next one: the warehouse table alone cannot tell a window
// whether the warehouse it shows under another name now is the same one renamed
// or another one. Following the history from when the window read it tells.
class WarehouseHistory {
 public:
  quint64 now() const { return static_cast<quint64>(events_.size()); }
  void renamed(const QString& code, const QString& from, const QString& to);
  void deleted(const QString& code, const QString& name);
  // The name the warehouse `shown` has after the renames since it was read; none
  // when it was deleted since.
  std::optional<QString> followed(const WarehouseAsShown& shown) const;

 private:
  struct Event {
    double code = 0;
    QString from;
    QString to;  // empty: deleted
  };
  QList<Event> events_;
};

// The renames and deletions of warehouses made since the program started: the
// windows that show or chose a warehouse, of this module and of the documents,
// follow it through them. The windows run on one thread.
WarehouseHistory& warehouse_history();

// The name of now of the warehouse a window shows: the table still holds its
// code under the name shown, or under the name renames since gave it. None when
// it was deleted, or its code is another warehouse's now (also after a change
// the history does not hold, such as a warehouse table put back from a backup).
std::optional<QString> warehouse_name_of_now(platform::db::Table& table, const WarehouseHistory& history,
                                             const WarehouseAsShown& shown);
// The same over the name the warehouse list gives the code now (none: no warehouse
// holds it), for a caller that holds the list of now.
std::optional<QString> warehouse_name_of_now(const std::optional<QString>& stored_name,
                                             const WarehouseHistory& history, const WarehouseAsShown& shown);

// Checks for deleting the warehouse `code_text`: not the default warehouse, and no
// quantity or amount of it in any goods record of `goods_table`.
Refusal check_delete_warehouse(platform::db::Table& goods_table, const QString& code_text);
// Whether a stock text (a matrix text or a plain number) holds anything but zero.
bool stock_text_holds_value(const QString& text);
// Deletes the warehouse `code_text`; false when there is none or the delete failed.
[[nodiscard]] bool delete_warehouse(platform::db::Table& table, const QString& code_text);

}  // namespace goods
