// The PDF text module: rewrites the fonts of a written PDF over qpdf, loaded at the first PDF.
#include "export_kit/pdf/TypedLetters.h"

// qpdf 11 API: its own smart pointer is std::shared_ptr.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/Pl_Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <charconv>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace zoz::exportkit::pdf {

namespace {

// Letters of the Arabic blocks only: a vowel sign sits over its letter and takes no room.
bool isArabicLetterText(const QString &text)
{
    // An empty text counts as not Arabic, because the loop below would otherwise accept it.
    // Callers that want glyphs without text test for them separately.
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        // One character outside the two blocks rejects the whole text. Lam and alef together
        // (U+0644 U+0627) pass, while a letter followed by the mark U+064E fails, since a mark is
        // not a letter.
        const char16_t u = c.unicode();
        if (!c.isLetter() || !((u >= 0x0600 && u <= 0x06FF) || (u >= 0x0750 && u <= 0x077F)))
            return false;
    }
    return true;
}

// Reads four hex digits per UTF-16 unit, so "06440627" gives two letters and a surrogate pair
// comes through as its two units. One to three digits left at the end are dropped, so "41" gives
// an empty text.
QString fromUtf16Hex(const QString &hex)
{
    QString text;
    for (qsizetype i = 0; i + 4 <= hex.size(); i += 4)
        text += QChar(char16_t(hex.mid(i, 4).toUInt(nullptr, 16)));
    return text;
}

// The inverse of fromUtf16Hex: every UTF-16 unit becomes exactly four digits, zero padded, so
// U+0627 gives "0627".
QString toUtf16Hex(const QString &text)
{
    QString hex;
    for (QChar c : text)
        hex += QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    return hex;
}

// One font's ToUnicode map and glyph widths, as read and as rewritten.
struct FontTables
{
    // A handle to the object inside the document, not a copy: replacing a key or stream through it
    // changes what the writer puts out.
    QPDFObjectHandle font;
    QString header; // up to and with the code space range
    // Hex digits per character code, taken from the code space range. The rewritten entries must
    // have the same length, or a reader would not match the codes.
    int codeDigits = 4;
    // Sorted by code, as the widths are: writeWidths finds runs of neighbouring codes by going
    // through its map in ascending order.
    QMap<uint, QString> text;
    QMap<uint, int> widths;
    // In thousandths of the font size, the same unit as the widths, and the largest room seen over
    // all walked pages.
    QMap<uint, int> drawnWidths; // the room each Arabic glyph was drawn with inside a word
    QSet<uint> untyped;          // glyphs drawn without text
    bool textChanged = false;
};

// The bfchar and bfrange entries of a ToUnicode map; false when it is not one.
bool readToUnicode(const QString &cmap, FontTables &tables)
{
    const qsizetype end = cmap.indexOf(QLatin1String("endcodespacerange"));
    if (end < 0)
        return false;
    // Everything up to and including the operator is kept as it stands, since writeToUnicode puts
    // it back unchanged in front of the new entries.
    tables.header = cmap.left(end + int(qstrlen("endcodespacerange")));
    static const QRegularExpression range(QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>"));
    // The length of the first code decides: "<0000> <FFFF>" gives 4. Without a match the default
    // of 4 stays.
    if (const auto m = range.match(tables.header); m.hasMatch())
        tables.codeDigits = int(m.captured(1).size());
    // The back reference ties each section to its own end word, and the lazy match stops at the
    // first one, so neighbouring sections are not joined.
    static const QRegularExpression section(QStringLiteral("begin(bfchar|bfrange)(.*?)end\\1"),
                                            QRegularExpression::DotMatchesEverythingOption);
    // The pattern accepts an empty "<>" too. It must yield a token, or the code and text pairs
    // after it would shift by one.
    static const QRegularExpression token(QStringLiteral("<([0-9A-Fa-f]*)>|\\[|\\]"));
    for (auto it = section.globalMatch(cmap, end); it.hasNext();) {
        const auto m = it.next();
        const bool isRange = m.captured(1) == u"bfrange";
        QStringList tokens;
        for (auto t = token.globalMatch(m.captured(2)); t.hasNext();) {
            const auto tm = t.next();
            tokens << (tm.captured(0).startsWith(u'<') ? tm.captured(1) : tm.captured(0));
        }
        qsizetype i = 0;
        while (i < tokens.size()) {
            if (!isRange) {
                // A code without its text ends the section; the entries read before it stay.
                if (i + 1 >= tokens.size())
                    break;
                tables.text.insert(tokens[i].toUInt(nullptr, 16), fromUtf16Hex(tokens[i + 1]));
                i += 2;
                continue;
            }
            if (i + 2 >= tokens.size())
                break;
            const uint lo = tokens[i].toUInt(nullptr, 16);
            const uint hi = tokens[i + 1].toUInt(nullptr, 16);
            if (tokens[i + 2] == u"[") {
                i += 3;
                // The array form gives each code its own text: <0003> <0005> [<0041> <0062>
                // <0063>] maps 3, 4 and 5. Items past the upper code are stepped over but not
                // stored, so the index still arrives at the closing bracket.
                for (uint code = lo; i < tokens.size() && tokens[i] != u"]"; ++i, ++code)
                    if (code <= hi)
                        tables.text.insert(code, fromUtf16Hex(tokens[i]));
                ++i; // "]"
            } else {
                QString first = fromUtf16Hex(tokens[i + 2]);
                // The short form counts up the last UTF-16 unit: <0010> <0012> <0041> maps 0x10 to
                // A, 0x11 to B and 0x12 to C. The test for an empty text guards the call of
                // back().
                for (uint code = lo; code <= hi && !first.isEmpty(); ++code) {
                    tables.text.insert(code, first);
                    first.back() = QChar(char16_t(first.back().unicode() + 1));
                }
                i += 3;
            }
        }
    }
    return true;
}

// Poppler spreads a glyph's letters from left to right over it, then reads a right-to-left
// run from its right end: the letters of an Arabic ligature go in the map right to left.
QString inMapOrder(const QString &letters)
{
    if (letters.size() < 2)
        return letters;
    // One character that is neither an Arabic letter nor a nonspacing mark keeps the order as it
    // is, so a Latin ligature such as "fi" is written unreversed.
    for (QChar c : letters)
        if (c.direction() != QChar::DirAL && c.direction() != QChar::DirNSM)
            return letters;
    QString reversed(letters.size(), Qt::Uninitialized);
    // Lam, alef (U+0644 U+0627) becomes alef, lam. This is done only while writing, so the tables
    // themselves stay in typing order and isArabicLetterText and the ligature lookup see plain
    // text.
    std::reverse_copy(letters.cbegin(), letters.cend(), reversed.begin());
    return reversed;
}

// Builds the whole map anew from the kept header. Ranges are not restored: each code gets its own
// bfchar line, whichever form it was read from.
std::string writeToUnicode(const FontTables &tables)
{
    QString out = tables.header + u'\n';
    const QList<uint> codes = tables.text.keys();
    // A bfchar section may hold at most 100 entries, so 250 codes are written as sections of 100,
    // 100 and 50.
    for (qsizetype start = 0; start < codes.size(); start += 100) {
        const qsizetype count = std::min<qsizetype>(100, codes.size() - start);
        out += QString::number(count) + QStringLiteral(" beginbfchar\n");
        for (qsizetype i = start; i < start + count; ++i)
            out += QStringLiteral("<%1> <%2>\n")
                       .arg(codes[i], tables.codeDigits, 16, QLatin1Char('0'))
                       .arg(toUtf16Hex(inMapOrder(tables.text.value(codes[i]))))
                       .toUpper();
        out += QStringLiteral("endbfchar\n");
    }
    // Closes what a standard CMap header opened. Whatever followed the code space range in the
    // source map is not carried over, so this ending has to be supplied here.
    out += QStringLiteral("endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n");
    return out.toStdString();
}

// A Type0 font keeps its widths in the one font of its descendant array, not in itself. Without
// such an array the result is a null object, in which readWidths finds no /W array and leaves the
// widths empty.
QPDFObjectHandle descendant(QPDFObjectHandle font)
{
    QPDFObjectHandle list = font.getKey("/DescendantFonts");
    return list.isArray() && list.getArrayNItems() > 0 ? list.getArrayItem(0) : QPDFObjectHandle::newNull();
}

// Reads both forms of a /W array: a start code with a list, and a first code, last code and common
// width. [3 [500 600] 10 12 250] gives 3:500, 4:600 and 250 for 10, 11 and 12.
void readWidths(FontTables &tables)
{
    QPDFObjectHandle w = descendant(tables.font).getKey("/W");
    if (!w.isArray())
        return;
    const int n = w.getArrayNItems();
    // The loop has no step of its own, because an entry takes two or three items depending on its
    // form. An entry that fits neither ends the reading, and the widths found so far stay.
    for (int i = 0; i < n;) {
        QPDFObjectHandle first = w.getArrayItem(i);
        if (!first.isNumber() || i + 1 >= n)
            break;
        const auto start = uint(first.getNumericValue());
        QPDFObjectHandle second = w.getArrayItem(i + 1);
        if (second.isArray()) {
            // Widths are rounded to whole units here, so a font that writeWidths rewrites gets
            // whole numbers for all its glyphs, not only the widened ones.
            for (int k = 0; k < second.getArrayNItems(); ++k)
                tables.widths.insert(start + uint(k),
                                     int(std::lround(second.getArrayItem(k).getNumericValue())));
            i += 2;
        } else if (i + 2 < n) {
            const auto last = uint(second.getNumericValue());
            const int width = int(std::lround(w.getArrayItem(i + 2).getNumericValue()));
            for (uint code = start; code <= last; ++code)
                tables.widths.insert(code, width);
            i += 3;
        } else {
            break;
        }
    }
}

// Writes every width in the list form, one list per run of neighbouring codes: 3:500, 4:600,
// 10:250 becomes [3 [500 600] 10 [250]]. It is reached only for fonts with a widened glyph, so the
// descendant that held the widths exists.
void writeWidths(FontTables &tables)
{
    std::vector<QPDFObjectHandle> items;
    std::vector<QPDFObjectHandle> run;
    uint runStart = 0;
    uint previous = 0;
    const auto flush = [&] {
        if (run.empty())
            return;
        items.push_back(QPDFObjectHandle::newInteger(runStart));
        items.push_back(QPDFObjectHandle::newArray(run));
        run.clear();
    };
    for (auto it = tables.widths.cbegin(); it != tables.widths.cend(); ++it) {
        // The test for an empty run matters for the first entry: with code 1 and previous still 0,
        // the codes would look adjacent and the run would start at 0 instead of 1.
        if (run.empty() || it.key() != previous + 1) {
            flush();
            runStart = it.key();
        }
        run.push_back(QPDFObjectHandle::newInteger(it.value()));
        previous = it.key();
    }
    // The loop stores a run only when the next one starts, so the last run has to be stored here.
    flush();
    descendant(tables.font).replaceKey("/W", QPDFObjectHandle::newArray(items));
}

// An operand of a content stream, as much of it as the walk reads.
struct Operand
{
    // The kind "other" stands for operands whose value is not needed, such as true, null or a
    // whole array. They are still counted, because op checks the number of operands.
    enum class Kind { number, name, string, other } kind = Kind::other;
    std::string text; // a number as written, a name without its slash, or a string's bytes

    // Read only for the few operators the walk follows.
    double number() const
    {
        double value = 0;
        // from_chars does not accept a leading plus sign, which PDF numbers may have, so it is
        // skipped. Text that cannot be read leaves the value at 0.
        const char *begin = text.data() + (!text.empty() && text.front() == '+' ? 1 : 0);
        std::from_chars(begin, text.data() + text.size(), value);
        return value;
    }
};

bool isPdfSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool isPdfDelimiter(char c)
{
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' ||
           c == '/' || c == '%';
}

// Returns -1 for anything that is not a hex digit; hexString skips such characters and decodedName
// then keeps the "#" as a plain character.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Walks a page's text as Qt writes it ("x y Td <glyph> Tj" per glyph, inside BT ... ET) and
// notes, for each Arabic glyph that follows another one on the baseline, the room it was drawn
// with, and the glyphs drawn without text. The content is read with a tokenizer of its own: only
// the text operators matter, and a general parser spends its time on the rest.
class GlyphWalk
{
public:
    // The font tables are held by reference, so what is noted on one page adds to what earlier
    // pages left there. The first argument is the page's /Font dictionary, in which Tf names are
    // looked up.
    GlyphWalk(QPDFObjectHandle fontResources, std::map<QPDFObjGen, FontTables> &fonts)
        : m_resources(fontResources)
        , m_fonts(fonts)
    {}

    // PDF writes operands before their operator, so operands are collected until a bare word
    // arrives, which op then handles with all of them. The double brackets "<<" and ">>" are
    // tested before the single ones, or a dictionary would be read as a hex string.
    void walk(const char *data, size_t size)
    {
        const char *p = data;
        const char *end = data + size;
        int depth = 0; // inside arrays and dictionaries, which count as one operand
        while (p < end) {
            const char c = *p;
            if (isPdfSpace(c)) {
                ++p;
            } else if (c == '%') {
                while (p < end && *p != '\n' && *p != '\r')
                    ++p;
            } else if (c == '(') {
                std::string bytes;
                p = literalString(p + 1, end, bytes);
                operand(depth, {Operand::Kind::string, std::move(bytes)});
            } else if (c == '<' && p + 1 < end && p[1] == '<') {
                ++depth;
                p += 2;
            } else if (c == '>' && p + 1 < end && p[1] == '>') {
                p += 2;
                closeGroup(depth);
            } else if (c == '<') {
                std::string bytes;
                p = hexString(p + 1, end, bytes);
                operand(depth, {Operand::Kind::string, std::move(bytes)});
            } else if (c == '[' || c == '{') {
                ++depth;
                ++p;
            } else if (c == ']' || c == '}') {
                ++p;
                closeGroup(depth);
            } else if (c == '/') {
                const char *start = ++p;
                while (p < end && !isPdfSpace(*p) && !isPdfDelimiter(*p))
                    ++p;
                operand(depth, {Operand::Kind::name, decodedName(start, p)});
            } else if (c == ')' || c == '>') {
                ++p; // unbalanced: skipped
            } else {
                const char *start = p;
                while (p < end && !isPdfSpace(*p) && !isPdfDelimiter(*p))
                    ++p;
                const std::string_view word(start, size_t(p - start));
                if (isNumber(word)) {
                    operand(depth, {Operand::Kind::number, std::string(word)});
                } else if (word == "true" || word == "false" || word == "null") {
                    operand(depth, {});
                } else if (depth == 0) {
                    // The bytes of an inline image are binary and could look like strings or
                    // operators, so the walk jumps over them before it goes on. Bare words inside
                    // an array or dictionary are not operators and are ignored.
                    if (word == "ID")
                        p = afterInlineImage(p, end);
                    op(word);
                }
            }
        }
    }

private:
    static bool isNumber(std::string_view word)
    {
        size_t i = 0;
        if (i < word.size() && (word[i] == '+' || word[i] == '-'))
            ++i;
        // At least one digit is required, so "-.5" and "12." are numbers while "-" and "." are
        // not. An exponent as in "1e5" is refused too.
        bool digits = false;
        bool point = false;
        for (; i < word.size(); ++i) {
            if (word[i] >= '0' && word[i] <= '9')
                digits = true;
            else if (word[i] == '.' && !point)
                point = true;
            else
                return false;
        }
        return digits;
    }

    static std::string decodedName(const char *p, const char *end)
    {
        std::string name;
        for (; p < end; ++p) {
            // "#" and two hex digits stand for one byte, so "A#20B" becomes "A B". Names must be
            // decoded to match the keys of the resource dictionary; a "#" without two digits stays
            // as it is.
            if (*p == '#' && p + 2 < end && hexValue(p[1]) >= 0 && hexValue(p[2]) >= 0) {
                name += char(hexValue(p[1]) * 16 + hexValue(p[2]));
                p += 2;
            } else {
                name += *p;
            }
        }
        return name;
    }

    // Starts behind the opening parenthesis and returns the position behind the closing one.
    // Balanced inner parentheses belong to the string, so "(a(b)c)" gives "a(b)c", and nesting
    // tells which one ends it.
    static const char *literalString(const char *p, const char *end, std::string &bytes)
    {
        int nesting = 1;
        while (p < end) {
            const char c = *p++;
            if (c == '\\' && p < end) {
                const char e = *p++;
                switch (e) {
                case 'n':
                    bytes += '\n';
                    break;
                case 'r':
                    bytes += '\r';
                    break;
                case 't':
                    bytes += '\t';
                    break;
                case 'b':
                    bytes += '\b';
                    break;
                case 'f':
                    bytes += '\f';
                    break;
                case '\r':
                    // A backslash at the end of a line joins the lines and adds nothing; a
                    // carriage return with a line feed counts as one line end.
                    if (p < end && *p == '\n')
                        ++p;
                    break;
                case '\n':
                    break;
                default:
                    if (e >= '0' && e <= '7') {
                        // An octal escape has one to three digits: \101 is 65, the letter A. Only
                        // the low eight bits are kept, so \777 (511) becomes 255. Glyph codes can
                        // be written this way, so each escape must give exactly one byte.
                        int value = e - '0';
                        for (int k = 0; k < 2 && p < end && *p >= '0' && *p <= '7'; ++k)
                            value = value * 8 + (*p++ - '0');
                        bytes += char(value & 0xFF);
                    } else {
                        // For other characters the backslash just falls away, which is how escaped
                        // parentheses and backslashes get into a string without changing the
                        // nesting.
                        bytes += e;
                    }
                }
            } else if (c == '(') {
                ++nesting;
                bytes += c;
            } else if (c == ')') {
                if (--nesting == 0)
                    break;
                bytes += c;
            } else {
                bytes += c;
            }
        }
        return p;
    }

    static const char *hexString(const char *p, const char *end, std::string &bytes)
    {
        int high = -1;
        for (; p < end && *p != '>'; ++p) {
            const int v = hexValue(*p);
            if (v < 0)
                continue;
            if (high < 0) {
                high = v;
            } else {
                bytes += char(high * 16 + v);
                high = -1;
            }
        }
        // An odd number of digits is read as if a 0 followed: "<0A4>" gives the bytes 0A and 40.
        if (high >= 0)
            bytes += char(high * 16);
        return p < end ? p + 1 : p;
    }

    // The image data after "ID" runs to an "EI" between white space.
    static const char *afterInlineImage(const char *p, const char *end)
    {
        // The search starts one past the given position so that q[-1] can be read. Requiring white
        // space on both sides keeps the letters "EI" inside the image data from ending it early in
        // most places; without an end mark the rest of the content is skipped.
        for (const char *q = p + 1; q + 1 < end; ++q) {
            if (q[0] == 'E' && q[1] == 'I' && isPdfSpace(q[-1]) && (q + 2 == end || isPdfSpace(q[2])))
                return q + 2;
        }
        return end;
    }

    void operand(int depth, Operand value)
    {
        // Values inside a group are dropped; closeGroup adds one placeholder for the outermost
        // group instead. "[1 [2 3]] 0 d" therefore reaches op with two operands.
        if (depth == 0)
            m_operands.push_back(std::move(value));
    }

    void closeGroup(int &depth)
    {
        // A closing bracket without an opening one is ignored, so the depth never goes below zero
        // and later operators are still seen.
        if (depth == 0)
            return;
        if (--depth == 0)
            m_operands.push_back({});
    }

    void op(std::string_view name)
    {
        using Kind = Operand::Kind;
        if (name == "BT" || name == "ET") {
            // A new text object starts a new run, so its first glyph is not measured against the
            // last glyph of the one before.
            m_previous.reset();
        } else if (name == "Tf" && m_operands.size() == 2 && m_operands[0].kind == Kind::name &&
                   m_operands[1].kind == Kind::number) {
            // Cleared before the lookup: when the new font has no tables, its glyphs must be
            // ignored and not be counted for the font set before.
            m_font = nullptr;
            m_previous.reset();
            m_size = m_operands[1].number();
            if (m_resources.isDictionary()) {
                QPDFObjectHandle font = m_resources.getKey("/" + m_operands[0].text);
                if (auto it = m_fonts.find(font.getObjGen()); it != m_fonts.end())
                    m_font = &it->second;
            }
        } else if (name == "Td" && m_operands.size() == 2 && m_operands[0].kind == Kind::number &&
                   m_operands[1].kind == Kind::number) {
            // Only the latest move is kept. With one Td before each glyph it is the distance from
            // the previous glyph's origin to this one's, which glyph turns into a width.
            m_dx = m_operands[0].number();
            m_dy = m_operands[1].number();
        } else if (name == "Tj" && m_operands.size() == 1 && m_operands[0].kind == Kind::string) {
            glyph(m_operands[0].text);
        }
        // Runs after every operator, also those the walk does not follow; leftover operands would
        // make the counts checked above wrong for the next one.
        m_operands.clear();
    }

    void glyph(const std::string &bytes)
    {
        // Only a string of exactly one two-byte code can be measured, since its move belongs to a
        // single glyph. Anything else ends the run, so the next glyph has no neighbour to be
        // measured from.
        if (!m_font || bytes.size() != 2 || m_size <= 0) {
            m_previous.reset();
            return;
        }
        // The high byte comes first: bytes 01 2C are code 300. The casts to uchar keep bytes above
        // 127 from turning negative.
        const uint code = (uint(uchar(bytes[0])) << 8) | uint(uchar(bytes[1]));
        const QString text = m_font->text.value(code);
        if (text.isEmpty() && code != 0)
            m_font->untyped.insert(code);
        // A glyph without text counts as Arabic as well, since it may be a ligature whose letters
        // are filled in later by its width. Code 0, the glyph for missing characters, is left out.
        const bool arabic = isArabicLetterText(text) || (text.isEmpty() && code != 0);
        // Right to left: this glyph stands left of the previous one, which it reaches.
        if (arabic && m_previous && *m_previous && m_dx < 0 && std::abs(m_dy) < 1e-6) {
            // Turns the move into thousandths of the font size, rounded up: -6.003 at size 12 is
            // 500.25 and gives 501. The small subtraction keeps an exact 500 with a rounding error
            // from becoming 501.
            const int room = int(std::ceil(-m_dx * 1000.0 / m_size - 1e-6));
            // A code seen for the first time starts at 0, and the maximum keeps the widest room,
            // so the final width reaches the neighbour in every measured place.
            int &drawn = m_font->drawnWidths[code];
            drawn = std::max(drawn, room);
        }
        m_previous = arabic;
    }

    QPDFObjectHandle m_resources;
    std::map<QPDFObjGen, FontTables> &m_fonts;
    std::vector<Operand> m_operands;
    // Points into the map of fonts, whose elements stay where they are in a std::map; the walk
    // itself adds no fonts.
    FontTables *m_font = nullptr;
    double m_size = 0;
    double m_dx = 0;
    double m_dy = 0;
    std::optional<bool> m_previous; // whether the previous glyph of the run is Arabic
};

// The walk finds Arabic glyphs and glyphs without text: without either in the fonts (every
// glyph of a font has a width), a page has nothing for it.
bool needsWalk(const std::map<QPDFObjGen, FontTables> &fonts)
{
    for (const auto &[id, tables] : fonts) {
        // Goes through the widths and not the texts, because a glyph missing from the text map is
        // one of the two things looked for. Code 0 is skipped just as the walk skips it.
        for (auto it = tables.widths.cbegin(); it != tables.widths.cend(); ++it) {
            if (it.key() == 0)
                continue;
            const QString text = tables.text.value(it.key());
            if (text.isEmpty() || isArabicLetterText(text))
                return true;
        }
    }
    return false;
}

// Works in two passes: the pages are read and measured first, then each font is changed once. It
// returns the input bytes when nothing changed or when an exception derived from std::exception
// was thrown, so the caller gets a PDF back either way.
QByteArray rewritten(const QByteArray &pdf, const QHash<int, QString> &ligatures)
{
    try {
        QPDF doc;
        doc.setSuppressWarnings(true);
        // qpdf reads from this memory without copying it, so the bytes must outlive the document;
        // the caller's array does. The name only appears in messages.
        doc.processMemoryFile("report.pdf", pdf.constData(), size_t(pdf.size()));
        std::map<QPDFObjGen, FontTables> fonts;
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(doc).getAllPages();
        for (QPDFPageObjectHelper &page : pages) {
            // Page resources may be inherited from a parent node, which getAttribute follows and a
            // plain key lookup would miss.
            QPDFObjectHandle resources = page.getAttribute("/Resources", false).getKey("/Font");
            if (!resources.isDictionary())
                continue;
            for (auto &[name, font] : resources.ditems()) {
                // Pages usually share fonts, so one already read is skipped; reading it again
                // would waste time and its tables already hold earlier measurements.
                if (!font.isDictionary() || fonts.count(font.getObjGen()))
                    continue;
                QPDFObjectHandle map = font.getKey("/ToUnicode");
                // Only composite fonts with a text map are taken, which are the ones that
                // readToUnicode and the two-byte codes of the walk fit.
                if (!font.getKey("/Subtype").isNameAndEquals("/Type0") || !map.isStream())
                    continue;
                const std::shared_ptr<Buffer> data = map.getStreamData(qpdf_dl_generalized);
                FontTables tables;
                tables.font = font;
                if (!readToUnicode(QString::fromLatin1(reinterpret_cast<const char *>(data->getBuffer()),
                                                       qsizetype(data->getSize())),
                                   tables))
                    continue;
                for (auto it = tables.text.begin(); it != tables.text.end(); ++it) {
                    // For example, the lam-alef form U+FEFB becomes the two letters U+0644 U+0627.
                    // This has to come before needsWalk and the walk, which recognise Arabic
                    // letters but not presentation forms.
                    QString letters = typedLetters(it.value());
                    if (letters != it.value()) {
                        it.value() = letters;
                        tables.textChanged = true;
                    }
                }
                readWidths(tables);
                fonts.emplace(font.getObjGen(), std::move(tables));
            }
            // Decoding and reading the content is the costly part, so it is left out when the
            // fonts gathered so far give the walk nothing to find.
            if (!needsWalk(fonts))
                continue;
            Pl_Buffer content("page content");
            page.pipeContents(&content);
            const std::shared_ptr<Buffer> bytes = content.getBufferSharedPointer();
            // A new walk for each page, so that no font, size or operand carries over from the
            // page before; only the font tables are shared.
            GlyphWalk walk(resources, fonts);
            if (bytes)
                walk.walk(reinterpret_cast<const char *>(bytes->getBuffer()), bytes->getSize());
        }
        bool changed = false;
        for (auto &[id, tables] : fonts) {
            // A glyph without text is identified by its width in the ligature table. This must
            // come before the widening below, since a widened glyph would no longer match its
            // entry.
            for (uint code : std::as_const(tables.untyped)) {
                const QString text = ligatures.value(tables.widths.value(code, -1));
                if (!text.isEmpty()) {
                    tables.text.insert(code, text);
                    tables.textChanged = true;
                }
            }
            bool widened = false;
            for (auto it = tables.drawnWidths.cbegin(); it != tables.drawnWidths.cend(); ++it) {
                // Widths only grow, and by less than 250: a glyph of width 500 drawn with room 520
                // becomes 520, while room 800 leaves it at 500. Glyphs without a listed width are
                // left alone.
                auto width = tables.widths.find(it.key());
                // Kerning room only, not a gap of another kind.
                if (width != tables.widths.end() && it.value() > *width && it.value() - *width < 250) {
                    *width = it.value();
                    widened = true;
                }
            }
            if (tables.textChanged)
                tables.font.getKey("/ToUnicode")
                    .replaceStreamData(writeToUnicode(tables), QPDFObjectHandle::newNull(),
                                       QPDFObjectHandle::newNull());
            if (widened)
                writeWidths(tables);
            changed = changed || tables.textChanged || widened;
        }
        // Without a change the original bytes are returned and the cost of writing the document is
        // saved.
        if (!changed)
            return pdf;
        QPDFWriter writer(doc);
        writer.setOutputMemory();
        // The file ID is then computed from the content and not from the time, so the same input
        // gives the same bytes.
        writer.setDeterministicID(true);
        // Streams that are already compressed are carried over without being decoded, while the
        // next setting compresses plain ones such as the new text maps.
        writer.setDecodeLevel(qpdf_dl_none);
        writer.setCompressStreams(true);
        writer.write();
        const std::shared_ptr<Buffer> out = writer.getBufferSharedPointer();
        // The array copies the bytes, so it stays valid after the writer's buffer is released.
        return QByteArray(reinterpret_cast<const char *>(out->getBuffer()), qsizetype(out->getSize()));
    } catch (const std::exception &) {
        return pdf;
    }
}

} // namespace

} // namespace zoz::exportkit::pdf

// C linkage keeps the exported name unmangled, so the module can be loaded at run time and the
// function found by its name. All three pointers must be valid, and the result replaces what out
// held.
extern "C" Q_DECL_EXPORT void zoz_typed_text(const QByteArray *pdf, const QHash<int, QString> *ligatures,
                                             QByteArray *out)
{
    *out = zoz::exportkit::pdf::rewritten(*pdf, *ligatures);
}
