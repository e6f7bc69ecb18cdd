#pragma once

#include "support/TestDatabase.h"

#include <QMutex>
#include <QStringList>
#include <QThread>

#include <functional>

namespace dc::test {

// One workstation of a concurrency test: its own connection, its name
// ("station<n>") and address (`subnet` + n + 1), and where to report a failure.
struct Workstation {
    QSqlDatabase db;
    QString name;
    QString ip;
    int index = 0;
    std::function<void(const QString &)> fail;
};

// Runs `work` on `count` workstations at once, each on its own thread and
// connection, and waits for all of them; returns the failures reported,
// each led by the workstation's name.
inline QStringList runWorkstations(const TestDatabase &t, int count, const QString &subnet,
                                   const std::function<void(const Workstation &)> &work)
{
    QStringList failures;
    QMutex failuresLock;
    QList<QThread *> threads;
    for (int s = 0; s < count; ++s) {
        threads << QThread::create([&, s] {
            const QString name = QStringLiteral("station%1").arg(s);
            {
                Workstation w{t.openExtra(name), name, subnet + QString::number(s + 1), s, {}};
                w.fail = [&](const QString &message) {
                    QMutexLocker lock(&failuresLock);
                    failures << name + QStringLiteral(": ") + message;
                };
                work(w);
            }
            QSqlDatabase::removeDatabase(name);
        });
    }
    for (QThread *th : threads)
        th->start();
    for (QThread *th : threads) {
        th->wait();
        delete th;
    }
    return failures;
}

} // namespace dc::test
