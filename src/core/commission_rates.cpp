#include "core/commission_rates.h"

#include <algorithm>
#include <tuple>

#include "core/shared/tree_table.h"
#include "platform/db/atomic_change.h"
#include "platform/db/table.h"
#include "platform/db/table_files.h"
#include "platform/files/files.h"
#include "platform/files/program_dir.h"
#include "platform/text/money_entry.h"
#include "platform/text/number_entry.h"
#include "platform/text/numbers.h"

namespace core {

using platform::db::FieldList;
using platform::db::FieldType;
using platform::db::Table;

namespace {

QString rates_table(const QString& commission_folder) {
  return commission_folder + QStringLiteral("/") + kCommissionRatesTable;
}

void make_work_folder() {
  // A missing folder makes the writes into it fail, and those say so.
  std::ignore = platform::files::make_folder(platform::files::resolve_path(QStringLiteral("lsk")));
}

}  // namespace

FieldList commission_rate_fields() {
  return {{kRateClassField, FieldType::kMemo, 0},
          {kRateGoodsNumberField, FieldType::kText, 20},
          {kRateGoodsNameField, FieldType::kText, 20},
          {kRateListField, FieldType::kMemo, 0}};
}

QString build_rate_list(const QStringList& rates) {
  if (rates.isEmpty()) return QString();
  QString list = rates.first();
  for (int j = 1; j < rates.size() - 1; ++j) list += QStringLiteral("&") + rates[j];
  if (rates.size() >= 2) {
    const QString& last = rates.last();
    list += last.isEmpty() ? QStringLiteral(" & ") : QStringLiteral("&") + last;
  }
  return list;
}

QStringList split_rate_list(const QString& list, int area_count) {
  QStringList rates;
  if (area_count <= 0) return rates;
  const QStringList parts = list.split(QLatin1Char('&'));
  if (parts.size() != area_count) {
    for (int j = 0; j < area_count; ++j) rates << QString();
    return rates;
  }
  for (const QString& part : parts) rates << part.trimmed();
  return rates;
}

QList<SalesAreaCustomers> read_area_customers(const QString& customer_folder, const QString& table_password) {
  struct Customer {
    double number;
    QString name;
    QString area;
  };
  std::vector<Customer> customers;
  Table table;
  if (table.open(customer_folder + QStringLiteral("/khsz.edb"), table_password)) {
    for (table.first(); !table.eof(); table.next()) {
      customers.push_back({table.number(QStringLiteral("单位编号")), table.text(QStringLiteral("单位名称")),
                           table.text(QStringLiteral("所属区域"))});
    }
  }
  std::stable_sort(customers.begin(), customers.end(),
                   [](const Customer& a, const Customer& b) { return a.number < b.number; });
  QList<SalesAreaCustomers> areas;
  for (const Customer& c : customers) {
    // Customers without an area (the walk-in customer) share one unnamed branch.
    const QString area = c.area.trimmed().isEmpty() ? QString() : c.area;
    auto it = std::find_if(areas.begin(), areas.end(),
                           [&](const SalesAreaCustomers& a) { return a.area == area; });
    if (it == areas.end()) {
      areas.push_back({area, {}});
      it = areas.end() - 1;
    }
    it->customers << c.name;
  }
  return areas;
}

namespace {

// The rows of an open rates table (those of `condition`), each with its record.
void read_rows_of(Table& table, const platform::db::Condition& condition, int area_count, QList<RateRow>* rows) {
  for (table.first(); table.find(condition) && !table.eof(); table.next()) {
    rows->push_back({table.text(kRateClassField), table.text(kRateGoodsNumberField), table.text(kRateGoodsNameField),
                     split_rate_list(table.text(kRateListField), area_count), table.bookmark()});
  }
}

}  // namespace

bool read_rate_rows(const QString& work_table, const QString& table_password, int area_count,
                    QList<RateRow>* rows) {
  rows->clear();
  Table table;
  if (!table.open(work_table, table_password)) return false;
  read_rows_of(table, {}, area_count, rows);
  // A work copy's records are its own: its rows find their goods by number.
  for (RateRow& row : *rows) row.key = 0;
  return true;
}

bool read_commission_rate_rows(const QString& commission_folder, const QString& table_password,
                               const QString& class_path, int area_count, QList<RateRow>* rows) {
  rows->clear();
  Table table;
  if (!table.open(rates_table(commission_folder), table_password)) return false;
  read_rows_of(table,
               class_path.isEmpty() ? platform::db::Condition{}
                                    : platform::db::path_under(kRateClassField, class_path, QLatin1Char('\\')),
               area_count, rows);
  return true;
}

namespace {

QList<TreeTableRow> read_goods_classes(const QString& goods_folder, const QString& table_password) {
  Table classes;
  if (!classes.open(goods_folder + QStringLiteral("/spxl.edb"), table_password)) return {};
  return read_tree_table(classes);
}

}  // namespace

QList<int> read_goods_class_codes(const QString& goods_folder, const QString& table_password) {
  QList<int> codes;
  for (const TreeTableRow& row : read_goods_classes(goods_folder, table_password)) codes << row.number;
  return codes;
}

QString goods_class_path_of_code(const QString& goods_folder, const QString& table_password, int code) {
  if (code == 0) return {};
  const QList<TreeTableRow> rows = read_goods_classes(goods_folder, table_password);
  qsizetype found = -1;
  for (qsizetype i = 0; i < rows.size(); ++i) {
    if (rows[i].number != code) continue;
    if (found >= 0) return {};
    found = i;
  }
  return found < 0 ? QString() : tree_row_paths(rows).at(found);
}

bool copy_rates_to_work_table(const QString& commission_folder, const QString& table_password,
                              const QString& work_table, const QString& class_path) {
  make_work_folder();
  // A copy left from an earlier opening must not stand in for a table that cannot be read now.
  if (!platform::db::table_file_delete(work_table) && platform::db::table_file_exists(work_table)) return false;
  Table rates;
  if (!rates.open(rates_table(commission_folder), table_password)) return false;
  if (class_path.isEmpty()) return rates.copy_to(work_table);
  return rates.copy_to(work_table, platform::db::path_under(kRateClassField, class_path, QLatin1Char('\\')));
}

QString rate_refusal(const QString& rate) {
  static const QString kCaption = QStringLiteral("提成比例");
  static const QString kNoRate = QStringLiteral("提成比例只能填不小于0的数字（5%填0.05）");
  if (rate.trimmed().isEmpty()) return QString();
  // The reader of a document line takes the list's entry as a number, so a rate
  // is stored only as the number it writes: an exponent or a twentieth digit
  // would be read as some other rate.
  const QString refusal = platform::text::exact_number_refusal(rate, kCaption, platform::text::kLargestMoney);
  if (refusal == platform::text::number_entry_refusal(kCaption)) return kNoRate;
  if (!refusal.isEmpty()) return refusal;
  return platform::text::to_number(platform::text::plain_number_text(rate)) < 0 ? kNoRate : QString();
}

bool is_valid_rate(const QString& rate) { return rate_refusal(rate).isEmpty(); }

QString plain_rate(const QString& rate) {
  const QString trimmed = rate.trimmed();
  return trimmed.isEmpty() ? trimmed : platform::text::plain_number(trimmed, platform::text::ExponentForm::kKeptAsTyped);
}

RateCell first_invalid_rate(const QList<RateRow>& shown, const QList<RateRow>& rows) {
  for (int i = 0; i < rows.size(); ++i) {
    for (int j = 0; j < rows[i].rates.size(); ++j) {
      const QString loaded = i < shown.size() ? shown[i].rates.value(j).trimmed() : QString();
      if (rows[i].rates[j].trimmed() == loaded) continue;
      if (!is_valid_rate(rows[i].rates[j])) return {i, j};
    }
  }
  return {};
}

QStringList read_area_keys(const QString& customer_folder, const QString& table_password) {
  QStringList keys;
  Table areas;
  if (!areas.open(customer_folder + QStringLiteral("/fqsz.edb"), table_password)) return keys;
  // The number tells the areas apart for the user; the record, an area deleted
  // from one added since under its number.
  for (areas.first(); !areas.eof(); areas.next())
    keys << areas.text(1) + QLatin1Char('#') + QString::number(areas.bookmark());
  return keys;
}

bool rates_typed(const QList<RateRow>& shown, const QList<RateRow>& rows) {
  for (int i = 0; i < rows.size(); ++i) {
    for (int j = 0; j < rows[i].rates.size(); ++j) {
      const QString loaded = i < shown.size() ? shown[i].rates.value(j).trimmed() : QString();
      if (rows[i].rates[j].trimmed() != loaded) return true;
    }
  }
  return false;
}

RateSaveResult save_commission_rates(const QString& commission_folder, const QString& customer_folder,
                                     const QString& table_password, const QStringList& area_keys,
                                     const QList<RateRow>& shown, const QList<RateRow>& rows,
                                     QList<int>* gone_rows) {
  if (gone_rows) gone_rows->clear();
  if (rows.isEmpty()) return RateSaveResult::kNothing;
  // A "&" in a cell would be one more area in the stored list.
  if (first_invalid_rate(shown, rows).row >= 0) return RateSaveResult::kInvalidRate;
  // Entry j of every list is the rate of area j: with other areas the grid's columns
  // would land in the wrong entries. A renamed area keeps its record and its entry.
  if (read_area_keys(customer_folder, table_password) != area_keys) return RateSaveResult::kChangedElsewhere;
  const int area_count = area_keys.size();
  struct Typed {
    int area;
    QString loaded;
    QString typed;
  };
  // By the record the row was read from, or by goods number for a row without one.
  struct TypedRow {
    int row = 0;
    qint64 key = 0;
    QString number;
    QList<Typed> cells;
  };
  QList<TypedRow> typed_rows;
  for (int i = 0; i < rows.size(); ++i) {
    QList<Typed> cells;
    for (int j = 0; j < area_count; ++j) {
      const QString loaded = i < shown.size() ? shown[i].rates.value(j).trimmed() : QString();
      if (rows[i].rates.value(j).trimmed() == loaded) continue;
      const QString typed = plain_rate(rows[i].rates.value(j));
      if (typed != loaded) cells.append({j, loaded, typed});
    }
    if (!cells.isEmpty()) typed_rows.append({i, i < shown.size() ? shown[i].key : 0, rows[i].goods_number, cells});
  }
  {
    // Also with nothing typed: a table that cannot be written is said, never "saved".
    const QString path = rates_table(commission_folder);
    platform::db::AtomicChange change({path});
    if (!change.ok()) return RateSaveResult::kFailed;
    Table rates;
    if (!rates.open(path, table_password)) return RateSaveResult::kFailed;
    // Every list is read and merged before the first write: a refusal leaves all.
    QList<std::pair<qint64, QString>> writes;
    QList<int> gone;
    for (const TypedRow& row : typed_rows) {
      // One renumbered since is its record still.
      const auto find_row = [&rates, &row] {
        if (row.key != 0) return rates.go_bookmark(row.key);
        rates.first();
        return rates.find(platform::db::eq(kRateGoodsNumberField, row.number)) && !rates.eof();
      };
      // A goods deleted since has no rates to keep: what was typed for it cannot be
      // stored, and holds back none of the others (the caller names it).
      if (!find_row()) {
        gone.append(row.row);
        continue;
      }
      QStringList entries = split_rate_list(rates.text(kRateListField), area_count);
      for (const Typed& t : row.cells) {
        if (entries[t.area] != t.loaded && entries[t.area] != t.typed) return RateSaveResult::kChangedElsewhere;
        entries[t.area] = t.typed;
      }
      writes.append({rates.bookmark(), build_rate_list(entries)});
    }
    for (const auto& [bookmark, list] : writes) {
      if (!rates.go_bookmark(bookmark) || !rates.set(kRateListField, list)) return RateSaveResult::kFailed;
    }
    rates.close();
    if (!change.commit()) return RateSaveResult::kFailed;
    if (gone_rows) *gone_rows = gone;
  }
  // The rates are saved; the work copy is made again from what is stored.
  std::ignore = copy_rates_to_work_table(commission_folder, table_password,
                                         platform::files::resolve_path(kRatesAllGoodsWorkTable));
  return RateSaveResult::kSaved;
}

}  // namespace core
