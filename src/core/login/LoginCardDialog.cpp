/*
 * Runs the card login dialog. On first show it hides the cursor, starts a staff-card reader, loads
 * an animation after 100 ms and, in full screen, starts the room-call countdown. Each number the
 * reader delivers goes to TStaffCardLogin::attempt: a login accepts the dialog, and any other
 * result leaves a notice that stays until the next card, key or click. F2 hands over to the
 * password dialog and Esc rejects. done() and the destructor both release the reader, the timers
 * and the hidden cursor, and m_finished makes that happen only once.
 */
#include "core/login/LoginCardDialog.h"
// Before the login globals: its result names one of them.
#include "core/login/StaffCardLogin.h"

#include "platform/AppPaths.h"
#include "core/devices/DeviceRegistration.h"
#include "core/failures/ErrorLog.h"
#include "core/login/IdleRelogin.h"
#include "core/login/LoginDialog.h"
#include "core/login/LoginGlobals.h"
#include "core/MessageBox.h"
#include "core/settings/WorkstationGlobals.h"
#include "core/controls/PopupNotice.h"
#include "database/engine/Sql.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QMovie>
#include <QPushButton>
#include <QVBoxLayout>

namespace dc {

// Set by the constructor to the newest dialog; null once that dialog is freed.
QPointer<TfrmLogin_Card> frmLogin_Card;

namespace {

const QString kNoticeTitle = QStringLiteral("刷卡登录");
// A reader that types like a keyboard presses a key per digit: key presses
// and numbers report the reader at most once in this time.
constexpr qint64 kReaderReportPauseMs = 5000;

} // namespace

// The public constructor always builds the full-screen form.
TfrmLogin_Card::TfrmLogin_Card(QWidget *parent) : TfrmLogin_Card(parent, true) {}

std::unique_ptr<TfrmLogin_Card> TfrmLogin_Card::CreateWithMode(QWidget *owner, bool fullScreen)
{
    // Uses new instead of make_unique because the two-argument constructor is private.
    return std::unique_ptr<TfrmLogin_Card>(new TfrmLogin_Card(owner, fullScreen));
}

TfrmLogin_Card::TfrmLogin_Card(QWidget *parent, bool fullScreen)
    : QDialog(parent, fullScreen ? Qt::Dialog | Qt::FramelessWindowHint : Qt::Dialog)
    , tmr_ShowRoomCall(this)
    , m_fullScreen(fullScreen)
{
    setObjectName(QStringLiteral("frmLogin_Card"));
    setWindowTitle(QStringLiteral("刷卡登录"));
    setFixedSize(954, 523);
    frmLogin_Card = this;
    setStyleSheet(QStringLiteral(
        "#frmLogin_Card { background: #d5e9fe; }"
        "#Image1 { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #1f4f85, stop:1 #4f86c6);"
        " color: white; font-size: 26px; font-weight: bold; padding-left: 28px; }"
        "#cardPrompt { color: #1f4f85; font-size: 30px; font-weight: bold; }"
        "#cardHint { color: #613a24; font-size: 15px; }"));

    Image1 = new QLabel(SystemName + QStringLiteral("  ·  刷卡登录"), this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedHeight(96);
    auto *prompt = new QLabel(QStringLiteral("请刷员工卡登录"), this);
    prompt->setObjectName(QStringLiteral("cardPrompt"));
    prompt->setAlignment(Qt::AlignCenter);
    auto *hint = new QLabel(QStringLiteral("F2：密码登录　　Esc：退出"), this);
    hint->setObjectName(QStringLiteral("cardHint"));

    btn_logchange = new QPushButton(QStringLiteral("切换登录"), this);
    btn_logchange->setObjectName(QStringLiteral("btn_logchange"));
    btn_logchange->hide();
    btnBack = new QPushButton(QStringLiteral("返回"), this);
    btnBack->setObjectName(QStringLiteral("btnBack"));
    btnBack->setMinimumSize(96, 36);
    for (QPushButton *b : {btn_logchange, btnBack}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
    }
    connect(btnBack, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(28, 0, 28, 20);
    buttons->addWidget(hint);
    buttons->addStretch(1);
    buttons->addWidget(btnBack);
    buttons->addWidget(btn_logchange);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(Image1);
    column->addSpacing(90);
    column->addWidget(prompt);
    column->addStretch(1);
    column->addLayout(buttons);

    // The animation keeps its place on the dialog, outside the layout.
    loginAnimation = new QLabel(this);
    loginAnimation->setObjectName(QStringLiteral("loginAnimation"));
    loginAnimation->setGeometry(QRect(QPoint(355, 260), QPoint(600, 279)));
    loginAnimation->setAttribute(Qt::WA_TranslucentBackground);

    Timer1.setSingleShot(true);
    Timer1.setInterval(100);
    connect(&Timer1, &QTimer::timeout, this, &TfrmLogin_Card::loadAnimation);
    // The board takes the cursor and the card device while it is up.
    tmr_ShowRoomCall.beforeBoard = [this] {
        showCursor();
        if (m_reader)
            m_reader->pause();
    };
    tmr_ShowRoomCall.afterBoard = [this] {
        // A reader that cannot reopen after the board is reported; the cursor is hidden again
        // either way.
        if (m_reader && !m_reader->resume())
            tell(services::StaffCardReader::openFailedMessage());
        hideCursor();
    };
}

TfrmLogin_Card::~TfrmLogin_Card()
{
    // A dialog freed without being closed still gives back what it took.
    if (!m_finished && m_started) {
        m_finished = true;
        if (m_reader)
            m_reader->stop();
        showCursor();
    }
}

void TfrmLogin_Card::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // m_started limits the setup below to the first show.
    if (m_started)
        return;
    m_started = true;
    btn_logchange->hide();
    m_cardBuffer.clear();
    // Cleared here, so a dialog closed without a card reads as not logged in.
    LoggedIn = false;
    hideCursor();
    startReading();
    Timer1.start();
    if (m_fullScreen)
        tmr_ShowRoomCall.startCounting();
    else
        tmr_ShowRoomCall.stop();
    // The back button exists only in the dialog form.
    btnBack->setVisible(!m_fullScreen);
}

void TfrmLogin_Card::startReading()
{
    m_reader = services::staffCardReading().createReader();
    // Without a reader the dialog stays open and waits only for keys.
    if (!m_reader)
        return;
    connect(m_reader.get(), &services::StaffCardReader::numberRead, this, &TfrmLogin_Card::cardNumberRead);
    // A serial block reports the reader at once, without the 5-second pause.
    connect(m_reader.get(), &services::StaffCardReader::serialBlock, this, [this] { reportReader(false); });
    connect(m_reader.get(), &services::StaffCardReader::numberRefused, this, &TfrmLogin_Card::notify);
    switch (m_reader->start()) {
    case services::StaffCardReader::Start::Reading:
        break;
    case services::StaffCardReader::Start::NoDevice:
        tell(services::StaffCardReader::noDeviceMessage());
        break;
    case services::StaffCardReader::Start::OpenFailed:
        tell(services::StaffCardReader::openFailedMessage());
        break;
    }
}

void TfrmLogin_Card::keyPressEvent(QKeyEvent *event)
{
    dismissNotice();
    // Every key reports the reader, so that a workstation whose device
    // never delivers a number still tells which reader it is set up with.
    reportReader(true);
    // Esc and F2 are handled here and never reach the reader's keyPress.
    switch (event->key()) {
    case Qt::Key_Escape:
        reject();
        return;
    case Qt::Key_F2:
        switchToPasswordLogin();
        return;
    default:
        break;
    }
    // Keys the reader takes as digits of a card number stop here; after done() no key goes to the
    // reader.
    if (m_reader && !m_finished && m_reader->keyPress(*event))
        return;
    QDialog::keyPressEvent(event);
}

void TfrmLogin_Card::mousePressEvent(QMouseEvent *event)
{
    dismissNotice();
    QDialog::mousePressEvent(event);
}

void TfrmLogin_Card::cardNumberRead(const QString &number)
{
    // A number that arrives after done() is ignored, so a closing dialog logs nobody in.
    if (m_finished)
        return;
    dismissNotice();
    reportReader(true);
    if (loginByCardNumber(number))
        accept();
}

void TfrmLogin_Card::reportReader(bool throttled)
{
    if (!m_reader)
        return;
    const qint64 now = IdleMonitor::instance().now();
    // Throttled reports wait 5000 ms after the last report: one at 1000 ms blocks throttled
    // reports until 6000 ms. The first report always goes out.
    if (throttled && m_readerReportedAt && now - *m_readerReportedAt < kReaderReportPauseMs)
        return;
    m_readerReportedAt = now;
    UploadCardReaderInfo(m_reader->cardTool());
}

bool TfrmLogin_Card::loginByCardNumber(const QString &number)
{
    // The number is kept after a login, so CardBuffer still shows it; every failure clears it.
    m_cardBuffer = number;
    TStaffCardLogin::Result result;
    try {
        result = TStaffCardLogin::attempt(number);
    } catch (const db::SqlFailure &f) {
        // Not a guard: the card screen tells in its pop-up, never a box that stops the reader.
        WriteErrorLog(f.statement(), QStringLiteral("uLogin_Card"), f.databaseError());
        notify(QStringLiteral("读取员工信息失败，请重新刷卡！"));
        m_cardBuffer.clear();
        return false;
    }
    if (result == TStaffCardLogin::Result::LoggedIn)
        return true;
    // A result without a notice changes nothing on screen.
    const QString notice = TStaffCardLogin::notice(result);
    if (!notice.isEmpty())
        notify(notice);
    m_cardBuffer.clear();
    return false;
}

void TfrmLogin_Card::switchToPasswordLogin()
{
    // The countdown and the reader stop first, so neither the board nor a card read interferes
    // while the password dialog is open.
    tmr_ShowRoomCall.stop();
    if (m_reader)
        m_reader->stop();
    hide();
    {
        // The password login takes this dialog's place over the same window.
        TfrmLogin login(parentWidget());
        login.exec();
        // Read before the scoped dialog is destroyed.
        m_endedByFailures = login.EndedByFailures();
    }
    // Always Rejected, whatever the password login did; the caller reads LoggedIn.
    done(QDialog::Rejected);
}

void TfrmLogin_Card::loadAnimation()
{
    Timer1.stop();
    const QString path = AppPaths::inProgramFolder(QStringLiteral("login.gif"));
    // Without login.gif in the program folder the animation area stays empty.
    if (!QFile::exists(path))
        return;
    // Parented to the dialog, which frees it.
    m_movie = new QMovie(path, QByteArray(), this);
    m_movie->setScaledSize(loginAnimation->size());
    loginAnimation->setMovie(m_movie);
    m_movie->start();
}

void TfrmLogin_Card::tell(const QString &text)
{
    showCursor();
    // The cursor shows only while the message is up.
    ShowMsg(text, 1);
    hideCursor();
}

// The clerk may have looked away when the card was read: the notice stays
// until the next card, key or click.
void TfrmLogin_Card::notify(const QString &text)
{
    // Only one notice is open at a time: the previous one closes before the new one opens.
    dismissNotice();
    m_notice = TfrmPopMsg::ShowMsg(this, kNoticeTitle, text, TfrmPopMsg::Stay::UntilDismissed);
}

void TfrmLogin_Card::dismissNotice()
{
    if (m_notice)
        m_notice->close();
}

void TfrmLogin_Card::hideCursor()
{
    // The flag pairs each setOverrideCursor with exactly one restore, because Qt stacks override
    // cursors.
    if (m_cursorHidden)
        return;
    m_cursorHidden = true;
    QApplication::setOverrideCursor(Qt::BlankCursor);
}

void TfrmLogin_Card::showCursor()
{
    if (!m_cursorHidden)
        return;
    m_cursorHidden = false;
    QApplication::restoreOverrideCursor();
}

void TfrmLogin_Card::done(int result)
{
    // m_finished makes the release run only once, even when done is called again or the destructor
    // follows.
    if (!m_finished) {
        m_finished = true;
        tmr_ShowRoomCall.stop();
        Timer1.stop();
        if (m_movie)
            m_movie->stop();
        if (m_reader)
            m_reader->stop();
        showCursor();
    }
    QDialog::done(result);
}

} // namespace dc
