/*
 * Draws a widget twice: as a PNG in an artifacts folder under the current directory, and as a
 * one-page PDF in a temporary folder. It then runs pdftotext on the PDF and returns the tool's
 * standard output as text.
 */
#include "support/RenderedText.h"

#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

namespace dc::test {

QString renderedText(QWidget *widget, const QString &name)
{
    QDir artifacts(QDir::current().filePath(QStringLiteral("artifacts")));
    artifacts.mkpath(QStringLiteral("."));
    widget->grab().save(artifacts.filePath(name + QStringLiteral(".png")));

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("w.pdf"));
    {
        QPdfWriter writer(pdf);
        writer.setResolution(96);
        // The widget's pixel size is taken as points at 96 dpi, so the page is larger than the
        // widget in device pixels and nothing is cut off; for example, 100 points is about 133
        // pixels.
        writer.setPageSize(QPageSize(widget->size(), QPageSize::Unit(QPageSize::Point)));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        // The inner block ends the painter and writer before pdftotext runs, so the PDF is
        // complete on disk.
        widget->render(&painter);
    }
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    // A timeout returns an empty string. The temporary folder is removed when dir leaves scope.
    if (!p.waitForFinished(10000))
        return {};
    // CJK fonts share glyphs between radicals and ideographs (禾 and ⽲):
    // compatibility normalisation gives back the ideographs.
    return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

} // namespace dc::test
