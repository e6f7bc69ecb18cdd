#pragma once

#include <QByteArray>

#include <optional>

namespace dc::drivers::pcsc {

// A connection to the card in one smart-card reader.
class ApduChannel {
public:
    enum class Link { Connected, NoCard, NoReader };

    virtual ~ApduChannel() = default;
    // The reader is there (with or without a card).
    virtual bool readerPresent() = 0;
    // Connects to the card in the reader; kept until disconnect().
    virtual Link connect() = 0;
    virtual void disconnect() = 0;
    // One command; the answer with its two status bytes, or nothing when the
    // card or the reader went away.
    virtual std::optional<QByteArray> transmit(const QByteArray &command) = 0;
};

// The status word "done" (90 00) ends the answer.
bool succeeded(const std::optional<QByteArray> &answer);
// The answer's data without its status word.
QByteArray answerData(const QByteArray &answer);

} // namespace dc::drivers::pcsc
