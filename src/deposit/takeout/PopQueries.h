#pragma once

#include "database/engine/Sql.h"
#include "database/shared/TextParam.h"
#include "deposit/takeout/TakeOutBasket.h"
#include "deposit/takeout/TakeOutSearchFilter.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <optional>

// What the take-out, quick take-out, extension and cabinet windows read.
namespace dc::deposit {

// Appends " AND <condition>" (written with its leading " AND ") and its value.
void addCondition(db::BoundSql &s, const QString &condition, const QVariant &value);

// The depositor conditions both take-out searches offer: name and phone
// that begin with the text typed, the source (isqb) when not -1.
void addDepositorConditions(db::BoundSql &s, const QString &clientName, const QString &phone, int source);
// The texts those conditions search for, with their columns, for the
// searches' edge (blank texts are not searched).
QList<db::OutsideText> depositorSearchTexts(const QString &clientName, const QString &phone);

// A deposit card's number as a reader gives it, for the searches by voucher.
db::OutsideText depositCardText(const QString &number);

// The deposit settings the windows read when they open; a missing key is 0
// (Consignation_Staff_CardSort: -99 means no deposit card).
struct TakeOutParameters {
    int alarmDays = 0;
    int memberPopReadCard = 0;
    int staffCardSort = 0;
    int userCardSort = 0;
    int print = 0;
};
TakeOutParameters readTakeOutParameters(const QSqlDatabase &db);

// The deposits that can be taken out, newest first: all of them, the one
// with `consignationId`, the one numbered `voucher`, those of member card `card`.
db::BoundSql takeOutDepositsQuery();
db::BoundSql takeOutDepositQuery(int consignationId);
db::BoundSql takeOutDepositByVoucherQuery(const QString &voucher);
db::BoundSql takeOutDepositsOfCardQuery(const QString &card);

// The lines of one deposit (by its id or its number), in key order.
db::BoundSql takeOutLinesQuery(int consignationId);
db::BoundSql takeOutLinesOfVoucherQuery(const QString &voucher);
// The lines `query` lists, as the take-out windows hold them.
QList<PopLine> readPopLines(const QSqlDatabase &db, const db::BoundSql &query);

// The lowest deposit id with lines numbered `voucher`; NULL when none.
QVariant depositIdOfVoucher(const QSqlDatabase &db, const QString &voucher);

// The room's open bill: the highest bill of the room with VoucherType 0,
// CurrentCheck 0 and BlankoutSign 0; -1 when none or no room.
int GetRoomCurrentCheckOutID(const QSqlDatabase &db, const QString &roomId);

// The areas in use (id, name) by id, and the area of one cabinet (invalid
// when the cabinet does not exist).
const QString &areasInUseSql();
QVariant areaOfCabinet(const QSqlDatabase &db, int cabinetId);

// The lookups of the take-out windows: staff (or sales managers only), the
// deposits that can be taken out, rooms in use (all areas, or only areas in use).
QString staffLookupSql(bool salesManagers);
const QString &voucherLookupSql();
const QString &roomLookupSql(bool allAreas);

// A deposit line as the extension dialog opens on it.
struct LineToExtend {
    QString goodsName;
    QString cabinetName;
    QString cabinetId;
    QDate endDate;
    QString remark;
};
std::optional<LineToExtend> lineToExtend(const QSqlDatabase &db, int detailId);

// The member card print after a take-out: the member of card `card` (0 when
// none), the member's card tool type, and whether the print mode of the
// member's grade (else of grade -1) has the deposit voucher field.
int memberOfCard(const QSqlDatabase &db, const QString &card);
int cardToolTypeOf(const QSqlDatabase &db, int memberId);
bool visualCardShowsVoucher(const QSqlDatabase &db, int memberId);

// The search of the take-out window; a blank value sets no condition.
struct POPManageFilter : TakeOutSearchFilter {
    QString sellManager;
};

// The deposits that can be taken out, under the filter.
db::BoundSql popManageSearchSql(const POPManageFilter &f);

// The filters of the quick take-out's line list; blank sets no condition.
struct QuickPOPFilter : TakeOutSearchFilter {
    QString areaId;
    QString cabinetId;
};

db::BoundSql quickPopLinesSql(const QuickPOPFilter &f);

// The boxes offered for an area ("全部" or blank: every enabled box).
db::BoundSql cabinetsOfAreaSql(const QString &areaId);

} // namespace dc::deposit
