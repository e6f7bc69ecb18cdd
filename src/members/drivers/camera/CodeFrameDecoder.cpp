/*
 * Decodes images with ZXing, one at a time, on a thread of its own. offer() marks the decoder busy
 * and queues the decode to m_worker, which lives in m_thread. The result is queued back to this
 * object's thread, where decoded() clears busy and emits only non-empty texts that differ from the
 * last one.
 */
#include "members/drivers/camera/CodeFrameDecoder.h"

// Texts come as UTF-8.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

namespace dc::drivers::camera {

QString decodeCodeImage(const QImage &image)
{
    if (image.isNull())
        return {};
    // Converted to 8-bit grey so the image can be read as a luminance view; bytesPerLine covers
    // padded rows.
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                int(grey.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode | ZXing::BarcodeFormat::DataMatrix
                     | ZXing::BarcodeFormat::LinearCodes);
    // Try-harder makes ZXing search more thoroughly, at the cost of time.
    hints.setTryHarder(true);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    // An invalid result reads as empty, the same as no code.
    return result.isValid() ? QString::fromStdString(result.text()) : QString();
}

CodeFrameDecoder::CodeFrameDecoder(QObject *parent) : QObject(parent)
{
    // m_worker exists only to run the queued decode on m_thread.
    m_worker.moveToThread(&m_thread);
    m_thread.start();
}

CodeFrameDecoder::~CodeFrameDecoder()
{
    // Quit, then wait: destruction blocks until a running decode has finished.
    m_thread.quit();
    m_thread.wait();
}

bool CodeFrameDecoder::offer(const QImage &frame)
{
    // Frames offered while busy are dropped rather than queued.
    if (m_busy || frame.isNull())
        return false;
    m_busy = true;
    QMetaObject::invokeMethod(
        &m_worker,
        [this, frame] {
            const QString text = decodeCodeImage(frame);
            // Back on the decoder's own thread; dropped if it is gone.
            QMetaObject::invokeMethod(this, [this, text] { decoded(text); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    return true;
}

void CodeFrameDecoder::decoded(const QString &text)
{
    m_busy = false;
    // An empty result clears busy but keeps m_last: A, nothing, A emits A once, while A, B, A
    // emits three times.
    if (text.isEmpty() || text == m_last)
        return;
    m_last = text;
    Q_EMIT codeRead(text);
}

} // namespace dc::drivers::camera
