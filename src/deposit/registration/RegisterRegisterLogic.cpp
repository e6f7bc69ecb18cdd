#include "deposit/registration/RegisterRegisterLogic.h"

#include "core/SqlRoutines.h"
#include "core/failures/DatabaseGuard.h"
#include "core/failures/ErrorLog.h"
#include "database/shared/MemberByPhone.h"
#include "database/shared/TextParam.h"
#include "database/deposit/online/OnlineOrders.h"

namespace dc::deposit {

namespace {

std::optional<int> positiveWholeNumber(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok && n > 0 ? std::optional<int>(n) : std::nullopt;
}

} // namespace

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
        const int number = value.trimmed().toInt();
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

QDateTime proposedEndDate(const QDateTime &now, const RegisterSettings &s)
{
    if (s.endDateEditType != 0)
        return now;
    return s.typeDay ? now.addDays(*s.typeDay) : QDateTime();
}

QDate lineEndDate(const QDate &entryDate, const RegisterSettings &s, int days)
{
    if (s.endDateEditType != 1)
        return entryDate;
    if (days > 0)
        return entryDate.addDays(days);
    return s.typeDay ? entryDate.addDays(*s.typeDay) : QDate();
}

int keepDays(int wineMaterialId)
{
    return std::max(0, GetSQLInt(QStringLiteral("SELECT Consigdays FROM BL_TBL_MaterialCode WHERE WineMaterialID = ?"),
                                 {wineMaterialId}));
}

namespace {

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

FoundMember memberByPhone(const QString &phone)
{
    const db::ProcResult r = db::BL_HV_GetMemberInfoByTelphone(acnRAZCharge(), phone);
    FoundMember m;
    if (!r.rows.isEmpty()) {
        const QSqlRecord &row = r.rows.first();
        m = {row.value(QStringLiteral("MemberID")).toInt(), row.value(QStringLiteral("CardNum")).toString(),
             row.value(QStringLiteral("CustomerName")).toString(), phone.trimmed()};
    }
    return m;
}

db::OutsideText depositorPhoneText(const QString &phone)
{
    return {QStringLiteral("联系电话"), phone, 30};
}

QString activeMemberCard(int memberId)
{
    return GetSQLString(QStringLiteral("SELECT CardNum FROM BL_V_Customer WHERE Status = 0 AND MemberID = ?"), {memberId});
}

Refusal checkSave(const SaveInput &in)
{
    if (in.onlineMode && !in.hasOnlineRight)
        return {QStringLiteral("对不起，您没有在线寄存确认的权限！")};
    if (in.lineCount == 0)
        return {QStringLiteral("没有相关寄存物品")};
    if (in.depositorName.trimmed().isEmpty())
        return {QStringLiteral("寄存人不可以为空"), Refusal::DepositorName};
    if (in.handlingStaffValue.trimmed().isEmpty() || in.handlingStaffText.trimmed().isEmpty())
        return {QStringLiteral("经办人不存在,请重新录入"), Refusal::HandlingStaff};
    if (in.waiterValue.trimmed().isEmpty() || in.waiterText.trimmed().isEmpty())
        return {QStringLiteral("服务员不存在,请重新录入"), Refusal::Waiter};
    return {};
}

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
    o.memberId = std::max(0, q.value(11).toInt());
    o.cardNum = text(12);
    o.orderSource = text(13);
    o.sellManagerName = text(14);
    o.salerId = text(15);
    return o;
}

QList<OnlineOrderLine> onlineOrderLines(int onlineBillId)
{
    QSqlQuery q = db::exec(acnRAZCharge(),
                           QStringLiteral("SELECT d.MaterialCode, d.materialname, d.ordernumber, d.materialid, d.typename, "
                                          "d.remark, m.Consigdays FROM BL_V_WXConsignation_Detail d "
                                          "LEFT JOIN BL_TBL_MaterialCode m ON m.WineMaterialID = d.materialid "
                                          "WHERE d.onlinebillid = ?"),
                           {onlineBillId});
    QList<OnlineOrderLine> lines;
    while (q.next())
        lines << OnlineOrderLine{q.value(0).toString(), q.value(1).toString(), Fixed2::fromVariant(q.value(2)).toString(),
                                 q.value(3).toInt(),    q.value(4).toString(), q.value(5).toString(),
                                 std::max(0, q.value(6).toInt())};
    return lines;
}

bool isMissingStaffId(const QString &id)
{
    bool number = false;
    const int n = id.trimmed().toInt(&number);
    return !number || n <= 0;
}

std::pair<QString, QString> onlineOrderServer()
{
    const QString id = GetSQLString(
        QStringLiteral("SELECT ParameterValue FROM BL_TBL_SystemParameter WHERE ParameterName = 'wxOrderServerID'")).trimmed();
    if (id.isEmpty())
        return {};
    return {id, GetSQLString(QStringLiteral("SELECT StaffName FROM BL_V_StaffInfo WHERE StaffID = ?"), {id})};
}

QList<db::PendingLine> pendingLines(const QList<RegisterLine> &lines)
{
    QList<db::PendingLine> out;
    for (const RegisterLine &l : lines)
        out << db::PendingLine{l.cabinetId, l.wineMaterialId, Fixed2::parse(l.quantity.trimmed()), l.endDate.startOfDay(),
                               l.detailType, l.detailRemark};
    return out;
}

db::ProcResult save(const QList<RegisterLine> &lines, const db::ConsignationInput &in)
{
    const db::ProcResult r = db::RegisterDeposit(acnRAZCharge(), in, pendingLines(lines));
    // Only a refusal of this very order marks it failed: a taken voucher
    // number is answered with a new one, a refused line is the operator's
    // to correct, and a database failure says nothing about the order.
    // The refusal itself is what the operator needs to see: a failure to
    // mark the order only goes to the log.
    if (in.onlineBillId > 0 && r.ErrorCode > 0 && r.ErrorCode != db::kVoucherTaken
        && !r.outputs.contains(QStringLiteral("RefusedLine")))
        GuardDatabaseQuietly(QStringLiteral("RegisterRegister.save"),
                             [&] { db::MarkOnlineOrderFailed(acnRAZCharge(), in.onlineBillId); });
    return r;
}

} // namespace RegisterRegister

} // namespace dc::deposit
