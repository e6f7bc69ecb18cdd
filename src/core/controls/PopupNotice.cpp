#include "core/controls/PopupNotice.h"

#include <QLabel>
#include <QVBoxLayout>

namespace dc {

TfrmPopMsg *TfrmPopMsg::ShowMsg(QWidget *parent, const QString &title, const QString &text)
{
    auto *notice = new TfrmPopMsg(parent, title, text);
    notice->adjustSize();
    notice->move(parent->width() - notice->width() - 12, parent->height() - notice->height() - 40);
    notice->show();
    notice->raise();
    return notice;
}

TfrmPopMsg::TfrmPopMsg(QWidget *parent, const QString &title, const QString &text) : QFrame(parent)
{
    setObjectName(QStringLiteral("frmPopMsg"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    setMinimumWidth(220);
    auto *caption = new QLabel(title, this);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    m_text = new QLabel(text, this);
    m_text->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(m_text);
    m_close.setSingleShot(true);
    connect(&m_close, &QTimer::timeout, this, &QWidget::close);
    m_close.start(2000);
}

QString TfrmPopMsg::text() const
{
    return m_text->text();
}

} // namespace dc
