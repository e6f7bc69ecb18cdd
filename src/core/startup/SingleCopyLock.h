#pragma once

#include <QFile>
#include <QString>

namespace dc {

// What makes a copy of the program the first one of its user: the system's
// lock on an open file of the temporary folder. It goes with the copy that
// holds it, however that copy ends, and taking it writes nothing (a lock
// written to disk waits for the disk while the operator waits for the splash).
class SingleCopyLock {
public:
    explicit SingleCopyLock(const QString &key = defaultKey());

    // True when this copy holds the lock now. A file that cannot be opened
    // or locked is taken as another copy's.
    bool tryLock();
    bool isLocked() const { return m_locked; }

    // Names the lock (and the running copy's socket): one per user.
    static QString defaultKey();

private:
    QFile m_file;
    bool m_locked = false;
};

} // namespace dc
