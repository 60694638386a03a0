#include "export_kit/pdf/PdfTextLayer.h"

// qpdf 11 API: its own smart pointer is std::shared_ptr.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QFont>
#include <QGlyphRun>
#include <QMap>
#include <QRawFont>
#include <QRegularExpression>
#include <QSet>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <optional>

namespace zoz::exportkit::pdf {

namespace {

bool isPresentationForm(char16_t c)
{
    return (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

// Letters of the Arabic blocks only: a vowel sign sits over its letter and takes no room.
bool isArabicLetterText(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (!c.isLetter() || !((u >= 0x0600 && u <= 0x06FF) || (u >= 0x0750 && u <= 0x077F)))
            return false;
    }
    return true;
}

QString fromUtf16Hex(const QString &hex)
{
    QString text;
    for (qsizetype i = 0; i + 4 <= hex.size(); i += 4)
        text += QChar(char16_t(hex.mid(i, 4).toUInt(nullptr, 16)));
    return text;
}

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
    QPDFObjectHandle font;
    QString header; // up to and with the code space range
    int codeDigits = 4;
    QMap<uint, QString> text;
    QMap<uint, int> widths;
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
    tables.header = cmap.left(end + int(qstrlen("endcodespacerange")));
    static const QRegularExpression range(QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>"));
    if (const auto m = range.match(tables.header); m.hasMatch())
        tables.codeDigits = int(m.captured(1).size());
    static const QRegularExpression section(QStringLiteral("begin(bfchar|bfrange)(.*?)end\\1"),
                                            QRegularExpression::DotMatchesEverythingOption);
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
                for (uint code = lo; i < tokens.size() && tokens[i] != u"]"; ++i, ++code)
                    if (code <= hi)
                        tables.text.insert(code, fromUtf16Hex(tokens[i]));
                ++i; // "]"
            } else {
                QString first = fromUtf16Hex(tokens[i + 2]);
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
    for (QChar c : letters)
        if (c.direction() != QChar::DirAL && c.direction() != QChar::DirNSM)
            return letters;
    QString reversed(letters.size(), Qt::Uninitialized);
    std::reverse_copy(letters.cbegin(), letters.cend(), reversed.begin());
    return reversed;
}

std::string writeToUnicode(const FontTables &tables)
{
    QString out = tables.header + u'\n';
    const QList<uint> codes = tables.text.keys();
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
    out += QStringLiteral("endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n");
    return out.toStdString();
}

QPDFObjectHandle descendant(QPDFObjectHandle font)
{
    QPDFObjectHandle list = font.getKey("/DescendantFonts");
    return list.isArray() && list.getArrayNItems() > 0 ? list.getArrayItem(0) : QPDFObjectHandle::newNull();
}

void readWidths(FontTables &tables)
{
    QPDFObjectHandle w = descendant(tables.font).getKey("/W");
    if (!w.isArray())
        return;
    const int n = w.getArrayNItems();
    for (int i = 0; i < n;) {
        QPDFObjectHandle first = w.getArrayItem(i);
        if (!first.isNumber() || i + 1 >= n)
            break;
        const auto start = uint(first.getNumericValue());
        QPDFObjectHandle second = w.getArrayItem(i + 1);
        if (second.isArray()) {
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
        if (run.empty() || it.key() != previous + 1) {
            flush();
            runStart = it.key();
        }
        run.push_back(QPDFObjectHandle::newInteger(it.value()));
        previous = it.key();
    }
    flush();
    descendant(tables.font).replaceKey("/W", QPDFObjectHandle::newArray(items));
}

// Walks a page's text as Qt writes it ("x y Td <glyph> Tj" per glyph, inside BT ... ET) and
// notes, for each Arabic glyph that follows another one on the baseline, the room it was drawn
// with, and the glyphs drawn without text.
class GlyphWalk : public QPDFObjectHandle::ParserCallbacks
{
public:
    GlyphWalk(QPDFObjectHandle fontResources, std::map<QPDFObjGen, FontTables> &fonts)
        : m_resources(fontResources)
        , m_fonts(fonts)
    {}

    void handleObject(QPDFObjectHandle object) override
    {
        if (!object.isOperator()) {
            m_operands.push_back(object);
            return;
        }
        const std::string op = object.getOperatorValue();
        if (op == "BT" || op == "ET") {
            m_previous.reset();
        } else if (op == "Tf" && m_operands.size() == 2 && m_operands[0].isName() &&
                   m_operands[1].isNumber()) {
            m_font = nullptr;
            m_previous.reset();
            m_size = m_operands[1].getNumericValue();
            if (m_resources.isDictionary()) {
                QPDFObjectHandle font = m_resources.getKey(m_operands[0].getName());
                if (auto it = m_fonts.find(font.getObjGen()); it != m_fonts.end())
                    m_font = &it->second;
            }
        } else if (op == "Td" && m_operands.size() == 2 && m_operands[0].isNumber() &&
                   m_operands[1].isNumber()) {
            m_dx = m_operands[0].getNumericValue();
            m_dy = m_operands[1].getNumericValue();
        } else if (op == "Tj" && m_operands.size() == 1 && m_operands[0].isString()) {
            glyph(m_operands[0].getStringValue());
        }
        m_operands.clear();
    }
    void handleEOF() override {}

private:
    void glyph(const std::string &bytes)
    {
        if (!m_font || bytes.size() != 2 || m_size <= 0) {
            m_previous.reset();
            return;
        }
        const uint code = (uint(uchar(bytes[0])) << 8) | uint(uchar(bytes[1]));
        const QString text = m_font->text.value(code);
        if (text.isEmpty() && code != 0)
            m_font->untyped.insert(code);
        const bool arabic = isArabicLetterText(text) || (text.isEmpty() && code != 0);
        // Right to left: this glyph stands left of the previous one, which it reaches.
        if (arabic && m_previous && *m_previous && m_dx < 0 && std::abs(m_dy) < 1e-6) {
            const int room = int(std::ceil(-m_dx * 1000.0 / m_size - 1e-6));
            int &drawn = m_font->drawnWidths[code];
            drawn = std::max(drawn, room);
        }
        m_previous = arabic;
    }

    QPDFObjectHandle m_resources;
    std::map<QPDFObjGen, FontTables> &m_fonts;
    std::vector<QPDFObjectHandle> m_operands;
    FontTables *m_font = nullptr;
    double m_size = 0;
    double m_dx = 0;
    double m_dy = 0;
    std::optional<bool> m_previous; // whether the previous glyph of the run is Arabic
};

} // namespace

QString typedLetters(const QString &glyphText)
{
    QString out;
    for (QChar c : glyphText) {
        if (isPresentationForm(c.unicode())) {
            QString letters = QString(c).normalized(QString::NormalizationForm_KC);
            // An isolated vowel sign decomposes to a space and the sign: the sign alone.
            if (letters.size() > 1 && letters.front() == u' ')
                letters.remove(0, 1);
            out += letters;
        } else if (c == u'\t') {
            out += u' ';
        } else {
            out += c;
        }
    }
    return out;
}

QHash<int, QString> singleGlyphLigatures(const QStringList &families)
{
    static const QStringList candidates{QStringLiteral("الله"), QStringLiteral("لله")};
    QHash<int, QString> found;
    for (const QString &family : families) {
        for (const bool bold : {false, true}) {
            QFont font(family);
            font.setBold(bold);
            for (const QString &text : candidates) {
                QTextLayout layout(text, font);
                layout.beginLayout();
                layout.createLine();
                layout.endLayout();
                const QList<QGlyphRun> runs = layout.glyphRuns();
                if (runs.size() != 1 || runs.first().glyphIndexes().size() != 1)
                    continue;
                QRawFont raw = runs.first().rawFont();
                const qreal em = raw.unitsPerEm();
                raw.setPixelSize(em);
                const QList<QPointF> advances =
                    raw.advancesForGlyphIndexes(runs.first().glyphIndexes(), QRawFont::UseDesignMetrics);
                if (advances.size() == 1 && em > 0)
                    found.insert(int(std::lround(advances.first().x() * 1000.0 / em)), text);
            }
        }
    }
    return found;
}

QByteArray withTypedText(const QByteArray &pdf, const QHash<int, QString> &ligatures)
{
    try {
        QPDF doc;
        doc.setSuppressWarnings(true);
        doc.processMemoryFile("report.pdf", pdf.constData(), size_t(pdf.size()));
        std::map<QPDFObjGen, FontTables> fonts;
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(doc).getAllPages();
        for (QPDFPageObjectHelper &page : pages) {
            QPDFObjectHandle resources = page.getAttribute("/Resources", false).getKey("/Font");
            if (!resources.isDictionary())
                continue;
            for (auto &[name, font] : resources.ditems()) {
                if (!font.isDictionary() || fonts.count(font.getObjGen()))
                    continue;
                QPDFObjectHandle map = font.getKey("/ToUnicode");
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
                    QString letters = typedLetters(it.value());
                    if (letters != it.value()) {
                        it.value() = letters;
                        tables.textChanged = true;
                    }
                }
                readWidths(tables);
                fonts.emplace(font.getObjGen(), std::move(tables));
            }
            GlyphWalk walk(resources, fonts);
            page.parseContents(&walk);
        }
        bool changed = false;
        for (auto &[id, tables] : fonts) {
            for (uint code : std::as_const(tables.untyped)) {
                const QString text = ligatures.value(tables.widths.value(code, -1));
                if (!text.isEmpty()) {
                    tables.text.insert(code, text);
                    tables.textChanged = true;
                }
            }
            bool widened = false;
            for (auto it = tables.drawnWidths.cbegin(); it != tables.drawnWidths.cend(); ++it) {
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
        if (!changed)
            return pdf;
        QPDFWriter writer(doc);
        writer.setOutputMemory();
        writer.setDeterministicID(true);
        writer.setDecodeLevel(qpdf_dl_none);
        writer.setCompressStreams(true);
        writer.write();
        const std::shared_ptr<Buffer> out = writer.getBufferSharedPointer();
        return QByteArray(reinterpret_cast<const char *>(out->getBuffer()), qsizetype(out->getSize()));
    } catch (const std::exception &) {
        return pdf;
    }
}

} // namespace zoz::exportkit::pdf
