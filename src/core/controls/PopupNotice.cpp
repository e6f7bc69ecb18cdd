/*
 * A framed notice with a bold title and a red message. A position animation slides it from below
 * its parent's bottom edge up to the bottom right corner. For a moment's stay, the end of the
 * slide starts a single-shot timer that closes the notice. Otherwise only a click closes it, or
 * the parent's own end. WA_DeleteOnClose frees the notice once it closes.
 */
#include "core/controls/PopupNotice.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QVBoxLayout>

namespace dc {

namespace {

constexpr int kMargin = 12;

} // namespace

TfrmPopMsg *TfrmPopMsg::ShowMsg(QWidget *parent, const QString &title, const QString &text, Stay stay)
{
    auto *notice = new TfrmPopMsg(parent, title, text, stay);
    // The notice is sized first, because the resting corner is computed from its own width and
    // height.
    notice->adjustSize();
    // From just below the window's bottom edge up to its corner; the window
    // clips the part not yet in.
    const QPoint resting(parent->width() - notice->width() - kMargin, parent->height() - notice->height() - kMargin);
    notice->m_slide->setStartValue(QPoint(resting.x(), parent->height()));
    notice->m_slide->setEndValue(resting);
    // The notice is placed at the start point before show(), so its first frame sits at the bottom
    // edge.
    notice->move(resting.x(), parent->height());
    notice->show();
    // Raised above the parent's other children, so no sibling covers it.
    notice->raise();
    notice->m_slide->start();
    return notice;
}

TfrmPopMsg::TfrmPopMsg(QWidget *parent, const QString &title, const QString &text, Stay stay)
    : QFrame(parent), m_stayKind(stay), m_slide(new QPropertyAnimation(this, "pos", this))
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
    QFont song(QStringLiteral("宋体"));
    song.setPointSize(10);
    song.setBold(true);
    m_text->setFont(song);
    QPalette red = m_text->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    m_text->setPalette(red);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(m_text);

    m_slide->setDuration(kSlideMs);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    // A notice that stays until dismissed gets no timer.
    if (stay == Stay::UntilDismissed)
        return;
    m_stay.setSingleShot(true);
    m_stay.setInterval(kStayMs);
    // The stay counts from the end of the slide, so the notice rests whole for 2000 ms after its
    // 400 ms slide.
    connect(m_slide, &QPropertyAnimation::finished, &m_stay, qOverload<>(&QTimer::start));
    connect(&m_stay, &QTimer::timeout, this, &QWidget::close);
}

void TfrmPopMsg::mousePressEvent(QMouseEvent *event)
{
    event->accept(); // taken here, so the window under the notice does not react
    // A moment's notice takes the click but ignores it, closing only by its timer.
    if (m_stayKind == Stay::UntilDismissed)
        close();
}

QString TfrmPopMsg::text() const
{
    return m_text->text();
}

} // namespace dc
