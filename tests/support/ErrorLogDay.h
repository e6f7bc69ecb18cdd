#pragma once

#include "core/failures/ErrorLog.h"

#include <QDateTime>

namespace dc::test {

// While one lives, the error log stamps its entries at midday of one fixed
// day: a test finds them in that day's file even when midnight passes
// between writing and reading.
class ErrorLogDay {
public:
    ErrorLogDay() { setErrorLogClock(&midday); }
    ~ErrorLogDay() { setErrorLogClock(nullptr); }
    ErrorLogDay(const ErrorLogDay &) = delete;
    ErrorLogDay &operator=(const ErrorLogDay &) = delete;

    static QString file() { return errorLogFileFor(midday().date()); }

private:
    static QDateTime midday() { return QDateTime(QDate(2026, 12, 12), QTime(12, 0)); }
};

} // namespace dc::test
