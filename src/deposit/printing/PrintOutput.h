#pragma once

#include "deposit/printing/Report.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace dc::deposit {

// Where a prepared report goes: the workstation's default printer, or the
// preview window from which the operator may print.
class PrintOutput {
public:
    virtual ~PrintOutput() = default;
    // One copy to the default printer. False when it could not be printed.
    virtual bool print(const PreparedReport &report) = 0;
    // Shows the preview modally. False when it could not be shown.
    virtual bool preview(const PreparedReport &report) = 0;
};

// The real printer and QPrintPreviewDialog.
class SystemPrintOutput : public PrintOutput {
public:
    bool print(const PreparedReport &report) override;
    bool preview(const PreparedReport &report) override;
};

// Writes every copy and every preview to its own PDF file in a folder
// (print-1.pdf, preview-2.pdf, ... numbered in the order they came). Tests
// print through it; `failing` makes it refuse, as a broken printer does.
class PdfPrintOutput : public PrintOutput {
public:
    explicit PdfPrintOutput(QString folder);
    bool print(const PreparedReport &report) override;
    bool preview(const PreparedReport &report) override;

    bool failing = false;
    // "print" or "preview" for each call, in order.
    QStringList calls;
    QStringList files;

private:
    bool write(const PreparedReport &report, const QString &kind);
    QString m_folder;
};

// The output every printout uses: the system's unless a test set another.
PrintOutput &printOutput();
// Takes over `output`; nullptr goes back to the system's.
void setPrintOutput(std::unique_ptr<PrintOutput> output);

} // namespace dc::deposit
