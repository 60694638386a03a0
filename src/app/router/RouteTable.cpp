/*
 * Holds the fixed list of routes and turns a location into the stack of pages it opens. match()
 * splits the location into path and query, takes the first route whose pattern fits, checks its
 * ids, then climbs the parent patterns to put the ancestors beneath it. When no route fits or an
 * id is missing or bad, the answer is a single page carrying an error text. The table is built
 * once and not changed afterwards, so pointers into it stay valid while the program runs.
 */
#include "app/router/RouteTable.h"

#include <QUrl>
#include <QUrlQuery>

namespace zoz::app {

namespace {

// Splits before decoding, so an encoded slash (%2F) stays inside its segment instead of starting a
// new one. Empty parts are dropped: "/" gives no segments, and "//classes" gives the same one as
// "/classes".
QStringList segmentsOf(const QString &path)
{
    QStringList out;
    for (const QString &part : path.split(u'/', Qt::SkipEmptyParts))
        out.append(QUrl::fromPercentEncoding(part.toUtf8()));
    return out;
}

// Path parameters when the pattern matches the whole path.
std::optional<QHash<QString, QString>> matchPattern(const QString &pattern, const QStringList &segments)
{
    // The pattern is split like the path, so "/" has no parts and matches only a path without
    // segments.
    const QStringList parts = pattern.split(u'/', Qt::SkipEmptyParts);
    // A pattern has to cover the whole path: "/classes/:id" has two parts and does not match the
    // three segments of "/classes/3/sessions".
    if (parts.size() != segments.size())
        return std::nullopt;
    QHash<QString, QString> params;
    for (int i = 0; i < parts.size(); ++i) {
        if (parts[i].startsWith(u':')) {
            if (segments[i].isEmpty())
                return std::nullopt;
            // The key loses its colon: ":id" against "3" stores "id" = "3". The value is still
            // plain text here; match() checks it as an id later.
            params.insert(parts[i].mid(1), segments[i]);
        } else if (parts[i] != segments[i]) {
            return std::nullopt;
        }
    }
    return params;
}

// The concrete path of an ancestor pattern under the same parameters.
QString fill(const QString &pattern, const QHash<QString, QString> &params)
{
    if (pattern == u"/")
        return pattern;
    QStringList out;
    // With id = 3, "/classes/:id/sessions" becomes "/classes/3/sessions". An ancestor's parameters
    // are among those of the route below it, so each placeholder finds its value.
    for (const QString &part : pattern.split(u'/', Qt::SkipEmptyParts))
        out.append(part.startsWith(u':') ? params.value(part.mid(1)) : part);
    return u'/' + out.join(u'/');
}

// The pattern stays empty and the error is set, so isValid() is false and ScreenRegistry::create()
// shows the error page.
RouteMatch errorPage(const QString &location, const QString &path, const QString &error)
{
    RouteMatch m;
    m.path = path;
    m.location = location;
    m.error = error;
    return m;
}

} // namespace

// Order matters, because match() stops at the first pattern that fits: "/classes/exempted" has to
// stand before "/classes/:id", or "exempted" would be read as a class id and refused. A parent is
// named by its full pattern and must itself be in the table, since the climb in match() ends where
// find() gives null.
const QList<RouteTable::Route> &RouteTable::routes()
{
    const QString id = QStringLiteral("id");
    const QString session = QStringLiteral("sessionId");
    static const QList<Route> table = {
        {QStringLiteral("/"), {}, QStringLiteral("DashboardScreen"), {}},
        {QStringLiteral("/classes"), {}, QStringLiteral("ClassesScreen"), {}},
        {QStringLiteral("/classes/exempted"),
         QStringLiteral("/classes"),
         QStringLiteral("ExemptedStudentsScreen"),
         {}},
        {QStringLiteral("/classes/:id"), QStringLiteral("/classes"), QStringLiteral("ClassHubScreen"), {id}},
        {QStringLiteral("/classes/:id/sessions"),
         QStringLiteral("/classes/:id"),
         QStringLiteral("CycleSessionsScreen"),
         {id}},
        {QStringLiteral("/classes/:id/sessions/:sessionId/attendance"),
         QStringLiteral("/classes/:id/sessions"),
         QStringLiteral("AttendanceScreen"),
         {id, session}},
        {QStringLiteral("/classes/:id/conceptual"),
         QStringLiteral("/classes/:id"),
         QStringLiteral("ConceptualMarksScreen"),
         {id}},
        {QStringLiteral("/classes/:id/diagnostic"),
         QStringLiteral("/classes/:id"),
         QStringLiteral("DiagnosticScreen"),
         {id}},
        {QStringLiteral("/classes/:id/diagnostic/interpretation"),
         QStringLiteral("/classes/:id/diagnostic"),
         QStringLiteral("DiagnosticInterpretationScreen"),
         {id}},
        {QStringLiteral("/classes/:id/assessment"),
         QStringLiteral("/classes/:id"),
         QStringLiteral("AssessmentScreen"),
         {id}},
        {QStringLiteral("/classes/:id/assessment/interpretation"),
         QStringLiteral("/classes/:id/assessment"),
         QStringLiteral("BilanInterpretationScreen"),
         {id}},
        {QStringLiteral("/classes/:id/observations"),
         QStringLiteral("/classes/:id"),
         QStringLiteral("CycleJournalScreen"),
         {id}},
        {QStringLiteral("/classes/:id/physical-tests"),
         QStringLiteral("/classes/:id"),
         QStringLiteral("PhysicalTestsScreen"),
         {id}},
        {QStringLiteral("/classes/:id/physical-groups"),
         QStringLiteral("/classes/:id"),
         QStringLiteral("PhysicalGroupsScreen"),
         {id}},
        {QStringLiteral("/classes/:id/manage"),
         QStringLiteral("/classes/:id"),
         QStringLiteral("ClassManageScreen"),
         {id}},
        {QStringLiteral("/classes/:id/synthesis"),
         QStringLiteral("/classes/:id"),
         QStringLiteral("CycleSynthesisScreen"),
         {id}},
        {QStringLiteral("/class-hub"), {}, QStringLiteral("ClassHubScreen"), {id}},
        {QStringLiteral("/cycles"), {}, QStringLiteral("CyclesScreen"), {}},
        {QStringLiteral("/ass"), {}, QStringLiteral("AssScreen"), {}},
        {QStringLiteral("/professor"), {}, QStringLiteral("ProfessorProfileScreen"), {}},
        {QStringLiteral("/settings"), {}, QStringLiteral("SettingsScreen"), {}},
        {QStringLiteral("/penalties"), {}, QStringLiteral("PenaltyScaleScreen"), {}},
        {QStringLiteral("/contact"), {}, QStringLiteral("SupportRequestForm"), {}},
        {QStringLiteral("/auth"), {}, QStringLiteral("OnboardingAuthScreen"), {}},
        {QStringLiteral("/product-tour"), {}, QStringLiteral("ProductTourScreen"), {}},
        {QStringLiteral("/store"), {}, QStringLiteral("StoreScreen"), {}},
    };
    return table;
}

// The comparison is with the pattern text, not with a concrete path: "/classes/:id" is found,
// "/classes/3" is not.
const RouteTable::Route *RouteTable::find(const QString &pattern)
{
    for (const Route &r : routes())
        if (r.pattern == pattern)
            return &r;
    return nullptr;
}

QString RouteTable::pathOf(const QString &location)
{
    // For "/classes/3/?tab=1#top" the cuts at "?" and "#" leave "/classes/3/", and the loop below
    // then drops the last slash. Blank text ends as "/", through the prepend.
    QString path = location.section(u'?', 0, 0).section(u'#', 0, 0).trimmed();
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    if (!path.startsWith(u'/'))
        path.prepend(u'/');
    return path;
}

QList<RouteMatch> RouteTable::match(const QString &location)
{
    const QString path = pathOf(location);
    // Takes all that follows the first "?", up to a "#", so a later "?" stays part of the query
    // text.
    const QString queryText =
        location.contains(u'?') ? location.section(u'?', 1).section(u'#', 0, 0) : QString();
    QMap<QString, QString> query;
    for (const auto &[key, value] : QUrlQuery(queryText).queryItems(QUrl::FullyDecoded))
        if (!query.contains(key))
            query.insert(key, value);

    const QStringList segments = segmentsOf(path);
    for (const Route &route : routes()) {
        const auto params = matchPattern(route.pattern, segments);
        if (!params)
            continue;
        // An id may come from the path or from the query: "/classes/3" finds it in the path,
        // "/class-hub?id=3" in the query. A name in the path takes precedence, as in
        // RouteMatch::id().
        for (const QString &name : route.idParameters) {
            const bool inPath = params->contains(name);
            const QString text = inPath ? params->value(name) : query.value(name);
            // An absent id and a malformed one get different messages. A present but empty value
            // ("?id=") goes on to the next check and is reported as invalid.
            if (!inPath && !query.contains(name))
                return {errorPage(location, path, QStringLiteral("Identifiant manquant dans l'adresse."))};
            if (!parseIdParameter(text))
                return {errorPage(location, path,
                                  QStringLiteral("Identifiant invalide dans l'adresse : « %1 ».").arg(text))};
        }
        QList<RouteMatch> chain;
        // Climbs from the matched route to its top ancestor and prepends each page, so the list
        // ends up root first. "/classes/3/sessions" gives "/classes", "/classes/3",
        // "/classes/3/sessions".
        for (const Route *r = &route; r; r = r->parent.isEmpty() ? nullptr : find(r->parent)) {
            RouteMatch m;
            m.pattern = r->pattern;
            m.path = fill(r->pattern, *params);
            // Only the matched page keeps the location as it was asked for. An ancestor gets its
            // own path, without the query text, though the parsed query parameters are handed to
            // every page of the chain.
            m.location = r == &route ? location : m.path;
            m.pathParameters = *params;
            m.queryParameters = query;
            chain.prepend(m);
        }
        return chain;
    }
    return {errorPage(location, path, QStringLiteral("Page introuvable."))};
}

} // namespace zoz::app
