#pragma once

#include "deposit/board/CabinetBoardData.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class QTableWidget;

namespace dc::deposit {

class CabinetGoodsModel;
class TRvnBoxStatusPanel_SH;

// The cabinet board of the main window: one tile per enabled cabinet,
// page by page, filtered by state and area, with the area buttons on the
// left, the legend, state filter and paging below, and the selected
// cabinet's data, goods and the cabinet search on the right.
class TCabinetBoard : public QWidget {
    Q_OBJECT
public:
    explicit TCabinetBoard(QSqlDatabase db, QWidget *parent = nullptr);

    // Reloads with the current filters (state filter and pressed area),
    // keeping the selected cabinet (see reloadKeepingSelection).
    void RefreshFilterBoxExecute();
    // Reloads with the current filters from page 1, tile 1 selected: the
    // operator chose a state filter or toggled the right panel.
    void reloadFromFirstTile();
    // The state filter's state, -1 for all states.
    int stateFilter() const;
    // Loads the board and selects its first tile; -1 means no filter for
    // that argument.
    void RefreshBoxStatusExecute(int state, int areaId);
    // Loads the board as RefreshBoxStatusExecute does, but the cabinet that
    // was selected stays selected, on its page, while it is still on the
    // board; only otherwise is the first tile selected. For reloads after a
    // save or after a window opened from the board, which the operator did
    // not ask to move the selection.
    void reloadKeepingSelection(int state, int areaId);
    // Lays the tiles out for a tile area of `size`; returns tiles per page.
    int AutoTaticBoxPanel(const QSize &size);
    // Lays the tiles out for the tile area's own size.
    int AutoTaticBoxPanel();
    void InitBoxes(int count);
    void NextPriorRefreshBoxStatus(const QString &direction);
    void PanelSetFocus(int index);
    // Fills the area buttons of the current area page and presses the first.
    void FillAreaButtons();
    void pressAreaButton(int k);
    void areaPageStep(int delta);
    void setRightPanelShown(bool shown);
    // The cabinet search: runs it and moves to one of its rows.
    void btn_FindClick();
    void selectSearchRow(int row);
    // Selects the cabinet's tile, on its page, when the cabinet is on the
    // board under its current filters; otherwise the selection stays.
    void selectCabinet(int cabinetId);

    void setTileMenu(QMenu *menu) { m_tileMenu = menu; }

    // Board state.
    int CreatedBoxCount = 0;
    BoardGrid grid;
    int PageBoxCount() const { return grid.perPage(); }
    QString SelectedBoxNo;
    QString SelectedCabinetID;
    QString SelectedCabinetName;
    int SelectedAreaID = -1;
    int AreaPage = 0;
    int LastAreaPage = 0;
    int currentPage() const { return m_page; }
    int totalPages() const { return m_total; }

    // Parts, for the main window and tests.
    TRvnBoxStatusPanel_SH *tile(int n) const;
    QWidget *tileArea() const { return suiPanel4; }
    QPushButton *areaButton(int k) const; // 1..7
    QPushButton *BtnPre = nullptr;
    QPushButton *BtnNext = nullptr;
    QPushButton *btnPrevPage = nullptr;
    QPushButton *btnNextPage = nullptr;
    QPushButton *btn_PnlPush = nullptr;
    QPushButton *btn_PnlPop = nullptr;
    QLabel *labTotalPage = nullptr;
    QLabel *labCurrPage = nullptr;
    QComboBox *cbb_Status = nullptr;
    QWidget *pnl_Right = nullptr;
    QLabel *dbtxt_name = nullptr;
    QLabel *dbtxt_roomtype = nullptr;
    QLabel *dbtxt_roomcharge = nullptr;
    QLabel *dbtxt_lownesscharge = nullptr;
    QTableView *DBGridEh1 = nullptr;
    QLabel *lbl_GoodsSum = nullptr;
    QComboBox *cmb_Fields = nullptr;
    QLineEdit *edt_FindText = nullptr;
    QComboBox *cmb_RoomState = nullptr;
    QPushButton *btn_Find = nullptr;
    QTableWidget *DBGridEh2 = nullptr;
    const CabinetBoardData &data() const { return m_data; }

Q_SIGNALS:
    // A visible tile was double-clicked (its cabinet is the selected one).
    void cabinetDoubleClicked(const QString &cabinetId);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildLeftColumn();
    QWidget *buildBottomLine();
    QWidget *buildRightPanel();
    // Loads the board and selects `cabinetId` when it is on it, else the
    // first tile (0: the first tile).
    void load(int state, int areaId, int cabinetId);
    void fillPage(int page);
    // Reads the area list again: an area added or renamed since the last
    // load gets its button at once, not only at the next start.
    void refreshAreas();
    // The buttons of the current area page, none pressed by it.
    void showAreaButtons();
    void setPageButtons();
    void clearSelection();
    // Every refresh selects the first tile again, mostly the cabinet already
    // shown with the same goods: a refresh builds and measures the goods grid
    // again only when what it shows has changed; a selection always does.
    enum class GoodsGrid { Rebuild, KeepWhenSame };
    void selectTile(int index, GoodsGrid goodsGrid);
    void showCabinetInfo(const CabinetRow &row, GoodsGrid goodsGrid);
    void tileMouseDown(TRvnBoxStatusPanel_SH *tile, Qt::MouseButton button);
    void tileDoubleClick(TRvnBoxStatusPanel_SH *tile);
    void arrowKey(int key);

    CabinetBoardData m_data;
    QList<QPixmap> m_pictures;
    QList<TRvnBoxStatusPanel_SH *> m_tiles;
    QPushButton *m_areaButtons[CabinetBoardData::kAreaButtons] = {};
    QWidget *m_areaColumn = nullptr;
    QWidget *suiPanel4 = nullptr;
    QMenu *m_tileMenu = nullptr;
    QList<CabinetSearchRow> m_searchRows;
    // What the goods grid shows, of which cabinet (0: none).
    CabinetGoodsModel *m_goods;
    int m_shownGoodsCabinet = 0;
    int m_page = 0;
    // The right panel is being shown or hidden: its resize of the tile area
    // is laid out by the toggle itself.
    bool m_togglingPanel = false;
    int m_total = 0;
};

} // namespace dc::deposit
