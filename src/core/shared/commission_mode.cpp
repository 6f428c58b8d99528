/*
 * Reads and writes one ini entry, with both directions taking the path from mode_file so that they
 * cannot drift apart.
 */
#include "core/shared/commission_mode.h"

#include "platform/settings/ini_file.h"

namespace core {

namespace {

QString mode_file(const QString& commission_folder) {
  return commission_folder + QStringLiteral("/") + kCommissionSettingsFile;
}

}  // namespace

QString read_commission_mode(const QString& commission_folder) {
  return platform::settings::ini_read(mode_file(commission_folder), kCommissionModeSection,
                                      kCommissionModeKey);
}

// The code is stored as given, without a check against the four known modes; the result is that of
// the ini write.
bool write_commission_mode(const QString& commission_folder, const QString& code) {
  return platform::settings::ini_write(mode_file(commission_folder), kCommissionModeSection,
                                       kCommissionModeKey, code);
}

}  // namespace core
