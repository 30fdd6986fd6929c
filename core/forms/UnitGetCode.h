#pragma once

#include "core/db/Database.h"
#include "core/MyGridConf.h"
#include "core/MyTables.h"

#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TPanel;
class TStringGrid;
struct TLookupArgs;
struct TLookupDef;

// The one lookup dialog of the program: every window that needs a code from a
// master table (a customer, an item, an equipment model, a serial number in
// stock, an installation, an account, a text typed earlier ...) asks it
// through one of its entry methods. An entry method brings the dialog to one
// lookup mode and kind, lists the matching rows, shows the dialog modally under
// the caller's edit (or returns at once when the user asked for that and the
// list has no or one row), returns the chosen row's code and leaves the dialog
// idle again. Choosing nothing (Cancel, Esc, closing) gives the empty text (or
// -1) and changes nothing in the calling window.
//
// Lists open page by page: the first page shows at once without counting the
// table; the next pages come when the list is scrolled to its end or with the
// "More" button. Search words reach the database as bound values and match
// literally (quotes, "%" and "_" included).
class TFormGetCode : public QDialog
{
    Q_OBJECT
public:
    // Rows fetched by one step of a list.
    static constexpr int PageRows = 200;
    // The separator of two-part results (deposit type and source; item code and sub-class).
    static QString PairSeparator() { return QStringLiteral("$;"); }

    explicit TFormGetCode(QWidget* parent = nullptr);
    ~TFormGetCode() override;

    // ---- entry methods (each resets the dialog at its start and at its end)
    // Master records by kind: customers 0, 1, 3, 7, 24, 25, 26 (CUSTOMERCODE),
    // locations 2 (LOCATIONCODE), items 4, 8, 9 (ITEMCODE), projects 5
    // (PROJECTCODE), users 6 (STAFFCODE), own staff 12 (IINDEX), equipment
    // models 21 (EQUIPMENTCODE), serial numbers in stock 22 (EQUIPMENTCODE),
    // installations 23 (EQUIPMENTCODE). ObjEdit gives the search text and the
    // place; UseBarcode with a typed text looks items (4, 8, 9) up by their exact
    // barcode; sFilter: location types "0,2" (2), a project condition (5), a
    // vendor name (9); LocationCode preselects the location list (8, 9).
    QString GetCode1(int pCodeType, QLineEdit* ObjEdit, bool UseBarcode = false, const QString& sFilter = QString(),
                     const QString& LocationCode = QString());
    // Several codes at once: customers 0, 1, 7, 24, 25, 26, locations 2, items
    // 4, items of part list n 10 + 100 n and 11 + 100 n, equipment models 21.
    // The ticked codes joined by ","; the current row's code when none is ticked.
    QString GetMultiCode(int pCodeType, QLineEdit* objEdit);
    // The same with an explicit search text (the caller's edit only places the dialog).
    QString GetMultiCodeFor(int pCodeType, QLineEdit* objEdit, const QString& searchText);
    // Equipment side: 22 serial numbers in stock (returns EQUIPMENTCODE), 23
    // installations (returns INSTALLCODE); SerialNo receives the row's SERIALNO
    // on OK and is left alone otherwise.
    QString GetRixCode2(int pCodeType, QLineEdit* ObjEdit, QString& SerialNo);
    // Contact persons of a customer ("0" the own company): the row's IINDEX, and
    // ObjEdit gets the person's name; -1 (edit unchanged) otherwise.
    int GetCustomerStaff(QLineEdit* ObjEdit, const QString& CustomerCode);
    // Accounts (kind 1) ranked for a journal input type (a TACCWRType value):
    // the account's NAME, SrcCode := its CODE (search text in). Kind 0 lists the
    // account categories (result their middle type, SrcCode their CODE).
    QString GetAccountName(int pCodeType, QString& SrcCode, int InputType);
    // Deposit and source accounts used before for a charge type: "DEPTYPE$;SRCTYPE"
    // (isDepType) or SRCTYPE. OnlyLastValue answers without showing the dialog.
    QString GetDepSrcType(int PSType, const QString& SerchText, bool OnlyLastValue, const QString& CustomerCode,
                          bool isDepType);
    // The logged-in user's often-used entries of a work type: the row's CODE.
    QString GetOftenCode(int pCodeType);
    // The 100 newest documents (0-7, 21) or journal lines (10, 11, 12) of a kind: its code.
    QString GetCode3(int pCodeType);
    // Texts typed earlier into a field of a print form: the REPORTFORM row's IINDEX, else -1.
    int GetCode4(const QString& PrintType, const QString& EditName);
    // Items with their stock, several at a time into poGrid (columns for the
    // code, sub-class and unit): "APPLYDATA" when rows went into poGrid; else
    // the row's ITEMCODE (with sub-classes "ITEMCODE$;SUBCLASS"); empty on Cancel.
    QString GetItemCode(TStringGrid* poGrid, int Col_ItemCode, int Col_SubClass, int Col_Unit, QLineEdit* ObjEdit,
                        bool pUseBarcode, const QString& sFilter, const QString& LocationCode);
    // Documents with an open balance of a kind: its code (IINDEX for 8 and 9).
    QString GetCode2(int pCodeType, const QString& pBalanceTbl);

    // The database error of the last listing (empty after success).
    QString LastError() const { return m_lastError; }
    // True while more rows of the list can be fetched.
    bool HasMoreRows() const { return m_hasMore; }
    // Fetches the next page of the list (the "More" step).
    void FetchMoreRows();

    // ---- controls (each control's name is its objectName)
    TPanel* PanelTop = nullptr;
    QLineEdit* EditFilter = nullptr;
    QToolButton* BtnFilter = nullptr;
    QComboBox* EditLocation = nullptr;
    QComboBox* EditFilterType = nullptr;
    QCheckBox* ChkSearchWithinResult = nullptr;
    QLabel* LblSearch = nullptr;
    QLineEdit* EditSearch = nullptr;
    QToolButton* BtnSearch = nullptr;
    QToolButton* BtnGridConf = nullptr;
    TStringGrid* GridGetCode = nullptr;
    TPanel* PanelBottom = nullptr;
    QCheckBox* ChkLess1thenNotView = nullptr;
    QPushButton* BtnMore = nullptr;
    QPushButton* BtnOk = nullptr;
    QPushButton* BtnCancel = nullptr;
    QPushButton* BtnApply = nullptr;

    // ---- state (InitScreen resets it)
    bool isDrawingState = false;
    bool isApplyData = false;
    int Col_Select = -1;
    int DelaCol = -1;
    int DelaRow = -1;
    int oCol_ItemCode = -1;
    int oCol_SubClass = -1;
    int oCol_Unit = -1;
    int WorkType = -1;
    int CallFunc = -1;
    int CodeType = -1;
    bool useBarcode = false;
    QString SearchStr;
    QString filterVendor;
    QString BalanceTbl;
    QString QrySelect, QryWhere1, QryWhere2, QryGroup, QryOrderby;
    QString Param;
    TStringGrid* objGrid = nullptr;
    TComboBoxArr LocationArr;
    QStringList srcTable;
    // Message keys, translated at creation: 0 Caption, 1 DelEntry.
    std::array<QString, 2> msgs;
    TMyGridTitles GridGetCodeFields;

    // ---- the actions of the dialog
    void BtnFilterClick();
    void BtnSearchClick();
    void EditFilterTypeSelect();
    void ChkSearchWithinResultClick();
    void BtnGridConfClick();
    void BtnOkClick(QPushButton* sender);
    void ChkLess1thenNotViewClick();
    // Keeps the listed rows that contain EditFilter's text (any case), without
    // asking the database; rows fetched later are filtered the same way.
    void FilterGridGetCode();
    // Applies the ticked rows (the current row when none is ticked).
    void ApplyToGrid();
    bool isSelectCells() const;

    // The SQL text of the current list, without the page step, and its values
    // (for the please-wait and the performance figures).
    QString ListSql() const;
    TParams ListParams() const;

    // Places a pop-up window next to an edit: below it, or above it when it
    // would leave the desktop at the bottom; at its left edge, or ending at it
    // when it would leave the desktop at the right.
    static void SetSearchWindowPos(QWidget* objForm, QWidget* objEdit);
    // The same on plain geometry: the edit's rectangle in screen coordinates,
    // the window's frame size and the desktop's size; the window's new top left.
    static QPoint SearchWindowPos(const QRect& editRect, const QSize& window, const QSize& desktop);

    // The pattern of a typed search: upper-cased, LIKE's wildcards and the
    // escape character escaped, between "%" ("ab%" -> "%AB\%%"); used with ESCAPE '\'.
    static QString LikePattern(const QString& typed);

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void CreateControls();
    void InitScreen();
    int GetCode(const QStringList& psrcTable);
    bool DrawGridGetCode();
    // The query parts of the list of CallFunc and CodeType, from its definition.
    void MakeSQL(const QString& sFilter);
    TLookupArgs LookupArgs() const;
    void BuildListSql(QString& sql, TParams& params) const;
    void LayoutGrid(QSqlQuery& q);
    int AppendRows(QSqlQuery& q, int first);
    void FinishRows(int fromRow);
    bool RowMatchesFilters(int row) const;
    void FitWidth();
    void HideCombos();
    void ShowCustomerCombos();
    void ShowItemCombos(const QString& LocationCode);
    void ShowCombo(QComboBox* box);
    void SwitchWidthSet(int set);
    QString CellOf(const QString& fieldName, int row = -1) const;
    int FieldCol(const QString& fieldName) const;
    void ApplyRow(int row);
    void DeleteEntryRow(int row);
    void GridFixedCellClick(int ACol, int ARow);
    void GridMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPoint& pos);
    void GridMouseMove(Qt::KeyboardModifiers shift, const QPoint& pos);
    void GridScrolled();
    void ShowListError();
    bool CurrentRowHasData() const;
    void StartSearch(const QString& text);

    TParams m_fixedParams;                   // values bound besides the search ones
    QString m_pageOrder;                     // keeps pages in a stable order when the list has none
    int m_rowLimit = 0;                      // most rows a list shows (0 none)
    int m_fetched = 0;                       // rows read from the database so far
    bool m_hasMore = false;
    QStringList m_withinFilters;             // search-within-result texts in force
    std::vector<std::pair<QString, QStringList>> m_displayNames;   // status columns shown by name
    bool m_searchFromDialog = false;         // the query is rebuilt by a search inside the dialog
    QList<int> m_locationTypes;              // kind 2's type list, kept for searches inside the dialog
    const TLookupDef* m_def = nullptr;       // the definition of the list shown
    QString m_projectFilter;                 // the caller's project condition (kind 5)
    QString m_multiField;                    // gathered field of the multi-select mode
    QString m_gathered;                      // the codes applied so far, each with a comma after it
    QString m_printType, m_editName;         // report-text lookup
    QString m_staffName;
    bool m_barcodeForm = false;              // a typed barcode is looked up exactly
    int m_partList = 0;                      // part list of the multi-select kinds 10 and 11
    QWidget* m_placeEdit = nullptr;          // the caller's edit the dialog opens beside
    bool m_cellSelected = false;
    QString m_lastError;
};

// The lookup dialog, created once after the login and used by every window.
extern TFormGetCode* FormGetCode;

// The hint of a code list: "code - name" of each row of TblName whose code is in
// the quoted list SrcStr ("'A','B'"), by code, one a line; empty when none.
QString MakeHelpCommaStr(const QString& TblName, const QString& SrcStr, QString* error = nullptr);
// Several codes of a lookup kind into an edit: its text becomes the quoted list
// of the chosen codes and its hint names them. False (edit unchanged) when
// nothing was chosen.
bool MultiSelectCode(QLineEdit* objEdit, int GC_Code);
