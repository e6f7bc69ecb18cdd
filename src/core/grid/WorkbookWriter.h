#pragma once

#include <QString>

#include <memory>

class QWidget;

namespace dc {

class BackgroundJob;
class GridSnapshot;
class PartialFile;
struct SheetPlan;

enum class ExportEnd { Written, Cancelled, Failed };

// Writes the snapshot's rows as `plan` lays them out into a workbook at
// `path`, on a thread of its own while the GUI thread waits
// (RunBackgroundWork: the progress window after `progressAfterMs`, with
// "取消"; cancelled too when `owner`'s window closes). The workbook is built
// in constant memory, row by row, under a temporary name in the same folder,
// and takes the name `path` only once it is whole: a failed or cancelled
// export leaves no file behind, and a file that was at `path` stays as it
// was. `error` says why it failed (the file's failure as PartialFile words it).
ExportEnd WriteGridWorkbook(const SheetPlan &plan, std::shared_ptr<const GridSnapshot> rows, const QString &path,
                            QWidget *owner, int progressAfterMs, QString *error);

// The workbook itself into `file`'s temporary file, on the calling thread:
// false with `error` on failure, false too once `job` is cancelled (nothing
// is written then). Its working files go to the file's folder.
bool WriteWorkbookFile(const SheetPlan &plan, const GridSnapshot &rows, PartialFile &file, BackgroundJob &job,
                       QString *error);

} // namespace dc
