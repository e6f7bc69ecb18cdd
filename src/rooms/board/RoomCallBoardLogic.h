#pragma once

#include "database/rooms/calls/RoomCalls.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace dc::rooms {

struct RoomArea {
    int areaId = -1;
    QString areaName;
};

struct RoomRow {
    int state = 0;
    QString roomId;
    QString roomName;
};

struct RoomCall {
    QDateTime callTime;
    int waitedMinutes = 0;
    QString text;
};

// What one tile of the page shows.
struct TileContent {
    int status = 0;       // 0: no room in this slot
    QString roomId;       // the room's id (kept hidden on the tile)
    QString roomName;     // shown as the room's label
    bool called = false;  // the call mark
    QString callTime;     // "hh:mm:ss"
    QString waited;       // "(7分钟)"
    QString callText;
};

struct CallStatisticsRow {
    QString roomType;
    int callTimes = 0;
    int timeOutTimes = 0;
    int averageMinutes = 0;
};

// The decisions of the room-call board, without widgets: what it reads,
// which tiles show what, its pages, timer ticks and idle logout.
class RoomCallBoardLogic {
public:
    static constexpr int kCallPageSize = 5;
    static constexpr int kDefaultRefreshSeconds = 5;

    explicit RoomCallBoardLogic(const QSqlDatabase &db) : m_db(db) {}

    // The areas the workstation sees: its own one when `machineAreaId` names
    // one (neither "-1" nor empty), otherwise "全部区域" then every area in use.
    // Throws db::SqlFailure.
    QList<RoomArea> loadAreas(const QString &machineAreaId) const;
    // An area name written downwards, one character per line.
    static QString verticalCaption(const QString &name);

    // Reads the rooms of `areaId` (-1: all) and the open calls; throws
    // db::SqlFailure (the board then keeps what it showed).
    void refresh(int areaId, const QString &machineIp);
    const QList<RoomRow> &rooms() const { return m_rooms; }

    // Room pages of `tilesPerPage` tiles; the page falls back to 1 when the
    // list has shrunk below it.
    void setTilesPerPage(int tiles) { m_tilesPerPage = qMax(0, tiles); }
    int tilesPerPage() const { return m_tilesPerPage; }
    int pageCount() const;
    int currentPage() const { return m_currentPage; }
    void setCurrentPage(int page);
    void clampPage();
    // Tile 1 … tilesPerPage of the current page. Every fill sets every
    // value, so a call answered since the last refresh leaves no trace.
    TileContent tile(int tileNumber) const;

    // True while the room has a call nobody answered, whatever the room's
    // state: a call is answerable wherever it waits. Throws db::SqlFailure.
    bool hasOpenCall(const QString &roomId) const;

    // Call statistics pages over the calls of the present business day (a
    // venue's night is not cut at midnight): the count, the rows of the
    // page shown. Throws db::SqlFailure.
    void loadStatistics();
    int callPage() const { return m_callPage; }
    int callPageCount() const { return m_callPageCount; }
    int rowsAsked() const { return m_rowsAsked; }
    void nextCallPage();
    void previousCallPage();
    const QList<CallStatisticsRow> &statistics() const { return m_statistics; }

    // The refresh timer ticks every second; true when this tick refreshes.
    // The interval is MainRefreshTime when it is a positive whole number,
    // else 5 seconds.
    void setRefreshTime(const QString &mainRefreshTime);
    int refreshSeconds() const { return m_refreshSeconds; }
    bool tick();

    // True once per idle stretch, when the application has had no input for
    // `ldWaitTime` seconds (a positive number; otherwise never).
    bool idleLogoutDue(qint64 idleMs, int ldWaitTime);

private:
    void readStatistics(int page);

    QSqlDatabase m_db;
    QList<RoomRow> m_rooms;
    QHash<QString, RoomCall> m_calls;
    int m_tilesPerPage = 0;
    int m_currentPage = 1;
    int m_roomTypeCount = 0;
    int m_callPage = 1;
    int m_callPageCount = 0;
    int m_rowsAsked = 0;
    QList<CallStatisticsRow> m_statistics;
    db::CallPeriod m_statisticsDay; // the day the pages were counted over
    int m_refreshSeconds = kDefaultRefreshSeconds;
    int m_refreshTick = 0;
    bool m_idleLoggedOut = false;
};

} // namespace dc::rooms
