#pragma once

#include "export_kit/pdf/TypedLetters.h"

#include <QByteArray>
#include <QHash>
#include <QString>

namespace zoz::exportkit::pdf {

// Qt's PDF writer maps each glyph back to text through the font's character map, so the
// shaped Arabic glyphs read as presentation forms, a ligature without a code point reads as
// nothing and the kerning after a letter that does not join reads as a space. This pass
// rewrites the fonts of a written PDF, never its pages: each glyph's text in the ToUnicode map
// becomes the letters it stands for (compatibility decomposition of the forms; for a glyph
// without text, the ligature of the same advance in ligatures), and the width of an Arabic
// glyph covers the room it was drawn with inside a word. The PDF comes back unchanged when it
// cannot be read. The pass is the PDF text module's (qpdf), loaded at the first PDF: when it
// cannot be loaded, the PDF comes back as written.
QByteArray withTypedText(const QByteArray &pdf, const QHash<int, QString> &ligatures = {});
// The same through the named module (a test names one that does not exist).
QByteArray withTypedTextUsing(const QString &module, const QByteArray &pdf,
                              const QHash<int, QString> &ligatures = {});

// The Arabic ligatures that the families draw as one glyph, by the glyph's advance in PDF
// width units (1000 per em).
QHash<int, QString> singleGlyphLigatures(const QStringList &families);

} // namespace zoz::exportkit::pdf
