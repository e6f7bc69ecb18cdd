#pragma once

#include "database/engine/Fixed2.h"
#include "database/engine/Procedure.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

namespace dc::db {

struct CustomerInput {
    QString shopNo;
    int memberId = 0;           // 0 for a new member
    QString customerId;         // kept on change; assigned for a new member
    QString customerName;
    QString sex;
    QString paperType;
    QString paperNumber;
    QString address;
    QString companyName;
    QString cardNum;
    QDateTime birthDate;
    QString relationPhone;
    int gradeId = -1;
    Fixed2 overdraft;
    int status = 0;
    int cardToolType = 9;
    QString memberPsw;          // already coded
    QString carNum;
    QString sellCardStaff;
    int dealSign = 0;           // 0 add, 1 change
    QString email;
    QString qq;
    QString msn;
    int acceptMoneySign = 0;
    Fixed2 acceptCardMoney;
    QString operatorId;
    QDateTime cardUseLimitDate;
    int lunarFlag = 0;
    int isReceMultiSMS = 0;
    int enableFriendBirthBless = 0;
    int relationPhoneFlag = 1;
    QByteArray photo;           // empty = keep (change) or none (add)
    QString machineIp;
    QString remark;
    QString qbid;
};

// Operator-log kinds of the member record windows. Their rows name the
// member (TargetCheckOutID = MemberID, Remark = member code) and carry no
// personal values.
enum MemberLogType {
    kLogMemberAdded = 120,
    kLogMemberChanged = 121,
    kLogRelativeChanged = 122,
    kLogMemberPhotoCleared = 123,
    kLogMemberGradeCompleted = 124,
};

// Adds (dealSign 0) or changes (1) one member. A new member gets the next
// member code (the shop number first when MultipleShopMode is "0") and an
// account of his own. Refused for a blank name or card number, a card number
// or member code of another living member, or a change of a member that does
// not exist, an app account (qbid) that already has a living member. Leaves
// one operator-log row. Outputs in_MemberID, CustomerID, in_MemberAccountID.
ProcResult BL_HV_Customer(const QSqlDatabase &db, const CustomerInput &in);

struct MemberFriendInput {
    int memberFriendsInfoId = -1;   // -1 for a new row
    int memberId = 0;
    QString friendsName;
    QString sex;
    QString relationShip;
    QString birthday;               // "yyyy-MM-dd" or empty
    int lunarFlag = 0;
    QString telephone;
    int dealSign = 0;               // 0 add, 1 change, 2 delete
    QString operatorId;
    QString machineIp;
};

// Adds, changes or deletes one relative of a living member, with one
// operator-log row. Output MemberFriendsInfoID.
ProcResult BL_HV_MemberFriends(const QSqlDatabase &db, const MemberFriendInput &in);

// Removes a member's stored photo, with one operator-log row.
ProcResult BL_HV_ClearMemberPhoto(const QSqlDatabase &db, int memberId, const QString &operatorId,
                                  const QString &machineIp);

// Gives the living card `cardNum` registered without a grade (GradeID -1) its
// grade and marks the row changed here, with one operator-log row. Refused
// when the card is not such a card (any more) or the grade is not in use.
ProcResult BL_HV_CompleteMemberGrade(const QSqlDatabase &db, const QString &cardNum, int gradeId,
                                     const QString &operatorId, const QString &machineIp);

} // namespace dc::db
