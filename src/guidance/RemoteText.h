#pragma once

#include <QString>

namespace zoz::guidance {

// How much of a text from the backend a dialog shows: past it the text is cut and ends with "…",
// so that a row of a million characters cannot hold the window while it is laid out.
constexpr qsizetype kRemoteTitleChars = 120;
constexpr qsizetype kRemoteLabelChars = 40;     // a button's label
constexpr qsizetype kRemoteMessageChars = 1000; // a promotion's message
constexpr qsizetype kRemoteNotesChars = 4000;   // an announcement's or a version's notes, scrolled

// text itself when it has at most maxChars characters; otherwise its first ones, cut between two
// characters (never inside a surrogate pair) and ending with "…", maxChars in all.
QString boundedRemoteText(const QString &text, qsizetype maxChars);

} // namespace zoz::guidance
