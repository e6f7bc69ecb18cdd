cmake_minimum_required(VERSION 3.25)
# Run as a script (cmake -DSOURCE_DIR=... -P CheckSqlPlaces.cmake) before the
# database library builds. SQL text lives in the database layer (src/database)
# and in a window group's query files (*Queries.h, *Queries.cpp); a window,
# a rules class or a service reads through those. Fails the build on a string
# literal anywhere else in src/ that begins a statement or one of its clauses
# (SELECT, INSERT, UPDATE, DELETE, WITH, CREATE, ALTER, DROP, PRAGMA, BEGIN,
# COMMIT, ROLLBACK, SAVEPOINT, FROM, WHERE, JOIN, LEFT JOIN, ORDER BY,
# GROUP BY, UNION, VALUES, SET, AND, OR), written in capitals as this tree
# writes its SQL.
#
# A file that must keep such text needs a line in the exceptions below, with
# its reason.

# "<file relative to src/>|<reason>"
set(_exceptions
  "deposit/SearchConditions.cpp|the \" AND <condition>\" pieces the deposit query files compose; it takes the dialect of the shared connection, which the database layer cannot reach"
)

set(_keywords "SELECT|INSERT|UPDATE|DELETE|WITH|CREATE|ALTER|DROP|PRAGMA|BEGIN|COMMIT|ROLLBACK|SAVEPOINT|FROM|WHERE|JOIN|LEFT JOIN|ORDER BY|GROUP BY|UNION|VALUES|SET|AND|OR")
# A literal (also a raw one, R"(...)") whose text starts with a keyword.
set(_sql_literal "\"\\(?[ \t]*(${_keywords})([ \t(\"]|$)")

file(GLOB_RECURSE _files RELATIVE "${SOURCE_DIR}/src" "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cpp")
set(_violations "")
foreach(_file IN LISTS _files)
  if(_file MATCHES "^database/" OR _file MATCHES "Queries\\.(h|cpp)$")
    continue()
  endif()
  set(_skip FALSE)
  foreach(_e IN LISTS _exceptions)
    string(REPLACE "|" ";" _parts "${_e}")
    list(GET _parts 0 _excused)
    if(_excused STREQUAL _file)
      set(_skip TRUE)
    endif()
  endforeach()
  if(_skip)
    continue()
  endif()
  file(STRINGS "${SOURCE_DIR}/src/${_file}" _lines REGEX "${_sql_literal}")
  foreach(_line IN LISTS _lines)
    if(_line MATCHES "^[ \t]*(//|\\*)")
      continue()
    endif()
    string(STRIP "${_line}" _shown)
    string(APPEND _violations "\n  src/${_file}: ${_shown}")
  endforeach()
endforeach()
if(_violations)
  message(FATAL_ERROR "SQL text outside the database layer and the *Queries files (move it into the group's"
                      " query file or a procedure of src/database/; a needed exception goes into"
                      " cmake/CheckSqlPlaces.cmake with its reason):${_violations}")
endif()
