#include "core/login/LoginGlobals.h"
#include "core/MessageBox.h"
#include "core/settings/WorkstationGlobals.h"
#include "core/grid/DataGrid.h"
#include "database/demo/Demo.h"
#include "deposit/board/TCabinetBoard.h"
#include "deposit/board/TfrmRegisterMain.h"
#include "deposit/board/TRvnBoxStatusPanel_SH.h"
#include "deposit/cabinets/CabinetActions.h"
#include "deposit/cabinets/TfrmBaseSet.h"
#include "deposit/cabinets/TfrmCabinet.h"
#include "deposit/takeout/TakeOutActions.h"
#include "support/ModalDialog.h"
#include "support/SessionScope.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace dc;
using namespace dc::deposit;

// The main window's base settings and cabinet actions open their windows
// over the demo data; each page and the cabinet window are kept as PNGs at
// 1024x768 in the test's working folder.
class TstCabinetScreens : public QObject {
    Q_OBJECT

    // Lets `look` note what the modal window shows once it is open, then
    // closes it (or whatever other window came up) in every case: the checks
    // run after the window has returned, so that a failed one fails the test
    // instead of leaving the window open.
    template<class Window>
    static void whenOpen(const std::function<void(Window &)> &look)
    {
        test::whenModal<QWidget>([look](QWidget *modal) {
            if (auto *w = qobject_cast<Window *>(modal)) {
                w->setGeometry(0, 0, 1024, 768);
                look(*w);
            }
            modal->close();
        });
    }

private Q_SLOTS:
    void settingsPagesAndCabinetWindowOnDemoData()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        QString text;
        QTextStream out(&text);
        db::demo::loadDemo(t.db(), out);
        QStringList messages;
        setMessageHook([&](const QString &m, int) { messages << m; return int(mrYes); });
        test::SessionScope session;
        session.staff(QStringLiteral("1001"), QStringLiteral("王经理"));

        TfrmRegisterMain main(t.db());
        installCabinetWindows(main, defaultTakeOutServices());
        main.setGeometry(0, 0, 1024, 768);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QVERIFY(main.action(QStringLiteral("act_BaseSet"))->isEnabled());

        QList<QImage> pages;
        int cabinets = 0;
        whenOpen<TfrmBaseSet>([&](TfrmBaseSet &w) {
            for (int page = 0; page < 4; ++page) {
                w.suiPageControl1->setCurrentIndex(page);
                QApplication::processEvents();
                pages << w.grab().toImage();
            }
            cabinets = w.dbg_Cabine->rowCount();
        });
        main.action(QStringLiteral("act_BaseSet"))->trigger();
        QCOMPARE(pages.size(), 4);
        for (int page = 0; page < pages.size(); ++page) {
            QCOMPARE(pages.at(page).size(), QSize(1024, 768));
            QVERIFY(pages.at(page).save(QStringLiteral("base_set_page%1.png").arg(page)));
        }
        QVERIFY(cabinets >= 20);
        QCOMPARE(messages, QStringList());   // nothing changed: no restart notice

        // A box in use, double-clicked on the board.
        int inUse = 0;
        for (int n = 1; n <= main.board()->PageBoxCount() && !inUse; ++n)
            if (!main.board()->tile(n)->isHidden() && main.board()->tile(n)->Status() == 2)
                inUse = n;
        QVERIFY(inUse > 0);
        main.board()->PanelSetFocus(inUse);
        const QString box = main.board()->SelectedCabinetID;
        bool looked = false;
        QString shownBox;
        int goodsLines = 0;
        bool takeOut = false;
        QImage shot;
        whenOpen<TfrmCabinet>([&](TfrmCabinet &w) {
            shownBox = w.CabinetID;
            goodsLines = w.dbg_Material->rowCount();
            takeOut = w.btn_POP->isEnabled();
            QApplication::processEvents();
            shot = w.grab().toImage();
            looked = true;
        });
        Q_EMIT main.board()->cabinetDoubleClicked(box);
        setMessageHook({});
        QVERIFY(looked);
        QCOMPARE(shownBox, box);
        QVERIFY(goodsLines > 0);
        QVERIFY(takeOut);
        QCOMPARE(shot.size(), QSize(1024, 768));
        QVERIFY(shot.save(QStringLiteral("cabinet_window.png")));
    }
};

QTEST_MAIN(TstCabinetScreens)
#include "tst_cabinet_screens.moc"
