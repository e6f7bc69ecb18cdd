#pragma once

#include <QKeySequence>
#include <QString>

class QWidget;

namespace dc {

// The key a caption names in square brackets: "打印[F4]" gives F4,
// "物品转入库[ALT+2]" Alt+2, "退出[Esc]" Esc; empty when it names none.
QKeySequence CaptionKey(const QString &caption);

// Makes every key that the window's button and tab captions name do what
// the caption says, whichever field has the focus (a focused combo box
// would otherwise open on F4, an edit would type the "2" of Alt+2): the key
// clicks the first shown and enabled button whose caption names it, or
// selects the tab whose caption names it. Esc and Enter stay with the
// window and its fields (dialogs close on Esc, lookups take Enter).
// Call it once the window's buttons and tabs exist; captions may change
// later as long as they keep their key.
void BindCaptionKeys(QWidget *window);

} // namespace dc
