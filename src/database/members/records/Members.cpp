/*
 * Saves members and their relatives, clears photos and confirms a pending grade, each inside
 * runProcedure and each logging through logMemberOperation. Text is checked with checkOutsideText
 * before the transaction opens. Rules about rows, such as the member being alive or a value held
 * by nobody else, are checked inside the transaction before anything is written. BL_HV_Customer
 * adds or changes a member with one positional value list shared by insert and update, and on add
 * may draw a code from nextCustomerId.
 */
#include "database/members/records/Members.h"

#include "database/engine/Dialect.h"
#include "database/shared/OperatorLog.h"
#include "database/shared/TextParam.h"

namespace dc::db {

namespace {

QVariant nullIfInvalid(const QDateTime &dt)
{
    // An invalid date is bound as a null of string type, so the column receives NULL.
    return dt.isValid() ? dateTimeParam(dt) : QVariant(QMetaType::fromType<QString>());
}

// Another living member already holds `value` in `column` (a column name
// from code).
bool heldByOther(const QSqlDatabase &db, const QString &column, const QString &value, int memberId)
{
    // Rows with Status 2 are excluded, so a value held only by such a member counts as free;
    // MemberID <> ? keeps the member itself from counting.
    return scalar(db,
                  QStringLiteral("SELECT 1 FROM RAZ_TBL_Customer WHERE %1 = ? AND Status <> 2 AND MemberID <> ?").arg(column),
                  {value, memberId})
        .isValid();
}

// The next member code: the shop number first when the venue runs one
// numbering per shop, then a six-digit sequence.
QString nextCustomerId(const QSqlDatabase &db, const QString &shopNo)
{
    const QString mode = scalar(db, QStringLiteral("SELECT ParameterValue FROM BL_TBL_SystemParameter "
                                                   "WHERE ParameterName = 'MultipleShopMode'"))
                             .toString()
                             .trimmed();
    // The shop number becomes the prefix only when MultipleShopMode is "0"; any other value, or no
    // parameter row, gives no prefix.
    const QString prefix = mode == QLatin1String("0") ? shopNo.trimmed() : QString();
    // Member codes are at most 13 characters, so the number width shrinks as the prefix grows; it
    // is also capped at six below.
    const int width = std::max<int>(1, 13 - int(prefix.size()));
    QSqlQuery q = exec(db, QStringLiteral("SELECT CustomerID FROM RAZ_TBL_Customer WHERE ") + dialect(db).likeText(QStringLiteral("CustomerID")),
                       {likeStartsWith(prefix)});
    qint64 last = 0;
    while (q.next()) {
        bool ok = false;
        // The prefix is cut off before parsing, so a code whose rest is not a whole number is
        // skipped.
        const qint64 n = q.value(0).toString().mid(prefix.size()).toLongLong(&ok);
        if (ok)
            last = std::max(last, n);
    }
    // With prefix "12" and highest code "12000041", the width is min(11, 6) = 6 and the result is
    // "12000042". A ten-character prefix gives width 3, so a next number of 6 becomes "006".
    // rightJustified never truncates, so 999999 + 1 yields seven digits.
    return prefix + QString::number(last + 1).rightJustified(std::min(width, 6), QLatin1Char('0'));
}

const char *logTypeName(MemberLogType type)
{
    switch (type) {
    case kLogMemberAdded: return "新增会员";
    case kLogMemberChanged: return "修改会员资料";
    case kLogRelativeChanged: return "修改会员亲友";
    case kLogMemberPhotoCleared: return "清除会员图片";
    case kLogMemberGradeCompleted: return "确认新会员等级";
    }
    // Reached only for a value outside the listed enumerators, giving an empty type name.
    return "";
}

// One log row naming the member by id and code, nothing personal.
void logMemberOperation(const QSqlDatabase &db, MemberLogType type, int memberId, const QString &operatorId,
                        const QString &machineIp)
{
    OperatorLogEntry e;
    e.OperatorID = operatorId;
    e.IPAddress = machineIp;
    e.OperatType = type;
    e.OperatTypeName = QString::fromUtf8(logTypeName(type));
    e.TargetCheckOutID = memberId;
    // The remark holds the member code; an unknown member gives an empty remark.
    e.Remark = scalar(db, QStringLiteral("SELECT CustomerID FROM RAZ_TBL_Customer WHERE MemberID = ?"), {memberId}).toString();
    insertOperatorLog(db, e);
}

} // namespace

ProcResult BL_HV_Customer(const QSqlDatabase &db, const CustomerInput &in)
{
    // Checked whole, stored whole: a number cut to fit would be another number.
    const ProcResult refused = checkOutsideText({
        {QStringLiteral("会员编号"), in.customerId.trimmed(), 13},
        {QStringLiteral("会员姓名"), in.customerName.trimmed(), 20},
        {QStringLiteral("会员卡号"), in.cardNum.trimmed(), 50},
        {QStringLiteral("证件号码"), in.paperNumber.trimmed(), 20},
        {QStringLiteral("联系电话"), in.relationPhone.trimmed(), 20},
        {QStringLiteral("地址"), in.address.trimmed(), 100},
        {QStringLiteral("单位"), in.companyName.trimmed(), 100},
        {QStringLiteral("备注"), in.remark.trimmed(), 200},
    });
    if (!refused.ok())
        return refused;
    // A card number or member code is free when no other living member holds
    // it, and the next member code follows the highest: rules on rows that
    // do not exist yet, which no row lock covers. Two saves at once are
    // rare here; the second is tried again.
    return runProcedure(db, [&]() -> ProcResult {
        // A dealSign of 0 adds a member, and 1 changes the member named by memberId.
        if (in.dealSign != 0 && in.dealSign != 1)
            return ProcResult::refuse(1, QStringLiteral("操作类型错误"));
        if (in.customerName.trimmed().isEmpty())
            return ProcResult::refuse(1, QStringLiteral("会员姓名不能为空"));
        const QString card = in.cardNum.trimmed();
        if (card.isEmpty())
            return ProcResult::refuse(1, QStringLiteral("会员卡号不能为空"));
        // On add, self is 0, so the uniqueness checks below compare against every living member
        // except MemberID 0.
        const int self = in.dealSign == 1 ? in.memberId : 0;
        // On a change, the member must exist and must not have Status 2.
        if (in.dealSign == 1
            && !scalar(db, QStringLiteral("SELECT 1 FROM RAZ_TBL_Customer WHERE MemberID = ? AND Status <> 2"), {self})
                    .isValid())
            return ProcResult::refuse(1, QStringLiteral("会员不存在"));
        // The card number must not belong to another living member; on a change, the member's own
        // card passes.
        if (heldByOther(db, QStringLiteral("CardNum"), card, self))
            return ProcResult::refuse(1, QStringLiteral("卡号[%1]已被其他会员使用").arg(card));

        const QString qbid = in.qbid.trimmed();
        // A blank Qbid is not checked, so any number of members may have none.
        if (!qbid.isEmpty() && heldByOther(db, QStringLiteral("Qbid"), qbid, self))
            return ProcResult::refuse(1, QStringLiteral("该APP会员已在本店办理会员卡"));

        QString customerId = in.customerId.trimmed();
        // Only an add with a blank code gets a generated one; a change stores the code as given,
        // even when blank.
        if (in.dealSign == 0 && customerId.isEmpty())
            customerId = nextCustomerId(db, in.shopNo);
        // A blank code is not checked for uniqueness.
        if (!customerId.isEmpty() && heldByOther(db, QStringLiteral("CustomerID"), customerId, self))
            return ProcResult::refuse(1, QStringLiteral("会员编号[%1]已被其他会员使用").arg(customerId));

        // The list is positional: 29 values in exactly the order of the columns below, shared by
        // insert and update. Adding a column means adding its value at the same place.
        const QVariantList values = {
            customerId, in.customerName.trimmed(), nullIfBlank(in.sex, 2), nullIfBlank(in.paperType, 10),
            nullIfBlank(in.paperNumber, 20), nullIfBlank(in.address, 100), nullIfBlank(in.companyName, 100), card,
            nullIfInvalid(in.birthDate), nullIfBlank(in.relationPhone, 20), in.gradeId, in.overdraft.toParam(), in.status,
            in.cardToolType, nullIfBlank(in.memberPsw, 200), nullIfBlank(in.carNum, 20), nullIfBlank(in.sellCardStaff, 10),
            nullIfBlank(in.email, 80), nullIfBlank(in.qq, 60), nullIfBlank(in.msn, 60), in.acceptMoneySign,
            in.acceptCardMoney.toParam(), nullIfInvalid(in.cardUseLimitDate), in.lunarFlag, in.isReceMultiSMS,
            in.enableFriendBirthBless, in.relationPhoneFlag, nullIfBlank(in.remark, 200), nullIfBlank(in.qbid, 50)};
        const QString columns = QStringLiteral(
            "CustomerID, CustomerName, Sex, PaperType, PaperNumber, Address, CompanyName, CardNum, BirthDate, "
            "RelationPhone, GradeID, MemberAccountOverdraft, Status, CardToolType, MemberPsw, CarNum, SellCardStaff, "
            "Email, QQ, MSN, AcceptMoneySign, AcceptCardMoney, CardUseLimitDate, LunarFlag, IsReceMultiSMS, "
            "EnableFriendBirthBless, RelationPhoneFlag, Remark, Qbid");

        int memberId = self;
        int accountId = 0;
        if (in.dealSign == 0) {
            // RETURNING gives the new MemberID. ShopNo is bound after the 29 values, and the
            // statement sets CardTypeID 0, DataDealState 2 and CreateDate to the database's
            // current time.
            QSqlQuery q = exec(db,
                               QStringLiteral("INSERT INTO RAZ_TBL_Customer (%1, ShopNo, CardTypeID, DataDealState, CreateDate) "
                                              "VALUES (%2, ?, 0, 2, %3) RETURNING MemberID")
                                   .arg(columns, QStringList(values.size(), QStringLiteral("?")).join(QLatin1Char(',')),
                                        dialect(db).now()),
                               values + QVariantList{nullIfBlank(in.shopNo, 10)});
            q.next();
            memberId = q.value(0).toInt();
            // A new member's account id is its member id; it is written back in a second statement
            // because the id is only known after the insert.
            accountId = memberId;
            exec(db, QStringLiteral("UPDATE RAZ_TBL_Customer SET MemberAccountID = ? WHERE MemberID = ?"),
                 {accountId, memberId});
        } else {
            QStringList sets;
            // The SET list is built by splitting the column string on ", ", so that string must
            // keep exactly that separator.
            for (const QString &c : columns.split(QStringLiteral(", ")))
                sets << c + QStringLiteral(" = ?");
            exec(db,
                 QStringLiteral("UPDATE RAZ_TBL_Customer SET %1, DataDealState = 2 WHERE MemberID = ?").arg(sets.join(QStringLiteral(", "))),
                 values + QVariantList{memberId});
            // On a change, the account id is read back, not changed.
            accountId = scalar(db, QStringLiteral("SELECT MemberAccountID FROM RAZ_TBL_Customer WHERE MemberID = ?"), {memberId}).toInt();
        }
        // An empty photo leaves the stored one untouched; a given photo replaces it.
        if (!in.photo.isEmpty()) {
            exec(db, QStringLiteral("DELETE FROM BL_TBL_MemberPhoto WHERE MemberID = ?"), {memberId});
            exec(db, QStringLiteral("INSERT INTO BL_TBL_MemberPhoto (MemberID, Photoimage) VALUES (?, ?)"), {memberId, in.photo});
        }
        // The log row is written in the same runProcedure call as the save.
        logMemberOperation(db, in.dealSign == 0 ? kLogMemberAdded : kLogMemberChanged, memberId, in.operatorId,
                           in.machineIp);
        ProcResult r;
        // The member and account id outputs keep the in_ prefix in their names.
        r.outputs.insert(QStringLiteral("in_MemberID"), memberId);
        r.outputs.insert(QStringLiteral("CustomerID"), customerId);
        r.outputs.insert(QStringLiteral("in_MemberAccountID"), accountId);
        return r;
    }, Isolation::Serializable);
}

ProcResult BL_HV_MemberFriends(const QSqlDatabase &db, const MemberFriendInput &in)
{
    const ProcResult refused = checkOutsideText({{QStringLiteral("亲友姓名"), in.friendsName.trimmed(), 20},
                                                 {QStringLiteral("性别"), in.sex.trimmed(), 2},
                                                 {QStringLiteral("与会员关系"), in.relationShip.trimmed(), 20},
                                                 {QStringLiteral("联系电话"), in.telephone.trimmed(), 20}});
    if (!refused.ok())
        return refused;
    return runProcedure(db, [&]() -> ProcResult {
        // A dealSign of 0 adds a relative, 1 changes one and 2 deletes one.
        if (in.dealSign < 0 || in.dealSign > 2)
            return ProcResult::refuse(1, QStringLiteral("操作类型错误"));
        ProcResult r;
        if (in.dealSign == 2) {
            // Only a relative of the member named: an id of another member's
            // relative must not remove that one.
            QSqlQuery q = exec(db, QStringLiteral("DELETE FROM BL_TBL_MemberFriendsInfo WHERE MemberFriendsInfoID = ? AND MemberID = ?"),
                               {in.memberFriendsInfoId, in.memberId});
            // Zero rows means the relative does not exist or belongs to another member.
            if (q.numRowsAffected() != 1)
                return ProcResult::refuse(1, QStringLiteral("亲友信息不存在"));
            // A delete skips the member and name checks below.
            logMemberOperation(db, kLogRelativeChanged, in.memberId, in.operatorId, in.machineIp);
            r.outputs.insert(QStringLiteral("MemberFriendsInfoID"), in.memberFriendsInfoId);
            return r;
        }
        if (!scalar(db, QStringLiteral("SELECT 1 FROM RAZ_TBL_Customer WHERE MemberID = ? AND Status <> 2"), {in.memberId})
                 .isValid())
            return ProcResult::refuse(1, QStringLiteral("会员不存在"));
        if (in.friendsName.trimmed().isEmpty())
            return ProcResult::refuse(1, QStringLiteral("亲友姓名不能为空"));
        // A blank birthday stays a null of string type. Otherwise only yyyy-MM-dd is accepted, and
        // an impossible date such as "1990-02-30" is refused.
        QVariant birthday(QMetaType::fromType<QString>());
        if (!in.birthday.trimmed().isEmpty()) {
            const QDate d = QDate::fromString(in.birthday.trimmed(), QStringLiteral("yyyy-MM-dd"));
            if (!d.isValid())
                return ProcResult::refuse(1, QStringLiteral("生日日期格式错误"));
            birthday = dateParam(d);
        }
        // LunarFlag is stored as 1 only when the input is 1; any other value becomes 0.
        const QVariantList values = {in.memberId,       in.friendsName.trimmed(), nullIfBlank(in.sex, 2),
                                     nullIfBlank(in.relationShip, 20), birthday, in.lunarFlag == 1 ? 1 : 0,
                                     nullIfBlank(in.telephone, 20)};
        if (in.dealSign == 0) {
            QSqlQuery q = exec(db,
                               QStringLiteral("INSERT INTO BL_TBL_MemberFriendsInfo (MemberID, FriendsName, Sex, RelationShip, "
                                              "Birthday, LunarFlag, Telephone) VALUES (?,?,?,?,?,?,?) "
                                              "RETURNING MemberFriendsInfoID"),
                               values);
            q.next();
            r.outputs.insert(QStringLiteral("MemberFriendsInfoID"), q.value(0).toInt());
            logMemberOperation(db, kLogRelativeChanged, in.memberId, in.operatorId, in.machineIp);
            return r;
        }
        // A change never moves another member's relative to this member.
        QSqlQuery q = exec(db,
                           QStringLiteral("UPDATE BL_TBL_MemberFriendsInfo SET MemberID = ?, FriendsName = ?, Sex = ?, "
                                          "RelationShip = ?, Birthday = ?, LunarFlag = ?, Telephone = ? "
                                          "WHERE MemberFriendsInfoID = ? AND MemberID = ?"),
                           values + QVariantList{in.memberFriendsInfoId, in.memberId});
        // The same ownership rule as the delete applies: if no row changed, the request is
        // refused.
        if (q.numRowsAffected() != 1)
            return ProcResult::refuse(1, QStringLiteral("亲友信息不存在"));
        logMemberOperation(db, kLogRelativeChanged, in.memberId, in.operatorId, in.machineIp);
        r.outputs.insert(QStringLiteral("MemberFriendsInfoID"), in.memberFriendsInfoId);
        return r;
    });
}

ProcResult BL_HV_ClearMemberPhoto(const QSqlDatabase &db, int memberId, const QString &operatorId,
                                  const QString &machineIp)
{
    return runProcedure(db, [&]() -> ProcResult {
        QSqlQuery q = exec(db, QStringLiteral("DELETE FROM BL_TBL_MemberPhoto WHERE MemberID = ?"), {memberId});
        // Logged only when a photo was removed; with no photo the call still succeeds.
        if (q.numRowsAffected() > 0)
            logMemberOperation(db, kLogMemberPhotoCleared, memberId, operatorId, machineIp);
        return ProcResult{};
    });
}

ProcResult BL_HV_CompleteMemberGrade(const QSqlDatabase &db, const QString &cardNum, int gradeId,
                                     const QString &operatorId, const QString &machineIp)
{
    // The card number is checked through memberCardText before the transaction opens.
    const ProcResult unusable = checkOutsideText({memberCardText(cardNum)});
    if (!unusable.ok())
        return unusable;
    return runProcedure(db, [&]() -> ProcResult {
        // The grade must exist with GradeStatus 0.
        if (!scalar(db, QStringLiteral("SELECT 1 FROM BL_TBL_MemberGrade WHERE GradeID = ? AND GradeStatus = 0"), {gradeId})
                 .isValid())
            return ProcResult::refuse(1, QStringLiteral("会员等级不存在或已停用"));
        // A pending new member has Status 0 and GradeID -1; any other card is refused.
        const QVariant member = scalar(db,
                                       QStringLiteral("SELECT MemberID FROM RAZ_TBL_Customer "
                                                      "WHERE CardNum = ? AND Status = 0 AND GradeID = -1"),
                                       {cardNum});
        if (!member.isValid())
            return ProcResult::refuse(1, QStringLiteral("该会员卡不是待确认的新会员"));
        // Sets DataDealState to 2, the same value BL_HV_Customer writes on each save.
        exec(db, QStringLiteral("UPDATE RAZ_TBL_Customer SET DataDealState = 2, GradeID = ? WHERE MemberID = ?"),
             {gradeId, member.toInt()});
        logMemberOperation(db, kLogMemberGradeCompleted, member.toInt(), operatorId, machineIp);
        return ProcResult{};
    });
}

} // namespace dc::db
