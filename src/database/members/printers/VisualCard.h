#pragma once

#include "database/engine/Procedure.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

namespace dc::db {

// The text of a rewritable member card as one composer makes it, so that
// every card printer prints the same lines.
struct VisualCardText {
    QString title;
    int topMargin = 0;
    int leftMargin = 0;
    int rowHeight = 20;
    QStringList fieldLines;      // one per field row that gives a line, in order
    QStringList customPieces;    // the custom text in pieces of at most 30 GBK bytes
    bool listsDeposits = false;  // the layout has a ConsVoucher row
};

// The width of a line the card printers take: 30 GBK bytes.
inline constexpr int kVisualCardLineBytes = 30;

// "1,2, 3" as ids; nullopt when a piece is not a whole number. An empty or
// blank list gives no ids.
std::optional<QList<int>> parseAccountChangeList(const QString &list);

// `text` in pieces of at most `byteLimit` GBK bytes; a double-byte character
// is never split.
QStringList splitGbkPieces(const QString &text, int byteLimit);

// The field codes of the member's print layout: that of the member's grade
// when the member is alive and the grade has one, else that of grade -1.
QStringList visualCardFieldCodes(const QSqlDatabase &db, int memberId);

// The card text of a member for `printType` (0 deposit list, 1 recharge,
// 2 exchange, 3 consumption, 4 transfer out, 5 transfer in) and the account
// movements `changeIds`. Throws SqlFailure.
VisualCardText composeVisualCardText(const QSqlDatabase &db, int memberId, const QList<int> &changeIds,
                                     int printType);

// The member's print layout: outputs Title, TopMargin, CustomInfo; rows
// FieldName, FieldCode in print order.
ProcResult BL_HV_VisualCardGetPrintMode(const QSqlDatabase &db, int memberId);

// The lines printed on the member's card: rows PrintInfo in print order;
// outputs TopMargin, LeftMargin, RowHeight. Refused for a movement list that
// is not a list of whole numbers.
ProcResult BL_HV_VisualCardGetPrintInfo(const QSqlDatabase &db, int memberId, const QString &changeIdList,
                                        int printType);

// The member's deposit lines in keeping: rows WineMaterialName,
// OperationNumber (what is left), EndDate, MaterialUnit, earliest end first.
ProcResult BL_HV_GetMemberCabinetList(const QSqlDatabase &db, int memberId);

} // namespace dc::db
