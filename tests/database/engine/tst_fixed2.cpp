/*
 * Checks Fixed2, a number held as a whole count of hundredths. parse reports through a bool
 * whether the text was a number and yields 0 when it was not, fromVariant reads the values a
 * database driver hands back, and the two text forms differ only in trailing zeros.
 */
#include "database/engine/Fixed2.h"

#include <QtTest>

using dc::Fixed2;

class TstFixed2 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("hundredths");
        QTest::newRow("whole") << "12" << true << qint64(1200);
        QTest::newRow("half") << "1.5" << true << qint64(150);
        QTest::newRow("cents") << "0.05" << true << qint64(5);
        QTest::newRow("negative") << "-3.25" << true << qint64(-325);
        // A third decimal rounds the hundredths: 2.345 becomes 235 and 2.344 becomes 234.
        QTest::newRow("rounds up") << "2.345" << true << qint64(235);
        QTest::newRow("rounds down") << "2.344" << true << qint64(234);
        QTest::newRow("leading zeros") << "00" << true << qint64(0);
        QTest::newRow("trailing dot") << "3." << true << qint64(300);
        QTest::newRow("blank") << " " << false << qint64(0);
        QTest::newRow("letters") << "1a" << false << qint64(0);
        QTest::newRow("two dots") << "1.2.3" << false << qint64(0);
        QTest::newRow("dot only") << "." << false << qint64(0);
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(qint64, hundredths);
        bool parsed = false;
        const Fixed2 f = Fixed2::parse(text, &parsed);
        QCOMPARE(parsed, ok);
        QCOMPARE(f.hundredths(), hundredths);
    }

    void fromDatabaseValues()
    {
        QCOMPARE(Fixed2::fromVariant(QVariant(QStringLiteral("1.50"))).hundredths(), 150);
        // The double sum is just above 0.3 and still lands on 30 hundredths; an empty variant
        // gives 0.
        QCOMPARE(Fixed2::fromVariant(QVariant(0.1 + 0.2)).hundredths(), 30);
        QCOMPARE(Fixed2::fromVariant(QVariant(7)).hundredths(), 700);
        QCOMPARE(Fixed2::fromVariant(QVariant()).hundredths(), 0);
    }

    void texts()
    {
        QCOMPARE(Fixed2::fromHundredths(150).toString(), QStringLiteral("1.5"));
        QCOMPARE(Fixed2::fromHundredths(200).toString(), QStringLiteral("2"));
        QCOMPARE(Fixed2::fromHundredths(-5).toString(), QStringLiteral("-0.05"));
        // toString drops trailing zeros, giving 1.5 and 2, while toString2 always shows two
        // decimals.
        QCOMPARE(Fixed2::fromHundredths(150).toString2(), QStringLiteral("1.50"));
    }
};

QTEST_GUILESS_MAIN(TstFixed2)
#include "tst_fixed2.moc"
