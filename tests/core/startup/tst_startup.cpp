/*
 * Drives TProgramStartup through StartupServices callbacks that only log a step name into
 * FakeWorld::trace and return set results, so each test checks the order of steps and the Outcome
 * run() gives. FakeWorld::run routes messages through setMessageHook, which records their text and
 * answers with FakeWorld::answer; a test that calls startup.run() itself gets real message boxes.
 * Other tests check the pieces alone: the update library loader with the two fake libraries, the
 * single-copy lock and its wake-up signal, the splash's timer and keys, the about box and Qt's
 * Chinese translations. Each test gets a fresh SessionScope with login type 0.
 */
#include "core/startup/AboutForm.h"
#include "core/login/LoginBackGround.h"
#include "core/login/LoginGlobals.h"
#include "core/MessageBox.h"
#include "core/startup/QtTranslations.h"
#include "core/startup/SingleInstance.h"
#include "core/startup/Splash.h"
#include "core/startup/Startup.h"
#include "core/settings/SystemParameters.h"
#include "core/startup/UpdateCheck.h"
#include "core/settings/WorkstationGlobals.h"
#include "core/login/WorkstationLogin.h"
#include "support/RenderedText.h"
#include "support/SessionScope.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QWindow>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <optional>

using namespace dc;

namespace {

// The start-up with every service recorded in `trace`.
struct FakeWorld {
    // Step names in call order, each pushed by the matching callback; compared with kFullOrder or
    // searched for single steps.
    QStringList trace;
    QStringList messages;
    bool firstCopy = true;
    int update = 0;
    // The reply the hook gives to every message; mrNo by default, so an update prompt is declined
    // unless a test sets mrYes.
    int answer = mrNo;
    bool connects = true;
    // Copied into the global LoggedIn by the login callback; false makes run() end with NoLogin.
    bool logsIn = true;

    // Each callback captures this, so the FakeWorld must outlive the services and any
    // TProgramStartup built from them. showSplash hands back no widget, and login records its
    // type, which init sets to 0 to match kFullOrder.
    StartupServices services()
    {
        StartupServices s;
        s.isFirstCopy = [this] { trace << QStringLiteral("single"); return firstCopy; };
        s.activateRunningCopy = [this] { trace << QStringLiteral("activate"); };
        s.updateState = [this] { trace << QStringLiteral("update"); return update; };
        s.startUpdater = [this] { trace << QStringLiteral("updater"); };
        s.createDataModule = [this] { trace << QStringLiteral("data"); return connects; };
        s.createMainWindow = [this] { trace << QStringLiteral("main"); return new QWidget; };
        s.showSplash = [this] {
            trace << QStringLiteral("splash");
            return nullptr;
        };
        s.login = [this](int type) {
            trace << QStringLiteral("login %1").arg(type);
            LoggedIn = logsIn;
        };
        return s;
    }

    TProgramStartup::Outcome run(TProgramStartup *startup = nullptr)
    {
        // The hook stands in for the message box only during this run and is removed afterwards,
        // so later tests that want a real box get one.
        setMessageHook([this](const QString &text, int) { messages << text; return answer; });
        // Built even when a start-up is passed in; passing one lets the test inspect mainWindow()
        // after the run.
        TProgramStartup own(services());
        TProgramStartup &s = startup ? *startup : own;
        const auto outcome = s.run();
        setMessageHook(nullptr);
        return outcome;
    }
};

// The happy path: the single-copy check, the splash before the update check, data module and main
// window, and the login with type 0 last.
const QStringList kFullOrder = {QStringLiteral("single"), QStringLiteral("splash"), QStringLiteral("update"),
                                QStringLiteral("data"),   QStringLiteral("main"),   QStringLiteral("login 0")};

} // namespace

class TstStartup : public QObject {
    Q_OBJECT
    std::optional<test::SessionScope> session;

private Q_SLOTS:
    // Qt's own texts (the print preview's tool bar, the edit fields' menu) in Chinese.
    void qtSpeaksChinese()
    {
        // Translations must be loaded into the application before translate returns the Chinese
        // texts for Qt's own contexts.
        QVERIFY(LoadQtTranslations(*qApp));
        QCOMPARE(QCoreApplication::translate("QPrintPreviewDialog", "Print"), QStringLiteral("打印"));
        QCOMPARE(QCoreApplication::translate("QLineEdit", "&Copy"), QStringLiteral("复制(&C)"));
    }

    void init()
    {
        session.emplace();
        session->loginType(0);
    }
    void cleanup() { session.reset(); }

    // With default FakeWorld values run() goes through every step, creates the main window but
    // leaves it hidden, and shows no message.
    void runsItsStepsInOrder()
    {
        FakeWorld w;
        TProgramStartup startup(w.services());
        QCOMPARE(w.run(&startup), TProgramStartup::Outcome::Run);
        QCOMPARE(w.trace, kFullOrder);
        QVERIFY(startup.mainWindow());
        QVERIFY(!startup.mainWindow()->isVisible());
        QVERIFY(w.messages.isEmpty());
    }

    // The splash is up and painted before the slow steps run behind it,
    // and the login waits for its end.
    void splashComesFirstAndEndsBeforeTheLogin()
    {
        FakeWorld w;
        StartupServices s = w.services();
        QPointer<QDialog> splash;
        bool paintedAtData = false;
        bool closedAtLogin = false;
        // The real splash is shown here; stopping its timer keeps it up through the data step, and
        // createMainWindow restarts it with interval 0 so it ends once events are processed.
        s.showSplash = [&] {
            splash = TfrmSplash::showPainted();
            // Its time runs out only once the slow steps are done, however
            // long they take.
            qobject_cast<TfrmSplash *>(splash.data())->TimerSplash.stop();
            return splash.data();
        };
        s.createDataModule = [&] {
            paintedAtData = splash && splash->isVisible() && splash->windowHandle()->isExposed();
            return true;
        };
        s.createMainWindow = [&] {
            if (splash)
                qobject_cast<TfrmSplash *>(splash.data())->TimerSplash.start(0);
            return new QWidget;
        };
        s.login = [&](int) {
            // The splash must already be hidden here, so the start-up lets the restarted
            // zero-interval timer fire before calling login.
            closedAtLogin = splash && !splash->isVisible();
            LoggedIn = true;
        };
        TProgramStartup startup(s);
        QCOMPARE(startup.run(), TProgramStartup::Outcome::Run);
        QVERIFY(paintedAtData);
        QVERIFY(closedAtLogin);
        QVERIFY(!splash); // freed by the start-up
    }

    void updateResults_data()
    {
        // Columns: the code updateState returns, the hook's reply, the one message expected (empty
        // for none), whether run() reaches Run, and whether startUpdater is called. Codes -1, 2
        // and 4 report and go on; 1 asks and stops either way but starts the updater only on
        // mrYes; 0 and 3 pass silently.
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("goesOn");
        QTest::addColumn<bool>("updater");
        QTest::newRow("-1 failed") << -1 << 0 << QStringLiteral("错误!") << true << false;
        QTest::newRow("1 answered no") << 1 << int(mrNo) << QStringLiteral("检测到新版本，请更新版本！") << false << false;
        QTest::newRow("1 answered yes") << 1 << int(mrYes) << QStringLiteral("检测到新版本，请更新版本！") << false << true;
        QTest::newRow("2 no server") << 2 << 0 << QStringLiteral("连接服务器失败!") << true << false;
        QTest::newRow("4 no library") << 4 << 0 << QStringLiteral("加载自动升级文件失败!\nlibCheckUpdate.so") << true << false;
        QTest::newRow("0 current") << 0 << 0 << QString() << true << false;
        QTest::newRow("3 other") << 3 << 0 << QString() << true << false;
    }

    void updateResults()
    {
        QFETCH(int, state);
        QFETCH(int, answer);
        QFETCH(QString, message);
        QFETCH(bool, goesOn);
        QFETCH(bool, updater);
        FakeWorld w;
        w.update = state;
        w.answer = answer;
        const auto outcome = w.run();
        QCOMPARE(w.messages, message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(w.trace.contains(QStringLiteral("updater")), updater);
        if (goesOn) {
            QCOMPARE(outcome, TProgramStartup::Outcome::Run);
        } else {
            // A quit request ends the program at once: nothing else starts.
            QCOMPARE(outcome, TProgramStartup::Outcome::UpdateRequested);
            QVERIFY(!w.trace.contains(QStringLiteral("data")));
            QVERIFY(!w.trace.contains(QStringLiteral("login 0")));
        }
    }

    void secondCopyEndsAtOnce()
    {
        // A second copy checks the lock, wakes the running copy and reports; no update check, data
        // module or login follows.
        FakeWorld w;
        w.firstCopy = false;
        QCOMPARE(w.run(), TProgramStartup::Outcome::AlreadyRunning);
        QCOMPARE(w.trace, (QStringList{QStringLiteral("single"), QStringLiteral("activate")}));
        QCOMPARE(w.messages, QStringList{QStringLiteral("程序已经运行！")});
    }

    // The message of a second start opens in front of every window (the
    // running copy's included) and is answered before that copy comes forward.
    void secondCopysMessageInFront()
    {
        // startup.run() is called directly, so no hook is set and a real TFrm_MessageBox opens,
        // holding the run inside its own loop.
        FakeWorld w;
        w.firstCopy = false;
        QWidget running; // the running copy's window, in front until then
        running.setWindowFlag(Qt::WindowStaysOnTopHint);
        running.show();
        QVERIFY(QTest::qWaitForWindowExposed(&running));
        bool seen = false;
        bool inFront = false;
        QString caption;
        QStringList traceWhileShown;
        // run() does not return while the modal box is open, so a 10 ms timer looks for it,
        // records its flags, texts and the trace at that moment, and clicks button(1) to close it.
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<TFrm_MessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            poll.stop();
            seen = true;
            inFront = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            caption = box->windowTitle() + QLatin1Char('|') + box->textLabel()->text();
            traceWhileShown = w.trace;
            box->button(1)->click();
        });
        poll.start();
        TProgramStartup startup(w.services());
        QCOMPARE(startup.run(), TProgramStartup::Outcome::AlreadyRunning);
        QVERIFY(seen);
        QVERIFY(inFront);
        QCOMPARE(caption, QStringLiteral("提示|程序已经运行！"));
        QCOMPARE(traceWhileShown, QStringList{QStringLiteral("single")});
        QCOMPARE(w.trace, (QStringList{QStringLiteral("single"), QStringLiteral("activate")}));
    }

    void failedConnectionEndsBeforeTheMainWindow()
    {
        // When createDataModule fails the run stops with ConnectFailed right after that step,
        // before any main window exists.
        FakeWorld w;
        w.connects = false;
        TProgramStartup startup(w.services());
        QCOMPARE(w.run(&startup), TProgramStartup::Outcome::ConnectFailed);
        QCOMPARE(w.trace.last(), QStringLiteral("data"));
        QVERIFY(!startup.mainWindow());
    }

    void failedLoginFreesTheMainWindow()
    {
        // Every step runs, yet a failed login leaves mainWindow() null afterwards.
        FakeWorld w;
        w.logsIn = false;
        TProgramStartup startup(w.services());
        QCOMPARE(w.run(&startup), TProgramStartup::Outcome::NoLogin);
        QCOMPARE(w.trace, kFullOrder);
        QVERIFY(!startup.mainWindow());
    }

    void loginTypeTwoShowsTheBackgroundAndNoDialog()
    {
        session->loginType(2);
        LoggedIn = true; // from an earlier run: must not count
        bool backgroundShown = false;
        FakeWorld w;
        StartupServices s = w.services();
        // The login runs the real path for type 2: the background comes up visible, no modal
        // dialog opens, and run() still gives NoLogin although LoggedIn was true beforehand.
        s.login = [&](int type) {
            backgroundShown = ShowWorkstationLogin(type)->isVisible();
            QVERIFY(!QApplication::activeModalWidget());
            TProgramStartup::showLoginWindows(type);
        };
        TProgramStartup startup(s);
        QCOMPARE(startup.run(), TProgramStartup::Outcome::NoLogin);
        QVERIFY(backgroundShown);
        QTRY_VERIFY(!Form_LoginBackGround); // closed at once and freed
    }

    void updateLibraryAnswers_data()
    {
        // state is what GetUpdateState should return: the fake library's number passes through
        // unchanged, even 5; a library lacking DoCheckUpdate gives 0, and a path that cannot be
        // loaded gives 4.
        QTest::addColumn<QString>("library");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("state");
        QTest::newRow("-1") << QStringLiteral(FAKE_UPDATE_LIB) << QByteArray("-1") << -1;
        QTest::newRow("1") << QStringLiteral(FAKE_UPDATE_LIB) << QByteArray("1") << 1;
        QTest::newRow("2") << QStringLiteral(FAKE_UPDATE_LIB) << QByteArray("2") << 2;
        QTest::newRow("5") << QStringLiteral(FAKE_UPDATE_LIB) << QByteArray("5") << 5;
        QTest::newRow("no export") << QStringLiteral(FAKE_NO_EXPORT_LIB) << QByteArray("1") << 0;
        QTest::newRow("no library") << QStringLiteral("/nonexistent/libCheckUpdate.so") << QByteArray("1") << 4;
    }

    void updateLibraryAnswers()
    {
        QFETCH(QString, library);
        QFETCH(QByteArray, answer);
        QFETCH(int, state);
        // The fake's DoCheckUpdate reads this variable when called, so it is set before each load;
        // it stays set for the rest of the process.
        qputenv("DC_FAKE_UPDATE_RESULT", answer);
        QCOMPARE(GetUpdateState(library), state);
    }

    // The first copy takes its lock itself, or (as the program does, before
    // its splash) is handed the lock taken already.
    void secondCopyWakesTheFirst_data()
    {
        QTest::addColumn<bool>("takenBefore");
        QTest::newRow("taken by itself") << false;
        QTest::newRow("taken before") << true;
    }

    void secondCopyWakesTheFirst()
    {
        QFETCH(bool, takenBefore);
        // The process id in the key keeps concurrent test runs from sharing a lock.
        const QString key = QStringLiteral("dc-test-single-%1").arg(QCoreApplication::applicationPid());
        SingleInstance first(key);
        if (takenBefore) {
            auto taken = std::make_unique<SingleCopyLock>(key);
            QVERIFY(taken->tryLock());
            QVERIFY(first.tryLock(std::move(taken)));
        } else {
            QVERIFY(first.tryLock());
        }
        QSignalSpy woken(&first, &SingleInstance::activationRequested);
        SingleInstance second(key);
        // While the first copy holds the key, the second fails both on its own and with a null
        // lock handed in; it can still reach the running copy, which then emits
        // activationRequested.
        QVERIFY(!second.tryLock());
        QVERIFY(!second.tryLock(nullptr)); // the program's second copy: no lock to hand
        QVERIFY(second.notifyRunningCopy());
        QVERIFY(woken.wait(2000));
    }

    // The lock goes with the copy that held it: a later start runs, whether
    // the copy ended or only its file was left behind (a crash, a power cut).
    void lockFreedWhenTheCopyEnds()
    {
        const QString key = QStringLiteral("dc-test-single-ended-%1").arg(QCoreApplication::applicationPid());
        // A file with content already sitting at this path must not keep the first copy from
        // locking.
        const QString path = QDir::temp().filePath(key + QStringLiteral(".lock"));
        QFile left(path);
        QVERIFY(left.open(QIODevice::WriteOnly));
        left.write("4242\n");
        left.close();
        {
            SingleInstance first(key);
            QVERIFY(first.tryLock());
            SingleInstance second(key);
            QVERIFY(!second.tryLock());
        }
        SingleInstance next(key);
        QVERIFY(next.tryLock());
        QFile::remove(path);
    }

    void splashKeys()
    {
        {
            // Showing starts the 3000 ms timer; a key such as Space stops it and keeps the splash
            // open, then Return closes it.
            TfrmSplash splash;
            splash.show();
            QVERIFY(splash.TimerSplash.isActive());
            QCOMPARE(splash.TimerSplash.interval(), 3000);
            QTest::keyClick(&splash, Qt::Key_Space);
            QVERIFY(!splash.TimerSplash.isActive()); // stays until a click, Enter or Esc
            QVERIFY(splash.isVisible());
            QTest::keyClick(&splash, Qt::Key_Return);
            QVERIFY(!splash.isVisible());
        }
        {
            TfrmSplash splash;
            splash.show();
            QTest::keyClick(&splash, Qt::Key_Escape);
            QVERIFY(!splash.isVisible());
        }
        {
            TfrmSplash splash;
            splash.show();
            QTest::mouseClick(splash.lblVersion, Qt::LeftButton);
            QVERIFY(!splash.isVisible());
        }
        {
            TfrmSplash splash;
            // A short interval set before show closes the splash by itself; QTRY_VERIFY keeps
            // processing events until it does.
            splash.TimerSplash.setInterval(20);
            splash.TimerSplash.start();
            splash.show();
            QTRY_VERIFY(!splash.isVisible());
        }
    }

    void splashAndVersionBoxShowTheirTexts()
    {
        // VersionText and the company globals are set before each form is built, and the values
        // set here are not restored for later tests.
        VersionText = QStringLiteral("V1.0.0.7");
        TfrmSplash splash;
        splash.show();
        QVERIFY(QTest::qWaitForWindowExposed(&splash));
        QString text = test::renderedText(&splash, QStringLiteral("splash"));
        QVERIFY2(text.contains(SystemName) && text.contains(QStringLiteral("V1.0.0.7")), qPrintable(text));
        splash.accept();

        CompanyName1 = QStringLiteral("星光娱乐集团");
        CompanyName2 = QStringLiteral("星光KTV一店");
        CompanyURL = QStringLiteral("http://ktv.example");
        {
            TAboutForm about;
            about.show();
            QVERIFY(QTest::qWaitForWindowExposed(&about));
            // While the box exists the global AboutForm points to it; it is null again once the
            // box is destroyed, as the end of the test checks.
            QCOMPARE(AboutForm.data(), &about);
            text = test::renderedText(&about, QStringLiteral("about"));
            for (const QString &expected : {CompanyName + SystemName, QStringLiteral("V1.0.0.7"),
                                            QStringLiteral("星光娱乐集团"), QStringLiteral("星光KTV一店"),
                                            QStringLiteral("http://ktv.example"), QStringLiteral("确定")})
                QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in: ") + text));
            QTest::keyClick(&about, Qt::Key_Escape);
            QVERIFY(!about.isVisible());
        }
        // No web address: no link row at all.
        CompanyURL.clear();
        {
            TAboutForm about;
            about.show();
            QVERIFY(QTest::qWaitForWindowExposed(&about));
            QVERIFY(!about.suiURLLabel1->isVisible() && !about.lab_urlCaption->isVisible());
        }
        QVERIFY(!AboutForm);
    }
};

QTEST_MAIN(TstStartup)
#include "tst_startup.moc"
