/*
 * Inserts room areas, rooms, workstation records, system parameters and service calls on one
 * connection, and reads back an area id, a call id or a count of unanswered calls. Call times come
 * from the database server's clock, and each new id is read back from the row just inserted.
 */
#pragma once

#include "database/engine/Dialect.h"
#include "database/engine/ServerClock.h"
#include "database/engine/Sql.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

namespace dc::test {

// Room areas, rooms and service calls for the room-call tests.
struct RoomFixture {
    QSqlDatabase d;

    explicit RoomFixture(const QSqlDatabase &db) : d(db) {}

    int area(const QString &name, int state = 0) const
    {
        db::exec(d, QStringLiteral("INSERT INTO RAZ_TBL_AREA (AreaName, AreaState) VALUES (?, ?)"), {name, state});
        // The id is looked up by name, so area names should be unique within a test.
        return db::scalar(d, QStringLiteral("SELECT AreaID FROM RAZ_TBL_AREA WHERE AreaName = ?"), {name}).toInt();
    }

    void room(const QString &id, const QString &name, int areaId, int state = 5, const QString &type = QStringLiteral("小包"),
              const QString &ip = QString()) const
    {
        // A null ip is stored as SQL NULL, while an empty but non-null string is stored as empty
        // text.
        db::exec(d,
                 QStringLiteral("INSERT INTO RAZ_TBL_ROOM (RoomID, RoomName, AreaID, RoomPriceName, RoomIP, Status) "
                                "VALUES (?, ?, ?, ?, ?, ?)"),
                 {id, name, areaId, type, ip.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(ip), state});
    }

    QDateTime serverNow() const
    {
        return db::serverNow(d);
    }

    // A call made `minutesAgo` minutes before the server's present time
    // (or at `at`), optionally already answered `answeredAfter` minutes later.
    int call(const QString &roomId, const QString &text, const QDateTime &at, int answeredAfter = -1) const
    {
        // Any negative answeredAfter, including the default -1, leaves the call open: IsResponse
        // 0, with no staff and no response time.
        const bool answered = answeredAfter >= 0;
        // An answered call records staff S1 and a response time of at plus 60 × answeredAfter
        // seconds; for example, 5 gives 300 seconds later.
        db::exec(d,
                 QStringLiteral("INSERT INTO BL_TBL_CallService (RoomID, CallServiceInfo, CallDatetime, IsResponse, "
                                "ResponseStaffID, ResponseDatetime) VALUES (?, ?, ?, ?, ?, ?)"),
                 {roomId, text, db::dateTimeParam(at), answered ? 1 : 0,
                  answered ? QVariant(QStringLiteral("S1")) : QVariant(QMetaType::fromType<QString>()),
                  answered ? db::dateTimeParam(at.addSecs(60LL * answeredAfter)) : QVariant(QMetaType::fromType<QString>())});
        // The highest call id is taken as the row just inserted.
        return db::scalar(d, QStringLiteral("SELECT MAX(CallServiceID) FROM BL_TBL_CallService")).toInt();
    }
    int callMinutesAgo(const QString &roomId, const QString &text, int minutesAgo, int answeredAfter = -1) const
    {
        // minutesAgo 10 places the call 600 seconds before the server's present time.
        return call(roomId, text, serverNow().addSecs(-60LL * minutesAgo), answeredAfter);
    }

    void machine(const QString &ip, const QString &areaId) const
    {
        // The IP is stored as both the address and the machine name.
        db::exec(d, QStringLiteral("INSERT INTO BL_TBL_MachineUse (MachineIP, MachineName, AreaID) VALUES (?, ?, ?)"),
                 {ip, ip, areaId});
    }

    void setParameter(const QString &name, const QString &value) const
    {
        // Deleting first keeps one row per parameter name, so setting a name again replaces its
        // value.
        db::exec(d, QStringLiteral("DELETE FROM BL_TBL_SystemParameter WHERE ParameterName = ?"), {name});
        db::exec(d, QStringLiteral("INSERT INTO BL_TBL_SystemParameter (ParameterName, ParameterValue) VALUES (?, ?)"),
                 {name, value});
    }

    int openCalls(const QString &roomId) const
    {
        // Counts only calls still at IsResponse 0 for the room; answered calls are excluded.
        return db::scalar(d, QStringLiteral("SELECT COUNT(*) FROM BL_TBL_CallService WHERE RoomID = ? AND IsResponse = 0"),
                          {roomId})
            .toInt();
    }
};

} // namespace dc::test
