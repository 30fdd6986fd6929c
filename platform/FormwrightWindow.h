#pragma once

#include <QMainWindow>
#include <QString>

class QAction;
class QTabWidget;
class QWidget;
class TReportDesigner;
class TReportPreview;

// Formwright's one window: the page "Designer" with the report designer and
// the page "Preview" with the template prepared anew each time the page is
// chosen. The main menu is made of the designer's own actions, so their
// captions and enabled states are the designer's. The caption shows the
// template's file name.
class TForm1 : public QMainWindow
{
    Q_OBJECT
public:
    // workFileName: the template to open once the window shows (may be empty).
    explicit TForm1(const QString& workFileName, QWidget* parent = nullptr);

    QString WorkFileName;
    // False when the template named at the start could not be opened.
    bool Loaded() const { return m_loaded; }

    QTabWidget* PageControl1 = nullptr;
    QWidget* DesignerSheet = nullptr;
    QWidget* PreviewSheet = nullptr;
    TReportDesigner* frxDesigner1 = nullptr;
    TReportPreview* frxPreview1 = nullptr;
    QAction* ReDrawFileName1 = nullptr;
    QAction* ExitMI = nullptr;

    // The caption from the designer's current file name.
    void ReDrawFileName();
    void PageControl1Change(int index);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildMenu();
    bool m_shown = false;
    bool m_loaded = true;
};
