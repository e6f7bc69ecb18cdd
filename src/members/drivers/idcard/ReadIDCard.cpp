#include "members/drivers/idcard/ReadIDCard.h"

namespace dc::drivers::idcard {

bool personFromRecord(const IdentityRecord &record, TpersonInfo &person, QString &message)
{
    if (record.idNumber.trimmed().size() < 18) {
        message = QStringLiteral("读取信息不全");
        return false;
    }
    person.name = record.name;
    person.sex = record.sexCode == QLatin1String("1") ? QStringLiteral("男") : QStringLiteral("女");
    person.nation = record.nationCode;
    const QString d = record.birthDate;
    person.birthDate = d.size() == 8 ? d.left(4) + QLatin1Char('-') + d.mid(4, 2) + QLatin1Char('-') + d.mid(6) : d;
    person.address = record.address;
    person.idNumber = record.idNumber;
    message = QStringLiteral("读基本信息成功");
    return true;
}

ReadIDCard::ReadIDCard(IdCardPort &port, int seconds, QObject *parent)
    : QObject(parent), m_port(port), m_seconds(seconds)
{
    m_timer.setInterval(kPollMs);
    connect(&m_timer, &QTimer::timeout, this, &ReadIDCard::poll);
}

ReadIDCard::~ReadIDCard()
{
    if (m_timer.isActive())
        m_port.close();
}

void ReadIDCard::start()
{
    if (!m_port.open()) {
        m_port.close();
        Q_EMIT finished(false, {}, QStringLiteral("打开usb 失败!"));
        return;
    }
    m_clock.start();
    m_timer.start();
}

void ReadIDCard::abort()
{
    if (!m_timer.isActive())
        return;
    m_timer.stop();
    m_port.close();
}

void ReadIDCard::poll()
{
    if (!m_port.cardPlaced()) {
        if (m_clock.elapsed() > qint64(m_seconds) * 1000)
            end(false, {}, QStringLiteral("放卡超时"));
        return;
    }
    const auto record = m_port.readContent();
    if (!record) {
        end(false, {}, QStringLiteral("读身份证信息出错"));
        return;
    }
    TpersonInfo person;
    QString message;
    const bool ok = personFromRecord(*record, person, message);
    end(ok, person, message);
}

void ReadIDCard::end(bool ok, const TpersonInfo &person, const QString &message)
{
    m_timer.stop();
    m_port.close();
    Q_EMIT finished(ok, person, message);
}

CardRead IdCardDriver::read()
{
    CardRead r;
    if (!m_port->open()) {
        m_port->close();
        return r;
    }
    if (m_port->cardPlaced()) {
        TpersonInfo person;
        if (const auto record = m_port->readContent(); record && personFromRecord(*record, person, r.message))
            r.data = person.idNumber;
    }
    m_port->close();
    return r;
}

} // namespace dc::drivers::idcard
