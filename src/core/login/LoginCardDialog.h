#pragma once

#include "core/login/RoomCallTrigger.h"
#include "core/services/StaffCardReader.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <optional>

class QLabel;
class QMovie;
class QPushButton;

namespace dc {

class TfrmPopMsg;

// The login dialog of workstations whose login type is 1: the staff member
// presents his staff card and is logged in by its number alone. F2 switches
// to the password login, Esc closes. Full screen (at start-up and re-login)
// it opens the room-call board after CarordCall seconds without input while
// nobody is logged in; in dialog form (from the room-call board and the
// touch login) it has a back button instead. Whoever shows it reads LoggedIn.
class TfrmLogin_Card : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLogin_Card(QWidget *parent = nullptr);
    static std::unique_ptr<TfrmLogin_Card> CreateWithMode(QWidget *owner, bool fullScreen);
    ~TfrmLogin_Card() override;

    bool FullScreen() const { return m_fullScreen; }
    QString CardBuffer() const { return m_cardBuffer; }
    services::StaffCardReader *reader() const { return m_reader.get(); }
    // The password login F2 opened ended with its third failed password.
    bool EndedByFailures() const { return m_endedByFailures; }

    QLabel *Image1 = nullptr;
    QLabel *loginAnimation = nullptr;
    QPushButton *btn_logchange = nullptr;
    QPushButton *btnBack = nullptr;
    QTimer Timer1;           // loads the animation once, after showing
    RoomCallTrigger tmr_ShowRoomCall; // full screen: the room-call board after a rest

    // One tick of tmr_ShowRoomCall (tests call it with their own clock).
    void showRoomCallTick() { tmr_ShowRoomCall.tick(); }

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    TfrmLogin_Card(QWidget *parent, bool fullScreen);
    void startReading();
    void cardNumberRead(const QString &number);
    void reportReader(bool throttled);
    bool loginByCardNumber(const QString &number);
    void switchToPasswordLogin();
    void loadAnimation();
    void tell(const QString &text);
    void notify(const QString &text);
    void dismissNotice();
    void hideCursor();
    void showCursor();

    bool m_fullScreen = true;
    bool m_started = false;
    bool m_finished = false;
    bool m_cursorHidden = false;
    bool m_endedByFailures = false;
    QString m_cardBuffer;
    std::optional<qint64> m_readerReportedAt;
    std::unique_ptr<services::StaffCardReader> m_reader;
    QMovie *m_movie = nullptr;
    QPointer<TfrmPopMsg> m_notice; // why the last card logged nobody in
};

// The open card login dialog, if any.
extern QPointer<TfrmLogin_Card> frmLogin_Card;

} // namespace dc
