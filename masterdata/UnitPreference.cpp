/*
 * Builds the settings window page by page, fills it when shown and stores the pages that need it.
 * FormShow reads the stored and running settings under m_loading, so that filling a field does not
 * count as a change; later edits go through MarkChanged into m_changedPages and m_databaseChanged.
 * OK and Apply run SaveConfig, which saves the active page and the changed ones through SavePage,
 * with the data path last. That page reconnects the program's live database connection, and
 * RestoreConnection brings the former one back when the switch fails. Rights are checked by
 * AdminMayChange before shared settings are written.
 */
#include "masterdata/UnitPreference.h"
#include "masterdata/PreferenceData.h"
#include "platform/Controls.h"
#include "platform/ETaxClient.h"
#include "platform/StringGrid.h"

#include "core/Messages.h"
#include "core/Prompts.h"
#include "core/Services.h"
#include "core/UnitDM.h"
#include "core/UnitMy.h"

#include <QApplication>
#include <QInputDialog>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDialog>
#include <QUrl>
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
// The settings section shared by the backup, language and feature keys; loading and saving have to
// name the same one.
const QString Config = QStringLiteral("Config");

// A function-local static, so one prompt serves every window and can be set before any exists.
// While it is empty, the password question falls back to QInputDialog.
TFormPreference::TPasswordPrompt& PasswordPrompt()
{
    static TFormPreference::TPasswordPrompt prompt;
    return prompt;
}

// Kept the same way as the prompt above; while it is empty, service pages open through
// TMy::OpenURLInIE.
TFormPreference::TUrlOpener& UrlOpener()
{
    static TFormPreference::TUrlOpener opener;
    return opener;
}

QLineEdit* NewEdit(QWidget* parent, const QString& name)
{
    return Named(new QLineEdit(parent), name);
}

// The folder of a data path that names the database file itself.
QString DataFolder(const QString& path)
{
    // Upper or lower case makes no difference, and a path without the file name comes back
    // unchanged. Cutting at the later of the two separators copes with mixed paths:
    // D:/Data\toverp.fdb gives D:/Data. The bare file name has no separator and gives an empty
    // folder.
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
    TabSheetGeneral = BuildGeneralPage();
    // An empty page that FormShow hides. SetActivePage, SavePage and SaveConfig treat it as the
    // feature page, so a caller may still ask for it.
    TabSheetMore = Named(new QWidget, QStringLiteral("TabSheetMore"));
    TabSheetSetfuntion = BuildFeaturePage();
    TabSheetDatapath = BuildDatapathPage();
    TabSheetLinkHub = BuildLinkHubPage();
    PageControl->addTab(TabSheetGeneral, QStringLiteral("General"));
    PageControl->addTab(TabSheetMore, QStringLiteral("More"));
    PageControl->addTab(TabSheetSetfuntion, QStringLiteral("Function setting"));
    PageControl->addTab(TabSheetDatapath, QStringLiteral("Data path"));
    PageControl->addTab(TabSheetLinkHub, QStringLiteral("전자문서발행 사용 설정"));
    // Changes of the tab before the window is visible are ignored here; if the page is already in
    // front at opening, FormShow loads it.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] {
        if (isVisible() && PageControl->currentWidget() == TabSheetLinkHub) LoadLinkHubPage();
    });

    BtnOk = Named(new QPushButton(QStringLiteral("&Ok"), this), QStringLiteral("BtnOk"));
    BtnOk->setDefault(true);
    BtnApply = Named(new QPushButton(QStringLiteral("&Apply"), this), QStringLiteral("BtnApply"));
    BtnCancel = Named(new QPushButton(QStringLiteral("&Cancel"), this), QStringLiteral("BtnCancel"));
    BtnFont = Named(new QPushButton(QStringLiteral("Font"), this), QStringLiteral("BtnFont"));
    BtnFontClear = Named(new QPushButton(QStringLiteral("Clear"), this), QStringLiteral("BtnFontClear"));
    BtnHelp = Named(new QPushButton(QStringLiteral("Help"), this), QStringLiteral("BtnHelp"));
    for (QPushButton* b : {BtnFont, BtnFontClear, BtnHelp}) b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtnHelp);
    buttons->addWidget(BtnFont);
    buttons->addWidget(BtnFontClear);
    buttons->addWidget(Named(new QLabel(QStringLiteral("<- Apply after restart"), this), QStringLiteral("LblFontHelp")));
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
    connect(BtnFont, &QPushButton::clicked, this, [this] { BtnFontClick(BtnFont); });
    connect(BtnFontClear, &QPushButton::clicked, this, [this] { BtnFontClick(BtnFontClear); });
    connect(BtnHelp, &QPushButton::clicked, this, [] {
        if (!My || My->HomePage.isEmpty()) return;
        QString page = My->HomePage;
        if (!page.endsWith(QLatin1Char('/'))) page += QLatin1Char('/');
        My->ShowMsgHelp(page + QStringLiteral("help/FormPreference.html"));
    });

    m_msgs[0] = QStringLiteral("InstalledDBServer");
    m_msgs[1] = QStringLiteral("NotInstallDBServer");
    m_msgs[2] = QStringLiteral("NeedReInstallDB");
    if (My) My->ApplyLocalLanguage(this, m_msgs, 2);
    if (My) {
        // The window's own title in the user's language; callers may name it after their menu item.
        QString caption = QStringLiteral("Caption");
        My->ApplyLocalLanguage(this, &caption, 0);
        if (caption != QLatin1String("Caption")) setWindowTitle(caption);
    }
    QFont bold = ChkUseLinkHub->font();
    bold.setBold(true);
    ChkUseLinkHub->setFont(bold);
    // Reset by the constructor, so whoever opens the window without a database has to set it
    // afterwards and before showing, when FormShow reads it.
    Status_NotDBOpen = false;
    // Enter means OK: no page button (a preset, a service button) takes it
    // over by having been clicked last.
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b != BtnOk) b->setAutoDefault(false);
    // Runs after all pages are built, because it connects the fields that exist at this moment; a
    // field created later would not be noticed as changed.
    WatchPageChanges();
    resize(620, 460);
}

// Connects each input by its kind: check boxes and radio buttons by toggled, line edits by text,
// combo boxes by index. Plain push buttons are skipped since they are not checkable, and the empty
// TabSheetMore has nothing to watch. A new kind of input widget needs its own branch here, or its
// page is saved only while active.
void TFormPreference::WatchPageChanges()
{
    for (QWidget* page : {TabSheetGeneral, TabSheetSetfuntion, TabSheetDatapath, TabSheetLinkHub}) {
        for (QWidget* w : page->findChildren<QWidget*>()) {
            if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isCheckable())
                connect(b, &QAbstractButton::toggled, this, [this, b] { MarkChanged(b); });
            else if (auto* e = qobject_cast<QLineEdit*>(w))
                connect(e, &QLineEdit::textChanged, this, [this, e] { MarkChanged(e); });
            else if (auto* c = qobject_cast<QComboBox*>(w))
                connect(c, &QComboBox::currentIndexChanged, this, [this, c] { MarkChanged(c); });
        }
    }
}

// Looks for the page that contains the field and marks it for SaveConfig. The database choice, the
// server and the folder also set m_databaseChanged, which makes SaveDatapathPage reconnect and ask
// for a login; the backup fields on the same page do not.
void TFormPreference::MarkChanged(QWidget* field)
{
    // Texts set by the program while loading raise the same signals as typing and must not count
    // as the user's edits.
    if (m_loading) return;
    for (QWidget* page : {TabSheetGeneral, TabSheetSetfuntion, TabSheetDatapath, TabSheetLinkHub}) {
        if (!page->isAncestorOf(field)) continue;
        m_changedPages.insert(page);
        if (field == EditSelectDatabase || field == EditDBHostName || field == EditDirPath) m_databaseChanged = true;
        return;
    }
}

// Replaces the password question for all windows of this kind; an empty prompt brings the built-in
// dialog back.
void TFormPreference::SetPasswordPrompt(TPasswordPrompt prompt)
{
    PasswordPrompt() = std::move(prompt);
}

void TFormPreference::SetUrlOpener(TUrlOpener opener)
{
    UrlOpener() = std::move(opener);
}

QWidget* TFormPreference::BuildGeneralPage()
{
    auto* page = Named(new QWidget, QStringLiteral("TabSheetGeneral"));
    EditHomePage = NewEdit(page, QStringLiteral("EditHomePage"));
    LblGrpSelExcelFormat =
        Named(new QGroupBox(QStringLiteral("Export format"), page), QStringLiteral("LblGrpSelExcelFormat"));
    m_exportGroup = new QButtonGroup(this);
    auto* formats = new QHBoxLayout(LblGrpSelExcelFormat);
    const QStringList names = {QStringLiteral("Excel File (xlsx,xls)"), QStringLiteral("CSV File (csv)")};
    for (int i = 0; i < names.size(); ++i) {
        auto* r = Named(new QRadioButton(names.at(i), LblGrpSelExcelFormat),
                        QStringLiteral("LblGrpSelExcelFormat%1").arg(i));
        // The button id is the stored export format: 0 for Excel, 1 for CSV. FormShow picks the
        // button by that number and SaveGeneralPage reads it back, so the order of the names is
        // fixed.
        m_exportGroup->addButton(r, i);
        formats->addWidget(r);
    }
    EditSelDelimiter = Named(new QComboBox(page), QStringLiteral("EditSelDelimiter"));
    // Position 0 is the free text choice. The connection below, FormShow and SaveGeneralPage all
    // test for index 0, so DirectInput has to stay first.
    EditSelDelimiter->addItems({QStringLiteral("DirectInput"), QStringLiteral("Space"), QStringLiteral("Comma")});
    EditInputDelimeter = NewEdit(page, QStringLiteral("EditInputDelimeter"));
    EditInputDelimeter->setMaxLength(5);
    EditLogoFile = NewEdit(page, QStringLiteral("EditLogoFile"));
    BtnLogoOpen = Named(new QPushButton(QStringLiteral("Open"), page), QStringLiteral("BtnLogoOpen"));
    BtnLogoClear = Named(new QPushButton(QStringLiteral("Clear"), page), QStringLiteral("BtnLogoClear"));
    ImgLogo = Named(new QLabel(page), QStringLiteral("ImgLogo"));
    EditSignFile = NewEdit(page, QStringLiteral("EditSignFile"));
    BtnSignOpen = Named(new QPushButton(QStringLiteral("Open"), page), QStringLiteral("BtnSignOpen"));
    BtnSignClear = Named(new QPushButton(QStringLiteral("Clear"), page), QStringLiteral("BtnSignClear"));
    ImgSign = Named(new QLabel(page), QStringLiteral("ImgSign"));
    for (QLabel* img : {ImgLogo, ImgSign}) {
        img->setFixedSize(120, 60);
        img->setFrameShape(QFrame::StyledPanel);
        img->setAlignment(Qt::AlignCenter);
    }
    ChkUseAutoUpdate =
        Named(new QCheckBox(QStringLiteral("Check for updates at start"), page), QStringLiteral("ChkUseAutoUpdate"));

    auto* form = new QFormLayout(page);
    form->addRow(Named(new QLabel(QStringLiteral("Home page"), page), QStringLiteral("LblHomePage")), EditHomePage);
    auto* delim = new QHBoxLayout;
    delim->addWidget(EditSelDelimiter);
    delim->addWidget(EditInputDelimeter);
    form->addRow(Named(new QLabel(QStringLiteral("Search delimiter"), page), QStringLiteral("LblDelimiter")), delim);
    form->addRow(LblGrpSelExcelFormat);
    auto* logo = new QHBoxLayout;
    logo->addWidget(EditLogoFile, 1);
    logo->addWidget(BtnLogoOpen);
    logo->addWidget(BtnLogoClear);
    logo->addWidget(ImgLogo);
    form->addRow(Named(new QLabel(QStringLiteral("Logo"), page), QStringLiteral("LblLogoFile")), logo);
    auto* sign = new QHBoxLayout;
    sign->addWidget(EditSignFile, 1);
    sign->addWidget(BtnSignOpen);
    sign->addWidget(BtnSignClear);
    sign->addWidget(ImgSign);
    form->addRow(Named(new QLabel(QStringLiteral("Sign"), page), QStringLiteral("LblSignFile")), sign);
    form->addRow(ChkUseAutoUpdate);

    // The text field is open for typing only while DirectInput is chosen.
    connect(EditSelDelimiter, &QComboBox::currentIndexChanged, this,
            [this](int index) { EditInputDelimeter->setEnabled(index == 0); });
    for (QPushButton* b : {BtnLogoOpen, BtnLogoClear, BtnSignOpen, BtnSignClear})
        connect(b, &QPushButton::clicked, this, [this, b] { PictureClick(b); });
    return page;
}

QWidget* TFormPreference::BuildLinkHubPage()
{
    auto* page = Named(new QWidget, QStringLiteral("TabSheetLinkHub"));
    ChkUseLinkHub = Named(new QCheckBox(QStringLiteral("전자문서발행 사용"), page), QStringLiteral("ChkUseLinkHub"));
    EditLinkhubID = NewEdit(page, QStringLiteral("EditLinkhubID"));
    EditLHContactName = NewEdit(page, QStringLiteral("EditLHContactName"));
    EditCompNo = NewEdit(page, QStringLiteral("EditCompNo"));
    EditLHCompName = NewEdit(page, QStringLiteral("EditLHCompName"));
    EditLHCEOName = NewEdit(page, QStringLiteral("EditLHCEOName"));
    EditLHAddr = NewEdit(page, QStringLiteral("EditLHAddr"));
    EditLHBizType = NewEdit(page, QStringLiteral("EditLHBizType"));
    EditLHBizClass = NewEdit(page, QStringLiteral("EditLHBizClass"));
    EditLHContactTel = NewEdit(page, QStringLiteral("EditLHContactTel"));
    EditLHContactHP = NewEdit(page, QStringLiteral("EditLHContactHP"));
    EditLHContactFAX = NewEdit(page, QStringLiteral("EditLHContactFAX"));
    EditLHContactEmail = NewEdit(page, QStringLiteral("EditLHContactEmail"));
    // All service buttons share one handler, which tells them apart by the pointer handed over.
    // That also lets LoadLinkHubPage run two of them without a click.
    const auto button = [&](const QString& name, const QString& caption) {
        auto* b = Named(new QPushButton(caption, page), name);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, b] { BtnHubLinkClick(b); });
        return b;
    };
    BtnHubLink_isMember = button(QStringLiteral("BtnHubLink_isMember"), QStringLiteral("가입여부확인"));
    BtnHublink_isDupID = button(QStringLiteral("BtnHublink_isDupID"), QStringLiteral("ID중복확인"));
    BtnHublink_New = button(QStringLiteral("BtnHublink_New"), QStringLiteral("회원신규가입"));
    BtnRemainingPoint = button(QStringLiteral("BtnRemainingPoint"), QStringLiteral("충전잔액"));
    BtnCertificateExpire = button(QStringLiteral("BtnCertificateExpire"), QStringLiteral("인증서 만료일"));
    BtnPartnerURL = button(QStringLiteral("BtnPartnerURL"), QStringLiteral("충전"));
    BtnRegCertificate = button(QStringLiteral("BtnRegCertificate"), QStringLiteral("공인인증서 등록"));
    PanelRemainingPoint = Named(new QLabel(page), QStringLiteral("PanelRemainingPoint"));
    PanelCertificateExpireDate = Named(new QLabel(page), QStringLiteral("PanelCertificateExpireDate"));
    for (QLabel* l : {PanelRemainingPoint, PanelCertificateExpireDate}) {
        l->setFrameShape(QFrame::StyledPanel);
        l->setMinimumWidth(110);
    }

    auto* grid = new QGridLayout(page);
    int row = 0;
    grid->addWidget(ChkUseLinkHub, row++, 0, 1, 4);
    // Puts a label, a field and, if given, a button on the next grid row. The row counter is
    // captured by reference, so the calls below decide the order and the service buttons land
    // under the last field.
    const auto add = [&](const QString& label, QWidget* w, QWidget* extra = nullptr) {
        grid->addWidget(new QLabel(label, page), row, 0);
        grid->addWidget(w, row, 1);
        if (extra) grid->addWidget(extra, row, 2);
        ++row;
    };
    add(QStringLiteral("사업자번호"), EditCompNo, BtnHubLink_isMember);
    add(QStringLiteral("아이디"), EditLinkhubID, BtnHublink_isDupID);
    add(QStringLiteral("상호"), EditLHCompName);
    add(QStringLiteral("대표자"), EditLHCEOName);
    add(QStringLiteral("주소"), EditLHAddr);
    add(QStringLiteral("업태"), EditLHBizType);
    add(QStringLiteral("종목"), EditLHBizClass);
    add(QStringLiteral("담당자"), EditLHContactName);
    add(QStringLiteral("전화"), EditLHContactTel);
    add(QStringLiteral("휴대폰"), EditLHContactHP);
    add(QStringLiteral("팩스"), EditLHContactFAX);
    add(QStringLiteral("이메일"), EditLHContactEmail);
    auto* service = new QHBoxLayout;
    service->addWidget(BtnHublink_New);
    service->addWidget(BtnRemainingPoint);
    service->addWidget(PanelRemainingPoint);
    service->addWidget(BtnPartnerURL);
    service->addWidget(BtnCertificateExpire);
    service->addWidget(PanelCertificateExpireDate);
    service->addWidget(BtnRegCertificate);
    grid->addLayout(service, row, 0, 1, 4);
    return page;
}

// Clears the label first, so an empty path, a missing file or one that cannot be read as a picture
// leaves an empty frame and not the previous image. The picture is fitted into the label's 120 by
// 60 with its proportions kept: 400 by 100 becomes 120 by 30.
void TFormPreference::ShowPicture(QLabel* image, const QString& file)
{
    image->clear();
    if (file.isEmpty() || !QFileInfo::exists(file)) return;
    const QPixmap pix(file);
    if (!pix.isNull()) image->setPixmap(pix.scaled(image->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// Serves both pictures: the sender decides between logo and sign, and then between clearing and
// choosing. Only the field and the preview change here; the path is stored by SaveGeneralPage.
void TFormPreference::PictureClick(QPushButton* sender)
{
    const bool logo = sender == BtnLogoOpen || sender == BtnLogoClear;
    QLineEdit* edit = logo ? EditLogoFile : EditSignFile;
    QLabel* image = logo ? ImgLogo : ImgSign;
    if (sender == BtnLogoClear || sender == BtnSignClear) {
        edit->clear();
        image->clear();
        return;
    }
    const QString filter = logo ? QStringLiteral("All (*.gif *.png *.jpg *.jpeg *.bmp)")
                                : QStringLiteral("All (*.jpg *.jpeg *.bmp)");
    // The dialog starts in the folder of the present file. Cancelling it, or coming back without a
    // name, leaves field and preview as they are.
    QString chosen = edit->text();
    if (!TPrompts::ChooseFile(TPrompts::TFileChoice::OpenFile, QApplication::applicationDisplayName(), QFileInfo(chosen).path(),
                         filter, chosen, this)
        || chosen.isEmpty())
        return;
    edit->setText(chosen);
    ShowPicture(image, chosen);
}

// Font changes are written at once and do not wait for OK or Apply, so the Cancel button of the
// window does not take them back. Clearing deletes the stored entry and gives this window the
// application's font again.
void TFormPreference::BtnFontClick(QPushButton* sender)
{
    if (sender == BtnFontClear) {
        FDINI->DeleteIniKey(QStringLiteral("MYFONT"), QString());
        setFont(QApplication::font());
        update();
        return;
    }
    // The window's font is the starting point, and LoadFont may replace it with the stored one
    // before the dialog opens.
    QFont font = this->font();
    FDINI->LoadFont(QStringLiteral("MYFONT"), font);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font, this);
    if (!ok) return;
    setFont(chosen);
    FDINI->SaveFont(QStringLiteral("MYFONT"), chosen);
    update();
}

// Collects the fields, hands delimiter, export format and home page to the running program, and
// then stores them all. Any checked id other than 1, including -1 for no button, counts as Excel.
bool TFormPreference::SaveGeneralPage()
{
    TGeneralSettings s;
    s.delimiter = DelimiterOf(EditSelDelimiter->currentIndex(), EditInputDelimeter->text());
    s.excelOrCsv = m_exportGroup->checkedId() == 1 ? 1 : 0;
    s.homePage = EditHomePage->text().trimmed();
    s.logoFile = EditLogoFile->text().trimmed();
    s.signFile = EditSignFile->text().trimmed();
    s.autoUpdate = ChkUseAutoUpdate->isChecked();
    My->Deliminater = s.delimiter;
    if (DM) DM->ExcelOrCSV = s.excelOrCsv;
    My->HomePage = s.homePage;
    // If the delimiter made from the typed text differs from that text, the combo box moves to the
    // entry that fits it. That move marks the page as changed again, and SavePage removes the mark
    // after a successful save.
    if (s.delimiter != EditInputDelimeter->text() && EditSelDelimiter->currentIndex() == 0)
        EditSelDelimiter->setCurrentIndex(DelimiterChoice(s.delimiter));
    QString error;
    if (!SaveGeneralSettings(*FDINI, s, &error)) {
        TMessages::Show(My->msgs[TSharedMsg::FailOfSave], TMsgKind::Warning, this);
        return false;
    }
    return true;
}

// Fills the page from two places: the service settings come from FDINI, the company's own data
// from the main database. Without an open database it stops after the first part and leaves the
// company fields alone.
void TFormPreference::LoadLinkHubPage()
{
    // The page's fields take what is stored: nothing the user changed yet.
    const bool wasLoading = m_loading;
    m_loading = true;
    // The destructor does the clean-up, so it also happens on the early returns. It restores the
    // former value of m_loading and does not simply clear it, because FormShow calls this while
    // its own loading is still going on.
    struct TDone
    {
        TFormPreference* form;
        bool old;
        ~TDone()
        {
            form->m_loading = old;
            form->m_changedPages.remove(form->TabSheetLinkHub);
        }
    } done{this, wasLoading};
    const TLinkHubSettings hub = LoadLinkHubSettings(*FDINI);
    ChkUseLinkHub->setChecked(My->usesLinkHub != 0);
    EditLinkhubID->setText(hub.linkHubId);
    EditLHContactName->setText(hub.contactName);
    if (Status_NotDBOpen) return;
    QString error;
    TDatabase* db = TMyTables::MainDb(&error);
    TOwnCompany c;
    if (!db || !LoadOwnCompany(*db, c, &error)) {
        TMessages::ShowError(QStringLiteral("EDatabaseError"), error, this);
        return;
    }
    EditCompNo->setText(c.businessNo);
    EditLHCompName->setText(c.name);
    EditLHCEOName->setText(c.ceo);
    EditLHAddr->setText(c.address);
    EditLHBizType->setText(c.businessType);
    EditLHBizClass->setText(c.businessItem);
    EditLHContactTel->setText(c.phone);
    EditLHContactHP->setText(c.mobile);
    EditLHContactFAX->setText(c.fax);
    EditLHContactEmail->setText(c.email);
    // Balance and certificate date are fetched only when the service is in use and a business
    // number is known. These two buttons are exempt from the administrator check in
    // BtnHubLinkClick, so loading the page does not raise a refusal message.
    if (My->usesLinkHub && !c.businessNo.isEmpty()) {
        BtnHubLinkClick(BtnRemainingPoint);
        BtnHubLinkClick(BtnCertificateExpire);
    }
}

// The company data go to the database first; if that fails, the function returns before the
// service settings and the running usesLinkHub are touched. Each failure shows its own message, so
// the caller only needs the false.
bool TFormPreference::SaveLinkHubPage()
{
    if (!AdminMayChange()) return false;
    TOwnCompany c;
    c.businessNo = EditCompNo->text().trimmed();
    c.name = EditLHCompName->text().trimmed();
    c.ceo = EditLHCEOName->text().trimmed();
    c.address = EditLHAddr->text().trimmed();
    c.businessType = EditLHBizType->text().trimmed();
    c.businessItem = EditLHBizClass->text().trimmed();
    c.phone = EditLHContactTel->text().trimmed();
    c.mobile = EditLHContactHP->text().trimmed();
    c.fax = EditLHContactFAX->text().trimmed();
    c.email = EditLHContactEmail->text().trimmed();
    QString error;
    TDatabase* db = TMyTables::MainDb(&error);
    if (!db || !SaveOwnCompany(*db, c, My->curUserID, &error)) {
        TMessages::ShowError(QStringLiteral("EDatabaseError"), error, this);
        return false;
    }
    TLinkHubSettings hub;
    hub.usesLinkHub = ChkUseLinkHub->isChecked();
    hub.linkHubId = EditLinkhubID->text().trimmed();
    hub.contactName = EditLHContactName->text().trimmed();
    My->usesLinkHub = hub.usesLinkHub ? 1 : 0;
    if (!SaveLinkHubSettings(*FDINI, hub, &error)) {
        TMessages::Show(My->msgs[TSharedMsg::FailOfSave], TMsgKind::Warning, this);
        return false;
    }
    return true;
}

void TFormPreference::ShowServiceError()
{
    const QString text = TMy::ETaxLastError();
    if (!text.isEmpty()) TMessages::Show(text, TMsgKind::Warning, this);
}

// Handles every service button. Balance and expiry date are open to all users, the rest passes
// AdminMayChange first. The member, balance and expiry calls on My get the number as typed, while
// the join form and the page request get the digits only.
void TFormPreference::BtnHubLinkClick(QPushButton* sender)
{
    // The service account is the administrator's, after the login.
    if (sender != BtnRemainingPoint && sender != BtnCertificateExpire && !AdminMayChange()) return;
    const QString number = EditCompNo->text();
    const QString digits = TMy::DigitsOnly(number);
    // Turns an answer into text for the user: an error from the service shows its message with the
    // code behind it, so message M with code 7 reads M (7); a normal answer shows its message
    // alone; any other problem is worded by ETaxProblemText.
    const auto answerText = [](const TETaxAnswer& a) {
        if (a.kind == TETaxAnswer::TKind::ServiceError)
            return a.message + QStringLiteral(" (") + QString::number(a.code) + QStringLiteral(") ");
        if (a.kind == TETaxAnswer::TKind::Answered) return a.message;
        return TMy::ETaxProblemText(a);
    };
    if (sender == BtnHubLink_isMember) {
        My->isLinkHubMember(number, true);
    } else if (sender == BtnHublink_isDupID) {
        const TETaxAnswer a = TMy::CreateETaxClient()->CheckID(EditLinkhubID->text().trimmed());
        TMessages::Show(answerText(a), a.Ok() ? TMsgKind::Information : TMsgKind::Warning, this);
    } else if (sender == BtnHublink_New) {
        // The password travels only over an encrypted connection.
        const QUrl service(FDINI->ReadIniData(QStringLiteral("LINKHUB"), QStringLiteral("ServiceURL"), QString()));
        // Checked before the password is asked for. QUrl gives the scheme in lower case, so the
        // spelling in the settings does not matter, and an address without a scheme is refused as
        // well.
        if (service.scheme() != QLatin1String("https")) {
            TMessages::Show(QStringLiteral("전자문서 서비스 주소가 https가 아니어서 가입 신청을 보낼 수 없습니다."),
                            TMsgKind::Warning, this);
            return;
        }
        // Uses the prompt that was set, if there is one, and otherwise a dialog with hidden input.
        // False means the user cancelled, whatever the answer holds.
        const auto ask = [this](const QString& prompt, QString& answer) {
            if (PasswordPrompt()) return PasswordPrompt()(prompt, answer);
            bool ok = false;
            answer = QInputDialog::getText(this, QApplication::applicationDisplayName(), prompt, QLineEdit::Password,
                                           QString(), &ok);
            return ok;
        };
        QString first, second;
        // Cancelling either question, or leaving the first one empty, ends the sign-up without a
        // message; two different entries are reported and nothing is sent.
        if (!ask(QStringLiteral("사용할 비밀번호를 입력해주세요. (6~20글자)"), first) || first.isEmpty()) return;
        if (!ask(QStringLiteral("암호를한번 더  입력해주세요."), second)) return;
        if (first != second) {
            TMessages::Show(QStringLiteral("암호와 암호확인이 다릅니다. 다시 시도해 주세요."), TMsgKind::Warning, this);
            return;
        }
        // The form takes what stands in the fields now, saved or not, so signing up does not
        // depend on an earlier OK or Apply.
        TETaxJoinForm f;
        f.LinkID = TMy::LinkHubLinkID();
        f.CorpNum = digits;
        f.CEOName = EditLHCEOName->text().trimmed();
        f.CorpName = EditLHCompName->text().trimmed();
        f.Addr = EditLHAddr->text().trimmed();
        f.BizType = EditLHBizType->text().trimmed();
        f.BizClass = EditLHBizClass->text().trimmed();
        f.ID = EditLinkhubID->text().trimmed();
        f.PWD = first;
        f.ContactName = EditLHContactName->text().trimmed();
        f.ContactTEL = EditLHContactTel->text().trimmed();
        f.ContactHP = EditLHContactHP->text().trimmed();
        f.ContactFAX = EditLHContactFAX->text().trimmed();
        f.ContactEmail = EditLHContactEmail->text().trimmed();
        const TETaxAnswer a = TMy::CreateETaxClient()->JoinMember(f);
        f.PWD.fill(QLatin1Char('*'));
        first.fill(QLatin1Char('*'));
        second.fill(QLatin1Char('*'));
        TMessages::Show(answerText(a), a.Ok() ? TMsgKind::Information : TMsgKind::Warning, this);
    } else if (sender == BtnRemainingPoint) {
        const double point = My->GetRemainingPoint(number);
        PanelRemainingPoint->setText(My->MyCurrToStr(TMoney::FromDouble(point), 10, false));
    } else if (sender == BtnCertificateExpire) {
        PanelCertificateExpireDate->setText(My->GetCertificateExpireDate(number));
    } else if (sender == BtnPartnerURL || sender == BtnRegCertificate) {
        // Both buttons ask the service for the address of a web page and differ only in the code
        // that names it. A request that did not succeed shows its message and opens nothing.
        const TETaxAnswer a = TMy::CreateETaxClient()->GetAccessURL(
            digits, sender == BtnPartnerURL ? QStringLiteral("CHRG") : QStringLiteral("CERT"));
        if (!a.Ok()) {
            TMessages::Show(answerText(a), TMsgKind::Warning, this);
            return;
        }
        // Only the service's own secure pages open in the browser.
        const QUrl url(a.body.value(QStringLiteral("url")).toString(), QUrl::StrictMode);
        // The strict parse, the https scheme and a host name must all hold; a file address, for
        // example, already fails on the scheme.
        if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
            TMessages::Show(TMy::ETaxProblemText(TETaxAnswer{TETaxAnswer::TKind::BadAnswer, 0, QStringLiteral("url"), {}}),
                            TMsgKind::Warning, this);
            return;
        }
        if (UrlOpener()) UrlOpener()(url.toString());
        else TMy::OpenURLInIE(url.toString());
    }
}

// Builds the feature boxes, the presets and the language choice. Each box is entered in m_features
// with its bit, and that list alone drives the layout, FeatureMask and SetFeatureMask, so a new
// feature needs one more box call with an unused bit.
QWidget* TFormPreference::BuildFeaturePage()
{
    auto* page = Named(new QWidget, QStringLiteral("TabSheetSetfuntion"));
    // The boxes sit on notebook page 1, which is the index FormShow selects; page 0 has to stay in
    // place for that number to fit.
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
    // Each number is a single bit of the stored option mask. Giving a box another bit would change
    // the meaning of masks already saved.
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
    // 4094 is the sum of the bits 2 to 2048, that is, every box except the one with bit 1.
    connect(BtnPresetAll, &QPushButton::clicked, this, [preset] { preset(4094); });
    connect(BtnPresetDeposit, &QPushButton::clicked, this, [preset] { preset(4 | 32 | 64); });
    connect(BtnPresetEquipment, &QPushButton::clicked, this,
            [preset] { preset(2 | 16 | 128 | 256 | 512 | 1024); });
    connect(BtnPresetBasic, &QPushButton::clicked, this, [preset] { preset(4 | 256 | 512 | 1024 | 2048); });

    auto* grid = new QGridLayout(features);
    // Fills two columns of six from top to bottom: box 7 goes to row 1 of column 1, and box 11,
    // the last of the twelve, to row 5. The presets follow in row 6; a thirteenth box would open a
    // third column.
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
        // The position in the list is the language number kept in My->useLanguage, so new
        // languages belong at the end. Number 1, Korea, also decides in FormShow whether the
        // e-document tab is shown.
        m_languageGroup->addButton(r, i);
        langs->addWidget(r);
    }
    LblHelp11 = Named(new QLabel(QStringLiteral("| These settings are applied when the program is restarted."), page),
                      QStringLiteral("LblHelp11"));
    LblHelp11->setWordWrap(true);
    BtnUserManage = Named(new QPushButton(QStringLiteral("User management"), page), QStringLiteral("BtnUserManage"));
    // The users page of the basic setup.
    connect(BtnUserManage, &QPushButton::clicked, this, [] {
        // The service is a hook that may not be set; the button then does nothing.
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

// Builds the page for choosing, naming and removing database entries and for the backup settings.
// The buttons change only the fields and lists of the window; the stored entries are touched by
// SaveDatapathPage.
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
    BtnRegUserInServer =
        Named(new QPushButton(QStringLiteral("Confirm DB Server"), page), QStringLiteral("BtnRegUserInServer"));
    BtnRegUserInServer->setAutoDefault(false);
    // Hidden until UpdateServerButton finds that the server named is this computer; it is asked
    // again at each change of the host text.
    BtnRegUserInServer->hide();
    form->addRow(BtnRegUserInServer);
    connect(BtnRegUserInServer, &QPushButton::clicked, this, &TFormPreference::BtnRegUserInServerClick);
    connect(EditDBHostName, &QLineEdit::textChanged, this, [this] { UpdateServerButton(); });

    // The activated signal comes from a choice by the user and not from setCurrentIndex, so code
    // that moves the selection has to call EditSelectDatabaseSelect itself when it wants host and
    // folder to follow.
    connect(EditSelectDatabase, &QComboBox::activated, this, &TFormPreference::EditSelectDatabaseSelect);
    connect(BtnNewDB, &QPushButton::clicked, this, [this] { DatabaseNameClick(true); });
    connect(BtnEditDB, &QPushButton::clicked, this, [this] { DatabaseNameClick(false); });
    connect(BtnRemoveDB, &QPushButton::clicked, this, &TFormPreference::BtnRemoveDBClick);
    connect(BtnGetDir, &QToolButton::clicked, this, &TFormPreference::BtnGetDirClick);
    connect(BtnGetBackupPath, &QToolButton::clicked, this, &TFormPreference::BtnGetBackupPathClick);
    return page;
}

// The empty page is hidden, so a request for it opens the feature page.
void TFormPreference::SetActivePage(QWidget* page)
{
    PageControl->setCurrentWidget(page == TabSheetMore ? TabSheetSetfuntion : page);
}

// Adds up the bits of the ticked boxes: 4 and 64 ticked give 68, none gives 0.
int TFormPreference::FeatureMask() const
{
    int mask = 0;
    for (const auto& f : m_features)
        if (f.first->isChecked()) mask |= f.second;
    return mask;
}

// Sets every box, so a bit missing from the mask also removes a tick. With mask 68, the boxes for
// 4 and 64 are on and all others off.
void TFormPreference::SetFeatureMask(int mask)
{
    for (const auto& f : m_features) f.first->setChecked((mask & f.second) == f.second);
}

// Gives -1 when no language button is checked; SaveFeaturePage then keeps the language in use.
int TFormPreference::LanguageIndex() const
{
    return m_languageGroup->checkedId();
}

// Spontaneous show events come from the window system, for instance when a minimised window is
// restored. Loading again at that point would overwrite what the user has typed.
void TFormPreference::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

// True while nobody can have logged in through the normal way: no database is open or the first
// setup is running. The administrator rules of this window are suspended for that time.
bool TFormPreference::BeforeLogin() const
{
    return Status_NotDBOpen || isFirstSetup;
}

// Compares the host text with MyIP and MyComputerName, which FormShow fills in after the host
// field; that is why FormShow calls this once more when they are known.
void TFormPreference::UpdateServerButton()
{
    BtnRegUserInServer->setVisible(IsThisPC(EditDBHostName->text(), MyIP, MyComputerName));
}

// Loads the pages each time the window opens. The change marks are emptied at the start, and
// m_loading stays set to the end so that filling the fields does not create new ones.
void TFormPreference::FormShow()
{
    const bool wasLoading = m_loading;
    m_loading = true;
    m_changedPages.clear();
    m_databaseChanged = false;
    // General page.
    const TGeneralSettings general = LoadGeneralSettings(*FDINI, My->HomePage);
    // The home page in use goes before the stored one.
    EditHomePage->setText(My->HomePage.isEmpty() ? general.homePage : My->HomePage);
    if (QAbstractButton* b = m_exportGroup->button(DM && DM->ExcelOrCSV == 1 ? 1 : 0)) b->setChecked(true);
    const int choice = DelimiterChoice(My->Deliminater);
    // The typed delimiter is shown only for the free choice; the enabled state is set here too,
    // since an unchanged index sends no signal.
    EditSelDelimiter->setCurrentIndex(choice);
    EditInputDelimeter->setText(choice == 0 ? My->Deliminater : QString());
    EditInputDelimeter->setEnabled(choice == 0);
    EditLogoFile->setText(general.logoFile);
    EditSignFile->setText(general.signFile);
    ShowPicture(ImgLogo, general.logoFile);
    ShowPicture(ImgSign, general.signFile);
    ChkUseAutoUpdate->setChecked(general.autoUpdate);

    // Data-path page (settings of this workstation only).
    ChkAutobackup->setChecked(FDINI->ReadIniBool(Config, QStringLiteral("AutoBackup"), true));
    EditBackupPath->setText(
        FDINI->ReadIniData(Config, QStringLiteral("BackupDir"), QDir(My->currentDir).filePath(QStringLiteral("Backup"))));
    // Combo box and DatabaseArr run in parallel: the entry at position i has the store index
    // DatabaseArr[i]. Adding and removing have to change both.
    FDINI->FillKeyDataBase(EditSelectDatabase, DatabaseArr, My->msgs[TSharedMsg::DefaultStr]);
    if (!Status_NotDBOpen) {
        if (EditSelectDatabase->count() > 0) {
            EditSelectDatabase->setCurrentIndex(0);
            EditSelectDatabaseSelect(0);
        }
        // Host and folder as they stand at opening are the place RestoreConnection goes back to
        // after a failed switch.
        OldHostName = EditDBHostName->text();
        OldDBPath = EditDirPath->text();
    } else {
        // Nothing is open to go back to but what the start-up tried.
        OldHostName = EditDBHostName->text();
        OldDBPath = EditDirPath->text();
    }
    MyIP = TMy::GetLocalIP();
    MyComputerName = TMy::GetPCName().toLower();
    UpdateServerButton();
    // Removals noted in an earlier showing but not carried out are forgotten, as the list has just
    // been filled afresh.
    DeleteiIndexNo.clear();
    // User management needs somebody logged in with the right to read users.
    BtnUserManage->setVisible(!BeforeLogin() && My->beAuthorizeRead(TAuthCell::Users));
    // Feature page.
    PageControl->setTabVisible(PageControl->indexOf(TabSheetMore), false);
    NotebookFunction->setCurrentIndex(1);
    SetFeatureMask(My->usesOption);
    // A language number without a button leaves the choice as it is.
    if (QAbstractButton* b = m_languageGroup->button(My->useLanguage)) b->setChecked(true);
    // The e-document service is a Korean one; a caller that opens its page shows it anyway.
    const bool linkHubInFront = PageControl->currentWidget() == TabSheetLinkHub;
    PageControl->setTabVisible(PageControl->indexOf(TabSheetLinkHub), My->useLanguage == 1 || linkHubInFront);
    if (linkHubInFront) LoadLinkHubPage();
    // Once somebody is logged in, the features, the databases and the
    // e-document account are the administrator's: others see them unchangeable.
    const bool mayChange = BeforeLogin() || My->isAdminUser;
    for (QWidget* page : {TabSheetSetfuntion, TabSheetDatapath, TabSheetLinkHub}) page->setEnabled(mayChange);
    m_loading = wasLoading;
}

// Shows host and folder of the chosen entry. A position outside DatabaseArr, such as -1 for an
// empty choice, changes nothing. Setting the host also updates the server button through its
// textChanged signal.
void TFormPreference::EditSelectDatabaseSelect(int index)
{
    if (index < 0 || index >= DatabaseArr.size()) return;
    QString host, folder;
    FDINI->ReadTovDataBase(host, folder, EditSelectDatabase->itemText(index), DatabaseArr.at(index));
    EditDBHostName->setText(host);
    EditDirPath->setText(folder);
}

// One question serves both buttons, and a cancelled or blank answer changes nothing. Editing only
// renames the entry in the list; the name reaches the store when SaveDatapathPage saves the
// selected entry.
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
    // A name already in the list is selected with its own host and folder, so New does not make a
    // second entry of the same name.
    const int existing = EditSelectDatabase->findText(name);
    if (existing >= 0) {
        EditSelectDatabase->setCurrentIndex(existing);
        EditSelectDatabaseSelect(existing);
        return;
    }
    // A new entry takes the next index not used by the store nor by the list.
    int next = FDINI->GetMaxDBIndex(QStringLiteral("TovDataBase"));
    // If the store answers 3 and the list holds 0, 3 and 4, next goes from 3 to 4 and then to 5,
    // which is free in both.
    for (int i : DatabaseArr) next = std::max(next, i + 1);
    EditSelectDatabase->addItem(name, next);
    DatabaseArr.append(next);
    // Host and folder keep their texts, so the new entry starts from those of the entry shown
    // before.
    EditSelectDatabase->setCurrentIndex(EditSelectDatabase->count() - 1);
}

// Takes the entry out of the list and notes its index in DeleteiIndexNo; the store loses it only
// when SaveDatapathPage succeeds. Index 0 is refused. A noted removal is enough to make that save
// go through the full login, even if no field was changed.
void TFormPreference::BtnRemoveDBClick()
{
    const int i = EditSelectDatabase->currentIndex();
    if (i < 0 || i >= DatabaseArr.size()) return;
    if (DatabaseArr.at(i) == 0) {
        TMessages::Show(My->msgs[TSharedMsg::notDeleteable], TMsgKind::Warning, this);
        return;
    }
    DeleteiIndexNo << QString::number(DatabaseArr.at(i));
    // Array and combo box drop the same position, or later choices would read another entry's host
    // and folder.
    DatabaseArr.remove(i);
    EditSelectDatabase->removeItem(i);
    EditSelectDatabase->setCurrentIndex(0);
    EditSelectDatabaseSelect(0);
}

// The user picks the database file, but only its folder goes into the field, because
// SaveDatapathPage adds the file name itself.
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

// Shows the refusal itself, so callers just return false and add no message of their own.
bool TFormPreference::AdminMayChange()
{
    // The feature switches and the database in use are the administrator's to
    // change once somebody is logged in; the start-up's own calls come before any login.
    if (BeforeLogin() || TMyRights::IsAdmin()) return true;
    TMessages::Show(My->curUserID + QStringLiteral(" : ") + My->msgs[TSharedMsg::NoAuthorize], TMsgKind::Warning, this);
    return false;
}

// Sends a page to its own save method. The change mark is removed only on success, so a page that
// failed is tried again at the next OK or Apply even if another one is active by then.
bool TFormPreference::SavePage(QWidget* page)
{
    bool saved = true;
    if (page == TabSheetSetfuntion || page == TabSheetMore) saved = SaveFeaturePage();
    else if (page == TabSheetDatapath) saved = SaveDatapathPage();
    else if (page == TabSheetGeneral) saved = SaveGeneralPage();
    else if (page == TabSheetLinkHub) saved = SaveLinkHubPage();
    if (saved) m_changedPages.remove(page == TabSheetMore ? TabSheetSetfuntion : page);
    return saved;
}

// Saves the active page and every changed one, and goes on after a failure, so one page that
// cannot be saved does not hold back the others. The result is true only if all of them worked,
// and OK closes the window only then.
bool TFormPreference::SaveConfig()
{
    QWidget* active = PageControl->currentWidget();
    if (active == TabSheetMore) active = TabSheetSetfuntion;
    // The active page always saves. A page the user changed and then left
    // saves too: ticking the features and looking at another page before OK
    // must not drop the ticks. The database switch comes last, as it may fail
    // and keep the window open.
    const auto mayChange = [this](QWidget* page) { return page == TabSheetGeneral || BeforeLogin() || My->isAdminUser; };
    // An active page this user may not change saves nothing at all: he is told so.
    if (!mayChange(active)) return AdminMayChange();
    bool saved = true;
    for (QWidget* page : {TabSheetGeneral, TabSheetSetfuntion, TabSheetLinkHub, TabSheetDatapath}) {
        if (page != active && !m_changedPages.contains(page)) continue;
        // Pages this user may not change show unchangeable: nothing of them is his to save.
        if (!mayChange(page)) continue;
        if (!SavePage(page)) saved = false;
    }
    return saved;
}

// Both values are written to the store first and taken into the running program only when that
// worked.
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
        // One hold covers both writes, and its block ends before the message is shown. The
        // conditions are tried in order, so after a failed language write the mask is not written.
        // A mask of 100 is stored as 101, no feature as 1 and all twelve boxes as 4096.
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

// Tries the chosen database for real before storing it: connect, ask for the login, and only then
// update the entry. A failed connection or login ends in RestoreConnection and false, which keeps
// the window open. The backup settings are written in either case.
bool TFormPreference::SaveDatapathPage()
{
    if (!AdminMayChange()) return false;
    // Nothing of the database was changed: the one in use stays, without a
    // new login; only the backup settings are written.
    if (!m_databaseChanged && !Status_NotDBOpen && DeleteiIndexNo.isEmpty()) {
        FDINI->WriteIniBool(Config, QStringLiteral("AutoBackup"), ChkAutobackup->isChecked());
        FDINI->WriteIniData(Config, QStringLiteral("BackupDir"), EditBackupPath->text());
        return true;
    }
    bool switched = false;
    // The user may have entered the path of the file itself; it is cut back to the folder, since
    // the file name is added again below.
    EditDirPath->setText(DataFolder(EditDirPath->text()));
    const QString host = EditDBHostName->text().trimmed();
    const QString folder = EditDirPath->text().trimmed();
    const int item = EditSelectDatabase->currentIndex();
    // With no usable position in the list, the index comes from the store's own counter.
    const int index = (item >= 0 && item < DatabaseArr.size()) ? DatabaseArr.at(item)
                                                               : FDINI->GetMaxDBIndex(QStringLiteral("TovDataBase"));
    const QString name = item >= 0 ? EditSelectDatabase->itemText(item) : EditSelectDatabase->currentText();
    // A failed switch goes back with the login in use now.
    m_oldUser = DM->DBERP.User();
    m_oldPassword = DM->DBERP.Password();

    TMy::SQLConnectionSetting(DM->DBERP, host, folder + QStringLiteral("\\TOVERP.FDB"), My->secrets.mainUser,
                              My->secrets.mainPassword);
    QString error;
    if (!DM->OpenMainDatabase(false, &error)) {
        TMessages::Show(My->msgs[TSharedMsg::FailDataOpen], TMsgKind::Warning, this);
    } else if (DM->CheckUserIDPW(index)) {
        // The program's current place changes only here, after both the connection and the login
        // have succeeded.
        My->HostName = host;
        My->DBPath = folder;
        // Storing the entry empties its saved login; the login just given for
        // the same place is kept.
        QString oldHost, oldFolder, id, password;
        // Login, host and folder have to be read before UpdateTovDataBase overwrites them. The
        // login is written back only if host and folder are the same as before and it is not
        // empty; for a new place the old one would not belong.
        FDINI->ReadIDPassword(id, password, index);
        FDINI->ReadTovDataBase(oldHost, oldFolder, name, index);
        FDINI->UpdateTovDataBase(name, host, folder, index);
        if (oldHost == host && oldFolder == folder && !(id.isEmpty() && password.isEmpty()))
            FDINI->WriteIDPassword(id, password, index);
        DM->DBERP.Disconnect();
        // Removed entries are deleted only after a successful switch. After a failed one the list
        // is kept, so the next attempt still carries them out.
        for (const QString& removed : DeleteiIndexNo)
            FDINI->DeleteDatabase(removed.toInt(), QStringLiteral("TovDataBase"));
        DeleteiIndexNo.clear();
        switched = true;
    }
    if (switched) {
        // The new place becomes the one to fall back on, and with the flag cleared the next Apply
        // writes only the backup settings.
        OldHostName = host;
        OldDBPath = folder;
        m_databaseChanged = false;
    } else {
        RestoreConnection();
    }
    FDINI->WriteIniBool(Config, QStringLiteral("AutoBackup"), ChkAutobackup->isChecked());
    FDINI->WriteIniData(Config, QStringLiteral("BackupDir"), EditBackupPath->text());
    return switched;
}

// User and password are chosen as a pair: if no user was remembered, both come from the program's
// own login, so a password is not combined with another user's name.
void TFormPreference::RestoreConnection()
{
    // Back to the database in use, with the login it was used with: never
    // with the server administrator's.
    const QString user = m_oldUser.isEmpty() ? My->secrets.mainUser : m_oldUser;
    const QString password = m_oldUser.isEmpty() ? My->secrets.mainPassword : m_oldPassword;
    TMy::SQLConnectionSetting(DM->DBERP, OldHostName, OldDBPath + QStringLiteral("\\TOVERP.FDB"), user, password);
    // At the start-up there may be no former folder at all; the settings are then put back but no
    // connection is tried.
    if (Status_NotDBOpen && OldDBPath.isEmpty()) return;
    QString error;
    // A failure to reconnect is reported only if a database was open when the window came up;
    // before that it is no news to the user.
    if (!DM->DBERP.Connect(&error) && !Status_NotDBOpen)
        TMessages::ShowError(QStringLiteral("EDatabaseError"), error, this);
}

// Apply saves and leaves the window open, OK closes it only if everything was saved, and Cancel
// closes without saving the pages.
void TFormPreference::BtnOkClick(QPushButton* sender)
{
    if (sender == BtnCancel) {
        done(mrCancel);
        return;
    }
    const bool saved = SaveConfig();
    if (sender == BtnOk && saved) done(mrOk);
}

// Escape ends up here too, so it gives the caller the same result as the Cancel button.
void TFormPreference::reject()
{
    done(mrCancel);
}

// Sets up the program's database user on a server that runs on this computer. The host is compared
// again here and not taken from the button's visibility, and the administrator check follows
// before anything is done on the server.
void TFormPreference::BtnRegUserInServerClick()
{
    if (!IsThisPC(EditDBHostName->text(), MyIP, MyComputerName)) return;
    if (!AdminMayChange()) return;
    // Accepts a folder as well as the path of the database file, in the same way as
    // SaveDatapathPage, but leaves the field as typed.
    const QString folder = DataFolder(EditDirPath->text().trimmed());
    QString error;
    TStringGrid::TWaitCursor wait;
    if (CreateProgramUser(EditDBHostName->text().trimmed(), TMy::MainDatabaseFile(folder), My->secrets, &error))
        TMessages::Show(m_msgs[0], TMsgKind::Information, this);
    else
        TMessages::Show(error, TMsgKind::Warning, this);
}
