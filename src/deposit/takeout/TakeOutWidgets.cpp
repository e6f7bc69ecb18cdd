#include "deposit/takeout/TakeOutWidgets.h"

#include "core/controls/ComboBoxCode.h"
#include "database/Dialect.h"
#include "database/Sql.h"

namespace dc::deposit {

void fillPicker(TComboBoxCode *picker, const QSqlDatabase &db, const QString &sql, const QVariantList &args)
{
    picker->setConnection(db);
    picker->FillFromSQL(sql, args, false);
    picker->insertItem(0, QString());
    picker->CodeItems.prepend(QString());
    picker->setCurrentIndex(0);
}

void selectCode(TComboBoxCode *picker, const QString &code)
{
    const qsizetype i = code.isEmpty() ? 0 : picker->CodeItems.indexOf(code);
    picker->setCurrentIndex(i < 0 ? 0 : int(i));
}

void fillFixed(TComboBoxCode *combo, const QStringList &texts, const QStringList &codes)
{
    combo->Clear();
    combo->addItems(texts);
    combo->CodeItems = codes;
}

QDateTime serverNow(const QSqlDatabase &db)
{
    return db::toDateTime(db::scalar(db, QStringLiteral("SELECT ") + db::dialect(db).now()));
}

} // namespace dc::deposit
