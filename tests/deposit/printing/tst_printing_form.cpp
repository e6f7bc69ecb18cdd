/*
 * Tests the bill-printing form from template lookup through to printed copies, with the form's
 * messages and print output captured into this class's members instead of reaching a user or a
 * printer. init opens a fresh session and installs the capture before each test, and cleanup
 * removes it afterwards. The tests build what they need themselves: database rows through
 * bindTemplate, template files in a temporary program folder, or report datasets and memo texts
 * set directly on the form. Each test then checks the recorded print or preview calls, the text of
 * the PDFs produced and the messages shown.
 */
#include "support/PdfText.h"
#include "support/PrintCapture.h"
#include "platform/AppPaths.h"
#include "core/failures/ErrorLog.h"
#include "core/MessageBox.h"
#include "core/SqlRoutines.h"
#include "core/settings/SystemParameters.h"
#include "core/settings/WorkstationGlobals.h"
#include "database/engine/Sql.h"
#include "deposit/printing/BillPrintFile.h"
#include "deposit/printing/PrintOutput.h"
#include "core/printing/PrinterList.h"
#include "deposit/printing/TfrmShowFastReports.h"
#include "support/SessionScope.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <optional>

using namespace dc;
using namespace dc::deposit;

namespace {

// Shipped templates are read from the source tree, so the DC_TEST_SOURCE_DIR environment variable
// must point at it.
QString shippedTemplate(const QString &name)
{
    return qEnvironmentVariable("DC_TEST_SOURCE_DIR") + QStringLiteral("/resources/print/") + name;
}

} // namespace

class TestPrintingForm : public QObject {
    Q_OBJECT

    QStringList m_messages;
    // Records every print or preview request as a call name and keeps the PDF file written for
    // each one.
    PdfPrintOutput *m_output = nullptr;
    std::unique_ptr<QTemporaryDir> m_pdfDir;
    // Optional so that init can start a new session for each test and cleanup can end it.
    std::optional<test::SessionScope> m_session;

    // Adds a new bill-list row, using the file name as both its name and its file, and binds the
    // given sort to it. The new id is read back as the largest BillID, so this relies on each
    // insert receiving the highest id. Calling it twice with the same file name adds two rows.
    void bindTemplate(int sort, const QString &fileName)
    {
        const QSqlDatabase db = acnRAZCharge();
        db::exec(db, "INSERT INTO BL_TBL_BillList (BillName, BillFileName) VALUES (?, ?)", {fileName, fileName});
        const int id = db::scalar(db, "SELECT MAX(BillID) FROM BL_TBL_BillList").toInt();
        db::exec(db, "INSERT INTO BL_TBL_BillApply (BillSortID, BillID) VALUES (?, ?)", {sort, id});
    }

private Q_SLOTS:
    void init()
    {
        // The session comes first; the capture is installed into it and fills the three members
        // above.
        m_session.emplace();
        test::capturePrinting(m_messages, m_output, m_pdfDir);
    }

    void cleanup()
    {
        // Removes the capture hooks before the session ends, so nothing points at this test's
        // output or message list; the next init installs them again.
        setPrintOutput(nullptr);
        setMessageHook({});
        m_session.reset();
    }

    void templateLookup()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        // Template file names are resolved under this folder's print sub-folder.
        AppPaths::setProgramFolder(t.folder());
        QDir(t.folder()).mkpath("print/sub");
        QFile f(t.folder() + "/print/sub/a.html");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();

        // Nothing bound to the sort. The print method adds its own message:
        // two in a row, and nothing printed.
        QCOMPARE(GetBillPrintFile(13), QString());
        // The lookup itself shows the message once and returns an empty path.
        QCOMPARE(m_messages, QStringList{"请先在后台配置结帐单打印文件！"});
        m_messages.clear();
        TfrmShowFastReports form;
        QVERIFY(!form.PrintRegisterBill("2512120001", false));
        // The print adds its own load error after the lookup message, and nothing is printed.
        QCOMPARE(m_messages, (QStringList{"请先在后台配置结帐单打印文件！", "加载打印配置文件出错!"}));
        QVERIFY(m_output->calls.isEmpty());

        // Bound, with a Windows-style sub-folder name.
        bindTemplate(13, "sub\\a.html");
        // The backslash in the stored name is treated as a folder separator, and the result is a
        // cleaned absolute path.
        QCOMPARE(GetBillPrintFile(13), QDir::cleanPath(t.folder() + "/print/sub/a.html"));

        // Bound to a file that is not there, or outside the print folder.
        bindTemplate(12, "gone.html");
        // This name climbs out of the print folder. It is refused with the same kind of "does not
        // exist" message as a missing file, so only the ending of that message is checked.
        bindTemplate(44, "../../etc/passwd");
        m_messages.clear();
        QCOMPARE(GetBillPrintFile(12), QString());
        QCOMPARE(GetBillPrintFile(44), QString());
        QCOMPARE(m_messages.size(), 2);
        // The message for the missing file quotes its full cleaned path.
        QCOMPARE(m_messages[0], QString("打印配置文件\"" + QDir::cleanPath(t.folder() + "/print/gone.html")
                                        + "\"不存在，无法打印帐单！"));
        QVERIFY(m_messages[1].endsWith("不存在，无法打印帐单！"));
        m_messages.clear();
        QVERIFY(!form.PrintPopBill("2512120001", "2025-12-12 10:00:00", 0));
        QCOMPARE(m_messages.size(), 2);
        // The pop bill follows the same path: a lookup message first, then the load error.
        QCOMPARE(m_messages[1], QString("加载打印配置文件出错!"));

        // A template that is not well formed: one message, the log says why.
        QFile broken(t.folder() + "/print/sub/a.html");
        QVERIFY(broken.open(QIODevice::WriteOnly));
        // An opening section tag with no closing tag, so the template fails to load.
        broken.write("{{#qryRegisterList}} never closed");
        broken.close();
        m_messages.clear();
        QVERIFY(!form.PrintRegisterBill("2512120001", false));
        QCOMPARE(m_messages, QStringList{"加载打印配置文件出错!"});
        QFile log(errorLogFileFor(QDate::currentDate()));
        QVERIFY(log.open(QIODevice::ReadOnly));
        // The message shown to the user stays generic; the parse error is written only to today's
        // error log.
        QVERIFY(QString::fromUtf8(log.readAll()).contains("{{qryRegisterList}} is not closed"));
    }

    // The copies of a filled report: numbers, preview, no printer, failure.
    void copies_data()
    {
        QTest::addColumn<int>("printers");
        QTest::addColumn<bool>("preview");
        QTest::addColumn<bool>("failing");
        QTest::addColumn<int>("copies");
        QTest::addColumn<bool>("stopAfterFirst");
        QTest::addColumn<QStringList>("calls");
        // printed is the count reported back through PrintCopies' last argument. calls is the
        // exact order of output requests.
        QTest::addColumn<int>("printed");
        QTest::addColumn<QString>("message");
        const QStringList none;
        QTest::newRow("two copies") << 1 << false << false << 2 << false << QStringList{"print", "print"} << 2 << "";
        // With stopAfterFirst, only the first of the two requested copies is sent.
        QTest::newRow("re-print: one") << 1 << false << false << 2 << true << QStringList{"print"} << 1 << "";
        QTest::newRow("zero copies") << 1 << false << false << 0 << false << none << 0 << "";
        // Previews are shown but not counted as printed copies.
        QTest::newRow("preview") << 1 << true << false << 2 << false << QStringList{"preview", "preview"} << 0 << "";
        QTest::newRow("no printer") << 0 << false << false << 2 << false << none << 0
                                    << "打印机没有安装,不能进行打印！";
        // The first print call fails, so the remaining two copies are not attempted and nothing
        // counts as printed.
        QTest::newRow("printer fails") << 1 << false << true << 3 << false << QStringList{"print"} << 0
                                       << "打印连接错误,稍后请重试!";
    }
    void copies()
    {
        QFETCH(int, printers);
        QFETCH(bool, preview);
        QFETCH(bool, failing);
        QFETCH(int, copies);
        QFETCH(bool, stopAfterFirst);
        QFETCH(QStringList, calls);
        QFETCH(int, printed);
        QFETCH(QString, message);
        m_session->printers(printers);
        m_output->failing = failing;
        TfrmShowFastReports form;
        // The memo Check_UnionNumber is filled with each copy's number, which the PDF checks below
        // rely on.
        QVERIFY(form.MainReport.loadFromText("{{%page roll=58 margin=2}}<p>寄存单 第{{=Check_UnionNumber}}{{/Check_UnionNumber}}联</p>"));
        // Starts at -1, so a row expecting 0 shows that PrintCopies wrote the count.
        int n = -1;
        form.PrintCopies(copies, preview, stopAfterFirst, &n);
        QCOMPARE(m_output->calls, calls);
        QCOMPARE(n, printed);
        // The messages are joined with '|' so that an empty list compares equal to an empty
        // string.
        QCOMPARE(m_messages.join('|'), message);
        for (int i = 0; i < m_output->files.size(); ++i)
            QVERIFY(test::pdfHas(test::pdfText(m_output->files[i]), QString("第%1联").arg(i + 1)));
    }

    // The printer list is read when a print starts: a printer added while
    // the program runs is used by the next print, one taken away refused.
    void printerAddedWhileRunningIsUsed()
    {
        QStringList installed;
        m_session->printers(0);
        // The lambda captures installed by reference, so each PrintCopies call sees the list as it
        // is at that moment.
        setPrinterListReader([&installed] { return installed; });
        TfrmShowFastReports form;
        QVERIFY(form.MainReport.loadFromText("<p>寄存单</p>"));
        // A null count pointer is accepted.
        QCOMPARE(form.PrintCopies(1, false, false, nullptr), TfrmShowFastReports::CopiesResult::NoPrinter);
        installed << QStringLiteral("counter-printer");
        QCOMPARE(form.PrintCopies(1, false, false, nullptr), TfrmShowFastReports::CopiesResult::Done);
        QCOMPARE(m_output->calls, QStringList{"print"});
        installed.clear();
        QCOMPARE(form.PrintCopies(1, false, false, nullptr), TfrmShowFastReports::CopiesResult::NoPrinter);
        QCOMPARE(m_messages, (QStringList{"打印机没有安装,不能进行打印！", "打印机没有安装,不能进行打印！"}));
    }

    // The shipped deposit voucher over fixture rows: what the guest gets.
    void shippedRegisterVoucherFromFixtures()
    {
        TfrmShowFastReports form;
        QVERIFY(form.MainReport.loadFromFile(shippedTemplate("RegisterVoucher.html")));
        // ClientName holds markup and Detail holds a template tag. Both must appear in the PDF as
        // literal text, which shows that field values are not interpreted.
        form.MainReport.setDataset("qryRegisterBase", ReportDataset::fromRows({{{"ConsignationVoucher", "2512120007"},
                                                                                  {"HappenDate", "2025-12-12 21:30:00"},
                                                                                  {"ClientName", "<b>王先生</b>"},
                                                                                  {"ClientTelephone", "13800000000"},
                                                                                  {"RoomName", "V08"},
                                                                                  {"Detail", "{{qryRegisterBase.ClientName}}"}}}));
        form.MainReport.setDataset("qryRegisterList",
                                   ReportDataset::fromRows({{{"WineMaterialName", "轩尼诗VSOP"},
                                                             {"OperationNumber", "1.50"},
                                                             {"CabinetName", "A-01"},
                                                             {"DetailType", "非整瓶"},
                                                             {"EndDate", "2026-01-11"}},
                                                            {{"WineMaterialName", "百威啤酒"},
                                                             {"OperationNumber", 6},
                                                             {"CabinetName", "A-02"},
                                                             {"DetailType", "整瓶"},
                                                             {"EndDate", "2026-01-11"}}}));
        // Prepends to the shipped title text instead of replacing it, so the expected title is the
        // prefix followed by the template's own text.
        form.MainReport.setMemoText("Check_TitleAuto", "星光KTV" + form.MainReport.memoText("Check_TitleAuto"));
        form.MainReport.setMemoText("Check_HintAuto", "谢谢光临！补打");
        // The third argument is left out here, so its default is used.
        QCOMPARE(form.PrintCopies(2, false, false), TfrmShowFastReports::CopiesResult::Done);
        QCOMPARE(m_output->files.size(), 2);
        // Keeps the first copy for inspection.
        test::keepPdf(m_output->files[0], "register-fixture.pdf");
        for (int copy = 1; copy <= 2; ++copy) {
            const QString text = test::pdfText(m_output->files[copy - 1]);
            // Both copies must carry every value; only the copy number differs between them.
            for (const QString &expected : {QString("星光KTV寄存单"), QString("第 %1 联").arg(copy), QString("2512120007"),
                                            QString("<b>王先生</b>"), QString("{{qryRegisterBase.ClientName}}"),
                                            QString("轩尼诗VSOP"), QString("1.5"), QString("A-01"), QString("百威啤酒"),
                                            QString("2026-01-11"), QString("谢谢光临！补打")})
                QVERIFY2(test::pdfHas(text, expected), qPrintable(expected + " missing in:\n" + text));
        }
    }

    // The report list: always previewed, the operator's filter applied, a
    // failing statement gives an empty list rather than none.
    void queryList()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        AppPaths::setProgramFolder(t.folder());
        QDir(t.folder()).mkpath("print");
        QVERIFY(QFile::copy(shippedTemplate("QueryList.html"), t.folder() + "/print/QueryList.html"));
        bindTemplate(44, "QueryList.html");
        // Two bound parameters fill the first row. The second, fixed row exists only so that the
        // filter has something to reject.
        const QString sql = "SELECT ? AS MaterName, '瓶' AS MaterialUnit, '洋酒' AS MaterialSortName, '主仓' AS StorageName, "
                            "CAST(? AS NUMERIC(10,2)) AS NowConsignNumber "
                            "UNION ALL SELECT '百威啤酒', '支', '啤酒', '主仓', 12";
        // The filter keeps only rows whose unit matches the first row's, so the second row must
        // not appear in the output.
        services::QueryListSource rows{sql, {"轩尼诗VSOP", "3.50"}, [](const QSqlRecord &r) {
                                           return r.value("MaterialUnit").toString() == "瓶";
                                       }};
        // The preview flag is cleared, but the query report is still previewed.
        AllPrint_Prevew = 0;
        TfrmShowFastReports form;
        form.PrintQueryReport(rows, "查询时间：从2025-12-01至2025-12-12", "制表：张三");
        QCOMPARE(m_output->calls, QStringList{"preview"});
        test::keepPdf(m_output->files[0], "query-list.pdf");
        const QString text = test::pdfText(m_output->files[0]);
        for (const QString &expected : {QString("寄存进出报表"), QString("查询时间：从2025-12-01至2025-12-12"),
                                        QString("制表：张三"), QString("轩尼诗VSOP"), QString("3.5")})
            QVERIFY2(test::pdfHas(text, expected), qPrintable(expected + " missing in:\n" + text));
        QVERIFY(!test::pdfHas(text, "百威啤酒"));

        m_output->calls.clear();
        TfrmShowFastReports broken;
        // A statement that fails still produces a preview, showing the empty-list text.
        broken.PrintQueryReport({"SELECT * FROM NoSuchTable", {}, {}}, "c", "i");
        QCOMPARE(m_output->calls, QStringList{"preview"});
        QVERIFY(test::pdfHas(test::pdfText(m_output->files.last()), "没有记录"));

        // With no printer installed, even the preview is refused and only the missing-printer
        // message is shown.
        m_session->printers(0);
        m_output->calls.clear();
        TfrmShowFastReports noPrinter;
        noPrinter.PrintQueryReport(rows, "c", "i");
        QVERIFY(m_output->calls.isEmpty());
        QCOMPARE(m_messages, QStringList{"打印机没有安装,不能进行打印！"});
    }

    // The workstation's printer is reported under its connection type.
    void printerReport_data()
    {
        QTest::addColumn<QVariant>("printerType");
        QTest::addColumn<QString>("model");
        // A missing machine row is reported the same way as -1.
        QTest::newRow("no workstation row") << QVariant() << "PC";
        QTest::newRow("own printer") << QVariant(-1) << "PC";
        QTest::newRow("serial") << QVariant(0) << "串口";
        QTest::newRow("network") << QVariant(1) << "网络接口";
        // Any type other than -1, 0 or 1 gives an empty model.
        QTest::newRow("other") << QVariant(7) << "";
    }
    void printerReport()
    {
        QFETCH(QVariant, printerType);
        QFETCH(QString, model);
        test::TestDatabase t;
        DC_OPEN_DB(t);
        m_session->machine("10.0.0.21");
        MachineMAC = "AA-BB-CC-DD-EE-FF";
        // The machine-use row is keyed by the session's machine address, and it is left out
        // entirely for the first data row.
        if (printerType.isValid())
            db::exec(t.db(), "INSERT INTO BL_TBL_MachineUse (MachineIP, PrinterType) VALUES (?, ?)",
                     {MachineIP, printerType});
        TfrmShowFastReports form;
        QVERIFY(form.UploadPrinterInfo());
        // One row of device type WS-PRINTER is expected. Its MAC and IP come from the workstation
        // globals, and its status is "0".
        QSqlQuery q = db::exec(t.db(), "SELECT DeviceModel, DeviceInfo, Mac, IP, STATUS FROM BL_TBL_MachineInfo "
                                       "WHERE DeviceType = 'WS-PRINTER'");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), model);
        QCOMPARE(q.value(1).toString(), QString("打印机"));
        QCOMPARE(q.value(2).toString(), MachineMAC);
        QCOMPARE(q.value(3).toString(), MachineIP);
        QCOMPARE(q.value(4).toString(), QString("0"));
    }
};

QTEST_MAIN(TestPrintingForm)
#include "tst_printing_form.moc"
