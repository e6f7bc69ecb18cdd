#include "core/startup/Splash.h"

#include "core/settings/VersionText.h"
#include "core/settings/WorkstationGlobals.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace dc {

namespace {

// "first window painted" when the splash is on the screen (off unless
// QT_LOGGING_RULES="dc.startup.info=true": the start-up benchmark reads it).
Q_LOGGING_CATEGORY(lcStartup, "dc.startup", QtWarningMsg)

// A window system maps a new window a little later: the window is painted
// once it is exposed, before the start-up goes on with its slow steps.
void waitUntilPainted(QWidget *w)
{
    constexpr int kLongestWaitMs = 500;
    QElapsedTimer clock;
    clock.start();
    QTimer wake; // ends the wait below even when no event comes
    wake.start(20);
    while (!(w->windowHandle() && w->windowHandle()->isExposed()) && clock.elapsed() < kLongestWaitMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
}

} // namespace

TfrmSplash *TfrmSplash::showPainted()
{
    VersionText = versionTextOf(QStringLiteral(DC_VERSION_TEXT));
    auto *splash = new TfrmSplash;
    splash->show();
    waitUntilPainted(splash);
    qCInfo(lcStartup, "first window painted");
    return splash;
}

TfrmSplash::TfrmSplash(QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
{
    setObjectName(QStringLiteral("frmSplash"));
    setFixedSize(439, 202);
    setStyleSheet(QStringLiteral(
        "#frmSplash { background: white; }"
        "#imgSplash { border: 1px solid #8fb3da; background: qlineargradient(x1:0, y1:0, x2:1, y2:1,"
        " stop:0 #ffffff, stop:0.55 #e3effc, stop:1 #a9c9ee); color: #1f4f85; font-size: 30px;"
        " font-weight: bold; padding-bottom: 40px; }"
        "#lblVersion { color: #233d63; background: transparent; font-family: 'SimSun', 'DejaVu Serif', 'Noto Serif CJK SC';"
        " font-size: 12px; }"));
    // Our own picture: the system's name on a soft gradient.
    imgSplash = new QLabel(SystemName, this);
    imgSplash->setObjectName(QStringLiteral("imgSplash"));
    imgSplash->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(imgSplash);
    lblVersion = new QLabel(imgSplash);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->move(180, 150);

    TimerSplash.setInterval(3000);
    TimerSplash.setSingleShot(true);
    connect(&TimerSplash, &QTimer::timeout, this, &QDialog::accept);
    TimerSplash.start();
}

void TfrmSplash::showEvent(QShowEvent *event)
{
    lblVersion->setText(VersionText);
    lblVersion->adjustSize();
    QDialog::showEvent(event);
}

void TfrmSplash::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        accept();
        return;
    case Qt::Key_Space:
        TimerSplash.stop();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void TfrmSplash::mousePressEvent(QMouseEvent *event)
{
    QDialog::mousePressEvent(event);
    accept();
}

void TfrmSplash::done(int result)
{
    TimerSplash.stop();
    QDialog::done(result);
}

} // namespace dc
