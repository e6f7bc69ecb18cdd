#include "core/MessageBox.h"
#include "core/SqlRoutines.h"
#include "core/controls/GridPreviewWindow.h"
#include "core/controls/GridPrintPreview.h"
#include "core/grid/DataGrid.h"
#include "core/grid/ExportProgress.h"
#include "core/grid/GridExport.h"
#include "core/grid/LongRead.h"
#include "core/printing/DesktopOpen.h"
#include "core/settings/SystemParameters.h"
#include "deposit/board/TfrmRegisterMain.h"
#include "support/LongStatement.h"
#include "support/SessionScope.h"
#include "support/SlowList.h"
#include "support/TestDatabase.h"

#include <QDialog>
#include <QFile>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

using namespace dc;
using deposit::RegisterMainServices;
using deposit::TfrmRegisterMain;

// The idle re-login while a long print or export of a report window reads
// its list, on both databases: the read is cancelled on the server before
// anything closes, the progress window is never what the re-login closes,
// the windows close one per tick, the login opens outside every read's
// wait, and the previous operator's preview or file never comes.
class TstIdleReloginReads : public QObject {
    Q_OBJECT
    test::SessionScope m_session;
    test::TestDatabase m_db;
    QTemporaryDir m_dir;
    QStringList m_messages;

private Q_SLOTS:
    void initTestCase()
    {
        DC_OPEN_DB(m_db);
        test::createSlowListTables(20000);
        setMessageHook([this](const QString &text, int) {
            m_messages << text;
            return 1;
        });
        setDesktopOpenHook([](const QString &) { return true; });
    }

    void reloginCancelsTheReadFirst_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("print") << QStringLiteral("print");
        QTest::newRow("export") << QStringLiteral("export");
    }
    void reloginCancelsTheReadFirst()
    {
        QFETCH(QString, operation);
        m_messages.clear();
        m_session.staff(QStringLiteral("S1"), QStringLiteral("员工S1"));
        JCWaitTime = 60;
        bool idle = false;
        bool walkedAway = false;
        bool loginInsideARead = false;
        QStringList steps;
        RegisterMainServices services;
        services.isIdleFor = [&idle](int) { return idle; };
        // As the real routine does with the main window in front: the
        // active modal window closes, one per tick.
        services.closeActiveWindowIfNotClass = [&steps](const QString &) {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return false;
            steps << QStringLiteral("close ") + modal->objectName();
            modal->close();
            return true;
        };
        services.idleRelogin = [&] {
            loginInsideARead = LongReadWaiting();
            steps << QStringLiteral("login");
            idle = false; // the next operator is at the counter
            m_session.staff(QStringLiteral("S2"), QStringLiteral("员工S2"));
        };
        services.terminate = [] {};
        TfrmRegisterMain main(m_db.db(), services);
        main.Tim_WaitTime.setInterval(20);
        main.Tmr_CloseFrom.setInterval(20);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));

        const QString path = m_dir.filePath(operation + QStringLiteral(".xlsx"));
        bool previewShown = false;
        bool listLoaded = false;
        bool operationOver = false;
        bool reportClosed = false;
        // A report window opened from the main window prints or exports
        // its whole list, which takes seconds to read.
        QTimer::singleShot(0, &main, [&] {
            QDialog report(&main);
            report.setObjectName(QStringLiteral("report"));
            auto *grid = new DataGrid(&report);
            grid->setColumns({GridColumn::make(QStringLiteral("ID"), QStringLiteral("号")),
                              GridColumn::make(QStringLiteral("Cost"), QStringLiteral("费"))});
            (new QVBoxLayout(&report))->addWidget(grid);
            QTimer::singleShot(0, &report, [&, grid] {
                if (!grid->loadInBatches(test::slowList(QStringLiteral("t_long"), QStringLiteral("t_pad"), 100)))
                    return;
                listLoaded = true;
                const GridOperator by{QStringLiteral("S1"), QStringLiteral("员工S1"), true, true};
                if (operation == QLatin1String("print"))
                    PrintGrid(grid, by, QStringLiteral("寄存物品"), {});
                else
                    ExportGridToExcel(grid, by, QStringLiteral("寄存物品报表"), -1, 0, path);
                operationOver = true;
            });
            report.exec();
            reportClosed = true;
        });
        // The operator walks away once the print's or export's progress
        // window is up (the list's own load may show one on a busy machine); a
        // preview that opens is looked at and closed.
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (qobject_cast<ExportProgress *>(modal) && listLoaded && !walkedAway)
                idle = walkedAway = true;
            if (auto *preview = qobject_cast<GridPreviewWindow *>(modal)) {
                previewShown = true;
                preview->reject();
            }
        });
        watch.start();

        QTRY_VERIFY_WITH_TIMEOUT(steps.contains(QStringLiteral("login")), 20000);
        QVERIFY(walkedAway);
        QCOMPARE(steps, (QStringList{QStringLiteral("close report"), QStringLiteral("login")}));
        QVERIFY(!loginInsideARead);
        QVERIFY(operationOver);
        QVERIFY(reportClosed);
        if (m_db.isPostgres())
            QTRY_COMPARE_WITH_TIMEOUT(test::othersRunningOnServer(m_db.db()), 0, test::kCancelTakenWithinMs);
        // Nothing of the previous operator's comes afterwards.
        QTest::qWait(500);
        QVERIFY(!previewShown);
        QVERIFY(!QFile::exists(path));
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('\n'))));
        QTRY_VERIFY(main.isVisible());
        QCOMPARE(CurrentStaffID, QStringLiteral("S2"));
    }
};

QTEST_MAIN(TstIdleReloginReads)
#include "tst_idle_relogin_reads.moc"
