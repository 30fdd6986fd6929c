#pragma once

#include <QDialog>
#include <QString>

#include <array>

class QLineEdit;
class QPushButton;

// The numeric keypad: an amount or quantity typed with the mouse. Number
// fields open it through My->InPutNumber; the caller's text comes in through
// EditFee and goes back on OK (modal result 1, Cancel 2). The typed text is
// not checked here: the caller reads it as a number.
class TFormInPutFee : public QDialog
{
    Q_OBJECT
public:
    explicit TFormInPutFee(QWidget* parent = nullptr);

    QLineEdit* EditFee = nullptr;
    std::array<QPushButton*, 10> BtnDigits{};   // Btn0 .. Btn9
    QPushButton* Btn00 = nullptr;               // the decimal point
    QPushButton* BtnS = nullptr;                // backspace
    QPushButton* BtnClear = nullptr;
    QPushButton* BtnOk = nullptr;
    QPushButton* BtnClose = nullptr;

    // Every key button: the first digit replaces the initial "0"; the key
    // reaches EditFee as a key press of the numeric pad.
    void Btn1Click(QPushButton* sender);
    void BtnClearClick();

    void accept() override;
    void reject() override;

    // One key press and release of a virtual key (96..105 pad digits, 110 pad
    // point, 8 backspace), posted to the focused control (or to target).
    static void PressKey(int vk, int scan, QWidget* target = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Message keys, translated at creation: 0 Caption.
    std::array<QString, 1> m_msgs{{QStringLiteral("Caption")}};
};

// The one keypad of the program, created after the login.
extern TFormInPutFee* FormInPutFee;
