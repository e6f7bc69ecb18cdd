#pragma once

#include "members/drivers/CardDriver.h"
#include "members/drivers/m1/M1Port.h"

#include <memory>

namespace dc::drivers::m1 {

// The M1 readers differ in their messages, in the form of the UID (signed
// or unsigned) and in small steps of their reads and writes.
enum class Model {
    SerialYJ,   // tools 3 and 19
    SerialMW,   // tool 4: keeps its reader open between open and close
    UsbMW,      // tool 16
    UsbGH,      // tool 18
};

// Card data lies in block 1 of sector 0, 16 bytes ended by a zero byte.
// Writes check the card against the number's binding (UIDs compared in
// their one canonical form, so a card bound on a signed reader is the same
// card on an unsigned one) and read the block back.
class M1Driver : public CardDriver {
public:
    M1Driver(Model model, std::unique_ptr<M1Port> port, QByteArray keyA);

    bool open() override;
    CardRead read() override;
    CardWriteResult write(const CardWriteRequest &request) override;
    void close() override;

    static constexpr int kBlock = 1;
    static constexpr int kLength = 16;

    // A serial in the reader's form.
    static QString uidText(quint32 serial, bool signedForm);

private:
    struct Outcome;
    Outcome readCard();
    Outcome writeCard(const QByteArray &data, const CardWriteRequest &request, QString &uid);
    QString text(const Outcome &o, bool writing, const QString &number) const;
    bool signedUid() const { return m_model == Model::SerialMW || m_model == Model::UsbMW; }
    // Whether the refusal `c` of a key load or an authentication is the
    // key's: always on tool 4, else where the reader loads the key then.
    bool keyRefusal(int c) const;

    Model m_model;
    std::unique_ptr<M1Port> m_port;
    QByteArray m_key;
    bool m_open = false;
};

} // namespace dc::drivers::m1
