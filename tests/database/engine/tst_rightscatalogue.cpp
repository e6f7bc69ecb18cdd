#include "database/engine/Sql.h"
#include "deposit/board/RegisterMainLogic.h"
#include "support/TestDatabase.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QtTest>

using namespace dc;

namespace {

// Every right number the program checks: the main window's actions, the
// right constants of the windows (named k...Right) and numbers passed
// straight to a rights routine anywhere in src/.
QSet<int> rightsTheCodeChecks()
{
    QSet<int> rights;
    for (const deposit::MainAction &a : deposit::RegisterMainLogic::actions())
        if (a.right > 0)
            rights << a.right;
    static const QRegularExpression constant(QStringLiteral("constexpr\\s+int\\s+k\\w*Right\\s*=\\s*(\\d+)\\s*;"));
    static const QRegularExpression literal(
        QStringLiteral("\\b(?:GetPopedomCount|HasPopedom|RequirePopedom|StillHoldsRight)\\s*\\(\\s*(\\d+)"));
    QDirIterator files(qEnvironmentVariable("DC_TEST_SOURCE_DIR") + QStringLiteral("/src"),
                       {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile f(files.next());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(f.readAll());
        for (const QRegularExpression *re : {&constant, &literal})
            for (auto it = re->globalMatch(text); it.hasNext();)
                rights << it.next().captured(1).toInt();
    }
    return rights;
}

QSet<int> numbers(const QSqlDatabase &db, const QString &sql)
{
    QSet<int> out;
    QSqlQuery q = db::exec(db, sql);
    while (q.next())
        out << q.value(0).toInt();
    return out;
}

QString listed(const QSet<int> &rights)
{
    QList<int> sorted(rights.cbegin(), rights.cend());
    std::sort(sorted.begin(), sorted.end());
    QStringList out;
    for (int r : sorted)
        out << QString::number(r);
    return out.join(QLatin1Char(' '));
}

} // namespace

class TstRightsCatalogue : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The catalogue of a new database names exactly the rights the program
    // checks, and the manager group 01 holds every one of them.
    void catalogueHoldsEveryRightTheCodeChecks()
    {
        test::TestDatabase t;
        DC_OPEN_DB(t);
        const QSet<int> checked = rightsTheCodeChecks();
        QVERIFY(checked.contains(12)); // the scan found the program's own right
        const QSet<int> catalogue = numbers(t.db(), QStringLiteral("SELECT PopedomID FROM BL_TBL_Popedom"));
        QVERIFY2(catalogue == checked, qPrintable(QStringLiteral("checked, not in the catalogue: %1; catalogued, never checked: %2")
                                                      .arg(listed(checked - catalogue), listed(catalogue - checked))));
        const QSet<int> manager =
            numbers(t.db(), QStringLiteral("SELECT PopedomID FROM RAZ_TBL_GroupPopedomRef WHERE GroupID = '01'"));
        QVERIFY2(manager.contains(catalogue), qPrintable(QStringLiteral("group 01 lacks %1").arg(listed(catalogue - manager))));
    }
};

QTEST_GUILESS_MAIN(TstRightsCatalogue)
#include "tst_rightscatalogue.moc"
