#pragma once

#include "members/readcard/CardInputSession.h"

#include <QString>

namespace dc::members {

// What the swipe dialog decides: which input paths a card tool has, what
// each key does, and when a number is accepted. The dialog shows it.
class ReadCardSession : public CardInputSession {
    Q_OBJECT
public:
    ReadCardSession(CardReaderAccess &cards, int cardSort, int cardTool, QObject *parent = nullptr);
    ~ReadCardSession() override;

    // Set before start(), with handInputAllowed and fingerprintOn (member
    // fingers).
    bool skipValidation = false;
    int readCodeSeconds = 2;        // keyboard interval of the code reader (tool 14)

    // Opens the device and its input paths. False: the dialog must close.
    bool start() override;
    // The session's end also ends the reading of an ID card.
    void finish() override;

    int cardSort() const { return m_sort; }
    bool handEntryVisible() const { return m_handEntry; }
    bool fingerprintArea() const { return m_sort == 1 && fingerprintOn; }
    QString cardBuffer() const { return m_cardBuffer; }
    QString cardUID() const { return m_cardUID; }

    // Inputs. keyPress answers whether a keyboard-like reader took the key.
    bool keyPress(const QKeyEvent &event) override;
    void f2Key() override;
    void typedEnter(const QString &text);
    void fingerCardNumber(const QString &number);
    void cameraCode(const QString &code);

Q_SIGNALS:
    void handEntryChanged(bool visible);
    void typedRefused();

private:
    bool validated(int inputType, QString &number);
    void accept(const QString &number, const QString &uid = {});
    void showHandEntry(bool visible);
    void serialNumber(const QString &number);
    void keyboardNumber(const QString &number) override;

    int m_sort;
    bool m_handEntry = false;
    QString m_cardBuffer;
    QString m_cardUID;
};

} // namespace dc::members
