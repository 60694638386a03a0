/*
 * Sets up an in-memory PDF writer and a theme, then points the layout context at both.
 */
#include "PdfTestSupport.h"

#include "export_kit/pdf/PdfFonts.h"

LayoutFixture::LayoutFixture()
    : m_buffer(&m_bytes)
{
    m_buffer.open(QIODevice::WriteOnly);
    m_writer = std::make_unique<QPdfWriter>(&m_buffer);
    m_writer->setResolution(72);
    m_theme = zoz::exportkit::pdf::PdfFonts::buildTheme();
    m_context = {&m_theme, m_writer.get()};
}
