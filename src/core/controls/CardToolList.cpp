/*
 * Refills the box with one item per card-tool row: column 1 is shown and column 0, as an integer,
 * becomes the item's data.
 */
#include "core/controls/CardToolList.h"

#include "core/SqlRoutines.h"
#include "database/shared/WorkstationStatements.h"

#include <QComboBox>
#include <QSqlQuery>

namespace dc {

void FillCardToolList(QComboBox *items)
{
    items->clear();
    QSqlQuery q = db::exec(acnRAZCharge(), db::cardToolsSql());
    while (q.next())
        items->addItem(q.value(1).toString(), q.value(0).toInt());
}

} // namespace dc
