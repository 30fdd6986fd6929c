/*
 * Builds a schema database the first time one is needed and serves later requests as plain file
 * copies of it. CopySchemaTemplate gets the path from SchemaTemplateFile, which runs BuildTemplate
 * at most once and keeps the resulting path or error text in one static record shared by all
 * calls.
 */
#include "support/SchemaTemplate.h"

#include "core/db/Database.h"
#include "core/UnitMy.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

struct TTemplate
{
    // Owns the folder on disk: the template file lasts as long as this object, here until the
    // program ends.
    std::unique_ptr<QTemporaryDir> dir;
    QString file;
    QString error;
    // Set before the build starts, so a failure is remembered too: later calls return an empty
    // path with the same error.
    bool tried = false;
};

TTemplate& Template()
{
    static TTemplate t;
    return t;
}

bool BuildTemplate(TTemplate& t)
{
    t.dir = std::make_unique<QTemporaryDir>();
    if (!t.dir->isValid()) {
        t.error = QStringLiteral("no temporary folder for the schema template");
        return false;
    }
    const QString file = QDir(t.dir->path()).filePath(QStringLiteral("TOVERP.FDB"));
    if (!TDatabase::CreateDatabaseFile(file, My->secrets.mainUser, My->secrets.mainPassword, &t.error)) return false;
    TDatabase db(QStringLiteral("schema-template"));
    db.SetParams(QString(), file, My->secrets.mainUser, My->secrets.mainPassword);
    // The schema works on the main connection and writes the current user
    // into the default rows: both are lent for the build and given back.
    TDatabase* const oldConnection = My->DBTov;
    const QString oldUser = My->curUserID;
    My->DBTov = &db;
    My->curUserID = QStringLiteral("Admin");
    const bool ok = db.Connect(&t.error) && My->DataOpenClose(&t.error);
    db.Disconnect();
    // Given back on failure as well, since db is a local and DBTov would otherwise point at a
    // destroyed object.
    My->DBTov = oldConnection;
    My->curUserID = oldUser;
    if (ok) t.file = file;
    return ok;
}

} // namespace

QString SchemaTemplateFile(QString* error)
{
    TTemplate& t = Template();
    if (!t.tried) {
        t.tried = true;
        if (!My) t.error = QStringLiteral("the schema template needs the global My");
        else BuildTemplate(t);
    }
    if (t.file.isEmpty() && error) *error = QStringLiteral("schema template: ") + t.error;
    return t.file;
}

bool CopySchemaTemplate(const QString& target, QString* error)
{
    const QString source = SchemaTemplateFile(error);
    if (source.isEmpty()) return false;
    // QFile::copy does not overwrite, so an earlier target has to go first.
    QFile::remove(target);
    if (!QFile::copy(source, target)) {
        if (error) *error = QStringLiteral("cannot copy the schema template to %1").arg(target);
        return false;
    }
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}
