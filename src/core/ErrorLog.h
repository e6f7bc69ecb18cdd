#pragma once

#include <QDateTime>
#include <QString>

namespace dc {

// Appends one entry to today's error log, program folder/error/yyyymmdd.txt:
//   error time:[yyyy-mm-dd hh:nn:ss]
//   error pas:[source]
//   error message:[the failed statement, with its placeholders]
//   error database:[the database's own text]      (only when there is one)
//   ---------------------------------------------------
// Lines end with CR LF; the file is appended to, never rewritten. Bound
// values never reach the log.
void WriteErrorLog(const QString &message, const QString &source, const QString &databaseError = {});

// The clock of the log's time stamps and file names (tests move it).
void setErrorLogClock(QDateTime (*clock)());
QString errorLogFileFor(const QDate &day);

} // namespace dc
