#include "core/grid/ExportProgress.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace dc {

ExportProgress::ExportProgress(int rowCount, const QString &text)
    : QFrame(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_bar(new QProgressBar(this))
{
    setFixedSize(300, 60);
    setStyleSheet(QStringLiteral("dc--ExportProgress { border: 1px solid black; background: #E0E5E9; }"));
    setFont(QFont(QStringLiteral("宋体"), 10));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->addWidget(new QLabel(text, this), 0, Qt::AlignCenter);
    m_bar->setRange(0, std::max(1, rowCount));
    m_bar->setValue(0);
    layout->addWidget(m_bar);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void ExportProgress::setPosition(int rowsDone)
{
    m_bar->setValue(rowsDone);
    m_bar->repaint();
}

} // namespace dc
