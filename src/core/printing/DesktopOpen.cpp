/*
 * Opens a file through the hook when one is set, else through the desktop's association for its
 * local-file URL.
 */
#include "core/printing/DesktopOpen.h"

#include <QDesktopServices>
#include <QUrl>

namespace dc {

namespace {

DesktopOpenHook &hook()
{
    static DesktopOpenHook h;
    return h;
}

} // namespace

void setDesktopOpenHook(DesktopOpenHook h)
{
    hook() = std::move(h);
}

bool OpenWithDesktop(const QString &path)
{
    // A hook set back to empty restores the desktop path.
    if (hook())
        return hook()(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace dc
