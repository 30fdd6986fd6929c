#pragma once

#include <QDialog>
#include <QString>

#include <array>

class QPushButton;
class TButtonedEdit;
class TPanel;
class TStringGrid;

// The user's own fields of one kind of record (customers, items) and the
// values one record holds for them. Opened through My->MoreItems only.
//
// GridMoreItems, one row per field: 0 the field's key (-1 while it is not
// stored), 1 the record's value key (-1 when it has no value), 2 the subject,
// 3 the value, 4 the print name report templates use.
class TFormMoreItems : public QDialog
{
    Q_OBJECT
public:
    explicit TFormMoreItems(QWidget* parent = nullptr);
    ~TFormMoreItems() override;

    // Stores the record kind and code, loads the grid and shows the window modally.
    void SetMoreItems(int pWorkType, const QString& pWorkCode);
    // Everything SetMoreItems does before showing.
    bool LoadMoreItems(int pWorkType, const QString& pWorkCode);
    // Loads GridMoreItems: the fields of WorkType with the values of WorkCode.
    bool InitMoreItems();
    // Checks and saves definitions and values in one transaction; false (with
    // *error for a database failure) when nothing was saved.
    bool SaveData(QString* error = nullptr);

    int WorkType = 0;
    QString WorkCode;
    bool EscapeMode = false;
    std::array<QString, 1> msgs;

    TPanel* PanelHelp = nullptr;
    TStringGrid* GridMoreItems = nullptr;
    TStringGrid* GridItemValue = nullptr;
    TButtonedEdit* EditBtnItemValue = nullptr;
    TPanel* PanelBottom = nullptr;
    QPushButton* BtnSave = nullptr;
    QPushButton* BtnSaveClose = nullptr;
    QPushButton* BtnClose = nullptr;
    QPushButton* BtnDelete = nullptr;
    QPushButton* BtnItemRemove = nullptr;
    QPushButton* BtnHelp = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BtnSaveCloseClick();
    void BtnDeleteClick();
    void BtnHelpClick();
    void GridMoreItemsSelectCell(int ACol, int ARow, bool& CanSelect);
    bool GridMoreItemsKeyDown(int key);
    void EditBtnItemValueRightButtonClick();
    void GridItemValueChoose();
    void ShowValueEditor(int ARow);
    void CopyEditorToCell();
    void MoveAfterEditor(int rowStep, bool lastRowToPrintName);
    void AppendFieldRow();
    void DeleteField(bool allRecords);
    int CellInt(int ACol, int ARow) const;
    bool FieldHasValues(int fieldIndex, bool nonBlankOnly, QString* error) const;
    void ShowSaveError(const QString& error);

    int m_editRow = -1;
    int m_pickRow = -1;
};
