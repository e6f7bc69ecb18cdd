# Writes a source tree with SQL text in and out of its places, runs the check
# on it, and compares the files it names with those that break the rule.

# "<path under src/>|<content, no semicolons: they would split the list>|breach or fine"
set(_cases
  "rooms/board/Tfrm_Board.cpp|auto q = db::exec(db, QStringLiteral(\"SELECT 1 FROM T\"))|breach"
  "deposit/takeout/TakeLogic.cpp|auto s = QStringLiteral(\n    \"UPDATE T SET a = ? \"\n    \"WHERE b = ?\")|breach"
  "deposit/board/Order.h|const QString kOrder = QStringLiteral(\" ORDER BY a\")|breach"
  "rooms/calls/Raw.cpp|const char *k = R\"(DELETE FROM T)\"|breach"
  "deposit/search/ThingQuery.cpp|return {QStringLiteral(\"WITH x AS (SELECT 1) SELECT * FROM x\"), {}}|breach"
  "deposit/search/ThingQueries.cpp|return {QStringLiteral(\"SELECT * FROM T WHERE a = ?\"), {a}}|fine"
  "database/deposit/stock/Proc.cpp|exec(db, QStringLiteral(\"INSERT INTO T (a) VALUES (?)\"), {a})|fine"
  "members/cards/Pending.cpp|scalar(db, QStringLiteral(\"SELECT 1\"))|breach"
  "rooms/calls/Words.cpp|// \"SELECT 1\" is what the old code ran\nshow(QStringLiteral(\"ANDROID set-top box\"), QStringLiteral(\"SETTINGS saved\"), QStringLiteral(\"Select a room\"))|fine"
)

file(REMOVE_RECURSE "${WORK_DIR}")
set(_expected "")
foreach(_case IN LISTS _cases)
  string(REPLACE "|" ";" _parts "${_case}")
  list(GET _parts 0 _path)
  list(GET _parts 1 _text)
  list(GET _parts 2 _kind)
  string(REPLACE "\\n" "\n" _text "${_text}")
  file(WRITE "${WORK_DIR}/src/${_path}" "${_text}\n")
  if(_kind STREQUAL "breach")
    list(APPEND _expected "src/${_path}")
  endif()
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${WORK_DIR} -P ${CHECK_SCRIPT}
                RESULT_VARIABLE _rc ERROR_VARIABLE _out OUTPUT_VARIABLE _stdout)
if(_rc EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with SQL text out of its places")
endif()
string(REGEX MATCHALL "src/[A-Za-z_/]+\\.(h|cpp):" _named "${_out}")
list(TRANSFORM _named REPLACE ":$" "")
list(REMOVE_DUPLICATES _named)
list(SORT _named)
list(SORT _expected)
if(NOT _named STREQUAL _expected)
  message(FATAL_ERROR "the check named\n  ${_named}\nexpected\n  ${_expected}\nits output:\n${_out}")
endif()

# The same tree without its breaches passes.
foreach(_file IN LISTS _expected)
  file(REMOVE "${WORK_DIR}/${_file}")
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${WORK_DIR} -P ${CHECK_SCRIPT}
                RESULT_VARIABLE _rc ERROR_VARIABLE _out)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "the check refused a tree with SQL text only in its places:\n${_out}")
endif()
