#include "database/demo/Demo.h"

#include "database/engine/Sql.h"

namespace dc::db::demo {

// Two grades, the venue's own shop, members with cards in every state and a
// few guests without membership, one of whom became a member since.
void loadMembersDemo(const QSqlDatabase &db, QTextStream &out)
{
    // A venue of one shop is shop "1": the cards it made can be sold here.
    exec(db, QStringLiteral("INSERT INTO BL_TBL_CatenationShop (ShopNo, ShopName) VALUES ('1', '本店')"));
    exec(db, QStringLiteral("INSERT INTO BL_TBL_MemberGrade (GradeName, AcceptCardMoney, WineRebate, RoomRebate) "
                            "VALUES ('银卡', 50, 95, 90), ('金卡', 100, 90, 85)"));
    struct Member {
        const char *card;
        const char *name;
        const char *sex;
        const char *phone;
        int grade;
        int status;
    };
    const Member members[] = {
        {"80000001", "李明", "男", "13800000001", 1, 0}, {"80000002", "王芳", "女", "13800000002", 2, 0},
        {"80000003", "赵强", "男", "13800000003", 1, 0}, {"80000004", "陈静", "女", "13800000004", 2, 1},
        {"80000005", "刘洋", "男", "13800000005", 1, 3}, {"80000006", "孙丽", "女", "13800000006", 2, 0},
    };
    int seq = 0;
    for (const Member &m : members) {
        exec(db,
             QStringLiteral("INSERT INTO RAZ_TBL_Customer (CustomerID, CustomerName, Sex, RelationPhone, CardNum, GradeID, "
                            "Status, AcceptMoneySign, AcceptCardMoney, ShopNo, MemberAccountBalance, TotalIntegral, CreateDate) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, 1, 50, '1', 200, 100, ?)"),
             {QStringLiteral("001%1").arg(++seq, 6, 10, QLatin1Char('0')), QString::fromUtf8(m.name), QString::fromUtf8(m.sex),
              QString::fromLatin1(m.phone), QString::fromLatin1(m.card), m.grade, m.status,
              dateTimeParam(QDateTime(QDate(2025, 1, 1), QTime(10, 0)))});
    }
    exec(db, QStringLiteral("UPDATE RAZ_TBL_Customer SET MemberAccountID = MemberID"));
    const int firstMember = scalar(db, QStringLiteral("SELECT MIN(MemberID) FROM RAZ_TBL_Customer")).toInt();
    exec(db, QStringLiteral("INSERT INTO RAZ_TBL_Client (ClientName, sex, RelationPhone, Address, MemberID) VALUES "
                            "('周先生', '男', '13900000011', '东城区', 0), ('吴女士', '女', '13900000012', '西城区', NULL), "
                            "('李明', '男', '13800000001', '南城区', ?)"),
         {firstMember});
    // The registration's settings: 30 keeping days, one end date per voucher,
    // the voucher printed, no deposit cards (the demo has no card device).
    const QList<QPair<QString, QString>> registration = {
        {QStringLiteral("Consignation_TypeDay"), QStringLiteral("30")},
        {QStringLiteral("Consignation_EndDateEditType"), QStringLiteral("0")},
        {QStringLiteral("Consignation_Print"), QStringLiteral("0")},
        {QStringLiteral("Consignation_User_CardSort"), QStringLiteral("1")},
        {QStringLiteral("Consignation_Staff_CardSort"), QStringLiteral("-99")},
    };
    for (const auto &[name, value] : registration)
        exec(db,
             QStringLiteral("INSERT INTO BL_TBL_SystemParameter (ParameterName, ParameterValue) SELECT ?, ? "
                            "WHERE NOT EXISTS (SELECT 1 FROM BL_TBL_SystemParameter WHERE ParameterName = ?)"),
             {name, value, name});
    out << "Demo members: cards 80000001 to 80000006 (80000004 stopped, 80000005 reported lost), "
           "phones 13800000001 to 13800000006\n";
}

} // namespace dc::db::demo
