#pragma once

#include "support/TestDatabase.h"

#include <QProcess>
#include <QStringList>

// depositdb run as a venue runs it (the test's CMake names the binary).
namespace dc::test {

struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// depositdb on the test's database, as a venue runs it; `input` is its
// standard input.
inline ToolRun runDepositDb(const TestDatabase &t, const QStringList &command, const QByteArray &input = {})
{
    QProcess p;
    p.start(QStringLiteral(DEPOSITDB),
            QStringList{QStringLiteral("--config"), t.writeConfig(), QStringLiteral("--home"), t.folder()} + command);
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(120000);
    return ToolRun{p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                   QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

} // namespace dc::test
