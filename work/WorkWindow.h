#pragma once

#include "core/db/Database.h"
#include "work/WorkData.h"

#include <QString>

#include <QStringList>

#include <functional>
#include <initializer_list>
#include <tuple>

class IDepositDialog;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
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
// A framed choice of the record's kind: one radio button a kind (named
// name0, name1, ...; ids 0, 1, ...) in *group, the first one chosen.
QGroupBox* NewKindChoice(QWidget* parent, const char* name, const QString& caption, const QStringList& kinds,
                         QButtonGroup** group);
// What a record is saved with: pay at once ("Deposit"), go on with a new
// record ("Continue", ticked), and New, Save, Save / Close and Close.
std::tuple<QCheckBox*, QCheckBox*, QPushButton*, QPushButton*, QPushButton*, QPushButton*> NewSaveControls(QWidget* parent);
// The window's bottom row: the controls on the left, room, then the buttons.
QHBoxLayout* BottomRow(std::initializer_list<QWidget*> left, std::initializer_list<QWidget*> buttons);

// The window's title from the language file ("Caption"), when it has one.
void ApplyCaption(QWidget* window);
// The read right of a window's rights cell; a refusal is said to the user.
bool MayRead(int cell);
// Whether the record of a code is stored, and whether this user may change
// it: without the right to change everyone's records, only their own.
struct TRecordState
{
    bool stored = false;
    bool mayChange = true;
};
TRecordState RecordState(const QString& table, const QString& code);

// The payment asked for inside a save of a new record with a charge.
// Closing the dialog without a payment keeps the record, unpaid; a failed
// payment rolls the whole save back.
TWorkData::TPayment PaymentStep(IDepositDialog* dialog, const QString& pic, const QString& sumup);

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
