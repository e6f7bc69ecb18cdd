#pragma once

#include "core/printing/PrintRoutines.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

namespace dc::deposit {

// Paper of a template, in millimetres. A roll (58 or 80 mm receipt paper)
// has no fixed height: the page is as long as its content.
struct PageSetup {
    qreal widthMm = 210;
    qreal heightMm = 297; // ignored for a roll
    bool roll = false;
    bool landscape = false;
    qreal marginMm = 15;
    // Families in order of preference, comma-separated.
    QString fontFamily = kPrintFontFamily;
    qreal fontPt = 10;
};

// One parsed template. The format is HTML (the subset QTextDocument draws)
// with tags in double braces:
//   {{%page roll=80 margin=3 font="WenQuanYi Zen Hei" fontsize=9}}
//   {{%page size=A4 orientation=landscape margin=12}}   (first tag only)
//   {{ds.Field}} {{ds.Field|qty}} {{.Field|date}}        a field, escaped;
//        formats: qty, money, date, datetime, time
//   {{#name}}...{{/name}}   once per row of a dataset (or of the dataset a
//                           band name is bound to); {{.Field}} is its row
//   {{^name}}...{{/name}}   only when that dataset has no rows
//   {{=name}}design text{{/name}}   a memo the code may set or hide
//   {{?name}}...{{/name}}, {{?name hidden}}...{{/name}}   a region the code
//                           may show or hide
//   {{img name width=30 height=30 src=file.png}}   a picture (mm; src relative
//                           to the template's folder, the design picture)
//   {{! a comment }}
class ReportTemplate {
public:
    struct Node {
        enum Kind { Text, Field, Section, Inverted, Memo, Region, Picture } kind = Text;
        QString text;   // Text: the HTML; Memo: the design text
        QString name;   // dataset, section, memo, region or picture name
        QString field;  // Field
        QString format; // Field
        bool hiddenByDesign = false;
        qreal widthMm = 0, heightMm = 0;
        QString source; // Picture: design picture file
        std::vector<Node> children;
    };

    // False with `error` when the text is not a well-formed template.
    bool parse(const QString &text, QString *error = nullptr);

    const std::vector<Node> &nodes() const { return m_nodes; }
    const PageSetup &page() const { return m_page; }
    // Design text of a memo, empty when the template has none of that name.
    QString designText(const QString &memo) const;
    bool hiddenByDesign(const QString &object) const;

private:
    std::vector<Node> m_nodes;
    PageSetup m_page;
};

} // namespace dc::deposit
