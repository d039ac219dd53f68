#include "entry.h"

#include "core/dialogue.h"
#include "core/keychecks.h"
#include "core/session.h"
#include "engine/perpay.h"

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
    KeyFlags(QObject* parent, const char* flags) : QObject(parent), m_flags(flags) {}

protected:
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
        return !isValidKey(code, m_flags);
    }

private:
    const char* m_flags;
};

void upperOnEdit(QLineEdit* box)
{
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
std::optional<NumberFormat>& numbersTypedBefore()
{
    static std::optional<NumberFormat> typed;
    return typed;
}

NumberFormat readingNumbers()
{
    return numbersTypedBefore().value_or(typedNumbers());
}
} // namespace

ReadAsTypedIn::ReadAsTypedIn(NumberFormat typed) : m_saved(numbersTypedBefore())
{
    numbersTypedBefore() = typed;
}

ReadAsTypedIn::~ReadAsTypedIn()
{
    numbersTypedBefore() = m_saved;
}

Money readAmount(const QString& text)
{
    const NumberFormat fmt = readingNumbers();
    return cCurX(Value(decimalCommaFix(std8(text), fmt)), fmt);
}

std::int16_t readShort(const QString& text)
{
    const NumberFormat fmt = readingNumbers();
    return cIntX(Value(decimalCommaFix(std8(text), fmt)), fmt);
}

std::int32_t readLong(const QString& text)
{
    const NumberFormat fmt = readingNumbers();
    return cLngX(Value(decimalCommaFix(std8(text), fmt)), fmt);
}

QString showCur0(Money m)
{
    return QString::fromStdString(formatCur0(Value(m), typedNumbers()));
}

QString showCur(Money m)
{
    return QString::fromStdString(formatCur(Value(m), typedNumbers()));
}

QString showLong(std::int32_t n)
{
    return QString::fromStdString(formatLong(Value(static_cast<std::int64_t>(n)), typedNumbers()));
}

void setKeyFlags(QLineEdit* box, const char* flags)
{
    box->installEventFilter(new KeyFlags(box, flags));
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

bool payPeriodsFit(const QLineEdit* perYear, QLineEdit* toDateCur, QLineEdit* toDatePlan, int runYear)
{
    const auto overrun =
        payPeriodsOverrun(readShort(perYear->text()), readShort(toDateCur->text()), readShort(toDatePlan->text()));
    if (!overrun)
        return true;
    ui().tell(payPeriodsOverrunMessage(*overrun, runYear), payPeriodsOverrunTitle(), Icon::Warning);
    (isCur(overrun->year) ? toDateCur : toDatePlan)->setFocus();
    return false;
}

} // namespace kilvara
