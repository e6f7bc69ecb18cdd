/*
 * Builds a fixed-size touch login: a title bar, a panel holding two framed fields and a login
 * button, and a handwriting pad placed under the panel for whichever field is being filled. This
 * dialog's event filter sees focus, taps and keys on the fields; it moves the highlight and the
 * pad, maps F4 and Escape to the buttons and steps from the number to the password. The login runs
 * through a TStaffLogin that skips the workstation report, and endLoginDialog decides whether the
 * dialog closes.
 */
#include "core/login/TouchLoginDialog.h"

#include "core/failures/DatabaseGuard.h"
#include "core/login/LoginCardDialog.h"
#include "core/login/LoginGlobals.h"
#include "core/login/LoginOutcome.h"
#include "core/settings/WorkstationGlobals.h"
#include "core/services/HandWritePad.h"

#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

namespace dc {

namespace {

// kTitleHeight and kPadHeight also set the fixed dialog height in the constructor.
constexpr int kWidth = 800;
constexpr int kTitleHeight = 56;
constexpr int kPadWidth = 788;
constexpr int kPadHeight = 375;

// Frames mark the field being filled.
void highlight(QFrame *frame, bool on)
{
    frame->setProperty("highlighted", on);
    frame->setStyleSheet(on ? QStringLiteral("QFrame { border: 3px solid #f28c1e; border-radius: 6px; background: white; }")
                            : QStringLiteral("QFrame { border: 1px solid #7ea6d6; border-radius: 6px; background: white; }"));
}

} // namespace

std::unique_ptr<TfrmCmLogin> TfrmCmLogin::CreateWithMode(QWidget *owner, bool fullScreen)
{
    return std::unique_ptr<TfrmCmLogin>(new TfrmCmLogin(owner, fullScreen));
}

TfrmCmLogin::TfrmCmLogin(QWidget *owner, bool fullScreen)
    : QDialog(owner, fullScreen ? Qt::Dialog | Qt::FramelessWindowHint : Qt::Dialog), m_fullScreen(fullScreen)
{
    setObjectName(QStringLiteral("frmCmLogin"));
    setWindowTitle(QStringLiteral("用户登录"));
    // Room for the fields and the pad under them on a 1024x768 screen.
    setFixedSize(kWidth, kTitleHeight + 12 + 220 + 10 + kPadHeight + 8);
    // LoggedIn starts false, so a caller reading it after the dialog ends sees only this dialog's
    // outcome.
    m_login.reportsWorkstation = false;
    LoggedIn = false;
    setStyleSheet(QStringLiteral(
        "#frmCmLogin { background: #d5e9fe; }"
        "#img_Title { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #1f4f85, stop:1 #4f86c6);"
        " color: white; font-size: 22px; font-weight: bold; padding-left: 20px; }"
        "#Pnl_Login { background: #eaf3fd; border: 1px solid #9dbde3; border-radius: 8px; }"
        "#Pnl_Login QLabel { color: #1f4f85; font-size: 20px; font-weight: bold; }"
        "#btnConfirm { font-size: 20px; font-weight: bold; color: white; background: #2f6db5; border-radius: 6px; }"
        "#btnConfirm:pressed { background: #1f4f85; }"));

    img_Title = new QLabel(SystemName + QStringLiteral("  ·  用户登录"), this);
    img_Title->setObjectName(QStringLiteral("img_Title"));
    img_Title->setGeometry(0, 0, kWidth, kTitleHeight);

    buildLoginPanel();

    btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // btnCancel is hidden but kept: Escape reaches it through previewKey, and it clears LoggedIn
    // before rejecting.
    btnCancel->hide();
    btn_logchange = new QPushButton(QStringLiteral("刷卡登录"), this);
    btn_logchange->setObjectName(QStringLiteral("btn_logchange"));
    btnBack = new QPushButton(QStringLiteral("返回"), this);
    btnBack->setObjectName(QStringLiteral("btnBack"));
    for (QPushButton *b : {btnConfirm, btnCancel, btn_logchange, btnBack}) {
        // No button takes focus or acts as the default, so Enter never clicks one on its own and
        // is left to the event filter.
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
    }
    for (QPushButton *b : {btn_logchange, btnBack})
        b->setFixedSize(96, 36);
    // (56 - 36) / 2 = 10 centres the 36 px buttons in the title bar. The card button then sits 30
    // px from the right edge at x = 674, and the back button sits 8 px left of it at 570.
    const int buttonTop = (kTitleHeight - 36) / 2;
    btn_logchange->move(kWidth - btn_logchange->width() - 30, buttonTop);
    btnBack->move(btn_logchange->x() - btnBack->width() - 8, buttonTop);
    btnBack->setVisible(!m_fullScreen);

    // The handwriting pad is shown in this widget, which stays hidden until a field is entered.
    pnl_CallWrite = new QWidget(this);
    pnl_CallWrite->setObjectName(QStringLiteral("pnl_CallWrite"));
    pnl_CallWrite->hide();

    connect(btnConfirm, &QPushButton::clicked, this, &TfrmCmLogin::btnConfirmClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmCmLogin::btnCancelClick);
    // Back rejects directly, without the cancel step that clears LoggedIn.
    connect(btnBack, &QPushButton::clicked, this, &QDialog::reject);
    connect(btn_logchange, &QPushButton::clicked, this, &TfrmCmLogin::btn_logchangeClick);
}

// The staff number and password, each in a frame that marks the field being
// filled, and the login button.
void TfrmCmLogin::buildLoginPanel()
{
    Pnl_Login = new QFrame(this);
    Pnl_Login->setObjectName(QStringLiteral("Pnl_Login"));
    // The panel size is fixed because showEvent centres the panel by this width and fieldEntry
    // places the pad below its height.
    Pnl_Login->resize(612, 220);
    Png_User = new QFrame(Pnl_Login);
    Png_Psw = new QFrame(Pnl_Login);
    edtUserId = new QLineEdit(Png_User);
    edtUserId->setObjectName(QStringLiteral("edtUserId"));
    edtPassword = new QLineEdit(Png_Psw);
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    edtPassword->setEchoMode(QLineEdit::Password);
    for (QLineEdit *e : {edtUserId, edtPassword}) {
        QFont font(QStringLiteral("Noto Sans CJK SC"));
        font.setPixelSize(29);
        e->setFont(font);
        e->setFixedHeight(40);
        e->setMinimumWidth(323);
        e->setFrame(false);
        e->installEventFilter(this);
        auto *inFrame = new QHBoxLayout(e->parentWidget());
        inFrame->setContentsMargins(6, 3, 6, 3);
        inFrame->addWidget(e);
    }
    highlight(Png_User, false);
    highlight(Png_Psw, false);
    btnConfirm = new QPushButton(QStringLiteral("登  录 [F4]"), Pnl_Login);
    btnConfirm->setObjectName(QStringLiteral("btnConfirm"));
    btnConfirm->setFixedSize(482, 47);
    auto *grid = new QGridLayout(Pnl_Login);
    grid->setContentsMargins(40, 18, 40, 18);
    grid->setVerticalSpacing(14);
    grid->addWidget(new QLabel(QStringLiteral("员工号"), Pnl_Login), 0, 0);
    grid->addWidget(Png_User, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("密　码"), Pnl_Login), 1, 0);
    grid->addWidget(Png_Psw, 1, 1);
    grid->addWidget(btnConfirm, 2, 0, 1, 2, Qt::AlignHCenter);
}

TfrmCmLogin::~TfrmCmLogin() = default;

void TfrmCmLogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The panel is centred once the dialog is shown: (800 - 612) / 2 = 94.
    Pnl_Login->move(static_cast<int>(std::lround((width() - Pnl_Login->width()) / 2.0)), kTitleHeight + 12);
    edtUserId->setFocus();
    fieldEntry(edtUserId);
}

void TfrmCmLogin::fieldEntry(QLineEdit *field)
{
    highlight(Png_User, field == edtUserId);
    highlight(Png_Psw, field == edtPassword);
    pnl_CallWrite->show();
    // The pad is centred horizontally and placed 10 px below the login panel.
    const int x = static_cast<int>(std::lround((width() - 794) / 2.0));
    const int y = Pnl_Login->y() + Pnl_Login->height() + 10;
    services::handWritePad().ShowHandWritePad(pnl_CallWrite, field, x, y, 1, true);
}

bool TfrmCmLogin::previewKey(const QKeyEvent &key)
{
    // F4 and Escape are consumed even when their button is disabled, so Escape never triggers
    // QDialog's own reject.
    if (key.key() == Qt::Key_F4) {
        if (btnConfirm->isEnabled())
            btnConfirm->click();
        return true;
    }
    if (key.key() == Qt::Key_Escape) {
        if (btnCancel->isEnabled())
            btnCancel->click();
        return true;
    }
    return false;
}

void TfrmCmLogin::keyPressEvent(QKeyEvent *event)
{
    if (!previewKey(*event))
        QDialog::keyPressEvent(event);
}

bool TfrmCmLogin::eventFilter(QObject *watched, QEvent *event)
{
    // A focus or a tap on a field moves the highlight and the pad to it, and the event then
    // proceeds as usual.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress) {
        if (watched == edtUserId || watched == edtPassword)
            fieldEntry(static_cast<QLineEdit *>(watched));
        return QDialog::eventFilter(watched, event);
    }
    if (event->type() == QEvent::FocusOut && watched == edtUserId) {
        highlight(Png_User, false);
        return QDialog::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (previewKey(*key))
        return true;
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == edtUserId) {
        if (key->text() == QLatin1String("`"))
            return true;
        // In the number field, Enter or Down moves to the password instead of submitting.
        if (enter || key->key() == Qt::Key_Down) {
            edtPassword->setFocus();
            return true;
        }
    } else if (watched == edtPassword && enter) {
        if (btnConfirm->isEnabled())
            btnConfirm->click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmCmLogin::btnConfirmClick()
{
    const QString number = edtUserId->text().trimmed();
    // The password is taken untrimmed and cleared from the field before the attempt, so it never
    // stays on screen whatever the outcome.
    const QString password = edtPassword->text();
    edtPassword->clear();
    TStaffLogin::Result result;
    // The guard reports a database failure; the dialog stays open with focus on the number.
    if (!GuardDatabase(QStringLiteral("uCmLogin"), [&] { result = m_login.attempt(number, password); })) {
        edtUserId->setFocus();
        return;
    }
    if (endLoginDialog(*this, result))
        return;
    // After a wrong password the trimmed number stays and the pad moves to the empty password
    // field. EmptyNumber, Locked and NoRight return focus to the number instead.
    if (result == TStaffLogin::Result::WrongPassword) {
        edtUserId->setText(number);
        edtPassword->setFocus();
        fieldEntry(edtPassword);
        return;
    }
    edtUserId->setFocus();
}

void TfrmCmLogin::btnCancelClick()
{
    LoggedIn = false;
    reject();
}

void TfrmCmLogin::btn_logchangeClick()
{
    // The card dialog exists only inside this block, so it is destroyed before this dialog ends.
    hide();
    {
        const auto card = TfrmLogin_Card::CreateWithMode(nullptr, false);
        card->exec();
    }
    // done() skips btnCancelClick, so LoggedIn is left as the card login set it.
    done(QDialog::Rejected);
}

} // namespace dc
