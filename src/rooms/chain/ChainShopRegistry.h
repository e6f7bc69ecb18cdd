#pragma once

#include <QHash>
#include <QMetaType>
#include <QString>
#include <QStringList>

namespace dc::rooms::chain {

// The namespace the chain's records are registered under: XML Schema, 2001.
inline const QString kXmlSchemaNamespace = QStringLiteral("http://www.w3.org/2001/XMLSchema");

// The SOAP type registry: which type a name of a namespace stands for.
class RemotableTypeRegistry {
public:
    static RemotableTypeRegistry &instance();

    void add(const QString &xmlNamespace, const QString &name, QMetaType type);
    void remove(const QString &xmlNamespace, const QString &name);
    // The type registered under the name, or an invalid one.
    QMetaType type(const QString &xmlNamespace, const QString &name) const;

private:
    QHash<QString, QMetaType> m_types; // by namespace and name
};

// An invokable interface as its callers address it.
struct InvokableInterface {
    QString name;
    QString xmlNamespace;
    QString encoding;
    QString soapActionPattern; // %operationName% stands for the operation
    QStringList operations;    // in declaration order; an overloaded name repeats

    QString soapAction(const QString &operation) const;
};

// The SOAP invocation registry: the invokable interfaces by name.
class InvocationRegistry {
public:
    static InvocationRegistry &instance();

    void add(const InvokableInterface &service);
    void remove(const QString &name);
    // The interface registered under the name, or null.
    const InvokableInterface *find(const QString &name) const;

private:
    QHash<QString, InvokableInterface> m_interfaces;
};

// While it lives, the chain's fourteen record classes and their fourteen
// array types are registered under their own names with the type registry,
// and IfService with the invocation registry. The program holds one from
// start-up to shutdown.
class ChainShopRegistration {
public:
    ChainShopRegistration();
    ~ChainShopRegistration();
    ChainShopRegistration(const ChainShopRegistration &) = delete;
    ChainShopRegistration &operator=(const ChainShopRegistration &) = delete;
};

} // namespace dc::rooms::chain
