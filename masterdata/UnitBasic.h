#pragma once

#include "core/MyGridConf.h"
#include "masterdata/BasicData.h"

#include <QString>
#include <QWidget>

#include <functional>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabBar;
class QTabWidget;
class TLaterWork;
class TStringGrid;

// The master-data browser: customers (or maintenance vendors), equipment and
// items, each page filled page by page with its filters, a word filter and a
// header sort; new, edit and copy through the editors, soft deletion and
// restore, the code change, import, the stock correction of the item page,
// printing and export. A work window: created once (FormBasic) and shown
// again; every showing fills the active page anew.
class TFormBasic : public QWidget
{
    Q_OBJECT
public:
    explicit TFormBasic(QWidget* parent = nullptr);
    ~TFormBasic() override;

    // The page shown and its filters as the routines take them.
    TBasicPage ActivePage() const;
    TBasicFilter CurrentFilter() const;

    void DrawGrid(bool doRedraw = true);
    void DrawGridCustomer(bool NewQry, const QString& KeyValue = QString());
    void DrawGridEquipment(bool NewQry, const QString& KeyValue = QString());
    void DrawGridItem(bool NewQry, const QString& KeyValue = QString());
    void DrawGridCustomerSub(int ARow);
    void FillComboBox();
    void ApplyChangedGrid(const QString& KeyValue);

    void BtnNewClick(QPushButton* sender);
    void BtnDeleteClick();
    void BtnUndeleteClick();
    void BtnCodeTransClick();
    void BtnFromExcelClick();
    void BtnItemSaveClick();
    void BtnPrintClick();
    void BtnToExcelClick();
    void BtnSearchClick();
    void BtnOurCompanyClick(bool staffPage);

    // The grid, page tabs, page-size edit and counter of a page.
    TStringGrid* GridOf(TBasicPage page) const;
    QTabBar* TabsOf(TBasicPage page) const;
    QLineEdit* PageSizeEditOf(TBasicPage page) const;
    QLabel* CounterOf(TBasicPage page) const;
    // The page size of the page (a bad text is replaced by the default).
    int PageSize(TBasicPage page);
    // Codes an action applies to: the marked rows, else the current one.
    QStringList ChosenCodes(bool* marked) const;
    // The two group lists read their values when first opened after a
    // change of page or kind (or a new record); this reads them now.
    void FillGroupLists();
    // A page's count, or the complete answer of its search, still to come
    // after the page was painted (any page when page is omitted).
    bool LaterWorkPending() const;
    bool LaterWorkPending(TBasicPage page) const;
    // Does now what is still to come.
    void FinishLaterWork();

    // Seams a test answers without a dialog: the new code of a code change
    // (empty: cancelled) and the opening of the deleted-records dialog.
    inline static std::function<QString(const QString& oldCode)> AskNewCode;
    inline static std::function<void(int workType, bool& changed)> OpenUndelete;

    qint64 RecCNT = 0;
    int Col_Stock = -1;
    bool isDrawingState = false;
    TMyGridTitles GridFields;
    TMyGridTitles GridSubFields;
    TMyGridTitles GridEquipmentFields, GridItemFields;

    QTabWidget* PageControl = nullptr;
    QWidget* TabSheetCustomer = nullptr;
    QWidget* TabSheetEquipment = nullptr;
    QWidget* TabSheetItem = nullptr;
    TStringGrid* GridCustomer = nullptr;
    TStringGrid* GridEquipment = nullptr;
    TStringGrid* GridItem = nullptr;
    QLineEdit* EditTabClient = nullptr;
    QLineEdit* EditTabEquipment = nullptr;
    QLineEdit* EditTabItem = nullptr;
    QTabBar* TabSetClient = nullptr;
    QTabBar* TabSetEquipment = nullptr;
    QTabBar* TabSetItem = nullptr;
    QLabel* LblDataCNT = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;

    QRadioButton* BtnCustomerList = nullptr;
    QRadioButton* BtnVendorList = nullptr;
    QLabel* LblCustomerName = nullptr;
    QPushButton* BtnCustomerSubEdit = nullptr;
    QPushButton* BtnCustomerSubDelete = nullptr;
    QPushButton* BtnToExcelCust = nullptr;
    QTabWidget* PageCustomer = nullptr;
    TStringGrid* GridCustomerStaff = nullptr;
    TStringGrid* GridInstallPosition = nullptr;

    QButtonGroup* StockGroup = nullptr;
    QPushButton* BtnStockAll = nullptr;
    QPushButton* BtnStockLessZero = nullptr;
    QPushButton* BtnStockMoreZero = nullptr;
    QPushButton* BtnStockLessBase = nullptr;
    QPushButton* BtnStockMoreBase = nullptr;
    QPushButton* BtnItemSave = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

    QLabel* LblGroup1 = nullptr;
    QComboBox* EditGroup1 = nullptr;
    QLabel* LblGroup2 = nullptr;
    QComboBox* EditGroup2 = nullptr;
    QLineEdit* EditFilter = nullptr;
    QComboBox* EditSelFilter = nullptr;
    QLineEdit* EditSearch = nullptr;
    QPushButton* BtnSearch = nullptr;
    QPushButton* BtnRefresh = nullptr;
    QPushButton* BtnGridCustomerConf = nullptr;

    QPushButton* BtnNew = nullptr;
    QPushButton* BtnEdit = nullptr;
    QPushButton* BtnCopy = nullptr;
    QPushButton* BtnDelete = nullptr;
    QPushButton* BtnUndelete = nullptr;
    QPushButton* BtnCodeTrans = nullptr;
    QPushButton* BtnFromExcel = nullptr;
    QPushButton* BitBtn4 = nullptr;
    QPushButton* BtnOurCompany = nullptr;
    QPushButton* BtnOurStaff = nullptr;
    QPushButton* BtnViewResImage = nullptr;
    QPushButton* BtnPrint = nullptr;
    QPushButton* BtnToExcel = nullptr;
    QPushButton* BtnClose = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* BuildPage(TBasicPage page);
    void DrawPage(TBasicPage page, bool NewQry, const QString& KeyValue);
    TMyGridTitles& FieldsOf(TBasicPage page);
    void ShowCounter(TBasicPage page);
    void HeaderClick(TBasicPage page, int col);
    // The rights cell of a page (read, write, delete and output).
    static int RightsCell(TBasicPage page);
    // The count of a full first page follows once the page is painted.
    void PostCount(TBasicPage page, const TBasicQuery& q, int size);
    void SetPageTabs(QTabBar* tabs, int pages);
    // The grid fields a word search looks in: the chosen one, or every listed one.
    QStringList SearchedFields() const;
    bool m_afterSelect = false;
    bool m_laidOut[3] = {false, false, false};
    TLaterWork* m_later = nullptr;
    // While the complete answer of a search is drawn: the words it answers.
    bool m_completeSearch = false;
    QString m_completeText;
    // The group lists hold only the chosen value until they are opened.
    bool m_groupsStale = true;
    int m_groupsPage = -1;
    bool m_groupsVendors = false;
};

extern TFormBasic* FormBasic;
