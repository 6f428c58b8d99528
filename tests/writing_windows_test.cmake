# Runs the writing-windows check over small project trees, one per case, and
# compares its verdict with the expected one.
#
#   cmake -DCHECK=<cmake/check_writing_windows.cmake> -DWORK=<scratch folder> -P writing_windows_test.cmake

# Each case: name, expected verdict (pass/fail), then its files as path=line, "|"
# between them (a path given twice gets both lines).
set(list "tests/properties/writing_windows.txt")
set(table "tests/properties/t.cpp")
set(cases
  "every_window_listed|pass|src/a/x.h=namespace a {|src/a/x.h=class XWindow : public platform::ui::FormWindow {|src/a/y.h=namespace a {|src/a/y.h=class YWindow final : public XWindow {|${list}=a::XWindow base|${list}=a::YWindow property|${table}=  k.window = \"a::YWindow\""
  "a_window_not_listed|fail|src/a/x.h=namespace a {|src/a/x.h=class XWindow : public platform::ui::FormWindow {|src/b/z.h=namespace b {|src/b/z.h=class ZForm : public a::CommissionForm {|${list}=a::XWindow reads"
  "listed_but_gone|fail|src/a/x.h=namespace a {|src/a/x.h=class XWindow : public platform::ui::FormWindow {|${list}=a::XWindow reads|${list}=a::OldWindow pending"
  "same_class_other_namespace|fail|src/a/x.h=namespace a {|src/a/x.h=class XWindow : public platform::ui::FormWindow {|src/b/x.h=namespace b {|src/b/x.h=class XWindow : public platform::ui::FormWindow {|${list}=a::XWindow reads"
  "property_without_table_entry|fail|src/a/x.h=namespace a {|src/a/x.h=class XWindow : public platform::ui::FormWindow {|${list}=a::XWindow property|${table}=  // k.window = \"a::XWindow\""
  "table_entry_not_listed_property|fail|src/a/x.h=namespace a {|src/a/x.h=class XWindow : public platform::ui::FormWindow {|${list}=a::XWindow pending|${table}=  k.window = \"a::XWindow\""
  "a_line_not_understood|fail|src/a/x.h=namespace a {|src/a/x.h=class XWindow : public platform::ui::FormWindow {|${list}=a::XWindow maybe"
  "pending_is_an_allowance|pass|src/a/x.h=namespace a {|src/a/x.h=class XWindow : public platform::ui::FormWindow {|${list}=a::XWindow pending"
  "platform_and_other_classes_are_no_windows|pass|src/platform/ui/f.h=namespace platform::ui {|src/platform/ui/f.h=class FormWindow : public QDialog {|src/a/v.h=namespace a {|src/a/v.h=class CardView : public QWidget {|src/a/v.h=// class OldWindow : public FormWindow {|${list}=# nothing"
)

include(${CMAKE_CURRENT_LIST_DIR}/check_cases.cmake)
run_check_cases("Windows out of the no-lost-update list")
