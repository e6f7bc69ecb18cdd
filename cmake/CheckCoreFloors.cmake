cmake_minimum_required(VERSION 3.25)
# Run as a script (cmake -DSOURCE_DIR=... -P CheckCoreFloors.cmake) before
# the core library builds. Keeps src/core in floors, each including only its
# own floor and the floors below it:
#   1  text, MessageBox, failures (with the shared SQL routines), settings
#   2  services, devices, printing, the operator log
#   3  grid, controls
#   4  login, startup
# Inside a floor a unit includes itself and the units of its floor that the
# table below lists for it; nothing else, so no two units tie both ways.
# The bottom floor holds no widgets: given QT_WIDGETS_DIR (the Qt Widgets
# headers), a file there including one of them fails, but for the exceptions
# below.

# "<unit>|<floor>|<units of the same floor it may include, separated by ,>"
# A unit is a folder of src/core, or a file of its root by name.
set(_units
  "text|1|"
  "MessageBox|1|"
  "failures|1|text,MessageBox"
  "settings|1|text,MessageBox,failures"
  "services|2|"
  "devices|2|services"
  "printing|2|services"
  "OperatorLog|2|"
  "grid|3|"
  "controls|3|grid"
  "login|4|"
  "startup|4|login"
)

# The shared SQL routines and the failures they log and show are one unit:
# the guard reconnects the shared connection, the routines log their failures.
set(_rootUnits
  "MessageBox|MessageBox"
  "SqlRoutines|failures"
  "OperatorLog|OperatorLog"
)

# "<file relative to src/>|<reason>"
set(_widgetExceptions
  "core/MessageBox.h|the house's one message routine: the failures show their words through it and its test hook"
  "core/MessageBox.cpp|the house's one message routine: the failures show their words through it and its test hook"
  "core/settings/PublicData.cpp|the start-up pass applies the skin's style sheet to the application"
)

function(_unit_of path out)
  if(path MATCHES "^core/([A-Za-z]+)/")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
    return()
  endif()
  string(REGEX REPLACE "^core/([A-Za-z]+)\\.[a-z]+$" "\\1" _name "${path}")
  foreach(_r IN LISTS _rootUnits)
    string(REPLACE "|" ";" _parts "${_r}")
    list(GET _parts 0 _file)
    list(GET _parts 1 _unit)
    if(_file STREQUAL _name)
      set(${out} "${_unit}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

function(_floor_of unit floorOut allowedOut)
  foreach(_u IN LISTS _units)
    string(REPLACE "|" ";" _parts "${_u}")
    list(LENGTH _parts _count)
    list(GET _parts 0 _name)
    if(_name STREQUAL unit)
      list(GET _parts 1 _floor)
      set(_allowed "")
      if(_count GREATER 2)
        list(GET _parts 2 _allowed)
        string(REPLACE "," ";" _allowed "${_allowed}")
      endif()
      set(${floorOut} "${_floor}" PARENT_SCOPE)
      set(${allowedOut} "${_allowed}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${floorOut} "" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE _files RELATIVE "${SOURCE_DIR}/src" "${SOURCE_DIR}/src/core/*.h" "${SOURCE_DIR}/src/core/*.cpp")
set(_violations "")
foreach(_file IN LISTS _files)
  _unit_of("${_file}" _unit)
  _floor_of("${_unit}" _floor _allowed)
  if(_floor STREQUAL "")
    string(APPEND _violations "\n  src/${_file} is on no floor: give its folder one in cmake/CheckCoreFloors.cmake")
    continue()
  endif()
  if(_floor EQUAL 1 AND QT_WIDGETS_DIR)
    set(_excused FALSE)
    foreach(_e IN LISTS _widgetExceptions)
      string(REPLACE "|" ";" _parts "${_e}")
      list(GET _parts 0 _excusedFile)
      if(_excusedFile STREQUAL _file)
        set(_excused TRUE)
      endif()
    endforeach()
    file(STRINGS "${SOURCE_DIR}/src/${_file}" _qtIncludes REGEX "^#include <Q[A-Za-z]*>")
    foreach(_line IN LISTS _qtIncludes)
      string(REGEX REPLACE "^#include <(Q[A-Za-z]*)>.*" "\\1" _qtHeader "${_line}")
      if(NOT _excused AND EXISTS "${QT_WIDGETS_DIR}/${_qtHeader}")
        string(APPEND _violations "\n  src/${_file} (floor 1) includes the widget header <${_qtHeader}>")
      endif()
    endforeach()
  endif()
  file(STRINGS "${SOURCE_DIR}/src/${_file}" _includes REGEX "^#include \"core/")
  foreach(_line IN LISTS _includes)
    string(REGEX REPLACE "^#include \"(core/[^\"]+)\".*" "\\1" _header "${_line}")
    _unit_of("${_header}" _toUnit)
    _floor_of("${_toUnit}" _toFloor _unused)
    if(_toFloor STREQUAL "")
      string(APPEND _violations "\n  src/${_file} includes ${_header}, which is on no floor")
    elseif(_toUnit STREQUAL _unit OR _toFloor LESS _floor OR _toUnit IN_LIST _allowed)
      continue()
    elseif(_toFloor GREATER _floor)
      string(APPEND _violations "\n  src/${_file} (floor ${_floor}) includes ${_header} (floor ${_toFloor})")
    else()
      string(APPEND _violations "\n  src/${_file} (${_unit}) includes ${_header} (${_toUnit}) of its own floor")
    endif()
  endforeach()
endforeach()
if(_violations)
  message(FATAL_ERROR "Includes against the floors of src/core (a file includes the floors below its own and the"
                      " units of its floor listed for it; the bottom floor no widgets; a needed exception goes"
                      " into cmake/CheckCoreFloors.cmake with its reason):${_violations}")
endif()
