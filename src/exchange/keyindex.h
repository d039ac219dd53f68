#pragma once
// The lookups of an import, held in a few bytes a record so that a large
// file and a large company take little memory: the key values of the
// company's records, the employees a vehicle line links to, and the records
// the import writes, found again by their key.

#include <QStringView>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kilvara::exchange {

// Texts, each with a number, found again by their text. The texts lie one
// after the other in one piece of memory (UTF-8) and a table of their
// digests, in digest order, points at them: 16 bytes a text beside the text.
class TextIndex {
public:
    // Adds a text and its number; the texts are findable after seal().
    void add(QStringView text, std::int32_t number);
    // Orders the table; no text is added after it.
    void seal();
    // The number of the text added first among those equal to `text`.
    std::optional<std::int32_t> find(QStringView text) const;
    bool contains(QStringView text) const { return find(text).has_value(); }
    std::size_t size() const { return m_entries.size(); }

private:
    struct Entry {
        std::uint32_t digest;
        std::uint32_t offset; // of the text in m_texts
        std::uint32_t length;
        std::int32_t number;
    };
    std::string m_texts;
    std::vector<Entry> m_entries;
};

// Record numbers by a digest of their key: 8 bytes a slot, at most four
// slots in five used. A digest says no more than that a record may have the
// key: the import reads the record back to confirm it.
class KeyIndex {
public:
    // The digest of a key (in the form it is compared in) and an employee's
    // number (0 for employees' own keys); never 0.
    static std::uint32_t digest(QStringView key, std::int32_t employee);
    // Room for that many records in all, so that adding them never grows
    // the table.
    void reserve(std::size_t records);
    void add(std::uint32_t digest, std::int32_t number);
    // The records of that digest, in the order they were added.
    std::vector<std::int32_t> candidates(std::uint32_t digest) const;
    // The memory its table takes, in bytes.
    std::size_t bytes() const { return m_slots.size() * sizeof(Slot); }

private:
    struct Slot {
        std::uint32_t digest = 0; // 0: a free slot
        std::int32_t number = 0;
    };
    static std::size_t home(std::uint32_t digest, std::size_t size);
    static void place(std::vector<Slot>& table, Slot slot);
    void rehash(std::size_t size);

    std::vector<Slot> m_slots = std::vector<Slot>(16);
    std::size_t m_used = 0;
};

} // namespace kilvara::exchange
