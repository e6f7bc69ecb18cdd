#pragma once

#include "core/SystemParameters.h"
#include "core/WorkstationGlobals.h"
#include "deposit/printing/PrintOutput.h"
#include "support/RecordMessages.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace dc::test {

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
    PrinterCount = 1;
}

} // namespace dc::test
