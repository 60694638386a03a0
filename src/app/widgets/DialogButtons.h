#pragma once

class QDialog;
class QHBoxLayout;
class QPushButton;

namespace zoz::app {

// A dialog's bottom row: "Annuler" (outlined, rejects the dialog), then its own primary button.
QHBoxLayout *dialogButtons(QDialog *dialog, QPushButton *primary);

} // namespace zoz::app
