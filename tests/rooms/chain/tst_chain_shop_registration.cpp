/*
 * Tests that a live ChainShopRegistration puts the chain's record types, their list types and the
 * IfService interface into the registries, and that destroying it removes them. Records are looked
 * up by name under the XML schema namespace in the remotable type registry, the service in the
 * invocation registry. init builds a fresh registration for each test and cleanup drops it.
 */
#include "rooms/chain/ChainShopRegistry.h"
#include "rooms/chain/ChainShopTypes.h"

#include <QMetaProperty>
#include <QtTest>

#include <optional>

using namespace dc::rooms::chain;

namespace {

QMetaType registered(const QString &name)
{
    // An invalid QMetaType from this lookup means the name is not registered.
    return RemotableTypeRegistry::instance().type(kXmlSchemaNamespace, name);
}

} // namespace

// The chain's records and its service interface are registered for as long
// as the program runs, each record with the service's properties in order.
class TstChainShopRegistration : public QObject {
    Q_OBJECT
    std::optional<ChainShopRegistration> registration;

private Q_SLOTS:
    void init() { registration.emplace(); }
    void cleanup() { registration.reset(); }

    void recordsUnderTheirOwnNames_data()
    {
        QTest::addColumn<int>("properties");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        // The data tag is the record's name, which the test reads back through currentDataTag; the
        // count and the first and last property names check the property order.
        const auto row = [](const char *name, int count, const char *first, const char *last) {
            QTest::newRow(name) << count << QString::fromLatin1(first) << QString::fromLatin1(last);
        };
        row("TXSMember", 36, "ShopNo", "Operator");
        row("TXSMemberCardAccount", 21, "ShopNo", "IntegralRemark");
        row("TXSClient", 9, "ShopNo", "MemberID");
        row("TXSIntegralCard", 13, "ShopNo", "Cardremark");
        row("TXSIntegralChange", 15, "ShopNo", "IntegralRemark");
        row("TXSShop", 14, "CatenationID", "Remark");
        row("TXSRoom", 8, "RoomID", "RoomType");
        row("TXSRoomAdd", 16, "RoomID", "CheckOutLock");
        row("TXSRoomPriceSort", 12, "ShopNo", "ContainCount");
        row("TXSArea", 6, "ShopNo", "AreaDescription");
        row("TXSRoomState", 2, "RoomID", "RoomState");
        row("TXSRoomDiscountRate", 25, "ShopNo", "Status");
        row("TXSCheckOutVoucher", 88, "ShopNo", "IsChecked");
        row("TXSStaff", 15, "StaffID", "Psw1");
    }
    void recordsUnderTheirOwnNames()
    {
        QFETCH(int, properties);
        QFETCH(QString, first);
        QFETCH(QString, last);
        const QString name = QString::fromLatin1(QTest::currentDataTag());
        const QMetaType type = registered(name);
        QVERIFY(type.isValid());
        const QMetaObject *meta = type.metaObject();
        QVERIFY(meta);
        QCOMPARE(meta->propertyCount(), properties);
        QCOMPARE(QString::fromLatin1(meta->property(0).name()), first);
        QCOMPARE(QString::fromLatin1(meta->property(properties - 1).name()), last);
        // Each record's list type is registered under its name plus "s", for example TXSStaffs,
        // and its Qt type name is a QList of the record.
        const QMetaType array = registered(name + QLatin1Char('s'));
        QVERIFY(array.isValid());
        QVERIFY2(QString::fromLatin1(array.name()).startsWith(QStringLiteral("QList<")), array.name());
        QVERIFY(QString::fromLatin1(array.name()).contains(name + QLatin1Char('>')));
    }

    // A record made and filled through the registry alone, as a SOAP layer would.
    void recordFilledByItsRegisteredType()
    {
        const QMetaType type = registered(QStringLiteral("TXSMember"));
        TXSMember member;
        const QMetaObject *meta = type.metaObject();
        const Money4 balance{1234567};
        // Both writes go only through the registered meta-object onto a plain instance; the Money4
        // value 1234567 must come back equal.
        QVERIFY(meta->property(meta->indexOfProperty("CustomerName")).writeOnGadget(&member, QStringLiteral("王芳")));
        QVERIFY(meta->property(meta->indexOfProperty("MemberAccountBalance")).writeOnGadget(&member, QVariant::fromValue(balance)));
        QCOMPARE(member.CustomerName, QStringLiteral("王芳"));
        QCOMPARE(member.MemberAccountBalance, balance);
        // BirthDate is typed as QDateTime.
        QCOMPARE(meta->property(meta->indexOfProperty("BirthDate")).metaType(), QMetaType::fromType<QDateTime>());
    }

    void serviceInterface()
    {
        const InvokableInterface *service = InvocationRegistry::instance().find(QStringLiteral("IfService"));
        QVERIFY(service);
        QCOMPARE(service->xmlNamespace, QStringLiteral("urn:fServiceIntf-IfService"));
        QCOMPARE(service->encoding, QStringLiteral("utf-8"));
        // Twenty-six operations where QueryMemberInfo appears twice, so the list keeps duplicates.
        QCOMPARE(service->operations.size(), 26);
        QCOMPARE(service->operations.count(QStringLiteral("QueryMemberInfo")), 2);
        QCOMPARE(service->operations.first(), QStringLiteral("GetMsg"));
        QCOMPARE(service->operations.last(), QStringLiteral("UndoDestineRoom"));
        // The SOAP action is the service namespace, "#", then the operation name.
        QCOMPARE(service->soapAction(QStringLiteral("TransmitRoomdiscountRate")),
                 QStringLiteral("urn:fServiceIntf-IfService#TransmitRoomdiscountRate"));
    }

    // At shutdown the registrations go again.
    void removedWhenTheProgramEnds()
    {
        // Reset here, before cleanup; cleanup's reset of the then-empty optional does nothing.
        registration.reset();
        QVERIFY(!registered(QStringLiteral("TXSMember")).isValid());
        QVERIFY(!registered(QStringLiteral("TXSStaffs")).isValid());
        QVERIFY(!InvocationRegistry::instance().find(QStringLiteral("IfService")));
    }
};

QTEST_MAIN(TstChainShopRegistration)
#include "tst_chain_shop_registration.moc"
