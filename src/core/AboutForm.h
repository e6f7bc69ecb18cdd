#pragma once

#include <QDialog>
#include <QPointer>

class QLabel;
class QPushButton;

namespace dc {

// The venue's texts of the version box (system parameters).
struct AboutTexts {
    QString mainCompany; // CompanyName1
    QString company;     // CompanyName2
    QString url;         // CompanyURL
};

// The version box: system name, version and the venue's texts.
class TAboutForm : public QDialog {
    Q_OBJECT
public:
    explicit TAboutForm(const AboutTexts &texts, QWidget *parent = nullptr);

    QLabel *lab_companyname = nullptr;
    QLabel *lab_version = nullptr;
    QLabel *lab_maincompany = nullptr;
    QLabel *lab_company = nullptr;
    QLabel *suiURLLabel1 = nullptr;
    QPushButton *suiButton1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    AboutTexts m_texts;
};

extern QPointer<TAboutForm> AboutForm;

} // namespace dc
