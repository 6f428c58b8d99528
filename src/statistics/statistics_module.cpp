#include "statistics/statistics_module.h"

#include <tuple>

#include "platform/files/files.h"
#include "platform/files/program_dir.h"
#include "statistics/statistics_hub_window.h"
#include "statistics/statistics_state.h"
#include "statistics/statistics_tables.h"

namespace statistics {

namespace {

QString work_file(const QString& name) {
  return in_folder(platform::files::program_dir(), QStringLiteral("lsk\\") + name);
}

}  // namespace

void set_statistics_session(const core::Session& session, const core::Host& host) {
  state.reset();
  static_cast<core::Session&>(state) = session;
  state.host_window = host.window;
  state.host_area = host.area;
  state.goods_table_path = in_folder(session.goods_folder, QStringLiteral("spkc.edb"));
  state.work_table_path = work_file(QStringLiteral("sjk.edb"));
  state.full_copy_path = work_file(QStringLiteral("ysmxk.edb"));
  state.returns_table_path = work_file(QStringLiteral("fhsjk.edb"));
  state.sorted_table_path = work_file(QStringLiteral("zztj.edb"));
  state.lookup_table_path = work_file(QStringLiteral("lskj.edb"));
  state.customer_table_path = in_folder(session.customer_folder, QStringLiteral("khsz.edb"));
  state.supplier_table_path = in_folder(session.supplier_folder, QStringLiteral("gysz.edb"));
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
