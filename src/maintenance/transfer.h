#pragma once

// Export and import: the operators folder and the data folders packed into
// `out.fg` in a chosen directory, and such an archive put in place of the running
// data set. The general settings file neither leaves nor arrives.

#include <QString>

#include "maintenance/data_sets.h"
#include "maintenance/outcome.h"

namespace maintenance {

inline constexpr const char* kTransferArchive = "out.fg";

// The directories are read as typed_directory reads a path box.
// "开始导出" into `directory`.
Outcome export_data_set(const QString& directory, const Progress& progress = {});

// Why an import from `directory` cannot start (empty when it can).
QString import_refusal(const QString& directory);
inline constexpr const char* kImportQuestion = "导入数据后，现有数据将全部被覆盖，确定吗？";
// "开始导入" from `directory`, after the question was answered.
Outcome import_data_set(const QString& directory, const Progress& progress = {});

}  // namespace maintenance
