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

// One wait for an identity card, advanced a look at a time so that nothing
// ever blocks: the reader is opened at the first look and closed on every
// way out.
class IdCardWait {
public:
    enum class State { Waiting, Read, Failed };

    IdCardWait(IdCardPort &port, int seconds) : m_port(port), m_seconds(seconds) {}
    ~IdCardWait() { abort(); }

    // One look at the reader. Read: `person` holds the card's person, and
    // the good read's beep was asked for; Failed: `message` says why (for
    // the operator).
    State look(TpersonInfo &person, QString &message);
    static constexpr int kGoodReadHertz = 2800;
    static constexpr int kGoodReadMs = 200;
    // Ends a wait in progress without a word.
    void abort();

private:
    State fail(QString &message, const QString &text);

    IdCardPort &m_port;
    int m_seconds;
    bool m_open = false;
    QElapsedTimer m_clock;
};

// Waits for an identity card and reads it, without holding the GUI: the
// reader is asked every poll interval on the GUI thread's timer. finished
// comes once, with the person or with the message for the operator; an
// aborted read ends at once and says nothing.
class ReadIDCard : public QObject {
    Q_OBJECT
public:
    ReadIDCard(IdCardPort &port, int seconds, QObject *parent = nullptr);

    void start();
    void abort();
    bool running() const { return m_timer.isActive(); }

    static constexpr int kPollMs = 200;

Q_SIGNALS:
    void finished(bool ok, const dc::drivers::idcard::TpersonInfo &person, const QString &message);

private:
    void poll();

    IdCardWait m_wait;
    QTimer m_timer;
};

// Tool 15 in the card layer: the swipe dialog's polls advance one wait of
// 30 seconds; the identity number is the card number.
class IdCardDriver : public CardDriver {
public:
    explicit IdCardDriver(std::unique_ptr<IdCardPort> port);

    bool open() override;
    CardRead read() override;
    CardWriteResult write(const CardWriteRequest &) override { return {}; }
    void close() override { m_wait->abort(); }

    static constexpr int kSeconds = 30;

private:
    std::unique_ptr<IdCardPort> m_port;
    std::unique_ptr<IdCardWait> m_wait;
};

} // namespace dc::drivers::idcard
