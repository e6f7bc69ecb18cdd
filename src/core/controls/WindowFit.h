#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace dc {

// One rule for window sizes. The counter runs on screens down to 1024x768,
// under a window manager that draws a title bar and thin borders around each
// window and keeps a panel (task bar) on the screen. Every window and dialog
// keeps its minimum size within SmallestClientSize(), so that it fits whole,
// title bar included, on that screen: minimum sizes come from layouts, never
// from a frame fixed at the screen's size.
inline constexpr QSize kSmallestScreen{1024, 768};
inline constexpr int kTitleBarHeight = 30;
inline constexpr int kPanelHeight = 32;
inline constexpr int kFrameBorder = 4;

// The largest client area a window may need: the smallest screen less a
// panel, a title bar and the borders.
QSize SmallestClientSize();

// The client area a window can have on its own screen: the screen less its
// panels (the window manager's work area), the title bar above the top
// border, and the borders.
QRect UsableClientArea(const QWidget *window);

// Gives a work window the whole usable client area, its title bar on the
// screen; a form inside a parent control takes the parent's size instead.
void MaximizeForm(QWidget *form);

// Where a pop-up of `popup` size opens for a field at `field` (both in
// screen coordinates): under the field, left-aligned with it; above it when
// there is no room below; moved sideways and clamped so that it stays whole
// on `screen`.
QPoint PopupPosition(const QRect &field, const QSize &popup, const QRect &screen);

} // namespace dc
