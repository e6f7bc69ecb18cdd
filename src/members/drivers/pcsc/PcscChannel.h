#pragma once

#include "members/drivers/pcsc/ApduChannel.h"

#include <QString>

#include <memory>

namespace dc::drivers::pcsc {

// A reader of the PC/SC service (pcscd): the first whose name contains
// `readerName`, or the first of all when it is empty.
class PcscChannel : public ApduChannel {
public:
    explicit PcscChannel(QString readerName);
    ~PcscChannel() override;

    bool readerPresent() override;
    Link connect() override;
    void disconnect() override;
    std::optional<QByteArray> transmit(const QByteArray &command) override;

private:
    struct State;
    QString findReader();
    void release();

    QString m_readerName;
    std::unique_ptr<State> m_state;
};

} // namespace dc::drivers::pcsc
