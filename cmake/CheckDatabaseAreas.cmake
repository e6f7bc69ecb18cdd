cmake_minimum_required(VERSION 3.25)
# Run as a script (cmake -DSOURCE_DIR=... -P CheckDatabaseAreas.cmake) before
# the database library builds. Keeps the database layer one-way: an area of
# src/database (deposit, members, rooms) and the subsystem of src/ that owns it
# include only the engine, the shared area and their own area; the engine
# includes only itself; the shared area the engine and itself; the venue
# loader (venue) the engine, the shared area and itself.
#
# A reach across areas needs a line in the exceptions below, with its reason.

# "<including file relative to src/>|<included header>|<reason>"
set(_exceptions
  "database/members/cardsale/CardSale.cpp|database/rooms/payments/PaymentOrders.h|a card paid online marks its payment order used in the sale's own transaction"
)

function(_allowed_areas file out)
  if(file MATCHES "^database/engine/")
    set(${out} engine PARENT_SCOPE)
  elseif(file MATCHES "^database/shared/" OR file MATCHES "^core/" OR file MATCHES "^platform/")
    set(${out} engine shared PARENT_SCOPE)
  elseif(file MATCHES "^database/(deposit|members|rooms)/" OR file MATCHES "^(deposit|members|rooms)/")
    string(REGEX REPLACE "^(database/)?([a-z]+)/.*" "\\2" _area "${file}")
    set(${out} engine shared ${_area} PARENT_SCOPE)
  elseif(file MATCHES "^database/venue/")
    # A venue's own data is loaded with statements of its own.
    set(${out} engine shared venue PARENT_SCOPE)
  elseif(file MATCHES "^database/demo/")
    # The demo data fills every area, its templates bound as a venue's are.
    set(${out} engine shared demo deposit members rooms venue PARENT_SCOPE)
  else()
    set(${out} "*" PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE _files RELATIVE "${SOURCE_DIR}/src" "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cpp")
set(_violations "")
foreach(_file IN LISTS _files)
  _allowed_areas("${_file}" _allowed)
  if(_allowed STREQUAL "*")
    continue()
  endif()
  file(STRINGS "${SOURCE_DIR}/src/${_file}" _includes REGEX "^#include \"database/")
  foreach(_line IN LISTS _includes)
    string(REGEX REPLACE "^#include \"(database/[^\"]+)\".*" "\\1" _header "${_line}")
    string(REGEX REPLACE "^database/([a-z]+)/.*" "\\1" _area "${_header}")
    if(_area IN_LIST _allowed)
      continue()
    endif()
    set(_excused FALSE)
    foreach(_e IN LISTS _exceptions)
      string(REPLACE "|" ";" _parts "${_e}")
      list(GET _parts 0 _from)
      list(GET _parts 1 _to)
      if(_from STREQUAL _file AND _to STREQUAL _header)
        set(_excused TRUE)
      endif()
    endforeach()
    if(NOT _excused)
      string(APPEND _violations "\n  src/${_file} includes ${_header}")
    endif()
  endforeach()
endforeach()
if(_violations)
  message(FATAL_ERROR "Includes across database areas (allowed: engine, shared and the file's own area;"
                      " a needed exception goes into cmake/CheckDatabaseAreas.cmake with its reason):${_violations}")
endif()
