#pragma once

#include "database/engine/Sql.h"
#include "deposit/takeout/TakeOutSearchFilter.h"

#include <QString>

namespace dc::deposit {

// The search of the take-out window; a blank value sets no condition.
struct POPManageFilter : TakeOutSearchFilter {
    QString sellManager;
};

// The deposits that can be taken out, under the filter.
db::BoundSql popManageSearchSql(const POPManageFilter &f);

// The field a refused save points at.
enum class SaveField { None, List, Dealer, ServeMan, Storage, MemberCard };
struct SaveRefusal {
    SaveField field = SaveField::None;
    QString message;
};

struct POPManageSaveInput {
    bool takeOutPage = true;
    QString listCaption;   // "支取物品列表" or "入库物品列表"
    int chosenCount = 0;
    QString dealerText;
    QString serveManText;
    QString storageCode;
    int memberPopReadCard = 0;
    QString depositCard;   // CardNum of the current deposit
    QString swipedCard;    // the member card swiped in this window, if any
};

// The save's checks, in order; field None when the save may go on.
SaveRefusal popManageSaveRefusal(const POPManageSaveInput &in);

} // namespace dc::deposit
