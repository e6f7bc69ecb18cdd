#pragma once

#include "members/drivers/CardDriver.h"
#include "members/drivers/sle4442/Sle4442Port.h"

#include <memory>

namespace dc::drivers::sle4442 {

// The two readers of SLE4442 contact cards differ only in their messages
// and in where they check the number's length.
enum class Model {
    Serial,  // tool 0, reader on a serial port
    Usb,     // tool 17, reader on USB
};

// Card data lies in main memory from byte 32, 10 bytes, ended by a zero
// byte. Reads never present the security code: reading needs none, and a
// card personalised with another code would lose one of its three tries at
// every poll and lock for good. A write presents the code once and reads
// the data back.
class Sle4442Driver : public CardDriver {
public:
    Sle4442Driver(Model model, std::unique_ptr<Sle4442Port> port, QByteArray securityCode);

    bool open() override;
    CardRead read() override;
    CardWriteResult write(const CardWriteRequest &request) override;
    void close() override;

    static constexpr int kAddress = 32;
    static constexpr int kLength = 10;

private:
    int writeCode(const QString &number);

    Model m_model;
    std::unique_ptr<Sle4442Port> m_port;
    QByteArray m_code;
    bool m_open = false;
};

} // namespace dc::drivers::sle4442
