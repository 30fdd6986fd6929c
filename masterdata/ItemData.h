#pragma once

#include "core/db/Money.h"
#include "masterdata/EditorCommon.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <vector>

class TStringGrid;

// Loading and saving what the item editor shows: one ITEM row (equipment,
// TYPE 50, or an item or module, TYPE 0), its extra-field values and its
// parts list (PARTLIST). Every save is one transaction; nothing of the
// caller's changes before its commit.

namespace TItemType {
constexpr int Item = 0;
constexpr int Equipment = 50;
}

struct TItemRecord
{
    QString code;
    QString category, name, description, barcode, preField, unit, maker, vendor;
    TMoney purchasePrice, price;
    QString purchaseCurr, priceCurr;
    double safetyStock = 0, volume = 0, weight = 0;
    int leadTime = 0;
    QString volumeUnit, weightUnit, hiperlink, keyword, memo;
    // As stored (read only): the kind, the status and the stock of the item.
    int type = 0;
    int status = 1;
    double stock = 0;
};

QString NormalItemCode(const QString& code);

// Reads the row of code (any kind and status) with the sum of its stock.
bool LoadItem(const QString& code, TItemRecord& rec, bool& found, QString* error);

struct TItemSave
{
    TItemRecord rec;
    bool equipmentMode = false;   // TYPE 50, else 0
    bool newRow = false;          // a new row only under a code not stored yet
    // The user may not see prices: the stored ones stay as they are.
    bool pricesHidden = false;
    TStringGrid* gridMore = nullptr;   // extra-field values, work type 1
};
// Writes the row (STATUS is left alone: a new row is active, a deleted one
// stays deleted) and its extra-field values. On success rec.code is the
// stored code and the grid's value keys name the stored rows.
bool SaveItem(TItemSave& in, TEditorFail* fail, QString* error);

// One row of the parts-list grid: the other side of the link.
struct TPartRow
{
    int iIndex = -1;   // PARTLIST.IINDEX, -1 while not stored
    QString itemCode;
    int qty = 1;
};
// The parts list of a stored item: removes the rows of removedIndexes that
// belong to it, then writes every row with a code. In equipment mode the item
// is the parent and each row a component, in item mode the other way round.
// On success each row's iIndex is its stored key.
bool SavePartList(const QString& code, bool equipmentMode, std::vector<TPartRow>& rows,
                  const QStringList& removedIndexes, TEditorFail* fail, QString* error);
// The parts list of code: IINDEX, ITEMNAME, ITEMCODE, PLQTY of the other side.
bool SelectPartList(QSqlQuery& q, const QString& code, bool equipmentMode, QString* error);
