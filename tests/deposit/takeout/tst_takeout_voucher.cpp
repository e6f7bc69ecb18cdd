/*
 * Prints take-out vouchers to PDF and reads the text back to check that two take-out events of one
 * voucher stay apart. The test books a wine and a beer line on one deposit and takes each out in
 * its own procedure call. It installs the shipped templates, a PDF output and a printing service,
 * then prints each event by voucher and moment. It checks that each PDF lists only its own goods
 * and that the re-print query counts two events.
 */
#include "support/PrintCapture.h"
#include "support/PdfText.h"
#include "platform/AppPaths.h"
#include "core/MessageBox.h"
#include "core/printing/PrintRoutines.h"
#include "core/settings/SystemParameters.h"
#include "core/settings/WorkstationGlobals.h"
#include "database/demo/Demo.h"
#include "deposit/printing/DepositPrinting.h"
#include "deposit/printing/PrintOutput.h"
#include "deposit/printing/RePrintPopVoucherQueries.h"
#include "support/SessionScope.h"
#include "support/TakeOutFixture.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace dc;
using namespace dc::deposit;
using test::qty;

// The take-out voucher of an event booked by the take-out procedure, printed
// through the printing form to PDF and read back.
class TstTakeOutVoucher : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void twoEventsOfOneVoucherInOneSecond()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        test::TakeOutFixture f(t.db());
        db::exec(t.db(), QStringLiteral("INSERT INTO RAZ_TBL_STAFF (StaffID, StaffCode, StaffName) VALUES "
                                        "('S1', '01', '张经办'), ('S2', '02', '李服务')"));
        // Adds a second material so that the two events take out different goods.
        db::exec(t.db(), QStringLiteral("INSERT INTO BL_TBL_MaterialCode (MaterialCode, MaterName, MaterialSortID) "
                                        "SELECT '1002', '百威啤酒', MaterialSortID FROM BL_TBL_Material_Sort"));
        const int cabinet = f.cabinet(QStringLiteral("A-01"));
        const int dep = f.deposit(QStringLiteral("2612120007"));
        const int wine = f.line(dep, cabinet, qty("3"));
        // The beer line is inserted directly with 6 units and an end date 30 days after the
        // server's time.
        db::exec(t.db(), QStringLiteral("INSERT INTO BL_TBL_Consignation_Detail (ConsignationID, WineMaterialID, CabinetID, "
                                        "OperationNumber, EndDate) SELECT ?, WineMaterialID, ?, 6, ? FROM BL_TBL_MaterialCode "
                                        "WHERE MaterialCode = '1002'"),
                 {dep, cabinet, db::dateTimeParam(f.serverNow().addDays(30))});
        // The fixture's count helper returns the scalar result, here the id of the newest detail
        // line, which is the beer line.
        const int beer = f.count(QStringLiteral("SELECT MAX(ConsignationDetailID) FROM BL_TBL_Consignation_Detail"));

        const QString ip = QStringLiteral("10.0.0.7");
        const db::ProcResult first = test::TakeOutFixture::takeOut(t.db(), ip, {{wine, qty("1.5")}});
        const db::ProcResult second = test::TakeOutFixture::takeOut(t.db(), ip, {{beer, qty("2")}});
        QVERIFY(first.ok() && second.ok());
        const QString firstMoment = db::dateTimeText(first.outputs.value(QStringLiteral("POPHappenDate")).toDateTime());
        const QString secondMoment = db::dateTimeText(second.outputs.value(QStringLiteral("POPHappenDate")).toDateTime());
        // The two back-to-back calls from one workstation must still get different event moments,
        // because printing and re-printing pick an event by voucher and moment.
        QVERIFY(firstMoment != secondMoment);

        // The printing form with the shipped templates, to PDF.
        QVERIFY(test::installShippedTemplates(t.folder(), t.db()));
        QTemporaryDir pdfs;
        // A raw pointer is kept before ownership moves to the print output, so the test can read
        // the file list afterwards.
        auto output = std::make_unique<PdfPrintOutput>(pdfs.path());
        PdfPrintOutput *files = output.get();
        setPrintOutput(std::move(output));
        AllPrint_Prevew = 0;
        // One copy per print, so the two prints below are expected to give two files.
        ConsignOutPrintCopies = 1;
        test::SessionScope session;
        session.printers(1);
        DepositPrinting printing;
        services::installPrintingService(&printing);
        QStringList messages;
        // Every message is answered Ok and recorded.
        setMessageHook([&](const QString &text, int) { messages << text; return int(mrOk); });

        QVERIFY(PrintPopVoucher(QStringLiteral("2612120007"), firstMoment, 0));
        QVERIFY(PrintPopVoucher(QStringLiteral("2612120007"), secondMoment, 0));
        QCOMPARE(files->files.size(), 2);
        const QString one = test::pdfText(files->files[0]);
        const QString two = test::pdfText(files->files[1]);
        QVERIFY2(test::pdfHas(one, QStringLiteral("2612120007")), qPrintable(one));
        // Each voucher lists its own event's goods (what stays is listed apart).
        QVERIFY2(test::pdfHas(one, QStringLiteral("[支取]干红1.5")), qPrintable(one));
        QVERIFY2(!test::pdfHas(one, QStringLiteral("[支取]百威啤酒")), qPrintable(one));
        QVERIFY2(test::pdfHas(two, QStringLiteral("[支取]百威啤酒2")), qPrintable(two));
        QVERIFY2(!test::pdfHas(two, QStringLiteral("[支取]干红")), qPrintable(two));

        // The re-print list keeps them apart.
        RePrintPopFilter filter;
        // The date window spans from a day before to a day after the server's date, so both events
        // fall inside it.
        filter.begin = f.serverNow().date().addDays(-1);
        filter.end = f.serverNow().date().addDays(1);
        const db::BoundSql events = rePrintEventsQuery(filter);
        // The query is wrapped as a subquery to count its rows with the same bound arguments.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM (") + events.sql + QStringLiteral(") x"), events.args), 2);

        // The service is uninstalled before the local printing object is destroyed, and the output
        // and hook are reset so no later test uses them.
        services::installPrintingService(nullptr);
        setPrintOutput(nullptr);
        setMessageHook({});
    }
};

QTEST_MAIN(TstTakeOutVoucher)
#include "tst_takeout_voucher.moc"
