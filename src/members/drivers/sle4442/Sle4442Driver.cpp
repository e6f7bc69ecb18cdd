/*
 * Reads and writes card numbers on SLE4442 cards through an Sle4442Port, for both reader models.
 * read() reopens a lost reader, checks the card state and reads the 10 data bytes. writeCode()
 * checks the card, presents the security code, updates the data and reads it back to confirm.
 * write() checks the number, opens the port, calls writeCode() and closes the port. Outcomes
 * become a Code and then a message. On reads the serial model shows only the missing-reader
 * message, while the USB model shows one message per code and beeps on success. m_open carries the
 * port's state from one read to the next.
 */
#include "members/drivers/sle4442/Sle4442Driver.h"

#include "members/drivers/CardMemoryText.h"

namespace dc::drivers::sle4442 {

namespace {

// Codes of one card operation, shared by both readers' messages.
enum Code { Ok = 0, ReaderError = 1, NoCard = 2, BadlyPlaced = 3, CodeRefused = 4, NotTransferred = 5 };

// ReaderGone becomes ReaderError; this function never gives CodeRefused or NotTransferred.
int stateCode(CardState s)
{
    switch (s) {
    case CardState::Inserted:
        return Ok;
    case CardState::NoCard:
        return NoCard;
    case CardState::BadlyPlaced:
        return BadlyPlaced;
    case CardState::ReaderGone:
        break;
    }
    return ReaderError;
}

QString usbMessage(int code, bool writing)
{
    // Ok and any unknown code fall to the generic read or write failure.
    switch (code) {
    case ReaderError:
        return QStringLiteral("读写器存在错误");
    case NoCard:
        return QStringLiteral("没有插入卡");
    case BadlyPlaced:
        return QStringLiteral("卡未插好");
    case CodeRefused:
        return QStringLiteral("核对密码错误");
    case NotTransferred:
        return writing ? QStringLiteral("写入卡号信息失败") : QStringLiteral("读取卡号信息失败");
    default:
        return writing ? QStringLiteral("写卡失败") : QStringLiteral("读卡失败");
    }
}

const QString kSerialReaderMissing = QStringLiteral("没有检测到IC读卡器，请确认读卡器是否正确连接");

} // namespace

Sle4442Driver::Sle4442Driver(Model model, std::unique_ptr<Sle4442Port> port, QByteArray securityCode)
    : m_model(model), m_port(std::move(port)), m_code(std::move(securityCode))
{
}

bool Sle4442Driver::open()
{
    // Closing first makes open() usable as a reopen.
    m_port->close();
    m_open = m_port->open();
    return m_open;
}

CardRead Sle4442Driver::read()
{
    // A reader that went away is opened again once it is back.
    if (!m_open && !open())
        return {{}, {}, m_model == Model::Usb ? usbMessage(ReaderError, false) : kSerialReaderMissing, true};
    const CardState s = m_port->state();
    if (s == CardState::ReaderGone) {
        // The port is marked closed, so the next read tries to open it again.
        m_port->close();
        m_open = false;
        return {{}, {}, m_model == Model::Usb ? usbMessage(ReaderError, false) : kSerialReaderMissing, true};
    }
    int code = stateCode(s);
    QString data;
    if (code == Ok) {
        const auto bytes = m_port->read(kAddress, kLength);
        if (bytes)
            data = cardMemoryText(*bytes);
        // An empty card starts with a zero byte; anything else unreadable failed.
        if (!bytes || (data.isEmpty() && !bytes->startsWith('\0')))
            code = NotTransferred;
        else if (m_model == Model::Usb)
            m_port->beep();
    }
    if (code == Ok)
        return {data, {}, {}};
    // For the serial model a card error gives no message.
    return {{}, {}, m_model == Model::Usb ? usbMessage(code, false) : QString()};
}

int Sle4442Driver::writeCode(const QString &number)
{
    // A number that cannot be converted is found out only after the code was presented.
    const auto bytes = cardMemoryBytes(number, kLength);
    const int state = stateCode(m_port->state());
    if (state != Ok)
        return state;
    // The code is presented on every write.
    if (!m_port->verify(m_code))
        return CodeRefused;
    if (!bytes || !m_port->update(kAddress, *bytes))
        return NotTransferred;
    // The card may have been taken away half-way: only data read back counts.
    const auto back = m_port->read(kAddress, kLength);
    // The whole 10-byte image, padding included, must match.
    if (!back || *back != *bytes)
        return NotTransferred;
    if (m_model == Model::Usb)
        m_port->beep();
    return Ok;
}

CardWriteResult Sle4442Driver::write(const CardWriteRequest &request)
{
    const QString number = request.data.trimmed();
    // The serial model checks length, then emptiness, and only then opens; the USB model opens
    // first, so a failed open is reported before any length check.
    if (m_model == Model::Serial) {
        // Refused before the reader is touched.
        if (number.size() > kLength)
            return {false, QStringLiteral("明华IC卡号不能超过10位"), {}};
        if (number.isEmpty())
            return {false, QStringLiteral("卡号不能为空"), {}};
        if (!open()) {
            close();
            return {false, kSerialReaderMissing, {}};
        }
        const int code = writeCode(number);
        // The port is closed whatever writeCode() returned.
        close();
        if (code != Ok)
            return {false, QStringLiteral("写卡失败,请重新写卡"), {}};
        return {true, {}, {}};
    }

    CardWriteResult result;
    if (!open())
        result.message = QStringLiteral("初始化设备失败");
    else if (number.isEmpty())
        result.message = QStringLiteral("卡号不能为空");
    else if (number.size() > kLength)
        result.message = QStringLiteral("IC卡号不能超过%1位").arg(kLength);
    else if (const int code = writeCode(number); code != Ok)
        result.message = usbMessage(code, true);
    else
        result.ok = true;
    // This also runs after a failed open.
    close();
    return result;
}

void Sle4442Driver::close()
{
    m_port->close();
    m_open = false;
}

} // namespace dc::drivers::sle4442
