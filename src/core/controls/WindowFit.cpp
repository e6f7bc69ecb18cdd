/*
 * Computes window and pop-up geometry from the fixed sizes of the frame, title bar and panel.
 */
#include "core/controls/WindowFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace dc {

QSize SmallestClientSize()
{
    // 1024 − 8 by 768 − 32 − 30 − 8, which gives 1016x698.
    return {kSmallestScreen.width() - 2 * kFrameBorder,
            kSmallestScreen.height() - kPanelHeight - kTitleBarHeight - 2 * kFrameBorder};
}

QRect UsableClientArea(const QWidget *window)
{
    const QScreen *screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    // With no screen at all, the smallest screen stands in for the work area.
    const QRect work = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), kSmallestScreen);
    return work.adjusted(kFrameBorder, kTitleBarHeight + kFrameBorder, -kFrameBorder, -kFrameBorder);
}

void MaximizeForm(QWidget *form)
{
    if (!form)
        return;
    if (form->isWindow()) {
        form->setGeometry(UsableClientArea(form));
        return;
    }
    // A form inside a parent fills the parent from the parent's origin.
    form->setGeometry(0, 0, form->parentWidget()->width(), form->parentWidget()->height());
}

QPoint PopupPosition(const QRect &field, const QSize &popup, const QRect &screen)
{
    int left = field.left();
    int top = field.bottom() + 1;
    // The pop-up flips above only when it would cross the screen's bottom and the room above holds
    // it whole. For example, field bottom 740, pop-up height 100 and screen bottom 767: 741 + 99 =
    // 840 > 767, so the pop-up opens at the field's top minus 100.
    if (top + popup.height() - 1 > screen.bottom() && field.top() - popup.height() >= screen.top())
        top = field.top() - popup.height();
    // The upper bound never falls below the lower one, so the clamp stays valid when the pop-up is
    // larger than the screen; it then starts at the screen's left or top.
    left = std::clamp(left, screen.left(), std::max(screen.left(), screen.right() - popup.width() + 1));
    top = std::clamp(top, screen.top(), std::max(screen.top(), screen.bottom() - popup.height() + 1));
    return {left, top};
}

} // namespace dc
