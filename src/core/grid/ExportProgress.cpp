/*
 * Builds and drives a small frameless, always-on-top progress window: a caption, a bar whose range
 * follows a row count, and, when cancelling is offered, a button that emits cancelRequested, as
 * Esc does. Callers set the count, 0 while it is unknown, and push positions as rows are done.
 */
#include "core/grid/ExportProgress.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace dc {

ExportProgress::ExportProgress(int rowCount, const QString &text, Cancel cancel)
    : QFrame(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_bar(new QProgressBar(this))
{
    // The 32 extra pixels of height hold the row of the cancel button.
    setFixedSize(300, cancel == Cancel::Offered ? 92 : 60);
    setStyleSheet(QStringLiteral("dc--ExportProgress { border: 1px solid black; background: #E0E5E9; }"));
    setFont(QFont(QStringLiteral("宋体"), 10));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->addWidget(new QLabel(text, this), 0, Qt::AlignCenter);
    m_bar->setValue(0);
    setRowCount(rowCount);
    layout->addWidget(m_bar);
    if (cancel == Cancel::Offered) {
        m_cancel = new QPushButton(QStringLiteral("取消"), this);
        m_cancel->setObjectName(QStringLiteral("cancel"));
        connect(m_cancel, &QPushButton::clicked, this, &ExportProgress::cancelRequested);
        layout->addWidget(m_cancel, 0, Qt::AlignCenter);
        setFocusProxy(m_cancel);
    }
    // Centred on the primary screen's whole geometry; with no primary screen the window keeps its
    // default position.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void ExportProgress::setRowCount(int rowCount)
{
    // A range of 0 to 0 is the bar of work that goes on.
    m_bar->setRange(0, rowCount > 0 ? rowCount : 0);
}

void ExportProgress::setPosition(int rowsDone)
{
    // Clamped to the maximum: with a range of 0 to 0 every position becomes 0, and with a count of
    // 100 and 130 rows done the bar shows 100. The repaint paints at once instead of waiting for
    // the event loop.
    m_bar->setValue(std::min(rowsDone, m_bar->maximum()));
    m_bar->repaint();
}

void ExportProgress::keyPressEvent(QKeyEvent *event)
{
    // Esc cancels only when the button is offered; otherwise the key goes on to QFrame as usual.
    if (m_cancel && event->key() == Qt::Key_Escape) {
        Q_EMIT cancelRequested();
        return;
    }
    QFrame::keyPressEvent(event);
}

} // namespace dc
