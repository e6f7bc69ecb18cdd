/*
 * Tests the member records: lookup by phone, adding and changing customers under the card rules,
 * adding, changing and deleting a member's relatives, and the members the demo data loads. Each
 * test opens a fresh TestDatabase, and most seed members through DepositFixture, whose member()
 * returns the new MemberID. Every procedure answers with a ProcResult, and the checks read its
 * ok(), ErrorMessage, rows and outputs.
 */
#include "database/engine/Sql.h"
#include "database/demo/Demo.h"
#include "database/members/records/Members.h"
#include "database/shared/MemberByPhone.h"
#include "support/DepositFixture.h"
#include "support/TestDatabase.h"

#include <QtTest>

using namespace dc;

class TstMembers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void phoneFindsActiveMembersOnly()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::DepositFixture f(t.db());
        // Members 8001 and 8002 share phone 139 but are created with a trailing 1 and 2, and the
        // lookup leaves both out. Only 8003, created without that argument, counts as active.
        f.member(QStringLiteral("8001"), QStringLiteral("停用"), QStringLiteral("139"), 1);
        f.member(QStringLiteral("8002"), QStringLiteral("删除"), QStringLiteral("139"), 2);
        const int active = f.member(QStringLiteral("8003"), QStringLiteral("李四"), QStringLiteral("139"));
        // 1390 begins with 139 but is not returned, so the lookup matches the whole phone, not a
        // prefix.
        f.member(QStringLiteral("8004"), QStringLiteral("别人"), QStringLiteral("1390"));

        // The spaces around the phone are trimmed before matching, since " 139 " still finds 8003.
        const db::ProcResult r = db::BL_HV_GetMemberInfoByTelphone(t.db(), QStringLiteral(" 139 "));
        QVERIFY(r.ok());
        QCOMPARE(r.rows.size(), 1);
        QCOMPARE(r.rows.first().value(QStringLiteral("MemberID")).toInt(), active);
        QCOMPARE(r.rows.first().value(QStringLiteral("CardNum")).toString(), QStringLiteral("8003"));
        QCOMPARE(r.rows.first().value(QStringLiteral("CustomerName")).toString(), QStringLiteral("李四"));
        // A phone made only of spaces finds no one, rather than every member.
        QVERIFY(db::BL_HV_GetMemberInfoByTelphone(t.db(), QStringLiteral("  ")).rows.isEmpty());
        // A quote is a character of the phone like any other.
        QVERIFY(db::BL_HV_GetMemberInfoByTelphone(t.db(), QStringLiteral("139' OR '1'='1")).rows.isEmpty());
    }

    void customerAddChangeAndCardRules()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::DepositFixture f(t.db());
        f.setParameter(QStringLiteral("MultipleShopMode"), QStringLiteral("0"));
        db::CustomerInput in;
        in.shopNo = QStringLiteral("001");
        in.customerName = QStringLiteral("王五");
        in.cardNum = QStringLiteral("9001");
        in.relationPhone = QStringLiteral("13800000000");
        in.photo = QByteArray("BM..");
        db::ProcResult r = db::BL_HV_Customer(t.db(), in);
        QVERIFY2(r.ok(), qPrintable(r.ErrorMessage));
        // The new member's id comes back as in_MemberID, and the account id returned for a new
        // member equals it.
        const int id = r.outputs.value(QStringLiteral("in_MemberID")).toInt();
        // The customer code is the shop number 001 followed by a six-digit serial: 001000001 here,
        // then 001000002 for the next customer.
        QCOMPARE(r.outputs.value(QStringLiteral("CustomerID")).toString(), QStringLiteral("001000001"));
        QCOMPARE(r.outputs.value(QStringLiteral("in_MemberAccountID")).toInt(), id);
        // The photo bytes are stored in their own table, one row for this member.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_MemberPhoto WHERE MemberID = ?"), {id}), 1);

        in.cardNum = QStringLiteral("9002");
        in.customerName = QStringLiteral("赵六");
        r = db::BL_HV_Customer(t.db(), in);
        QCOMPARE(r.outputs.value(QStringLiteral("CustomerID")).toString(), QStringLiteral("001000002"));

        // Refusals: a card of another living member, a blank name, a change of nobody.
        in.cardNum = QStringLiteral("9001");
        // Card 9001 still belongs to the first member, so giving it to a new member is refused,
        // and the card number appears in the message.
        QCOMPARE(db::BL_HV_Customer(t.db(), in).ErrorMessage, QStringLiteral("卡号[9001]已被其他会员使用"));
        in.customerName = QStringLiteral(" ");
        QCOMPARE(db::BL_HV_Customer(t.db(), in).ErrorMessage, QStringLiteral("会员姓名不能为空"));
        in.customerName = QStringLiteral("王五");
        // dealSign 1 takes the change path. memberId 999 names no member, so the change is
        // refused.
        in.dealSign = 1;
        in.memberId = 999;
        QCOMPARE(db::BL_HV_Customer(t.db(), in).ErrorMessage, QStringLiteral("会员不存在"));

        // A change keeps the code and marks the row; a deleted member's card can be given again.
        in.memberId = id;
        in.customerId = QStringLiteral("001000001");
        // After the change with status 2, the row's DataDealState reads 2.
        in.status = 2;
        QVERIFY(db::BL_HV_Customer(t.db(), in).ok());
        QCOMPARE(f.count(QStringLiteral("SELECT DataDealState FROM RAZ_TBL_Customer WHERE MemberID = ?"), {id}), 2);
        in = {};
        in.customerName = QStringLiteral("新人");
        in.cardNum = QStringLiteral("9001");
        QVERIFY(db::BL_HV_Customer(t.db(), in).ok());
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_V_Customer")), 2);
    }

    void friendsAddChangeDelete()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::DepositFixture f(t.db());
        const int member = f.member(QStringLiteral("8001"), QStringLiteral("李四"), QStringLiteral("139"));
        db::MemberFriendInput in;
        in.memberId = member;
        in.friendsName = QStringLiteral("李小");
        // A later birthday of 2001-02-30 is refused, so the check is on the calendar date and not
        // only on the pattern.
        in.birthday = QStringLiteral("2001-02-03");
        db::ProcResult r = db::BL_HV_MemberFriends(t.db(), in);
        QVERIFY2(r.ok(), qPrintable(r.ErrorMessage));
        // The relative's id is read back from outputs, and it addresses the row for the change and
        // the delete below.
        in.memberFriendsInfoId = r.outputs.value(QStringLiteral("MemberFriendsInfoID")).toInt();
        in.dealSign = 1;
        in.telephone = QStringLiteral("137");
        QVERIFY(db::BL_HV_MemberFriends(t.db(), in).ok());
        QCOMPARE(db::scalar(t.db(), QStringLiteral("SELECT Telephone FROM BL_TBL_MemberFriendsInfo")).toString(), QStringLiteral("137"));
        in.birthday = QStringLiteral("2001-02-30");
        QCOMPARE(db::BL_HV_MemberFriends(t.db(), in).ErrorMessage, QStringLiteral("生日日期格式错误"));
        in.birthday = QStringLiteral("2001-02-03");
        // An id 1000 past the member names no one, so even a change is refused at the member
        // check.
        in.memberId = member + 1000;
        QCOMPARE(db::BL_HV_MemberFriends(t.db(), in).ErrorMessage, QStringLiteral("会员不存在"));

        // Another living member's id neither changes nor deletes the relative.
        const int other = f.member(QStringLiteral("8002"), QStringLiteral("王五"), QStringLiteral("138"));
        in.memberId = other;
        // Under a different living member's id, both the change (1) and the delete (2) find no
        // relative, because the relative is looked up together with its own member.
        for (const int sign : {1, 2}) {
            in.dealSign = sign;
            QCOMPARE(db::BL_HV_MemberFriends(t.db(), in).ErrorMessage, QStringLiteral("亲友信息不存在"));
        }
        // This reads the relative's MemberID and confirms that neither refused step moved it to
        // the other member.
        QCOMPARE(f.count(QStringLiteral("SELECT MemberID FROM BL_TBL_MemberFriendsInfo WHERE MemberFriendsInfoID = ?"),
                         {in.memberFriendsInfoId}),
                 member);
        in.memberId = member;
        // dealSign is still 2 from the loop, so with the right member back in place the delete
        // goes through. A second delete then finds nothing.
        QVERIFY(db::BL_HV_MemberFriends(t.db(), in).ok());
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_MemberFriendsInfo")), 0);
        QCOMPARE(db::BL_HV_MemberFriends(t.db(), in).ErrorMessage, QStringLiteral("亲友信息不存在"));
    }

    void demoHasMembersWithCards()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        QString printed;
        QTextStream out(&printed);
        // The text loadDemo writes goes into printed and is not checked.
        db::demo::loadDemo(t.db(), out);
        const db::ProcResult r = db::BL_HV_GetMemberInfoByTelphone(t.db(), QStringLiteral("13800000001"));
        QCOMPARE(r.rows.size(), 1);
        QCOMPARE(r.rows.first().value(QStringLiteral("CardNum")).toString(), QStringLiteral("80000001"));
        // Six demo customers have Status 0 in the view.
        QCOMPARE(db::scalar(t.db(), QStringLiteral("SELECT COUNT(*) FROM BL_V_Customer WHERE Status = 0")).toInt(), 6);
        // Two of them wait to be sold, each grade once.
        QCOMPARE(db::scalar(t.db(), QStringLiteral("SELECT COUNT(DISTINCT GradeID) FROM RAZ_TBL_Customer "
                                                   "WHERE AcceptMoneySign = 0 AND Status = 0"))
                     .toInt(),
                 2);
    }
};

QTEST_GUILESS_MAIN(TstMembers)
#include "tst_members.moc"
