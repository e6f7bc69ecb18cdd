#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QString>

namespace dc::test {

// Text compared the way a PDF gives it back: CJK fonts share glyphs between
// radicals and ideographs (NFKC folds them back, and full-width punctuation
// with them), and spacing depends on the layout.
inline QString comparable(const QString &text)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return text.normalized(QString::NormalizationForm_KC).remove(space);
}

// The text of a PDF file as pdftotext reads it, made comparable.
inline QString pdfText(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return comparable(QString::fromUtf8(p.readAllStandardOutput()));
}

inline bool pdfHas(const QString &pdfText, const QString &expected)
{
    return pdfText.contains(comparable(expected));
}

} // namespace dc::test

#include <QFile>

namespace dc::test {

// With DC_KEEP_PDF=<folder>, keeps a rendered printout there to look at.
inline void keepPdf(const QString &file, const QString &name)
{
    const QString folder = qEnvironmentVariable("DC_KEEP_PDF");
    if (folder.isEmpty())
        return;
    QFile::remove(folder + QLatin1Char('/') + name);
    QFile::copy(file, folder + QLatin1Char('/') + name);
}

} // namespace dc::test
