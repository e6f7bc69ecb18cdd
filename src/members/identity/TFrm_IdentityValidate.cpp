/*
 * Builds the staff identity dialog around an IdentityValidation session that makes every decision;
 * the dialog shows the session's state and forwards keys, clicks and fingerprints to it. Keys
 * reach handleKey through the event filter on the edits and buttons, or through keyPressEvent on
 * the dialog, so they act the same wherever focus is. The card device and fingerprint area are set
 * up on the first show and ended once in done(), however the dialog closes.
 */
#include "members/identity/TFrm_IdentityValidate.h"

#include "core/failures/DatabaseGuard.h"
#include "core/login/FingerprintPanel.h"
#include "members/readcard/CardDialogParts.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace dc::members {

namespace {
constexpr int kDialogWidth = 480;
constexpr int kHeightWithFingerprint = 500;
constexpr int kHeightWithoutFingerprint = 200;
} // namespace

TFrm_IdentityValidate::TFrm_IdentityValidate(CardReaderAccess &cards, int cardTool, QWidget *parent)
    : QDialog(parent), m_session(cards, cardTool)
{
    setObjectName(QStringLiteral("TFrm_IdentityValidate"));
    setWindowTitle(QStringLiteral("身份验证"));

    auto *title = new QLabel(QStringLiteral("请刷员工卡"), this);
    QFont big = title->font();
    big.setPointSize(18);
    big.setBold(true);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);
    auto *hint = new QLabel(QStringLiteral("(按ESC键退出; 按F2键切换手工输入)"), this);
    hint->setAlignment(Qt::AlignCenter);

    m_handPanel = new QWidget(this);
    edtUserId = new QLineEdit(m_handPanel);
    edtUserId->setObjectName(QStringLiteral("edtUserId"));
    edtPassword = new QLineEdit(m_handPanel);
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    edtPassword->setEchoMode(QLineEdit::Password);
    btnComfirm = new QPushButton(QStringLiteral("确定[F4]"), m_handPanel);
    btnComfirm->setObjectName(QStringLiteral("btnComfirm"));
    btnCancel = new QPushButton(QStringLiteral("取消[Esc]"), m_handPanel);
    // Neither button is auto-default, so Enter is not turned into a button click and reaches
    // handleKey.
    btnComfirm->setAutoDefault(false);
    btnCancel->setAutoDefault(false);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("员工号："), edtUserId);
    form->addRow(QStringLiteral("密  码："), edtPassword);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnComfirm);
    buttons->addWidget(btnCancel);
    auto *panelLayout = new QVBoxLayout(m_handPanel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addLayout(form);
    panelLayout->addLayout(buttons);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(hint);
    layout->addWidget(m_handPanel);
    layout->addStretch(1);

    // A focused child gets a key before the dialog, so without this filter its keys would bypass
    // handleKey.
    for (QWidget *w : {static_cast<QWidget *>(edtUserId), static_cast<QWidget *>(edtPassword),
                       static_cast<QWidget *>(btnComfirm), static_cast<QWidget *>(btnCancel)})
        w->installEventFilter(this);
    connect(btnComfirm, &QPushButton::clicked, this, &TFrm_IdentityValidate::confirm);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(&m_session, &IdentityValidation::accepted, this, &QDialog::accept);
    connect(&m_session, &IdentityValidation::cancelled, this, &QDialog::reject);
    connect(&m_session, &IdentityValidation::stateChanged, this, &TFrm_IdentityValidate::refresh);
    connect(&m_session, &IdentityValidation::focusWanted, this, &TFrm_IdentityValidate::focusField);
    refresh();
}

TFrm_IdentityValidate::~TFrm_IdentityValidate() = default;

void TFrm_IdentityValidate::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // showEvent runs each time the dialog is shown; the flag sets the device and fingerprint area
    // up only once.
    if (m_started)
        return;
    m_started = true;
    if (m_session.fingerprintOn) {
        m_fingerprint = addFingerprintArea(*this, services::FingerKind::Staff, services::FingerField::StaffCode);
        connect(m_fingerprint, &FingerprintPanel::identified, &m_session, &IdentityValidation::fingerStaffCode);
    }
    const int height = m_fingerprint ? kHeightWithFingerprint : kHeightWithoutFingerprint;
    if (!startCardDialog(*this, m_session, m_fingerprint, QSize(kDialogWidth, height)))
        return;
    // With the hand panel hidden there is no edit to focus, so the dialog takes focus and its
    // keyPressEvent gets the keys.
    if (!m_session.handPanelVisible())
        setFocus();
}

void TFrm_IdentityValidate::done(int result)
{
    // accept and reject both end here and done may run more than once; the flag lets endCardDialog
    // run only the first time.
    if (!m_closing) {
        m_closing = true;
        endCardDialog(m_session, m_fingerprint);
    }
    QDialog::done(result);
}

bool TFrm_IdentityValidate::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && handleKey(watched, static_cast<QKeyEvent *>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TFrm_IdentityValidate::keyPressEvent(QKeyEvent *event)
{
    if (!handleKey(this, event))
        QDialog::keyPressEvent(event);
}

bool TFrm_IdentityValidate::handleKey(QObject *target, QKeyEvent *event)
{
    // F4 is consumed even when the confirm button is hidden or disabled, so it never reaches the
    // card-dialog keys.
    if (event->key() == Qt::Key_F4) {
        if (btnComfirm->isEnabled() && btnComfirm->isVisible())
            btnComfirm->click();
        return true;
    }
    if (cardDialogKey(*this, m_session, *event))
        return true;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter is swallowed while the hand panel is hidden, so it cannot close the dialog.
        if (!m_session.handPanelVisible())
            return true;
        // Enter in the staff-number edit moves to the password when one is wanted; otherwise, like
        // Enter in the password edit or on the confirm button, it confirms, and on the cancel
        // button it rejects.
        if (target == edtUserId && edtPassword->isEnabled())
            edtPassword->setFocus();
        else if (target == edtUserId || target == edtPassword)
            confirm();
        else if (target == btnCancel)
            reject();
        else if (target == btnComfirm)
            confirm();
        return true;
    default:
        return false;
    }
}

void TFrm_IdentityValidate::refresh()
{
    m_handPanel->setVisible(m_session.handPanelVisible());
    edtUserId->setText(m_session.userId());
    // A staff card typed by a keyboard reader stays as read.
    edtUserId->setReadOnly(m_session.inputMode() != IdentityValidation::HandEntry);
    // Each refresh empties the password, so a mode change or a card read never keeps typed
    // password text.
    edtPassword->clear();
    edtPassword->setEnabled(m_session.passwordEnabled());
}

void TFrm_IdentityValidate::focusField(IdentityValidation::Field field)
{
    QLineEdit *edit = field == IdentityValidation::Field::Password ? edtPassword : edtUserId;
    // Hidden or disabled edits are left alone, so asking for the password while it is disabled
    // does nothing.
    if (edit->isVisible() && edit->isEnabled())
        edit->setFocus();
}

void TFrm_IdentityValidate::confirm()
{
    GuardDatabase(QStringLiteral("TFrm_IdentityValidate"),
                  [this] { m_session.confirm(edtUserId->text(), edtPassword->text()); });
}

} // namespace dc::members
