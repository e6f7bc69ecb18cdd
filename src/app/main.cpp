// The program's first part: what the splash needs and nothing more. The
// rest of the program (its database, devices, network and windows) is a
// module beside the executable, loaded once the splash is painted.
#include "core/MessageBox.h"
#include "core/startup/ProgramStart.h"
#include "core/startup/QtTranslations.h"
#include "core/startup/Splash.h"
#include "platform/LocalTimeZone.h"

#include <QApplication>
#include <QDir>
#include <QLibrary>

#include <cstdio>

namespace {

// Delivers its events through the program's guard once the program set one.
class ProgramApplication : public QApplication {
public:
    using QApplication::QApplication;

    std::function<bool(QObject *, QEvent *, const std::function<bool()> &)> deliverEvents;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (!deliverEvents)
            return QApplication::notify(receiver, event);
        return deliverEvents(receiver, event, [&] { return QApplication::notify(receiver, event); });
    }
};

} // namespace

int main(int argc, char *argv[])
{
    dc::PinLocalTimeZone();
    ProgramApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("deposit-counter"));
    dc::LoadQtTranslations(app);

    dc::ProgramStart start;
    start.deliverEvents = &app.deliverEvents;
    start.lock = std::make_unique<dc::SingleCopyLock>();
    if (start.lock->tryLock()) {
        // A second copy shows no splash: the program tells it that one runs.
        QApplication::setApplicationDisplayName(dc::kStartingTitle);
        start.splash = dc::TfrmSplash::showPainted();
    } else {
        start.lock.reset();
    }

    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(dc::kProgramModuleFile);
    QLibrary program(path);
    const auto run = reinterpret_cast<dc::ProgramEntry>(program.resolve(dc::kProgramEntry));
    if (!run) {
        const QString message = QStringLiteral("装载动态链接库失败！\n") + path;
        std::fprintf(stderr, "%s\n%s\n", qPrintable(message), qPrintable(program.errorString()));
        delete start.splash;
        dc::ShowMsg(message, 1);
        return 1;
    }
    return run(start);
}
