/*
 * Provides a modal dialog where the operator chooses a report period by year, by month, by day or
 * as a free date-and-time range. Each kind has its own panel, and only the panel whose index
 * equals Kind is visible. On confirmation, Btn_SearchClick gathers every input, whatever the kind,
 * and hands them to DateSearchPeriod together with the business-day bounds. It closes with code 1
 * only when DateSearchPeriod returns no refusal text. ShowDateSearch runs the dialog and formats
 * the resulting period for callers.
 */
#include "deposit/reports/TForm_Search.h"

#include "core/settings/BusinessDay.h"
#include "core/MessageBox.h"
#include "core/settings/SystemParameters.h"
#include "deposit/reports/DateSearchRules.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace dc::deposit {

namespace {

// Lists eleven years, year-5 to year+5. The edit field still accepts any typed text of up to four
// digits, including an empty one, so the chosen year may lie outside the list.
QComboBox *yearList(int year)
{
    auto *combo = new QComboBox;
    combo->setEditable(true);
    // Digits only, at most four.
    combo->lineEdit()->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), combo));
    for (int y = year - 5; y <= year + 5; ++y)
        combo->addItem(QString::number(y));
    combo->setCurrentText(QString::number(year));
    return combo;
}

QDateEdit *dateEdit(const QDate &date)
{
    auto *edit = new QDateEdit(date);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setCalendarPopup(true);
    return edit;
}

QTimeEdit *timeEdit(int hour)
{
    // Only the hour is used, so the time always starts at minute zero.
    auto *edit = new QTimeEdit(QTime(hour, 0));
    edit->setDisplayFormat(QStringLiteral("HH时mm分"));
    return edit;
}

// Uses zero margins so the panels line up with the radio row. The trailing stretch keeps the
// widgets packed to the left.
QWidget *panel(std::initializer_list<QWidget *> widgets)
{
    auto *w = new QWidget;
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    for (QWidget *x : widgets)
        row->addWidget(x);
    row->addStretch();
    return w;
}

} // namespace

TForm_Search::TForm_Search(const QString &title, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Form_Search"));
    setWindowTitle(QStringLiteral("查询范围"));
    const QDate day = currentBusinessDay().BusinessDate;

    Lab_Title = new QLabel(title);
    Lab_Title->setAlignment(Qt::AlignCenter);
    QFont big = Lab_Title->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    Lab_Title->setFont(big);

    Rg_Date = new QRadioButton(QStringLiteral("时间段"));
    Rg_Yearh = new QRadioButton(QStringLiteral("年度"));
    Rg_Month = new QRadioButton(QStringLiteral("月份"));
    Rg_Day = new QRadioButton(QStringLiteral("日期"));

    // Two separate year combos, one for the year kind and one for the month kind, so switching
    // kind keeps each choice.
    Cmb_Year = yearList(day.year());
    Cmb_SearchYear = yearList(day.year());
    Cmb_SearchMonth = new QComboBox;
    for (int m = 1; m <= 12; ++m)
        Cmb_SearchMonth->addItem(QString::number(m));
    // Months are listed 1 to 12, so index = month - 1.
    Cmb_SearchMonth->setCurrentIndex(day.month() - 1);
    Dt_SearchDay = dateEdit(day);
    Dt_BeginDate = dateEdit(day);
    DT_BeginTime = timeEdit(BusinessTimeBegin);
    // By default the range covers one business day. For example, with BusinessTimeBegin 8 the
    // range runs from today at 08:00 to tomorrow at 08:00.
    Dt_EndDate = dateEdit(day.addDays(1));
    Dt_EndTime = timeEdit(BusinessTimeBegin);

    const auto label = [](const char *text) { return new QLabel(QString::fromUtf8(text)); };
    // The m_panels indices must match the kind numbers that choose() receives: 0 year, 1 month, 2
    // day, 3 range.
    m_panels[0] = panel({label("选择年份:"), Cmb_Year, label("年")});
    m_panels[1] = panel({label("选择月份:"), Cmb_SearchYear, label("年"), Cmb_SearchMonth, label("月")});
    m_panels[2] = panel({label("选择日期:"), Dt_SearchDay});
    auto *range = new QWidget;
    auto *rangeRows = new QVBoxLayout(range);
    rangeRows->setContentsMargins(0, 0, 0, 0);
    rangeRows->addWidget(panel({label("起始时间:"), Dt_BeginDate, DT_BeginTime}));
    rangeRows->addWidget(panel({label("截止时间:"), Dt_EndDate, Dt_EndTime}));
    m_panels[3] = range;

    auto *group = new QGroupBox(QStringLiteral("查询范围"));
    auto *groupBox = new QVBoxLayout(group);
    auto *radios = new QHBoxLayout;
    for (QRadioButton *r : {Rg_Date, Rg_Yearh, Rg_Month, Rg_Day})
        radios->addWidget(r);
    groupBox->addLayout(radios);
    for (QWidget *p : m_panels)
        groupBox->addWidget(p);

    Btn_Search = new QPushButton(QStringLiteral("查询"));
    Btn_Search->setDefault(true);
    Btn_Close = new QPushButton(QStringLiteral("退出"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Btn_Search);
    buttons->addWidget(Btn_Close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Lab_Title);
    layout->addWidget(group);
    layout->addLayout(buttons);

    // Each handler acts only on the radio being switched on, so the radio being switched off
    // cannot hide the newly chosen panel.
    connect(Rg_Yearh, &QRadioButton::toggled, this, [this](bool on) { if (on) choose(0); });
    connect(Rg_Month, &QRadioButton::toggled, this, [this](bool on) { if (on) choose(1); });
    connect(Rg_Day, &QRadioButton::toggled, this, [this](bool on) { if (on) choose(2); });
    connect(Rg_Date, &QRadioButton::toggled, this, [this](bool on) { if (on) choose(3); });
    connect(Btn_Search, &QPushButton::clicked, this, &TForm_Search::Btn_SearchClick);
    // The close button returns 2, not 1, so ShowDateSearch treats it like Escape (0) as a cancel.
    connect(Btn_Close, &QPushButton::clicked, this, [this] { done(2); });
    Rg_Date->setChecked(true);
    // Called explicitly so that all panels except the range are hidden from the start.
    choose(3);
}

void TForm_Search::choose(int kind)
{
    Kind = kind;
    for (int k = 0; k < 4; ++k)
        m_panels[k]->setVisible(k == kind);
}

void TForm_Search::Btn_SearchClick()
{
    DateSearchInput in;
    in.kind = Kind;
    in.year = Cmb_Year->currentText();
    in.monthYear = Cmb_SearchYear->currentText();
    // Converts the month index back to 1..12.
    in.month = Cmb_SearchMonth->currentIndex() + 1;
    in.day = Dt_SearchDay->date();
    in.rangeBeginDate = Dt_BeginDate->date();
    in.rangeBeginTime = DT_BeginTime->time();
    in.rangeEndDate = Dt_EndDate->date();
    in.rangeEndTime = Dt_EndTime->time();
    const TBusinessDateTime today = currentBusinessDay();
    // Returns refusal text, or an empty string on success, in which case it has written
    // BeginDateTime and EndDateTime. Today's business bounds are passed for it to check the period
    // against.
    const QString refused = DateSearchPeriod(in, BusinessTimeBegin, today.GetBeginDateTime(), today.GetEndDateTime(),
                                             &BeginDateTime, &EndDateTime);
    // On a refusal the dialog stays open, so the operator can correct the input without starting
    // over.
    if (!refused.isEmpty()) {
        ShowMsg(refused, 1);
        (Kind == 0 ? Cmb_Year : Cmb_SearchYear)->setFocus();
        return;
    }
    done(1);
}

bool ShowDateSearch(const QString &title, int *kind, QString *begin, QString *end)
{
    // Parented to whichever window is active, so it opens over the report that asked for it.
    TForm_Search dialog(title, QApplication::activeWindow());
    // Only a return code of 1, from a successful Btn_SearchClick, counts as confirmation. Codes 0
    // and 2 leave the caller's values untouched.
    if (dialog.exec() != 1)
        return false;
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    *kind = dialog.Kind;
    *begin = dialog.BeginDateTime.toString(format);
    *end = dialog.EndDateTime.toString(format);
    return true;
}

} // namespace dc::deposit
