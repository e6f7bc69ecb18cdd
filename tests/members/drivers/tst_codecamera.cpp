// Checks that decodeCodeImage reads QR, Data Matrix and Code 128 images and gives an empty string
// for blank or null images. Also checks that CodeCamera, fed frames by SimulatedFrames over a
// SimulatedCardField, emits codeRead once for each new code. Test images come from
// platform::qrImage or from ZXing's own writer.
#define ZX_USE_UTF8 1
#include "members/drivers/camera/CodeCamera.h"
#include "members/drivers/camera/SimulatedFrames.h"
#include "platform/QrImage.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <QSignalSpy>
#include <QtTest>

using namespace dc::drivers;
using namespace dc::drivers::camera;

namespace {

// A code drawn by the library's own writer, with a white margin.
QImage written(ZXing::BarcodeFormat format, const std::string &text, int width, int height)
{
    // The matrix is encoded at the requested size with a 10-module margin. Each set bit becomes a
    // black pixel and each clear bit a white one.
    const ZXing::BitMatrix bits = ZXing::MultiFormatWriter(format).setMargin(10).encode(text, width, height);
    QImage image(bits.width(), bits.height(), QImage::Format_Grayscale8);
    for (int y = 0; y < bits.height(); ++y)
        for (int x = 0; x < bits.width(); ++x)
            image.setPixel(x, y, bits.get(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return image;
}

QImage blank()
{
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

} // namespace

class TstCodeCamera : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void decodesEveryKind()
    {
        struct Case { QImage image; QString text; };
        const Case cases[] = {
            {dc::platform::qrImage(QStringLiteral("qbora|800123|20261212"), 4), QStringLiteral("qbora|800123|20261212")},
            {written(ZXing::BarcodeFormat::DataMatrix, "800123", 120, 120), QStringLiteral("800123")},
            {written(ZXing::BarcodeFormat::Code128, "ZK800001", 300, 80), QStringLiteral("ZK800001")},
            {blank(), QString()},
            {QImage(), QString()},
        };
        for (const Case &c : cases)
            QCOMPARE(decodeCodeImage(c.image), c.text);
    }

    void oneCodeHandedOnOnce()
    {
        auto field = std::make_shared<SimulatedCardField>();
        auto frames = std::make_unique<SimulatedFrames>(field);
        SimulatedFrames *source = frames.get();
        CodeCamera camera(std::move(frames));
        QSignalSpy codes(&camera, &CodeCamera::codeRead);
        // show returns false while the camera is not open, so the frame is refused.
        QVERIFY(!source->show(blank()));  // the camera is off
        QVERIFY(camera.open());
        const QImage qr = dc::platform::qrImage(QStringLiteral("800123"), 4);
        int shown = 0;
        for (int i = 0; i < 20; ++i) {
            // Frames come faster than they are decoded: those offered while
            // one is being decoded are dropped, never queued.
            shown += source->show(i % 5 == 4 ? blank() : qr) ? 1 : 0;
            QTest::qWait(5);
        }
        QTRY_COMPARE(codes.size(), 1);
        QCOMPARE(codes.first().first().toString(), QStringLiteral("800123"));
        // At least one of the twenty frames must have been accepted for decoding.
        QVERIFY(shown >= 1);
        // Another code is new; the first again is not.
        auto showWhenWanted = [source](const QImage &image) {
            // Offers the frame every 10 ms, up to 500 times, until the camera takes it.
            for (int i = 0; i < 500 && !source->show(image); ++i)
                QTest::qWait(10);
        };
        showWhenWanted(dc::platform::qrImage(QStringLiteral("800124"), 4));
        QTRY_COMPARE(codes.size(), 2);
        // After a different code, the first code counts as new again and makes a third emission.
        showWhenWanted(qr);
        QTRY_COMPARE(codes.size(), 3);
        camera.close();
        // A closed camera refuses frames, and once the field is unplugged it cannot be opened.
        QVERIFY(!source->show(qr));
        field->unplug();
        QVERIFY(!camera.open());
    }
};

QTEST_MAIN(TstCodeCamera)
#include "tst_codecamera.moc"
