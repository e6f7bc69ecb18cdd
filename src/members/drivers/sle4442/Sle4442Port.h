#pragma once

#include <QByteArray>

#include <optional>

namespace dc::drivers::sle4442 {

enum class CardState {
    Inserted,    // a memory card answers
    NoCard,
    BadlyPlaced, // something is in the slot that does not answer as the card
    ReaderGone,  // the reader does not answer (unplugged, switched off)
};

// A reader of SLE4442 contact memory cards: the card's main memory and its
// programmable security code.
class Sle4442Port {
public:
    virtual ~Sle4442Port() = default;

    // Connects to the reader; false when it does not answer.
    virtual bool open() = 0;
    virtual void close() = 0;
    virtual CardState state() = 0;
    // Presents the 3-byte security code. Every refusal costs the card one of
    // its three tries for good; a card without tries left refuses always.
    virtual bool verify(const QByteArray &code) = 0;
    virtual std::optional<QByteArray> read(int address, int length) = 0;
    // Takes effect only after the code was accepted.
    virtual bool update(int address, const QByteArray &data) = 0;
    virtual void beep() = 0;
};

} // namespace dc::drivers::sle4442
