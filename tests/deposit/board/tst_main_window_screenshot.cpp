/*
 * Loads the demo data into a test database, answers every message box with yes, and logs a staff
 * member in with machine and storage names set. It then opens the main window at 1024 by 768 and
 * checks three things: the tiles shown on the loaded page carry exactly the statuses 1 to 4, a
 * page holds at least 20 tiles, and Act_Register is enabled once it has a window. Finally it saves
 * a grab of the window as main_window.png.
 */
#include "core/login/LoginGlobals.h"
#include "core/MessageBox.h"
#include "core/settings/WorkstationGlobals.h"
#include "database/demo/Demo.h"
#include "deposit/board/TCabinetBoard.h"
#include "deposit/board/TfrmRegisterMain.h"
#include "deposit/board/TRvnBoxStatusPanel_SH.h"
#include "support/SessionScope.h"
#include "support/TestDatabase.h"

#include <QtTest>

using namespace dc;

// The main window over the demo data at the smallest screen it supports.
// The picture is kept as main_window.png in the test's working folder.
class TstMainWindowScreenshot : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void demoBoardShowsEveryState()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        QString text;
        QTextStream out(&text);
        db::demo::loadDemo(t.db(), out);
        setMessageHook([](const QString &, int) { return int(mrYes); });
        test::SessionScope session;
        session.staff(QStringLiteral("1001"), QStringLiteral("王经理"));
        MachineName = QStringLiteral("COUNTER-01");
        StorageName = QStringLiteral("吧台酒库");

        deposit::TfrmRegisterMain w(t.db());
        // A no-op window for Act_Register; an action without a window stays disabled whatever the
        // rights.
        w.setActionWindow(QStringLiteral("Act_Register"), [](deposit::TfrmRegisterMain &) {});
        w.setGeometry(0, 0, 1024, 768);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QSet<int> states;
        for (int n = 1; n <= w.board()->PageBoxCount(); ++n)
            if (!w.board()->tile(n)->isHidden())
                states.insert(w.board()->tile(n)->Status());
        QCOMPARE(states, (QSet<int>{1, 2, 3, 4}));
        QVERIFY(w.board()->PageBoxCount() >= 20);
        QVERIFY(w.action(QStringLiteral("Act_Register"))->isEnabled());

        const QImage shot = w.grab().toImage();
        QVERIFY(shot.save(QStringLiteral("main_window.png")));
        QCOMPARE(shot.size(), QSize(1024, 768));
        
    }
};

QTEST_MAIN(TstMainWindowScreenshot)
#include "tst_main_window_screenshot.moc"
