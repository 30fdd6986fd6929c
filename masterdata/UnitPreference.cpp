#include "masterdata/UnitPreference.h"
#include "platform/Controls.h"

#include "core/Messages.h"
#include "core/Prompts.h"
#include "core/Services.h"
#include "core/UnitDM.h"
#include "core/UnitMy.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString Config = QStringLiteral("Config");

// The folder of a data path that names the database file itself.
QString DataFolder(const QString& path)
{
    if (!path.toUpper().contains(QLatin1String("TOVERP.FDB"))) return path;
    const int cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return cut < 0 ? QString() : path.left(cut);
}
}

TFormPreference::TFormPreference(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormPreference"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(QStringLiteral("Preference"));

    PageControl = Named(new QTabWidget(this), QStringLiteral("PageControl"));
    TabSheetMore = Named(new QWidget, QStringLiteral("TabSheetMore"));
    TabSheetSetfuntion = BuildFeaturePage();
    TabSheetDatapath = BuildDatapathPage();
    PageControl->addTab(TabSheetMore, QStringLiteral("More"));
    PageControl->addTab(TabSheetSetfuntion, QStringLiteral("Function setting"));
    PageControl->addTab(TabSheetDatapath, QStringLiteral("Data path"));

    BtnOk = Named(new QPushButton(QStringLiteral("&Ok"), this), QStringLiteral("BtnOk"));
    BtnOk->setDefault(true);
    BtnApply = Named(new QPushButton(QStringLiteral("&Apply"), this), QStringLiteral("BtnApply"));
    BtnCancel = Named(new QPushButton(QStringLiteral("&Cancel"), this), QStringLiteral("BtnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOk);
    buttons->addWidget(BtnApply);
    buttons->addWidget(BtnCancel);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(PageControl);
    lay->addLayout(buttons);

    connect(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(BtnOk); });
    connect(BtnApply, &QPushButton::clicked, this, [this] { BtnOkClick(BtnApply); });
    connect(BtnCancel, &QPushButton::clicked, this, [this] { BtnOkClick(BtnCancel); });

    m_msgs[0] = QStringLiteral("InstalledDBServer");
    m_msgs[1] = QStringLiteral("NotInstallDBServer");
    m_msgs[2] = QStringLiteral("NeedReInstallDB");
    if (My) My->ApplyLocalLanguage(this, m_msgs, 2);
    Status_NotDBOpen = false;
    resize(620, 460);
}

QWidget* TFormPreference::BuildFeaturePage()
{
    auto* page = Named(new QWidget, QStringLiteral("TabSheetSetfuntion"));
    NotebookFunction = Named(new QStackedWidget(page), QStringLiteral("NotebookFunction"));
    // The first notebook page belongs to the maker's other programs.
    NotebookFunction->addWidget(new QWidget);
    auto* features = new QWidget;
    NotebookFunction->addWidget(features);

    const auto box = [&](const QString& name, const QString& caption, int bit) {
        auto* b = Named(new QCheckBox(caption, features), name);
        m_features << qMakePair(b, bit);
        return b;
    };
    ChkUseLocation = box(QStringLiteral("ChkUseLocation"), QStringLiteral("다중 창고 사용"), 2);
    ChluseCustomer = box(QStringLiteral("ChluseCustomer"), QStringLiteral("고객 관리 기능 사용"), 4);
    ChkUseVendor = box(QStringLiteral("ChkUseVendor"), QStringLiteral("유지보수 업체 관리 사용"), 8);
    ChkUseModule = box(QStringLiteral("ChkUseModule"), QStringLiteral("소요 모듈 재고관리 기능 사용"), 16);
    ChkusePrice = box(QStringLiteral("ChkusePrice"), QStringLiteral("수입 및 비용관리 기능 사용"), 32);
    ChkUseDeposit = box(QStringLiteral("ChkUseDeposit"), QStringLiteral("미수금 및 입금관리 사용"), 64);
    ChkUseBarcode = box(QStringLiteral("ChkUseBarcode"), QStringLiteral("바코드 기능사용"), 128);
    ChkUseWarehouse = box(QStringLiteral("ChkUseWarehouse"), QStringLiteral("장비 입고기능 사용"), 256);
    ChkUseInstallInf = box(QStringLiteral("ChkUseInstallInf"), QStringLiteral("장비 설치기능 사용"), 512);
    ChkUseMaintenance = box(QStringLiteral("ChkUseMaintenance"), QStringLiteral("장비 유지보수 관리기능 사용"), 1024);
    ChkUseRecept = box(QStringLiteral("ChkUseRecept"), QStringLiteral("A/S 접수기능 사용"), 2048);
    // Bit 1 lets every user change records other users wrote.
    ChkUseAnyoneEdit = box(QStringLiteral("ChkUseAnyoneEdit"),
                           QStringLiteral("Anyone can edit records created by other users."), 1);

    BtnPresetAll = Named(new QPushButton(QStringLiteral("All"), features), QStringLiteral("BtnPresetAll"));
    BtnPresetDeposit = Named(new QPushButton(QStringLiteral("미수금 관리"), features), QStringLiteral("BtnPresetDeposit"));
    BtnPresetEquipment =
        Named(new QPushButton(QStringLiteral("우리회사 장비관리"), features), QStringLiteral("BtnPresetEquipment"));
    BtnPresetBasic = Named(new QPushButton(QStringLiteral("Basic"), features), QStringLiteral("BtnPresetBasic"));
    // Presets tick a set of feature boxes; the user's choice of bit 1 stays.
    const auto preset = [this](int mask) { SetFeatureMask((mask & ~1) | (FeatureMask() & 1)); };
    connect(BtnPresetAll, &QPushButton::clicked, this, [preset] { preset(4094); });
    connect(BtnPresetDeposit, &QPushButton::clicked, this, [preset] { preset(4 | 32 | 64); });
    connect(BtnPresetEquipment, &QPushButton::clicked, this,
            [preset] { preset(2 | 16 | 128 | 256 | 512 | 1024); });
    connect(BtnPresetBasic, &QPushButton::clicked, this, [preset] { preset(4 | 256 | 512 | 1024 | 2048); });

    auto* grid = new QGridLayout(features);
    for (int i = 0; i < m_features.size(); ++i) grid->addWidget(m_features.at(i).first, i % 6, i / 6);
    auto* presets = new QHBoxLayout;
    presets->addWidget(BtnPresetAll);
    presets->addWidget(BtnPresetDeposit);
    presets->addWidget(BtnPresetEquipment);
    presets->addWidget(BtnPresetBasic);
    grid->addLayout(presets, 6, 0, 1, 2);

    LblGrpLanguage = Named(new QGroupBox(QStringLiteral("Language"), page), QStringLiteral("LblGrpLanguage"));
    m_languageGroup = new QButtonGroup(this);
    auto* langs = new QHBoxLayout(LblGrpLanguage);
    const QStringList names = {QStringLiteral("English"), QStringLiteral("Korea"), QStringLiteral("China"),
                               QStringLiteral("Japan")};
    for (int i = 0; i < names.size(); ++i) {
        auto* r = Named(new QRadioButton(names.at(i), LblGrpLanguage), QStringLiteral("LblGrpLanguage%1").arg(i));
        m_languageGroup->addButton(r, i);
        langs->addWidget(r);
    }
    LblHelp11 = Named(new QLabel(QStringLiteral("| These settings are applied when the program is restarted."), page),
                      QStringLiteral("LblHelp11"));
    LblHelp11->setWordWrap(true);
    BtnUserManage = Named(new QPushButton(QStringLiteral("User management"), page), QStringLiteral("BtnUserManage"));
    // The users page of the basic setup.
    connect(BtnUserManage, &QPushButton::clicked, this, [] {
        if (TServices::ShowBasicSetup) TServices::ShowBasicSetup(5, 0);
    });

    auto* lay = new QVBoxLayout(page);
    lay->addWidget(NotebookFunction);
    lay->addWidget(LblGrpLanguage);
    lay->addWidget(LblHelp11);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(BtnUserManage);
    lay->addLayout(bottom);
    return page;
}

QWidget* TFormPreference::BuildDatapathPage()
{
    auto* page = Named(new QWidget, QStringLiteral("TabSheetDatapath"));
    EditSelectDatabase = Named(new QComboBox(page), QStringLiteral("EditSelectDatabase"));
    BtnNewDB = Named(new QPushButton(QStringLiteral("New"), page), QStringLiteral("BtnNewDB"));
    BtnEditDB = Named(new QPushButton(QStringLiteral("Edit"), page), QStringLiteral("BtnEditDB"));
    BtnRemoveDB = Named(new QPushButton(QStringLiteral("Remove"), page), QStringLiteral("BtnRemoveDB"));
    EditDBHostName = Named(new QLineEdit(page), QStringLiteral("EditDBHostName"));
    EditDirPath = Named(new QLineEdit(page), QStringLiteral("EditDirPath"));
    BtnGetDir = Named(new QToolButton(page), QStringLiteral("BtnGetDir"));
    BtnGetDir->setText(QStringLiteral("..."));
    ChkAutobackup = Named(new QCheckBox(QStringLiteral("Automatic backup"), page), QStringLiteral("ChkAutobackup"));
    EditBackupPath = Named(new QLineEdit(page), QStringLiteral("EditBackupPath"));
    BtnGetBackupPath = Named(new QToolButton(page), QStringLiteral("BtnGetBackupPath"));
    BtnGetBackupPath->setText(QStringLiteral("..."));

    auto* form = new QFormLayout(page);
    auto* dbRow = new QHBoxLayout;
    dbRow->addWidget(EditSelectDatabase, 1);
    dbRow->addWidget(BtnNewDB);
    dbRow->addWidget(BtnEditDB);
    dbRow->addWidget(BtnRemoveDB);
    form->addRow(Named(new QLabel(QStringLiteral("Database"), page), QStringLiteral("LblSelectDatabase")), dbRow);
    form->addRow(Named(new QLabel(QStringLiteral("Server"), page), QStringLiteral("LblDBHostName")), EditDBHostName);
    auto* dirRow = new QHBoxLayout;
    dirRow->addWidget(EditDirPath, 1);
    dirRow->addWidget(BtnGetDir);
    form->addRow(Named(new QLabel(QStringLiteral("Data folder"), page), QStringLiteral("LblDirPath")), dirRow);
    form->addRow(ChkAutobackup);
    auto* backupRow = new QHBoxLayout;
    backupRow->addWidget(EditBackupPath, 1);
    backupRow->addWidget(BtnGetBackupPath);
    form->addRow(Named(new QLabel(QStringLiteral("Backup folder"), page), QStringLiteral("LblBackupPath")), backupRow);

    connect(EditSelectDatabase, &QComboBox::activated, this, &TFormPreference::EditSelectDatabaseSelect);
    connect(BtnNewDB, &QPushButton::clicked, this, [this] { DatabaseNameClick(true); });
    connect(BtnEditDB, &QPushButton::clicked, this, [this] { DatabaseNameClick(false); });
    connect(BtnRemoveDB, &QPushButton::clicked, this, &TFormPreference::BtnRemoveDBClick);
    connect(BtnGetDir, &QToolButton::clicked, this, &TFormPreference::BtnGetDirClick);
    connect(BtnGetBackupPath, &QToolButton::clicked, this, &TFormPreference::BtnGetBackupPathClick);
    return page;
}

void TFormPreference::SetActivePage(QWidget* page)
{
    PageControl->setCurrentWidget(page == TabSheetMore ? TabSheetSetfuntion : page);
}

int TFormPreference::FeatureMask() const
{
    int mask = 0;
    for (const auto& f : m_features)
        if (f.first->isChecked()) mask |= f.second;
    return mask;
}

void TFormPreference::SetFeatureMask(int mask)
{
    for (const auto& f : m_features) f.first->setChecked((mask & f.second) == f.second);
}

int TFormPreference::LanguageIndex() const
{
    return m_languageGroup->checkedId();
}

void TFormPreference::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

void TFormPreference::FormShow()
{
    // Data-path page (settings of this workstation only).
    ChkAutobackup->setChecked(FDINI->ReadIniBool(Config, QStringLiteral("AutoBackup"), true));
    EditBackupPath->setText(
        FDINI->ReadIniData(Config, QStringLiteral("BackupDir"), QDir(My->currentDir).filePath(QStringLiteral("Backup"))));
    FDINI->FillKeyDataBase(EditSelectDatabase, DatabaseArr, My->msgs[TSharedMsg::DefaultStr]);
    if (!Status_NotDBOpen) {
        if (EditSelectDatabase->count() > 0) {
            EditSelectDatabase->setCurrentIndex(0);
            EditSelectDatabaseSelect(0);
        }
        OldHostName = EditDBHostName->text();
        OldDBPath = EditDirPath->text();
    } else {
        // Nothing is open to go back to but what the start-up tried.
        OldHostName = EditDBHostName->text();
        OldDBPath = EditDirPath->text();
    }
    DeleteiIndexNo.clear();
    BtnUserManage->setVisible(My->beAuthorizeRead(TAuthCell::Users));
    // Feature page.
    PageControl->setTabVisible(PageControl->indexOf(TabSheetMore), false);
    NotebookFunction->setCurrentIndex(1);
    SetFeatureMask(My->usesOption);
    if (QAbstractButton* b = m_languageGroup->button(My->useLanguage)) b->setChecked(true);
}

void TFormPreference::EditSelectDatabaseSelect(int index)
{
    if (index < 0 || index >= DatabaseArr.size()) return;
    QString host, folder;
    FDINI->ReadTovDataBase(host, folder, EditSelectDatabase->itemText(index), DatabaseArr.at(index));
    EditDBHostName->setText(host);
    EditDirPath->setText(folder);
}

void TFormPreference::DatabaseNameClick(bool isNew)
{
    QString typed;
    if (!TPrompts::AskText(QString(), My->msgs[TSharedMsg::InputTitle], typed, this)) return;
    const QString name = typed.trimmed();
    if (name.isEmpty()) return;
    if (!isNew) {
        if (EditSelectDatabase->currentIndex() >= 0)
            EditSelectDatabase->setItemText(EditSelectDatabase->currentIndex(), name);
        return;
    }
    const int existing = EditSelectDatabase->findText(name);
    if (existing >= 0) {
        EditSelectDatabase->setCurrentIndex(existing);
        EditSelectDatabaseSelect(existing);
        return;
    }
    // A new entry takes the next index not used by the store nor by the list.
    int next = FDINI->GetMaxDBIndex(QStringLiteral("TovDataBase"));
    for (int i : DatabaseArr) next = std::max(next, i + 1);
    EditSelectDatabase->addItem(name, next);
    DatabaseArr.append(next);
    EditSelectDatabase->setCurrentIndex(EditSelectDatabase->count() - 1);
}

void TFormPreference::BtnRemoveDBClick()
{
    const int i = EditSelectDatabase->currentIndex();
    if (i < 0 || i >= DatabaseArr.size()) return;
    if (DatabaseArr.at(i) == 0) {
        TMessages::Show(My->msgs[TSharedMsg::notDeleteable], TMsgKind::Warning, this);
        return;
    }
    DeleteiIndexNo << QString::number(DatabaseArr.at(i));
    DatabaseArr.remove(i);
    EditSelectDatabase->removeItem(i);
    EditSelectDatabase->setCurrentIndex(0);
    EditSelectDatabaseSelect(0);
}

void TFormPreference::BtnGetDirClick()
{
    const QString file = QStringLiteral("TOVERP.FDB");
    const QString filter = QApplication::applicationDisplayName() + QStringLiteral(" Data File[") + file
                           + QStringLiteral("] (") + file + QLatin1Char(')');
    QString chosen;
    if (TPrompts::ChooseFile(TPrompts::TFileChoice::OpenFile, QStringLiteral("Select Data File"), EditDirPath->text(),
                             filter, chosen, this)
        && !chosen.isEmpty())
        EditDirPath->setText(QFileInfo(chosen).absolutePath());
}

void TFormPreference::BtnGetBackupPathClick()
{
    QString dir;
    if (TPrompts::ChooseFile(TPrompts::TFileChoice::Folder, My->msgs[TSharedMsg::SelBackFolder], EditBackupPath->text(),
                             QString(), dir, this)
        && !dir.isEmpty())
        EditBackupPath->setText(dir);
}

bool TFormPreference::AdminMayChange()
{
    // The feature switches and the database in use are the administrator's to
    // change once somebody is logged in; the start-up's own calls come before any login.
    if (Status_NotDBOpen || isFirstSetup || TMyRights::IsAdmin()) return true;
    TMessages::Show(My->curUserID + QStringLiteral(" : ") + My->msgs[TSharedMsg::NoAuthorize], TMsgKind::Warning, this);
    return false;
}

bool TFormPreference::SaveConfig()
{
    QWidget* page = PageControl->currentWidget();
    if (page == TabSheetSetfuntion || page == TabSheetMore) return SaveFeaturePage();
    if (page == TabSheetDatapath) return SaveDatapathPage();
    return true;
}

bool TFormPreference::SaveFeaturePage()
{
    if (!AdminMayChange()) return false;
    const int mask = FeatureMask();
    const int language = LanguageIndex() >= 0 ? LanguageIndex() : My->useLanguage;
    // The stored value is the mask plus one: a missing key reads as every
    // feature, a stored 1 as none (the first setup).
    QString error;
    bool ok = false;
    {
        TConnectionHold hold(FDINI->DBReg, true, &error);
        ok = hold.Ok() && FDINI->WriteIniInteger(Config, QStringLiteral("useLanguage"), language, false)
             && FDINI->WriteIniInteger(Config, QStringLiteral("usesOption"), mask + 1, false);
        if (!ok && error.isEmpty()) error = FDINI->LastError();
    }
    if (!ok) {
        // Settings that were not stored are not reported as saved, nor used.
        TMessages::Show(My->msgs[TSharedMsg::FailOfSave] + QLatin1Char('\n') + error, TMsgKind::Error, this);
        return false;
    }
    My->usesOption = mask;
    My->useLanguage = language;
    return true;
}

bool TFormPreference::SaveDatapathPage()
{
    if (!AdminMayChange()) return false;
    bool switched = false;
    EditDirPath->setText(DataFolder(EditDirPath->text()));
    const QString host = EditDBHostName->text().trimmed();
    const QString folder = EditDirPath->text().trimmed();
    const int item = EditSelectDatabase->currentIndex();
    const int index = (item >= 0 && item < DatabaseArr.size()) ? DatabaseArr.at(item)
                                                               : FDINI->GetMaxDBIndex(QStringLiteral("TovDataBase"));
    const QString name = item >= 0 ? EditSelectDatabase->itemText(item) : EditSelectDatabase->currentText();

    TMy::SQLConnectionSetting(DM->DBERP, host, folder + QStringLiteral("\\TOVERP.FDB"), My->secrets.mainUser,
                              My->secrets.mainPassword);
    QString error;
    if (!DM->OpenMainDatabase(false, &error)) {
        TMessages::Show(My->msgs[TSharedMsg::FailDataOpen], TMsgKind::Warning, this);
    } else if (DM->CheckUserIDPW(index)) {
        My->HostName = host;
        My->DBPath = folder;
        // Storing the entry empties its saved login; the login just given for
        // the same place is kept.
        QString oldHost, oldFolder, id, password;
        FDINI->ReadIDPassword(id, password, index);
        FDINI->ReadTovDataBase(oldHost, oldFolder, name, index);
        FDINI->UpdateTovDataBase(name, host, folder, index);
        if (oldHost == host && oldFolder == folder && !(id.isEmpty() && password.isEmpty()))
            FDINI->WriteIDPassword(id, password, index);
        DM->DBERP.Disconnect();
        for (const QString& removed : DeleteiIndexNo)
            FDINI->DeleteDatabase(removed.toInt(), QStringLiteral("TovDataBase"));
        DeleteiIndexNo.clear();
        switched = true;
    }
    if (switched) {
        OldHostName = host;
        OldDBPath = folder;
    } else {
        RestoreConnection();
    }
    FDINI->WriteIniBool(Config, QStringLiteral("AutoBackup"), ChkAutobackup->isChecked());
    FDINI->WriteIniData(Config, QStringLiteral("BackupDir"), EditBackupPath->text());
    return switched;
}

void TFormPreference::RestoreConnection()
{
    // Back to the database in use, with the program's own login.
    TMy::SQLConnectionSetting(DM->DBERP, OldHostName, OldDBPath + QStringLiteral("\\TOVERP.FDB"), My->secrets.mainUser,
                              My->secrets.mainPassword);
    if (Status_NotDBOpen && OldDBPath.isEmpty()) return;
    QString error;
    if (!DM->DBERP.Connect(&error) && !Status_NotDBOpen)
        TMessages::ShowError(QStringLiteral("EDatabaseError"), error, this);
}

void TFormPreference::BtnOkClick(QPushButton* sender)
{
    if (sender == BtnCancel) {
        done(mrCancel);
        return;
    }
    const bool saved = SaveConfig();
    if (sender == BtnOk && saved) done(mrOk);
}

void TFormPreference::reject()
{
    done(mrCancel);
}
