/*
 * Checks that PackedRows keeps every value it stores, and that row counts and values stay right
 * across growth, appending from another instance and copying. The first test is data driven: each
 * row of its table runs once, and the value goes into three cells spread over two rows. The second
 * test fills tens of thousands of rows, then adds one more taken from a second instance. The third
 * takes two copies, then grows the original and one copy separately and reads all three.
 */
#include "core/grid/PackedRows.h"

#include <QDateTime>
#include <QtTest>

#include <limits>

using namespace dc;

// Packed rows give back each value as it went in, type and null included,
// and a copy read elsewhere keeps its rows while the original goes on.
class TstPackedRows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each newRow becomes its own run of valueComesBackAsAppended, fetching the value by the
    // column name "value".
    void valueComesBackAsAppended_data()
    {
        QTest::addColumn<QVariant>("value");
        // A default QVariant has no type at all, unlike the typed nulls on the next two rows.
        QTest::newRow("invalid") << QVariant();
        QTest::newRow("null text") << QVariant(QMetaType::fromType<QString>());
        QTest::newRow("null number") << QVariant(QMetaType::fromType<double>());
        QTest::newRow("int low") << QVariant(std::numeric_limits<int>::min());
        QTest::newRow("int high") << QVariant(std::numeric_limits<int>::max());
        QTest::newRow("long long low") << QVariant(std::numeric_limits<qint64>::min());
        QTest::newRow("long long high") << QVariant(std::numeric_limits<qint64>::max());
        QTest::newRow("zero") << QVariant(qint64(0));
        QTest::newRow("double") << QVariant(-1234.5678);
        QTest::newRow("empty text") << QVariant(QString(""));
        // Mixes non-Latin text with a character outside the Basic Multilingual Plane, which takes
        // two UTF-16 units.
        QTest::newRow("Chinese text") << QVariant(QStringLiteral("张三的红酒𠀀"));
        // 300000 characters is more than a 16-bit length can count.
        QTest::newRow("long text") << QVariant(QString(300000, QLatin1Char('x')));
        QTest::newRow("local date-time") << QVariant(QDateTime(QDate(2026, 12, 14), QTime(23, 59, 59, 999)));
        QTest::newRow("old date-time") << QVariant(QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
        QTest::newRow("UTC date-time") << QVariant(QDateTime(QDate(2026, 1, 2), QTime(3, 4), Qt::UTC));
        QTest::newRow("invalid date-time") << QVariant(QDateTime());
        QTest::newRow("true") << QVariant(true);
        QTest::newRow("false") << QVariant(false);
        QTest::newRow("date") << QVariant(QDate(2026, 2, 28));
        QTest::newRow("invalid date") << QVariant(QDate());
        // The explicit size of 3 keeps the leading zero byte, which a plain C-string constructor
        // would stop at.
        QTest::newRow("bytes") << QVariant(QByteArray("\0\1\2", 3));
    }
    void valueComesBackAsAppended()
    {
        QFETCH(QVariant, value);
        // Between others, so that a wrong length shifts its neighbours.
        PackedRows rows(3);
        rows.append({QStringLiteral("前"), value, 7});
        rows.append({value, QVariant(), value});
        // These are the three cells that got the value: (0,1), (1,0) and (1,2).
        for (const auto &[row, field] : {std::pair{0, 1}, {1, 0}, {1, 2}}) {
            const QVariant back = rows.value(row, field);
            // Type and nullness are checked apart from equality, since QString equality alone lets
            // a null string pass as an empty one.
            QCOMPARE(back.metaType(), value.metaType());
            QCOMPARE(back.isNull(), value.isNull());
            QCOMPARE(back, value);
        }
        // The neighbours are read back to catch a value whose stored length was wrong and shifted
        // what follows it.
        QCOMPARE(rows.value(0, 0), QVariant(QStringLiteral("前")));
        QCOMPARE(rows.value(0, 2), QVariant(7));
        QCOMPARE(rows.value(1, 1), QVariant());
    }

    // A short row is filled with nulls; rows of many blocks stay whole.
    void rowsSpanBlocks()
    {
        PackedRows rows(2);
        // Only one of the two fields is given, so field 1 of row 0 must read back null.
        rows.append({1});
        const int many = 50000;
        for (int r = 1; r < many; ++r)
            rows.append({r + 1, QStringLiteral("第%1行").arg(r + 1)});
        QCOMPARE(rows.size(), qsizetype(many));
        QVERIFY(rows.value(0, 1).isNull());
        // Reads the row right after the short one, one in the middle and the last one.
        for (const int r : {1, many / 2, many - 1}) {
            QCOMPARE(rows.value(r, 0), QVariant(r + 1));
            QCOMPARE(rows.value(r, 1), QVariant(QStringLiteral("第%1行").arg(r + 1)));
        }
        PackedRows more(2);
        more.append({-1, QDate(2026, 1, 1)});
        // Adds the other instance's single row at the end, so it lands at index many, that is
        // 50000.
        rows.appendRowsOf(more);
        QCOMPARE(rows.size(), qsizetype(many + 1));
        QCOMPARE(rows.value(many, 1), QVariant(QDate(2026, 1, 1)));
    }

    // A copy (what print and export read on their thread) keeps its rows
    // while the original takes more, and neither sees the other's new rows.
    void copyKeepsItsRows()
    {
        PackedRows grid(2);
        for (int r = 0; r < 100; ++r)
            grid.append({r, QStringLiteral("a%1").arg(r)});
        // Both copies are taken at 100 rows, before the original grows.
        const PackedRows copy = grid;
        PackedRows other = grid;
        // Rows 100 onward hold dates in field 1 rather than text, so the original differs in type
        // as well as count.
        for (int r = 100; r < 20000; ++r)
            grid.append({r, QDate(2026, 1, 1).addDays(r)});
        other.append({-1, QStringLiteral("other")});
        QCOMPARE(copy.size(), qsizetype(100));
        QCOMPARE(other.size(), qsizetype(101));
        QCOMPARE(grid.size(), qsizetype(20000));
        for (int r = 0; r < 100; ++r) {
            QCOMPARE(copy.value(r, 1), QVariant(QStringLiteral("a%1").arg(r)));
            QCOMPARE(grid.value(r, 1), QVariant(QStringLiteral("a%1").arg(r)));
        }
        // Index 100 holds "other" in the copy but 100 in the original, so each sees only its own
        // row there.
        QCOMPARE(other.value(100, 1), QVariant(QStringLiteral("other")));
        QCOMPARE(grid.value(100, 0), QVariant(100));
        QCOMPARE(grid.value(19999, 1), QVariant(QDate(2026, 1, 1).addDays(19999)));
    }
};

// Creates the application object and runs the private slots in the order they are declared.
QTEST_MAIN(TstPackedRows)
#include "tst_packedrows.moc"
