#include "platform/AppPaths.h"
#include "members/drivers/CardDeviceSettings.h"
#include "members/drivers/m1/M1Driver.h"
#include "members/drivers/pcsc/PcscM1.h"
#include "members/drivers/pcsc/PcscSle4442.h"
#include "members/drivers/sle4442/Sle4442Driver.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace dc::drivers;

namespace {

// A reader that answers commands from a recording: each expected command
// with the card's answer ("" for a card that went away).
class RecordedChannel : public pcsc::ApduChannel {
public:
    struct Exchange { QByteArray command; std::optional<QByteArray> answer; };
    QList<Exchange> script;
    Link link = Link::Connected;
    bool reader = true;
    QStringList unexpected;

    void expect(const char *command, const char *answer)
    {
        script << Exchange{QByteArray::fromHex(command), QByteArray(answer).isEmpty()
                                                             ? std::nullopt
                                                             : std::optional(QByteArray::fromHex(answer))};
    }
    bool readerPresent() override { return reader; }
    Link connect() override { return reader ? link : Link::NoReader; }
    void disconnect() override {}
    std::optional<QByteArray> transmit(const QByteArray &command) override
    {
        if (script.isEmpty() || script.first().command != command) {
            unexpected << QString::fromLatin1(command.toHex(' '));
            return QByteArray::fromHex("6D00");
        }
        return script.takeFirst().answer;
    }
};

template<class Port, class Driver, class Model>
std::pair<RecordedChannel *, std::unique_ptr<Driver>> rig(Model model, const QByteArray &code)
{
    auto channel = std::make_unique<RecordedChannel>();
    RecordedChannel *c = channel.get();
    return {c, std::make_unique<Driver>(model, std::make_unique<Port>(std::move(channel)), code)};
}

} // namespace

class TstPcscPorts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Readers of the CCID class select the card type (SLE4432/4442) and
    // accept it; a reader that chooses the card type itself refuses the
    // command as unknown, and the card is read all the same.
    void sle4442Commands_data()
    {
        QTest::addColumn<QByteArray>("selectAnswer");
        QTest::newRow("CCID contact reader") << QByteArray("9000");
        QTest::newRow("reader without card-type selection") << QByteArray("6D00");
    }
    void sle4442Commands()
    {
        QFETCH(QByteArray, selectAnswer);
        auto [ch, driver] = rig<pcsc::PcscSle4442, sle4442::Sle4442Driver>(sle4442::Model::Usb,
                                                                          QByteArray::fromHex("A1B2C3"));
        const auto selectCardType = [ch = ch, &selectAnswer] { ch->expect("FFA400000106", selectAnswer.constData()); };
        QVERIFY(driver->open());
        // A read: the card type once for the connection, then READ BINARY of
        // the 10 bytes at 32, no code presented.
        selectCardType();
        ch->expect("FFB000200A", "38303031323300000000" "9000");
        QCOMPARE(driver->read().data, QStringLiteral("800123"));
        ch->expect("FFB000200A", "38303031323300000000" "9000");
        QCOMPARE(driver->read().data, QStringLiteral("800123"));
        // A write (on a connection of its own): VERIFY once, UPDATE BINARY, read back.
        selectCardType();
        ch->expect("FF20000003A1B2C3", "9000");
        ch->expect("FFD600200A31323334350000000000", "9000");
        ch->expect("FFB000200A", "31323334350000000000" "9000");
        QVERIFY(driver->write({QStringLiteral("12345"), QStringLiteral("12345"), 1, {}, {}, false}).ok);
        // The card refuses the code (63 Cx: tries left): nothing written.
        selectCardType();
        ch->expect("FF20000003A1B2C3", "63C2");
        QCOMPARE(driver->write({QStringLiteral("12345"), QStringLiteral("12345"), 1, {}, {}, false}).message,
                 QStringLiteral("核对密码错误"));
        // Taken away after the update: the read-back gets no answer.
        selectCardType();
        ch->expect("FF20000003A1B2C3", "9000");
        ch->expect("FFD600200A31323334350000000000", "9000");
        ch->expect("FFB000200A", "");
        QCOMPARE(driver->write({QStringLiteral("12345"), QStringLiteral("12345"), 1, {}, {}, false}).message,
                 QStringLiteral("写入卡号信息失败"));
        // A short or malformed answer is a failed read, never a number.
        selectCardType();
        ch->expect("FFB000200A", "3830" "9000");
        QCOMPARE(driver->read().message, QStringLiteral("读取卡号信息失败"));
        // A card taken away mid-read: the next card is selected anew.
        ch->expect("FFB000200A", "");
        QCOMPARE(driver->read().data, QString());
        selectCardType();
        ch->expect("FFB000200A", "38303031323300000000" "9000");
        QCOMPARE(driver->read().data, QStringLiteral("800123"));
        ch->link = pcsc::ApduChannel::Link::NoCard;
        QCOMPARE(driver->read().message, QStringLiteral("没有插入卡"));
        ch->reader = false;
        QVERIFY(driver->read().readerGone);
        QVERIFY(ch->script.isEmpty());
        QCOMPARE(ch->unexpected, QStringList());
    }

    void settings()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Oravel.ini"));
        dc::AppPaths::setConfigFile(path);
        // Without the section: the published transport codes, the first reader.
        CardDeviceSettings s = CardDeviceSettings::load();
        QCOMPARE(s.m1KeyA, QByteArray::fromHex("FFFFFFFFFFFF"));
        QCOMPARE(s.sle4442Code, QByteArray::fromHex("FFFFFF"));
        QCOMPARE(s.pcscReader, QString());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Card Devices]\r\nPcscReader=ACS\r\nM1KeyA=A0A1A2A3A4A5\r\nSLE4442Code=12345G\r\n"
                "[Serial Ports]\r\nCOM3=/dev/ttyUSB0\r\n");
        f.close();
        s = CardDeviceSettings::load();
        QCOMPARE(s.pcscReader, QStringLiteral("ACS"));
        QCOMPARE(s.m1KeyA, QByteArray::fromHex("A0A1A2A3A4A5"));
        QCOMPARE(s.sle4442Code, QByteArray::fromHex("FFFFFF"));  // malformed: the default stays
        QCOMPARE(CardDeviceSettings::serialDevice(QStringLiteral("COM3")), QStringLiteral("/dev/ttyUSB0"));
    }

    void m1Commands()
    {
        auto [ch, driver] = rig<pcsc::PcscM1, m1::M1Driver>(m1::Model::UsbMW, QByteArray::fromHex("FFFFFFFFFFFF"));
        QVERIFY(driver->open());
        // GET DATA (UID bytes 00 5E D0 B2: serial 0xB2D05E00 = 3000000000), LOAD KEY,
        // GENERAL AUTHENTICATE block 1 with key A, READ BINARY block 1.
        ch->expect("FFCA000000", "005ED0B2" "9000");
        ch->expect("FF82000006FFFFFFFFFFFF", "9000");
        ch->expect("FF860000050100016000", "9000");
        ch->expect("FFB0000110", "3830303132333031313035000000000000"
                                 "9000");
        CardRead r = driver->read();
        QCOMPARE(r.data, QString());  // 17 bytes: malformed, no card read
        QCOMPARE(r.uid, QString());
        ch->script.clear();
        ch->expect("FFCA000000", "005ED0B2" "9000");
        ch->expect("FF82000006FFFFFFFFFFFF", "9000");
        ch->expect("FF860000050100016000", "9000");
        ch->expect("FFB0000110", "38303031323330313130350000000000" "9000");
        r = driver->read();
        QCOMPARE(r.data, QStringLiteral("80012301105"));
        QCOMPARE(r.uid, QStringLiteral("-1294967296"));

        // Key refused by the card: the key's message, nothing updated.
        ch->expect("FFCA000000", "005ED0B2" "9000");
        ch->expect("FF82000006FFFFFFFFFFFF", "9000");
        ch->expect("FF860000050100016000", "6300");
        CardWriteResult w = driver->write({QStringLiteral("800123"), QStringLiteral("800123"), 1, {}, {}, false});
        QCOMPARE(w.message, QStringLiteral("下载卡密码失败"));
        // The reader refuses to load the key: the same.
        ch->expect("FFCA000000", "005ED0B2" "9000");
        ch->expect("FF82000006FFFFFFFFFFFF", "6300");
        w = driver->write({QStringLiteral("800123"), QStringLiteral("800123"), 1, {}, {}, false});
        QCOMPARE(w.message, QStringLiteral("下载卡密码失败"));
        // The card leaves while authenticating: not the key's fault.
        ch->expect("FFCA000000", "005ED0B2" "9000");
        ch->expect("FF82000006FFFFFFFFFFFF", "9000");
        ch->expect("FF860000050100016000", "");
        w = driver->write({QStringLiteral("800123"), QStringLiteral("800123"), 1, {}, {}, false});
        QCOMPARE(w.message, QStringLiteral("写卡失败或写入的数据有误"));
        // A write, read back.
        ch->expect("FFCA000000", "005ED0B2" "9000");
        ch->expect("FF82000006FFFFFFFFFFFF", "9000");
        ch->expect("FF860000050100016000", "9000");
        ch->expect("FFD600011038303031323300000000000000000000", "9000");
        ch->expect("FFB0000110", "38303031323300000000000000000000" "9000");
        w = driver->write({QStringLiteral("800123"), QStringLiteral("800123"), 1, {}, {}, false});
        QVERIFY(w.ok);
        QVERIFY(ch->script.isEmpty());
        QCOMPARE(ch->unexpected, QStringList());
        ch->link = pcsc::ApduChannel::Link::NoCard;
        QCOMPARE(driver->read().message, QStringLiteral("未找到IC卡"));
    }
};

QTEST_GUILESS_MAIN(TstPcscPorts)
#include "tst_pcscports.moc"
