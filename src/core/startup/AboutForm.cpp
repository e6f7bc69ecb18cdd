/*
 * Builds the version box and fills it from the start-up globals and the venue's parameters. The
 * constructor only lays out the widgets on a gradient panel. showEvent sets the texts at each
 * showing, so values loaded after the form was made still appear. AboutForm points at the latest
 * form made and turns null once that form is deleted.
 */
#include "core/startup/AboutForm.h"

#include "core/settings/SystemParameters.h"
#include "core/settings/WorkstationGlobals.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace dc {

QPointer<TAboutForm> AboutForm;

namespace {

// The address is HTML-escaped both as the link target and as the shown text; an empty address
// gives an empty label.
QString linkText(const QString &url)
{
    return url.isEmpty() ? QString()
                         : QStringLiteral("<a href=\"%1\">%1</a>").arg(url.toHtmlEscaped());
}

} // namespace

TAboutForm::TAboutForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("版本信息"));
    setFixedSize(522, 355);
    // A second form replaces the pointer to the first.
    AboutForm = this;

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    // The style sheet picks widgets by object name, which is why the panel and each styled label
    // get one.
    panel->setStyleSheet(QStringLiteral(
        "#Panel1 { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #ffffff, stop:0.6 #e6f0fc,"
        " stop:1 #b9d3f1); }"
        "#lab_companyname { color: #1f4f85; font-size: 22px; font-weight: bold; }"
        "#lab_version { color: #233d63; }"));

    auto makeLabel = [panel](const char *name) {
        auto *l = new QLabel(panel);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    lab_companyname = makeLabel("lab_companyname");
    lab_version = makeLabel("lab_version");
    lab_maincompany = makeLabel("lab_maincompany");
    lab_company = makeLabel("lab_company");
    suiURLLabel1 = makeLabel("suiURLLabel1");
    // A click hands the link to the desktop's URL handler.
    suiURLLabel1->setOpenExternalLinks(true);
    suiButton1 = new QPushButton(QStringLiteral("确定(&O)"), panel);
    suiButton1->setObjectName(QStringLiteral("suiButton1"));
    suiButton1->setDefault(true);
    // The OK button closes the box through accept, and as the default button it also answers
    // Enter.
    connect(suiButton1, &QPushButton::clicked, this, &QDialog::accept);

    auto *grid = new QGridLayout;
    grid->setVerticalSpacing(12);
    grid->addWidget(new QLabel(QStringLiteral("版本："), panel), 0, 0, Qt::AlignRight);
    grid->addWidget(lab_version, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("使用单位："), panel), 1, 0, Qt::AlignRight);
    grid->addWidget(lab_maincompany, 1, 1);
    // The second company line sits under the first, with no caption of its own.
    grid->addWidget(lab_company, 2, 1);
    lab_urlCaption = new QLabel(QStringLiteral("网址："), panel);
    grid->addWidget(lab_urlCaption, 3, 0, Qt::AlignRight);
    grid->addWidget(suiURLLabel1, 3, 1);
    grid->setColumnStretch(1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(suiButton1);

    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(28, 24, 28, 20);
    column->addWidget(lab_companyname);
    column->addSpacing(16);
    column->addLayout(grid);
    column->addStretch(1);
    column->addLayout(buttons);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);
}

void TAboutForm::showEvent(QShowEvent *event)
{
    lab_companyname->setText(CompanyName + SystemName);
    lab_version->setText(VersionText);
    lab_maincompany->setText(CompanyName1);
    lab_company->setText(CompanyName2);
    suiURLLabel1->setText(linkText(CompanyURL));
    // Without a web address the box shows no empty link row.
    lab_urlCaption->setVisible(!CompanyURL.trimmed().isEmpty());
    suiURLLabel1->setVisible(!CompanyURL.trimmed().isEmpty());
    QDialog::showEvent(event);
}

} // namespace dc
