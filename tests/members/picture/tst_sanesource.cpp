/*
 * Tests the SANE scanner path. SaneFrameImage turns raw SANE frames into QImages, and
 * SanePictureSource lists and scans devices through the SANE library and its test backend.
 * initTestCase points SANE at a temporary configuration that loads only the test backend. Each
 * scan test then rewrites test.conf to choose the picture, depth and speed before creating a
 * source. Frame tests build parameters with frame and feed byte arrays directly, so they make no
 * library call.
 */
#include "members/picture/SaneFrameImage.h"
#include "members/picture/SanePictureSource.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <set>

using namespace dc::picture;

namespace {

// Every frame is marked as the last one; fields not given stay zero.
SANE_Parameters frame(SANE_Frame format, int depth, int pixels, int bytesPerLine, int lines)
{
    SANE_Parameters p{};
    p.format = format;
    p.last_frame = SANE_TRUE;
    p.depth = depth;
    p.pixels_per_line = pixels;
    p.bytes_per_line = bytesPerLine;
    p.lines = lines;
    return p;
}

// Samples are appended in the machine's byte order, as SANE delivers 16-bit samples.
QByteArray sixteenBit(std::initializer_list<quint16> samples)
{
    QByteArray out;
    for (quint16 s : samples)
        out.append(reinterpret_cast<const char *>(&s), 2);
    return out;
}

// The distinct colours of a picture, so the tests can tell a solid picture from a pattern.
std::set<QRgb> colours(const QImage &image)
{
    std::set<QRgb> found;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            found.insert(image.pixel(x, y));
    return found;
}

} // namespace

class TstSaneSource : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // SANE reads where its configuration is once per process.
    void initTestCase()
    {
        QVERIFY(config.isValid());
        QFile dll(config.filePath(QStringLiteral("dll.conf")));
        QVERIFY(dll.open(QIODevice::WriteOnly));
        // Only the test backend is loaded.
        dll.write("test\n");
        dll.close();
        // Must be set before any SANE call in this process.
        qputenv("SANE_CONFIG_DIR", config.path().toLocal8Bit());
    }

    // Rows as long as the scanner says, samples as deep as it says.
    void framesBecomePictures_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("depth");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<int>("bytesPerLine");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QList<QRgb>>("firstRow");
        const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255);
        // Three pixels in four-byte rows: the fourth byte of each row is padding and never read.
        // 0x00, 0x80 and 0xff become black, grey 128 and white.
        QTest::newRow("grey 8, padded rows") << int(SANE_FRAME_GRAY) << 8 << 3 << 4
                                             << QByteArray("\x00\x80\xff\x77\x10\x20\x30\x77", 8)
                                             << QList<QRgb>{black, qRgb(128, 128, 128), white};
        // Ten one-bit pixels in two bytes per row, highest bit first: 0xa0 sets pixels 0 and 2,
        // 0x40 sets pixel 9, and set bits are black.
        QTest::newRow("grey 1, a set bit is black") << int(SANE_FRAME_GRAY) << 1 << 10 << 2
                                                    << QByteArray("\xa0\x40\x00\x00", 4)
                                                    << QList<QRgb>{black, white, black, white, white, white,
                                                                   white, white, white, black};
        // Two pixels of three 16-bit samples make 12 bytes. Each sample keeps its high byte, so
        // 0x8000 gives 128 and 0x0100 gives 1.
        QTest::newRow("rgb 16") << int(SANE_FRAME_RGB) << 16 << 2 << 12
                                << sixteenBit({0xffff, 0x0000, 0x8000, 0x0100, 0x0200, 0x0300, 0, 0, 0, 0, 0, 0})
                                << QList<QRgb>{qRgb(255, 0, 128), qRgb(1, 2, 3)};
    }
    void framesBecomePictures()
    {
        QFETCH(int, format);
        QFETCH(int, depth);
        QFETCH(int, pixels);
        QFETCH(int, bytesPerLine);
        QFETCH(QByteArray, data);
        QFETCH(QList<QRgb>, firstRow);
        SaneFrameImage image;
        // Every row has two lines, and the width follows pixels per line, not bytes per line.
        QVERIFY(image.addFrame(frame(SANE_Frame(format), depth, pixels, bytesPerLine, 2), data));
        QCOMPARE(image.image().size(), QSize(pixels, 2));
        for (int x = 0; x < firstRow.size(); ++x)
            QCOMPARE(image.image().pixel(x, 0), firstRow[x]);
    }

    void unreadableFramesRefused()
    {
        SaneFrameImage image;
        // 5 pixels need 5 bytes, more than the 4 per line.
        QVERIFY(!image.addFrame(frame(SANE_FRAME_GRAY, 8, 5, 4, 1), QByteArray(4, 0)));     // row too short
        QVERIFY(!image.addFrame(frame(SANE_FRAME_GRAY, 4, 2, 1, 1), QByteArray(1, 0)));     // depth
        QVERIFY(!image.addFrame(frame(SANE_FRAME_GRAY, 8, 2, 2, 3), QByteArray(4, 0)));     // data missing
        // Red, green and blue may arrive as separate frames of one picture.
        QVERIFY(image.addFrame(frame(SANE_FRAME_RED, 8, 2, 2, 1), QByteArray("\x10\x20", 2)));
        // A frame of another size is refused, but it does not undo the red frame before it.
        QVERIFY(!image.addFrame(frame(SANE_FRAME_GREEN, 8, 3, 3, 1), QByteArray(3, 0)));    // other size
        QVERIFY(image.addFrame(frame(SANE_FRAME_BLUE, 8, 2, 2, 1), QByteArray("\x30\x40", 2)));
        // Pixel 1 takes red 0x20 and blue 0x40; the missing green stays 0.
        QCOMPARE(image.image().pixel(1, 0), qRgb(0x20, 0, 0x40));
    }

    // A scan through the SANE library and its test backend, configured as a
    // workstation would be.
    void scanThroughSane_data()
    {
        QTest::addColumn<QString>("options");
        QTest::addColumn<int>("leastColours");
        QTest::addColumn<QRgb>("oneColour");
        // A solid picture must come back as exactly its one colour; a colour pattern must give at
        // least 8.
        QTest::newRow("grey 8, solid black") << QStringLiteral("mode Gray\ndepth 8\ntest-picture \"Solid black\"\n")
                                             << 1 << qRgb(0, 0, 0);
        QTest::newRow("lineart, solid white") << QStringLiteral("mode Gray\ndepth 1\ntest-picture \"Solid white\"\n")
                                              << 1 << qRgb(255, 255, 255);
        QTest::newRow("colour 16") << QStringLiteral("mode Color\ndepth 16\ntest-picture \"Color pattern\"\n") << 8
                                   << QRgb(0);
        QTest::newRow("colour, three frames")
            << QStringLiteral("mode Color\ndepth 8\nthree-pass true\ntest-picture \"Color pattern\"\n") << 8 << QRgb(0);
    }
    void scanThroughSane()
    {
        QFETCH(QString, options);
        QFETCH(int, leastColours);
        QFETCH(QRgb, oneColour);
        QFile conf(config.filePath(QStringLiteral("test.conf")));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        // Resolution 25 keeps the scan small; the row's options follow.
        conf.write(("number_of_devices 1\nresolution 25\n" + options).toUtf8());
        conf.close();

        SanePictureSource source;
        const QList<PictureDevice> devices = source.devices();
        QCOMPARE(devices.size(), 1);
        // The test backend's first device.
        QCOMPARE(devices.first().id, QStringLiteral("test:0"));
        QSignalSpy arrived(&source, &PictureSource::pictureArrived);
        QSignalSpy failed(&source, &PictureSource::failed);
        source.acquire(QString());
        // The wait ends on arrival or after 20 seconds; a failure already reported lets the next
        // check print its message.
        QVERIFY(arrived.wait(20000) || !failed.isEmpty());
        QVERIFY2(failed.isEmpty(), failed.isEmpty() ? "" : qPrintable(failed.first().first().toString()));
        const QImage picture = arrived.first().first().value<QImage>();
        QVERIFY(picture.width() > 10 && picture.height() > 10);
        const std::set<QRgb> found = colours(picture);
        if (leastColours == 1) {
            QCOMPARE(found, std::set<QRgb>{oneColour});
        } else {
            QVERIFY2(int(found.size()) >= leastColours, qPrintable(QString::number(found.size())));
        }
    }

    // A scan cancelled halfway sends nothing, and the source lets go at once.
    void cancelledScan()
    {
        QFile conf(config.filePath(QStringLiteral("test.conf")));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        // A large picture handed over 64 bytes at a time: a minute's reading.
        conf.write("number_of_devices 1\nresolution 1200\nmode Gray\ndepth 8\nread-limit true\n"
                   "read-limit-size 64\nread-delay true\nread-delay-duration 200000\n");
        conf.close();
        QElapsedTimer clock;
        {
            SanePictureSource source;
            QSignalSpy arrived(&source, &PictureSource::pictureArrived);
            QSignalSpy failed(&source, &PictureSource::failed);
            source.acquire(QString());
            QTest::qWait(300);
            // Time runs from the cancel to the end of the block, where the source is destroyed. A
            // source that kept reading to the end would exceed 3 seconds.
            clock.start();
            source.cancel();
            QTest::qWait(500);
            // Nothing is sent after a cancel, neither a picture nor a failure.
            QVERIFY(arrived.isEmpty() && failed.isEmpty());
        }
        QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    }

    void unknownScanner()
    {
        SanePictureSource source;
        // test.conf is still the one cancelledScan wrote, since that test runs earlier and
        // declares one device.
        QCOMPARE(source.devices().size(), 1);
        QSignalSpy failed(&source, &PictureSource::failed);
        // There is no such device. The failure comes later, hence the wait, and it starts with the
        // open-failure text.
        source.acquire(QStringLiteral("test:9"));
        QVERIFY(failed.wait(10000));
        QVERIFY(failed.first().first().toString().startsWith(QStringLiteral("扫描仪打开失败：")));
    }

private:
    // Lives through the whole run, since SANE reads its configuration once per process.
    QTemporaryDir config;
};

QTEST_MAIN(TstSaneSource)
#include "tst_sanesource.moc"
