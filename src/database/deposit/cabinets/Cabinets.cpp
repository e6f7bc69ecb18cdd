/*
 * Implements the edit procedures of the deposit catalogue: cabinet areas, cabinets (one at a time
 * or many in one run), detail types, and system parameters. Each public procedure validates its
 * input before opening a transaction. The work then runs inside runProcedure, which locks the row
 * being changed with the dialect's forUpdate before checking what depends on that row. Refusals
 * come back as ProcResult with ErrorCode 1. A name is checked for uniqueness by a SELECT first and
 * again by catching a unique violation on the write, so a name committed by another workstation in
 * between still gets the same refusal text.
 */
#include "database/deposit/cabinets/Cabinets.h"

#include "database/engine/Dialect.h"
#include "database/deposit/Consignation.h"
#include "database/shared/TextParam.h"

#include <QSet>

namespace dc::db {

namespace {

// A control character or half a surrogate pair: no name or explanation of
// the catalogue may hold one, which each database would store changed.
bool unusableText(const QString &text)
{
    return hasControlCharacters(text) || hasLoneSurrogate(text);
}

// True when the query yields at least one row; only the first row is fetched.
bool exists(const QSqlDatabase &db, const QString &sql, const QVariantList &args)
{
    return exec(db, sql, args).next();
}

// Runs a write whose only expected failure is a name taken by another
// workstation at the same moment; that one becomes the refusal `taken`.
ProcResult writeUniqueName(const QSqlDatabase &db, const QString &sql, const QVariantList &args, const QString &taken,
                           ProcResult done)
{
    try {
        exec(db, sql, args);
    } catch (const SqlFailure &f) {
        // Any failure other than a unique violation is rethrown, so only a name clash turns into a
        // refusal.
        if (!f.isUniqueViolation())
            throw;
        return ProcResult::refuse(1, taken);
    }
    // `done` is built by the caller in advance, which lets an update return its ID output only
    // once the write has succeeded.
    return done;
}

// `texts` as a JSON array of strings. Written by hand: QJsonArray builds a
// value for every text and took several milliseconds of a 10,000-box run.
QString jsonArray(const QStringList &texts)
{
    QString json;
    // Eight characters per text plus the two brackets is only a starting capacity; the string
    // grows past it for longer names.
    json.reserve(texts.size() * 8 + 2);
    json += QLatin1Char('[');
    for (const QString &text : texts) {
        // A comma goes before every element but the first. Anything beyond the opening "[" means
        // an element is already written, even an empty one, which leaves `[""`.
        if (json.size() > 1)
            json += QLatin1Char(',');
        json += QLatin1Char('"');
        for (const QChar c : text) {
            // A quote or backslash gets a backslash in front, so the text a"b is written as
            // "a\"b".
            if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
                json += QLatin1Char('\\');
            if (c.unicode() < 0x20)
                json += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                json += c;
        }
        json += QLatin1Char('"');
    }
    json += QLatin1Char(']');
    return json;
}

// A successful result carrying one named output.
ProcResult withOutput(const QString &name, const QVariant &value)
{
    ProcResult r;
    r.outputs.insert(name, value);
    return r;
}

// Each refusal text is shared between the SELECT pre-check and the unique-violation path, so both
// give the same message.
const QString kAreaTaken = QStringLiteral("区域名已经存在，请重新填写！");
const QString kAreaHoldsCabinets = QStringLiteral("该寄存柜区域已经启用！");
const QString kCabinetTaken = QStringLiteral("寄存柜名已经存在，请重新填写！");
const QString kCabinetInUse = QStringLiteral("修改失败，该寄存柜在使用中！");
const QString kCabinetDeleteInUse = QStringLiteral("删除失败，该寄存柜已经启用！");
const QString kTypeTaken = QStringLiteral("类型名称已经存在，请重新填写！");

ProcResult checkArea(const CabinetAreaInput &in)
{
    // Any deal sign outside DealAdd..DealDelete is refused before any other check.
    if (in.dealSign < DealAdd || in.dealSign > DealDelete)
        return ProcResult::refuse(1, QStringLiteral("未知的操作类型！"));
    // A delete needs only the ID, so the text checks below are skipped.
    if (in.dealSign == DealDelete)
        return {};
    // The length limits apply to the trimmed texts: a name of 20 characters plus surrounding
    // blanks passes.
    const QString name = in.areaName.trimmed();
    if (name.isEmpty())
        return ProcResult::refuse(1, QStringLiteral("请填写区域名称！"));
    if (name.size() > 20)
        return ProcResult::refuse(1, QStringLiteral("区域名称不能超过20个字符！"));
    if (in.areaExplain.trimmed().size() > 100)
        return ProcResult::refuse(1, QStringLiteral("区域描述不能超过100个字符！"));
    // The character check runs on the untrimmed texts, so a control character in the blanks around
    // a name is refused as well.
    if (unusableText(in.areaName) || unusableText(in.areaExplain))
        return ProcResult::refuse(1, QStringLiteral("区域名称或描述含有不可用的字符！"));
    if (in.areaSign != 0 && in.areaSign != 1)
        return ProcResult::refuse(1, QStringLiteral("请选择区域是否启动"));
    return {};
}

ProcResult checkCabinet(const CabinetInput &in)
{
    // Same order as checkArea: deal sign, then for add and edit a trimmed name of 1 to 20
    // characters, usable characters, and a CabineSign of 0 or 1.
    if (in.dealSign < DealAdd || in.dealSign > DealDelete)
        return ProcResult::refuse(1, QStringLiteral("未知的操作类型！"));
    if (in.dealSign == DealDelete)
        return {};
    const QString name = in.cabinetName.trimmed();
    if (name.isEmpty())
        return ProcResult::refuse(1, QStringLiteral("请填写寄存柜名称！"));
    if (name.size() > 20)
        return ProcResult::refuse(1, QStringLiteral("寄存柜名称不能超过20个字符！"));
    if (unusableText(in.cabinetName))
        return ProcResult::refuse(1, QStringLiteral("寄存柜名称含有不可用的字符！"));
    if (in.cabineSign != 0 && in.cabineSign != 1)
        return ProcResult::refuse(1, QStringLiteral("请选择寄存柜是否开启！"));
    return {};
}

} // namespace

ProcResult BL_HV_CabinetArea(const QSqlDatabase &db, const CabinetAreaInput &in)
{
    // Validation happens before runProcedure, so invalid input never opens a transaction.
    if (ProcResult bad = checkArea(in); !bad.ok())
        return bad;
    return runProcedure(db, [&]() -> ProcResult {
        const QString name = in.areaName.trimmed();
        if (in.dealSign == DealAdd) {
            // The pre-check catches a name that is already committed; a clash committed in between
            // is caught by writeUniqueName.
            if (exists(db, QStringLiteral("SELECT 1 FROM BL_TBL_CabinetArea WHERE AreaName = ?"), {name}))
                return ProcResult::refuse(1, kAreaTaken);
            ProcResult r = writeUniqueName(
                db, QStringLiteral("INSERT INTO BL_TBL_CabinetArea (AreaName, AreaExplain, AreaSign) VALUES (?, ?, ?)"),
                {name, in.areaExplain.trimmed(), in.areaSign}, kAreaTaken, {});
            // The new AreaID is read back by its name, which was written inside this same
            // transaction.
            if (r.ok())
                r.outputs.insert(QStringLiteral("AreaID"),
                                 scalar(db, QStringLiteral("SELECT AreaID FROM BL_TBL_CabinetArea WHERE AreaName = ?"), {name}));
            return r;
        }
        // The area row is locked first: a cabinet being added to it waits.
        if (!exists(db, QStringLiteral("SELECT AreaID FROM BL_TBL_CabinetArea WHERE AreaID = ?") + dialect(db).forUpdate(),
                    {in.areaId}))
            return ProcResult::refuse(1, QStringLiteral("该寄存柜区域已不存在，请刷新后重试！"));
        // Read after the area row lock, so no cabinet can be added to the area between this check
        // and the write below.
        const bool holdsCabinets =
            exists(db, QStringLiteral("SELECT 1 FROM BL_TBL_ConsignCabinet WHERE AreaID = ?"), {in.areaId});
        if (in.dealSign == DealDelete) {
            // An area is deleted only when no cabinet refers to it, whatever the cabinets' state.
            if (holdsCabinets)
                return ProcResult::refuse(1, kAreaHoldsCabinets);
            exec(db, QStringLiteral("DELETE FROM BL_TBL_CabinetArea WHERE AreaID = ?"), {in.areaId});
            return withOutput(QStringLiteral("AreaID"), in.areaId);
        }
        // Renaming checks every other area, so keeping an area's own name is allowed.
        if (exists(db, QStringLiteral("SELECT 1 FROM BL_TBL_CabinetArea WHERE AreaID <> ? AND AreaName = ?"),
                   {in.areaId, name}))
            return ProcResult::refuse(1, kAreaTaken);
        // AreaSign 1 is the value the cabinet procedures refuse, since they require AreaSign = 0.
        // Setting it is refused while the area holds cabinets; changing only the texts is still
        // allowed.
        if (in.areaSign == 1 && holdsCabinets)
            return ProcResult::refuse(1, kAreaHoldsCabinets);
        return writeUniqueName(
            db,
            QStringLiteral("UPDATE BL_TBL_CabinetArea SET AreaName = ?, AreaExplain = ?, AreaSign = ? WHERE AreaID = ?"),
            {name, in.areaExplain.trimmed(), in.areaSign, in.areaId}, kAreaTaken,
            withOutput(QStringLiteral("AreaID"), in.areaId));
    });
}

ProcResult BL_HV_Cabinet(const QSqlDatabase &db, const CabinetInput &in)
{
    if (ProcResult bad = checkCabinet(in); !bad.ok())
        return bad;
    return runProcedure(db, [&]() -> ProcResult {
        const QString name = in.cabinetName.trimmed();
        // Edit and delete lock the cabinet row first, so the state read here stays valid until
        // commit.
        if (in.dealSign != DealAdd) {
            QSqlQuery c = exec(db,
                               QStringLiteral("SELECT CabinetState FROM BL_TBL_ConsignCabinet WHERE CabinetID = ?")
                                   + dialect(db).forUpdate(),
                               {in.cabinetId});
            if (!c.next())
                return ProcResult::refuse(1, QStringLiteral("该寄存柜已不存在，请刷新后重试！"));
            // Goods still count when they are in deposit (0) or expired (2) and have any quantity
            // left.
            const bool holdsGoods = exists(db,
                                           QStringLiteral("SELECT 1 FROM BL_TBL_Consignation_Detail WHERE CabinetID = ? "
                                                          "AND GoodsSign IN (0, 2) "
                                                          "AND OperationNumber + DrawNumber + StoreNumber > 0"),
                                           {in.cabinetId});
            // Both conditions are needed: the stored CabinetState changes only when the expiry
            // marking runs, so it can show free while lines still hold goods.
            const bool free = c.value(0).toInt() == CabinetFree && !holdsGoods;
            if (in.dealSign == DealDelete) {
                if (!free)
                    return ProcResult::refuse(1, kCabinetDeleteInUse);
                // Even a free cabinet is kept if any consignation, draw or temporary registration
                // row refers to it. Deleting it would leave those rows pointing at nothing, so the
                // refusal tells the user to disable it instead.
                if (exists(db, QStringLiteral("SELECT 1 FROM BL_TBL_Consignation_Detail WHERE CabinetID = ?"),
                           {in.cabinetId})
                    || exists(db, QStringLiteral("SELECT 1 FROM BL_TBL_Draw_Detail WHERE CabinetID = ?"), {in.cabinetId})
                    || exists(db, QStringLiteral("SELECT 1 FROM BL_TBL_TempRegisterConsignation WHERE CabinetID = ?"),
                              {in.cabinetId}))
                    return ProcResult::refuse(1, QStringLiteral("删除失败，该寄存柜已有寄存记录，请将其停用！"));
                exec(db, QStringLiteral("DELETE FROM BL_TBL_ConsignCabinet WHERE CabinetID = ?"), {in.cabinetId});
                return withOutput(QStringLiteral("CabinetID"), in.cabinetId);
            }
            // An edit is allowed only on a free cabinet, so a cabinet holding goods cannot be
            // renamed or moved to another area.
            if (!free)
                return ProcResult::refuse(1, kCabinetInUse);
        }
        // The area is locked as well: it cannot be disabled or deleted while
        // a cabinet goes into it.
        if (!exists(db,
                    QStringLiteral("SELECT AreaID FROM BL_TBL_CabinetArea WHERE AreaID = ? AND AreaSign = 0")
                        + dialect(db).forUpdate(),
                    {in.areaId}))
            return ProcResult::refuse(1, QStringLiteral("所选区域不存在或已停用，请重新选择区域！"));
        // A cabinet is added already free (CabinetFree), with the CabineSign the caller chose.
        if (in.dealSign == DealAdd) {
            if (exists(db, QStringLiteral("SELECT 1 FROM BL_TBL_ConsignCabinet WHERE CabinetName = ?"), {name}))
                return ProcResult::refuse(1, kCabinetTaken);
            ProcResult r = writeUniqueName(db,
                                           QStringLiteral("INSERT INTO BL_TBL_ConsignCabinet (CabinetName, AreaID, "
                                                          "CabinetState, CabineSign) VALUES (?, ?, ?, ?)"),
                                           {name, in.areaId, int(CabinetFree), in.cabineSign}, kCabinetTaken, {});
            // The new CabinetID is read back by its name, which was just written in this
            // transaction.
            if (r.ok())
                r.outputs.insert(
                    QStringLiteral("CabinetID"),
                    scalar(db, QStringLiteral("SELECT CabinetID FROM BL_TBL_ConsignCabinet WHERE CabinetName = ?"), {name}));
            return r;
        }
        // Renaming checks every other cabinet, so keeping a cabinet's own name passes.
        if (exists(db, QStringLiteral("SELECT 1 FROM BL_TBL_ConsignCabinet WHERE CabinetID <> ? AND CabinetName = ?"),
                   {in.cabinetId, name}))
            return ProcResult::refuse(1, kCabinetTaken);
        return writeUniqueName(
            db, QStringLiteral("UPDATE BL_TBL_ConsignCabinet SET CabinetName = ?, AreaID = ?, CabineSign = ? "
                               "WHERE CabinetID = ?"),
            {name, in.areaId, in.cabineSign, in.cabinetId}, kCabinetTaken,
            withOutput(QStringLiteral("CabinetID"), in.cabinetId));
    });
}

ProcResult AddCabinets(const QSqlDatabase &db, const QStringList &names, int areaId)
{
    // An empty list is refused along with one longer than kCabinetsPerRun, both with the same
    // message.
    if (names.isEmpty() || names.size() > kCabinetsPerRun)
        return ProcResult::refuse(1, QStringLiteral("一次最多增加%1个寄存柜！").arg(kCabinetsPerRun));
    QStringList trimmed;
    QSet<QString> seen;
    // Each name goes through checkCabinet with the target area set, and the first bad name refuses
    // the whole run before anything is written.
    for (const QString &name : names) {
        CabinetInput in;
        in.cabinetName = name;
        in.areaId = areaId;
        if (ProcResult bad = checkCabinet(in); !bad.ok())
            return bad;
        trimmed << name.trimmed();
        // Duplicates are found after trimming, so "A" and " A " clash, and the message names the
        // trimmed form.
        if (seen.contains(trimmed.last()))
            return ProcResult::refuse(1, QStringLiteral("寄存柜名[%1]重复！").arg(trimmed.last()));
        seen.insert(trimmed.last());
    }
    // The names go as one value: a statement's cost in the SQLite driver
    // grows with the square of its bound values.
    const QString list = jsonArray(trimmed);
    // The names are numbered from 0 (SQLite) or 1 (PostgreSQL); this one
    // lies past the last of them either way.
    const int pastLast = int(trimmed.size()) + 1;
    // The dialect is read once and reused for both the JSON expansion and the lock clause.
    const SqlDialect d = dialect(db);
    // Only the names before the first one that exists go in, so the insert
    // meets no taken name of the snapshot it reads.
    const QString insert =
        QStringLiteral("WITH n AS %1 "
                       "INSERT INTO BL_TBL_ConsignCabinet (CabinetName, AreaID, CabinetState, CabineSign) "
                       "SELECT n.value, CAST(? AS INTEGER), CAST(? AS INTEGER), 0 FROM n "
                       "WHERE n.ord < COALESCE((SELECT MIN(t.ord) FROM n t "
                       "JOIN BL_TBL_ConsignCabinet c ON c.CabinetName = t.value), ?) "
                       "ORDER BY n.ord")
            .arg(d.jsonTexts());
    // Worked case: with names x, y, z where y already exists, y has the lowest taken ordinal (1 in
    // SQLite, 2 in PostgreSQL), so only x goes in and made is 1. The message then names
    // trimmed.at(1), which is y.
    for (;;) {
        // Set inside the lambda, so that only a unique violation restarts the loop; every other
        // refusal is returned.
        bool raced = false;
        ProcResult r = runProcedure(db, [&]() -> ProcResult {
            // The area is locked: it cannot be disabled or deleted meanwhile.
            if (!exists(db,
                        QStringLiteral("SELECT AreaID FROM BL_TBL_CabinetArea WHERE AreaID = ? AND AreaSign = 0")
                            + d.forUpdate(),
                        {areaId}))
                return ProcResult::refuse(1, QStringLiteral("所选区域不存在或已停用，请重新选择区域！"));
            try {
                // The JSON list, the area, the free state and the past-last ordinal fill the four
                // placeholders in order. The insert reports how many names it wrote.
                const int made = exec(db, insert, {list, areaId, int(CabinetFree), pastLast}).numRowsAffected();
                return withOutput(QStringLiteral("CabinetCount"), made);
            } catch (const SqlFailure &f) {
                if (!f.isUniqueViolation())
                    throw;
                // The refusal returned here is discarded by the loop below, which starts another
                // attempt.
                raced = true;
                return ProcResult::refuse(1, kCabinetTaken);
            }
        });
        // A workstation committed one of the names while the insert ran
        // (PostgreSQL waits for it, then refuses the lot). The next attempt
        // reads it as taken and stops before it, so every attempt stops
        // earlier than the one before and the loop ends.
        if (raced)
            continue;
        // Here either the area refusal or the success result arrives, since other database
        // failures are thrown.
        if (!r.ok())
            return r;
        const int made = r.outputs.value(QStringLiteral("CabinetCount")).toInt();
        // When the insert stopped at a taken name, the result keeps CabinetCount for the cabinets
        // made but also carries ErrorCode 1. The name at index `made` is the first one that was
        // not inserted.
        if (made < trimmed.size()) {
            r.ErrorCode = 1;
            r.ErrorMessage = QStringLiteral("寄存柜名[%1]已经存在！").arg(trimmed.at(made));
        }
        return r;
    }
}

ProcResult BL_HV_DetailType_Edt(const QSqlDatabase &db, const DetailTypeInput &in)
{
    // The same deal-sign range as the cabinet procedures, checked on `type`.
    if (in.type < DealAdd || in.type > DealDelete)
        return ProcResult::refuse(1, QStringLiteral("未知的操作类型！"));
    const QString name = in.detailType.trimmed();
    if (in.type != DealDelete) {
        if (name.isEmpty())
            return ProcResult::refuse(1, QStringLiteral("类型名称不可以为空"));
        // Type names may be up to 100 trimmed characters, unlike the 20 allowed for areas and
        // cabinets.
        if (name.size() > 100)
            return ProcResult::refuse(1, QStringLiteral("类型名称不能超过100个字符！"));
        if (unusableText(in.detailType))
            return ProcResult::refuse(1, QStringLiteral("类型名称含有不可用的字符！"));
        // IsUser and IsInt must each be 0 or 1; either one out of range gives the single combined
        // message.
        if ((in.isUser != 0 && in.isUser != 1) || (in.isInt != 0 && in.isInt != 1))
            return ProcResult::refuse(1, QStringLiteral("请选择类型是否启用和是否整瓶！"));
    }
    return runProcedure(db, [&]() -> ProcResult {
        if (in.type == DealAdd) {
            if (exists(db, QStringLiteral("SELECT 1 FROM BL_TBL_DetailType WHERE DetailType = ?"), {name}))
                return ProcResult::refuse(1, kTypeTaken);
            ProcResult r = writeUniqueName(
                db, QStringLiteral("INSERT INTO BL_TBL_DetailType (DetailType, IsUser, IsInt) VALUES (?, ?, ?)"),
                {name, in.isUser, in.isInt}, kTypeTaken, {});
            // The new DetailTypeID is read back by its name, which is unique inside this
            // transaction.
            if (r.ok())
                r.outputs.insert(QStringLiteral("DetailTypeID"),
                                 scalar(db, QStringLiteral("SELECT DetailTypeID FROM BL_TBL_DetailType WHERE DetailType = ?"),
                                        {name}));
            return r;
        }
        // Edit and delete both lock the type row and are refused if it has gone.
        if (!exists(db, QStringLiteral("SELECT 1 FROM BL_TBL_DetailType WHERE DetailTypeID = ?") + dialect(db).forUpdate(),
                    {in.detailTypeId}))
            return ProcResult::refuse(1, QStringLiteral("该寄存类型已不存在，请刷新后重试！"));
        if (in.type == DealDelete) {
            // Lines keep the type's text, not a reference: deleting it loses nothing.
            exec(db, QStringLiteral("DELETE FROM BL_TBL_DetailType WHERE DetailTypeID = ?"), {in.detailTypeId});
            return withOutput(QStringLiteral("DetailTypeID"), in.detailTypeId);
        }
        // The rename check leaves out the type itself, so saving it unchanged passes.
        if (exists(db, QStringLiteral("SELECT 1 FROM BL_TBL_DetailType WHERE DetailTypeID <> ? AND DetailType = ?"),
                   {in.detailTypeId, name}))
            return ProcResult::refuse(1, kTypeTaken);
        return writeUniqueName(db,
                               QStringLiteral("UPDATE BL_TBL_DetailType SET DetailType = ?, IsUser = ?, IsInt = ? "
                                              "WHERE DetailTypeID = ?"),
                               {name, in.isUser, in.isInt, in.detailTypeId}, kTypeTaken,
                               withOutput(QStringLiteral("DetailTypeID"), in.detailTypeId));
    });
}

// Stores each pair as an upsert inside one procedure: an UPDATE by name first, then an INSERT when
// no row matched. Pairs apply in order, so a repeated key keeps its last value. Inserted rows get
// no ParameterDescription.
ProcResult writeSystemParameters(const QSqlDatabase &db, const QList<QPair<QString, QString>> &pairs)
{
    return runProcedure(db, [&] {
        for (const auto &[key, value] : pairs) {
            QSqlQuery u = exec(db,
                               QStringLiteral("UPDATE BL_TBL_SystemParameter SET ParameterValue = ? "
                                              "WHERE ParameterName = ?"),
                               {value, key});
            // A zero row count is taken to mean the parameter does not exist yet, so the row is
            // created with just its name and value.
            if (u.numRowsAffected() == 0)
                exec(db,
                     QStringLiteral("INSERT INTO BL_TBL_SystemParameter (ParameterName, ParameterValue) VALUES (?, ?)"),
                     {key, value});
        }
        return ProcResult{};
    });
}

} // namespace dc::db
