#pragma once
// What the main window asks of a record window before the current record
// changes or the program closes. Each record window keeps its own unsaved
// changes and decides itself whether the user may leave them (it may ask to
// save, and may refuse), as every child window answers its own close.

namespace kilvara {

struct NumberFormat;

class RecordChild {
public:
    // Company windows are level 0, employee windows 1, vehicle windows 2: a
    // change of company leaves records of every level, a change of employee
    // those of levels 1 and 2.
    enum Level { CompanyLevel = 0, EmployeeLevel = 1, VehicleLevel = 2 };

    virtual ~RecordChild() = default;
    virtual Level recordLevel() const = 0;
    // Settles unsaved changes of the record shown (asks to save them when
    // there are any); false when the user chose to stay.
    virtual bool mayLeaveRecord() = 0;
    // The working language has just changed: the window takes the captions
    // of the new language and keeps what is typed in it, its amounts (typed
    // with `typedWith`) shown as the new language writes them.
    virtual void retranslate(const NumberFormat& typedWith) { (void)typedWith; }
};

} // namespace kilvara
