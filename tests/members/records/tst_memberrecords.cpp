/*
 * Tests member record rules and stored procedures. checkMemberSave is driven from one valid form
 * with a single change per data row and must return the message and focus field of the first check
 * that fails, so the rows also fix the order of the checks. Smaller tests cover card length per
 * card tool, lunar dates, default validity and the phone lookup across member statuses. The
 * remaining tests call BL_HV_Customer and related procedures on a fresh test database each,
 * checking the operator log, the one living member per app account rule and, on PostgreSQL only,
 * eight workstations creating members at the same time.
 */
#include "database/engine/Sql.h"
#include "database/members/records/Members.h"
#include "members/records/MemberRecordQueries.h"
#include "members/records/MemberRules.h"
#include "support/DepositFixture.h"
#include "support/TestDatabase.h"
#include "support/Workstations.h"

#include <QSet>
#include <QtTest>

using namespace dc;
using records::MemberField;

namespace {

// A new-member form that passes every check at the moment saveChecksInOrder uses; each data row
// breaks one field of a copy. The valid row passes with spaces around the confirmation, so those
// spaces are not compared.
records::MemberFormValues validNewMember()
{
    records::MemberFormValues v;
    v.cardNum = QStringLiteral("12345678901");
    // Tool 16 accepts up to 11 characters (see cardNumberLengthByTool), exactly the length of this
    // card number.
    v.cardToolId = 16;
    v.name = QStringLiteral("王五");
    v.password = QStringLiteral("1234");
    v.confirmation = QStringLiteral(" 1234 ");
    v.birth = QDateTime(QDate(1990, 5, 1), QTime(0, 0));
    v.gradeId = 1;
    v.phone = QStringLiteral("13800000000");
    v.validUntil = QDateTime(QDate(2027, 1, 1), QTime(0, 0));
    return v;
}

// Procedure input for a new customer with the given card and app account; a blank qbid never
// clashes with another member (appAccountHasOneLivingMember).
db::CustomerInput newCustomer(const QString &card, const QString &qbid = {})
{
    db::CustomerInput in;
    in.customerName = QStringLiteral("王五");
    in.cardNum = card;
    in.relationPhone = QStringLiteral("13800000000");
    // Not a plain password; the log test checks that this value, like the phone and paper number,
    // never appears in a log remark.
    in.memberPsw = QStringLiteral("$argon2id$hash");
    in.paperNumber = QStringLiteral("110101199001010011");
    in.operatorId = QStringLiteral("S01");
    in.qbid = qbid;
    return in;
}

} // namespace

class TstMemberRecords : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void saveChecksInOrder_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("focus");
        // Rows name the expected message and focus field; a failure is expected when either is
        // set, so a row may expect a failure with no message (phone reuse declined).
        auto row = [](const char *name, const char *change, const QString &message, MemberField focus) {
            QTest::newRow(name) << QString::fromLatin1(change) << message << int(focus);
        };
        row("valid", "", QString(), MemberField::None);
        row("code blank when saved", "mode1-nocode", QStringLiteral("会员编号不能为空,请重新输入!"), MemberField::Code);
        row("card blank when saved", "mode1-nocard", QStringLiteral("会员卡号不能为空,请重新输入!"), MemberField::CardNum);
        // A 12-character card with tool 16 and a blank name: the card length check runs before the
        // name check and wins.
        row("card before name", "longcard-noname", QStringLiteral("M1卡会员卡号不能超过11位"), MemberField::CardNum);
        row("name", "noname", QStringLiteral("会员姓名不能为空,请重新输入!"), MemberField::Name);
        row("lost", "lost", QStringLiteral("挂失请点击[挂失]按钮，谢谢！"), MemberField::Status);
        row("confirmation", "confirm", QStringLiteral("确认密码,与原密码不一致,请重新输入确认密码！"), MemberField::Confirmation);
        // Birth one minute after the passed midnight is later than now, so the comparison includes
        // the time, not just the date.
        row("birth today with time", "born-now", QStringLiteral("出生日期不能大于当前日期,请重新输入!"), MemberField::Birth);
        row("birth a stand-in, even of an earlier day", "born-unknown",
            QStringLiteral("会员APP没有提供出生日期，请选择会员的出生日期!"), MemberField::Birth);
        row("no calendar", "nocalendar", QStringLiteral("请指定出生日期的类型是公历或农历"), MemberField::Calendar);
        // The 4th lunar month of that year has 29 days and the 6th has 30 (see lunarDates), so
        // only 04-30 is refused.
        row("lunar 04-30", "lunar-0430", QStringLiteral("指定的出生日期不是合法的农历日期"), MemberField::Birth);
        row("lunar 06-30 passes", "lunar-0630", QString(), MemberField::None);
        row("grade", "nograde", QStringLiteral("会员等级不能为空,请重新输入!"), MemberField::Grade);
        row("phone blank", "nophone", QStringLiteral("联系电话不能为空！"), MemberField::Phone);
        // With phoneLockNum 5 the 11-digit phone is too long; this failure focuses no field.
        row("phone too long", "phonelock", QStringLiteral("联系电话位数已超过5位,请重输！"), MemberField::None);
        // The phone-reuse callback answering false fails the save without a message, focusing the
        // phone field.
        row("phone reuse declined", "phonedeclined", QString(), MemberField::Phone);
        row("tool", "notool", QStringLiteral("请选择卡具类型!"), MemberField::CardTool);
        row("validity", "expired", QStringLiteral("卡有效期不能小于当前时间！"), MemberField::Validity);
        // A validity equal to the passed moment passes, while one second earlier (expired) fails.
        row("validity from the day's start passes", "valid-from-daystart", QString(), MemberField::None);
        // The same expired validity passes in editMode 1, so the validity check is skipped there.
        row("validity not checked when saved", "mode1-expired", QString(), MemberField::None);
        row("sms", "nosms", QStringLiteral("请选择是否接收群发短信"), MemberField::Sms);
        row("wishes", "nowishes", QStringLiteral("请选择是否代发亲友生日祝福"), MemberField::Wishes);
    }
    void saveChecksInOrder()
    {
        QFETCH(QString, change);
        QFETCH(QString, message);
        QFETCH(int, focus);
        // The moment given to the checks; the birth and validity rows are placed relative to it.
        const QDateTime today(QDate(2026, 12, 12), QTime(0, 0));
        records::MemberFormValues v = validNewMember();
        bool declinePhone = false;
        // Every mode1 row edits an existing record, which needs a member code; mode1-nocode then
        // blanks it again.
        if (change.startsWith(QLatin1String("mode1"))) {
            v.editMode = 1;
            v.memberCode = QStringLiteral("00000001");
        }
        // A single space counts as blank for the code, card, name and phone checks.
        if (change == QLatin1String("mode1-nocode")) v.memberCode = QStringLiteral(" ");
        if (change == QLatin1String("mode1-nocard")) v.cardNum = QStringLiteral(" ");
        if (change == QLatin1String("longcard-noname")) { v.cardNum = QStringLiteral("123456789012"); v.name.clear(); }
        if (change == QLatin1String("noname")) v.name = QStringLiteral("  ");
        if (change == QLatin1String("lost")) v.status = 3;
        if (change == QLatin1String("confirm")) v.confirmation = QStringLiteral("4321");
        if (change == QLatin1String("born-now")) v.birth = today.addSecs(60);
        if (change == QLatin1String("born-unknown")) v.birthUnknown = true;
        if (change == QLatin1String("nocalendar")) v.calendar = -1;
        if (change == QLatin1String("lunar-0430")) { v.calendar = 1; v.birth = QDateTime(QDate(2025, 4, 30), QTime(0, 0)); }
        if (change == QLatin1String("lunar-0630")) { v.calendar = 1; v.birth = QDateTime(QDate(2025, 6, 30), QTime(0, 0)); }
        if (change == QLatin1String("nograde")) v.gradeId = -1;
        if (change == QLatin1String("nophone")) v.phone = QStringLiteral(" ");
        if (change == QLatin1String("phonelock")) v.phoneLockNum = 5;
        if (change == QLatin1String("phonedeclined")) declinePhone = true;
        if (change == QLatin1String("notool")) { v.cardToolId = -1; }
        // endsWith catches both expired and mode1-expired.
        if (change.endsWith(QLatin1String("expired"))) v.validUntil = today.addSecs(-1);
        if (change == QLatin1String("valid-from-daystart")) v.validUntil = today;
        if (change == QLatin1String("nosms")) v.receiveSms = -1;
        if (change == QLatin1String("nowishes")) v.birthdayWishes = -1;

        // The lambda gives the answer to reusing a phone; only the phonedeclined row declines.
        const auto failure = records::checkMemberSave(v, today, [&] { return !declinePhone; });
        // A failure is expected exactly when the row names a message or a focus field other than
        // None.
        QCOMPARE(failure.has_value(), !message.isEmpty() || focus != int(MemberField::None));
        if (failure) {
            QCOMPARE(failure->message, message);
            QCOMPARE(int(failure->focus), focus);
        }
    }

    // Length rules go by the tool's id; a tool id that is not listed sets none.
    void cardNumberLengthByTool_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<int>("longestAccepted");
        // Tools 3, 4, 16, 18 and 19 accept 11 characters, 17 and 0 accept 10, and every other
        // listed id sets no limit, marked -1.
        for (int tool : {3, 4, 16, 18, 19})
            QTest::newRow(qPrintable(QStringLiteral("M1 %1").arg(tool))) << tool << 11;
        QTest::newRow("tool 17") << 17 << 10;
        QTest::newRow("tool 0") << 0 << 10;
        for (int tool : {1, 2, 5, 11, 20, 99})
            QTest::newRow(qPrintable(QStringLiteral("free %1").arg(tool))) << tool << -1;
    }
    void cardNumberLengthByTool()
    {
        QFETCH(int, tool);
        QFETCH(int, longestAccepted);
        // With no limit even 50 characters are accepted.
        if (longestAccepted < 0) {
            QVERIFY(!records::cardNumberTooLong(tool, QString(50, QLatin1Char('9'))));
            return;
        }
        // Trailing spaces are not counted: the longest accepted length plus two spaces still
        // passes.
        QVERIFY(!records::cardNumberTooLong(tool, QString(longestAccepted, QLatin1Char('9')) + QStringLiteral("  ")));
        // One character over the limit is refused.
        QVERIFY(records::cardNumberTooLong(tool, QString(longestAccepted + 1, QLatin1Char('9'))));
    }

    void lunarDates_data()
    {
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("m");
        QTest::addColumn<int>("d");
        QTest::addColumn<bool>("valid");
        QTest::newRow("ordinary 6th month has 30") << 2025 << 6 << 30 << true;
        QTest::newRow("4th month has 29") << 2025 << 4 << 30 << false;
        QTest::newRow("4th month 29th") << 2025 << 4 << 29 << true;
        // In a year with a leap 4th month, day 30 of that month is valid though an ordinary 4th
        // month has 29 days.
        QTest::newRow("leap 4th month of 2020 has 30") << 2020 << 4 << 30 << true;
        // Months above 12 and days above 30 are invalid whatever the year.
        QTest::newRow("month 13") << 2025 << 13 << 1 << false;
        QTest::newRow("day 31") << 2025 << 1 << 31 << false;
    }
    void lunarDates()
    {
        QFETCH(int, y);
        QFETCH(int, m);
        QFETCH(int, d);
        QFETCH(bool, valid);
        QCOMPARE(records::isValidLunarDate(y, m, d), valid);
    }

    // defaultValidity adds an amount to now and keeps the time of day: (2, 0) adds two years, (1,
    // 1) one month, (10, 2) ten days and (1, 7) one year. One month from the 31st lands on the
    // last day of the shorter month, the 28th.
    void defaultValidity()
    {
        const QDateTime now(QDate(2026, 1, 31), QTime(15, 20));
        QCOMPARE(records::defaultValidity(now, 2, 0), QDateTime(QDate(2028, 1, 31), QTime(15, 20)));
        QCOMPARE(records::defaultValidity(now, 1, 1), QDateTime(QDate(2026, 2, 28), QTime(15, 20)));
        QCOMPARE(records::defaultValidity(now, 10, 2), QDateTime(QDate(2026, 2, 10), QTime(15, 20)));
        QCOMPARE(records::defaultValidity(now, 1, 7), QDateTime(QDate(2027, 1, 31), QTime(15, 20)));
        // No parameters: the moment itself, which still passes the validity check.
        QCOMPARE(records::defaultValidity(now, 0, 0), now);
        // The day's start is passed as the moment; an empty optional means the save passes.
        QVERIFY(!records::checkMemberSave(validNewMember(), now.date().startOfDay(), [] { return true; }));
    }

    void phoneHeldByLivingMembers()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::DepositFixture f(t.db());
        const int inUse = f.member(QStringLiteral("1"), QStringLiteral("甲"), QStringLiteral("131"));
        f.member(QStringLiteral("2"), QStringLiteral("乙"), QStringLiteral("132"), 1);
        f.member(QStringLiteral("3"), QStringLiteral("丙"), QStringLiteral("133"), 3);
        f.member(QStringLiteral("4"), QStringLiteral("丁"), QStringLiteral("134"), 2);
        // Members with status 0, 1 and 3 hold their phone, and only status 2 releases it.
        QVERIFY(records::phoneHeldByLivingMember(t.db(), QStringLiteral("131"), 0));
        QVERIFY(records::phoneHeldByLivingMember(t.db(), QStringLiteral("132"), 0));
        QVERIFY(records::phoneHeldByLivingMember(t.db(), QStringLiteral("133"), 0));
        QVERIFY(!records::phoneHeldByLivingMember(t.db(), QStringLiteral("134"), 0));
        // Passing the holder's own id leaves it out, so a member's own phone is not held by
        // someone else.
        QVERIFY(!records::phoneHeldByLivingMember(t.db(), QStringLiteral("131"), inUse));
        // A phone containing quotes and OR matches nothing, so the value is compared as data and
        // not spliced into the SQL.
        QVERIFY(!records::phoneHeldByLivingMember(t.db(), QStringLiteral("131' OR '1'='1"), 0));
    }

    // Each save, relative change, photo clearing and grade completion leaves
    // one log row naming the member, with no personal values.
    void operationsLeaveOneLogRowEach()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::DepositFixture f(t.db());
        db::CustomerInput in = newCustomer(QStringLiteral("9001"));
        // A photo is set on creation so the later photo-clearing call acts on a member that has
        // one.
        in.photo = QByteArray("BM..");
        db::ProcResult r = db::BL_HV_Customer(t.db(), in);
        QVERIFY2(r.ok(), qPrintable(r.ErrorMessage));
        const int id = r.outputs.value(QStringLiteral("in_MemberID")).toInt();
        // The second call edits the member just created: dealSign 1 with the member and customer
        // ids the first call returned as outputs.
        in.dealSign = 1;
        in.memberId = id;
        in.customerId = r.outputs.value(QStringLiteral("CustomerID")).toString();
        QVERIFY(db::BL_HV_Customer(t.db(), in).ok());
        db::MemberFriendInput rel;
        rel.memberId = id;
        rel.friendsName = QStringLiteral("母亲");
        rel.telephone = QStringLiteral("13900000000");
        rel.operatorId = QStringLiteral("S01");
        QVERIFY(db::BL_HV_MemberFriends(t.db(), rel).ok());
        QVERIFY(db::BL_HV_ClearMemberPhoto(t.db(), id, QStringLiteral("S01"), QString()).ok());
        db::exec(t.db(), QStringLiteral("INSERT INTO BL_TBL_MemberGrade (GradeName) VALUES ('金卡')"));
        const int grade = db::scalar(t.db(), QStringLiteral("SELECT GradeID FROM BL_TBL_MemberGrade")).toInt();
        const int noGrade = f.member(QStringLiteral("9002"), QStringLiteral("新"), QStringLiteral("135"));
        // Completing the grade succeeds once; the repeat returns error code 1 and adds no log row,
        // as the five expected types show.
        QVERIFY(db::BL_HV_CompleteMemberGrade(t.db(), QStringLiteral("9002"), grade, QStringLiteral("S01"), QString()).ok());
        QCOMPARE(db::BL_HV_CompleteMemberGrade(t.db(), QStringLiteral("9002"), grade, QStringLiteral("S01"), QString()).ErrorCode, 1);
        QCOMPARE(db::scalar(t.db(), QStringLiteral("SELECT DataDealState FROM RAZ_TBL_Customer WHERE MemberID = ?"), {noGrade}).toInt(), 2);

        QSqlQuery q = db::exec(t.db(), QStringLiteral("SELECT OperatType, TargetCheckOutID, Remark, OperatorID FROM BL_TBL_OperatorLog "
                                                      "ORDER BY OperatorLogID"));
        QList<int> types;
        while (q.next()) {
            types << q.value(0).toInt();
            // The first four rows name the created member and the fifth the member whose grade was
            // completed; types already holds the current row when compared.
            QCOMPARE(q.value(1).toInt(), types.size() < 5 ? id : noGrade);
            const QString remark = q.value(2).toString();
            // The phone, paper number, password hash and relative's phone never appear in any
            // remark.
            for (const QString &personal : {in.relationPhone, in.paperNumber, in.memberPsw, rel.telephone})
                QVERIFY(!remark.contains(personal));
            QCOMPARE(q.value(3).toString(), QStringLiteral("S01"));
        }
        // One row per operation, in the order the operations ran.
        QCOMPARE(types, (QList<int>{db::kLogMemberAdded, db::kLogMemberChanged, db::kLogRelativeChanged,
                                    db::kLogMemberPhotoCleared, db::kLogMemberGradeCompleted}));
    }

    void appAccountHasOneLivingMember()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        // The first member on app account app-1 is created; a second living member on it is
        // refused with code 1.
        QVERIFY(db::BL_HV_Customer(t.db(), newCustomer(QStringLiteral("9001"), QStringLiteral("app-1"))).ok());
        const db::ProcResult r = db::BL_HV_Customer(t.db(), newCustomer(QStringLiteral("9002"), QStringLiteral("app-1")));
        QCOMPARE(r.ErrorCode, 1);
        QCOMPARE(r.ErrorMessage, QStringLiteral("该APP会员已在本店办理会员卡"));
        // Once that member is deleted the account may have a new one; blank accounts never clash.
        db::exec(t.db(), QStringLiteral("UPDATE RAZ_TBL_Customer SET Status = 2"));
        QVERIFY(db::BL_HV_Customer(t.db(), newCustomer(QStringLiteral("9002"), QStringLiteral("app-1"))).ok());
        // Two members with no app account both succeed.
        QVERIFY(db::BL_HV_Customer(t.db(), newCustomer(QStringLiteral("9003"))).ok());
        QVERIFY(db::BL_HV_Customer(t.db(), newCustomer(QStringLiteral("9004"))).ok());
    }

    // Eight workstations create members at once: half of them clash on a card
    // number, all of them on one app account, or on nothing.
    void concurrentCreation()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        // The SQLite database takes no concurrent writers in this way, so only PostgreSQL runs the
        // test.
        if (!t.isPostgres())
            QSKIP("concurrency is what the PostgreSQL variant shows");
        QMutex lock;
        QStringList refusals;
        // The body runs once per each of 8 workstations, each on its own connection w.db; failures
        // gathers what w.fail reported.
        const QStringList failures = test::runWorkstations(t, 8, QStringLiteral("10.0.1."), [&](const test::Workstation &w) {
            for (int round = 0; round < 3; ++round) {
                // Round 0 gives cards C0-0 to even and C0-1 to odd indexes, four workstations per
                // card; round 1 uses unique A cards but one shared account app-x; round 2 unique F
                // cards and no account.
                db::CustomerInput in = newCustomer(QStringLiteral("C%1-%2").arg(round).arg(w.index % 2));
                if (round == 1)
                    in.cardNum = QStringLiteral("A%1").arg(w.index);
                in.qbid = round == 1 ? QStringLiteral("app-x") : QString();
                if (round == 2)
                    in.cardNum = QStringLiteral("F%1").arg(w.index);
                const db::ProcResult r = db::BL_HV_Customer(w.db, in);
                // Code -1 is an unexpected error and fails the test; code 1 is an expected refusal
                // and is counted.
                if (r.ErrorCode == -1)
                    w.fail(r.ErrorMessage);
                if (r.ErrorCode == 1) {
                    // The body runs concurrently, so appends to refusals are guarded.
                    QMutexLocker l(&lock);
                    refusals << r.ErrorMessage;
                }
            }
        });
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
        // Round 0: two card numbers, 6 refusals; round 1: one app account, 7 refusals; round 2: all 8 created.
        QCOMPARE(refusals.size(), 13);
        QCOMPARE(refusals.count(QStringLiteral("该APP会员已在本店办理会员卡")), 7);
        // Each refusal names its card in brackets: three losers per shared card.
        QCOMPARE(refusals.count(QStringLiteral("卡号[C0-0]已被其他会员使用")), 3);
        QCOMPARE(refusals.count(QStringLiteral("卡号[C0-1]已被其他会员使用")), 3);
        // Two winners in round 0, one in round 1 and eight in round 2 give 11 customers, each with
        // its own CustomerID and one log row.
        QCOMPARE(db::scalar(t.db(), QStringLiteral("SELECT COUNT(*) FROM RAZ_TBL_Customer")).toInt(), 2 + 1 + 8);
        QCOMPARE(db::scalar(t.db(), QStringLiteral("SELECT COUNT(DISTINCT CustomerID) FROM RAZ_TBL_Customer")).toInt(), 11);
        QCOMPARE(db::scalar(t.db(), QStringLiteral("SELECT COUNT(*) FROM BL_TBL_OperatorLog")).toInt(), 11);
    }
};

QTEST_GUILESS_MAIN(TstMemberRecords)
#include "tst_memberrecords.moc"
