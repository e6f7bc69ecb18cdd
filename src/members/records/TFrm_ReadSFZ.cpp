/*
 * Shows a wait message and, shortly after the dialog appears, starts a ReadIDCard on the given
 * port. When the read reports finished, the dialog keeps the person on success and closes. Closing
 * early through done() aborts a read that is still running.
 */
#include "members/records/TFrm_ReadSFZ.h"

#include "core/MessageBox.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace dc::records {

TFrm_ReadSFZ::TFrm_ReadSFZ(drivers::idcard::IdCardPort &port, QWidget *parent, int seconds)
    : QDialog(parent), m_port(port), m_seconds(seconds)
{
    setWindowTitle(QStringLiteral("请刷卡"));
    auto *text = new QLabel(QStringLiteral("请将身份证放在读卡器上……"), this);
    text->setAlignment(Qt::AlignCenter);
    text->setMinimumSize(300, 120);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text);
}

void TFrm_ReadSFZ::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // showEvent runs on every show; the flag makes the read start only once.
    if (m_started)
        return;
    m_started = true;
    // Started once the dialog is painted, so the operator sees what to do.
    QTimer::singleShot(kStartDelayMs, this, &TFrm_ReadSFZ::startRead);
}

void TFrm_ReadSFZ::startRead()
{
    // Does nothing if the dialog closed during the start delay.
    if (!isVisible())
        return;
    m_read = new drivers::idcard::ReadIDCard(m_port, m_seconds, this);
    connect(m_read, &drivers::idcard::ReadIDCard::finished, this,
            [this](bool ok, const drivers::idcard::TpersonInfo &person, const QString &message) {
                if (ok)
                    PersonInfo = person;
                else if (!message.isEmpty())
                    ShowMsg(message);
                // Accepts whether the read succeeded or not; callers judge by PersonInfo.
                accept();
            });
    m_read->start();
}

void TFrm_ReadSFZ::done(int result)
{
    // m_read stays null when the read never started, for example when the dialog closed before the
    // delay ended.
    if (m_read && m_read->running())
        m_read->abort();
    QDialog::done(result);
}

} // namespace dc::records
