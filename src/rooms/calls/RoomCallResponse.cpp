#include "rooms/calls/RoomCallResponse.h"

#include "core/failures/DatabaseFailure.h"
#include "core/failures/DatabaseGuard.h"
#include "core/failures/ErrorLog.h"
#include "core/login/LoginGlobals.h"
#include "core/MessageBox.h"
#include "database/engine/Sql.h"
#include "database/rooms/calls/RoomCalls.h"
#include "rooms/RoomLibraries.h"
#include "rooms/calls/RoomCallQueries.h"

#include <QCoreApplication>
#include <QTimer>

namespace dc::rooms {

namespace {

const QString kSource = QStringLiteral("TfrmRoomCallServiceInfo.ResponseRoomCall");
constexpr int kSends = 3;
constexpr int kPauseMs = 50;

// One message sent kSends times on the GUI thread, kPauseMs apart; it
// outlives the dialog that asked for it and deletes itself when done.
class PacedStbSend : public QObject {
public:
    PacedStbSend(const QString &address, int messageType, const QString &text)
        : QObject(QCoreApplication::instance())
        , m_address(address.toUtf8())
        , m_type(messageType)
        , m_text(text.toUtf8())
    {
        // Armed anew after each send, so that a late tick on a busy machine
        // never shortens the pause before the next one.
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setSingleShot(true);
        m_timer.setInterval(kPauseMs);
        connect(&m_timer, &QTimer::timeout, this, &PacedStbSend::sendOnce);
        sendOnce();
    }

private:
    void sendOnce()
    {
        // The library may have been freed at exit between two sends.
        if (SendMsgToSTB)
            SendMsgToSTB(m_address.constData(), m_type, m_text.constData());
        if (++m_sent < kSends)
            m_timer.start();
        else
            deleteLater();
    }

    QByteArray m_address;
    int m_type;
    QByteArray m_text;
    QTimer m_timer;
    int m_sent = 0;
};

} // namespace

bool ResponseRoomCall(const QSqlDatabase &db, const QString &roomId)
{
    const db::ProcResult answer = db::BL_HV_ResponseRoomCall(db, roomId, CurrentStaffID);
    if (!answer.ok()) {
        showRefusal(answer, kSource);
        return false;
    }
    // The answer is recorded: an address that cannot be read costs only the
    // message to the room's box.
    QString address;
    if (!GuardDatabaseQuietly(kSource, [&] { address = GetRoomIP(db, roomId); }))
        return true;
    if (address.trimmed().isEmpty()) {
        WriteErrorLog(QStringLiteral("room %1 has no set-top-box address: nothing sent").arg(roomId), kSource);
        return true;
    }
    SendRoomMessage(address, kServiceAnswerType, kServiceAnswerText);
    return true;
}

QString GetRoomIP(const QSqlDatabase &db, const QString &roomId)
{
    if (roomId.isEmpty())
        return {};
    const db::BoundSql address = roomAddressQuery(roomId);
    return db::scalar(db, address.sql, address.args).toString();
}

bool SendRoomMessage(const QString &address, int messageType, const QString &text)
{
    const QString to = address.trimmed();
    if (to.endsWith(QLatin1String(".255")) && messageType != 3 && messageType != 5)
        return true;
    if (to.isEmpty())
        return true;
    if (!SendMsgToSTB) {
        WriteErrorLog(QStringLiteral("%1 or its export SendMsgToSTB is not loaded: nothing sent to %2")
                          .arg(kMsgToSTBFile, to),
                      QStringLiteral("SendRoomMessage"));
        return true;
    }
    new PacedStbSend(to, messageType, text);
    return true;
}

} // namespace dc::rooms
