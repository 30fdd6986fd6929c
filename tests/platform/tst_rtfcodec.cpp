/*
 * Checks the conversion between a QTextDocument and RTF bytes in both directions. For the round
 * trip, Build makes a document from a list of runs, the codec writes and reads it, and Signature
 * turns both documents into strings that can be compared. Other tests feed hand-written RTF to the
 * reader: overlong numbers, Korean code page bytes, unicode escapes and groups to be skipped. Each
 * function ending in _data supplies the rows for the test of the same name.
 */
#include "platform/RtfCodec.h"

#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

namespace {
// One run of text as a memo editor makes it.
struct TRun
{
    QString text;
    QString style;   // letters: b bold, i italic, u underline; "p" starts a new paragraph first
    int size = 0;    // points, 0 the document's size
    QColor color;    // invalid: automatic
    Qt::Alignment align = Qt::AlignLeft;

    // The table below gives the leading fields only.
    TRun(QString t = QString(), QString s = QString(), int pt = 0, QColor c = QColor(),
         Qt::Alignment a = Qt::AlignLeft)
        : text(std::move(t)), style(std::move(s)), size(pt), color(std::move(c)), align(a)
    {
    }
};
using TRuns = QList<TRun>;
}
// Makes TRuns usable as a test data column. The macro specializes a template of the global
// namespace, so the unnamed namespace is closed before it and opened again after it.
Q_DECLARE_METATYPE(TRuns)

namespace {
void Build(QTextDocument& doc, const TRuns& runs)
{
    QTextCursor c(&doc);
    bool first = true;
    for (const TRun& r : runs) {
        // A new document already has one empty paragraph, so a "p" on the first run must not add
        // another.
        if (r.style.contains(QLatin1Char('p')) && !first) c.insertBlock();
        first = false;
        // Set again for each run, so the last run of a paragraph decides its alignment; a later
        // run with the default would turn a centred paragraph left.
        QTextBlockFormat bf = c.blockFormat();
        bf.setAlignment(r.align);
        c.setBlockFormat(bf);
        // Starts empty for each run, so no look carries over from the run before. A size of 0 or
        // an invalid colour leaves the property unset, which Signature shows as 0 or as nothing.
        QTextCharFormat f;
        if (r.style.contains(QLatin1Char('b'))) f.setFontWeight(QFont::Bold);
        if (r.style.contains(QLatin1Char('i'))) f.setFontItalic(true);
        if (r.style.contains(QLatin1Char('u'))) f.setFontUnderline(true);
        if (r.size > 0) f.setFontPointSize(r.size);
        if (r.color.isValid()) f.setForeground(r.color);
        c.insertText(r.text, f);
    }
}

// What a reader sees of a document: per paragraph its alignment, then per
// run its text and look.
QString Signature(const QTextDocument& doc)
{
    QStringList blocks;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const Qt::Alignment a = b.blockFormat().alignment();
        // Anything neither centred nor right-aligned counts as "L", and the star tells only that
        // the paragraph is in some list, not in which one.
        QString s = (a & Qt::AlignHCenter) ? "C" : (a & Qt::AlignRight) ? "R" : "L";
        if (b.textList()) s += "*";
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            // Bold red 9 point "AS" gives "[b|9|#ff0000]AS". The text is filled in last, so a "%1"
            // inside it is not taken for a place marker.
            s += QStringLiteral("[%1%2%3|%4|%5]%6")
                     .arg(f.fontWeight() > QFont::Medium ? "b" : "")
                     .arg(f.fontItalic() ? "i" : "")
                     .arg(f.fontUnderline() ? "u" : "")
                     .arg(f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : 0)
                     .arg(f.foreground().style() == Qt::NoBrush ? QString() : f.foreground().color().name())
                     .arg(it.fragment().text());
        }
        blocks << s;
    }
    return blocks.join(QStringLiteral(" / "));
}
}

class TstRtfCodec : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data()
    {
        QTest::addColumn<TRuns>("runs");
        QTest::newRow("Korean text") << TRuns{{QStringLiteral("설치 장소: 서울시 강남구 ① ½")}};
        QTest::newRow("bold, italic and underline inside a line")
            << TRuns{{"plain "}, {"bold", "b"}, {" and "}, {"all three", "biu"}, {" italic", "i"}};
        QTest::newRow("colours and sizes")
            << TRuns{{"red ", "", 0, QColor(255, 0, 0)}, {"big blue", "b", 18, QColor(0, 0, 255)},
                     {" back to normal"}, {QStringLiteral(" 녹색 9.5pt"), "", 0, QColor(0, 128, 0)}};
        QTest::newRow("several paragraphs with alignment")
            << TRuns{{QStringLiteral("제목"), "b", 14, QColor(), Qt::AlignHCenter},
                     {"second line", "p"},
                     {"right", "p", 0, QColor(), Qt::AlignRight},
                     {"", "p"},
                     {"after an empty paragraph", "p"}};
        // Braces and backslashes are RTF syntax and must come back as text, and the line separator
        // must stay a break inside one paragraph.
        QTest::newRow("tabs, line breaks and RTF's own characters")
            << TRuns{{QStringLiteral("a\tb") + QChar::LineSeparator + QStringLiteral("{c} \\d\\")}};
        QTest::newRow("a memo's control characters")
            << TRuns{{QStringLiteral("code\tA") + QChar(0x01) + QStringLiteral("B") + QChar(0x1F) + QStringLiteral("C")
                      + QChar(0x07) + QStringLiteral("\t\tend")}};
        // These characters take two UTF-16 units each, U+1F527 being D83D DD27, and both halves
        // must come back as one character.
        QTest::newRow("characters beyond the basic plane")
            << TRuns{{QStringLiteral("note ") + QString::fromUcs4(U"\U0001F527") + QStringLiteral(" 𠀀 end")}};
    }
    void roundTrip()
    {
        QFETCH(TRuns, runs);
        QTextDocument doc;
        Build(doc, runs);
        const QByteArray rtf = TRtfCodec::Write(doc);
        // Where char is signed, a byte from 0x80 up is negative and would pass the comparison
        // without the cast.
        for (char ch : rtf) QVERIFY2(uchar(ch) < 0x80, "RTF text is 7-bit");
        QVERIFY(TRtfCodec::IsRtf(rtf));

        QTextDocument back;
        QVERIFY(TRtfCodec::Read(rtf, back));
        QCOMPARE(back.toPlainText(), doc.toPlainText());
        QCOMPARE(Signature(back), Signature(doc));
        // Saving what was read changes nothing: a record keeps its format.
        QCOMPARE(TRtfCodec::Write(back), rtf);
    }

    // A number after a control word is read whole, however long: no digit
    // of it ever shows as text.
    void longNumbersStayNumbers_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("text");
        // The number exceeds a 32-bit integer. The space after it only ends the control word,
        // while the one after the brace is text, which gives "big text".
        QTest::newRow("twelve digits") << QByteArray("{\\rtf1 {\\fs123456789012 big} text}") << "big text";
        QTest::newRow("forty digits")
            << QByteArray("{\\rtf1 a\\li1234567890123456789012345678901234567890 b}") << "ab";
        QTest::newRow("negative and long") << QByteArray("{\\rtf1 x\\fi-99999999999999 y}") << "xy";
        QTest::newRow("a long unicode number") << QByteArray("{\\rtf1 p\\u99999999999999?q}") << "pq";
        // Of the two spaces after \b0 the first ends the control word and the second is text.
        QTest::newRow("ordinary numbers") << QByteArray("{\\rtf1 \\b1 on\\b0  off}") << "on off";
    }
    void longNumbersStayNumbers()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, text);
        QTextDocument doc;
        QVERIFY(TRtfCodec::Read(rtf, doc));
        // A number out of range may leave a replacement character behind; the test accepts it
        // either way.
        QCOMPARE(doc.toPlainText().remove(QChar(0xFFFD)), text);
    }

    void bulletsSurvive()
    {
        QTextDocument doc;
        QTextCursor c(&doc);
        c.insertText("Parts:");
        c.insertBlock();
        QTextListFormat lf;
        lf.setStyle(QTextListFormat::ListDisc);
        // Turns the current paragraph into the first item. The insertBlock below carries the block
        // format on, so "belt" joins the same list.
        c.createList(lf);
        c.insertText("filter");
        c.insertBlock();
        c.insertText("belt");
        QTextDocument back;
        QVERIFY(TRtfCodec::Read(TRtfCodec::Write(doc), back));
        QCOMPARE(Signature(back), Signature(doc));
        QVERIFY(back.findBlockByNumber(1).textList());
        // Signature would also match if each item had a list of its own, so the list itself is
        // compared.
        QCOMPARE(back.findBlockByNumber(1).textList(), back.findBlockByNumber(2).textList());
    }

    // Older records were written by a rich edit in the Korean code page.
    void readsCodePageText_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("signature");
        QTest::addColumn<QString>("family");
        // \fs counts half points, so 18 reads as 9. The colour table opens with an empty entry for
        // automatic, which makes \cf1 the red one. The last \par ends the second paragraph and
        // must not add an empty third.
        QTest::newRow("Korean font charset")
            << QByteArray("{\\rtf1\\ansi\\ansicpg949\\deff0\\deflang1033\\deflangfe1042{\\fonttbl{\\f0\\fnil\\fcharset129 "
                          "\\'b1\\'bc\\'b8\\'b2;}}\r\n{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
                          "\\viewkind4\\uc1\\pard\\lang1042\\f0\\fs18 \\'c7\\'d1\\'b1\\'db \\b\\cf1 AS\\b0\\cf0\\par\r\n"
                          "\\qc\\'c7\\'d1\\par\r\n}\r\n")
            << QStringLiteral("L[|9|]한글 [b|9|#ff0000]AS / C[|9|]한") << QStringLiteral("굴림");
        QTest::newRow("document code page without a font charset")
            << QByteArray("{\\rtf1\\ansi\\ansicpg949 \\'c7\\'d1}") << QStringLiteral("L[|0|]한") << QString();
        QTest::newRow("unicode escapes with their stand-ins")
            << QByteArray("{\\rtf1\\uc2 \\u-21504\\'3f\\'3fA\\uc0 \\u54620 B}") << QStringLiteral("L[|0|]가A한B")
            << QString();
        // \bin4 announces four raw bytes, and the third is a closing brace that must not end the
        // group. Of the field only its result, B, is shown.
        QTest::newRow("pictures, fields and unknown parts skipped")
            << QByteArray("{\\rtf1 A{\\*\\generator Riched20;}{\\pict\\pngblip\\bin4 \x01\x02}\x7f}"
                          "{\\*\\unknown junk}{\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt B}}C}")
            << QStringLiteral("L[|0|]ABC") << QString();
    }
    void readsCodePageText()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, signature);
        QFETCH(QString, family);
        QTextDocument doc;
        QVERIFY(TRtfCodec::Read(rtf, doc));
        QCOMPARE(Signature(doc), signature);
        // value(0) gives an empty string when no family is set, which is what the rows without a
        // font table expect.
        QCOMPARE(doc.begin().begin().fragment().charFormat().fontFamilies().toStringList().value(0), family);
    }

    void refusesWhatIsNotRtf()
    {
        QTextDocument doc;
        // Text is put in first, so that the isEmpty check proves a refused read leaves the
        // document empty.
        doc.setPlainText("old");
        QString error;
        QVERIFY(!TRtfCodec::Read("plain memo", doc, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(doc.isEmpty());
        QVERIFY(TRtfCodec::IsRtf("  \r\n{\\rtf1}"));
    }
};

QTEST_MAIN(TstRtfCodec)
#include "tst_rtfcodec.moc"
