#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace dc::test {

// The most memory in kB the server process `pid` has held of its own: its
// peak, less the server's shared memory it has touched (which every server
// process shares, and which a process touches more of, never less). -1 when
// it cannot be read (a server on another machine).
inline qint64 serverPeakOwnKb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    qint64 peak = -1;
    qint64 shared = -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        const qint64 kb = line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toLongLong();
        if (line.startsWith("VmHWM:"))
            peak = kb;
        else if (line.startsWith("RssShmem:"))
            shared = kb;
    }
    return peak < 0 || shared < 0 ? -1 : peak - shared;
}

} // namespace dc::test
