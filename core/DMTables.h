#pragma once

#include "core/MyTables.h"

#include <QComboBox>
#include <QString>
#include <QStringList>

class QListWidget;

// The data module's combo and check-list fillers.
// A part of the data module TDM (see UnitDM.h); its routines reach the data
// module through the global DM.
class TDMTables
{
public:
    // Distinct values of a customer column (other customers, or with
    // MyCompMode the own company; with no column the own company's name,
    // carrying its code).
    bool FillClientComboBox(QComboBox* objComboBox, const QString& objFieldName, const QString& boolAll,
                            bool MyCompMode, const QString& cfilter, QString* error = nullptr) const;
    // Distinct values of an item column, of equipment (TYPE 50) or of the other items.
    bool FillItemField(QComboBox* objComboBox, const QString& Fld_Name, bool isEquipmentMode,
                       const QString& boolAll, QString* error = nullptr) const;
    bool FillListBox(QListWidget* objListBox, const QString& objDB, const QString& objFieldName,
                     QString* error = nullptr) const;
    bool FillClientListBox(QListWidget* objListBox, bool MyCompMode, QString* error = nullptr) const;
    // A status list (one of the data module's status-name arrays).
    static void FillStatusBox(QComboBox* objComboBox, const QStringList& objArr, int DefaultItem,
                              const QString& boolAll);
    // The column labels of a table, the default column selected.
    bool FillComboByTable(QComboBox* objComboBox, const QString& srcTableName, const QString& DefaultField,
                          const QString& CustomStr, QString* error = nullptr) const;
    // As TMy's key combo, but the own company is listed among the customers.
    bool FillKeyComboBox(QComboBox* objComboBox, const QString& objDB, const QString& KeyField,
                         const QStringList& DispField, TComboBoxArr& objArr, const QString& boolAll,
                         int CustomerFilter, QString* error = nullptr) const;
    // At least one but not every item is checked.
    static bool isBeCheckedListBox(const QListWidget* objListBox);
};
