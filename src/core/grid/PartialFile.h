#pragma once

#include <QFileInfo>
#include <QString>
#include <QTemporaryFile>

namespace dc {

// A file the program writes for the operator (a printout, a workbook),
// written under a temporary name in the target's folder and renamed over
// the target in one step once whole. Until then the target stays as it
// was; a partial file not renamed goes with this object, so a cancelled or
// failed write leaves neither a new file nor a piece of one behind.
class PartialFile {
public:
    explicit PartialFile(const QString &target);
    PartialFile(const PartialFile &) = delete;
    PartialFile &operator=(const PartialFile &) = delete;

    // Makes the temporary file, empty and closed for the writer to open by
    // its name; false when the target's folder takes none.
    bool create();
    // The temporary name written to.
    QString path() const { return m_partial.fileName(); }
    // The target's folder, for the writer's own working files.
    QString folder() const { return m_target.absolutePath(); }
    // Renames the whole file over the target, readable by others as any
    // file the operator saves; false when the rename fails.
    bool replaceTarget();

private:
    QFileInfo m_target;
    QTemporaryFile m_partial;
};

} // namespace dc
