/*
 * Settings dialog with three pages: the rules for generated codes, a grid page, and input options
 * kept per form. Ok and Apply save only the page in front: SaveData writes the selected code rule
 * through TMyCode, SaveCodeSet writes the option rows through FDINI, and the grid page goes to
 * GridPageOk. Showing the dialog or choosing another rule runs LoadCodeRule, which fills the
 * fields and then refreshes the example. isDrawingState holds the change handlers back while code
 * fills the fields, and isChange records that something was stored.
 */
#include "core/forms/UnitSetCode.h"

#include "core/db/Database.h"
#include "core/Messages.h"
#include "core/UnitFDINI.h"
#include "core/UnitMy.h"
#include "platform/Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The rules the code page offers, in their order, with the column whose label names them.
const std::vector<std::pair<int, QString>>& CodeKinds()
{
    // Built on the first call and then kept. Customer and vendor share one label key and so can
    // look alike in the list; the number stored with each item tells them apart, not its text.
    static const std::vector<std::pair<int, QString>> kinds{
        {TMyCode::Code_Item, QStringLiteral("ITEMCODE")},
        {TMyCode::Code_Customer, QStringLiteral("CUSTOMERCODE")},
        {TMyCode::Code_Vendor, QStringLiteral("CUSTOMERCODE")},
        {TMyCode::Code_SerialNo, QStringLiteral("SERIALNO")},
        {TMyCode::Code_Equipment, QStringLiteral("EQUIPMENTCODE")},
        {TMyCode::Code_Installation, QStringLiteral("INSTALLINFCODE")},
        {TMyCode::Code_Warehouse, QStringLiteral("WAREHOUSECODE")},
        {TMyCode::Code_Maintenance, QStringLiteral("MAINTENANCECODE")},
    };
    return kinds;
}

// The design values of the code page, shown for a rule that has no row yet.
const QString kDefaultPrefix = QStringLiteral("YYYYMMDD");
const QString kDefaultSuffix = QStringLiteral("P");
constexpr int kDefaultLength = 5;
// Index into Manual, Auto. It equals the autoInput value that SaveData stores, so the order of the
// two items must not change.
constexpr int kAutoItem = 1;

QLabel* NewLabel(QWidget* parent, const QString& name, const QString& caption)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    return l;
}

TPanel* NewPanel(QWidget* parent, const QString& name, const QString& caption)
{
    auto* p = new TPanel(parent);
    p->setObjectName(name);
    p->SetCaption(caption);
    return p;
}

} // namespace

TFormSetCode::TFormSetCode(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormSetCode"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    TabSheetSetCode = BuildCodePage();
    PageControl->addTab(TabSheetSetCode, QStringLiteral("Set Code"));
    TabSheetGridConf = BuildGridPage();
    PageControl->addTab(TabSheetGridConf, QStringLiteral("Set Grid"));
    TabSheetSetOption = BuildOptionPage();
    PageControl->addTab(TabSheetSetOption, QStringLiteral("Set Input Options"));

    BtnOk = new QPushButton(QStringLiteral("&Ok"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnOk->setDefault(true);
    BtnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnApply = new QPushButton(QStringLiteral("&Apply"), this);
    BtnApply->setObjectName(QStringLiteral("BtnApply"));
    BtnHelp = new QPushButton(QStringLiteral("&Help"), this);
    BtnHelp->setObjectName(QStringLiteral("BtnHelp"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtnHelp);
    buttons->addStretch();
    buttons->addWidget(BtnOk);
    buttons->addWidget(BtnCancel);
    buttons->addWidget(BtnApply);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(PageControl);
    lay->addLayout(buttons);

    connect(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(BtnOk); });
    connect(BtnCancel, &QPushButton::clicked, this, [this] { BtnOkClick(BtnCancel); });
    connect(BtnApply, &QPushButton::clicked, this, [this] { BtnOkClick(BtnApply); });
    connect(BtnHelp, &QPushButton::clicked, this, [this] { BtnHelpClick(); });

    msgs = {QStringLiteral("Caption"),   QStringLiteral("isVisibled"), QStringLiteral("notVisibled"),
            QStringLiteral("InitCurSet"), QStringLiteral("ConfInit"),  QStringLiteral("Sequence"),
            QStringLiteral("TitleName"), QStringLiteral("SetUnit"),    QStringLiteral("TitleShow"),
            QStringLiteral("NativeTitle"), QStringLiteral("UnitDefNone"), QStringLiteral("FinalValue")};
    if (My) My->ApplyLocalLanguage(this, msgs);
    // The captions are remembered after translation but before the first replacement. Once "%s"
    // has been replaced in a label it is gone, and the next rule's name would have no place to go.
    for (QLabel* l : {lblTitle, LblSetCodeLength, LblTitleMaxLength, LblDescription, LblSetOption})
        m_ruleCaptions.emplace_back(l, l->text());
    FillCodeKinds();
    InitGridPage();
    // Building and filling the pages doesn't count as a change; only a save sets this.
    isChange = false;
}

QWidget* TFormSetCode::BuildCodePage()
{
    // Created without a parent: addTab in the constructor hands the page over to the tab widget,
    // which then owns it together with its children.
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheetSetCode"));

    lblTitle = NewLabel(page, QStringLiteral("lblTitle"), QStringLiteral("Code rule of %s"));
    QFont f = lblTitle->font();
    f.setBold(true);
    lblTitle->setFont(f);
    LblCode = NewLabel(page, QStringLiteral("LblCode"), QStringLiteral("Code"));
    EditCode = new QComboBox(page);
    EditCode->setObjectName(QStringLiteral("EditCode"));
    LblTitleSelAuto = NewLabel(page, QStringLiteral("LblTitleSelAuto"), QStringLiteral("Setting"));
    LblTitleDescription = NewLabel(page, QStringLiteral("LblTitleDescription"), QStringLiteral("Description"));

    LblSeriesCode = NewLabel(page, QStringLiteral("LblSeriesCode"), QStringLiteral("Prefix"));
    EditSeriesCode = new QLineEdit(kDefaultPrefix, page);
    EditSeriesCode->setObjectName(QStringLiteral("EditSeriesCode"));
    ChkUsersInputSeries = new QCheckBox(QStringLiteral("User's Input"), page);
    ChkUsersInputSeries->setObjectName(QStringLiteral("ChkUsersInputSeries"));
    LblUserOption1 = NewLabel(page, QStringLiteral("LblUserOption1"),
                              QStringLiteral("Text with date tokens YYYY, YY, MM, DD and time tokens HH, NN, SS"));
    LblOption1 = NewLabel(page, QStringLiteral("LblOption1"),
                          QStringLiteral("User's Input: typed by the user for every new code"));

    LblSetCodeLength = NewLabel(page, QStringLiteral("LblSetCodeLength"), QStringLiteral("Serial number of %s"));
    EditLength = new QSpinBox(page);
    EditLength->setObjectName(QStringLiteral("EditLength"));
    // A stored length outside this range is clamped by the spin box when LoadCodeRule sets it: 25
    // would show as 20, and the next save would store 20.
    EditLength->setRange(0, 20);
    EditLength->setValue(kDefaultLength);
    LblTitleMaxLength = NewLabel(page, QStringLiteral("LblTitleMaxLength"),
                                 QStringLiteral("Digits of the serial number (0 to 20, 0: none)"));

    LblSubSeriesCode = NewLabel(page, QStringLiteral("LblSubSeriesCode"), QStringLiteral("Suffix"));
    EditSubSeriesCode = new QLineEdit(kDefaultSuffix, page);
    EditSubSeriesCode->setObjectName(QStringLiteral("EditSubSeriesCode"));
    ChkUsersInputSub = new QCheckBox(QStringLiteral("User's Input"), page);
    ChkUsersInputSub->setObjectName(QStringLiteral("ChkUsersInputSub"));
    LblUserOption2 = NewLabel(page, QStringLiteral("LblUserOption2"), QString());
    LblOption2 = NewLabel(page, QStringLiteral("LblOption2"), QString());

    LblSetOption = NewLabel(page, QStringLiteral("LblSetOption"), QStringLiteral("Numbering of %s"));
    EditAutogeneration = new QComboBox(page);
    EditAutogeneration->setObjectName(QStringLiteral("EditAutogeneration"));
    EditAutogeneration->addItems({QStringLiteral("Manual"), QStringLiteral("Auto")});
    EditAutogeneration->setCurrentIndex(kAutoItem);

    LblDescription = NewLabel(page, QStringLiteral("LblDescription"), QStringLiteral("Example of %s"));
    EditExample = NewPanel(page, QStringLiteral("EditExample"), QStringLiteral("Example"));
    EditExample->setFrameShape(QFrame::StyledPanel);
    EditExample->setMinimumHeight(28);

    auto* grid = new QGridLayout(page);
    // The last widget of a grid line carries the row++, so widgets before it share that line. A
    // new widget has to go before the increment, or it slips to the next line.
    int row = 0;
    grid->addWidget(lblTitle, row++, 0, 1, 4);
    grid->addWidget(LblCode, row, 0);
    grid->addWidget(EditCode, row++, 1, 1, 2);
    grid->addWidget(LblTitleSelAuto, row, 1, 1, 2);
    grid->addWidget(LblTitleDescription, row++, 3);
    grid->addWidget(LblSeriesCode, row, 0);
    grid->addWidget(EditSeriesCode, row, 1);
    grid->addWidget(ChkUsersInputSeries, row, 2);
    grid->addWidget(LblUserOption1, row++, 3);
    grid->addWidget(LblOption1, row++, 3);
    grid->addWidget(LblSetCodeLength, row, 0);
    grid->addWidget(EditLength, row, 1);
    grid->addWidget(LblTitleMaxLength, row++, 3);
    grid->addWidget(LblSubSeriesCode, row, 0);
    grid->addWidget(EditSubSeriesCode, row, 1);
    grid->addWidget(ChkUsersInputSub, row, 2);
    grid->addWidget(LblUserOption2, row++, 3);
    grid->addWidget(LblOption2, row++, 3);
    grid->addWidget(LblSetOption, row, 0);
    grid->addWidget(EditAutogeneration, row++, 1, 1, 2);
    grid->addWidget(LblDescription, row, 0);
    grid->addWidget(EditExample, row++, 1, 1, 3);
    // After the last increment this is the first empty row. Giving it the stretch keeps the fields
    // together at the top.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(3, 1);
    for (QWidget* w : {static_cast<QWidget*>(EditSeriesCode), static_cast<QWidget*>(EditSubSeriesCode)})
        w->setMinimumWidth(160);

    // Connected last, so the default values set above don't start the handlers while the page is
    // still being built.
    connect(EditSeriesCode, &QLineEdit::textChanged, this, [this] { EditSeriesCodeChange(); });
    connect(EditSubSeriesCode, &QLineEdit::textChanged, this, [this] { EditSeriesCodeChange(); });
    connect(EditLength, &QSpinBox::valueChanged, this, [this] { EditSeriesCodeChange(); });
    connect(ChkUsersInputSeries, &QCheckBox::toggled, this, [this] { ChkUsersInputSeriesClick(); });
    connect(ChkUsersInputSub, &QCheckBox::toggled, this, [this] { ChkUsersInputSeriesClick(); });
    connect(EditCode, &QComboBox::currentIndexChanged, this, [this] { EditCodeChange(); });
    return page;
}

// Makes one option line of three widgets whose names share a stem: for "EditTaxRate" the item
// panel has that name, the combo box is "EditTaxRate1" and the description "EditTaxRate2".
// SaveOptionCombo gets the settings key back from the combo's name, so renaming a row here also
// changes where its value is stored.
QComboBox* TFormSetCode::AddOptionRow(QWidget* page, const QString& name, bool editable, int row)
{
    // The cast is unchecked: the page must already have its grid layout when the first row is
    // added.
    auto* grid = static_cast<QGridLayout*>(page->layout());
    TPanel* item = NewPanel(page, name, QString());
    auto* choice = new QComboBox(page);
    choice->setObjectName(name + QLatin1Char('1'));
    choice->setEditable(editable);
    TPanel* description = NewPanel(page, name + QLatin1Char('2'), QString());
    grid->addWidget(item, row, 0);
    grid->addWidget(choice, row, 1);
    grid->addWidget(description, row, 2);
    // Rows start hidden and have to be shown explicitly for a form that uses them. Hidden rows are
    // skipped on saving.
    for (QWidget* w : {static_cast<QWidget*>(item), static_cast<QWidget*>(choice), static_cast<QWidget*>(description)})
        w->hide();
    return choice;
}

QWidget* TFormSetCode::BuildOptionPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheetSetOption"));
    auto* grid = new QGridLayout(page);
    // Left empty here, because showEvent copies the translated headings over from the code page.
    LblTitleSelAuto1 = NewLabel(page, QStringLiteral("LblTitleSelAuto1"), QString());
    LblTitleDescription1 = NewLabel(page, QStringLiteral("LblTitleDescription1"), QString());
    grid->addWidget(LblTitleSelAuto1, 0, 1);
    grid->addWidget(LblTitleDescription1, 0, 2);
    int row = 1;
    // Lists of values; the conditions are typed texts.
    EditImportSource1 = AddOptionRow(page, QStringLiteral("EditImportSource"), false, row++);
    EditTaxRate1 = AddOptionRow(page, QStringLiteral("EditTaxRate"), false, row++);
    EditCurrency1 = AddOptionRow(page, QStringLiteral("EditCurrency"), false, row++);
    EditSetConditions1 = AddOptionRow(page, QStringLiteral("EditSetConditions"), true, row++);
    EditTransConditions1 = AddOptionRow(page, QStringLiteral("EditTransConditions"), true, row++);
    // Yes/no rows.
    ChkDetailImport1 = AddOptionRow(page, QStringLiteral("ChkDetailImport"), false, row++);
    ChkUseBarcode1 = AddOptionRow(page, QStringLiteral("ChkUseBarcode"), false, row++);
    ChkAddNow1 = AddOptionRow(page, QStringLiteral("ChkAddNow"), false, row++);
    ChkAsVendor1 = AddOptionRow(page, QStringLiteral("ChkAsVendor"), false, row++);
    ChkDeposit1 = AddOptionRow(page, QStringLiteral("ChkDeposit"), false, row++);
    ChkContinue1 = AddOptionRow(page, QStringLiteral("ChkContinue"), false, row++);
    ChkSavePrice1 = AddOptionRow(page, QStringLiteral("ChkSavePrice"), false, row++);
    ChkIncludingTax1 = AddOptionRow(page, QStringLiteral("ChkIncludingTax"), false, row++);
    ChkBOM1 = AddOptionRow(page, QStringLiteral("ChkBOM"), false, row++);
    // Built like the other rows but saved apart from them, since SaveCodeSet stores a code from
    // LocationArr under its own key instead of the combo's text.
    EditLocation1 = AddOptionRow(page, QStringLiteral("EditLocation"), false, row++);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(2, 1);
    return page;
}

void TFormSetCode::FillCodeKinds()
{
    // The old state is put back at the end instead of plain false, so a caller that is itself
    // filling fields stays protected. Without the flag, clearing and refilling the box would run
    // EditCodeChange for the steps in between.
    const bool drawing = isDrawingState;
    isDrawingState = true;
    EditCode->clear();
    for (const auto& kind : CodeKinds()) {
        const QString label = My ? My->GetDispFieldLabel(QStringLiteral("EXTRAFIELD"), kind.second) : kind.second;
        EditCode->addItem(label, kind.first);
    }
    EditCode->setCurrentIndex(0);
    isDrawingState = drawing;
}

void TFormSetCode::ShowOnlyPage(QWidget* page)
{
    // Hiding the other tabs also settles what Ok and Apply save, since BtnOkClick goes by the page
    // in front.
    for (int i = 0; i < PageControl->count(); ++i) PageControl->setTabVisible(i, PageControl->widget(i) == page);
    PageControl->setCurrentWidget(page);
}

void TFormSetCode::SelectCodeType(int CodeType)
{
    const int i = EditCode->findData(CodeType);
    // An unknown type keeps the current selection. Before the window is shown this only moves the
    // selection; showEvent then loads the rule.
    if (i >= 0) EditCode->setCurrentIndex(i);
}

int TFormSetCode::SelectedCodeType() const
{
    // 0 means that nothing is selected, and SaveData refuses it.
    return EditCode->currentIndex() >= 0 ? EditCode->currentData().toInt() : 0;
}

void TFormSetCode::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Restoring the window through the window system must not reload the rule, or unsaved input
    // would be lost.
    if (event->spontaneous()) return;
    // The second set of captions repeats the first, so just one of each pair needs a translated
    // text. Copying at each real showing also picks up captions set after construction.
    LblTitleSelAuto1->setText(LblTitleSelAuto->text());
    LblTitleDescription1->setText(LblTitleDescription->text());
    LblUserOption2->setText(LblUserOption1->text());
    LblOption2->setText(LblOption1->text());
    ChkUsersInputSub->setText(ChkUsersInputSeries->text());
    FormatRuleCaptions();
    // The rule is read again at each real showing, so input left over from a cancelled one doesn't
    // survive.
    if (PageControl->currentWidget() == TabSheetSetCode) LoadCodeRule();
}

void TFormSetCode::FormatRuleCaptions()
{
    // A caption from the language file may hold a place for the rule's name.
    for (const auto& c : m_ruleCaptions) {
        // Works from the remembered original each time: "Code rule of %s" with the entry "Item"
        // becomes "Code rule of Item", and a caption without the placeholder stays as it is.
        QString text = c.second;
        text.replace(QLatin1String("%s"), EditCode->currentText());
        c.first->setText(text);
    }
}

void TFormSetCode::EditCodeChange()
{
    // While the window is hidden nothing is loaded, because showEvent does it anyway; this spares
    // a database read when SelectCodeType is called before showing.
    if (isDrawingState || !isVisible()) return;
    // The page always shows the rule that a save would overwrite.
    FormatRuleCaptions();
    LoadCodeRule();
}

void TFormSetCode::LoadCodeRule()
{
    // Holds back the example while the fields are set one after another; otherwise it would be
    // computed from a mixture of the old and the new rule.
    isDrawingState = true;
    // These defaults stay in force when the main object is missing, the read fails or the rule has
    // no row; only an error text brings a message afterwards.
    QString prefix = kDefaultPrefix, suffix = kDefaultSuffix;
    int length = kDefaultLength, autoItem = kAutoItem;
    QString error;
    TCodeRule rule;
    bool found = false;
    if (My && TMyCode::ReadCodeRule(SelectedCodeType(), rule, found, &error) && found) {
        length = rule.digits;
        prefix = rule.pre;
        suffix = rule.post;
        // Any value but 1 makes no codes: it shows as Manual.
        autoItem = rule.autoInput == 1 ? 1 : 0;
    }
    const QString users = TMyCode::UsersInputText();
    // The marker text stands for a ticked box. It is shown as the tick with an empty field, and
    // SaveData turns the tick back into the marker, so the two methods must use the same text.
    ChkUsersInputSeries->setChecked(prefix == users);
    EditSeriesCode->setText(prefix == users ? QString() : prefix);
    ChkUsersInputSub->setChecked(suffix == users);
    EditSubSeriesCode->setText(suffix == users ? QString() : suffix);
    EditLength->setValue(length);
    EditAutogeneration->setCurrentIndex(autoItem);
    // Must be cleared before the two calls below, because EditSeriesCodeChange returns at once
    // while it is set.
    isDrawingState = false;
    ChkUsersInputSeriesClick();
    EditSeriesCodeChange();
    // Shown last, so the page behind the message is already complete and the flag is clear.
    if (!error.isEmpty()) TMessages::ShowError(QStringLiteral("EDatabaseError"), error, this);
}

void TFormSetCode::EditSeriesCodeChange()
{
    if (isDrawingState || !My) return;
    // The example is made for serial number 1 and the current date of TMyCode::Now, from what is
    // in the fields and not from the saved rule, so it follows the typing.
    EditExample->SetCaption(My->MakeCode(EditSeriesCode->text(), EditSubSeriesCode->text(), 1,
                                         TMyCode::Now().date(), EditLength->value()));
}

void TFormSetCode::ChkUsersInputSeriesClick()
{
    // Disabling leaves the text in the field, so removing the tick again brings the typed prefix
    // or suffix back.
    EditSeriesCode->setEnabled(!ChkUsersInputSeries->isChecked());
    EditSubSeriesCode->setEnabled(!ChkUsersInputSub->isChecked());
}

// Writes the code page as the rule of the selected type. On false nothing is marked as changed and
// the error text tells why; the fields are left alone, so the user can correct them and try again.
bool TFormSetCode::SaveData(QString* error)
{
    if (!My) return TDatabase::Fail(error, QStringLiteral("The main database is not set."));
    const int codeType = SelectedCodeType();
    if (codeType <= 0) return TDatabase::Fail(error, QStringLiteral("No code rule is selected."));
    const QString users = TMyCode::UsersInputText();
    TCodeRule rule;
    rule.digits = EditLength->value();
    rule.pre = ChkUsersInputSeries->isChecked() ? users : EditSeriesCode->text();
    rule.post = ChkUsersInputSub->isChecked() ? users : EditSubSeriesCode->text();
    // With no selection the index is -1, which is stored as 0, Manual.
    rule.autoInput = std::max(EditAutogeneration->currentIndex(), 0);
    if (!TMyCode::SaveCodeRule(codeType, rule, error)) return false;
    isChange = true;
    return true;
}

// Stores one option row, or removes its key when nothing is chosen, so that an unset option leaves
// no entry behind. True also covers a row with nothing to save; only a failed write gives false.
bool TFormSetCode::SaveOptionCombo(QComboBox* combo, bool yesNo)
{
    // isVisibleTo asks whether the row would be visible if its page were, so the answer doesn't
    // depend on which tab is in front.
    if (!combo || !FDINI || !combo->isVisibleTo(TabSheetSetOption)) return true;
    QString key = combo->objectName();
    // Cuts the closing "1" of the combo's name: "EditTaxRate1" gives the key "EditTaxRate".
    key.chop(1);
    if (combo->isEditable()) {
        if (combo->currentText().isEmpty()) {
            FDINI->DeleteIniKey(FormName, key, false);
            return true;
        }
        return FDINI->WriteIniData(FormName, key, combo->currentText(), false);
    }
    // In the fixed lists index 0 is the entry for no choice, and -1 is an empty list; both remove
    // the key.
    if (combo->currentIndex() <= 0) {
        FDINI->DeleteIniKey(FormName, key, false);
        return true;
    }
    // A yes/no row has three states: index 0 removes the key above, index 1 stores false and index
    // 2 stores true. Reordering the items would change what is stored.
    if (yesNo) return FDINI->WriteIniBool(FormName, key, combo->currentIndex() == 2, false);
    return FDINI->WriteIniData(FormName, key, combo->currentText(), false);
}

bool TFormSetCode::SaveCodeSet()
{
    if (!FDINI) return false;
    QString error;
    bool ok = true;
    {
        // The inner block ends the hold before the message box below can open, so it doesn't last
        // until the user answers. The error text is declared outside because it is read after the
        // hold has gone.
        TConnectionHold hold(FDINI->DBReg, true, &error);
        ok = hold.Ok();
        const std::vector<std::pair<QComboBox*, bool>> rows{
            {EditImportSource1, false}, {EditTaxRate1, false},    {EditCurrency1, false},
            {EditSetConditions1, false}, {EditTransConditions1, false}, {ChkDetailImport1, true},
            {ChkUseBarcode1, true},     {ChkAddNow1, true},       {ChkAsVendor1, true},
            {ChkDeposit1, true},        {ChkContinue1, true},     {ChkSavePrice1, true},
            {ChkIncludingTax1, true},   {ChkBOM1, true}};
        for (const auto& r : rows) {
            // The first failure stops the loop, and the remaining rows keep their stored values.
            if (!ok) break;
            ok = SaveOptionCombo(r.first, r.second);
        }
        if (ok && EditLocation1->isVisibleTo(TabSheetSetOption)) {
            const int i = EditLocation1->currentIndex();
            const QString key = QStringLiteral("LOCATIONCODE");
            if (i < 1) FDINI->DeleteIniKey(FormName, key, false);
            else ok = i < LocationArr.size() && FDINI->WriteIniData(FormName, key, LocationArr.at(i), false);
        }
    }
    // Values written before a failure stay written: the opener must reread them.
    isChange = true;
    if (!ok) {
        const QString text = My ? My->msgs[TSharedMsg::FailOfSave] : QStringLiteral("FailOfSave");
        // A text from the connection hold goes on a second line; a failed write alone shows just
        // the general message.
        TMessages::Show(error.isEmpty() ? text : text + QLatin1Char('\n') + error, TMsgKind::Error, this);
    }
    return ok;
}

void TFormSetCode::BtnOkClick(QPushButton* sender)
{
    // Checked before the page is looked at, so Cancel saves nothing whichever tab is in front.
    // What an earlier Apply stored remains.
    if (sender == BtnCancel) {
        reject();
        return;
    }
    QWidget* page = PageControl->currentWidget();
    if (page == TabSheetSetCode) {
        QString error;
        if (!SaveData(&error)) {
            // The rule stays as it was and the user's input stays in the window.
            TMessages::ShowError(QStringLiteral("EDatabaseError"), error, this);
            return;
        }
    } else if (page == TabSheetSetOption) {
        if (!SaveCodeSet()) return;
    } else {
        // The grid page gets the sender because the return below skips the common accept(), which
        // leaves closing on Ok to GridPageOk.
        GridPageOk(sender);
        return;
    }
    // Reached only after a successful save. Apply stores in the same way but keeps the window
    // open.
    if (sender == BtnOk) accept();
}

void TFormSetCode::BtnHelpClick()
{
    QString key;
    if (PageControl->currentWidget() == TabSheetSetCode) key = QStringLiteral("HelpSetCode");
    else if (PageControl->currentWidget() == TabSheetGridConf) key = QStringLiteral("HelpSetGrid");
    // The options page sets no key, so Help does nothing there; an address missing from the
    // settings likewise opens nothing.
    if (key.isEmpty() || !FDINI || !My) return;
    const QString url = FDINI->ReadIniData(QStringLiteral("Config"), key, QString());
    if (!url.isEmpty()) My->ShowMsgHelp(url);
}
