#pragma once

class QComboBox;
class QLabel;
class QString;

namespace zoz::app {

// Makes a combo box usable by a screen reader: the label shown above it is tied to it (its buddy,
// which Qt reads as the combo's "labelled by"; the label's text, without a trailing " *" or " :",
// as its accessible name unless it has one), and an item of its list chosen by the item's accessible "toggle"
// is chosen as a click on it would (currentIndex, activated), where Qt would only highlight it.
// Without a label, a box already given an accessible name is named as the overload below does.
void makeComboAccessible(QComboBox *box, QLabel *label = nullptr);

// The same for a combo box with no label of its own on screen. On Linux a screen reader reads a
// combo box by its value and takes its name only from a label tied to it, so a hidden label, a
// sibling of the box (the box must have its parent), carries the name.
void makeComboAccessible(QComboBox *box, const QString &name);

} // namespace zoz::app
