#pragma once

#include "support/TestSupport.h"

#include <memory>

class TMy;
class TDM;

// The program's globals for one test: a program folder of its own
// (TOV_RIX_HOME), the global My and DM, and DM's main connection open on an
// empty embedded TOVERP.FDB in that folder's data/ (My->DBTov points at it).
// Everything is torn down, and the globals cleared, when it goes.
class TTestEnv
{
public:
    struct TOptions
    {
        bool languageFile = true;   // copy the shipped TOV_RIX.LNG into the folder
        bool mainDatabase = true;   // create and connect data/TOVERP.FDB
        bool schema = false;        // ... with the whole schema (copied from a template built once per test program)
        bool settings = true;       // the global FDINI on a new REG.CFG in the folder
    };
    TTestEnv();
    explicit TTestEnv(const TOptions& options);
    ~TTestEnv();

    bool Ok() const { return m_error.isEmpty(); }
    QString Error() const { return m_error; }
    TTestHome& Home() { return *m_home; }
    QString MainDatabasePath() const;
    // Deletes the global DM, FDINI and My and clears them, as the end of a
    // test environment does (for a test that made them itself).
    static void ClearGlobals();

private:
    std::unique_ptr<TTestHome> m_home;
    QString m_error;
};
