/*
 * Gives a FramePort a CodeFrameDecoder that exists only from open to close: frames go to the
 * decoder, and its codes come out of codeRead.
 */
#include "members/drivers/camera/CodeCamera.h"

namespace dc::drivers::camera {

CodeCamera::CodeCamera(std::unique_ptr<FramePort> port) : m_port(std::move(port))
{
    // The port asks for frames only while a decoder exists and is idle, so frames that would be
    // dropped are never converted.
    m_port->setWanted([this] { return m_decoder && !m_decoder->busy(); });
    connect(m_port.get(), &FramePort::frame, this, [this](const QImage &image) {
        if (m_decoder)
            m_decoder->offer(image);
    });
}

bool CodeCamera::open()
{
    // A new decoder on each open forgets the last text, so a code seen in an earlier session is
    // reported again.
    close();
    m_decoder = std::make_unique<CodeFrameDecoder>();
    connect(m_decoder.get(), &CodeFrameDecoder::codeRead, this, &CodeCamera::codeRead);
    if (m_port->start())
        return true;
    // Start failed: the decoder is gone, so the port wants no frames.
    m_decoder.reset();
    return false;
}

void CodeCamera::close()
{
    // Without an open decoder, close does not stop the port.
    if (!m_decoder)
        return;
    m_port->stop();
    m_decoder.reset();
}

} // namespace dc::drivers::camera
