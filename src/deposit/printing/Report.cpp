/*
 * Fills a parsed report template with datasets and code-set objects and turns the result into
 * printed pages. Report::prepare walks the template's node tree once, keeping a stack of (dataset,
 * row) frames so nested sections and linked detail datasets read their current row, and produces a
 * PreparedReport holding the HTML and the images it refers to. PreparedReport lays that HTML out
 * in a QTextDocument at a fixed 96 dpi; pageLayout, pageCount and paint each lay it out afresh,
 * and a roll is a single page whose length comes from the laid-out height.
 */
#include "deposit/printing/Report.h"

#include "database/engine/Fixed2.h"
#include "database/engine/Sql.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextDocument>
#include <QUrl>

#include <memory>

namespace dc::deposit {

namespace {

using Node = ReportTemplate::Node;

// Layout happens at a fixed 96 dots per inch, whatever the screen; painting
// scales that to the device. Pictures are sized in millimetres.
constexpr qreal kLayoutDpi = 96.0;
// The shortest roll that pageLayout produces, however little content there is.
constexpr qreal kMinRollMm = 40.0;

// Example: 25.4 mm is 96 px at the layout resolution.
qreal mmToPx(qreal mm) { return mm / 25.4 * kLayoutDpi; }
qreal pxToMm(qreal px) { return px / kLayoutDpi * 25.4; }

// Text goes into the HTML escaped, with each CRLF or LF turned into a line break; CRLF is replaced
// first so it does not leave a stray CR behind.
QString escaped(const QString &text)
{
    QString s = text.toHtmlEscaped();
    s.replace(QLatin1String("\r\n"), QLatin1String("<br/>"));
    s.replace(QLatin1Char('\n'), QLatin1String("<br/>"));
    return s;
}

// A document laid out for the report's paper. `metrics` supplies the fixed
// resolution and must outlive the document.
std::unique_ptr<QTextDocument> layOut(const PreparedReport &r, QImage &metrics)
{
    // A 1x1 image carries the layout resolution: 96 / 0.0254 rounds to 3780 dots per metre on both
    // axes.
    metrics = QImage(1, 1, QImage::Format_RGB32);
    const int dpm = qRound(kLayoutDpi / 0.0254);
    metrics.setDotsPerMeterX(dpm);
    metrics.setDotsPerMeterY(dpm);
    auto doc = std::make_unique<QTextDocument>();
    doc->documentLayout()->setPaintDevice(&metrics);
    // The font setting is a comma-separated list of families, tried in order.
    QStringList families;
    for (const QString &f : r.page.fontFamily.split(QLatin1Char(',')))
        families << f.trimmed();
    QFont font;
    font.setFamilies(families);
    font.setPointSizeF(r.page.fontPt);
    doc->setDefaultFont(font);
    doc->setDocumentMargin(0);
    // Each picture is registered under dcimg:<name>, the same scheme render writes into its img
    // tags.
    for (auto it = r.images.cbegin(); it != r.images.cend(); ++it)
        doc->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("dcimg:") + it.key()), it.value());
    doc->setHtml(r.html);
    // Landscape swaps width and height for sheets only; a roll keeps its width. Example: A4
    // landscape with margin 5 gives a content width of 287 mm, about 1084.7 px.
    const qreal width = r.page.landscape && !r.page.roll ? r.page.heightMm : r.page.widthMm;
    const qreal height = r.page.landscape && !r.page.roll ? r.page.widthMm : r.page.heightMm;
    const qreal contentWidth = mmToPx(width - 2 * r.page.marginMm);
    doc->setTextWidth(contentWidth);
    // A roll gets no page size, so its document stays one page as long as the content.
    if (!r.page.roll)
        doc->setPageSize(QSizeF(contentWidth, mmToPx(height - 2 * r.page.marginMm)));
    return doc;
}

} // namespace

// Null or invalid values print as empty. qty and money go through Fixed2, and the date formats
// through db::toDateTime, falling back to the plain text when no valid date-time results; without
// a format, the value's own type decides.
QString formatReportValue(const QVariant &value, const QString &format)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (format == QLatin1String("qty"))
        return Fixed2::fromVariant(value).toString();
    if (format == QLatin1String("money"))
        return Fixed2::fromVariant(value).toString2();
    if (format == QLatin1String("date") || format == QLatin1String("datetime") || format == QLatin1String("time")) {
        const QDateTime dt = db::toDateTime(value);
        if (!dt.isValid())
            return value.toString();
        return dt.toString(format == QLatin1String("date")       ? QStringLiteral("yyyy-MM-dd")
                           : format == QLatin1String("datetime") ? QStringLiteral("yyyy-MM-dd HH:mm:ss")
                                                                 : QStringLiteral("HH:mm:ss"));
    }
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits in 'g' form drop trailing zeros, so 2.50 prints as 2.5.
        return QString::number(value.toDouble(), 'g', 15);
    default:
        return value.toString();
    }
}

bool Report::loadFromFile(const QString &path, QString *error)
{
    QFile f(path);
    // An empty path is refused before any open is tried; the error pointer may be null.
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read %1").arg(path);
        return false;
    }
    // The file is read as UTF-8, and its absolute folder is kept as the only place design pictures
    // may load from.
    return loadFromText(QString::fromUtf8(f.readAll()), QFileInfo(path).absolutePath(), error);
}

bool Report::loadFromText(const QString &text, const QString &folder, QString *error)
{
    // The folder is set even when parsing fails. With an empty folder no design picture ever
    // loads, because its canonical path is empty.
    m_folder = folder;
    return m_template.parse(text, error);
}

// A second dataset, alias or link under the same name replaces the first one.
void Report::setDataset(const QString &name, const ReportDataset &data) { m_data.insert(name, data); }
void Report::setAlias(const QString &alias, const QString &dataset) { m_aliases.insert(alias, dataset); }
// A band is only an alias, so a section names its dataset through it.
void Report::bindBand(const QString &band, const QString &dataset) { setAlias(band, dataset); }

void Report::linkDetail(const QString &child, const QString &parent, const QString &childField,
                        const QString &parentField)
{
    // Links are keyed by the child, so a dataset has at most one parent.
    m_links.insert(child, Link{parent, childField, parentField});
}

const ReportDataset *Report::dataset(const QString &name) const
{
    // Aliases are followed first, so a band or alias name reaches the dataset behind it.
    const auto it = m_data.constFind(resolve(name));
    return it == m_data.cend() ? nullptr : &it.value();
}

QString Report::memoText(const QString &name) const
{
    const auto it = m_memos.constFind(name);
    // Text the code set wins even when it is empty; otherwise the design text is used, which is
    // empty when the template has no such memo.
    return it != m_memos.cend() ? it.value() : m_template.designText(name);
}

void Report::setMemoText(const QString &name, const QString &text) { m_memos.insert(name, text); }
void Report::setVisible(const QString &name, bool visible) { m_visible.insert(name, visible); }
void Report::setPicture(const QString &name, const QImage &image) { m_pictures.insert(name, image); }

QString Report::resolve(const QString &name) const
{
    QString n = name;
    // At most four hops, so an alias chain that loops still ends; a name with no alias comes back
    // as given.
    for (int i = 0; i < 4 && m_aliases.contains(n); ++i)
        n = m_aliases.value(n);
    return n;
}

bool Report::visible(const Node &node) const
{
    // An explicit setVisible wins; otherwise the object shows unless the template marked it
    // hidden.
    return m_visible.value(node.name, !node.hiddenByDesign);
}

QList<int> Report::rowsFor(const QString &dataset, const std::vector<Frame> &frames) const
{
    const auto data = m_data.constFind(dataset);
    if (data == m_data.cend())
        return {};
    // Finds the innermost open frame of the link's parent dataset. With no link, or no such frame
    // open, every row is listed.
    const auto link = m_links.constFind(dataset);
    const Frame *parent = nullptr;
    if (link != m_links.cend()) {
        for (auto f = frames.rbegin(); f != frames.rend() && !parent; ++f) {
            if (f->dataset == link->parent)
                parent = &*f;
        }
    }
    QList<int> rows;
    for (int r = 0; r < data->rowCount(); ++r) {
        if (parent) {
            // Keys compare as strings, so an integer id in one dataset matches the same number
            // held as text in the other.
            const QVariant key = m_data.value(parent->dataset).value(parent->row, link->parentField);
            if (data->value(r, link->childField).toString() != key.toString())
                continue;
        }
        rows << r;
    }
    return rows;
}

void Report::render(const std::vector<Node> &nodes, std::vector<Frame> &frames, QString &out,
                    PreparedReport &prepared) const
{
    for (const Node &node : nodes) {
        switch (node.kind) {
        case Node::Text:
            out += node.text;
            break;
        case Node::Field: {
            // A field with no dataset name reads the innermost frame's dataset; a named one is
            // resolved through the aliases.
            QString ds = node.name.isEmpty() ? (frames.empty() ? QString() : frames.back().dataset) : resolve(node.name);
            int row = 0;
            // The row is that of the innermost frame on the same dataset. Outside any such section
            // row 0 is read, so a head dataset's fields can stand anywhere. A missing dataset or
            // field prints empty.
            for (auto f = frames.rbegin(); f != frames.rend(); ++f) {
                if (f->dataset == ds) {
                    row = f->row;
                    break;
                }
            }
            out += escaped(formatReportValue(m_data.value(ds).value(row, node.field), node.format));
            break;
        }
        case Node::Section: {
            const QString ds = resolve(node.name);
            // Each row pushes a frame for the children and pops it afterwards, so nested sections
            // and linked details see that row as current.
            for (int row : rowsFor(ds, frames)) {
                frames.push_back(Frame{ds, row});
                render(node.children, frames, out, prepared);
                frames.pop_back();
            }
            break;
        }
        case Node::Inverted:
            // An inverted section shows only when its dataset has no rows in the current context,
            // for instance a note in place of an empty list.
            if (rowsFor(resolve(node.name), frames).isEmpty())
                render(node.children, frames, out, prepared);
            break;
        case Node::Memo:
            if (visible(node))
                out += escaped(memoText(node.name));
            break;
        case Node::Region:
            if (visible(node))
                render(node.children, frames, out, prepared);
            break;
        case Node::Picture: {
            if (!visible(node))
                break;
            QImage image = m_pictures.value(node.name);
            // A picture set by the code wins; the design source is tried only when none was set.
            if (image.isNull() && !node.source.isEmpty()) {
                const QString file = QDir(m_folder).filePath(node.source);
                // The design picture must lie in the template's own folder.
                const QString folder = QFileInfo(m_folder).canonicalFilePath();
                const QString where = QFileInfo(file).canonicalPath();
                // The canonical folder of the file must equal the template folder or lie beneath
                // it. A source such as ../x.png, or a file that does not exist, leaves the picture
                // empty.
                if (!folder.isEmpty() && (where == folder || where.startsWith(folder + QLatin1Char('/'))))
                    image.load(file);
            }
            // A picture with no image adds nothing to the output.
            if (image.isNull())
                break;
            // The image travels with the prepared report under the node's name, which is the
            // dcimg: resource that layOut registers.
            prepared.images.insert(node.name, image);
            out += QStringLiteral("<img src=\"dcimg:%1\"").arg(node.name);
            // Sizes are given in millimetres and written as layout pixels; for example, 30 mm
            // becomes 113 px.
            if (node.widthMm > 0)
                out += QStringLiteral(" width=\"%1\"").arg(qRound(mmToPx(node.widthMm)));
            if (node.heightMm > 0)
                out += QStringLiteral(" height=\"%1\"").arg(qRound(mmToPx(node.heightMm)));
            out += QStringLiteral(" />");
            break;
        }
        }
    }
}

PreparedReport Report::prepare() const
{
    PreparedReport prepared;
    // The paper comes from the template's page setting.
    prepared.page = m_template.page();
    std::vector<Frame> frames;
    render(m_template.nodes(), frames, prepared.html, prepared);
    return prepared;
}

QPageLayout PreparedReport::pageLayout() const
{
    const QMarginsF margins(page.marginMm, page.marginMm, page.marginMm, page.marginMm);
    // A sheet is described by its size and orientation, and Qt matches it fuzzily to a standard
    // paper.
    if (!page.roll) {
        return QPageLayout(QPageSize(QSizeF(page.widthMm, page.heightMm), QPageSize::Millimeter, QString(),
                                     QPageSize::FuzzyMatch),
                           page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, margins,
                           QPageLayout::Millimeter);
    }
    QImage metrics;
    const auto doc = layOut(*this, metrics);
    // The roll's length is the laid-out height plus both margins plus 1 mm, never less than 40 mm.
    // Example: 300 px of content is 79.375 mm, and with margin 2 that gives 84.375 mm.
    const qreal height = qMax(kMinRollMm, pxToMm(doc->size().height()) + 2 * page.marginMm + 1);
    return QPageLayout(QPageSize(QSizeF(page.widthMm, height), QPageSize::Millimeter,
                                 QStringLiteral("Roll %1 mm").arg(page.widthMm), QPageSize::ExactMatch),
                       QPageLayout::Portrait, margins, QPageLayout::Millimeter);
}

int PreparedReport::pageCount() const
{
    // A roll is always one page.
    if (page.roll)
        return 1;
    QImage metrics;
    return layOut(*this, metrics)->pageCount();
}

bool PreparedReport::paint(QPagedPaintDevice *device) const
{
    const QPageLayout layout = pageLayout();
    // The paper is set before painting starts; a device that refuses it is not painted at all.
    if (!device->setPageLayout(layout))
        return false;
    QImage metrics;
    const auto doc = layOut(*this, metrics);
    // A roll's single page covers the whole document height plus one pixel; sheets use the
    // layout's page height.
    const qreal pageHeight = page.roll ? doc->size().height() + 1 : doc->pageSize().height();
    const int pages = page.roll ? 1 : doc->pageCount();
    QPainter painter;
    if (!painter.begin(device))
        return false;
    // Layout pixels are scaled to device pixels, e.g. by 6.25 on a 600 dpi printer.
    const qreal scale = device->logicalDpiX() / kLayoutDpi;
    for (int i = 0; i < pages; ++i) {
        if (i > 0 && !device->newPage())
            return false;
        painter.save();
        painter.scale(scale, scale);
        // Shifting up by the height of the earlier pages and clipping to this page's band draws
        // page i from its own slice of the one long document.
        painter.translate(0, -i * pageHeight);
        doc->drawContents(&painter, QRectF(0, i * pageHeight, doc->textWidth(), pageHeight));
        painter.restore();
    }
    return painter.end();
}

} // namespace dc::deposit
