#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace dc {

// The cells of a multi-level title over a row of columns. Level 0 is the top
// row. A column's last level reaches down to the bottom title row; an upper
// level is shared with the neighbours whose levels down to it are the same,
// so the cells never overlap (the spreadsheet export relies on that).
struct TitleCell {
    int row = 0;
    int rowSpan = 1;
    int firstColumn = 0;
    int lastColumn = 0;
    QString text;
};

struct TitleLayout {
    int levelCount = 1;
    QList<TitleCell> cells;

    // `captions` in column order; each is split at "|" and its levels trimmed.
    static TitleLayout build(const QStringList &captions);
    static QStringList levelsOf(const QString &caption);
};

} // namespace dc
