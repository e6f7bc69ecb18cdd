/*
 * Exercises M1Driver for the four reader models over a SimulatedM1 on a SimulatedCardField. The
 * tests cover writing with each model's length limits and error texts, checking card serials
 * through the uidBound callback, reading data and serials, and recovering after the reader is
 * unplugged. dc::test::scriptField applies the faults named by a script string to the field before
 * the call. The result's message, ok and uid are then compared with the data left on the simulated
 * card and with the calls the field recorded.
 */
#include "members/FieldScript.h"
#include "members/drivers/m1/M1Driver.h"
#include "members/drivers/m1/SimulatedM1.h"

#include <QtTest>

using namespace dc::drivers;
using namespace dc::drivers::m1;

namespace {

const QByteArray kKey = QByteArray::fromHex("FFFFFFFFFFFF");

struct Rig {
    std::shared_ptr<SimulatedCardField> field = std::make_shared<SimulatedCardField>();
    M1Driver driver;
    // Each Rig pairs one driver with its own field, shared with the SimulatedM1, and the fixed key
    // kKey.
    explicit Rig(Model model) : driver(model, std::make_unique<SimulatedM1>(field), kKey) {}
};

// The default serial 3000000000 is above the signed 32-bit maximum, so readers that report signed
// serials show it as negative.
SimulatedCard card(const QString &data, quint32 serial = 3000000000u)
{
    SimulatedCard c;
    c.data = data;
    c.serial = serial;
    return c;
}

} // namespace

class TstM1Driver : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void writes_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<QString>("data");
        QTest::addColumn<bool>("encrypted");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("message");  // empty: written
        // The card's data after the call. It is empty when no card is on the field.
        QTest::addColumn<QString>("stored");

        const QString sixteen = QStringLiteral("ABCDEFGHIJKLMNOP");
        const QString seventeen = sixteen + QLatin1Char('Q');
        const int yj = int(Model::SerialYJ), mw = int(Model::SerialMW), usb = int(Model::UsbMW), gh = int(Model::UsbGH);
        // Sixteen characters are written by every model, plain.
        for (const int m : {yj, mw, usb, gh})
            QTest::addRow("%d sixteen", m) << m << sixteen << false << "" << "" << sixteen;
        // Seventeen characters are refused with a limit that depends on model and encryption: 11
        // for MW and USB, 11 for YJ plain but 16 encrypted, and 16 for GH encrypted.
        QTest::newRow("mw seventeen") << mw << seventeen << true << "" << "M1卡号不能超过11位" << "OLD";
        QTest::newRow("usb seventeen") << usb << seventeen << true << "" << "M1卡号不能超过11位" << "OLD";
        QTest::newRow("yj seventeen plain") << yj << seventeen << false << "" << "M1卡号不能超过11位" << "OLD";
        QTest::newRow("yj seventeen encrypted") << yj << seventeen << true << "" << "M1卡号不能超过16位" << "OLD";
        QTest::newRow("gh seventeen encrypted") << gh << seventeen << true << "" << "M1卡号不能超过16位" << "OLD";
        // The MW row passes a single space while the YJ row passes nothing, and each gets its own
        // empty-number message.
        QTest::newRow("mw empty") << mw << " " << false << "" << "卡号为空不能写卡" << "OLD";
        QTest::newRow("yj empty") << yj << "" << false << "" << "卡号不能为空" << "OLD";
        QTest::newRow("mw unplugged") << mw << "800123" << false << "unplug"
                                      << "初始化串口失败,请检查卡机是否开机或正确连接串口!" << "OLD";
        QTest::newRow("yj unplugged") << yj << "800123" << false << "unplug" << "串口初始化失败或设备未连接" << "OLD";
        QTest::newRow("usb unplugged") << usb << "800123" << false << "unplug" << "打开读卡器失败或设备未连接" << "OLD";
        QTest::newRow("mw no card") << mw << "800123" << false << "nocard" << "在操作区域内无卡" << "";
        QTest::newRow("gh no card") << gh << "800123" << false << "nocard" << "未找到IC卡" << "";
        QTest::newRow("mw key refused") << mw << "800123" << false << "otherkey" << "卡片验证密码失败" << "OLD";
        QTest::newRow("usb key refused") << usb << "800123" << false << "otherkey" << "写卡失败或写入的数据有误" << "OLD";
        QTest::newRow("yj key not loaded") << yj << "800123" << false << "loadKey:1" << "下载卡密码失败" << "OLD";
        QTest::newRow("mw code of the reader") << mw << "800123" << false << "writeBlock:-36" << "串口已被占用" << "OLD";
        QTest::newRow("mw unknown code") << mw << "800123" << false << "writeBlock:99" << "未知错误" << "OLD";
        // The card is taken away during the block write, so the field ends with no card and stored
        // is empty.
        QTest::newRow("mw removed mid-write") << mw << "800123" << false << "-writeBlock" << "写卡失败" << "";
        QTest::newRow("usb removed mid-write") << usb << "800123" << false << "-writeBlock" << "写卡失败或写入的数据有误"
                                               << "";
        // Tools 3/19 try a failed block write once more; the second counts.
        QTest::newRow("yj second try") << yj << "800123" << false << "writeBlock:1" << "" << "800123";
        QTest::newRow("gh no second try") << gh << "800123" << false << "writeBlock:1" << "写卡失败或写入的数据有误" << "OLD";
        // With readBlock scripted to fail, the YJ write still reports success and the data is
        // stored.
        QTest::newRow("yj read-back differs") << yj << "800123" << false << "readBlock:1" << "" << "800123";
    }

    void writes()
    {
        QFETCH(int, model);
        QFETCH(QString, data);
        QFETCH(bool, encrypted);
        QFETCH(QString, script);
        QFETCH(QString, message);
        QFETCH(QString, stored);

        Rig rig{Model(model)};
        dc::test::scriptField(*rig.field, script);

        const CardWriteResult w = rig.driver.write({data, QStringLiteral("800123"), 1, {}, {}, encrypted});
        QCOMPARE(w.message, message);
        // ok holds exactly when there is no message.
        QCOMPARE(w.ok, message.isEmpty());
        QCOMPARE(rig.field->card() ? rig.field->card()->data : QString(), stored);
        // A reader that opened is released again.
        if (rig.field->count(QStringLiteral("request")) > 0)
            QCOMPARE(rig.field->calls().last(), QStringLiteral("close"));
    }

    void uidCheck()
    {
        // 3000000000 is -1294967296 on the signed readers: the same card.
        const QStringList boundNumbers{QStringLiteral("3000000000")};
        struct Case { Model model; bool check; QString bound; QString message; QString uid; };
        // YJ and GH report the serial unsigned and the MW models report it signed, as in reads().
        // A bound number in either form matches the same card.
        const Case cases[] = {
            {Model::SerialYJ, true, QStringLiteral("3000000000"), {}, QStringLiteral("3000000000")},
            {Model::UsbGH, true, QStringLiteral("-1294967296"), {}, QStringLiteral("3000000000")},
            {Model::SerialMW, true, QStringLiteral("3000000000"), {}, QStringLiteral("-1294967296")},
            {Model::UsbMW, true, QStringLiteral("-1294967296"), {}, QStringLiteral("-1294967296")},
            {Model::SerialMW, true, QStringLiteral("42"), QStringLiteral("此卡非卡号[800123]会员的在用卡"), QStringLiteral("42")},
            {Model::SerialYJ, true, QStringLiteral("42"), QStringLiteral("此卡非卡号[800123]会员的在用卡"), QStringLiteral("42")},
            {Model::UsbMW, true, {}, QStringLiteral("该卡已被其他会员使用"), {}},                 // bound elsewhere
            {Model::SerialMW, true, {}, QStringLiteral("该卡已被其他会员使用"), {}},
            {Model::UsbGH, false, QStringLiteral("42"), {}, QStringLiteral("42")},               // no check: as it came
            {Model::SerialYJ, false, {}, {}, {}},
        };
        for (const Case &c : cases) {
            Rig rig(c.model);
            rig.field->present(card(QStringLiteral("OLD")));
            // The card number is padded with spaces and appears trimmed in the refusal text.
            CardWriteRequest request{QStringLiteral("80012301105"), QStringLiteral(" 800123 "), 1, c.bound, {}, false};
            int lookups = 0;
            if (c.check)
                request.uidBound = [&](const QString &uid) {
                    ++lookups;
                    // Both forms of the serial count as bound, so a check that reaches the
                    // callback is refused as used by another member.
                    return uid == QLatin1String("3000000000") || uid == QLatin1String("-1294967296");
                };
            const CardWriteResult w = rig.driver.write(request);
            QCOMPARE(w.message, c.message);
            QCOMPARE(w.uid, c.uid);
            QCOMPARE(rig.field->card()->data,
                     c.message.isEmpty() ? QStringLiteral("80012301105") : QStringLiteral("OLD"));
            // The callback is consulted once, and only when checking is on and the request carries
            // no bound serial.
            QCOMPARE(lookups, c.check && c.bound.isEmpty() ? 1 : 0);
        }
        // An unbound card on an unbound number: bound to it after the write.
        Rig rig(Model::SerialYJ);
        rig.field->present(card(QString(), 77));
        CardWriteRequest request{QStringLiteral("800123"), QStringLiteral("800123"), 1, {}, {}, false};
        request.uidBound = [](const QString &) { return false; };
        // The callback says 77 is unbound, so the write succeeds and reports the card's serial 77.
        QCOMPARE(rig.driver.write(request).uid, QStringLiteral("77"));
    }

    void reads()
    {
        struct Case { Model model; QString uid; };
        // The expected serials follow each model's signedness for the same card, 3000000000.
        const Case cases[] = {{Model::SerialYJ, QStringLiteral("3000000000")},
                              {Model::SerialMW, QStringLiteral("-1294967296")},
                              {Model::UsbMW, QStringLiteral("-1294967296")},
                              {Model::UsbGH, QStringLiteral("3000000000")}};
        for (const Case &c : cases) {
            Rig rig(c.model);
            rig.field->present(card(QStringLiteral("ABCDEFGHIJKLMNOP")));
            QVERIFY(rig.driver.open());
            const CardRead r = rig.driver.read();
            QCOMPARE(r.data, QStringLiteral("ABCDEFGHIJKLMNOP"));
            QCOMPARE(r.uid, c.uid);
            // A successful read beeps exactly once.
            QCOMPARE(rig.field->count(QStringLiteral("beep")), 1);
            // No card: nothing, and tool 4's text is there but not for the operator.
            rig.field->remove();
            const CardRead none = rig.driver.read();
            QCOMPARE(none.data, QString());
            QCOMPARE(none.uid, QString());
            // A missing card is not taken as a missing reader.
            QVERIFY(!none.readerGone);
            if (c.model == Model::SerialMW)
                QCOMPARE(none.message, QStringLiteral("在操作区域内无卡"));
            // Bytes that are no card data are a failed read.
            rig.field->present(card(QStringLiteral("12\x7f" "4")));
            QCOMPARE(rig.driver.read().data, QString());
        }
    }

    void unpluggedReaderComesBack()
    {
        for (const Model model : {Model::SerialMW, Model::SerialYJ}) {
            Rig rig(model);
            rig.field->present(card(QStringLiteral("800123")));
            QVERIFY(rig.driver.open());
            rig.field->unplug();
            // Every read while unplugged reports the reader gone, not only the first.
            QVERIFY(rig.driver.read().readerGone);
            QVERIFY(rig.driver.read().readerGone);
            rig.field->plugIn();
            // Once plugged back in, the next read returns the data without open being called
            // again.
            QCOMPARE(rig.driver.read().data, QStringLiteral("800123"));
        }
    }
};

// The driver tests need no GUI, so the application is started without one.
QTEST_GUILESS_MAIN(TstM1Driver)
#include "tst_m1driver.moc"
