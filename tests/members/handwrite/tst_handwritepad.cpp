/*
 * Tests TFrm_CMHandWrite, the pad that ShowHandWritePad places on a host widget and that types
 * into a target QLineEdit, plus the two login dialogs that embed a pad, rendered on a 1024x768
 * screen. Each test gets a fresh edit and host inside one long-lived window and opens the pad on
 * its handwriting or keyboard page. It then drives the pad by emitting recognised words, drawing
 * strokes with the mouse, or clicking its buttons, and checks the edit's text and caret. Message
 * boxes are answered through a hook for the whole run.
 */
#include "platform/AppPaths.h"
#include "core/login/LoginCardDialog.h"
#include "core/MessageBox.h"
#include "core/login/TouchLoginDialog.h"
#include "core/settings/WorkstationGlobals.h"
#include "core/controls/HandwriteEx.h"
#include "core/services/HandWritePad.h"
#include "members/handwrite/OnScreenPad.h"
#include "members/handwrite/TFrm_CMHandWrite.h"
#include "support/RenderedText.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace dc;
using members::TFrm_CMHandWrite;

namespace {

// Button texts in order, blank for an empty candidate, so a row of six blanks compares equal to
// QStringList(6).
QStringList captions(const QList<QPushButton *> &buttons)
{
    QStringList texts;
    for (const QPushButton *b : buttons)
        texts << b->text();
    return texts;
}

} // namespace

class TstHandWritePad : public QObject {
    Q_OBJECT
    QWidget window;
    // Replaced in init; deleting the old host also destroys any pad it owns, so every test starts
    // without one.
    QLineEdit *edit = nullptr;
    QWidget *host = nullptr;

    // The pad of the host, opened for the edit on its handwriting page.
    TFrm_CMHandWrite *handwritingPad()
    {
        // Page 0 is the handwriting page; the pad is then looked up as the host's child.
        members::ShowHandWritePad(host, edit, 0, 0, 0, true);
        return host->findChild<TFrm_CMHandWrite *>();
    }

private Q_SLOTS:
    void init()
    {
        // Answers every message box with 1 so that no modal box blocks a test.
        setMessageHook([](const QString &, int) { return 1; });
        // Both are null on the first run, where delete does nothing.
        delete edit;
        delete host;
        edit = new QLineEdit(&window);
        host = new QWidget(&window);
        window.resize(800, 500);
        window.show();
        // The pad's caller shows its host.
        edit->show();
        host->show();
    }
    void cleanupTestCase() { setMessageHook(nullptr); }

    void candidateGoesAfterTheTextWithTheCaretAtTheEnd()
    {
        TFrm_CMHandWrite *pad = handwritingPad();
        QVERIFY(!pad->pnl_handwrite->isHidden());
        edit->setText(QStringLiteral("12"));
        edit->setCursorPosition(0);
        // The caret is at the start, yet the chosen candidate is appended after the text and the
        // caret moves to its end, position 3.
        Q_EMIT pad->HandwriteEx1->OnReceiveWords({QStringLiteral("中"), QStringLiteral("申")});
        pad->candidateButtons[0]->click();
        QCOMPARE(edit->text(), QStringLiteral("12中"));
        QCOMPARE(edit->cursorPosition(), 3);
        QVERIFY(!pad->CandidatesShown);
        // Choosing hides the candidates and blanks all six buttons.
        QCOMPARE(captions(pad->candidateButtons), QStringList(6));
        // A blank candidate does nothing.
        pad->candidateButtons[5]->click();
        QCOMPARE(edit->text(), QStringLiteral("12中"));
    }

    void writtenCharacterComesUpAsACandidate()
    {
        TFrm_CMHandWrite *pad = handwritingPad();
        THandwriteEx *area = pad->HandwriteEx1;
        const int w = area->width();
        const int h = area->height();
        // Presses at from, moves in eight equal steps, then releases at to; with from.x 100 and
        // to.x 500, step 4 lands at x 300.
        const auto stroke = [area](QPoint from, QPoint to) {
            QTest::mousePress(area, Qt::LeftButton, {}, from);
            for (int i = 1; i <= 8; ++i)
                QTest::mouseMove(area, from + (to - from) * i / 8);
            QTest::mouseRelease(area, Qt::LeftButton, {}, to);
        };
        // A horizontal stroke through the middle and a vertical one crossing it form the character
        // expected among the candidates.
        stroke({w / 6, h / 2}, {w * 5 / 6, h / 2});
        stroke({w / 2, h / 8}, {w / 2, h * 7 / 8});
        QVERIFY(pad->CandidatesShown);
        QVERIFY2(captions(pad->candidateButtons).contains(QStringLiteral("十")),
                 qPrintable(captions(pad->candidateButtons).join(u' ')));
        // Also saves a rendering of the pad under this name.
        test::renderedText(pad, QStringLiteral("handwrite_pad"));
        pad->candidateButtons[captions(pad->candidateButtons).indexOf(QStringLiteral("十"))]->click();
        QCOMPARE(edit->text(), QStringLiteral("十"));
        // Choosing a candidate also clears the drawn strokes, so the next character starts on an
        // empty area.
        QVERIFY(area->strokes().isEmpty());

        // A staff number's digit, written as the touch login's pad takes it.
        stroke({w * 3 / 8, h / 8}, {w * 5 / 8, h / 8});
        // The second stroke of the 7 starts where the top bar ended and steps down to the left.
        // Each step moves w/48 left and 6h/64 down, so after 8 steps it stands at 5w/8 - w/6 =
        // 11w/24 across and h/8 + 3h/4 = 7h/8 down, the release point.
        QTest::mousePress(area, Qt::LeftButton, {}, {w * 5 / 8, h / 8});
        for (int i = 1; i <= 8; ++i)
            QTest::mouseMove(area, QPoint(w * 5 / 8 - w * i / 48, h / 8 + h * 6 * i / 64));
        QTest::mouseRelease(area, Qt::LeftButton, {}, {w * 11 / 24, h * 7 / 8});
        const QStringList shown = captions(pad->candidateButtons);
        // The digit need only be among the first three candidates.
        QVERIFY2(shown.mid(0, 3).contains(QStringLiteral("7")), qPrintable(shown.join(u' ')));
        pad->candidateButtons[shown.indexOf(QStringLiteral("7"))]->click();
        QCOMPARE(edit->text(), QStringLiteral("十7"));
    }

    void deleteClearsCandidatesFirstThenDeletes()
    {
        TFrm_CMHandWrite *pad = handwritingPad();
        edit->setText(QStringLiteral("12"));
        Q_EMIT pad->HandwriteEx1->OnReceiveWords({QStringLiteral("中"), QStringLiteral("申")});
        // Fewer than six: the rest are blank.
        QCOMPARE(captions(pad->candidateButtons), (QStringList{"中", "申", "", "", "", ""}));
        QVERIFY(pad->CandidatesShown);
        // The first delete only clears the shown candidates; the edit loses a character only on
        // the second.
        pad->Png_Del->click();
        QCOMPARE(captions(pad->candidateButtons), QStringList(6));
        QCOMPARE(edit->text(), QStringLiteral("12"));
        pad->Png_Del->click();
        QCOMPARE(edit->text(), QStringLiteral("1"));
    }

    void keyboardPageTypesIntoTheTarget()
    {
        // Page 1 opens the keyboard panel; the host is moved to 10, 20 and becomes 788 by 375.
        members::ShowHandWritePad(host, edit, 10, 20, 1, true);
        auto *pad = host->findChild<TFrm_CMHandWrite *>();
        QVERIFY(!pad->pnl_abc->isHidden());
        QCOMPARE(host->geometry(), QRect(10, 20, 788, 375));
        // key() finds the pad's button for a character, and clicking it types that character into
        // the edit.
        for (const char c : {'A', '7'})
            pad->key(QLatin1Char(c))->click();
        pad->Png_comma->click();
        pad->Png_SPACE->click();
        QCOMPARE(edit->text(), QStringLiteral("A7, "));
        // The case key turns every letter key and back.
        pad->btn_Case->click();
        // The letter keys are kept in keyboard order, 26 of them.
        QCOMPARE(pad->letterButtons.size(), 26);
        QCOMPARE(captions(pad->letterButtons).join(QString()), QStringLiteral("qwertyuiopasdfghjklzxcvbnm"));
        pad->key(QLatin1Char('q'))->click();
        QCOMPARE(edit->text(), QStringLiteral("A7, q"));
        pad->btn_Case->click();
        QCOMPARE(captions(pad->letterButtons).join(QString()), QStringLiteral("QWERTYUIOPASDFGHJKLZXCVBNM"));
        // No pad button takes the focus from the target.
        for (const QPushButton *b : pad->findChildren<QPushButton *>())
            QCOMPARE(b->focusPolicy(), Qt::NoFocus);
        // The new line reaches the target as a posted Return.
        bool returned = false;
        // The Return is posted, not sent, so the signal arrives only once events run, hence the
        // polling QTRY_VERIFY.
        connect(edit, &QLineEdit::returnPressed, this, [&returned] { returned = true; });
        pad->Png_NewLine->click();
        QTRY_VERIFY(returned);
        // Close hides the host the pad sits on.
        pad->Png_close->click();
        QVERIFY(!host->isVisible());
    }

    void eachEntryResetsAndRetargetsTheOnePadOfItsHost()
    {
        QLineEdit other(&window);
        TFrm_CMHandWrite *pad = handwritingPad();
        Q_EMIT pad->HandwriteEx1->OnReceiveWords({QStringLiteral("中")});
        // Reopening the same host, now with page 1 and another target, reuses the existing pad
        // instead of adding a second.
        members::ShowHandWritePad(host, &other, 0, 0, 1, true);
        QCOMPARE(host->findChildren<TFrm_CMHandWrite *>().size(), 1);
        QCOMPARE(host->findChild<TFrm_CMHandWrite *>(), pad);
        QCOMPARE(pad->TargetHandle.data(), &other);
        QVERIFY(!pad->CandidatesShown);
        QCOMPARE(captions(pad->candidateButtons), QStringList(6));
        QVERIFY(!pad->pnl_abc->isHidden()); // as a new pad passed 1 opens
    }

    void bothLoginsAt1024x768()
    {
        // The touch login takes its pad through this service, which is removed again at the end.
        members::OnScreenPad onScreenPad;
        services::installHandWritePadService(&onScreenPad);
        QWidget screen;
        screen.resize(1024, 768);
        screen.setStyleSheet(QStringLiteral("QWidget#screen { background: #0b2545; }"));
        screen.setObjectName(QStringLiteral("screen"));
        screen.show();

        // Each dialog is turned into a plain child widget so it is drawn inside the 1024x768
        // screen. The touch login is centred across and placed 20 pixels down; a width of 800
        // would put it at x 112.
        const auto touch = TfrmCmLogin::CreateWithMode(&screen, false);
        touch->setWindowFlags(Qt::Widget);
        touch->move((1024 - touch->width()) / 2, 20);
        touch->show();
        QVERIFY(touch->pnl_CallWrite->findChild<TFrm_CMHandWrite *>());
        const QString touchText = test::renderedText(&screen, QStringLiteral("touch_login_1024x768"));
        QVERIFY2(touchText.contains(QStringLiteral("员工号")), qPrintable(touchText));
        touch->hide();

        // Before the card dialog is built, the program folder is pointed at the source tree's
        // resources, taken from DC_TEST_SOURCE_DIR.
        AppPaths::setProgramFolder(qEnvironmentVariable("DC_TEST_SOURCE_DIR") + QStringLiteral("/resources"));
        TfrmLogin_Card card(&screen);
        card.setWindowFlags(Qt::Widget);
        card.move((1024 - card.width()) / 2, (768 - card.height()) / 2);
        card.show();
        // The animation comes a moment after showing.
        QTRY_VERIFY(card.loginAnimation->movie());
        // The extra wait gives the animation time to run before the screen is rendered.
        QTest::qWait(300);
        const QString cardText = test::renderedText(&screen, QStringLiteral("card_login_1024x768"));
        QVERIFY2(cardText.contains(QStringLiteral("请刷员工卡登录")), qPrintable(cardText));
        card.reject();
        services::installHandWritePadService(nullptr);
    }
};

QTEST_MAIN(TstHandWritePad)
#include "tst_handwritepad.moc"
