#include "deposit/registration/CabinetLookup.h"

#include "core/controls/LookupEdit.h"

namespace dc::deposit {

void SetUpOpenCabinetLookup(TDictionaryExEdit *edit)
{
    edit->SQL = QStringLiteral("select CabinetName,CabinetID,AreaName,CabinetStateName from BL_V_Cabinet"
                               " where CabineSign=0");
    edit->Columns = {{QStringLiteral("CabinetName"), QStringLiteral("寄柜名称"), 100},
                     {QStringLiteral("AreaName"), QStringLiteral("区域名称"), 100},
                     {QStringLiteral("CabinetStateName"), QStringLiteral("状态"), 60},
                     {QStringLiteral("CabinetID"), QStringLiteral("CabinetID"), 0, false}};
    edit->setIndexFieldName(QStringLiteral("CabinetName"));
    edit->ValueFieldName = QStringLiteral("CabinetID");
    edit->DictionaryExPosition = dpFollowEdit;
}

} // namespace dc::deposit
