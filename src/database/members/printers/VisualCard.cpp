/*
 * Builds the text printed on a rewritable member card and serves it, the layout and the member's
 * deposits as procedure results. The layout is chosen per member through kModeOfMember, which both
 * the layout and field queries embed and which binds the member id twice. composeVisualCardText
 * reads that layout, the ordered field rows, the member's columns and the totals of the given
 * account movements. It then turns each field row into at most one line, and splitGbkPieces cuts
 * the custom text into pieces. BL_HV_VisualCardGetPrintInfo returns those lines, while
 * BL_HV_VisualCardGetPrintMode returns the raw layout.
 */
#include "database/members/printers/VisualCard.h"

#include "database/engine/Fixed2.h"

#include <QHash>
#include <QSqlField>
#include <QSqlRecord>

namespace dc::db {

namespace {

// Compared with the field name, not the code: a row with this name prints the layout title.
const QString kTitleLabel = QStringLiteral("标    题");
const QString kDepositListCode = QStringLiteral("ConsVoucher");

// The print mode of the member's grade when the member is alive and the
// grade has one, else that of grade -1 (binds the member id twice).
const QString kModeOfMember = QStringLiteral(
    " m.GradeID = (CASE WHEN EXISTS (SELECT 1 FROM BL_TBL_VisualCardPrintMode d"
    "   JOIN RAZ_TBL_Customer c ON d.GradeID = c.GradeID AND c.Status <> 2 WHERE c.MemberID = ?)"
    " THEN (SELECT GradeID FROM RAZ_TBL_Customer WHERE MemberID = ?) ELSE -1 END)");

// Ends in WHERE followed by the member condition, so callers prepend only the select list and must
// pass the member id twice.
const QString kLayoutOfMember =
    QStringLiteral(" FROM BL_TBL_VisualCardPrintMode m"
                   " JOIN BL_TBL_VisualCardPrintLayout l ON l.PrintInfoID = m.PrintInfoID WHERE")
    + kModeOfMember;

int gbkWidth(char32_t c)
{
    // Every code point from 0x80 up counts as two bytes, so "a中" is three bytes.
    return c < 0x80 ? 1 : 2;
}

struct FieldRow {
    QString name;
    QString code;
};

QList<FieldRow> fieldRows(const QSqlDatabase &db, int memberId)
{
    QList<FieldRow> rows;
    QSqlQuery q = exec(db,
                       QStringLiteral("SELECT i.FieldName, i.FieldCode FROM BL_TBL_VisualCardPrintMode m"
                                      " JOIN BL_TBL_VisualCardPrintInfo i ON i.PrintInfoID = m.PrintInfoID WHERE")
                           + kModeOfMember + QStringLiteral(" ORDER BY i.SortOrder, i.PrintInfoRowID"),
                       {memberId, memberId});
    // Ordered by SortOrder, then by row id, so rows with an equal SortOrder keep a fixed order.
    while (q.next())
        rows << FieldRow{q.value(0).toString(), q.value(1).toString()};
    return rows;
}

QString dateText(const QVariant &v)
{
    const QDate d = toDate(v);
    // An invalid or null date gives an empty string; for the movement date this drops its line in
    // composeVisualCardText.
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

// The member row's printable columns by field code; the codes are fixed here.
QHash<QString, QString> memberColumns(const QSqlDatabase &db, int memberId)
{
    QSqlQuery q = exec(db,
                       QStringLiteral("SELECT a.CardNum, a.CustomerName, b.GradeName, a.RelationPhone, a.MemberAccountCash,"
                                      " a.MemberAccountPresent, a.BirthDate, a.CreateDate, a.CardUseLimitDate,"
                                      " a.MemberAccountBalance, a.TotalIntegral, a.CardIntegral, a.YearMoneyDate,"
                                      " (SELECT MIN(c.UsePeriod) FROM BL_TBL_MemberPresentFullList c"
                                      "   WHERE c.CustomerID = a.CustomerID AND c.PresentBalance > 0)"
                                      " FROM RAZ_TBL_Customer a LEFT JOIN BL_TBL_MemberGrade b ON a.GradeID = b.GradeID"
                                      " WHERE a.MemberID = ?"),
                       {memberId});
    QHash<QString, QString> c;
    // With no such member the map is empty, so composeVisualCardText prints no member column
    // lines.
    if (!q.next())
        return c;
    // Money columns go through Fixed2::toString2, unlike the movement total, which
    // composeVisualCardText formats with toString.
    auto money = [&q](int i) { return Fixed2::fromVariant(q.value(i)).toString2(); };
    c.insert(QStringLiteral("CardNum"), q.value(0).toString());
    c.insert(QStringLiteral("CustomerName"), q.value(1).toString());
    c.insert(QStringLiteral("GradeName"), q.value(2).toString());
    c.insert(QStringLiteral("RelationPhone"), q.value(3).toString());
    c.insert(QStringLiteral("EndTotalCashMoney"), money(4));
    c.insert(QStringLiteral("EndTotalPresentMoney"), money(5));
    c.insert(QStringLiteral("BirthDate"), dateText(q.value(6)));
    c.insert(QStringLiteral("CreateDate"), dateText(q.value(7)));
    c.insert(QStringLiteral("CardUseLimitDate"), dateText(q.value(8)));
    c.insert(QStringLiteral("MemberAccountBalance"), money(9));
    c.insert(QStringLiteral("TotalIntegral"), q.value(10).toString());
    c.insert(QStringLiteral("CardIntegral"), q.value(11).toString());
    c.insert(QStringLiteral("YearMoneyLimit"), dateText(q.value(12)));
    // The earliest UsePeriod among the member's present lines that still have a balance; it is
    // null when there are none, so the value is blank.
    c.insert(QStringLiteral("PresentLimit"), dateText(q.value(13)));
    return c;
}

// Totals of the listed account movements; lastSign and lastDate are those of the latest movement.
struct Movements {
    Fixed2 money;
    qint64 integral = 0;
    QString lastDate;
    int lastSign = 0;
};

Movements sumMovements(const QSqlDatabase &db, const QList<int> &ids)
{
    Movements m;
    // An empty IN list is not valid SQL, so no ids means zero totals without a query.
    if (ids.isEmpty())
        return m;
    QVariantList args;
    for (int id : ids)
        args << id;
    QSqlQuery q = exec(db,
                       QStringLiteral("SELECT CardAccountHappenSign, CardAccountMoney, HappenIntegral, HappenDate"
                                      " FROM BL_TBL_CardAccountChange WHERE CardAccountChangeID IN (%1)"
                                      " ORDER BY HappenDate, CardAccountChangeID")
                           .arg(placeholders(ids.size())),
                       args);
    // Rows come sorted by date, then id, so each row overwrites lastSign and lastDate and the last
    // row read wins. Money and integral add up over every row, whatever its sign.
    while (q.next()) {
        m.lastSign = q.value(0).toInt();
        m.money = m.money + Fixed2::fromVariant(q.value(1));
        m.integral += q.value(2).toLongLong();
        m.lastDate = dateText(q.value(3));
    }
    return m;
}

QString moneyLabel(int printType, const Movements &m)
{
    switch (printType) {
    case 1: return QStringLiteral("本次充值：");
    // An exchange prints its money line only when the summed money is not zero. Type 0 and unknown
    // types give no label, and so no line.
    case 2: return m.money.isZero() ? QString() : QStringLiteral("兑换充值：");
    case 3: return QStringLiteral("本次消费：");
    case 4: return QStringLiteral("转出金额：");
    case 5: return QStringLiteral("转入金额：");
    default: return {};
    }
}

QString integralLabel(int printType, const Movements &m)
{
    switch (printType) {
    // For a recharge, the integral line is left out when no integral moved.
    case 1: return m.integral == 0 ? QString() : QStringLiteral("本次积分：");
    case 2:
        // For an exchange, the label follows the sign of the latest movement; any sign other than
        // 2, 3 or 4 gives no line.
        switch (m.lastSign) {
        case 2: return QStringLiteral("积分兑换：");
        case 3: return QStringLiteral("赠送积分：");
        case 4: return QStringLiteral("扣除积分：");
        default: return {};
        }
    case 3: return QStringLiteral("本次积分：");
    case 4: return QStringLiteral("转出积分：");
    case 5: return QStringLiteral("转入积分：");
    default: return {};
    }
}

} // namespace

std::optional<QList<int>> parseAccountChangeList(const QString &list)
{
    QList<int> ids;
    const QString trimmed = list.trimmed();
    // A blank list is valid and gives no ids, while "1,,2" fails on the empty piece and gives
    // nullopt.
    if (trimmed.isEmpty())
        return ids;
    for (const QString &piece : trimmed.split(QLatin1Char(','))) {
        bool ok = false;
        const int id = piece.trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
        ids << id;
    }
    return ids;
}

QStringList splitGbkPieces(const QString &text, int byteLimit)
{
    QStringList pieces;
    QString piece;
    int bytes = 0;
    for (const char32_t c : text.toUcs4()) {
        // A character that would pass the limit starts a new piece. With limit 30 and 16
        // double-byte characters, 15 fill 30 bytes; the 16th would make 32, so it opens the second
        // piece.
        if (bytes + gbkWidth(c) > byteLimit) {
            pieces << piece;
            piece.clear();
            bytes = 0;
        }
        piece += QString::fromUcs4(&c, 1);
        bytes += gbkWidth(c);
    }
    // Empty text gives an empty list, not one empty piece.
    if (!piece.isEmpty())
        pieces << piece;
    return pieces;
}

QStringList visualCardFieldCodes(const QSqlDatabase &db, int memberId)
{
    QStringList codes;
    for (const FieldRow &r : fieldRows(db, memberId))
        codes << r.code;
    return codes;
}

VisualCardText composeVisualCardText(const QSqlDatabase &db, int memberId, const QList<int> &changeIds,
                                     int printType)
{
    VisualCardText t;
    QSqlQuery layout = exec(db, QStringLiteral("SELECT l.Title, l.TopMargin, l.LeftMargin, l.RowHeight, l.CustomInfo")
                                    + kLayoutOfMember,
                            {memberId, memberId});
    QString customInfo;
    // With no layout for the member, the margins stay 0, rowHeight keeps its default of 20 and the
    // custom text is empty, so there are no pieces.
    if (layout.next()) {
        t.title = layout.value(0).toString();
        t.topMargin = layout.value(1).toInt();
        t.leftMargin = layout.value(2).toInt();
        t.rowHeight = layout.value(3).toInt();
        customInfo = layout.value(4).toString();
    }
    const QList<FieldRow> rows = fieldRows(db, memberId);
    const QHash<QString, QString> member = memberColumns(db, memberId);
    const Movements m = sumMovements(db, changeIds);
    // The branches are tried in this order, so the title name wins over any code, and the movement
    // codes win over a member column with the same code.
    for (const FieldRow &r : rows) {
        QString line;
        if (r.name == kTitleLabel) {
            line = t.title;
        } else if (r.code == QLatin1String("CardAccountMoney")) {
            const QString label = moneyLabel(printType, m);
            line = label.isEmpty() ? QString() : label + m.money.toString();
        } else if (r.code == QLatin1String("HappenIntegral")) {
            const QString label = integralLabel(printType, m);
            line = label.isEmpty() ? QString() : label + QString::number(m.integral);
        } else if (r.code == QLatin1String("HappenDate")) {
            // The date of the latest movement; there is none when there are no movements.
            line = m.lastDate.isEmpty() ? QString() : QStringLiteral("消费日期：") + m.lastDate.trimmed();
        } else if (r.code == kDepositListCode) {
            // The deposits are listed by the printers after the lines.
            t.listsDeposits = true;
        } else if (member.contains(r.code)) {
            // A code that is neither a movement code nor in the member map gives no line.
            line = r.name + QStringLiteral("：") + member.value(r.code).trimmed();
        }
        if (!line.isEmpty())
            t.fieldLines << line;
    }
    // BL_HV_VisualCardGetPrintInfo emits these pieces after the field lines.
    t.customPieces = splitGbkPieces(customInfo, kVisualCardLineBytes);
    return t;
}

ProcResult BL_HV_VisualCardGetPrintMode(const QSqlDatabase &db, int memberId)
{
    return runProcedure(db, [&] {
        ProcResult r;
        QSqlQuery layout = exec(db, QStringLiteral("SELECT l.Title, l.TopMargin, l.CustomInfo") + kLayoutOfMember,
                                {memberId, memberId});
        // Only the first matching layout row is read; without one, an empty title and text and
        // TopMargin 0 are returned.
        const bool found = layout.next();
        r.outputs.insert(QStringLiteral("Title"), found ? layout.value(0).toString() : QString());
        r.outputs.insert(QStringLiteral("TopMargin"), found ? layout.value(1).toInt() : 0);
        r.outputs.insert(QStringLiteral("CustomInfo"), found ? layout.value(2).toString() : QString());
        for (const FieldRow &f : fieldRows(db, memberId)) {
            QSqlRecord rec;
            // Each field row becomes a record with two string fields, FieldName and FieldCode.
            QSqlField name(QStringLiteral("FieldName"), QMetaType::fromType<QString>());
            name.setValue(f.name);
            QSqlField code(QStringLiteral("FieldCode"), QMetaType::fromType<QString>());
            code.setValue(f.code);
            rec.append(name);
            rec.append(code);
            r.rows << rec;
        }
        return r;
    });
}

ProcResult BL_HV_VisualCardGetPrintInfo(const QSqlDatabase &db, int memberId, const QString &changeIdList,
                                        int printType)
{
    const std::optional<QList<int>> ids = parseAccountChangeList(changeIdList);
    // The list is parsed before runProcedure, so a bad list is refused without opening a
    // transaction.
    if (!ids)
        return ProcResult::refuse(1, QStringLiteral("账户变动记录无效"));
    return runProcedure(db, [&] {
        const VisualCardText t = composeVisualCardText(db, memberId, *ids, printType);
        ProcResult r;
        r.outputs.insert(QStringLiteral("TopMargin"), t.topMargin);
        r.outputs.insert(QStringLiteral("LeftMargin"), t.leftMargin);
        r.outputs.insert(QStringLiteral("RowHeight"), t.rowHeight);
        // Field lines come first, then custom pieces, each as one PrintInfo record.
        for (const QString &line : t.fieldLines + t.customPieces) {
            QSqlRecord rec;
            QSqlField f(QStringLiteral("PrintInfo"), QMetaType::fromType<QString>());
            f.setValue(line);
            rec.append(f);
            r.rows << rec;
        }
        return r;
    });
}

ProcResult BL_HV_GetMemberCabinetList(const QSqlDatabase &db, int memberId)
{
    return runProcedure(db, [&] {
        // The three quantities are added up as what is left of the deposit line, and only detail
        // rows with GoodsSign 0 are listed.
        QSqlQuery q = exec(db,
                           QStringLiteral("SELECT m.MaterName AS WineMaterialName,"
                                          " d.OperationNumber + d.DrawNumber + d.StoreNumber AS OperationNumber,"
                                          " d.EndDate, m.MaterialUnit"
                                          " FROM BL_TBL_Consignation_Detail d"
                                          " JOIN BL_TBL_Consignation c ON c.ConsignationID = d.ConsignationID"
                                          " JOIN BL_TBL_MaterialCode m ON m.WineMaterialID = d.WineMaterialID"
                                          " WHERE c.MemberID = ? AND d.GoodsSign = 0"
                                          " ORDER BY d.EndDate, d.ConsignationDetailID"),
                           {memberId});
        ProcResult r;
        r.rows = readAll(q);
        // What is left, as a count is written: "2", "1.5".
        for (qsizetype row = 0; row < r.rows.size(); ++row)
            r.rows.setValue(row, 1, Fixed2::fromVariant(r.rows.at(row).value(1)).toString());
        return r;
    });
}

} // namespace dc::db
