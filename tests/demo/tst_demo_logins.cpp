#include "core/MessageBox.h"
#include "core/controls/PopupNotice.h"
#include "core/login/IdleRelogin.h"
#include "core/login/LoginBackGround.h"
#include "core/login/LoginCardDialog.h"
#include "core/login/LoginDialog.h"
#include "core/login/TouchLoginDialog.h"
#include "core/services/StaffCardReader.h"
#include "core/settings/SystemParameters.h"
#include "core/settings/Workstation.h"
#include "core/settings/WorkstationGlobals.h"
#include "core/startup/Startup.h"
#include "database/demo/Demo.h"
#include "database/engine/Sql.h"
#include "deposit/board/TfrmRegisterMain.h"
#include "members/MemberServices.h"
#include "members/cards/CardCommon.h"
#include "members/readcard/StaffCardSession.h"
#include "rooms/board/RoomCallBoardService.h"
#include "rooms/board/TRvnRoomStatusPanel_sh.h"
#include "rooms/board/Tfrm_RoomCall.h"
#include "rooms/calls/TfrmRoomCallServiceInfo.h"
#include "support/CounterScreen.h"
#include "support/SessionScope.h"
#include "support/TestDatabase.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include <optional>

using namespace dc;

namespace {

constexpr int kTitleBar = 30;

// The demo's password of the staff member `code`, from what the demo printed.
QString demoPassword(const QString &printed, const QString &code)
{
    const QRegularExpression line(QStringLiteral("^\\s+%1\\s+(\\S+)\\s").arg(code), QRegularExpression::MultilineOption);
    return line.match(printed).captured(1);
}

// The 1024x768 screen with `windows` drawn where they stand, bottom first,
// each with a frame under a title bar, kept as `name`.png in
// $DC_SCREENSHOT_DIR (else the working folder).
void keepScreen(const QString &name, const QList<QWidget *> &windows)
{
    QImage screen(QSize(1024, 768), QImage::Format_RGB32);
    screen.fill(QColor(0x3b, 0x4b, 0x5e));
    QPainter p(&screen);
    for (QWidget *w : windows) {
        if (!w || !w->isVisible())
            continue;
        const QRect at = w->geometry();
        if (!w->windowFlags().testFlag(Qt::FramelessWindowHint)) {
            const QRect title(at.left(), at.top() - kTitleBar, at.width(), kTitleBar);
            p.fillRect(title, QColor(0x2c, 0x4a, 0x6e));
            p.setPen(Qt::white);
            p.drawText(title.adjusted(8, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, w->windowTitle());
        }
        p.drawImage(at.topLeft(), w->grab().toImage());
    }
    p.end();
    const QString dir = qEnvironmentVariable("DC_SCREENSHOT_DIR", QStringLiteral("."));
    QVERIFY(screen.save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
}

// Acts on the modal windows as they come up: each step runs once its window
// (by class name) is the active modal one; a step may open the next window
// modally. A step that does not come within the patience ends every modal
// window, so that a fault fails the test instead of hanging it.
class ModalScript : public QObject {
public:
    using Act = std::function<void(QWidget *)>;

    ModalScript &then(const char *className, Act act)
    {
        m_steps.append({QLatin1String(className), std::move(act)});
        return *this;
    }
    void start()
    {
        m_waitingSince.start();
        connect(&m_poll, &QTimer::timeout, this, &ModalScript::poll);
        m_poll.start(20);
    }
    bool finished() const { return m_next == m_steps.size(); }
    QString stuck() const { return m_stuck; }

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!m_stuck.isEmpty() || finished()) {
            if (modal && !m_stuck.isEmpty())
                modal->close();
            return;
        }
        const QString className = modal ? QString::fromLatin1(modal->metaObject()->className()) : QString();
        if (className != m_steps.at(m_next).first) {
            if (m_waitingSince.elapsed() > 60000)
                m_stuck = QStringLiteral("waited for %1 at step %2, %3 is up")
                              .arg(m_steps.at(m_next).first)
                              .arg(m_next + 1)
                              .arg(className.isEmpty() ? QStringLiteral("nothing") : className);
            return;
        }
        // Run from a timer of its own: the step may open a modal window, in
        // whose loop this poll goes on.
        const Act act = m_steps.at(m_next).second;
        ++m_next;
        m_waitingSince.restart();
        QTimer::singleShot(0, modal, [act, modal] { act(modal); });
    }

    QList<std::pair<QString, Act>> m_steps;
    int m_next = 0;
    QTimer m_poll;
    QElapsedTimer m_waitingSince;
    QString m_stuck;
};

QList<TfrmPopMsg *> shownNotices(const QWidget &login)
{
    QList<TfrmPopMsg *> shown;
    for (TfrmPopMsg *n : login.findChildren<TfrmPopMsg *>())
        if (n->isVisible())
            shown << n;
    return shown;
}

} // namespace

// Each login of the demo workstation as the README leads a newcomer to it,
// over the demo database on a 1024x768 screen: the password login at start,
// the full-screen card login, the touch login by way of the room-call board,
// and Esc or three failed passwords at the re-login.
class TstDemoLogins : public QObject {
    Q_OBJECT
    std::optional<test::SessionScope> session;
    std::unique_ptr<test::TestDatabase> t;
    QString printed;
    QStringList messages;
    QList<int> answers; // to the questions, in turn; yes when none is left
    qint64 clockMs = 0;

    void loadDemo()
    {
        printed.clear();
        QTextStream out(&printed);
        db::demo::loadDemo(t->db(), out);
        session->loggedOut().machine(db::demo::kDemoMachineIP);
        loadSystemParameters();
        loadLoginType();
        loadWorkstationRows();
        // The board's call sound needs no speaker here.
        Main_Beep = QStringLiteral("1");
    }

    void typeLogin(QWidget *dialog, QLineEdit *number, QLineEdit *password, const QString &code)
    {
        number->setText(code);
        password->setText(demoPassword(printed, code));
        QTest::keyClick(dialog, Qt::Key_F4);
    }

private Q_SLOTS:
    void initTestCase()
    {
        members::installMemberServices();
        rooms::installRoomCallBoard();
        cards::useCardDeviceBackend(drivers::DeviceBackend::Simulator);
        IdleMonitor::instance().install();
        IdleMonitor::instance().setClock([this] { return clockMs; });
    }
    void init()
    {
        session.emplace();
        messages.clear();
        answers.clear();
        setMessageHook([this](const QString &text, int kind) {
            messages << text;
            if (kind != 2)
                return int(mrOk);
            return answers.isEmpty() ? int(mrYes) : answers.takeFirst();
        });
        t = std::make_unique<test::TestDatabase>();
        DC_OPEN_DB(*t);
        loadDemo();
    }
    void cleanup()
    {
        QTRY_VERIFY(!Form_LoginBackGround); // closes itself after each login
        t.reset();
        setMessageHook({});
        session.reset();
    }

    // The demo workstation's login type is 0: the start-up shows the
    // password login, and the demo's manager logs in there.
    void passwordLoginAtStart()
    {
        QCOMPARE(LoginType, 0);
        ModalScript script;
        script.then("dc::TfrmLogin", [this](QWidget *w) {
            auto *login = static_cast<TfrmLogin *>(w);
            typeLogin(login, login->edtUserId, login->edtPassword, QStringLiteral("1001"));
        });
        script.start();
        TProgramStartup::showLoginWindows(LoginType);
        QVERIFY2(script.finished(), qPrintable(script.stuck()));
        QVERIFY(LoggedIn);
        QCOMPARE(CurrentStaffName, QStringLiteral("王经理"));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('|'))));
    }

    // With login type 0, the password login gives way to the room-call board
    // after the demo's minute without input; a room's call answered there
    // asks for the touch login, with its handwriting pad, and the manager's
    // login on it answers the call. Back at the password login, the clerk
    // logs in.
    void touchLoginByWayOfTheRoomCallBoard()
    {
        QCOMPARE(CarordCall, 60);
        QString room;
        int openCallsBefore = -1;
        QStringList seen;
        const auto openCalls = [this](const QString &roomId) {
            return db::scalar(t->db(), QStringLiteral("SELECT COUNT(*) FROM BL_TBL_CallService WHERE RoomID = ? AND IsResponse = 0"),
                              {roomId})
                .toInt();
        };
        ModalScript script;
        script
            .then("dc::TfrmLogin",
                  [&](QWidget *) {
                      // One second short of the rest the board waits; then it comes.
                      clockMs += 59000;
                      QTimer::singleShot(2500, [&] {
                          if (!qobject_cast<TfrmLogin *>(QApplication::activeModalWidget()))
                              seen << QStringLiteral("board too early");
                          clockMs += 1000;
                      });
                  })
            .then("dc::rooms::Tfrm_RoomCall", [&](QWidget *w) {
                auto *board = static_cast<rooms::Tfrm_RoomCall *>(w);
                seen << QStringLiteral("board");
                for (int i = 1; i <= board->tileCount() && room.isEmpty(); ++i)
                    if (board->tile(i)->CallStatus() == int(rooms::tRoomCall)) {
                        room = board->tile(i)->RoomName();
                        openCallsBefore = openCalls(room);
                        QTest::mouseClick(board->tile(i), Qt::LeftButton);
                    }
            })
            .then("dc::rooms::TfrmRoomCallServiceInfo", [](QWidget *w) {
                static_cast<rooms::TfrmRoomCallServiceInfo *>(w)->btn_ResponseCall->click();
            })
            .then("dc::TfrmCmLogin", [&](QWidget *w) {
                auto *touch = static_cast<TfrmCmLogin *>(w);
                seen << QStringLiteral("touch login");
                if (touch->pnl_CallWrite->isVisible() && touch->pnl_CallWrite->findChildren<QWidget *>().size() > 0)
                    seen << QStringLiteral("pad");
                QWidget *board = nullptr;
                QWidget *answer = nullptr;
                for (QWidget *top : QApplication::topLevelWidgets()) {
                    if (qobject_cast<rooms::Tfrm_RoomCall *>(top))
                        board = top;
                    if (qobject_cast<rooms::TfrmRoomCallServiceInfo *>(top))
                        answer = top;
                }
                keepScreen(QStringLiteral("touch_login"), {Form_LoginBackGround.data(), board, answer, touch});
                typeLogin(touch, touch->edtUserId, touch->edtPassword, QStringLiteral("1001"));
            })
            .then("dc::rooms::Tfrm_RoomCall", [&](QWidget *w) {
                if (openCalls(room) == 0)
                    seen << QStringLiteral("answered");
                static_cast<rooms::Tfrm_RoomCall *>(w)->btnBack->click();
            })
            .then("dc::TfrmLogin", [this](QWidget *w) {
                auto *login = static_cast<TfrmLogin *>(w);
                typeLogin(login, login->edtUserId, login->edtPassword, QStringLiteral("1002"));
            });
        script.start();
        TProgramStartup::showLoginWindows(LoginType);
        QVERIFY2(script.finished(), qPrintable(script.stuck()));
        QVERIFY(openCallsBefore > 0);
        QCOMPARE(seen, (QStringList{QStringLiteral("board"), QStringLiteral("touch login"), QStringLiteral("pad"),
                                    QStringLiteral("answered")}));
        QVERIFY(LoggedIn);
        QCOMPARE(CurrentStaffName, QStringLiteral("李收银"));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('|'))));
    }

    // Login type 1: the full-screen card login. A member card on the reader
    // is told in a notice that is still there seconds later, and goes with
    // the next key, click or card; the manager's staff card logs in.
    void cardLoginNoticeStaysUntilTheNextCardKeyOrClick()
    {
        session->loginType(1);
        drivers::SimulatedCardField &field = cards::cardDrivers().simulator();
        const drivers::SimulatedCard memberCard{QStringLiteral("80000002"), 3600000002u};
        TForm_LoginBackGround *background = TForm_LoginBackGround::showInstance();
        {
            TfrmLogin_Card login(background);
            login.show();
            QVERIFY(QTest::qWaitForWindowExposed(&login));
            QCOMPARE(login.reader()->cardTool(), 3);
            members::CardPoller &poller =
                *static_cast<members::StaffCardReaderService &>(*login.reader()).session().poller();
            const QString told = services::StaffCardReader::memberCardMessage(QStringLiteral("80000002"));
            const auto tellAgain = [&] {
                field.remove();
                poller.poll();
                field.present(memberCard);
                poller.poll();
                return shownNotices(login).size() == 1 && shownNotices(login).first()->text() == told;
            };

            QVERIFY(tellAgain());
            QTest::qWait(5000); // the clerk looked away
            QCOMPARE(shownNotices(login).size(), 1);
            keepScreen(QStringLiteral("card_login_notice_after_5s"), {background, &login});

            QTest::keyClick(&login, Qt::Key_Space);
            QVERIFY(shownNotices(login).isEmpty());
            QVERIFY(tellAgain());
            QTest::mouseClick(&login, Qt::LeftButton, {}, QPoint(40, 200));
            QVERIFY(shownNotices(login).isEmpty());
            QVERIFY(tellAgain());
            QTest::mouseClick(shownNotices(login).first(), Qt::LeftButton);
            QVERIFY(shownNotices(login).isEmpty());
            QVERIFY(tellAgain());
            const QPointer<TfrmPopMsg> last = shownNotices(login).first();
            field.present({QStringLiteral("80001001"), 3500001001u});
            poller.poll();
            QVERIFY(!last || last->isHidden());
            QVERIFY(LoggedIn);
            QCOMPARE(CurrentStaffID, QStringLiteral("1001"));
        }
        field.remove();
        background->close();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('|'))));
    }

    // Esc at the re-login (F9, and the idle re-login the same way) asks the
    // main window's question; no shows the login again, yes ends the program.
    void escAtTheReloginAsksBeforeTheProgramEnds_data()
    {
        QTest::addColumn<int>("loginType");
        QTest::addColumn<QString>("loginClass");
        QTest::newRow("password") << 0 << "dc::TfrmLogin";
        QTest::newRow("card") << 1 << "dc::TfrmLogin_Card";
    }
    void escAtTheReloginAsksBeforeTheProgramEnds()
    {
        QFETCH(int, loginType);
        QFETCH(QString, loginClass);
        session->loginType(loginType).staff(QStringLiteral("1001"), QStringLiteral("王经理"));
        int terminated = 0;
        deposit::RegisterMainServices wiring;
        wiring.relogin = [] { IdleRelogin(&deposit::TfrmRegisterMain::ConfirmExit); };
        wiring.idleRelogin = wiring.relogin;
        wiring.terminate = [&terminated] { ++terminated; };
        deposit::TfrmRegisterMain main(t->db(), wiring);
        const QString question = QStringLiteral("您确定要退出寄存管理系统吗？");
        const QByteArray login = loginClass.toLatin1();
        const auto esc = [](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); };

        // No, then yes: the login comes again once, then the program ends.
        answers = {int(mrNo), int(mrYes)};
        ModalScript ending;
        ending.then(login.constData(), esc).then(login.constData(), esc);
        ending.start();
        main.ReLogin();
        QVERIFY2(ending.finished(), qPrintable(ending.stuck()));
        QCOMPARE(messages, (QStringList{question, question}));
        QCOMPARE(terminated, 1);
        QVERIFY(!LoggedIn);
        QTRY_VERIFY(!Form_LoginBackGround);

        // No, and the next one logs in: the window goes on with him.
        messages.clear();
        answers = {int(mrNo)};
        ModalScript goingOn;
        goingOn.then(login.constData(), esc).then(login.constData(), [this](QWidget *w) {
            if (auto *password = qobject_cast<TfrmLogin *>(w)) {
                typeLogin(password, password->edtUserId, password->edtPassword, QStringLiteral("1002"));
            } else {
                cards::cardDrivers().simulator().present({QStringLiteral("80001001"), 3500001001u});
                static_cast<members::StaffCardReaderService &>(*static_cast<TfrmLogin_Card *>(w)->reader())
                    .session()
                    .poller()
                    ->poll();
                cards::cardDrivers().simulator().remove();
            }
        });
        goingOn.start();
        main.ReLogin();
        QVERIFY2(goingOn.finished(), qPrintable(goingOn.stuck()));
        QCOMPARE(messages, QStringList{question});
        QCOMPARE(terminated, 1);
        QVERIFY(LoggedIn);
        QCOMPARE(main.Lbl_Operator->text(), QStringLiteral("操作员：") + CurrentStaffName);
    }

    // The third failed password at the re-login ends the program unasked,
    // at F9 and at the idle re-login alike, also when the card login's F2
    // led to it.
    void thirdFailedPasswordAtTheReloginEndsTheProgram_data()
    {
        QTest::addColumn<int>("loginType");
        QTest::addColumn<bool>("idle");
        QTest::newRow("password login, F9") << 0 << false;
        QTest::newRow("card login's F2, idle") << 1 << true;
    }
    void thirdFailedPasswordAtTheReloginEndsTheProgram()
    {
        QFETCH(int, loginType);
        QFETCH(bool, idle);
        session->loginType(loginType).staff(QStringLiteral("1001"), QStringLiteral("王经理"));
        int terminated = 0;
        deposit::RegisterMainServices wiring;
        wiring.relogin = [] { IdleRelogin(&deposit::TfrmRegisterMain::ConfirmExit); };
        wiring.idleRelogin = wiring.relogin;
        wiring.terminate = [&terminated] { ++terminated; };
        deposit::TfrmRegisterMain main(t->db(), wiring);
        // Numbers nobody holds, so that no number is held back for a while.
        const auto wrongLogin = [](const QString &number) {
            return [number](QWidget *w) {
                auto *login = static_cast<TfrmLogin *>(w);
                login->edtUserId->setText(number);
                login->edtPassword->setText(QStringLiteral("wrong-1"));
                QTest::keyClick(login, Qt::Key_F4);
            };
        };
        ModalScript script;
        if (loginType == 1)
            script.then("dc::TfrmLogin_Card", [](QWidget *w) { QTest::keyClick(w, Qt::Key_F2); });
        script.then("dc::TfrmLogin", wrongLogin(QStringLiteral("7001")))
            .then("dc::TfrmLogin", wrongLogin(QStringLiteral("7002")))
            .then("dc::TfrmLogin", wrongLogin(QStringLiteral("7003")));
        script.start();
        if (idle) {
            main.Tmr_CloseFrom.start();
            QTRY_COMPARE_WITH_TIMEOUT(terminated, 1, 60000);
        } else {
            main.ReLogin();
        }
        QVERIFY2(script.finished(), qPrintable(script.stuck()));
        const QString wrong = QStringLiteral("用户名或密码错误！");
        QCOMPARE(messages, (QStringList{wrong, wrong, QStringLiteral("你已经连续3次登录失败，请与管理员联系！")}));
        QCOMPARE(terminated, 1);
        QVERIFY(!LoggedIn);
    }
};

DC_TEST_MAIN_ON_COUNTER_SCREEN(TstDemoLogins)

#include "tst_demo_logins.moc"
