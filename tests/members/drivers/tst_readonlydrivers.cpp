/*
 * Checks the track-2, swipe, ID-tag and identity-card drivers without hardware. The simulated
 * ports share a SimulatedCardField through which each test presents, removes or unplugs a card and
 * reads back the calls the driver made; the swipe reader instead runs on a real pseudo-terminal.
 * The identity read waits on its own and reports through its finished signal, so those checks poll
 * with QTRY, and a beep hook records tones instead of sounding them.
 */
#include "members/drivers/idcard/ReadIDCard.h"
#include "members/drivers/idcard/SimulatedIdCard.h"
#include "members/drivers/idtag/SimulatedTag.h"
#include "members/drivers/idtag/TagDriver.h"
#include "members/drivers/magnetic/MagneticDriver.h"
#include "members/drivers/magnetic/TYDCardControl.h"
#include "members/drivers/magnetic/SimulatedTrack.h"
#include "members/drivers/swipe/SerialSwipePort.h"
#include "members/drivers/swipe/TYDCardRead.h"
#include "platform/Tones.h"

#include <QtTest>

#include <pty.h>
#include <unistd.h>

using namespace dc::drivers;

namespace {

// A simulated card carrying only the given data.
SimulatedCard card(const QString &data)
{
    SimulatedCard c;
    c.data = data;
    return c;
}

} // namespace

// Track-2, swipe, ID-tag and identity-card drivers.
class TstReadOnlyDrivers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void trackTwo()
    {
        auto field = std::make_shared<SimulatedCardField>();
        // The swiped driver below works on this same field and card.
        magnetic::MagneticDriver motorised(std::make_unique<magnetic::SimulatedTrack>(field, false));
        struct Case { QString data; QString notice; QString message; bool touched; };
        // Only the valid number reaches the field; a blank, one digit, a letter and 38 digits are
        // refused before any write, the single digit with a notice as well.
        const Case cases[] = {
            {QStringLiteral("800123"), {}, {}, true},
            {QStringLiteral(" "), {}, QStringLiteral("卡号不能为空"), false},
            {QStringLiteral("1"), QStringLiteral("此卡具不能写一位的卡号"), QStringLiteral("写卡失败,请重新写卡"), false},
            {QStringLiteral("12A45"), {}, QStringLiteral("写卡失败,请重新写卡"), false},
            {QString(38, QLatin1Char('1')), {}, QStringLiteral("写卡失败,请重新写卡"), false},
        };
        for (const Case &c : cases) {
            // Presenting a card and clearing the log each round keeps touched about this round's
            // write alone.
            field->present(card(QStringLiteral("OLD")));
            field->clearCalls();
            const CardWriteResult w = motorised.write({c.data, c.data, 1, {}, {}, false});
            QCOMPARE(w.notice, c.notice);
            QCOMPARE(w.message, c.message);
            QCOMPARE(field->count(QStringLiteral("write")) > 0, c.touched);
        }

        magnetic::TYDCardControl swiped(std::make_unique<magnetic::SimulatedTrack>(field, true));
        // The end sentinel is dropped; a track ending in a digit keeps all of it.
        field->present(card(QStringLiteral("800123")));
        QCOMPARE(swiped.read().data, QStringLiteral("800123"));
        // 45 sevens are accepted, but the card keeps only 40 of them.
        QVERIFY(swiped.write({QString(45, QLatin1Char('7')), {}, 1, {}, {}, false}).ok);
        QCOMPARE(field->card()->data, QString(40, QLatin1Char('7')));
        field->remove();
        QCOMPARE(swiped.read().data, QString());
        // Without a card the write times out, and the field's last call is close, so the failing
        // path closes the device too.
        QCOMPARE(swiped.write({QStringLiteral("800123"), {}, 1, {}, {}, false}).message, QStringLiteral("写卡超时！"));
        QCOMPARE(field->calls().last(), QStringLiteral("close"));
    }

    void swipeFrames()
    {
        // A frame starts with 02; an empty or non-digit frame gives no text, and 45 digits are cut
        // to 40.
        const struct { QByteArray frame; QString text; } cases[] = {
            {"\x02" "12345", QStringLiteral("12345")},
            {"\x02", QString()},
            {"\x02" "12\x01" "45", QString()},   // garbage is no number
            {"\x02" + QByteArray(45, '9'), QString(40, QLatin1Char('9'))},
        };
        for (const auto &c : cases)
            QCOMPARE(swipe::TYDCardRead::swipeText(c.frame), c.text);
    }

    void swipeOnAPty()
    {
        int master = -1;
        int slave = -1;
        char name[128] = {};
        // The driver opens the slave end by name, as a serial port; the test writes to the master
        // end.
        QCOMPARE(openpty(&master, &slave, name, nullptr, nullptr), 0);
        swipe::TYDCardRead driver(std::make_unique<swipe::SerialSwipePort>(QString::fromLocal8Bit(name)));
        QVERIFY(driver.open());
        auto send = [master](const QByteArray &bytes) { QCOMPARE(::write(master, bytes.constData(), bytes.size()), bytes.size()); };
        // Nothing yet: the read never waits.
        QCOMPARE(driver.read().data, QString());
        send("\x02" "800");
        QTest::qWait(50);
        QCOMPARE(driver.read().data, QString());   // half a frame
        // Finishes the frame with CR, then sends a second frame of non-digit bytes.
        send("123\r\x02\xff\xfe\r");
        QString got;
        // Each read takes what has arrived; poll as the dialog does.
        for (int i = 0; i < 100 && got.isEmpty(); ++i) {
            QTest::qWait(20);
            got = driver.read().data;
        }
        QCOMPARE(got, QStringLiteral("800123"));
        QTest::qWait(50);
        QCOMPARE(driver.read().data, QString());   // the garbage frame is no number
        driver.close();
        ::close(slave);
        ::close(master);
    }

    void idTag()
    {
        auto field = std::make_shared<SimulatedCardField>();
        idtag::TagDriver driver(std::make_unique<idtag::SimulatedTag>(field));
        QVERIFY(driver.open());
        QCOMPARE(driver.read().data, QString());
        field->present(card(QStringLiteral("0012345678")));
        QCOMPARE(driver.read().data, QStringLiteral("0012345678"));
        // Once unplugged, open() fails and read() gives neither data nor a message.
        field->unplug();
        QVERIFY(!driver.open());
        const CardRead r = driver.read();
        QCOMPARE(r.data, QString());
        QCOMPARE(r.message, QString());
    }

    void identityRecord()
    {
        // Name and address are padded to 15 and 35; sex code 2 and birth date 19900102 become 女
        // and 1990-01-02.
        idcard::IdentityRecord rec{QStringLiteral("李四").leftJustified(15), QStringLiteral("2"), QStringLiteral("01"),
                                   QStringLiteral("19900102"), QStringLiteral("某地").leftJustified(35),
                                   QStringLiteral("110101199001021234")};
        idcard::TpersonInfo person;
        QString message;
        QVERIFY(idcard::personFromRecord(rec, person, message));
        QCOMPARE(person.sex, QStringLiteral("女"));
        QCOMPARE(person.birthDate, QStringLiteral("1990-01-02"));
        QCOMPARE(person.name.size(), 15);   // blanks kept
        QCOMPARE(person.address.size(), 35);
        // 14 characters instead of 18 makes the record incomplete.
        rec.idNumber = QStringLiteral("11010119900102");
        QVERIFY(!idcard::personFromRecord(rec, person, message));
        QCOMPARE(message, QStringLiteral("读取信息不全"));
    }

    void identityWait()
    {
        auto field = std::make_shared<SimulatedCardField>();
        idcard::SimulatedIdCard port(field);
        // Only a good read beeps: 2800 Hz for 200 ms.
        QList<std::pair<int, int>> beeps;
        dc::platform::setBeepHook([&beeps](int hertz, int ms) { beeps << std::pair{hertz, ms}; });
        // Clears the hook when the test ends, even on a failed check, so the lambda holding the
        // local list is not left installed.
        const auto noHook = qScopeGuard([] { dc::platform::setBeepHook({}); });
        using Result = std::tuple<bool, QString, QString>;
        QList<Result> results;
        // Connected before start(), so a result emitted inside start(), as when the reader cannot
        // be opened, is still caught.
        auto run = [&](idcard::ReadIDCard &read) {
            QObject::connect(&read, &idcard::ReadIDCard::finished,
                             [&](bool ok, const idcard::TpersonInfo &p, const QString &m) { results << Result{ok, p.idNumber, m}; });
            read.start();
        };
        // No card within the limit: told once.
        {
            // A limit of 0 gives up at once; waiting two more poll periods shows finished comes
            // only once.
            idcard::ReadIDCard read(port, 0);
            run(read);
            QTRY_COMPARE(results.size(), 1);
            QTest::qWait(2 * idcard::ReadIDCard::kPollMs);
            QCOMPARE(results, (QList<Result>{{false, {}, QStringLiteral("放卡超时")}}));
            QVERIFY(beeps.isEmpty());
        }
        // A card placed while waiting is read; the GUI thread went on meanwhile.
        results.clear();
        {
            idcard::ReadIDCard read(port, 30);
            run(read);
            // The card arrives only after a poll period, so a later poll must take it while this
            // thread keeps going.
            QTest::qWait(idcard::ReadIDCard::kPollMs);
            field->present(card(QStringLiteral("110101199001021234")));
            QTRY_COMPARE(results.size(), 1);
            QCOMPARE(std::get<1>(results[0]), QStringLiteral("110101199001021234"));
            QCOMPARE(beeps, (QList<std::pair<int, int>>{{2800, 200}}));
        }
        // A card whose identity number is incomplete is told, and no beep.
        results.clear();
        beeps.clear();
        field->present(card(QStringLiteral("11010119900102")));
        {
            idcard::ReadIDCard read(port, 30);
            run(read);
            QTRY_COMPARE(results.size(), 1);
            QCOMPARE(results, (QList<Result>{{false, {}, QStringLiteral("读取信息不全")}}));
            QVERIFY(beeps.isEmpty());
        }
        // Aborted: ends at once, says nothing, the reader is closed.
        results.clear();
        field->remove();
        {
            idcard::ReadIDCard read(port, 30);
            run(read);
            // Cleared after start(), so the log shows what abort() did: close, with no finished
            // signal after.
            field->clearCalls();
            read.abort();
            QVERIFY(!read.running());
            QCOMPARE(field->calls(), QStringList{QStringLiteral("close")});
            QTest::qWait(2 * idcard::ReadIDCard::kPollMs);
            QVERIFY(results.isEmpty());
        }
        // The reader cannot be opened.
        field->unplug();
        // start() reports the open failure before returning, hence no QTRY.
        idcard::ReadIDCard read(port, 30);
        run(read);
        QCOMPARE(results, (QList<Result>{{false, {}, QStringLiteral("打开usb 失败!")}}));
    }
};

QTEST_MAIN(TstReadOnlyDrivers)
#include "tst_readonlydrivers.moc"
