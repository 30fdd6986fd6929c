#include "platform/RtfCodec.h"

#include <QColor>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QVector>

#include <iconv.h>
#include <limits>

#include <cerrno>
#include <cmath>

// ================================================================ code pages

int TRtfCodec::CodePageOfCharset(int charset)
{
    // A result of 0 is no code page but the signal for the caller to use its own fallback, which
    // in the reader is the number from \ansicpg.
    switch (charset) {
    case 0: return 1252;
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    default: return 0;   // 1 "default", 2 symbol and the rest: the document's code page
    }
}

namespace {
// Gives the name iconv is asked for: most pages are "CP" plus the number, so 1252 becomes
// "CP1252", while the listed ones go by names of their own.
QByteArray IconvName(int codePage)
{
    switch (codePage) {
    case 1361: return "JOHAB";
    case 10000: return "MACINTOSH";
    case 65001: return "UTF-8";
    default: return "CP" + QByteArray::number(codePage);
    }
}
}

// Converts in one buffer and does not give up on bad input: a byte iconv rejects becomes "?" and
// decoding resumes at the next byte. A page number of zero or less means 1252, and a page iconv
// cannot open falls back to Latin-1.
QString TRtfCodec::DecodeCodePage(const QByteArray& bytes, int codePage)
{
    if (bytes.isEmpty()) return QString();
    if (codePage <= 0) codePage = 1252;
    iconv_t cd = iconv_open("UTF-8", IconvName(codePage).constData());
    if (cd == iconv_t(-1)) return QString::fromLatin1(bytes);
    QByteArray out;
    // The loop below does not grow this buffer, so it has to hold the whole result from the start:
    // 3 input bytes get 3 * 4 + 8 = 20.
    out.resize(bytes.size() * 4 + 8);
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char* dst = out.data();
    size_t outLeft = size_t(out.size());
    while (inLeft > 0) {
        // iconv moves both pointers and lowers both counts itself, so after an error they stand at
        // the offending byte and the text converted before it is kept.
        if (iconv(cd, &in, &inLeft, &dst, &outLeft) != size_t(-1)) break;
        if (errno == E2BIG) break;   // cannot happen with four bytes a byte
        // A byte that is no character of the code page (or a cut-off pair) shows as "?".
        ++in;
        --inLeft;
        if (outLeft > 0) {
            *dst++ = '?';
            --outLeft;
        }
    }
    iconv_close(cd);
    // Cuts the buffer to what was written; the rest of it is uninitialised.
    out.truncate(int(dst - out.data()));
    return QString::fromUtf8(out);
}

// Leading blanks and line breaks are allowed before the signature. Empty or short input gives a
// shorter slice that does not match, so the result is false.
bool TRtfCodec::IsRtf(const QByteArray& bytes)
{
    int i = 0;
    while (i < bytes.size() && (bytes.at(i) == ' ' || bytes.at(i) == '\r' || bytes.at(i) == '\n' || bytes.at(i) == '\t'))
        ++i;
    return bytes.mid(i, 5) == "{\\rtf";
}

// ================================================================ reading

namespace {

// Where the text of a group goes. Bullet and Skip both drop text, but in Bullet the control words
// are still looked at, because one of them turns the paragraph's bullet on.
enum class TDest { Text, FontTable, ColorTable, Bullet, Skip };

// Character settings as the control words leave them. A font or size of -1 sets no property at
// all, so the text follows the document's default font.
struct TCharState
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int font = -1;       // font table number; -1 the document's font
    int sizeHalf = -1;   // half points; -1 the document's size
    int color = 0;       // colour table number; 0 automatic
    int uc = 1;          // characters that stand in for each \u
};

// What an opening brace saves and the closing one restores. Paragraph settings are left out on
// purpose of the bullet: it is switched on inside a nested \pn group and must still hold after
// that group closes.
struct TGroup
{
    TCharState chr;
    TDest dest = TDest::Text;
};

// Settings of the paragraph being read; they last beyond \par until \pard resets them. A twip is a
// twentieth of a point, so 360 becomes an indent of 18.
struct TPara
{
    int align = 0;   // 0 left, 1 right, 2 centre, 3 justified
    int fi = 0;      // twips
    int li = 0;
    int ri = 0;
    bool bullet = false;
};

// The charset picks the code page for bytes typed in this font; the initial 1 maps to no page of
// its own and so means the document's.
struct TFontDef
{
    QString name;
    int charset = 1;
};

// Control words that make the rest of their group vanish, nested groups included. "pntext" is here
// because it holds the bullet as plain text, and the bullet itself is made from the \pn group.
const QSet<QByteArray>& SkippedDestinations()
{
    static const QSet<QByteArray> s = {
        "stylesheet", "info", "pict", "object", "header", "headerl", "headerr", "headerf", "footer",
        "footerl", "footerr", "footerf", "footnote", "fldinst", "xmlnstbl", "listtable", "listoverridetable",
        "rsidtbl", "generator", "themedata", "colorschememapping", "latentstyles", "datastore", "pntext",
        "filetbl", "revtbl", "bkmkstart", "bkmkend", "mmathPr", "nonshppict", "xe", "tc", "txe", "comment",
        "author", "operator", "title", "subject", "keywords", "doccomm", "company", "template", "userprops",
        "wgrffmtfilter", "pgdsctbl", "fchars", "lchars", "protusertbl"};
    return s;
}

// Keeps a reference to the input, not a copy, so the byte array must outlive the reader.
class TRtfReader
{
public:
    TRtfReader(const QByteArray& in, QTextDocument& doc) : m_in(in), m_cursor(&doc) {}

    // Plain bytes are gathered rather than decoded one by one because a character may take
    // several: in code page 932 the escapes \'82\'a0 are one character and must reach the decoder
    // together.
    void Run()
    {
        while (m_pos < m_in.size()) {
            const char c = m_in.at(m_pos);
            if (c == '{') {
                ++m_pos;
                FlushAll();
                m_skip = 0;
                m_stack.push_back(m_cur);
                continue;
            }
            if (c == '}') {
                ++m_pos;
                // The order matters: the flush may still add to a font name, EndGroup() then
                // stores that entry, and both need the state of the closing group, which the pop
                // below replaces.
                FlushAll();
                m_skip = 0;
                EndGroup();
                if (m_stack.isEmpty()) break;   // the document's own group ended
                m_cur = m_stack.takeLast();
                continue;
            }
            if (c == '\\') {
                ++m_pos;
                ControlSequence();
                continue;
            }
            ++m_pos;
            // Line breaks in the source are layout, not text. They are tested before the skip
            // count, so they do not use up a fallback character.
            if (c == '\r' || c == '\n') continue;
            if (c == '\t') {
                FlushAll();
                Text(QStringLiteral("\t"));
                continue;
            }
            if (m_skip > 0) {
                --m_skip;
                continue;
            }
            m_bytes.append(c);
        }
        FlushAll();
        // Text that no \par closed still needs its paragraph format. With a \par pending, the last
        // block already has it.
        if (!m_pendingPar) ApplyParagraph();
    }

private:
    // ---- the text of the current destination
    int CodePage() const
    {
        // Inside the font table the bytes are a font's name, written in the charset of the entry
        // being read, so that charset counts and not the selected font's.
        if (m_cur.dest == TDest::FontTable) {
            const int cp = TRtfCodec::CodePageOfCharset(m_entryCharset);
            return cp ? cp : m_ansiCpg;
        }
        // Text with no font of its own uses the one from \deff; a number missing from the table
        // leaves the document's code page.
        const int f = m_cur.chr.font >= 0 ? m_cur.chr.font : m_deff;
        const auto it = m_fonts.constFind(f);
        if (it == m_fonts.constEnd()) return m_ansiCpg;
        const int cp = TRtfCodec::CodePageOfCharset(it->charset);
        return cp ? cp : m_ansiCpg;
    }

    void FlushBytes()
    {
        // The code page is looked up here and not when the bytes arrive, so this has to run before
        // the font or the destination changes.
        if (m_bytes.isEmpty()) return;
        const QByteArray bytes = m_bytes;
        m_bytes.clear();
        Text(TRtfCodec::DecodeCodePage(bytes, CodePage()));
    }

    void FlushAll()
    {
        // Bytes go first, since decoding them appends to the run that is inserted next.
        FlushBytes();
        FlushRun();
    }

    void Text(const QString& text)
    {
        if (text.isEmpty()) return;
        switch (m_cur.dest) {
        case TDest::Text:
            // Par() empties the run before it sets the flag, so nothing of the old paragraph can
            // slip into the new block.
            if (m_pendingPar) NewParagraph();
            m_run += text;
            break;
        case TDest::FontTable:
            for (QChar ch : text) {
                // The semicolon ends an entry, as in "{\f1\fcharset0 Arial;}"; the name is then
                // empty and the closing brace stores nothing more.
                if (ch == QLatin1Char(';')) EndFontEntry();
                else m_fontName += ch;
            }
            break;
        case TDest::ColorTable:
            for (QChar ch : text) {
                // Only the semicolons count here, each closing one entry. "{\colortbl
                // ;\red255\green0\blue0;}" first stores an invalid colour as number 0, then red as
                // number 1, which \cf1 selects.
                if (ch != QLatin1Char(';')) continue;
                m_colors.push_back(m_colorSet ? QColor(m_red, m_green, m_blue) : QColor());
                m_red = m_green = m_blue = 0;
                m_colorSet = false;
            }
            break;
        case TDest::Bullet:
        case TDest::Skip:
            break;
        }
    }

    void FlushRun()
    {
        // One format fits the whole run because words that change the format flush first.
        if (m_run.isEmpty()) return;
        m_cursor.insertText(m_run, CharFormat());
        m_run.clear();
    }

    QTextCharFormat CharFormat() const
    {
        // Sets just what the RTF asked for, leaving the rest to the document's defaults. A size of
        // 21 half points gives 10.5; colour 0, an invalid entry or a number beyond the table sets
        // no colour.
        QTextCharFormat f;
        const TCharState& s = m_cur.chr;
        if (s.bold) f.setFontWeight(QFont::Bold);
        if (s.italic) f.setFontItalic(true);
        if (s.underline) f.setFontUnderline(true);
        if (s.sizeHalf > 0) f.setFontPointSize(s.sizeHalf / 2.0);
        if (s.font >= 0) {
            const auto it = m_fonts.constFind(s.font);
            if (it != m_fonts.constEnd() && !it->name.isEmpty()) f.setFontFamilies(QStringList{it->name});
        }
        if (s.color > 0 && s.color < m_colors.size() && m_colors.at(s.color).isValid())
            f.setForeground(m_colors.at(s.color));
        return f;
    }

    // ---- paragraphs: a \par ends its paragraph; the next one starts only
    // when something follows, so the closing \par adds no empty paragraph.
    void Par()
    {
        FlushAll();
        if (m_cur.dest != TDest::Text) return;
        // Keeps empty paragraphs: in "a\par\par b" the second \par finds the first still pending
        // and opens a block for itself, so the document gets "a", an empty paragraph and "b".
        if (m_pendingPar) NewParagraph();
        ApplyParagraph();
        m_pendingPar = true;
    }

    void NewParagraph()
    {
        m_pendingPar = false;
        // The blank block format keeps the new paragraph from inheriting the last one's alignment;
        // its own comes in ApplyParagraph(), once its settings are complete.
        m_cursor.insertBlock(QTextBlockFormat(), CharFormat());
    }

    void ApplyParagraph()
    {
        QTextBlockFormat bf;
        switch (m_para.align) {
        case 1: bf.setAlignment(Qt::AlignRight); break;
        case 2: bf.setAlignment(Qt::AlignHCenter); break;
        case 3: bf.setAlignment(Qt::AlignJustify); break;
        default: bf.setAlignment(Qt::AlignLeft); break;
        }
        // A bulleted paragraph takes its indent from the list. Adding the \fi and \li that
        // accompany the bullet would indent it twice.
        if (!m_para.bullet) {
            if (m_para.fi) bf.setTextIndent(m_para.fi / 20.0);
            if (m_para.li) bf.setLeftMargin(m_para.li / 20.0);
        }
        if (m_para.ri) bf.setRightMargin(m_para.ri / 20.0);
        QTextBlock block = m_cursor.block();
        if (QTextList* list = block.textList()) list->remove(block);
        m_cursor.setBlockFormat(bf);
        if (!m_para.bullet) return;
        const QTextBlock prev = block.previous();
        // Neighbouring bullets share one list; a paragraph without a bullet in between makes the
        // next one start a new list.
        if (prev.isValid() && prev.textList() && prev.textList()->format().style() == QTextListFormat::ListDisc) {
            prev.textList()->add(block);
        } else {
            QTextListFormat lf;
            lf.setStyle(QTextListFormat::ListDisc);
            lf.setIndent(1);
            m_cursor.createList(lf);
        }
    }

    // ---- groups of the tables
    void EndGroup()
    {
        // Catches a last entry that was not closed by a semicolon.
        if (m_cur.dest == TDest::FontTable && !m_fontName.trimmed().isEmpty()) EndFontEntry();
    }

    void EndFontEntry()
    {
        TFontDef def;
        def.name = m_fontName.trimmed();
        def.charset = m_entryCharset;
        // The first definition of a number wins, and a name that came without a number is dropped.
        if (m_entryFont >= 0 && !m_fonts.contains(m_entryFont)) m_fonts.insert(m_entryFont, def);
        m_fontName.clear();
    }

    // ---- control words and symbols
    void ControlSequence()
    {
        // Entered with the position just after the backslash. A word is letters, an optional
        // signed number and one optional space: "\b0 text" gives word b, number 0 and leaves
        // "text".
        if (m_pos >= m_in.size()) return;
        const char c = m_in.at(m_pos);
        if (!IsLetter(c)) {
            ++m_pos;
            ControlSymbol(c);
            return;
        }
        const int start = m_pos;
        while (m_pos < m_in.size() && IsLetter(m_in.at(m_pos)) && m_pos - start < 32) ++m_pos;
        const QByteArray word = m_in.mid(start, m_pos - start);
        bool hasParam = false;
        int param = 0;
        if (m_pos < m_in.size() && (m_in.at(m_pos) == '-' || IsDigit(m_in.at(m_pos)))) {
            // The whole number belongs to the word, however long; one beyond
            // the range of a parameter stands for its nearest end.
            const bool negative = m_in.at(m_pos) == '-';
            if (negative) ++m_pos;
            qint64 value = 0;
            bool digits = false;
            while (m_pos < m_in.size() && IsDigit(m_in.at(m_pos))) {
                digits = true;
                // Adding stops once the value has passed the range of int, which keeps the 64-bit
                // sum from overflowing, while the loop goes on consuming digits so that they do
                // not turn into text.
                if (value <= qint64(std::numeric_limits<int>::max()) + 1) value = value * 10 + (m_in.at(m_pos) - '0');
                ++m_pos;
            }
            value = negative ? -value : value;
            m_paramInRange = value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
            param = int(qBound(qint64(std::numeric_limits<int>::min()), value, qint64(std::numeric_limits<int>::max())));
            hasParam = digits;
        } else {
            m_paramInRange = true;
        }
        // One space belongs to the word as its delimiter; a second one is text.
        if (m_pos < m_in.size() && m_in.at(m_pos) == ' ') ++m_pos;
        ControlWord(word, hasParam, param);
    }

    static bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    static int HexValue(char c)
    {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    void ControlSymbol(char c)
    {
        switch (c) {
        case '\'': {
            if (m_pos + 1 >= m_in.size()) {
                m_pos = int(m_in.size());
                return;
            }
            const int hi = HexValue(m_in.at(m_pos));
            const int lo = HexValue(m_in.at(m_pos + 1));
            m_pos += 2;
            if (hi < 0 || lo < 0) return;
            // An escaped byte counts as one fallback character, like a plain one.
            if (m_skip > 0) {
                --m_skip;
                return;
            }
            // Added without a flush, so the halves of a double-byte character meet in the same
            // buffer.
            m_bytes.append(char(hi * 16 + lo));
            return;
        }
        case '\\':
        case '{':
        case '}':
            if (m_skip > 0) {
                --m_skip;
                return;
            }
            m_bytes.append(c);
            return;
        case '*':
            // Remembered for the next control word, which may then be skipped with its group if it
            // is not known here.
            m_ignorable = true;
            return;
        case '~': Symbol(QChar(0x00A0)); return;
        case '_': Symbol(QChar(0x2011)); return;
        case '-': return;   // an optional hyphen shows nothing
        case '\r':
        // Backslash plus line break acts as \par. After "\r\n" the "\n" is left to the main loop,
        // which ignores it, so one paragraph ends and not two.
        case '\n': Par(); return;
        case '\t': Symbol(QLatin1Char('\t')); return;
        default: return;
        }
    }

    void Symbol(QChar ch)
    {
        FlushAll();
        m_skip = 0;
        Text(QString(ch));
    }

    void ControlWord(const QByteArray& w, bool hasParam, int p)
    {
        const bool ignorable = m_ignorable;
        // The mark from \* covers a single word, so it is taken and cleared before the word is
        // handled.
        m_ignorable = false;
        if (w == "u") {
            FlushBytes();
            int code = p;
            // RTF writes the number as a signed 16-bit value, so units above 32767 arrive
            // negative: -10179 + 65536 = 55357, which is 0xD83D.
            if (code < 0) code += 65536;
            // A number no character has stands for nothing; its fallback is skipped all the same.
            if (m_paramInRange && code >= 0 && code <= 0xFFFF) Text(QString(QChar(char16_t(code))));
            m_skip = m_cur.chr.uc;
            return;
        }
        if (w == "bin") {
            // Binary data belongs to a skipped picture or object: jump over it.
            FlushAll();
            // The data may contain braces and backslashes that must not be parsed. The sum is made
            // in 64 bits and capped at the input's end, so a huge count cannot overflow the
            // position.
            if (hasParam && p > 0) m_pos = int(qMin<qint64>(m_in.size(), qint64(m_pos) + p));
            return;
        }
        // The words below change the state that pending text still depends on, so it is written
        // out first.
        FlushAll();
        m_skip = 0;

        // ---- destinations
        if (w == "fonttbl") {
            // A destination lasts until the brace that closes its group. Nested groups inherit it,
            // since an opening brace saves the state without resetting it, which is how "{\f0
            // ...}" entries are still read as font table.
            m_cur.dest = TDest::FontTable;
            m_entryFont = -1;
            m_entryCharset = 1;
            m_fontName.clear();
            return;
        }
        if (w == "colortbl") {
            m_cur.dest = TDest::ColorTable;
            return;
        }
        if (w == "pn") {
            // The bullet of the paragraph; its own text is for older readers.
            m_cur.dest = TDest::Bullet;
            return;
        }
        if (SkippedDestinations().contains(w)) {
            m_cur.dest = TDest::Skip;
            return;
        }
        // Tested after the known destinations, so "{\*\pn ...}" is read as a bullet although it
        // carries the mark.
        if (ignorable && m_cur.dest != TDest::Bullet) {
            m_cur.dest = TDest::Skip;
            return;
        }
        if (m_cur.dest == TDest::Skip) return;

        // ---- the tables
        if (m_cur.dest == TDest::FontTable) {
            if (w == "f") {
                // Entries may follow one another without groups, so a new number first stores the
                // name still open. It also resets the charset, which is why \fcharset has to come
                // after \f.
                if (!m_fontName.trimmed().isEmpty()) EndFontEntry();
                m_entryFont = hasParam ? p : -1;
                m_entryCharset = 1;
                m_fontName.clear();
            } else if (w == "fcharset") {
                m_entryCharset = p;
            }
            return;
        }
        if (m_cur.dest == TDest::ColorTable) {
            int* part = w == "red" ? &m_red : w == "green" ? &m_green : w == "blue" ? &m_blue : nullptr;
            if (part) {
                *part = qBound(0, p, 255);
                // Tells an explicit black, \red0\green0\blue0, from an entry with no parts, which
                // is the automatic colour.
                m_colorSet = true;
            }
            return;
        }
        if (m_cur.dest == TDest::Bullet) {
            if (w == "pnlvlblt") m_para.bullet = true;
            return;
        }

        // ---- document
        if (w == "ansicpg") {
            if (hasParam && p > 0) m_ansiCpg = p;
        } else if (w == "deff") {
            m_deff = p;
        } else if (w == "uc") {
            m_cur.chr.uc = qMax(0, p);
        }
        // ---- characters
        else if (w == "plain") {
            const int uc = m_cur.chr.uc;
            m_cur.chr = TCharState();
            m_cur.chr.uc = uc;
        } else if (w == "b") {
            // The bare word switches on, as does a number other than 0; "\b0" switches off.
            m_cur.chr.bold = !hasParam || p != 0;
        } else if (w == "i") {
            m_cur.chr.italic = !hasParam || p != 0;
        } else if (w == "ul" || w == "uld" || w == "uldb" || w == "uldash" || w == "ulw" || w == "ulth"
                   || w == "ulwave") {
            m_cur.chr.underline = !hasParam || p != 0;
        } else if (w == "ulnone") {
            m_cur.chr.underline = false;
        } else if (w == "f") {
            m_cur.chr.font = p;
        } else if (w == "fs") {
            m_cur.chr.sizeHalf = p > 0 ? p : -1;
        } else if (w == "cf") {
            m_cur.chr.color = qMax(0, p);
        }
        // ---- paragraphs
        else if (w == "par" || w == "page" || w == "sect" || w == "row") {
            // Page, section and row ends are kept as plain paragraph ends. With \cell read as a
            // tab, a table row becomes one line of tabbed text.
            Par();
        } else if (w == "pard") {
            m_para = TPara();
        } else if (w == "ql") {
            m_para.align = 0;
        } else if (w == "qr") {
            m_para.align = 1;
        } else if (w == "qc") {
            m_para.align = 2;
        } else if (w == "qj") {
            m_para.align = 3;
        } else if (w == "fi") {
            m_para.fi = p;
        } else if (w == "li") {
            m_para.li = p;
        } else if (w == "ri") {
            m_para.ri = p;
        } else if (w == "pnlvlblt") {
            m_para.bullet = true;
        }
        // ---- special characters
        else if (w == "line") {
            // A line separator breaks the line inside the same block, so the paragraph format
            // stays shared; the writer turns it back into \line.
            Text(QString(QChar::LineSeparator));
        } else if (w == "tab" || w == "cell") {
            Text(QStringLiteral("\t"));
        } else if (w == "emdash") {
            Text(QString(QChar(0x2014)));
        } else if (w == "endash") {
            Text(QString(QChar(0x2013)));
        } else if (w == "lquote") {
            Text(QString(QChar(0x2018)));
        } else if (w == "rquote") {
            Text(QString(QChar(0x2019)));
        } else if (w == "ldblquote") {
            Text(QString(QChar(0x201C)));
        } else if (w == "rdblquote") {
            Text(QString(QChar(0x201D)));
        } else if (w == "bullet") {
            Text(QString(QChar(0x2022)));
        } else if (w == "emspace" || w == "enspace" || w == "qmspace") {
            Text(QStringLiteral(" "));
        }
    }

    const QByteArray& m_in;
    int m_pos = 0;
    QTextCursor m_cursor;
    QVector<TGroup> m_stack;
    // The state of the innermost open group; the stack holds those to go back to.
    TGroup m_cur;
    TPara m_para;
    QMap<int, TFontDef> m_fonts;
    QVector<QColor> m_colors;
    int m_ansiCpg = 1252;
    int m_deff = 0;
    // Bytes not yet decoded; m_run holds decoded text not yet inserted. In reading order the run
    // comes first.
    QByteArray m_bytes;
    QString m_run;
    bool m_pendingPar = false;
    int m_skip = 0;
    bool m_paramInRange = true;   // the last control word's number fitted its range
    bool m_ignorable = false;
    QString m_fontName;
    int m_entryFont = -1;
    int m_entryCharset = 1;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorSet = false;
};
}

bool TRtfCodec::Read(const QByteArray& rtf, QTextDocument& doc, QString* error)
{
    // The document is emptied before the check, so it is empty when this returns false. Past the
    // signature nothing is reported as an error: damaged RTF gives whatever text could be read.
    doc.clear();
    if (!IsRtf(rtf)) {
        if (error) *error = QStringLiteral("The text is not rich text (RTF).");
        return false;
    }
    TRtfReader reader(rtf, doc);
    reader.Run();
    return true;
}

// ================================================================ writing

namespace {

// The character settings last written to the output. The defaults match what \plain leaves behind,
// which Write() relies on when it resets.
struct TOutState
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int font = -1;
    int sizeHalf = -1;
    int color = 0;
    bool operator==(const TOutState& o) const
    {
        return bold == o.bold && italic == o.italic && underline == o.underline && font == o.font
               && sizeHalf == o.sizeHalf && color == o.color;
    }
};

void EscapeInto(QByteArray& out, const QString& text)
{
    for (int i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u == 0x2028 || u == 0x000B) {
            out += "\\line ";
        } else if (u == 0x2029) {
            out += "\\par ";
        } else if (u == 0xFFFC) {
            // an embedded object: not part of the stored text
        } else if (u == '\r' || u == '\n') {
            out += "\\line ";
        } else if (u >= 0x20 && u < 0x80) {
            out += char(u);
        } else if (u < 0x20) {
            // Other control characters of a memo are kept, as characters.
            out += "\\u" + QByteArray::number(int(u)) + '?';
        } else {
            const int n = u > 32767 ? int(u) - 65536 : int(u);
            out += "\\u" + QByteArray::number(n) + '?';
        }
    }
}

QString FamilyOf(const QTextCharFormat& f)
{
    // The family list is what the reader sets, so it is asked first; the single-family property is
    // the fallback, and an empty result means the document's font.
    if (f.hasProperty(QTextFormat::FontFamilies)) {
        const QStringList l = f.fontFamilies().toStringList();
        if (!l.isEmpty() && !l.first().isEmpty()) return l.first();
    }
    return f.stringProperty(QTextFormat::FontFamily);
}

int SizeHalfOf(const QTextCharFormat& f)
{
    if (!f.hasProperty(QTextFormat::FontPointSize)) return -1;
    const double pt = f.fontPointSize();
    // Half points keep sizes such as 10.5, written as 21; -1 means the text names no usable size.
    return pt > 0 ? int(std::lround(pt * 2)) : -1;
}

bool IsBulletList(const QTextBlock& block)
{
    const QTextList* list = block.textList();
    if (!list) return false;
    const QTextListFormat::Style s = list->format().style();
    // Circles and squares count as bullets too, though they read back as discs. Numbered lists do
    // not, so their paragraphs are written without a marker.
    return s == QTextListFormat::ListDisc || s == QTextListFormat::ListCircle || s == QTextListFormat::ListSquare;
}
}

QByteArray TRtfCodec::Write(const QTextDocument& doc)
{
    // The tables first: every font and colour the text uses.
    QStringList fonts;   // \f1 .. (\f0 is the document's font)
    QVector<QColor> colors;   // \cf1 ..
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            const QString family = FamilyOf(f);
            if (!family.isEmpty() && !fonts.contains(family)) fonts << family;
            if (f.foreground().style() != Qt::NoBrush) {
                // Converting to RGB lets equal colours compare equal. The second pass must convert
                // the same way, or its search in this list would fail.
                const QColor c = f.foreground().color().toRgb();
                if (!colors.contains(c)) colors << c;
            }
        }
    }

    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fnil\\fcharset0 ";
    EscapeInto(out, doc.defaultFont().family());
    out += ";}";
    for (int i = 0; i < fonts.size(); ++i) {
        const QString& name = fonts.at(i);
        bool ascii = true;
        for (QChar ch : name) ascii = ascii && ch.unicode() < 0x80;
        // Numbers start at 1 because \f0 is the document's font, written above.
        out += "{\\f" + QByteArray::number(i + 1) + "\\fnil\\fcharset" + (ascii ? "0 " : "1 ");
        EscapeInto(out, name);
        out += ";}";
    }
    out += "}\r\n";
    if (!colors.isEmpty()) {
        // The leading semicolon is entry 0, the automatic colour, so the first collected colour
        // becomes \cf1.
        out += "{\\colortbl ;";
        for (const QColor& c : colors)
            out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue"
                   + QByteArray::number(c.blue()) + ';';
        out += "}\r\n";
    }
    out += "\\viewkind4";

    // Kept across paragraphs, because \pard resets paragraph settings and leaves the character
    // settings in force.
    TOutState state;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextBlockFormat bf = b.blockFormat();
        out += "\\pard";
        const bool bullet = IsBulletList(b);
        // The \pntext part is for readers that do not know \pn; the reader here skips it and takes
        // the bullet from \pnlvlblt. The indents hang the bullet 18 points left of text that
        // starts at 36.
        if (bullet) out += "{\\pntext\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnindent0{\\pntxtb\\'B7}}\\fi-360\\li720";
        const Qt::Alignment a = bf.alignment();
        if (a & Qt::AlignJustify) out += "\\qj";
        else if (a & Qt::AlignHCenter) out += "\\qc";
        else if (a & Qt::AlignRight) out += "\\qr";
        if (!bullet) {
            // Points times 20 give twips, so 18 becomes \fi360. Zero is left out because \pard has
            // just set it.
            if (const int fi = int(std::lround(bf.textIndent() * 20))) out += "\\fi" + QByteArray::number(fi);
            if (const int li = int(std::lround(bf.leftMargin() * 20))) out += "\\li" + QByteArray::number(li);
        }
        if (const int ri = int(std::lround(bf.rightMargin() * 20))) out += "\\ri" + QByteArray::number(ri);
        // Ends the last control word; without the space, text starting with "12" would be read as
        // its number.
        out += ' ';

        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const QTextCharFormat f = frag.charFormat();
            TOutState want;
            // Weights above medium, semi-bold included, are written as \b and come back as plain
            // bold.
            want.bold = f.fontWeight() > QFont::Medium;
            want.italic = f.fontItalic();
            want.underline = f.fontUnderline();
            const QString family = FamilyOf(f);
            want.font = family.isEmpty() ? -1 : int(fonts.indexOf(family)) + 1;
            want.sizeHalf = SizeHalfOf(f);
            if (f.foreground().style() != Qt::NoBrush) want.color = int(colors.indexOf(f.foreground().color().toRgb())) + 1;

            if (!(want == state)) {
                // Back to the document's font or size needs \plain, which resets everything.
                if ((state.font >= 0 && want.font < 0) || (state.sizeHalf > 0 && want.sizeHalf < 0)) {
                    out += "\\plain ";
                    // After the reset the comparisons below write again whatever still applies:
                    // going from bold in \f1 to bold in the document's font gives "\plain \b ".
                    state = TOutState();
                }
                if (want.bold != state.bold) out += want.bold ? "\\b " : "\\b0 ";
                if (want.italic != state.italic) out += want.italic ? "\\i " : "\\i0 ";
                if (want.underline != state.underline) out += want.underline ? "\\ul " : "\\ulnone ";
                if (want.font != state.font) out += "\\f" + QByteArray::number(want.font) + ' ';
                if (want.sizeHalf != state.sizeHalf) out += "\\fs" + QByteArray::number(want.sizeHalf) + ' ';
                if (want.color != state.color) out += "\\cf" + QByteArray::number(want.color) + ' ';
                state = want;
            }
            EscapeInto(out, frag.text());
        }
        // The last paragraph gets its \par too; the reader opens a block only when something
        // follows, so the number of paragraphs survives a round trip.
        out += "\\par\r\n";
    }
    out += "}\r\n";
    return out;
}
