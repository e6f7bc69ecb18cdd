/*
 * Tests CheckCustomerDisplay, which reads ShowPort and CashBox from the "POS Settings" section of
 * a loaded IniFile and tries to open the display's port. When that port fails, it searches COM1 to
 * COM4 for one that opens. It writes repaired values back without touching any other byte of the
 * file, and leaves the global ShowPort set. The "Serial Ports" section maps each COM name to a
 * pseudo terminal that opens or to a path that does not exist. The message hook records what would
 * have been shown. NumberedPorts::device, which turns a port number or name into a device path, is
 * checked last.
 */
#include "core/devices/CustomerDisplay.h"
#include "core/MessageBox.h"
#include "platform/IniFile.h"
#include "platform/NumberedPorts.h"

#include <QTemporaryDir>
#include <QtTest>

#include <pty.h>
#include <unistd.h>

using namespace dc;

namespace {

// A pseudo terminal: a serial device that opens.
struct Pty {
    // Both descriptors stay -1 and name stays empty if openpty fails; the test checks the name
    // before relying on it.
    int master = -1;
    int slave = -1;
    QString name;
    Pty()
    {
        char buf[128] = {};
        if (openpty(&master, &slave, buf, nullptr, nullptr) == 0)
            name = QString::fromLocal8Bit(buf);
    }
    // Closing both ends on destruction means each data row gets fresh terminals that last exactly
    // as long as the row.
    ~Pty()
    {
        if (slave >= 0)
            ::close(slave);
        if (master >= 0)
            ::close(master);
    }
};

} // namespace

class TstCustomerDisplay : public QObject {
    Q_OBJECT
private:
    QStringList m_messages;

private Q_SLOTS:
    void init()
    {
        m_messages.clear();
        // Records every message and answers mrOk, so nothing waits on a dialog; each test expects
        // this list to be empty or to hold one exact text.
        setMessageHook([this](const QString &text, int) {
            m_messages << text;
            return int(mrOk);
        });
    }

    void check_data()
    {
        QTest::addColumn<QString>("pos");       // the section "POS Settings" before the check
        QTest::addColumn<QString>("expected");  // and after it
        QTest::addColumn<int>("showPort");
        // COM1 opens (a pty), COM2 to COM5 are missing paths, COM6 opens but is never searched.
        const QString cashBoxCom = QStringLiteral("CashBoxCOM = COM0 \r\n");
        QTest::newRow("cash box missing: port not tested")
            << "ShowPort=2\r\n" + cashBoxCom << "ShowPort=2\r\n" + cashBoxCom + "CashBox=0\r\n" << 2;
        QTest::newRow("port 2 fails, 1 opens")
            << "ShowPort=2\r\nCashBox=1\r\n" + cashBoxCom << "ShowPort=1\r\nCashBox=1\r\n" + cashBoxCom << 1;
        QTest::newRow("no display") << "ShowPort=0\r\nCashBox=0\r\n" + cashBoxCom
                                    << "ShowPort=0\r\nCashBox=0\r\n" + cashBoxCom << 0;
        QTest::newRow("above 4 fails, only 1-4 searched")
            << "ShowPort=5\r\nCashBox=0\r\n" + cashBoxCom << "ShowPort=1\r\nCashBox=0\r\n" + cashBoxCom << 1;
        QTest::newRow("negative repaired") << "ShowPort=-3\r\nCashBox=-1\r\n" + cashBoxCom
                                           << "ShowPort=0\r\nCashBox=0\r\n" + cashBoxCom << 0;
        QTest::newRow("configured port opens") << "ShowPort=6\r\nCashBox=0\r\n" + cashBoxCom
                                               << "ShowPort=6\r\nCashBox=0\r\n" + cashBoxCom << 6;
    }

    void check()
    {
        QFETCH(QString, pos);
        QFETCH(QString, expected);
        QFETCH(int, showPort);

        Pty one;
        Pty six;
        QVERIFY(!one.name.isEmpty() && !six.name.isEmpty());
        QTemporaryDir dir;
        const QString missing = dir.filePath(QStringLiteral("no-such-port"));
        // The comment line, the other sections and the tail must survive unchanged, so the check
        // proves the rewrite is confined to its own keys.
        const QString head = QStringLiteral("; shared with the room billing\r\n[BILL_SH DB]\r\nUsr Name = sa\r\n\r\n");
        const QString ports = QStringLiteral("[Serial Ports]\r\nCOM1=%1\r\nCOM2=%2\r\nCOM3=%2\r\nCOM4=%2\r\nCOM5=%2\r\n"
                                             "COM6=%3\r\n")
                                  .arg(one.name, missing, six.name);
        const QString tail = QStringLiteral("\r\n[Other]\r\nkey=value\r\n");
        const QString path = dir.filePath(QStringLiteral("Oravel.ini"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write((head + ports + QStringLiteral("[POS Settings]\r\n") + pos + tail).toUtf8());
        f.close();

        platform::IniFile ini(path);
        QVERIFY(ini.load());
        CheckCustomerDisplay(ini);
        // Every other line of the shared file stays byte for byte.
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(f.readAll()), head + ports + QStringLiteral("[POS Settings]\r\n") + expected + tail);
        // ShowPort is the global the check leaves behind, separate from what it wrote to the file.
        QCOMPARE(ShowPort, showPort);
        QCOMPARE(m_messages, QStringList());
    }

    void nothingOpens()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Oravel.ini"));
        // All four searched ports point at the same missing path, so the whole search fails.
        const QByteArray text = QStringLiteral("[Serial Ports]\r\nCOM1=%1\r\nCOM2=%1\r\nCOM3=%1\r\nCOM4=%1\r\n"
                                               "[POS Settings]\r\nShowPort=3\r\nCashBox=1\r\n")
                                    .arg(dir.filePath(QStringLiteral("gone")))
                                    .toUtf8();
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        platform::IniFile ini(path);
        QVERIFY(ini.load());
        CheckCustomerDisplay(ini);
        QCOMPARE(ShowPort, 0);
        QCOMPARE(m_messages, QStringList{QStringLiteral("初始化客显屏端口失败，请设置其他端口！")});
        QVERIFY(f.open(QIODevice::ReadOnly));
        // On total failure ShowPort is 0 in memory, but the file still holds ShowPort=3 and
        // CashBox=1.
        QCOMPARE(f.readAll(), text);  // the file keeps the configured port
    }

    void numberedPorts()
    {
        platform::IniFile ini;
        ini.setText(QStringLiteral("[serial ports]\r\ncom3=/dev/ttyUSB0\r\n"));
        // A listed number is looked up as "comN" in the "serial ports" section, whatever the case
        // of section and key.
        QCOMPARE(platform::NumberedPorts::device(ini, 3), QStringLiteral("/dev/ttyUSB0"));
        // An unlisted number N falls back to /dev/ttyS(N-1): 1 gives ttyS0 and, below, COM4 gives
        // ttyS3.
        QCOMPARE(platform::NumberedPorts::device(ini, 1), QStringLiteral("/dev/ttyS0"));
        // Port 0 means no port and yields an empty path.
        QCOMPARE(platform::NumberedPorts::device(ini, 0), QString());
        QCOMPARE(platform::NumberedPorts::device(ini, QStringLiteral("COM4")), QStringLiteral("/dev/ttyS3"));
        // A COM name is trimmed and matched without regard to case before the lookup, while a
        // device path passes through as it is.
        QCOMPARE(platform::NumberedPorts::device(ini, QStringLiteral(" com3 ")), QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(platform::NumberedPorts::device(ini, QStringLiteral("/dev/ttyACM0")), QStringLiteral("/dev/ttyACM0"));
    }
};

QTEST_MAIN(TstCustomerDisplay)
#include "tst_customerdisplay.moc"
