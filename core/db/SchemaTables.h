#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The layout of the main database TOVERP.FDB: every table of the four creation
// groups with its columns, primary key and named unique constraints, and every
// index. This one description is what the schema creation and the upgrades
// build their statements from; windows read and write these tables by name.

struct TSchemaColumn
{
    enum : unsigned { NN = 1, PK = 2 };   // NOT NULL, primary key (column constraints)
    const char* name;                      // as the creating statement writes it (may be quoted)
    const char* type;                      // Firebird type text
    const char* def;                       // default literal, "" for none
    unsigned flags;
};

struct TSchemaUnique
{
    const char* name;                      // constraint name
    const char* columns;                   // "PSTYPE, SOURCECODE"
};

struct TSchemaTable
{
    int group;                             // creation group 1..4
    const char* name;                      // as the creating statement writes it
    std::vector<TSchemaColumn> columns;    // in creation order
    std::vector<TSchemaUnique> uniques;
};

struct TSchemaIndex
{
    int group;                             // created with this creation group
    const char* name;
    const char* table;
    const char* columns;                   // "OccurDate, OccurTime", or "COMPUTED BY (expression)"
    bool unique;
    // Created only together with this index, when that one is being created
    // (SERIALJOIN_B comes with SERIALJOIN_A); empty for an index on its own.
    const char* withIndex;
    // Kept in descending order: a list read from its end (a last page) walks it forwards.
    bool descending = false;
};

class TSchemaTables
{
public:
    static constexpr int GroupCount = 4;

    // Tables in creation order: group 1, 2, 3, 4, each in its own order.
    static const std::vector<TSchemaTable>& Tables();
    // Indexes in creation order, group by group.
    static const std::vector<TSchemaIndex>& Indexes();

    // The table of that name (any case), or nullptr.
    static const TSchemaTable* FindTable(const QString& name);
    // The table whose absence makes a group count as missing: 1 MOREITEMS,
    // 2 SETBARCODE, 3 INSTALLINF, 4 ACCCATEGORY.
    static QString KeyTable(int group);

    // The name the catalogue keeps for an identifier of a statement: unquoted
    // names upper-cased, quoted ones as written inside the quotes.
    static QString CatalogName(const char* identifier);

    static QString CreateTableSql(const TSchemaTable& table);
    static QString CreateIndexSql(const TSchemaIndex& index);
};
