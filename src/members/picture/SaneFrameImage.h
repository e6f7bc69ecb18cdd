#pragma once

#include <sane/sane.h>

#include <QByteArray>
#include <QImage>

namespace dc::picture {

// Assembles a scanned picture from the frames a scanner sends: one grey or
// RGB frame, or a red, a green and a blue frame. Rows are `bytes_per_line`
// long (padding included); samples are 1, 8 or 16 bits (16 in the host's
// byte order); a grey 1-bit sample of 1 is black.
class SaneFrameImage {
public:
    // False when the frame cannot be read (unknown format or depth, rows
    // shorter than their pixels, a size unlike the frames before).
    bool addFrame(const SANE_Parameters &p, const QByteArray &data);
    QImage image() const { return m_image; }

private:
    QImage m_image;
};

} // namespace dc::picture
