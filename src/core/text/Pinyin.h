#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

namespace dc {

// The spell code of a name: characters below U+0080 are kept as they are,
// a Han character becomes its initial from BL_TBL_Font, and a character the
// table does not know is dropped.
QString GetPinyinInitials(const QString &text);

// Takes the character-to-initial table from the rows of `fontQuery`
// (FontChar, FirstLetter), as the start-up pass opened it.
void loadPinyinTable(QSqlQuery &fontQuery);

// Fills an empty BL_TBL_Font with the initials of the common Han characters
// (ICU's Han-Latin transliteration); a table with rows is left alone.
// Returns the rows added. Failures throw db::SqlFailure.
int fillFontTable(const QSqlDatabase &db);

} // namespace dc
