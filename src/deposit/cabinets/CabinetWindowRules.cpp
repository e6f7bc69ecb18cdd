#include "deposit/cabinets/CabinetWindowRules.h"

namespace dc::deposit {

namespace {

const QString kLines = QStringLiteral("SELECT * FROM BL_V_CabinetBill_Detail WHERE 1=1");

// An id typed into no field can still be malformed (a stale preset): it then
// matches nothing rather than reaching the database as text.
QVariant idParam(const QString &id)
{
    bool ok = false;
    const int n = id.trimmed().toInt(&ok);
    return ok ? QVariant(n) : QVariant(-1);
}

} // namespace

db::BoundSql CabinetWindowRules::linesSql(const CabinetLinesFilter &f)
{
    db::BoundSql s{kLines, {}};
    switch (f.goodsState) {
    case 1: s.sql += QStringLiteral(" AND GoodsSign = 0"); break;
    case 2: s.sql += QStringLiteral(" AND GoodsSign = 2"); break;
    default: s.sql += QStringLiteral(" AND GoodsSign IN (0, 2)"); break;
    }
    if (!f.areaId.isEmpty()) {
        s.sql += QStringLiteral(" AND AreaID = ?");
        s.args << idParam(f.areaId);
    }
    if (!f.cabinetId.isEmpty()) {
        s.sql += QStringLiteral(" AND CabinetID = ?");
        s.args << idParam(f.cabinetId);
    }
    if (!f.telephone.trimmed().isEmpty()) {
        s.sql += QStringLiteral(" AND ClientTelephone = ?");
        s.args << f.telephone;
    }
    if (!f.cardNum.trimmed().isEmpty()) {
        s.sql += QStringLiteral(" AND CardNum = ?");
        s.args << f.cardNum;
    }
    return s;
}

db::BoundSql CabinetWindowRules::openingSql(const QString &cabinetId)
{
    return {kLines + QStringLiteral(" AND GoodsSign IN (0, 2) AND CabinetID = ?"), {idParam(cabinetId)}};
}

CabinetButtons CabinetWindowRules::buttons(const std::function<bool(int right)> &holdsRight, bool anyLine)
{
    auto holds = [&](int right) { return holdsRight && holdsRight(right); };
    return {holds(kRegisterRight), anyLine && holds(kTakeOutRight), holds(kExtendRight)};
}

} // namespace dc::deposit
