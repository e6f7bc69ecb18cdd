/*
 * Shows one room's open calls five at a time in fixed panels and lets staff answer them. The
 * RoomCallList in m_list holds the page state: the page buttons move it, and loadCalls reads and
 * redraws. The first read happens when the dialog is shown. The answer button asks for a login
 * through askLogin when needed, records the answer with ResponseRoomCall and closes with 1. done
 * ends a login made only for the answer when no idle time is set.
 */
#include "rooms/calls/TfrmRoomCallServiceInfo.h"

#include "core/failures/DatabaseGuard.h"
#include "core/login/LoginGlobals.h"
#include "core/MessageBox.h"
#include "core/settings/SystemParameters.h"
#include "core/settings/WorkstationGlobals.h"
#include "core/login/WorkstationLogin.h"
#include "rooms/calls/RoomCallResponse.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace dc::rooms {

namespace {

const QString kSource = QStringLiteral("TfrmRoomCallServiceInfo");

QLineEdit *readOnlyField(const QString &style)
{
    auto *e = new QLineEdit;
    e->setReadOnly(true);
    e->setStyleSheet(style);
    return e;
}

} // namespace

std::function<void(int)> &TfrmRoomCallServiceInfo::askLogin()
{
    // Defaults to the workstation login dialog; tests may replace it, and an empty function asks
    // nothing.
    static std::function<void(int)> ask = &ShowWorkstationLoginDialog;
    return ask;
}

TfrmRoomCallServiceInfo::TfrmRoomCallServiceInfo(const QSqlDatabase &db, const QString &roomId, const QString &roomName,
                                                 QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , RoomID(roomId)
    , RoomName(roomName)
    , m_db(db)
    , m_list(std::in_place, db, roomId)
{
    setObjectName(QStringLiteral("TfrmRoomCallServiceInfo"));
    setWindowTitle(QStringLiteral("包厢呼叫服务信息"));
    setFixedSize(655, 511);

    auto *main = new QVBoxLayout(this);
    auto *head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("包厢名称：")));
    lbl_RoomName = new QLabel;
    lbl_RoomName->setTextFormat(Qt::PlainText);
    lbl_RoomName->setStyleSheet(QStringLiteral("color:blue;font-weight:bold;"));
    head->addWidget(lbl_RoomName, 1);
    main->addLayout(head);
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    main->addWidget(line);

    // One panel for each call a page can hold, built once; loadCalls fills them and hides the
    // unused ones.
    for (int i = 0; i < RoomCallList::kPageSize; ++i) {
        auto *panel = new QFrame;
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFixedHeight(65);
        m_panels << panel;
        auto *grid = new QGridLayout(panel);
        grid->addWidget(new QLabel(QStringLiteral("呼叫服务：")), 0, 0);
        grid->addWidget(new QLabel(QStringLiteral("呼叫时间：")), 1, 0);
        callTexts << readOnlyField(QStringLiteral("color:red;"));
        callTimes << readOnlyField({});
        grid->addWidget(callTexts.last(), 0, 1);
        grid->addWidget(callTimes.last(), 1, 1);
        main->addWidget(panel);
    }
    main->addStretch(1);

    auto *buttons = new QHBoxLayout;
    btn_Pre = new QPushButton(QStringLiteral("上一页"));
    btn_Pre->setEnabled(false);
    lbl_PageNum = new QLabel;
    lbl_PageNum->setAlignment(Qt::AlignCenter);
    lbl_PageNum->setMinimumWidth(80);
    btn_Next = new QPushButton(QStringLiteral("下一页"));
    btn_ResponseCall = new QPushButton(QStringLiteral("响应"));
    Btn_Close = new QPushButton(QStringLiteral("退出"));
    Btn_Close->setToolTip(QStringLiteral("退出退单录入操作窗口"));
    buttons->addWidget(btn_Pre);
    buttons->addWidget(lbl_PageNum);
    buttons->addWidget(btn_Next);
    buttons->addStretch(1);
    buttons->addWidget(btn_ResponseCall);
    buttons->addWidget(Btn_Close);
    main->addLayout(buttons);

    // Only the page number moves here; loadCalls re-reads and clamps it, in case calls were
    // answered elsewhere meanwhile.
    connect(btn_Pre, &QPushButton::clicked, this, [this] {
        m_list->previousPage();
        loadCalls();
    });
    connect(btn_Next, &QPushButton::clicked, this, [this] {
        m_list->nextPage();
        loadCalls();
    });
    connect(btn_ResponseCall, &QPushButton::clicked, this, &TfrmRoomCallServiceInfo::btn_ResponseCallClick);
    connect(Btn_Close, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmRoomCallServiceInfo::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, e.g. a restore after minimising; only
    // the dialog's own show reloads, so a restore keeps the page shown.
    if (event->spontaneous())
        return;
    lbl_RoomName->setText(RoomName);
    loadCalls();
}

void TfrmRoomCallServiceInfo::loadCalls()
{
    // The guard handles a database failure; the panels are then filled from whatever the list
    // holds afterwards.
    GuardDatabase(kSource + QStringLiteral(".LoadCalls"), [this] { m_list->load(); });
    const QList<ServiceCall> &calls = m_list->calls();
    for (int i = 0; i < callTexts.size(); ++i) {
        const bool filled = i < calls.size();
        callTexts.at(i)->setText(filled ? calls.at(i).text : QString());
        callTimes.at(i)->setText(filled ? calls.at(i).callDateTime : QString());
        // Puts the cursor at the start, so a long call text shows from its beginning.
        callTexts.at(i)->setCursorPosition(0);
        m_panels.at(i)->setVisible(filled);
    }
    lbl_PageNum->setText(m_list->pageText());
    // Example: 3 calls give page 1 of 1 with both buttons off; no calls show "0/0页" with both off.
    btn_Next->setEnabled(m_list->page() < m_list->pageCount());
    btn_Pre->setEnabled(m_list->page() > 1);
}

void TfrmRoomCallServiceInfo::btn_ResponseCallClick()
{
    if (!LoggedIn) {
        // Without a login function LoggedIn stays false and the answer is abandoned.
        if (const auto &ask = askLogin())
            ask(LoginType);
        if (!LoggedIn)
            return;
        // Marks the login as made for this answer, so done can end it.
        m_loggedInForAnswer = true;
    }
    // On failure the dialog stays open with a message, so the answer can be tried again.
    if (ResponseRoomCall(m_db, RoomID))
        done(1);
    else
        ShowMsg(QStringLiteral("响应呼叫失败！"), 1);
}

void TfrmRoomCallServiceInfo::done(int result)
{
    // Without an idle time to log out by, a login made only to answer ends
    // with the answer dialog.
    if (m_loggedInForAnswer && LDWaitTime <= 0)
        LoggedIn = false;
    // Reset so that a later done does not log out a second time.
    m_loggedInForAnswer = false;
    QDialog::done(result);
}

} // namespace dc::rooms
