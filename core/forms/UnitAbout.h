#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

// The about box: the maker's name and an offer to open the maker's home page
// to look for the latest version. The main window creates it, shows it
// modally and frees it.
class TFormAbout : public QDialog
{
    Q_OBJECT
public:
    explicit TFormAbout(QWidget* parent = nullptr);

    QLabel* LblTitle = nullptr;
    QLabel* LblYears = nullptr;
    // The program's version.
    QLabel* LblVersion = nullptr;
    QLabel* ImageLogo = nullptr;
    QLabel* LblVisit1 = nullptr;
    QLabel* LblVisit2 = nullptr;
    QLabel* LblMaker = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QPushButton* BtnClose = nullptr;

    // The maker's home page (the program's home page setting).
    QString HomePage;

    // Opens HomePage in the user's browser; only a web address is opened.
    // With none set it says so.
    bool SpeedButton1Click();

private:
    QString m_noHomePage = QStringLiteral("NoHomePage");

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
