/*
 * Builds the operator's words for a command without a window and puts them on an action's enabled
 * state and tips, or in a message box.
 */
#include "core/controls/MissingWindow.h"

#include "core/MessageBox.h"

#include <QAction>

namespace dc {

QString WindowMissingText(const QString &caption)
{
    QString name = caption;
    // Every '&' is removed, so a caption written as "&Report" is named "Report".
    name.remove(QLatin1Char('&'));
    return QStringLiteral("“%1”功能尚未开放。").arg(name);
}

void SetActionAvailable(QAction *action, bool windowExists, bool rightHeld)
{
    action->setEnabled(windowExists && rightHeld);
    const QString tip = windowExists ? QString() : WindowMissingText(action->text());
    action->setStatusTip(tip);
    // With a window the tip is empty, so the tooltip falls back to the action's caption.
    action->setToolTip(tip.isEmpty() ? action->text() : tip);
}

void ShowWindowMissing(const QString &caption)
{
    ShowMsg(WindowMissingText(caption), 1);
}

} // namespace dc
