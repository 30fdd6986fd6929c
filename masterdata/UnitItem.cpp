/*
 * Builds and runs the editor for one ITEM row on two pages, the record's own fields and its parts
 * list. A load sets the mode and EditCode first; InitScreen then derives isbeEditMode from that
 * code and fills the fields through FillEdit. SaveData stores the page in front only. The parts
 * grid is read when its page comes to the front, and rows removed there wait as keys in
 * DeleteiIndexNo until the parts page is saved. Both pages share isEquipmentMode, which steers the
 * code rule, the captions, the search and the parts query.
 */
#include "masterdata/UnitItem.h"

#include "core/Messages.h"
#include "core/MyCode.h"
#include "core/MyData.h"
#include "core/UnitDM.h"
#include "core/UnitFDINI.h"
#include "core/forms/UnitGetCode.h"
#include "core/UnitMy.h"
#include "masterdata/ItemData.h"
#include "masterdata/EditorCommon.h"
#include "platform/Controls.h"
#include "platform/Image.h"
#include "platform/StringGrid.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

TFormItem* FormItem = nullptr;

namespace {

// A quantity of the parts list: a whole number of at least 1, else 1.
int WholeQty(const QString& text)
{
    // The fallback 1 makes an unreadable text count as a single piece.
    const double v = TMyGrid::StrToFloatLocal(text, 1);
    // Fractions are refused, not rounded: "3" gives 3, while "2.5", "0" and "-4" all give 1. The
    // upper bound keeps the cast to int defined, since a 32-bit int ends at 2147483647.
    if (!std::isfinite(v) || v < 1 || v != std::floor(v) || v > 1e9) return 1;
    return int(v);
}

// A text that reads as no number at all (an empty one is 0).
bool Unreadable(const QString& text, bool money, bool whole)
{
    if (text.trimmed().isEmpty()) return false;
    // One parse cannot tell a failure from a typed value equal to the fallback, so the text is
    // read twice with different fallbacks. A typed "1" gives 1 both times and fails the second
    // comparison; "abc" gives 1 and then 2, and only that pattern counts as unreadable.
    if (money)
        return TMyGrid::StrToCurrLocal(text, TMoney::FromUnits(1)) == TMoney::FromUnits(1)
               && TMyGrid::StrToCurrLocal(text, TMoney::FromUnits(2)) == TMoney::FromUnits(2);
    if (whole) return TMyGrid::StrToIntLocal(text, 1) == 1 && TMyGrid::StrToIntLocal(text, 2) == 2;
    return TMyGrid::StrToFloatLocal(text, 1) == 1 && TMyGrid::StrToFloatLocal(text, 2) == 2;
}

// One line of a page: the label, then its controls side by side, the first
// one taking the width that is left.
void AddFormLine(QGridLayout* g, int& row, QWidget* label, std::initializer_list<QWidget*> widgets)
{
    g->addWidget(label, row, 0);
    auto* h = new QHBoxLayout;
    bool first = true;
    for (QWidget* w : widgets) {
        h->addWidget(w, first ? 1 : 0);
        first = false;
    }
    g->addLayout(h, row, 1);
    // The counter belongs to the caller, so after the last line it names the first free row, which
    // both grids use for their stretch.
    ++row;
}

// A lone asterisk counts as a masked price, not as a typo: NumbersRead lets it pass and
// SaveItemPage then flags the prices as hidden.
bool IsHiddenMoney(const QString& text)
{
    return text.trimmed() == QLatin1String("*");
}

} // namespace

// The two pages are built before FinishRecordFrame and the connects, because both take control
// pointers that are null until then.
TFormItem::TFormItem(QWidget* parent) : TRecordEditor(parent, QStringLiteral("FormItem"), QStringLiteral("Item"))
{
    // Code picks these by position: 0 and 1 become the tab captions, and 2 is the number warning,
    // whose %s takes a field label. Keep the order when adding one.
    msgs = {QStringLiteral("EquipmentInf"), QStringLiteral("RequiredModule"), QStringLiteral("NotNumber")};

    TabSheetEquipment = Named(new QWidget, QStringLiteral("TabSheetEquipment"));
    TabSheetItem = Named(new QWidget, QStringLiteral("TabSheetItem"));
    PageControl1->addTab(TabSheetEquipment, QStringLiteral("Equipment"));
    PageControl1->addTab(TabSheetItem, QStringLiteral("Modules"));
    BuildEquipmentPage();
    BuildPartsPage();

    FinishRecordFrame({QStringLiteral("ITEM"), 1, NormalItemCode,              // table, extra fields, code form
                       EditCode, BtnChkDuplicate, BtnSetItemCode,              // the code and its buttons
                       TabSheetEquipment, EditName, EditCategory,              // the record page and its focus
                       ImageItem, GridMore, EditMoreValue, BtnMore});          // picture and extra fields

    for (auto pair : {std::make_pair(BtnPurchasePrice, EditPurchasePrice), std::make_pair(BtnSalesPrice, EditSalesPrice),
                      std::make_pair(BtnSafetyStock, EditSafetyStock), std::make_pair(BtnLeadTime, EditLeadTime),
                      std::make_pair(BtnVolume, EditVolume), std::make_pair(BtnWeight, EditWeight),
                      std::make_pair(BtnPLQty, EditPLQty)}) {
        // The lambda holds this copied pointer; a reference to the loop variable would dangle once
        // the loop has moved on.
        QLineEdit* edit = pair.second;
        connect(pair.first, &QPushButton::clicked, this, [edit] {
            if (My) My->InPutNumber(edit);
        });
    }
    connect(BtnOpenFile, &QPushButton::clicked, this, [this] { ChooseFileInto(EditHiperlink); });
    connect(BtnCOpenFile, &QPushButton::clicked, this, [this] { ChooseFileInto(EditPreField); });
    connect(BtnGoLink, &QPushButton::clicked, this, [this] { OpenLink(EditHiperlink->text()); });
    connect(BtnCGoLink, &QPushButton::clicked, this, [this] { OpenLink(EditPreField->text()); });
    connect(LblMemo, &QPushButton::clicked, this, [this] { TMyStock::WorkByEditer(EditMemo); });
    connect(BtnSearchEquipment, &QPushButton::clicked, this, &TFormItem::BtnSearchEquipmentClick);
    connect(BtnAdd, &QPushButton::clicked, this, &TFormItem::BtnAddClick);
    connect(BtnRemove, &QPushButton::clicked, this, &TFormItem::BtnRemoveClick);
    // Connected after both tabs exist, because adding the first tab to a QTabWidget already emits
    // currentChanged.
    connect(PageControl1, &QTabWidget::currentChanged, this, &TFormItem::PageControl1Change);

    if (My) My->ApplyLocalLanguage(this, msgs);
    if (FDINI) FDINI->GetForm(this);
    // Nothing is loaded yet; InitScreen sets the flag from the code of each record.
    isbeEditMode = false;
}

TFormItem::~TFormItem()
{
    // Another instance may own the global, so it is cleared only when it points here; otherwise it
    // would keep naming a destroyed form.
    if (FormItem == this) FormItem = nullptr;
}

// Creates the controls of each inner page first and lays them out afterwards, so the order of the
// line and dline calls alone decides the order on screen.
void TFormItem::BuildEquipmentPage()
{
    PageControl2 = Named(new QTabWidget(TabSheetEquipment), QStringLiteral("PageControl2"));
    SheetGeneral = Named(new QWidget, QStringLiteral("SheetGeneral"));
    SheetDetail = Named(new QWidget, QStringLiteral("SheetDetail"));
    PageControl2->addTab(SheetGeneral, QStringLiteral("General"));
    PageControl2->addTab(SheetDetail, QStringLiteral("Detail"));

    QWidget* p = SheetGeneral;
    LblCode = NewEditorLabel(p, "LblCode", QStringLiteral("Code"));
    EditCode = NewEditorEdit(p, "EditCode");
    BtnChkDuplicate = NewEditorButton(p, "BtnChkDuplicate", QStringLiteral("Check"));
    BtnSetItemCode = NewEditorButton(p, "BtnSetItemCode", QStringLiteral("Code rule"));
    LblCategory = NewEditorLabel(p, "LblCategory", QStringLiteral("Category"));
    EditCategory = NewEditorCombo(p, "EditCategory");
    LblName = NewEditorLabel(p, "LblName", QStringLiteral("Name"));
    EditName = NewEditorEdit(p, "EditName");
    LblDescription = NewEditorLabel(p, "LblDescription", QStringLiteral("Description"));
    EditDescription = NewEditorEdit(p, "EditDescription");
    LblBarcode = NewEditorLabel(p, "LblBarcode", QStringLiteral("Barcode"));
    EditBarcode = NewEditorEdit(p, "EditBarcode");
    LblUnit = NewEditorLabel(p, "LblUnit", QStringLiteral("Unit"));
    EditUnit = NewEditorCombo(p, "EditUnit");
    LblMaker = NewEditorLabel(p, "LblMaker", QStringLiteral("Maker"));
    EditMaker = NewEditorEdit(p, "EditMaker");
    LblVendor = NewEditorLabel(p, "LblVendor", QStringLiteral("Vendor"));
    EditVendor = NewEditorEdit(p, "EditVendor");
    // The helper returns label, edit and button together; the constructor later ties each such
    // button to number entry for its edit.
    std::tie(LblPurchasePrice, EditPurchasePrice, BtnPurchasePrice) =
        NewNumberInput(p, "PurchasePrice", QStringLiteral("Purchase price"));
    EditPurchaseCurr = NewEditorCombo(p, "EditPurchaseCurr");
    std::tie(LblSalesPrice, EditSalesPrice, BtnSalesPrice) = NewNumberInput(p, "SalesPrice", QStringLiteral("Sales price"));
    EditPriceCurr = NewEditorCombo(p, "EditPriceCurr");
    LblStock = NewEditorLabel(p, "LblStock", QStringLiteral("Stock"));
    EditStock = NewEditorEdit(p, "EditStock");
    // Stock is for display only: SaveItemPage does not copy this field into the record it saves.
    EditStock->setReadOnly(true);
    EditStock->setAlignment(Qt::AlignRight);

    auto* g = new QGridLayout(p);
    int row = 0;
    auto line = [&](QWidget* label, std::initializer_list<QWidget*> widgets) { AddFormLine(g, row, label, widgets); };
    line(LblCode, {EditCode, BtnChkDuplicate, BtnSetItemCode});
    line(LblCategory, {EditCategory});
    line(LblName, {EditName});
    line(LblDescription, {EditDescription});
    line(LblBarcode, {EditBarcode});
    line(LblUnit, {EditUnit});
    line(LblMaker, {EditMaker});
    line(LblVendor, {EditVendor});
    line(LblPurchasePrice, {EditPurchasePrice, BtnPurchasePrice, EditPurchaseCurr});
    line(LblSalesPrice, {EditSalesPrice, BtnSalesPrice, EditPriceCurr});
    line(LblStock, {EditStock});
    // Eleven lines fill rows 0 to 10, so row is 11 here. That empty row takes the spare height and
    // keeps the lines together at the top.
    g->setRowStretch(row, 1);

    QWidget* d = SheetDetail;
    LblPreField = NewEditorLabel(d, "LblPreField", QStringLiteral("Customize Fields && Title"));
    EditPreField = NewEditorEdit(d, "EditPreField");
    BtnCOpenFile = NewEditorButton(d, "BtnCOpenFile", QStringLiteral("..."));
    BtnCGoLink = NewEditorButton(d, "BtnCGoLink", QStringLiteral("GO"));
    std::tie(LblSafetyStock, EditSafetyStock, BtnSafetyStock) =
        NewNumberInput(d, "SafetyStock", QStringLiteral("Safety stock"));
    std::tie(LblLeadTime, EditLeadTime, BtnLeadTime) = NewNumberInput(d, "LeadTime", QStringLiteral("Lead time"));
    std::tie(LblVolume, EditVolume, BtnVolume) = NewNumberInput(d, "Volume", QStringLiteral("Volume"));
    EditVolumeUnit = NewEditorEdit(d, "EditVolumeUnit");
    std::tie(LblWeight, EditWeight, BtnWeight) = NewNumberInput(d, "Weight", QStringLiteral("Weight"));
    EditWeightUnit = NewEditorEdit(d, "EditWeightUnit");
    LblHiperlink = NewEditorLabel(d, "LblHiperlink", QStringLiteral("Link"));
    EditHiperlink = NewEditorEdit(d, "EditHiperlink");
    BtnOpenFile = NewEditorButton(d, "BtnOpenFile", QStringLiteral("..."));
    BtnGoLink = NewEditorButton(d, "BtnGoLink", QStringLiteral("GO"));
    LblKeyword = NewEditorLabel(d, "LblKeyword", QStringLiteral("Keyword"));
    EditKeyword = NewEditorEdit(d, "EditKeyword");
    LblMemo = NewMemoLabel(d, "LblMemo");
    EditMemo = NewMemo(d, "EditMemo");

    auto* gd = new QGridLayout(d);
    // The counter starts again because the second grid has its own rows.
    row = 0;
    auto dline = [&](QWidget* label, std::initializer_list<QWidget*> widgets) { AddFormLine(gd, row, label, widgets); };
    dline(LblPreField, {EditPreField, BtnCOpenFile, BtnCGoLink});
    dline(LblSafetyStock, {EditSafetyStock, BtnSafetyStock});
    dline(LblLeadTime, {EditLeadTime, BtnLeadTime});
    dline(LblVolume, {EditVolume, BtnVolume, EditVolumeUnit});
    dline(LblWeight, {EditWeight, BtnWeight, EditWeightUnit});
    dline(LblHiperlink, {EditHiperlink, BtnOpenFile, BtnGoLink});
    dline(LblKeyword, {EditKeyword});
    // The memo is placed without the helper, so row stays at 7, the memo's own row. The stretch
    // below therefore makes the memo grow with the window rather than an empty row.
    gd->addWidget(LblMemo, row, 0, Qt::AlignTop);
    gd->addWidget(EditMemo, row, 1);
    gd->setRowStretch(row, 1);

    // The picture and the extra fields belong to the outer page, so they stay in view beside
    // PageControl2 whichever inner tab is open.
    ImageItem = NewRecordImage(TabSheetEquipment, "ImageItem");
    NewExtraFieldControls(TabSheetEquipment, GridMore, EditMoreValue, BtnMore);

    auto* page = new QHBoxLayout(TabSheetEquipment);
    page->addWidget(PageControl2, 3);
    page->addLayout(NewPictureColumn(ImageItem, GridMore, BtnMore), 2);
}

// The entry line feeds the grid: a search puts the chosen code into LblItemCode, and Add carries
// that code, the name and the quantity into a new row.
void TFormItem::BuildPartsPage()
{
    QWidget* p = TabSheetItem;
    LblEquipmentName = NewEditorLabel(p, "LblEquipmentName", QStringLiteral("Equipment"));
    LblEquipmentcode = NewEditorLabel(p, "LblEquipmentcode", QString());
    EditEquipmentName = NewEditorEdit(p, "EditEquipmentName");
    EditEquipmentName->setReadOnly(true);
    LblUseModule = NewEditorLabel(p, "LblUseModule", QStringLiteral("Modules"));
    EditItemName = NewEditorEdit(p, "EditItemName");
    BtnSearchEquipment = NewEditorButton(p, "BtnSearchEquipment", QStringLiteral("..."));
    // This label holds data, not a caption: BtnAddClick reads the chosen code from it, and an
    // empty text means nothing is chosen.
    LblItemCode = NewEditorLabel(p, "LblItemCode", QString());
    LblItemCode->setMinimumWidth(90);
    EditPLQty = NewEditorEdit(p, "EditPLQty");
    EditPLQty->setText(QStringLiteral("1"));
    EditPLQty->setMaximumWidth(70);
    EditPLQty->setAlignment(Qt::AlignRight);
    BtnPLQty = NewEditorButton(p, "BtnPLQty", QStringLiteral("#"));
    BtnPLQty->setMaximumWidth(28);
    BtnAdd = NewEditorButton(p, "BtnAdd", QStringLiteral("Add"));
    BtnRemove = NewEditorButton(p, "BtnRemove", QStringLiteral("Remove"));
    GridUseModule = Named(new TStringGrid(p), QStringLiteral("GridUseModule"));
    // Row selection is added to the grid's present options instead of replacing them; removal
    // works on a whole row.
    GridUseModule->SetOptions(GridUseModule->Options() | goRowSelect);

    auto* head = new QHBoxLayout;
    head->addWidget(LblEquipmentName);
    head->addWidget(LblEquipmentcode);
    head->addWidget(EditEquipmentName, 1);
    auto* entry = new QHBoxLayout;
    entry->addWidget(LblUseModule);
    entry->addWidget(EditItemName, 1);
    entry->addWidget(BtnSearchEquipment);
    entry->addWidget(LblItemCode);
    entry->addWidget(EditPLQty);
    entry->addWidget(BtnPLQty);
    entry->addWidget(BtnAdd);
    entry->addWidget(BtnRemove);
    auto* page = new QVBoxLayout(p);
    page->addLayout(head);
    page->addLayout(entry);
    page->addWidget(GridUseModule, 1);
}

// The mode decides which rule numbers a new row, so isEquipmentMode must be right before a code is
// asked for.
int TFormItem::CodeRule() const
{
    return isEquipmentMode ? TMyCode::Code_Equipment : TMyCode::Code_Item;
}

void TFormItem::OpenItem(const QString& callForm, const QString& code, bool equipmentMode)
{
    CallForm = callForm;
    isEquipmentMode = equipmentMode;
    InputType = 0;
    // The keys belong to the record shown before; left here, they would be passed along with the
    // next record's parts list when that is saved.
    DeleteiIndexNo.clear();
    {
        // Only the tab widget's own signal is held back, so the page still switches but
        // PageControl1Change does not run while the old record is on screen. Starting on this page
        // also means that a first SaveData stores the item itself.
        const QSignalBlocker block(PageControl1);
        PageControl1->setCurrentWidget(TabSheetEquipment);
    }
    ApplyModeCaptions();
    EditCode->setText(code);
    InitScreen();
    // Must follow InitScreen, which derives isbeEditMode from the code. With the box still blank
    // the row counts as new; a code proposed earlier would make it look stored.
    NewCodeIfBlank();
    m_loaded = true;
}

void TFormItem::RegItem(bool rMode)
{
    isEquipmentMode = rMode;
    // A minimised editor is already open, so it is restored and no second modal loop starts. The
    // call then returns at once, before the user has finished editing.
    if (isMinimized()) {
        showNormal();
        return;
    }
    exec();
}

void TFormItem::InitScreen()
{
    // The code's presence alone marks a row as stored, and blanks do not count. SaveItemPage and
    // the parts page rely on this flag, not on a fresh look at the box.
    isbeEditMode = !EditCode->text().trimmed().isEmpty();
    FillEdit();
    if (My) {
        QString e;
        // FillEdit has already set the record's category, and refilling a combo box can change its
        // current text, hence the wrapper here and for the unit and currencies.
        RefillKeepingText(EditCategory, [&] {
            My->FillComboBox(EditCategory, QStringLiteral("ITEM"), QStringLiteral("CATEGORY"), QString(),
                             QStringLiteral("CATEGORY <> ''"), &e);
        });
        RefillKeepingText(EditUnit, [&] {
            My->FillComboBox(EditUnit, QStringLiteral("ITEM"), QStringLiteral("UNIT"), QString(),
                             QStringLiteral("UNIT <> ''"), &e);
        });
        for (QComboBox* c : {EditPurchaseCurr, EditPriceCurr})
            RefillKeepingText(c, [&] { My->FillCurrencyCombo(c, QString(), &e); });
    }
    ApplyEditStatus();
}

// Gives a new row its starting values: empty texts, zeros for the numbers, and the configured
// currency and unit. EditCode is left alone, since it holds the code the caller asked for.
void TFormItem::ClearEdit()
{
    for (QLineEdit* e : {EditName, EditDescription, EditBarcode, EditPreField, EditMaker, EditVendor, EditKeyword,
                         EditHiperlink, EditVolumeUnit, EditWeightUnit})
        e->clear();
    EditCategory->setCurrentText(QString());
    EditMemo->clear();
    const QString zero = QStringLiteral("0");
    for (QLineEdit* e : {EditPurchasePrice, EditSalesPrice, EditSafetyStock, EditLeadTime, EditVolume, EditWeight,
                         EditStock})
        e->setText(zero);
    const QString curr = My ? My->DefaultCurr : QString();
    EditPurchaseCurr->setCurrentText(curr);
    EditPriceCurr->setCurrentText(curr);
    EditUnit->setCurrentText(My ? My->DefaultUnit : QString());
    LblEquipmentcode->setText(EditCode->text());
    EditEquipmentName->clear();
    ClearStoredParts();
}

// Shows the row stored under the typed code, or the defaults of ClearEdit when none can be read.
void TFormItem::FillEdit()
{
    TItemRecord rec;
    if (!ReadTypedRow(rec, LoadItem)) {
        ClearEdit();
    } else {
        EditCategory->setCurrentText(rec.category);
        EditName->setText(rec.name);
        EditDescription->setText(rec.description);
        EditBarcode->setText(rec.barcode);
        EditPreField->setText(rec.preField);
        EditUnit->setCurrentText(rec.unit);
        EditMaker->setText(rec.maker);
        EditVendor->setText(rec.vendor);
        EditPurchaseCurr->setCurrentText(rec.purchaseCurr);
        EditPriceCurr->setCurrentText(rec.priceCurr);
        EditVolumeUnit->setText(rec.volumeUnit);
        EditWeightUnit->setText(rec.weightUnit);
        EditHiperlink->setText(rec.hiperlink);
        EditKeyword->setText(rec.keyword);
        EditMemo->setPlainText(rec.memo);
        EditLeadTime->setText(QString::number(rec.leadTime));
        if (My) {
            EditSafetyStock->setText(My->MyFloatToStr(rec.safetyStock, 10));
            EditStock->setText(My->MyFloatToStr(rec.stock, 10));
            EditPurchasePrice->setText(My->MyCurrToStr(rec.purchasePrice, 10));
            EditSalesPrice->setText(My->MyCurrToStr(rec.price, 10));
            // Volume and weight take their decimals from the settings, unlike the other amounts,
            // which use a fixed argument.
            EditVolume->setText(My->MyFloatToStr(rec.volume, My->DecimalVolumePoint));
            EditWeight->setText(My->MyFloatToStr(rec.weight, My->DecimalWeightPoint));
        }
        ShowStoredRow(rec.code, rec.name);
        LblEquipmentcode->setText(rec.code);
        EditEquipmentName->setText(rec.name);
    }
    // Runs after both branches, so a blank form refreshes its extra fields too instead of keeping
    // those of the previous record.
    ShowExtraFields(TypedCode());
}

void TFormItem::DrawGridUseModule()
{
    if (!My) return;
    QSqlQuery q;
    QString e;
    // On failure the method returns before drawing, so the grid and its column positions stay as
    // they were.
    if (!SelectPartList(q, NormalItemCode(EditCode->text()), isEquipmentMode, &e)) {
        ShowEditorFail(TEditorFail::Database, e, this);
        return;
    }
    DrawRecordRows(this, GridUseModule, GridFields, q, {QStringLiteral("PARTLIST"), QStringLiteral("ITEM")});
    // Positions are looked up after each drawing because the column order comes from GridFields. A
    // negative one means that the field has no column, which is why readers of the grid test for
    // it.
    Col_iIndex = TMyGridConf::GetSeqColOfGrid(GridFields, QStringLiteral("IINDEX"));
    Col_ComponentCode = TMyGridConf::GetSeqColOfGrid(GridFields, QStringLiteral("ITEMCODE"));
    Col_PLQty = TMyGridConf::GetSeqColOfGrid(GridFields, QStringLiteral("PLQTY"));
    // The heading takes the texts now in the record page's boxes, including a name that is typed
    // but not yet saved.
    LblEquipmentcode->setText(EditCode->text());
    EditEquipmentName->setText(EditName->text());
}

// Edits on the page behind are not stored by this call; each page needs a save of its own while it
// is in front.
bool TFormItem::SaveData()
{
    return PageControl1->currentWidget() == TabSheetItem ? SavePartsPage() : SaveItemPage();
}

// Checks the inputs in table order and stops at the first unreadable one, so the user gets one
// warning at a time and nothing is written.
bool TFormItem::NumbersRead()
{
    struct TNumberInput
    {
        QLineEdit* edit;
        QLabel* label;
        bool money, whole;
    };
    // The flags choose the parser that SaveItemPage uses for the same field: money for the prices,
    // whole for the lead time, and a plain float when both are false. They must change together.
    const TNumberInput inputs[] = {{EditPurchasePrice, LblPurchasePrice, true, false},
                                   {EditSalesPrice, LblSalesPrice, true, false},
                                   {EditSafetyStock, LblSafetyStock, false, false},
                                   {EditLeadTime, LblLeadTime, false, true},
                                   {EditVolume, LblVolume, false, false},
                                   {EditWeight, LblWeight, false, false}};
    for (const TNumberInput& in : inputs) {
        if (in.money && IsHiddenMoney(in.edit->text())) continue;
        if (!Unreadable(in.edit->text(), in.money, in.whole)) continue;
        // A typo is not stored as 0: the user corrects it first.
        QString text = msgs[2];
        // The label's current text goes into the message, so the warning names the field as the
        // user sees it.
        text.replace(QLatin1String("%s"), in.label->text());
        TMessages::Show(text, TMsgKind::Warning, this);
        in.edit->setFocus();
        in.edit->selectAll();
        return false;
    }
    return true;
}

bool TFormItem::SaveItemPage()
{
    // SaveItem is handed GridMore, not the combo box that edits its cells, so an edit still open
    // is finished first.
    if (EditMoreValue->isVisible()) EditMoreValueExit();
    if (!NumbersRead()) return false;
    TItemSave in;
    TItemRecord& r = in.rec;
    r.code = EditCode->text();
    r.category = EditCategory->currentText();
    r.name = EditName->text();
    r.description = EditDescription->text();
    r.barcode = EditBarcode->text();
    r.preField = EditPreField->text();
    r.unit = EditUnit->currentText();
    r.maker = EditMaker->text();
    r.vendor = EditVendor->text();
    // NumbersRead has refused unreadable text by now, so the zero fallbacks in this block are left
    // for blank fields and masked prices.
    r.purchasePrice = TMyGrid::StrToCurrLocal(EditPurchasePrice->text(), TMoney());
    r.purchaseCurr = EditPurchaseCurr->currentText();
    r.price = TMyGrid::StrToCurrLocal(EditSalesPrice->text(), TMoney());
    r.priceCurr = EditPriceCurr->currentText();
    r.volume = TMyGrid::StrToFloatLocal(EditVolume->text(), 0);
    r.volumeUnit = EditVolumeUnit->text();
    r.weight = TMyGrid::StrToFloatLocal(EditWeight->text(), 0);
    r.weightUnit = EditWeightUnit->text();
    r.safetyStock = TMyGrid::StrToFloatLocal(EditSafetyStock->text(), 0);
    r.leadTime = TMyGrid::StrToIntLocal(EditLeadTime->text(), 0);
    r.hiperlink = EditHiperlink->text();
    r.keyword = EditKeyword->text();
    r.memo = EditMemo->toPlainText();
    in.equipmentMode = isEquipmentMode;
    // Taken from the last load, not from the code now in the box: a row opened as new is saved as
    // new whatever code the user types.
    in.newRow = !isbeEditMode;
    // One masked price is enough to flag both. With "*" for purchase and 120 for sales the flag is
    // true, telling SaveItem that a zero parsed from the mask is no real amount.
    in.pricesHidden = !TMyFormat::CanSeeMoney() || IsHiddenMoney(EditPurchasePrice->text())
                      || IsHiddenMoney(EditSalesPrice->text());
    in.gridMore = GridMore;
    TEditorFail fail = TEditorFail::None;
    QString e;
    if (!SaveItem(in, &fail, &e)) return RefuseSave(fail, e);
    // The box takes the code back from the saved record before InitScreen reads the row again by
    // that box.
    EditCode->setText(in.rec.code);
    if (CallForm == BrowserFormName() && ApplyChangedGrid) ApplyChangedGrid(in.rec.code);
    InputType = 0;
    // The reload turns a new row into a stored one: the code is now filled, so isbeEditMode
    // becomes true and the next save is no longer a new row.
    InitScreen();
    return true;
}

// Collects the grid into part rows, saves them together with the pending removals, and writes the
// resulting keys back into the grid.
bool TFormItem::SavePartsPage()
{
    if (!isbeEditMode) {
        ShowEditorFail(TEditorFail::NotStored, QString(), this);
        return false;
    }
    std::vector<TPartRow> rows;
    // Rows without a code are skipped, so positions in the two lists and in the grid drift apart.
    // With one fixed row and grid row 2 blank, rows has two entries and gridRows holds 1 and 3.
    std::vector<int> gridRows;
    for (int r = GridUseModule->FixedRows(); r < GridUseModule->RowCount(); ++r) {
        TPartRow row;
        bool ok = false;
        row.iIndex = Col_iIndex >= 0 ? GridUseModule->Cells(Col_iIndex, r).trimmed().toInt(&ok) : -1;
        // A missing key column and an unreadable key both end as -1, the mark of a line that is
        // not stored yet.
        if (!ok) row.iIndex = -1;
        row.itemCode = Col_ComponentCode >= 0 ? GridUseModule->Cells(Col_ComponentCode, r).trimmed() : QString();
        if (row.itemCode.isEmpty()) continue;
        row.qty = Col_PLQty >= 0 ? WholeQty(GridUseModule->Cells(Col_PLQty, r)) : 1;
        rows.push_back(row);
        gridRows.push_back(r);
    }
    TEditorFail fail = TEditorFail::None;
    QString e;
    if (!SavePartList(EditCode->text(), isEquipmentMode, rows, DeleteiIndexNo, &fail, &e)) {
        ShowEditorFail(fail, e, this);
        return false;
    }
    // Cleared only after success; a failed save returns above and keeps the removals for the next
    // try.
    DeleteiIndexNo.clear();
    // Without its key, a line just added would still read -1 and count as new at the next save.
    for (std::size_t i = 0; i < rows.size(); ++i)
        GridUseModule->SetCells(Col_iIndex, gridRows[i], QString::number(rows[i].iIndex));
    if (CallForm == BrowserFormName() && ApplyChangedGrid) ApplyChangedGrid(NormalItemCode(EditCode->text()));
    return true;
}

// Resets the form much as OpenItem does, then leaves the loading to OpenCopy. The mode is set
// first because CodeRule depends on it.
void TFormItem::asCopy(const QString& Code, bool pisEquipmentMode)
{
    isEquipmentMode = pisEquipmentMode;
    DeleteiIndexNo.clear();
    {
        const QSignalBlocker block(PageControl1);
        PageControl1->setCurrentWidget(TabSheetEquipment);
    }
    ApplyModeCaptions();
    OpenCopy(Code);
}

void TFormItem::NewCode()
{
    TRecordEditor::NewCode();
    // For a new row ClearEdit copied a code that was still blank, so the heading of the parts page
    // has to follow once the code exists.
    LblEquipmentcode->setText(EditCode->text());
}

void TFormItem::BtnSearchEquipmentClick()
{
    // The search dialog is created on first use and then shared through its global pointer.
    if (!FormGetCode) FormGetCode = new TFormGetCode;
    const QString code = FormGetCode->GetCode1(isEquipmentMode ? 4 : 21, EditItemName);
    // Set even when the result is empty, so a search without a choice drops the earlier code and
    // Add then does nothing.
    LblItemCode->setText(code);
    if (code.isEmpty()) {
        EditItemName->setFocus();
        return;
    }
    // Replaces the typed search text with the name stored for the code, which Add will show in the
    // grid.
    if (My) EditItemName->setText(My->GetFieldValue(code, QStringLiteral("ITEM"), QStringLiteral("CODE"),
                                                    QStringLiteral("NAME"), false));
    EditPLQty->setFocus();
}

void TFormItem::BtnAddClick()
{
    // The code comes only from a search; a name typed by hand is not enough to add a line.
    const QString code = LblItemCode->text().trimmed();
    const QString name = EditItemName->text().trimmed();
    if (code.isEmpty() || name.isEmpty()) return;
    // Parts lists belong to a stored item.
    if (!isbeEditMode) {
        ShowEditorFail(TEditorFail::NotStored, QString(), this);
        return;
    }
    // The column members start at 0, 2 and 3, not at negative values, so the empty GridFields is
    // what reveals a grid that was never drawn.
    if (Col_ComponentCode < 0 || GridFields.empty()) DrawGridUseModule();
    const int row = TMyGrid::GridInsertRow(GridUseModule, true, -1);
    const int nameCol = TMyGridConf::GetSeqColOfGrid(GridFields, QStringLiteral("ITEMNAME"));
    // Marks the line as not stored: BtnRemoveClick then drops it without noting a deletion.
    if (Col_iIndex >= 0) GridUseModule->SetCells(Col_iIndex, row, QStringLiteral("-1"));
    if (Col_ComponentCode >= 0) GridUseModule->SetCells(Col_ComponentCode, row, code);
    // The name is for display; SavePartsPage reads only the key, the code and the quantity.
    if (nameCol >= 0) GridUseModule->SetCells(nameCol, row, name);
    // Converted before it is shown, so the user sees the quantity that will be saved: "2.5"
    // appears as 1.
    if (Col_PLQty >= 0) GridUseModule->SetCells(Col_PLQty, row, QString::number(WholeQty(EditPLQty->text())));
}

void TFormItem::BtnRemoveClick()
{
    if (!My || !My->beAuthorizeDelete(TMasterRights::RemoveRows, true)) return;
    const int row = GridUseModule->Row();
    // Leaves out the fixed heading rows and the case where no data row is selected.
    if (row < GridUseModule->FixedRows() || row >= GridUseModule->RowCount()) return;
    bool ok = false;
    const int key = Col_iIndex >= 0 ? GridUseModule->Cells(Col_iIndex, row).trimmed().toInt(&ok) : -1;
    // Only a stored line has a key of 0 or more, and each key is noted once. The database row
    // stays until SavePartsPage hands the list over.
    if (ok && key >= 0 && !DeleteiIndexNo.contains(QString::number(key))) {
        DeleteiIndexNo << QString::number(key);
        // The keys are strings, so they sort as text: "9" and "10" end up as "10", "9".
        DeleteiIndexNo.sort();
    }
    TMyGrid::GridDeleteRow(GridUseModule, row);
}

void TFormItem::PageControl1Change()
{
    // Reading the list on entry keeps it in step with EditCode, which may have changed on the
    // record page.
    if (PageControl1->currentWidget() == TabSheetItem) DrawGridUseModule();
}

// Words the form for its mode. The two tab captions trade places: equipment mode gives msgs[0] to
// the record page and msgs[1] to the parts page, item mode the reverse.
void TFormItem::ApplyModeCaptions()
{
    if (!My) return;
    const QString equipmentInf = msgs[0];
    const QString requiredModule = msgs[1];
    PageControl1->setTabText(PageControl1->indexOf(TabSheetEquipment), isEquipmentMode ? equipmentInf : requiredModule);
    PageControl1->setTabText(PageControl1->indexOf(TabSheetItem), isEquipmentMode ? requiredModule : equipmentInf);
    LblEquipmentName->setText(My->msgs[isEquipmentMode ? TSharedMsg::EquipmentUsed : TSharedMsg::RequiredModule]);
    LblUseModule->setText(My->msgs[isEquipmentMode ? TSharedMsg::RequiredModule : TSharedMsg::EquipmentUsed]);
    // Stock is shown for items only; the value stays in the hidden field.
    LblStock->setVisible(!isEquipmentMode);
    EditStock->setVisible(!isEquipmentMode);
    // Tabs, parts headings and stock visibility are settled by now, so without DBTov only the
    // field labels keep their present wording.
    if (!My->DBTov) return;
    QString e;
    // Equipment models are item rows: what the equipment labels leave out the item labels give.
    const QStringList tables = isEquipmentMode
                                   ? QStringList{QStringLiteral("TABLENAME"), QStringLiteral("EQUIPMENT"),
                                                 QStringLiteral("ITEM")}
                                   : QStringList{QStringLiteral("TABLENAME"), QStringLiteral("ITEM")};
    // LblItemCode shows the chosen code, not the column's label.
    const QString chosen = LblItemCode->text();
    My->SetCommonLabelCaption(this, &e);
    LblItemCode->setText(chosen);
    // Follows the common captions, so it has the last word on a label that both calls set. Code
    // and name use different field names in the two modes.
    My->SetDispFieldLabel({{QStringLiteral("CATEGORY"), LblCategory},
                           {QStringLiteral("STOCK"), LblStock},
                           {QStringLiteral("DESCRIPTION"), LblDescription},
                           {QStringLiteral("BARCODE"), LblBarcode},
                           {QStringLiteral("VENDOR"), LblVendor},
                           {QStringLiteral("MAKER"), LblMaker},
                           {QStringLiteral("KEYWORD"), LblKeyword},
                           {QStringLiteral("PREFIELD"), LblPreField},
                           {QStringLiteral("MEMO"), LblMemo},
                           {isEquipmentMode ? QStringLiteral("EQUIPMENTCODE") : QStringLiteral("ITEMCODE"), LblCode},
                           {isEquipmentMode ? QStringLiteral("EQUIPMENTNAME") : QStringLiteral("ITEMNAME"), LblName}},
                          tables, &e);
}

void TFormItem::FormShow()
{
    // Repeated at each showing because RegItem can change the mode after OpenItem set the
    // captions.
    ApplyModeCaptions();
    ShowLoadedRecord();
}

void TFormItem::ReloadForShow()
{
    // The reload reads the record anew, so removals noted before it no longer apply.
    DeleteiIndexNo.clear();
    InitScreen();
}

void TFormItem::done(int result)
{
    // Modules removed and not saved stay in the parts list.
    DeleteiIndexNo.clear();
    // QDialog brings accept, reject and closing the window through done, so the clearing above
    // covers each of these ways out.
    TRecordEditor::done(result);
}

bool TFormItem::eventFilter(QObject* watched, QEvent* event)
{
    // A mouse release on the picture opens it and goes no further; other events go on to the base
    // class, which has its own use for the filter.
    if (watched == ImageItem && event->type() == QEvent::MouseButtonRelease) {
        ViewRecordImage();
        return true;
    }
    return TRecordEditor::eventFilter(watched, event);
}
