#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <functional>

namespace dc::test {

// The text of one entry of a written workbook (an .xlsx is a zip archive).
inline QString unzipEntry(const QString &xlsx, const QString &entry)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, entry});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The entries of a written workbook, as the archive lists them.
inline QStringList zipEntries(const QString &xlsx)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), xlsx});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Each row of sheet `sheet` (from 1) of a written workbook in turn, read as
// it is unpacked (a sheet of a million rows too): the row's number (from 1)
// and its cells by column (from 0, a cell not written empty): a string as
// written, shared or in the cell, a number or a date-time as stored.
inline void forEachSheetRow(const QString &xlsx, int sheet, const std::function<void(int, const QStringList &)> &take)
{
    QStringList shared;
    QXmlStreamReader strings(unzipEntry(xlsx, QStringLiteral("xl/sharedStrings.xml")));
    while (!strings.atEnd())
        if (strings.readNext() == QXmlStreamReader::StartElement && strings.name() == QLatin1String("si"))
            shared << strings.readElementText(QXmlStreamReader::IncludeChildElements);

    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheet)});
    QXmlStreamReader xml;
    int row = 0;
    QStringList cells;
    int column = 0;
    bool sharedString = false;
    bool inValue = false;
    QString value;
    const auto parse = [&] {
        for (;;) {
            // Invalid at the end of a piece: the rest comes with the next.
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::Invalid || token == QXmlStreamReader::EndDocument)
                return;
            if (token == QXmlStreamReader::StartElement) {
                if (xml.name() == QLatin1String("row")) {
                    row = xml.attributes().value(QStringLiteral("r")).toInt();
                    cells.clear();
                } else if (xml.name() == QLatin1String("c")) {
                    column = 0;
                    for (const QChar ch : xml.attributes().value(QStringLiteral("r")))
                        if (ch.isLetter())
                            column = column * 26 + (ch.unicode() - 'A' + 1);
                    --column;
                    sharedString = xml.attributes().value(QStringLiteral("t")) == QLatin1String("s");
                } else if (xml.name() == QLatin1String("v") || xml.name() == QLatin1String("t")) {
                    inValue = true;
                    value.clear();
                }
            } else if (token == QXmlStreamReader::Characters && inValue) {
                value += xml.text();
            } else if (token == QXmlStreamReader::EndElement) {
                if (xml.name() == QLatin1String("v") || xml.name() == QLatin1String("t")) {
                    inValue = false;
                    while (cells.size() <= column)
                        cells << QString();
                    cells[column] = sharedString ? shared.value(value.toInt()) : value;
                } else if (xml.name() == QLatin1String("row")) {
                    take(row, cells);
                }
            }
        }
    };
    while (unzip.state() != QProcess::NotRunning || unzip.bytesAvailable() > 0) {
        if (unzip.bytesAvailable() == 0 && !unzip.waitForReadyRead(30000))
            break;
        xml.addData(unzip.readAll());
        parse();
    }
    unzip.waitForFinished(30000);
}

// Every row of sheet `sheet` (from 1), as forEachSheetRow() reads it: for
// sheets of test size.
inline QList<QStringList> sheetRows(const QString &xlsx, int sheet = 1)
{
    QList<QStringList> rows;
    forEachSheetRow(xlsx, sheet, [&rows](int row, const QStringList &cells) {
        while (rows.size() < row - 1)
            rows << QStringList();
        rows << cells;
    });
    return rows;
}

} // namespace dc::test
