/*
 * Runs outside text through the database layer on each test database and checks what comes back or
 * is stored. A data-driven LIKE test binds patterns made from typed text to the dialect's LIKE
 * clause and compares the sorted names found. A second test feeds bad input to the customer,
 * deposit, take-out and pending-line procedures, expects each to refuse with a specific message,
 * and then checks that four tables are still empty. A third test checks that cutToWidth and the
 * operator log insert cut by whole characters and drop control characters.
 */
#include "database/engine/Dialect.h"
#include "database/engine/Sql.h"
#include "database/members/records/Members.h"
#include "database/shared/OperatorLog.h"
#include "database/deposit/registration/Registration.h"
#include "database/deposit/takeout/ConsignationDraw.h"
#include "database/shared/TextParam.h"
#include "support/DepositFixture.h"
#include "support/TestDatabase.h"

#include <QtTest>

using namespace dc;

// Hostile text from outside, on both databases: wildcards and a backslash
// match only themselves, Latin letters match in either case and nothing
// else does, control characters and over-long texts are refused
// by name before anything is written, and a cut meant by the code never
// leaves half a character.
class TstOutsideText : public QObject {
    Q_OBJECT
    static inline const QString kEmoji = QString::fromUtf8("\xF0\x9F\x8D\xB7"); // one character, two UTF-16 units

private Q_SLOTS:
    void likeMatchesTheTextOnly_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("startsWith");
        QTest::addColumn<QStringList>("contains");
        // Each row gives the typed text and the sorted names expected from a starts-with search
        // and from a contains search over the fixed names seeded below.
        QTest::newRow("percent") << "%" << QStringList{"%off"} << QStringList{"%off", "100%", "Tom_100%"};
        // No seeded name begins with an underscore, so the starts-with list is empty; a wildcard
        // underscore would instead match every name.
        QTest::newRow("underscore") << "_" << QStringList{} << QStringList{"Tom_100%", "a_b"};
        QTest::newRow("backslash") << "\\" << QStringList{"\\'x"} << QStringList{"\\'x"};
        QTest::newRow("backslash quote") << "\\'" << QStringList{"\\'x"} << QStringList{"\\'x"};
        QTest::newRow("quote") << "O'" << QStringList{"O'Brien"} << QStringList{"O'Brien"};
        QTest::newRow("plain") << "a" << QStringList{"a_b", "ab", "axb"} << QStringList{"a_b", "ab", "axb"};
        QTest::newRow("lower finds upper") << "tom" << QStringList{"Tom_100%"} << QStringList{"Tom_100%"};
        QTest::newRow("upper finds lower") << "AB" << QStringList{"ab"} << QStringList{"ab"};
        // The underscore must match only itself here: the only name containing m, any character,
        // then 1 is Tom_100%, and no name starts with m.
        QTest::newRow("case and wildcards") << "m_1" << QStringList{} << QStringList{"Tom_100%"};
        // Both é and É are seeded, so finding only é shows that letters outside Latin are not
        // case-folded.
        QTest::newRow("other letters keep their case") << "é" << QStringList{"é"} << QStringList{"é"};
        QTest::newRow("chinese") << "张" << QStringList{"张三"} << QStringList{"张三"};
    }

    void likeMatchesTheTextOnly()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, startsWith);
        QFETCH(QStringList, contains);
        test::TestDatabase t;
        DC_OPEN_DB(t);
        db::exec(t.db(), QStringLiteral("CREATE TABLE t_names (Name VARCHAR(20))"));
        // Seed names covering LIKE wildcards, a backslash before a quote, a quote, mixed case, an
        // accented pair and Chinese.
        for (const char *n : {"%off", "100%", "a_b", "ab", "axb", "\\'x", "O'Brien", "Tom_100%", "é", "É", "张三"})
            db::exec(t.db(), QStringLiteral("INSERT INTO t_names VALUES (?)"), {QString::fromUtf8(n)});
        // Binds the pattern as the only parameter of the dialect's LIKE condition on Name and
        // sorts the names, so row order from either database cannot affect the comparison.
        const auto found = [&](const QString &pattern) {
            QStringList out;
            QSqlQuery q = db::exec(t.db(), QStringLiteral("SELECT Name FROM t_names WHERE ") + db::dialect(t.db()).likeText(QStringLiteral("Name")),
                                   {pattern});
            while (q.next())
                out << q.value(0).toString();
            std::sort(out.begin(), out.end());
            return out;
        };
        // Expected lists are sorted the same way so that QCOMPARE compares them as sets.
        std::sort(startsWith.begin(), startsWith.end());
        std::sort(contains.begin(), contains.end());
        QCOMPARE(found(db::likeStartsWith(typed)), startsWith);
        QCOMPARE(found(db::likeContains(typed)), contains);
    }

    void proceduresRefuseBeforeWriting()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::DepositFixture f(t.db());
        const int goods = f.goods(QStringLiteral("1001"), QStringLiteral("干红"));
        const int cabinet = f.cabinet(QStringLiteral("A01"));
        const QDateTime later = f.serverNow().addDays(30);
        // A NUL in the middle of the name, with normal characters on both sides.
        const QString nul = QStringLiteral("张") + QChar(0) + QStringLiteral("三");

        struct Case {
            const char *name;
            std::function<db::ProcResult()> run;
            QString message;
        };
        db::CustomerInput member;
        member.customerName = QStringLiteral("王五");
        // Fifty-one characters, one over the card limit.
        member.cardNum = QString(51, QLatin1Char('9'));
        // The copy gets a short card, so only the NUL in the name can cause the refusal.
        db::CustomerInput memberNul = member;
        memberNul.cardNum = QStringLiteral("9001");
        memberNul.customerName = nul;
        db::ConsignationInput deposit;
        deposit.ip = QStringLiteral("10.0.0.7");
        deposit.voucher = QStringLiteral("A1");
        deposit.clientName = nul;
        db::POPConsignationDraw draw;
        draw.OperatorIP = deposit.ip;
        draw.POPDealWithPersonID = QStringLiteral("1");
        // Five hundred and one characters, one over the remark limit.
        draw.POPDetail = QString(501, QLatin1Char('x'));
        // 100000000 is far above the 99999 quantity limit.
        const db::PendingLine huge{cabinet, goods, Fixed2::fromWhole(100000000), later, {}, {}};
        // 250 emoji plus 251 letters make 501 characters (751 UTF-16 units), so the limit is
        // counted in characters and this is one over.
        const db::PendingLine emojiRemark{cabinet, goods, Fixed2::fromWhole(1), later, {}, kEmoji.repeated(250) + QString(251, QLatin1Char('x'))};

        // Every case must fail with ErrorCode 1 and exactly the listed message.
        const Case cases[] = {
            {"card over 50", [&] { return db::BL_HV_Customer(t.db(), member); }, QStringLiteral("会员卡号不能超过50个字符")},
            {"NUL in a name", [&] { return db::BL_HV_Customer(t.db(), memberNul); },
             QStringLiteral("会员姓名含有不可用的控制字符，请重新录入")},
            {"NUL in the depositor", [&] { return db::BL_HV_Consignation(t.db(), deposit); },
             QStringLiteral("寄存人含有不可用的控制字符，请重新录入")},
            {"take-out remark over 500", [&] { return db::BL_HV_POPConsignation_Draw(t.db(), draw); },
             QStringLiteral("备注不能超过500个字符")},
            {"huge quantity", [&] { return db::SavePendingLines(t.db(), deposit.ip, {huge}); },
             QStringLiteral("寄存数量不能超过99999")},
            {"huge take-out", [&] { return db::BL_HV_TempPOPConsignation_Ins(t.db(), 1, Fixed2::fromWhole(100000000), deposit.ip); },
             QStringLiteral("支取数量不能超过99999！")},
            {"remark over 500", [&] { return db::SavePendingLines(t.db(), deposit.ip, {emojiRemark}); },
             QStringLiteral("寄存备注不能超过500个字符")},
        };
        for (const Case &c : cases) {
            const db::ProcResult r = c.run();
            QVERIFY2(r.ErrorCode == 1, c.name);
            QCOMPARE(r.ErrorMessage, c.message);
        }
        // After every refusal, none of these tables may hold a row, which shows that each check
        // runs before anything is written.
        for (const char *table : {"RAZ_TBL_Customer", "BL_TBL_Consignation", "BL_TBL_TempRegisterConsignation",
                                  "BL_TBL_TempPOPConsignation"})
            QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(table)), 0);

        // What fits is written whole: 50 characters of card, emoji counted as one each.
        member.cardNum = QString(49, QLatin1Char('9')) + kEmoji;
        // Forty-nine digits plus one emoji make 50 characters but 51 UTF-16 units; the card must
        // be accepted and read back unchanged.
        const db::ProcResult added = db::BL_HV_Customer(t.db(), member);
        QVERIFY2(added.ok(), qPrintable(added.ErrorMessage));
        QCOMPARE(db::scalar(t.db(), QStringLiteral("SELECT CardNum FROM RAZ_TBL_Customer")).toString(), member.cardNum);
    }

    // The operator log cuts a long remark on purpose: between characters,
    // and without the control characters.
    void intendedCutsKeepWholeCharacters()
    {
        // With a width of 2 the emoji counts as one character, so it is kept whole rather than
        // split between its two units.
        QCOMPARE(db::cutToWidth(QStringLiteral("a") + kEmoji + QStringLiteral("b"), 2), QStringLiteral("a") + kEmoji);
        QCOMPARE(db::cutToWidth(QStringLiteral("abc"), 2), QStringLiteral("ab"));
        // Text shorter than the width is returned as is.
        QCOMPARE(db::cutToWidth(QStringLiteral("ab"), 5), QStringLiteral("ab"));

        test::TestDatabase t;
        DC_OPEN_DB(t);
        db::OperatorLogEntry e;
        e.OperatType = 1;
        // Twenty-four characters in all; the stored name is expected to be the first 20, ending on
        // the whole emoji.
        e.OperatTypeName = QString(19, QLatin1Char('a')) + kEmoji + QStringLiteral("tail");
        // The NUL is expected to be removed, not to cause a refusal, so the stored remark is "xy".
        e.Remark = QStringLiteral("x") + QChar(0) + QStringLiteral("y");
        const db::ProcResult r = db::bl_hv_OperatorLog_Ins(t.db(), e);
        QVERIFY2(r.ok(), qPrintable(r.ErrorMessage));
        QSqlQuery q = db::exec(t.db(), QStringLiteral("SELECT OperatTypeName, Remark FROM BL_TBL_OperatorLog"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QString(19, QLatin1Char('a')) + kEmoji);
        QCOMPARE(q.value(1).toString(), QStringLiteral("xy"));
    }
};

// QTEST_MAIN creates the application object and runs every private slot as a test.
QTEST_MAIN(TstOutsideText)
#include "tst_outsidetext.moc"
