#pragma once

#include "members/readcard/CardPoller.h"
#include "members/readcard/CardReaderAccess.h"
#include "members/drivers/KeyboardWedgeReader.h"

#include <QObject>
#include <QString>

class QKeyEvent;

#include <memory>

namespace dc::members {

// What the swipe dialog decides: which input paths a card tool has, what
// each key does, and when a number is accepted. The dialog shows it.
class ReadCardSession : public QObject {
    Q_OBJECT
public:
    ReadCardSession(CardReaderAccess &cards, int cardSort, int cardTool, QObject *parent = nullptr);
    ~ReadCardSession() override;

    // Set before start().
    bool handInputAllowed = false;  // the operator may type card numbers
    bool fingerprintOn = false;     // member fingers identify here too
    bool skipValidation = false;
    int readCodeSeconds = 2;        // keyboard interval of the code reader (tool 14)

    // Opens the device and its input paths. False: the dialog must close.
    bool start();
    // Polling stops before the device is closed.
    void finish();

    int cardSort() const { return m_sort; }
    int cardTool() const { return m_tool; }
    bool handEntryVisible() const { return m_handEntry; }
    bool fingerprintArea() const { return m_sort == 1 && fingerprintOn; }
    QString cardBuffer() const { return m_cardBuffer; }
    QString cardUID() const { return m_cardUID; }
    drivers::KeyboardWedgeReader &keyboard() { return m_keyboard; }
    CardPoller *poller() const { return m_poller.get(); }

    // Inputs. keyPress answers whether a keyboard-like reader took the key.
    bool keyPress(const QKeyEvent &event);
    void f2Key();
    void typedEnter(const QString &text);
    void fingerCardNumber(const QString &number);
    void cameraCode(const QString &code);

Q_SIGNALS:
    void accepted();
    void cancelled();
    void handEntryChanged(bool visible);
    void typedRefused();

private:
    bool validated(int inputType, QString &number);
    void accept(const QString &number, const QString &uid = {});
    void showHandEntry(bool visible);
    void serialNumber(const QString &number);
    void keyboardNumber(const QString &number);

    CardReaderAccess &m_cards;
    int m_sort;
    int m_tool;
    int m_openedTool = -1;
    bool m_handEntry = false;
    bool m_done = false;
    QString m_cardBuffer;
    QString m_cardUID;
    drivers::KeyboardWedgeReader m_keyboard;
    std::unique_ptr<CardPoller> m_poller;
};

} // namespace dc::members
