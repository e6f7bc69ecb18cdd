/*
 * Builds the on-screen pad as two pages beside a right column of command buttons, and turns every
 * pick into key events or a text property set on the target widget. Recognised words arrive from
 * THandwriteEx through OnReceiveWords onto the candidate buttons; keys, space, comma and full stop
 * go out as key presses followed by End. pageSwitch flips both PadMode and the visible page and
 * runs on each show, so a padMode of 1 opens the keyboard page and 0 the handwriting page.
 * ShowHandWritePad finds or makes the pad inside a host, or keeps one pad without a host in
 * HandWritePad.
 */
#include "members/handwrite/TFrm_CMHandWrite.h"

#include "core/controls/HandwriteEx.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace dc::members {

namespace {

// The host is sized two pixels wider than the pad, at the same height.
constexpr int kPadWidth = 786;
constexpr int kHostWidth = 788;
constexpr int kHeight = 375;
constexpr int kRightWidth = 112;
// At most this many characters of the target's text are read into TargetText.
constexpr int kMaxTargetText = 4096;

// Digits have no case, so only the letters of these rows join letterButtons.
const char *const kKeyRows[] = {"1234567890", "QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};

// sendEvent delivers the key at once, so the target has handled it before this returns.
void sendKey(QWidget *target, int key, const QString &text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
}

} // namespace

TFrm_CMHandWrite::TFrm_CMHandWrite(QWidget *parent, std::unique_ptr<platform::HandwritingRecognizer> recognizer)
    : TChildForm(parent)
{
    setObjectName(QStringLiteral("Frm_CMHandWrite"));
    setWindowTitle(QStringLiteral("手写板"));
    resize(kPadWidth, kHeight);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(213, 233, 254));
    setPalette(palette);
    setStyleSheet(QStringLiteral(
        "QPushButton { background: white; border: 1px solid #8fb3dc; border-radius: 6px; font-size: 22px;"
        " color: #1f4f85; }"
        "QPushButton:pressed { background: #bcd6f3; }"));

    pnl_handwrite = new QWidget(this);
    pnl_handwrite->setObjectName(QStringLiteral("pnl_handwrite"));
    pnl_abc = new QWidget(this);
    pnl_abc->setObjectName(QStringLiteral("pnl_abc"));
    // A given recogniser goes to the writing area; without one THandwriteEx is built with its own.
    HandwriteEx1 = recognizer ? new THandwriteEx(std::move(recognizer), pnl_handwrite) : new THandwriteEx(pnl_handwrite);
    buildHandwritePage();
    buildKeyboardPage();
    auto *right = new QWidget(this);
    right->setObjectName(QStringLiteral("pnl_right"));
    right->setFixedWidth(kRightWidth);
    auto *pages = new QHBoxLayout(this);
    pages->setContentsMargins(6, 6, 6, 6);
    pages->setSpacing(6);
    pages->addWidget(pnl_handwrite, 1);
    pages->addWidget(pnl_abc, 1);
    pages->addWidget(right);
    auto *column = new QVBoxLayout(right);
    column->setContentsMargins(0, 0, 0, 0);
    btn_Eng = padButton(QStringLiteral("英文"), right);
    png_Englist = padButton(QStringLiteral("手写"), right);
    Png_Del = padButton(QStringLiteral("删除"), right);
    Png_SPACE = padButton(QStringLiteral("空格"), right);
    Png_NewLine = padButton(QStringLiteral("换行"), right);
    Png_close = padButton(QStringLiteral("关闭"), right);
    for (QPushButton *b : {btn_Eng, png_Englist, Png_Del, Png_SPACE, Png_NewLine, Png_close})
        column->addWidget(b);
    // Hidden here only until the first show, whose pageSwitch sets the page and its button from
    // PadMode.
    pnl_handwrite->hide();
    btn_Eng->hide();

    connect(HandwriteEx1, &THandwriteEx::OnReceiveWords, this, &TFrm_CMHandWrite::receiveWords);
    connect(btn_Eng, &QPushButton::clicked, this, &TFrm_CMHandWrite::pageSwitch);
    connect(png_Englist, &QPushButton::clicked, this, &TFrm_CMHandWrite::pageSwitch);
    connect(Png_Del, &QPushButton::clicked, this, &TFrm_CMHandWrite::deleteClick);
    connect(Png_SPACE, &QPushButton::clicked, this, [this] { sendAndReset(QStringLiteral(" ")); });
    connect(Png_NewLine, &QPushButton::clicked, this, &TFrm_CMHandWrite::newLineClick);
    connect(Png_close, &QPushButton::clicked, this, &TFrm_CMHandWrite::closeClick);
}

TFrm_CMHandWrite::~TFrm_CMHandWrite() = default;

QPushButton *TFrm_CMHandWrite::padButton(const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    // The target keeps the focus, and with it its caret.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return button;
}

void TFrm_CMHandWrite::buildHandwritePage()
{
    auto *row = new QHBoxLayout(pnl_handwrite);
    row->setContentsMargins(0, 0, 0, 0);
    auto *candidates = new QVBoxLayout;
    // Six candidate buttons, in the order receiveWords fills them.
    for (int i = 1; i <= 6; ++i) {
        QPushButton *b = padButton(QString(), pnl_handwrite);
        b->setObjectName(QStringLiteral("Bnt_HaiZhi%1").arg(i));
        b->setFixedWidth(86);
        candidates->addWidget(b);
        candidateButtons << b;
        // The captured button lets one slot serve all six candidates.
        connect(b, &QPushButton::clicked, this, [this, b] { candidateClick(b); });
    }
    row->addLayout(candidates);
    HandwriteEx1->setObjectName(QStringLiteral("writingArea"));
    // A white sheet to write on, rather than the pad's colour through it.
    HandwriteEx1->setAutoFillBackground(true);
    QPalette sheet = HandwriteEx1->palette();
    sheet.setColor(QPalette::Window, Qt::white);
    HandwriteEx1->setPalette(sheet);
    HandwriteEx1->setPen(QPen(Qt::darkGreen, 10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    row->addWidget(HandwriteEx1, 1);
}

void TFrm_CMHandWrite::buildKeyboardPage()
{
    auto *grid = new QGridLayout(pnl_abc);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(5);
    for (int r = 0; r < 4; ++r) {
        const QString keys = QString::fromLatin1(kKeyRows[r]);
        // The bottom row starts with the case key.
        const int first = r == 3 ? 1 : 0;
        for (int c = 0; c < keys.size(); ++c) {
            QPushButton *b = padButton(keys.mid(c, 1), pnl_abc);
            b->setObjectName(QStringLiteral("btn_") + keys.mid(c, 1));
            // The bottom row is shifted one column right, so Z sits at column 1 and M at 7,
            // leaving 0 for the case key and 8 and 9 for comma and full stop.
            grid->addWidget(b, r, first + c);
            if (keys[c].isLetter())
                letterButtons << b;
            connect(b, &QPushButton::clicked, this, [this, b] { keyClick(b); });
        }
    }
    btn_Case = padButton(QStringLiteral("大小写"), pnl_abc);
    btn_Case->setObjectName(QStringLiteral("btn_Case"));
    btn_Case->setStyleSheet(QStringLiteral("font-size: 16px;"));
    grid->addWidget(btn_Case, 3, 0);
    Png_comma = padButton(QStringLiteral(","), pnl_abc);
    Png_FullStop = padButton(QStringLiteral("."), pnl_abc);
    grid->addWidget(Png_comma, 3, 8);
    grid->addWidget(Png_FullStop, 3, 9);
    connect(btn_Case, &QPushButton::clicked, this, &TFrm_CMHandWrite::caseClick);
    connect(Png_comma, &QPushButton::clicked, this, [this] { sendAndReset(QStringLiteral(",")); });
    connect(Png_FullStop, &QPushButton::clicked, this, [this] { sendAndReset(QStringLiteral(".")); });
}

QPushButton *TFrm_CMHandWrite::key(QChar character) const
{
    // Only one-character captions can match, so the case key never does; comma and full stop can,
    // and the first matching button is returned.
    for (QPushButton *b : pnl_abc->findChildren<QPushButton *>()) {
        if (b->text().size() == 1 && b->text()[0] == character)
            return b;
    }
    return nullptr;
}

void TFrm_CMHandWrite::openFor(QWidget *target, int padMode)
{
    TargetHandle = target;
    PadMode = padMode;
    // A new target starts with no candidates and an empty writing area.
    CandidatesShown = false;
    resetPad();
    // A pad already visible gets no showEvent, so pageSwitch is called here in its place.
    if (isVisible())
        pageSwitch(); // what showing a new pad does
    else
        show();
}

void TFrm_CMHandWrite::showEvent(QShowEvent *event)
{
    TChildForm::showEvent(event);
    pageSwitch();
}

void TFrm_CMHandWrite::pageSwitch()
{
    // PadMode 1 switches to the keyboard and sets 0; PadMode 0 switches to handwriting and sets 1.
    const bool toKeyboard = PadMode != 0;
    PadMode = toKeyboard ? 0 : 1;
    pnl_abc->setVisible(toKeyboard);
    // Each page shows the right-column button that leads to the other page: png_Englist with the
    // keyboard, btn_Eng with handwriting.
    png_Englist->setVisible(toKeyboard);
    pnl_handwrite->setVisible(!toKeyboard);
    btn_Eng->setVisible(!toKeyboard);
    // The writing area takes its size now, before the first stroke.
    layout()->activate();
}

void TFrm_CMHandWrite::receiveWords(const QStringList &words)
{
    // Words beyond the six buttons are dropped, and buttons beyond the words are blanked.
    for (int i = 0; i < candidateButtons.size(); ++i)
        candidateButtons[i]->setText(i < words.size() ? words[i] : QString());
    CandidatesShown = !words.isEmpty();
}

void TFrm_CMHandWrite::candidateClick(QPushButton *button)
{
    const QString word = button->text().trimmed();
    if (word.isEmpty() || !TargetHandle)
        return;
    // The word is appended to the target's text property rather than typed, so it lands at the end
    // whatever the caret position, and End then moves the caret there.
    readTargetText();
    TargetHandle->setProperty("text", TargetText + word);
    caretToEnd();
    resetPad();
    CandidatesShown = false;
}

void TFrm_CMHandWrite::keyClick(QPushButton *button)
{
    if (!button->text().isEmpty())
        sendChar(button->text().left(1));
}

void TFrm_CMHandWrite::caseClick()
{
    // The case is read from the keys themselves: when no key types 'A' the letters are lower case
    // and all switch to upper, otherwise all switch to lower.
    const bool toUpper = key(QLatin1Char('A')) == nullptr;
    for (QPushButton *b : letterButtons)
        b->setText(toUpper ? b->text().toUpper() : b->text().toLower());
}

void TFrm_CMHandWrite::sendAndReset(const QString &character)
{
    sendChar(character);
    caretToEnd();
    resetPad();
}

void TFrm_CMHandWrite::newLineClick()
{
    // The Return is posted, not sent, so it reaches the target from the event loop or from the
    // next readTargetText, which flushes it first.
    readTargetText();
    if (TargetHandle)
        QCoreApplication::postEvent(TargetHandle, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
    caretToEnd();
    resetPad();
}

void TFrm_CMHandWrite::deleteClick()
{
    // On the handwriting page with candidates shown, Delete throws away the strokes and candidates
    // instead of touching the target; otherwise it sends a Backspace.
    if (!pnl_handwrite->isHidden() && CandidatesShown) {
        resetPad();
        CandidatesShown = false;
        return;
    }
    if (TargetHandle)
        sendKey(TargetHandle, Qt::Key_Backspace, QStringLiteral("\b"));
}

void TFrm_CMHandWrite::closeClick()
{
    // Inside a host the host is hidden, so the pad stays as its child for the next
    // ShowHandWritePad; a pad without a parent closes.
    if (parentWidget())
        parentWidget()->hide();
    else
        close();
}

void TFrm_CMHandWrite::sendChar(const QString &character)
{
    if (!TargetHandle || character.isEmpty())
        return;
    const QChar c = character[0];
    // ASCII characters go with their upper-case code, which for letters and digits is the Qt key
    // code; for 'q' that is 0x51, Qt::Key_Q, with the text "q". Other characters go as
    // Key_unknown, carried only by the text.
    const int code = c.toUpper().unicode();
    sendKey(TargetHandle, code < 0x80 ? code : int(Qt::Key_unknown), character);
}

void TFrm_CMHandWrite::readTargetText()
{
    TargetText.clear();
    if (!TargetHandle)
        return;
    // What was posted to the target (a new line) comes first.
    QCoreApplication::sendPostedEvents(TargetHandle);
    TargetText = TargetHandle->property("text").toString().left(kMaxTargetText);
}

void TFrm_CMHandWrite::caretToEnd()
{
    if (TargetHandle)
        sendKey(TargetHandle, Qt::Key_End);
}

void TFrm_CMHandWrite::resetPad()
{
    // Clears candidates and ink; CandidatesShown is left to the callers.
    for (QPushButton *b : candidateButtons)
        b->setText(QString());
    HandwriteEx1->ClearPad();
}

namespace {

// The pad of ShowHandWritePad's second path; QPointer turns null when that pad is deleted, so a
// new one is then made.
QPointer<TFrm_CMHandWrite> HandWritePad;

// The pad of `host`, made when it has none yet; the host moved and sized.
TFrm_CMHandWrite *padIn(QWidget *host, int left, int top)
{
    // The host is moved and sized on every call, even when its pad already exists.
    host->setGeometry(left, top, kHostWidth, kHeight);
    // Only direct children are searched, and the first pad found is used, so a host holds one pad.
    for (QObject *child : host->children()) {
        if (auto *pad = qobject_cast<TFrm_CMHandWrite *>(child))
            return pad;
    }
    auto *pad = new TFrm_CMHandWrite(host);
    TChildForm::CreateAsChild(pad, host);
    return pad;
}

} // namespace

void ShowHandWritePad(QWidget *host, QWidget *target, int left, int top, int padMode, bool createNew)
{
    // The new-pad path needs a host; it reuses the host's pad but resets it through openFor.
    if (createNew) {
        if (!host)
            return;
        // One pad per host, put back as a new one would open.
        padIn(host, left, top)->openFor(target, padMode);
        return;
    }
    // A pad is found or made when a host is given or no pad exists yet; otherwise the last pad is
    // reused and only its target changes. PadMode set before show lets showEvent's pageSwitch pick
    // the page.
    if (host || !HandWritePad) {
        TFrm_CMHandWrite *pad = host ? padIn(host, left, top) : new TFrm_CMHandWrite;
        pad->PadMode = padMode;
        HandWritePad = pad;
        if (host)
            host->show();
    }
    // The pad sits at the top left of its parent, which is the host when there is one.
    HandWritePad->move(0, 0);
    HandWritePad->TargetHandle = target;
    HandWritePad->show();
}

} // namespace dc::members
