#pragma once

#include <QString>

// Serial numbers of documents.
// A part of the data module TDM (see UnitDM.h); its routines reach the data
// module through the global DM.
//
// A serial number is registered per document (SERIALJOIN.BCCODE "WH_" + receipt
// code, "II_" + installation code), points at the stock row that holds the
// unit (SERIALSTOCK) and has one state (SERIALINFO.CURSTATUS): in stock,
// installed or disposed, always where the equipment really is. The routines run
// inside the caller's save (a savepoint of its transaction) and never commit it.
class TDMSerial
{
public:
    // SERIALINFO.CURSTATUS.
    enum TSerialState { Ins_Ready = 0, Ins_Operation = 1, Ins_Exhaust = 2 };

    // The one form a serial number is stored in: trimmed, upper case.
    static QString NormalSerialNo(const QString& SerialNo);

    // Registers one serial number with one document: its stock row (found at
    // location CustomerCode, or made with quantity 1), its document link, its
    // state. isNew does not change what is written.
    bool SaveSerialNo(const QString& SerialNo, const QString& ItemCode, const QString& BCCode, bool isNew,
                      bool isInternal, const QString& CustomerCode, int CurStatus, const QString& Remark,
                      const QString& Status, QString* error = nullptr) const;
    // Another installation than InstallCode carries the serial number.
    bool isDuplicateSerialNo(const QString& InstallCode, const QString& SerialNo, QString* error = nullptr) const;
    // The serial number is in stock (state 0) through a document other than
    // BCCode: a second receipt of it is refused.
    bool isSerialNoInStock(const QString& SerialNo, const QString& BCCode, QString* error = nullptr) const;
    // The state of a serial number, -1 when it is not registered.
    int GetSerialStatus(const QString& SerialNo, QString* error = nullptr) const;
    // Sets the state of a registered serial number (disposal, a deleted installation).
    bool SetSerialStatus(const QString& SerialNo, int CurStatus, QString* error = nullptr) const;
    // Removes a document's link to a serial number (every link of the document
    // when SerialNo is empty); a serial number left without any document is
    // removed with its state and stock link, so that nothing points at a code a
    // later document may reuse.
    bool DeleteSerialNo(const QString& BCCode, const QString& SerialNo, QString* error = nullptr) const;

    // CODESET.AUTOINPUT of a code rule, -1 when the rule or the value is missing.
    int isAutoInputCode(int CodeType, QString* error = nullptr) const;
    // Asks for a new code and gives the record it everywhere; false when
    // cancelled, refused or failed (*error then says why).
    bool TransfomationCode(const QString& objTable, const QString& objField, const QString& subField,
                           QString& CodeValue, QString* error = nullptr) const;
    // The renaming itself, with the new code given.
    bool ChangeCodeEverywhere(const QString& objTable, const QString& objField, const QString& subField,
                              QString& CodeValue, const QString& NewCode, QString* error = nullptr) const;
};
