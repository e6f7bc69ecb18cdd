#pragma once

#include "members/drivers/m1/M1Port.h"
#include "members/drivers/pcsc/ApduChannel.h"

#include <memory>

namespace dc::drivers::pcsc {

// An M1 card on a contactless reader with the PC/SC storage-card commands:
// GET DATA for the UID, LOAD KEY into the reader's volatile slot 0, GENERAL
// AUTHENTICATE with key A, READ/UPDATE BINARY of a block.
class PcscM1 : public m1::M1Port {
public:
    explicit PcscM1(std::unique_ptr<ApduChannel> channel);

    int open() override;
    void close() override;
    int loadKey(const QByteArray &keyA) override;
    int request(quint32 &serial) override;
    int authenticate(int block) override;
    bool loadsKeyWhenAuthenticating() const override { return true; }
    int readBlock(int block, QByteArray &data) override;
    int writeBlock(int block, const QByteArray &data) override;
    void beep() override {}

private:
    int failure(const std::optional<QByteArray> &answer, int cardCode);

    std::unique_ptr<ApduChannel> m_channel;
    QByteArray m_key;
};

} // namespace dc::drivers::pcsc
