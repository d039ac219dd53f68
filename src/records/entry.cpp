/*
 * Turns typed text into amounts and back, and fits the number and code boxes with key filters and
 * upper-casing. Every reader takes its separators from readingNumbers, which prefers the format a
 * live ReadAsTypedIn set over the session's present one, while the show functions always use the
 * present format; so during a language change old typing is read one way and shown the other. Each
 * filter and each upper-casing connection is parented to its box and goes with it.
 */
#include "entry.h"

#include "core/keychecks.h"
#include "engine/perpay.h"
#include "engine/provinces.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace kilvara {

namespace {

std::string std8(const QString& s)
{
    return s.toStdString();
}

class KeyFlags : public QObject {
public:
    KeyFlags(const Session& session, QObject* parent, const char* flags)
        : QObject(parent), m_session(session), m_flags(flags)
    {
    }

protected:
    // Only plain printable single-character presses are judged; other events, shortcuts with Ctrl,
    // Alt or Meta, and keys such as Backspace or the arrows pass through. Returning true swallows
    // the key, so the box never sees a character isValidKey rejects.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        const QString text = key->text();
        if (text.size() != 1 || !text.at(0).isPrint())
            return false;
        const int code = text.at(0).unicode();
        return !isValidKey(m_session, code, m_flags);
    }

private:
    // Held by reference: the session must outlive the box the filter is installed on.
    const Session& m_session;
    const char* m_flags;
};

void upperOnEdit(QLineEdit* box)
{
    // textEdited fires only for the user's typing, not for setText, so the handler does not call
    // itself. setText puts the cursor at the end, hence the saved position: typing b into "AC"
    // after A gives "AbC" with the cursor at 2, shown as "ABC" with the cursor still at 2.
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text)
            return;
        const int pos = box->cursorPosition();
        box->setText(upper);
        box->setCursorPosition(pos);
    });
}

} // namespace

namespace {
NumberFormat readingNumbers(const Session& session)
{
    return session.readAsTyped.value_or(session.typedNumbers());
}
} // namespace

// Keeps the earlier setting so that nested guards restore each other in turn.
ReadAsTypedIn::ReadAsTypedIn(Session& session, NumberFormat typed) : m_session(session), m_saved(session.readAsTyped)
{
    m_session.readAsTyped = typed;
}

ReadAsTypedIn::~ReadAsTypedIn()
{
    m_session.readAsTyped = m_saved;
}

Money readAmount(const Session& session, const QString& text)
{
    const NumberFormat fmt = readingNumbers(session);
    return cCurX(Value(decimalCommaFix(std8(text), fmt)), fmt);
}

std::int16_t readShort(const Session& session, const QString& text)
{
    const NumberFormat fmt = readingNumbers(session);
    return cIntX(Value(decimalCommaFix(std8(text), fmt)), fmt);
}

std::int32_t readLong(const Session& session, const QString& text)
{
    const NumberFormat fmt = readingNumbers(session);
    return cLngX(Value(decimalCommaFix(std8(text), fmt)), fmt);
}

QString showCur0(const Session& session, Money m)
{
    return QString::fromStdString(formatCur0(Value(m), session.typedNumbers()));
}

QString showCur(const Session& session, Money m)
{
    return QString::fromStdString(formatCur(Value(m), session.typedNumbers()));
}

QString showLong(const Session& session, std::int32_t n)
{
    return QString::fromStdString(formatLong(Value(static_cast<std::int64_t>(n)), session.typedNumbers()));
}

bool isProv(const Session& session, std::string_view code)
{
    if (isProvCode(code))
        return true;
    session.ui().tell(session.tr("Please enter a valid province code.", "Veuillez écrire un code valide de province."),
                      session.tr("Province code invalid", ""), Icon::Warning);
    return false;
}

void setKeyFlags(const Session& session, QLineEdit* box, const char* flags)
{
    box->installEventFilter(new KeyFlags(session, box, flags));
}

void setUpperCase(QLineEdit* box)
{
    upperOnEdit(box);
}

void setUpperCase(QComboBox* box)
{
    if (box->lineEdit())
        upperOnEdit(box->lineEdit());
}

bool payPeriodsFit(const Session& session, const QLineEdit* perYear, QLineEdit* toDateCur, QLineEdit* toDatePlan,
                   int runYear)
{
    const auto overrun =
        payPeriodsOverrun(readShort(session, perYear->text()), readShort(session, toDateCur->text()),
                          readShort(session, toDatePlan->text()));
    if (!overrun)
        return true;
    session.ui().tell(payPeriodsOverrunMessage(*overrun, runYear, session.french), payPeriodsOverrunTitle(session.french),
                      Icon::Warning);
    (isCur(overrun->year) ? toDateCur : toDatePlan)->setFocus();
    return false;
}

} // namespace kilvara
