#pragma once

#include "core/db/Database.h"

#include <QString>

#include <functional>
#include <initializer_list>

class IDepositDialog;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QSize;
class QTextEdit;
class QWidget;
class TImage;

namespace TInstallInfData {
struct TCustomerView;
}

// What the equipment work windows share: their controls, the payment asked
// for inside a save, and the save of a record together with its picture.
namespace TWorkWindow {

// A memo box of a window's record part (short; the editor opens for more).
QTextEdit* NewMemo(QWidget* parent, const char* name, bool readOnly);
// A picture box, empty (tag -1) until a picture is loaded.
TImage* NewImage(QWidget* parent, const char* name, const QSize& minimum);
// A row of a form: the caption in column 0, the controls side by side in
// column 1, the first taking the room.
void Row(QGridLayout* grid, int row, QLabel* caption, std::initializer_list<QWidget*> controls);

// The window's title from the language file ("Caption"), when it has one.
void ApplyCaption(QWidget* window);
// The read right of a window's rights cell; a refusal is said to the user.
bool MayRead(int cell);

// The payment asked for inside a save of a new record with a charge.
// Closing the dialog without a payment keeps the record, unpaid; a failed
// payment rolls the whole save back.
std::function<bool(int chargeIndex, QString* error)> PaymentStep(IDepositDialog* dialog, const QString& pic,
                                                                 const QString& sumup);

// One save of a window in one transaction: the record (save, which names
// the code it wrote), then the picture of the window under that code; under
// the wait cursor. False with *error and nothing written on any failure.
bool SaveWithPicture(TDatabase& db, const std::function<bool(QString* code, QString* error)>& save, TImage* picture,
                     const QString& table, QString* code, QString* error);

// The customer part of a work window: the customer and its contact persons.
struct TCustomerBoxes
{
    QLabel* code = nullptr;
    QLineEdit* name = nullptr;
    QComboBox* contact = nullptr;
    QLineEdit* jobPosition = nullptr;
    QLineEdit* tel = nullptr;
    QLineEdit* mobile = nullptr;
    QLineEdit* email = nullptr;
    QLineEdit* address = nullptr;

    void Show(const TInstallInfData::TCustomerView& customer) const;
    // The contact person chosen by name: their position and numbers.
    void ShowContact() const;
};
}
