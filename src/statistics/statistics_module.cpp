/*
 * Prepares the shared `state` and then opens the hub. The order matters, because the hub places
 * itself and decides its actions from `state`.
 */
#include "statistics/statistics_module.h"

#include <tuple>

#include "platform/files/files.h"
#include "platform/files/program_dir.h"
#include "statistics/statistics_hub_window.h"
#include "statistics/statistics_state.h"
#include "statistics/statistics_tables.h"

namespace statistics {

// The reset blanks everything, so the history title is carried across it and the session is
// assigned afterwards. `session` must not refer to `state` itself, or the reset would empty it
// before the copy.
void set_statistics_session(const core::Session& session, const core::Host& host) {
  const QString history_title = state.history_title;
  state.reset();
  state.history_title = history_title;
  // The cast limits the assignment to the session part, leaving the module's own fields alone.
  static_cast<core::Session&>(state) = session;
  state.host_window = host.window;
  state.host_area = host.area;
  state.goods_table_path = goods_table_of(session);
  state.customer_table_path = partner_table_of(StatisticsKind::kSales, session);
  state.supplier_table_path = partner_table_of(StatisticsKind::kPurchase, session);
}

StatisticsHubWindow* open_statistics_module(const core::Session& session, const core::Host& host) {
  set_statistics_session(session, host);
  // A missing folder makes the work tables' writes fail, and those say so.
  std::ignore = platform::files::make_folder(in_folder(platform::files::program_dir(), QStringLiteral("lsk")));
  auto* hub = new StatisticsHubWindow;
  hub->open_non_modal(host.window);
  return hub;
}

}  // namespace statistics
