/*
 * Turns XML bytes arriving in chunks of any size into startElement, text and endElement calls on a
 * Handler. feed() appends to one buffer and runs step() until more bytes are needed or the scan
 * stops; step() hands over text itself and leaves tags, comments and declarations to markup() and
 * startTag(). m_pos moves only past what has been dealt with, so an unfinished tag is read again
 * from its '<' at the next feed. Open element names are stacked to check each end tag. Once m_over
 * is set, both feed() and finish() return false; finish() must follow the last feed to tell
 * whether the part was complete.
 */
#include "platform/xlsx/XmlScanner.h"

#include <QString>

#include <algorithm>
#include <cstring>
#include <utility>

namespace zoz::platform::xlsx {

namespace {

// A tag, comment or declaration longer than this is not a workbook's.
constexpr qsizetype kMaxMarkupBytes = 1024 * 1024;
// Elements open at once; a workbook's parts nest a few levels deep.
constexpr qsizetype kMaxDepth = 256;
// The longest reference expanded ("&#x10FFFF;").
constexpr qsizetype kMaxReferenceBytes = 12;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Cuts at the last colon: "x:row" gives "row", and a name without a colon comes back whole. The
// result is a view into the same bytes as name.
QByteArrayView localPart(QByteArrayView name)
{
    for (qsizetype i = name.size(); i-- > 0;) {
        if (name[i] == ':')
            return name.sliced(i + 1);
    }
    return name;
}

// An attribute value handed over as written: no reference to expand, no white space to turn
// into a space.
bool isPlainValue(QByteArrayView value)
{
    for (const char c : value) {
        if (c == '&' || c == '\r' || c == '\t' || c == '\n')
            return false;
    }
    return true;
}

// Where the byte c next occurs in data[from, size), or -1.
qsizetype findByte(const char *data, qsizetype from, qsizetype size, char c)
{
    // Most runs (a cell's value, a tag's attribute) are short: looked at here before a call.
    const qsizetype near = std::min(size, from + 16);
    for (; from < near; ++from) {
        if (data[from] == c)
            return from;
    }
    // The short loop may already have reached the end; returning here also keeps the length given
    // to memchr above zero.
    if (from >= size)
        return -1;
    const void *at = std::memchr(data + from, c, size_t(size - from));
    return at ? static_cast<const char *>(at) - data : -1;
}

// Encodes by range, six bits to each continuation byte: U+00E9 becomes C3 A9 (0xE9 >> 6 is 3, the
// low six bits are 0x29), U+20AC becomes E2 82 AC. The caller must have checked cp with isXmlChar,
// since surrogates and values past 0x10FFFF are not refused here.
void appendCodePoint(QByteArray &out, char32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// The characters XML 1.0 allows: zero, most control characters, surrogates, U+FFFE and U+FFFF are
// left out, so a reference to one of them is not expanded.
bool isXmlChar(char32_t cp)
{
    return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
           (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
}

// The text of the reference "&name;" (name without & and ;), or false when it is not one we expand.
bool expandReference(QByteArrayView name, QByteArray &out)
{
    if (name == "lt")
        out += '<';
    else if (name == "gt")
        out += '>';
    else if (name == "amp")
        out += '&';
    else if (name == "quot")
        out += '"';
    else if (name == "apos")
        out += '\'';
    else if (name.size() > 1 && name.front() == '#') {
        bool ok = false;
        // At least one digit must follow the x: "#x41" is read from its third character in base
        // 16, "#65" from its second in base 10, and both give 'A'. A number too large for uint
        // clears ok.
        const bool hex = name.size() > 2 && (name.at(1) == 'x' || name.at(1) == 'X');
        const uint cp = hex ? name.sliced(2).toUInt(&ok, 16) : name.sliced(1).toUInt(&ok, 10);
        if (!ok || !isXmlChar(cp))
            return false;
        appendCodePoint(out, cp);
    } else {
        return false;
    }
    return true;
}

// Expands the references of bytes and reads each line break as "\n"; in attribute values,
// white space becomes a space.
void unescape(QByteArrayView bytes, bool references, bool attribute, QByteArray &out)
{
    out.clear();
    // Enough for the whole result: a reference is always longer than the UTF-8 it stands for, and
    // a line break never grows.
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c == '&' && references) {
            // The ';' is sought only in the next few bytes, so a lone '&' in a long text does not
            // cause a search through all of it.
            const QByteArrayView ahead = bytes.sliced(i + 1, qMin(kMaxReferenceBytes, bytes.size() - i - 1));
            const qsizetype semi = ahead.indexOf(';');
            if (semi >= 0 && expandReference(ahead.first(semi), out)) {
                // For "&amp;" semi is 3, so i moves by 4 onto the ';' and the loop steps past it.
                // The expanded character is not looked at again: "&amp;lt;" gives "&lt;", and
                // "&#10;" in an attribute stays a line break instead of becoming a space.
                i += semi + 1;
                continue;
            }
            out += c;
        } else if (c == '\r') {
            // "\r\n" counts as one break, so its second byte is skipped.
            if (i + 1 < bytes.size() && bytes.at(i + 1) == '\n')
                ++i;
            out += attribute ? ' ' : '\n';
        } else if (attribute && (c == '\t' || c == '\n')) {
            out += ' ';
        } else {
            out += c;
        }
    }
}

} // namespace

XmlScanner::XmlScanner(Handler &handler)
    : m_handler(handler)
{}

// With "worksheet" and "sheetData" open, m_openNames is "worksheetsheetData" and m_openStarts is
// 0, 9: the last name runs from 9 to the end. The view holds only until m_openNames next changes.
QByteArrayView XmlScanner::innermostOpen() const
{
    if (!anyOpen())
        return {};
    const qsizetype at = m_openStarts.back();
    return QByteArrayView(m_openNames.data() + at, qsizetype(m_openNames.size()) - at);
}

// Ends the scan with a reason. A handler that stops the scan sets m_over alone, so error() stays
// empty in that case.
bool XmlScanner::fail(const QString &why)
{
    m_error = why;
    m_over = true;
    return false;
}

XmlScanner::Step XmlScanner::stopWith(const QString &why)
{
    fail(why);
    return Step::Stop;
}

bool XmlScanner::feed(QByteArrayView bytes)
{
    if (m_over)
        return false;
    // Bytes already read are dropped only here, between scans, so positions and views into
    // m_buffer stay valid while the handler is being called.
    if (m_pos > 0) {
        m_buffer.remove(0, m_pos);
        m_pos = 0;
    }
    const bool first = !std::exchange(m_started, true);
    m_buffer.append(bytes);
    if (first && m_buffer.startsWith("\xEF\xBB\xBF"))
        m_pos = 3;
    // Names and markers are compared as single bytes, which two-byte characters would defeat, so
    // such a part is refused at once.
    if (first && (m_buffer.startsWith("\xFF\xFE") || m_buffer.startsWith("\xFE\xFF")))
        return fail(QStringLiteral("UTF-16 XML part"));
    for (;;) {
        const Step s = step();
        if (s == Step::Stop)
            return false;
        if (s == Step::NeedMore)
            return true;
    }
}

bool XmlScanner::finish()
{
    if (m_over)
        return false;
    // step() consumes every whole token, so a '<' still in the buffer begins one whose end never
    // came.
    if (m_inCdata || m_buffer.indexOf('<', m_pos) >= 0)
        return fail(QStringLiteral("unterminated markup at the end of the part"));
    // What step() held back for a next feed, such as "&am" or a final "\r", is now handed over as
    // it stands.
    if (m_pos < m_buffer.size() && !deliverText(m_pos, m_buffer.size(), true))
        return false;
    if (anyOpen())
        return fail(QStringLiteral("element <%1> not closed").arg(QString::fromUtf8(innermostOpen())));
    if (!m_seenRoot)
        return fail(QStringLiteral("no element"));
    m_over = true;
    return true;
}

// Hands over buffer bytes [from, to), and false means that the handler stopped the scan. Text
// outside the root element, such as the line break after the XML declaration, is dropped without
// an error. References are left alone for CDATA, where "&amp;" is five plain characters.
bool XmlScanner::deliverText(qsizetype from, qsizetype to, bool references)
{
    if (to <= from || !anyOpen())
        return true;
    const QByteArrayView raw = QByteArrayView(m_buffer).sliced(from, to - from);
    // Most text holds no reference and no carriage return: handed over as it is.
    bool plain = true;
    for (const char c : raw) {
        if ((c == '&' && references) || c == '\r') {
            plain = false;
            break;
        }
    }
    if (!plain)
        unescape(raw, references, false, m_piece);
    if (!m_handler.text(plain ? raw : QByteArrayView(m_piece))) {
        m_over = true;
        return false;
    }
    return true;
}

XmlScanner::Step XmlScanner::step()
{
    const qsizetype size = m_buffer.size();
    if (m_inCdata) {
        const qsizetype end = m_buffer.indexOf("]]>", m_pos);
        if (end >= 0) {
            m_inCdata = false;
            const qsizetype from = m_pos;
            // Moved past the end marker before the handler is called, so the section's text is
            // handed over once.
            m_pos = end + 3;
            return deliverText(from, end, false) ? Step::Done : Step::Stop;
        }
        // The end marker may be split between two feeds; so may a line break.
        qsizetype until = size - 2;
        // The last two bytes are kept since they may be "]]", the start of the end marker. If the
        // byte before them is "\r", it stays too: handed over apart from its "\n", it would give
        // two line breaks.
        if (until > m_pos && m_buffer.at(until - 1) == '\r')
            --until;
        if (until > m_pos) {
            const qsizetype from = m_pos;
            m_pos = until;
            if (!deliverText(from, until, false))
                return Step::Stop;
        }
        return Step::NeedMore;
    }
    if (m_pos >= size)
        return Step::NeedMore;
    if (m_buffer.at(m_pos) != '<') {
        const qsizetype lt = findByte(m_buffer.constData(), m_pos, size, '<');
        qsizetype until = lt;
        if (lt < 0) {
            // Keep back a reference or a line break that the next feed may complete.
            until = size;
            const qsizetype amp = m_buffer.lastIndexOf('&');
            // With "a &am" in the buffer, "a " goes out and "&am" waits for its "p;". An '&'
            // further back than the longest reference, or one already followed by ';', holds
            // nothing back.
            if (amp >= m_pos && size - amp <= kMaxReferenceBytes && m_buffer.indexOf(';', amp) < 0)
                until = amp;
            if (until > m_pos && m_buffer.at(until - 1) == '\r')
                --until;
        }
        const qsizetype from = m_pos;
        m_pos = until;
        if (!deliverText(from, until, true))
            return Step::Stop;
        return lt < 0 ? Step::NeedMore : Step::Done;
    }
    return markup();
}

// The markup from `from` is not whole yet: more bytes are awaited, up to the bound.
XmlScanner::Step XmlScanner::awaitMarkup(qsizetype from)
{
    if (m_buffer.size() - from > kMaxMarkupBytes)
        return stopWith(QStringLiteral("markup longer than %1 bytes").arg(kMaxMarkupBytes));
    return Step::NeedMore;
}

XmlScanner::Step XmlScanner::markup()
{
    const qsizetype size = m_buffer.size();
    const qsizetype p = m_pos;
    const auto needMore = [&]() { return awaitMarkup(p); };
    const auto skipTo = [&](const char *marker, qsizetype from, qsizetype markerSize) {
        const qsizetype end = m_buffer.indexOf(marker, from);
        if (end < 0)
            return needMore();
        m_pos = end + markerSize;
        return Step::Done;
    };
    // The shortest whole markup, "<a>", has three bytes, and the tests below look at the third.
    if (size - p < 3)
        return Step::NeedMore;
    const char second = m_buffer.at(p + 1);
    if (second == '?')
        return skipTo("?>", p + 2, 2);
    if (second == '!') {
        if (m_buffer.at(p + 2) == '-') {
            if (size - p < 4)
                return Step::NeedMore;
            if (m_buffer.at(p + 3) != '-')
                return stopWith(QStringLiteral("malformed comment"));
            // The search begins after the opening dashes, so those of "<!-->" cannot also serve as
            // the end.
            return skipTo("-->", p + 4, 3);
        }
        if (m_buffer.at(p + 2) == '[') {
            if (size - p < 9)
                return Step::NeedMore;
            if (!QByteArrayView(m_buffer).sliced(p, 9).startsWith("<![CDATA[") || !anyOpen())
                return stopWith(QStringLiteral("misplaced CDATA section"));
            m_inCdata = true;
            m_pos = p + 9;
            return Step::Done;
        }
        // A DOCTYPE before the root is passed over, internal subset and all; nothing it declares is used.
        if (m_seenRoot || anyOpen())
            return stopWith(QStringLiteral("declaration inside the document"));
        char quote = 0;
        int depth = 0;
        // Ends at the first '>' outside quotes and brackets. In <!DOCTYPE a [<!ENTITY b "]>">]>
        // the quoted "]>" is ignored, the next '>' is at depth 1, and only the last one, back at
        // depth 0, ends it. An unfinished declaration is scanned again from its start, so quote
        // and depth need not outlive the call.
        for (qsizetype i = p + 2; i < size; ++i) {
            const char c = m_buffer.at(i);
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '[') {
                ++depth;
            } else if (c == ']') {
                --depth;
            } else if (c == '>' && depth <= 0) {
                m_pos = i + 1;
                return Step::Done;
            }
        }
        return needMore();
    }
    if (second == '/') {
        const qsizetype end = findByte(m_buffer.constData(), p, size, '>');
        if (end < 0)
            return needMore();
        QByteArrayView name = QByteArrayView(m_buffer).sliced(p + 2, end - p - 2);
        // White space is legal before the '>': "</row >" closes "row". The test spares the usual
        // tag a call to trimmed().
        if (!name.isEmpty() && (isSpace(name.front()) || isSpace(name.back())))
            name = name.trimmed();
        // Compared with the prefix, as it was written in the start tag; only the handler gets the
        // name without it.
        if (!anyOpen() || !sameBytes(innermostOpen(), name))
            return stopWith(QStringLiteral("end tag </%1> does not match").arg(QString::fromUtf8(name)));
        // Truncating at the start of the last name removes just that name. name itself points into
        // m_buffer, so it is still valid for the handler below.
        m_openNames.resize(size_t(m_openStarts.back()));
        m_openStarts.pop_back();
        m_pos = end + 1;
        if (!m_handler.endElement(localPart(name))) {
            m_over = true;
            return Step::Stop;
        }
        return Step::Done;
    }
    return startTag();
}

// A start tag read in one pass from its '<'; until its '>' has come, nothing is handed over and
// the tag is read again with the next feed.
XmlScanner::Step XmlScanner::startTag()
{
    const char *data = m_buffer.constData();
    const qsizetype size = m_buffer.size();
    const qsizetype p = m_pos;
    const auto needMore = [&]() { return awaitMarkup(p); };
    const auto endsName = [](char c) { return isSpace(c) || c == '>' || c == '/' || c == '<' || c == '='; };
    qsizetype i = p + 1;
    while (i < size && !endsName(data[i]))
        ++i;
    if (i >= size)
        return needMore();
    // Points into m_buffer, as do plain attribute values; nothing changes the buffer before the
    // handler returns.
    const QByteArrayView name(data + p + 1, i - p - 1);
    if (name.isEmpty())
        return data[i] == '<' ? stopWith(QStringLiteral("'<' inside a tag"))
                              : stopWith(QStringLiteral("element without a name"));
    const auto malformed = [&]() {
        return stopWith(QStringLiteral("malformed attribute in <%1>").arg(QString::fromUtf8(name)));
    };
    Attributes &attributes = m_attributes;
    attributes.clear();
    if (!m_values.isEmpty())
        m_values.resize(0);
    bool reserved = false;
    QByteArray value;
    bool empty = false;
    for (;;) {
        while (i < size && isSpace(data[i]))
            ++i;
        if (i >= size)
            return needMore();
        const char c = data[i];
        if (c == '>')
            break;
        if (c == '/') {
            if (i + 1 >= size)
                return needMore();
            if (data[i + 1] != '>')
                return malformed();
            empty = true;
            // Now on the '>', as for an ordinary tag, so that one line below moves m_pos past
            // either form.
            ++i;
            break;
        }
        if (c == '<')
            return stopWith(QStringLiteral("'<' inside a tag"));
        const qsizetype nameStart = i;
        while (i < size && !endsName(data[i]))
            ++i;
        const QByteArrayView attributeName(data + nameStart, i - nameStart);
        while (i < size && isSpace(data[i]))
            ++i;
        if (i >= size)
            return needMore();
        if (attributeName.isEmpty() || data[i] != '=')
            return data[i] == '<' ? stopWith(QStringLiteral("'<' inside a tag")) : malformed();
        ++i;
        while (i < size && isSpace(data[i]))
            ++i;
        if (i >= size)
            return needMore();
        if (data[i] != '"' && data[i] != '\'')
            return stopWith(QStringLiteral("unquoted attribute in <%1>").arg(QString::fromUtf8(name)));
        // Only the quote that opened the value closes it, so a '>' or the other kind of quote may
        // stand inside; this is why the tag's end is not found by a plain search for '>'.
        const qsizetype close = findByte(data, i + 1, size, data[i]);
        if (close < 0)
            return needMore();
        const QByteArrayView written(data + i + 1, close - i - 1);
        if (isPlainValue(written)) {
            attributes.append({localPart(attributeName), written});
        } else {
            unescape(written, true, true, value);
            // Expanded values are never longer than the bytes left: reserved once, no
            // reallocation moves the ones already kept.
            if (!std::exchange(reserved, true))
                m_values.reserve(size - p);
            const qsizetype at = m_values.size();
            m_values.append(value);
            attributes.append({localPart(attributeName), QByteArrayView(m_values).sliced(at, value.size())});
        }
        i = close + 1;
    }
    m_pos = i + 1;
    // From here on a DOCTYPE is refused, and finish() no longer reports a part without elements.
    m_seenRoot = true;
    const QByteArrayView local = localPart(name);
    if (!m_handler.startElement(local, attributes)) {
        m_over = true;
        return Step::Stop;
    }
    // "<c/>" gives the handler a start and an end, as "<c></c>" does, but is never put on the
    // stack, so no end tag is expected and the depth bound does not count it.
    if (empty) {
        if (!m_handler.endElement(local)) {
            m_over = true;
            return Step::Stop;
        }
        return Step::Done;
    }
    if (qsizetype(m_openStarts.size()) >= kMaxDepth)
        return stopWith(QStringLiteral("elements nested more than %1 deep").arg(kMaxDepth));
    // The start is noted before the name is added, so it is the offset where the name will lie.
    m_openStarts.push_back(qsizetype(m_openNames.size()));
    m_openNames.append(name.data(), size_t(name.size()));
    return Step::Done;
}

} // namespace zoz::platform::xlsx
