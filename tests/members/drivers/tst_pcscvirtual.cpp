/*
 * Runs the SLE4442 driver through a real pcscd and PC/SC client library, with this process acting
 * as the card behind the virtual reader. VirtualMemoryCard dials the reader's loopback port,
 * serves its length-framed messages on a thread of its own and logs each APDU; the test then
 * compares that log with the commands it expects. The service must be up before the card connects,
 * and the card must be connected before the driver opens the reader, which is the order
 * initTestCase keeps.
 */
#include "members/drivers/pcsc/PcscChannel.h"
#include "members/drivers/pcsc/PcscSle4442.h"
#include "members/drivers/sle4442/Sle4442Driver.h"

#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

using namespace dc::drivers;

namespace {

// The PC/SC service with the virtual reader driver (Debian's
// vsmartcard-vpcd): the reader "Virtual PCD" waits on a local port for a
// card, which is this test.
const QString kVirtualReader = QStringLiteral("Virtual PCD");
const QString kVirtualDriver = QStringLiteral("/usr/lib/pcsc/drivers/serial/libifdvpcd.so");
const QString kService = QStringLiteral("/usr/sbin/pcscd");
const QString kServiceSocket = QStringLiteral("/run/pcscd/pcscd.comm");
// start() dials this loopback port; if nothing listens there it gives up after its retries.
constexpr quint16 kVirtualReaderPort = 0x8C7B;

// An SLE4442 card in a contact reader, as one virtual card: the reader's
// SELECT CARD TYPE (answered as `selectAnswer` says) and the card's
// storage commands over 256 bytes of main memory behind the code FFFFFF.
// Every command that arrives is logged.
class VirtualMemoryCard {
public:
    // Set by the test thread between rows and read by the serving thread, hence atomic; false
    // answers the select with 6D00.
    std::atomic<bool> selectKnown{true};

    ~VirtualMemoryCard() { stop(); }

    // Retries 100 times, 100 ms apart (about 10 s), since the reader may not listen yet just after
    // pcscd starts; the serving thread starts only once connected, so serve() always has a socket.
    bool start()
    {
        for (int attempt = 0; attempt < 100 && m_socket < 0; ++attempt) {
            const int s = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(kVirtualReaderPort);
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (::connect(s, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0)
                m_socket = s;
            else {
                ::close(s);
                QThread::msleep(100);
            }
        }
        if (m_socket < 0)
            return false;
        m_thread = std::thread([this] { serve(); });
        return true;
    }

    // shutdown() makes the recv() blocked in serve() return 0, so join() cannot hang; closing only
    // after the join keeps the thread off a closed descriptor. A second call, as from the
    // destructor, does nothing.
    void stop()
    {
        if (m_socket >= 0)
            ::shutdown(m_socket, SHUT_RDWR);
        if (m_thread.joinable())
            m_thread.join();
        if (m_socket >= 0)
            ::close(m_socket);
        m_socket = -1;
    }

    // Hands back the log and empties it under the mutex shared with the serving thread.
    QStringList takeCommands()
    {
        QMutexLocker lock(&m_mutex);
        return std::exchange(m_commands, {});
    }

private:
    // A two-byte big-endian length, then the payload; false once the peer closes or stop() shuts
    // the socket, which ends serve().
    bool receive(QByteArray &message)
    {
        unsigned char length[2];
        if (!readAll(length, 2))
            return false;
        message.resize(length[0] << 8 | length[1]);
        return readAll(reinterpret_cast<unsigned char *>(message.data()), message.size());
    }
    bool readAll(unsigned char *to, qsizetype size)
    {
        for (qsizetype got = 0; got < size;) {
            const ssize_t n = ::recv(m_socket, to + got, size_t(size - got), 0);
            if (n <= 0)
                return false;
            got += n;
        }
        return true;
    }
    // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE in the test process.
    void send(const QByteArray &message)
    {
        QByteArray framed;
        framed.append(char(message.size() >> 8)).append(char(message.size() & 0xFF)).append(message);
        ::send(m_socket, framed.constData(), size_t(framed.size()), MSG_NOSIGNAL);
    }

    void serve()
    {
        QByteArray message;
        while (receive(message)) {
            // Control bytes are not logged, so the log holds APDUs only.
            if (message.size() == 1) {
                // Power off, power on, reset: nothing to answer; 4 asks for the ATR (T=0).
                if (message.at(0) == 4)
                    send(QByteArray::fromHex("3B021450"));
                continue;
            }
            {
                QMutexLocker lock(&m_mutex);
                m_commands << QString::fromLatin1(message.toHex().toUpper());
            }
            send(answer(message));
        }
    }

    // P1 P2 give the address and P3 the length: FF B0 00 20 0A reads 10 bytes at 32.
    QByteArray answer(const QByteArray &c)
    {
        const QByteArray ok = QByteArray::fromHex("9000");
        if (c.size() < 5 || quint8(c[0]) != 0xFF)
            return QByteArray::fromHex("6E00");
        const int address = quint8(c[2]) << 8 | quint8(c[3]);
        const int length = quint8(c[4]);
        switch (quint8(c[1])) {
        case 0xA4:
            return selectKnown ? ok : QByteArray::fromHex("6D00");
        case 0x20:
            m_codeAccepted = c.mid(5) == QByteArray::fromHex("FFFFFF");
            return m_codeAccepted ? ok : QByteArray::fromHex("63C2");
        case 0xB0:
            return m_memory.mid(address, length) + ok;
        case 0xD6:
            // A write needs an earlier VERIFY with FFFFFF; a failed VERIFY clears that again.
            if (!m_codeAccepted)
                return QByteArray::fromHex("6982");
            m_memory.replace(address, length, c.mid(5, length));
            return ok;
        default:
            return QByteArray::fromHex("6D00");
        }
    }

    int m_socket = -1;
    std::thread m_thread;
    QMutex m_mutex;
    QStringList m_commands;
    // Zeroed, so 800123 written into 10 bytes reads back padded with 00.
    QByteArray m_memory = QByteArray(256, '\0');
    bool m_codeAccepted = false;
};

} // namespace

// The SLE4442 path through the real PC/SC service and client library, over
// the virtual reader: the card type is selected before the card's first
// command on every new connection, whether or not the reader knows it.
class TstPcscVirtual : public QObject {
    Q_OBJECT
    QProcess m_service;
    VirtualMemoryCard m_card;

private Q_SLOTS:
    // Uses a pcscd already running when its socket exists; otherwise starts one and waits up to 10
    // s for the socket.
    void initTestCase()
    {
        if (!QFileInfo::exists(kVirtualDriver) || !QFileInfo::exists(kService))
            QSKIP("pcscd with the virtual reader driver (vsmartcard-vpcd) is not installed");
        if (!QFileInfo::exists(kServiceSocket)) {
            m_service.start(kService, {QStringLiteral("--foreground")});
            QVERIFY2(m_service.waitForStarted(), "pcscd did not start");
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(kServiceSocket), 10000);
        }
        QVERIFY2(m_card.start(), "the virtual reader did not take the card");
    }

    void cleanupTestCase()
    {
        m_card.stop();
        // Only a service this test started is stopped.
        if (m_service.state() != QProcess::NotRunning) {
            m_service.terminate();
            m_service.waitForFinished(5000);
        }
    }

    void selectsTheCardTypeFirst_data()
    {
        QTest::addColumn<bool>("selectKnown");
        QTest::newRow("CCID contact reader") << true;
        QTest::newRow("reader that chooses the card type itself") << false;
    }
    void selectsTheCardTypeFirst()
    {
        QFETCH(bool, selectKnown);
        m_card.selectKnown = selectKnown;
        sle4442::Sle4442Driver driver(
            sle4442::Model::Usb,
            std::make_unique<pcsc::PcscSle4442>(std::make_unique<pcsc::PcscChannel>(kVirtualReader)),
            QByteArray::fromHex("FFFFFF"));
        // The service sees the card a moment after it is put in.
        pcsc::PcscChannel probe(kVirtualReader);
        QTRY_VERIFY_WITH_TIMEOUT(probe.connect() == pcsc::ApduChannel::Link::Connected, 10000);
        probe.disconnect();
        QVERIFY(driver.open());
        // Empties the log so the comparison starts with the write's commands.
        m_card.takeCommands();

        const CardWriteResult w = driver.write({QStringLiteral("800123"), QStringLiteral("800123"), 1, {}, {}, false});
        QVERIFY2(w.ok, qPrintable(w.message));
        QVERIFY(driver.open());
        QCOMPARE(driver.read().data, QStringLiteral("800123"));
        QCOMPARE(driver.read().data, QStringLiteral("800123"));
        driver.close();
        const QString select = QStringLiteral("FFA400000106");
        const QString read = QStringLiteral("FFB000200A");
        // One select per connection, not per read: the write's own connection, then the one opened
        // again for two reads, the same in both rows.
        QCOMPARE(m_card.takeCommands(),
                 (QStringList{select, QStringLiteral("FF20000003FFFFFF"),
                              QStringLiteral("FFD600200A38303031323300000000"), read, select, read, read}));
    }
};

QTEST_GUILESS_MAIN(TstPcscVirtual)
#include "tst_pcscvirtual.moc"
