/*
 * Fills BL_TBL_Font in a test database with fillFontTable, which writes only into an empty table
 * and returns the rows it added, then loads it with loadPinyinTable and checks GetPinyinInitials.
 * Han characters become their capital initial, letters, digits and spaces pass unchanged, and a
 * character missing from the loaded table is dropped.
 */
#include "core/text/Pinyin.h"
#include "core/SqlRoutines.h"
#include "support/TestDatabase.h"

#include <QtTest>

using namespace dc;

class TstPinyin : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initialsFromTheFilledTable()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        db::exec(t.db(), QStringLiteral("INSERT INTO BL_TBL_Font (FontChar, FirstLetter) VALUES ('张', 'Q')"));
        QCOMPARE(fillFontTable(t.db()), 0);  // a table with rows is left alone
        db::exec(t.db(), QStringLiteral("DELETE FROM BL_TBL_Font"));
        // Emptying the table lets it fill again, with over 20000 rows.
        QVERIFY(fillFontTable(t.db()) > 20000);
        QCOMPARE(fillFontTable(t.db()), 0);
        // A character the table lacks is dropped.
        db::exec(t.db(), QStringLiteral("DELETE FROM BL_TBL_Font WHERE FontChar = '三'"));

        QSqlQuery font = db::exec(t.db(), QStringLiteral("SELECT * FROM BL_TBL_Font "));
        loadPinyinTable(font);
        const QList<QPair<QString, QString>> cases = {
            {QStringLiteral("A张3"), QStringLiteral("AZ3")},
            {QStringLiteral("李四 b-2"), QStringLiteral("LS b-2")},
            {QStringLiteral("张三"), QStringLiteral("Z")},
            {QStringLiteral("绿茶、啤酒"), QStringLiteral("LCPJ")},
            {QString(), QString()},
        };
        for (const auto &c : cases)
            QCOMPARE(GetPinyinInitials(c.first), c.second);
    }
};

QTEST_GUILESS_MAIN(TstPinyin)
#include "tst_pinyin.moc"
