#include "core/AppPaths.h"
#include "core/PublicData.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("deposit-counter"));
    dc::AppPaths::initFromArguments(QApplication::arguments());

    dc::TfrmPublicData data;
    if (data.DataModuleCreate() != dc::TfrmPublicData::StartupResult::Ready)
        return 1;

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("澄序管理-寄存系统"));
    window.resize(1024, 768);
    window.show();
    return QApplication::exec();
}
