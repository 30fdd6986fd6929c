#pragma once

#include <QString>

class QObject;
class QWidget;

// What the customer and item editors share: why a save refused, the rights
// cells of their records, the links stored in records and the character map.

// Why a save of an editor wrote nothing.
enum class TEditorFail {
    None,
    BlankCode,       // the code is empty
    DuplicateCode,   // a new row under a code that is stored already
    NotStored,       // contacts and parts lists belong to a stored record
    Database,        // the database refused; the error names the statement
};

// The rights cells the rights editor offers for master records: the browser
// and the work windows check them before they open an editor.
namespace TMasterRights {
constexpr int Customer = 11;
constexpr int Item = 13;
constexpr int Equipment = 41;
// Removing a record's contacts and modules.
constexpr int RemoveRows = 4;
}

// The shared message that tells the user why a save refused (empty for a
// database error, which is shown with its own text).
QString EditorFailText(TEditorFail fail);
// Tells the user why a save refused; a database error shows its text.
void ShowEditorFail(TEditorFail fail, const QString& error, QWidget* parent);

// A link stored in a record (anyone may have typed it) opens only as a web
// page (http, https), an e-mail address (mailto) or an existing local file
// that is no program. False when refused or nothing could open it.
bool IsOpenableRecordLink(const QString& link);
bool OpenRecordLink(const QString& link);

// The character-map program of this desktop, empty when none is installed.
QString CharMapProgram();
// Starts it; false when there is none or it did not start.
bool StartCharMap();
