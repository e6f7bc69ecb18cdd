#pragma once

#include <QDialog>

#include <memory>

class QLabel;
class QPrinter;
class QSpinBox;

namespace dc {

class GridPageView;
class GridPages;
class GridSnapshot;

// The print preview of a grid: its pages as printed, shown as they come
// into view, and the buttons to turn the paper, zoom, move between pages
// and print. Printing runs on a thread of its own with its progress and
// "取消"; the preview closes once the pages are printed, and when the
// window it belongs to (its parent's) closes.
class GridPreviewWindow : public QDialog {
    Q_OBJECT
public:
    // `printer` set to the paper the pages are laid out on.
    GridPreviewWindow(std::shared_ptr<const GridSnapshot> rows, std::shared_ptr<QPrinter> printer, QString title,
                      QString condition, QString footerLine, QWidget *parent = nullptr);
    ~GridPreviewWindow() override;

    GridPageView *pageView() const { return m_view; }
    int pageCount() const;
    QPrinter *printer() const { return m_printer.get(); }
    // Prints what the printer is set to (all pages, a range of them, or the
    // page in view), as the print button does once the print dialog was
    // answered. False when nothing was printed (cancelled, failed: the
    // operator was told).
    bool printPages();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Lays the pages out again on the paper the printer is set to now.
    void relayOut();
    void print();
    void setUpPage();
    void turnPaper(bool landscape);
    void pageShown(int page);

    std::shared_ptr<const GridSnapshot> m_rows;
    std::shared_ptr<QPrinter> m_printer;
    QString m_title;
    QString m_condition;
    QString m_footerLine;
    std::shared_ptr<const GridPages> m_pages;
    GridPageView *m_view;
    QSpinBox *m_page;
    QLabel *m_pageCount;
};

} // namespace dc
