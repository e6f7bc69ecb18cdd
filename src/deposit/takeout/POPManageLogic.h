#pragma once

#include <QString>

namespace dc::deposit {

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
