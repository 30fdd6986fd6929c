#pragma once

#include <QString>

// The payment against one charge as the saves of receipts, installations and
// repairs take it. Called from inside the caller's open transaction: whatever
// the payment writes is a savepoint of the caller's save; it never commits and
// never closes the connection. A test answers it without a window.
class IDepositDialog
{
public:
    enum class TResult {
        NotShown,    // no such charge (or its customer is missing): nothing written
        Closed,      // closed without saving a payment: nothing written
        Saved,       // at least one payment save went through
        Failed       // a save failed: the caller rolls its whole save back (*error says why)
    };
    virtual ~IDepositDialog() = default;
    // accIndex the charge, bcType the document prefix the caller names, pic the
    // person in charge, sumup the remark preset for the charge.
    virtual TResult Deposit(int accIndex, const QString& bcType, const QString& pic, const QString& sumup,
                            QString* error) = 0;
};
