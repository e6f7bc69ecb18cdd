/*
 * Builds the SQL text that the registration lookups and grids run, and runs the registration reads
 * themselves: the deposit system parameters, goods categories and keeping days, members by card,
 * online orders with their lines, and the staff member who stands in for an order's missing staff.
 * Every read runs on acnRAZCharge() with positional ? parameters. Readers that fill a struct leave
 * it default-built when no row comes back, which callers treat as not found.
 */
#include "deposit/registration/RegistrationQueries.h"

#include "core/SqlRoutines.h"
#include "core/failures/ErrorLog.h"
#include "database/shared/TextParam.h"

namespace dc::deposit {

namespace {

// Gives a value only when the trimmed text parses as an int above 0: " 30 " gives 30, while "0",
// "-5", "2.5", "abc" and blank give none.
std::optional<int> positiveWholeNumber(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok && n > 0 ? std::optional<int>(n) : std::nullopt;
}

} // namespace

// Lists only cabinets whose CabineSign is 0, with the four columns that SetUpOpenCabinetLookup
// lays out.
QString openCabinetLookupSql()
{
    return QStringLiteral("select CabinetName,CabinetID,AreaName,CabinetStateName from BL_V_Cabinet"
                          " where CabineSign=0");
}

namespace UnitRegisterSelect {

// The two statements differ only in IsInt: 1 when partBottle is true, 0 otherwise.
QString detailTypeSql(bool partBottle)
{
    return partBottle ? QStringLiteral("select DetailTypeID,DetailType from BL_TBL_DetailType where IsUser=0 and IsInt=1 ")
                      : QStringLiteral("select DetailTypeID,DetailType from BL_TBL_DetailType where IsUser=0 and IsInt=0 ");
}

} // namespace UnitRegisterSelect

// Starts from the defaults and overwrites one field per parameter row returned; a parameter with
// no row keeps its default, and a repeated name lets the last row win.
RegisterSettings RegisterSettings::load()
{
    RegisterSettings s;
    QSqlQuery q = db::exec(acnRAZCharge(),
                           QStringLiteral("SELECT ParameterName, ParameterValue FROM BL_TBL_SystemParameter "
                                          "WHERE ParameterName IN ('Consignation_Staff_CardSort', 'Consignation_User_CardSort', "
                                          "'Consignation_Print', 'Consignation_TypeDay', 'Consignation_EndDateEditType', "
                                          "'WXOnlineBillClientName')"));
    while (q.next()) {
        const QString name = q.value(0).toString();
        const QString value = q.value(1).toString();
        // Parsed for every row, and 0 when the value is not a whole number, so a malformed numeric
        // parameter reads the same as a missing one; only the day count goes through
        // positiveWholeNumber instead.
        const int number = value.trimmed().toInt();
        // The final else takes any name not matched above, which the IN list limits to
        // WXOnlineBillClientName, and it keeps the raw text untrimmed.
        if (name == QLatin1String("Consignation_Staff_CardSort"))
            s.staffCardSort = number;
        else if (name == QLatin1String("Consignation_User_CardSort"))
            s.userCardSort = number;
        else if (name == QLatin1String("Consignation_Print"))
            s.print = number;
        else if (name == QLatin1String("Consignation_TypeDay"))
            s.typeDay = positiveWholeNumber(value);
        else if (name == QLatin1String("Consignation_EndDateEditType"))
            s.endDateEditType = number;
        else
            s.wxOnlineBillClientName = value;
    }
    // Read as 0 the default would end a deposit the moment it is made.
    if (!s.typeDay)
        WriteErrorLog(QStringLiteral("参数[Consignation_TypeDay]没有设置为大于0的整数，寄存登记不建议过期期限"),
                      QStringLiteral("RegisterSettings.load"));
    return s;
}

namespace RegisterRegister {

namespace {

// Both staff lookups share this text, and the sales-manager statement appends its own where
// clause, so this text must carry no where or order by clause.
const QString kStaffQuery = QStringLiteral(
    "select StaffID,StaffCode,StaffName,StaffSpellCode,sex,PaperType,PaperNumber,StaffCard from BL_V_StaffInfo");

} // namespace

QString staffLookupSql()
{
    return kStaffQuery;
}

QString salesManagerLookupSql()
{
    return kStaffQuery + QStringLiteral(" where StaffType = 2");
}

QString roomLookupSql()
{
    return QStringLiteral("select RoomName,RoomSpellCode,RoomID,RoomPriceName,AreaName from BL_V_AllRoomInfo"
                          " where Status='0' ");
}

// Unlike the lookup builders, this runs its query at once. Each category becomes "(code)name", for
// example code 01 and name Wine give "(01)Wine", ordered by code; a click in the window's tree
// takes the text after the first ')' to recover the name.
QStringList goodsSortCaptions()
{
    QStringList captions;
    QSqlQuery q = db::exec(acnRAZCharge(), QStringLiteral("select distinct MaterialSortName,MaterialSortCode from BL_V_CabinetMaterial "
                                                          "order by MaterialSortCode"));
    while (q.next())
        captions << QStringLiteral("(") + q.value(1).toString() + QStringLiteral(")") + q.value(0).toString();
    return captions;
}

QString depositableGoodsSql()
{
    return QStringLiteral("select * from BL_V_CabinetMaterial order by MaterialSortCode");
}

int memberCardToolType(int memberId)
{
    return GetSQLInt(QStringLiteral("SELECT CardToolType FROM RAZ_TBL_Customer WHERE MemberID = ?"), {memberId});
}

// Clamps the stored Consigdays to 0 or more, so a negative value counts as no keeping days for
// lineEndDate.
int keepDays(int wineMaterialId)
{
    return std::max(0, GetSQLInt(QStringLiteral("SELECT Consigdays FROM BL_TBL_MaterialCode WHERE WineMaterialID = ?"),
                                 {wineMaterialId}));
}

namespace {

// Maps only the first row, by position, so the statement must select the member id, card number,
// name and phone in that order; with no row, memberId stays 0.
FoundMember firstMember(const QString &sql, const QString &value)
{
    FoundMember m;
    QSqlQuery q = db::exec(acnRAZCharge(), sql, {value});
    if (q.next())
        m = {q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
    return m;
}

} // namespace

FoundMember memberByCard(const QString &cardNum)
{
    db::requireOutsideText({db::memberCardText(cardNum)});
    return firstMember(QStringLiteral("SELECT MemberID, CardNum, CustomerName, RelationPhone FROM BL_V_Customer "
                                      "WHERE Status = 0 AND CardNum = ?"),
                       cardNum);
}

QString activeMemberCard(int memberId)
{
    return GetSQLString(QStringLiteral("SELECT CardNum FROM BL_V_Customer WHERE Status = 0 AND MemberID = ?"), {memberId});
}

// Only rows with operatorType 0 count; with none, found stays false and every other field stays
// empty.
OnlineOrder onlineOrder(int onlineBillId)
{
    OnlineOrder o;
    QSqlQuery q = db::exec(acnRAZCharge(),
                           QStringLiteral("SELECT billno, ClientName, mobile, orderdatetime, operatorname, operatorid, "
                                          "servicestaff, staffid, RoomName, RoomID, remark, MemberID, CardNum, ordersource, "
                                          "SellManagerName, salerid FROM BL_V_WXConsignation "
                                          "WHERE operatorType = 0 AND onlinebillid = ?"),
                           {onlineBillId});
    if (!q.next())
        return o;
    const auto text = [&q](int column) { return q.value(column).toString(); };
    o.found = true;
    o.billNo = text(0);
    o.clientName = text(1);
    o.mobile = text(2);
    o.orderTime = db::toDateTime(q.value(3));
    o.operatorName = text(4);
    o.operatorId = text(5);
    o.serviceStaff = text(6);
    o.staffId = text(7);
    o.roomName = text(8);
    o.roomId = text(9);
    o.remark = text(10);
    // A negative or non-numeric member id becomes 0, which Depositor::isMember reads as no member.
    o.memberId = std::max(0, q.value(11).toInt());
    o.cardNum = text(12);
    o.orderSource = text(13);
    o.sellManagerName = text(14);
    o.salerId = text(15);
    return o;
}

// The LEFT JOIN keeps order lines whose goods have no material row; their Consigdays is null,
// reads as 0 and so means no keeping days.
QList<OnlineOrderLine> onlineOrderLines(int onlineBillId)
{
    QSqlQuery q = db::exec(acnRAZCharge(),
                           QStringLiteral("SELECT d.MaterialCode, d.materialname, d.ordernumber, d.materialid, d.typename, "
                                          "d.remark, m.Consigdays FROM BL_V_WXConsignation_Detail d "
                                          "LEFT JOIN BL_TBL_MaterialCode m ON m.WineMaterialID = d.materialid "
                                          "WHERE d.onlinebillid = ?"),
                           {onlineBillId});
    QList<OnlineOrderLine> lines;
    // The values are filled in the declaration order of OnlineOrderLine, so the select list and
    // the struct must stay aligned.
    while (q.next())
        lines << OnlineOrderLine{q.value(0).toString(), q.value(1).toString(), Fixed2::fromVariant(q.value(2)),
                                 q.value(3).toInt(),    q.value(4).toString(), q.value(5).toString(),
                                 std::max(0, q.value(6).toInt())};
    return lines;
}

// A blank or missing wxOrderServerID gives two empty strings; otherwise the trimmed id comes back
// with the name the staff view holds for it.
std::pair<QString, QString> onlineOrderServer()
{
    const QString id = GetSQLString(
        QStringLiteral("SELECT ParameterValue FROM BL_TBL_SystemParameter WHERE ParameterName = 'wxOrderServerID'")).trimmed();
    if (id.isEmpty())
        return {};
    return {id, GetSQLString(QStringLiteral("SELECT StaffName FROM BL_V_StaffInfo WHERE StaffID = ?"), {id})};
}

} // namespace RegisterRegister

} // namespace dc::deposit
