#pragma once

#include <QString>

// A TOVERP.FDB with the whole schema of a new installation, built once per
// test program (by the schema creation itself, into a temporary folder) and
// copied for every test that needs one. Built while the administrator word
// is "Admin", with the installation's default administrator password.
// Needs the global My (its secrets) to exist.
bool CopySchemaTemplate(const QString& target, QString* error = nullptr);
// The template itself (built on first use); empty on failure.
QString SchemaTemplateFile(QString* error = nullptr);
