/*
 * Tests the report template engine. A template is loaded from text, where malformed input is
 * refused with an error. Datasets, aliases, band bindings, detail links, memo texts, visibility
 * and pictures are then set on the Report. prepare() yields the rendered HTML, the page layout and
 * the images. The private helpers keep the checks short: render returns only the HTML, and load
 * returns the report even when loading fails.
 */
#include "deposit/printing/Report.h"

#include <QDateTime>
#include <QImage>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace dc::deposit;

class TestReportTemplate : public QObject {
    Q_OBJECT

private:
    // A fresh prepare is made on each call, so changes made to the report in between are
    // reflected.
    static QString render(Report &r) { return r.prepare().html; }

    static Report load(const QString &text)
    {
        Report r;
        QString error;
        // A failed load is only logged, so a bad template shows up as a wrong result later in the
        // test.
        if (!r.loadFromText(text, {}, &error))
            qWarning() << error;
        return r;
    }

private Q_SLOTS:
    void malformedTemplatesAreRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("unclosed tag") << "a {{x.y";
        QTest::newRow("unclosed section") << "{{#rows}}x";
        QTest::newRow("crossed sections") << "{{#a}}{{#b}}{{/a}}{{/b}}";
        QTest::newRow("stray close") << "{{/a}}";
        QTest::newRow("unknown format") << "{{a.b|upper}}";
        // Outside a section, a field must be written as dataset.field.
        QTest::newRow("field without dot") << "{{name}}";
        // A memo's body is plain text and cannot contain tags.
        QTest::newRow("tag inside memo") << "{{=m}}x{{a.b}}{{/m}}";
        // The page directive is accepted only at the very start of the template.
        QTest::newRow("page not first") << "x{{%page roll=80}}";
        QTest::newRow("bad roll width") << "{{%page roll=500}}";
        QTest::newRow("unknown page key") << "{{%page colour=red}}";
        QTest::newRow("bad picture") << "{{img 9x width=3}}";
    }
    void malformedTemplatesAreRefused()
    {
        QFETCH(QString, text);
        Report r;
        QString error;
        QVERIFY(!r.loadFromText(text, {}, &error));
        QVERIFY(!error.isEmpty());
    }

    void pageSetup()
    {
        Report roll = load("{{%page roll=58 margin=2 fontsize=8 font=\"Noto Serif CJK SC\"}}x");
        const PageSetup &p = roll.reportTemplate().page();
        QVERIFY(p.roll);
        QCOMPARE(p.widthMm, 58.0);
        QCOMPARE(p.marginMm, 2.0);
        QCOMPARE(p.fontPt, 8.0);
        QCOMPARE(p.fontFamily, QStringLiteral("Noto Serif CJK SC"));

        Report a4 = load("{{%page size=A4 orientation=landscape margin=10}}x");
        QVERIFY(!a4.reportTemplate().page().roll);
        const QPageLayout layout = a4.prepare().pageLayout();
        QCOMPARE(layout.orientation(), QPageLayout::Landscape);
        // Landscape A4 is 297 mm wide.
        QCOMPARE(qRound(layout.fullRect(QPageLayout::Millimeter).width()), 297);
    }

    // A roll is as long as its content; A4 pages break.
    void rollGrowsAndA4Paginates()
    {
        QList<QVariantMap> rows;
        for (int i = 0; i < 200; ++i)
            rows << QVariantMap{{"n", i}};
        const QString body = "{{#d}}<p>line {{.n}}</p>{{/d}}";
        Report roll = load("{{%page roll=80 margin=3}}" + body);
        roll.setDataset("d", ReportDataset::fromRows(rows.mid(0, 5)));
        const qreal shortRoll = roll.prepare().pageLayout().fullRect(QPageLayout::Millimeter).height();
        roll.setDataset("d", ReportDataset::fromRows(rows));
        const qreal longRoll = roll.prepare().pageLayout().fullRect(QPageLayout::Millimeter).height();
        // Roll height follows the content: 200 rows must be more than five times as tall as 5
        // rows, yet still fit on one page.
        QVERIFY(longRoll > shortRoll * 5);
        QCOMPARE(roll.prepare().pageCount(), 1);

        Report a4 = load("{{%page size=A4}}" + body);
        a4.setDataset("d", ReportDataset::fromRows(rows));
        QVERIFY(a4.prepare().pageCount() > 3);
        QTemporaryDir dir;
        QPdfWriter pdf(dir.filePath("a4.pdf"));
        // Painting all the A4 pages to a PDF must succeed.
        QVERIFY(a4.prepare().paint(&pdf));
    }

    // Digits, Latin letters and Chinese come from one font family, so that
    // they share one baseline on screen (the preview) as on paper.
    void oneFontFamilyForEveryScript()
    {
        Report r = load("{{%page roll=80 margin=3}}<p>芝华士12年 VSOP 第1联</p><p><b>寄存单号 2612120001</b></p>");
        QTemporaryDir dir;
        QPdfWriter pdf(dir.filePath("mixed.pdf"));
        QVERIFY(r.prepare().paint(&pdf));
        QProcess fonts;
        fonts.start("pdffonts", {dir.filePath("mixed.pdf")});
        // Requires the pdffonts tool on the path, and waits up to 30 seconds for it.
        QVERIFY(fonts.waitForFinished(30000));
        // pdffonts lists one font per line after two heading lines.
        const QStringList lines = QString::fromUtf8(fonts.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).mid(2);
        QVERIFY(!lines.isEmpty());
        // Every embedded font, including the bold one, must belong to the same family.
        for (const QString &line : lines)
            QVERIFY2(line.contains("WenQuanYi"), qPrintable(line));
    }

    void fieldsSectionsAndFormats()
    {
        // {{.Name}} is the current row inside a section. {{lines.Name}} outside a section reads
        // the first row. The formats turn "2.00" into "2", 1.5 into "1.5" and 12.5 into "12.50",
        // and reduce a date-time to its date or time. An unformatted date-time prints as
        // "yyyy-MM-dd HH:mm:ss", and 2.0 prints as "2".
        Report r = load("<h1>{{base.Voucher}}</h1>{{#lines}}[{{.Name}} {{lines.Qty|qty}} {{.Due|date}}]{{/lines}}"
                        "{{^lines}}none{{/lines}}|{{lines.Name}}|{{base.At|datetime}}|{{base.At|time}}"
                        "|{{base.Money|money}}|{{base.At}}|{{base.Ratio}}");
        r.setDataset("base", ReportDataset::fromRows(
                                 {{{"Voucher", "2512120001"},
                                   {"At", QDateTime(QDate(2025, 12, 12), QTime(9, 5, 7))},
                                   {"Money", "12.5"},
                                   {"Ratio", 2.0}}}));
        // Field names are matched whatever their case (PostgreSQL lowers them).
        r.setDataset("lines", ReportDataset::fromRows({{{"name", "红酒"}, {"qty", "2.00"}, {"due", "2026-01-31 00:00:00"}},
                                                       {{"NAME", "白酒"}, {"QTY", 1.5}, {"DUE", QDate(2026, 2, 1)}}}));
        QCOMPARE(render(r), QStringLiteral("<h1>2512120001</h1>[红酒 2 2026-01-31][白酒 1.5 2026-02-01]|红酒|"
                                           "2025-12-12 09:05:07|09:05:07|12.50|2025-12-12 09:05:07|2"));
        // An empty dataset makes the {{^lines}} section show its text.
        r.setDataset("lines", ReportDataset());
        QVERIFY(render(r).contains("none"));
    }

    // A name the code or the template lacks is simply left out.
    void missingNamesAreIgnored()
    {
        Report r = load("a{{nodata.Field}}b{{#nodata}}x{{/nodata}}c{{base.NoField}}d{{=Memo}}m{{/Memo}}");
        r.setDataset("base", ReportDataset::fromRows({{{"Other", 1}}}));
        r.setMemoText("NotInTemplate", "zzz");
        r.setVisible("AlsoMissing", false);
        r.setPicture("NoPicture", QImage(4, 4, QImage::Format_RGB32));
        // Unknown datasets and fields render as nothing, a section over a missing dataset is
        // skipped, and setters naming unknown memos, regions or pictures have no effect. The memo
        // keeps its template text "m".
        QCOMPARE(render(r), QStringLiteral("abcdm"));
    }

    // Values are text, never markup or template tags.
    void valuesAreEscaped()
    {
        Report r = load("{{d.V}}|{{=Memo}}{{/Memo}}");
        r.setDataset("d", ReportDataset::fromRows({{{"V", "<b>x</b> & {{d.V}}\nline2"}}}));
        r.setMemoText("Memo", "<i>{{#d}}</i>");
        // <, > and & are escaped and a newline becomes <br/>, while template tags inside values or
        // memo texts are not expanded.
        QCOMPARE(render(r), QStringLiteral("&lt;b&gt;x&lt;/b&gt; &amp; {{d.V}}<br/>line2|&lt;i&gt;{{#d}}&lt;/i&gt;"));
    }

    void memosRegionsAndPictures()
    {
        Report r = load("{{=Title}}寄存单{{/Title}}|{{?Shown}}S{{/Shown}}|{{?Hidden hidden}}H{{/Hidden}}|"
                        "{{img Qr width=20 height=20}}");
        QCOMPARE(r.memoText("Title"), QStringLiteral("寄存单"));
        // A region marked hidden starts hidden, and a picture with no image set renders as
        // nothing.
        QCOMPARE(render(r), QStringLiteral("寄存单|S||"));
        r.setMemoText("Title", "星光KTV" + r.memoText("Title"));
        r.setVisible("Shown", false);
        r.setVisible("Hidden", true);
        QImage qr(10, 10, QImage::Format_RGB32);
        qr.fill(Qt::black);
        r.setPicture("Qr", qr);
        const PreparedReport p = r.prepare();
        // A set picture is referenced by the dcimg: scheme plus its name, and its image is carried
        // in images.
        QVERIFY(p.html.startsWith(QStringLiteral("星光KTV寄存单||H|<img src=\"dcimg:Qr\"")));
        QVERIFY(p.images.contains("Qr"));
        r.setVisible("Title", false);
        // Hiding a memo removes its text entirely.
        QVERIFY(render(r).startsWith("||H|"));
    }

    // A band takes its rows from the dataset bound to it by name; a child
    // dataset nested in its parent's section lists the parent row's rows.
    void bandsAndDetails()
    {
        Report r = load("{{#band}}<{{.Name}}>{{/band}}|{{#vouchers}}{{.No}}:{{#goods}}{{.Name}},{{/goods}};{{/vouchers}}");
        r.setDataset("left", ReportDataset::fromRows({{{"Name", "a"}}, {{"Name", "b"}}}));
        r.setAlias("frds_Public2", "left");
        // The band is bound through the alias, which resolves to the dataset "left".
        r.bindBand("band", "frds_Public2");
        r.setDataset("vouchers", ReportDataset::fromRows({{{"No", "1"}}, {{"No", "2"}}}));
        r.setDataset("goods", ReportDataset::fromRows(
                                  {{{"V", "1"}, {"Name", "x"}}, {{"V", "2"}, {"Name", "y"}}, {{"V", "1"}, {"Name", "z"}}}));
        // Each voucher lists the goods whose V equals its No: voucher 1 gets x and z, voucher 2
        // gets y.
        r.linkDetail("goods", "vouchers", "V", "No");
        QCOMPARE(render(r), QStringLiteral("<a><b>|1:x,z,;2:y,;"));
    }

    void designPictureStaysInItsFolder()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath("print/logos");
        QDir(dir.path()).mkpath("print2");
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(Qt::red);
        QVERIFY(img.save(dir.filePath("print/logos/logo.png")));
        QVERIFY(img.save(dir.filePath("print2/logo.png")));
        QVERIFY(img.save(dir.filePath("outside.png")));
        Report r;
        QVERIFY(r.loadFromText("{{img Logo src=logos/logo.png}}{{img Sibling src=../print2/logo.png}}"
                               "{{img Up src=../outside.png}}",
                               dir.filePath("print")));
        const PreparedReport p = r.prepare();
        // Only the picture inside the folder is loaded. The sibling folder print2 shares the
        // prefix "print" and is still refused, as is the file above the folder.
        QCOMPARE(p.images.keys(), QStringList{"Logo"});
    }
};

QTEST_MAIN(TestReportTemplate)
#include "tst_report_template.moc"
