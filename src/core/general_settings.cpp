#include "core/general_settings.h"

#include <QFileInfo>
#include <algorithm>
#include <functional>
#include <optional>

#include "core/shared/general_settings_keys.h"
#include "core/shared/references.h"
#include "core/shared/settings_ini.h"
#include "core/shared/warehouse_list.h"
#include "platform/db/table.h"
#include "platform/files/program_dir.h"
#include "platform/settings/section_edits.h"
#include "platform/text/gbk_text.h"
#include "platform/text/money_entry.h"
#include "platform/text/number_entry.h"
#include "platform/text/numbers.h"

namespace core {

namespace keys = general_settings;
using platform::ui::MessageButtons;
using platform::ui::MessageIcon;

GeneralSettingsState settings;

namespace {

const QString kYes = QStringLiteral("是");
const QString kNo = QStringLiteral("否");
const QString kTrue = QStringLiteral("真");
const QString kFalse = QStringLiteral("假");

QString read(const keys::Key& key) {
  return settings_ini_read(settings.settings_file(), settings.settings_password, key);
}

// A page's keys with their values, in the page's order.
using PageValues = QList<std::pair<const keys::Key*, QString>>;

// vmd.ini as the settings routine keeps it: keys of any of its sections in one
// save of the encrypted file, values compared and written as they stand (the file
// gives back the blanks at their ends).
platform::settings::SettingsStore settings_store() {
  platform::settings::SettingsStore store;
  store.exact = true;
  store.lacks = [](const QString& section, const QString& key) {
    bool found = false;
    if (const auto lines = settings_ini_lines(settings.settings_file(), settings.settings_password)) {
      settings_lines_read(*lines, section, key, QString(), &found);
    }
    return !found;
  };
  store.write = [](const platform::settings::SectionValues& values, QString*) {
    QList<SettingsEntry> entries;
    for (const platform::settings::SectionValue& v : values) entries.append({v.section, v.key, v.value});
    return settings_ini_write(settings.settings_file(), settings.settings_password, entries);
  };
  return store;
}

platform::settings::SectionValues section_values(const PageValues& page) {
  platform::settings::SectionValues values;
  for (const auto& [key, value] : page) {
    values.append({QString::fromUtf8(key->section), QString::fromUtf8(key->key), value});
  }
  return values;
}

const SettingsMessage kSettingsChangedElsewhere{kSettingsChangedMessage, QStringLiteral("提示"), MessageIcon::kWarning};
const SettingsMessage kWriteFailed{QStringLiteral("保存失败"), QStringLiteral("提示"), MessageIcon::kError};

// Writes the keys whose value the user changed (`typed` over `shown`) onto the
// file as it is now (`stored`, the page as the window reads it now), in one save
// of the file: all of them stored, or none and the message to show. A key
// changed elsewhere since it was shown, to another value than typed, refuses the
// save; keys the user left are not written.
std::optional<SettingsMessage> write(const PageValues& typed, const PageValues& shown,
                                     const std::function<PageValues()>& stored) {
  // A file there but unreadable read as empty: no change of anyone's, a failure.
  if (QFileInfo::exists(settings.settings_file()) &&
      !settings_ini_lines(settings.settings_file(), settings.settings_password)) {
    return kWriteFailed;
  }
  const platform::settings::SectionSave saved = platform::settings::save_settings_edits(
      settings_store(), section_values(shown), section_values(shown), section_values(typed),
      [&] { return section_values(stored()); }, platform::settings::LeftKeys::kKeep, kSettingsChangedMessage);
  if (saved.refused) return kSettingsChangedElsewhere;
  if (!saved.ok) return kWriteFailed;
  return std::nullopt;
}

PageValues warehouse_values(const WarehouseChoice& retail, const WarehouseChoice& purchase) {
  return {{&keys::kRetailFixedWarehouse, retail.fixed ? kYes : kNo},
          {&keys::kRetailWarehouseName, retail.name},
          {&keys::kRetailWarehouseCode, retail.code},
          {&keys::kPurchaseFixedWarehouse, purchase.fixed ? kYes : kNo},
          {&keys::kPurchaseWarehouseName, purchase.name},
          {&keys::kPurchaseWarehouseCode, purchase.code}};
}

PageValues document_values(const DocumentSettings& d) {
  return {{&keys::kPurchaseDirectStock, d.direct_stock ? kYes : kNo},
          {&keys::kStockInDirect, d.direct_stock_in ? kYes : kNo},
          {&keys::kMatrixColumnCaption, d.column_caption},
          {&keys::kMatrixRowCaption, d.row_caption},
          {&keys::kWriteOffLimit, d.write_off_limit},
          {&keys::kAutomaticDocumentNumbers, d.automatic_numbers ? kTrue : kFalse},
          {&keys::kDefaultSalesType, QString::number(d.sales_type)},
          {&keys::kDefaultPurchaseType, QString::number(d.purchase_type)},
          {&keys::kDefaultStorageType, QString::number(d.storage_type)}};
}

PageValues currency_values(const QStringList& names, const QStringList& ratios, const QString& write_off_limit) {
  const bool none = names.isEmpty();
  return {{&keys::kCurrencyNames, none ? QString::fromUtf8(keys::kCurrencyNames.default_value) : names.join('|')},
          {&keys::kCurrencyRatios,
           none ? QString::fromUtf8(keys::kCurrencyRatios.default_value) : ratios.mid(0, names.size()).join('|')},
          {&keys::kWriteOffLimit, write_off_limit}};
}

PageValues currency_values(const GeneralSettings& s) {
  return currency_values(s.currency_names, s.currency_ratios, s.documents.write_off_limit);
}

// The settings the window showed; null: those stored now.
GeneralSettings shown_or_stored(const GeneralSettings* shown) { return shown ? *shown : read_general_settings(); }

QStringList split_list(const QString& text) { return text.isEmpty() ? QStringList() : text.split('|'); }

SettingsMessage refusal(const QString& text) { return {text, QString(), MessageIcon::kWarning}; }

// A text the page is about to write, checked as the settings file would take it,
// so that a page is stored whole or not at all.
std::optional<SettingsMessage> refused_text(const QString& label, const QString& value) {
  if (value.trimmed().isEmpty()) return refusal(label + QStringLiteral("不能为空"));
  if (!settings_value_storable(value)) return refusal(label + QStringLiteral("不能含有“=”或换行"));
  return std::nullopt;
}

// The whole text read as a number, as every reader of the file reads it back ("12箱",
// "inf" and "1,000" are none).
bool read_number(const QString& text, double* value) {
  const std::optional<double> number = platform::text::parse_number(text);
  if (number) *value = *number;
  return number.has_value();
}

// The limit is an amount of money the checkout holds gifts and write-offs to: kept
// as typed to the fen, in the one plain form of its number ("１００", "1,000", "1.",
// ".5" and "-0" as people type them are "100", "1000", "1", "0.5" and "0"), or
// refused. A limit still as the window showed it passes as stored, whatever its
// form; `limit` is then left as it is.
std::optional<SettingsMessage> refused_write_off_limit(QString& limit, const QString& shown) {
  if (limit == shown) return std::nullopt;
  limit = platform::text::plain_number_text(limit);
  const QString box = QStringLiteral("赠送与抹尾限额");
  if (limit.trimmed().isEmpty()) return refusal(box + QStringLiteral("不能为空"));
  const platform::text::MoneyEntry money =
      platform::text::read_money(limit, box, false, platform::text::MoneySign::kNotNegative);
  if (money.amount) {
    limit = platform::text::to_text(*money.amount);
    return std::nullopt;
  }
  double value = 0;
  if (!read_number(limit, &value) || value < 0 || money.refusal.endsWith(QStringLiteral("只能填写数字")))
    return refusal(box + QStringLiteral("必须是不小于0的数字"));
  return refusal(money.refusal);
}

// The warehouse of the list a fixed side names: its name as typed or chosen and
// its number as people type one (blanks around, full-width digits) left aside.
std::optional<WarehouseOption> named_warehouse(const WarehouseChoice& side,
                                               const QList<WarehouseOption>& warehouses) {
  const QString name = platform::text::trim_blanks(side.name);
  const QString code = platform::text::typed_key(side.code);
  for (const WarehouseOption& w : warehouses) {
    if (platform::text::trim_blanks(w.name) == name && platform::text::typed_key(w.code) == code) return w;
  }
  return std::nullopt;
}

// The warehouse a side names: one of the table of now by its name and number as
// typed or chosen, or else one of the list the window showed (`listed`), taken by
// its record under its name and number of now. `gone` tells when the one listed
// is no longer in the table (its number may be another warehouse's by now).
std::optional<WarehouseOption> chosen_warehouse(const WarehouseChoice& side, const QList<WarehouseOption>& now,
                                                const QList<WarehouseOption>& listed, bool* gone = nullptr) {
  if (const std::optional<WarehouseOption> w = named_warehouse(side, now)) return w;
  if (const std::optional<WarehouseOption> was = named_warehouse(side, listed)) {
    for (const WarehouseOption& w : now) {
      if (w.key == was->key) return w;
    }
    if (gone) *gone = true;
  }
  return std::nullopt;
}

WarehouseChoice read_choice(const keys::Key& fixed, const keys::Key& name, const keys::Key& code) {
  return {read(fixed) == kYes, read(name), read(code)};
}

}  // namespace

QString GeneralSettingsState::settings_file() const {
  return platform::files::program_dir() + "/" + settings_base_name + ".ini";
}

QList<WarehouseOption> read_warehouse_options(const QString& table_password) {
  QList<WarehouseOption> options;
  platform::db::Table table;
  if (!table.open(platform::files::program_dir() + "/spk/" + kWarehouseTableName, table_password)) {
    return options;
  }
  bool empty = false;
  QList<qint64> keys;
  const QList<WarehouseEntry> list = read_warehouse_list(table, &empty, &keys);
  if (empty) return options;
  for (qsizetype i = 0; i < list.size(); ++i) options << WarehouseOption{list[i].name, list[i].code, keys.value(i)};
  return options;
}

GeneralSettings read_general_settings() {
  GeneralSettings s;
  s.warehouses = read_warehouse_options(settings.table_password);
  s.retail = read_choice(keys::kRetailFixedWarehouse, keys::kRetailWarehouseName, keys::kRetailWarehouseCode);
  s.purchase =
      read_choice(keys::kPurchaseFixedWarehouse, keys::kPurchaseWarehouseName, keys::kPurchaseWarehouseCode);
  DocumentSettings& d = s.documents;
  d.direct_stock = read(keys::kPurchaseDirectStock) == kYes;
  d.direct_stock_in = read(keys::kStockInDirect) == kYes;
  s.currency_names = split_list(read(keys::kCurrencyNames));
  const QStringList ratios = split_list(read(keys::kCurrencyRatios));
  for (qsizetype i = 0; i < s.currency_names.size(); ++i) s.currency_ratios << ratios.value(i);
  // The captions another window saved since the session began show, not its own.
  const QString column_caption = read(keys::kMatrixColumnCaption);
  const QString row_caption = read(keys::kMatrixRowCaption);
  d.column_caption = column_caption.isEmpty() ? settings.matrix_column_caption : column_caption;
  d.row_caption = row_caption.isEmpty() ? settings.matrix_row_caption : row_caption;
  d.automatic_numbers = read(keys::kAutomaticDocumentNumbers) == kTrue;
  s.price_mode = read(keys::kPriceMode);
  d.sales_type = read(keys::kDefaultSalesType).toInt();
  d.purchase_type = read(keys::kDefaultPurchaseType).toInt();
  d.storage_type = read(keys::kDefaultStorageType).toInt();
  d.write_off_limit = read(keys::kWriteOffLimit);
  return s;
}

std::optional<SettingsMessage> warehouse_settings_refusal(const WarehouseChoice& retail,
                                                          const WarehouseChoice& purchase,
                                                          const GeneralSettings* shown) {
  // A fixed warehouse without its name and number would leave the documents on the
  // warehouse the file named before.
  const QList<WarehouseOption> warehouses = read_warehouse_options(settings.table_password);
  const GeneralSettings before = shown_or_stored(shown);
  for (const auto& [c, was] : {std::pair{&retail, &before.retail}, std::pair{&purchase, &before.purchase}}) {
    // A side left as the window showed it is not written, so it is not judged: a
    // warehouse renamed in the list meanwhile (its key carried) refuses nothing.
    if (shown && c->fixed == was->fixed && c->name == was->name && c->code == was->code) continue;
    if (c->fixed && (c->name.trimmed().isEmpty() || c->code.trimmed().isEmpty())) {
      return SettingsMessage{QStringLiteral("必须选择零售时出货仓库名称"), QString(), MessageIcon::kNone};
    }
    // Empty boxes of an unfixed warehouse are left out below; anything typed must fit.
    if (!c->name.trimmed().isEmpty()) {
      if (auto refused = refused_text(QStringLiteral("仓库名称"), c->name)) return *refused;
    }
    if (!c->code.trimmed().isEmpty()) {
      if (auto refused = refused_text(QStringLiteral("仓库编号"), c->code)) return *refused;
    }
    // The documents show the name and move the stock of the number: both must be
    // those of one warehouse (when the warehouse table names any).
    bool gone = false;
    if (c->fixed && !warehouses.isEmpty() &&
        !chosen_warehouse(*c, warehouses, before.warehouses, &gone)) {
      if (gone) return refusal(kChosenWarehouseGoneMessage.arg(platform::text::trim_blanks(c->name)));
      return refusal(QStringLiteral("仓库名称“%1”与仓库编号“%2”不是同一个仓库，请从列表中选择仓库名称")
                         .arg(c->name, c->code));
    }
  }
  return std::nullopt;
}

SettingsMessage save_warehouse_settings(const WarehouseChoice& retail, const WarehouseChoice& purchase,
                                        const GeneralSettings* shown) {
  if (auto refused = warehouse_settings_refusal(retail, purchase, shown)) return *refused;
  const GeneralSettings before = shown_or_stored(shown);
  const PageValues was = warehouse_values(before.retail, before.purchase);
  // A fixed side typed or chosen names its warehouse as the table holds it now:
  // the documents and the stock find it by that name and number.
  const QList<WarehouseOption> warehouses = read_warehouse_options(settings.table_password);
  const auto as_listed = [&warehouses, &before](WarehouseChoice side, const WarehouseChoice& was_shown) {
    const bool left =
        side.fixed == was_shown.fixed && side.name == was_shown.name && side.code == was_shown.code;
    if (side.fixed && !left) {
      if (const std::optional<WarehouseOption> w = chosen_warehouse(side, warehouses, before.warehouses)) {
        side.name = w->name;
        side.code = w->code;
      }
    }
    return side;
  };
  PageValues typed = warehouse_values(as_listed(retail, before.retail), as_listed(purchase, before.purchase));
  // An unfixed warehouse with empty boxes keeps the names the file has.
  for (qsizetype i = 0; i < typed.size(); ++i) {
    if (typed[i].second.trimmed().isEmpty()) typed[i].second = was[i].second;
  }
  if (auto failed = write(typed, was, [] {
        const GeneralSettings now = read_general_settings();
        return warehouse_values(now.retail, now.purchase);
      })) {
    return *failed;
  }
  return {QStringLiteral("完成"), QStringLiteral("提示"), MessageIcon::kInformation};
}

namespace {

// The page's checks; `d` takes the limit in the form it is stored in.
std::optional<SettingsMessage> checked_documents(DocumentSettings& d, const GeneralSettings& before) {
  if (auto refused = refused_text(QStringLiteral("仓库表格横向参数命名"), d.column_caption)) return refused;
  if (auto refused = refused_text(QStringLiteral("仓库表格纵向参数命名"), d.row_caption)) return refused;
  return refused_write_off_limit(d.write_off_limit, before.documents.write_off_limit);
}

}  // namespace

std::optional<SettingsMessage> document_settings_refusal(const DocumentSettings& typed, const GeneralSettings* shown) {
  DocumentSettings d = typed;
  return checked_documents(d, shown_or_stored(shown));
}

SettingsMessage save_document_settings(const DocumentSettings& typed, const GeneralSettings* shown) {
  DocumentSettings d = typed;
  const GeneralSettings before = shown_or_stored(shown);
  if (auto refused = checked_documents(d, before)) return *refused;
  // The windows show the captions the file holds: a failed write keeps the old ones.
  if (auto failed = write(document_values(d), document_values(before.documents),
                          [] { return document_values(read_general_settings().documents); })) {
    return *failed;
  }
  const GeneralSettings now = read_general_settings();
  settings.matrix_column_caption = now.documents.column_caption;
  settings.matrix_row_caption = now.documents.row_caption;
  return {QStringLiteral("完成"), QStringLiteral("提示"), MessageIcon::kInformation};
}

namespace {

// The page's checks; `names`, `ratios` and `write_off_limit` take the forms they are stored in.
std::optional<SettingsMessage> checked_currencies(QStringList& names, QStringList& ratios,
                                                  QString& write_off_limit, const GeneralSettings& before) {
  // The two lists are read back by position, so every currency needs both, and
  // neither may hold the bar that joins them. Amounts are converted with the ratio.
  // A row still as the window showed one passes as stored, whatever its form,
  // also when a row deleted above it moved it up; each shown row stands for one
  // row only, so that a copy typed of it is judged. A row renamed whose ratio is
  // still a shown row's keeps that ratio as stored: only the name was typed.
  QList<bool> matched(before.currency_names.size(), false);
  QList<bool> as_shown(names.size(), false);
  QList<bool> ratio_as_shown(names.size(), false);
  const auto match = [&](qsizetype i, bool by_name) {
    for (qsizetype j = 0; j < before.currency_names.size(); ++j) {
      if (matched[j] || ratios.value(i) != before.currency_ratios.value(j)) continue;
      if (by_name && names[i] != before.currency_names[j]) continue;
      matched[j] = true;
      return true;
    }
    return false;
  };
  for (qsizetype i = 0; i < names.size(); ++i) as_shown[i] = match(i, true);
  for (qsizetype i = 0; i < names.size(); ++i) ratio_as_shown[i] = !as_shown[i] && match(i, false);
  for (qsizetype i = 0; i < names.size(); ++i) {
    const QString name = names[i];
    if (as_shown[i]) continue;
    if (i < ratios.size() && !ratio_as_shown[i]) ratios[i] = platform::text::plain_number_text(ratios[i]);
    const QString ratio = ratios.value(i);
    if (name.trimmed().isEmpty() || ratio.trimmed().isEmpty()) {
      return refusal(QStringLiteral("货币名称和兑换比例不能为空"));
    }
    if (auto refused = refused_text(QStringLiteral("货币名称"), name)) return *refused;
    if (name.contains('|')) return refusal(QStringLiteral("货币名称不能含有“|”"));
    // Two rows of one name: the documents' currency box could not tell them apart,
    // and the base currency would be found by the wrong one's ratio.
    for (qsizetype j = 0; j < names.size(); ++j) {
      if (j != i && platform::text::trim_blanks(names[j]) == platform::text::trim_blanks(name))
        return refusal(QStringLiteral("货币名称“%1”已经存在，请换一个名称").arg(platform::text::trim_blanks(name)));
    }
    double value = 0;
    if (!ratio_as_shown[i]) {
      if (!read_number(ratio, &value) || value <= 0) return refusal(QStringLiteral("兑换比例必须是大于0的数字"));
      // A ratio beyond these converts every amount into nonsense: a slip of the keys.
      if (value < kLeastRatio || value > kGreatestRatio) return refusal(kRatioRangeMessage);
      // Stored as a number in its one plain form ("1", never "1.0" or "1e0"): the
      // readers find the base currency by it.
      if (i < ratios.size()) ratios[i] = platform::text::to_text(value);
    }
    // Without the blanks typed around it, as the rows are compared; a name stored
    // with blanks (by an older version) typed back so stays as stored.
    QString own;
    for (const QString& stored : before.currency_names)
      if (own.isEmpty() && platform::text::trim_blanks(stored) == platform::text::trim_blanks(name)) own = stored;
    names[i] = name_to_store(name, own);
  }
  return refused_write_off_limit(write_off_limit, before.documents.write_off_limit);
}

}  // namespace

std::optional<SettingsMessage> currency_settings_refusal(const QStringList& names, const QStringList& typed_ratios,
                                                         const QString& typed_write_off_limit,
                                                         const GeneralSettings* shown) {
  QStringList stored_names = names;
  QStringList ratios = typed_ratios;
  QString write_off_limit = typed_write_off_limit;
  return checked_currencies(stored_names, ratios, write_off_limit, shown_or_stored(shown));
}

SettingsMessage save_currency_settings(const QStringList& typed_names, const QStringList& typed_ratios,
                                       const QString& typed_write_off_limit, const GeneralSettings* shown) {
  const GeneralSettings before = shown_or_stored(shown);
  QStringList names = typed_names;
  QStringList ratios = typed_ratios;
  QString write_off_limit = typed_write_off_limit;
  // The names and ratios typed in their plain form; a row left as shown stays as stored, so
  // that a save leaving every ratio writes none of them (another window's ratio
  // saved meanwhile then refuses nothing).
  if (auto refused = checked_currencies(names, ratios, write_off_limit, before)) return *refused;
  if (auto failed = write(currency_values(names, ratios, write_off_limit), currency_values(before),
                          [] { return currency_values(read_general_settings()); })) {
    return *failed;
  }
  return {QStringLiteral("完成"), QStringLiteral("提示"), MessageIcon::kQuestion, MessageButtons::kYesNo};
}

std::optional<SettingsMessage> price_mode_refusal(const QString& mode) {
  if (mode.isEmpty()) return refusal(QStringLiteral("请选择销售价格模式"));
  return std::nullopt;
}

SettingsMessage save_price_mode(const QString& mode, const GeneralSettings* shown) {
  if (auto refused = price_mode_refusal(mode)) return *refused;
  if (auto failed = write({{&keys::kPriceMode, mode}}, {{&keys::kPriceMode, shown_or_stored(shown).price_mode}},
                          [] { return PageValues{{&keys::kPriceMode, read_general_settings().price_mode}}; })) {
    return *failed;
  }
  return {QStringLiteral("完成"), QString(), MessageIcon::kInformation};
}

}  // namespace core
