/*
 * Keeps two process-wide tables, each a function-local static reached through instance(): one maps
 * a namespace and name to a QMetaType, the other maps an interface name to its InvokableInterface.
 * ChainShopRegistration fills both when constructed, first every record class and its QList, then
 * the IfService description. Its destructor removes them in reverse order, so lookups find these
 * entries only while such an object lives.
 */
#include "rooms/chain/ChainShopRegistry.h"

#include "rooms/chain/ChainShopTypes.h"
#include "rooms/chain/IfService.h"

#include <QMetaObject>

namespace dc::rooms::chain {

namespace {

// Joins namespace and name with '#', giving the namespace text, '#', then for example TXSShop;
// add, remove and type all build their key here, so they address the same entry.
QString key(const QString &xmlNamespace, const QString &name)
{
    return xmlNamespace + QLatin1Char('#') + name;
}

// A record class's own name: its class name without the C++ namespace.
template <typename Record>
QString recordName()
{
    // For dc::rooms::chain::TXSRoom the text after the last ':' is TXSRoom; a name with no ':'
    // gives lastIndexOf -1, so mid(0) keeps it whole.
    const QString qualified = QString::fromLatin1(Record::staticMetaObject.className());
    return qualified.mid(qualified.lastIndexOf(QLatin1Char(':')) + 1);
}

// Registers (or, with `add` false, removes) every record class and its array type.
template <typename... Records>
void registerRecords(bool add)
{
    RemotableTypeRegistry &types = RemotableTypeRegistry::instance();
    // The folds below call this once per record under its own name, then once per record under
    // that name plus 's' for its QList, e.g. TXSStaff and TXSStaffs.
    const auto one = [&](const QString &name, QMetaType type) {
        if (add)
            types.add(kXmlSchemaNamespace, name, type);
        else
            types.remove(kXmlSchemaNamespace, name);
    };
    (one(recordName<Records>(), QMetaType::fromType<Records>()), ...);
    (one(recordName<Records>() + QLatin1Char('s'), QMetaType::fromType<QList<Records>>()), ...);
}

void registerAllRecords(bool add)
{
    registerRecords<TXSMember, TXSMemberCardAccount, TXSClient, TXSIntegralCard, TXSIntegralChange, TXSShop, TXSRoom,
                    TXSRoomAdd, TXSRoomPriceSort, TXSArea, TXSRoomState, TXSRoomDiscountRate, TXSCheckOutVoucher,
                    TXSStaff>(add);
}

// Serves as the description's name and as the key the destructor removes, so both stay in step.
const QString kIfService = QStringLiteral("IfService");

InvokableInterface ifService()
{
    // The list has 26 entries but 25 names, since QueryMemberInfo appears twice, once per
    // overload.
    return {kIfService,
            QString::fromLatin1(IfService::kNamespace),
            QString::fromLatin1(IfService::kEncoding),
            QString::fromLatin1(IfService::kSoapAction),
            {QStringLiteral("GetMsg"),
             QStringLiteral("QueryMemberInfo"),
             QStringLiteral("QueryMemberInfo"),
             QStringLiteral("InsertMemberInfo"),
             QStringLiteral("EdtDelMemberInfo"),
             QStringLiteral("DealMemberAccount"),
             QStringLiteral("DealMemberPoint"),
             QStringLiteral("ExchangePresent"),
             QStringLiteral("ExchangePresentByCard"),
             QStringLiteral("DealIntegralCardInfo"),
             QStringLiteral("ChangeToMember"),
             QStringLiteral("PaymentByMemberCard"),
             QStringLiteral("AddPointToIntegralCard"),
             QStringLiteral("QueryIntegralCard"),
             QStringLiteral("WithdrawalOfHour"),
             QStringLiteral("DealReCheckOut"),
             QStringLiteral("DealMemberMoneyandIntegral"),
             QStringLiteral("GetShopInfo"),
             QStringLiteral("GetCheckValue"),
             QStringLiteral("DealMemberAccountChangeInfoBefore"),
             QStringLiteral("TransmitRoomStateInfo"),
             QStringLiteral("TransmitAreaInfo"),
             QStringLiteral("TransmitRoomInfo"),
             QStringLiteral("TransmitRoomAddInfo"),
             QStringLiteral("TransmitRoomdiscountRate"),
             QStringLiteral("UndoDestineRoom")}};
}

} // namespace

RemotableTypeRegistry &RemotableTypeRegistry::instance()
{
    static RemotableTypeRegistry registry;
    return registry;
}

void RemotableTypeRegistry::add(const QString &xmlNamespace, const QString &name, QMetaType type)
{
    // insert replaces a type already stored under the same key, so a repeated registration keeps
    // the later type.
    m_types.insert(key(xmlNamespace, name), type);
}

void RemotableTypeRegistry::remove(const QString &xmlNamespace, const QString &name)
{
    m_types.remove(key(xmlNamespace, name));
}

QMetaType RemotableTypeRegistry::type(const QString &xmlNamespace, const QString &name) const
{
    // A missing key yields a default QMetaType, which is invalid, so callers test isValid.
    return m_types.value(key(xmlNamespace, name));
}

QString InvokableInterface::soapAction(const QString &operation) const
{
    // Replaces every %operationName% in a copy of the pattern, e.g. with GetMsg; a pattern without
    // the placeholder comes back unchanged.
    return QString(soapActionPattern).replace(QStringLiteral("%operationName%"), operation);
}

InvocationRegistry &InvocationRegistry::instance()
{
    static InvocationRegistry registry;
    return registry;
}

void InvocationRegistry::add(const InvokableInterface &service)
{
    m_interfaces.insert(service.name, service);
}

void InvocationRegistry::remove(const QString &name)
{
    m_interfaces.remove(name);
}

const InvokableInterface *InvocationRegistry::find(const QString &name) const
{
    const auto it = m_interfaces.constFind(name);
    // The pointer points into the hash, so a later add or remove may leave it dangling.
    return it == m_interfaces.constEnd() ? nullptr : &it.value();
}

ChainShopRegistration::ChainShopRegistration()
{
    registerAllRecords(true);
    InvocationRegistry::instance().add(ifService());
}

ChainShopRegistration::~ChainShopRegistration()
{
    InvocationRegistry::instance().remove(kIfService);
    registerAllRecords(false);
}

} // namespace dc::rooms::chain
