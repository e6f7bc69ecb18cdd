#pragma once

#include "deposit/printing/ReportDataset.h"
#include "deposit/printing/ReportTemplate.h"

#include <QImage>
#include <QMap>
#include <QPageLayout>
#include <QString>

class QPagedPaintDevice;

namespace dc::deposit {

// A filled report, ready for the printer or the preview: the HTML with every
// value in place, its pictures and its paper.
class PreparedReport {
public:
    QString html;
    QMap<QString, QImage> images;
    PageSetup page;

    // The paper; a roll is as long as the content.
    QPageLayout pageLayout() const;
    int pageCount() const;
    // Sets the paper on `device` and draws every page. False when the device
    // cannot be painted on.
    bool paint(QPagedPaintDevice *device) const;
};

// The report engine: a template, the datasets it reads by name, and the
// objects (memos, regions, pictures) the code sets by name. Setting an object
// the template lacks does nothing, so a template without it still prints.
class Report {
public:
    // False when the file is missing or not a well-formed template.
    bool loadFromFile(const QString &path, QString *error = nullptr);
    bool loadFromText(const QString &text, const QString &folder = {}, QString *error = nullptr);

    void setDataset(const QString &name, const ReportDataset &data);
    // Another name for a dataset (the report dataset a template refers to).
    void setAlias(const QString &alias, const QString &dataset);
    // A section named `band` repeats over `dataset`.
    void bindBand(const QString &band, const QString &dataset);
    // Inside a section of `parent`, a section of `child` lists only the rows
    // whose `childField` equals the parent row's `parentField`.
    void linkDetail(const QString &child, const QString &parent, const QString &childField,
                    const QString &parentField);
    const ReportDataset *dataset(const QString &name) const;

    // The memo's text: what the code set, else its design text.
    QString memoText(const QString &name) const;
    void setMemoText(const QString &name, const QString &text);
    void setVisible(const QString &name, bool visible);
    void setPicture(const QString &name, const QImage &image);

    PreparedReport prepare() const;
    const ReportTemplate &reportTemplate() const { return m_template; }

private:
    struct Link {
        QString parent, childField, parentField;
    };
    struct Frame {
        QString dataset;
        int row;
    };

    QString resolve(const QString &name) const;
    void render(const std::vector<ReportTemplate::Node> &nodes, std::vector<Frame> &frames, QString &out,
                PreparedReport &prepared) const;
    QList<int> rowsFor(const QString &dataset, const std::vector<Frame> &frames) const;
    bool visible(const ReportTemplate::Node &node) const;

    ReportTemplate m_template;
    QString m_folder;
    QMap<QString, ReportDataset> m_data;
    QMap<QString, QString> m_aliases;
    QMap<QString, Link> m_links;
    QMap<QString, QString> m_memos;
    QMap<QString, bool> m_visible;
    QMap<QString, QImage> m_pictures;
};

// A value as a template shows it: dates as yyyy-MM-dd HH:mm:ss, numbers
// without needless zeros; `format` is one of the template formats.
QString formatReportValue(const QVariant &value, const QString &format);

} // namespace dc::deposit
