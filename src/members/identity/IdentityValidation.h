#pragma once

#include "members/readcard/CardPoller.h"
#include "members/readcard/CardReaderAccess.h"
#include "members/drivers/KeyboardWedgeReader.h"

#include <QObject>
#include <QString>

class QKeyEvent;

#include <memory>

namespace dc::members {

// What the staff identity dialog decides: the input mode, what each key and
// each card does, and the confirmation of a staff member with the optional
// right check. The dialog shows it.
class IdentityValidation : public QObject {
    Q_OBJECT
public:
    enum InputMode { HandEntry = 0, Card = 1, Fingerprint = 2 };
    enum class Field { UserId, Password };

    IdentityValidation(CardReaderAccess &cards, int cardTool, QObject *parent = nullptr);
    ~IdentityValidation() override;

    // Set before start(). RightColumn: empty = identity only;
    // "ValidatePopedomID" = the group must hold PopedomID; "AvoidPopedom" or
    // "AdjustPopedom" = that staff flag must be 1.
    QString RightColumn;
    QString RightCaption;
    QString PopedomID;
    bool handInputAllowed = false;
    bool fingerprintOn = false;
    // A keyboard-like reader types like a person: its staff card number
    // stands for the staff member without the password only when the
    // workstation is set to trust it.
    bool trustKeyboardCards = false;

    // Opens the staff-card device. False: the dialog must close.
    bool start();
    void finish();

    // The form's fields the dialog shows.
    int inputMode() const { return m_mode; }
    bool handPanelVisible() const { return m_mode == HandEntry || m_cardNeedsPassword; }
    bool passwordEnabled() const { return m_mode == HandEntry || m_cardNeedsPassword; }
    QString userId() const { return m_userId; }
    int cardTool() const { return m_tool; }
    int failCount() const { return m_failCount; }
    QString StaffID;
    QString StaffName;
    drivers::KeyboardWedgeReader &keyboard() { return m_keyboard; }
    CardPoller *poller() const { return m_poller.get(); }

    // Inputs. keyPress answers whether a keyboard-like reader took the key.
    bool keyPress(const QKeyEvent &event);
    void f2Key();
    void acceptCardNumber(const QString &number, bool fromKeyboard = false);
    void fingerStaffCode(const QString &staffCode);
    // The confirm button with what the edits hold.
    void confirm(const QString &userId, const QString &password);

Q_SIGNALS:
    void accepted();
    void cancelled();
    // The edits are to be refilled: the mode changed or a card filled them.
    void stateChanged();
    void focusWanted(IdentityValidation::Field field);

private:
    void switchInputMode(int mode);
    void keyboardNumber(const QString &number);
    bool passwordAccepted(const QString &staffCode, const QString &password, const QString &stored);
    void refuse(const QString &message, Field focus = Field::UserId);

    CardReaderAccess &m_cards;
    int m_tool;
    int m_openedTool = -1;
    int m_mode = Card;
    bool m_cardNeedsPassword = false;
    bool m_done = false;
    int m_failCount = 0;
    QString m_userId;
    drivers::KeyboardWedgeReader m_keyboard{true};
    std::unique_ptr<CardPoller> m_poller;
};

} // namespace dc::members
