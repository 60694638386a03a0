#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace zoz::platform::xlsx {

// a == b, inline: names are compared several times per cell, and QByteArrayView's == calls out
// for the bytes.
inline bool sameBytes(QByteArrayView a, QByteArrayView b)
{
    return a.size() == b.size() && (a.isEmpty() || std::memcmp(a.data(), b.data(), size_t(a.size())) == 0);
}

// A forward-only XML scanner for the large parts of a workbook (sheets, shared strings, styles),
// fed with bytes as they are inflated. It keeps only the markup token being read and a few bytes
// of text between feeds, so its memory does not grow with the part; text is handed over in
// pieces as it comes. It checks that tags nest, skips a DOCTYPE without reading its declarations,
// and expands only the predefined and numeric character references (any other reference stays as
// written), as the DOM parser of the small parts does.
class XmlScanner
{
public:
    // Attribute names without their prefix; values with their references expanded (UTF-8). The
    // views hold only during the call that hands them over.
    using Attributes = QList<std::pair<QByteArrayView, QByteArrayView>>;

    class Handler
    {
    public:
        virtual ~Handler() = default;
        // Names come without their namespace prefix. Returning false stops the scan.
        virtual bool startElement(QByteArrayView name, const Attributes &attributes) = 0;
        virtual bool endElement(QByteArrayView name) = 0;
        // A piece of the text of the innermost open element, UTF-8 (a character may be split
        // between two pieces).
        virtual bool text(QByteArrayView utf8) = 0;
    };

    explicit XmlScanner(Handler &handler);

    // False once the scan is over: malformed XML (error() says why) or a handler that stopped.
    bool feed(QByteArrayView bytes);
    // The end of the part: false when markup or elements were left open.
    bool finish();
    QString error() const { return m_error; }

    static QByteArrayView attribute(const Attributes &attributes, QByteArrayView name)
    {
        for (const auto &[n, v] : attributes) {
            if (sameBytes(n, name))
                return v;
        }
        return {};
    }

private:
    enum class Step { Done, NeedMore, Stop };
    Step step();
    Step markup();
    Step startTag();
    Step awaitMarkup(qsizetype from);
    bool fail(const QString &why);
    Step stopWith(const QString &why);
    bool deliverText(qsizetype from, qsizetype to, bool references);
    bool anyOpen() const { return !m_openStarts.empty(); }
    QByteArrayView innermostOpen() const;

    Handler &m_handler;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    bool m_started = false;
    bool m_inCdata = false;
    bool m_seenRoot = false;
    bool m_over = false;
    // The names of the open elements, one after the other, and where each begins.
    std::string m_openNames;
    std::vector<qsizetype> m_openStarts;
    Attributes m_attributes;
    QByteArray m_values; // expanded attribute values, reserved ahead so that views stay valid
    QByteArray m_piece;
    QString m_error;
};

} // namespace zoz::platform::xlsx
