// Every box of the record windows' tables shows its record member and reads
// it back unchanged: a record with a value of its own in each member, as long
// as the box takes, goes into the window's boxes, is rewritten as the window
// shows it, and comes back the same, in English and in French figures.

#include "recordsfixture.h"

#include "records/windowboxes.h"

#include <QLineEdit>

#include <string>
#include <type_traits>

using namespace kilvara;

namespace {

template <class Record, class Field, std::size_t N>
Record sampleRecord(const BoxRow<Record, Field> (&table)[N])
{
    Record r{};
    for (std::size_t i = 0; i < N; ++i) {
        const BoxTraits& box = table[i].box;
        const int n = static_cast<int>(i);
        std::visit(
            [&](auto member) {
                using M = decltype(member);
                if constexpr (std::is_same_v<M, std::string Record::*>)
                    r.*member = std::string(static_cast<std::size_t>(box.maxLength), static_cast<char>('A' + n));
                else if constexpr (std::is_same_v<M, std::int16_t Record::*>)
                    r.*member = static_cast<std::int16_t>(10 + n);
                else if constexpr (std::is_same_v<M, std::int32_t Record::*>)
                    r.*member = 123456 + n;
                else if constexpr (std::is_same_v<M, Money Record::*>)
                    r.*member = box.kind == BoxKind::Percent ? Money::fromUnits(501 + n) : Money::fromInt(12345 + n);
                else if constexpr (std::is_same_v<M, Date Record::*>)
                    r.*member = *Date::fromYmd(2011, 1 + n % 12, 1 + n);
            },
            table[i].member);
    }
    return r;
}

// The members that come back otherwise, by the stored field's name.
template <class Record, class Field, std::size_t N>
std::string changedMembers(const BoxRow<Record, Field> (&table)[N], const Record& before, const Record& after)
{
    QStringList changed;
    for (const auto& row : table) {
        std::visit(
            [&](auto member) {
                if constexpr (!std::is_same_v<decltype(member), std::monostate>)
                    if (!(before.*member == after.*member))
                        changed << QLatin1String(row.stored);
            },
            row.member);
    }
    return changed.join(QStringLiteral(", ")).toStdString();
}

template <class Record, class Field, std::size_t N>
std::string roundTrip(const Session& session, RecordWindow* w, const BoxRow<Record, Field> (&table)[N])
{
    const Record sent = sampleRecord(table);
    loadBoxes(session, table, sent, w->boxes(), neverNull);
    w->formatData();
    Record back{};
    saveBoxes(session, table, back, w->boxes());
    return changedMembers(table, sent, back);
}

class BoxTables : public test::RecordsFixture {};

TEST_F(BoxTables, EveryBoxSavesBackTheMemberItShows)
{
    const long acme = addCompany(QStringLiteral("Acme"), QStringLiteral("ON"), true);
    const long roy = addEmployee(acme, QStringLiteral("Roy, Anne"));
    addVehicle(acme, roy, QStringLiteral("Civic"), 30000);
    reopen(acme, roy);
    trigger("mnuCompanyEdit");
    trigger("mnuEmployeeEdit");
    trigger("mnuVehiclesEdit");
    ASSERT_NE(records->companyWindow(), nullptr);
    ASSERT_NE(records->employeeWindow(), nullptr);
    ASSERT_NE(records->vehicleWindow(), nullptr);

    for (const bool french : {false, true}) {
        if (french)
            trigger("mnuFileLanguage");
        EXPECT_EQ(roundTrip(session, records->companyWindow(), kCompanyBoxes), "") << "French " << french;
        EXPECT_EQ(roundTrip(session, records->employeeWindow(), kEmployeeBoxes), "") << "French " << french;
        EXPECT_EQ(roundTrip(session, records->vehicleWindow(), kVehicleBoxes), "") << "French " << french;
    }
}

// Two boxes of a window never show the same member (a row copied from the
// one before it and not changed would pass the round trip).
template <class Record, class Field, std::size_t N>
int sharedMembers(const BoxRow<Record, Field> (&table)[N])
{
    int shared = 0;
    for (std::size_t i = 0; i < N; ++i)
        for (std::size_t j = i + 1; j < N; ++j)
            if (table[i].member.index() != 0 && table[i].member == table[j].member)
                ++shared;
    return shared;
}

TEST(BoxTableRows, NoTwoBoxesShowOneMember)
{
    EXPECT_EQ(sharedMembers(kCompanyBoxes), 0);
    EXPECT_EQ(sharedMembers(kEmployeeBoxes), 0);
    EXPECT_EQ(sharedMembers(kVehicleBoxes), 0);
}

} // namespace
