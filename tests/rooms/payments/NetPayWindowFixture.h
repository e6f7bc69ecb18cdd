#pragma once

#include "platform/AppPaths.h"
#include "core/settings/SystemParameters.h"
#include "core/settings/WorkstationGlobals.h"
#include "database/engine/ServerClock.h"
#include "database/engine/Sql.h"
#include "database/demo/Demo.h"
#include "database/rooms/payments/PaymentOrders.h"
#include "deposit/printing/DepositPrinting.h"
#include "deposit/printing/PrintOutput.h"
#include "rooms/payments/HttpNetPayGateway.h"
#include "support/LoopbackGateway.h"
#include "support/PdfText.h"
#include "support/PrintCapture.h"
#include "support/SessionScope.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTextStream>
#include <QtTest>

#include <memory>

namespace dc::test {

// The payment windows against the loopback gateway: a fresh database with
// the shipped receipt templates bound, the three channels pointing at the
// gateway, a logged-in cashier who holds the refund right, and every
// printout kept as PDF.
struct NetPayWindowFixture {
    SessionScope session;
    std::unique_ptr<TestDatabase> t;
    std::unique_ptr<LoopbackGateway> server;
    std::unique_ptr<rooms::HttpNetPayGateway> client;
    deposit::DepositPrinting printing;
    deposit::PdfPrintOutput *output = nullptr;
    std::unique_ptr<QTemporaryDir> pdfDir;
    QStringList messages;
    std::pair<int, int> hours{BusinessTimeBegin, BusinessTimeEnd};

    // False (after QFAIL/QSKIP) when the database cannot be opened.
    bool open()
    {
        t = std::make_unique<TestDatabase>();
        QString reason;
        if (!t->open(&reason)) {
            if (TestDatabase::postgresRequired())
                qFatal("%s", qPrintable(reason));
            return false;
        }
        AppPaths::setConfigFile(t->writeConfig());
        if (!installShippedTemplates(t->folder(), t->db()))
            qFatal("the shipped print templates could not be copied");
        const QSqlDatabase d = t->db();
        db::exec(d, QStringLiteral("INSERT INTO RAZ_TBL_STAFF (StaffID, StaffCode, StaffName, StaffSpellCode, PopedomGroup) "
                                   "VALUES ('1001', '1001', '王''{{收银}}', 'WSY', 'G1'), ('1002', '1002', '李新人', 'LXR', 'G2')"));
        db::exec(d, QStringLiteral("INSERT INTO RAZ_TBL_GroupPopedomRef (GroupID, PopedomID) VALUES ('G1', 2835)"));

        server = std::make_unique<LoopbackGateway>();
        if (!server->start())
            return false;
        server->setKey(QStringLiteral("wx1"), QStringLiteral("WXKEY-51c0ffee"));
        server->setKey(QStringLiteral("ali1"), QStringLiteral("ALIKEY-51c0ffee"));
        server->setKey(QStringLiteral("qb"), QStringLiteral("QBKEY-51c0ffee"));
        AlipayConfig = {QStringLiteral("星光'KTV"), server->url(), QStringLiteral("ali1"), QStringLiteral("ALIKEY-51c0ffee"),
                        {}, QStringLiteral("2088"), {}, {}};
        WxpayConfig = {QStringLiteral("星光{{KTV"), server->url(), QStringLiteral("wx1"), QStringLiteral("WXKEY-51c0ffee"),
                       {}, {}, {}, {}};
        QbpayConfig = {QStringLiteral("星光Q贝"), server->url(), QStringLiteral("qb"), QStringLiteral("QBKEY-51c0ffee"),
                       {}, {}, {}, {}};
        AlipayNewOrOld = 0;
        WxpayNewOrOld = 0;
        session.machine(QStringLiteral("10.0.0.5")).staff(QStringLiteral("1001"), QStringLiteral("王收银"));
        // The list shows the orders of the business day around now: a day
        // that began half a day before the server's clock.
        const int hour = (db::serverNow(d).time().hour() + 12) % 24;
        BusinessTimeBegin = hour;
        BusinessTimeEnd = hour;
        client = std::make_unique<rooms::HttpNetPayGateway>(QbpayConfig, std::chrono::milliseconds(1500));
        capturePrinting(messages, output, pdfDir);
        AlipayInfo = 1;
        AlipayInfoQuery = 1;
        services::installPrintingService(&printing);
        return true;
    }

    ~NetPayWindowFixture()
    {
        services::installPrintingService(nullptr);
        deposit::setPrintOutput(nullptr);
        std::tie(BusinessTimeBegin, BusinessTimeEnd) = hours;
        setMessageHook({});
    }

    QVariant record(const QString &column, int id) const
    {
        // Column names come from the tests' own fixed texts.
        return db::scalar(t->db(), QStringLiteral("SELECT %1 FROM BL_TBL_AlipayInfo WHERE AlipayInfoID = ?").arg(column), {id});
    }

    // The printouts so far, by the receipt they are: "unpaid" or "paid".
    QStringList receipts() const
    {
        QStringList kinds;
        for (const QString &file : output->files) {
            const QString text = pdfText(file);
            kinds << (text.contains(comparable(QStringLiteral("网络支付单"))) ? QStringLiteral("unpaid")
                                                                                   : QStringLiteral("paid"));
        }
        return kinds;
    }

    // Pictures in a PDF, as pdfimages lists them.
    static int pictures(const QString &file)
    {
        QProcess p;
        p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file});
        p.waitForFinished(30000);
        return static_cast<int>(QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts).size()) - 2;
    }

    // The order numbers the gateway was asked about, in order.
    QStringList asked(const QString &pathPart) const
    {
        QStringList orders;
        for (const auto &r : server->requests())
            if (r.path.contains(pathPart))
                orders << QString::fromUtf8(r.body);
        return orders;
    }
};

} // namespace dc::test
