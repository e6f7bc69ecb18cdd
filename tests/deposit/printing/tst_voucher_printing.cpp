/*
 * Exercises deposit-voucher and take-out-voucher printing against a small fixture database. It
 * reads back the PDFs captured by the test output and the print counts written to the tables. Each
 * test gets a fresh session scope and a PrintingDatabase loaded by loadFixture, and cleanup drops
 * them in reverse order. PrintRegisterVoucher and PrintPopVoucher are called directly, the reprint
 * query builders run against the database, and the Tfrm_RePrintPopVoucher window is driven by
 * clicks. Output calls (print or preview), captured files and shown messages are read from the
 * PrintingDatabase to see what reached the printer.
 */
#include "PrintingDatabase.h"
#include "support/PdfText.h"
#include "support/PrintCapture.h"
#include "platform/AppPaths.h"
#include "core/MessageBox.h"
#include "core/printing/PrintRoutines.h"
#include "core/SqlRoutines.h"
#include "core/settings/SystemParameters.h"
#include "core/settings/WorkstationGlobals.h"
#include "database/engine/ServerClock.h"
#include "database/engine/Sql.h"
#include "database/demo/Demo.h"
#include "deposit/printing/DepositPrinting.h"
#include "deposit/printing/PrintOutput.h"
#include "deposit/printing/RePrintPopVoucherQueries.h"
#include "deposit/printing/TfrmShowFastReports.h"
#include "deposit/printing/Tfrm_RePrintPopVoucher.h"
#include "core/controls/LookupEdit.h"
#include "core/grid/DataGrid.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include "support/SessionScope.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <optional>

using namespace dc;
using namespace dc::deposit;

namespace {

// Moment of the first take-out event. The first two BL_TBL_Draw_Detail rows carry exactly this
// POPHappenDate and the third is later the same evening, so this string selects movements 1 and 2
// only.
const QString kEvent = QStringLiteral("2025-12-13 20:00:00");

// Two deposits: 2512120007 (a cognac in A-01, beer in A-02) and 0007, whose
// number is the tail of the first. One event on 2512120007 took out one
// cognac and moved the beer to stock; a later event took out another cognac.
void loadFixture(const QSqlDatabase &db)
{
    // The detail and movement rows refer to ConsignationID 1 and 2 and CabinetID 1 to 3, so they
    // rely on the rows above receiving those ids in insertion order. The first deposit's
    // PrintCount starts NULL, and its client name holds markup and braces that the voucher must
    // print literally. The third movement has its staff swapped, which the reprint filter tests
    // use.
    const QStringList statements = {
        "INSERT INTO RAZ_TBL_STAFF (StaffID, StaffCode, StaffName) VALUES ('S01', '01', '张经办'), ('S02', '02', '李服务')",
        "INSERT INTO RAZ_TBL_AREA (AreaName) VALUES ('一楼')",
        "INSERT INTO RAZ_TBL_ROOM (RoomID, RoomName, AreaID) VALUES ('R08', 'V08', 1)",
        "INSERT INTO BL_TBL_Material_Sort (MaterialSortCode, MaterialSortName) VALUES ('01', '洋酒')",
        "INSERT INTO BL_TBL_MaterialCode (MaterialCode, MaterName, MaterialUnit, MaterialSortID) VALUES "
        "('M1', '轩尼诗VSOP', '瓶', 1), ('M2', '百威啤酒', '支', 1), ('M3', '芝华士12年', '瓶', 1)",
        "INSERT INTO BL_TBL_CabinetArea (AreaName) VALUES ('A区')",
        "INSERT INTO BL_TBL_ConsignCabinet (CabinetName, AreaID) VALUES ('A-01', 1), ('A-02', 1), ('B-09', 1)",
        "INSERT INTO BL_TBL_Consignation (ConsignationVoucher, HappenDate, ClientName, ClientTelephone, "
        "DealWithPerson, ServeManID, RoomID, PrintCount) VALUES "
        "('2512120007', '2025-12-12 21:30:00', '<b>王</b>{{x.y}}', '13800000000', 'S01', 'S02', 'R08', NULL), "
        "('0007', '2025-12-12 22:00:00', '赵', NULL, 'S01', 'S02', NULL, 0)",
        "INSERT INTO BL_TBL_Consignation_Detail (ConsignationID, WineMaterialID, CabinetID, OperationNumber, "
        "DrawNumber, StoreNumber, EndDate, DetailType, GoodsSign) VALUES "
        "(1, 1, 1, 3, -2, 0, '2026-01-11 00:00:00', '整瓶', 0), "
        "(1, 2, 2, 6, 0, -6, '2026-01-11 00:00:00', '整瓶', 4), "
        "(2, 3, 3, 1, 0, 0, '2026-02-01 00:00:00', '非整瓶', 0)",
        "INSERT INTO BL_TBL_Draw_Detail (ConsignationID, ConsignationDetailID, WineMaterialID, CabinetID, "
        "OperationNumber, GoodsSign, POPHappenDate, POPDealWithPersonID, POPServeManID, RoomID) VALUES "
        "(1, 1, 1, 1, 1, 1, '2025-12-13 20:00:00', 'S01', 'S02', 'R08'), "
        "(1, 2, 2, 2, 6, 4, '2025-12-13 20:00:00', 'S01', 'S02', 'R08'), "
        "(1, 1, 1, 1, 1, 1, '2025-12-13 23:59:55', 'S02', 'S01', 'R08')",
    };
    // Statements run one by one in list order, so every referenced row exists before the rows that
    // point to it.
    for (const QString &s : statements)
        db::exec(db, s);
}

using test::count;

} // namespace

class TestVoucherPrinting : public QObject {
    Q_OBJECT

    std::unique_ptr<test::PrintingDatabase> m_p;
    // Optional so that init can build a fresh scope for each test and cleanup can end it after the
    // database is gone.
    std::optional<test::SessionScope> m_session;

    QString allText() const
    {
        QString text;
        for (const QString &f : m_p->output->files)
            text += test::pdfText(f) + "\n--\n";
        return text;
    }

private Q_SLOTS:
    void init()
    {
        // The session scope is created first and released last, so it brackets the whole life of
        // the database.
        m_session.emplace();
        m_p = std::make_unique<test::PrintingDatabase>();
        DC_OPEN_DB(m_p->t);
        // start runs loadFixture on the opened database; a false return fails the test before any
        // printing is tried.
        QVERIFY(m_p->start(loadFixture));
    }

    void cleanup()
    {
        // Reverse of init: the database goes before the session it was opened under.
        m_p.reset();
        m_session.reset();
    }

    void depositVoucherReadsBack()
    {
        // Two copies give two captured PDFs, each marked with its own copy number.
        ConsignInPrintCopies = 2;
        QVERIFY(PrintRegisterVoucher("2512120007", false));
        QCOMPARE(m_p->output->files.size(), 2);
        // Only the second copy is kept for inspection; both copies are checked below.
        test::keepPdf(m_p->output->files[1], "deposit-voucher.pdf");
        for (int copy = 1; copy <= 2; ++copy) {
            const QString text = test::pdfText(m_p->output->files[copy - 1]);
            // Expected text as extraction yields it: date and time appear joined with no space,
            // and the client name's markup and braces must come out verbatim.
            for (const QString &expected :
                 {QString("星光KTV寄存单"), QString("第%1联").arg(copy), QString("2512120007"), QString("2025-12-1221:30:00"),
                  QString("<b>王</b>{{x.y}}"), QString("V08"), QString("张经办"), QString("李服务"), QString("轩尼诗VSOP"),
                  QString("A-01"), QString("2026-01-11"), QString("百威啤酒"), QString("谢谢光临！")})
                QVERIFY2(test::pdfHas(text, expected), qPrintable(expected + " missing in:\n" + text));
            // 芝华士 is the only goods of deposit 0007; its absence shows that 0007 was not matched
            // as the tail of 2512120007.
            QVERIFY(!test::pdfHas(text, "芝华士"));
            // 补打 is the reprint mark, absent because rePrint is false.
            QVERIFY(!test::pdfHas(text, "补打"));
        }
        // PrintCount went from NULL to 1, not 2: two copies in one call count as one print.
        QCOMPARE(count("SELECT PrintCount FROM BL_TBL_Consignation WHERE ConsignationVoucher = '2512120007'"), 1);
    }

    void takeOutVoucherReadsBack()
    {
        // 0007 is listed too: only its own goods may appear, never by suffix.
        QVERIFY(PrintPopVoucher("2512120007", kEvent, 0));
        QCOMPARE(m_p->output->files.size(), 1);
        const QString text = test::pdfText(m_p->output->files[0]);
        // The event removes one cognac and moves the beer to stock, so both movement labels
        // appear, plus the cognac still held, listed as remaining.
        for (const QString &expected :
             {QString("星光KTV支取单"), QString("第1联"), QString("[支取]轩尼诗VSOP"), QString("[转入库]百威啤酒"),
              QString("[剩余]轩尼诗VSOP"), QString("张经办"), QString("李服务"), QString("V08"), QString("A-02"),
              QString("2025-12-1320:00:00"), QString("本地")})
            QVERIFY2(test::pdfHas(text, expected), qPrintable(expected + " missing in:\n" + text));
        QVERIFY(!test::pdfHas(text, "芝华士"));
        QVERIFY(!test::pdfHas(text, "补打"));
        // The later event of the same voucher is not on this one.
        QVERIFY(!test::pdfHas(text, "23:59:55"));

        // Cleared so that the reprint's file lands at index 0.
        m_p->output->files.clear();
        // Reprint with 0007 listed as well: the 【补打】 mark appears, and 0007's remaining goods are
        // added although 0007 has no movement at this moment.
        QVERIFY(PrintPopVoucher("0007, 2512120007", kEvent, 1));
        test::keepPdf(m_p->output->files[0], "take-out-voucher.pdf");
        const QString again = test::pdfText(m_p->output->files[0]);
        QVERIFY(test::pdfHas(again, "【补打】"));
        QVERIFY(test::pdfHas(again, "[剩余]芝华士12年"));
    }

    // What each way of printing counts, on the voucher and on its movements.
    void printCounts_data()
    {
        QTest::addColumn<int>("printers");
        QTest::addColumn<int>("preview");
        QTest::addColumn<bool>("failing");
        QTest::addColumn<bool>("rePrint");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("voucherCount");
        QTest::addColumn<int>("takeOutCount");
        QTest::addColumn<int>("transferCount");
        // Printer reports of both calls: the take-out voucher reports only
        // what it printed or previewed.
        QTest::addColumn<int>("printerReports");
        const QStringList two{"print", "print"};
        // Normal print with two copies per voucher gives two print calls each. The deposit and the
        // take-out movement are counted once, the transfer movement is never counted, and each
        // call files one printer report, 2 in all.
        QTest::newRow("print") << 1 << 0 << false << false << two << true << 1 << 1 << 0 << 2;
        // A reprint outputs a single copy, yet still counts the voucher and the movement once.
        QTest::newRow("re-print") << 1 << 0 << false << true << QStringList{"print"} << true << 1 << 1 << 0 << 2;
        // Preview shows both copies but counts nothing.
        QTest::newRow("preview") << 1 << 1 << false << false << QStringList{"preview", "preview"} << true << 0 << 0 << 0
                                 << 2;
        // Without a printer nothing is output and both calls return false. The single printer
        // report comes from the deposit voucher.
        QTest::newRow("no printer") << 0 << 0 << false << false << QStringList{} << false << 0 << 0 << 0 << 1;
        // A failing output stops after the first copy, counts nothing and returns false.
        QTest::newRow("printer fails") << 1 << 0 << true << false << QStringList{"print"} << false << 0 << 0 << 0 << 1;
    }
    void printCounts()
    {
        QFETCH(int, printers);
        QFETCH(int, preview);
        QFETCH(bool, failing);
        QFETCH(bool, rePrint);
        QFETCH(QStringList, calls);
        QFETCH(bool, result);
        QFETCH(int, voucherCount);
        QFETCH(int, takeOutCount);
        QFETCH(int, transferCount);
        QFETCH(int, printerReports);
        m_session->printers(printers);
        AllPrint_Prevew = preview;
        ConsignInPrintCopies = 2;
        ConsignOutPrintCopies = 2;
        m_p->output->failing = failing;

        QCOMPARE(PrintRegisterVoucher("2512120007", rePrint), result);
        QCOMPARE(m_p->output->calls, calls);
        // COALESCE turns the fixture's NULL count into 0 for the rows where nothing was counted.
        QCOMPARE(count("SELECT COALESCE(PrintCount, 0) FROM BL_TBL_Consignation WHERE ConsignationVoucher = '2512120007'"),
                 voucherCount);

        // Cleared so the second comparison sees only PrintPopVoucher's calls; the files and counts
        // of the first call remain.
        m_p->output->calls.clear();
        // The bool rePrint becomes PrintPopVoucher's 0/1 reprint flag.
        QCOMPARE(PrintPopVoucher("2512120007", kEvent, rePrint ? 1 : 0), result);
        QCOMPARE(m_p->output->calls, calls);
        // Draw_Detail 1 is the cognac taken out at kEvent, 2 is the beer moved to stock at kEvent,
        // and 3 is the later event, which no call here may touch.
        QCOMPARE(count("SELECT PrintCount FROM BL_TBL_Draw_Detail WHERE DrawDetailID = 1"), takeOutCount);
        QCOMPARE(count("SELECT PrintCount FROM BL_TBL_Draw_Detail WHERE DrawDetailID = 2"), transferCount);
        QCOMPARE(count("SELECT PrintCount FROM BL_TBL_Draw_Detail WHERE DrawDetailID = 3"), 0);
        // Printer reports accumulate in ReportCount of WS-PRINTER rows; COALESCE over the SUM
        // gives 0 when no such row exists.
        QCOMPARE(count("SELECT COALESCE(SUM(ReportCount), 0) FROM BL_TBL_MachineInfo WHERE DeviceType = 'WS-PRINTER'"),
                 printerReports);
    }

    void takeOutWithoutRowsPrintsNothing_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("moment");
        // Only separators, so no voucher at all.
        QTest::newRow("blank list") << " , " << kEvent;
        // A tail of 2512120007: voucher numbers must match whole.
        QTest::newRow("suffix only") << "12120007" << kEvent;
        // One second after kEvent: the moment must match exactly.
        QTest::newRow("other moment") << "2512120007" << "2025-12-13 20:00:01";
        QTest::newRow("not a moment") << "2512120007" << "yesterday";
        // The quotes and OR stay part of one voucher number, which matches nothing.
        QTest::newRow("quote in list") << "2512120007') OR ('1'='1" << kEvent;
    }
    void takeOutWithoutRowsPrintsNothing()
    {
        QFETCH(QString, list);
        QFETCH(QString, moment);
        // Each case returns false with no output call and no message, so a list with nothing to
        // print fails silently.
        QVERIFY(!PrintPopVoucher(list, moment, 0));
        QVERIFY(m_p->output->calls.isEmpty());
        QVERIFY(m_p->messages.isEmpty());
    }

    void rePrintListCoversWholeDays()
    {
        RePrintPopFilter f;
        f.begin = QDate(2025, 12, 13);
        f.end = QDate(2025, 12, 13);
        // Runs the events query for the current filter and renders each row as voucher, moment and
        // staff name, from columns 1 to 3.
        auto events = [&] {
            const BoundSql q = rePrintEventsQuery(f);
            QSqlQuery rows = db::exec(acnRAZCharge(), q.sql, q.args);
            QStringList out;
            while (rows.next())
                out << rows.value(1).toString() + " " + popMomentText(rows.value(2)) + " " + rows.value(3).toString();
            return out;
        };
        // The event nine seconds before midnight is listed too.
        QCOMPARE(events(), (QStringList{"2512120007 2025-12-13 20:00:00 张经办", "2512120007 2025-12-13 23:59:55 李服务"}));
        // The typed name and the chosen id disagree. The id S02 decides, so only the event handled
        // by 李服务 is left.
        f.dealWithStaffText = "张经办";
        f.dealWithStaffId = "S02";
        QCOMPARE(events(), QStringList{"2512120007 2025-12-13 23:59:55 李服务"});
        // Typed but not chosen: no condition.
        f.dealWithStaffId.clear();
        // Deposit 0007 has no take-out events.
        f.voucher = "0007";
        QCOMPARE(events(), QStringList{});
        f.voucher.clear();
        // The 12th holds the deposits but no take-outs.
        f.begin = f.end = QDate(2025, 12, 12);
        QCOMPARE(events(), QStringList{});

        // Goods of deposit 1 moved at kEvent, the cognac and the beer in that order; the later
        // event's cognac is not added.
        const BoundSql goods = rePrintGoodsQuery(1, "2025-12-13 20:00:00");
        QSqlQuery rows = db::exec(acnRAZCharge(), goods.sql, goods.args);
        QStringList names;
        while (rows.next())
            names << rows.value(0).toString();
        QCOMPARE(names, (QStringList{"轩尼诗VSOP", "百威啤酒"}));
    }

    void rePrintWindow()
    {
        // The server clock is pinned to the 12th, which sets the business day the window opens on.
        const db::ServerClockPin clock{QDateTime(QDate(2025, 12, 12), QTime(10, 0))};
        Tfrm_RePrintPopVoucher window;
        window.show();
        window.setWindowState(Qt::WindowNoState);
        window.resize(1024, 768);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Opening lists the business day and the next: the 13th's two events.
        QCOMPARE(window.DT_BeginDate->date(), QDate(2025, 12, 12));
        QCOMPARE(window.DT_EndDate->date(), QDate(2025, 12, 13));
        DataGrid *events = window.dbg_PopVoucherList;
        QCOMPARE(events->rowCount(), 2);
        QCOMPARE(events->text(0, 1), kEvent);
        // The detail grid already shows the goods of the first event, with the beer in its second
        // row.
        QCOMPARE(window.dbg_PopDetailList->rowCount(), 2);
        QCOMPARE(window.dbg_PopDetailList->text(1, 0), QString("百威啤酒"));
        // The picture goes to DC_KEEP_PDF if that is set, else to the temporary directory.
        window.grab().save(qEnvironmentVariable("DC_KEEP_PDF", QDir::tempPath()) + "/reprint-window.png");

        // Reprints the selected first event: one print call, the reprint mark, and the first
        // movement counted once.
        QTest::mouseClick(window.btn_RePrint, Qt::LeftButton);
        QCOMPARE(m_p->output->calls, QStringList{"print"});
        const QString text = test::pdfText(m_p->output->files[0]);
        QVERIFY(test::pdfHas(text, "【补打】"));
        QVERIFY(test::pdfHas(text, "[转入库]百威啤酒"));
        QCOMPARE(count("SELECT PrintCount FROM BL_TBL_Draw_Detail WHERE DrawDetailID = 1"), 1);

        // A staff member chosen from the list narrows the events; a name
        // typed without choosing adds no condition.
        window.gaedit_POPStaff->OpenLookup(); // its query and columns fit the staff view
        window.gaedit_POPStaff->setText("李服务");
        // The id, not the text, is what narrows the search.
        window.gaedit_POPStaff->SelectedValue = "S02";
        QTest::mouseClick(window.btn_Search, Qt::LeftButton);
        QCOMPARE(events->rowCount(), 1);
        window.gaedit_POPStaff->SelectedValue.clear();
        QTest::mouseClick(window.btn_Search, Qt::LeftButton);
        QCOMPARE(events->rowCount(), 2);
        // S02 stays chosen while the voucher number is tried, so both conditions apply.
        window.gaedit_POPStaff->SelectedValue = "S02";

        // An empty list: the button does nothing and says nothing.
        window.edt_VoucherCode->setText("9999999999");
        QTest::mouseClick(window.btn_Search, Qt::LeftButton);
        QCOMPARE(events->rowCount(), 0);
        QTest::mouseClick(window.btn_RePrint, Qt::LeftButton);
        // Still the single call from the reprint above: with no event listed the button outputs
        // nothing.
        QCOMPARE(m_p->output->calls.size(), 1);
        QVERIFY(m_p->messages.isEmpty());
        // Reset empties the conditions and lists again.
        QTest::mouseClick(window.btn_ShowAll, Qt::LeftButton);
        QVERIFY(window.edt_VoucherCode->text().isEmpty());
        QVERIFY(window.gaedit_POPStaff->text().isEmpty());
        QVERIFY(window.gaedit_POPStaff->SelectedValue.isEmpty());
        QCOMPARE(events->rowCount(), 2);
    }
};

QTEST_MAIN(TestVoucherPrinting)
#include "tst_voucher_printing.moc"
