#pragma once

class QComboBox;
class QLabel;

namespace zoz::app {

// Makes a combo box usable by a screen reader: the label shown above it is tied to it (its buddy,
// which Qt reads as the combo's "labelled by"; the label's text, without a trailing " *" or " :",
// as its accessible name unless it has one), and an item of its list chosen by the item's accessible "toggle"
// is chosen as a click on it would (currentIndex, activated), where Qt would only highlight it.
void makeComboAccessible(QComboBox *box, QLabel *label = nullptr);

} // namespace zoz::app
