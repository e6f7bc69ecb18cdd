#pragma once

#include "members/readcard/ReadCardSession.h"

#include <QDialog>
#include <QTimer>

class QLabel;
class QLineEdit;

namespace dc {
class FingerprintPanel;
}

namespace dc::members {

// The swipe dialog: waits for a card number from the card tool's device, a
// keyboard-like reader, the code camera, typing by hand (F2) or, for member
// cards, a finger; Esc cancels.
class TFrm_ReadCard : public QDialog {
    Q_OBJECT
public:
    TFrm_ReadCard(CardReaderAccess &cards, int cardSort, int cardTool, QWidget *parent = nullptr);
    ~TFrm_ReadCard() override;

    // Set before showing.
    bool AutoClose = false;

    ReadCardSession &session() { return m_session; }
    QString CardBuffer() const { return m_session.cardBuffer(); }
    QString CardUID() const { return m_session.cardUID(); }
    QLineEdit *cardNumberEdit() const { return edt_CardNumber; }
    FingerprintPanel *fingerprintPanel() const { return m_fingerprint; }
    QTimer &autoCloseTimer() { return tmr_AutoClose; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool handleKey(QKeyEvent *event);
    void setHandEntryVisible(bool visible);

    ReadCardSession m_session;
    bool m_started = false;
    bool m_closing = false;
    QLabel *lbl_InputCard = nullptr;
    QLineEdit *edt_CardNumber = nullptr;
    FingerprintPanel *m_fingerprint = nullptr;
    QTimer tmr_AutoClose;
};

} // namespace dc::members
