#pragma once

class QPrinter;

// The system's printer selection, asked before the page goes to paper. The
// window shows the print dialog; tests and scripts answer it.
class PrintDialog
{
public:
    virtual ~PrintDialog() = default;
    // Sets up printer as the operator chose; false when they cancelled or
    // the dialog could not be shown.
    virtual bool Exec(QPrinter &printer) = 0;
};
