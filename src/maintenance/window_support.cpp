/*
 * Helpers that give the maintenance windows the same header, message boxes and busy handling. Work
 * passed to run_busy yields an Outcome, which show_outcome then turns into a message box.
 */
#include "maintenance/window_support.h"

#include <QLabel>

#include "core/shared/busy_window.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/units.h"
#include "platform/ui/windows.h"

namespace maintenance {

QLabel* make_header_label(QWidget* window, const char* name, const QString& text) {
  auto* label = platform::ui::unit<QLabel>(window, name, QRect(0, 0, 626, 40), text);
  label->setAlignment(Qt::AlignCenter);
  QFont header = label->font();
  header.setPointSize(16);
  header.setBold(true);
  label->setFont(header);
  return label;
}

void show_outcome(const Outcome& outcome, QWidget* owner) {
  if (outcome.message.isEmpty()) return;
  // Must stay alive until message_box returns, so it is a named local and not a temporary.
  const platform::ui::DialogOwnerScope over(owner);
  platform::ui::MessageIcon icon = platform::ui::MessageIcon::kInformation;
  if (outcome.notice == Notice::kError) icon = platform::ui::MessageIcon::kError;
  if (outcome.notice == Notice::kWarning) icon = platform::ui::MessageIcon::kWarning;
  platform::ui::message_box(outcome.message, QString(), icon);
}

Outcome run_busy(QTimer* flag_timer, QWidget* window, const std::function<Outcome(const std::function<void()>&)>& work) {
  Outcome outcome;
  const auto pump = [] { platform::ui::process_events(); };
  // The work writes its result into the local by reference; if it is not run, the default Outcome
  // is returned.
  core::run_with_busy_window(flag_timer, window, [&] { outcome = work(pump); });
  return outcome;
}

}  // namespace maintenance
