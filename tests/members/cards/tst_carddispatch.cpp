/*
 * Tests the card dispatch layer against a test database and the simulated card field. It covers
 * writing and reading numbers on each tool, write refusals, device open and close, the configured
 * backend, serial text and swipe records. init starts a session for one workstation, routes every
 * message into m_messages and selects the simulator backend. Each test then opens and seeds its
 * own database.
 */
#include "members/CardFixtures.h"
#include "core/MessageBox.h"
#include "core/settings/WorkstationGlobals.h"
#include "database/engine/Fixed2.h"
#include "members/cards/CardCommon.h"
#include "members/cards/CardToolTraits.h"
#include "members/cards/CardValidation.h"
#include "members/cards/WriteCardTimes.h"
#include "support/SessionScope.h"
#include "support/TestDatabase.h"

#include <QtTest>

using namespace dc;
using namespace dc::cards;

class TstCardDispatch : public QObject {
    Q_OBJECT
private:
    QStringList m_messages;
    int m_answer = mrYes;

    // The simulated field behind the card drivers. Tests put cards on it, script failures and
    // inspect the driver calls it received.
    drivers::SimulatedCardField &field() { return cardDrivers().simulator(); }

    // Member 1 holds card 800123, sold, with its write counter at 4. ZZ0001 is a card of sort 5.
    // ISCheckCardUID 0 lets a write bind the card's UID.
    static void seed(const QSqlDatabase &db)
    {
        test::seedCardBasics(db);
        test::setParameter(QStringLiteral("ISCheckCardUID"), QStringLiteral("0"));
        test::addMember(1, QStringLiteral("800123"), 0, 1); // written 4 times
        ExecSQLText(QStringLiteral("INSERT INTO BL_TBL_SelfHelpCard (Code) VALUES ('ZZ0001')"));
    }

    // Operation 0 of OperateCardUID reads the binding of number for sort into uid. An empty result
    // means nothing is bound.
    QString boundUid(const QString &number, int sort)
    {
        QString uid;
        OperateCardUID(uid, number, sort, 0);
        return uid;
    }

private Q_SLOTS:
    void init()
    {
        // Emplaced here and reset in cleanup, so each test runs in its own session for workstation
        // 10.0.0.5.
        m_session.emplace();
        m_session->machine(QStringLiteral("10.0.0.5"));
        m_messages.clear();
        m_answer = mrYes;
        // Messages of kind 2 get m_answer, so a test can decline the write confirmation by setting
        // mrNo. All other messages get OK.
        setMessageHook([this](const QString &text, int kind) {
            m_messages << text;
            return kind == 2 ? m_answer : int(mrOk);
        });
        // Set in every init because openReadClose switches to the hardware backend at its end.
        useCardDeviceBackend(drivers::DeviceBackend::Simulator);
    }
    void cleanup() { m_session.reset(); }

    // Card data is the number, then the last two digits of the unit (00 when empty), the sort, and
    // the last two digits of count + 1. For 800123, unit 3, sort 1, count 4 this gives 800123 + 03
    // + 1 + 05 = 80012303105. Count 99 wraps to 00.
    void cardDataSuffix()
    {
        struct Case { QString number; int sort; int count; QString unit; QString data; };
        const Case cases[] = {
            {QStringLiteral("800123"), 1, 4, QStringLiteral("3"), QStringLiteral("80012303105")},
            {QStringLiteral("800123"), 1, 4, QStringLiteral("123"), QStringLiteral("80012323105")},  // last two of the unit
            {QStringLiteral("800123"), 1, 4, QString(), QStringLiteral("80012300105")},
            {QStringLiteral("A1"), 6, 98, QStringLiteral("07"), QStringLiteral("A107699")},
            {QStringLiteral("A1"), 6, 99, QStringLiteral("07"), QStringLiteral("A107600")},   // the 100th write
            {QStringLiteral("A1"), 6, 100, QStringLiteral("07"), QStringLiteral("A107601")},
        };
        for (const Case &c : cases)
            QCOMPARE(composeCardData(c.number, c.sort, c.count, c.unit), c.data);
    }

    void writeThenReadOnEveryDeviceForm()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        seed(t.db());
        // An M1 card (signed reader, tool 4): card data with its suffix, UID bound.
        field().present({QString(), 3000000000u});
        // With the counter at 4, tool 4 writes 80012303105 and moves the counter to 5. The spaces
        // around the number are dropped.
        QVERIFY(WriteCardNumber(1, 4, QStringLiteral(" 800123 ")));
        QCOMPARE(m_messages, (QStringList{QStringLiteral("确定写入卡号：800123"), QStringLiteral("写卡成功")}));
        QCOMPARE(field().card()->data, QStringLiteral("80012303105"));
        QCOMPARE(GetWriteCardTimes(QStringLiteral("800123"), 1), 5);
        // The binding is stored in the unsigned form, whichever reader form produced it.
        QCOMPARE(boundUid(QStringLiteral("800123"), 1), QStringLiteral("3000000000"));

        // Read back on an unsigned reader (tool 3): same number, UID in the one form.
        QString number;
        QString uid;
        QVERIFY(ReadCardNumber(1, 3, number, false, uid));
        QCOMPARE(number, QStringLiteral("800123"));
        QCOMPARE(uid, QStringLiteral("3000000000"));
        QVERIFY(CheckCardUID(uid, number, 1, true));
        // Tool 16 reports the same serial as a signed 32-bit value: 3000000000 − 4294967296 =
        // −1294967296. CheckCardUID still matches it to the binding.
        QVERIFY(ReadCardNumber(1, 16, number, false, uid));
        QCOMPARE(uid, QStringLiteral("-1294967296"));
        QVERIFY(CheckCardUID(uid, number, 1, true));

        // A contact card (tool 0) takes the plain number; the count still grows.
        field().present({QString(), 77});
        QVERIFY(WriteCardNumber(1, 0, QStringLiteral("800123")));
        QCOMPARE(field().card()->data, QStringLiteral("800123"));
        QCOMPARE(GetWriteCardTimes(QStringLiteral("800123"), 1), 6);
        // On a contact card the number itself is bound as the UID.
        QCOMPARE(boundUid(QStringLiteral("800123"), 1), QStringLiteral("800123"));
        QVERIFY(ReadCardNumber(1, 0, number, false, uid));
        QCOMPARE(uid, QStringLiteral("800123"));

        // The older M1 card carries count 05 and is refused now.
        field().present({QStringLiteral("80012303105"), 3000000000u});
        m_messages.clear();
        // The counter is now 6, so card data ending in 05 is no longer the latest write, and the
        // read fails with that message.
        QVERIFY(!ReadCardNumber(1, 3, number, false, uid));
        QCOMPARE(m_messages, QStringList{QStringLiteral("此卡不是卡号[800123]最近写入的卡，不能使用!")});

        // With ISCheckCardUID 1 a write leaves an empty binding.
        test::setParameter(QStringLiteral("ISCheckCardUID"), QStringLiteral("1"));
        // The write still succeeds. Only the UID binding is left empty.
        QVERIFY(WriteCardNumber(1, 3, QStringLiteral("800123")));
        QCOMPARE(boundUid(QStringLiteral("800123"), 1), QString());
    }

    void writeRefusalsAndFailures()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        seed(t.db());
        field().present({QString(), 5});
        const QString unknownType = QStringLiteral("无法识别的类型");
        struct Case { int tool; QString refusal; };
        // Each listed tool is refused after the confirmation and before any block is written.
        // Tools 2, 6, 8, 20 and 21 get their own message; the others, including -1, get the
        // unknown-type one.
        const Case cases[] = {
            {2, QStringLiteral("射频卡不能写卡！")},
            {6, QStringLiteral("此为只读卡具，不能写卡。")},
            {8, QStringLiteral("此为只读卡具，不能写卡。")},
            {20, QStringLiteral("果核RI-675D-USB不能写卡！")},
            {21, QStringLiteral("果核GH-442不能写卡！")},
            {5, unknownType}, {7, unknownType}, {9, unknownType}, {10, unknownType}, {12, unknownType},
            {13, unknownType}, {14, unknownType}, {15, unknownType}, {22, unknownType}, {-1, unknownType},
        };
        for (const Case &c : cases) {
            m_messages.clear();
            QVERIFY(!WriteCardNumber(5, c.tool, QStringLiteral("ZZ0001")));
            QCOMPARE(m_messages, (QStringList{QStringLiteral("确定写入卡号：ZZ0001"), c.refusal}));
        }
        // No refused tool reached the card, and ZZ0001's counter is untouched.
        QCOMPARE(field().count(QStringLiteral("writeBlock")), 0);
        QCOMPARE(GetWriteCardTimes(QStringLiteral("ZZ0001"), 5), 0);

        struct Failure { QString number; int answer; QString message; };
        // A blank number is refused before any question, and an unknown number is refused without
        // asking. Answering No ends the write with only the question shown.
        const Failure failures[] = {
            {QStringLiteral("  "), mrYes, QStringLiteral("卡号为空，不能写卡!")},
            {QStringLiteral("ZZ9999"), mrYes, QStringLiteral("卡号[ZZ9999]不存在，不能写卡!")},  // asked nothing
            {QStringLiteral("ZZ0001"), mrNo, QStringLiteral("确定写入卡号：ZZ0001")},
        };
        for (const Failure &f : failures) {
            m_messages.clear();
            m_answer = f.answer;
            QVERIFY(!WriteCardNumber(5, 3, f.number));
            QCOMPARE(m_messages, QStringList{f.message});
        }
        m_answer = mrYes;

        // A failed device write: its message, no count, no binding, no success.
        field().failNext(QStringLiteral("loadKey"), 1);
        m_messages.clear();
        QVERIFY(!WriteCardNumber(5, 3, QStringLiteral("ZZ0001")));
        QCOMPARE(m_messages.last(), QStringLiteral("下载卡密码失败"));
        // Taken away mid-write: the second try finds no card.
        field().removeAfter(QStringLiteral("writeBlock"));
        QVERIFY(!WriteCardNumber(5, 3, QStringLiteral("ZZ0001")));
        QCOMPARE(m_messages.last(), QStringLiteral("未找到IC卡"));
        // Neither failed write counted or bound anything.
        QCOMPARE(GetWriteCardTimes(QStringLiteral("ZZ0001"), 5), 0);
        QCOMPARE(boundUid(QStringLiteral("ZZ0001"), 5), QString());
        QVERIFY(!m_messages.contains(QStringLiteral("写卡成功")));
    }

    void openReadClose()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        seed(t.db());
        // Driver tools open their driver; tools without a device open as nothing;
        // a number outside the table fails.
        QVERIFY(OpenCardDevice(3, nullptr));
        QVERIFY(OpenCardDevice(9, nullptr));
        QVERIFY(OpenCardDevice(2, nullptr));
        QVERIFY(!OpenCardDevice(99, nullptr));
        QVERIFY(!OpenCardDevice(6, nullptr));
        QCOMPARE(field().calls(), QStringList());  // tools 3/19 open the reader per operation
        QVERIFY(OpenCardDevice(4, nullptr));
        // Of the tools opened so far, only tool 4 opened the field, and only once.
        QCOMPARE(field().count(QStringLiteral("open")), 1);
        // Only the next open is scripted to fail.
        field().failNext(QStringLiteral("open"));
        QVERIFY(!OpenCardDevice(4, nullptr));
        field().clearCalls();
        // Closing the unknown tool 99 also returns true but makes no device call.
        QVERIFY(CloseCardDevice(4, nullptr));
        QVERIFY(CloseCardDevice(99, nullptr));
        QCOMPARE(field().calls(), QStringList{QStringLiteral("close")});

        // A read without a card leaves number as it was but clears uid.
        QString number = QStringLiteral("kept");
        QString uid = QStringLiteral("old");
        QVERIFY(!ReadCardNumber(5, 3, number, false, uid)); // no card
        QCOMPARE(number, QStringLiteral("kept"));
        QCOMPARE(uid, QString());
        field().present({QStringLiteral("ZZ0001"), 42});
        // The next readBlock fails with code 18. The read after it succeeds without any new
        // script.
        field().failNext(QStringLiteral("readBlock"), 18);
        QVERIFY(!ReadCardNumber(5, 3, number, false, uid));
        QVERIFY(m_messages.isEmpty()); // reads fail silently
        QVERIFY(ReadCardNumber(5, 3, number, false, uid));
        QCOMPARE(uid, QStringLiteral("42"));
        QVERIFY(!ReadCardNumber(5, 6, number, false, uid));  // a serial tool is not polled
        field().present({QStringLiteral("ZZ0002"), 43});
        // ZZ0002 is not a known card, so validation refuses it with a message.
        QVERIFY(!ReadCardNumber(5, 3, number, false, uid));
        QCOMPARE(m_messages, QStringList{QStringLiteral("卡号[ZZ0002]不存在!")});
        // With the fourth argument true, the read returns the number that validation refused just
        // above.
        QVERIFY(ReadCardNumber(5, 3, number, true, uid));
        QCOMPARE(number, QStringLiteral("ZZ0002"));

        // A failed identity-card read stops the polling; the next read clears it.
        // While the identity card's wait goes on, reads are empty and quiet.
        field().remove();
        QVERIFY(OpenCardDevice(15, nullptr));
        // With no card, the identity-card read fails without setting IDCardReadAborted. Only the
        // unplugged reader sets it.
        QVERIFY(!ReadCardNumber(5, 15, number, true, uid));
        QCOMPARE(IDCardReadAborted, 0);
        field().unplug();
        QVERIFY(OpenCardDevice(15, nullptr));
        QVERIFY(!ReadCardNumber(5, 15, number, true, uid));
        QCOMPARE(IDCardReadAborted, 1);
        QCOMPARE(m_messages.last(), QStringLiteral("打开usb 失败!"));
        field().plugIn();
        field().present({QStringLiteral("110101199001011234"), 44});
        // A successful read resets the flag, and the identity number also serves as the UID.
        QVERIFY(ReadCardNumber(5, 15, number, true, uid));
        QCOMPARE(IDCardReadAborted, 0);
        QCOMPARE(uid, QStringLiteral("110101199001011234"));

        // A reader that goes away is told once; reads pick it up once it is back.
        m_messages.clear();
        QVERIFY(OpenCardDevice(17, nullptr));
        field().unplug();
        QVERIFY(!ReadCardNumber(5, 17, number, true, uid));
        QVERIFY(!ReadCardNumber(5, 17, number, true, uid));
        QCOMPARE(m_messages, QStringList{QStringLiteral("读写器存在错误")});
        field().plugIn();
        field().present({QStringLiteral("ZZ0001"), 45});
        QVERIFY(ReadCardNumber(5, 17, number, true, uid));
        QCOMPARE(number, QStringLiteral("ZZ0001"));
        CloseCardDevice(17, nullptr);

        // The hardware backend has no driver for these tools: said so.
        useCardDeviceBackend(drivers::DeviceBackend::Hardware);
        m_messages.clear();
        QVERIFY(!OpenCardDevice(1, nullptr));
        QCOMPARE(m_messages, QStringList{QStringLiteral("卡具[1]没有可用的设备驱动")});
    }

    void backendFromConfiguration()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        // With no row for this workstation, the backend is the hardware one.
        QCOMPARE(drivers::configuredDeviceBackend(MachineIP), drivers::DeviceBackend::Hardware);
        ExecSQLText(QStringLiteral("INSERT INTO BL_TBL_MachineCardDevice (MachineIP, DeviceBackend) VALUES (?, 'simulator')"),
                    {MachineIP});
        QCOMPARE(drivers::configuredDeviceBackend(MachineIP), drivers::DeviceBackend::Simulator);
        // The table takes only known backend names, so 'usb' makes the insert throw
        // db::SqlFailure.
        QVERIFY_THROWS_EXCEPTION(db::SqlFailure,
                                 ExecSQLText(QStringLiteral("INSERT INTO BL_TBL_MachineCardDevice VALUES ('x', 'usb')")));
        ExecSQLText(QStringLiteral("INSERT INTO BL_TBL_SimulatedCard (Caption, CardData, CardSerial) "
                                   "VALUES ('b', 'Z2', 4294967295), ('a', 'Z1', 0)"));
        // Z2 comes first although its caption 'b' sorts after 'a'. Its serial 4294967295, the
        // largest 32-bit value, is kept whole.
        const QList<drivers::SimulatedDeckCard> deck = drivers::simulatedCardDeck();
        QCOMPARE(deck.size(), 2);
        QCOMPARE(deck[0].card.data, QStringLiteral("Z2"));
        QCOMPARE(deck[0].card.serial, 4294967295u);
    }

    void serialTextCarryingCustomerId()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        seed(t.db());
        test::setParameter(QStringLiteral("WriteCardNumOrCardID"), QStringLiteral("1"));
        // Member 1's code is 0011; the card data written last carries count 04.
        QString cardData;
        // Customer id 0011 followed by 03 1 04 (unit, sort, count) maps to card data 80012303104,
        // the member's card number with the same suffix.
        GetCardNumByCustomerID(QStringLiteral("001103104"), cardData);
        QCOMPARE(cardData, QStringLiteral("80012303104"));
        QString number;
        // Tool 8 drops the surrounding spaces and line ending before turning the text into 800123.
        ParseSerialCardData(8, 1, " 001103104\r\n", number);
        QCOMPARE(number, QStringLiteral("800123"));
        ParseSerialCardData(13, 1, "001103104", number);   // only tool 8 translates
        QCOMPARE(number, QString());
    }

    void swipeRecord()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        seed(t.db());
        RecordCardSwipe(QStringLiteral("1"));
        RecordCardSwipe(QStringLiteral("999"));   // no such member: nothing
        // Text that is not a plain member id records nothing either, so only one swipe row exists.
        RecordCardSwipe(QStringLiteral("1 or 1=1"));
        QCOMPARE(GetSQLInt(QStringLiteral("SELECT COUNT(*) FROM BL_TBL_SwipingCardRecord")), 1);
        ExecSQLText(QStringLiteral("UPDATE RAZ_TBL_Customer SET MemberAccountBalance = 99.5, TotalIntegral = NULL, "
                                   "CardNum = '800124' WHERE MemberID = 1"));
        RecordCardSwipe(QStringLiteral("1"));
        QSqlQuery q = db::exec(t.db(), QStringLiteral("SELECT CardNum, MemberAccountBalance, TotalIntegral "
                                                      "FROM BL_TBL_SwipingCardRecord"));
        // The row read shows the card number from before the update, with the new balance 99.50.
        // The NULL integral reads as 0.
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("800123")); // the card number is kept
        QCOMPARE(Fixed2::fromVariant(q.value(1)), Fixed2::fromHundredths(9950));
        QCOMPARE(q.value(2).toInt(), 0);
    }

private:
    // Optional, so init can build a fresh session and cleanup can end it.
    std::optional<test::SessionScope> m_session;
};

QTEST_GUILESS_MAIN(TstCardDispatch)
#include "tst_carddispatch.moc"
