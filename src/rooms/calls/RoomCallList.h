#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace dc::rooms {

struct ServiceCall {
    int callServiceId = 0;
    QString text;
    QString callTimes;
    QString callDateTime; // "yyyy-MM-dd HH:mm:ss"
};

// A room's open calls, five to a page, page 1 holding the oldest.
class RoomCallList {
public:
    static constexpr int kPageSize = 5;

    RoomCallList(const QSqlDatabase &db, const QString &roomId) : m_db(db), m_roomId(roomId) {}

    // Reads the page shown; a page beyond the calls left (answered elsewhere
    // meanwhile) falls back to the last one. Throws db::SqlFailure.
    void load();
    void previousPage(); // then load()
    void nextPage();

    int page() const { return m_page; }
    int pageCount() const { return m_pageCount; }
    int callCount() const { return m_callCount; }
    QString pageText() const; // "1/3页"
    const QList<ServiceCall> &calls() const { return m_calls; }

private:
    QSqlDatabase m_db;
    QString m_roomId;
    int m_page = 1;
    int m_pageCount = 0;
    int m_callCount = 0;
    QList<ServiceCall> m_calls;
};

} // namespace dc::rooms
