/*
 * Decides where prepared reports go. A process-wide slot holds an installed output, and
 * printOutput falls back to a static SystemPrintOutput while the slot is empty. The PDF output
 * names each file by the running count of calls. Failed calls are counted too, so the numbers skip
 * after a refusal.
 */
#include "deposit/printing/PrintOutput.h"

#include "core/controls/WindowFit.h"

#include <QDir>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace dc::deposit {

namespace {

std::unique_ptr<PrintOutput> &installed()
{
    // This is a function-local static, created on first use and kept until the program ends. An
    // installed output therefore stays until it is replaced or reset with nullptr.
    static std::unique_ptr<PrintOutput> output;
    return output;
}

} // namespace

bool SystemPrintOutput::print(const PreparedReport &report)
{
    // Without a default printer this returns false before the report is touched.
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return false;
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setCopyCount(1);
    printer.setCollateCopies(true);
    printer.setPrintRange(QPrinter::AllPages);
    // The report is painted only when the printer came out valid.
    return printer.isValid() && report.paint(&printer);
}

bool SystemPrintOutput::preview(const PreparedReport &report)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(report.pageLayout());
    QPrintPreviewDialog dialog(&printer);
    dialog.setWindowTitle(QStringLiteral("打印预览"));
    // Large enough for its whole tool bar (print button included) and a readable page.
    MaximizeForm(&dialog);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&report](QPrinter *p) { report.paint(p); });
    dialog.exec();
    // The preview reports true once the dialog has run. Whether the operator printed from it, or
    // painting failed inside it, is not passed back.
    return true;
}

PdfPrintOutput::PdfPrintOutput(QString folder)
    : m_folder(std::move(folder))
{
}

bool PdfPrintOutput::print(const PreparedReport &report) { return write(report, QStringLiteral("print")); }
bool PdfPrintOutput::preview(const PreparedReport &report) { return write(report, QStringLiteral("preview")); }

bool PdfPrintOutput::write(const PreparedReport &report, const QString &kind)
{
    // The call is recorded before the failing check, so refused calls still advance the file
    // numbering.
    calls << kind;
    if (failing)
        return false;
    // For example, a print followed by a preview writes print-1.pdf and then preview-2.pdf.
    const QString file = QDir(m_folder).filePath(QStringLiteral("%1-%2.pdf").arg(kind).arg(calls.size()));
    QPdfWriter writer(file);
    writer.setResolution(300);
    writer.setCreator(QStringLiteral("deposit-counter"));
    if (!report.paint(&writer))
        return false;
    // Only files that painted successfully are listed.
    files << file;
    return true;
}

PrintOutput &printOutput()
{
    static SystemPrintOutput system;
    return installed() ? *installed() : system;
}

void setPrintOutput(std::unique_ptr<PrintOutput> output)
{
    installed() = std::move(output);
}

} // namespace dc::deposit
