#pragma once

#include "export_kit/pdf/Element.h"

#include <QBuffer>
#include <QPdfWriter>

#include <memory>

// A layout context over a 72-dpi PDF writer, as the documents use, for measuring elements.
class LayoutFixture
{
public:
    LayoutFixture();
    const zoz::exportkit::pdf::LayoutContext &context() const { return m_context; }

private:
    QByteArray m_bytes;
    QBuffer m_buffer;
    std::unique_ptr<QPdfWriter> m_writer;
    zoz::exportkit::pdf::PdfTheme m_theme;
    zoz::exportkit::pdf::LayoutContext m_context;
};
