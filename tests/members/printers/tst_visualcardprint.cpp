/*
 * Integration tests for printing and reading member visual cards through the cards layer, against
 * a test database and the simulated Star, TRW, ABS and Natec printers held by the printer station.
 * Each init builds a fresh database with one member on card 800123 (write count 4), one grade, a
 * six-field layout for grade -1 and one deposit. It also records shown messages into messages and
 * gives the station InstantSteps so waits return at once. Each test picks a printer with the
 * global VisualCardType, which cleanup sets back to 0. The checks then read the message list, the
 * simulator's call log, the printed lines and the database traces: write count, swipe record and
 * bound UID.
 */
#include "members/CardFixtures.h"
#include "members/InstantSteps.h"
#include "platform/AppPaths.h"
#include "core/SqlRoutines.h"
#include "core/settings/SystemParameters.h"
#include "core/settings/WorkstationGlobals.h"
#include "database/demo/Demo.h"
#include "database/members/printers/VisualCard.h"
#include "members/cards/CardCommon.h"
#include "members/cards/CardValidation.h"
#include "members/cards/VisualCard.h"
#include "members/printers/PrinterStation.h"
#include "members/printers/TrwPrinter.h"
#include "support/TakeOutFixture.h"
#include "support/SessionScope.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace dc;
using namespace dc::printers;

class TstVisualCardPrint : public QObject {
    Q_OBJECT
private:
    // Rebuilt in every init; the fixture in f is built on this database's connection.
    std::unique_ptr<test::TestDatabase> t;
    std::unique_ptr<test::TakeOutFixture> f;
    QStringList messages;
    // Points at the InstantSteps handed to the station in init. The station owns that object, so
    // tests use this pointer only to tune it.
    test::InstantSteps *steps = nullptr;
    int member = 0;
    // The card number of the member created in init. Several expected messages and the written
    // track data contain it.
    const QString card = QStringLiteral("800123");

    PrinterStation &station() { return printerStation(); }

    int writeCount()
    {
        // WriteCardTime starts at 4 from init. A print that writes the card raises it by one, so 4
        // after a print means nothing was written.
        return GetSQLInt(QStringLiteral("SELECT WriteCardTime FROM RAZ_TBL_Customer WHERE MemberID = ?"), {member});
    }
    bool swipeRecorded()
    {
        // True only for exactly one swipe record of the member, so a second record would fail the
        // check too.
        return GetSQLInt(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_SwipingCardRecord WHERE MemberID = ?"), {member}) == 1;
    }
    QString boundUid()
    {
        // Empty after the call when no UID was bound to the card.
        QString uid;
        cards::OperateCardUID(uid, card, 1, 0);
        return uid;
    }
    // The printed face, for a look: <build>/tests/members/printers/visualcard-faces/.
    void savePng(PrinterSimulator &printer, const QString &name)
    {
        // The directory is relative to the current directory. Failed QVERIFYs here return only
        // from this helper, but the test is still marked failed.
        const QString dir = QDir::current().absoluteFilePath(QStringLiteral("visualcard-faces"));
        QDir().mkpath(dir);
        QVERIFY(printer.card());
        QVERIFY(!printer.card()->face.isNull());
        QVERIFY(printer.card()->face.save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
    }
    QStringList printedTexts(PrinterSimulator &printer)
    {
        // Requires a card in the printer, because card() is dereferenced without a check.
        QStringList texts;
        for (const PlacedLine &l : printer.card()->printed)
            texts << l.text;
        return texts;
    }

private Q_SLOTS:
    void init()
    {
        // The database is opened before the fixture is built on it.
        t = std::make_unique<test::TestDatabase>();
        DC_OPEN_DB(*t);
        f = std::make_unique<test::TakeOutFixture>(t->db());
        m_session.emplace();
        m_session->machine(QStringLiteral("10.0.0.5"));
        // Card encryption and the UID check are switched off in this setup; the unit and
        // number-or-id choices are set to the values the expected texts assume.
        test::setParameter(QStringLiteral("EnableWriteCardEncrypt"), QStringLiteral("0"));
        test::setParameter(QStringLiteral("UserUnitID"), QStringLiteral("3"));
        test::setParameter(QStringLiteral("ISCheckCardUID"), QStringLiteral("0"));
        test::setParameter(QStringLiteral("WriteCardNumOrCardID"), QStringLiteral("0"));
        ExecSQLText(QStringLiteral("INSERT INTO BL_TBL_MemberGrade (GradeID, GradeName) VALUES (1, '金卡')"));
        // The member has balance 120.50, integral 88, status 0 and card tool type 5. Tool 5 is the
        // number that appears in the no-driver message.
        ExecSQLText(QStringLiteral("INSERT INTO RAZ_TBL_Customer (CustomerID, CustomerName, CardNum, GradeID, Status, "
                                   "AcceptMoneySign, CardToolType, WriteCardTime, MemberAccountBalance, TotalIntegral) "
                                   "VALUES ('C1', '王小明', ?, 1, 0, 1, 5, 4, 120.50, 88)"),
                    {card});
        // The MemberID is generated by the database and read back through the card number.
        member = GetSQLInt(QStringLiteral("SELECT MemberID FROM RAZ_TBL_Customer WHERE CardNum = ?"), {card});
        // Grade -1's layout: the title, name, balance, recharge, deposits.
        ExecSQLText(QStringLiteral("INSERT INTO BL_TBL_VisualCardPrintLayout (PrintInfoID, Title, TopMargin, LeftMargin, "
                                   "RowHeight, CustomInfo) VALUES (1, '会员寄存卡', 20, 10, 15, '谢谢光临！')"));
        ExecSQLText(QStringLiteral("INSERT INTO BL_TBL_VisualCardPrintMode (GradeID, PrintInfoID) VALUES (-1, 1)"));
        const char *rows[][2] = {{"标    题", "Title"}, {"姓名", "CustomerName"}, {"余额", "MemberAccountBalance"},
                                 {"充值", "CardAccountMoney"}, {"积分", "HappenIntegral"}, {"寄存", "ConsVoucher"}};
        int order = 0;
        // SortOrder runs from 1 to 6 in the order of rows, which puts ConsVoucher last.
        for (const auto &r : rows)
            ExecSQLText(QStringLiteral("INSERT INTO BL_TBL_VisualCardPrintInfo (PrintInfoID, FieldName, FieldCode, "
                                       "SortOrder) VALUES (1, ?, ?, ?)"),
                        {QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), ++order});
        const int cab = f->cabinet(QStringLiteral("A01"));
        const int dep = f->deposit(QStringLiteral("V1"));
        // The fixture's deposit is tied to the member here, so deposit forms have a line to list.
        ExecSQLText(QStringLiteral("UPDATE BL_TBL_Consignation SET MemberID = ? WHERE ConsignationID = ?"), {member, dep});
        f->line(dep, cab, Fixed2::fromWhole(2));

        test::recordMessages(messages);
        // The raw pointer is taken before ownership moves into the station.
        auto instant = std::make_unique<test::InstantSteps>();
        steps = instant.get();
        resetPrinterStation(std::move(instant));
        // Clears the configured card ports and sets the simulator back end, so each test starts
        // with simulated devices.
        CardToolPorts = TCardPortList{};
        cards::useCardDeviceBackend(drivers::DeviceBackend::Simulator);
    }

    void cleanup()
    {
        // The fixture goes before the database it was built on.
        f.reset();
        t.reset();
        // Several tests change the global printer type, so it is reset for the next test.
        VisualCardType = 0;
        m_session.reset();
    }

    void serverLinesOfAPrint()
    {
        // Print type 1 with an empty list: the recharge label with 0, no integral line.
        const db::ProcResult r = db::BL_HV_VisualCardGetPrintInfo(t->db(), member, QString(), 1);
        QVERIFY(r.ok());
        QStringList lines;
        for (const QSqlRecord &rec : r.rows)
            lines << rec.value(0).toString();
        QCOMPARE(lines, (QStringList{QStringLiteral("会员寄存卡"), QStringLiteral("姓名：王小明"),
                                     QStringLiteral("余额：120.50"), QStringLiteral("本次充值：0"),
                                     QStringLiteral("谢谢光临！")}));
        QCOMPARE(r.outputs.value(QStringLiteral("RowHeight")).toInt(), 15); // the printers raise it to 20
        // A movement list that is not plain ids, here with a semicolon and a statement, makes the
        // procedure fail.
        QVERIFY(!db::BL_HV_VisualCardGetPrintInfo(t->db(), member, QStringLiteral("1;DELETE"), 1).ok());
        // Returns true for grade -1's six-field layout and false for grade 1's name-only layout
        // further down.
        QVERIFY(cards::GetVisualCardFields(member));

        const db::ProcResult mode = db::BL_HV_VisualCardGetPrintMode(t->db(), member);
        QCOMPARE(mode.outputs.value(QStringLiteral("Title")).toString(), QStringLiteral("会员寄存卡"));
        QCOMPARE(mode.outputs.value(QStringLiteral("TopMargin")).toInt(), 20);
        // The print mode returns the layout settings as outputs and one row per field in sort
        // order.
        QCOMPARE(mode.rows.size(), 6);
        QCOMPARE(mode.rows.last().value(QStringLiteral("FieldCode")).toString(), QStringLiteral("ConsVoucher"));
    }

    // A grade with a layout of its own uses it; a deleted member (Status 2)
    // falls back to the layout of grade -1.
    void layoutOfTheMembersGrade()
    {
        ExecSQLText(QStringLiteral("INSERT INTO BL_TBL_VisualCardPrintLayout (PrintInfoID, Title) VALUES (2, '金卡')"));
        ExecSQLText(QStringLiteral("INSERT INTO BL_TBL_VisualCardPrintInfo (PrintInfoID, FieldName, FieldCode) "
                                   "VALUES (2, '姓名', 'CustomerName')"));
        ExecSQLText(QStringLiteral("INSERT INTO BL_TBL_VisualCardPrintMode (GradeID, PrintInfoID) VALUES (1, 2)"));
        // Once grade 1 has its own layout, the member's field codes come from it instead of grade
        // -1's.
        QVERIFY(!cards::GetVisualCardFields(member));
        QCOMPARE(db::visualCardFieldCodes(t->db(), member), QStringList{QStringLiteral("CustomerName")});
        ExecSQLText(QStringLiteral("UPDATE RAZ_TBL_Customer SET Status = 2 WHERE MemberID = ?"), {member});
        QVERIFY(cards::GetVisualCardFields(member));
    }

    // The deposit forms print with 98: a deposit list, the member's card checked.
    void printPerPrinterType_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("Star track (0)") << 0;
        QTest::newRow("TRW track (5)") << 5;
        QTest::newRow("TRW RFID (6)") << 6;
    }
    void printPerPrinterType()
    {
        QFETCH(int, type);
        VisualCardType = type;
        // The card holds the number on track 2, on the chip and in RFID block 0, in the reversed
        // block form. Each printer type therefore finds the number where it reads it.
        SimulatedPrinterCard c;
        c.track2 = card.toLatin1();
        c.chip = card.toLatin1();
        c.rfidBlocks[0] = ReverseCardBlock(card.toLatin1());
        c.serialHex = QStringLiteral("0A0B0C0D");
        if (type == 0)
            station().star.insertCard(c);
        else
            station().trw.insertCard(c);

        // The only message is the insert-card prompt, so no check failed along the way.
        QVERIFY(cards::PrintVisualCard(member, QString(), 98, true, false, true));
        QVERIFY2(messages == QStringList{QStringLiteral("请插入会员卡！")}, qPrintable(messages.join('|')));
        QVERIFY(swipeRecorded());
        // The RFID type binds the signed decimal form of the serial, while the track types bind
        // the card number itself.
        QCOMPARE(boundUid(), type == 6 ? signedSerialText(QStringLiteral("0A0B0C0D")) : card);
        // This print does not write the card, so the write count stays at 4.
        QCOMPARE(writeCount(), 4);
        const QList<PlacedLine> printed = type == 0 ? station().star.card()->printed : station().trw.card()->printed;
        QVERIFY(printed.size() >= 5);
        QCOMPARE(printed.first().text, QStringLiteral("会员寄存卡"));
        if (type == 0)
            savePng(station().star, QStringLiteral("star-type0"));
        else
            savePng(station().trw, QStringLiteral("trw-type%1").arg(type));
        if (type != 0) {
            // The TRW print closes its port as its last call.
            QCOMPARE(station().trw.callNames().last(), QStringLiteral("CommClose"));
        }
    }

    void cardSaleWritesTheCardAndCountsTheWrite()
    {
        VisualCardType = 5;
        // An empty card is inserted, so this print has to write the number before printing.
        station().trw.insertCard({});
        // A list with a trailing comma prints the movements it names.
        ExecSQLText(QStringLiteral("INSERT INTO BL_TBL_CardAccountChange (MemberID, CardAccountHappenSign, CardAccountMoney, "
                                   "HappenIntegral, HappenDate) VALUES (?, 1, 200, 20, '2026-01-01 10:00:00')"),
                    {member});
        const int change = GetSQLInt(QStringLiteral("SELECT MAX(CardAccountChangeID) FROM BL_TBL_CardAccountChange"));
        QVERIFY(cards::PrintVisualCard(member, QString::number(change) + QLatin1Char(','), 1, true, true, false));
        // The written track 2 data starts with the card number.
        QCOMPARE(station().trw.card()->track2, QByteArray("80012303105"));
        // One write raises the count from 4 to 5.
        QCOMPARE(writeCount(), 5);
        const QStringList texts = printedTexts(station().trw);
        QVERIFY2(texts.contains(QStringLiteral("本次充值：200")) && texts.contains(QStringLiteral("本次积分：20")),
                 qPrintable(texts.join('|')));
    }

    // Every failure gives the card back and closes the port; nothing is
    // recorded or bound for a print that failed.
    void failuresGiveTheCardBack_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // Each row names the simulator call to fail, the code it returns and the one message
        // expected.
        QTest::newRow("card not in") << "CardInOver" << 41 << "写卡失败";
        QTest::newRow("stripe write") << "MagneticStripeWrite" << 40 << "写卡失败";
        QTest::newRow("erase and print") << "ErasePrintDischarge" << 40 << "打印失败";
    }
    void failuresGiveTheCardBack()
    {
        QFETCH(QString, call);
        QFETCH(int, code);
        QFETCH(QString, message);
        VisualCardType = 5;
        station().trw.insertCard({});
        // Only the named call fails; every call before it succeeds.
        station().trw.failCall(call, code);
        QVERIFY(!cards::PrintVisualCard(member, QStringLiteral("0"), 1, false, true, false));
        QCOMPARE(messages, QStringList{message});
        // Reset is the call that gives the card back, and closing the port is always the last
        // call.
        QVERIFY(station().trw.callNames().contains(QStringLiteral("Reset")));
        QCOMPARE(station().trw.callNames().last(), QStringLiteral("CommClose"));
        QVERIFY(!swipeRecorded());
        QCOMPARE(boundUid(), QString());
    }

    void oversizedRfidDataIsRefusedAndTheCardComesBack()
    {
        VisualCardType = 6;
        // A 12-digit number is too long for the RFID form.
        ExecSQLText(QStringLiteral("UPDATE RAZ_TBL_Customer SET CardNum = '123456789012' WHERE MemberID = ?"), {member});
        station().trw.insertCard({});
        QVERIFY(!cards::PrintVisualCard(member, QString(), 1, false, true, false));
        QCOMPARE(messages.last(), QStringLiteral("荣大SYGH-450M 卡号要<11位！")); // 17 characters with the suffix
        // The RFID write is never tried; the card is reset and the port closed right away.
        QVERIFY(!station().trw.callNames().contains(QStringLiteral("RfidCardRequestAndWriteData")));
        QCOMPARE(station().trw.callNames().mid(station().trw.callNames().size() - 2),
                 (QStringList{QStringLiteral("Reset"), QStringLiteral("CommClose")}));
    }

    void fiveFailedChecksAbandonThePrint_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("Star") << 0;
        QTest::newRow("TRW") << 5;
    }
    void fiveFailedChecksAbandonThePrint()
    {
        QFETCH(int, type);
        VisualCardType = type;
        PrinterSimulator &printer = type == 0 ? static_cast<PrinterSimulator &>(station().star)
                                              : static_cast<PrinterSimulator &>(station().trw);
        // With an empty card the check fails on every try. Each failure shows the empty-card
        // message and then a prompt to reinsert the card named by number.
        printer.insertCard({}); // an empty card
        QVERIFY(!cards::PrintVisualCard(member, QString(), 98, false, false, true));
        QCOMPARE(messages.count(QStringLiteral("此卡为空卡,无法打印!")), 5);
        QCOMPARE(messages.count(QStringLiteral("请重新插入会员卡[800123]卡")), 5);
        // The print setup calls of both families are never reached.
        QVERIFY(!printer.callNames().contains(QStringLiteral("SettingPrintChar")));
        QVERIFY(!printer.callNames().contains(QStringLiteral("PrintCharacterDataSetting")));
        // Star closes its port with CloseCom and TRW with CommClose.
        QCOMPARE(printer.callNames().last(), type == 0 ? QStringLiteral("CloseCom") : QStringLiteral("CommClose"));
        QVERIFY(!swipeRecorded());
    }

    void starFailedPrintDischargeIsAFailedPrint()
    {
        VisualCardType = 0;
        SimulatedPrinterCard c;
        c.track2 = card.toLatin1();
        station().star.insertCard(c);
        // 36993 yields the same text as StarErrorText with an empty prefix in the layout tests.
        station().star.failCall(QStringLiteral("PrintDischarge"), 36993);
        QVERIFY(!cards::PrintVisualCard(member, QString(), 98, false, false, true));
        QCOMPARE(messages, QStringList{QStringLiteral(",错误号：36993，超时")});
        QVERIFY(!swipeRecorded());
        QCOMPARE(station().star.callNames().last(), QStringLiteral("CloseCom"));
    }

    void toolFiveReadGivesTheCardBack()
    {
        VisualCardType = 5;
        SimulatedPrinterCard c;
        // Track 2 is left empty, so the number is only on track 3.
        c.track3 = card.toLatin1(); // track 2 empty: read from track 3
        station().trw.insertCard(c);
        QString number;
        QString uid;
        QVERIFY(cards::ReadCardNumber(1, 5, number, false, uid));
        QCOMPARE(number, card);
        // For a track read the UID is the card number itself.
        QCOMPARE(uid, card);
        QCOMPARE(station().trw.callNames().last(), QStringLiteral("CommClose"));
        // The recorded Reset arguments show how the card is handed back after the read.
        QVERIFY(station().trw.calls.contains(QStringLiteral("Reset(1, 10)")));

        // A port that does not open ends the read with its message.
        station().trw.failCall(QStringLiteral("CommOpen"), 0);
        QVERIFY(!cards::ReadCardNumber(1, 5, number, false, uid));
        QCOMPARE(messages.first(), QStringLiteral("串口打开失败~！"));
        // The failed port open ends the second read before any track is read, so only the first
        // read's SecondTrackRead is logged.
        QVERIFY(station().trw.callNames().count(QStringLiteral("SecondTrackRead")) == 1);
    }

    void absPrintsTheComposedLinesFlagged()
    {
        VisualCardType = 1;
        station().abs.insertCard({});
        // The status is read three times while a card is still in the slot, which the
        // CRWLReadStatus count below confirms.
        station().abs.slotPolls = 3; // a card left in the slot is waited for
        // A top margin of 2 gives two margin lines before the field lines.
        ExecSQLText(QStringLiteral("UPDATE BL_TBL_VisualCardPrintLayout SET TopMargin = 2"));
        QVERIFY(cards::PrintVisualCard(member, QString(), 1, true, true, false));
        // The ABS magnetic field is the written number padded with spaces to 69 bytes.
        QCOMPARE(station().abs.card()->magnetic, QByteArray("80012303105").leftJustified(69, ' '));
        QCOMPARE(writeCount(), 5);
        QStringList printCalls;
        for (const QString &c : station().abs.calls)
            if (c.startsWith(QLatin1String("CRWLPrintL")))
                printCalls << c;
        // Two margin lines, then the field lines and the custom text; the
        // last line sent carries the last-line flag.
        // The card layer prints an empty movement list as type 0: no recharge line.
        QCOMPARE(printCalls.size(), 2 + 4);
        // The first argument of each print call is the line's last-line flag: 1 on the margin
        // lines, and 0 on the custom text sent last.
        QVERIFY(printCalls.first().startsWith(QStringLiteral("CRWLPrintL(1, 0, 1, ")));
        QVERIFY(printCalls.at(1).startsWith(QStringLiteral("CRWLPrintL(1, 1, 2, ")));
        QCOMPARE(printCalls.last(), QStringLiteral("CRWLPrintL(0, 1, 6, 谢谢光临！)"));
        // The print took the member's layout into the workstation's settings.
        QCOMPARE(VisualCardTitle, QStringLiteral("会员寄存卡"));
        QCOMPARE(VisualCardTopMargin, 2);
        // Matches the three slot polls set above.
        QCOMPARE(station().abs.callNames().count(QStringLiteral("CRWLReadStatus")), 3);
        // The card is discharged before the device is terminated.
        QCOMPARE(station().abs.callNames().mid(station().abs.callNames().size() - 2),
                 (QStringList{QStringLiteral("CRWLDischargeCard"), QStringLiteral("CRWTerminate")}));
        QVERIFY(swipeRecorded());
        savePng(station().abs, QStringLiteral("abs1231-type1"));
    }

    void absReadsTheFieldWithoutBlanks()
    {
        VisualCardType = 1;
        SimulatedPrinterCard c;
        // The blanks in the field are removed when it is read, giving 123456.
        c.magnetic = "12 34 56";
        station().abs.insertCard(c);
        // The member's card number is changed to the number without blanks.
        ExecSQLText(QStringLiteral("UPDATE RAZ_TBL_Customer SET CardNum = '123456' WHERE MemberID = ?"), {member});
        QString number;
        QString uid;
        QVERIFY(cards::ReadCardNumber(1, 5, number, false, uid));
        QCOMPARE(number, QStringLiteral("123456"));
        // The card is also discharged after a read.
        QVERIFY(station().abs.callNames().contains(QStringLiteral("CRWLDischargeCard")));
    }

    void absWaitForTheCardEnds()
    {
        VisualCardType = 1;
        // No card comes: the operator cancels; the machine is still released.
        steps->cancelAfterPauses = 3;
        QVERIFY(!cards::PrintVisualCard(member, QString(), 0, false, false, false));
        QCOMPARE(messages, QStringList{QStringLiteral("请插入会员卡！")});
        QCOMPARE(station().abs.callNames().count(QStringLiteral("CRWLEnq")), 4);
        QCOMPARE(station().abs.callNames().last(), QStringLiteral("CRWTerminate"));

        // Nobody cancels: the wait has a time limit.
        resetPrinterStation(std::make_unique<test::InstantSteps>());
        messages.clear();
        QVERIFY(!cards::PrintVisualCard(member, QString(), 0, false, false, false));
        QCOMPARE(messages.last(), QStringLiteral("等待插卡超时"));

        // A status with a read error and a refused command is shown in words.
        resetPrinterStation(std::make_unique<test::InstantSteps>());
        // The forced status of this call is turned into one text per error it holds.
        station().abs.forceStatus(QStringLiteral("CRWLInitialize2"), "112");
        messages.clear();
        QVERIFY(!cards::PrintVisualCard(member, QString(), 0, false, false, false));
        QCOMPARE(messages.first(), QStringLiteral("错误1:读卡器内有卡;错误2:读错误;错误3:指令不能执行;"));
    }

    void natecPrintsWithoutTheDepositList()
    {
        VisualCardType = 4;
        QTemporaryDir dir;
        // The config file names the Natec device by a path whose last segment, A1B2C3, is the id
        // passed to ReWriteConnect.
        QFile ini(dir.filePath(QStringLiteral("Oravel.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[VisualCard]\nNatecDevice=USB\\VID_0403&PID_6001\\A1B2C3\n");
        ini.close();
        AppPaths::setConfigFile(ini.fileName());
        test::setParameter(QStringLiteral("NatecPrintMode"), QStringLiteral("1"));
        VisualCardType = 4;
        station().natec.insertCard({});
        int answer = mrYes;
        // Questions (kind 2) get the current answer, and every other message gets OK. Changing
        // answer later changes how the next question is answered.
        setMessageHook([this, &answer](const QString &text, int kind) {
            messages << text;
            return kind == 2 ? answer : int(mrOk);
        });
        QVERIFY(cards::PrintVisualCard(member, QString(), 1, true, true, false));
        QVERIFY(station().natec.calls.contains(QStringLiteral("ReWriteConnect(A1B2C3)")));
        QCOMPARE(station().natec.card()->track2, QByteArray("80012303105"));
        QCOMPARE(writeCount(), 5);
        // Natec prints no deposit list, and an empty movement list gives no recharge line.
        QCOMPARE(printedTexts(station().natec),
                 (QStringList{QStringLiteral("会员寄存卡"), QStringLiteral("姓名：王小明"), QStringLiteral("余额：120.50"),
                              QStringLiteral("谢谢光临！")}));
        savePng(station().natec, QStringLiteral("natec-type4-mode1"));

        // Again with a failing move back and the second layout.
        test::setParameter(QStringLiteral("NatecPrintMode"), QStringLiteral("0"));
        VisualCardType = 4;
        station().natec.failCall(QStringLiteral("ReWriteCardMove"), 0);     // the move in works
        station().natec.failCall(QStringLiteral("ReWriteCardMove"), -1);    // the move back fails
        messages.clear();
        // The failed move back shows its message, but the print still counts as done and the card
        // is written, raising the count to 6.
        QVERIFY(cards::PrintVisualCard(member, QString(), 1, false, true, false));
        QCOMPARE(messages, (QStringList{QStringLiteral("确定是否插入会员卡"), QStringLiteral("写卡初始化失败3")}));
        QCOMPARE(writeCount(), 6);
        savePng(station().natec, QStringLiteral("natec-type4-mode0"));

        // "No" to the question ends the print and disconnects.
        station().natec.calls.clear();
        // With No, the card is moved out, the LED set and the device disconnected, and nothing is
        // written.
        answer = mrNo;
        QVERIFY(!cards::PrintVisualCard(member, QString(), 1, false, true, false));
        QCOMPARE(station().natec.callNames().mid(station().natec.callNames().size() - 3),
                 (QStringList{QStringLiteral("ReWriteCardOut"), QStringLiteral("ReWriteLED"),
                              QStringLiteral("ReWriteDisConnect")}));
        QCOMPARE(writeCount(), 6);
        AppPaths::setConfigFile(QString());
    }

    // The demo: member 80000001's card lies in the simulated printer, and a
    // deposit of the member prints on it.
    // A workstation set to real devices has no card printer: nothing is
    // offered, printed, counted or read, whatever the simulated machines hold.
    void realDevicesHaveNoCardPrinter_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("Star") << 0;
        QTest::newRow("ABS1231") << 1;
        QTest::newRow("Natec") << 4;
        QTest::newRow("TRW") << 5;
        QTest::newRow("TRW RFID") << 6;
    }
    void realDevicesHaveNoCardPrinter()
    {
        QFETCH(int, type);
        VisualCardType = type;
        // The deck printer card is placed in the station, and every simulator also holds the
        // member's card. That way only the back end choice can stop the print.
        insertDeckPrinterCard(station());
        SimulatedPrinterCard c;
        c.track2 = card.toLatin1();
        c.chip = card.toLatin1();
        for (PrinterSimulator *printer : QList<PrinterSimulator *>{&station().trw, &station().star, &station().abs,
                                                                    &station().natec})
            printer->insertCard(c);
        // Once the hardware back end is chosen, tool 5 has no driver.
        cards::useCardDeviceBackend(drivers::DeviceBackend::Hardware);
        const QString noDriver = QStringLiteral("卡具[5]没有可用的设备驱动");

        QVERIFY(!cards::visualCardPrinterReachable());
        QVERIFY(!cards::visualCardPrintsDepositList());
        // Refused with the one no-driver message; nothing is written, recorded or bound.
        QVERIFY(!cards::PrintVisualCard(member, QString(), 98, true, true, true));
        QCOMPARE(messages, QStringList{noDriver});
        QCOMPARE(writeCount(), 4);
        QVERIFY(!swipeRecorded());
        QCOMPARE(boundUid(), QString());
        // A swipe dialog cannot open the tool; a read gets nothing.
        messages.clear();
        QVERIFY(!cards::OpenCardDevice(5, nullptr));
        QCOMPARE(messages, QStringList{noDriver});
        const drivers::CardRead read = cards::ReadVisualCard();
        QVERIFY(read.data.isEmpty());
        QCOMPARE(read.message, noDriver);
        // The reset still returns true when no device is reached.
        QVERIFY(cards::ResetVisualCard());
        for (PrinterSimulator *printer : QList<PrinterSimulator *>{&station().trw, &station().star, &station().abs,
                                                                    &station().natec})
            QCOMPARE(printer->calls, QStringList());

        // The same workstation set to the simulators reaches the printer.
        cards::useCardDeviceBackend(drivers::DeviceBackend::Simulator);
        QVERIFY(cards::visualCardPrinterReachable());
        QVERIFY(cards::OpenCardDevice(5, nullptr));
    }

    void demoMemberCardPrints()
    {
        // The fixture is dropped before its database is replaced.
        f.reset();
        t = std::make_unique<test::TestDatabase>();
        DC_OPEN_DB(*t);
        QString printed;
        QTextStream out(&printed);
        // loadDemo writes its report into the printed string; the test does not check it.
        db::demo::loadDemo(t->db(), out);
        m_session->machine(db::demo::kDemoMachineIP);
        // The demo parameters are loaded for the demo machine, which sets VisualCardType to 0
        // (Star).
        loadSystemParameters();
        // The demo workstation is set to the simulators.
        cards::useCardDeviceBackend(drivers::configuredDeviceBackend(MachineIP));
        const int demoMember =
            GetSQLInt(QStringLiteral("SELECT MemberID FROM RAZ_TBL_Customer WHERE CardNum = '80000001'"));
        ExecSQLText(QStringLiteral("INSERT INTO BL_TBL_Consignation (ConsignationVoucher, HappenDate, MemberID, CardNum) "
                                   "VALUES ('DEMO1', '2026-01-01 10:00:00', ?, '80000001')"),
                    {demoMember});
        // The detail uses the lowest material and cabinet ids, quantity 2 and an end date. The end
        // date is what the last printed line is checked for.
        ExecSQLText(QStringLiteral("INSERT INTO BL_TBL_Consignation_Detail (ConsignationID, WineMaterialID, CabinetID, "
                                   "OperationNumber, EndDate) SELECT c.ConsignationID, (SELECT MIN(WineMaterialID) "
                                   "FROM BL_TBL_MaterialCode), (SELECT MIN(CabinetID) FROM BL_TBL_ConsignCabinet), 2, "
                                   "'2026-03-01 00:00:00' FROM BL_TBL_Consignation c WHERE c.ConsignationVoucher = 'DEMO1'"));
        insertDeckPrinterCard(station());
        QCOMPARE(VisualCardType, 0);
        QVERIFY(cards::visualCardPrintsDepositList());
        QVERIFY(cards::GetVisualCardFields(demoMember));
        QVERIFY2(cards::PrintVisualCard(demoMember, QString(), 98, true, false, true), qPrintable(messages.join('|')));
        const QStringList texts = printedTexts(station().star);
        QCOMPARE(texts.first(), QStringLiteral("会员寄存卡"));
        // The deposit line comes last and shows the end date in the six-digit form seen in the
        // deposit piece tests.
        QVERIFY2(texts.last().contains(QStringLiteral("260301")), qPrintable(texts.join('|')));
        savePng(station().star, QStringLiteral("demo-star-type0"));
    }

private:
    // Emplaced in each init and reset in cleanup, so every test gets its own session.
    std::optional<test::SessionScope> m_session;
};

QTEST_MAIN(TstVisualCardPrint)
#include "tst_visualcardprint.moc"
