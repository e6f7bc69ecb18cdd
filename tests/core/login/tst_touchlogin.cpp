/*
 * Tests the touch login dialog TfrmCmLogin and ShowWorkstationLoginDialog. init installs a
 * recording hand-write pad service that stores every ShowHandWritePad call, so cases can see which
 * field the pad opened for and where. init also clears the shared LoginThrottle instance, starts a
 * logged-out session and hooks the message box. Cases cover pad placement, wrong and right
 * passwords, the third failure, Esc, switching to the card login, and which login each workstation
 * type opens.
 */
#include "core/login/TouchLoginDialog.h"
#include "core/login/WorkstationLogin.h"
// Above the login globals: its result names one of them.
#include "core/StaffFixture.h"
#include "core/login/LoginCardDialog.h"
#include "core/login/LoginGlobals.h"
#include "core/login/LoginThrottle.h"
#include "core/MessageBox.h"
#include "core/SqlRoutines.h"
#include "core/services/HandWritePad.h"
#include "support/SessionScope.h"
#include "support/TestDatabase.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <optional>

using namespace dc;

namespace {

const QString kWrong = QStringLiteral("用户名或密码错误！");
const QString kThird = QStringLiteral("你已经连续3次登录失败，请与管理员联系！");

// One pad opening: the widget hosting the pad, the field it types into, its rectangle, its mode
// and its dialog flag.
struct PadCall {
    QWidget *host;
    QWidget *target;
    QRect place;
    int padMode;
    bool dialog;
};

// Keeps every opening of the pad.
class RecordingPad : public services::HandWritePadService {
public:
    explicit RecordingPad(QList<PadCall> &calls) : m_calls(calls) {}
    void ShowHandWritePad(QWidget *host, QWidget *target, int left, int top, int mode, bool dialog) override
    {
        // The size is fixed at 788 by 375 here; only the top-left corner comes from the call.
        m_calls << PadCall{host, target, QRect(left, top, 788, 375), mode, dialog};
    }

private:
    // Refers to the fixture's pads list, which is declared before recordingPad and so is already
    // constructed when it is bound.
    QList<PadCall> &m_calls;
};

} // namespace

class TstTouchLogin : public QObject {
    Q_OBJECT
    QStringList messages;
    QList<PadCall> pads;
    std::optional<test::SessionScope> session;
    RecordingPad recordingPad{pads};

    // Types as the pad would, then confirms.
    static void login(TfrmCmLogin &dialog, const QString &number, const QString &password)
    {
        dialog.edtUserId->setText(number);
        dialog.edtPassword->setText(password);
        // Text is set directly without key presses, and F4 in the password field confirms.
        QTest::keyClick(dialog.edtPassword, Qt::Key_F4);
    }

    static std::unique_ptr<TfrmCmLogin> shown()
    {
        // The unique_ptr owns the dialog, so each case destroys it on return.
        auto dialog = TfrmCmLogin::CreateWithMode(nullptr, false);
        dialog->show();
        dialog->activateWindow();
        return dialog;
    }

    static int loginReports()
    {
        // Unlike the staff-login count, this counts every row, so any report at all shows up.
        return qMax(0, GetSQLInt(QStringLiteral("SELECT SUM(ReportCount) FROM BL_TBL_MachineInfo")));
    }

private Q_SLOTS:
    void init()
    {
        messages.clear();
        pads.clear();
        // The process-wide throttle, cleared so failures in one case cannot lock a number in the
        // next.
        LoginThrottle::instance().clear();
        session.emplace();
        session->loggedOut();
        setMessageHook([this](const QString &text, int) { messages << text; return 1; });
        services::installHandWritePadService(&recordingPad);
    }
    void cleanup()
    {
        setMessageHook(nullptr);
        services::installHandWritePadService(nullptr);
        session.reset();
    }

    void padOpensUnderTheFieldBeingFilled()
    {
        const auto dialog = shown();
        QVERIFY(!pads.isEmpty());
        // The most recent opening, which is the one made for the first field.
        const PadCall first = pads.last();
        QCOMPARE(first.target, dialog->edtUserId);
        QCOMPARE(first.host, dialog->pnl_CallWrite);
        QCOMPARE(first.padMode, 1);
        QVERIFY(first.dialog);
        QCOMPARE(first.place.left(), 3);
        // geometry().bottom() is top + height − 1, so adding 1 gives the panel's lower edge, and
        // the pad starts 10 pixels below it. A panel at y 0 with height 100 gives bottom 99 and
        // pad top 110.
        QCOMPARE(first.place.top(), dialog->Pnl_Login->geometry().bottom() + 1 + 10);
        // The pad fits inside the dialog, and the dialog on a 1024x768 screen.
        QVERIFY(dialog->rect().contains(first.place));
        QVERIFY(dialog->height() <= 768 - 30);
        QVERIFY(dialog->pnl_CallWrite->isVisible());
        QVERIFY(dialog->btnBack->isVisible());
    }

    void wrongPasswordKeepsTheNumberAndMovesToThePassword()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::addTestRights(t.db());
        test::addTestStaff(t.db(), QStringLiteral("01"), QStringLiteral("Secret-1"), QStringLiteral("A"));
        const auto dialog = shown();
        // The padded number must come back trimmed.
        login(*dialog, QStringLiteral(" 01 "), QStringLiteral("wrong"));
        QCOMPARE(messages, QStringList{kWrong});
        // After the failure, the trimmed number is written back, the password is emptied, focus
        // and the pad move to the password field, and the dialog stays open.
        QCOMPARE(dialog->edtUserId->text(), QStringLiteral("01"));
        QVERIFY(dialog->edtPassword->text().isEmpty());
        QCOMPARE(dialog->focusWidget(), dialog->edtPassword);
        QCOMPARE(pads.last().target, dialog->edtPassword);
        QVERIFY(dialog->isVisible());
        QVERIFY(!LoggedIn);

        login(*dialog, QStringLiteral("01"), QStringLiteral("Secret-1"));
        QVERIFY(LoggedIn);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        // This login records no device.
        QCOMPARE(loginReports(), 0);
    }

    void thirdFailureCloses()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::addTestRights(t.db());
        test::addTestStaff(t.db(), QStringLiteral("01"), QStringLiteral("Secret-1"), QStringLiteral("A"));
        const auto dialog = shown();
        for (const char *password : {"a", "b", "c"})
            login(*dialog, QStringLiteral("01"), QString::fromLatin1(password));
        // The same texts as the staff-login dialog: kWrong twice, then kThird, after which the
        // dialog hides.
        QCOMPARE(messages, (QStringList{kWrong, kWrong, kThird}));
        QVERIFY(!dialog->isVisible());
        QVERIFY(!LoggedIn);
        QCOMPARE(loginReports(), 0);
    }

    void escCancelsThroughTheInvisibleButton()
    {
        const auto dialog = shown();
        // Set only after the dialog exists, so construction cannot be what leaves LoggedIn false
        // below.
        session->staff(QStringLiteral("999"));
        QVERIFY(!dialog->btnCancel->isVisible());
        // Esc reaches the hidden cancel button and still closes the dialog.
        QTest::keyClick(dialog->edtUserId, Qt::Key_Escape);
        QVERIFY(!dialog->isVisible());
        QVERIFY(!LoggedIn);
    }

    void switchLeadsToTheCardLoginInDialogForm()
    {
        const auto dialog = shown();
        bool cardDialogForm = false;
        // Runs inside the card dialog's modal event loop, because the click below does not return
        // until that dialog ends. It records whether the card login is in dialog form, then
        // presses its back button to end it.
        QTimer::singleShot(0, [&] {
            // Dialog form means not full screen, back button shown, room call timer stopped, and
            // the touch dialog already hidden.
            cardDialogForm = frmLogin_Card && !frmLogin_Card->FullScreen() && frmLogin_Card->btnBack->isVisible()
                             && !frmLogin_Card->tmr_ShowRoomCall.isActive() && !dialog->isVisible();
            if (frmLogin_Card)
                frmLogin_Card->btnBack->click();
        });
        dialog->btn_logchange->click();
        QVERIFY(cardDialogForm);
        QVERIFY(!dialog->isVisible());
    }

    void roomCallBoardOpensTheLoginOfTheWorkstationsType()
    {
        // Types 0 and 1 each open a modal login. The zero timer records its class name, notes
        // whether it has a frame, and closes it so ShowWorkstationLoginDialog returns.
        for (int type : {0, 1}) {
            QString shown;
            QTimer::singleShot(0, [&shown] {
                QWidget *modal = QApplication::activeModalWidget();
                // If no modal is open, shown stays empty and the comparison below fails.
                if (!modal)
                    return;
                shown = QString::fromLatin1(modal->metaObject()->className());
                const auto *dialog = qobject_cast<QDialog *>(modal);
                if (dialog && !(dialog->windowFlags() & Qt::FramelessWindowHint))
                    shown += QStringLiteral(" with border");
                modal->close();
            });
            ShowWorkstationLoginDialog(type);
            // Type 0 must open the touch login and type 1 the card login, both with a frame.
            QCOMPARE(shown, type == 0 ? QStringLiteral("dc::TfrmCmLogin with border")
                                      : QStringLiteral("dc::TfrmLogin_Card with border"));
        }
    }
};

QTEST_MAIN(TstTouchLogin)
#include "tst_touchlogin.moc"
