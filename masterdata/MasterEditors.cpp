/*
 * Gives other windows one call each for editing a customer, an equipment model or a stored item.
 * Customer and equipment calls go to an installed handler first; otherwise the write right is
 * checked, the shared form is created on first use and then loaded and shown. Results are read
 * from the form's inputs afterwards and looked up in the database, so they describe the last
 * record shown, not the one asked for.
 */
#include "masterdata/MasterEditors.h"

#include "core/UnitMy.h"
#include "masterdata/CustomerData.h"
#include "masterdata/ItemData.h"
#include "masterdata/UnitCustomer.h"
#include "masterdata/UnitItem.h"

#include <QLineEdit>

namespace {
TEditCustomerHandler& CustomerHandler()
{
    static TEditCustomerHandler handler;
    return handler;
}
TRegEquipmentHandler& EquipmentHandler()
{
    static TRegEquipmentHandler handler;
    return handler;
}
}

void SetEditCustomerHandler(TEditCustomerHandler handler)
{
    CustomerHandler() = std::move(handler);
}

void SetRegEquipmentHandler(TRegEquipmentHandler handler)
{
    EquipmentHandler() = std::move(handler);
}

TCustomerPick EditCustomer(const QString& callForm, bool customerKind, const QString& code, bool contactPage)
{
    if (CustomerHandler()) return CustomerHandler()(callForm, customerKind, code, contactPage);
    TCustomerPick pick;
    pick.code = code;
    if (!My || !My->beAuthorizeWrite(TMasterRights::Customer, true)) return pick;
    if (!FormCustomer) FormCustomer = new TFormCustomer;
    // A minimised editor is only restored: OpenCustomer is skipped, so callForm, code and
    // contactPage have no effect and the record it already holds is handed back.
    if (FormCustomer->isMinimized()) {
        FormCustomer->showNormal();
    } else {
        // Shown without blocking (by the browser), it is shown again modally for this caller.
        if (FormCustomer->isVisible()) FormCustomer->hide();
        FormCustomer->OpenCustomer(callForm, code, customerKind,
                                   contactPage ? FormCustomer->TabSheetStaff : FormCustomer->TabSheetCustomer);
        FormCustomer->exec();
    }
    pick.code = NormalCustomerCode(FormCustomer->EditCode->text());
    pick.name = FormCustomer->EditName->text();
    pick.staffName = FormCustomer->EditStaffName->text();
    // The form may show a customer that was not saved, so the code is looked up again; only
    // pick.stored is kept from it.
    TCustomerRecord rec;
    QString e;
    LoadCustomer(pick.code, rec, pick.stored, &e);
    return pick;
}

bool RegEquipment(const QString& callForm, QString& code)
{
    if (EquipmentHandler()) return EquipmentHandler()(callForm, code);
    if (!My || !My->beAuthorizeWrite(TMasterRights::Equipment, true)) return false;
    if (!FormItem) FormItem = new TFormItem;
    if (!FormItem->isMinimized()) {
        if (FormItem->isVisible()) FormItem->hide();
        FormItem->OpenItem(callForm, code, true);
    }
    FormItem->RegItem(true);
    code = NormalItemCode(FormItem->EditCode->text());
    TItemRecord rec;
    bool found = false;
    QString e;
    LoadItem(code, rec, found, &e);
    return found;
}

void EditStoredItem(const QString& callForm, const QString& code)
{
    // The row is read before the rights check because its TYPE picks the rights cell: 50 asks for
    // Equipment, 0 for Item.
    TItemRecord rec;
    bool found = false;
    QString e;
    if (!My || !LoadItem(NormalItemCode(code), rec, found, &e) || !found) return;
    const bool equipment = rec.type == TItemType::Equipment;
    if (!My->beAuthorizeWrite(equipment ? TMasterRights::Equipment : TMasterRights::Item, true)) return;
    if (!FormItem) FormItem = new TFormItem;
    if (!FormItem->isMinimized()) {
        if (FormItem->isVisible()) FormItem->hide();
        FormItem->OpenItem(callForm, rec.code, equipment);
    }
    FormItem->RegItem(equipment);
}
