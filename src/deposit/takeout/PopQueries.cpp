/*
 * Builds the SQL text and bound arguments used by the deposit take-out and search windows, and
 * runs the small lookups those windows need. Builders append conditions with addCondition, one
 * placeholder and one argument at a time, so the argument list stays in placeholder order.
 * Builders that take typed text pass it to db::requireOutsideText before any SQL is made. Readers
 * run their query on the connection they are given and turn the first value or the rows into plain
 * results.
 */
#include "deposit/takeout/PopQueries.h"

#include "core/SqlRoutines.h"
#include "database/engine/Dialect.h"

#include <limits>

namespace dc::deposit {

namespace {

// Base select shared by the deposit queries below, which add their own WHERE and ORDER BY.
const QString kTakeOutDeposits = QStringLiteral("SELECT * FROM BL_V_CanPOPCabinetBill");

bool isSet(const QString &code)
{
    // A code counts as unset when it is blank or equals the text 全部, so a combo left on that entry
    // adds no condition.
    return !code.trimmed().isEmpty() && code != QStringLiteral("全部");
}

} // namespace

void addCondition(db::BoundSql &s, const QString &condition, const QVariant &value)
{
    // The fragment must carry exactly one placeholder, since exactly one value is added for it.
    s.sql += condition;
    s.args << value;
}

void addDepositorConditions(db::BoundSql &s, const QString &clientName, const QString &phone, int source)
{
    // Name and phone match from the start of the field, using the dialect's LIKE text for the
    // connection from acnRAZCharge.
    if (!clientName.trimmed().isEmpty())
        addCondition(s, QStringLiteral(" AND ") + db::dialect(acnRAZCharge()).likeText(QStringLiteral("ClientName")), db::likeStartsWith(clientName));
    if (!phone.trimmed().isEmpty())
        addCondition(s, QStringLiteral(" AND ") + db::dialect(acnRAZCharge()).likeText(QStringLiteral("ClientTelephone")), db::likeStartsWith(phone));
    // A negative source adds no isqb condition.
    if (source >= 0)
        addCondition(s, QStringLiteral(" AND isqb = ?"), source);
}

QList<db::OutsideText> depositorSearchTexts(const QString &clientName, const QString &phone)
{
    // Only texts that are not blank are listed, each with a label and a length limit: 16 for the
    // name and 30 for the phone.
    QList<db::OutsideText> texts;
    if (!clientName.trimmed().isEmpty())
        texts.append({QStringLiteral("寄存人"), clientName, 16});
    if (!phone.trimmed().isEmpty())
        texts.append({QStringLiteral("联系电话"), phone, 30});
    return texts;
}

db::OutsideText depositCardText(const QString &number)
{
    // What a card holds besides the number is not ours to limit here: a
    // number that is no voucher simply finds nothing.
    return {QStringLiteral("寄存卡号"), number, std::numeric_limits<int>::max()};
}

TakeOutParameters readTakeOutParameters(const QSqlDatabase &db)
{
    TakeOutParameters p;
    // Reads the five named parameters in one query; the rows may come back in any order.
    QSqlQuery q = db::exec(db,
                           QStringLiteral("SELECT ParameterName, ParameterValue FROM BL_TBL_SystemParameter "
                                          "WHERE ParameterName IN ('Consignation_AlarmDate', 'MemberPopReadCard', "
                                          "'Consignation_Staff_CardSort', 'Consignation_User_CardSort', "
                                          "'Consignation_Print')"));
    while (q.next()) {
        const QString name = q.value(0).toString();
        // Values are trimmed and read as integers. Text that is not a number gives 0, and a
        // parameter with no row keeps its default in TakeOutParameters.
        const int value = q.value(1).toString().trimmed().toInt();
        if (name == QLatin1String("Consignation_AlarmDate"))
            p.alarmDays = value;
        else if (name == QLatin1String("MemberPopReadCard"))
            p.memberPopReadCard = value;
        else if (name == QLatin1String("Consignation_Staff_CardSort"))
            p.staffCardSort = value;
        else if (name == QLatin1String("Consignation_User_CardSort"))
            p.userCardSort = value;
        else if (name == QLatin1String("Consignation_Print"))
            p.print = value;
    }
    return p;
}

db::BoundSql takeOutDepositsQuery()
{
    // Newest deposits come first.
    return {kTakeOutDeposits + QStringLiteral(" ORDER BY ConsignationID DESC"), {}};
}

db::BoundSql takeOutDepositQuery(int consignationId)
{
    return {kTakeOutDeposits + QStringLiteral(" WHERE ConsignationID = ?"), {consignationId}};
}

db::BoundSql takeOutDepositByVoucherQuery(const QString &voucher)
{
    // The voucher is checked before the query is built.
    db::requireOutsideText({depositCardText(voucher)});
    return {kTakeOutDeposits + QStringLiteral(" WHERE ConsignationVoucher = ?"), {voucher}};
}

db::BoundSql takeOutDepositsOfCardQuery(const QString &card)
{
    db::requireOutsideText({db::memberCardText(card)});
    return {kTakeOutDeposits + QStringLiteral(" WHERE CardNum = ? ORDER BY ConsignationID DESC"), {card}};
}

db::BoundSql takeOutLinesQuery(int consignationId)
{
    return {QStringLiteral("SELECT * FROM BL_V_DrawInfo WHERE ConsignationID = ? ORDER BY ConsignationDetailID"),
            {consignationId}};
}

db::BoundSql takeOutLinesOfVoucherQuery(const QString &voucher)
{
    db::requireOutsideText({depositCardText(voucher)});
    return {QStringLiteral("SELECT * FROM BL_V_DrawInfo WHERE ConsignationVoucher = ? ORDER BY ConsignationDetailID"),
            {voucher}};
}

QList<PopLine> readPopLines(const QSqlDatabase &db, const db::BoundSql &query)
{
    QList<PopLine> lines;
    QSqlQuery q = db::exec(db, query.sql, query.args);
    // Each row becomes one PopLine through PopLine::fromRecord, in the query's order.
    while (q.next())
        lines << PopLine::fromRecord(q.record());
    return lines;
}

QVariant depositIdOfVoucher(const QSqlDatabase &db, const QString &voucher)
{
    db::requireOutsideText({depositCardText(voucher)});
    // MIN picks the lowest id when a voucher appears on several lines.
    return db::scalar(db, QStringLiteral("SELECT MIN(ConsignationID) FROM BL_V_DrawInfo WHERE ConsignationVoucher = ?"),
                      {voucher});
}

int GetRoomCurrentCheckOutID(const QSqlDatabase &db, const QString &roomId)
{
    // A blank room id gives -1 without running a query.
    if (roomId.trimmed().isEmpty())
        return -1;
    // Among the room's bills that match the three flags, the highest CheckOutID is taken.
    const QVariant bill = db::scalar(db,
                                     QStringLiteral("SELECT MAX(CheckOutID) FROM BL_TBL_CheckOut WHERE VoucherType = 0 "
                                                    "AND CurrentCheck = 0 AND BlankoutSign = 0 AND RoomID = ?"),
                                     {roomId.trimmed()});
    // A null or invalid result, meaning no matching bill, becomes -1.
    return bill.isNull() || !bill.isValid() ? -1 : bill.toInt();
}

const QString &areasInUseSql()
{
    // Built once on first use and returned by reference.
    static const QString sql =
        QStringLiteral("SELECT AreaID, AreaName FROM BL_TBL_CabinetArea WHERE AreaSign = 0 ORDER BY AreaID");
    return sql;
}

QVariant areaOfCabinet(const QSqlDatabase &db, int cabinetId)
{
    return db::scalar(db, QStringLiteral("SELECT AreaID FROM BL_V_Cabinet WHERE CabinetID = ?"), {cabinetId});
}

QString staffLookupSql(bool salesManagers)
{
    QString sql = QStringLiteral("SELECT StaffID, StaffCode, StaffName, StaffSpellCode, Sex, PaperType, PaperNumber, "
                                 "StaffCard FROM BL_V_StaffInfo");
    if (salesManagers)
        sql += QStringLiteral(" WHERE StaffType = 2");
    return sql;
}

const QString &voucherLookupSql()
{
    static const QString sql = QStringLiteral("SELECT ConsignationID, ConsignationVoucher, ClientName, HappenDate "
                                              "FROM BL_V_CanPOPCabinetBill ORDER BY ConsignationID DESC");
    return sql;
}

const QString &roomLookupSql(bool allAreas)
{
    static const QString everyArea = QStringLiteral(
        "SELECT RoomName, RoomSpellCode, RoomID, RoomPriceName, AreaName FROM BL_V_AllRoomInfo WHERE Status = 0");
    static const QString areasInUse = QStringLiteral(
        "SELECT RoomSpellCode, RoomName, RoomID, RoomPriceName, AreaName FROM BL_V_RoomInfo WHERE Status = 0");
    // The two queries list RoomName and RoomSpellCode in opposite order, so callers reading by
    // position must match the query they chose.
    return allAreas ? everyArea : areasInUse;
}

std::optional<LineToExtend> lineToExtend(const QSqlDatabase &db, int detailId)
{
    QSqlQuery q = db::exec(db,
                           QStringLiteral("SELECT WineMaterialName, CabinetName, CabinetID, EndDate, DetailRemark "
                                          "FROM BL_V_DrawInfo WHERE ConsignationDetailID = ?"),
                           {detailId});
    // No matching line gives std::nullopt.
    if (!q.next())
        return std::nullopt;
    // CabinetID is read as text, and EndDate is cut to its date.
    return LineToExtend{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                        db::toDateTime(q.value(3)).date(), q.value(4).toString()};
}

int memberOfCard(const QSqlDatabase &db, const QString &card)
{
    // When the scalar comes back empty, toInt yields 0.
    return db::scalar(db, QStringLiteral("SELECT MemberID FROM RAZ_TBL_Customer WHERE CardNum = ?"), {card}).toInt();
}

int cardToolTypeOf(const QSqlDatabase &db, int memberId)
{
    return db::scalar(db, QStringLiteral("SELECT CardToolType FROM RAZ_TBL_Customer WHERE MemberID = ?"), {memberId})
        .toInt();
}

bool visualCardShowsVoucher(const QSqlDatabase &db, int memberId)
{
    // The grade compared is the member's own grade when a print mode exists for it and the
    // member's Status is not 2, otherwise -1; the answer is whether the scalar comes back valid.
    return db::scalar(db,
                      QStringLiteral("SELECT 1 FROM BL_TBL_VisualCardPrintMode a "
                                     "JOIN BL_TBL_VisualCardPrintInfo b ON a.PrintInfoID = b.PrintInfoID "
                                     "WHERE b.FieldCode = 'ConsVoucher' AND a.GradeID = (CASE WHEN EXISTS ("
                                     " SELECT 1 FROM BL_TBL_VisualCardPrintMode d JOIN RAZ_TBL_Customer c ON d.GradeID = c.GradeID "
                                     " AND c.Status <> 2 WHERE c.MemberID = ?) "
                                     "THEN (SELECT GradeID FROM RAZ_TBL_Customer WHERE MemberID = ?) ELSE -1 END)"),
                      {memberId, memberId})
        .isValid();
}

db::BoundSql quickPopLinesSql(const QuickPOPFilter &f)
{
    // The typed texts are checked before the query is built.
    db::requireOutsideText(depositorSearchTexts(f.clientName, f.phone));
    // WHERE 1=1 lets every optional condition begin with AND. With area "3" and goodsSign 0, the
    // text becomes ... WHERE 1=1 AND AreaID = ? AND GoodsSign = ? ORDER BY ..., with arguments 3
    // and 0.
    db::BoundSql s{QStringLiteral("SELECT * FROM BL_V_DrawInfo WHERE 1=1"), {}};
    const auto add = [&s](const QString &condition, const QVariant &value) { addCondition(s, condition, value); };
    if (isSet(f.areaId))
        add(QStringLiteral(" AND AreaID = ?"), f.areaId.toInt());
    if (isSet(f.cabinetId))
        add(QStringLiteral(" AND CabinetID = ?"), f.cabinetId.toInt());
    if (isSet(f.depositId))
        add(QStringLiteral(" AND ConsignationID = ?"), f.depositId.toInt());
    if (isSet(f.dealWithPerson))
        add(QStringLiteral(" AND DealWithPerson = ?"), f.dealWithPerson.trimmed());
    if (isSet(f.serveMan))
        add(QStringLiteral(" AND ServeManID = ?"), f.serveMan.trimmed());
    // A negative goodsSign adds no condition.
    if (f.goodsSign >= 0)
        add(QStringLiteral(" AND GoodsSign = ?"), f.goodsSign);
    addDepositorConditions(s, f.clientName, f.phone, f.source);
    s.sql += QStringLiteral(" ORDER BY ConsignationVoucher, ConsignationDetailID");
    return s;
}

db::BoundSql cabinetsOfAreaSql(const QString &areaId)
{
    // With no area set, every cabinet with CabineSign 0 is listed.
    if (!isSet(areaId))
        return {QStringLiteral("SELECT CabinetID, CabinetName FROM BL_V_Cabinet WHERE CabineSign = 0 ORDER BY CabinetName"), {}};
    return {QStringLiteral("SELECT CabinetID, CabinetName FROM BL_V_Cabinet WHERE CabineSign = 0 AND AreaID = ? "
                           "ORDER BY CabinetName"),
            {areaId.toInt()}};
}

db::BoundSql popManageSearchSql(const POPManageFilter &f)
{
    db::requireOutsideText(depositorSearchTexts(f.clientName, f.phone));
    db::BoundSql s{QStringLiteral("SELECT * FROM BL_V_CanPOPCabinetBill WHERE 1=1"), {}};
    const auto add = [&s](const QString &condition, const QVariant &value) { addCondition(s, condition, value); };
    // Unlike in quickPopLinesSql, these fields are tested only for blankness, not with isSet.
    if (!f.depositId.trimmed().isEmpty())
        add(QStringLiteral(" AND ConsignationID = ?"), f.depositId.trimmed().toInt());
    if (!f.dealWithPerson.trimmed().isEmpty())
        add(QStringLiteral(" AND DealWithPerson = ?"), f.dealWithPerson.trimmed());
    if (!f.serveMan.trimmed().isEmpty())
        add(QStringLiteral(" AND ServeManID = ?"), f.serveMan.trimmed());
    if (!f.sellManager.trimmed().isEmpty())
        add(QStringLiteral(" AND SellManagerID = ?"), f.sellManager.trimmed());
    // A deposit matches when any of its detail lines carries the given GoodsSign.
    if (f.goodsSign >= 0)
        add(QStringLiteral(" AND ConsignationID IN (SELECT ConsignationID FROM BL_TBL_Consignation_Detail "
                           "WHERE GoodsSign = ?)"),
            f.goodsSign);
    addDepositorConditions(s, f.clientName, f.phone, f.source);
    s.sql += QStringLiteral(" ORDER BY ConsignationID DESC");
    return s;
}

} // namespace dc::deposit
