/*
 * Shows the program's message boxes. ShowMsg and ShowMsgInFront fill a TKavoriMessageDialog with a
 * caption, text and up to three buttons with their results, and Execute shows them in a
 * TFrm_MessageBox owned by whichever window currently matters. A process-wide hook, when set,
 * takes the text and kind instead of showing anything, so tests can answer without a window. The
 * form lays out its label, icon and buttons from the settings, closes with the clicked button's
 * result, treats Esc and the close button as cancel, and copies its contents on Ctrl+C.
 */
#include "core/MessageBox.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace dc {

namespace {

// A function-local static, built on first use.
MessageHook &hook()
{
    static MessageHook h;
    return h;
}

// Fixed pixel layout; the height rule in layOut subtracts kPanelTop from the form's base height.
constexpr int kPanelTop = 26;
constexpr int kLabelLeft = 78;
constexpr int kLabelTop = 20;
constexpr int kLabelWidth = 245;
constexpr int kIconLeft = 35;
constexpr int kIconSize = 32;

bool isLatinLetterOrDigit(QChar c)
{
    // Only ASCII letters and digits count, so a slash between Chinese characters may still break.
    return c.unicode() < 128 && c.isLetterOrNumber();
}

// A short Latin group such as "(Y/N)" stays on one line: the line breaker
// may break after a slash, so a word joiner ties the slash to what follows.
QString withWholeLatinGroups(const QString &text)
{
    constexpr QChar kWordJoiner(0x2060);
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        out += text.at(i);
        // The joiner goes after a slash only when both neighbours are Latin letters or digits, as
        // in Y/N; a slash at either end of the text is copied as is.
        if (text.at(i) == QLatin1Char('/') && i > 0 && i + 1 < text.size() && isLatinLetterOrDigit(text.at(i - 1))
            && isLatinLetterOrDigit(text.at(i + 1)))
            out += kWordJoiner;
    }
    return out;
}

} // namespace

void setMessageHook(MessageHook h)
{
    hook() = std::move(h);
}

int ShowMsg(const QString &text, int kind, const QString &)
{
    TKavoriMessageDialog dlg;
    dlg.Caption = QStringLiteral("信息提示");
    dlg.Text = text;
    // Kind 2 is a yes/no question and kind 3 adds Cancel; any other kind gets one OK button.
    // Button1 is the default, so it is No for kind 2 and Cancel for kind 3.
    switch (kind) {
    case 2:
        dlg.ButtonCount = 2;
        dlg.Button1Caption = QStringLiteral("否(&N)");
        dlg.Button1ModalResult = mrNo;
        dlg.Button2Caption = QStringLiteral("是(&Y)");
        dlg.Button2ModalResult = mrYes;
        break;
    case 3:
        dlg.ButtonCount = 3;
        dlg.Button3Caption = QStringLiteral("否(&N)");
        dlg.Button3ModalResult = mrNo;
        dlg.Button2Caption = QStringLiteral("是(&Y)");
        dlg.Button2ModalResult = mrYes;
        dlg.Button1Caption = QStringLiteral("取消(&C)");
        dlg.Button1ModalResult = mrCancel;
        break;
    default:
        dlg.ButtonCount = 1;
        dlg.Button1Caption = QStringLiteral("确定(&O)");
        dlg.Button1ModalResult = mrOk;
        break;
    }
    // With a hook set, the dialog is filled but never shown; the hook's return value is the
    // answer.
    int result = hook() ? hook()(text, kind) : dlg.Execute();
    // For yes/no questions, any result other than Yes or Cancel, such as a hook returning mrOk,
    // becomes No; Esc still reports Cancel.
    if (kind == 2 && result != mrYes && result != mrCancel)
        result = mrNo;
    return result;
}

int ShowMsgInFront(const QString &text, const QString &caption)
{
    // The hook sees kind 1 and the text only; the caption is not passed on.
    if (hook())
        return hook()(text, 1);
    TKavoriMessageDialog dlg;
    dlg.Caption = caption;
    dlg.Text = text;
    dlg.Button1Caption = QStringLiteral("确定(&O)");
    dlg.InFront = true;
    return dlg.Execute();
}

namespace {

// The window a message belongs to: the modal dialog in charge (or being
// shown), else the active window, else a full-screen window on show (the login background
// has no focus where no window manager gives it one). A message owned by
// it stays in front of it.
QWidget *messageOwner()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    // A modal window still being shown (telling in its show event) is not
    // the active modal one yet.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->isModal())
            return w;
    if (QWidget *active = QApplication::activeWindow())
        return active;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->isFullScreen())
            return w;
    return nullptr;
}

} // namespace

int TKavoriMessageDialog::Execute() const
{
    // The owner is picked at show time, so the message stays in front of that window.
    TFrm_MessageBox form(*this, messageOwner());
    return form.exec();
}

TFrm_MessageBox::TFrm_MessageBox(const TKavoriMessageDialog &settings, QWidget *parent)
    : QDialog(parent)
    , m_settings(settings)
{
    setObjectName(QStringLiteral("Frm_MessageBox"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowFlag(Qt::WindowStaysOnTopHint, settings.InFront);
    Img_Main = new QLabel(this);
    Img_Main->setObjectName(QStringLiteral("Img_Main"));
    Lbl_Main = new QLabel(this);
    Lbl_Main->setObjectName(QStringLiteral("Lbl_Main"));
    Lbl_Main->setWordWrap(true);
    Lbl_Main->setTextFormat(Qt::PlainText);
    Lbl_Main->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Left edges of Button1 to Button3, which puts Button1, the default, on the right and Button3
    // on the left.
    const int lefts[3] = {233, 134, 35};
    QPushButton **buttons[3] = {&Button1, &Button2, &Button3};
    for (int i = 0; i < 3; ++i) {
        auto *b = new QPushButton(this);
        b->setObjectName(QStringLiteral("Button%1").arg(i + 1));
        b->setGeometry(lefts[i], 0, 90, 25);
        b->hide();
        *buttons[i] = b;
    }
    // Tab goes left to right: Button3, Button2, Button1.
    setTabOrder(Button3, Button2);
    setTabOrder(Button2, Button1);
    layOut();
}

QPushButton *TFrm_MessageBox::button(int index) const
{
    switch (index) {
    case 1: return Button1;
    case 2: return Button2;
    case 3: return Button3;
    default: return nullptr;
    }
}

void TFrm_MessageBox::layOut()
{
    setWindowTitle(m_settings.Caption);
    Lbl_Main->setText(withWholeLatinGroups(m_settings.Text));
    Lbl_Main->setFixedWidth(kLabelWidth);
    const int labelHeight = Lbl_Main->heightForWidth(kLabelWidth);
    // The label's height is the larger of its wrapped height at the fixed width and its size hint,
    // so long text grows the form downward.
    Lbl_Main->setGeometry(kLabelLeft, kLabelTop, kLabelWidth, qMax(labelHeight, Lbl_Main->sizeHint().height()));

    const QStyle::StandardPixmap icons[] = {QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxCritical,
                                            QStyle::SP_MessageBoxQuestion};
    // IconType 0 gives information, 1 critical, 2 question.
    Img_Main->setPixmap(style()->standardIcon(icons[m_settings.IconType]).pixmap(kIconSize, kIconSize));
    Img_Main->setGeometry(kIconLeft, kLabelTop, kIconSize, kIconSize);

    // Buttons sit 20 pixels below whichever of the label and the icon ends lower.
    const int bottom = qMax(Lbl_Main->geometry().bottom() + 1, Img_Main->geometry().bottom() + 1);
    const QString captions[3] = {m_settings.Button1Caption, m_settings.Button2Caption, m_settings.Button3Caption};
    const int results[3] = {m_settings.Button1ModalResult, m_settings.Button2ModalResult,
                            m_settings.Button3ModalResult};
    for (int i = 0; i < 3; ++i) {
        QPushButton *b = button(i + 1);
        b->setText(captions[i]);
        b->move(b->x(), bottom + 20);
        const int result = results[i];
        if (result == mrOk || result == mrYes)
            b->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
        else if (result == mrCancel || result == mrNo)
            b->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
        const bool visible = (i == 0 && m_settings.ButtonCount >= 1) || (i == 1 && m_settings.ButtonCount >= 2)
            || (i == 2 && m_settings.ButtonCount == 3);
        b->setVisible(visible);
        // Disconnecting first keeps a second layOut call from adding a second click handler.
        disconnect(b, nullptr, this, nullptr);
        connect(b, &QPushButton::clicked, this, [this, result] { done(result); });
    }
    Button1->setDefault(true);
    // Width is fixed at 347 and height is at least 117, else 65 below the content. A one-line
    // message has its icon ending at 52, so it gives max(117, 117) = 117.
    setFixedSize(347, qMax(143 - kPanelTop, bottom + 65));
}

QString TFrm_MessageBox::clipboardText() const
{
    // Caption, text and button captions in screen order, left to right, between dashed lines with
    // CR LF ends.
    const QString dashes(27, QLatin1Char('-'));
    const QString eol = QStringLiteral("\r\n");
    return dashes + eol + windowTitle() + eol + dashes + eol + m_settings.Text + eol + dashes + eol
        + Button3->text() + QStringLiteral("   ") + Button2->text() + QStringLiteral("   ") + Button1->text() + eol
        + dashes;
}

void TFrm_MessageBox::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // In front and with the keyboard, also when the program was not the
    // active one (a card read or a timer opened the message).
    raise();
    activateWindow();
}

void TFrm_MessageBox::reject()
{
    // Esc and the close button end with mrCancel rather than QDialog's Rejected value.
    done(mrCancel);
}

void TFrm_MessageBox::keyPressEvent(QKeyEvent *event)
{
    // Ctrl+C reaching the dialog copies the whole message; other keys go on to QDialog, where
    // Enter presses the default button.
    if (event->key() == Qt::Key_C && (event->modifiers() & Qt::ControlModifier)) {
        QApplication::clipboard()->setText(clipboardText());
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace dc
