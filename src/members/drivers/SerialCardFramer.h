#pragma once

#include <QByteArray>
#include <QList>

namespace dc::drivers {

// Cuts the byte stream of a serial card reader into whole frames, however
// the bytes were split across reads.
//   Track2: ";" number "?" (bytes outside a frame are noise and dropped);
//           a frame is handed on with its markers.
//   Line:   text ended by CR or LF; a reader that sends no line end hands
//           its text on with flush() once the line goes quiet.
class SerialCardFramer {
public:
    enum class Kind { Track2, Line };
    explicit SerialCardFramer(Kind kind) : m_kind(kind) {}

    QList<QByteArray> feed(const QByteArray &bytes);
    // The text still pending (Line only); empty for Track2.
    QByteArray flush();
    bool hasPending() const { return !m_buffer.isEmpty(); }

    // A reader sending nothing but noise never grows the buffer beyond this.
    static constexpr int kMaxFrame = 256;

private:
    Kind m_kind;
    QByteArray m_buffer;
};

} // namespace dc::drivers
