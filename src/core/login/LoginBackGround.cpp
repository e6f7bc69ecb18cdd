/*
 * Builds the full-screen background that sits behind the login dialogs, with an Esc hint and, when
 * StaffFingerprint_Login is 0, a staff fingerprint panel. Form_LoginBackGround tracks the current
 * instance: showInstance reuses it and cancels its pending close. Timer_Close closes the window
 * 200 ms after it is started. A recognised finger logs the staff member in and accepts the
 * password or card login dialog open over the window.
 */
#include "core/login/LoginBackGround.h"

#include "core/login/FingerprintLogin.h"
#include "core/login/FingerprintPanel.h"
#include "core/settings/SystemParameters.h"
#include "core/controls/PopupNotice.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace dc {

// A guarded pointer, so it becomes null once the window, which is deleted on close, is gone.
QPointer<TForm_LoginBackGround> Form_LoginBackGround;

TForm_LoginBackGround::TForm_LoginBackGround(QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::Window)
{
    setObjectName(QStringLiteral("Form_LoginBackGround"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#Form_LoginBackGround { background: #d5e9fe; }"
                                 "#Label1 { color: #243a61; font-family: 'SimSun', 'Noto Serif CJK SC'; }"));
    Label1 = new QLabel(QStringLiteral("提示：退出请按ESC键。"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(Label1);
    auto *layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addLayout(bottom);

    if (StaffFingerprint_Login == 0) {
        PanelUrU = new FingerprintPanel(services::FingerKind::Staff, services::FingerField::Id, this);
        // Inserted at index 0, so the panel sits at the left, before the stretch and the hint.
        bottom->insertWidget(0, PanelUrU, 0, Qt::AlignLeft | Qt::AlignBottom);
        connect(PanelUrU, &FingerprintPanel::identified, this, &TForm_LoginBackGround::fingerIdentified);
        connect(PanelUrU, &FingerprintPanel::notIdentified, this, [this] {
            TfrmPopMsg::ShowMsg(this, QStringLiteral("指纹登录"), QStringLiteral("指纹不存在,请重按手指!"));
        });
        // Without a working reader the window simply has no fingerprint login.
        PanelUrU->start();
    }

    Timer_Close.setInterval(200);
    Timer_Close.setSingleShot(true);
    connect(&Timer_Close, &QTimer::timeout, this, &QWidget::close);
    Form_LoginBackGround = this;
}

TForm_LoginBackGround::~TForm_LoginBackGround() = default;

TForm_LoginBackGround *TForm_LoginBackGround::showInstance()
{
    TForm_LoginBackGround *bg = Form_LoginBackGround;
    if (bg)
        bg->Timer_Close.stop();
    else
        bg = new TForm_LoginBackGround;
    // The whole screen also where no window manager honours full screen.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        bg->setGeometry(screen->geometry());
    bg->showFullScreen();
    // Lets the window paint before the caller opens a modal login over it.
    QApplication::processEvents();
    return bg;
}

void TForm_LoginBackGround::fingerIdentified(const QString &staffId)
{
    QString refusal;
    if (!FingerprintLogin(staffId, &refusal)) {
        // An empty refusal, as for an empty staff number, shows no pop-up.
        if (!refusal.isEmpty())
            TfrmPopMsg::ShowMsg(this, QStringLiteral("指纹登录"), refusal);
        return;
    }
    // The login dialog open over this window has done its work.
    if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
        const QString name = dialog->objectName();
        if (name == QLatin1String("frmLogin") || name == QLatin1String("frmLogin_Card"))
            dialog->QDialog::accept();
    }
}

void TForm_LoginBackGround::closeEvent(QCloseEvent *event)
{
    // Stops a pending timed close, so it cannot fire again on a window that is already closing
    // another way.
    Timer_Close.stop();
    QWidget::closeEvent(event);
}

} // namespace dc
