#pragma once

#include "database/engine/Procedure.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QTime>

// The deposit movement, balance and summary reports. Each is one read of a
// fixed number of statements, whatever the number of goods or rows; none
// writes. A database failure answers ErrorCode -1 with the house's words
// (the database's text goes to the failure log only).
//
// Movements: a deposit line is a movement into keeping ('A', at its
// deposit's moment, quantity positive); each take-out ('F') and transfer to
// stock ('Q') is a movement out of it (at its own moment, quantity
// negative). A movement counts for the storage unit of its deposit (none for
// a deposit not booked into stock) and as whole bottles when its line's
// IsInt is 0, else as part bottles.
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
// MiddleOutStorageNumber (transferred to stock in it), NowConsignNumber
// (held when it ends). Closing = opening + in - out - transfer on every row.
ProcResult BL_HV_GetConsignationInOut(const QSqlDatabase &db, const ConsignationInOutQuery &in);
// Its one statement, for a printout that reads the rows again.
BoundSql ConsignationInOutStatement(const ConsignationInOutQuery &in);

// BL_HV_GetConsignCirculate. BeginDate and EndDate are both included, to
// the second. InOutType: empty for all, else "A", "F" or "Q". IsInt: -1 all,
// 0 whole bottles, 1 part bottles. ToStorageID restricts to transfers into
// that unit.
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
// MaterialUnit, OperationDatetime, TypeName ("寄存入库", "支取出库",
// "转入库"), MaterialInOutVoucher (its stock document, empty without one),
// InOutNumber (signed), StorageName, ToStorageName, ClientName, Roomname,
// DealWithPersonName (of the deposit), ServeManName (of the take-out or
// transfer), consignationVoucher, DetailType, IsIntType ("整数",
// "非整数"), and WineMaterialID, InOutType, IsInt, StorageUnitID.
ProcResult BL_HV_GetConsignCirculate(const QSqlDatabase &db, const ConsignCirculateQuery &in);

// BL_HV_ResidualCONSIGNATION: the lines deposited from `begin` up to, not
// including, `end`; one row per movement of such a line (one row for a line
// never moved): ConsignationVoucher, ClientName, RoomName, DealWithPerson,
// HappenDate, ServeManName, MaterName, MaterialUnit, CJOperationNumber,
// EndDate, StorageName, ResidualNum (what the line holds now), and of the
// movement POPHappenDate, QJOperationNumber, GoodsSignName, POPDealWithPerson,
// POPServeManName, ToStorageName. Computed on the server's clock:
// IfTimeOut "是" for a line expired (marked so, or past its end date while
// holding goods) else "否"; ResidualTime the whole days left to the end date
// of a line still holding goods, else 0; Flag 1 for a line holding goods,
// not expired, whose end date is within Consignation_AlarmDate days, else 0.
ProcResult BL_HV_ResidualCONSIGNATION(const QSqlDatabase &db, const QDateTime &begin, const QDateTime &end);

// BL_HV_ConsignationTotal: the movements from `begin` up to, not including,
// `end`, one row per goods item and storage unit: WineMaterialID, MaterName,
// MaterialUnit, StorageUnitID, StorageName, InNumber (deposited), OutNumber
// (taken out), RKNumber (transferred to stock), JCNumber (In - Out - RK).
ProcResult BL_HV_ConsignationTotal(const QSqlDatabase &db, const QDateTime &begin, const QDateTime &end,
                                   const KeyFilter &storageUnitId);

// BL_HV_ConsignationDetail: the movements behind one row of the summary,
// in time order: MaterName, OperationNumber (signed, so they sum to the
// row's JCNumber), ConsignationVoucher, CabinetName, OperatorName,
// ServeManName, HappenDate, OperateType ("寄存", "支取", "转入库"),
// EndDate, Remark, StorageName, ToStorageName.
ProcResult BL_HV_ConsignationDetail(const QSqlDatabase &db, const QDateTime &begin, const QDateTime &end,
                                    int wineMaterialId, const KeyFilter &storageUnitId);

} // namespace dc::db
