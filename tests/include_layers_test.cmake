# Runs the include check over small source trees, one per case, and compares its
# verdict with the expected one.
#
#   cmake -DCHECK=<cmake/check_includes.cmake> -DWORK=<scratch folder> -P include_layers_test.cmake

# Each case: name, expected verdict (pass/fail), then its files as path=line, "|"
# between them (a path given twice gets both lines).
set(cases
  "goods_includes_app|fail|goods/a.cpp=#include \"app/program.h\""
  "core_includes_goods|fail|core/a.cpp=#include \"goods/goods_table.h\""
  "core_shared_includes_core|fail|core/shared/a.h=#include \"core/login.h\""
  "platform_base_includes_ui|fail|platform/db/a.cpp=#include \"platform/ui/grid.h\""
  "module_includes_a_later_module|fail|goods/a.cpp=#include \"partners/customer_table.h\""
  "module_includes_core|fail|partners/a.cpp=#include \"core/login.h\""
  "module_includes_a_window_header|fail|partners/a.cpp=#include \"goods/goods_editor_window.h\""
  "module_includes_a_header_with_widgets|fail|goods/units.h=#include <QWidget>|partners/a.cpp=#include \"goods/units.h\""
  "tool_includes_core_shared|fail|tools/a.cpp=#include \"core/shared/rights.h\""
  "updater_includes_core_shared|fail|updater/a.cpp=#include \"core/shared/rights.h\""
  "updater_includes_a_module|fail|updater/a.cpp=#include \"goods/goods_table.h\""
  "module_includes_updater|fail|goods/a.cpp=#include \"updater/update_settings.h\""
  "updater_includes_platform|pass|updater/a.cpp=#include \"platform/db/table.h\"|updater/b.cpp=#include \"platform/ui/grid.h\"|updater/c.cpp=#include \"updater/a.h\""
  "module_includes_an_earlier_engine_header|pass|goods/goods_table.h=#include \"platform/db/table.h\"|partners/a.cpp=#include \"goods/goods_table.h\"|partners/b.cpp=#include \"core/shared/rights.h\"|partners/c.cpp=#include \"platform/ui/grid.h\""
  "core_includes_core_shared_and_widgets|pass|core/a.cpp=#include \"core/shared/rights.h\"|core/b.cpp=#include \"core/login.h\"|core/c.cpp=#include <QWidget>"
  "app_includes_every_layer|pass|app/a.cpp=#include \"goods/goods_editor_window.h\"|app/b.cpp=#include \"core/login.h\"|app/c.cpp=#include \"partners/customer_hub_window.h\""
)

include(${CMAKE_CURRENT_LIST_DIR}/check_cases.cmake)
run_check_cases("Includes against the layers")
