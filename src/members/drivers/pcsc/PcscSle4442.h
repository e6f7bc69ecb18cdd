#pragma once

#include "members/drivers/pcsc/ApduChannel.h"
#include "members/drivers/sle4442/Sle4442Port.h"

#include <memory>

namespace dc::drivers::pcsc {

// An SLE4442 card in a contact reader whose PC/SC driver offers the
// storage-card commands: READ BINARY and UPDATE BINARY of main memory, and
// VERIFY of the security code.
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
    std::unique_ptr<ApduChannel> m_channel;
};

} // namespace dc::drivers::pcsc
