#include "accounting/setup/accounting_settings_window.h"

#include "accounting/setup/pending_window.h"

namespace accounting {

void open_accounting_settings_window(QWidget* parent) { open_pending_window(FinanceTarget::kSubjectSettings, parent); }

}  // namespace accounting
