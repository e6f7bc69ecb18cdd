#pragma once

#include "database/engine/Fixed2.h"
#include "database/engine/Procedure.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

namespace dc::db {

// Why a deposit line cannot get a new end date.
enum class ExtensionRefusal { None, NoLine, NotInKeeping, NothingLeft, DateBeforeToday };

// The extension rules: only a line in deposit or expired (GoodsSign 0 or 2)
// that still holds goods may be extended, to the server's today or later.
ExtensionRefusal extensionRefusal(bool lineExists, int goodsSign, Fixed2 balance, const QDate &newEndDate,
                                  const QDate &serverToday);
QString extensionMessage(ExtensionRefusal refusal, const QString &goodsName = {});

// Gives the line a new end date (the start of that day) and remark, puts it
// back into deposit (GoodsSign 0) and marks it processed (DataDealState 1).
// The rules are checked against the line as it is now and the server's clock.
ProcResult ExtendConsignationDetail(const QSqlDatabase &db, int consignationDetailId, const QDate &newEndDate,
                                    const QString &remark);

} // namespace dc::db
