/*
 * Checks the area and cabinet edits of the settings pages and turns an edit into the input of the
 * database routine. Each check returns at its first refusal, with the message and the field to
 * focus, so its tests run in the order the operator meets the fields. The name and in-use look-ups
 * are bound queries from CabinetQueries, run through found.
 */
#include "deposit/cabinets/BaseSetRules.h"

#include "database/engine/Sql.h"
#include "database/deposit/Consignation.h"
#include "deposit/cabinets/CabinetQueries.h"

namespace dc::deposit {

namespace {

// True when the query returns at least one row. Only the first row is fetched, so the queries
// select a constant 1 instead of data.
bool found(const QSqlDatabase &db, const db::BoundSql &query)
{
    return db::exec(db, query.sql, query.args).next();
}

const QString kAreaTaken = QStringLiteral("区域名已经存在，请重新填写！");
const QString kAreaHoldsCabinets = QStringLiteral("该寄存柜区域已经启用！");
const QString kCabinetTaken = QStringLiteral("寄存柜名已经存在，请重新填写！");
const QString kCabinetInUse = QStringLiteral("修改失败，该寄存柜在使用中！");

bool holdsCabinets(const QSqlDatabase &db, int areaId)
{
    return found(db, areaCabinetsQuery(areaId));
}

} // namespace

CheckResult BaseSetRules::checkArea(const QSqlDatabase &db, const AreaEdit &e)
{
    const QString name = e.name.trimmed();
    // Delete ignores the typed fields. It is refused only while cabinets still belong to the area.
    if (e.dealSign == db::DealDelete) {
        if (holdsCabinets(db, e.areaId))
            return {kAreaHoldsCabinets, CheckFocus::None};
        return {};
    }
    if (name.isEmpty())
        return {QStringLiteral("请填写区域名称！"), CheckFocus::Name};
    if (e.signText.trimmed().isEmpty())
        return {QStringLiteral("请选择区域是否启动"), CheckFocus::Sign};
    // A new area has no id yet, so any row with the name is a clash. A modified area leaves its
    // own row out, or keeping its name would be refused.
    if (e.dealSign == db::DealAdd) {
        if (found(db, areaNamedQuery(name)))
            return {kAreaTaken, CheckFocus::Name};
        return {};
    }
    if (found(db, otherAreaNamedQuery(e.areaId, name)))
        return {kAreaTaken, CheckFocus::Name};
    // Switching an area to disabled (index 1) is refused while it holds cabinets. Keeping it
    // enabled needs no look-up.
    if (e.signIndex == 1 && holdsCabinets(db, e.areaId))
        return {kAreaHoldsCabinets, CheckFocus::Sign};
    return {};
}

CheckResult BaseSetRules::checkCabinet(const QSqlDatabase &db, const CabinetEdit &e)
{
    if (e.dealSign == db::DealDelete) {
        if (e.rowState != db::CabinetFree)
            return {QStringLiteral("删除失败，该寄存柜已经启用！"), CheckFocus::None};
        return {};
    }
    const QString name = e.name.trimmed();
    if (name.isEmpty())
        return {QStringLiteral("请填写寄存柜名称！"), CheckFocus::Name};
    // No list, or a list with nothing chosen (the cabinet's own area is
    // disabled): there is no area to store.
    if (e.areaCount == 0 || e.areaId < 0)
        return {QStringLiteral("寄存柜所属区域不能为空，请先维护区域字典!"), CheckFocus::Area};
    if (e.stateText.trimmed().isEmpty())
        return {QStringLiteral("请选择寄存柜是否开启！"), CheckFocus::State};
    if (e.dealSign == db::DealAdd) {
        if (found(db, cabinetNamedQuery(name)))
            return {kCabinetTaken, CheckFocus::Name};
        return {};
    }
    if (found(db, otherCabinetNamedQuery(e.cabinetId, name)))
        return {kCabinetTaken, CheckFocus::Name};
    // The in-use test of the modify click runs again at save, on the same row state.
    return checkCabinetModifyClick(e.rowState);
}

CheckResult BaseSetRules::checkCabinetModifyClick(int rowState)
{
    if (rowState != db::CabinetFree)
        return {kCabinetInUse, CheckFocus::Name};
    return {};
}

db::CabinetAreaInput BaseSetRules::areaCall(const AreaEdit &e)
{
    db::CabinetAreaInput in;
    in.dealSign = e.dealSign;
    // An added area is sent with id 0. Delete sends single spaces for the name and explanation
    // instead of the typed fields.
    in.areaId = e.dealSign == db::DealAdd ? 0 : e.areaId;
    in.areaName = e.dealSign == db::DealDelete ? QStringLiteral(" ") : e.name.trimmed();
    in.areaExplain = e.dealSign == db::DealDelete ? QStringLiteral(" ") : e.explain.trimmed();
    in.areaSign = e.signIndex;
    return in;
}

db::CabinetInput BaseSetRules::cabinetCall(const CabinetEdit &e)
{
    db::CabinetInput in;
    in.dealSign = e.dealSign;
    // Delete takes every value from the row as stored, so text typed before deleting is ignored.
    // Add and modify take the fields and always send the state as free.
    in.cabinetId = e.dealSign == db::DealAdd ? 0 : e.cabinetId;
    if (e.dealSign == db::DealDelete) {
        in.cabinetName = e.rowName;
        in.areaId = e.rowAreaId;
        in.cabinetState = e.rowState;
        in.cabineSign = e.rowSign;
    } else {
        in.cabinetName = e.name.trimmed();
        in.areaId = e.areaId;
        in.cabinetState = db::CabinetFree;
        in.cabineSign = e.stateIndex;
    }
    return in;
}

} // namespace dc::deposit
