/*
 * Sets up a lookup edit to choose an open cabinet, using the open-cabinet statement, three display
 * columns plus CabinetID, the name as its index field and CabinetID as its value.
 */
#include "deposit/registration/CabinetLookup.h"

#include "core/controls/LookupEdit.h"
#include "deposit/registration/RegistrationQueries.h"

namespace dc::deposit {

void SetUpOpenCabinetLookup(TDictionaryExEdit *edit)
{
    edit->SQL = openCabinetLookupSql();
    edit->Columns = {{QStringLiteral("CabinetName"), QStringLiteral("寄柜名称"), 100},
                     {QStringLiteral("AreaName"), QStringLiteral("区域名称"), 100},
                     {QStringLiteral("CabinetStateName"), QStringLiteral("状态"), 60},
                     {QStringLiteral("CabinetID"), QStringLiteral("CabinetID"), 0, false}};
    edit->setIndexFieldName(QStringLiteral("CabinetName"));
    // The edit's SelectedValue therefore holds a CabinetID, which the registration window checks
    // and passes on when a goods line is added.
    edit->ValueFieldName = QStringLiteral("CabinetID");
    edit->DictionaryExPosition = dpFollowEdit;
}

} // namespace dc::deposit
