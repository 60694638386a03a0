#pragma once

#include "export_kit/pdf/Element.h"

#include <QColor>
#include <QFont>
#include <QRawFont>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

class QGlyphRun;
class QTextLayout;

namespace zoz::exportkit::pdf {

enum class TextDirection { automatic, leftToRight, rightToLeft };

struct TextSpan
{
    QString text{};
    TextStyle style{};
};

struct TextOptions
{
    // Horizontal alignment (Qt::AlignLeft, AlignHCenter, AlignRight, AlignJustify); unset: the
    // start of the text's direction, or the alignment of the table cell that holds it.
    std::optional<Qt::Alignment> align{};
    TextDirection direction = TextDirection::automatic;
    int maxLines = 0; // 0: as many as needed
    bool softWrap = true;
    bool ellipsis = false; // a cut single line ends with "…"
};

// The laid-out lines of the texts of one document, by text, styles, options and constraints: a
// sheet repeats the same few texts in many cells ("X", "-", a mark).
class TextLayoutCache
{
public:
    // What a text's lines depend on; the spans are shared with the text, their hash is its own.
    struct Key
    {
        QList<TextSpan> spans;
        size_t spansHash = 0;
        int align = -1;
        int direction = 0;
        int maxLines = 0;
        bool softWrap = true;
        bool ellipsis = false;
        int defaultAlign = -1;
        Constraints constraints;
        bool operator==(const Key &other) const;
    };
    struct Entry
    {
        std::shared_ptr<QTextLayout> layout;
        std::shared_ptr<std::optional<QList<QGlyphRun>>> runs;
        QColor color;
        QString shown;
        QSizeF size;
        int lineCount = 0;
        bool truncated = false;
        bool overflow = false;
    };
    const Entry *find(const Key &key) const
    {
        const auto it = m_entries.constFind(key);
        return it == m_entries.cend() ? nullptr : &*it;
    }
    void insert(const Key &key, Entry entry) { m_entries.insert(key, std::move(entry)); }
    // The theme's font of a style at the device's resolution, built once per document: the
    // layouts then share the font engine it looked up, where a font built anew looks it up again.
    QFont font(const PdfTheme &theme, const TextStyle &style, const QPaintDevice *device);

private:
    QHash<Key, Entry> m_entries;
    QHash<std::pair<double, int>, QFont> m_fonts; // by size, and bold and italic as bits
};

size_t qHash(const TextLayoutCache::Key &key, size_t seed = 0);

class Text;

// The glyphs of many texts in one colour and font, drawn as one run: on a PDF page every draw
// is a text object of its own, with the painter's state written again around it.
class GlyphBatch
{
public:
    // Takes the text's glyphs, placed at `at`; false when the text must paint itself (cut,
    // clipped, in more than one colour, or right to left: the text layer reads those glyph by
    // glyph in the order a text draws them).
    bool add(const Text &text, const QPointF &at);
    void paint(QPainter &painter) const;

private:
    struct Run
    {
        QRawFont font;
        QColor color;
        QList<quint32> glyphs;
        QList<QPointF> positions;
    };
    QList<Run> m_runs;
};

// A paragraph of one or more styled runs, wrapped to the width it gets, shaped and ordered by
// Qt (HarfBuzz shaping, bidirectional order), so Arabic runs join and read right to left.
class Text : public Element
{
public:
    Text(QList<TextSpan> spans, TextOptions options);
    ~Text() override;

    QString plainText() const;
    const TextOptions &options() const { return m_options; }
    // Used by table cells: the alignment a text without its own takes.
    void setDefaultAlign(Qt::Alignment align)
    {
        if (m_defaultAlign != align)
            invalidateLayout();
        m_defaultAlign = align;
    }
    int lineCount() const { return m_lineCount; }

    void paint(QPainter &painter, const QPointF &at) const override;

protected:
    QSizeF performLayout(const LayoutContext &ctx, const Constraints &constraints) override;

private:
    friend class GlyphBatch;
    double layoutLines(double lineWidth);

    QList<TextSpan> m_spans;
    size_t m_spansHash = 0;
    TextOptions m_options;
    std::optional<Qt::Alignment> m_defaultAlign;
    QSizeF layoutWithoutCache(const LayoutContext &ctx, const Constraints &constraints);
    TextLayoutCache::Key cacheKey(const Constraints &constraints) const;

    std::shared_ptr<QTextLayout> m_layout;
    // The glyphs of m_layout, taken once by the first batch that draws them.
    std::shared_ptr<std::optional<QList<QGlyphRun>>> m_runs;
    QColor m_color;
    QString m_shown;
    int m_lineCount = 0;
    bool m_truncated = false; // lines past maxLines were dropped
    bool m_overflow = false;  // a line is wider than the width it got
};

} // namespace zoz::exportkit::pdf
