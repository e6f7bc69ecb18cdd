/*
 * Reads and writes member card data in block 1 of M1 cards over four reader models, keeping in an
 * Outcome the step where an operation stopped and the reader's code there. readCard and writeCard
 * run the same chain: open, load the key, request the serial, authenticate, then read or write;
 * SerialYJ and UsbMW load the key before the request, the others after it. read and write turn the
 * Outcome into a CardRead or CardWriteResult, and text picks the operator message for the model.
 * SerialMW reuses its open port between reads through m_open; the others open for each operation.
 */
#include "members/drivers/m1/M1Driver.h"

#include "database/members/cards/Cards.h"
#include "members/drivers/CardMemoryText.h"

namespace dc::drivers::m1 {

// Where an operation stopped, numbered as the readers' own codes, and the
// reader's answer there.
struct M1Driver::Outcome {
    // Steps follow the order of the chain, so an Outcome tells how far an operation got; Done with
    // the default code is success.
    enum Step { Done = 0, Open = 1, Key = 2, Request = 3, Read = 4, Write = 5, NotThisCard = 6, BoundElsewhere = 7 };
    Step step = Done;
    int code = code::Ok;
    QString data;
    QString uid;
};

namespace {

// The text of a reader code of tool 4.
QString serialMWText(int c)
{
    // Codes not listed, 0 included, fall to the last message.
    switch (c) {
    case -80: return QStringLiteral("卡中的值不够减");
    case -64: return QStringLiteral("值操作失败");
    case -50: return QStringLiteral("长度错误");
    case -49: return QStringLiteral("该块数据不是值格式");
    case -48: return QStringLiteral("地址格式错误");
    case -36: return QStringLiteral("串口已被占用");
    case -32: return QStringLiteral("打开通信口失败");
    case -16: return QStringLiteral("PC与读写器通讯错误");
    case 1: return QStringLiteral("在操作区域内无卡");
    case 2: return QStringLiteral("卡片CRC错误");
    case 3: return QStringLiteral("数值溢出");
    case 4: return QStringLiteral("未验证密码 ");
    case 5: return QStringLiteral("卡片奇偶校验错误");
    case 6: return QStringLiteral("通讯错误");
    case 8: return QStringLiteral("错误的序列号");
    case 10: return QStringLiteral("卡片验证密码失败");
    case 11: return QStringLiteral("从卡片接收到的位数错误");
    case 12: return QStringLiteral("从卡片接收到的字节数错误");
    case 15: return QStringLiteral("写卡失败");
    case 18: return QStringLiteral("读卡失败");
    default: return QStringLiteral("未知错误");
    }
}

} // namespace

M1Driver::M1Driver(Model model, std::unique_ptr<M1Port> port, QByteArray keyA)
    : m_model(model), m_port(std::move(port)), m_key(std::move(keyA))
{
}

QString M1Driver::uidText(quint32 serial, bool signedForm)
{
    // The signed form reads the same 32 bits as qint32: serial 4294967295 gives "-1" signed and
    // "4294967295" unsigned.
    return signedForm ? QString::number(static_cast<qint32>(serial)) : QString::number(serial);
}

bool M1Driver::keyRefusal(int c) const
{
    // On SerialMW any refusal counts as the key's; elsewhere only KeyRefused does, and only from a
    // reader that takes the key at authentication.
    return m_model == Model::SerialMW || (c == code::KeyRefused && m_port->loadsKeyWhenAuthenticating());
}

bool M1Driver::open()
{
    if (m_model == Model::SerialMW) {
        // Any handle left open is closed first; m_open records whether later reads may reuse the
        // new one.
        m_port->close();
        m_open = m_port->open() == code::Ok;
        return m_open;
    }
    if (m_model == Model::UsbGH)
        return m_port->open() == code::Ok;
    return true;
}

M1Driver::Outcome M1Driver::readCard()
{
    const bool keepsReader = m_model == Model::SerialMW;
    // Only SerialMW reuses a handle from an earlier read; for the other models m_open stays false
    // and the port is opened here every time.
    if (!keepsReader || !m_open) {
        if (const int c = m_port->open(); c != code::Ok)
            return {Outcome::Open, c, {}, {}};
        m_open = keepsReader;
    }
    Outcome o;
    quint32 serial = 0;
    const bool keyFirst = m_model == Model::SerialYJ || m_model == Model::UsbMW;
    int c = code::Ok;
    // Each step runs only when the one before succeeded, and c keeps the code of the last step
    // tried.
    if (keyFirst && (c = m_port->loadKey(m_key)) != code::Ok)
        o = {Outcome::Key, c, {}, {}};
    else if ((c = m_port->request(serial)) != code::Ok)
        o = {Outcome::Request, c, {}, {}};
    else if (!keyFirst && (c = m_port->loadKey(m_key)) != code::Ok)
        o = {keyRefusal(c) ? Outcome::Key : Outcome::Read, c, {}, {}};
    else if ((c = m_port->authenticate(kBlock)) != code::Ok)
        o = {keyRefusal(c) ? Outcome::Key : Outcome::Read, c, {}, {}};
    else {
        QByteArray block;
        c = m_port->readBlock(kBlock, block);
        const QString text = c == code::Ok ? cardMemoryText(block) : QString();
        // A read counts only with a good reader answer, exactly 16 bytes, and bytes that give
        // text; empty text passes only for a block starting with a zero byte. A good answer with
        // bad bytes is reported as ReadFailed.
        if (c != code::Ok || block.size() != kLength || (text.isEmpty() && !block.startsWith('\0')))
            o = {Outcome::Read, c == code::Ok ? code::ReadFailed : c, {}, {}};
        else {
            m_port->beep();
            o.data = text;
        }
    }
    if (o.step == Outcome::Done)
        o.uid = uidText(serial, signedUid());
    // SerialMW keeps its handle unless the reader stopped answering, so the next read opens again;
    // the other models close after each read that got past open.
    if (!keepsReader || c == code::ReaderGone) {
        m_port->close();
        m_open = false;
    }
    return o;
}

CardRead M1Driver::read()
{
    const Outcome o = readCard();
    if (o.step == Outcome::Done)
        return {o.data, o.uid, {}};
    // The reader counts as gone when open failed or any step answered ReaderGone.
    const bool gone = o.step == Outcome::Open || o.code == code::ReaderGone;
    return {{}, {}, text(o, false, {}), gone};
}

M1Driver::Outcome M1Driver::writeCard(const QByteArray &data, const CardWriteRequest &request, QString &uid)
{
    Outcome o;
    // Writes open the port themselves on every model and close it at the end on each path past
    // open.
    if (const int c = m_port->open(); c != code::Ok)
        return {Outcome::Open, c, {}, {}};
    const bool keyFirst = m_model == Model::SerialYJ || m_model == Model::UsbMW;
    quint32 serial = 0;
    int c = code::Ok;
    if (keyFirst && (c = m_port->loadKey(m_key)) != code::Ok)
        o = {Outcome::Key, c, {}, {}};
    else if ((c = m_port->request(serial)) != code::Ok)
        o = {Outcome::Request, c, {}, {}};
    else {
        const QString cardUid = uidText(serial, signedUid());
        // With a bound UID, a different card, compared in canonical form, stops as NotThisCard;
        // with none, the uidBound callback is asked whether another member already uses this card.
        if (request.uidBound && !request.boundUid.isEmpty()
            && db::canonicalCardUID(request.boundUid) != db::canonicalCardUID(cardUid))
            o = {Outcome::NotThisCard, -100, {}, {}};
        else if (request.uidBound && request.boundUid.isEmpty() && request.uidBound(cardUid))
            o = {Outcome::BoundElsewhere, -101, {}, {}};
        else if (!keyFirst && (c = m_port->loadKey(m_key)) != code::Ok)
            o = {keyRefusal(c) ? Outcome::Key : Outcome::Write, c, {}, {}};
        else if ((c = m_port->authenticate(kBlock)) != code::Ok)
            o = {keyRefusal(c) ? Outcome::Key : Outcome::Write, c, {}, {}};
        else if ((c = m_port->writeBlock(kBlock, data)) != code::Ok)
            o = {Outcome::Write, c, {}, {}};
        else {
            // Only what reads back counts: the card may have left the field.
            QByteArray back;
            // A failed read-back or differing bytes count as WriteFailed at the Write step.
            if (m_port->readBlock(kBlock, back) != code::Ok || back != data)
                o = {Outcome::Write, code::WriteFailed, {}, {}};
            else {
                m_port->beep();
                // The card's UID is handed back only when the request carries a binding check.
                if (request.uidBound)
                    uid = cardUid;
            }
        }
    }
    m_port->close();
    return o;
}

CardWriteResult M1Driver::write(const CardWriteRequest &request)
{
    const QString text16 = request.data.trimmed();
    if (text16.isEmpty())
        return {false, m_model == Model::SerialMW ? QStringLiteral("卡号为空不能写卡") : QStringLiteral("卡号不能为空"), {}};
    const bool sixteenText = request.encryptedCardData && (m_model == Model::SerialYJ || m_model == Model::UsbGH);
    // The bytes are formed before the length check, so text longer than 16 gets the length message
    // whether or not it converts.
    const auto bytes = cardMemoryBytes(text16, kLength);
    // The limit is kLength on every model; sixteenText only chooses which message states it.
    if (text16.size() > kLength)
        return {false, sixteenText ? QStringLiteral("M1卡号不能超过16位") : QStringLiteral("M1卡号不能超过11位"), {}};
    // Text that cannot be stored as 16 card bytes is reported as a write failure.
    if (!bytes)
        return {false, text({Outcome::Write, code::WriteFailed, {}, {}}, true, request.cardNumber), {}};

    // Tool 4 writes on a handle of its own; its reads open again afterwards.
    if (m_model == Model::SerialMW) {
        m_port->close();
        m_open = false;
    }
    // uid starts as the bound UID and is replaced only by a bound write's card UID.
    QString uid = request.boundUid;
    Outcome o = writeCard(*bytes, request, uid);
    // SerialYJ retries once when the chain stopped at the Write step; failures at open, key or
    // request are not retried.
    if (o.step == Outcome::Write && m_model == Model::SerialYJ)
        o = writeCard(*bytes, request, uid);
    if (o.step != Outcome::Done)
        return {false, text(o, true, request.cardNumber), request.boundUid};
    return {true, {}, uid};
}

QString M1Driver::text(const Outcome &o, bool writing, const QString &number) const
{
    // Binding outcomes get their own messages on every model, ahead of the model's code table.
    if (o.step == Outcome::NotThisCard)
        return QStringLiteral("此卡非卡号[%1]会员的在用卡").arg(number.trimmed());
    if (o.step == Outcome::BoundElsewhere)
        return QStringLiteral("该卡已被其他会员使用");
    // SerialMW messages come from the reader code, except for a failed open while writing.
    if (m_model == Model::SerialMW) {
        if (o.step == Outcome::Open && writing)
            return QStringLiteral("初始化串口失败,请检查卡机是否开机或正确连接串口!");
        return serialMWText(o.code);
    }
    switch (o.step) {
    case Outcome::Open:
        if (m_model == Model::UsbMW)
            return writing ? QStringLiteral("打开读卡器失败或设备未连接") : QStringLiteral("打开读卡器失败或M1设备未连接");
        return QStringLiteral("串口初始化失败或设备未连接");
    case Outcome::Key:
        return QStringLiteral("下载卡密码失败");
    case Outcome::Request:
        return QStringLiteral("未找到IC卡");
    case Outcome::Read:
        return QStringLiteral("读取卡号失败");
    case Outcome::Write:
        return QStringLiteral("写卡失败或写入的数据有误");
    default:
        return writing ? QStringLiteral("写卡失败") : QStringLiteral("读卡失败");
    }
}

void M1Driver::close()
{
    // Only SerialMW holds the port between calls, so only it closes here.
    if (m_model == Model::SerialMW)
        m_port->close();
    m_open = false;
}

} // namespace dc::drivers::m1
