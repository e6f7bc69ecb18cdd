#pragma once

#include "members/drivers/pcsc/ApduChannel.h"
#include "members/drivers/sle4442/Sle4442Port.h"

#include <memory>

namespace dc::drivers::pcsc {

// An SLE4442 card in a contact reader whose PC/SC driver offers the
// storage-card commands: READ BINARY and UPDATE BINARY of main memory, and
// VERIFY of the security code. The contact readers of the CCID class talk
// to a memory card only once it is selected as one: each new connection
// first selects the SLE4432/4442 card type; a reader that does not know the
// command finds the card type itself and goes on.
class PcscSle4442 : public sle4442::Sle4442Port {
public:
    explicit PcscSle4442(std::unique_ptr<ApduChannel> channel);

    bool open() override;
    void close() override;
    sle4442::CardState state() override;
    bool verify(const QByteArray &code) override;
    std::optional<QByteArray> read(int address, int length) override;
    bool update(int address, const QByteArray &data) override;
    void beep() override {}

private:
    // The answer; the connection is gone (and the card type must be
    // selected again) when nothing came back.
    std::optional<QByteArray> transmit(const QByteArray &command);

    std::unique_ptr<ApduChannel> m_channel;
    bool m_cardTypeSelected = false;
};

} // namespace dc::drivers::pcsc
