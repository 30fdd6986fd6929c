#pragma once

#include "masterdata/ImportDataSave.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStatusBar;
class TSheetReader;
class TStringGrid;

// The import of customers, vendors, equipment and items (from the
// master-data browser) and of receipts, installations and maintenance
// records (from the main window) out of an .xlsx or .xls workbook or a CSV
// file. The caller creates the dialog, calls one entry, reads isInsertData
// and frees the dialog.
//
// GridOpenExcel: row 0 shows the field each column feeds, row 1 the sheet's
// titles, rows 2.. the data; column 0 holds "V" in a checked row.
class TFormImportData : public QDialog
{
    Q_OBJECT
public:
    explicit TFormImportData(QWidget* parent = nullptr);
    ~TFormImportData() override;

    // Table import (customers: COMPTYPE 102/101, equipment: TYPE 50, items: TYPE 1).
    void RixImportExcel(const QStringList& pWorkTable, const QString& pDefaultType, const QString& pDefaultValue,
                        const QStringList& RequiredItems, const QStringList& Excludingitems, const QString& msghelp,
                        bool isLang_Type);
    // Receipts (WAREHOUSE), installations (INSTALLINF) or maintenance records
    // (MAINTENANCE), each with SERIALINFO as second table.
    void RixWarehouseImport(const QStringList& pWorkTable, const QStringList& RequiredItems,
                            const QStringList& Excludingitems, const QString& msghelp, bool isLang_Type);
    // Everything the entries do before showing; false (with the message
    // shown) when the target table cannot be read.
    bool PrepareImportExcel(const QStringList& pWorkTable, const QString& pDefaultType, const QString& pDefaultValue,
                            const QStringList& RequiredItems, const QStringList& Excludingitems,
                            const QString& msghelp);
    bool PrepareWarehouseImport(const QStringList& pWorkTable, const QStringList& RequiredItems,
                                const QStringList& Excludingitems, const QString& msghelp);

    // Reads a chosen file into the grid (what "Open" does after the file dialog).
    bool OpenFile(const QString& path);
    // Reads the sheet chosen in EditSelSheet.
    void ExcelFileOpen();
    void CSVFileOpen(const QString& sCsvFile);
    // The Import button: saves the rows; true after the commit.
    bool ImportData();
    void FillEditFindSrc();
    void DrawStatusBar(int Mode);
    // A click on a fixed cell: column 0 toggles "V", the mapping row sorts, the
    // title row opens the field list over the cell.
    void GridFixedCellClick(int ACol, int ARow);
    // Choosing item index of the field list for WorkCol.
    void EditSetFieldSelect(int index);
    // The code tools' Excute button.
    void BtnSearchExcuteClick();

    const std::vector<TColFields>& Fields() const { return m_fields; }
    int DataRowCount() const;

    int isSaveMode = 0;
    QString WorkTable;
    QString Code;
    QString MatchingField;
    QString DefaultType;
    QString DefaultValue;
    bool isWriterField = false;
    bool isOpenFile = false;
    int WorkCol = -1;
    bool isInsertData = false;
    // 0 InputColume, 1 SelectTargetItem; then the dialog's own texts.
    std::array<QString, 7> msgs;

    TStringGrid* GridOpenExcel = nullptr;
    QPushButton* BtnFileOpen = nullptr;
    QPushButton* BtnFileClose = nullptr;
    QComboBox* EditSelSheet = nullptr;
    QLabel* LblSelSheet = nullptr;
    QCheckBox* ChkopenCSVFile = nullptr;
    QCheckBox* ChkUserEdit = nullptr;
    QRadioButton* RBtnCustomerCode = nullptr;
    QRadioButton* RBtnItemCode = nullptr;
    QRadioButton* RBtnGenerateCode = nullptr;
    QComboBox* EditFindSrc = nullptr;
    QComboBox* EditFindObj = nullptr;
    QPushButton* BtnSearchExcute = nullptr;
    QPushButton* BtnSetCode = nullptr;
    QPushButton* BtnAddColume = nullptr;
    QPushButton* BtnDeleteColume = nullptr;
    QPushButton* BtnAddLine = nullptr;
    QPushButton* BtnDeleteLine = nullptr;
    QPushButton* BtnToExcel = nullptr;
    QPushButton* BtnHelp = nullptr;
    QPlainTextEdit* MemoHelp = nullptr;
    QLineEdit* EditRequiredItems = nullptr;
    QLabel* LblRequiredItems = nullptr;
    QPushButton* BtnImport = nullptr;
    QPushButton* BtnCancel = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QComboBox* EditSetField = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool Prepare(const QStringList& pWorkTable, const QStringList& RequiredItems, const QStringList& Excludingitems,
                 const QString& msghelp);
    void BtnFileOpenClick();
    void BtnFileCloseClick();
    void BtnImportClick();
    void BtnAddColumeClick();
    void BtnDeleteColumeClick();
    void BtnAddLineClick();
    void BtnDeleteLineClick();
    void BtnToExcelClick();
    void BtnHelpClick();
    void BtnSetCodeClick();
    void EditSelSheetChange();
    void CodeOptionChange();
    void ChkUserEditClick();
    void GridDrawCell(int ACol, int ARow, const QRect& rect);
    void GridMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift);
    void FillGrid(bool csv);
    void ClearMappings();
    void MatchTitles();
    QList<int> RowsWorkedOn() const;
    int FieldIndex(const QString& name) const;
    QString FieldLabel(const QString& name) const;
    int MappedCol(const QString& name) const;
    QString NoSelectText() const;
    void ShowError(const QString& text);

    std::vector<TColFields> m_fields;
    std::unique_ptr<TSheetReader> m_reader;
    QString m_filePath;
    std::array<QLabel*, 4> m_panels{};
    bool m_selecting = false;
    bool m_filling = false;
};
