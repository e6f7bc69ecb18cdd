/*
 * Drives TFrm_ReadCard over a FakeCardReader, which logs open, read, validate and close calls for
 * the tests to check. The constructor's second and third arguments pick the card sort and the
 * tool. The tool decides how numbers arrive: by polling, by quick keys, by typing after F2, or as
 * serial or camera data. Each test shows the dialog without a modal loop, then feeds input by
 * hand. It polls through session().poller(), sends keys, or sets the keyboard clock. It then
 * checks the result, the read number and the fake's log.
 */
#include "members/CardFixtures.h"
#include "members/FakeCardReader.h"

#include "core/MessageBox.h"
#include "core/services/CardService.h"
#include "members/cards/CardCommon.h"
#include "members/readcard/TFrm_ReadCard.h"

#include <QLineEdit>
#include <QtTest>

using namespace dc;
using members::TFrm_ReadCard;

namespace {

// Shows the dialog (not modal, so the test can drive it) and lets it start.
void show(TFrm_ReadCard &dlg)
{
    dlg.show();
    // Lets the dialog run whatever it queued at showing, such as opening the device, before the
    // test drives it.
    QCoreApplication::processEvents();
}

} // namespace

class TstReadCard : public QObject {
    Q_OBJECT

    QStringList m_messages;

private Q_SLOTS:
    void init()
    {
        // Each test's messages are recorded into m_messages; cleanup removes the hook.
        test::recordMessages(m_messages);
    }
    void cleanup() { setMessageHook({}); }

    void polledCardIsReadAndDeviceClosedAfterPolling()
    {
        FakeCardReader cards;
        cards.valid = {QStringLiteral("800123")};
        TFrm_ReadCard dlg(cards, 1, 3);
        show(dlg);
        QVERIFY(dlg.session().poller()->isActive());
        bool pollingAtClose = true;
        // Records whether polling was still active at the moment the device closes; it must
        // already have stopped.
        cards.whileClosing = [&] { pollingAtClose = dlg.session().poller()->isActive(); };
        // An empty read keeps the dialog open.
        dlg.session().poller()->poll(); // nothing on the reader yet
        QVERIFY(dlg.isVisible());
        cards.present(QStringLiteral("800123"), QStringLiteral("A1B2C3D4"));
        dlg.session().poller()->poll();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(dlg.CardBuffer(), QStringLiteral("800123"));
        QCOMPARE(dlg.CardUID(), QStringLiteral("A1B2C3D4"));
        QVERIFY(!dlg.session().poller()->isActive());
        QCOMPARE(cards.log.last(), QStringLiteral("close 3"));
        QVERIFY(!pollingAtClose);
        QCOMPARE(cards::IDCardReadAborted, 1);
    }

    // A refused card lying on the reader is refused once, not every second;
    // taken away and laid down again it is asked about again.
    void refusedCardIsRefusedOnce()
    {
        FakeCardReader cards;
        TFrm_ReadCard dlg(cards, 1, 4);
        show(dlg);
        auto *poller = dlg.session().poller();
        cards.present(QStringLiteral("999"));
        for (int i = 0; i < 5; ++i)
            poller->poll();
        // Five polls of the same card make one validate call; the refused card is remembered while
        // it lies on the reader.
        QCOMPARE(cards.count(QStringLiteral("validate")), 1);
        cards.removeCard();
        poller->poll();
        cards.present(QStringLiteral("999"));
        poller->poll();
        // Removing the card and laying it down again clears that memory, so it is validated a
        // second time.
        QCOMPARE(cards.count(QStringLiteral("validate")), 2);
        QVERIFY(dlg.isVisible());
    }

    // A tick that comes while a poll shows a message does not read again.
    void pollIsNotReentered()
    {
        FakeCardReader cards;
        TFrm_ReadCard dlg(cards, 1, 3);
        show(dlg);
        auto *poller = dlg.session().poller();
        cards.present(QStringLiteral("1"));
        cards.whileReading = [&] {
            // Cleared first so the inner poll does not set off another one.
            cards.whileReading = nullptr;
            poller->poll(); // as a timer tick in the message box's event loop
        };
        poller->poll();
        // A single read shows that the inner poll returned at once.
        QCOMPARE(cards.count(QStringLiteral("read")), 1);
    }

    void oneTryToolCancelsAfterOneEmptyRead()
    {
        FakeCardReader cards;
        TFrm_ReadCard dlg(cards, 1, 5);
        show(dlg);
        // With tool 5, one empty read rejects the dialog.
        dlg.session().poller()->poll();
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QVERIFY(!dlg.isVisible());
    }

    void keyboardReaderFastAcceptedSlowCleared()
    {
        FakeCardReader cards;
        cards.valid = {QStringLiteral("123456")};
        qint64 now = 1000;
        TFrm_ReadCard dlg(cards, 1, 2);
        dlg.session().keyboard().setClock([&] { return now; });
        show(dlg);

        // Slow: the digits before the interval ran out are dropped.
        QTest::keyClicks(&dlg, QStringLiteral("12"));
        // 600 exceeds the keyboard interval, so "12" is dropped and only 3456 is validated; 3456
        // is not valid, so the dialog stays.
        now += 600;
        QTest::keyClicks(&dlg, QStringLiteral("3456"));
        now += 100;
        QTest::keyClick(&dlg, Qt::Key_Return);
        QVERIFY(dlg.isVisible());
        QVERIFY(cards.log.contains(QStringLiteral("validate 0 3456")));

        // Letters are not collected; fast digits and Enter are accepted.
        QTest::keyClicks(&dlg, QStringLiteral("12ab3456"));
        // Letters are skipped, and a 300 wait is within the interval, so 123456 is read whole and
        // accepted; CardUID is the number itself.
        now += 300;
        QTest::keyClick(&dlg, Qt::Key_Return);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(dlg.CardBuffer(), QStringLiteral("123456"));
        QCOMPARE(dlg.CardUID(), QStringLiteral("123456"));
    }

    void keyboardTimerClearsWhatWasNotCompleted()
    {
        FakeCardReader cards;
        TFrm_ReadCard dlg(cards, 6 /*deposit card*/, 2);
        // A short limit lets the clearing timer fire within QTRY_COMPARE's wait.
        dlg.session().keyboard().setTimeLimit(20);
        show(dlg);
        QTest::keyClicks(&dlg, QStringLiteral("77"));
        QCOMPARE(dlg.session().keyboard().pending(), QStringLiteral("77"));
        QTRY_COMPARE(dlg.session().keyboard().pending(), QString());
        QTest::keyClicks(&dlg, QStringLiteral("5"));
        QTest::keyClick(&dlg, Qt::Key_Return);
        // Tool 2 reads other card sorts as typed.
        QVERIFY(cards.log.contains(QStringLiteral("validate 1 5")));
    }

    void typedNumberWithTheRight()
    {
        FakeCardReader cards;
        cards.valid = {QStringLiteral("42")};
        TFrm_ReadCard dlg(cards, 1, 3);
        dlg.session().handInputAllowed = true;
        show(dlg);
        // With handInputAllowed, F2 shows the number edit and pauses the poller.
        QTest::keyClick(&dlg, Qt::Key_F2);
        QVERIFY(dlg.cardNumberEdit()->isVisible());
        QVERIFY(dlg.session().poller()->isPaused());
        // Empty input gives a message. An unknown 41 clears the edit and keeps the dialog open. "
        // 42 " is trimmed and accepted.
        QTest::keyClick(dlg.cardNumberEdit(), Qt::Key_Return);
        QCOMPARE(m_messages.value(0), QStringLiteral("输入的卡号不能为空,请重新输入。"));
        QTest::keyClicks(dlg.cardNumberEdit(), QStringLiteral("41"));
        QTest::keyClick(dlg.cardNumberEdit(), Qt::Key_Return);
        QCOMPARE(dlg.cardNumberEdit()->text(), QString());
        QVERIFY(dlg.isVisible());
        QTest::keyClicks(dlg.cardNumberEdit(), QStringLiteral(" 42 "));
        QTest::keyClick(dlg.cardNumberEdit(), Qt::Key_Return);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(dlg.CardBuffer(), QStringLiteral("42"));
        QVERIFY(cards.log.contains(QStringLiteral("validate 1 42")));
    }

    void typingWithoutTheRight()
    {
        FakeCardReader cards;
        {
            TFrm_ReadCard dlg(cards, 1, 3);
            show(dlg);
            // Without the right, F2 only gives a message; the edit stays hidden and polling goes
            // on.
            QTest::keyClick(&dlg, Qt::Key_F2);
            QCOMPARE(m_messages, QStringList{QStringLiteral("您没有手工输入卡号的权限，请确认！")});
            QVERIFY(!dlg.cardNumberEdit()->isVisible());
            QVERIFY(dlg.session().poller()->isActive());
        }
        m_messages.clear();
        // Tool 9 is typing only: without the right the dialog closes itself.
        TFrm_ReadCard typed(cards, 6, 9);
        show(typed);
        QCOMPARE(m_messages, QStringList{QStringLiteral("您没有手工输入卡号的权限,请确认")});
        // The typing-only dialog closes itself later, from the event loop, so the test waits with
        // QTRY.
        QTRY_VERIFY(!typed.isVisible());
        QCOMPARE(typed.result(), int(QDialog::Rejected));
    }

    void deviceThatDoesNotOpen()
    {
        FakeCardReader cards;
        cards.opens = false;
        {
            TFrm_ReadCard dlg(cards, 1, 3);
            dlg.session().handInputAllowed = true;
            show(dlg);
            QCOMPARE(m_messages, QStringList{QStringLiteral("初始化设备失败，请确认是否正确连接！")});
            // When the device does not open, the dialog falls back to tool 9 with the number edit
            // shown and no poller.
            QCOMPARE(dlg.session().cardTool(), 9);
            QVERIFY(dlg.cardNumberEdit()->isVisible());
            QVERIFY(!dlg.session().poller());
        }
        // A device that never opened is not closed.
        QVERIFY(!cards.log.contains(QStringLiteral("close 3")));
        TFrm_ReadCard closing(cards, 1, 3);
        show(closing);
        // Without handInputAllowed, the same failure makes the dialog close itself.
        QTRY_VERIFY(!closing.isVisible());
    }

    void serialAndCameraNumbers()
    {
        FakeCardReader cards;
        cards.valid = {QStringLiteral("CAM1")};
        TFrm_ReadCard serial(cards, 1, 6);
        show(serial);
        cards.deliverSerial(QStringLiteral("600001"));
        QCOMPARE(serial.result(), int(QDialog::Accepted));
        QCOMPARE(serial.CardBuffer(), QStringLiteral("600001"));

        TFrm_ReadCard camera(cards, 1, 10);
        show(camera);
        // An unknown camera number leaves the dialog open; " CAM1 " is trimmed and accepted.
        cards.deliverCamera(QStringLiteral("nope"));
        QVERIFY(camera.isVisible());
        cards.deliverCamera(QStringLiteral(" CAM1 "));
        QCOMPARE(camera.result(), int(QDialog::Accepted));
        QVERIFY(cards.log.contains(QStringLiteral("validate 1 CAM1")));
    }

    void escapeAndAutoCloseCancel()
    {
        FakeCardReader cards;
        TFrm_ReadCard dlg(cards, 1, 3);
        show(dlg);
        // Escape rejects the dialog and closes tool 3's device.
        QTest::keyClick(&dlg, Qt::Key_Escape);
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QCOMPARE(cards.log.last(), QStringLiteral("close 3"));

        TFrm_ReadCard timed(cards, 1, 3);
        timed.AutoClose = true;
        show(timed);
        QVERIFY(timed.autoCloseTimer().isActive());
        // Restarting the timer at 10 makes AutoClose fire within QTRY_VERIFY's wait.
        timed.autoCloseTimer().start(10);
        QTRY_VERIFY(!timed.isVisible());
        QCOMPARE(timed.result(), int(QDialog::Rejected));
    }
};

QTEST_MAIN(TstReadCard)
#include "tst_readcard.moc"
