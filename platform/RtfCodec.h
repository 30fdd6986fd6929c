#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

// Rich text as the records keep it: RTF text, read into and written from a
// QTextDocument. It knows paragraphs (alignment, indents, bullets), bold,
// italic, underline, font name, font size and colour, tabs and line breaks,
// and Unicode text (\uN? escapes; text in a code page through \'hh and the
// \ansicpg or font charset of the text, as older records were written).
// Pictures, tables, fields and other destinations are skipped, their visible
// result text kept.
class TRtfCodec
{
public:
    // True when the bytes start (after blanks) with "{\rtf".
    static bool IsRtf(const QByteArray& bytes);

    // Replaces the document's content by the RTF text. False (document left
    // empty, reason in error) when the bytes are not RTF.
    static bool Read(const QByteArray& rtf, QTextDocument& doc, QString* error = nullptr);

    // The document as RTF: 7-bit text, every other character as \uN?.
    static QByteArray Write(const QTextDocument& doc);

    // The windows code page of an RTF font charset (\fcharset), 0 when unknown.
    static int CodePageOfCharset(int charset);
    // Bytes of a windows code page as text (cp 0 or unknown: windows-1252).
    static QString DecodeCodePage(const QByteArray& bytes, int codePage);
};
