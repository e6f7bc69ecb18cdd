/*
 * Drives Sle4442Driver over a SimulatedSle4442 that records its calls in a shared
 * SimulatedCardField, for both the serial and the USB model. Each test builds a Rig, arranges the
 * field (a scripted failure, a removed card, an unplugged reader), calls write, read or open on
 * the driver, then checks the driver's result against what the field recorded and what card
 * content remains. The data-driven write test covers number validation, reader and card failures,
 * and read-back. The read tests cover reading without presenting the code, failed reads, and a
 * reader that is unplugged and plugged back in.
 */
#include "members/FieldScript.h"
#include "members/drivers/sle4442/SimulatedSle4442.h"
#include "members/drivers/sle4442/Sle4442Driver.h"

#include <QtTest>

using namespace dc::drivers;
using namespace dc::drivers::sle4442;

namespace {

// The security code every Rig's driver is built with; readsWithoutTheCode gives its card a
// different one.
const QByteArray kCode = QByteArray::fromHex("FFFFFF");

// Pairs a driver with the field its simulated reader acts on, so a test can arrange the field and
// inspect it after calling the driver.
struct Rig {
    // Must stay declared before driver: members are initialised in declaration order, and the
    // driver's initialiser hands this pointer to the simulated reader, so reordering would pass an
    // empty pointer.
    std::shared_ptr<SimulatedCardField> field = std::make_shared<SimulatedCardField>();
    Sle4442Driver driver;
    explicit Rig(Model model) : driver(model, std::make_unique<SimulatedSle4442>(field), kCode) {}
};

} // namespace

class TstSle4442Driver : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void writes_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("script");  // "call:code" failure, "-call" removal after it, "unplug", "nocard", "lockedcode"
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("touched");   // the reader was opened
        QTest::addColumn<QString>("stored");

        // Model values travel through the int column and are cast back in writes.
        const int serial = int(Model::Serial);
        const int usb = int(Model::Usb);
        const QString serialFail = QStringLiteral("写卡失败,请重新写卡");
        // The padded number passes and is stored trimmed, so the surrounding spaces do not count
        // toward the ten-digit limit.
        QTest::newRow("serial ten") << serial << " 1234567890 " << "" << true << "" << true << "1234567890";
        QTest::newRow("serial short padded") << serial << "800123" << "" << true << "" << true << "800123";
        // The serial model rejects an over-long or blank number before it opens the reader
        // (touched is false), whereas the USB rows below open the reader first and still leave it
        // closed.
        QTest::newRow("serial eleven untouched") << serial << "12345678901" << "" << false
                                                 << "明华IC卡号不能超过10位" << false << "OLD";
        QTest::newRow("serial empty untouched") << serial << "  " << "" << false << "卡号不能为空" << false << "OLD";
        QTest::newRow("serial unplugged") << serial << "800123" << "unplug" << false
                                          << "没有检测到IC读卡器，请确认读卡器是否正确连接" << true << "OLD";
        // An empty expected stored value means no card is left in the field, because writes maps a
        // missing card to an empty string.
        QTest::newRow("serial no card") << serial << "800123" << "nocard" << false << serialFail << true << "";
        QTest::newRow("serial code refused") << serial << "800123" << "othercode" << false << serialFail << true << "OLD";
        QTest::newRow("serial update refused") << serial << "800123" << "update:1" << false << serialFail << true << "OLD";
        QTest::newRow("serial removed mid-write") << serial << "800123" << "-verify" << false << serialFail << true << "";
        QTest::newRow("usb ten") << usb << "1234567890" << "" << true << "" << true << "1234567890";
        QTest::newRow("usb eleven closes") << usb << "12345678901" << "" << false << "IC卡号不能超过10位" << true << "OLD";
        QTest::newRow("usb empty") << usb << "" << "" << false << "卡号不能为空" << true << "OLD";
        QTest::newRow("usb no device") << usb << "800123" << "unplug" << false << "初始化设备失败" << true << "OLD";
        QTest::newRow("usb no card") << usb << "800123" << "nocard" << false << "没有插入卡" << true << "";
        QTest::newRow("usb badly placed") << usb << "800123" << "status:1" << false << "卡未插好" << true << "OLD";
        QTest::newRow("usb code refused") << usb << "800123" << "othercode" << false << "核对密码错误" << true << "OLD";
        QTest::newRow("usb removed mid-write") << usb << "800123" << "-update" << false << "写入卡号信息失败" << true
                                               << "";
        // The number does reach the card here, yet the write still fails, because the scripted
        // failure hits the read that follows the update.
        QTest::newRow("usb read-back mismatch") << usb << "800123" << "read:1" << false << "写入卡号信息失败" << true
                                                << "800123";
    }

    void writes()
    {
        QFETCH(int, model);
        QFETCH(QString, number);
        QFETCH(QString, script);
        QFETCH(bool, ok);
        QFETCH(QString, message);
        QFETCH(bool, touched);
        QFETCH(QString, stored);

        Rig rig{Model(model)};
        // The script string goes as it stands to dc::test::scriptField, which arranges the field
        // before the driver runs.
        dc::test::scriptField(*rig.field, script);

        const CardWriteResult w = rig.driver.write({number, number, 1, {}, {}, false});
        QCOMPARE(w.ok, ok);
        QCOMPARE(w.message, message);
        // touched only asks whether open was recorded at least once, not how often.
        QCOMPARE(rig.field->count(QStringLiteral("open")) > 0, touched);
        // A write leaves no device open.
        QCOMPARE(rig.field->calls().isEmpty() || rig.field->calls().last() == QLatin1String("close"), true);
        // A card removed during the write leaves card() null, which compares here as an empty
        // string.
        QCOMPARE(rig.field->card() ? rig.field->card()->data : QString(), stored);
        // The code is presented at most once, and never to a card that is not there.
        QVERIFY(rig.field->count(QStringLiteral("verify")) <= 1);
    }

    // For both models, ten reads of a card personalised with another code all return its data; the
    // error counter still at 3 and no verify call show that reading never presents the code, so no
    // attempt is spent.
    void readsWithoutTheCode()
    {
        for (const Model model : {Model::Serial, Model::Usb}) {
            Rig rig(model);
            SimulatedCard card;
            card.data = QStringLiteral("800123");
            card.securityCode = QByteArray::fromHex("123456");  // personalised with another code
            rig.field->present(card);
            QVERIFY(rig.driver.open());
            for (int i = 0; i < 10; ++i)
                QCOMPARE(rig.driver.read().data, QStringLiteral("800123"));
            QCOMPARE(rig.field->card()->errorCounter, 3);
            QCOMPARE(rig.field->count(QStringLiteral("verify")), 0);
        }
    }

    void failedReads()
    {
        // The serial cases expect an empty message, so the serial model reports a failed read only
        // through empty data.
        struct Case { Model model; QString data; QString script; QString message; };
        // The garbage literal is split after \x01 because a hex escape would otherwise swallow the
        // following digits 2 and 3.
        const Case cases[] = {
            {Model::Usb, {}, QStringLiteral("nocard"), QStringLiteral("没有插入卡")},
            {Model::Usb, {}, QStringLiteral("status"), QStringLiteral("卡未插好")},
            {Model::Usb, {}, QStringLiteral("read"), QStringLiteral("读取卡号信息失败")},
            {Model::Usb, QStringLiteral("80\x01" "23"), {}, QStringLiteral("读取卡号信息失败")},  // garbage is no number
            {Model::Serial, {}, QStringLiteral("nocard"), {}},
            {Model::Serial, {}, QStringLiteral("read"), {}},
        };
        for (const Case &c : cases) {
            Rig rig(c.model);
            // Cases without data present a readable card holding 800123, so only the script
            // decides the failure.
            rig.field->present({c.data.isEmpty() ? QStringLiteral("800123") : c.data});
            QVERIFY(rig.driver.open());
            // nocard removes the card after open has succeeded; any other script names the next
            // call to fail.
            if (c.script == QLatin1String("nocard"))
                rig.field->remove();
            else if (!c.script.isEmpty())
                rig.field->failNext(c.script);
            const CardRead r = rig.driver.read();
            QCOMPARE(r.data, QString());
            QCOMPARE(r.message, c.message);
            // None of these failures is taken for a lost reader.
            QVERIFY(!r.readerGone);
        }
    }

    // After an unplug every read reports the reader gone, and once it is plugged back in the next
    // read succeeds without the test calling open again.
    void unpluggedReaderComesBack()
    {
        Rig rig(Model::Usb);
        rig.field->present({QStringLiteral("800123")});
        QVERIFY(rig.driver.open());
        rig.field->unplug();
        CardRead r = rig.driver.read();
        QVERIFY(r.readerGone);
        QCOMPARE(r.message, QStringLiteral("读写器存在错误"));
        // The second read shows the gone state does not clear itself while the reader is still
        // away.
        QVERIFY(rig.driver.read().readerGone);
        rig.field->plugIn();
        r = rig.driver.read();
        QVERIFY(!r.readerGone);
        QCOMPARE(r.data, QStringLiteral("800123"));
    }
};

QTEST_GUILESS_MAIN(TstSle4442Driver)
#include "tst_sle4442driver.moc"
