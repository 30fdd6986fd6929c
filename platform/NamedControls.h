#pragma once

#include "platform/Controls.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QToolButton>
#include <QWidget>

// The controls a window builds in code, each under its design name (its
// objectName), by which the language file and the settings store find it.
namespace TNamedControls {

template <class T> T* Make(QWidget* parent, const char* name)
{
    return Named(new T(parent), QString::fromLatin1(name));
}

inline QLabel* NewLabel(QWidget* parent, const char* name, const QString& caption)
{
    auto* l = Make<QLabel>(parent, name);
    l->setText(caption);
    return l;
}

inline QLineEdit* NewEdit(QWidget* parent, const char* name, bool readOnly = false)
{
    auto* e = Make<QLineEdit>(parent, name);
    e->setReadOnly(readOnly);
    return e;
}

inline QComboBox* NewCombo(QWidget* parent, const char* name, bool editable)
{
    auto* c = Make<QComboBox>(parent, name);
    c->setEditable(editable);
    return c;
}

// Dates are picked from a calendar and shown as the program writes them.
inline QDateEdit* NewDate(QWidget* parent, const char* name)
{
    auto* d = Make<QDateEdit>(parent, name);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return d;
}

// A button beside an edit (a look-up, the keypad). By default it takes no
// focus, so that Tab goes from edit to edit.
inline QToolButton* NewTool(QWidget* parent, const char* name, const QString& caption, Qt::FocusPolicy focus = Qt::NoFocus)
{
    auto* b = Make<QToolButton>(parent, name);
    b->setText(caption);
    b->setFocusPolicy(focus);
    return b;
}

// Enter in an edit never presses a button of the window by itself.
inline QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = Make<QPushButton>(parent, name);
    b->setText(caption);
    b->setAutoDefault(false);
    return b;
}
}
