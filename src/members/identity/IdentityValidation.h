#pragma once

#include "members/readcard/CardInputSession.h"

#include <QString>

namespace dc::members {

// What the staff identity dialog decides: the input mode, what each key and
// each card does, and the confirmation of a staff member with the optional
// right check. The dialog shows it.
class IdentityValidation : public CardInputSession {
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
    // A keyboard-like reader types like a person: its staff card number
    // stands for the staff member without the password only when the
    // workstation is set to trust it.
    bool trustKeyboardCards = false;

    // Opens the staff-card device. False: the dialog must close.
    bool start() override;

    // The form's fields the dialog shows.
    int inputMode() const { return m_mode; }
    bool handPanelVisible() const { return m_mode == HandEntry || m_cardNeedsPassword; }
    bool passwordEnabled() const { return m_mode == HandEntry || m_cardNeedsPassword; }
    QString userId() const { return m_userId; }
    int failCount() const { return m_failCount; }
    QString StaffID;
    QString StaffName;

    // Inputs. keyPress answers whether a keyboard-like reader took the key.
    bool keyPress(const QKeyEvent &event) override;
    void f2Key() override;
    void acceptCardNumber(const QString &number, bool fromKeyboard = false);
    void fingerStaffCode(const QString &staffCode);
    // The confirm button with what the edits hold.
    void confirm(const QString &userId, const QString &password);

Q_SIGNALS:
    // The edits are to be refilled: the mode changed or a card filled them.
    void stateChanged();
    void focusWanted(IdentityValidation::Field field);

private:
    void switchInputMode(int mode);
    void keyboardNumber(const QString &number) override;
    bool passwordAccepted(const QString &staffCode, const QString &password, const QString &stored);
    void refuse(const QString &message, Field focus = Field::UserId);

    int m_mode = Card;
    bool m_cardNeedsPassword = false;
    int m_failCount = 0;
    QString m_userId;
};

} // namespace dc::members
