#pragma once

#include "core/MyGridConf.h"
#include "masterdata/EditorCommon.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

// The item editor: one ITEM row, equipment (TYPE 50) or an item or module
// (TYPE 0), with its prices, stock, picture, extra fields and parts list. One
// instance (FormItem) serves every caller: RegItem shows it modally and the
// caller reads EditCode back, asCopy opens a copy without blocking.
class TFormItem : public TRecordEditor
{
    Q_OBJECT
public:
    explicit TFormItem(QWidget* parent = nullptr);
    ~TFormItem() override;

    // The one load before a showing: caller's form name, code (empty: a new
    // row under the next code of the mode's rule) and mode.
    void OpenItem(const QString& callForm, const QString& code, bool equipmentMode);
    // Shows the editor modally in the mode (a minimised one is only restored).
    void RegItem(bool rMode);
    // Opens, without blocking, a copy of row Code under a new code.
    void asCopy(const QString& Code, bool pisEquipmentMode);
    // Stores the active page; false (after telling the user why) when nothing was stored.
    bool SaveData() override;
    void InitScreen() override;
    void ClearEdit() override;
    void FillEdit() override;
    void DrawGridUseModule();

    // A new row also shows its code above the parts list.
    void NewCode() override;

    // The browser redraws its row of a code saved while it opened the editor.
    inline static std::function<void(const QString& code)> ApplyChangedGrid;
    static QString BrowserFormName() { return QStringLiteral("FormBasic"); }

    bool isEquipmentMode = true;
    int Col_iIndex = 0, Col_ComponentCode = 2, Col_PLQty = 3;
    QStringList DeleteiIndexNo;
    TMyGridTitles GridFields;
    std::array<QString, 3> msgs;

    QWidget* TabSheetEquipment = nullptr;
    QWidget* TabSheetItem = nullptr;
    QTabWidget* PageControl2 = nullptr;
    QWidget* SheetGeneral = nullptr;
    QWidget* SheetDetail = nullptr;

    QLabel* LblCode = nullptr;
    QLineEdit* EditCode = nullptr;
    QPushButton* BtnChkDuplicate = nullptr;
    QPushButton* BtnSetItemCode = nullptr;
    QLabel* LblCategory = nullptr;
    QComboBox* EditCategory = nullptr;
    QLabel* LblName = nullptr;
    QLineEdit* EditName = nullptr;
    QLabel* LblDescription = nullptr;
    QLineEdit* EditDescription = nullptr;
    QLabel* LblBarcode = nullptr;
    QLineEdit* EditBarcode = nullptr;
    QLabel* LblPreField = nullptr;
    QLineEdit* EditPreField = nullptr;
    QPushButton* BtnCOpenFile = nullptr;
    QPushButton* BtnCGoLink = nullptr;
    QLabel* LblUnit = nullptr;
    QComboBox* EditUnit = nullptr;
    QLabel* LblMaker = nullptr;
    QLineEdit* EditMaker = nullptr;
    QLabel* LblVendor = nullptr;
    QLineEdit* EditVendor = nullptr;
    QLabel* LblPurchasePrice = nullptr;
    QLineEdit* EditPurchasePrice = nullptr;
    QPushButton* BtnPurchasePrice = nullptr;
    QComboBox* EditPurchaseCurr = nullptr;
    QLabel* LblSalesPrice = nullptr;
    QLineEdit* EditSalesPrice = nullptr;
    QPushButton* BtnSalesPrice = nullptr;
    QComboBox* EditPriceCurr = nullptr;
    QLabel* LblSafetyStock = nullptr;
    QLineEdit* EditSafetyStock = nullptr;
    QPushButton* BtnSafetyStock = nullptr;
    QLabel* LblLeadTime = nullptr;
    QLineEdit* EditLeadTime = nullptr;
    QPushButton* BtnLeadTime = nullptr;
    QLabel* LblVolume = nullptr;
    QLineEdit* EditVolume = nullptr;
    QPushButton* BtnVolume = nullptr;
    QLineEdit* EditVolumeUnit = nullptr;
    QLabel* LblWeight = nullptr;
    QLineEdit* EditWeight = nullptr;
    QPushButton* BtnWeight = nullptr;
    QLineEdit* EditWeightUnit = nullptr;
    QLabel* LblHiperlink = nullptr;
    QLineEdit* EditHiperlink = nullptr;
    QPushButton* BtnOpenFile = nullptr;
    QPushButton* BtnGoLink = nullptr;
    QLabel* LblKeyword = nullptr;
    QLineEdit* EditKeyword = nullptr;
    QPushButton* LblMemo = nullptr;
    QPlainTextEdit* EditMemo = nullptr;
    QLabel* LblStock = nullptr;
    QLineEdit* EditStock = nullptr;
    TImage* ImageItem = nullptr;
    TStringGrid* GridMore = nullptr;
    QComboBox* EditMoreValue = nullptr;
    QPushButton* BtnMore = nullptr;

    QLabel* LblEquipmentName = nullptr;
    QLabel* LblEquipmentcode = nullptr;
    QLineEdit* EditEquipmentName = nullptr;
    QLabel* LblUseModule = nullptr;
    QLineEdit* EditItemName = nullptr;
    QPushButton* BtnSearchEquipment = nullptr;
    QLabel* LblItemCode = nullptr;
    QLineEdit* EditPLQty = nullptr;
    QPushButton* BtnPLQty = nullptr;
    QPushButton* BtnAdd = nullptr;
    QPushButton* BtnRemove = nullptr;
    TStringGrid* GridUseModule = nullptr;

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildEquipmentPage();
    void BuildPartsPage();
    void FormShow() override;
    void ReloadForShow() override;
    void ApplyModeCaptions();
    void PageControl1Change();
    void BtnSearchEquipmentClick();
    void BtnAddClick();
    void BtnRemoveClick();
    bool SaveItemPage();
    bool NumbersRead();
    bool SavePartsPage();
    int CodeRule() const override;
};

// The one item editor, created by its first caller.
extern TFormItem* FormItem;
