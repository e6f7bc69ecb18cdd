/*
 * A Qt test that opens the deposit main window and the windows it reaches on a screen of exactly
 * kSmallestScreen, with the demo data loaded and the skin style sheet applied. Every window goes
 * through look(). It shows the window and waits for it, collects fit and column problems from
 * misfits and cutWithRoom, saves a composed picture from onScreen, then probes its lookups with
 * downMisses. Problems gather in m_misfits across both test functions and are asserted only in
 * cleanupTestCase, so one run reports every faulty window at once. initTestCase must run first: it
 * opens and fills the database, answers every message box with yes and builds the session the
 * windows read.
 */
#include "core/startup/AboutForm.h"
#include "platform/AppPaths.h"
#include "core/login/ChangePassDialog.h"
#include "core/login/LoginDialog.h"
#include "core/login/LoginGlobals.h"
#include "core/MessageBox.h"
#include "core/printing/PrintRoutines.h"
#include "core/settings/SystemParameters.h"
#include "core/settings/Workstation.h"
#include "core/settings/WorkstationGlobals.h"
#include "core/controls/LookupEdit.h"
#include "core/controls/NumberPad.h"
#include "core/controls/WindowFit.h"
#include "core/grid/ColumnChooser.h"
#include "core/grid/DataGrid.h"
#include "database/demo/Demo.h"
#include "deposit/board/TCabinetBoard.h"
#include "deposit/board/TRvnBoxStatusPanel_SH.h"
#include "deposit/board/TRvnBoxStatusPanel_SH.h"
#include "deposit/board/TfrmRegisterMain.h"
#include "deposit/cabinets/CabinetActions.h"
#include "deposit/cabinets/TfrmBaseSet.h"
#include "deposit/cabinets/TfrmBatchAddBox.h"
#include "deposit/cabinets/TfrmCabinet.h"
#include "deposit/online/TFrm_ConsignationReminderMsg.h"
#include "deposit/online/TFrm_OnlineRegister.h"
#include "deposit/printing/DepositPrinting.h"
#include "deposit/printing/PrintOutput.h"
#include "deposit/printing/Tfrm_RePrintPopVoucher.h"
#include "deposit/registration/TFrm_Register_Register.h"
#include "deposit/registration/Tfrm_UnitRegisterSelect.h"
#include "deposit/reports/ReportActions.h"
#include "deposit/reports/TFrm_AveConsignInOutDetail.h"
#include "deposit/reports/TFrm_ConsignationInOut.h"
#include "deposit/reports/TForm_ResidualConsignation.h"
#include "deposit/reports/TForm_Search.h"
#include "deposit/reports/TForm_WineResidualConsignation.h"
#include "deposit/reports/TFrm_WineResidualConsignationDetail.h"
#include "deposit/search/TfrmConsignationSearch.h"
#include "core/controls/GridPageView.h"
#include "core/controls/GridPreviewWindow.h"
#include "deposit/stock/Tfrm_BatchToStock.h"
#include "deposit/stock/Tfrm_OldConsignationToStorage.h"
#include "deposit/takeout/TakeOutActions.h"
#include "deposit/takeout/TakeOutServices.h"
#include "deposit/takeout/PopLineGrid.h"
#include "deposit/takeout/TfrmPOPManage.h"
#include "deposit/takeout/TfrmQuickPOP.h"
#include "deposit/takeout/Tfrm_ChangeDateRemark.h"
#include "deposit/takeout/Tfrm_ChangeEndDate.h"
#include "members/records/CustomerInfo.h"
#include "members/records/Tfrm_CustomerEdit.h"
#include "members/cards/Tfrm_MultCardSelect.h"
#include "rooms/payments/HttpNetPayGateway.h"
#include "rooms/payments/TFrm_AlipayInfo.h"
#include "rooms/payments/TFrm_NetPayMan.h"
#include "support/CounterScreen.h"
#include "support/ModalDialog.h"
#include "support/SessionScope.h"
#include "support/TestDatabase.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QTableView>
#include <QPainter>
#include <QPushButton>
#include <QPrintPreviewDialog>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <optional>

using namespace dc;
using namespace dc::deposit;

namespace {

// Where the pictures are kept: $DC_SCREENSHOT_DIR, else screens/ in the
// test's working folder.
QString screenshotFolder()
{
    // qEnvironmentVariable returns the default only when the variable is unset. The result of
    // mkpath is ignored, so a folder that cannot be made shows up later as the failed save in
    // look.
    const QString dir = qEnvironmentVariable("DC_SCREENSHOT_DIR", QStringLiteral("screens"));
    QDir().mkpath(dir);
    return dir;
}

// A frameless window (the order reminder) has no title bar.
int titleBarOf(const QWidget *w)
{
    // Both misfits and onScreen grow the frame upward by this amount, so frameless windows are
    // measured and drawn without a bar.
    return w->windowFlags().testFlag(Qt::FramelessWindowHint) ? 0 : kTitleBarHeight;
}

// What is wrong with `w` on the 1024x768 screen: its frame with a title
// bar off the screen, a minimum size beyond the smallest client area, or a
// shown button outside the window.
QStringList misfits(QWidget *w, const QString &name)
{
    QStringList out;
    const QRect screen(QPoint(0, 0), kSmallestScreen);
    // frameGeometry is taken here as starting below the title bar, so the rectangle is stretched
    // upward. With a 30 px bar, a window whose frame top is at y=10 gets a top of -20 and is
    // reported.
    const QRect frame = w->frameGeometry().adjusted(0, -titleBarOf(w), 0, 0);
    if (!screen.contains(frame))
        out << QStringLiteral("%1: frame %2,%3 %4x%5 with its title bar leaves the screen")
                   .arg(name).arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
    // expandedTo takes the larger value in each dimension. A hint of 600x500 with a minimum size
    // of 800x400 gives 800x500, and that is compared against SmallestClientSize.
    const QSize least = w->minimumSizeHint().expandedTo(w->minimumSize());
    if (least.width() > SmallestClientSize().width() || least.height() > SmallestClientSize().height())
        out << QStringLiteral("%1: needs at least %2x%3").arg(name).arg(least.width()).arg(least.height());
    for (QAbstractButton *b : w->findChildren<QAbstractButton *>()) {
        // isVisibleTo judges each button as if `w` were shown. Buttons whose top-level window is
        // another window, such as a dialog parented to `w`, are skipped here and checked when that
        // window gets its own look.
        if (!b->isVisibleTo(w) || b->window() != w)
            continue;
        // mapTo gives the button's top-left corner in `w`'s client coordinates. That corner is
        // compared with w->rect(), whose origin is 0,0, so a button that is partly clipped counts
        // as outside.
        const QRect at(b->mapTo(w, QPoint(0, 0)), b->size());
        if (!w->rect().contains(at))
            out << QStringLiteral("%1: button \"%2\" (%3) at %4,%5 lies outside %6x%7")
                       .arg(name, b->text(), b->objectName()).arg(at.x()).arg(at.y()).arg(w->width()).arg(w->height());
    }
    return out;
}

// The grids of `w` that cut a column's title or a cell although the grid
// has room for every shown column whole. What a column needs is what Qt's
// own header and delegate ask for it.
QStringList cutWithRoom(QWidget *w, const QString &name)
{
    QStringList out;
    for (QTableView *grid : w->findChildren<QTableView *>()) {
        // The same filter as for buttons: only grids shown in `w` itself are judged.
        if (!grid->isVisibleTo(w) || grid->window() != w)
            continue;
        const QHeaderView *header = grid->horizontalHeader();
        int needed = 0;
        QStringList cut;
        for (int c = 0; c < header->count(); ++c) {
            if (grid->isColumnHidden(c))
                continue;
            // QTableView overrides sizeHintForColumn as protected. Calling it through the public
            // QAbstractItemView base reaches that override and returns the widest cell the
            // delegate asks for.
            const int cells = static_cast<const QAbstractItemView *>(grid)->sizeHintForColumn(c);
            // The title counts only while the header is shown. With cells needing 80 px and a
            // title needing 95 px, the column needs 95 px, so a column 90 px wide is listed as
            // cut.
            const int need = std::max(cells, header->isVisible() ? header->sectionSizeHint(c) : 0);
            // The total covers every shown column, cut or not, because the report depends on
            // whether all of them could fit whole.
            needed += need;
            if (need > grid->columnWidth(c))
                cut << QStringLiteral("\"%1\" %2 < %3")
                           .arg(grid->model()->headerData(c, Qt::Horizontal).toString())
                           .arg(grid->columnWidth(c))
                           .arg(need);
        }
        // An unnamed grid, such as the view inside a wrapper widget, is named after its parent.
        // The parent exists because the grid is a child of window `w`.
        const QString gridName = grid->objectName().isEmpty() ? grid->parentWidget()->objectName() : grid->objectName();
        // A grid is reported only if it cuts something while the columns' total fits. Example: a
        // 600 px viewport with needs of 200+250+120 = 570 and the last column at 100 px is
        // reported. If the needs came to 700 px, nothing is reported, since no layout could show
        // every column whole.
        if (!cut.isEmpty() && needed <= grid->viewport()->width())
            out << QStringLiteral("%1: grid %2 (%3 px, %4 needed) cuts %5")
                       .arg(name, gridName)
                       .arg(grid->viewport()->width())
                       .arg(needed)
                       .arg(cut.join(QStringLiteral(", ")));
    }
    return out;
}

// The lookups of `w` whose first Down, in the empty field, opens the list
// on another row than its first.
QStringList downMisses(QWidget *w, const QString &name)
{
    QStringList out;
    for (TDictionaryExEdit *lookup : w->findChildren<TDictionaryExEdit *>()) {
        // Only enabled, empty lookups shown in `w` are probed, because the check is about the
        // first Down in an empty field.
        if (!lookup->isVisibleTo(w) || !lookup->isEnabled() || lookup->window() != w || !lookup->text().isEmpty())
            continue;
        // The lookup needs focus first so that the synthetic Down key reaches it as it would from
        // the keyboard.
        lookup->setFocus();
        QTest::keyClick(lookup, Qt::Key_Down);
        // If Down opens no list, there is nothing to judge for this lookup.
        if (!lookup->isDroppedDown())
            continue;
        // A list with no rows is not judged. Otherwise the row the lookup landed on is reported
        // whenever it is not 0.
        if (lookup->dropDown()->dbgrd_Dictionary->model()->rowCount() > 0 && lookup->currentRow() != 0)
            out << QStringLiteral("%1: the first Down in the lookup at %2,%3 opens on row %4")
                       .arg(name)
                       .arg(lookup->mapTo(w, QPoint(0, 0)).x())
                       .arg(lookup->mapTo(w, QPoint(0, 0)).y())
                       .arg(lookup->currentRow());
        // Escape closes the list, so the next lookup and the pictures taken later start from a
        // closed state.
        QTest::keyClick(lookup, Qt::Key_Escape);
    }
    return out;
}

// The 1024x768 screen as the operator sees `w`: the window where it
// stands, in its frame under a title bar as a window manager draws them.
QImage onScreen(QWidget *w)
{
    // The image is always the full smallest screen, so any part of a window that leaves the screen
    // is clipped in the picture, just as the operator would lose it.
    QImage screen(kSmallestScreen, QImage::Format_RGB32);
    // A fixed backdrop colour stands in for the desktop around the window.
    screen.fill(QColor(0x3b, 0x4b, 0x5e));
    QPainter p(&screen);
    const QRect frame = w->frameGeometry();
    const int title = titleBarOf(w);
    // The bar is painted over the whole frame, stretched upward. The client area drawn below
    // covers all of it except the bar band and any frame border.
    p.fillRect(frame.adjusted(0, -title, 0, 0), QColor(0x2c, 0x4a, 0x6e));
    p.setPen(Qt::white);
    // The title is inset 8 px on each side and centred vertically in the bar band.
    p.drawText(QRect(frame.left() + 8, frame.top() - title, frame.width() - 16, title), Qt::AlignVCenter | Qt::AlignLeft,
               w->windowTitle());
    // geometry() is the client area's position. The grabbed client image therefore lands inside
    // the frame, and the frame border keeps the bar colour.
    p.drawImage(w->geometry().topLeft(), w->grab().toImage());
    return screen;
}

} // namespace

// Opens every window the main window reaches, as the counter shows them on
// the smallest screen it supports, with the skin and the demo data; checks
// that each fits, that no grid cuts a column it has room for, that the first
// Down in an empty lookup opens on the list's first row, and keeps a
// picture of it.
class TstWindowTour : public QObject {
    Q_OBJECT
    test::TestDatabase m_t;
    // This is optional so the session can be built only after the database is open and filled in
    // initTestCase, and torn down before the final check in cleanupTestCase.
    std::optional<test::SessionScope> m_session;
    // Collected from every window in every test function; failing on them is left to
    // cleanupTestCase.
    QStringList m_misfits;
    // File paths of the saved pictures, printed after the final check passes.
    QStringList m_shots;

    // Each check is done once per call. The picture is saved before downMisses moves focus and
    // opens lists, so the picture never shows a dropped-down lookup.
    void look(QWidget *w, const QString &name)
    {
        // Windows that are already visible, such as the main window on its second look, are not
        // shown again.
        if (!w->isVisible())
            w->show();
        // A failing QVERIFY returns from look only. The calling test then moves on to the next
        // window, with this window's checks and picture missing.
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // This lets pending layout and polish events settle before sizes and column widths are
        // measured.
        QCoreApplication::processEvents();
        m_misfits << misfits(w, name) << cutWithRoom(w, name);
        const QString file = screenshotFolder() + QLatin1Char('/') + name + QStringLiteral(".png");
        QVERIFY(onScreen(w).save(file));
        m_shots << file;
        m_misfits << downMisses(w, name);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // All fit checks assume a screen at origin 0,0 with exactly this size, so the run stops
        // here on any other screen.
        QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(QPoint(0, 0), kSmallestScreen));
        DC_OPEN_DB(m_t);
        QString text;
        QTextStream out(&text);
        // loadDemo writes its progress into `text`, which is then discarded.
        db::demo::loadDemo(m_t.db(), out);
        // If DC_TEST_SOURCE_DIR is unset, the path becomes "/resources/skin.qss" and the open
        // below fails.
        QFile skin(qEnvironmentVariable("DC_TEST_SOURCE_DIR") + QStringLiteral("/resources/skin.qss"));
        QVERIFY(skin.open(QIODevice::ReadOnly));
        qApp->setStyleSheet(QString::fromUtf8(skin.readAll()));
        // Every message box is answered with mrYes without showing, so confirmations cannot block
        // the tour. The hook is cleared in cleanupTestCase.
        setMessageHook([](const QString &, int) { return int(mrYes); });
        m_session.emplace();
        m_session->staff(QStringLiteral("1001"), QStringLiteral("王经理")).machine(db::demo::kDemoMachineIP);
        MachineName = QStringLiteral("COUNTER-01");
        StorageName = QStringLiteral("吧台酒库");
        computeVersionText();
    }

    void cleanupTestCase()
    {
        // Teardown comes before QVERIFY2 because a failing QVERIFY2 returns at once. Placed after
        // it, teardown would be skipped.
        setMessageHook({});
        m_session.reset();
        QVERIFY2(m_misfits.isEmpty(), qPrintable(m_misfits.join(QLatin1Char('\n'))));
        // This is reached only when no problem was collected.
        qInfo("%s", qPrintable(QStringLiteral("pictures: ") + m_shots.join(QStringLiteral(", "))));
    }

    void mainWindowAndItsWindows()
    {
        // Wired as the program wires it: the actions whose windows exist are on.
        TfrmRegisterMain main(m_t.db());
        // Each named action gets an opener that does nothing. The windows these actions lead to
        // are built directly further down instead.
        for (const char *built : {"Act_Register", "act_RePrintPopVoucher", "Act_OnlineRegister", "act_BatchToStock",
                                  "act_OldConsignationToStorage", "Act_Search"})
            main.setActionWindow(QLatin1String(built), [](TfrmRegisterMain &) {});
        installTakeOutWindows(main, TakeOutServices{});
        installCabinetWindows(main, TakeOutServices{});
        installReportWindows(main);
        // The board's goods grid with the most goods of the demo's first page.
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        TCabinetBoard *board = main.board();
        // `most` starts at -1 so the first visible tile always wins. The strict `>` keeps the
        // earlier tile on ties: with rows 2, 5, 5 on tiles 1 to 3, tile 2 is chosen.
        int fullest = 1;
        int most = -1;
        for (int n = 1; n <= board->PageBoxCount(); ++n) {
            if (board->tile(n)->isHidden())
                continue;
            // Focusing a tile fills DBGridEh1 with that tile's goods, which is how each tile's row
            // count is read.
            board->PanelSetFocus(n);
            if (board->DBGridEh1->model()->rowCount() > most) {
                most = board->DBGridEh1->model()->rowCount();
                fullest = n;
            }
        }
        board->PanelSetFocus(fullest);
        // This fails if every tile is hidden, leaving `most` at -1, or if no visible tile has
        // goods.
        QVERIFY(most > 0);
        look(&main, QStringLiteral("main_window"));
        // The side panel hidden and shown again, twice over: the window
        // stays on the screen, the panel whole in it.
        for (int round = 0; round < 2; ++round) {
            board->btn_PnlPush->click();
            // Events are processed after each click so every hide and show finishes laying out
            // before the next one starts.
            QCoreApplication::processEvents();
            board->btn_PnlPop->click();
            QCoreApplication::processEvents();
        }
        look(&main, QStringLiteral("main_window_panel_toggled"));
        QVERIFY(main.toolButton(1)->isEnabled() && main.toolButton(2)->isEnabled());
        QVERIFY(main.toolButton(3)->isEnabled());

        // The windows that need nothing set up but their owner.
        RegisterServices rs;
        TakeOutServices ts;
        TKavoriMessageDialog question;
        question.Text = QStringLiteral("您确定要退出寄存管理系统吗？");
        // With two buttons, the message box is pictured with both of its buttons.
        question.ButtonCount = 2;
        using Make = std::function<QWidget *(QWidget *)>;
        // Each factory builds its window with the given owner. The loop below deletes each window
        // before building the next.
        const QList<std::pair<QString, Make>> plain = {
            {"registration", [&](QWidget *o) { return new TFrm_Register_Register(rs, o); }},
            {"registration_line", [](QWidget *o) { return new Tfrm_UnitRegisterSelect(o); }},
            {"quick_takeout", [&](QWidget *o) { return new TfrmQuickPOP(m_t.db(), ts, o); }},
            {"online_reminder", [](QWidget *o) { return new TFrm_ConsignationReminderMsg(o); }},
            {"reprint_takeout_voucher", [](QWidget *o) { return new Tfrm_RePrintPopVoucher(o); }},
            {"batch_to_stock", [](QWidget *o) {
                 auto *w = new Tfrm_BatchToStock(o);
                 // The query runs first so that row 0 exists to be ticked.
                 w->btn_QryClick();
                 w->setTicked(0, true); // its lines in the goods list
                 return w;
             }},
            {"old_deposits_to_stock", [](QWidget *o) { return new Tfrm_OldConsignationToStorage(o); }},
            {"version_box", [](QWidget *o) { return new TAboutForm(o); }},
            {"change_password", [](QWidget *o) { return new TfrmChangePass(o); }},
            {"login", [](QWidget *o) { return new TfrmLogin(o); }},
            {"number_pad", [](QWidget *o) { return new TForm_Number(o); }},
            {"message_box", [&](QWidget *o) { return new TFrm_MessageBox(question, o); }},
            {"guest_search", [](QWidget *o) { return new TFrmCustomerInfo(o); }},
            {"member_form", [](QWidget *o) { return new records::Tfrm_CustomerEdit({}, o); }},
            {"card_choice", [](QWidget *o) { return new cards::Tfrm_MultCardSelect(o); }},
            {"settings", [&](QWidget *o) { return new TfrmBaseSet(m_t.db(), o); }},
            {"settings_batch_boxes", [&](QWidget *o) { return new TfrmBatchAddBox(m_t.db(), o); }},
            {"cabinet", [&](QWidget *o) { return new TfrmCabinet(m_t.db(), CabinetWindowServices{}, o); }},
            {"inout_report", [](QWidget *o) { return new TFrm_ConsignationInOut(o); }},
            {"circulation_statement", [](QWidget *o) {
                 auto *w = new TFrm_AveConsignInOutDetail(o);
                 w->Btn_Found->click(); // the month's movements of the demo venue
                 return w;
             }},
            {"balance_report", [](QWidget *o) { return new TForm_ResidualConsignation(o); }},
            {"summary_report", [](QWidget *o) { return new TForm_WineResidualConsignation(o); }},
            {"summary_detail", [](QWidget *o) { return new TFrm_WineResidualConsignationDetail(o); }},
            {"period_dialog", [](QWidget *o) { return new TForm_Search(QStringLiteral("存酒结存报表"), o); }},
        };
        // The payment windows, as the card sale opens them; nothing is sent.
        rooms::HttpNetPayGateway gateway(QbpayConfig, std::chrono::seconds(1));
        const QList<std::pair<QString, Make>> payments = {
            {"netpay_dialog", [&](QWidget *o) {
                 // The gateway is built with a one-second timeout. The window is opened in payment
                 // mode with the amount set by SetupPayment below.
                 auto *w = new rooms::TFrm_NetPayMan(gateway, m_t.db(), rooms::kQbpay,
                                                     rooms::TFrm_NetPayMan::ModePayment, 1, o);
                 rooms::TAlipay_DealSet r;
                 // Fixed2::parse turns the text into the amount the payment window shows.
                 r.DealPayMoney = Fixed2::parse(QStringLiteral("168.00"));
                 w->SetupPayment(r);
                 return w;
             }},
            {"netpay_list", [&](QWidget *o) { return new rooms::TFrm_AlipayInfo(gateway, m_t.db(), o); }},
        };
        // The two lists are joined with QList's `+`, so payment windows are looked at after the
        // plain ones, in list order.
        for (const auto &[name, make] : plain + payments) {
            // unique_ptr deletes each window at the end of its turn, which also removes it from
            // main's children. Only one extra window is on screen at any time.
            const std::unique_ptr<QWidget> w(make(&main));
            look(w.get(), name);
        }

        {
            // Each block scopes its windows so they are destroyed before the next block starts and
            // before `main`.
            TfrmPOPManage w(m_t.db(), ts, &main);
            w.dbg_Voucher->setCurrentRow(0); // its lines in the middle grid
            look(&w, QStringLiteral("takeout"));
            // In the skin's type the deposit list still shows up to the deposit time.
            const QHeaderView *deposits = w.dbg_Voucher->view()->horizontalHeader();
            // The right edge of column 3 must lie within the viewport. On failure the message
            // prints that edge in pixels.
            QVERIFY2(deposits->sectionViewportPosition(3) + deposits->sectionSize(3) <= deposits->viewport()->width(),
                     qPrintable(QString::number(deposits->sectionViewportPosition(3) + deposits->sectionSize(3))));
            QCOMPARE(w.Grid_POPlist->horizontalScrollBar()->maximum(), 0); // the take-out list whole
            // The second tab is pictured separately because its grids are laid out only while it
            // is shown.
            w.suiPageControl4->setCurrentIndex(1);
            look(&w, QStringLiteral("takeout_to_stock"));
            // The chooser is built for dbg_Voucher, so its list reflects that grid's columns.
            TFRm_DBGridEhTitleSelect chooser(w.dbg_Voucher, &w);
            look(&chooser, QStringLiteral("column_chooser"));
        }
        {
            // The order list: past the staff columns the order's source,
            // state, remark, confirmer and deposit lie to the right, each
            // reached by the scroll bar.
            TFrm_OnlineRegister w(&main);
            look(&w, QStringLiteral("online_orders"));
            QTableView *orders = w.dbg_Voucher->view();
            // After scrolling to the far right, processEvents lets the header update its section
            // positions before they are read.
            orders->horizontalScrollBar()->setValue(orders->horizontalScrollBar()->maximum());
            QCoreApplication::processEvents();
            const QHeaderView *titles = orders->horizontalHeader();
            const int last = titles->count() - 1;
            QCOMPARE(titles->model()->headerData(last, Qt::Horizontal).toString(), QStringLiteral("寄存单编号"));
            // Even at full scroll, the last column must end inside the viewport, so it can be
            // reached whole.
            QVERIFY(titles->sectionViewportPosition(last) + titles->sectionSize(last) <= titles->viewport()->width());
            look(&w, QStringLiteral("online_orders_scrolled"));
        }
        {
            TfrmConsignationSearch w(&main);
            look(&w, QStringLiteral("search"));
            w.suiPageControl1->setCurrentIndex(1);
            look(&w, QStringLiteral("search_goods"));
            // The goods list's print preview, its first page drawn.
            bool previewSeen = false;
            // whenModal runs the lambda once a GridPreviewWindow goes modal, inside the print call
            // below. reject() ends that modal run so btn_WM_PrintVoucherClick can return.
            test::whenModal<GridPreviewWindow>([&](GridPreviewWindow *preview) {
                previewSeen = true;
                // QTRY_VERIFY keeps processing events until page 0 is drawn or its timeout passes.
                QTRY_VERIFY(preview->pageView()->isDrawn(0));
                look(preview, QStringLiteral("grid_print_preview"));
                // qt_toolbarext_button is the extension button QToolBar shows only when its
                // actions do not all fit.
                const QWidget *more = preview->findChild<QWidget *>(QStringLiteral("qt_toolbarext_button"));
                QVERIFY2(!more || !more->isVisible(), "the preview's tool bar is cut");
                preview->reject();
            });
            // All rows are shown first, so the preview has content to draw.
            w.btn_WM_ShowAllClick();
            w.btn_WM_PrintVoucherClick();
            // This fails if no preview went modal, which means the lambda's checks never ran.
            QVERIFY(previewSeen);
        }
        {
            Tfrm_ChangeEndDate w(m_t.db(), ts, &main);
            look(&w, QStringLiteral("extension"));
            // The date dialog is owned by the extension window, so it is pictured over it. Its
            // fields are filled as they would be with a selected line.
            Tfrm_ChangeDateRemark d(m_t.db(), &w);
            d.Edit_MaterName->setText(QStringLiteral("长城干红葡萄酒 750ml"));
            d.ConsignCabinetName->setText(QStringLiteral("A-01"));
            look(&d, QStringLiteral("extension_date"));
        }
    }

    // The voucher's preview opens over the usable screen with its whole
    // tool bar, no button hidden behind the tool bar's extension.
    void printPreviewOpensLarge()
    {
        // Print templates are read under the program folder. The shipped ones are therefore copied
        // into a print folder inside the test database's folder.
        AppPaths::setProgramFolder(m_t.folder());
        QDir().mkpath(m_t.folder() + QStringLiteral("/print"));
        const QString shipped = qEnvironmentVariable("DC_TEST_SOURCE_DIR") + QStringLiteral("/resources/print");
        for (const QString &file : QDir(shipped).entryList(QDir::Files))
            QFile::copy(shipped + QLatin1Char('/') + file, m_t.folder() + QStringLiteral("/print/") + file);
        // AllPrint_Prevew is set to 1 here and back to 0 after printing.
        AllPrint_Prevew = 1;
        m_session->printers(1);
        DepositPrinting printing;
        services::installPrintingService(&printing);
        setPrintOutput(nullptr);
        // The lowest voucher number in BL_TBL_Consignation gives a voucher that exists in the demo
        // data.
        const QString voucher = db::scalar(m_t.db(), QStringLiteral("SELECT MIN(ConsignationVoucher) FROM BL_TBL_Consignation")).toString();

        bool seen = false;
        QTimer poll; // until the preview is up, however long the voucher takes to prepare
        poll.setInterval(20);
        // PrintRegisterVoucher blocks in the preview's own event loop. This timer fires inside
        // that loop and finds the dialog as the active modal widget.
        connect(&poll, &QTimer::timeout, this, [&] {
            auto *preview = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
            if (!preview)
                return;
            // The timer is stopped before look, whose event processing could otherwise fire it
            // again on the same dialog.
            poll.stop();
            seen = true;
            look(preview, QStringLiteral("print_preview"));
            const QWidget *more = preview->findChild<QWidget *>(QStringLiteral("qt_toolbarext_button"));
            QVERIFY2(!more || !more->isVisible(), "the preview's tool bar is cut");
            // reject() ends the preview's modal loop, letting PrintRegisterVoucher return.
            preview->reject();
        });
        poll.start();
        PrintRegisterVoucher(voucher, false);
        // Both are restored before QVERIFY(seen), which returns on failure. The local printing
        // object is uninstalled and the flag reset either way.
        services::installPrintingService(nullptr);
        AllPrint_Prevew = 0;
        QVERIFY(seen);
    }
};

DC_TEST_MAIN_ON_COUNTER_SCREEN(TstWindowTour)

#include "tst_window_tour.moc"
