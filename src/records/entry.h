#pragma once
// Typing into the record windows: the key filters of the number boxes, the
// boxes that turn letters to upper case, and reading and showing amounts.
//
// Amounts follow the working language (typedNumbers): in French a decimal
// comma and a decimal point are both read, and figures are grouped with
// spaces, whatever the machine's locale; in English the machine's separators
// apply.

#include "core/convert.h"
#include "core/session.h"
#include "settings/qtconvert.h"

#include <QObject>
#include <QString>

#include <optional>

class QLineEdit;
class QComboBox;

namespace kilvara {

// While it lives, amounts are read with the separators they were typed with
// in the other working language and shown with the present one's: the
// language changed under open windows, which keep their typing.
class ReadAsTypedIn {
public:
    ReadAsTypedIn(Session& session, NumberFormat typed);
    ~ReadAsTypedIn();
    ReadAsTypedIn(const ReadAsTypedIn&) = delete;
    ReadAsTypedIn& operator=(const ReadAsTypedIn&) = delete;

private:
    Session& m_session;
    std::optional<NumberFormat> m_saved;
};

// Amounts read and shown with the session's typed-number separators.
Money readAmount(const Session& session, const QString& text);      // not numeric: 0
std::int16_t readShort(const Session& session, const QString& text); // days, pay periods
std::int32_t readLong(const Session& session, const QString& text);  // kilometres
QString showCur0(const Session& session, Money m);                   // whole dollars, negatives in parentheses
QString showCur(const Session& session, Money m);                    // cents
QString showLong(const Session& session, std::int32_t n);            // grouped whole number, negatives in parentheses

// True for one of the twelve province codes (any case); an unknown code
// warns the user ("Please enter a valid province code.") and gives false.
bool isProv(const Session& session, std::string_view code);

// Refuses keys the flags do not allow (see isValidKey), with the error sound.
void setKeyFlags(const Session& session, QLineEdit* box, const char* flags);
// Turns each letter typed into the box to upper case.
void setUpperCase(QLineEdit* box);
void setUpperCase(QComboBox* box);

// The pay periods to date of both years, as typed, against the pay periods
// per year: when one is above it the user is told which and its limit, the
// box of that year gets the focus and the result is false.
bool payPeriodsFit(const Session& session, const QLineEdit* perYear, QLineEdit* toDateCur, QLineEdit* toDatePlan,
                   int runYear);

} // namespace kilvara
