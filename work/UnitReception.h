#pragma once

#include "core/MyGridConf.h"
#include "work/ReceptionData.h"

#include <QWidget>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSqlQuery;
class QTabBar;
class QToolButton;
class TStringGrid;

// The A/S request list ("A/S 접수관리"): the requests page by page with their
// customer, equipment and installation, filtered; new and edit through the
// request dialog, deletion, print, export, item pictures and the hand-over
// ("작업지시") of a request to its maintenance record. Created once and shown
// modeless; each showing reloads its filters and its list.
class TFormReception : public QWidget
{
    Q_OBJECT
public:
    explicit TFormReception(QWidget* parent = nullptr);
    ~TFormReception() override;

    static constexpr int DefaultPageSize = 1000;

    // Opens the maintenance record for a handed-over request (a stored record
    // to edit, or a new one with the request copied in). The work windows set
    // it at start; tests answer it.
    static inline std::function<void(const TReceptionData::THandOver& handOver, QWidget* parent)> OpenMaintenanceHook;

    // The window's one instance, created on first use and kept; shown or restored.
    static TFormReception* ShowReception(const QString& installCode, const QString& callForm, QWidget* parent);

    int RecCnt = 0;
    bool isDrawingState = false;
    TMyGridTitles GridReceptionFields;
    QString seInstallNo;
    QString CallForm;
    // "BaseDay", "DelTitle".
    std::array<QString, 2> msgs;

    void DrawGridReception(bool NewQry, const QString& KeyValue);
    void ApplyChangedGrid(const QString& KeyValue);
    // The page size; a text that is not a positive number is replaced by the default.
    int PageSize();
    // A cell of a named column in a row ("" when missing); the current row by default.
    QString CellOf(const QString& field, int row = -1) const;
    // The filters as they are set now.
    TReceptionData::TListFilter Filter() const;

    // ---- controls
    QComboBox *EditCoName = nullptr, *EditEName = nullptr, *EditWorker = nullptr;
    QLineEdit *EditFilter = nullptr, *EditSearch = nullptr, *EditTabReception = nullptr;
    QCheckBox *ChkStatusReception = nullptr, *ChkStatusMt = nullptr, *ChkStatusMtEnd = nullptr,
              *ChkStatusEndDeposit = nullptr;
    QToolButton *BtnSearch = nullptr, *BtnDeleteEquipment = nullptr;
    QPushButton *BtnRefresh = nullptr, *BtnClose = nullptr, *BtnAppend = nullptr, *BtnEdit = nullptr,
                *BtnDelete = nullptr, *BtnToMaintenance = nullptr, *BtnPrint = nullptr, *BtnToExcel = nullptr,
                *BtnGridEquipmentConf = nullptr, *BtnViewResImage = nullptr;
    TStringGrid* GridReception = nullptr;
    QTabBar* TabSetReception = nullptr;
    QLabel* LblDataCNT = nullptr;

    void BtnAppendClick(QPushButton* sender);
    void BtnDeleteClick();
    void BtnToMaintenanceClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void FillFilters();
    bool FillGrid(QSqlQuery& query);
    void ShowStatusNames(int firstRow, int lastRow);
    void ShowCounter();
    void DrawGridOneLine(const QString& KeyValue);
    QString OrderBy() const;
    QString FilterText(const QComboBox* combo) const;
    void ReportError(const QString& text);
};

// The request list's one instance (none until first used).
extern TFormReception* FormReception;
