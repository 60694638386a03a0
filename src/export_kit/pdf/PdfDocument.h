#pragma once

#include "export_kit/pdf/Element.h"

#include <QByteArray>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>

#include <functional>

namespace zoz::exportkit::pdf {

// An A4 page in either orientation, with margins in points.
struct PageFormat
{
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{20, 20, 20, 20};

    static PageFormat a4Portrait(const QMarginsF &margins = {20, 20, 20, 20})
    {
        return {QPageLayout::Portrait, margins};
    }
    static PageFormat a4Landscape(const QMarginsF &margins = {20, 20, 20, 20})
    {
        return {QPageLayout::Landscape, margins};
    }
    // The page in points as written to the file: 595 x 842 in portrait (A4 to the point).
    QSizeF pageSize() const;
    QRectF contentRect() const;
};

// Where a header or footer is drawn: page numbers count every page of the document, from 1.
struct PageContext
{
    int pageNumber = 1;
    int pageCount = 1;
    int section = 0;
    int pageInSection = 1;
};

using PageBuilder = std::function<ElementPtr(const PageContext &)>;

// A run of pages of one format: the header at the top of each page, the footer at its bottom,
// the body blocks flowing from page to page in between.
struct PdfSection
{
    PageFormat format{};
    PageBuilder header{};
    PageBuilder footer{};
    QList<ElementPtr> body{};
};

// A PDF document: its sections laid out in two passes (the first counts the pages, so every
// header and footer can print "Page n / N"), then painted with QPainter on QPdfWriter, with its
// fonts embedded.
class PdfDocument
{
public:
    explicit PdfDocument(PdfTheme theme = {});

    void addSection(PdfSection section);
    void setTitle(const QString &title) { m_title = title; }
    const PdfTheme &theme() const { return m_theme; }

    // The finished file; empty, with a French message in error, when it cannot be produced.
    QByteArray toPdf(QString *error = nullptr) const;
    // The number of pages of the last toPdf.
    int lastPageCount() const { return m_lastPageCount; }

private:
    struct PlannedPage
    {
        int section = 0;
        int pageInSection = 1;
        QList<ElementPtr> blocks;
        // Laid out for the page count of the pass that planned the page, and painted when that
        // count held.
        ElementPtr header;
        ElementPtr footer;
    };
    QList<PlannedPage> paginate(const LayoutContext &ctx, int pageCountGuess) const;
    // Gives the planned pages the bands of another page count, when those bands take the room the
    // planned ones took (the pages then hold the same blocks); false, the pages untouched, when not.
    bool withBandsFor(const LayoutContext &ctx, QList<PlannedPage> &pages, int pageCount) const;
    // The band built for the page and laid out at the width; null when there is none.
    ElementPtr band(const LayoutContext &ctx, const PageBuilder &builder, const PageContext &page,
                    double width) const;

    PdfTheme m_theme;
    QString m_title;
    QList<PdfSection> m_sections;
    mutable int m_lastPageCount = 0;
};

} // namespace zoz::exportkit::pdf
