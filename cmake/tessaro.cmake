# Qt's include root is shared by all its parts, so <QtWidgets/QWidget> would be found
# by a target that links QtCore alone: the guard headers of cmake/engine_guard, found
# first, stop such an include in the widget-free files of `target`.
function(tessaro_engine_guard target)
  target_include_directories(${target} BEFORE PRIVATE ${PROJECT_SOURCE_DIR}/cmake/engine_guard)
endfunction()

# Most of a clang compile is spent in the Qt, standard library and test framework
# headers; a target parses the ones of cmake/pch once. gcc gains nothing from it
# (loading its far larger header file per source costs what the parsing saved), so
# only clang builds use them. A file then also sees those headers when it does not
# include them: the gcc build shows a missing include.
option(TESSARO_PCH "Precompile the common Qt and library headers per target (clang)" ON)
function(tessaro_pch target header)
  if(TESSARO_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_precompile_headers(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/${header})
    if(TESSARO_PCH_SUM)
      # What the precompiled header holds, for the compiler cache (top CMakeLists.txt):
      # the compiler and the header's text as preprocessed here, every Qt, standard
      # library and test framework header it pulls in included, without line markers
      # and so without paths.
      tessaro_pch_text(${header} text)
      file(CONFIGURE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${target}.dir/cmake_pch.hxx.pch.sum"
           CONTENT "${text}" @ONLY)
    endif()
  endif()
endfunction()

# The checksum text of cmake/pch/<header>, preprocessed once per configure and header.
function(tessaro_pch_text header out)
  get_property(known GLOBAL PROPERTY tessaro_pch_text_${header} SET)
  if(NOT known)
    set(dirs)
    foreach(qt Core Gui Widgets Test)
      get_target_property(qt_dirs Qt6::${qt} INTERFACE_INCLUDE_DIRECTORIES)
      foreach(dir ${qt_dirs})
        list(APPEND dirs "-isystem" "${dir}")
      endforeach()
    endforeach()
    execute_process(
      COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -E -P -x c++ ${dirs} ${PROJECT_SOURCE_DIR}/cmake/pch/${header}
      OUTPUT_VARIABLE preprocessed RESULT_VARIABLE failed ERROR_QUIET)
    if(failed)
      # Unknown content: a checksum of this configure alone, so nothing is taken from
      # the cache on its strength.
      string(RANDOM LENGTH 32 preprocessed)
    endif()
    string(SHA256 digest "${preprocessed}")
    set_property(GLOBAL PROPERTY tessaro_pch_text_${header}
                 "${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION} ${header} ${digest}\n")
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                 ${PROJECT_SOURCE_DIR}/cmake/pch/${header})
  endif()
  get_property(text GLOBAL PROPERTY tessaro_pch_text_${header})
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# tessaro_library(<name> <folder> [SUBDIRS ...] [EXCLUDE ...] [ENGINE ... ENGINE_DEPS ...] [DEPS ...]): one library per
# source folder; the sources are every .cpp directly in that folder (and in the SUBDIRS
# given) but the EXCLUDEd ones, so adding a file needs no edit here.
# CORE_ONLY: the library itself is built against QtCore alone.
# How the program's executable is linked (and the start-up benchmark's, which stands
# in for it): a library is named only when the program calls into it, so those it
# loads at their first use (print support, minizip) are not loaded at its start;
# SQLite and libsodium are linked in (tessaro_sqlite_sodium, top CMakeLists.txt).
function(tessaro_program target)
  target_link_options(${target} PRIVATE LINKER:--as-needed)
  set_target_properties(${target} PROPERTIES TESSARO_PROGRAM ON)
endfunction()

function(tessaro_library name folder)
  cmake_parse_arguments(ARG "CORE_ONLY" "" "DEPS;SUBDIRS;EXCLUDE;ENGINE;ENGINE_DEPS" ${ARGN})
  set(globs ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h)
  foreach(sub ${ARG_SUBDIRS})
    list(APPEND globs ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/${sub}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/${sub}/*.h)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${globs})
  foreach(excluded ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/${excluded})
  endforeach()
  add_library(${name} STATIC ${sources})
  # A library shows its users its own headers and nothing else of src/: its
  # include root holds links to its own folders only, so a file that includes a
  # header of a layer above it or of a module it does not link finds nothing.
  set(root ${CMAKE_BINARY_DIR}/include/${name})
  set(linked ${folder})
  if(ARG_SUBDIRS)
    set(linked)
    foreach(sub ${ARG_SUBDIRS})
      list(APPEND linked ${folder}/${sub})
    endforeach()
  endif()
  foreach(dir ${linked})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${dir} AND NOT IS_SYMLINK ${root}/${dir})
      get_filename_component(parent ${root}/${dir} DIRECTORY)
      file(MAKE_DIRECTORY ${parent})
      file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${dir} ${root}/${dir} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${name} PUBLIC ${root})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  if(ARG_CORE_ONLY)
    tessaro_pch(${name} qt_core.h)
  else()
    tessaro_pch(${name} qt_widgets.h)
  endif()

  # The widget-free part: the ENGINE files (and their headers) form <name>_engine,
  # which links only ENGINE_DEPS (QtCore-only libraries), so a widget header among
  # them does not compile. The library itself links it.
  if(ARG_ENGINE)
    set(engine_sources)
    foreach(file ${ARG_ENGINE})
      set(path ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/${file})
      list(APPEND engine_sources ${path})
      string(REGEX REPLACE "\\.cpp$" ".h" header ${path})
      if(EXISTS ${header})
        list(APPEND engine_sources ${header})
      endif()
    endforeach()
    add_library(${name}_engine STATIC ${engine_sources})
    target_include_directories(${name}_engine PUBLIC ${root})
    tessaro_engine_guard(${name}_engine)
    tessaro_pch(${name}_engine qt_core.h)
    target_link_libraries(${name}_engine PUBLIC ${ARG_ENGINE_DEPS})
    get_target_property(all_sources ${name} SOURCES)
    list(REMOVE_ITEM all_sources ${engine_sources})
    set_property(TARGET ${name} PROPERTY SOURCES ${all_sources})
    target_link_libraries(${name} PUBLIC ${name}_engine)
  endif()
endfunction()

# tessaro_test(<name> <folder> DEPS ...): one GoogleTest executable per test folder.
# The tests of an executable are ctest's tests one by one, or with TESSARO_TEST_SUITES
# one suite a process (cmake/test_suites.cmake), as the CI build has them.
option(TESSARO_TEST_SUITES "Run the tests one suite a process" OFF)
function(tessaro_test name folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE test_support ${ARG_DEPS})
  add_dependencies(${name} ys_data)
  tessaro_pch(${name} tests.h)
  if(TESSARO_TEST_SUITES)
    # The tests are listed when ctest starts, not right after the link: a binary the
    # linker has just written can still be held open for writing by a process that
    # inherited the linker's handle, and running it then fails with "Text file busy"
    # at random. Listed again only when the binary, the listing script or this file (its
    # time-outs) is newer than its list.
    set(tests_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake")
    file(GENERATE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake" CONTENT
"set(exe [==[$<TARGET_FILE:${name}>]==])
set(tests_file [==[${tests_file}]==])
if(NOT EXISTS \"\${exe}\")
  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)
  return()
endif()
if(NOT EXISTS \"\${tests_file}\" OR \"\${exe}\" IS_NEWER_THAN \"\${tests_file}\"
   OR [==[${PROJECT_SOURCE_DIR}/cmake/test_suites.cmake]==] IS_NEWER_THAN \"\${tests_file}\"
   OR \"\${CMAKE_CURRENT_LIST_FILE}\" IS_NEWER_THAN \"\${tests_file}\")
  file(REMOVE \"\${tests_file}\")
  execute_process(COMMAND [==[${CMAKE_COMMAND}]==] \"-DEXE=\${exe}\" -DNAME=${name} \"-DOUT=\${tests_file}\"
                          [==[-DALONE=Crash|PowerCut|Property|Killed]==] [==[-DDIR=${CMAKE_CURRENT_BINARY_DIR}]==]
                          -DTIMEOUT=3600 -DSUITE_TIMEOUT=900 -P [==[${PROJECT_SOURCE_DIR}/cmake/test_suites.cmake]==]
                  RESULT_VARIABLE listed)
endif()
if(EXISTS \"\${tests_file}\")
  include(\"\${tests_file}\")
else()
  add_test(${name}_NOT_LISTED ${name}_NOT_LISTED)
endif()
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake")
  else()
    # A ctest started beside a build that is linking the binary waits for the link to
    # end (a minute at most) before the discovery runs it, as the CI build's listing
    # does: the linker's new file cannot be run while it is written ("Text file busy")
    # nor before it is made executable ("Permission denied"). Once a binary, again.
    file(GENERATE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/${name}_wait.cmake" CONTENT
"set(exe [==[$<TARGET_FILE:${name}>]==])
set(stamp [==[${CMAKE_CURRENT_BINARY_DIR}/${name}_runnable.stamp]==])
if(EXISTS \"\${exe}\" AND (NOT EXISTS \"\${stamp}\" OR \"\${exe}\" IS_NEWER_THAN \"\${stamp}\"))
  foreach(attempt RANGE 60)
    execute_process(COMMAND \"\${exe}\" --gtest_list_tests --gtest_filter=-* RESULT_VARIABLE failed
                    OUTPUT_QUIET ERROR_QUIET TIMEOUT 60)
    if(NOT failed MATCHES \"Text file busy|Permission denied\")
      break()
    endif()
    execute_process(COMMAND [==[${CMAKE_COMMAND}]==] -E sleep 1)
  endforeach()
  file(TOUCH \"\${stamp}\")
endif()
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${CMAKE_CURRENT_BINARY_DIR}/${name}_wait.cmake")
    # The long tests (kills, power cuts, properties) took 240 to 1,500 s each beside
    # a build: their time-out is there for a hang, not for a loaded machine.
    set(long "*Crash*:*PowerCut*:*Property*:*Killed*")
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 TEST_FILTER "-${long}"
                         PROPERTIES TIMEOUT 300)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 TEST_FILTER "${long}"
                         PROPERTIES TIMEOUT 3600)
  endif()
endfunction()

# tessaro_unity_build(<batch size>): compiles each target's C++ sources in units of that many
# files, as CMake's unity build does, but each unit includes its sources by their path
# relative to the unit. A unit then reads the same in every clone and build folder at the
# same depth, and so does every __FILE__ in it: the compiler cache serves it to all of them,
# straight from the unit's text (its direct mode), without running the preprocessor.
# Left out, as CMake leaves them: generated sources, those marked SKIP_UNITY_BUILD_INCLUSION,
# and those compiled with options of their own.
function(tessaro_unity_build batch)
  set(directories ${PROJECT_SOURCE_DIR})
  set(targets)
  while(directories)
    list(POP_FRONT directories dir)
    get_property(dir_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    list(APPEND targets ${dir_targets})
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND directories ${subdirs})
  endwhile()
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(target_source_dir ${target} SOURCE_DIR)
    get_target_property(target_binary_dir ${target} BINARY_DIR)
    get_target_property(sources ${target} SOURCES)
    set(included)
    foreach(source ${sources})
      if(source MATCHES "\\$<" OR NOT source MATCHES "\\.(cpp|cc|cxx)$")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${target_source_dir} NORMALIZE OUTPUT_VARIABLE path)
      set(own_options FALSE)
      foreach(property GENERATED SKIP_UNITY_BUILD_INCLUSION COMPILE_OPTIONS COMPILE_DEFINITIONS
                       COMPILE_FLAGS INCLUDE_DIRECTORIES)
        get_source_file_property(value ${path} TARGET_DIRECTORY ${target} ${property})
        if(value)
          set(own_options TRUE)
        endif()
      endforeach()
      get_source_file_property(in_unit ${path} TARGET_DIRECTORY ${target} TESSARO_IN_UNIT)
      get_source_file_property(header_only ${path} TARGET_DIRECTORY ${target} HEADER_FILE_ONLY)
      if(own_options OR (header_only AND NOT in_unit))
        continue()
      endif()
      list(APPEND included ${path})
    endforeach()
    list(LENGTH included count)
    if(count LESS 2)
      continue()
    endif()
    set(unit_dir ${target_binary_dir}/CMakeFiles/${target}.dir/Units)
    set(index 0)
    set(unit_sources)
    while(included)
      set(text "/* generated by tessaro_unity_build (cmake/tessaro.cmake) */\n")
      foreach(n RANGE 1 ${batch})
        if(NOT included)
          break()
        endif()
        list(POP_FRONT included path)
        file(RELATIVE_PATH relative ${unit_dir} ${path})
        string(APPEND text "#include \"${relative}\"\n")
        set_source_files_properties(${path} TARGET_DIRECTORY ${target} PROPERTIES
          HEADER_FILE_ONLY ON TESSARO_IN_UNIT ON)
      endforeach()
      set(unit ${unit_dir}/unit_${index}.cxx)
      # Written only when its text changes, so a new configure recompiles nothing.
      file(CONFIGURE OUTPUT ${unit} CONTENT "${text}" @ONLY)
      list(APPEND unit_sources ${unit})
      math(EXPR index "${index} + 1")
    endwhile()
    target_sources(${target} PRIVATE ${unit_sources})
  endforeach()
endfunction()
