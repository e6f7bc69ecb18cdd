#pragma once

#include "core/grid/GridFilter.h"
#include "core/grid/TitleLayout.h"

#include <QDateTime>
#include <QList>
#include <QRectF>
#include <QString>
#include <QVariantList>

#include <memory>

class QPainter;
class QPrinter;

namespace dc {

class BackgroundJob;
class GridSnapshot;

// The list of a report window on the printing form: the statement its grid
// was loaded from, and the filter the operator set on the grid.
void PrintQueryList(const QString &sql, const QVariantList &args, const GridFilter &filter, const QString &condition,
                    const QString &info);

// "打单时间:2026-03-01 09:30   打单人:<name>  审核人:________"
QString PrintFooterLine(const QDateTime &now, const QString &staffName);

// Portrait when the shown columns fit across the page, else landscape.
void ChoosePageOrientation(const GridSnapshot &rows, QPrinter *printer);

// The grid on paper: the title centred on top, the condition text under it
// on the left, the title rows (repeated on every page, each title wrapped
// whole into its cell), the rows as shown, the footer rows after the last
// row, and the footer line at the foot of every page. A grid wider than the
// page is printed smaller to fit, down to a size still readable; what is
// still too wide continues on further pages, the first column repeated.
//
// Laid out from the columns and the number of rows alone, so that the pages
// of any list are counted at once; a page takes its rows from the snapshot
// only when it is drawn, on whichever thread shows or prints it.
class GridPages {
public:
    // On the paper `printer` is set to now.
    GridPages(std::shared_ptr<const GridSnapshot> rows, const QPrinter &printer, QString title, QString condition,
              QString footerLine);

    int count() const { return m_count; }
    int resolution() const { return m_resolution; }
    // The whole sheet in the printer's pixels, around the printed area
    // whose top left is (0, 0).
    QRectF paper() const { return m_paper; }
    // Draws page `page` (from 0) with `p`, which paints in the printer's
    // pixels with the printed area's top left at (0, 0).
    void paint(QPainter &p, int page) const;

private:
    // The columns printed side by side on one page, with their places.
    struct Band {
        QList<int> columns;          // of the snapshot
        QList<double> left;
        QList<double> width;
        TitleLayout titles;
        QList<double> levelHeight;   // each title row, tall enough for its cells' wrapped text
        double titleHeight = 0;
        int linesPerPage = 1;        // rows and footer rows
        int firstPage = 0;
        int pageCount = 1;
    };

    void layOutBands(const QPrinter &printer, const QList<double> &paperWidths);
    const Band &bandOf(int page) const;

    std::shared_ptr<const GridSnapshot> m_rows;
    QString m_title;
    QString m_condition;
    QString m_footerLine;
    int m_resolution = 0;
    QRectF m_paper;
    double m_pageWidth = 0;
    double m_pageHeight = 0;
    double m_cellPoints = 0;
    double m_lineHeight = 0;
    double m_rowHeight = 0;
    double m_padding = 0;
    double m_titleHeight = 0;        // the report's title line
    QList<Band> m_bands;
    int m_count = 0;
};

enum class PrintEnd { Printed, Cancelled, Failed };

// Prints pages `first` to `last` (from 0) onto `printer` on the calling
// thread, telling `job` how many are done; stops once `job` is cancelled and
// abandons the printout. A printout to a file is written beside it and takes
// its name only once whole (PartialFile.h): a cancelled or failed one leaves
// a file that was there as it was, and no new file, and `fileFailure` says
// why the file could not be written (empty when a printer failed).
PrintEnd PrintPages(const GridPages &pages, QPrinter *printer, int first, int last, BackgroundJob &job,
                    QString *fileFailure = nullptr);

} // namespace dc
