#include "members/cards/CardTools.h"

#include "members/cards/CardQueries.h"
#include "core/failures/ErrorLog.h"
#include "database/members/cards/CardSortTables.h"
#include "members/cards/CardToolTraits.h"
#include "members/cards/Tfrm_MultCardSelect.h"

namespace dc::cards {

int GetCardToolID(int cardSort)
{
    const QVariant tool = firstMachineCardTool(cardSort);
    return tool.isValid() ? tool.toInt() : GetCardToolType(cardSort);
}

int GetCardToolType(int cardSort)
{
    const db::CardSortTable *t = db::cardSortTable(cardSort);
    if (!t)
        return kTypedCardTool;
    // Read afresh: a changed parameter counts from the next read on.
    const QString value = systemParameter(t->toolParameter);
    if (value.trimmed().isEmpty())
        return kTypedCardTool;
    bool ok = false;
    const int tool = value.trimmed().toInt(&ok);
    if (!ok) {
        // A mistyped parameter must not stop the card reading: the default tool, and a trace for the venue.
        WriteErrorLog(QStringLiteral("系统参数[%1]的值[%2]不是整数").arg(t->toolParameter, value), QStringLiteral("CardTools"));
        return kTypedCardTool;
    }
    return tool;
}

int SelectMultCard()
{
    Tfrm_MultCardSelect form;
    return form.exec() == QDialog::Accepted ? form.selectedToolId() : -1;
}

} // namespace dc::cards
