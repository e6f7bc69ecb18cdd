/*
 * Parses report template text into a tree of nodes: literal text, {{ds.field|format}} fields,
 * {{#name}} sections, {{^name}} inverted sections, {{=name}} memos, {{?name}} regions and {{img
 * ...}} pictures, with an optional leading {{%page ...}} setting. parse scans the text tag by tag,
 * keeping a stack whose last node is the container being filled; a {{/name}} tag folds that
 * container into its parent. Lookups by object name search the finished tree depth-first.
 */
#include "deposit/printing/ReportTemplate.h"

#include <QRegularExpression>

namespace dc::deposit {

namespace {

using Node = ReportTemplate::Node;

// These are the only format suffixes a field tag may carry; any other suffix fails the parse.
const QStringList kFormats = {QStringLiteral("qty"), QStringLiteral("money"), QStringLiteral("date"),
                              QStringLiteral("datetime"), QStringLiteral("time")};

bool isName(const QString &s)
{
    // An identifier: a letter or underscore first, then letters, digits or underscores.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(s).hasMatch();
}

// key=value pairs; a value may be double-quoted.
QList<QPair<QString, QString>> attributes(const QString &text, QString *rest)
{
    // Keys are letters and underscores and are lowered; a value is either a quoted string, which
    // may hold spaces, or a run of non-spaces. Whatever is not a pair is returned in rest.
    // Example: logo width=30 src="a b.png" gives width and src, with rest logo.
    static const QRegularExpression re(QStringLiteral("([A-Za-z_]+)=(\"[^\"]*\"|\\S+)"));
    QList<QPair<QString, QString>> out;
    QString remaining = text;
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        QString v = m.captured(2);
        if (v.startsWith(QLatin1Char('"')))
            v = v.mid(1, v.size() - 2);
        out.append({m.captured(1).toLower(), v});
        remaining.replace(m.captured(0), QString());
    }
    if (rest)
        *rest = remaining.simplified();
    return out;
}

bool parsePage(const QString &text, PageSetup *page, QString *error)
{
    QString rest;
    // Every key is checked, and the first bad one fails the whole setting; a later key overwrites
    // an earlier one.
    for (const auto &[key, value] : attributes(text, &rest)) {
        bool ok = true;
        // A roll is 40 to 120 mm wide, and its length is taken from the content later.
        if (key == QLatin1String("roll")) {
            page->roll = true;
            page->widthMm = value.toDouble(&ok);
            ok = ok && page->widthMm >= 40 && page->widthMm <= 120;
        } else if (key == QLatin1String("size")) {
            // Only A4 and A5 are known sheet sizes, matched in either case.
            page->roll = false;
            if (value.compare(QLatin1String("A4"), Qt::CaseInsensitive) == 0) {
                page->widthMm = 210;
                page->heightMm = 297;
            } else if (value.compare(QLatin1String("A5"), Qt::CaseInsensitive) == 0) {
                page->widthMm = 148;
                page->heightMm = 210;
            } else {
                ok = false;
            }
        } else if (key == QLatin1String("orientation")) {
            page->landscape = value == QLatin1String("landscape");
            // Any orientation other than landscape or portrait is an error.
            ok = page->landscape || value == QLatin1String("portrait");
        } else if (key == QLatin1String("margin")) {
            page->marginMm = value.toDouble(&ok);
            ok = ok && page->marginMm >= 0 && page->marginMm < 40;
        } else if (key == QLatin1String("font")) {
            page->fontFamily = value;
        } else if (key == QLatin1String("fontsize")) {
            page->fontPt = value.toDouble(&ok);
            ok = ok && page->fontPt >= 4 && page->fontPt <= 40;
        } else {
            ok = false;
        }
        if (!ok) {
            *error = QStringLiteral("bad page setting %1=%2").arg(key, value);
            return false;
        }
    }
    // Leftover words that are not key=value pairs fail the setting, e.g. %page A4 instead of
    // size=A4.
    if (!rest.isEmpty()) {
        *error = QStringLiteral("bad page setting: %1").arg(rest);
        return false;
    }
    return true;
}

bool parsePicture(const QString &text, Node *node, QString *error)
{
    QString rest;
    const auto attrs = attributes(text, &rest);
    node->kind = Node::Picture;
    // The picture's name is whatever remains after the attributes, and it must be a single
    // identifier.
    node->name = rest;
    bool ok = isName(rest);
    // Width and height must be numbers, and any other attribute except src fails the picture.
    for (const auto &[key, value] : attrs) {
        bool good = true;
        if (key == QLatin1String("width"))
            node->widthMm = value.toDouble(&good);
        else if (key == QLatin1String("height"))
            node->heightMm = value.toDouble(&good);
        else if (key == QLatin1String("src"))
            node->source = value;
        else
            good = false;
        ok = ok && good;
    }
    if (!ok)
        *error = QStringLiteral("bad picture: %1").arg(text);
    return ok;
}

bool parseField(const QString &tag, Node *node, QString *error)
{
    // Example: Head.Money|money gives dataset Head, field Money and format money; .Qty leaves the
    // dataset empty, so render reads the innermost section's dataset.
    static const QRegularExpression re(
        QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)?\\.([A-Za-z_][A-Za-z0-9_]*)(?:\\|([a-z]+))?$"));
    const auto m = re.match(tag);
    if (!m.hasMatch() || (!m.captured(3).isEmpty() && !kFormats.contains(m.captured(3)))) {
        *error = QStringLiteral("bad tag: {{%1}}").arg(tag);
        return false;
    }
    node->kind = Node::Field;
    node->name = m.captured(1);
    node->field = m.captured(2);
    node->format = m.captured(3);
    return true;
}

// Depth-first, and the first match wins. Only memos, regions and pictures count, so a section with
// the same name is skipped but still searched into.
const Node *findObject(const std::vector<Node> &nodes, const QString &name)
{
    for (const Node &n : nodes) {
        if ((n.kind == Node::Memo || n.kind == Node::Region || n.kind == Node::Picture) && n.name == name)
            return &n;
        if (const Node *inner = findObject(n.children, name))
            return inner;
    }
    return nullptr;
}

} // namespace

bool ReportTemplate::parse(const QString &text, QString *error)
{
    QString localError;
    // Errors go to the caller's string, or to a local one when the caller passed none, so the code
    // below can always write them.
    QString &err = error ? *error : localError;
    // State is reset first, so after a failed parse the node list stays empty.
    m_nodes.clear();
    m_page = PageSetup();

    // Open containers: the node being filled is the last one.
    std::vector<Node> stack(1);
    bool first = true;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype open = text.indexOf(QLatin1String("{{"), pos);
        const qsizetype textEnd = open < 0 ? text.size() : open;
        if (textEnd > pos) {
            Node t;
            t.text = text.mid(pos, textEnd - pos);
            // Stays true only while everything seen so far is blank text, which is the only place
            // {{%page}} may still appear.
            first = first && t.text.trimmed().isEmpty();
            // Inside a memo, text accumulates in the memo itself rather than as child nodes.
            if (stack.back().kind == Node::Memo)
                stack.back().text += t.text;
            else
                stack.back().children.push_back(std::move(t));
        }
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(QLatin1String("}}"), open + 2);
        if (close < 0) {
            err = QStringLiteral("unclosed {{");
            return false;
        }
        const QString tag = text.mid(open + 2, close - open - 2).trimmed();
        pos = close + 2;
        // {{!...}} is a comment and is dropped, even inside a memo.
        if (tag.startsWith(QLatin1Char('!')))
            continue;
        // A memo takes only text and its closing tag.
        if (stack.back().kind == Node::Memo && !tag.startsWith(QLatin1Char('/'))) {
            err = QStringLiteral("a memo holds only text: {{%1}}").arg(tag);
            return false;
        }
        if (tag.startsWith(QLatin1String("%page"))) {
            // Blank text may come before {{%page}}, but no other tag or text may, and it cannot
            // sit inside a container.
            if (!first || stack.size() > 1) {
                err = QStringLiteral("{{%page}} must come first");
                return false;
            }
            if (!parsePage(tag.mid(5), &m_page, &err))
                return false;
            first = false;
            continue;
        }
        first = false;
        const QChar sigil = tag.isEmpty() ? QChar() : tag.front();
        Node node;
        if (sigil == QLatin1Char('/')) {
            const QString name = tag.mid(1).trimmed();
            // The closing name must match the innermost open container; a closing tag with nothing
            // open is an error.
            if (stack.size() < 2 || stack.back().name != name) {
                err = QStringLiteral("unexpected {{/%1}}").arg(name);
                return false;
            }
            Node done = std::move(stack.back());
            stack.pop_back();
            stack.back().children.push_back(std::move(done));
            continue;
        }
        if (sigil == QLatin1Char('#') || sigil == QLatin1Char('^') || sigil == QLatin1Char('=')
            || sigil == QLatin1Char('?')) {
            QString name = tag.mid(1).trimmed();
            // {{?name hidden}} marks a region hidden unless the code shows it; chop(7) removes the
            // space and the word.
            if (sigil == QLatin1Char('?') && name.endsWith(QLatin1String(" hidden"))) {
                node.hiddenByDesign = true;
                name.chop(7);
                name = name.trimmed();
            }
            if (!isName(name)) {
                err = QStringLiteral("bad name in {{%1}}").arg(tag);
                return false;
            }
            node.name = name;
            node.kind = sigil == QLatin1Char('#')   ? Node::Section
                        : sigil == QLatin1Char('^') ? Node::Inverted
                        : sigil == QLatin1Char('=') ? Node::Memo
                                                    : Node::Region;
            stack.push_back(std::move(node));
            continue;
        }
        // Any other tag is a picture (after "img" and a space) or a field.
        if (tag.startsWith(QLatin1String("img "))) {
            if (!parsePicture(tag.mid(4), &node, &err))
                return false;
        } else if (!parseField(tag, &node, &err)) {
            return false;
        }
        stack.back().children.push_back(std::move(node));
    }
    // A container still open at the end fails the parse, and the error names the innermost one.
    if (stack.size() > 1) {
        err = QStringLiteral("{{%1}} is not closed").arg(stack.back().name);
        return false;
    }
    m_nodes = std::move(stack.front().children);
    return true;
}

QString ReportTemplate::designText(const QString &memo) const
{
    const Node *n = findObject(m_nodes, memo);
    // Empty when the name is unknown or belongs to a region or picture.
    return n && n->kind == Node::Memo ? n->text : QString();
}

bool ReportTemplate::hiddenByDesign(const QString &object) const
{
    const Node *n = findObject(m_nodes, object);
    // False for a name the template lacks.
    return n && n->hiddenByDesign;
}

} // namespace dc::deposit
