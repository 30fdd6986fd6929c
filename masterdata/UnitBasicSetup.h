#pragma once

#include "core/db/Database.h"
#include "core/MyGridConf.h"

#include <QDialog>
#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class TStringGrid;

// The basic setup: the locations with the staff assigned to them, the users
// of the program and the job types. Changes collect in the page's grid and
// reach the database only when the page is saved, in one transaction.
//
// Page numbers (what ShowBasicSetup takes): 0 locations, 5 users, 7 job
// types; 1 to 4 and 6 have no page here.
class TFormBasicSetup : public QDialog
{
    Q_OBJECT
public:
    enum : int { PageLocation = 0, PageStaff = 5, PageJobType = 7 };

    explicit TFormBasicSetup(QWidget* parent = nullptr);
    ~TFormBasicSetup() override;

    // Shows page WorkPage alone (its caption as the window's), with pWorkType
    // as the list kind of the job-type page, modally; returns the modal result.
    // A page number without a page, or a page the user may not see, returns 2.
    int ShowBasicSetup(int WorkPage, int pWorkType);
    // Everything ShowBasicSetup does before showing; false when there is no such page to show.
    bool PrepareBasicSetup(int WorkPage, int pWorkType);

    // The number of the active page (-1 when none).
    int ActivePageNumber() const;
    // Saves the active page; true when the save committed.
    bool SaveData();
    // Reloads the active page.
    void DrawGrid();

    bool SaveLocationData(QString* error = nullptr);
    bool SaveStaffData(QString* error = nullptr);
    bool SaveFieldItems(QString* error = nullptr);
    void DrawGridLocation();
    void DrawGridLocationStaff(int ARow);
    void DrawGridStaff();
    void DrawGridJobType();

    // The four location-type texts, and the five status texts of the users page,
    // each with built-in names where the language file has none.
    static QStringList LocationTypeTexts(const QString& translated = QString());
    static std::array<QString, 5> UserTypeTexts(const QString& translated);
    // The status number a text of the status list stands for (-1 when it is not in the list).
    int StatusOfText(const QString& text) const;
    QString TextOfStatus(int status) const;

    // The rights editor opened on a user's row (tests put their own in place).
    using TRightsEditor = std::function<int(const QString& userCode, QWidget* parent)>;
    static void SetRightsEditor(TRightsEditor editor);

    // ---- the page control and the bottom panel
    QTabWidget* PageControl = nullptr;
    QWidget* TabSheetLocation = nullptr;
    QWidget* TabSheetStaff = nullptr;
    QWidget* TabSheetJobType = nullptr;
    QPushButton* BtnHelp = nullptr;
    QPushButton* BtnSave = nullptr;
    QPushButton* BtnSaveClose = nullptr;
    QPushButton* BtnClose = nullptr;

    // ---- locations page
    QLabel* LblLocationCode = nullptr;
    QLabel* LblLocationType = nullptr;
    QLabel* LblLocationName = nullptr;
    QLabel* LblLocationRemark = nullptr;
    QLineEdit* EditLocationCode = nullptr;
    QComboBox* EditLocationType = nullptr;
    QLineEdit* EditLocationName = nullptr;
    QLineEdit* EditLocationRemark = nullptr;
    QPushButton* BtnNewLocation = nullptr;
    QPushButton* BtnAddLocation = nullptr;
    QPushButton* BtnRemoveLocation = nullptr;
    QPushButton* BtnPrintLocation = nullptr;
    QPushButton* BtnToExcelLocation = nullptr;
    TStringGrid* GridLocation = nullptr;
    QLabel* LblLocationStaffCode = nullptr;
    QLineEdit* EditLocationStaff = nullptr;
    QPushButton* BtnSearchStaff = nullptr;
    QPushButton* BtnAddLocationStaff = nullptr;
    QPushButton* BtnRemoveLocationStaff = nullptr;
    TStringGrid* GridLocationStaff = nullptr;

    // ---- users page
    QLabel* LblStaffCode = nullptr;
    QLabel* LblStaffName = nullptr;
    QLabel* LblPartName = nullptr;
    QLabel* LblCompName = nullptr;
    QLabel* LblStaffRemark = nullptr;
    QLabel* LblStaffStatus = nullptr;
    QLineEdit* EditStaffCode = nullptr;
    QLineEdit* EditStaffName = nullptr;
    QLineEdit* EditStaffPassword = nullptr;
    QCheckBox* ChkPassword = nullptr;
    QLineEdit* EditPartName = nullptr;
    QComboBox* EditStaffStatus = nullptr;
    QLineEdit* EditStaffRemark = nullptr;
    QCheckBox* ChkOurCompony = nullptr;
    QLineEdit* EditSearchVendor = nullptr;
    QPushButton* BtnSearchVendor = nullptr;
    QLineEdit* EditVendor = nullptr;
    QPushButton* BtnNewStaff = nullptr;
    QPushButton* BtnAddUser = nullptr;
    QPushButton* BtnRemoveUser = nullptr;
    QPushButton* BtnPrintUser = nullptr;
    QPushButton* BtnToExcelUser = nullptr;
    TStringGrid* GridStaff = nullptr;

    // ---- job-type page
    QLineEdit* EditJobType = nullptr;
    QPushButton* BtnAddJobType = nullptr;
    QPushButton* BtnRemoveJobType = nullptr;
    TStringGrid* GridJobType = nullptr;

    // The list kind the job-type page edits.
    int WorkType = 0;
    // Keys removed from the active page's main grid, and from the staff grid, since the last save.
    QStringList DeleteiIndexNo;
    QStringList DeleteSubiIndexNo;
    TMyGridTitles GridFields;
    TMyGridTitles GridSubFields;
    bool isDrawingState = false;
    std::array<QString, 5> UserType;
    // Message keys, translated at creation: 0 UserType, 1 SameNameExist, 2 LocationType.
    std::array<QString, 3> msgs;
    // The key of the row last selected or saved on the active page.
    QString ResultCode;

    // ---- the buttons' handlers (public for the pages' keys and the tests)
    void BtnAddClick(QPushButton* sender);
    void BtnSubtractClick(QPushButton* sender);
    void BtnNewLocationClick(QPushButton* sender);
    void BtnSaveCloseClick(QPushButton* sender);
    void BtnPrintLocationClick(QPushButton* sender);
    void BtnToExcelLocationClick(QPushButton* sender);
    void BtnSearchVendorClick();
    void BtnSearchStaffClick();
    void ChkPasswordClick(QCheckBox* sender);
    // A click on a cell of the users grid (login mark, rights).
    void GridStaffCellClick(int ACol, int ARow);
    void GridStaffMouseMove(int ACol, int ARow);
    // Copies a grid row into the edit fields.
    void GridLocationSelect(int ARow);
    void GridStaffSelect(int ARow);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* BuildLocationPage();
    QWidget* BuildStaffPage();
    QWidget* BuildJobTypePage();
    void FormShow();
    void PageControlChange();
    QWidget* PageOfNumber(int number) const;
    bool LoadGrid(TStringGrid* grid, TMyGridTitles& fields, const QString& sql, const TParams& params,
                  const QStringList& tables, const QStringList& hidden, const QStringList& keys);
    int Col(const TMyGridTitles& fields, const char* name) const;
    QString Cell(TStringGrid* grid, const TMyGridTitles& fields, const char* name, int row) const;
    void SetCell(TStringGrid* grid, const TMyGridTitles& fields, const char* name, int row, const QString& text);
    // Locate-or-append on a key column; returns the row to write.
    int LocateOrAppend(TStringGrid* grid, int keyCol, const QString& key);
    int DataRowCount(TStringGrid* grid) const;
    void ShowLoadError(const QString& className, const QString& message);
    void AddLocation();
    void AddLocationStaff();
    void AddUser();
    void AddJobType();
    void RemoveLocation();
    void RemoveLocationStaff();
    void RemoveUser();
    void RemoveJobType();
    bool MayChangeUsers(bool showMessage) const;
    void SetOwnCompany(bool own);
    void SelectedLocationChanged();
    TStringGrid* OutputGrid(int page);

    // What the users grid does not show of each row, by code.
    struct TStaffState
    {
        int status = 1;
        bool isNew = false;
        bool dirty = false;
        bool passwordChanged = false;
        QString passwordDigest;
    };
    QHash<QString, TStaffState> m_staff;
    // The stored type of each location, kept when its text is not in the type list.
    QHash<QString, int> m_locationType;
    // The location whose staff the staff grid shows.
    int m_staffOfRow = -1;
    // Opened on one page alone (its caption is the window's).
    bool m_singlePage = false;
    bool m_showing = false;
};
