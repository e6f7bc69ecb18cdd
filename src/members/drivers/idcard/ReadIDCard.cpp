/*
 * Turns identity-card reader answers into a person and runs one wait for a card without blocking.
 * IdCardWait::look is the single step: it opens the port on its first call, checks for a card
 * against a deadline in seconds, reads the content and converts it with personFromRecord, and
 * closes the port through abort on each path that leaves Waiting. ReadIDCard repeats that step
 * from a QTimer and emits finished once a step leaves Waiting. IdCardDriver lets each read() of
 * the card layer take one step and maps the state onto a CardRead.
 */
#include "members/drivers/idcard/ReadIDCard.h"

#include "platform/Tones.h"

namespace dc::drivers::idcard {

bool personFromRecord(const IdentityRecord &record, TpersonInfo &person, QString &message)
{
    // Only the identity number is checked, by its length after trimming blanks; a shorter number
    // is refused before any field of `person` is set.
    if (record.idNumber.trimmed().size() < 18) {
        message = QStringLiteral("读取信息不全");
        return false;
    }
    person.name = record.name;
    // Sex code "1" gives the first label; any other code, empty included, gives the second.
    person.sex = record.sexCode == QLatin1String("1") ? QStringLiteral("男") : QStringLiteral("女");
    person.nation = record.nationCode;
    const QString d = record.birthDate;
    // A birth date of exactly 8 characters is split as yyyy-mm-dd, e.g. "19900102" becomes
    // "1990-01-02"; any other length is copied unchanged.
    person.birthDate = d.size() == 8 ? d.left(4) + QLatin1Char('-') + d.mid(4, 2) + QLatin1Char('-') + d.mid(6) : d;
    person.address = record.address;
    person.idNumber = record.idNumber;
    message = QStringLiteral("读基本信息成功");
    return true;
}

IdCardWait::State IdCardWait::fail(QString &message, const QString &text)
{
    // Closing before reporting means a failed wait leaves no reader open, and the next look starts
    // a fresh wait.
    abort();
    message = text;
    return State::Failed;
}

IdCardWait::State IdCardWait::look(TpersonInfo &person, QString &message)
{
    if (!m_open) {
        // m_open is set before the open is tried, so a failed open still makes abort call close on
        // the port.
        m_open = true;
        if (!m_port.open())
            return fail(message, QStringLiteral("打开usb 失败!"));
        // The deadline counts from the moment the reader opened, not from the first look.
        m_clock.start();
    }
    if (!m_port.cardPlaced()) {
        // With 30 seconds, the first look after 30000 ms with no card fails with the time-out
        // message.
        if (m_clock.elapsed() > qint64(m_seconds) * 1000)
            return fail(message, QStringLiteral("放卡超时"));
        return State::Waiting;
    }
    const auto record = m_port.readContent();
    if (!record)
        return fail(message, QStringLiteral("读身份证信息出错"));
    // The reader is closed as soon as the content is in, before the record is checked, so both a
    // good read and an incomplete number end the wait.
    abort();
    if (!personFromRecord(*record, person, message))
        return State::Failed;
    // The beep tells the operator that the card may be taken away.
    platform::Beep(kGoodReadHertz, kGoodReadMs);
    return State::Read;
}

void IdCardWait::abort()
{
    if (m_open)
        m_port.close();
    m_open = false;
}

ReadIDCard::ReadIDCard(IdCardPort &port, int seconds, QObject *parent) : QObject(parent), m_wait(port, seconds)
{
    m_timer.setInterval(kPollMs);
    connect(&m_timer, &QTimer::timeout, this, &ReadIDCard::poll);
}

void ReadIDCard::start()
{
    m_timer.start();
    // The first look is taken at once rather than after a full poll interval.
    poll();
}

void ReadIDCard::abort()
{
    m_timer.stop();
    m_wait.abort();
}

void ReadIDCard::poll()
{
    TpersonInfo person;
    QString message;
    const IdCardWait::State s = m_wait.look(person, message);
    if (s == IdCardWait::State::Waiting)
        return;
    // Stopping before the emit keeps finished to one per start and lets a slot call start again
    // without being undone.
    m_timer.stop();
    Q_EMIT finished(s == IdCardWait::State::Read, person, message);
}

IdCardDriver::IdCardDriver(std::unique_ptr<IdCardPort> port)
    : m_port(std::move(port)), m_wait(std::make_unique<IdCardWait>(*m_port, kSeconds))
{
}

bool IdCardDriver::open()
{
    // Drops any wait left from before, so the next read begins a fresh 30-second wait; the reader
    // itself opens at that first look.
    m_wait->abort();
    return true;
}

CardRead IdCardDriver::read()
{
    TpersonInfo person;
    CardRead r;
    // Waiting leaves the result empty and not ended, so the dialog polls again; Read gives the
    // identity number as data with the success message cleared; Failed ends with the message that
    // look set.
    switch (m_wait->look(person, r.message)) {
    case IdCardWait::State::Waiting:
        break;
    case IdCardWait::State::Read:
        r.data = person.idNumber;
        r.message.clear();
        break;
    case IdCardWait::State::Failed:
        r.ended = true;
        break;
    }
    return r;
}

} // namespace dc::drivers::idcard
