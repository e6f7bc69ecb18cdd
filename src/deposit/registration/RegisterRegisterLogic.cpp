#include "deposit/registration/RegisterRegisterLogic.h"

#include "core/SqlRoutines.h"
#include "core/failures/DatabaseGuard.h"
#include "database/shared/MemberByPhone.h"
#include "database/shared/TextParam.h"
#include "database/deposit/online/OnlineOrders.h"

namespace dc::deposit {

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

bool isMissingStaffId(const QString &id)
{
    bool number = false;
    const int n = id.trimmed().toInt(&number);
    return !number || n <= 0;
}

QList<db::PendingLine> pendingLines(const QList<RegisterLine> &lines)
{
    QList<db::PendingLine> out;
    for (const RegisterLine &l : lines)
        out << db::PendingLine{l.cabinetId, l.wineMaterialId, l.quantity, l.endDate.startOfDay(),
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
