#pragma once

#include <QDateTime>
#include <QString>

namespace dc {

// Appends one entry to today's error log, program folder/error/yyyymmdd.txt:
//   error time:[yyyy-mm-dd hh:nn:ss]
//   error pas:[source]
//   error message:[the failed statement, with its placeholders] database:[the database's primary message]
//   ---------------------------------------------------
// (" database:[...]" only when there is one). Lines end with CR LF; line
// breaks inside the texts become spaces, so an entry is always four lines.
// The file is appended to, never rewritten. Bound values never reach the
// log: of the database's text only the primary message is kept, never the
// DETAIL (which quotes the key's value) nor the statement as the server saw it.
void WriteErrorLog(const QString &message, const QString &source, const QString &databaseError = {});

// The clock of the log's time stamps and file names (tests move it).
void setErrorLogClock(QDateTime (*clock)());
QString errorLogFileFor(const QDate &day);

} // namespace dc
