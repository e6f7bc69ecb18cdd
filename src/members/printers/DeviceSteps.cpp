#include "members/printers/DeviceSteps.h"

#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace dc::printers {

ModalStepNote::ModalStepNote() = default;
ModalStepNote::~ModalStepNote() = default;

void ModalStepNote::step(const QString &text)
{
    if (!m_note) {
        // Without a parent: the note outlives whichever window was active.
        m_note = std::make_unique<QDialog>();
        m_note->setWindowTitle(QStringLiteral("视窗卡"));
        m_note->setWindowModality(Qt::ApplicationModal);
        m_note->setWindowFlag(Qt::WindowCloseButtonHint, false);
        auto *layout = new QVBoxLayout(m_note.get());
        m_text = new QLabel(m_note.get());
        m_text->setMinimumWidth(320);
        m_text->setAlignment(Qt::AlignCenter);
        m_cancel = new QPushButton(QStringLiteral("取消"), m_note.get());
        m_cancel->hide();
        QObject::connect(m_cancel, &QPushButton::clicked, [this] { m_cancelled = true; });
        layout->addWidget(m_text);
        layout->addWidget(m_cancel, 0, Qt::AlignCenter);
    }
    m_text->setText(text);
    if (!m_note->isVisible()) {
        m_cancelled = false;
        m_note->show();
    }
}

void ModalStepNote::pause(int ms)
{
    // A local loop that ends with its timer: the screen is painted and the
    // note's cancel button answers, while the modal note keeps every other
    // window from starting something.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void ModalStepNote::allowCancel(bool allowed)
{
    if (m_cancel)
        m_cancel->setVisible(allowed);
    if (allowed)
        m_cancelled = false;
}

void ModalStepNote::finish()
{
    if (m_note)
        m_note->hide();
}

} // namespace dc::printers
