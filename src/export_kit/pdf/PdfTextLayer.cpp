/*
 * Finds the Arabic words that a font draws as one glyph, and passes a written PDF through a
 * function looked up at run time in a module. The two halves meet in the ligature map, which one
 * builds from font families and the other hands on untouched.
 */
#include "export_kit/pdf/PdfTextLayer.h"

#include "platform/Modules.h"

#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include <cmath>

namespace zoz::exportkit::pdf {

namespace {

constexpr char kTypedTextModule[] = "zoz_pdf_text";
using TypedText = void (*)(const QByteArray *pdf, const QHash<int, QString> *ligatures, QByteArray *out);

} // namespace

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
                // Only a word shaped into a single run of a single glyph counts; a family that
                // draws it with several glyphs adds nothing.
                if (runs.size() != 1 || runs.first().glyphIndexes().size() != 1)
                    continue;
                QRawFont raw = runs.first().rawFont();
                const qreal em = raw.unitsPerEm();
                // At a pixel size of one em in font units the advance comes out in those units,
                // which are then scaled to 1000 per em: 1024 of 2048 becomes 500. Words with the
                // same rounded advance share a key, and the last one found wins.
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
    return withTypedTextUsing(QString::fromLatin1(kTypedTextModule), pdf, ligatures);
}

QByteArray withTypedTextUsing(const QString &module, const QByteArray &pdf,
                              const QHash<int, QString> &ligatures)
{
    // The cast is not checked, so the module's function must keep exactly the parameters of
    // TypedText.
    const auto typedText = reinterpret_cast<TypedText>(platform::moduleSymbol(module, "zoz_typed_text"));
    if (!typedText)
        return pdf;
    QByteArray out;
    typedText(&pdf, &ligatures, &out);
    return out;
}

} // namespace zoz::exportkit::pdf
