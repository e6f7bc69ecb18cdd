#pragma once

#include <QSqlDatabase>
#include <QString>

namespace dc::rooms {

// What the set-top box of an answered room is told.
inline constexpr int kServiceAnswerType = 20;
inline const QString kServiceAnswerText = QStringLiteral("Service Answer");

// Records the answer to the room's open calls by the logged-in staff member
// and tells the room's set-top box. A refusal or a database failure is
// shown and gives false; once the answer is recorded the result is true,
// whatever becomes of the message to the box (its failures are logged).
bool ResponseRoomCall(const QSqlDatabase &db, const QString &roomId);

// The room's set-top-box address; empty for an empty id or a room without
// one. Throws db::SqlFailure.
QString GetRoomIP(const QSqlDatabase &db, const QString &roomId);

// Sends `text` of `messageType` to the box at `address` three times, 50 ms
// apart, by a timer (the caller goes on at once). Nothing is sent to a
// broadcast address (".255") except types 3 and 5, nor to an empty address,
// nor when the set-top-box library or its export is missing (logged).
// Always true.
bool SendRoomMessage(const QString &address, int messageType, const QString &text);

} // namespace dc::rooms
