#pragma once

#include "core/UnitFDINI.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QToolButton;

// The preferences window: the feature switches and the program language, and
// the databases this workstation knows with the switch to another one.
// Each page saves alone, when it is the active page at OK or Apply.
class TFormPreference : public QDialog
{
    Q_OBJECT
public:
    explicit TFormPreference(QWidget* parent = nullptr);

    QTabWidget* PageControl = nullptr;
    // Kept for callers that open the feature page by this name; its own tab
    // never shows, the feature page is shown in its place.
    QWidget* TabSheetMore = nullptr;
    QWidget* TabSheetSetfuntion = nullptr;
    QWidget* TabSheetDatapath = nullptr;

    // Feature page.
    QStackedWidget* NotebookFunction = nullptr;
    QCheckBox* ChkUseLocation = nullptr;
    QCheckBox* ChluseCustomer = nullptr;
    QCheckBox* ChkUseVendor = nullptr;
    QCheckBox* ChkUseModule = nullptr;
    QCheckBox* ChkusePrice = nullptr;
    QCheckBox* ChkUseDeposit = nullptr;
    QCheckBox* ChkUseBarcode = nullptr;
    QCheckBox* ChkUseWarehouse = nullptr;
    QCheckBox* ChkUseInstallInf = nullptr;
    QCheckBox* ChkUseMaintenance = nullptr;
    QCheckBox* ChkUseRecept = nullptr;
    QCheckBox* ChkUseAnyoneEdit = nullptr;
    QPushButton* BtnPresetAll = nullptr;
    QPushButton* BtnPresetDeposit = nullptr;
    QPushButton* BtnPresetEquipment = nullptr;
    QPushButton* BtnPresetBasic = nullptr;
    QGroupBox* LblGrpLanguage = nullptr;
    QButtonGroup* m_languageGroup = nullptr;
    QLabel* LblHelp11 = nullptr;
    QPushButton* BtnUserManage = nullptr;

    // Data-path page.
    QComboBox* EditSelectDatabase = nullptr;
    QPushButton* BtnNewDB = nullptr;
    QPushButton* BtnEditDB = nullptr;
    QPushButton* BtnRemoveDB = nullptr;
    QLineEdit* EditDBHostName = nullptr;
    QLineEdit* EditDirPath = nullptr;
    QToolButton* BtnGetDir = nullptr;
    QCheckBox* ChkAutobackup = nullptr;
    QLineEdit* EditBackupPath = nullptr;
    QToolButton* BtnGetBackupPath = nullptr;

    QPushButton* BtnOk = nullptr;
    QPushButton* BtnApply = nullptr;
    QPushButton* BtnCancel = nullptr;

    // IINDEX values of database entries removed in the list since the last save.
    QStringList DeleteiIndexNo;
    // The IINDEX of each entry of EditSelectDatabase.
    TDataBaseArr DatabaseArr;
    QString OldHostName;
    QString OldDBPath;
    // Set by the start-up when no database could be opened: the window keeps the
    // host and folder it was given and reads nothing from the main database.
    bool Status_NotDBOpen = false;
    // Set by the start-up for the first setup: nobody is logged in yet.
    bool isFirstSetup = false;

    // Makes a page the active one (TabSheetMore stands for the feature page).
    void SetActivePage(QWidget* page);
    // Saves the active page; false after a failed database switch.
    bool SaveConfig();
    void BtnOkClick(QPushButton* sender);
    void reject() override;

    // The feature page's boxes as a feature mask, and the other way round.
    int FeatureMask() const;
    void SetFeatureMask(int mask);
    int LanguageIndex() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* BuildFeaturePage();
    QWidget* BuildDatapathPage();
    void FormShow();
    bool AdminMayChange();
    bool SaveFeaturePage();
    bool SaveDatapathPage();
    void RestoreConnection();
    void EditSelectDatabaseSelect(int index);
    void DatabaseNameClick(bool isNew);
    void BtnRemoveDBClick();
    void BtnGetDirClick();
    void BtnGetBackupPathClick();

    QList<QPair<QCheckBox*, int>> m_features;
    // Message keys, translated at creation: InstalledDBServer, NotInstallDBServer, NeedReInstallDB.
    QString m_msgs[3];
};
