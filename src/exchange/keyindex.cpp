#include "keyindex.h"

#include <QByteArray>
#include <QHashFunctions>

#include <algorithm>

namespace kilvara::exchange {

namespace {

std::uint32_t textDigest(QByteArrayView utf8)
{
    return static_cast<std::uint32_t>(qHash(utf8, 0x4b494c56));
}

// The slots for that many records: four in five used at most.
std::size_t slotsFor(std::size_t records)
{
    return std::max<std::size_t>(16, records + (records + 3) / 4);
}

} // namespace

void TextIndex::add(QStringView text, std::int32_t number)
{
    const QByteArray utf8 = text.toUtf8();
    m_entries.push_back({textDigest(utf8), static_cast<std::uint32_t>(m_texts.size()),
                         static_cast<std::uint32_t>(utf8.size()), number});
    m_texts.append(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

void TextIndex::seal()
{
    // Stable: equal texts keep the order they were added in.
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const Entry& a, const Entry& b) { return a.digest < b.digest; });
    m_entries.shrink_to_fit();
    m_texts.shrink_to_fit();
}

std::optional<std::int32_t> TextIndex::find(QStringView text) const
{
    const QByteArray utf8 = text.toUtf8();
    const std::uint32_t digest = textDigest(utf8);
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), digest,
                               [](const Entry& e, std::uint32_t d) { return e.digest < d; });
    for (; it != m_entries.end() && it->digest == digest; ++it)
        if (QByteArrayView(m_texts.data() + it->offset, it->length) == utf8)
            return it->number;
    return std::nullopt;
}

std::uint32_t KeyIndex::digest(QStringView key, std::int32_t employee)
{
    return static_cast<std::uint32_t>(qHashMulti(0x4b494c56, employee, key)) | 0x80000000u;
}

std::size_t KeyIndex::home(std::uint32_t digest, std::size_t size)
{
    // The digest's other bits scaled to the table: any size will do.
    return static_cast<std::size_t>((std::uint64_t(digest & 0x7fffffffu) * size) >> 31);
}

// Open addressing: a digest's records lie in the order they were added
// along the probe from its slot.
void KeyIndex::place(std::vector<Slot>& table, Slot slot)
{
    std::size_t i = home(slot.digest, table.size());
    while (table[i].digest != 0)
        i = i + 1 == table.size() ? 0 : i + 1;
    table[i] = slot;
}

void KeyIndex::reserve(std::size_t records)
{
    if (slotsFor(records) > m_slots.size())
        rehash(slotsFor(records));
}

void KeyIndex::add(std::uint32_t digest, std::int32_t number)
{
    if (slotsFor(m_used + 1) > m_slots.size())
        rehash(std::max(slotsFor(m_used + 1), 2 * m_slots.size()));
    place(m_slots, {digest, number});
    ++m_used;
}

std::vector<std::int32_t> KeyIndex::candidates(std::uint32_t digest) const
{
    std::vector<std::int32_t> numbers;
    for (std::size_t i = home(digest, m_slots.size()); m_slots[i].digest != 0;
         i = i + 1 == m_slots.size() ? 0 : i + 1)
        if (m_slots[i].digest == digest)
            numbers.push_back(m_slots[i].number);
    return numbers;
}

void KeyIndex::rehash(std::size_t size)
{
    std::vector<Slot> bigger(size);
    // From a free slot on, every run of used slots is met from its start,
    // so the records of one digest keep their order.
    std::size_t start = 0;
    while (start < m_slots.size() && m_slots[start].digest != 0)
        ++start;
    for (std::size_t k = 0; k < m_slots.size(); ++k) {
        const Slot& slot = m_slots[(start + k) % m_slots.size()];
        if (slot.digest != 0)
            place(bigger, slot);
    }
    m_slots = std::move(bigger);
}

} // namespace kilvara::exchange
