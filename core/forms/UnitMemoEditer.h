#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class QTextEdit;

// A plain memo edited in a window of its own: "Ok" takes the text over
// (modal result 1), "Cancel" or closing the window leaves it (2).
class TFormMemoEditer : public QDialog
{
    Q_OBJECT
public:
    explicit TFormMemoEditer(QWidget* parent = nullptr);

    QPlainTextEdit* Memo = nullptr;
    QPushButton* BtnOk = nullptr;
    QPushButton* BtnCancel = nullptr;

    // The shared memo editor (created on first use and kept) on a copy of the
    // memo's text; on "Ok" the text goes back into the memo. A minimised
    // editor is only restored. True when the text was taken over.
    static bool EditMemo(QPlainTextEdit* srcMemo);
    static bool EditMemo(QTextEdit* srcMemo);
    static TFormMemoEditer* Shared();
    // Frees the shared editor (the data module does it when it goes).
    static void FreeShared();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    static bool Edit(const QString& text, QString& result);
};
