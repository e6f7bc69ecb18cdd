#pragma once

#include <QByteArray>

namespace dc::drivers::m1 {

// Answers of an M1 reader: 0 is success; failures carry the reader's code.
namespace code {
inline constexpr int Ok = 0;
inline constexpr int NoCard = 1;
inline constexpr int KeyRefused = 10;
inline constexpr int WriteFailed = 15;
inline constexpr int ReadFailed = 18;
inline constexpr int ReaderGone = -16;   // the reader stopped answering
inline constexpr int OpenFailed = -32;
} // namespace code

// A reader of contactless MIFARE Classic 1K cards, as the PC/SC storage-card
// commands see one: the card's serial, a loaded key, authentication of a
// block with key A, and 16-byte blocks.
class M1Port {
public:
    virtual ~M1Port() = default;

    virtual int open() = 0;
    // Halts the card and releases the reader.
    virtual void close() = 0;
    virtual int loadKey(const QByteArray &keyA) = 0;
    // Selects the card in the field; its 32-bit serial as the card reports
    // its first four UID bytes, least significant first.
    virtual int request(quint32 &serial) = 0;
    virtual int authenticate(int block) = 0;
    // True for a reader that takes the key only when it authenticates: its
    // refusal there is the key's.
    virtual bool loadsKeyWhenAuthenticating() const { return false; }
    virtual int readBlock(int block, QByteArray &data) = 0;
    virtual int writeBlock(int block, const QByteArray &data) = 0;
    virtual void beep() = 0;
};

} // namespace dc::drivers::m1
