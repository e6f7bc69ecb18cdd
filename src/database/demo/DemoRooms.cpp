#include "database/demo/Demo.h"

#include "database/engine/ServerClock.h"
#include "database/engine/Sql.h"

#include <QDateTime>

namespace dc::db::demo {

// Rooms in every state the board draws, and service calls: open ones
// waiting in rooms of several states (in use, idle, and the calling states
// 13 and 18) and answered ones earlier in the day, so the room-call board
// and its statistics have something to show.
void loadRoomsDemo(const QSqlDatabase &db, QTextStream &)
{
    const QVariant hall = scalar(db, QStringLiteral("SELECT AreaID FROM RAZ_TBL_AREA WHERE AreaName = '一楼包厢区'"));
    const QList<std::pair<QString, int>> states = {
        {QStringLiteral("101"), 5}, {QStringLiteral("102"), 1}, {QStringLiteral("103"), 5}, {QStringLiteral("105"), 16},
        {QStringLiteral("201"), 5}, {QStringLiteral("202"), 3}};
    for (const auto &[room, state] : states)
        exec(db, QStringLiteral("UPDATE RAZ_TBL_ROOM SET Status = ? WHERE RoomID = ?"), {state, room});
    const int more[] = {1, 2, 4, 5, 6, 7, 9, 10, 12, 13, 14, 15, 17, 18, 19, 20, 21, 22};
    int n = 106;
    for (int state : more) {
        const QString id = QString::number(n++);
        exec(db, QStringLiteral("INSERT INTO RAZ_TBL_ROOM (RoomID, RoomName, RoomSpellCode, AreaID, RoomPriceName, Status) "
                                "VALUES (?, ?, ?, ?, ?, ?)"),
             {id, id + QStringLiteral("小包"), id + QStringLiteral("XB"), hall, QStringLiteral("小包"), state});
    }

    // Every room's set-top box has an address, so an answer sends it a message.
    exec(db, QStringLiteral("UPDATE RAZ_TBL_ROOM SET RoomIP = '192.168.2.' || RoomID"));
    // The first workstation's board shows every area; the second one its own.
    const QVariant vip = scalar(db, QStringLiteral("SELECT AreaID FROM RAZ_TBL_AREA WHERE AreaName = '二楼贵宾区'"));
    exec(db, QStringLiteral("UPDATE BL_TBL_MachineUse SET AreaID = '-1' WHERE MachineIP = ?"), {kDemoMachineIP});
    exec(db, QStringLiteral("UPDATE BL_TBL_MachineUse SET AreaID = ? WHERE MachineIP = '192.168.1.102'"),
         {vip.toString()});

    const QDateTime now = serverNow(db);
    // Earlier calls stay inside today even just after midnight.
    const QDateTime morning = qMax(QDateTime(now.date(), QTime(0, 0)), now.addSecs(-3 * 3600));
    struct Call {
        const char *room;
        const char *text;
        QDateTime at;
        int answeredAfter; // minutes; -1 open
    };
    const Call calls[] = {
        {"101", "加冰块", now.addSecs(-7 * 60), -1},       {"101", "再来一打啤酒", now.addSecs(-2 * 60), -1},
        {"103", "送果盘", now.addSecs(-3 * 60), -1},       {"201", "麦克风没声音", now.addSecs(-11 * 60), -1},
        {"110", "买单", now.addSecs(-60), -1},             {"115", "呼叫服务员", now.addSecs(-4 * 60), -1},
        {"119", "送纸巾", now.addSecs(-5 * 60), -1},       {"102", "点歌机没反应", now.addSecs(-6 * 60), -1},
        {"102", "加冰块", morning, 2},
        {"103", "换话筒电池", morning.addSecs(600), 8},     {"201", "送纸巾", morning.addSecs(900), 4},
        {"202", "呼叫服务员", morning.addSecs(1200), 12},
    };
    for (const Call &c : calls) {
        const bool answered = c.answeredAfter >= 0;
        const QVariant none(QMetaType::fromType<QString>());
        exec(db,
             QStringLiteral("INSERT INTO BL_TBL_CallService (RoomID, CallServiceInfo, CallDatetime, IsResponse, "
                            "ResponseStaffID, ResponseDatetime) VALUES (?, ?, ?, ?, ?, ?)"),
             {QString::fromUtf8(c.room), QString::fromUtf8(c.text), dateTimeParam(c.at), answered ? 1 : 0,
              answered ? QVariant(QStringLiteral("1001")) : none,
              answered ? dateTimeParam(c.at.addSecs(60LL * c.answeredAfter)) : none});
    }
}

} // namespace dc::db::demo
