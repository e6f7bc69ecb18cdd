/*
 * Loads, checks and saves the deposit settings, which are kept as name-value rows of the system
 * parameter table. load reads every Consignation and OnlineBill row into a hash, then copies each
 * known key into the form's values, keeping the default where a key is absent or unusable. check
 * refuses a form at its first problem. writes turns the form back into name-value pairs, which
 * save hands to one write routine. Radio groups travel as option indexes, with -1 for none chosen.
 */
#include "deposit/cabinets/DepositSettings.h"

#include "database/engine/Sql.h"
#include "database/deposit/cabinets/Cabinets.h"
#include "deposit/cabinets/CabinetQueries.h"

#include <QHash>

namespace dc::deposit {

namespace {

// A whole number, or nothing for a value that is not one.
std::optional<int> wholeNumber(const QVariant &value)
{
    bool ok = false;
    const int n = value.toString().trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// The option a stored index selects: none outside the group's options.
int optionOf(int stored, int options)
{
    // Example with two options: 0 and 1 pass, while 2 or -3 become -1, so no button is checked.
    return stored >= 0 && stored < options ? stored : -1;
}

} // namespace

int DepositSettings::cardOptionOf(int stored)
{
    // The no-card choice is stored as kNoCardStored but shown as the last option, kNoCardOption.
    // Any other stored value maps to itself when it is a valid option.
    if (stored == kNoCardStored)
        return kNoCardOption;
    return optionOf(stored, kNoCardOption + 1);
}

int DepositSettings::storedCardOf(int option)
{
    return option == kNoCardOption ? kNoCardStored : option;
}

DepositSettingsValues DepositSettings::load(const QSqlDatabase &db, QStringList *badKeys)
{
    QHash<QString, QVariant> stored;
    const db::BoundSql parameters = depositParametersQuery();
    QSqlQuery q = db::exec(db, parameters.sql, parameters.args);
    // Keys stay as stored. If a name appears twice, the last row read wins.
    while (q.next())
        stored.insert(q.value(0).toString(), q.value(1));

    DepositSettingsValues v;
    auto text = [&](const char *key, QString &target) {
        const auto it = stored.constFind(QLatin1String(key));
        if (it != stored.cend())
            target = it->toString();
    };
    // Returns the stored number; a value that is not one is reported and
    // leaves the control as it was.
    auto number = [&](const char *key) -> std::optional<int> {
        const auto it = stored.constFind(QLatin1String(key));
        if (it == stored.cend())
            return std::nullopt;
        const std::optional<int> n = wholeNumber(*it);
        if (!n && badKeys)
            *badKeys << QLatin1String(key);
        return n;
    };
    auto radio = [&](const char *key, int &target, int options) {
        // A missing key keeps the default. A number outside the group's options unchecks the
        // group.
        if (const auto n = number(key))
            target = optionOf(*n, options);
    };

    text("Consignation_AlarmDate", v.alarmDate);
    text("Consignation_TypeDay", v.typeDay);
    radio("Consignation_EndDateEditType", v.endDateEditType, 2);
    if (const auto n = number("Consignation_Staff_CardSort"))
        v.staffCardOption = cardOptionOf(*n);
    radio("Consignation_User_CardSort", v.userCard, 2);
    radio("Consignation_Print", v.print, 2);
    radio("Consignation_StpPOP", v.stpPop, 2);
    radio("Consignation_Uru", v.uru, 2);
    radio("OnlineBillCycleNote", v.cycleNote, 2);
    text("OnlineBillCycleNoteTime", v.cycleNoteTime);
    radio("OnlineBillAutoConfirm", v.autoConfirm, 2);

    QString cabinet;
    text("OnlineBillDefaultCabinetID", cabinet);
    // The default cabinet is kept only when its id is a number and names an enabled cabinet.
    // Otherwise the id and name stay empty, and check then refuses the form.
    if (const auto id = wholeNumber(cabinet)) {
        const db::BoundSql cabinetName = enabledCabinetNameQuery(*id);
        const QString name = db::scalar(db, cabinetName.sql, cabinetName.args).toString();
        if (!name.isEmpty()) {
            v.defaultCabinetId = QString::number(*id);
            v.defaultCabinetName = name;
        }
    }
    QString storage;
    text("OnlineBillDefaultStorageID", storage);
    // The storage id, likewise, is kept only when that unit exists.
    if (const auto id = wholeNumber(storage)) {
        const db::BoundSql unit = storageUnitQuery(*id);
        if (db::exec(db, unit.sql, unit.args).next())
            v.defaultStorageId = QString::number(*id);
    }
    return v;
}

SettingsCheck DepositSettings::check(const DepositSettingsValues &v)
{
    // Options 0 and 2 of the staff card group are refused outright.
    if (v.staffCardOption == 0 || v.staffCardOption == 2)
        return {QStringLiteral("寄存卡不支持IC卡(明华)和射频卡"), SettingsFocus::None};
    // The registration dates every deposit by these days: 0 or none would
    // end a deposit the moment it is made.
    const QString days = v.typeDay.trimmed();
    if (days.isEmpty())
        return {QStringLiteral("寄存过期期限录入方式-默认过期天数不能为空"), SettingsFocus::KeepingDays};
    if (const std::optional<int> n = wholeNumber(days); !n || *n < 1)
        return {QStringLiteral("寄存过期期限录入方式-默认过期天数必须是大于0的整数"), SettingsFocus::KeepingDays};
    if (v.cycleNote == 1) {
        const QString minutes = v.cycleNoteTime.trimmed();
        if (minutes.isEmpty())
            return {QStringLiteral("是否循环提醒线上寄存单-循环时间不能为空"), SettingsFocus::CycleMinutes};
        // toLongLong gives 0 for text that is not a number, so such text fails the same test as 0.
        if (minutes.toLongLong() < 1)
            return {QStringLiteral("是否循环提醒线上寄存单-循环时间必须大于0"), SettingsFocus::CycleMinutes};
    }
    // An empty storage or cabinet default, such as one load could not confirm, stops the save.
    if (v.defaultStorageId.trimmed().isEmpty())
        return {QStringLiteral("线上寄存默认仓库不能为空"), SettingsFocus::None};
    if (v.defaultCabinetId.trimmed().isEmpty() || v.defaultCabinetName.trimmed().isEmpty())
        return {QStringLiteral("线上寄存默认存柜不能为空"), SettingsFocus::None};
    return {};
}

QList<QPair<QString, QString>> DepositSettings::writes(const DepositSettingsValues &v)
{
    QList<QPair<QString, QString>> w;
    // A group with nothing chosen (-1) adds no pair.
    auto radio = [&](const char *key, int option) {
        if (option >= 0)
            w.append({QLatin1String(key), QString::number(option)});
    };
    // Empty means no warning, which the readers know as "0".
    const QString alarmDays = v.alarmDate.trimmed();
    w.append({QStringLiteral("Consignation_AlarmDate"), alarmDays.isEmpty() ? QStringLiteral("0") : alarmDays});
    w.append({QStringLiteral("Consignation_TypeDay"), v.typeDay.trimmed()});
    radio("Consignation_EndDateEditType", v.endDateEditType);
    if (v.staffCardOption >= 0)
        w.append({QStringLiteral("Consignation_Staff_CardSort"), QString::number(storedCardOf(v.staffCardOption))});
    radio("Consignation_User_CardSort", v.userCard);
    radio("Consignation_Uru", v.uru);
    radio("Consignation_Print", v.print);
    radio("Consignation_StpPOP", v.stpPop);
    radio("OnlineBillCycleNote", v.cycleNote);
    // The cycle time is written only while cycling is on. With cycling off, the time is left out
    // of the writes.
    if (v.cycleNote == 1)
        w.append({QStringLiteral("OnlineBillCycleNoteTime"), v.cycleNoteTime.trimmed()});
    radio("OnlineBillAutoConfirm", v.autoConfirm);
    w.append({QStringLiteral("OnlineBillDefaultCabinetID"), v.defaultCabinetId});
    w.append({QStringLiteral("OnlineBillDefaultStorageID"), v.defaultStorageId});
    return w;
}

db::ProcResult DepositSettings::save(const QSqlDatabase &db, const DepositSettingsValues &v)
{
    return db::writeSystemParameters(db, writes(v));
}

} // namespace dc::deposit
