#include "core/MessageBox.h"
#include "platform/AppPaths.h"
#include "core/startup/UpdateCheck.h"
#include "rooms/RoomLibraries.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace dc;

// The project's stand-ins in a program folder, as the demo has them: no
// start-up box, nothing newer to update to, and what the set-top boxes and
// light scenes are asked lands in the folder's log.
class TstStandinLibraries : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startUpWithoutBoxesAndALogOfWhatWasAsked()
    {
        QTemporaryDir folder;
        QVERIFY(QFile::copy(QStringLiteral(STANDIN_CHECKUPDATE), folder.filePath(kUpdateLibraryFile)));
        QVERIFY(QFile::copy(QStringLiteral(STANDIN_MSGTOSTB), folder.filePath(rooms::kMsgToSTBFile)));
        QVERIFY(QFile::copy(QStringLiteral(STANDIN_KVLC), folder.filePath(rooms::kSceneControlFile)));
        // Set after the copies and before any step looks for a library.
        AppPaths::setProgramFolder(folder.path());
        QStringList messages;
        // The hook holds a reference to the local list, so it is removed at the end of this slot,
        // before the list goes away.
        setMessageHook([&](const QString &text, int) {
            messages << text;
            return 1;
        });

        QCOMPARE(GetUpdateState(), 0);
        // The callback would start an update; it fails the test if it is ever run.
        QVERIFY(CheckForUpdate(GetUpdateState(), [] { QFAIL("no update to start"); }));
        rooms::LoadMsgToSTBLibrary();
        rooms::LoadSceneControlLibrary();
        // On failure, the collected texts are joined with '|' into the test's message.
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('|'))));

        QCOMPARE(rooms::SendMsgToSTB("192.168.1.55", 20, "Service Answer"), 1);
        using RoomCall = int (*)(const char *, int);
        // SelectScene is cast to a function taking a room text and a value before it is called
        // here.
        QCOMPARE(reinterpret_cast<RoomCall>(rooms::SelectScene)("105", 3), 1);
        QFile log(folder.filePath(QStringLiteral("room-devices.log")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(log.readAll());
        QVERIFY2(text.contains(QStringLiteral("SendMsgToSTB address=192.168.1.55 type=20 text=Service Answer\n")),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("SelectScene room=105 value=3\n")), qPrintable(text));
        // Freed before the temporary folder is removed at the end of the slot.
        rooms::FreeMsgToSTBLibrary();
        setMessageHook(nullptr);
    }
};

QTEST_GUILESS_MAIN(TstStandinLibraries)
#include "tst_standin_libraries.moc"
