# Checks that no file under SOURCE_DIR outside platform/ reads a typed number past
# the platform's boxes and readers: no QDoubleValidator or QIntValidator (they take
# "1,000", "1e6" and any number of decimals), and no parse_number or to_number of
# a widget's text ("1,000" would be 1). An amount box is platform::ui::take_money_only
# read with platform::text::read_money; points and counts take_whole_numbers_only
# read with platform::text::read_whole.
#
#   cmake -DSOURCE_DIR=<src folder> -P cmake/check_typed_amounts.cmake
#
# Fails with one line per offending place.

cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check_typed_amounts: SOURCE_DIR not given")
endif()
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)

file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.cpp" "${SOURCE_DIR}/*.h")
list(SORT files)
set(faults "")
foreach(path IN LISTS files)
  if(path MATCHES "^platform/")
    continue()
  endif()
  file(READ "${SOURCE_DIR}/${path}" content)
  # Comments say what the code does not do; only code counts.
  string(REGEX REPLACE "//[^\n]*" "" content "${content}")
  string(REGEX MATCHALL "Q(Double|Int)Validator" validators "${content}")
  if(validators)
    list(REMOVE_DUPLICATES validators)
    foreach(v IN LISTS validators)
      string(APPEND faults "${path}: ${v}\n")
    endforeach()
  endif()
  # A number read of a widget's text, directly or through one call around it:
  # text() with nothing between its brackets (a grid's text(row, column) holds
  # what the program wrote).
  string(REGEX MATCHALL "(parse_number|to_number)[ \t\n]*\\(([^;{}()]*\\()?[^;{}()]*(->|\\.)[ \t\n]*(text|currentText|displayText)[ \t\n]*\\([ \t\n]*\\)"
         reads "${content}")
  foreach(read IN LISTS reads)
    string(REGEX REPLACE "[ \t\n]+" " " read "${read}")
    string(APPEND faults "${path}: ${read}\n")
  endforeach()
endforeach()

if(NOT faults STREQUAL "")
  message(FATAL_ERROR "Typed numbers read without the platform's rule:\n${faults}")
endif()
