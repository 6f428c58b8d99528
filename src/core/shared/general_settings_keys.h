#pragma once

// The keys of the general settings file vmd.ini, with the default every reader
// passes. Where two readers use different defaults the second is named beside.
#include <QString>
#include <optional>

#include "platform/text/numbers.h"

namespace core::general_settings {

struct Key {
  const char* section;
  const char* key;
  const char* default_value;  // UTF-8; "" when the key has no default
};

// The general settings file lives in the program directory under this base name.
inline constexpr const char* kBaseName = "vmd";
inline constexpr const char* kFileName = "vmd.ini";

// Sales documents (types 1 to 4) issue from one fixed warehouse.
inline constexpr Key kRetailFixedWarehouse{"零售用户", "是否固定仓库", "是"};
inline constexpr Key kRetailWarehouseName{"零售用户", "仓库名称", "主仓库"};
inline constexpr Key kRetailWarehouseCode{"零售用户", "仓库编号", "401"};
// Purchase documents (types 5 to 7) and stock-in documents (types 8 and 9).
inline constexpr Key kPurchaseFixedWarehouse{"采购用户", "是否固定仓库", "是"};
inline constexpr Key kPurchaseWarehouseName{"采购用户", "仓库名称", "主仓库"};
inline constexpr Key kPurchaseWarehouseCode{"采购用户", "仓库编号", "401"};
// The document window reads the warehouse codes as numbers with this default.
inline constexpr const char* kWarehouseCodeNumberDefault = "0";

inline constexpr Key kPurchaseDirectStock{"采购控制", "直接入库", "是"};
inline constexpr Key kStockInDirect{"仓库控制", "直接开单", "是"};
inline constexpr Key kAutomaticDocumentNumbers{"单据编号", "商品单据", "真"};
inline constexpr Key kPriceMode{"价格控制", "价格策略", "1"};

inline constexpr Key kDefaultSalesType{"默认形式", "销售", "1"};
inline constexpr Key kDefaultPurchaseType{"默认形式", "采购", "0"};
inline constexpr Key kDefaultStorageType{"默认形式", "仓储", "0"};

// Two "|"-separated lists of the same length, written together.
inline constexpr Key kCurrencyNames{"金额控制", "货币名称", "元"};
inline constexpr Key kCurrencyRatios{"金额控制", "货币比例", "1"};
// Whether a ratio of 货币比例 makes its currency the base one: read as a number,
// so an older file's "1.0" or " 1" counts as the saved "1" does.
inline bool is_base_currency_ratio(const QString& ratio) {
  const std::optional<double> value = platform::text::parse_number(ratio.trimmed());
  return value && platform::text::num_equal(*value, 1);
}
inline constexpr Key kWriteOffLimit{"金额控制", "抹尾限额", "10000000"};

// Matrix axis captions; their defaults depend on the industry (matrix_caption_default).
inline constexpr Key kMatrixColumnCaption{"标题控制", "横向", ""};
inline constexpr Key kMatrixRowCaption{"标题控制", "纵向", ""};

inline constexpr Key kBackupFolder{"备份目录", "路径", ""};
inline constexpr Key kBackupAutomatic{"备份目录", "备份方式", ""};
inline constexpr Key kBackupDate{"备份目录", "备份时间", ""};

// The flag file vmd\vmd.ini that the first run writes (empty password).
inline constexpr Key kFirstRunOpened{"开始", "打开", ""};

// Captions of the colour x size matrix axes per industry (1 clothing, 2, 3).
inline constexpr const char* matrix_row_caption_default(int industry) {
  return industry == 2 ? "品种" : industry == 3 ? "系列" : "颜色";
}
inline constexpr const char* matrix_column_caption_default(int industry) {
  return industry == 2 ? "型号" : industry == 3 ? "品种" : "尺码";
}

}  // namespace core::general_settings
