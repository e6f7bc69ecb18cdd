#pragma once

#include "rooms/calls/RoomCallList.h"

#include <QDialog>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace dc::rooms {

// A room's open service calls, oldest first, and the answer to them. The
// answer asks for a login when nobody is logged in; the dialog closes with
// 1 once the answer is recorded.
class TfrmRoomCallServiceInfo : public QDialog {
    Q_OBJECT
public:
    // Asks for a login of the workstation's type; LoggedIn tells the outcome.
    // The login in dialog form unless tests put their own in.
    static std::function<void(int loginType)> &askLogin();

    TfrmRoomCallServiceInfo(const QSqlDatabase &db, const QString &roomId, const QString &roomName,
                            QWidget *parent = nullptr);

    const QString RoomID;
    const QString RoomName;
    const RoomCallList &list() const { return *m_list; }

    QLabel *lbl_RoomName = nullptr;
    QLabel *lbl_PageNum = nullptr;
    QPushButton *btn_Pre = nullptr;
    QPushButton *btn_Next = nullptr;
    QPushButton *btn_ResponseCall = nullptr;
    QPushButton *Btn_Close = nullptr;
    // The calls of the page: text and time per panel.
    QList<QLineEdit *> callTexts;
    QList<QLineEdit *> callTimes;

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void loadCalls();
    void btn_ResponseCallClick();

    QSqlDatabase m_db;
    std::optional<RoomCallList> m_list;
    QList<QWidget *> m_panels;
    bool m_loggedInForAnswer = false;
};

} // namespace dc::rooms
