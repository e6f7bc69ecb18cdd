#pragma once

#include <QDialog>
#include <QList>
#include <QSqlDatabase>

class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace dc::deposit {

// "批量增加": adds a run of numbered boxes to one area, a thousand at a time
// and what waits when the run stops, so the boxes made before a stop remain.
class TfrmBatchAddBox : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBatchAddBox(const QSqlDatabase &db, QWidget *parent = nullptr);

    QSpinBox *SE_Begin = nullptr;
    QSpinBox *SE_End = nullptr;
    QSpinBox *SE_BitCount = nullptr;
    QLineEdit *Edit_RoomName = nullptr;
    QRadioButton *RB_Front = nullptr;
    QRadioButton *RB_Back = nullptr;
    QComboBox *cb_Area = nullptr;
    QRadioButton *RB_BoxSkip = nullptr;
    QRadioButton *RB_BoxInfo = nullptr;
    QProgressBar *PB_Main = nullptr;
    QPushButton *btnConfirm = nullptr;
    QPushButton *btnCancel = nullptr;
    QList<int> AreaIDList;

    void btnConfirmClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void bitCountChanged(int digits);
    // Adds the boxes; false when the run stopped before the end.
    bool run(int begin, int end, int areaId);
    bool addBoxes(int begin, int end, int areaId);

    QSqlDatabase m_db;
    bool m_running = false;
};

} // namespace dc::deposit
