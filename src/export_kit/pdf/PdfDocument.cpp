/*
 * Lays out the sections of a document, splits their blocks into pages and writes the result as PDF
 * bytes. toPdf plans first and paints afterwards: paginate fills the pages, withBandsFor tries to
 * keep them when only the page count in the headers and footers changes, and the loop repeats
 * until the count holds. Planning and painting share one writer, one theme and one text cache
 * through the layout context. The finished bytes pass through withTypedText last.
 */
#include "export_kit/pdf/PdfDocument.h"

#include "export_kit/pdf/PdfTextLayer.h"
#include "export_kit/pdf/TextElement.h"

#include <QBuffer>
#include <QMutex>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>

namespace zoz::exportkit::pdf {

namespace {

// Painter units are points: one unit is 1/72 inch on the page.
constexpr int kResolution = 72;

QPageLayout pageLayoutOf(const PageFormat &format)
{
    // The layout has no margins of its own, so painter coordinates start at the corner of the
    // sheet; contentRect applies the section's margins instead.
    return QPageLayout(QPageSize(QPageSize::A4), format.orientation, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Point);
}

// The ligatures depend only on the fonts behind the families, which are registered once: they are
// worked out once per set of families, not for every document.
QHash<int, QString> ligaturesOf(const PdfTheme &theme)
{
    static QMutex mutex;
    static QHash<QString, QHash<int, QString>> known;
    const QStringList families{theme.regularFamily, theme.boldFamily};
    // The null character keeps the names apart, so "A" with "BC" and "AB" with "C" get different
    // keys.
    const QString key = families.join(QChar(0));
    // Held until the result is copied out, so two threads cannot change the shared hash at once
    // and each set of families is worked out by one of them.
    const QMutexLocker lock(&mutex);
    auto it = known.constFind(key);
    if (it == known.cend())
        it = known.insert(key, singleGlyphLigatures(families));
    return *it;
}

} // namespace

QSizeF PageFormat::pageSize() const
{
    // The size the writer gives the page (whole points), so margins hold to the point.
    return QSizeF(pageLayoutOf(*this).fullRectPoints().size());
}

QRectF PageFormat::contentRect() const
{
    // With the default margins of 20, a portrait page of 595 x 842 leaves 555 x 802 at (20, 20).
    const QSizeF page = pageSize();
    return QRectF(margins.left(), margins.top(), page.width() - margins.left() - margins.right(),
                  page.height() - margins.top() - margins.bottom());
}

PdfDocument::PdfDocument(PdfTheme theme)
    : m_theme(std::move(theme))
{}

void PdfDocument::addSection(PdfSection section)
{
    m_sections.append(std::move(section));
}

ElementPtr PdfDocument::band(const LayoutContext &ctx, const PageBuilder &builder, const PageContext &page,
                             double width) const
{
    if (!builder)
        return nullptr;
    // A builder may itself return null for a page that has no band. A band that exists is laid out
    // at once, because callers read its height from size() straight away.
    ElementPtr built = builder(page);
    if (built)
        built->layout(ctx, Constraints::tight(width));
    return built;
}

QList<PdfDocument::PlannedPage> PdfDocument::paginate(const LayoutContext &ctx, int pageCountGuess) const
{
    QList<PlannedPage> pages;
    // Before the count is known, the pages of a section take the bands of its first page: the
    // bands of the real count are built and measured against them afterwards (withBandsFor).
    const bool counting = pageCountGuess == 0;
    for (int s = 0; s < m_sections.size(); ++s) {
        const PdfSection &section = m_sections[s];
        const QRectF content = section.format.contentRect();
        const double width = content.width();
        // The queue is a copy: blocks are taken from it and replaced by their tails, while the
        // section keeps its full body for the next pass.
        QList<ElementPtr> queue = section.body;
        int pageInSection = 1;
        // The body runs at least once, so a section without blocks still gives one page with its
        // header and footer.
        do {
            const PageContext page{int(pages.size()) + 1, pageCountGuess, s, pageInSection};
            // Past the first page of a section, pages.last() belongs to the same section, so its
            // bands can be shared here.
            const bool again = counting && pageInSection > 1;
            PlannedPage planned{s,
                                pageInSection,
                                {},
                                again ? pages.last().header : band(ctx, section.header, page, width),
                                again ? pages.last().footer : band(ctx, section.footer, page, width)};
            const double header = planned.header ? planned.header->size().height() : 0;
            const double footer = planned.footer ? planned.footer->size().height() : 0;
            // At least one point is kept for the body, even when the bands take up the whole
            // content height.
            const double available = std::max(1.0, content.height() - header - footer);
            double y = 0;
            while (!queue.isEmpty()) {
                ElementPtr block = queue.first();
                if (block->isPageBreak()) {
                    // The break is used up here, so it does not open the next page. One at the
                    // very end of a section adds no page, because the queue is then empty.
                    queue.removeFirst();
                    if (planned.blocks.isEmpty())
                        continue; // never an empty page for a break at the top
                    break;
                }
                const double h = block->layout(ctx, Constraints::loose(width)).height();
                // The small tolerance absorbs rounding in the summed heights, so a block that fits
                // exactly is not pushed to the next page.
                if (y + h <= available + 0.01) {
                    planned.blocks.append(block);
                    y += h;
                    queue.removeFirst();
                    continue;
                }
                const bool atTop = planned.blocks.isEmpty();
                // The block is offered the room that is left: with 700 available and y at 600, it
                // may use 100. A head goes on this page and the tail takes the block's place in
                // the queue; atTop tells the block that nothing stands above it.
                auto parts = block->split(ctx, width, available - y, atTop);
                if (parts && parts->head) {
                    planned.blocks.append(parts->head);
                    if (parts->tail)
                        queue.first() = parts->tail;
                    else
                        queue.removeFirst();
                } else if (atTop) {
                    // Taller than a page and not splittable: shown on its own page, cut at the end.
                    planned.blocks.append(block);
                    queue.removeFirst();
                } else if (parts && parts->tail) {
                    // Nothing fitted here, but the block handed back a replacement for itself,
                    // which starts the next page.
                    queue.first() = parts->tail;
                }
                // The page is closed after any block that did not fit whole. One left unchanged in
                // the queue comes first on the next page, where the atTop branch takes it even if
                // it is too tall, so it cannot be put off forever.
                break;
            }
            pages.append(planned);
            ++pageInSection;
        } while (!queue.isEmpty());
    }
    return pages;
}

bool PdfDocument::withBandsFor(const LayoutContext &ctx, QList<PlannedPage> &pages, int pageCount) const
{
    // No pages are planned before the first pass, and returning false makes toPdf call paginate.
    if (pages.isEmpty())
        return false;
    // The bands of the new count first: the pages hold the same blocks only when every band keeps
    // its height.
    QList<std::pair<ElementPtr, ElementPtr>> bands;
    for (int i = 0; i < pages.size(); ++i) {
        const PlannedPage &planned = pages[i];
        const PdfSection &section = m_sections[planned.section];
        const double width = section.format.contentRect().width();
        const PageContext page{i + 1, pageCount, planned.section, planned.pageInSection};
        ElementPtr header = band(ctx, section.header, page, width);
        ElementPtr footer = band(ctx, section.footer, page, width);
        // A missing band counts as -1, so it differs from a band that exists with height 0.
        const auto height = [](const ElementPtr &e) { return e ? e->size().height() : -1.0; };
        if (height(header) != height(planned.header) || height(footer) != height(planned.footer))
            return false;
        bands.append({std::move(header), std::move(footer)});
    }
    for (int i = 0; i < pages.size(); ++i) {
        pages[i].header = bands[i].first;
        pages[i].footer = bands[i].second;
    }
    return true;
}

QByteArray PdfDocument::toPdf(QString *error) const
{
    // Each failure ends the same way: the message is stored if the caller asked for one, and the
    // empty array marks the failure.
    auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return QByteArray();
    };
    if (m_sections.isEmpty())
        return fail(QStringLiteral("Le document PDF n'a aucune page."));

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer lives in this inner block so that it is destroyed before the buffer is closed
        // and the bytes are read.
        QPdfWriter writer(&buffer);
        writer.setResolution(kResolution);
        writer.setCreator(QStringLiteral("ZozidORE"));
        if (!m_title.isEmpty())
            writer.setTitle(m_title);
        // The first page takes its format from the layout set before painting begins; later pages
        // get theirs just before newPage.
        writer.setPageLayout(pageLayoutOf(m_sections.first().format));

        TextLayoutCache texts;
        const LayoutContext ctx{&m_theme, &writer, &texts};
        // First passes: count the pages until the count no longer changes the layout.
        int count = 0;
        QList<PlannedPage> pages;
        bool settled = false;
        // For a 12 page document, the first pass plans with count 0 and finds 12. The second puts
        // the bands for 12 on those pages, or paginates again if a band changed height, and stops
        // if there are still 12. Four passes bound the search, since taller bands can change the
        // count, which can change the bands again.
        for (int pass = 0; pass < 4; ++pass) {
            if (!withBandsFor(ctx, pages, count))
                pages = paginate(ctx, count);
            settled = int(pages.size()) == count;
            if (settled)
                break;
            count = int(pages.size());
        }
        count = int(pages.size());
        // Stored before painting starts, so it is the planned number of pages even if a later step
        // fails.
        m_lastPageCount = count;

        QPainter painter;
        if (!painter.begin(&writer))
            return fail(QStringLiteral("Impossible de créer le document PDF."));
        for (int i = 0; i < pages.size(); ++i) {
            const PlannedPage &planned = pages[i];
            const PdfSection &section = m_sections[planned.section];
            // Beginning to paint has already opened the first page.
            if (i > 0) {
                writer.setPageLayout(pageLayoutOf(section.format));
                if (!writer.newPage()) {
                    painter.end();
                    return fail(QStringLiteral("Impossible d'ajouter une page au document PDF."));
                }
            }
            const PageContext page{i + 1, count, planned.section, planned.pageInSection};
            const QRectF content = section.format.contentRect();
            const double width = content.width();
            double top = content.top();
            // The bands planned for this very page count are painted as they were laid out.
            const ElementPtr header = settled ? planned.header : band(ctx, section.header, page, width);
            if (header) {
                header->paint(painter, content.topLeft());
                top += header->size().height();
            }
            // If the count never settled, the bands are rebuilt with the final count, and top and
            // bottom follow their new heights rather than the planned ones.
            double bottom = content.bottom();
            const ElementPtr footer = settled ? planned.footer : band(ctx, section.footer, page, width);
            if (footer) {
                bottom -= footer->size().height();
                footer->paint(painter, QPointF(content.left(), bottom));
            }
            painter.save();
            // Only the body is clipped: a block taller than the page ends at the footer instead of
            // running over it. The lower bound of 0 avoids a negative height when the bands meet.
            painter.setClipRect(QRectF(content.left(), top, width, std::max(0.0, bottom - top)));
            double y = top;
            for (const ElementPtr &block : planned.blocks) {
                // Laid out again under the same constraints as in paginate, so y advances as it
                // did when the page was planned.
                const double h = block->layout(ctx, Constraints::loose(width)).height();
                block->paint(painter, QPointF(content.left(), y));
                y += h;
            }
            painter.restore();
        }
        // The end of painting is checked too, as a failure there would leave an incomplete file.
        if (!painter.end())
            return fail(QStringLiteral("Impossible de terminer le document PDF."));
    }
    buffer.close();
    if (bytes.isEmpty())
        return fail(QStringLiteral("Le document PDF est vide."));
    // The text layer holds the names as typed, not the shaped forms.
    return withTypedText(bytes, ligaturesOf(m_theme));
}

} // namespace zoz::exportkit::pdf
