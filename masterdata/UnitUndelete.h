#pragma once

#include "core/MyGridConf.h"

#include <QDialog>

#include <array>
#include <functional>

class QLineEdit;
class QPushButton;
class TStringGrid;

// The deleted records of one kind (customers and vendors, equipment or
// items): restore them, or, for the administrator after the password is
// asked again, remove them for good with everything under their code.
// Created once (FormUndelete); the caller sets WorkType before each showing
// and refills its list when Changed is true afterwards.
class TFormUndelete : public QDialog
{
    Q_OBJECT
public:
    explicit TFormUndelete(QWidget* parent = nullptr);
    ~TFormUndelete() override;

    // The one load before a showing: the kind and a fresh list.
    void OpenKind(int workType);
    void DrawGridWork();
    // The codes an action applies to: the marked rows, else the current one.
    QStringList ChosenCodes(bool* marked) const;
    void BtnUndeleteClick();
    void BtnPermanentlyClick();
    void BtnSearchClick();

    // Asks the logged-in user's password again; the test seam answers it.
    inline static std::function<bool()> ConfirmPassword;

    int WorkType = 0;
    bool Changed = false;
    int Col_Select = 0;
    int Col_Code = 1;
    TMyGridTitles GridWorkFields;
    std::array<QString, 3> msgs;   // Permanently, the title, FailDelete

    TStringGrid* GridWork = nullptr;
    QLineEdit* EditSearch = nullptr;
    QPushButton* BtnSearch = nullptr;
    QPushButton* BtnUndelete = nullptr;
    QPushButton* BtnPermanently = nullptr;
    QPushButton* BtnClose = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void AfterAction(bool marked);
    bool m_afterSelect = false;
};

extern TFormUndelete* FormUndelete;
