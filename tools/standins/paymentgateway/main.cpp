// The demo's stand-in payment gateway: `payment-gateway-standin FILE`, where
// FILE (written by `depositdb demo` beside the demo's Oravel.ini, readable
// by its user only) names the loopback port and each merchant's key:
//   port=47311
//   merchant DEMO-WX=<key>
#include "DemoGateway.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = QCoreApplication::arguments();
    QFile file(args.value(1));
    if (args.size() != 2 || !file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        err << "usage: payment-gateway-standin FILE (the demo's payment-gateway.txt)\n";
        return 2;
    }
    quint16 port = 0;
    QHash<QString, QString> keys;
    const QString merchantPrefix = QStringLiteral("merchant ");
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QString name = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (name == QLatin1String("port"))
            port = value.toUShort();
        else if (name.startsWith(merchantPrefix))
            keys.insert(name.mid(merchantPrefix.size()).trimmed(), value);
    }
    if (port == 0 || keys.isEmpty()) {
        err << file.fileName() << ": no port or no merchant key\n";
        return 2;
    }
    DemoGateway gateway(keys);
    if (!gateway.listen(port)) {
        err << "payment gateway stand-in: port " << port << " of 127.0.0.1 is taken\n";
        return 1;
    }
    err << "payment gateway stand-in on http://127.0.0.1:" << port << "/\n";
    err.flush();
    return QCoreApplication::exec();
}
