#pragma once

#include "support/PrintCapture.h"
#include "support/TestDatabase.h"

#include "core/MessageBox.h"
#include "core/SqlRoutines.h"
#include "core/services/PrintingService.h"
#include "database/engine/Sql.h"
#include "deposit/printing/DepositPrinting.h"
#include "deposit/printing/PrintOutput.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace dc::test {

// What a printing test against a database starts from: a fresh database
// (open `t` with DC_OPEN_DB), then start() with the test's own rows.
// Destroying it hands printing, printouts and messages back.
struct PrintingDatabase {
    TestDatabase t;
    QStringList messages;
    deposit::PdfPrintOutput *output = nullptr;
    std::unique_ptr<QTemporaryDir> pdfDir;
    deposit::DepositPrinting printing;

    // Loads `rows`, the shipped templates bound as the demo binds them, and
    // captures printing (capturePrinting) through the deposit printing
    // service. False when a template could not be copied.
    bool start(void (*rows)(const QSqlDatabase &))
    {
        rows(t.db());
        if (!installShippedTemplates(t.folder(), t.db()))
            return false;
        capturePrinting(messages, output, pdfDir);
        services::installPrintingService(&printing);
        return true;
    }

    ~PrintingDatabase()
    {
        services::installPrintingService(nullptr);
        deposit::setPrintOutput(nullptr);
        setMessageHook({});
    }
};

// One whole number read from the shared connection.
inline int count(const QString &sql)
{
    return db::scalar(acnRAZCharge(), sql).toInt();
}

} // namespace dc::test
