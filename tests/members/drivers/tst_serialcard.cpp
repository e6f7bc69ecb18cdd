/*
 * Checks the serial card readers and the keyboard wedge: SerialCardFramer cutting a byte stream
 * into track-2 or line frames however it is split, SerialCardReader over a pseudo-terminal opened
 * by tool number with codes looked up in a test database, and KeyboardWedgeReader gathering typed
 * keys. Each test runs in a fresh session made in init() and dropped in cleanup(), and shown
 * messages are captured in m_messages.
 */
#include "members/CardFixtures.h"
#include "core/MessageBox.h"
#include "core/settings/WorkstationGlobals.h"
#include "members/cards/CardCommon.h"
#include "members/drivers/KeyboardWedgeReader.h"
#include "members/drivers/SerialCardFramer.h"
#include "members/drivers/SerialCardReader.h"
#include "support/SessionScope.h"
#include "support/TestDatabase.h"

#include <QKeyEvent>
#include <QSerialPort>
#include <QSignalSpy>
#include <QtTest>


using namespace dc;
using namespace dc::drivers;

class TstSerialCard : public QObject {
    Q_OBJECT
private:
    QStringList m_messages;

private Q_SLOTS:
    void init()
    {
        m_session.emplace();
        m_session->machine(QStringLiteral("10.0.0.5"));
        test::recordMessages(m_messages);
    }
    void cleanup() { m_session.reset(); }

    void framesSurviveAnySplit()
    {
        struct Case { SerialCardFramer::Kind kind; QList<QByteArray> chunks; QList<QByteArray> frames; QByteArray pending; };
        using K = SerialCardFramer::Kind;
        // Track2 frames run from ; to ?, noise outside is dropped and a second ; restarts the
        // frame; Line frames end at CR or LF, blank lines give nothing, and an unfinished tail is
        // what flush() returns.
        const Case cases[] = {
            {K::Track2, {"\x02;12345", "67890?\r\n"}, {";1234567890?"}, {}},
            {K::Track2, {";1234567890?"}, {";1234567890?"}, {}},            // no leading frame byte
            {K::Track2, {"xx?;1", "2?;3", "4", "?junk"}, {";12?", ";34?"}, {}},
            {K::Track2, {";12;34?"}, {";34?"}, {}},                          // a new start restarts
            {K::Track2, {"noise only?", "\r\n"}, {}, {}},
            {K::Line, {"ZZ00", "01\r", "\nZZ0002\n"}, {"ZZ0001", "ZZ0002"}, {}},
            {K::Line, {"\r\n  \r\nAB"}, {}, "AB"},
        };
        for (const Case &c : cases) {
            SerialCardFramer f(c.kind);
            QList<QByteArray> frames;
            for (const QByteArray &chunk : c.chunks)
                frames << f.feed(chunk);
            QCOMPARE(frames, c.frames);
            QCOMPARE(f.flush(), c.pending);
        }
        // Ten frames' worth of bytes with no line end give no frame and leave at most kMaxFrame
        // pending.
        SerialCardFramer flood(K::Line);
        QVERIFY(flood.feed(QByteArray(10 * SerialCardFramer::kMaxFrame, 'x')).isEmpty());
        QVERIFY(flood.flush().size() <= SerialCardFramer::kMaxFrame);
    }

    void serialReadersThroughPseudoTerminal()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        // Only these two codes exist; 99 does not, which gives the not-found message.
        ExecSQLText(QStringLiteral("INSERT INTO BL_TBL_SelfHelpCard (Code) VALUES ('1234567890'), ('ZZ0001')"));
        test::PtyPair pty;
        if (!pty.ok())
            QSKIP("no pseudo-terminals here");
        // Both tools use the same slave end, one after the other.
        CardToolPorts.Tool6ComPort = pty.slaveName();
        CardToolPorts.Tool13ComPort = pty.slaveName();

        // Tool 6: track-2 frames split anywhere, with noise around them.
        QSerialPort port;
        QVERIFY(cards::OpenCardDevice(6, &port));
        QCOMPARE(port.baudRate(), 9600);
        {
            SerialCardReader reader(6, 5, &port);
            QSignalSpy read(&reader, &SerialCardReader::cardNumberRead);
            QVERIFY(pty.send("\x02;12345"));
            QTest::qWait(50);
            QVERIFY(pty.send("67890?\r\n"));
            // The frame split across two writes with a pause still gives a single number.
            QTRY_COMPARE(read.size(), 1);
            QVERIFY(pty.send("garbage\xff;99?"));     // a refused number
            QVERIFY(pty.send(";1234567890?"));       // no frame byte: still whole
            QTRY_COMPARE(read.size(), 2);
            // The number comes without its ; and ? markers.
            QCOMPARE(read.at(0).at(0).toString(), QStringLiteral("1234567890"));
            QCOMPARE(read.at(1).at(0).toString(), QStringLiteral("1234567890"));
            QCOMPARE(m_messages, QStringList{QStringLiteral("卡号[99]不存在!")});
        }
        QVERIFY(cards::CloseCardDevice(6, &port));
        QVERIFY(!port.isOpen());

        // Tool 13: plain text lines; a reader without line ends is read once quiet.
        QVERIFY(cards::OpenCardDevice(13, &port));
        SerialCardReader reader(13, 5, &port);
        // A line with no CR or LF is taken once 30 ms pass without a byte.
        reader.setQuietTime(30);
        QSignalSpy read(&reader, &SerialCardReader::cardNumberRead);
        QVERIFY(pty.send(" ZZ00"));
        QTest::qWait(10);
        QVERIFY(pty.send("01\r\n"));
        QTRY_COMPARE(read.size(), 1);
        QVERIFY(pty.send("ZZ0001"));
        QTRY_COMPARE(read.size(), 2);
        QCOMPARE(read.at(1).at(0).toString(), QStringLiteral("ZZ0001"));
        cards::CloseCardDevice(13, &port);

        // A port that cannot be opened says why.
        CardToolPorts.Tool13ComPort = QStringLiteral("/dev/no-such-reader");
        m_messages.clear();
        // Opening a missing device fails with exactly one message.
        QVERIFY(!cards::OpenCardDevice(13, &port));
        QCOMPARE(m_messages.size(), 1);
    }

    void keyboardWedge()
    {
        // Digits only: the letter a is dropped; keyPressed returns false for Return with nothing
        // pending and true when Enter finishes a number.
        KeyboardWedgeReader digits(true);
        QSignalSpy entered(&digits, &KeyboardWedgeReader::numberEntered);
        auto press = [](KeyboardWedgeReader &r, int key, const QString &text) {
            return r.keyPressed(QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
        };
        QVERIFY(!press(digits, Qt::Key_Return, QStringLiteral("\r")));   // nothing typed yet
        for (const QChar c : QStringLiteral("12a3"))
            press(digits, c.unicode(), QString(c));
        QCOMPARE(digits.pending(), QStringLiteral("123"));
        QVERIFY(press(digits, Qt::Key_Enter, QStringLiteral("\r")));
        QCOMPARE(entered.size(), 1);
        QCOMPARE(entered.at(0).at(0).toString(), QStringLiteral("123"));

        KeyboardWedgeReader any(false);
        // Any characters are kept, but input not finished within 20 ms is dropped.
        any.setTimeLimit(20);
        press(any, Qt::Key_A, QStringLiteral("A"));
        press(any, Qt::Key_Minus, QStringLiteral("-"));
        QCOMPARE(any.pending(), QStringLiteral("A-"));
        QTRY_VERIFY(any.pending().isEmpty());   // not finished in time: dropped
    }

private:
    // Optional so init() and cleanup() can make and drop a session for each test.
    std::optional<test::SessionScope> m_session;
};

QTEST_GUILESS_MAIN(TstSerialCard)
#include "tst_serialcard.moc"
