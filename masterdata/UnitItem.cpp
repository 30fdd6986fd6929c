#include "masterdata/UnitItem.h"

#include "core/Prompts.h"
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

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

TFormItem* FormItem = nullptr;

namespace {

QPushButton* NewKeypadButton(QWidget* parent, const char* name)
{
    QPushButton* b = NewEditorButton(parent, name, QStringLiteral("#"));
    b->setMaximumWidth(28);
    return b;
}

// A quantity of the parts list: a whole number of at least 1, else 1.
int WholeQty(const QString& text)
{
    const double v = TMyGrid::StrToFloatLocal(text, 1);
    if (!std::isfinite(v) || v < 1 || v != std::floor(v) || v > 1e9) return 1;
    return int(v);
}

// A text that reads as no number at all (an empty one is 0).
bool Unreadable(const QString& text, bool money, bool whole)
{
    if (text.trimmed().isEmpty()) return false;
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
    ++row;
}

bool IsHiddenMoney(const QString& text)
{
    return text.trimmed() == QLatin1String("*");
}

} // namespace

TFormItem::TFormItem(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormItem"));
    setWindowTitle(QStringLiteral("Item"));
    resize(820, 620);
    if (QApplication::instance()) setFont(QApplication::font("QMenu"));
    msgs = {QStringLiteral("EquipmentInf"), QStringLiteral("RequiredModule"), QStringLiteral("NotNumber")};

    TEditorFrame frame = BeginEditorFrame(this);
    PanelTop = frame.panelTop;
    PageControl1 = frame.pages;
    TabSheetEquipment = Named(new QWidget, QStringLiteral("TabSheetEquipment"));
    TabSheetItem = Named(new QWidget, QStringLiteral("TabSheetItem"));
    PageControl1->addTab(TabSheetEquipment, QStringLiteral("Equipment"));
    PageControl1->addTab(TabSheetItem, QStringLiteral("Modules"));
    BuildEquipmentPage();
    BuildPartsPage();

    FinishEditorFrame(this, frame, [this] { return SaveData(); });
    BtnHelp = frame.help;
    BtnCharMap = frame.charMap;
    BtnNewCode = frame.newCode;
    BtnSave = frame.save;
    BtnSaveClose = frame.saveClose;
    BtnClose = frame.close;

    connect(BtnNewCode, &QPushButton::clicked, this, &TFormItem::NewCode);
    connect(BtnSetItemCode, &QPushButton::clicked, this, &TFormItem::SetItemCode);
    connect(BtnChkDuplicate, &QPushButton::clicked, this, &TFormItem::CheckDuplicate);
    for (auto pair : {std::make_pair(BtnPurchasePrice, EditPurchasePrice), std::make_pair(BtnSalesPrice, EditSalesPrice),
                      std::make_pair(BtnSafetyStock, EditSafetyStock), std::make_pair(BtnLeadTime, EditLeadTime),
                      std::make_pair(BtnVolume, EditVolume), std::make_pair(BtnWeight, EditWeight),
                      std::make_pair(BtnPLQty, EditPLQty)}) {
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
    m_extra = new TExtraFieldCells(this, GridMore, EditMoreValue, BtnMore, 1, [this] {
        return isbeEditMode ? NormalItemCode(EditCode->text()) : QString();
    });
    connect(BtnSearchEquipment, &QPushButton::clicked, this, &TFormItem::BtnSearchEquipmentClick);
    connect(BtnAdd, &QPushButton::clicked, this, &TFormItem::BtnAddClick);
    connect(BtnRemove, &QPushButton::clicked, this, &TFormItem::BtnRemoveClick);
    connect(BtnHelp, &QPushButton::clicked, this, &TFormItem::BtnHelpClick);
    connect(PageControl1, &QTabWidget::currentChanged, this, &TFormItem::PageControl1Change);

    for (QWidget* w : findChildren<QWidget*>()) {
        // The extra-field value list answers its own keys.
        if (w != EditMoreValue && (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)))
            w->installEventFilter(this);
    }
    ImageItem->installEventFilter(this);

    if (My) My->ApplyLocalLanguage(this, msgs);
    if (FDINI) FDINI->GetForm(this);
    isbeEditMode = false;
}

TFormItem::~TFormItem()
{
    if (FormItem == this) FormItem = nullptr;
}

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
    LblPurchasePrice = NewEditorLabel(p, "LblPurchasePrice", QStringLiteral("Purchase price"));
    EditPurchasePrice = NewEditorEdit(p, "EditPurchasePrice");
    BtnPurchasePrice = NewKeypadButton(p, "BtnPurchasePrice");
    EditPurchaseCurr = NewEditorCombo(p, "EditPurchaseCurr");
    LblSalesPrice = NewEditorLabel(p, "LblSalesPrice", QStringLiteral("Sales price"));
    EditSalesPrice = NewEditorEdit(p, "EditSalesPrice");
    BtnSalesPrice = NewKeypadButton(p, "BtnSalesPrice");
    EditPriceCurr = NewEditorCombo(p, "EditPriceCurr");
    LblStock = NewEditorLabel(p, "LblStock", QStringLiteral("Stock"));
    EditStock = NewEditorEdit(p, "EditStock");
    EditStock->setReadOnly(true);
    for (QLineEdit* e : {EditPurchasePrice, EditSalesPrice, EditStock}) e->setAlignment(Qt::AlignRight);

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
    g->setRowStretch(row, 1);

    QWidget* d = SheetDetail;
    LblPreField = NewEditorLabel(d, "LblPreField", QStringLiteral("Customize Fields && Title"));
    EditPreField = NewEditorEdit(d, "EditPreField");
    BtnCOpenFile = NewEditorButton(d, "BtnCOpenFile", QStringLiteral("..."));
    BtnCGoLink = NewEditorButton(d, "BtnCGoLink", QStringLiteral("GO"));
    LblSafetyStock = NewEditorLabel(d, "LblSafetyStock", QStringLiteral("Safety stock"));
    EditSafetyStock = NewEditorEdit(d, "EditSafetyStock");
    BtnSafetyStock = NewKeypadButton(d, "BtnSafetyStock");
    LblLeadTime = NewEditorLabel(d, "LblLeadTime", QStringLiteral("Lead time"));
    EditLeadTime = NewEditorEdit(d, "EditLeadTime");
    BtnLeadTime = NewKeypadButton(d, "BtnLeadTime");
    LblVolume = NewEditorLabel(d, "LblVolume", QStringLiteral("Volume"));
    EditVolume = NewEditorEdit(d, "EditVolume");
    BtnVolume = NewKeypadButton(d, "BtnVolume");
    EditVolumeUnit = NewEditorEdit(d, "EditVolumeUnit");
    LblWeight = NewEditorLabel(d, "LblWeight", QStringLiteral("Weight"));
    EditWeight = NewEditorEdit(d, "EditWeight");
    BtnWeight = NewKeypadButton(d, "BtnWeight");
    EditWeightUnit = NewEditorEdit(d, "EditWeightUnit");
    LblHiperlink = NewEditorLabel(d, "LblHiperlink", QStringLiteral("Link"));
    EditHiperlink = NewEditorEdit(d, "EditHiperlink");
    BtnOpenFile = NewEditorButton(d, "BtnOpenFile", QStringLiteral("..."));
    BtnGoLink = NewEditorButton(d, "BtnGoLink", QStringLiteral("GO"));
    LblKeyword = NewEditorLabel(d, "LblKeyword", QStringLiteral("Keyword"));
    EditKeyword = NewEditorEdit(d, "EditKeyword");
    LblMemo = NewMemoLabel(d, "LblMemo");
    EditMemo = NewMemo(d, "EditMemo");
    for (QLineEdit* e : {EditSafetyStock, EditLeadTime, EditVolume, EditWeight}) e->setAlignment(Qt::AlignRight);

    auto* gd = new QGridLayout(d);
    row = 0;
    auto dline = [&](QWidget* label, std::initializer_list<QWidget*> widgets) { AddFormLine(gd, row, label, widgets); };
    dline(LblPreField, {EditPreField, BtnCOpenFile, BtnCGoLink});
    dline(LblSafetyStock, {EditSafetyStock, BtnSafetyStock});
    dline(LblLeadTime, {EditLeadTime, BtnLeadTime});
    dline(LblVolume, {EditVolume, BtnVolume, EditVolumeUnit});
    dline(LblWeight, {EditWeight, BtnWeight, EditWeightUnit});
    dline(LblHiperlink, {EditHiperlink, BtnOpenFile, BtnGoLink});
    dline(LblKeyword, {EditKeyword});
    gd->addWidget(LblMemo, row, 0, Qt::AlignTop);
    gd->addWidget(EditMemo, row, 1);
    gd->setRowStretch(row, 1);

    ImageItem = NewRecordImage(TabSheetEquipment, "ImageItem");
    GridMore = Named(new TStringGrid(TabSheetEquipment), QStringLiteral("GridMore"));
    GridMore->SetColCount(4);
    GridMore->SetRowCount(1);
    GridMore->SetFixedRows(0);
    GridMore->SetFixedCols(0);
    GridMore->SetOptions(GridMore->Options() | goEditing);
    GridMore->horizontalHeader()->setStretchLastSection(true);
    EditMoreValue = NewEditorCombo(TabSheetEquipment, "EditMoreValue");
    EditMoreValue->hide();
    BtnMore = NewEditorButton(TabSheetEquipment, "BtnMore", QStringLiteral("More..."));

    auto* right = new QVBoxLayout;
    right->addWidget(ImageItem, 2);
    right->addWidget(GridMore, 2);
    right->addWidget(BtnMore, 0, Qt::AlignRight);
    auto* page = new QHBoxLayout(TabSheetEquipment);
    page->addWidget(PageControl2, 3);
    page->addLayout(right, 2);
}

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
    LblItemCode = NewEditorLabel(p, "LblItemCode", QString());
    LblItemCode->setMinimumWidth(90);
    EditPLQty = NewEditorEdit(p, "EditPLQty");
    EditPLQty->setText(QStringLiteral("1"));
    EditPLQty->setMaximumWidth(70);
    EditPLQty->setAlignment(Qt::AlignRight);
    BtnPLQty = NewKeypadButton(p, "BtnPLQty");
    BtnAdd = NewEditorButton(p, "BtnAdd", QStringLiteral("Add"));
    BtnRemove = NewEditorButton(p, "BtnRemove", QStringLiteral("Remove"));
    GridUseModule = Named(new TStringGrid(p), QStringLiteral("GridUseModule"));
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

int TFormItem::CodeRule() const
{
    return isEquipmentMode ? TMyCode::Code_Equipment : TMyCode::Code_Item;
}

void TFormItem::OpenItem(const QString& callForm, const QString& code, bool equipmentMode)
{
    CallForm = callForm;
    isEquipmentMode = equipmentMode;
    InputType = 0;
    DeleteiIndexNo.clear();
    {
        const QSignalBlocker block(PageControl1);
        PageControl1->setCurrentWidget(TabSheetEquipment);
    }
    ApplyModeCaptions();
    EditCode->setText(code);
    InitScreen();
    if (!isbeEditMode && EditCode->text().trimmed().isEmpty()) NewCode();
    m_loaded = true;
}

void TFormItem::RegItem(bool rMode)
{
    isEquipmentMode = rMode;
    if (isMinimized()) {
        showNormal();
        return;
    }
    exec();
}

void TFormItem::InitScreen()
{
    isbeEditMode = !EditCode->text().trimmed().isEmpty();
    FillEdit();
    if (My) {
        QString e;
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

void TFormItem::ApplyEditStatus()
{
    EditCode->setReadOnly(isbeEditMode);
    QPalette pal = EditCode->palette();
    pal.setColor(QPalette::Base, isbeEditMode ? palette().color(QPalette::Button) : palette().color(QPalette::Base));
    EditCode->setPalette(pal);
    BtnChkDuplicate->setEnabled(!isbeEditMode);
    BtnSetItemCode->setEnabled(!isbeEditMode);
}

void TFormItem::ClearEdit()
{
    PanelTop->SetCaption(QString());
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
    ImageItem->ClearPicture();
    ImageItem->SetTag(-1);
    GridMore->SetRowCount(1);
    GridMore->ClearRow(0);
    LblEquipmentcode->setText(EditCode->text());
    EditEquipmentName->clear();
    isbeEditMode = false;
}

void TFormItem::FillEdit()
{
    const QString code = EditCode->text().trimmed();
    TItemRecord rec;
    bool found = false;
    QString e;
    if (!code.isEmpty() && !LoadItem(code, rec, found, &e)) ShowEditorFail(TEditorFail::Database, e, this);
    if (!found) {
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
            EditVolume->setText(My->MyFloatToStr(rec.volume, My->DecimalVolumePoint));
            EditWeight->setText(My->MyFloatToStr(rec.weight, My->DecimalWeightPoint));
        }
        if (DM) DM->LoadBasicImage(ImageItem, QStringLiteral("ITEM"), rec.code, &e);
        PanelTop->SetCaption(rec.code + QStringLiteral(" - ") + rec.name);
        LblEquipmentcode->setText(rec.code);
        EditEquipmentName->setText(rec.name);
        isbeEditMode = true;
    }
    if (My && !My->DrawGridMoreItem(GridMore, 1, code, &e)) ShowEditorFail(TEditorFail::Database, e, this);
    ApplyEditStatus();
}

void TFormItem::DrawGridUseModule()
{
    if (!My) return;
    QSqlQuery q;
    QString e;
    if (!SelectPartList(q, NormalItemCode(EditCode->text()), isEquipmentMode, &e)) {
        ShowEditorFail(TEditorFail::Database, e, this);
        return;
    }
    GridFields.assign(std::size_t(q.record().count()), {});
    My->GridFieldsInit(GridUseModule, GridFields);
    My->DrawGridNewTitle(this, GridUseModule, q, GridFields, {QStringLiteral("PARTLIST"), QStringLiteral("ITEM")},
                         {QStringLiteral("IINDEX")}, {QStringLiteral("IINDEX")}, &e);
    My->ApplyGridData(GridUseModule, GridFields, q, true, false);
    Col_iIndex = TMyGridConf::GetSeqColOfGrid(GridFields, QStringLiteral("IINDEX"));
    Col_ComponentCode = TMyGridConf::GetSeqColOfGrid(GridFields, QStringLiteral("ITEMCODE"));
    Col_PLQty = TMyGridConf::GetSeqColOfGrid(GridFields, QStringLiteral("PLQTY"));
    LblEquipmentcode->setText(EditCode->text());
    EditEquipmentName->setText(EditName->text());
}

bool TFormItem::SaveData()
{
    return PageControl1->currentWidget() == TabSheetItem ? SavePartsPage() : SaveItemPage();
}

bool TFormItem::NumbersRead()
{
    struct TNumberInput
    {
        QLineEdit* edit;
        QLabel* label;
        bool money, whole;
    };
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
    in.newRow = !isbeEditMode;
    in.pricesHidden = !TMyFormat::CanSeeMoney() || IsHiddenMoney(EditPurchasePrice->text())
                      || IsHiddenMoney(EditSalesPrice->text());
    in.gridMore = GridMore;
    TEditorFail fail = TEditorFail::None;
    QString e;
    if (!SaveItem(in, &fail, &e)) {
        ShowEditorFail(fail, e, this);
        if (fail == TEditorFail::BlankCode || fail == TEditorFail::DuplicateCode) EditCode->setFocus();
        return false;
    }
    EditCode->setText(in.rec.code);
    if (CallForm == BrowserFormName() && ApplyChangedGrid) ApplyChangedGrid(in.rec.code);
    InputType = 0;
    InitScreen();
    return true;
}

bool TFormItem::SavePartsPage()
{
    if (!isbeEditMode) {
        ShowEditorFail(TEditorFail::NotStored, QString(), this);
        return false;
    }
    std::vector<TPartRow> rows;
    std::vector<int> gridRows;
    for (int r = GridUseModule->FixedRows(); r < GridUseModule->RowCount(); ++r) {
        TPartRow row;
        bool ok = false;
        row.iIndex = Col_iIndex >= 0 ? GridUseModule->Cells(Col_iIndex, r).trimmed().toInt(&ok) : -1;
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
    DeleteiIndexNo.clear();
    for (std::size_t i = 0; i < rows.size(); ++i)
        GridUseModule->SetCells(Col_iIndex, gridRows[i], QString::number(rows[i].iIndex));
    if (CallForm == BrowserFormName() && ApplyChangedGrid) ApplyChangedGrid(NormalItemCode(EditCode->text()));
    return true;
}

void TFormItem::asCopy(const QString& Code, bool pisEquipmentMode)
{
    InputType = 100;
    isEquipmentMode = pisEquipmentMode;
    DeleteiIndexNo.clear();
    {
        const QSignalBlocker block(PageControl1);
        PageControl1->setCurrentWidget(TabSheetEquipment);
    }
    ApplyModeCaptions();
    EditCode->clear();
    InitScreen();
    EditCode->setText(Code);
    FillEdit();
    // The copy shows the source's picture but takes over none of its stored
    // rows: its extra values are stored as new rows under the new code.
    ImageItem->SetTag(-1);
    for (int r = 0; r < GridMore->RowCount(); ++r) GridMore->SetCells(0, r, QStringLiteral("-1"));
    isbeEditMode = false;
    QString code;
    if (My) My->GetCodeString(CodeRule(), QString(), code, TMyCode::Now().date());
    EditCode->setText(code);
    PanelTop->SetCaption(QString());
    ApplyEditStatus();
    m_loaded = true;
    if (isMinimized()) showNormal();
    else show();
    raise();
}

void TFormItem::NewCode()
{
    if (isbeEditMode) EditCode->clear();
    InputType = 0;
    isbeEditMode = false;
    ClearEdit();
    QString e;
    if (My) My->DrawGridMoreItem(GridMore, 1, QString(), &e);
    QString code;
    if (My && !My->GetCodeString(CodeRule(), QString(), code, TMyCode::Now().date(), &e))
        ShowEditorFail(TEditorFail::Database, e, this);
    EditCode->setText(code);
    LblEquipmentcode->setText(code);
    ApplyEditStatus();
    EditCategory->setFocus();
}

void TFormItem::SetItemCode()
{
    QString code;
    if (My) My->OpenCodeSet(CodeRule(), true, code, this);
    EditCode->setText(code);
    EditCode->setFocus();
}

void TFormItem::CheckDuplicate()
{
    if (!My || isbeEditMode) return;
    My->CheckNewCode(CodeRule(), QStringLiteral("ITEM"), NormalItemCode(EditCode->text()), EditCode, EditCategory, this);
}

void TFormItem::BtnSearchEquipmentClick()
{
    if (!FormGetCode) FormGetCode = new TFormGetCode;
    const QString code = FormGetCode->GetCode1(isEquipmentMode ? 4 : 21, EditItemName);
    LblItemCode->setText(code);
    if (code.isEmpty()) {
        EditItemName->setFocus();
        return;
    }
    if (My) EditItemName->setText(My->GetFieldValue(code, QStringLiteral("ITEM"), QStringLiteral("CODE"),
                                                    QStringLiteral("NAME"), false));
    EditPLQty->setFocus();
}

void TFormItem::BtnAddClick()
{
    const QString code = LblItemCode->text().trimmed();
    const QString name = EditItemName->text().trimmed();
    if (code.isEmpty() || name.isEmpty()) return;
    // Parts lists belong to a stored item.
    if (!isbeEditMode) {
        ShowEditorFail(TEditorFail::NotStored, QString(), this);
        return;
    }
    if (Col_ComponentCode < 0 || GridFields.empty()) DrawGridUseModule();
    const int row = TMyGrid::GridInsertRow(GridUseModule, true, -1);
    const int nameCol = TMyGridConf::GetSeqColOfGrid(GridFields, QStringLiteral("ITEMNAME"));
    if (Col_iIndex >= 0) GridUseModule->SetCells(Col_iIndex, row, QStringLiteral("-1"));
    if (Col_ComponentCode >= 0) GridUseModule->SetCells(Col_ComponentCode, row, code);
    if (nameCol >= 0) GridUseModule->SetCells(nameCol, row, name);
    if (Col_PLQty >= 0) GridUseModule->SetCells(Col_PLQty, row, QString::number(WholeQty(EditPLQty->text())));
}

void TFormItem::BtnRemoveClick()
{
    if (!My || !My->beAuthorizeDelete(TMasterRights::RemoveRows, true)) return;
    const int row = GridUseModule->Row();
    if (row < GridUseModule->FixedRows() || row >= GridUseModule->RowCount()) return;
    bool ok = false;
    const int key = Col_iIndex >= 0 ? GridUseModule->Cells(Col_iIndex, row).trimmed().toInt(&ok) : -1;
    if (ok && key >= 0 && !DeleteiIndexNo.contains(QString::number(key))) {
        DeleteiIndexNo << QString::number(key);
        DeleteiIndexNo.sort();
    }
    TMyGrid::GridDeleteRow(GridUseModule, row);
}

void TFormItem::OpenLink(const QString& link)
{
    if (link.trimmed().isEmpty()) return;
    // A stored link opens only as a web page, an e-mail or a file that is no program.
    if (!OpenRecordLink(link) && My) TMessages::Show(My->msgs[TSharedMsg::FailFileOpen], TMsgKind::Warning, this);
}

void TFormItem::ChooseFileInto(QLineEdit* edit)
{
    QString path;
    if (TPrompts::ChooseFile(TPrompts::TFileChoice::OpenFile, windowTitle(), QString(), QStringLiteral("*.*"), path, this))
        edit->setText(path);
}

void TFormItem::BtnHelpClick()
{
    if (!My) return;
    QString page = My->HomePage;
    if (page.isEmpty()) return;
    if (!page.endsWith(QLatin1Char('/'))) page += QLatin1Char('/');
    My->ShowMsgHelp(page + QStringLiteral("help/FormItem.html"));
}

void TFormItem::GridMoreSelectCell(int ACol, int ARow)
{
    m_extra->SelectCell(ACol, ARow);
}

void TFormItem::EditMoreValueExit()
{
    m_extra->StoreValue();
}

void TFormItem::PageControl1Change()
{
    if (PageControl1->currentWidget() == TabSheetItem) DrawGridUseModule();
}

void TFormItem::ApplyModeCaptions()
{
    if (!My) return;
    const QString equipmentInf = msgs[0];
    const QString requiredModule = msgs[1];
    PageControl1->setTabText(PageControl1->indexOf(TabSheetEquipment), isEquipmentMode ? equipmentInf : requiredModule);
    PageControl1->setTabText(PageControl1->indexOf(TabSheetItem), isEquipmentMode ? requiredModule : equipmentInf);
    LblEquipmentName->setText(My->msgs[isEquipmentMode ? TSharedMsg::EquipmentUsed : TSharedMsg::RequiredModule]);
    LblUseModule->setText(My->msgs[isEquipmentMode ? TSharedMsg::RequiredModule : TSharedMsg::EquipmentUsed]);
    LblStock->setVisible(!isEquipmentMode);
    EditStock->setVisible(!isEquipmentMode);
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
    ApplyModeCaptions();
    if (m_loaded || InputType == 100) {
        m_loaded = false;
    } else {
        DeleteiIndexNo.clear();
        InitScreen();
        if (PageControl1->currentWidget() == TabSheetEquipment && !isbeEditMode
            && EditCode->text().trimmed().isEmpty())
            NewCode();
    }
    if (PageControl1->currentWidget() == TabSheetEquipment) {
        if (isbeEditMode) EditName->setFocus();
        else EditCategory->setFocus();
    }
}

void TFormItem::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

void TFormItem::done(int result)
{
    if (FDINI) FDINI->SetForm(this);
    // Modules removed and not saved stay in the parts list.
    DeleteiIndexNo.clear();
    InputType = 0;
    QDialog::done(result);
}

bool TFormItem::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ImageItem && event->type() == QEvent::MouseButtonRelease) {
        const QString code = NormalItemCode(EditCode->text());
        if (!isbeEditMode || code.isEmpty()) ShowEditorFail(TEditorFail::NotStored, QString(), this);
        else if (DM) DM->ViewImage(QStringLiteral("ITEM"), code, ImageItem);
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return QDialog::eventFilter(watched, event);
        if (k->modifiers() & Qt::ShiftModifier) focusNextPrevChild(false);
        else if (watched == EditCode) CheckDuplicate();
        else focusNextPrevChild(true);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
