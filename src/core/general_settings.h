#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/ui/dialogs.h"

// The general settings of the shop in vmd.ini, page by page as the general settings
// window shows them. No windows here: reading gives the values to show, each save
// routine writes one page's keys and gives the message to show.
namespace core {

// What the general settings window works with, copied from the main window when it
// opens. The two captions go back to the main window when the window closes.
struct GeneralSettingsState {
  QString table_password;
  QString settings_base_name;
  QString settings_password;
  QString matrix_column_caption;
  QString matrix_row_caption;

  // The general settings file: the program directory, the base name and ".ini".
  QString settings_file() const;
  void reset() { *this = GeneralSettingsState{}; }
};

extern GeneralSettingsState settings;

// One warehouse of spk\cksz.edb as the settings offer it.
struct WarehouseOption {
  QString name;
  QString code;
  // Its record (Table::bookmark): a warehouse chosen from a list read before it was
  // renamed is found by it, and one deleted since is never taken for another.
  qint64 key = 0;
  friend bool operator==(const WarehouseOption&, const WarehouseOption&) = default;
};

// The fixed warehouse of sales or of purchases.
struct WarehouseChoice {
  bool fixed = false;
  QString name;
  QString code;
};

struct DocumentSettings {
  bool direct_stock = false;     // purchases may go straight into stock
  bool direct_stock_in = false;  // stock-in documents may be posted directly
  QString write_off_limit;
  bool automatic_numbers = false;
  QString column_caption;
  QString row_caption;
  // The default document types: 0-based positions in the window's lists.
  int sales_type = 0;
  int purchase_type = 0;
  int storage_type = 0;
  friend bool operator==(const DocumentSettings&, const DocumentSettings&) = default;
};

struct GeneralSettings {
  QList<WarehouseOption> warehouses;
  WarehouseChoice retail;
  WarehouseChoice purchase;
  DocumentSettings documents;
  QStringList currency_names;
  QStringList currency_ratios;  // one per name; empty where the file has fewer
  QString price_mode;           // "1", "2", "3", or anything else for none
};

// The settings as the window shows them: the file's keys with their defaults, the
// captions the file holds (else those of the module state) and the warehouses of
// the warehouse table.
GeneralSettings read_general_settings();

// The warehouses of spk\cksz.edb in table order; none when it cannot be opened.
QList<WarehouseOption> read_warehouse_options(const QString& table_password);

// The message a save ends with.
struct SettingsMessage {
  QString text;
  QString title;
  platform::ui::MessageIcon icon = platform::ui::MessageIcon::kNone;
  platform::ui::MessageButtons buttons = platform::ui::MessageButtons::kOk;
  friend bool operator==(const SettingsMessage&, const SettingsMessage&) = default;
};

// Each save checks the page first and writes nothing when a value would be refused
// by the settings file (empty, or holding "=" or a line break) or cannot be used
// (a limit or an exchange ratio that is no number, a currency name holding the
// list's "|"); a write that fails all the same gives "保存失败".
//
// A save writes what its user changed onto the file as it is now: only the keys
// whose value differs from the one `shown` (the settings as the window read them;
// null: as stored now), so a key another window saved meanwhile stays. When a key
// the user changed was changed elsewhere since it was shown, the save is refused
// with kSettingsChangedMessage and nothing is written.
//
// A fixed warehouse needs the name and number of one warehouse of the warehouse
// table (when it names any); an unfixed one keeps the names in the
// file when the boxes are empty. A warehouse chosen from the list the window
// showed (`shown`'s warehouses) is taken by its record, under its name and number
// of now: renamed since, it is stored so; deleted since, the save is refused.
inline const QString kSettingsChangedMessage = QStringLiteral("综合设置已在别处修改，请关闭本窗口后重新打开");
inline const QString kChosenWarehouseGoneMessage =
    QStringLiteral("仓库“%1”已在别处删除，请重新选择仓库");
SettingsMessage save_warehouse_settings(const WarehouseChoice& retail, const WarehouseChoice& purchase,
                                        const GeneralSettings* shown = nullptr);
// Also replaces the captions of the module state. Only what the user typed is
// judged: a 赠送与抹尾限额 still as shown passes as stored (three decimals an older
// program wrote), a typed one is stored in its plain form ("１００" is 100).
SettingsMessage save_document_settings(const DocumentSettings& documents, const GeneralSettings* shown = nullptr);
// No currency at all stores the base currency "元" at "1". Ratios are stored in
// their plain number form ("７.１" is 7.1); a typed one outside
// kLeastRatio..kGreatestRatio is refused. Names are stored without the blanks
// typed around them (core::name_to_store). A row still as shown, and the limit
// still as shown, pass as stored.
inline constexpr double kLeastRatio = 1e-6;
inline constexpr double kGreatestRatio = 1e6;
inline const QString kRatioRangeMessage = QStringLiteral("兑换比例必须在0.000001与1000000之间");
SettingsMessage save_currency_settings(const QStringList& names, const QStringList& ratios,
                                       const QString& write_off_limit, const GeneralSettings* shown = nullptr);
SettingsMessage save_price_mode(const QString& mode, const GeneralSettings* shown = nullptr);

// What each save above would refuse before writing anything (its checks alone),
// nullopt when it would write: a window saving several pages at once checks them
// all first, so that a page refused leaves the others unwritten.
std::optional<SettingsMessage> warehouse_settings_refusal(const WarehouseChoice& retail,
                                                          const WarehouseChoice& purchase,
                                                          const GeneralSettings* shown = nullptr);
std::optional<SettingsMessage> document_settings_refusal(const DocumentSettings& documents,
                                                         const GeneralSettings* shown = nullptr);
std::optional<SettingsMessage> currency_settings_refusal(const QStringList& names, const QStringList& ratios,
                                                         const QString& write_off_limit,
                                                         const GeneralSettings* shown = nullptr);
std::optional<SettingsMessage> price_mode_refusal(const QString& mode);

}  // namespace core
