#pragma once

#include <QString>

#include <functional>

class QWidget;

// The customer and item editors as the work windows (receipt, installation,
// A/S request) open them: each call creates the one editor when needed,
// loads it for the call, shows it modally and hands back what it showed last.

struct TCustomerPick
{
    QString code;        // the customer shown last (saved or not)
    QString name;
    QString staffName;   // the contact in the contact inputs
    bool stored = false; // code names a stored customer
};
// A new (empty code) or stored customer of the kind (customer, else vendor),
// on the contact page when contactPage. Needs the write right of the
// customers' rights cell; without it nothing opens and code is handed back.
TCustomerPick EditCustomer(const QString& callForm, bool customerKind, const QString& code, bool contactPage = false);

// A new (empty code) or stored equipment model through RegItem. Needs the
// write right of the equipment's rights cell. True when code names a stored
// row after the editor closed; code is the row shown last.
bool RegEquipment(const QString& callForm, QString& code);

// A stored item or equipment model in the editor, in the mode of its kind
// (equipment: the equipment's rights cell, else the items'). Nothing opens
// for a code that is not stored or without the write right.
void EditStoredItem(const QString& callForm, const QString& code);

// The test seam of the work windows: while a handler is set, the calls above
// go to it instead of opening an editor (an empty function restores them).
using TEditCustomerHandler =
    std::function<TCustomerPick(const QString& callForm, bool customerKind, const QString& code, bool contactPage)>;
using TRegEquipmentHandler = std::function<bool(const QString& callForm, QString& code)>;
void SetEditCustomerHandler(TEditCustomerHandler handler);
void SetRegEquipmentHandler(TRegEquipmentHandler handler);
