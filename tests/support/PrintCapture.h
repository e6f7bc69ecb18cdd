#pragma once

#include "core/printing/PrinterList.h"
#include "platform/AppPaths.h"
#include "core/settings/SystemParameters.h"
#include "core/settings/WorkstationGlobals.h"
#include "database/venue/ShippedTemplates.h"
#include "deposit/printing/PrintOutput.h"
#include "support/RecordMessages.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace dc::test {

// `folder` becomes the program folder, with the shipped templates in its
// print folder, bound to their bill sorts as `depositdb migrate` binds them. False when
// a template could not be copied.
inline bool installShippedTemplates(const QString &folder, const QSqlDatabase &db)
{
    AppPaths::setProgramFolder(folder);
    QDir().mkpath(folder + QStringLiteral("/print"));
    const QString shipped = qEnvironmentVariable("DC_TEST_SOURCE_DIR") + QStringLiteral("/resources/print");
    for (const QString &file : QDir(shipped).entryList(QDir::Files))
        if (!QFile::copy(shipped + QLatin1Char('/') + file, folder + QStringLiteral("/print/") + file))
            return false;
    db::venue::bindShippedTemplates(db);
    return true;
}

// What the printing tests start from: every message answered with the first
// button and kept in `messages`, printouts written as PDF files into a fresh
// `pdfDir` through `output`, and a venue that prints one copy, no preview.
inline void capturePrinting(QStringList &messages, deposit::PdfPrintOutput *&output,
                            std::unique_ptr<QTemporaryDir> &pdfDir)
{
    recordMessages(messages);
    pdfDir = std::make_unique<QTemporaryDir>();
    auto pdf = std::make_unique<deposit::PdfPrintOutput>(pdfDir->path());
    output = pdf.get();
    deposit::setPrintOutput(std::move(pdf));
    UserUnitName = QStringLiteral("星光KTV");
    Salutatory = QStringLiteral("谢谢光临！");
    AllPrint_Prevew = 0;
    ConsignInPrintCopies = 1;
    ConsignOutPrintCopies = 1;
    setPrinterListReader([] { return QStringList{QStringLiteral("printer")}; });
}

} // namespace dc::test
