#pragma once

#include <QByteArrayView>
#include <QFileInfo>
#include <QString>

namespace dc {

// A file the program writes for the operator (a printout, a workbook),
// written under a temporary name in the target's folder and renamed over
// the target in one step once whole and on the disk. Until then the target
// stays as it was; a partial file not renamed goes with this object, so a
// cancelled or failed write leaves neither a new file nor a piece of one
// behind. A step that fails keeps why, for the operator (failure()).
class PartialFile {
public:
    explicit PartialFile(const QString &target);
    ~PartialFile();
    PartialFile(const PartialFile &) = delete;
    PartialFile &operator=(const PartialFile &) = delete;

    // Makes the temporary file, empty and closed for the writer to open by
    // its name; false when the target's folder takes none.
    bool create();
    // The temporary name written to.
    QString path() const { return m_partial; }
    // The target's folder, for the writer's own working files.
    QString folder() const { return m_target.absolutePath(); }
    // The writer could not write the file whole: `error` is the errno it
    // met, 0 when it cannot tell (a full disk then tells itself).
    void writeFailed(int error = 0);
    // Brings the whole file to the disk and renames it over the target,
    // readable by others as any file the operator saves. A writer that does
    // not tell of a failed write gives `wholeEnd`, the bytes its file ends
    // with when whole: a file cut short (the disk full) is not taken.
    // False when the file is not whole or the rename fails.
    bool replaceTarget(QByteArrayView wholeEnd = {});
    // Why the file could not be written, naming it, in the operator's words:
    // "无法写入文件 /home/jc/清单.pdf（磁盘已满）".
    QString failure() const;

private:
    enum class Step { Writing, Replacing };
    bool fail(int error, Step step = Step::Writing);

    QFileInfo m_target;
    QString m_partial; // empty before it is made and once renamed
    QString m_reason;
};

} // namespace dc
