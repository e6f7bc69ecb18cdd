#pragma once

#include "members/drivers/CardDriver.h"
#include "members/drivers/idcard/IdCardPort.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <memory>

namespace dc::drivers::idcard {

// A person as an identity card tells it.
struct TpersonInfo {
    QString name;       // as on the card, blanks kept
    QString sex;        // "男" or "女"
    QString nation;
    QString birthDate;  // yyyy-mm-dd
    QString address;    // as on the card, blanks kept
    QString idNumber;
};

// The person of a record; false with the message when the identity number
// is incomplete.
bool personFromRecord(const IdentityRecord &record, TpersonInfo &person, QString &message);

// Waits for an identity card and reads it, without holding the GUI: the
// reader is asked every poll interval on the GUI thread's timer. finished
// comes once, with the person or with the message for the operator; an
// aborted read ends at once and says nothing.
class ReadIDCard : public QObject {
    Q_OBJECT
public:
    ReadIDCard(IdCardPort &port, int seconds, QObject *parent = nullptr);
    ~ReadIDCard() override;

    void start();
    void abort();
    bool running() const { return m_timer.isActive(); }

    static constexpr int kPollMs = 200;

Q_SIGNALS:
    void finished(bool ok, const dc::drivers::idcard::TpersonInfo &person, const QString &message);

private:
    void poll();
    void end(bool ok, const TpersonInfo &person, const QString &message);

    IdCardPort &m_port;
    int m_seconds;
    QTimer m_timer;
    QElapsedTimer m_clock;
};

// Tool 15 in the card layer: one look at the reader per poll, the identity
// number as the card number.
class IdCardDriver : public CardDriver {
public:
    explicit IdCardDriver(std::unique_ptr<IdCardPort> port) : m_port(std::move(port)) {}

    bool open() override { return true; }
    CardRead read() override;
    CardWriteResult write(const CardWriteRequest &) override { return {}; }
    void close() override {}
    IdCardPort &port() { return *m_port; }

private:
    std::unique_ptr<IdCardPort> m_port;
};

} // namespace dc::drivers::idcard
