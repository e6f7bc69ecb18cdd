/*
 * Checks that IniFile finds values with section and key names in any letter case and with spaces
 * around '=' ignored, and that saving after a load writes the file back byte for byte, CRLF
 * endings, comment line and blank lines included. The second test edits text in memory: setValue
 * replaces an existing key in place, adds a new key after the last key of its section, before the
 * blank line, and adds a missing section at the end.
 */
#include "platform/IniFile.h"

#include <QtTest>

using dc::platform::IniFile;

class TstIniFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void keepsEveryOtherLineByteForByte()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x.ini"));
        const QByteArray original = "; written by setup\r\n[BILL_SH DB]\r\nUsr Name=sa\r\nDb Name = RAZ\r\n\r\n"
                                    "[frmA]\r\ndbg_Voucher.ConsignationVoucher=3,120,0,0,0,7,0\r\n";
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(original);
        }
        IniFile ini(path);
        QVERIFY(ini.load());
        // Lower-case names still find the upper-case section and the mixed-case key.
        QCOMPARE(ini.value(QStringLiteral("bill_sh db"), QStringLiteral("usr name")), QStringLiteral("sa"));
        // The spaces around '=' are not part of the key or the value.
        QCOMPARE(ini.value(QStringLiteral("BILL_SH DB"), QStringLiteral("Db Name")), QStringLiteral("RAZ"));
        QCOMPARE(ini.value(QStringLiteral("frmA"), QStringLiteral("dbg_Voucher.ConsignationVoucher")),
                 QStringLiteral("3,120,0,0,0,7,0"));
        QVERIFY(ini.save());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file comes back exactly as written, CRLF endings included.
        QCOMPARE(f.readAll(), original);
    }

    void setValueReplacesOrAppendsInItsSection()
    {
        IniFile ini;
        ini.setText(QStringLiteral("[A]\nx=1\n\n[B]\ny=2\n"));
        ini.setValue(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("9"));
        ini.setValue(QStringLiteral("A"), QStringLiteral("z"), QStringLiteral("3"));
        ini.setValue(QStringLiteral("C"), QStringLiteral("w"), QStringLiteral("4"));
        // z is placed after x, before the blank line that ends section A, and C is appended after
        // B.
        QCOMPARE(ini.text(), QStringLiteral("[A]\nx=9\nz=3\n\n[B]\ny=2\n[C]\nw=4\n"));
        QCOMPARE(ini.keys(QStringLiteral("A")), QStringList({QStringLiteral("x"), QStringLiteral("z")}));
        // Keys belong to their own section: x of A is not found in B.
        QVERIFY(!ini.contains(QStringLiteral("B"), QStringLiteral("x")));
    }
};

QTEST_GUILESS_MAIN(TstIniFile)
#include "tst_inifile.moc"
