#pragma once

#include <QDialog>
#include <QPointer>

class QLabel;
class QPushButton;

namespace dc {

// The version box: system name, version and the venue's texts
// (parameters CompanyName1, CompanyName2, CompanyURL).
class TAboutForm : public QDialog {
    Q_OBJECT
public:
    explicit TAboutForm(QWidget *parent = nullptr);

    QLabel *lab_companyname = nullptr;
    QLabel *lab_version = nullptr;
    QLabel *lab_maincompany = nullptr;
    QLabel *lab_company = nullptr;
    QLabel *suiURLLabel1 = nullptr;
    QLabel *lab_urlCaption = nullptr; // shown only with a link
    QPushButton *suiButton1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
};

extern QPointer<TAboutForm> AboutForm;

} // namespace dc
