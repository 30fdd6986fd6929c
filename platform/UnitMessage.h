#pragma once

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include <functional>

// The please-wait window that long operations show without blocking: two
// lines of text and a bar that bounces while the program works.
class TFormMessage : public QDialog
{
    Q_OBJECT
public:
    explicit TFormMessage(QWidget* parent = nullptr);

    QLabel* LblMessage = nullptr;
    QLabel* LblMessage2 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QTimer* Timer1 = nullptr;
    // Direction of the bar: true while it climbs.
    bool NomalMode = true;

    void Timer1Timer();

    // Gives the window its texts in the user's language; the language unit
    // sets it at start.
    static inline std::function<void(QWidget*)> Translate;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
};

// The shared please-wait window, created after the login.
extern TFormMessage* FormMessage;
