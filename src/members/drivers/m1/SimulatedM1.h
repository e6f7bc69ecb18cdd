#pragma once

#include "members/drivers/SimulatedCardField.h"
#include "members/drivers/m1/M1Port.h"

#include <memory>

namespace dc::drivers::m1 {

// An M1 reader over the simulated card field: the card's serial, its key A
// and block 1 holding its data. Calls: open, close, loadKey, request,
// authenticate, readBlock, writeBlock, beep; a scripted failure answers its
// code, an unplugged reader answers ReaderGone (OpenFailed to open).
class SimulatedM1 : public M1Port {
public:
    explicit SimulatedM1(std::shared_ptr<SimulatedCardField> field);

    int open() override;
    void close() override;
    int loadKey(const QByteArray &keyA) override;
    int request(quint32 &serial) override;
    int authenticate(int block) override;
    int readBlock(int block, QByteArray &data) override;
    int writeBlock(int block, const QByteArray &data) override;
    void beep() override;

private:
    int enter(const QString &call, int unpluggedCode = code::ReaderGone);

    std::shared_ptr<SimulatedCardField> m_field;
    QByteArray m_key;
    bool m_selected = false;
    bool m_authenticated = false;
};

} // namespace dc::drivers::m1
