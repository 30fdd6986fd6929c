/*
 * Builds a small modeless window with two labels and a progress bar, and animates the bar from a
 * one-second timer. Showing the window resets the bar and starts the timer, and hiding it stops
 * the timer, so ticks run only between the two. The animation needs a running event loop: while
 * the caller blocks it, the bar stands still.
 */
#include "platform/UnitMessage.h"


#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

TFormMessage* FormMessage = nullptr;

TFormMessage::TFormMessage(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormMessage"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(false);
    LblMessage = new QLabel(QStringLiteral("Now loading ..."), this);
    LblMessage->setObjectName(QStringLiteral("LblMessage"));
    LblMessage2 = new QLabel(QStringLiteral("Wait a moment."), this);
    LblMessage2->setObjectName(QStringLiteral("LblMessage2"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setMaximum(50);
    ProgressBar1->setTextVisible(false);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TFormMessage::Timer1Timer);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(LblMessage);
    lay->addWidget(LblMessage2);
    lay->addWidget(ProgressBar1);
    setFixedSize(360, 110);

    if (Translate) Translate(this);
    setWindowTitle(QApplication::applicationDisplayName());
}

void TFormMessage::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Done on each show, because the parent may have moved since the last one.
    if (parentWidget()) move(parentWidget()->geometry().center() - rect().center());
    ProgressBar1->setValue(0);
    ProgressBar1->setMaximum(30);
    Timer1->start();
}

void TFormMessage::hideEvent(QHideEvent* event)
{
    Timer1->stop();
    QDialog::hideEvent(event);
}

// Turns at either end: at 30 the flag drops and the bar goes to 29, at 0 it rises again and the
// bar goes to 1. A direction left over from an earlier showing does no harm, since showEvent
// starts at 0.
void TFormMessage::Timer1Timer()
{
    const int pos = ProgressBar1->value();
    if (pos >= ProgressBar1->maximum()) NomalMode = false;
    else if (pos <= 0) NomalMode = true;
    ProgressBar1->setValue(NomalMode ? pos + 1 : pos - 1);
}
