#pragma once

#include "core/UnitFDINI.h"

#include <QDialog>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class QButtonGroup;
class QLabel;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QToolButton;

// The preferences window: the home page, the pictures printed on documents,
// the search delimiter and the export format; the feature switches and the
// program language; the databases this workstation knows with the switch to
// another one, the backup folder and the program's user on a local server;
// the e-document service account with the own company's business data.
// Each page saves alone, when it is the active page at OK or Apply.
class TFormPreference : public QDialog
{
    Q_OBJECT
public:
    explicit TFormPreference(QWidget* parent = nullptr);

    QTabWidget* PageControl = nullptr;
    QWidget* TabSheetGeneral = nullptr;
    // Kept for callers that open the feature page by this name; its own tab
    // never shows, the feature page is shown in its place.
    QWidget* TabSheetMore = nullptr;
    QWidget* TabSheetSetfuntion = nullptr;
    QWidget* TabSheetDatapath = nullptr;
    QWidget* TabSheetLinkHub = nullptr;

    // General page.
    QLineEdit* EditHomePage = nullptr;
    QGroupBox* LblGrpSelExcelFormat = nullptr;
    QButtonGroup* m_exportGroup = nullptr;
    QComboBox* EditSelDelimiter = nullptr;
    QLineEdit* EditInputDelimeter = nullptr;
    QLineEdit* EditLogoFile = nullptr;
    QPushButton* BtnLogoOpen = nullptr;
    QPushButton* BtnLogoClear = nullptr;
    QLabel* ImgLogo = nullptr;
    QLineEdit* EditSignFile = nullptr;
    QPushButton* BtnSignOpen = nullptr;
    QPushButton* BtnSignClear = nullptr;
    QLabel* ImgSign = nullptr;
    QCheckBox* ChkUseAutoUpdate = nullptr;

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
    QPushButton* BtnRegUserInServer = nullptr;

    // E-document page.
    QCheckBox* ChkUseLinkHub = nullptr;
    QLineEdit* EditLinkhubID = nullptr;
    QLineEdit* EditLHContactName = nullptr;
    QLineEdit* EditCompNo = nullptr;
    QLineEdit* EditLHCompName = nullptr;
    QLineEdit* EditLHCEOName = nullptr;
    QLineEdit* EditLHAddr = nullptr;
    QLineEdit* EditLHBizType = nullptr;
    QLineEdit* EditLHBizClass = nullptr;
    QLineEdit* EditLHContactTel = nullptr;
    QLineEdit* EditLHContactHP = nullptr;
    QLineEdit* EditLHContactFAX = nullptr;
    QLineEdit* EditLHContactEmail = nullptr;
    QPushButton* BtnHubLink_isMember = nullptr;
    QPushButton* BtnHublink_isDupID = nullptr;
    QPushButton* BtnHublink_New = nullptr;
    QPushButton* BtnRemainingPoint = nullptr;
    QPushButton* BtnCertificateExpire = nullptr;
    QPushButton* BtnPartnerURL = nullptr;
    QPushButton* BtnRegCertificate = nullptr;
    QLabel* PanelRemainingPoint = nullptr;
    QLabel* PanelCertificateExpireDate = nullptr;

    QPushButton* BtnFont = nullptr;
    QPushButton* BtnFontClear = nullptr;
    QPushButton* BtnHelp = nullptr;
    QPushButton* BtnOk = nullptr;
    QPushButton* BtnApply = nullptr;
    QPushButton* BtnCancel = nullptr;

    // IINDEX values of database entries removed in the list since the last save.
    QStringList DeleteiIndexNo;
    // This PC's address and name (lower case).
    QString MyIP;
    QString MyComputerName;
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
    // Saves the active page and every other page the user changed since the
    // window showed or last saved; false after a failed database switch.
    bool SaveConfig();
    // The pages changed and not saved yet.
    bool IsPageChanged(QWidget* page) const { return m_changedPages.contains(page); }
    void BtnOkClick(QPushButton* sender);
    void reject() override;

    // The feature page's boxes as a feature mask, and the other way round.
    int FeatureMask() const;
    void SetFeatureMask(int mask);
    int LanguageIndex() const;

    // Creates the program's database user on the server this PC runs.
    void BtnRegUserInServerClick();
    // The e-document service's buttons.
    void BtnHubLinkClick(QPushButton* sender);

    // Masked questions (the service's join password); tests answer them.
    using TPasswordPrompt = std::function<bool(const QString& prompt, QString& answer)>;
    static void SetPasswordPrompt(TPasswordPrompt prompt);
    // Opens an address the service gave (tests watch it).
    using TUrlOpener = std::function<bool(const QString& address)>;
    static void SetUrlOpener(TUrlOpener opener);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* BuildGeneralPage();
    QWidget* BuildFeaturePage();
    QWidget* BuildDatapathPage();
    QWidget* BuildLinkHubPage();
    void FormShow();
    // Nobody is logged in yet: the start-up's own openings.
    bool BeforeLogin() const;
    bool AdminMayChange();
    bool SaveGeneralPage();
    bool SaveLinkHubPage();
    void LoadLinkHubPage();
    void ShowPicture(QLabel* image, const QString& file);
    void PictureClick(QPushButton* sender);
    void BtnFontClick(QPushButton* sender);
    void UpdateServerButton();
    void ShowServiceError();
    bool SaveFeaturePage();
    bool SaveDatapathPage();
    void RestoreConnection();
    void EditSelectDatabaseSelect(int index);
    void DatabaseNameClick(bool isNew);
    void BtnRemoveDBClick();
    void BtnGetDirClick();
    void BtnGetBackupPathClick();

    // Every field of the pages marks its page changed when the user edits it.
    void WatchPageChanges();
    void MarkChanged(QWidget* field);
    bool SavePage(QWidget* page);

    QList<QPair<QCheckBox*, int>> m_features;
    QSet<QWidget*> m_changedPages;
    // The database fields (entry, host, folder, removals) were changed: OK
    // switches the database only then.
    bool m_databaseChanged = false;
    // Set while the window fills its own fields.
    bool m_loading = false;
    // The login of the main connection before a database switch.
    QString m_oldUser;
    QString m_oldPassword;
    // Message keys, translated at creation: InstalledDBServer, NotInstallDBServer, NeedReInstallDB.
    QString m_msgs[3];
};
