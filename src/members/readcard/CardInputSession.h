#pragma once

#include "members/readcard/CardPoller.h"
#include "members/readcard/CardReaderAccess.h"
#include "members/drivers/KeyboardWedgeReader.h"

#include <QObject>
#include <QString>

#include <memory>

class QKeyEvent;

namespace dc::members {

// What the swipe and staff identity sessions share: the device of one card
// tool, its poller and keyboard-like reader, and the end of the session.
// Each session decides on its own what an input means.
class CardInputSession : public QObject {
    Q_OBJECT
public:
    // Set before start().
    bool handInputAllowed = false;  // the operator may type card numbers
    bool fingerprintOn = false;     // fingers identify here too

    int cardTool() const { return m_tool; }
    drivers::KeyboardWedgeReader &keyboard() { return m_keyboard; }
    CardPoller *poller() const { return m_poller.get(); }

    // Opens the device and its input paths. False: the dialog must close.
    virtual bool start() = 0;
    // Polling stops before the device is closed.
    virtual void finish();

    // Inputs. keyPress answers whether a keyboard-like reader took the key.
    virtual bool keyPress(const QKeyEvent &event) = 0;
    virtual void f2Key() = 0;

Q_SIGNALS:
    void accepted();
    void cancelled();

protected:
    CardInputSession(CardReaderAccess &cards, int cardTool, bool keyboardDigitsOnly, QObject *parent);

    // Opens the tool's device for `cardSort`. A device that fails is told;
    // the session goes on with typed numbers where the operator may type,
    // else only where a finger can stand in. False: the dialog must close.
    bool openDevice(int cardSort, bool fingerCanStandIn);
    bool deviceOpen() const { return m_openedTool >= 0; }
    // Closes the open device, if any, and leaves polling as it is.
    void closeDevice();
    // Tells the operator that the device failed to open.
    virtual void tellOpenFailed();
    // The poller of the open tool, set for the tool's one-try rule; the
    // caller connects it and starts it.
    CardPoller &createPoller(int cardSort);
    // The typed-number tool without the right to type: told, and false
    // (the dialog must close) unless a finger can stand in.
    static bool typingRefused(bool fingerCanStandIn);
    // F2 without the right to type.
    static void tellNoHandRight();

    virtual void keyboardNumber(const QString &number) = 0;

    CardReaderAccess &m_cards;
    int m_tool;
    bool m_done = false;
    drivers::KeyboardWedgeReader m_keyboard;
    std::unique_ptr<CardPoller> m_poller;

private:
    int m_openedTool = -1;
};

// Keyboard-like readers of digits; F2 switches them to typing by hand.
bool isDigitKeyboard(int cardTool);

} // namespace dc::members
