# Runs the typed-amounts check over small source trees, one per case, and compares
# its verdict with the expected one.
#
#   cmake -DCHECK=<cmake/check_typed_amounts.cmake> -DWORK=<scratch folder> -P typed_amounts_test.cmake

# Each case: name, expected verdict (pass/fail), then its files as path=line, "|"
# between them (a path given twice gets both lines).
set(cases
  "double_validator_in_a_window|fail|partners/a_window.cpp=box->setValidator(new QDoubleValidator(box))"
  "int_validator_in_a_window|fail|partners/a_window.cpp=box->setValidator(new QIntValidator(box))"
  "validator_include_alone|fail|goods/a.cpp=#include <QDoubleValidator>"
  "to_number_of_a_box|fail|partners/a_window.cpp=const double x = to_number(编辑框5->text())"
  "parse_number_of_a_box|fail|accounting/a.cpp=const auto x = platform::text::parse_number(box.text())"
  "to_number_through_a_call|fail|goods/a.cpp=const double x = to_number(platform::text::trim_blanks(box->text()))"
  "read_split_over_lines|fail|goods/a.cpp=const double x = to_number(|goods/a.cpp=    box->text())"
  "second_read_on_a_line|fail|goods/a.cpp=f(to_number(row[1]), to_number(b->text()))"
  "platform_may|pass|platform/ui/a.cpp=box->setValidator(new QDoubleValidator(box))|platform/text/b.cpp=to_number(box->text())"
  "money_box_and_reader|pass|partners/a_window.cpp=platform::ui::take_money_only(box, caption)|partners/b.cpp=read_money(box->text(), caption)"
  "stored_texts_and_grid_cells|pass|goods/a.cpp=to_number(cells[3]) + to_number(grid->text(1, 2)) + to_number(form.amount)"
  "said_in_a_comment|pass|goods/a.cpp=// never to_number(box->text()), nor a QDoubleValidator"
)

include(${CMAKE_CURRENT_LIST_DIR}/check_cases.cmake)
run_check_cases("Typed numbers read without the platform's rule")
