/*
 * Wraps a ReadCardSession in the swipe dialog. The session decides which inputs count, and the
 * dialog reacts to its signals by accepting, rejecting, showing or hiding the hand-entry row, or
 * clearing a refused typed number. Opening the device and the fingerprint area waits for the first
 * showEvent, so settings the caller puts on session() after construction still apply. done() tears
 * both down exactly once. Keys reach handleKey from the dialog and, through an event filter, from
 * the number field.
 */
#include "members/readcard/TFrm_ReadCard.h"

#include "core/login/FingerprintPanel.h"
#include "members/readcard/CardDialogParts.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace dc::members {

namespace {
constexpr int kDialogWidth = 551;
constexpr int kDialogHeight = 487;
constexpr int kHeightWithoutFingerprint = 190;
} // namespace

TFrm_ReadCard::TFrm_ReadCard(CardReaderAccess &cards, int cardSort, int cardTool, QWidget *parent)
    : QDialog(parent), m_session(cards, cardSort, cardTool)
{
    setObjectName(QStringLiteral("TFrm_ReadCard"));
    setWindowTitle(QStringLiteral("请刷卡"));

    auto *title = new QLabel(QStringLiteral("请刷卡"), this);
    title->setObjectName(QStringLiteral("lbl_Title"));
    QFont big = title->font();
    big.setPointSize(22);
    big.setBold(true);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);
    auto *hint = new QLabel(QStringLiteral("(按ESC键退出; 按F2键切换手工输入)"), this);
    hint->setAlignment(Qt::AlignCenter);
    auto *qrHint = new QLabel(QStringLiteral("刷二维码必须切换到英文输入法进行刷卡"), this);
    qrHint->setAlignment(Qt::AlignCenter);
    qrHint->setStyleSheet(QStringLiteral("color: red;"));

    lbl_InputCard = new QLabel(QStringLiteral("请输入卡号："), this);
    edt_CardNumber = new QLineEdit(this);
    edt_CardNumber->setObjectName(QStringLiteral("edt_CardNumber"));
    QFont digits = edt_CardNumber->font();
    digits.setPointSize(18);
    digits.setBold(true);
    edt_CardNumber->setFont(digits);
    edt_CardNumber->setStyleSheet(QStringLiteral("color: navy; background: palette(tooltip-base);"));
    // With the input method off, readers that type into the field arrive as plain key events
    // rather than composed text.
    edt_CardNumber->setAttribute(Qt::WA_InputMethodEnabled, false);
    // Without this filter the line edit would consume Return and other keys itself, and handleKey
    // would never see them while the field has focus.
    edt_CardNumber->installEventFilter(this);
    auto *entry = new QHBoxLayout;
    entry->addWidget(lbl_InputCard);
    entry->addWidget(edt_CardNumber, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(hint);
    layout->addWidget(qrHint);
    layout->addLayout(entry);
    layout->addStretch(1);
    // The hand-entry row starts hidden. It appears only when the session emits
    // handEntryChanged(true).
    setHandEntryVisible(false);

    connect(&m_session, &ReadCardSession::accepted, this, &QDialog::accept);
    connect(&m_session, &ReadCardSession::cancelled, this, &QDialog::reject);
    connect(&m_session, &ReadCardSession::handEntryChanged, this, &TFrm_ReadCard::setHandEntryVisible);
    // A refused typed number is wiped, and the cursor returns to the field for another try.
    connect(&m_session, &ReadCardSession::typedRefused, this, [this] {
        edt_CardNumber->clear();
        edt_CardNumber->setFocus();
    });

    // The timer rejects the dialog 30000 ms after showing. It is started only when AutoClose is
    // set and is stopped in done().
    tmr_AutoClose.setSingleShot(true);
    tmr_AutoClose.setInterval(30000);
    connect(&tmr_AutoClose, &QTimer::timeout, this, &QDialog::reject);
}

TFrm_ReadCard::~TFrm_ReadCard() = default;

void TFrm_ReadCard::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // showEvent runs again whenever the dialog is re-shown; m_started keeps device and fingerprint
    // setup to the first time.
    if (m_started)
        return;
    m_started = true;
    // The session's settings are set between construction and showing.
    if (m_session.fingerprintArea()) {
        m_fingerprint = addFingerprintArea(*this, services::FingerKind::Member, services::FingerField::CardNumber);
        connect(m_fingerprint, &FingerprintPanel::identified, &m_session, &ReadCardSession::fingerCardNumber);
    }
    // Without a fingerprint panel the dialog keeps only the short height, since the area below the
    // title rows is not needed.
    const int height = m_fingerprint ? kDialogHeight : kHeightWithoutFingerprint;
    // When startCardDialog reports failure, the auto-close timer is never started.
    if (!startCardDialog(*this, m_session, m_fingerprint, QSize(kDialogWidth, height)))
        return;
    if (AutoClose)
        tmr_AutoClose.start();
}

void TFrm_ReadCard::done(int result)
{
    // done() can be reached twice, for example when the session accepts and the timer then
    // rejects. m_closing runs endCardDialog once, and stopping the timer first keeps a late
    // timeout out.
    if (!m_closing) {
        m_closing = true;
        tmr_AutoClose.stop();
        endCardDialog(m_session, m_fingerprint);
    }
    QDialog::done(result);
}

bool TFrm_ReadCard::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses on the number field are intercepted. Keys handleKey declines continue to
    // the line edit as usual.
    if (watched == edt_CardNumber && event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent *>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TFrm_ReadCard::keyPressEvent(QKeyEvent *event)
{
    if (!handleKey(event))
        QDialog::keyPressEvent(event);
}

bool TFrm_ReadCard::handleKey(QKeyEvent *event)
{
    // cardDialogKey gets the first pick; any key it takes stops here.
    if (cardDialogKey(*this, m_session, *event))
        return true;
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    // Enter is consumed even while hand entry is hidden, so QDialog's default Enter handling never
    // runs. The field text is submitted only when the row is shown.
    if (m_session.handEntryVisible())
        m_session.typedEnter(edt_CardNumber->text());
    return true;
}

void TFrm_ReadCard::setHandEntryVisible(bool visible)
{
    lbl_InputCard->setVisible(visible);
    edt_CardNumber->setVisible(visible);
    // Cleared on every toggle, so a half-typed number never reappears later.
    edt_CardNumber->clear();
    if (visible) {
        edt_CardNumber->raise();
        edt_CardNumber->setFocus();
    } else {
        // Focus returns to the dialog itself so keys reach keyPressEvent.
        setFocus();
    }
}

} // namespace dc::members
