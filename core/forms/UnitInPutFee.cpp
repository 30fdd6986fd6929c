/*
 * Runs a modal-style number pad around one line edit: on-screen buttons and the real keyboard both
 * end up as key events in EditFee. A pad click goes through Btn1Click, which picks a key code, and
 * PressKey, which posts the matching press and release to the edit, so the edit's own cursor and
 * selection handling applies. Ok and Enter finish with mrOk, Close and Esc with mrCancel. The
 * entered text is not parsed or checked here and simply stays in EditFee.
 */
#include "core/forms/UnitInPutFee.h"
#include "core/Prompts.h"

#include "core/UnitMy.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

TFormInPutFee* FormInPutFee = nullptr;

TFormInPutFee::TFormInPutFee(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormInPutFee"));
    setWindowTitle(QStringLiteral("숫자(금액) 입력창"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setFont(QApplication::font("QMenu"));

    EditFee = new QLineEdit(QStringLiteral("0"), this);
    EditFee->setObjectName(QStringLiteral("EditFee"));
    EditFee->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // Builds one pad button; all of them share Btn1Click, which tells them apart by pointer or
    // caption. With auto-default off, none of them can take over Enter from BtnOk.
    auto key = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);   // the typed key goes to EditFee
        b->setMinimumSize(48, 40);
        connect(b, &QPushButton::clicked, this, [this, b] { Btn1Click(b); });
        return b;
    };
    static const char* digitNames[10] = {"Btn0", "Btn1", "Btn2", "Btn3", "Btn4",
                                         "Btn5", "Btn6", "Btn7", "Btn8", "Btn9"};
    // The array index equals the digit, which the layout and its pad table rely on.
    for (int i = 0; i < 10; ++i) BtnDigits[size_t(i)] = key(digitNames[i], QString::number(i));
    Btn00 = key("Btn00", QStringLiteral("."));
    BtnS = key("BtnS", QStringLiteral("<-"));

    BtnClear = new QPushButton(QStringLiteral("Clear"), this);
    BtnClear->setObjectName(QStringLiteral("BtnClear"));
    BtnClear->setAutoDefault(false);
    BtnOk = new QPushButton(QStringLiteral("Ok"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnOk->setDefault(true);
    BtnClose = new QPushButton(QStringLiteral("Close"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    BtnClose->setAutoDefault(false);
    connect(BtnClear, &QPushButton::clicked, this, &TFormInPutFee::BtnClearClick);
    connect(BtnOk, &QPushButton::clicked, this, &TFormInPutFee::accept);
    connect(BtnClose, &QPushButton::clicked, this, &TFormInPutFee::reject);

    auto* grid = new QGridLayout(this);
    grid->addWidget(EditFee, 0, 0, 1, 4);
    const int pad[3][3] = {{7, 8, 9}, {4, 5, 6}, {1, 2, 3}};
    // Grid row 0 holds the edit, hence r + 1: pad[0][0] puts the 7 in row 1, column 0.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) grid->addWidget(BtnDigits[size_t(pad[r][c])], r + 1, c);
    grid->addWidget(BtnDigits[0], 4, 0);
    grid->addWidget(Btn00, 4, 1);
    grid->addWidget(BtnS, 4, 2);
    grid->addWidget(BtnClear, 1, 3);
    grid->addWidget(BtnOk, 2, 3, 2, 1);
    grid->addWidget(BtnClose, 4, 3);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    if (My) {
        My->ApplyLocalLanguage(this, m_msgs);
        // A slot still holding its key "Caption" means no translation arrived, so the built-in
        // title stays.
        if (m_msgs[0] != QLatin1String("Caption")) setWindowTitle(m_msgs[0]);
    }
}

// Turns a numeric keypad code into a Qt key event: 96 to 105 are the digits, so 103 gives "7"; 110
// is the point and 8 is backspace. Other codes are ignored. Without a target the focused widget
// receives the key.
void TFormInPutFee::PressKey(int vk, int scan, QWidget* target)
{
    Q_UNUSED(scan);
    int key = 0;
    QString text;
    Qt::KeyboardModifiers mods = Qt::KeypadModifier;
    if (vk >= 96 && vk <= 105) {
        key = Qt::Key_0 + (vk - 96);
        text = QString::number(vk - 96);
    } else if (vk == 110) {
        key = Qt::Key_Period;
        text = QStringLiteral(".");
    } else if (vk == 8) {
        key = Qt::Key_Backspace;
        mods = Qt::NoModifier;
    } else {
        return;
    }
    QWidget* to = target ? target : QApplication::focusWidget();
    if (!to) return;
    // Posted events must be heap-allocated because the queue deletes them. They arrive later from
    // the event loop, so the text is still unchanged when this returns.
    QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyPress, key, mods, text));
    QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyRelease, key, mods, text));
}

void TFormInPutFee::Btn1Click(QPushButton* sender)
{
    if (!sender) return;
    // A lone "0" is a placeholder: pressing 5 gives "5", not "05".
    if (EditFee->text() == QLatin1String("0")) EditFee->clear();
    const QString caption = sender->text();
    int vk = 0;
    if (sender == Btn00) vk = 110;
    else if (sender == BtnS) vk = 8;
    else if (caption.size() == 1 && caption.at(0).isDigit()) vk = 96 + caption.at(0).digitValue();
    EditFee->setFocus();
    // Focusing an edit selects its whole text; a key adds to the text that
    // came in instead of replacing it.
    if (EditFee->hasSelectedText() && EditFee->selectedText() == EditFee->text()) {
        // A partial selection is kept, so the key replaces just that part: with "34" marked in
        // "1234", 9 gives "129".
        EditFee->deselect();
        EditFee->end(false);
    }
    if (vk) PressKey(vk, 0, EditFee);
}

void TFormInPutFee::BtnClearClick()
{
    EditFee->setText(QStringLiteral("0"));
    EditFee->setFocus();
}

void TFormInPutFee::accept()
{
    done(mrOk);
}

void TFormInPutFee::reject()
{
    done(mrCancel);
}

void TFormInPutFee::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Sets the point again at each showing, whatever caption the button was given meanwhile.
    Btn00->setText(QStringLiteral("."));
    EditFee->setFocus();
    // The keys add to the text that came in; it is not replaced.
    EditFee->deselect();
    EditFee->end(false);
}

void TFormInPutFee::keyPressEvent(QKeyEvent* event)
{
    // Handled before QDialog sees the keys, so the result is set here directly.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        BtnOk->setFocus();
        done(mrOk);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        done(mrCancel);
        return;
    }
    QDialog::keyPressEvent(event);
}
