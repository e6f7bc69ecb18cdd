# Warnings for our own code only.
set(DC_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align
    -Woverloaded-virtual -Wimplicit-fallthrough)

# One static library per folder of src/: every .cpp of the folder and its sub-folders.
function(dc_add_library name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER _sources INCLUDE REGEX "\\.cpp$")
  if(NOT _sources)
    # A subsystem that has no code yet still takes part in the link.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_LIBS})
    return()
  endif()
  file(GLOB_RECURSE _all CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${_all})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${DC_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# dc_add_test(<name> [DB [SERVER_TIMING]] LIBS ...) builds tests/<dir>/<name>.cpp.
# DB registers the test twice: on SQLite and, with the label pg, on PostgreSQL.
# SERVER_TIMING says that the test's verdict on PostgreSQL relies on the server
# acting on time or on a cancel: its lock_timeout or statement time limit
# ending a statement, a cancel request ending a sleeping or long statement
# within a bound. Its PostgreSQL run also carries the label server-timing, and
# the moved-clock run gives it a server on the real clock: a server under a
# moved clock puts its timers off and is late to act on a cancel.
function(dc_add_test name)
  cmake_parse_arguments(ARG "DB;SERVER_TIMING" "" "LIBS;SOURCES" ${ARGN})
  if(ARG_SERVER_TIMING AND NOT ARG_DB)
    message(FATAL_ERROR "dc_add_test(${name}): SERVER_TIMING is for a test that runs on PostgreSQL (DB)")
  endif()
  add_executable(${name} ${name}.cpp ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${DC_WARNINGS})
  target_link_libraries(${name} PRIVATE dc_testsupport ${ARG_LIBS} Qt6::Test)
  set(_env "QT_QPA_PLATFORM=offscreen;DC_TEST_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  if(ARG_DB)
    add_test(NAME ${name}_sqlite COMMAND ${name})
    set_tests_properties(${name}_sqlite PROPERTIES ENVIRONMENT "${_env};DC_TEST_DB=sqlite" LABELS "sqlite")
    add_test(NAME ${name}_pg COMMAND ${name})
    set(_labels pg)
    if(ARG_SERVER_TIMING)
      list(APPEND _labels server-timing)
    endif()
    set_tests_properties(${name}_pg PROPERTIES ENVIRONMENT "${_env};DC_TEST_DB=pg" LABELS "${_labels}")
  else()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${_env}")
  endif()
endfunction()

# dc_add_test_folders([EXCEPT <folder>...]) adds every sub-folder of the current
# test folder that has a CMakeLists.txt, so a new group of tests needs no line
# in its parent.
function(dc_add_test_folders)
  cmake_parse_arguments(ARG "" "" "EXCEPT" ${ARGN})
  file(GLOB _dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(_dir ${_dirs})
    get_filename_component(_name ${_dir} NAME)
    if(IS_DIRECTORY ${_dir} AND EXISTS ${_dir}/CMakeLists.txt AND NOT _name IN_LIST ARG_EXCEPT)
      add_subdirectory(${_dir})
    endif()
  endforeach()
endfunction()
