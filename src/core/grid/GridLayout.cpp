/*
 * Reads and writes grid column layouts in an ini file in the program folder, and rewrites column
 * titles with the venue's own words. ApplyGridLayout restores each column's width and visibility,
 * then moves the columns to their saved positions, and ends with ReplaceGridTitleWords even when
 * the file could not be loaded. SaveGridLayout writes a seven-item value per column, keyed by grid
 * name and field name. The title helpers replace words in titles without regard to letter case.
 */
#include "core/grid/GridLayout.h"

#include "platform/AppPaths.h"
#include "core/settings/SystemParameters.h"
#include "core/settings/WorkstationGlobals.h"
#include "core/grid/DataGrid.h"
#include "platform/IniFile.h"

#include <algorithm>
#include <array>
#include <optional>

namespace dc {

namespace {

// Layout values the grid keeps no counterpart of: the sort index and the
// drop-down rows and width, written as the file has always held them.
constexpr int kSortIndex = 0;
constexpr int kDropDownRows = 7;
constexpr int kDropDownWidth = 0;

QString columnKey(const DataGrid *grid, int column)
{
    // Columns of one grid with the same field name, unbound ones included with their empty name,
    // share one key, so the last one saved is the one read back.
    return QStringLiteral("%1.%2").arg(grid->objectName(), grid->columns().at(column).fieldName);
}

// One item of a layout value as a number; nullopt when missing or not a number.
std::optional<int> item(const QStringList &items, int index)
{
    // A value with fewer items, e.g. "2,120", gives nullopt for item 3, so that column's
    // visibility is left as it is.
    if (index >= items.size())
        return std::nullopt;
    bool ok = false;
    const int v = items.at(index).trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

// A pay-type word as the titles hold it, with its index into PayTypeNames.
struct PayWord {
    const char *word;
    int entry;
};

// In the order they are tried.
constexpr std::array<PayWord, 11> kPayWords{{{"现金", 0},
                                             {"会员卡", 1},
                                             {"信用卡", 3},
                                             {"抵用券", 4},
                                             {"支票", 7},
                                             {"储值卡", 2},
                                             {"免单", 5},
                                             {"挂帐", 6},
                                             {"PayOther1", 8},
                                             {"PayOther2", 9},
                                             {"PayOther3", 10}}};

QString payTypeName(const PayWord &w)
{
    // An empty display name keeps the built-in word; PayTypeNames must have entries up to index
    // 10, the highest in kPayWords.
    const QString &name = PayTypeNames.at(static_cast<size_t>(w.entry)).PayName;
    return name.isEmpty() ? QString::fromUtf8(w.word) : name;
}

} // namespace

QString GridLayoutFile()
{
    return AppPaths::inProgramFolder(QStringLiteral("DBGridEhTite.ini"));
}

void ApplyGridLayout(DataGrid *grid, const QString &section)
{
    platform::IniFile ini(GridLayoutFile());
    // When the file cannot be loaded the columns keep their layout, but the titles are still
    // rewritten below.
    if (ini.load()) {
        // Saved index per column, in the order the columns are now.
        QList<int> savedIndex;
        for (int c = 0; c < grid->columnCount(); ++c) {
            const QString value = ini.value(section, columnKey(grid, c));
            // Each entry starts as the column's own index, so a column without a saved value, or
            // whose index item is not a number, asks for its current position.
            savedIndex << c;
            if (value.isEmpty())
                continue;
            const QStringList items = value.split(QLatin1Char(','));
            savedIndex[c] = item(items, 0).value_or(c);
            if (const auto width = item(items, 1))
                grid->setColumnWidth(c, *width);
            if (const auto visible = item(items, 3))
                grid->setColumnVisible(c, *visible != 0);
        }
        // Position p takes the first column (in the order read) saved at p.
        QList<int> current; // which column read stands at each position now
        for (int c = 0; c < grid->columnCount(); ++c)
            current << c;
        // E.g. three columns saved at 2,0,1: position 0 takes column 1, position 1 takes column 2,
        // and column 0 ends at position 2. `current` follows where each column stands after each
        // move, since moveColumn shifts the others; a position no column saved is skipped, and of
        // two columns saved at one index only the first read is moved there.
        for (int p = 0; p < grid->columnCount(); ++p) {
            const int first = int(savedIndex.indexOf(p));
            if (first < 0)
                continue;
            const int from = int(current.indexOf(first));
            grid->moveColumn(from, p);
            current.move(from, p);
        }
    }
    ReplaceGridTitleWords(grid, memberPresentOtherName);
}

bool SaveGridLayout(const DataGrid *grid, const QString &section)
{
    platform::IniFile ini(GridLayoutFile());
    // Loaded first so that the sections of other windows, and keys of columns no longer in this
    // grid, are written back; a failed load still lets the save go on.
    ini.load();
    for (int c = 0; c < grid->columnCount(); ++c) {
        const GridColumn &col = grid->columns().at(c);
        // Item 0 is the column's current position, which ApplyGridLayout reads back as its saved
        // index; the marker is written as its SortMarker number but not restored.
        ini.setValue(section, columnKey(grid, c),
                     QStringLiteral("%1,%2,%3,%4,%5,%6,%7")
                         .arg(c)
                         .arg(col.width)
                         .arg(int(col.marker))
                         .arg(col.visible ? 1 : 0)
                         .arg(kSortIndex)
                         .arg(kDropDownRows)
                         .arg(kDropDownWidth));
    }
    return ini.save();
}

bool ReplaceColumnCaption(DataGrid *grid, const QString &oldWord, const QString &newWord)
{
    const QString from = oldWord.trimmed();
    const QString to = newWord.trimmed();
    if (from.isEmpty() || to.isEmpty())
        return false;
    for (int c = 0; c < grid->columnCount(); ++c) {
        const QString title = grid->columns().at(c).title;
        // Only titles that hold the word are trimmed and changed; the others keep their spaces.
        if (title.contains(from, Qt::CaseInsensitive))
            grid->setColumnTitle(c, title.trimmed().replace(from, to, Qt::CaseInsensitive));
    }
    // True whenever both words are non-blank, whether or not any title held the word.
    return true;
}

void ReplaceGridTitleWords(DataGrid *grid, const QString &presentName)
{
    ReplaceColumnCaption(grid, QStringLiteral("在线赠送"), presentName);
    // When every pay type still has its built-in word there is nothing to rewrite, and the titles
    // are left untrimmed.
    const bool allDefault = std::all_of(kPayWords.begin(), kPayWords.end(),
                                        [](const PayWord &w) { return payTypeName(w) == QString::fromUtf8(w.word); });
    if (allDefault)
        return;
    for (int c = 0; c < grid->columnCount(); ++c) {
        QString title = grid->columns().at(c).title.trimmed();
        // Only the first word found, in kPayWords order, is replaced, so a title holding two pay
        // words keeps the second.
        for (const PayWord &w : kPayWords) {
            const QString word = QString::fromUtf8(w.word);
            // The exact title "会员卡号" keeps its member-card word; the loop goes on to test the
            // remaining words in it.
            if (w.entry == 1 && title == QStringLiteral("会员卡号"))
                continue;
            if (title.contains(word, Qt::CaseInsensitive)) {
                title.replace(word, payTypeName(w), Qt::CaseInsensitive);
                break;
            }
        }
        // Every title is set again, trimmed, whether or not a word was replaced.
        grid->setColumnTitle(c, title);
    }
}

void SetGridSortMarker(DataGrid *grid, int column)
{
    const GridColumn &col = grid->columns().at(column);
    // Unbound columns get no marker.
    if (col.fieldName.isEmpty())
        return;
    // None and Ascending both turn to Descending; Descending turns to Ascending.
    grid->setSortMarker(column, col.marker == SortMarker::Descending ? SortMarker::Ascending : SortMarker::Descending);
}

} // namespace dc
