/*
 * Writes a grid snapshot laid out by a SheetPlan into an xlsx workbook with libxlsxwriter in
 * constant-memory mode, under PartialFile's temporary name. WriteGridWorkbook creates that file,
 * runs WriteWorkbookFile as a background job, and renames the file over the target only when the
 * job was not cancelled and wrote everything. WriteWorkbookFile makes the shared formats, then for
 * each sheet writes the titles, the data rows and then the footer rows in order. It widens column
 * widths as it goes and sets them once the sheet's rows are done. Library errors become operator
 * words through PartialFile.
 */
#include "core/grid/WorkbookWriter.h"

#include "core/grid/BackgroundWork.h"
#include "core/grid/GridSnapshot.h"
#include "core/grid/PartialFile.h"
#include "core/grid/SheetPlan.h"

#include <QFile>
#include <QHash>

#include <xlsxwriter.h>

#include <cerrno>

namespace dc {

namespace {

const QString kWriting = QStringLiteral("正在导出Excel，请稍候......");

// A date-time shows as many characters as this.
constexpr double kDateTimeWidth = 19;

// Whole seconds only; milliseconds are dropped.
lxw_datetime toLxw(const QDateTime &dt)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    return lxw_datetime{d.year(), d.month(), d.day(), t.hour(), t.minute(), double(t.second())};
}

// The width the cell takes as the grid shows it, in characters: a text
// shows as written unless its column formats figures.
double shownWidth(const SheetCell &cell, const GridSnapshot &rows, int row, int column)
{
    // Matches the 19 characters of the "yyyy-mm-dd hh:mm:ss" format the cells use.
    if (cell.type == SheetCell::DateTime)
        return kDateTimeWidth;
    // Text in a column without decimals is measured as written. Numbers, and anything in a column
    // with decimals, are measured by the grid's own shown text: 3.5 shown as "3.50" measures 4.
    if (cell.type != SheetCell::Number && rows.columns().at(column).column.decimals < 0)
        return SheetPlan::textWidth(cell.value.toString());
    return SheetPlan::textWidth(rows.text(row, column));
}

struct Formats {
    lxw_format *centred = nullptr;
    lxw_format *text = nullptr;
    lxw_format *dateTime = nullptr;
    QList<lxw_format *> figures;    // by column: its numbers' format, null for the spreadsheet's own
};

// A number shows in the workbook as in the grid: "0.00" in a column of two decimals.
QList<lxw_format *> figureFormats(lxw_workbook *wb, const SheetPlan &plan)
{
    // One format for each distinct code, shared by every column with that code.
    QHash<QString, lxw_format *> made;
    QList<lxw_format *> formats;
    for (int c = 0; c < plan.columnCount; ++c) {
        const QString code = plan.numberFormat(c);
        if (!code.isEmpty() && !made.contains(code)) {
            made.insert(code, workbook_add_format(wb));
            format_set_num_format(made.value(code), code.toLatin1().constData());
        }
        // A column without a code gets the null that value() returns for a missing key, which
        // leaves the library's default format.
        formats << made.value(code);
    }
    return formats;
}

lxw_error writeCell(lxw_worksheet *ws, const SheetCell &c, const Formats &formats)
{
    const auto row = lxw_row_t(c.row);
    const auto col = lxw_col_t(c.column);
    switch (c.type) {
    case SheetCell::Text:
        return worksheet_write_string(ws, row, col, c.value.toString().toUtf8().constData(),
                                      c.centred ? formats.centred : nullptr);
    case SheetCell::TextFormat:
        return worksheet_write_string(ws, row, col, c.value.toString().toUtf8().constData(), formats.text);
    case SheetCell::Number:
        // A column past the list also reads null here, which leaves the library's default format.
        return worksheet_write_number(ws, row, col, c.value.toDouble(), formats.figures.value(c.column));
    case SheetCell::DateTime: {
        lxw_datetime dt = toLxw(c.value.toDateTime());
        return worksheet_write_datetime(ws, row, col, &dt, formats.dateTime);
    }
    }
    // Reached only for a type outside the switch, which writes nothing.
    return LXW_NO_ERROR;
}

// The title rows, row by row as the constant-memory writer takes them: a
// range's text in its top row, the range itself once its last row is
// reached (the writer forgets a row once the next one begins).
lxw_error writeTitles(lxw_worksheet *ws, const SheetPlan &plan, const Formats &formats)
{
    for (int row = 0; row < plan.firstDataRow; ++row) {
        for (const SheetCell &c : plan.titleCells)
            if (c.row == row)
                if (const lxw_error e = writeCell(ws, c, formats))
                    return e;
        for (const SheetMerge &m : plan.merges) {
            if (m.firstRow == row)
                if (const lxw_error e = worksheet_write_string(ws, lxw_row_t(row), lxw_col_t(m.firstColumn),
                                                               m.text.toUtf8().constData(), formats.centred))
                    return e;
        }
        // A merge on a single row gets its text and its range in the same pass over that row.
        for (const SheetMerge &m : plan.merges) {
            if (m.lastRow == row)
                if (const lxw_error e = worksheet_merge_range(ws, lxw_row_t(m.firstRow), lxw_col_t(m.firstColumn),
                                                              lxw_row_t(m.lastRow), lxw_col_t(m.lastColumn),
                                                              m.text.toUtf8().constData(), formats.centred))
                    return e;
        }
    }
    return LXW_NO_ERROR;
}

// Whether the library failed on a file: the workbook or its working files.
bool fileFailure(lxw_error e)
{
    // Only these errors involve files. Any other error gets the library's own message, and
    // PartialFile is not told.
    switch (e) {
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        return true;
    default:
        return false;
    }
}

// What the library's failure `e` says to the operator; `lastError` is the
// errno it left. The library does not say which call of the system failed:
// its errno is taken only where it names a failed write.
QString failureWords(lxw_error e, int lastError, PartialFile &file)
{
    if (!fileFailure(e))
        return QString::fromUtf8(lxw_strerror(e));
    // Any other errno goes to writeFailed() as 0, an unknown cause, because it may come from an
    // unrelated system call.
    switch (lastError) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
    case EIO:
    case EROFS:
    case EACCES:
    case EPERM:
        file.writeFailed(lastError);
        break;
    default:
        file.writeFailed();
        break;
    }
    return file.failure();
}

} // namespace

bool WriteWorkbookFile(const SheetPlan &plan, const GridSnapshot &rows, PartialFile &file, BackgroundJob &job,
                       QString *error)
{
    // encodeName gives the name in the local 8-bit file-name encoding the C library expects.
    const QByteArray path = QFile::encodeName(file.path());
    // Not const because tmpdir takes a char pointer. It points into `folder`, which lives until
    // this function returns and so past workbook_close.
    QByteArray folder = QFile::encodeName(file.folder());
    lxw_workbook_options options{};
    // In constant-memory mode a row is flushed once the next one begins, so each row must be
    // written whole and in order. This is why titles, data and footers go strictly top to bottom.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = folder.data();
    lxw_workbook *wb = workbook_new_opt(path.constData(), &options);
    // A null workbook is reported as a working-file failure, using the errno it left.
    if (!wb) {
        *error = failureWords(LXW_ERROR_CREATING_TMPFILE, errno, file);
        return false;
    }
    // The formats belong to the workbook and go with it when it is freed or closed.
    Formats formats{workbook_add_format(wb), workbook_add_format(wb), workbook_add_format(wb),
                    figureFormats(wb, plan)};
    format_set_align(formats.centred, LXW_ALIGN_CENTER);
    format_set_align(formats.centred, LXW_ALIGN_VERTICAL_CENTER);
    format_set_num_format(formats.text, "@");
    format_set_num_format(formats.dateTime, "yyyy-mm-dd hh:mm:ss");

    const qint64 rowCount = rows.rowCount();
    // Footer rows count as lines after the data rows. They can run onto a further sheet and they
    // count in the progress.
    const qint64 lines = rowCount + rows.footerRowCount();
    job.setTotal(lines);
    lxw_error failed = LXW_NO_ERROR;
    qint64 line = 0;
    // The loop stops at the first failure or once the job is cancelled.
    for (int sheet = 0; sheet < plan.sheetCount(lines) && !failed && !job.cancelled(); ++sheet) {
        lxw_worksheet *ws = workbook_add_worksheet(wb, plan.sheetNameAt(sheet).toUtf8().constData());
        if (!ws) {
            // A name the library refuses gives a null worksheet. It is reported as a parameter
            // error.
            failed = LXW_ERROR_PARAMETER_VALIDATION;
            break;
        }
        // Every sheet repeats the same title rows.
        failed = writeTitles(ws, plan, formats);
        // Widths start again for each sheet from what its titles need.
        QList<double> widths = plan.titleWidths;
        const auto widen = [&widths](int column, double width) {
            widths[column] = std::max(widths.at(column), width + 2);
        };
        const qint64 end = std::min(lines, line + plan.linesPerSheet());
        for (int row = plan.firstDataRow; line < end && !failed; ++line, ++row) {
            if (job.cancelled())
                break;
            for (int c = 0; c < rows.columnCount() && !failed; ++c) {
                if (line < rowCount) {
                    const QVariant v = rows.value(int(line), c);
                    // A null value leaves the cell empty and does not widen its column.
                    if (v.isNull())
                        continue;
                    const SheetCell cell = plan.cellOf(row, c, v);
                    failed = writeCell(ws, cell, formats);
                    widen(c, shownWidth(cell, rows, int(line), c));
                } else {
                    const QString text = rows.footerText(int(line - rowCount), c);
                    if (text.isEmpty())
                        continue;
                    failed = writeCell(ws, SheetPlan::footerCellOf(row, c, text), formats);
                    widen(c, SheetPlan::textWidth(text));
                }
            }
            // Progress is counted in lines, out of the total set before the loop.
            job.setDone(line + 1);
        }
        for (int c = 0; c < widths.size() && !failed; ++c)
            failed = worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), std::max(8.43, widths.at(c)), nullptr);
    }
    if (failed || job.cancelled()) {
        // Read before freeing the workbook, which could change errno.
        const int lastError = errno;
        // Nothing is written: the working files go with the workbook.
        lxw_workbook_free(wb);
        // A cancelled job returns false with `error` left as it was.
        if (failed)
            *error = failureWords(failed, lastError, file);
        return false;
    }
    // Cleared so an errno left over from earlier is not reported as the cause of a failed close.
    errno = 0;
    if (const lxw_error closed = workbook_close(wb)) {
        *error = failureWords(closed, errno, file);
        return false;
    }
    return true;
}

ExportEnd WriteGridWorkbook(const SheetPlan &plan, std::shared_ptr<const GridSnapshot> rows, const QString &path,
                            QWidget *owner, int progressAfterMs, QString *error)
{
    PartialFile partial(path);
    if (!partial.create()) {
        *error = partial.failure();
        return ExportEnd::Failed;
    }
    bool written = false;
    // The lambda writes `written` and `error` by reference. The RunBackgroundWork call must return
    // before they are read.
    const WorkEnd end = RunBackgroundWork(owner, kWriting, progressAfterMs, [&](BackgroundJob &job) {
        written = WriteWorkbookFile(plan, *rows, partial, job, error);
    });
    // Checked before `written`, because a cancelled write also returns false without an error. On
    // return the PartialFile goes and takes the unrenamed temporary file with it.
    if (end == WorkEnd::Cancelled)
        return ExportEnd::Cancelled;
    if (!written)
        return ExportEnd::Failed;
    // No `wholeEnd` is given, since the writer reports its own failed writes.
    if (!partial.replaceTarget()) {
        *error = partial.failure();
        return ExportEnd::Failed;
    }
    return ExportEnd::Written;
}

} // namespace dc
