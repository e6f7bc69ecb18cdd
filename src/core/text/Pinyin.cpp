/*
 * Builds spell codes through a process-wide table that maps each character to its initial.
 * loadPinyinTable replaces the table from a query's rows, and GetPinyinInitials reads it.
 * fillFontTable seeds an empty font table from the platform's list of common characters, using
 * batched inserts inside one transaction.
 */
#include "core/text/Pinyin.h"

#include "database/engine/Procedure.h"
#include "database/engine/Sql.h"
#include "platform/HanInitials.h"
#include "database/shared/WorkstationStatements.h"

#include <QHash>
#include <QSqlRecord>

namespace dc {

namespace {

QHash<QString, QChar> &initials()
{
    // The table is empty until loadPinyinTable runs, and until then every non-ASCII character is
    // dropped.
    static QHash<QString, QChar> table;
    return table;
}

} // namespace

QString GetPinyinInitials(const QString &text)
{
    QString out;
    // Walking code points keeps a character outside the basic plane whole for the lookup.
    for (const char32_t c : text.toUcs4()) {
        const QString character = QString::fromUcs4(&c, 1);
        if (c < 0x80)
            out += character;
        else if (const auto found = initials().constFind(character); found != initials().cend())
            out += *found;
    }
    return out;
}

void loadPinyinTable(QSqlQuery &fontQuery)
{
    QHash<QString, QChar> table;
    const int charColumn = fontQuery.record().indexOf(QStringLiteral("FontChar"));
    const int letterColumn = fontQuery.record().indexOf(QStringLiteral("FirstLetter"));
    while (fontQuery.next()) {
        const QString letter = fontQuery.value(letterColumn).toString();
        // Rows without a letter are skipped; when a character appears twice, the later row wins.
        if (!letter.isEmpty())
            table.insert(fontQuery.value(charColumn).toString(), letter.at(0));
    }
    initials() = table;
}

int fillFontTable(const QSqlDatabase &db)
{
    if (db::scalar(db, db::fontCountSql()).toInt() > 0)
        return 0;
    const auto rows = platform::hanInitialsOfCommonCharacters();
    // Many rows per statement keep the fill quick on a server too.
    constexpr int batch = 500;
    const db::ProcResult r = db::runProcedure(db, [&] {
        // For example, 1234 rows make three statements of 500, 500 and 234 rows, each with one (?,
        // ?) group and two bound values per row.
        for (qsizetype start = 0; start < rows.size(); start += batch) {
            const qsizetype n = std::min<qsizetype>(batch, rows.size() - start);
            QStringList values;
            QVariantList args;
            for (qsizetype i = start; i < start + n; ++i) {
                values << QStringLiteral("(?, ?)");
                args << rows[i].first << QString(rows[i].second);
            }
            db::exec(db, db::fontInsertSql() + values.join(u','),
                     args);
        }
        return db::ProcResult{};
    });
    if (!r.ok())
        throw r.asFailure();
    return static_cast<int>(rows.size());
}

} // namespace dc
