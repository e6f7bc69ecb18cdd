#pragma once

#include "database/engine/Procedure.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QTime>

#include <functional>

// The deposit movement, balance and summary reports. Each is one read of a
// fixed number of statements, whatever the number of goods or rows; none
// writes. A database failure answers ErrorCode -1 with the house's words
// (the database's text goes to the failure log only).
//
// Movements: a deposit line is a movement into keeping ('A', at its
// deposit's moment, quantity positive); each take-out ('F') and transfer to
// stock ('Q') is a movement out of it (at its own moment, quantity
// negative). A deposit counts for no storage unit until the moment of its
// stock document and for its unit from then on, so a booking never changes
// a report of an earlier period: a deposit booked when it was made counts
// for its unit throughout; one booked later moves what its lines hold then
// out of no unit and into its unit, at the booking's moment ('B', a
// transfer pair: "补录转出" out of no unit, "补录转入" into the unit, in
// figures of their own, never counted as deposits). A movement counts for
// the unit of its deposit at its moment, and as whole bottles when its
// line's IsInt is 0, else as part bottles.
namespace dc::db {

// A restriction to one key: none at all, the key, no key (the column is
// empty) or nothing (a look-up text typed without choosing a row matches no
// row, where the database would fail on a non-number).
struct KeyFilter {
    enum Kind { Any, Key, Empty, NoMatch };
    Kind kind = Any;
    int key = 0;

    static KeyFilter any() { return {}; }
    static KeyFilter of(int key) { return {Key, key}; }
    static KeyFilter empty() { return {Empty, 0}; }
    static KeyFilter noMatch() { return {NoMatch, 0}; }
    // From a look-up or code list: a blank text is no restriction; a text
    // with a whole-number value restricts to it; any other text to nothing.
    static KeyFilter fromChoice(const QString &text, const QString &value);
};

// BL_HV_GetConsignationInOut. The period runs over the business days
// BeginTime to EndTime, both included: from BeginTime at DayStart up to,
// not including, the day after EndTime at DayStart.
struct ConsignationInOutQuery {
    QDate BeginTime;
    QDate EndTime;
    QTime DayStart;
    KeyFilter StorageUnitID;
    KeyFilter MaterialSortID;
    KeyFilter WineMaterialID;
    bool ShowAllMaterial = true;       // only the goods that moved in the period
    bool ShowMaterialCollect = false;  // one row per goods item, every unit together
};
// One row per goods item and storage unit (per goods item when collected),
// for every item deposited before the period ends: WineMaterialID, MaterName,
// MaterialUnit, MaterialSortID, MaterialSortName, StorageUnitID and
// StorageName (empty when collected or not booked), then whole and part
// ("Dec") bottles of: StarConsignNumber (held when the period begins),
// MiddleConsignNumber (deposited in it), MiddlePopNumber (taken out in it),
// MiddleOutStorageNumber (transferred to stock in it), MiddleBookInNumber
// (booked into the unit in it), MiddleBookOutNumber (booked out of no unit
// in it), NowConsignNumber (held when it ends). Closing = opening + in -
// out - transfer + booked in - booked out on every row; the closing of one
// period is the opening of the next.
ProcResult BL_HV_GetConsignationInOut(const QSqlDatabase &db, const ConsignationInOutQuery &in);
// Its one statement, for a printout that reads the rows again.
BoundSql ConsignationInOutStatement(const ConsignationInOutQuery &in);

// BL_HV_GetConsignCirculate. BeginDate and EndDate are both included, to
// the second. InOutType: empty for all (bookings among them), else "A"
// (deposits only), "F" or "Q". IsInt: -1 all, 0 whole bottles, 1 part
// bottles. ToStorageID restricts to the moves into that unit: transfers,
// and bookings out of no unit into it.
struct ConsignCirculateQuery {
    QDateTime BeginDate;
    QDateTime EndDate;
    KeyFilter StorageID;
    KeyFilter ToStorageID;
    KeyFilter MaterialID;
    KeyFilter MaterialSortID;
    QString InOutType;
    int IsInt = -1;
};
// One row per movement of the period, in time order: MaterName,
// MaterialUnit, OperationDatetime, TypeName ("寄存入库", "补录转出",
// "补录转入", "支取出库", "转入库"), MaterialInOutVoucher (its stock
// document, empty without one), InOutNumber (signed), StorageName,
// ToStorageName (of a transfer, or of a booking out of no unit), ClientName, Roomname,
// DealWithPersonName (of the deposit), ServeManName (of the take-out or
// transfer), consignationVoucher, DetailType, IsIntType ("整数",
// "非整数"), and WineMaterialID, InOutType ("A", "B" for bookings, "F", "Q"),
// IsInt, StorageUnitID, and ConsignationDetailID and EntryKey (with
// OperationDatetime a key of the row; the order). StorageID restricts to the
// movements that count for that unit (KeyFilter::empty(): for no unit).
ProcResult BL_HV_GetConsignCirculate(const QSqlDatabase &db, const ConsignCirculateQuery &in);
// Its statement in no order, for a list read in batches.
BoundSql ConsignCirculateStatement(const ConsignCirculateQuery &in);
// The same as the parts of its union, each with the statement's columns:
// a batch reads each part in order through the index on its moment.
QList<BoundSql> ConsignCirculateParts(const ConsignCirculateQuery &in);

// BL_HV_ResidualCONSIGNATION: every line held when `begin` comes or
// deposited from `begin` up to, not including, `end`; one row per take-out
// or transfer of such a line in that period (one row for a line not moved
// in it): ConsignationVoucher, ClientName, RoomName, DealWithPerson,
// HappenDate, ServeManName, MaterName, MaterialUnit, CJOperationNumber,
// EndDate, StorageName (the unit holding it at the period's end),
// ResidualNum (what the line holds at the period's end), and of the
// movement POPHappenDate, QJOperationNumber, GoodsSignName,
// POPDealWithPerson, POPServeManName, ToStorageName. Worked out as of the
// period's end, or the server's time for a period not over yet:
// IfTimeOut "是" for a line holding goods past its end date (or marked
// expired, for a period not over yet) else "否"; ResidualTime the whole
// days left to the end date of a line holding goods, else 0; Flag 1 for a
// line holding goods, not expired, whose end date is within
// Consignation_AlarmDate days, else 0. In the order of HappenDate,
// ConsignationVoucher, ConsignationDetailID and DrawKey (the take-out or
// transfer, 0 for none): a key of the row.
ProcResult BL_HV_ResidualCONSIGNATION(const QSqlDatabase &db, const QDateTime &begin, const QDateTime &end);
// Its statements for a list read in batches. Reads the server's time and
// the alarm days first; throws SqlFailure.
struct ResidualConsignationReads {
    // Every row in no order.
    BoundSql whole;
    // Given the key of the last row read (empty: none yet) and a number of
    // rows, the rows from that row's line on, in no order: at least that
    // many after it, and only the lines they come from worked out, so that
    // the first rows cost no more than themselves (the whole statement sums
    // what left every line before any can be ordered).
    std::function<BoundSql(const QVariantList &after, qint64 rows)> from;
};
ResidualConsignationReads ResidualConsignationStatements(const QSqlDatabase &db, const QDateTime &begin, const QDateTime &end);

// BL_HV_ConsignationTotal: the period from `begin` up to, not including,
// `end`, one row per goods item and storage unit that moved in it or holds
// goods at its end: WineMaterialID, MaterName, MaterialUnit, StorageUnitID,
// StorageName, InNumber (deposited), OutNumber (taken out), RKNumber
// (transferred to stock), BookInNumber and BookOutNumber (booked into the
// unit, out of no unit), JCNumber (what the unit holds at the period's end:
// the in/out report's closing), as in the in/out report.
ProcResult BL_HV_ConsignationTotal(const QSqlDatabase &db, const QDateTime &begin, const QDateTime &end,
                                   const KeyFilter &storageUnitId);

// BL_HV_ConsignationDetail: one row of the summary in detail: first what
// the unit held of the goods when the period began (OperateType "期初结存",
// HappenDate `begin`), then its movements in time order; OperationNumber is
// signed, so the rows sum to the row's JCNumber. Columns: MaterName,
// OperationNumber, ConsignationVoucher, CabinetName, OperatorName,
// ServeManName, HappenDate, OperateType ("期初结存", "寄存", "补录转出",
// "补录转入", "支取", "转入库"), EndDate, Remark, StorageName, ToStorageName.
ProcResult BL_HV_ConsignationDetail(const QSqlDatabase &db, const QDateTime &begin, const QDateTime &end,
                                    int wineMaterialId, const KeyFilter &storageUnitId);

} // namespace dc::db
