/*
 * Loads the system parameters into their globals from the parameter table. A catalogue is expanded
 * from DC_SYSTEM_PARAMETERS, and each entry pairs a key with a load rule and a pointer to its int
 * or QString global. loadSystemParameters first resets every global to its initial value, then
 * applies each entry's rule. After that it reads the shop mode and the sealed payment-channel
 * settings. systemParameterValueProblem checks a proposed value against the same rules.
 */
#include "core/settings/SystemParameters.h"

#include "core/settings/CodeLibrary.h"
#include "core/failures/ErrorLog.h"
#include "core/SqlRoutines.h"
#include "database/shared/WorkstationStatements.h"

#include <QSqlQuery>

#include <algorithm>
#include <optional>
#include <variant>

namespace dc {

namespace {

// RowInt keeps the old value when the row is missing or not a whole number, and logs the second
// case. RowWholeOr0 turns a row that is not a number into 0. AtLeastZero keeps only values of 0 or
// more. Always overwrites. NotBlank keeps only non-blank text. RowText and RowTrimmed copy the
// row, the second one trimmed.
enum class Kind { RowInt, RowText, RowTrimmed, RowWholeOr0, AtLeastZero, NotBlank, Always };

struct Parameter {
    const char *key;
    Kind kind;
    // Points at the global the entry loads into. Int kinds go with int targets and text kinds with
    // QString targets, or the load reaches Q_UNREACHABLE.
    std::variant<int *, QString *> target;
};

const QString kValueSql = db::systemParameterValueSql();

const QList<Parameter> &catalogue()
{
    // Each DC_SYSTEM_PARAMETERS entry becomes one Parameter, with its key name stringified and its
    // global's address taken.
    static const QList<Parameter> parameters = {
#define DC_CATALOGUE_ENTRY(key, type, kind, initial) {#key, Kind::kind, &key},
        DC_SYSTEM_PARAMETERS(DC_CATALOGUE_ENTRY)
#undef DC_CATALOGUE_ENTRY
    };
    return parameters;
}

// The value of the key's row (NULL reads as empty); nothing without a row.
std::optional<QString> rowValue(const QString &key)
{
    QSqlQuery q = db::exec(acnRAZCharge(), kValueSql, {key});
    // A missing row gives nullopt, while a NULL value gives an empty string, so callers can tell
    // the two apart.
    if (!q.next())
        return std::nullopt;
    return q.value(0).toString();
}

std::optional<int> wholeNumber(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    // The text is trimmed first, so " 12 " gives 12, while "1.5" or "" gives nullopt.
    return ok ? std::optional<int>(v) : std::nullopt;
}

void loadInt(const QString &key, Kind kind, int *target)
{
    switch (kind) {
    case Kind::RowInt:
        if (const auto value = rowValue(key)) {
            if (const auto v = wholeNumber(*value))
                *target = *v;
            else
                WriteErrorLog(QStringLiteral("系统参数 %1 的值不是整数，使用默认值 %2").arg(key).arg(*target),
                              QStringLiteral("SystemParameters"));
        }
        return;
    case Kind::RowWholeOr0:
        if (const auto value = rowValue(key))
            *target = wholeNumber(*value).value_or(0);
        return;
    case Kind::AtLeastZero: {
        const int v = GetSQLInt(kValueSql, {key});
        if (v >= 0)
            *target = v;
        return;
    }
    case Kind::Always:
        *target = GetSQLInt(kValueSql, {key});
        return;
    default:
        Q_UNREACHABLE();
    }
}

void loadText(const QString &key, Kind kind, QString *target)
{
    switch (kind) {
    case Kind::RowText:
    // Both kinds skip a missing row; only RowTrimmed trims the value.
    case Kind::RowTrimmed:
        if (const auto value = rowValue(key))
            *target = kind == Kind::RowTrimmed ? value->trimmed() : *value;
        return;
    case Kind::NotBlank: {
        const QString v = GetSQLString(kValueSql, {key});
        if (!v.trimmed().isEmpty())
            *target = v;
        return;
    }
    default:
        Q_UNREACHABLE();
    }
}

void resetToInitialValues()
{
#define DC_RESET_SYSTEM_PARAMETER(key, type, kind, initial) key = initial;
    DC_SYSTEM_PARAMETERS(DC_RESET_SYSTEM_PARAMETER)
#undef DC_RESET_SYSTEM_PARAMETER
    MultipleShopMode = QStringLiteral("1");
    ShopNo = QStringLiteral("1");
    AlipayConfig = WxpayConfig = QbpayConfig = TAlipay_Set{};
}

void loadShopMode()
{
    // Only a row whose value is exactly "0" switches to single-shop mode. A missing row compares
    // unequal and returns here.
    if (rowValue(QStringLiteral("MultipleShopMode")) != QStringLiteral("0"))
        return;
    MultipleShopMode = QStringLiteral("0");
    // ShopNo is read only in single-shop mode; otherwise it stays "1".
    loadText(QStringLiteral("ShopNo"), Kind::RowText, &ShopNo);
}

// Sets `field` to the opened secret when the key has a row; a value that
// does not open gives empty.
void loadSealed(const char *key, QString *field)
{
    const QString name = QLatin1String(key);
    const auto value = rowValue(name);
    if (!value)
        return;
    *field = DecryptCode(*value);
    // Say which key could not be opened, never what it holds.
    if (field->isEmpty() && !value->trimmed().isEmpty())
        WriteErrorLog(QStringLiteral("系统参数 %1 不是用本机密钥加密的值，已忽略").arg(name),
                      QStringLiteral("SystemParameters"));
}

QString connectionDescription()
{
    const QSqlDatabase db = acnRAZCharge();
    return QStringLiteral("Driver=%1;Host=%2;Port=%3;Database=%4;User=%5")
        .arg(db.driverName(), db.hostName())
        .arg(db.port())
        .arg(db.databaseName(), db.userName());
}

void loadPaymentChannels()
{
    loadSealed("AlipayShopName", &AlipayConfig.ShopName);
    loadSealed("AlipayGateway", &AlipayConfig.Gateway);
    // The gateway is trimmed after opening, because the Wx and QB channels copy it below.
    AlipayConfig.Gateway = AlipayConfig.Gateway.trimmed();
    loadSealed("AlipayNo", &AlipayConfig.AccountNo);
    loadSealed("AlipayPwd", &AlipayConfig.Password);
    loadSealed("AlipaysellerID", &AlipayConfig.SellerID);
    AlipayConfig.ConnectionString = connectionDescription();

    loadSealed("WXShopName", &WxpayConfig.ShopName);
    loadSealed("WXpayNo", &WxpayConfig.AccountNo);
    loadSealed("WXpayPwd", &WxpayConfig.Password);
    loadSealed("WXAppID", &WxpayConfig.AppID);
    if (const auto url = rowValue(QStringLiteral("WXnotify_url")))
        WxpayConfig.NotifyUrl = *url;
    // Wx and QB reuse Alipay's gateway and connection description, so the Alipay block must be
    // loaded first.
    WxpayConfig.Gateway = AlipayConfig.Gateway;
    WxpayConfig.ConnectionString = AlipayConfig.ConnectionString;

    loadSealed("QBShopName", &QbpayConfig.ShopName);
    // The app-brand channel, write-offs and the member service sign with a key of their own.
    loadSealed("QBpayNo", &QbpayConfig.AccountNo);
    loadSealed("QBpayPwd", &QbpayConfig.Password);
    QbpayConfig.Gateway = AlipayConfig.Gateway;
    QbpayConfig.ConnectionString = AlipayConfig.ConnectionString;
}

} // namespace

QString systemParameterValueProblem(const QString &name, const QString &value)
{
    // LoginType is the workstation's global, loaded as RowInt where no workstation sets its own.
    Kind kind = Kind::RowInt;
    if (name != QLatin1String("LoginType")) {
        const auto &all = catalogue();
        const auto found =
            std::find_if(all.cbegin(), all.cend(), [&](const Parameter &p) { return name == QLatin1String(p.key); });
        // Unknown names and text parameters have no value rule here, so they report no problem.
        if (found == all.cend() || !std::holds_alternative<int *>(found->target))
            return {};
        kind = found->kind;
    }
    // These two read an empty value as -1: for Always that is the value,
    // for AtLeastZero the key's initial value, as -1 itself is.
    const bool emptyIsMinusOne = kind == Kind::Always || kind == Kind::AtLeastZero;
    if (emptyIsMinusOne && value.trimmed().isEmpty())
        return {};
    const std::optional<int> v = wholeNumber(value);
    if (!v)
        return QStringLiteral("%1 is read as a whole number, and \"%2\" is none").arg(name, value);
    // Example: for AtLeastZero, "-1" passes and "-2" fails. For RowInt, " 12 " passes because it
    // is trimmed, and "abc" fails.
    if (kind == Kind::AtLeastZero && *v < -1)
        return QStringLiteral("%1 is read as a whole number not below 0, or -1 or empty for its default").arg(name);
    return {};
}

void loadRowIntParameter(const QString &key, int *target)
{
    loadInt(key, Kind::RowInt, target);
}

void loadSystemParameters()
{
    // The reset comes first, so a key whose row was removed goes back to its initial value rather
    // than keeping the previous load's value.
    resetToInitialValues();
    for (const Parameter &p : catalogue()) {
        const QString key = QLatin1String(p.key);
        if (auto *const *i = std::get_if<int *>(&p.target))
            loadInt(key, p.kind, *i);
        else
            loadText(key, p.kind, std::get<QString *>(p.target));
    }
    // The shop mode and payment channels are read after the catalogue and overwrite the values set
    // by the reset.
    loadShopMode();
    loadPaymentChannels();
}

} // namespace dc
