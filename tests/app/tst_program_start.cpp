// The program as a workstation starts it: its executable paints the splash,
// then loads the rest of the program from the module beside it.
#include <QtTest>

namespace {

const QString kModule = QStringLiteral("deposit-counter-program.so");

// A started copy of the program whose standard error is read as it comes.
class StartedProgram {
public:
    StartedProgram(const QString &executable, const QTemporaryDir &folder)
    {
        // The update check the program runs first finds the stand-in library
        // (it never reports a newer version) in the program folder.
        QFile::copy(QStringLiteral(DC_UPDATE_LIBRARY),
                    folder.filePath(QFileInfo(QStringLiteral(DC_UPDATE_LIBRARY)).fileName()));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("dc.startup.info=true"));
        env.insert(QStringLiteral("TMPDIR"), folder.path()); // its own single-copy lock
        m_process.setProcessEnvironment(env);
        // No configuration: once the program runs, it writes that to the
        // error log of its (own) program folder and says so.
        m_process.start(executable, {QStringLiteral("--home"), folder.path(), QStringLiteral("--config"),
                                     folder.filePath(QStringLiteral("none.ini"))});
    }
    ~StartedProgram()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    // Whether the program said `text` within `ms` and is still running.
    bool says(const QByteArray &text, int ms = 20000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!m_said.contains(text) && clock.elapsed() < ms && m_process.state() != QProcess::NotRunning) {
            m_process.waitForReadyRead(50);
            m_said += m_process.readAllStandardError();
        }
        m_said += m_process.readAllStandardError();
        return m_said.contains(text) && m_process.state() == QProcess::Running;
    }
    const QByteArray &said() const { return m_said; }

private:
    QProcess m_process;
    QByteArray m_said;
};

// Whether the program's error log in `folder` tells that it found no
// configuration: the part loaded from the module ran.
bool programRan(const QTemporaryDir &folder, int ms = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        for (const QFileInfo &log : QDir(folder.filePath(QStringLiteral("error"))).entryInfoList(QDir::Files)) {
            QFile f(log.filePath());
            if (f.open(QIODevice::ReadOnly) && f.readAll().contains("configuration"))
                return true;
        }
        QTest::qWait(50);
    }
    return false;
}

} // namespace

class TstProgramStart : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Where the program was built, and wherever its executable is put with
    // the module beside it: the splash first, then the rest of the program.
    void findsItsModuleBesideIt_data()
    {
        QTest::addColumn<bool>("moved");
        QTest::newRow("build tree") << false;
        QTest::newRow("another folder") << true;
    }

    void findsItsModuleBesideIt()
    {
        QFETCH(bool, moved);
        QTemporaryDir folder;
        QTemporaryDir installed;
        QString executable = QStringLiteral(DC_PROGRAM);
        if (moved) {
            executable = installed.filePath(QStringLiteral("deposit-counter"));
            QVERIFY(QFile::copy(QStringLiteral(DC_PROGRAM), executable));
            QVERIFY(QFile::link(QFileInfo(QStringLiteral(DC_PROGRAM)).dir().filePath(kModule),
                                installed.filePath(kModule)));
        }
        StartedProgram program(executable, folder);
        QVERIFY2(program.says("first window painted"), program.said().constData());
        QVERIFY(programRan(folder));
        QVERIFY2(!program.said().contains("装载动态链接库失败"), program.said().constData());
    }

    // An executable without its module says which file it looked for, in
    // the house's words, and stays up to show them: no crash.
    void missingModuleIsNamed()
    {
        QTemporaryDir folder;
        QTemporaryDir installed;
        const QString executable = installed.filePath(QStringLiteral("deposit-counter"));
        QVERIFY(QFile::copy(QStringLiteral(DC_PROGRAM), executable));
        StartedProgram program(executable, folder);
        QVERIFY2(program.says(QStringLiteral("装载动态链接库失败！\n%1").arg(installed.filePath(kModule)).toUtf8()),
                 program.said().constData());
        QVERIFY(!programRan(folder, 300));
    }
};

QTEST_GUILESS_MAIN(TstProgramStart)
#include "tst_program_start.moc"
