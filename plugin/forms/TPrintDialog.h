#pragma once
// TPrintDialog: the standard printer dialog as a form component. It keeps
// its printer between showings and asks through the dialog service, so
// tests answer it without a window.

#include <memory>

#include <QObject>

#include "ui/DialogService.h"

class QPrinter;

class TPrintDialog : public QObject {
    Q_OBJECT

public:
    explicit TPrintDialog(const QString& name, QObject* parent = nullptr);
    ~TPrintDialog() override;

    // Offer the page-range choice (off by default).
    bool PageRange = false;

    // Shows the dialog; true when the user confirmed it.
    bool Execute();

    QPrinter& Printer();

private:
    std::unique_ptr<QPrinter> printer_;
};
