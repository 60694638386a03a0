#pragma once

#include "domain/guidance/StoreOrder.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace zoz::guidance {

class StoreService;

// The cart sheet: its lines with minus and plus, the teacher's contact fields (filled afresh at
// each opening), the total and the order button. It follows the cart while it is open.
class StoreCartSheet : public QWidget
{
    Q_OBJECT
public:
    StoreCartSheet(StoreService *service, const StoreCustomer &prefill, QWidget *parent = nullptr);

    StoreCustomer customer() const;

    QLineEdit *nameField() const { return m_name; }
    QLineEdit *phoneField() const { return m_phone; }
    QLineEdit *schoolField() const { return m_school; }
    QLineEdit *cityField() const { return m_city; }
    QPlainTextEdit *notesField() const { return m_notes; }
    QPushButton *orderButton() const { return m_order; }
    QPushButton *clearButton() const { return m_clear; }
    QLabel *totalLabel() const { return m_total; }
    // Per line, in cart order: its minus and plus buttons.
    QList<std::pair<QPushButton *, QPushButton *>> lineButtons() const { return m_lineButtons; }

Q_SIGNALS:
    void orderRequested(const zoz::guidance::StoreCustomer &customer);

private:
    void render();

    StoreService *m_service;
    QPushButton *m_clear;
    QWidget *m_emptyText;
    QWidget *m_filled;
    QVBoxLayout *m_lines;
    QList<std::pair<QPushButton *, QPushButton *>> m_lineButtons;
    QLineEdit *m_name;
    QLineEdit *m_phone;
    QLineEdit *m_school;
    QLineEdit *m_city;
    QPlainTextEdit *m_notes;
    QLabel *m_total;
    QPushButton *m_order;
};

} // namespace zoz::guidance
